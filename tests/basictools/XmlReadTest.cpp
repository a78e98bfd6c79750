#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "basictools/CException.h"
#include "basictools/XMLDocument.h"
#include "basictools/XMLReader.h"
#include "basictools/xml_tools.h"
#include "common/TempDir.h"

using SolvaneTest::MessageOf;
using SolvaneTest::NewDocument;
using SolvaneTest::TempDir;
using SolvaneTest::WriteBytes;
using xml_tools::Node;

namespace
{
std::string AttributeOf(const Node* node, const char* name)
{
    const auto* attribute = node ? node->first_attribute(name) : nullptr;
    return attribute ? std::string(attribute->value(), attribute->value_size()) : "<missing>";
}

std::string ValueOf(const Node* node)
{
    return node ? std::string(node->value(), node->value_size()) : "<missing>";
}
}

TEST(XmlLoad, MissingOrEmptyFileIsFalseWithoutError)
{
    TempDir dir;
    WriteBytes(dir / "empty.xml", "");
    WriteBytes(dir / "breaks.xml", "\n\r\n\n");
    for (const char* name : {"missing.xml", "empty.xml", "breaks.xml"})
    {
        const std::string path = (dir / name).string();
        auto doc = NewDocument();
        std::string buffer;
        EXPECT_FALSE(xml_tools::LoadFile(path, *doc, buffer)) << name;
        EXPECT_EQ(xml_tools::GetRootNode(path, *doc, buffer), nullptr) << name;

        auto previous = std::make_unique<XMLDocument>("<kept/>");
        XMLDocument* before = previous.get();
        EXPECT_FALSE(Velmora::XMLReader::ParseFile(path, previous)) << name;
        EXPECT_EQ(previous.get(), before) << name;

        const Velmora::XMLReader reader(path);
        EXPECT_FALSE(reader.IsLoaded()) << name;
        EXPECT_EQ(reader.GetRootNode(), nullptr) << name;
    }
}

TEST(XmlLoad, LineBreaksAreDroppedAndReferencesRestoreThem)
{
    TempDir dir;
    const std::string text = "<rootnode>\n"
                             "\t<t>one\ntwo</t>\n"
                             "\t<u a=\"x&#10;y\"\n"
                             "\t   b=\"&lt;&gt;&amp;&apos;&quot;&#233;&#xE9;\">p&#10;q</u>\n"
                             "</rootnode>\n";
    // A file saved on Windows reads the same.
    std::string crlf;
    for (const char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    for (const std::string& content : {text, crlf})
    {
        WriteBytes(dir / "f.xml", content);
        auto doc = NewDocument();
        std::string buffer;
        Node* root = xml_tools::GetRootNode((dir / "f.xml").string(), *doc, buffer);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(ValueOf(root->first_node("t")), "onetwo");
        const Node* u = root->first_node("u");
        EXPECT_EQ(AttributeOf(u, "a"), "x\ny");
        EXPECT_EQ(AttributeOf(u, "b"), "<>&'\"\xC3\xA9\xC3\xA9");
        EXPECT_EQ(ValueOf(u), "p\nq");
        // Whitespace between tags makes no text nodes.
        EXPECT_EQ(root->first_node()->type(), rapidxml::node_element);
    }
}

TEST(XmlLoad, RootNodeNameMustMatchExactly)
{
    TempDir dir;
    const std::string path = (dir / "f.xml").string();
    WriteBytes(path, "<RootNode><a/></RootNode>\n");

    auto doc = NewDocument();
    std::string buffer;
    EXPECT_TRUE(xml_tools::LoadFile(path, *doc, buffer));
    EXPECT_EQ(xml_tools::GetRootNode(path, *doc, buffer), nullptr);
    EXPECT_FALSE(Velmora::XMLReader(path).IsLoaded());
}

TEST(XmlLoad, PrologueIsSkipped)
{
    TempDir dir;
    const std::string path = (dir / "f.xml").string();
    WriteBytes(path, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<!-- saved by hand -->\n<!DOCTYPE x>\n<?app keep?>\n"
                     "<rootnode version=\"1.2.3\"><a/></rootnode>\n");

    std::unique_ptr<XMLDocument> parsed;
    ASSERT_TRUE(Velmora::XMLReader::ParseFile(path, parsed));
    ASSERT_NE(parsed->GetRootNode(), nullptr);
    EXPECT_STREQ(parsed->GetRootNode()->name(), "rootnode");

    const Velmora::XMLReader reader(path);
    ASSERT_TRUE(reader.IsLoaded());
    EXPECT_EQ(AttributeOf(reader.GetRootNode(), "version"), "1.2.3");
    EXPECT_NE(reader.GetRootNode()->first_node("a"), nullptr);
}

TEST(XmlParseError, MessageNamesFileMessageAndExcerpt)
{
    struct Case
    {
        std::string content;
        std::string message;
        std::string excerpt;
    };
    const Case cases[] = {
        {"<rootnode><a>1 < 2</a></rootnode>", "expected element name", " 2</a>"},
        // The excerpt stops after 100 characters.
        {"<rootnode>< " + std::string(150, 'y') + "/></rootnode>", "expected element name",
         " " + std::string(99, 'y')},
        {"<rootnode><a>", "unexpected end of data", ""},
        {"text<rootnode/>", "expected <", "text<rootnode/>"},
    };
    TempDir dir;
    const std::string path = (dir / "bad.xml").string();
    for (const Case& c : cases)
    {
        const std::string tail = "with message: \"" + c.message + "\"\nat location: " + c.excerpt;
        WriteBytes(path, c.content);
        auto doc = NewDocument();
        std::string buffer;
        try
        {
            xml_tools::LoadFile(path, *doc, buffer);
            ADD_FAILURE() << "no throw for " << c.content;
        }
        catch (const Velmora::CException& error)
        {
            EXPECT_EQ(MessageOf(error), "Failed to parse file: " + path + "\n" + tail);
        }

        std::unique_ptr<XMLDocument> parsed;
        try
        {
            Velmora::XMLReader::ParseFile(path, parsed);
            ADD_FAILURE() << "no throw for " << c.content;
        }
        catch (const Velmora::CException& error)
        {
            EXPECT_EQ(MessageOf(error), "Failed to parse file: <string>\n" + tail);
        }
        EXPECT_EQ(parsed, nullptr);
        EXPECT_THROW(Velmora::XMLReader reader(path), Velmora::CException);
    }
}

TEST(XmlParseError, ExcerptStopsBeforeLineBreak)
{
    try
    {
        XMLDocument document("<a>< x\ny</a>");
        ADD_FAILURE() << "no throw";
    }
    catch (const Velmora::CException& error)
    {
        EXPECT_EQ(MessageOf(error), "Failed to parse file: <string>\nwith message: \"expected element name\"\n"
                                    "at location:  x");
    }
}
