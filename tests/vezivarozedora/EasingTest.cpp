/*
 * Checks how easing names map to EasingType values and what ApplyEasing returns for those values.
 * One integer links the two halves: a name's position in GuiKeywords::kEasingNames must equal its
 * enumerator, and that enumerator picks the curve. The tests go from names to end points, to
 * hand-derived values, to inputs outside the usual range, and finally run name, parse and curve
 * together against a table in enum order. They share no state, so their order does not matter.
 */
#include "vezivarozedora/src/DeclarativeUI/GuiKeywords.h"
#include "vezivarozedora/src/widgets/Easing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>

using namespace Velmora::VeziVarozedOra;

TEST(Easing, NamesParseExactlyToTheirIndex)
{
    for (size_t i = 0; i < GuiKeywords::kEasingNames.size(); ++i)
        EXPECT_EQ(ParseEasingType(GuiKeywords::kEasingNames[i]), static_cast<EasingType>(i)) << i;
    EXPECT_EQ(ParseEasingType("OutCubic"), OutCubic);
    // The loop above compares the name table with the enum, so a shift made in both would still
    // pass it. The literal 5 fixes the absolute position.
    EXPECT_EQ(OutCubic, 5);
    // Matching is exact: a change of case or one trailing space is enough to fall back to Linear.
    // The result alone therefore cannot tell an unknown name from "Linear".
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
    // These two are compared exactly because the bare power formula misses its end point: 2^(10 *
    // (0 - 1)) is 1/1024, about 0.00098, so the ends have to be handled apart from the formula.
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
    // The in-out rows sit on both sides of 0.5 to reach both branches: InOutQuad gives 2 * 0.25^2
    // = 0.125 and 1 - 2 * 0.25^2 = 0.875. BackEaseIn weights its sine term by 1/6, while
    // BackEaseInOut uses the full weight, so at 0.25 it gives 0.5 * (0.125 - 0.5) = -0.1875.
    // BounceEaseOut is piecewise, and 0.2, 0.5 and 0.95 fall in three different pieces.
    // BounceEaseIn mirrors it as 1 - out(1 - p).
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
    // Callers must expect results outside 0 to 1: these three give about -0.013, 1.013 and 1.227.
    EXPECT_LT(ApplyEasing(0.3f, BackEaseIn), 0.0f);
    EXPECT_GT(ApplyEasing(0.7f, BackEaseOut), 1.0f);
    EXPECT_GT(ApplyEasing(0.1f, ElasticEaseOut), 1.0f);
    // Valid values run from 0 to 30, so 31 is the first one past the end. Such a value returns p
    // unchanged, hence the exact comparison.
    for (const int outside : {-1, 31, 1000})
        EXPECT_EQ(ApplyEasing(0.3f, static_cast<EasingType>(outside)), 0.3f);
    // p is not clamped.
    EXPECT_EQ(ApplyEasing(2.0f, InQuad), 4.0f);
}

// Every name, parsed, at five points against the formulas evaluated in double precision at the
// same single-precision inputs: a wrong curve, a swapped branch or a wrong weight is far off.
TEST(Easing, EveryNameFollowsItsFormula)
{
    struct Row
    {
        const char* name;
        // One result for each entry of points, in the same order.
        std::array<float, 5> expected;
    };
    const std::array<float, 5> points = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    // The row order is part of the test: row i must parse to enumerator i, so a new curve needs
    // its row at the matching place.
    const Row rows[] = {
        {"Linear", {0.100000001f, 0.300000012f, 0.5f, 0.699999988f, 0.899999976f}},
        {"InQuad", {0.0100000003f, 0.0900000072f, 0.25f, 0.489999983f, 0.809999957f}},
        {"OutQuad", {0.190000003f, 0.510000017f, 0.75f, 0.909999993f, 0.989999995f}},
        {"InOutQuad", {0.0200000006f, 0.180000014f, 0.5f, 0.819999986f, 0.97999999f}},
        {"InCubic", {0.00100000004f, 0.0270000032f, 0.125f, 0.342999982f, 0.728999942f}},
        {"OutCubic", {0.271000004f, 0.657000018f, 0.875f, 0.972999997f, 0.998999999f}},
        {"InOutCubic", {0.00400000018f, 0.108000013f, 0.5f, 0.891999987f, 0.995999997f}},
        {"InQuart", {0.000100000006f, 0.00810000129f, 0.0625f, 0.240099984f, 0.65609993f}},
        {"OutQuart", {0.343900004f, 0.759900016f, 0.9375f, 0.991899999f, 0.9999f}},
        {"InOutQuart", {0.000800000048f, 0.0648000103f, 0.5f, 0.93519999f, 0.999199999f}},
        {"InQuint", {1.00000007e-05f, 0.00243000048f, 0.03125f, 0.168069986f, 0.590489922f}},
        {"OutQuint", {0.409510005f, 0.831930014f, 0.96875f, 0.99757f, 0.99999f}},
        {"InOutQuint", {0.000160000012f, 0.0388800077f, 0.5f, 0.961119992f, 0.99984f}},
        {"SineEaseIn", {0.0123116495f, 0.108993461f, 0.292893193f, 0.546009464f, 0.843565491f}},
        {"SineEaseOut", {0.156434475f, 0.453990536f, 0.707106807f, 0.891006539f, 0.987688345f}},
        {"SineEaseInOut", {0.0244717433f, 0.206107395f, 0.500000012f, 0.793892624f, 0.975528253f}},
        {"CircularEaseIn", {0.00501256304f, 0.0460608023f, 0.133974596f, 0.285857145f, 0.564110056f}},
        {"CircularEaseOut", {0.435889897f, 0.714142855f, 0.866025404f, 0.953939198f, 0.994987435f}},
        {"CircularEaseInOut", {0.0101020517f, 0.100000009f, 0.5f, 0.899999991f, 0.989897944f}},
        {"ExponentialEaseIn", {0.00195312502f, 0.00781250065f, 0.03125f, 0.12499999f, 0.499999917f}},
        {"ExponentialEaseOut", {0.500000005f, 0.87500001f, 0.96875f, 0.992187499f, 0.998046875f}},
        {"ExponentialEaseInOut", {0.00195312504f, 0.0312500052f, 0.5f, 0.968749995f, 0.998046874f}},
        {"ElasticEaseIn", {0.00174024704f, -0.00122214074f, -0.0220970952f, 0.123461027f, -0.226995128f}},
        {"ElasticEaseOut", {1.22699563f, 0.876538944f, 1.02209706f, 1.00122215f, 0.998259752f}},
        {"ElasticEaseInOut", {-0.00158011159f, -0.0096567548f, 0.5f, 1.0096568f, 1.00158011f}},
        {"BackEaseIn", {-0.00415028352f, -0.0134508504f, 0.041666665f, 0.248614666f, 0.682647388f}},
        {"BackEaseOut", {0.317352548f, 0.751385334f, 0.958333335f, 1.01345085f, 1.00415029f}},
        {"BackEaseInOut", {-0.0547785274f, -0.177316944f, 0.499999977f, 1.17731694f, 1.05477855f}},
        {"BounceEaseIn", {7.83105715e-07f, 0.0832500334f, 0.28125f, 0.319374946f, 0.924374964f}},
        {"BounceEaseOut", {0.0756250023f, 0.680625054f, 0.71875f, 0.916749967f, 0.99999917f}},
        {"BounceEaseInOut", {0.0438784595f, 0.0539999685f, 0.5f, 0.946000031f, 0.956121548f}},
    };
    static_assert(std::size(rows) == 31);
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const EasingType type = ParseEasingType(rows[i].name);
        EXPECT_EQ(type, static_cast<EasingType>(i)) << rows[i].name;
        // The tolerance leaves room for single-precision steps inside ApplyEasing, while the table
        // was worked out in double precision.
        for (size_t k = 0; k < points.size(); ++k)
            EXPECT_NEAR(ApplyEasing(points[k], type), rows[i].expected[k], 4e-6f) << rows[i].name << " at " << points[k];
    }
    // 9.075 * 0.25 - 9.9 * 0.5 + 3.4 = 0.71875; with the single-precision constants and steps
    // the curve gives 0.71875024, four units in the last place above.
    EXPECT_NEAR(ApplyEasing(0.5f, ParseEasingType("BounceEaseOut")), 0.71875f, 3e-7f);
    EXPECT_EQ(ParseEasingType("outcubic"), Linear);
}
