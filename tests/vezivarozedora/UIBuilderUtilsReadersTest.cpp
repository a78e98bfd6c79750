#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include "UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::MessageOf;

namespace
{
// <rootnode> holds the element under test, <style> the predefined style it may fall back on.
struct Elements
{
    explicit Elements(const std::string& attributes, const std::string& styleAttributes = "")
        : document("<rootnode><e " + attributes + "/><style " + styleAttributes + "/></rootnode>")
    {
    }
    const UIBuilderUtils::Node* Element() const { return document.GetRootNode()->first_node("e"); }
    const UIBuilderUtils::Node* Style() const { return document.GetRootNode()->first_node("style"); }
    XMLDocument document;
};
}

TEST(UIBuilderUtilsReaders, ElementAttributeWinsOverItsStyle)
{
    const Elements elements(R"(w="1")", R"(w="2" h="3")");
    const XMLReadContext::TextConstants none;
    EXPECT_EQ(UIBuilderUtils::GetRequiredAttribute("w", elements.Element(), elements.Style(), none, ""), "1");
    EXPECT_EQ(UIBuilderUtils::GetRequiredAttribute("h", elements.Element(), elements.Style(), none, ""), "3");
    EXPECT_EQ(UIBuilderUtils::FindAttribute("h", elements.Element(), nullptr), nullptr);
    EXPECT_EQ(MessageOf([] { UIBuilderUtils::FindAttribute("h", nullptr, nullptr); }),
              "Node null when accessing to attribute h");
}

TEST(UIBuilderUtilsReaders, TextConstantsRewriteWholeValuesAndSubstrings)
{
    const XMLReadContext::TextConstants letters{{"A", "x"}, {"AB", "y"}};
    const XMLReadContext::TextConstants colours{{"COL", "red"}, {"red", "blue"}};
    struct Case
    {
        const XMLReadContext::TextConstants& constants;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {letters, "AB", "y"},        // whole-value match
        {letters, "ABC", "xBC"},     // A first in key order, AB no longer occurs
        {colours, "COL", "red"},     // a whole-value match is not rewritten again
        {colours, "COL ", "blue "},  // red sees what COL inserted
    };
    for (const Case& c : cases)
    {
        const Elements elements(std::string("v=\"") + c.text + "\"");
        EXPECT_EQ(UIBuilderUtils::GetRequiredAttribute("v", elements.Element(), nullptr, c.constants, ""), c.expected)
            << c.text;
        EXPECT_EQ(UIBuilderUtils::GetAttribute("absent", elements.Element(), nullptr, "dflt", c.constants), "dflt");
    }
}

TEST(UIBuilderUtilsReaders, NumbersAreExpressionsTruncatedAndBounded)
{
    const XMLReadContext::NumericConstants constants{{"W", 300.0}};
    const Elements elements(
        R"(half="W/2" up="2.9" down="-2.9" neg="-1" big="12.5" huge="3000000000" low="-3000000000" two="2" )"
        R"(wide="4294967296*2+5")");
    const auto* e = elements.Element();
    const double dmax = 1e300;
    EXPECT_EQ(UIBuilderUtils::GetRequiredAttribute<double>("half", e, nullptr, constants, "", dmax), 150.0);
    EXPECT_EQ(UIBuilderUtils::GetRequiredAttribute<int>("up", e, nullptr, constants, "", INT_MAX), 2);
    EXPECT_EQ(UIBuilderUtils::GetRequiredAttribute<int>("down", e, nullptr, constants, "", INT_MAX), -2);
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetRequiredAttribute<unsigned int>("neg", e, nullptr, constants, "", 10u); }),
              ": attribute neg too big: 4294967295 (max 10)");
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetRequiredAttribute<double>("big", e, nullptr, constants, "knob", 10.0); }),
              "knob: attribute big too big: 12.500000 (max 10.000000)");
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetAttribute<float>("big", e, nullptr, 0.f, constants, 10.f); }),
              "attribute big too big: 12.500000 (max 10.000000)");
    // Beyond the integer's range: above it is too big like any value above the maximum,
    // below it cannot be held at all.
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetAttribute<int>("huge", e, nullptr, 0, constants, INT_MAX); }),
              "attribute huge too big: 3000000000 (max 2147483647)");
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetRequiredAttribute<int>("huge", e, nullptr, constants, "knob", 10); }),
              "knob: attribute huge too big: 3000000000 (max 10)");
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetAttribute<int>("low", e, nullptr, 0, constants, INT_MAX); }),
              "attribute low is not a number in range: -3000000000");
    EXPECT_EQ(UIBuilderUtils::GetAttribute<std::size_t>("huge", e, nullptr, std::size_t{0}, constants, ~std::size_t{0}),
              3000000000u);
    // Above what an unsigned int holds: too big, not wrapped to 5 under the maximum.
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetAttribute<unsigned int>("wide", e, nullptr, 0u, constants, UINT_MAX); }),
              "attribute wide too big: 8589934597 (max 4294967295)");
    EXPECT_EQ(UIBuilderUtils::GetAttribute<std::uint64_t>("wide", e, nullptr, std::uint64_t{0}, constants, ~std::uint64_t{0}),
              8589934597u);
    EXPECT_TRUE(UIBuilderUtils::GetAttribute<bool>("two", e, nullptr, false, constants, true));
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetAttribute<bool>("two", e, nullptr, false, constants, false); }),
              "attribute two too big: 1 (max 0)");
}

TEST(UIBuilderUtilsReaders, NamedUnsignedAndFloatReaders)
{
    const Elements elements(R"(n="4*8" f="2.5")");
    const auto* e = elements.Element();
    const XMLReadContext::NumericConstants none;
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetAttributeUInt64("n", e, nullptr, 0, none, 16); }),
              "attribute n too big: 32 (max 16)");
    EXPECT_EQ(UIBuilderUtils::GetAttributeUInt64("n", e, nullptr, 0, none, 32), 32u);
    EXPECT_EQ(UIBuilderUtils::GetAttributeUInt64("absent", e, nullptr, 7, none, 1), 7u);
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetRequiredAttributeUInt64("n", e, nullptr, none, "", 16); }),
              ": attribute n too big: 32 (max 16)");
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetRequiredAttributeUInt64("absent", e, nullptr, none, "", 16); }),
              "Attribute (absent) required not defined");
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetRequiredAttributeUInt64("absent", e, nullptr, none, "knob", 16); }),
              "knob: Attribute (absent) required not defined");

    const XMLReadContext context;
    EXPECT_EQ(UIBuilderUtils::GetAttributeFloat("f", e, nullptr, 1.0f, context, 10.0f), 2.5f);
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetAttributeFloat("f", e, nullptr, 1.0f, context, 2.0f); }),
              "attribute f too big: 2.500000 (max 2.000000)");
}

TEST(UIBuilderUtilsReaders, AbsentAttributesGiveTheDefaultOrTheMissingMessage)
{
    const Elements elements("");
    const XMLReadContext::NumericConstants constants;
    // The default is not compared with the maximum.
    EXPECT_EQ(UIBuilderUtils::GetAttribute<int>("n", elements.Element(), nullptr, 50, constants, 10), 50);
    EXPECT_EQ(MessageOf([&] { UIBuilderUtils::GetRequiredAttribute<int>("n", elements.Element(), nullptr, constants, "", 10); }),
              "Attribute (n) required not defined");
    EXPECT_EQ(MessageOf([&] {
                  UIBuilderUtils::GetRequiredAttribute("n", elements.Element(), nullptr, XMLReadContext::TextConstants(),
                                                       "knob1");
              }),
              "knob1: Attribute (n) required not defined");
}

TEST(UIBuilderUtilsReaders, ConflictingConstantsContainOrAreContained)
{
    const XMLReadContext::TextConstants texts{{"AB", ""}, {"WIDTH", ""}};
    EXPECT_EQ(UIBuilderUtils::FindConflictingConstant("W", texts).value_or("-"), "WIDTH");
    EXPECT_EQ(UIBuilderUtils::FindConflictingConstant("ABC", texts).value_or("-"), "AB");
    EXPECT_EQ(UIBuilderUtils::FindConflictingConstant("AB", texts).value_or("-"), "AB");
    EXPECT_FALSE(UIBuilderUtils::FindConflictingConstant("X", texts).has_value());
}
