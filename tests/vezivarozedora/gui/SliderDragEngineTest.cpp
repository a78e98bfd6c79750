// The gesture arithmetic apart from any component.
#include "vezivarozedora/src/widgets/sliders/SliderDragEngine.h"

#include "basictools/math/mapping/PotardMappingUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using Velmora::VeziVarozedOra::SliderDragEngine;
namespace MT = Velmora::MappingTools;

// Checks the slider gesture arithmetic as static calls on plain numbers, with no component or
// mouse event involved. The groups cover holding or wrapping a value in the 0 to 1 range, snapping
// it to a step, rounding it to display digits and moving it in small steps. Results come back
// through return values and output arguments, so the tests don't depend on each other; within a
// test, though, reused outputs make the order of calls matter.
TEST(SliderDragEngine, BoundingWrapsClampsAndAsksForANewAnchor)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The sign of distance decides the new anchor: -0.5 with distance -10 is still moving away
    // from the range and asks for one, while -0.5 with distance 10 is already on its way back and
    // doesn't. Infinity has no fraction to wrap, so it gives 0 without being flagged as not a
    // number.
    const struct
    {
        float value;
        bool wrap;
        bool unbounded;
        float distance;
        float result;
        bool reanchor;
        bool notANumber;
    } cases[] = {
        {1.25f, false, true, 10, 1.0f, true, false},  {1.25f, false, false, 10, 1.0f, false, false},
        {-0.5f, false, true, -10, 0.0f, true, false}, {-0.5f, false, true, 10, 0.0f, false, false},
        {1.25f, true, true, 10, 0.25f, false, false}, {-0.25f, true, true, -10, 0.75f, false, false},
        {nan, false, true, 0, 0.0f, false, true},     {nan, true, true, 0, 0.0f, false, true},
        {inf, true, true, 10, 0.0f, false, false},    {0.5f, false, true, 10, 0.5f, false, false},
    };
    for (const auto& c : cases)
    {
        const auto b = SliderDragEngine::BoundDraggedValue(c.value, false, c.wrap, c.unbounded, c.distance);
        EXPECT_FLOAT_EQ(b.mValue, c.result) << c.value << " wrap " << c.wrap;
        EXPECT_EQ(b.mReanchor, c.reanchor) << c.value << " wrap " << c.wrap;
        EXPECT_EQ(b.mNotANumber, c.notANumber) << c.value;
    }
    // A feature's own request stays.
    EXPECT_TRUE(SliderDragEngine::BoundDraggedValue(0.5f, true, false, false, 0).mReanchor);
}

TEST(SliderDragEngine, StepsOfSteppedParameters)
{
    // Value times count, rounded down and held within 0 to 3: 0.74 * 4 = 2.96 gives 2, and 7.0
    // gives 3.
    EXPECT_EQ(SliderDragEngine::StepIndex(0.99f, 4), 3);
    EXPECT_EQ(SliderDragEngine::StepIndex(0.74f, 4), 2);
    EXPECT_EQ(SliderDragEngine::StepIndex(-0.2f, 4), 0);
    EXPECT_EQ(SliderDragEngine::StepIndex(7.0f, 4), 3);
    EXPECT_EQ(SliderDragEngine::StepIndex(std::numeric_limits<float>::quiet_NaN(), 4), 0);
    // The steps include both ends, so four values have three gaps and index 2 is 2 / 3. One value
    // has no gap to divide by and must give 0.
    EXPECT_FLOAT_EQ(SliderDragEngine::StepValue(2, 4), 2.0f / 3.0f);
    EXPECT_EQ(SliderDragEngine::StepValue(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(SliderDragEngine::WheelStep(3), 0.5f);
    // One value, or a stepped parameter reporting none: nowhere to step to.
    EXPECT_EQ(SliderDragEngine::WheelStep(1), 0.0f);
    EXPECT_EQ(SliderDragEngine::WheelStep(0), 0.0f);
}

TEST(SliderDragEngine, PrecisionRoundingKeepsAValueItCannotRead)
{
    const MT::MappingDescriptor mapping(MT::CreatePotardMappingByName("linear"), 0.0f, 10.0f, 1, 2, false);
    float rounded = 0.0f;
    std::string error;
    // Coarse rounding gives 1.5 and the remainder 0.03 is added back; the fine call below rounds
    // to two decimals and ignores the remainder.
    ASSERT_TRUE(SliderDragEngine::RoundPlainValue(mapping, 1.537f, false, 0.03f, rounded, error));
    EXPECT_NEAR(rounded, 1.53f, 1e-6f);
    ASSERT_TRUE(SliderDragEngine::RoundPlainValue(mapping, 1.537f, true, 0.03f, rounded, error));
    EXPECT_NEAR(rounded, 1.54f, 1e-6f);
    EXPECT_TRUE(error.empty());

    // A text the standard conversion refuses keeps the value and reports why, instead of
    // throwing out of a mouse handler.
    const auto unreadable = [](float, int) -> float { throw std::out_of_range("stof"); };
    EXPECT_FALSE(SliderDragEngine::RoundPlainValue(mapping, 1.537f, false, 0.03f, rounded, error, unreadable));
    EXPECT_EQ(rounded, 1.537f);
    EXPECT_EQ(error, "stof");
    // Cleared so that the next check proves FineRemainder reports the text itself.
    error.clear();
    EXPECT_EQ(SliderDragEngine::FineRemainder(mapping, 1.537f, error, unreadable), 0.0f);
    EXPECT_EQ(error, "stof");
    const auto invalid = [](float, int) -> float { throw std::invalid_argument("stof"); };
    error.clear();
    EXPECT_FALSE(SliderDragEngine::RoundPlainValue(mapping, 1.537f, true, 0.0f, rounded, error, invalid));
    EXPECT_EQ(rounded, 1.537f);
}

TEST(SliderDragEngine, ResetGlideAndHoverSteps)
{
    // One step per started 10 units of duration, so 95 needs 10 and 101 needs 11; zero and
    // negative durations need none.
    const struct
    {
        int duration;
        int steps;
    } durations[] = {{100, 10}, {95, 10}, {101, 11}, {1, 1}, {0, 0}, {-1, 0}};
    for (const auto& d : durations)
        EXPECT_EQ(SliderDragEngine::ResetSteps(d.duration), d.steps) << d.duration;
    // With 10 of 10 steps left, nine tenths of the distance remain: 0.2 + 0.4 * 0.9 = 0.56. The
    // last step must land on 0.2 exactly.
    EXPECT_FLOAT_EQ(SliderDragEngine::ResetStepValue(0.2f, 0.6f, 10, 10), 0.56f);
    EXPECT_EQ(SliderDragEngine::ResetStepValue(0.2f, 0.6f, 1, 10), 0.2f);
    // The duration less 10 per step left, but at least 1: 100 - 100 gives 1, 100 - 90 gives 10, 25
    // - 20 gives 5.
    EXPECT_EQ(SliderDragEngine::ResetNextInterval(100, 10), 1);
    EXPECT_EQ(SliderDragEngine::ResetNextInterval(100, 9), 10);
    EXPECT_EQ(SliderDragEngine::ResetNextInterval(25, 2), 5);

    bool stop = false;
    EXPECT_FLOAT_EQ(SliderDragEngine::HoverStep(0.96f, true, stop), 1.0f);
    EXPECT_TRUE(stop);
    // The flag is still true from the call above, so this also shows that HoverStep clears it.
    EXPECT_FLOAT_EQ(SliderDragEngine::HoverStep(0.5f, false, stop), 0.34f);
    EXPECT_FALSE(stop);
}
