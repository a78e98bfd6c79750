#include "basictools/CException.h"

#include <gtest/gtest.h>

TEST(CException, TextCarriesMessageThenSourcePosition)
{
    const Velmora::CException e("Bad value", "src/a.cpp", 12);
    EXPECT_STREQ(e.what(), "Bad value(src/a.cpp:12)");

    const Velmora::CException copy(e);
    EXPECT_STREQ(copy.what(), "Bad value(src/a.cpp:12)");
}

TEST(CException, ThrowMacroRecordsThisFile)
{
    try
    {
        VELMORA_THROW("boom");
        FAIL() << "no throw";
    }
    catch (const std::exception& e)
    {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("boom(", 0), 0u) << text;
        EXPECT_NE(text.find("CExceptionTest.cpp:"), std::string::npos) << text;
    }
}
