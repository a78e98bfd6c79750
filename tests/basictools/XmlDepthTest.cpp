#include <string>

#include <gtest/gtest.h>
#include <pthread.h>

#include "XmlTestSupport.h"
#include "basictools/CException.h"
#include "basictools/XMLDocument.h"
#include "basictools/xml_tools.h"
#include "common/TempDir.h"

using SolvaneTest::MessageOf;

namespace
{
std::string Nested(std::size_t depth, const std::string& inner = "")
{
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += "<a x='1>2'>";
    text += inner;
    for (std::size_t i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}
}

TEST(XmlDepth, DeepNestingIsAParseErrorNotACrash)
{
    const std::size_t limit = xml_tools::kMaxElementDepth;
    EXPECT_NO_THROW(XMLDocument{Nested(limit)});
    // Siblings, self-closing elements and markup that holds no elements do not nest.
    EXPECT_NO_THROW(XMLDocument{Nested(limit, "<b/><b /><!-- <c><c> --><![CDATA[<d><d>]]><?pi <e>?>")});
    EXPECT_NO_THROW(XMLDocument{"<!DOCTYPE r [<!ELEMENT r ANY>]>" + Nested(limit)});

    for (const std::size_t depth : {limit + 1, std::size_t{1000000}})
    {
        try
        {
            XMLDocument document(Nested(depth));
            ADD_FAILURE() << "no error at depth " << depth;
        }
        catch (const Velmora::CException& e)
        {
            EXPECT_EQ(MessageOf(e).rfind("Failed to parse file: <string>\nwith message: \"elements nested too deeply\"", 0),
                      0u);
        }
    }

    SolvaneTest::TempDir dir;
    SolvaneTest::WriteBytes(dir / "deep.xml", "<rootnode>" + Nested(100000) + "</rootnode>");
    const auto doc = SolvaneTest::NewDocument();
    std::string buffer;
    try
    {
        xml_tools::LoadFile((dir / "deep.xml").string(), *doc, buffer);
        ADD_FAILURE() << "no error";
    }
    catch (const Velmora::CException& e)
    {
        EXPECT_NE(MessageOf(e).find((dir / "deep.xml").string()), std::string::npos);
    }
}

namespace
{
std::string Repeated(const std::string& piece, std::size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// The message a document of that text gets, "" when it parses.
std::string ParseMessage(const std::string& text)
{
    try
    {
        XMLDocument document(text);
        return "";
    }
    catch (const Velmora::CException& e)
    {
        return MessageOf(e);
    }
}

const std::string kTooDeep = "Failed to parse file: <string>\nwith message: \"elements nested too deeply\"";
}

// Markup that the parser reads differently from a naive scan (quotes in names, "<!" forms it
// skips to the first '>', terminators that overlap their openers) must not hide a level.
// Openers that swallow the rest of the text end in an ordinary parse error instead.
TEST(XmlDepth, NoSpellingOfATagEscapesTheLimit)
{
    struct Case
    {
        const char* opener;
        bool opensOrSkips;
    };
    const Case cases[] = {
        {"<a'>", true},         {"<a\">", true},          {"<![x>", true},        {"<!x [>", true},
        {"<!DOCTYPEx [>", true}, {"<!DOCTYPE r [ ] >", true}, {"<!---->", true},  {"<![CDATA[]]>", true},
        {"<a b='x\"'>", true},  {"<a b = \"'\" >", true}, {"<a\t\r\n>", true},    {"<a''=\"1\">", true},
        {"<?>", false},          {"<!-->", false},         {"<![CDATA[]>", false}, {"<!DOCTYPE r [>", false},
        {"<a/ >", false},        {"<a b='1>", false},
    };
    const std::string deep = Repeated("<b>", 100000);
    for (const Case& c : cases)
    {
        const std::string message = ParseMessage(std::string("<rootnode>") + c.opener + deep);
        if (c.opensOrSkips)
            EXPECT_EQ(message.rfind(kTooDeep, 0), 0u) << c.opener << ": " << message.substr(0, 200);
        else
            EXPECT_EQ(message.rfind("Failed to parse file: <string>\nwith message: \"", 0), 0u)
                << c.opener << ": " << message.substr(0, 200);
    }
}

// Depth counts exactly what the parser nests: legal documents right at the limit still load,
// whatever markup surrounds their elements.
TEST(XmlDepth, DocumentsAtTheLimitStillParse)
{
    const std::size_t limit = xml_tools::kMaxElementDepth;
    const std::string cases[] = {
        "\xEF\xBB\xBF" + Nested(limit),
        "<?xml version=\"1.0\"?><!-- <c> -->" + Nested(limit),
        Repeated("<a  b = \"<x>\"  c='/>'>", limit) + "text &amp; <![CDATA[<z>]]>" + Repeated("</a >", limit),
        Repeated("<a><c/><c x='1'/><!-- <d> -->", limit) + Repeated("</a>", limit),
    };
    for (const std::string& text : cases)
        EXPECT_EQ(ParseMessage(text), "") << text.substr(0, 80);
    EXPECT_EQ(ParseMessage(Repeated("<a>", limit + 1) + Repeated("</a>", limit + 1)).rfind(kTooDeep, 0), 0u);
}

// A host may call the reader on a thread with a small stack; the deepest document allowed
// must fit in 256 KiB even with the address sanitizer's larger frames. The thread sanitizer
// keeps a shadow stack of its own and needs more.
#if defined(__SANITIZE_THREAD__)
constexpr size_t kSmallThreadStack = 2 * 1024 * 1024;
#else
constexpr size_t kSmallThreadStack = 256 * 1024;
#endif

TEST(XmlDepth, DeepestAllowedDocumentFitsASmallThreadStack)
{
    struct Job
    {
        std::string text;
        std::string message = "not run";
    } job{Nested(xml_tools::kMaxElementDepth), "not run"};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSmallThreadStack), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      auto* run = static_cast<Job*>(argument);
                      run->message = ParseMessage(run->text);
                      return nullptr;
                  },
                  &job),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(job.message, "");
}
