#include <string>

#include <gtest/gtest.h>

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
