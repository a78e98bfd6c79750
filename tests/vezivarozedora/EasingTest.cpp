#include "vezivarozedora/src/DeclarativeUI/GuiKeywords.h"
#include "vezivarozedora/src/widgets/Easing.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Velmora::VeziVarozedOra;

TEST(Easing, NamesParseExactlyToTheirIndex)
{
    for (size_t i = 0; i < GuiKeywords::kEasingNames.size(); ++i)
        EXPECT_EQ(ParseEasingType(GuiKeywords::kEasingNames[i]), static_cast<EasingType>(i)) << i;
    EXPECT_EQ(ParseEasingType("OutCubic"), OutCubic);
    EXPECT_EQ(OutCubic, 5);
    for (const char* unknown : {"outcubic", "OutCubic ", "", "Bounce"})
        EXPECT_EQ(ParseEasingType(unknown), Linear) << unknown;
}

TEST(Easing, EveryCurveRunsFromZeroToOne)
{
    for (int type = 0; type <= BounceEaseInOut; ++type)
    {
        EXPECT_NEAR(ApplyEasing(0.0f, static_cast<EasingType>(type)), 0.0f, 2e-6f) << type;
        EXPECT_NEAR(ApplyEasing(1.0f, static_cast<EasingType>(type)), 1.0f, 2e-6f) << type;
    }
    EXPECT_EQ(ApplyEasing(0.0f, ExponentialEaseIn), 0.0f);
    EXPECT_EQ(ApplyEasing(1.0f, ExponentialEaseOut), 1.0f);
}

TEST(Easing, CurvesHaveTheirShapes)
{
    struct Case
    {
        EasingType type;
        float p;
        float expected;
    };
    const float pi = 3.1415927f;
    const Case cases[] = {
        {InQuad, 0.5f, 0.25f},
        {OutQuad, 0.5f, 0.75f},
        {InOutQuad, 0.25f, 0.125f},
        {InOutQuad, 0.75f, 0.875f},
        {InCubic, 0.5f, 0.125f},
        {OutCubic, 0.5f, 0.875f},
        {InOutCubic, 0.75f, 0.9375f},
        {OutQuart, 0.5f, 0.9375f},
        {InOutQuart, 0.75f, 0.96875f},
        {InOutQuint, 0.25f, 0.015625f},
        {SineEaseOut, 0.5f, std::sin(0.5f * 1.5707964f)},
        {SineEaseInOut, 0.5f, 0.5f},
        {CircularEaseOut, 0.5f, std::sqrt(0.75f)},
        {ExponentialEaseInOut, 0.5f, 0.5f},
        {BackEaseIn, 0.5f, 0.125f - 0.5f * std::sin(0.5f * pi) * 0.16666667f},
        {BackEaseInOut, 0.25f, 0.5f * (0.125f - 0.5f * std::sin(0.5f * pi))},
        {BounceEaseOut, 0.5f, 0.71875f},
        {BounceEaseOut, 0.2f, 7.5625f * 0.04f},
        {BounceEaseOut, 0.95f, 10.8f * 0.9025f - 20.52f * 0.95f + 10.72f},
        {BounceEaseIn, 0.5f, 1.0f - 0.71875f},
        {BounceEaseInOut, 0.75f, 0.5f * (0.71875f + 1.0f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ApplyEasing(c.p, c.type), c.expected, 1e-6f) << c.type << " at " << c.p;
}

TEST(Easing, OvershootingCurvesLeaveTheUnitRangeAndOthersPassThrough)
{
    EXPECT_LT(ApplyEasing(0.3f, BackEaseIn), 0.0f);
    EXPECT_GT(ApplyEasing(0.7f, BackEaseOut), 1.0f);
    EXPECT_GT(ApplyEasing(0.1f, ElasticEaseOut), 1.0f);
    for (const int outside : {-1, 31, 1000})
        EXPECT_EQ(ApplyEasing(0.3f, static_cast<EasingType>(outside)), 0.3f);
    // p is not clamped.
    EXPECT_EQ(ApplyEasing(2.0f, InQuad), 4.0f);
}
