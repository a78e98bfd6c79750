/*
 * Builds small node trees in memory and compares their printed form byte for byte. Helpers create
 * a document, hang nodes or attributes on it and print one element, so that most tests reduce to a
 * table of input and expected text. The tests go from the layout of a whole document to escaping,
 * quoting and content that is copied as it is. The last one feeds broken UTF-8 and checks both the
 * exception type and the output written before it.
 */
#include "basictools/xml_printer.h"

#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <utf8.h>

#include "XmlTestSupport.h"
#include "basictools/xml_tools.h"

using SolvaneTest::NewDocument;
using SolvaneTest::Print;
using xml_tools::Document;
using xml_tools::Node;

namespace
{
// rapidxml nodes store only pointers, so name and value are first copied into the document's own
// memory, which lives as long as the document. The copies include the closing NUL, while the
// length handed to the node does not. An empty name is skipped, which leaves the node unnamed.
Node* AddChild(Document& doc, Node* parent, rapidxml::node_type type, const std::string& value,
               const std::string& name = {})
{
    Node* node = doc.allocate_node(type);
    if (!name.empty())
        node->name(doc.allocate_string(name.c_str(), name.size() + 1), name.size());
    node->value(doc.allocate_string(value.c_str(), value.size() + 1), value.size());
    parent->append_node(node);
    return node;
}

Node* AddText(Document& doc, Node* parent, const std::string& text)
{
    return AddChild(doc, parent, rapidxml::node_data, text);
}

// The value goes in as a text child, so the result is the one-line form with the escaped value
// between the tags.
std::string PrintTextValue(const std::string& value)
{
    auto doc = NewDocument();
    Node* t = xml_tools::AppendNode(*doc, "t", doc.get());
    AddText(*doc, t, value);
    return Print(t);
}

std::string PrintAttribute(const std::string& value)
{
    auto doc = NewDocument();
    Node* a = xml_tools::AppendNode(*doc, "a", doc.get());
    xml_tools::AppendAttribute(*doc, a, "v", value);
    return Print(a);
}
}

TEST(XmlPrinter, SavedDocumentIsByteExact)
{
    // The text element holds its text once as its value and once as its only text child.
    for (const bool asChild : {false, true})
    {
        auto doc = NewDocument();
        Node* root = xml_tools::CreateDocument(doc.get());
        ASSERT_NE(root, nullptr);
        Node* item = xml_tools::AppendNode(*doc, "item", root);
        xml_tools::AppendAttribute(*doc, item, "name", "A & B");
        xml_tools::AppendAttribute(*doc, item, "path", "say \"hi\"");
        xml_tools::AppendAttribute(*doc, item, "note", "it's");
        Node* text = xml_tools::AppendNode(*doc, "text", root);
        if (asChild)
            AddText(*doc, text, "one\ntwo");
        else
            text->value(doc->allocate_string("one\ntwo"), 7);

        // The path attribute is in single quotes because its value holds double ones. The line
        // feed inside the text is written as a character reference, and the document itself ends
        // with an additional line feed.
        EXPECT_EQ(Print(doc.get()),
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                  "<rootnode>\n"
                  "\t<item name=\"A &amp; B\" path='say \"hi\"' note=\"it's\"/>\n"
                  "\t<text>one&#10;two</text>\n"
                  "</rootnode>\n"
                  "\n")
            << "text as child: " << asChild;
    }
}

TEST(XmlPrinter, ElementLayout)
{
    struct Case
    {
        const char* what;
        int indent;
        // Receives the document to allocate from and a ready, empty element to fill.
        std::function<void(Document&, Node*)> build;
        const char* expected;
    };
    const Case cases[] = {
        {"empty element closes itself", 0, [](Document&, Node*) {}, "<a/>\n"},
        {"indent is one tab per level", 2, [](Document&, Node*) {}, "\t\t<a/>\n"},
        {"only a text child stays on one line", 1, [](Document& d, Node* a) { AddText(d, a, "hi"); },
         "\t<a>hi</a>\n"},
        {"a comment beside the text moves both to their own lines", 0,
         [](Document& d, Node* a) {
             AddText(d, a, "hi");
             AddChild(d, a, rapidxml::node_comment, "c");
         },
         "<a>\n\thi\n\t<!--c-->\n</a>\n"},
        {"a lone CDATA child gets its own line", 1,
         [](Document& d, Node* a) { AddChild(d, a, rapidxml::node_cdata, "x<y"); },
         "\t<a>\n\t\t<![CDATA[x<y]]>\n\t</a>\n"},
        {"child elements one tab deeper", 0,
         [](Document& d, Node* a) {
             // Only b has a child and needs a closing tag. The empty c and e close themselves,
             // each one tab deeper than its parent.
             Node* b = xml_tools::AppendNode(d, "b", a);
             xml_tools::AppendNode(d, "c", b);
             xml_tools::AppendNode(d, "e", a);
         },
         "<a>\n\t<b>\n\t\t<c/>\n\t</b>\n\t<e/>\n</a>\n"},
        {"own value without children", 0, [](Document& d, Node* a) { a->value(d.allocate_string("v&w"), 3); },
         "<a>v&amp;w</a>\n"},
        {"children win over the own value", 0,
         [](Document& d, Node* a) {
             // Once a child exists, the element's own value is not printed, so this text must not
             // appear in the output.
             a->value(d.allocate_string("lost"), 4);
             xml_tools::AppendNode(d, "b", a);
         },
         "<a>\n\t<b/>\n</a>\n"},
        {"attributes in order, no space before />", 0,
         [](Document& d, Node* a) {
             xml_tools::AppendAttribute(d, a, "x", "1");
             xml_tools::AppendAttribute(d, a, "y", "");
         },
         "<a x=\"1\" y=\"\"/>\n"},
    };
    for (const Case& c : cases)
    {
        auto doc = NewDocument();
        Node* a = xml_tools::AppendNode(*doc, "a", doc.get());
        c.build(*doc, a);
        EXPECT_EQ(Print(a, c.indent), c.expected) << c.what;
    }
}

TEST(XmlPrinter, ValueWriterEscapesMarkupAndEncodesNonAscii)
{
    struct Case
    {
        const char* value;
        const char* expected;
    };
    // Characters outside ASCII become lower-case hexadecimal references without leading zeros. The
    // bytes C3 A9 carry the bits 3 and 29 hex, and 3 shifted left by 6 plus 29 gives e9. Of the
    // control characters used here, the line feed becomes a reference, while tab and carriage
    // return stay as they are.
    const Case cases[] = {
        {"<>&'\"", "&lt;&gt;&amp;&apos;&quot;"},
        {"a\tb\rc\nd", "a\tb\rc&#10;d"},
        {"\xC3\xA9", "&#xe9;"},
        {"\xE2\x82\xAC", "&#x20ac;"},
        {"\xF0\x9F\x8E\xB9", "&#x1f3b9;"},
        {"\xC2\x80|\xF4\x8F\xBF\xBF", "&#x80;|&#x10ffff;"},
        {"K\xC3\xB6ln & 5\xE2\x82\xAC\n", "K&#xf6;ln &amp; 5&#x20ac;&#10;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintTextValue(c.value), std::string("<t>") + c.expected + "</t>\n") << c.value;
}

TEST(XmlPrinter, AttributeQuoting)
{
    struct Case
    {
        const char* value;
        const char* expected;
    };
    // Double quotes are the default, and a value that contains one switches to single quotes. Only
    // the quote that would end the value is then escaped: in "both" the apostrophe becomes a
    // reference and the double quote stays. In element text both kinds are escaped.
    const Case cases[] = {
        {"it's", "\"it's\""},
        {"say \"hi\"", "'say \"hi\"'"},
        {"both \" and '", "'both \" and &apos;'"},
        {"a<b>&\n\xC3\xA9", "\"a&lt;b&gt;&amp;&#10;&#xe9;\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintAttribute(c.value), std::string("<a v=") + c.expected + "/>\n") << c.value;
}

TEST(XmlPrinter, VerbatimKindsAndNamesAreWrittenByteForByte)
{
    // Invalid UTF-8 and line feeds pass through untouched outside values.
    const std::string raw = "x\xC3\n<&>\xFF";
    auto doc = NewDocument();
    Node* root = xml_tools::AppendNode(*doc, "r\xC3\xA9&", doc.get());
    xml_tools::AppendAttribute(*doc, root, "\xC3\xA9t\xC3\xA9", "1");
    AddChild(*doc, root, rapidxml::node_cdata, raw);
    AddChild(*doc, root, rapidxml::node_comment, raw);
    AddChild(*doc, root, rapidxml::node_doctype, raw);
    AddChild(*doc, root, rapidxml::node_pi, raw, "target\xC3\xA9");
    // The declaration is printed from its attributes, so its value stays empty.
    Node* declaration = AddChild(*doc, root, rapidxml::node_declaration, "");
    xml_tools::AppendAttribute(*doc, declaration, "version", "1.0");

    // The same bytes must appear in the opening and the closing tag. The raw text also keeps its
    // line feed, so no tab is inserted after it.
    EXPECT_EQ(Print(root),
              "<r\xC3\xA9& \xC3\xA9t\xC3\xA9=\"1\">\n"
              "\t<![CDATA[" + raw + "]]>\n"
              "\t<!--" + raw + "-->\n"
              "\t<!DOCTYPE " + raw + ">\n"
              "\t<?target\xC3\xA9 " + raw + "?>\n"
              "\t<?xml version=\"1.0\"?>\n"
              "</r\xC3\xA9&>\n");
}

TEST(XmlPrinter, InvalidUtf8ThrowsAndKeepsWhatWasWritten)
{
    // One value for each exception type of the UTF-8 library that the printer may let through.
    enum Kind { NotEnoughRoom, InvalidUtf8, InvalidCodePoint };
    struct Case
    {
        const char* bytes;
        Kind kind;
    };
    // The first two sequences end before their last byte. C0 80 and E0 80 80 are longer forms of a
    // character that fits in fewer bytes. ED A0 80 would decode to the surrogate D800 and F4 90 80
    // 80 to 110000, one above the highest code point, so these two are well formed but name no
    // valid character.
    const Case cases[] = {
        {"\xC3", NotEnoughRoom},
        {"\xE2\x82", NotEnoughRoom},
        {"\xFF", InvalidUtf8},
        {"\x80", InvalidUtf8},
        {"\xF8\x88\x80\x80\x80", InvalidUtf8},
        {"\xC3\x28", InvalidUtf8},
        {"\xC0\x80", InvalidUtf8},
        {"\xE0\x80\x80", InvalidUtf8},
        {"\xED\xA0\x80", InvalidCodePoint},
        {"\xF4\x90\x80\x80", InvalidCodePoint},
    };
    for (const Case& c : cases)
    {
        for (const bool inAttribute : {false, true})
        {
            auto doc = NewDocument();
            Node* t = xml_tools::AppendNode(*doc, "t", doc.get());
            // The two valid letters in front show how far the output got before the exception.
            const std::string value = std::string("ok") + c.bytes;
            if (inAttribute)
                xml_tools::AppendAttribute(*doc, t, "v", value);
            else
                AddText(*doc, t, value);

            std::ostringstream stream;
            // This equals none of the kinds, so a print that does not throw fails the comparison.
            int thrown = -1;
            try
            {
                // The iterator writes straight into the stream, so nothing is taken back on a
                // throw: the output ends after "ok", without a closing quote or tag.
                xml_tools::PrintNode(std::ostream_iterator<char>(stream), t, 0);
            }
            catch (const utf8::not_enough_room&) { thrown = NotEnoughRoom; }
            catch (const utf8::invalid_utf8&) { thrown = InvalidUtf8; }
            catch (const utf8::invalid_code_point&) { thrown = InvalidCodePoint; }
            // The index identifies the case, since the bytes themselves are not valid text to
            // print.
            EXPECT_EQ(thrown, c.kind) << "case " << (&c - cases) << (inAttribute ? " in attribute" : " in text");
            EXPECT_EQ(stream.str(), inAttribute ? "<t v=\"ok" : "<t>ok") << "case " << (&c - cases);
        }
    }
}
