/*
 * Checks how a single MidiConfig keeps its assignments consistent, without a manager around it. A
 * parameter holds one place at a time, be it a controller cell, an RPN or an NRPN, and a reverse
 * reference from the parameter must follow each move. Setters ignore positions outside their
 * tables, and getters answer for them as for a free cell. The remaining tests cover the rounding
 * of range bounds and the trimming of names.
 */
#include "vezivarozedora/src/MidiModel/MidiConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace Velmora::VeziVarozedOra;

// A free cell reads as parameter -1, full range 0..1, absolute and without takeover. The helper is
// also used for positions outside the table, which must read the same.
void ExpectFree(const MidiConfig& config, int32_t controller, int32_t channel)
{
    EXPECT_EQ(config.GetAssignedParam(controller, channel), -1);
    EXPECT_EQ(config.GetAssignmentMin(controller, channel), 0.0f);
    EXPECT_EQ(config.GetAssignmentMax(controller, channel), 1.0f);
    EXPECT_FALSE(config.IsAssignmentRelative(controller, channel));
    EXPECT_EQ(config.GetTakeoverMode(controller, channel), TakeoverMode::None);
}
}

TEST(MidiConfig, CellsOutsideTheTableNeverReachAnotherCell)
{
    // controller + channel * 130 would alias (130, 0) onto (0, 1) and (-1, 1) onto (129, 0).
    struct Case
    {
        int32_t controller;
        int32_t channel;
    };
    // Most of these would land on a real cell or just past the table if the key were computed
    // unchecked: (-130, 2) gives -130 + 260 = 130, the key of (0, 1), and (0, 16) gives 2080, one
    // past the last key.
    const Case cases[] = {{130, 0}, {-1, 1}, {0, 16}, {5, -1}, {-130, 2}, {1000000, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.controller) + "/" + std::to_string(c.channel));
        MidiConfig config;
        config.AssignController(c.controller, c.channel, 42);
        config.SetAssignmentRange(c.controller, c.channel, 0.2f, 0.8f);
        config.SetAssignmentRelative(c.controller, c.channel, true);
        EXPECT_TRUE(config.GetAssignments().empty());
        EXPECT_EQ(config.FindParamAssignment(42), nullptr);
        ExpectFree(config, c.controller, c.channel);
    }
    MidiConfig config;
    // Occupies key 130, so that an unchecked read of (130, 0) would return 7 instead of -1.
    config.AssignController(0, 1, 7);
    EXPECT_EQ(config.GetAssignedParam(130, 0), -1);
    EXPECT_EQ(config.GetAssignedParam(0, 1), 7);
}

TEST(MidiConfig, OneCellPerParameter)
{
    MidiConfig config;
    config.AssignController(7, 0, 42);
    config.SetAssignmentRange(7, 0, 0.25f, 0.75f);
    config.SetAssignmentRelative(7, 0, true);
    config.SetTakeoverMode(7, 0, TakeoverMode::Hook);

    // Moving the parameter frees its old cell.
    config.AssignController(10, 3, 42);
    ExpectFree(config, 7, 0);
    EXPECT_EQ(config.GetAssignedParam(10, 3), 42);
    ASSERT_NE(config.FindParamAssignment(42), nullptr);
    // The reverse reference must hold the new key, here 400, and no longer 7.
    EXPECT_EQ(config.FindParamAssignment(42)->key, 10 + 3 * 130);
    EXPECT_EQ(config.FindParamAssignment(42)->kind, ParamAssignmentRef::kController);

    // Assigning the cell it already holds starts the entry afresh.
    config.SetAssignmentRange(10, 3, 0.25f, 0.75f);
    config.SetAssignmentRelative(10, 3, true);
    config.SetTakeoverMode(10, 3, TakeoverMode::Scale);
    // Same cell and same parameter, yet range, relative mode and takeover return to their
    // defaults. Callers who want to keep them must not assign again.
    config.AssignController(10, 3, 42);
    EXPECT_EQ(config.GetAssignmentMin(10, 3), 0.0f);
    EXPECT_EQ(config.GetAssignmentMax(10, 3), 1.0f);
    EXPECT_FALSE(config.IsAssignmentRelative(10, 3));
    EXPECT_EQ(config.GetTakeoverMode(10, 3), TakeoverMode::None);

    // Another parameter on an occupied cell keeps the cell's takeover mode.
    config.SetTakeoverMode(10, 3, TakeoverMode::Hook);
    config.AssignController(10, 3, 43);
    EXPECT_EQ(config.GetTakeoverMode(10, 3), TakeoverMode::Hook);

    // Removing the assignment also clears the takeover mode that survived the change of owner, and
    // the reverse reference of parameter 43.
    config.RemoveControllerAssignment(10, 3);
    ExpectFree(config, 10, 3);
    EXPECT_TRUE(config.GetParamAssignments().empty());
}

TEST(MidiConfig, ReplacedOwnerKeepsNoReferenceToTheCell)
{
    // A file may name one cell twice. The first parameter must not keep pointing at the cell,
    // or moving it later would take the cell away from the second one.
    MidiConfig config;
    config.AssignController(7, 0, 1);
    config.AssignController(7, 0, 2);
    EXPECT_EQ(config.FindParamAssignment(1), nullptr);
    // If parameter 1 still pointed at key 7, this move would free that cell and parameter 2 would
    // lose it.
    config.AssignController(10, 0, 1);
    EXPECT_EQ(config.GetAssignedParam(7, 0), 2);
    EXPECT_EQ(config.GetAssignedParam(10, 0), 1);
    ASSERT_NE(config.FindParamAssignment(2), nullptr);
    EXPECT_EQ(config.FindParamAssignment(2)->key, 7);
}

TEST(MidiConfig, RpnNrpnAndControllerAssignmentsExcludeEachOther)
{
    MidiConfig config;
    // Parameter 42 moves from RPN to NRPN to controller in this test, and each step must empty the
    // place before it.
    config.AssignRpn(5, 2, 42, true, false);
    config.SetRpnAssignmentRange(5, 2, 0.5f, 1.0f, false);
    const RpnAssignment* rpn = config.FindRpnAssignment(5, 2, false);
    ASSERT_NE(rpn, nullptr);
    EXPECT_TRUE(rpn->sendRpnByAction);
    EXPECT_EQ(rpn->min, 8192); // round(0.5 * 16383)
    EXPECT_EQ(rpn->max, 16383);
    // RPN and NRPN are separate tables, so the same number and channel are free in the other one.
    EXPECT_EQ(config.FindRpnAssignment(5, 2, true), nullptr);
    // The key is number + channel * 16384, here 5 + 32768 = 32773. The kind is needed beside it,
    // because an NRPN could have the same key.
    EXPECT_EQ(config.FindParamAssignment(42)->key, 5 + 2 * 16384);
    EXPECT_EQ(config.FindParamAssignment(42)->kind, ParamAssignmentRef::kRpn);

    // Uses the highest valid number and channel. The two calls near the end go one past each limit
    // and must store nothing.
    config.AssignRpn(16383, 15, 42, false, true);
    EXPECT_EQ(config.FindRpnAssignment(5, 2, false), nullptr);
    EXPECT_EQ(config.FindParamAssignment(42)->kind, ParamAssignmentRef::kNrpn);

    config.AssignController(1, 0, 42);
    EXPECT_TRUE(config.GetNrpnAssignments().empty());
    EXPECT_EQ(config.FindParamAssignment(42)->kind, ParamAssignmentRef::kController);

    config.AssignRpn(16384, 0, 43, false, false);
    config.AssignRpn(0, 16, 43, false, true);
    EXPECT_TRUE(config.GetRpnAssignments().empty());
    EXPECT_TRUE(config.GetNrpnAssignments().empty());
}

TEST(MidiConfig, RangeBoundsAreRoundedTo127thsAndLimited)
{
    struct Case
    {
        float in;
        uint8_t stored;
    };
    // Halves round up: 0.5 * 127 = 63.5 gives 64 and 1/254 gives 0.5, stored as 1. Values beyond
    // 0..1 are limited, and NaN is stored as 0.
    const Case cases[] = {
        {0.0f, 0},     {1.0f, 127}, {0.5f, 64},  {63.49f / 127.0f, 63}, {0.503937f, 64},
        {-0.5f, 0},    {2.0f, 127}, {-0.0f, 0},  {std::nanf(""), 0},     {1.0f / 254.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        MidiConfig config;
        config.AssignController(3, 0, 1);
        config.SetAssignmentRange(3, 0, c.in, c.in);
        EXPECT_EQ(config.FindAssignment(3, 0)->min, c.stored);
        EXPECT_EQ(config.FindAssignment(3, 0)->max, c.stored);
        // The getter returns the rounded bound, not the input: 0.5 comes back as 64/127, about
        // 0.504. The product is written this way because the comparison is exact.
        EXPECT_EQ(config.GetAssignmentMin(3, 0), static_cast<float>(c.stored) * (1.0f / 127.0f));
    }
    // A free cell takes no range.
    MidiConfig config;
    config.SetAssignmentRange(3, 0, 0.2f, 0.3f);
    EXPECT_TRUE(config.GetAssignments().empty());
}

TEST(MidiConfig, NamesKeep127BytesOfValidUtf8)
{
    EXPECT_EQ(MidiConfig(std::string(200, 'a')).GetName(), std::string(127, 'a'));
    // A two-byte character across the cut is dropped whole.
    const std::string name = std::string(126, 'a') + "\xC3\xA9" + "tail";
    // The name has 126 letters and then a character in bytes 127 and 128. Cutting after 127 bytes
    // would leave half of it, so the result is one byte shorter than the limit.
    EXPECT_EQ(MidiConfig(name).GetName(), std::string(126, 'a'));
    // Bytes that are no UTF-8 become replacement characters.
    EXPECT_EQ(MidiConfig("Live\xFF").GetName(), "Live\xEF\xBF\xBD");
    EXPECT_EQ(MidiConfig("").GetName(), "");
}
