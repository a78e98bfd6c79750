/*
 * Drives a MidiConfigManager through storing, editing, learning, saving and lookup, and checks the
 * state, listener events and log lines that result. Edits go to a working copy of the current
 * configuration and reach the stored list when they are committed or saved. Takeover state lives
 * beside the configurations in two tables, which several of these steps must reset. The learn
 * tests feed controller moves to a LearnManager and compare the recorded events in order.
 * ExpectAudioViewMatches closes several tests by comparing the audio thread's lookup with the
 * message thread's, cell by cell.
 */
#include "MidiTestSupport.h"

#include "common/LogCapture.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using SolvaneTest::LearnManager;
using SolvaneTest::RecordingMidiListener;
using Events = std::vector<std::string>;

// Builds a configuration with a single assigned cell. The parameter number doubles as a marker, so
// a later lookup shows which configuration answered.
MidiConfig ConfigWith(const std::string& name, int32_t controller, int32_t channel, int32_t paramId)
{
    MidiConfig config(name);
    config.AssignController(controller, channel, paramId);
    return config;
}

// Takes the configuration by value because StoreConfig clears the modified flag on the object it
// is handed, and this way callers can pass temporaries.
void Store(MidiConfigManager& manager, MidiConfig config, bool controllerList = false)
{
    const std::string name = config.GetName();
    manager.StoreConfig(name, config, controllerList);
}

// The audio thread's view must always be what the message thread would look up.
void ExpectAudioViewMatches(MidiConfigManager& manager)
{
    // The scope stays open through both loops, so the message thread lookups below have to work
    // while an audio scope exists.
    MidiConfigManager::AudioThreadScope scope(manager);
    int mismatches = 0;
    // The table has 16 * 130 = 2080 cells. Mismatches are counted and checked once at the end, so
    // a broken view gives one failure instead of thousands.
    for (int32_t channel = 0; channel < 16; ++channel)
    {
        for (int32_t controller = 0; controller < 130; ++controller)
        {
            // The last argument is true so that the controller configuration takes part in the
            // message thread's answer, as it does in the audio view.
            if (!(scope.LookupAssignment(controller, channel) == manager.LookupAssignment(controller, channel, true)))
                ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}
}

TEST(MidiConfigManagerLists, StoreReplacesInPlaceOrAppendsAndClearsModified)
{
    MidiConfigManager manager;
    Store(manager, ConfigWith("A", 1, 0, 10));
    Store(manager, ConfigWith("B", 2, 0, 20));
    // Has the name of a stored entry but another cell and parameter, so the checks can tell
    // replacing from merging. The flag is set to show that storing clears it both in this object
    // and in the stored copy.
    MidiConfig replacement = ConfigWith("A", 3, 0, 30);
    replacement.SetModified(true);
    manager.StoreConfig("A", replacement, false);
    EXPECT_FALSE(replacement.IsModified());
    EXPECT_EQ(manager.GetConfigNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(manager.FindConfig("A").GetAssignedParam(3, 0), 30);
    EXPECT_FALSE(manager.FindConfig("A").IsModified());

    // The stored copy keeps its own name field.
    MidiConfig other = ConfigWith("inner", 4, 0, 40);
    // The name argument serves to find an entry to replace. "C" matches none, so the configuration
    // is appended and the count goes from 2 to 3, yet it is found afterwards under "inner".
    manager.StoreConfig("C", other, false);
    EXPECT_EQ(manager.GetConfigCount(), 3);
    EXPECT_FALSE(manager.HasConfig("C"));
    EXPECT_TRUE(manager.HasConfig("inner"));

    // A lookup that finds nothing yields an empty, nameless configuration rather than a failure,
    // so callers can chain getters on it.
    EXPECT_EQ(manager.FindConfig("missing").GetName(), "");
    EXPECT_TRUE(manager.FindConfig("missing").GetAssignments().empty());
    // User and controller configurations are separate lists: "A" was stored with the flag false
    // and must not show up in the other one.
    EXPECT_FALSE(manager.HasControllerConfig("A"));
}

TEST(MidiConfigManagerLists, DeleteKeepsOrderAndFallsBackToEmpty)
{
    MidiConfigManager manager;
    // The four configurations assign the same cell and use their first letter as the parameter
    // number, so "Empty" gives 'E', which is 69. Reading cell (1, 0) therefore tells which one is
    // current.
    for (const char* name : {"Empty", "A", "B", "C"})
        Store(manager, ConfigWith(name, 1, 0, name[0]));
    manager.SetCurrentConfig("B");
    float value = 0.5f;
    // Gives the cell some takeover state to lose. Whether that state is still there shows later if
    // a deletion counted as a change of the current configuration.
    manager.ApplyTakeoverMode(0, 1, 0, TakeoverMode::Hook, 0.1f, value);
    ASSERT_FALSE(manager.GetTakeoverCell(0, 1, 0).IsReset());

    EXPECT_EQ(manager.DeleteConfig("missing"), -1);
    // "A" stands before the current "B", so removing it shifts B's position. The selection must
    // stay on B and the takeover state must survive.
    EXPECT_GE(manager.DeleteConfig("A"), 0);
    EXPECT_EQ(manager.GetCurrentConfigName(), "B");
    EXPECT_FALSE(manager.GetTakeoverCell(0, 1, 0).IsReset());

    // Deleting the current configuration selects "Empty", and the working copy must follow the
    // name: the cell now reads 'E' instead of 'B'. Takeover state gathered under B is dropped.
    EXPECT_GE(manager.DeleteConfig("B"), 0);
    EXPECT_EQ(manager.GetConfigNames(), (std::vector<std::string>{"Empty", "C"}));
    EXPECT_EQ(manager.GetCurrentConfigName(), "Empty");
    EXPECT_EQ(manager.GetCurrentOrEditedConfig(false).GetAssignedParam(1, 0), 'E');
    EXPECT_TRUE(manager.GetTakeoverCell(0, 1, 0).IsReset());
    ExpectAudioViewMatches(manager);
}

TEST(MidiConfigManagerEdits, FirstEditOfAReservedConfigurationMakesANewUserConfiguration)
{
    MidiConfigManager manager;
    Store(manager, ConfigWith("Default", 1, 0, 5));
    // Occupies the first user name, so the edit below has to move on to "User2".
    Store(manager, MidiConfig("User1"));
    manager.SetCurrentConfig("Default");

    ASSERT_TRUE(manager.SetMIDICCAssigned(42, 7, 0, false, false));
    EXPECT_EQ(manager.GetCurrentConfigName(), "User2");
    EXPECT_EQ(manager.GetCurrentOrEditedConfig(false).GetName(), "User2");
    EXPECT_TRUE(manager.GetCurrentOrEditedConfig(false).IsModified());
    // The stored "Default" stays as it was, because the edit went to a renamed working copy.
    EXPECT_EQ(manager.FindConfig("Default").GetAssignedParam(7, 0), -1);

    // Further edits keep the new name; committing appends it.
    ASSERT_TRUE(manager.SetMIDICCAssigned(43, 8, 0, false, false));
    EXPECT_EQ(manager.GetCurrentConfigName(), "User2");
    manager.CommitEditedConfig();
    EXPECT_EQ(manager.GetConfigNames(), (std::vector<std::string>{"Default", "User1", "User2"}));
    // The new configuration starts as a copy of "Default", so it holds parameter 5 on controller 1
    // as well as the two edits.
    EXPECT_EQ(manager.FindConfig("User2").GetAssignedParam(1, 0), 5);
    EXPECT_EQ(manager.FindConfig("User2").GetAssignedParam(8, 0), 43);
    // Committing clears the modified flag on the working copy too, not just on the stored one.
    EXPECT_FALSE(manager.GetCurrentOrEditedConfig(false).IsModified());
}

// Without any configuration file the current configuration has no name: a learned controller
// still gets a user configuration, saved and selected again by the next instance.
TEST(MidiConfigManagerEdits, AnEditWithoutAnyConfigurationSurvivesSaveAndLoad)
{
    SolvaneTest::TempDir temp;
    const std::string path = (temp / "plugin.prefmidi.xml").string();
    {
        // The inner block destroys this manager before the next one loads, so the file is the one
        // thing that can carry the assignment across.
        MidiConfigManager manager;
        ASSERT_EQ(manager.GetCurrentConfigName(), "");
        ASSERT_TRUE(manager.SetMIDICCAssigned(42, 7, 3, false, false));
        EXPECT_EQ(manager.GetCurrentConfigName(), "User1");
        // No commit comes before this call, so saving has to include the pending edit by itself.
        ASSERT_TRUE(manager.SaveMIDIConfigs(path));
    }
    MidiConfigManager next;
    ASSERT_TRUE(next.LoadUserMIDIConfigs(path));
    EXPECT_EQ(next.GetCurrentConfigName(), "User1");
    // The user configuration is asked directly here, by passing false. Channel 3 also shows that
    // the channel survives the round trip.
    EXPECT_EQ(next.LookupAssignment(7, 3, false).paramId, 42);
}

TEST(MidiConfigManagerEdits, SetCurrentConfigOfAnUnknownNameOnlyRenamesTheCurrentOne)
{
    SolvaneTest::LogCapture log;
    MidiConfigManager manager;
    Store(manager, ConfigWith("A", 1, 0, 10));
    manager.SetCurrentConfig("A");
    // "Gone" is not stored. The current name changes, but the working copy keeps the content of
    // "A", including its name field, which matters for the commit below.
    manager.SetCurrentConfig("Gone");
    EXPECT_EQ(manager.GetCurrentConfigName(), "Gone");
    EXPECT_EQ(manager.GetCurrentOrEditedConfig(false).GetAssignedParam(1, 0), 10);

    manager.SetMIDICCAssigned(11, 2, 0, false, false);
    manager.CommitEditedConfig();
    // The commit looks for "Gone", finds no entry and appends. The stored copy goes by its own
    // name field, hence a second "A".
    EXPECT_EQ(manager.GetConfigNames(), (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(manager.GetUserConfigs()[1].GetAssignedParam(2, 0), 11);
    // The first "A" must not have received the edit. Reading by index is needed because both
    // entries share one name.
    EXPECT_EQ(manager.GetUserConfigs()[0].GetAssignedParam(2, 0), -1);
    EXPECT_EQ(log.Count("midi", CLog::kWarning, "Cannot find current midi config in list. A new one will be created."),
              1);
}

TEST(MidiConfigManagerEdits, SetMIDICCAssignedChecksItsCellAndTellsListeners)
{
    // Turns on info messages for the midi channel, since one of the checks below counts an info
    // line.
    SolvaneTest::LogCapture log("LogInRelease 1\nmidi info\n");
    MidiConfigManager manager;
    RecordingMidiListener listener(manager);

    // Valid controllers run from 0 to 129 and valid channels from 0 to 15. These three calls each
    // break one bound, so they must return false, leave the configuration unmodified and log an
    // assertion.
    EXPECT_FALSE(manager.SetMIDICCAssigned(42, 130, 0, false, false));
    EXPECT_FALSE(manager.SetMIDICCAssigned(42, -2, 0, false, false));
    EXPECT_FALSE(manager.SetMIDICCAssigned(42, 5, 16, false, false));
    EXPECT_FALSE(manager.SetMIDICCAssigned(42, -1, -1, false, false)); // nothing to remove
    EXPECT_TRUE(manager.GetCurrentOrEditedConfig(false).GetAssignments().empty());
    EXPECT_FALSE(manager.GetCurrentOrEditedConfig(false).IsModified());
    EXPECT_TRUE(listener.Take().empty());
    // Three and not four: the pair -1, -1 is the request to remove an assignment. With nothing to
    // remove it returns false without an assertion.
    EXPECT_EQ(log.Count("internal", CLog::kError, "assert fail  => false"), 3);
    // The call is logged even though its cell is refused.
    EXPECT_EQ(log.Count("midi", CLog::kInfo, "MidiConfigManager::SetMIDICCAssigned [CC 130,Ch0]"), 1);

    // The last cell of the table, with key 129 + 15 * 130 = 2079, must still be accepted.
    EXPECT_TRUE(manager.SetMIDICCAssigned(42, 129, 15, false, false));
    manager.SetAssignmentRange(0.25f, 0.5f, 129, 15, false);
    manager.SetAssignmentRelative(true, 129, 15, false);
    int32_t controller = 0;
    int32_t channel = 0;
    EXPECT_TRUE(manager.FindControllerForParam(42, false, controller, channel));
    EXPECT_EQ(controller, 129);
    EXPECT_EQ(channel, 15);
    // Removal names the parameter and leaves the cell as -1, -1, so the manager has to find cell
    // (129, 15) itself. The event below reports it as parameter -1 with the range 0..0.
    EXPECT_TRUE(manager.SetMIDICCAssigned(42, -1, -1, false, false));
    EXPECT_FALSE(manager.FindControllerForParam(42, false, controller, channel));
    // A failed search overwrites the output with -1, so the 129 from the earlier search does not
    // linger.
    EXPECT_EQ(controller, -1);
    // Switching to relative mode sends no event, so three events stand for the four successful
    // changes.
    EXPECT_EQ(listener.Take(), (Events{"assign 42 cc129 ch15 0..1", "range cc129 ch15 0.25..0.5",
                                       "assign -1 cc129 ch15 0..0"}));
}

TEST(MidiConfigManagerEdits, AssignmentResetsTheTakeoverOfItsCellInBothTables)
{
    MidiConfigManager manager;
    float value = 0.5f;
    for (const int32_t table : {0, 1})
    {
        // Controller 7 is the cell that gets assigned below. Controller 8 is the neighbour that
        // must keep its state.
        manager.ApplyTakeoverMode(table, 7, 0, TakeoverMode::Hook, 0.1f, value);
        manager.ApplyTakeoverMode(table, 8, 0, TakeoverMode::Hook, 0.1f, value);
    }
    manager.SetMIDICCAssigned(42, 7, 0, false, false);
    for (const int32_t table : {0, 1})
    {
        SCOPED_TRACE(table);
        EXPECT_TRUE(manager.GetTakeoverCell(table, 7, 0).IsReset());
        EXPECT_FALSE(manager.GetTakeoverCell(table, 8, 0).IsReset());
    }
    // A different current configuration resets every cell; the same name resets nothing.
    manager.SetCurrentConfig(manager.GetCurrentConfigName());
    EXPECT_FALSE(manager.GetTakeoverCell(1, 8, 0).IsReset());
    // No configuration called "Other" is stored, but the change of name is enough to reset the
    // cells.
    manager.SetCurrentConfig("Other");
    EXPECT_TRUE(manager.GetTakeoverCell(0, 8, 0).IsReset());
    EXPECT_TRUE(manager.GetTakeoverCell(1, 8, 0).IsReset());

    // The previous step emptied this cell, so it needs new state before the next reset can be
    // observed.
    manager.ApplyTakeoverMode(1, 8, 0, TakeoverMode::Hook, 0.1f, value);
    // An unknown controller configuration is not taken over as a name, unlike an unknown user
    // configuration. The name stays empty, but the takeover cells are reset all the same.
    manager.SetCurrentControllerConfig("Unknown hardware");
    EXPECT_TRUE(manager.GetTakeoverCell(1, 8, 0).IsReset());
    EXPECT_EQ(manager.GetCurrentControllerConfigName(), "");
}

TEST(MidiConfigManagerEdits, TransportStartResetsBothTablesOnce)
{
    MidiConfigManager manager;
    float value = 0.5f;
    // Puts takeover state into the same cell of both tables. It is called again after a reset, so
    // that the next check has something to lose.
    const auto touch = [&] {
        for (const int32_t table : {0, 1})
            manager.ApplyTakeoverMode(table, 3, 1, TakeoverMode::Hook, 0.1f, value);
    };
    touch();
    // Stopped before and stopped after: there is no start here, so the state must stay.
    manager.UpdateTransportOnAudioThread(false, false);
    EXPECT_FALSE(manager.IsTransportRunning());
    EXPECT_FALSE(manager.GetTakeoverCell(1, 3, 1).IsReset());

    // The change from stopped to running is what triggers the reset, and it has to reach both
    // tables.
    manager.UpdateTransportOnAudioThread(true, false);
    EXPECT_TRUE(manager.IsTransportRunning());
    EXPECT_TRUE(manager.GetTakeoverCell(0, 3, 1).IsReset());
    EXPECT_TRUE(manager.GetTakeoverCell(1, 3, 1).IsReset());

    // Still playing: no further reset.
    touch();
    manager.UpdateTransportOnAudioThread(true, false);
    EXPECT_FALSE(manager.GetTakeoverCell(0, 3, 1).IsReset());
    EXPECT_FALSE(manager.GetTakeoverCell(1, 3, 1).IsReset());

    // Offline processing keeps the transport flag set; a stop outside it clears the flag.
    manager.UpdateTransportOnAudioThread(false, true);
    EXPECT_TRUE(manager.IsTransportRunning());
    manager.UpdateTransportOnAudioThread(false, false);
    EXPECT_FALSE(manager.IsTransportRunning());
    // The transport was stopped just before, so offline processing now counts as a start. The
    // state left by the second touch must be gone afterwards.
    manager.UpdateTransportOnAudioThread(false, true);
    EXPECT_TRUE(manager.GetTakeoverCell(1, 3, 1).IsReset());
}

TEST(MidiConfigManagerListeners, AListenerMayLeaveWhileBeingTold)
{
    MidiConfigManager manager;
    struct Leaving : SolvaneTest::RecordingMidiListener
    {
        using RecordingMidiListener::RecordingMidiListener;
        // Records the event first and then removes itself from the list that the manager is
        // walking through. The manager's loop has to survive losing the entry it is currently
        // calling.
        void OnMidiConfigChanged() override
        {
            RecordingMidiListener::OnMidiConfigChanged();
            mOwner->GetListeners().erase(this);
        }
        // Filled in after construction, because the inherited constructor takes nothing but the
        // manager.
        MidiConfigManager* mOwner = nullptr;
    };
    Leaving leaving(manager);
    leaving.mOwner = &manager;
    RecordingMidiListener staying(manager);
    manager.NotifyMidiConfigChanged();
    manager.NotifyMidiConfigChanged();
    // One event from two notifications shows that the removal took effect, while the other
    // listener must miss neither call.
    EXPECT_EQ(leaving.Take(), Events{"config"});
    EXPECT_EQ(staying.Take(), (Events{"config", "config"}));
}

// Which configuration drives a cell.
TEST(MidiAssignmentLookup, ControllerConfigurationVersusUserConfiguration)
{
    MidiConfigManager manager;
    // With no configuration at all, a lookup gives a default assignment.
    EXPECT_EQ(manager.LookupAssignment(7, 0, true), MidiAssignment{});

    // Three configurations claim cell (7, 0) with parameters 100, 200 and 300, so the parameter
    // returned names the winner.
    MidiConfig generic = ConfigWith("Generic 9 Knobs + 9 Faders", 7, 0, 100);
    generic.SetTakeoverMode(7, 0, TakeoverMode::Hook);
    Store(manager, generic, true);
    MidiConfig specific = ConfigWith("Corvel Keys 49", 7, 0, 200);
    specific.SetAssignmentRange(7, 0, 0.25f, 0.75f);
    specific.SetTakeoverMode(7, 0, TakeoverMode::Scale);
    Store(manager, specific, true);
    MidiConfig user = ConfigWith("Live", 7, 0, 300);
    // Only the user configuration assigns controller 8, which later shows the fallback for cells
    // that the controller configuration leaves free.
    user.AssignController(8, 0, 301);
    user.SetTakeoverMode(7, 0, TakeoverMode::Hook); // a user cell takes the global mode instead
    Store(manager, user);

    // A generic controller configuration drives only until a user configuration is current.
    manager.SetCurrentControllerConfig("Generic 9 Knobs + 9 Faders");
    EXPECT_EQ(manager.LookupAssignment(7, 0, true).paramId, 100);
    EXPECT_EQ(manager.LookupAssignment(7, 0, true).takeover, TakeoverMode::Hook);
    ExpectAudioViewMatches(manager);
    manager.SetCurrentConfig("Live");
    EXPECT_EQ(manager.LookupAssignment(7, 0, true),
              (MidiAssignment{.paramId = 300, .min = 0.0f, .max = 1.0f, .takeover = TakeoverMode::None}));
    // Repeated after each selection, because the audio thread's view must follow every change of
    // the current configurations.
    ExpectAudioViewMatches(manager);

    // A specific controller configuration wins where it assigns the cell.
    manager.SetCurrentControllerConfig("Corvel Keys 49");
    // Bounds are kept as 127ths: 0.25 * 127 = 31.75 becomes 32 and 0.75 * 127 = 95.25 becomes 95.
    // The expected values use the same multiplication because the comparison is exact.
    EXPECT_EQ(manager.LookupAssignment(7, 0, true),
              (MidiAssignment{.paramId = 200,
                              .min = 32.0f * (1.0f / 127.0f),
                              .max = 95.0f * (1.0f / 127.0f),
                              .takeover = TakeoverMode::Scale}));
    // Priority is decided per cell: controller 8 falls through to the user configuration, passing
    // false skips the controller configuration, and controller 9 is free in both.
    EXPECT_EQ(manager.LookupAssignment(8, 0, true).paramId, 301);
    EXPECT_EQ(manager.LookupAssignment(7, 0, false).paramId, 300);
    EXPECT_EQ(manager.LookupAssignment(9, 0, true), MidiAssignment{});
    ExpectAudioViewMatches(manager);
}

TEST(MidiLearn, ForgetAndCancel)
{
    LearnManager manager;
    RecordingMidiListener listener(manager);
    manager.SetMidiLearnOn(true);
    manager.SelectParamForAssignment(42);
    manager.HandleMidiLearnEvent(7, 0);
    EXPECT_EQ(manager.LookupAssignment(7, 0, true).paramId, 42);

    // Cancel: no target, so moving controllers changes nothing.
    manager.SelectParamForAssignment(-1);
    // Would have moved parameter 42 from controller 7 to 10 if the target were still set. The
    // event list below has no trace of controller 10.
    manager.HandleMidiLearnEvent(10, 0);
    // Forget: the assignment goes.
    EXPECT_TRUE(manager.SetMIDICCAssigned(42, -1, -1, false, true));
    EXPECT_EQ(manager.LookupAssignment(7, 0, true).paramId, -1);
    EXPECT_EQ(listener.Take(), (Events{"select 42", "assign 42 cc7 ch0 0..1", "select -1", "assign -1 cc7 ch0 0..0"}));

    // Deleting a configuration ends learning first.
    manager.SelectParamForAssignment(43);
    // No configuration has this name, so learning must end even when nothing is deleted.
    manager.DeleteConfig("anything");
    EXPECT_EQ(manager.GetSelectedParamForAssignment(), -1);
}

// Learn sequences: what a target ends on after a controller sends these cells, in order.
struct LearnCase
{
    const char* name;
    // The key is controller + channel * 130, so 20 means controller 20 on channel 0.
    std::vector<std::pair<int32_t, int32_t>> before; // (param, cell key) already assigned
    bool relativeBefore;
    std::vector<std::pair<int32_t, int32_t>> messages; // (controller, channel)
    int32_t expectedController;                        // -1: the target stays where it was
    int32_t expectedChannel;
    // Events after the target was selected. The "select 42" event itself is dropped before the
    // messages are sent.
    Events events;
    bool stillRelative;
};

// A move shows up as two events, first the old cell losing its parameter, then the new cell
// gaining it. Controllers 0, 32, 6 and 38 are never learned, which is why the RPN and NRPN rows
// stay on 100 and 98 although 6 and 38 follow. Moving a controller that already holds the target
// gives no event and keeps relative mode, while a new cell starts as absolute.
const LearnCase kLearnCases[] = {
    {"SevenBitController", {}, false, {{7, 0}}, 7, 0, {"assign 42 cc7 ch0 0..1"}, false},
    {"MovesFromItsPreviousCell",
     {{42, 7}},
     false,
     {{10, 0}},
     10,
     0,
     {"assign -1 cc7 ch0 0..0", "assign 42 cc10 ch0 0..1"},
     false},
    {"SameCellAgainChangesNothing", {{42, 20}}, true, {{20, 0}, {20, 0}}, 20, 0, {}, true},
    {"RelativeEncoderMovedElsewhereBecomesAbsolute",
     {{42, 20}},
     true,
     {{21, 0}},
     21,
     0,
     {"assign -1 cc20 ch0 0..0", "assign 42 cc21 ch0 0..1"},
     false},
    {"TakesTheCellFromItsOwner",
     {{43, 7}},
     false,
     {{7, 0}},
     7,
     0,
     {"assign -1 cc7 ch0 0..0", "assign 42 cc7 ch0 0..1"},
     false},
    {"BankSelectAndDataEntryAreNeverLearned", {}, false, {{0, 0}, {32, 0}, {6, 0}, {38, 0}}, -1, -1, {}, false},
    {"FourteenBitPairEndsOnTheLastControllerMoved",
     {},
     false,
     {{1, 0}, {33, 0}},
     33,
     0,
     {"assign 42 cc1 ch0 0..1", "assign -1 cc1 ch0 0..0", "assign 42 cc33 ch0 0..1"},
     false},
    {"RpnSequenceEndsOnTheNumberLsb",
     {},
     false,
     {{101, 2}, {100, 2}, {6, 2}, {38, 2}},
     100,
     2,
     {"assign 42 cc101 ch2 0..1", "assign -1 cc101 ch2 0..0", "assign 42 cc100 ch2 0..1"},
     false},
    {"NrpnSequenceEndsOnTheNumberLsb",
     {},
     false,
     {{99, 15}, {98, 15}, {6, 15}, {38, 15}},
     98,
     15,
     {"assign 42 cc99 ch15 0..1", "assign -1 cc99 ch15 0..0", "assign 42 cc98 ch15 0..1"},
     false},
    {"AftertouchAndPitchBendCells",
     {},
     false,
     {{128, 3}, {129, 3}},
     129,
     3,
     {"assign 42 cc128 ch3 0..1", "assign -1 cc128 ch3 0..0", "assign 42 cc129 ch3 0..1"},
     false},
    {"NumbersOutsideTheTableAreIgnored", {}, false, {{130, 0}, {-1, 1}, {5, 16}}, -1, -1, {}, false},
};

// Test names in failure messages instead of the bytes of the case.
void PrintTo(const LearnCase& c, std::ostream* os)
{
    *os << c.name;
}

class MidiLearnSequence : public ::testing::TestWithParam<LearnCase>
{
};

TEST_P(MidiLearnSequence, EndsOnTheExpectedCell)
{
    const LearnCase& learn = GetParam();
    LearnManager manager;
    for (const auto& [param, key] : learn.before)
    {
        // Undoes the key: the remainder by 130 is the controller and the quotient is the channel.
        manager.SetMIDICCAssigned(param, key % 130, key / 130, false, false);
        manager.SetAssignmentRelative(learn.relativeBefore, key % 130, key / 130, false);
    }
    // Attached after the setup assignments, so that they do not appear among the recorded events.
    RecordingMidiListener listener(manager);
    manager.SetMidiLearnOn(true);
    manager.SelectParamForAssignment(42);
    listener.Take();

    for (const auto& [controller, channel] : learn.messages)
        manager.HandleMidiLearnEvent(controller, channel);

    EXPECT_EQ(listener.Take(), learn.events);
    int32_t controller = -1;
    int32_t channel = -1;
    const bool assigned = manager.FindControllerForParam(42, false, controller, channel);
    if (learn.expectedController == -1)
    {
        // If nothing could be learned, the target is assigned only if the setup had already done
        // so.
        EXPECT_EQ(assigned, !learn.before.empty() && learn.before[0].first == 42);
    }
    else
    {
        EXPECT_TRUE(assigned);
        EXPECT_EQ(controller, learn.expectedController);
        EXPECT_EQ(channel, learn.expectedChannel);
        EXPECT_EQ(manager.GetCurrentOrEditedConfig(false).IsAssignmentRelative(controller, channel),
                  learn.stillRelative);
    }
    // Exactly one cell per parameter, and every cell names a parameter whose reference points back.
    for (const auto& [key, assignment] : manager.GetCurrentOrEditedConfig(false).GetAssignments())
    {
        // Assignments are held in two directions, cell to parameter and parameter to cell. A move
        // that updated just one of them would fail here.
        const ParamAssignmentRef* ref = manager.GetCurrentOrEditedConfig(false).FindParamAssignment(assignment.paramId);
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(ref->key, static_cast<int32_t>(key));
    }
    // The host re-reads the mapping once per final assignment of learn.
    int finals = 0;
    // Removals are not counted. The fourteen-bit row has three events but two assignments of 42,
    // so two notifications are expected. Setup assignments must not add to the number either.
    for (const std::string& event : learn.events)
        finals += event.starts_with("assign 42") ? 1 : 0;
    EXPECT_EQ(manager.mHostNotifications, finals);
    ExpectAudioViewMatches(manager);
}

// The row name becomes the test name, so it must be unique and made of characters that GoogleTest
// accepts there.
INSTANTIATE_TEST_SUITE_P(Sequences, MidiLearnSequence, ::testing::ValuesIn(kLearnCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MidiLearn, NeedsLearnOnATargetAndTheControllersConsent)
{
    LearnManager manager;
    // The target is chosen before learn is switched on and must survive both the ignored and the
    // refused move below.
    manager.SelectParamForAssignment(42);
    manager.HandleMidiLearnEvent(7, 0); // learn off
    manager.SetMidiLearnOn(true);
    manager.mRefusedController = 7;
    manager.mRefusedChannel = 0;
    manager.HandleMidiLearnEvent(7, 0); // refused by the hook
    EXPECT_TRUE(manager.GetCurrentOrEditedConfig(false).GetAssignments().empty());
    // The refusal covers one pair of controller and channel. The same controller on another
    // channel is learned, which also shows that a refusal leaves the target selected.
    manager.HandleMidiLearnEvent(7, 1);
    EXPECT_EQ(manager.GetCurrentOrEditedConfig(false).GetAssignedParam(7, 1), 42);
}
