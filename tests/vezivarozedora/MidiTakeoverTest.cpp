/*
 * Feeds controller messages to a MidiConfigManager and checks what becomes of the parameter, once
 * through ApplyTakeoverMode alone and once through ApplyControllerValue, which adds range scaling
 * and relative increments. The cases are plain tables of numbers; two parameterized tests cross
 * them with the message thread's and the audio thread's table, so both must give the same results.
 * Takeover state lives in the manager, one cell per table, controller and channel, so a case
 * builds its own manager and plays its steps in order. Two further tests cover the legacy relative
 * conversion and cells outside the tables.
 */
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"

#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;

// Stands for "nothing else moved the parameter". It is compared exactly, which works because the
// external positions in the table lie in 0..1 and can't equal -1.
constexpr float kNoExternalMove = -1.0f;

// One controller message: where something else put the parameter just before (or not), what
// the controller sends, and what takeover must make of it.
struct Step
{
    // Written straight into the parameter before the message; the manager isn't told, so it can
    // notice the move only from the value it is handed.
    float external;
    float incoming;
    // The expected return value. It can be true while the value stays put, as in the end of range
    // case.
    bool applied;
    // The expected parameter after the step; for a message that isn't applied this is the value
    // from before it.
    float value;
};

// A whole sequence for one cell. The steps depend on each other, since catching or losing the
// parameter in one step decides what the next message does.
struct TakeoverCase
{
    const char* name;
    TakeoverMode mode;
    float start;
    std::vector<Step> steps;
};

// The smallest move expected while a scaled parameter lags behind: a controller step of 0.005 from
// a parameter at 0.1 has to give 0.115625, not 0.105.
const float k1_64 = 1.0f / 64.0f;

const TakeoverCase kTakeoverCases[] = {
    {"HookFromBelowCatchesWhenPassing", TakeoverMode::Hook, 0.5f,
     {{kNoExternalMove, 0.2f, false, 0.5f},
      {kNoExternalMove, 0.6f, true, 0.6f},
      {kNoExternalMove, 0.3f, true, 0.3f}}},
    {"HookFromAboveCatchesWhenPassing", TakeoverMode::Hook, 0.5f,
     {{kNoExternalMove, 0.8f, false, 0.5f},
      {kNoExternalMove, 0.7f, false, 0.5f},
      {kNoExternalMove, 0.4f, true, 0.4f},
      {kNoExternalMove, 0.9f, true, 0.9f}}},
    {"HookLandingExactlyOnTheValueCatches", TakeoverMode::Hook, 0.5f,
     {{kNoExternalMove, 0.2f, false, 0.5f}, {kNoExternalMove, 0.5f, true, 0.5f}}},
    {"HookCloseEnoughCatchesAtOnce", TakeoverMode::Hook, 0.5f, {{kNoExternalMove, 0.5078125f, true, 0.5078125f}}},
    {"HookRepeatedValueIsIgnored", TakeoverMode::Hook, 0.5f,
     {{kNoExternalMove, 0.2f, false, 0.5f}, {kNoExternalMove, 0.2f, false, 0.5f}}},
    {"HookLetsGoWhenTheParameterIsMovedElsewhere", TakeoverMode::Hook, 0.5f,
     {{kNoExternalMove, 0.2f, false, 0.5f},
      {kNoExternalMove, 0.6f, true, 0.6f},
      {0.9f, 0.62f, false, 0.9f},
      {kNoExternalMove, 0.95f, true, 0.95f}}},
    {"ScaleFromBelowMovesProportionallyThenCatches", TakeoverMode::Scale, 0.5f,
     {{kNoExternalMove, 0.2f, false, 0.5f},
      {kNoExternalMove, 0.3f, true, 0.5f + 0.1f * (0.5f / 0.7f) * 0.8f},
      {kNoExternalMove, 0.9f, true, 0.9f},
      {kNoExternalMove, 0.7f, true, 0.7f}}},
    {"ScaleFromAboveMovesProportionally", TakeoverMode::Scale, 0.5f,
     {{kNoExternalMove, 0.8f, false, 0.5f}, {kNoExternalMove, 0.7f, true, 0.5f - 0.1f * (0.5f / 0.7f) * 0.8f}}},
    {"ScaleLaggingMovesAtLeastOne64th", TakeoverMode::Scale, 0.1f,
     {{kNoExternalMove, 0.5f, false, 0.1f}, {kNoExternalMove, 0.505f, true, 0.1f + k1_64}}},
    {"ScaleLaggingFarOvershootsIntoTheCatch", TakeoverMode::Scale, 0.2f,
     {{kNoExternalMove, 0.8f, false, 0.2f}, {kNoExternalMove, 0.9f, true, 0.9f}}},
    {"ScaleAtTheEndOfTheRangeHasNoRoom", TakeoverMode::Scale, 0.5f,
     {{kNoExternalMove, 0.9f, false, 0.5f}, {kNoExternalMove, 1.0f, true, 0.5f}}},
    {"NoneAppliesEveryValue", TakeoverMode::None, 0.5f,
     {{kNoExternalMove, 0.0f, true, 0.0f}, {0.7f, 1.0f, true, 1.0f}}},
    {"KnobBehavesAsNone", TakeoverMode::Knob, 0.5f, {{kNoExternalMove, 0.0f, true, 0.0f}}},
    {"GlobalFollowsTheGlobalModeNone", TakeoverMode::Global, 0.5f, {{kNoExternalMove, 0.1f, true, 0.1f}}},
    {"UnknownModeOnlyCatchesWhenClose", static_cast<TakeoverMode>(9), 0.5f,
     {{kNoExternalMove, 0.2f, false, 0.5f}, {kNoExternalMove, 0.505f, true, 0.505f}}},
};

// Test names in failure messages instead of the bytes of the case.
void PrintTo(const TakeoverCase& c, std::ostream* os)
{
    *os << c.name;
}

// The tuple pairs a case with a table number, so one step list is played against both tables.
class Takeover : public ::testing::TestWithParam<std::tuple<TakeoverCase, int32_t>>
{
};

// The manager is new for each case, so the first message meets an untouched cell. The value is
// passed by reference and carried from step to step, which makes a wrong result show up in the
// steps after it too.
TEST_P(Takeover, FollowsTheControllerAsTheModeSays)
{
    const auto& [takeoverCase, table] = GetParam();
    MidiConfigManager manager;
    float value = takeoverCase.start;
    int index = 0;
    for (const Step& step : takeoverCase.steps)
    {
        SCOPED_TRACE("step " + std::to_string(index++));
        // The move happens behind the manager's back. In the hook case the parameter was caught at
        // 0.6, jumps to 0.9, and the message 0.62 must then be held back until 0.95 passes it.
        if (step.external != kNoExternalMove)
            value = step.external;
        const bool applied = manager.ApplyTakeoverMode(table, 7, 2, takeoverCase.mode, step.incoming, value);
        EXPECT_EQ(applied, step.applied);
        EXPECT_NEAR(value, step.value, 1e-6f);
    }
    // The neighbouring cell has its own state.
    EXPECT_TRUE(manager.GetTakeoverCell(table, 8, 2).IsReset());
}

// The table number is part of the name because googletest wants unique names made of letters,
// digits and underscores, and each case occurs twice.
INSTANTIATE_TEST_SUITE_P(BothTables, Takeover,
                         ::testing::Combine(::testing::ValuesIn(kTakeoverCases),
                                            ::testing::Values(MidiConfigManager::kMessageThreadTable,
                                                              MidiConfigManager::kAudioThreadTable)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_Table" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The bytes carry a sign and a magnitude and come out centred on 64: 1 gives 65/127 and 63 gives
// 127/127, while 65 means minus one and gives 63/127, and 127 means minus 63 and gives 1/127. Both
// 0 and 64 are a zero move.
TEST(TakeoverLegacyRelative, ConvertsSignAndMagnitudeBytesWithoutTakeoverState)
{
    struct Case
    {
        int k;
        float expected;
    };
    const Case cases[] = {{0, 64.0f / 127.0f},  {1, 65.0f / 127.0f},  {63, 1.0f},
                          {64, 64.0f / 127.0f}, {65, 63.0f / 127.0f}, {127, 1.0f / 127.0f}};
    for (const int32_t table : {0, 1})
    {
        MidiConfigManager manager;
        for (const Case& c : cases)
        {
            SCOPED_TRACE("table " + std::to_string(table) + " k " + std::to_string(c.k));
            // Differs from every expected result, so a call that left the value alone would be
            // noticed. The result must not depend on it either.
            float value = 0.3f;
            EXPECT_TRUE(manager.ApplyTakeoverMode(table, 5, 0, TakeoverMode::LegacyRelative,
                                                  static_cast<float>(c.k) / 127.0f, value));
            EXPECT_FLOAT_EQ(value, c.expected);
        }
        // The conversion needs no memory of earlier messages; a touched cell here would disturb a
        // later takeover on the same controller.
        EXPECT_TRUE(manager.GetTakeoverCell(table, 5, 0).IsReset());
    }
    // Bytes outside 0..1 (and NaN) are limited before they are used.
    EXPECT_FLOAT_EQ(TakeoverCell::ConvertLegacyRelative(-3.0f), 64.0f / 127.0f);
    // NaN ends up like byte 0, so the result is the centre, while 40 is cut to 1.0, which is byte
    // 127 and gives 1/127.
    EXPECT_FLOAT_EQ(TakeoverCell::ConvertLegacyRelative(std::nanf("")), 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(TakeoverCell::ConvertLegacyRelative(40.0f), 1.0f / 127.0f);
}

// Covers a controller past the end, a negative one and a channel past the end, on the two real
// tables and on two table numbers that don't exist. Mode None would apply any value, so a false
// return can only come from the range check.
TEST(TakeoverOutOfRange, CellsOutsideTheTablesAreDroppedWithAReport)
{
    // Captures from before the first call, so the counts below cover the loop and the direct index
    // calls together.
    SolvaneTest::LogCapture log;
    MidiConfigManager manager;
    for (const int32_t table : {0, 1, 2, -1})
    {
        float value = 0.5f;
        EXPECT_FALSE(manager.ApplyTakeoverMode(table, 130, 0, TakeoverMode::None, 0.9f, value));
        EXPECT_FALSE(manager.ApplyTakeoverMode(table, -1, 1, TakeoverMode::None, 0.9f, value));
        EXPECT_FALSE(manager.ApplyTakeoverMode(table, 0, 16, TakeoverMode::None, 0.9f, value));
        EXPECT_EQ(value, 0.5f);
    }
    // The index is controller * 16 + channel: 129 * 16 + 15 is 2079, the last cell. Controller 130
    // would start at 2080, and anything outside gives -1.
    EXPECT_EQ(manager.GetTakeoverCellIndex(129, 15), 2079);
    EXPECT_EQ(manager.GetTakeoverCellIndex(130, 0), -1);
    EXPECT_EQ(manager.GetTakeoverCellIndex(-1, 1), -1);
    // Only the message thread's table reports; the audio thread drops the value silently.
    EXPECT_EQ(log.Count("internal", CLog::kError,
                        "assert fail  => inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel"),
              2);
    EXPECT_EQ(log.Count("internal", CLog::kError, "out of range CC"), 2);
    EXPECT_EQ(log.Count("internal", CLog::kError, "assert fail  => channel < MidiAssignmentConfig::kNbChannels"), 1);
    EXPECT_EQ(log.Count("internal", CLog::kError, "out of range channel"), 1);
    EXPECT_EQ(log.Count("internal", CLog::kError,
                        "assert fail  => result >= 0 && result<MidiAssignmentConfig::kNbAssignableControllers"),
              1);
}

// The controller-value path: range scaling, relative increments, legacy relative and takeover.
struct ValueCase
{
    const char* name;
    MidiAssignment assignment;
    // The controller's position in 0..1, before it is scaled into the assignment's range.
    float cellValue;
    float current;
    // Empty means that the call returns false and leaves its output alone.
    std::optional<float> result;
};

// An absolute position is scaled as min + position * (max - min): 0.2 + 0.5 * 0.6 is 0.5, and with
// the range reversed 1 - 0.25 gives 0.75. A relative one is an offset from the centre 64/127,
// scaled by the range and added to the current value, then cut to the range: position 0 takes
// 64/127 * 0.6, about 0.302, off 0.79, but from 0.25 it stops at 0.2.
const ValueCase kValueCases[] = {
    {"AbsoluteScalesIntoTheRange", {.paramId = 1, .min = 0.2f, .max = 0.8f}, 0.5f, 0.0f, 0.5f},
    {"AbsoluteInvertedRange", {.paramId = 1, .min = 1.0f, .max = 0.0f}, 0.25f, 0.0f, 0.75f},
    {"RelativeUpIsLimitedToMax",
     {.paramId = 1, .min = 0.2f, .max = 0.8f, .relative = true},
     1.0f,
     0.79f,
     0.8f},
    {"RelativeDown",
     {.paramId = 1, .min = 0.2f, .max = 0.8f, .relative = true},
     0.0f,
     0.79f,
     0.79f - (64.0f / 127.0f) * 0.6f},
    {"RelativeDownIsLimitedToMin",
     {.paramId = 1, .min = 0.2f, .max = 0.8f, .relative = true},
     0.0f,
     0.25f,
     0.2f},
    {"RelativeCentreLeavesTheValue",
     {.paramId = 1, .min = 0.0f, .max = 1.0f, .relative = true},
     64.0f / 127.0f,
     0.4f,
     0.4f},
    {"RelativeIgnoresTakeover",
     {.paramId = 1, .min = 0.0f, .max = 1.0f, .relative = true, .takeover = TakeoverMode::Hook},
     1.0f,
     0.1f,
     0.1f + (63.0f / 127.0f)},
    {"LegacyRelativeAbsoluteSetsTheConvertedValue",
     {.paramId = 1, .takeover = TakeoverMode::LegacyRelative},
     65.0f / 127.0f,
     0.9f,
     63.0f / 127.0f},
    {"HookHoldsAFarController", {.paramId = 1, .takeover = TakeoverMode::Hook}, 0.2f, 0.5f, std::nullopt},
    {"NaNCellValueCountsAsZero", {.paramId = 1, .min = 0.25f, .max = 0.75f}, std::nanf(""), 0.5f, 0.25f},
    {"UnassignedChangesNothing", {}, 0.5f, 0.3f, std::nullopt},
};

// Test names in failure messages instead of the bytes of the case.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class ControllerValue : public ::testing::TestWithParam<std::tuple<ValueCase, int32_t>>
{
};

// Controller 3 on channel 0 of a new manager gets a single message, so the hook case sees a first
// message that is far from the parameter and must be held.
TEST_P(ControllerValue, BecomesTheParameterValue)
{
    const auto& [valueCase, table] = GetParam();
    MidiConfigManager manager;
    // Lies outside every range in the table, so a write to the output of a refused message can't
    // go unnoticed.
    float newValue = -5.0f;
    const bool applied = manager.ApplyControllerValue(table, valueCase.assignment, 3, 0, valueCase.cellValue,
                                                      valueCase.current, newValue);
    // Fatal on purpose: the branch below dereferences the optional, which is valid only if both
    // sides agree.
    ASSERT_EQ(applied, valueCase.result.has_value());
    if (applied)
        EXPECT_NEAR(newValue, *valueCase.result, 1e-6f);
    else
        EXPECT_EQ(newValue, -5.0f);
}

INSTANTIATE_TEST_SUITE_P(BothTables, ControllerValue,
                         ::testing::Combine(::testing::ValuesIn(kValueCases),
                                            ::testing::Values(MidiConfigManager::kMessageThreadTable,
                                                              MidiConfigManager::kAudioThreadTable)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_Table" +
                                    std::to_string(std::get<1>(info.param));
                         });
}
