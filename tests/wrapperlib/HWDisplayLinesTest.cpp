/*
 * Pins the exact text HWDisplayLines produces, spaces included: first FormatCentred alone, then
 * Format, which joins an upper and a lower line with a newline. Both tests run a table of cases
 * and print the failing input.
 */
#include "wrapperlib/src/Controller/HWDisplayLines.h"

#include <gtest/gtest.h>

#include <string>

using Velmora::WrapperLib::HWDisplayLines;

TEST(HWDisplayLines, CentresCutsAndLeavesTheRightUnpadded)
{
    struct Case
    {
        std::string text;
        std::size_t width;
        std::string expected;
    };
    // Half the free width, rounded down, goes on the left: "abcd" in 16 leaves 12, so six spaces;
    // "abc" leaves 13, so six again.
    const Case cases[] = {
        {"abcd", 16, "      abcd"},
        {"abc", 16, "      abc "}, // odd room: the extra space on the right
        {"abcdefghijklmnopqrst", 16, "abcdefghijklmnop"},
        {"abcdefghijklmnop", 16, "abcdefghijklmnop"}, // at the width: unchanged
        {"", 16, std::string(8, ' ')}, // an empty text: eight spaces, no padding after
        {"x", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HWDisplayLines::FormatCentred(c.text, c.width), c.expected) << "\"" << c.text << "\" " << c.width;
}

TEST(HWDisplayLines, FormatsBothLinesBrowsingOrNot)
{
    struct Case
    {
        std::string upper;
        std::string lower;
        bool starred;
        bool browsing;
        std::string expected;
    };
    // The browsing arrows take two columns, so "Bass" is centred in 14 with five spaces instead of
    // six. The star joins the lower text before centring: "*Lead" leaves 11, five on the left and
    // one after, and a long name keeps 15 characters beside it.
    const Case cases[] = {
        {"Bass", "", false, true, "<     Bass>\n" + std::string(8, ' ')},
        {"Bass", "", false, false, "      Bass\n" + std::string(8, ' ')},
        // 15 characters and more are cut to 14 even without the arrows.
        {"abcdefghijklmnopqrst", "", false, true, "<abcdefghijklmn>\n" + std::string(8, ' ')},
        {"abcdefghijklmno", "", false, false, " abcdefghijklmn\n" + std::string(8, ' ')},
        {"", "Lead", true, false, std::string(8, ' ') + "\n     *Lead "},
        {"", "Lead", false, false, std::string(8, ' ') + "\n      Lead"},
        {"", "0123456789abcdefXYZ", true, false, std::string(8, ' ') + "\n*0123456789abcde"},
    };
    for (const Case& c : cases)
    {
        HWDisplayLines lines;
        lines.mUpperText = c.upper;
        lines.mLowerText = c.lower;
        lines.mStarred = c.starred;
        EXPECT_EQ(lines.Format(c.browsing), c.expected) << c.upper << " / " << c.lower;
    }
}
