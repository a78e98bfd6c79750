/*
 * Checks that the flex layout keyword tables give the same integers as JUCE's FlexBox enums, and
 * that a text absent from a table raises an exception naming the attribute and the value. Both
 * tests go through LookupKeyword; LookupError turns its exception into a string, so the failing
 * texts can be compared in a loop.
 */
#include "vezivarozedora/src/DeclarativeUI/FlexKeywords.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

using namespace Velmora::VeziVarozedOra;

namespace
{
// A lookup that succeeds yields "no exception", which cannot match the expected prefix, so a text
// accepted by mistake fails the test.
std::string LookupError(const KeywordTable& table, const std::string& attribute, const std::string& value)
{
    try
    {
        (void)LookupKeyword(table, attribute, value);
    }
    catch (const Velmora::CException& e)
    {
        return e.what();
    }
    return "no exception";
}
}

TEST(FlexKeywords, TableNumbersAreJuceFlexBoxValues)
{
    using FB = juce::FlexBox;
    EXPECT_EQ(LookupKeyword(FlexKeywords::kJustifyContent, "horizontal-align", "space-around"),
              static_cast<int>(FB::JustifyContent::spaceAround));
    EXPECT_EQ(LookupKeyword(FlexKeywords::kJustifyContent, "horizontal-align", "center"),
              static_cast<int>(FB::JustifyContent::center));
    // Compared with a plain number because JUCE's JustifyContent has no such enumerator; its own
    // five values run from 0 to 4.
    EXPECT_EQ(LookupKeyword(FlexKeywords::kJustifyContent, "horizontal-align", "space-evenly"), 5);
    EXPECT_EQ(LookupKeyword(FlexKeywords::kAlignContent, "vertical-align", "space-between"),
              static_cast<int>(FB::AlignContent::spaceBetween));
    EXPECT_EQ(LookupKeyword(FlexKeywords::kAlignItemsValues, "align-items", "flex-end"),
              static_cast<int>(FB::AlignItems::flexEnd));
    EXPECT_EQ(LookupKeyword(FlexKeywords::kWrapValues, "wrap", "wrapReverse"), static_cast<int>(FB::Wrap::wrapReverse));
    // The sizes are pinned so that an added or removed keyword fails here.
    EXPECT_EQ(FlexKeywords::kJustifyContent.size(), 6u);
    EXPECT_EQ(FlexKeywords::kAlignContent.size(), 6u);
    EXPECT_EQ(FlexKeywords::kAlignItemsValues.size(), 4u);
    EXPECT_EQ(FlexKeywords::kWrapValues.size(), 3u);
}

TEST(FlexKeywords, ValuesMissingFromATableAreNamedInTheError)
{
    struct Case
    {
        const KeywordTable* table;
        const char* attribute;
        const char* value;
    };
    // A cross-axis value must exist for align-items too; texts compare exactly.
    const Case cases[] = {
        {&FlexKeywords::kAlignItemsValues, "vertical-align", "space-between"},
        {&FlexKeywords::kJustifyContent, "horizontal-align", "Center"},
        {&FlexKeywords::kWrapValues, "wrap", "wrap-reverse"},
        {&FlexKeywords::kAlignContent, "vertical-align", ""},
    };
    for (const Case& c : cases)
    {
        const std::string expected = std::string(c.attribute) + ": '" + c.value + "' doesn't exist.";
        // rfind with position 0 tests only the start: it gives 0 on a match and npos otherwise, so
        // the message may go on after the prefix.
        EXPECT_EQ(LookupError(*c.table, c.attribute, c.value).rfind(expected, 0), 0u) << c.value;
    }
}
