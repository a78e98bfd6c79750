/*
 * Checks that an exception's text is its message followed by file and line in brackets, both when
 * built by hand and when thrown by the macro or by library code.
 */
#include "basictools/CException.h"
#include "basictools/xml_tools.h"

#include <gtest/gtest.h>

TEST(CException, TextCarriesMessageThenSourcePosition)
{
    const Velmora::CException e("Bad value", "src/a.cpp", 12);
    EXPECT_STREQ(e.what(), "Bad value(src/a.cpp:12)");

    const Velmora::CException copy(e);
    EXPECT_STREQ(copy.what(), "Bad value(src/a.cpp:12)");
}

// Positions name the file relative to the repository, never the build machine's folders.
TEST(CException, ThrowMacroRecordsThisFileRelativeToTheRepository)
{
    int line = 0;
    try
    {
        // Must stay directly above the throw, since the expected line number is counted from here.
        line = __LINE__ + 1;
        VELMORA_THROW("boom");
        FAIL() << "no throw";
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(std::string(e.what()), "boom(tests/basictools/CExceptionTest.cpp:" + std::to_string(line) + ")");
    }
    try
    {
        // Used because it throws for 9; the line number is left open so that edits to that source
        // don't break the test.
        xml_tools::GetAttributeName(9);
        FAIL() << "no throw";
    }
    catch (const std::exception& e)
    {
        const std::string text = e.what();
        EXPECT_NE(text.find("(basictools/xml_tools.cpp:"), std::string::npos) << text;
    }
}
