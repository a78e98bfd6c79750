/*
 * Exercises the helpers that look up XML attributes, read versions and booleans from them, walk
 * child elements and replace named constants in text. Small documents are parsed from strings, and
 * the nodes found in them are handed to the helpers. Failures are expected as CException with an
 * exact message, except where a version part is no readable integer, which surfaces as the
 * standard library's exception. Constants come in two tables, one of numbers and one of texts, and
 * several tests show in which order they apply.
 */
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "basictools/CException.h"
#include "basictools/XMLDocument.h"
#include "basictools/xml_tools.h"

using SolvaneTest::MessageOf;
using xml_tools::Attribute;
using xml_tools::Node;

namespace
{
// The element "similar" holds only near misses: a longer name, another letter case and a name with
// a digit added. A lookup by prefix or without regard to case would find them and not throw.
const char* const kAttributes = "<rootnode>"
                                "<none/>"
                                "<similar pathx=\"1\" Path=\"2\" version2=\"1.2.3\"/>"
                                "<v1 version=\"39\"/>"
                                "<v2 version=\"3.9\"/>"
                                "<flag on=\"true\"/>"
                                "<word on=\"two\"/>"
                                "<k on=\"TWO\"/>"
                                "<s on=\"SECOND\"/>"
                                "</rootnode>";

// Keeps the parsed document alive while the tests use node and attribute pointers into it. The
// names passed in must occur in kAttributes: NodeNamed returns null for an unknown one, and On
// would then dereference it.
struct Fixture
{
    XMLDocument document{kAttributes};
    // Neither constant stands for 0 or 1, so a substituted value is still refused and shows up in
    // the message. That reveals whether a reader substituted before it checked.
    XMLReadContext context{{{"TWO", 2.0}}, {{"SECOND", "zwei"}}};

    const Node* NodeNamed(const char* name) const { return document.GetRootNode()->first_node(name); }
    const Attribute* On(const char* node) const { return NodeNamed(node)->first_attribute("on"); }
};
}

TEST(XmlAttributeReaders, EveryErrorText)
{
    const Fixture f;
    struct Case
    {
        // A std::function lets lambdas with and without captures share one table.
        std::function<void()> call;
        std::string message;
    };
    const Case cases[] = {
        {[] { xml_tools::GetAttributeName(4); }, "Attribute name not defined for id 4"},
        {[] { xml_tools::GetAttributeName(-1); }, "Attribute name not defined for id -1"},
        {[&] { xml_tools::GetRequiredAttribute(f.NodeNamed("similar"), "path"); },
         "Attribute (path) required not defined"},
        {[&] { xml_tools::GetRequiredAttribute(nullptr, "id"); }, "Attribute (id) required not defined"},
        {[&] { xml_tools::RequiredAttributeValue(f.NodeNamed("similar"), "path"); },
         "Attribute (path) required not defined"},
        {[&] { xml_tools::RequiredAttributeValue(nullptr, "id"); }, "Attribute (id) required not defined"},
        {[&] {
             // The outputs can stay unset, since the call throws and nothing reads them
             // afterwards.
             int a, b, c;
             xml_tools::ReadVersion(f.NodeNamed("similar"), a, b, c);
         },
         "Attribute (version) required not defined"},
        {[&] {
             int a, b, c;
             xml_tools::ReadVersion(f.NodeNamed("v1"), a, b, c);
         },
         "Version without . : 39"},
        {[&] {
             int a, b, c;
             xml_tools::ReadVersion(f.NodeNamed("v2"), a, b, c);
         },
         "Version without 2 . : 3.9"},
        {[] { xml_tools::GetBoolAttribute("true", "pref", "visible"); },
         "Invalid argument for attribute visible in node pref: required 0 or 1 instead of : true"},
        {[] { xml_tools::GetBoolAttribute(" 1", "pref", "visible"); },
         "Invalid argument for attribute visible in node pref: required 0 or 1 instead of :  1"},
        {[] { xml_tools::GetBoolAttribute("", "pref", "visible"); },
         "Invalid argument for attribute visible in node pref: required 0 or 1 instead of : "},
        {[&] { xml_tools::GetAttribute(nullptr, "pref"); }, "Attribute empty for node pref"},
        {[&] { xml_tools::GetAttributeOrDefault(nullptr, "pref", f.context.mNumericConstants); },
         "Attribute empty for node pref"},
        {[&] { xml_tools::ReadAttributeValue(nullptr, "pref", f.context, f.context.mTextConstants); },
         "Attribute empty for node pref"},
        {[&] { xml_tools::GetAttribute(f.On("word"), "word"); },
         "Invalid argument for attribute on in node word: required 0 or 1 instead of : two"},
        {[&] { xml_tools::GetAttribute(f.On("k"), "k"); },
         "Invalid argument for attribute on in node k: required 0 or 1 instead of : TWO"},
        {[&] { xml_tools::GetAttributeOrDefault(f.On("k"), "k", f.context.mNumericConstants); },
         "Invalid argument for attribute on in node k: required 0 or 1 instead of : 2"},
        {[&] { xml_tools::ReadAttributeValue(f.On("k"), "k", f.context, f.context.mTextConstants); },
         "Invalid argument for attribute on in node k: required 0 or 1 instead of : 2"},
        {[&] { xml_tools::ReadAttributeValue(f.On("s"), "s", f.context, f.context.mTextConstants); },
         "Invalid argument for attribute on in node s: required 0 or 1 instead of : zwei"},
    };
    for (const Case& c : cases)
    {
        try
        {
            // The next line is reached only if the call returned. An exception of another type is
            // not caught here and ends the whole test, so the remaining cases would not run.
            c.call();
            ADD_FAILURE() << "no throw, expected: " << c.message;
        }
        catch (const Velmora::CException& error)
        {
            EXPECT_EQ(MessageOf(error), c.message);
        }
    }
}

TEST(XmlAttributeReaders, AttributeNamesAndRequiredLookupIsExact)
{
    const char* const names[] = {"item", "path", "id", "name"};
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(xml_tools::GetAttributeName(kind), names[kind]);

    // The name path occurs twice and the first one wins, so every lookup gives "2". The longer
    // pathx stands in front of both and would give "1" if only the beginning of a name were
    // compared.
    const XMLDocument document("<n pathx=\"1\" path=\"2\" path=\"3\" empty=\"\"/>");
    const Node* node = document.GetRootNode();
    EXPECT_EQ(xml_tools::GetRequiredAttribute(node, "path"), "2");
    EXPECT_EQ(xml_tools::RequiredAttributeValue(node, "path"), "2");
    EXPECT_EQ(xml_tools::OptionalAttribute(node, "path"), "2");
    // A present but empty attribute gives an empty text and a missing one gives nullopt, so a
    // caller can tell them apart.
    EXPECT_EQ(xml_tools::OptionalAttribute(node, "empty"), "");
    EXPECT_EQ(xml_tools::OptionalAttribute(node, "pat"), std::nullopt);
    EXPECT_EQ(xml_tools::OptionalAttribute(node, "Path"), std::nullopt);
    EXPECT_EQ(xml_tools::NameOf(node), "n");
    EXPECT_TRUE(xml_tools::IsNamed(node, "n"));
    EXPECT_FALSE(xml_tools::IsNamed(node, "N"));
    EXPECT_FALSE(xml_tools::IsNamed(node, "nn"));
}

TEST(XmlAttributeReaders, ChildElementsOnlyInDocumentOrder)
{
    const XMLDocument document("<r>text<a/><!-- note --><b><c/></b>more<a/></r>");
    // Text, comment and grandchild are all left out of the walk. Descending into b would give
    // "abca".
    std::string visited;
    xml_tools::ForEachChildElement(document.GetRootNode(),
                                   [&](const Node* child) { visited += xml_tools::NameOf(child); });
    EXPECT_EQ(visited, "aba");
}

TEST(XmlAttributeReaders, ReadVersionReadsThreeLeadingIntegers)
{
    struct Case
    {
        const char* version;
        int major, minor, patch;
    };
    const Case cases[] = {
        {"1.2.3", 1, 2, 3},
        {"3.9.1", 3, 9, 1},
        {"1.2.3.4", 1, 2, 3},
        {" 10.-2.+7beta", 10, -2, 7},
        {"2147483647.0.0", 2147483647, 0, 0},
    };
    for (const Case& c : cases)
    {
        const XMLDocument document(std::string("<n version=\"") + c.version + "\"/>");
        // No case expects -99, so an output that was not written shows up.
        int major = -99, minor = -99, patch = -99;
        EXPECT_TRUE(xml_tools::ReadVersion(document.GetRootNode(), major, minor, patch));
        EXPECT_EQ(major, c.major) << c.version;
        EXPECT_EQ(minor, c.minor) << c.version;
        EXPECT_EQ(patch, c.patch) << c.version;
    }

    // The number readers' exceptions pass through as they are.
    const auto failure = [](const char* version) -> std::string {
        // The result names the type of the exception as well as its text, because the two loops
        // below tell bad input from too large input.
        const XMLDocument document(std::string("<n version=\"") + version + "\"/>");
        int major, minor, patch;
        try
        {
            xml_tools::ReadVersion(document.GetRootNode(), major, minor, patch);
        }
        catch (const std::invalid_argument& error)
        {
            return std::string("invalid_argument: ") + error.what();
        }
        catch (const std::out_of_range& error)
        {
            return std::string("out_of_range: ") + error.what();
        }
        return "no throw";
    };
    // Each of these has two dots and so gets past the check for missing dots. The empty or
    // non-numeric part then reaches the integer reader, for example the middle part of "1..3".
    for (const char* version : {"a.b.c", "1..3", "1.2.", ".2.3"})
        EXPECT_EQ(failure(version), "invalid_argument: invalid stoi argument") << version;
    // The first text overflows in its last part and the second in its first, where 2147483648 is
    // one more than a 32-bit int can hold.
    for (const char* version : {"1.2.99999999999", "2147483648.0.0"})
        EXPECT_EQ(failure(version), "out_of_range: stoi argument out of range") << version;
}

TEST(XmlAttributeReaders, BooleansFromTextAndConstants)
{
    XMLReadContext context;
    // The fractions probe the rounding to 0 or 1. Expected are the results of rounding halves away
    // from zero: 0.6 and 0.5 give 1, -0.4 gives 0, but -0.5 gives -1 and is refused.
    context.mNumericConstants = {{"HALF", 0.6}, {"NEG", -0.4}, {"POINT5", 0.5}, {"MINUS_POINT5", -0.5},
                                 {"TWO", 2.0}, {"ON", 1.0}};
    // "1" is a text constant too: the texts 0 and 1 are taken before any substitution.
    context.mTextConstants = {{"ENABLED", "1"}, {"FLAG", "ON"}, {"1", "0"}};

    struct Case
    {
        const char* text;
        std::optional<bool> plain;        // GetAttribute
        std::optional<bool> numeric;      // GetAttributeOrDefault
        std::optional<bool> substituted;  // ReadAttributeValue
    };
    // An empty optional stands for a throw, so each column can say true, false or refused.
    const std::optional<bool> fails;
    // FLAG shows the two tables working in sequence: the text table turns it into "ON", and the
    // number table turns that into 1. The middle column has no text table, so FLAG and ENABLED
    // fail there.
    const Case cases[] = {
        {"0", false, false, false},
        {"1", true, true, true},
        {"HALF", fails, true, true},
        {"NEG", fails, false, false},
        {"POINT5", fails, true, true},
        {"MINUS_POINT5", fails, fails, fails},
        {"TWO", fails, fails, fails},
        {"ENABLED", fails, fails, true},
        {"FLAG", fails, fails, true},
        {"true", fails, fails, fails},
    };
    // Only CException counts as a refusal. Anything else escapes and fails the test.
    auto read = [](const std::function<bool()>& call) -> std::optional<bool> {
        try
        {
            return call();
        }
        catch (const Velmora::CException&)
        {
            return std::nullopt;
        }
    };
    for (const Case& c : cases)
    {
        const XMLDocument document(std::string("<n on=\"") + c.text + "\"/>");
        const Attribute* on = document.GetRootNode()->first_attribute("on");
        EXPECT_EQ(read([&] { return xml_tools::GetAttribute(on, "n"); }), c.plain) << c.text;
        EXPECT_EQ(read([&] { return xml_tools::GetAttributeOrDefault(on, "n", context.mNumericConstants); }),
                  c.numeric)
            << c.text;
        EXPECT_EQ(read([&] { return xml_tools::ReadAttributeValue(on, "n", context, context.mTextConstants); }),
                  c.substituted)
            << c.text;
    }
}

// Names are applied in sorted order, whatever order the table lists them in. With b to c and a to
// b, "xa" first becomes "xb" and then "xc". In "XB" the name AB is passed over at first, then X
// turns the text into "AB", and the check of the whole result after that replacement gives "9".
TEST(XmlSubstituteConstants, RewritesInKeyOrder)
{
    using Constants = xml_tools::TextConstants;
    struct Case
    {
        Constants constants;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // A whole-text match ends the work.
        {{{"A", "B"}, {"B", "1"}}, "A", "B"},
        // A later name sees what an earlier one inserted.
        {{{"A", "B"}, {"B", "1"}}, "xA", "x1"},
        {{{"A", "B"}, {"BB", "2"}}, "AB", "2"},
        // After replacing, a result that is a name becomes its value.
        {{{"AB", "9"}, {"X", "A"}}, "XB", "9"},
        {{{"b", "c"}, {"a", "b"}}, "xa", "xc"},
        // A value holding its own name is not replaced again.
        {{{"N", "NN"}}, "aNbN", "aNNbNN"},
        {{{"W", "100"}}, "W*2+W", "100*2+100"},
        {{{"W", "100"}}, "plain", "plain"},
        {{}, "A", "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xml_tools::SubstituteConstants(c.text, c.constants), c.expected) << c.text;
}
