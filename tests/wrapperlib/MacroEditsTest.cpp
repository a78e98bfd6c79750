// Mapping edits and slot loading of the macro manager: assigning keeps destinations where they
// stand and is undoable, a map-assign gesture ends on the edited macro, default macros shape
// their columns, and a preset's stored selectors are checked before anything follows them.
#include "MacroTestRig.h"

#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/Macros/MappingParamIdFloat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;

namespace
{
// Default macros of the rig's instrument (6): one destination each, with the envelope attributes.
std::string DefaultMacros(const std::string& firstDestination)
{
    // The argument goes into the Brightness macro unchanged, so a caller may pass several dest
    // elements and get one column for each. The second macro is fixed: Timbre drives Dest3, which
    // the tests find as mDestinations[2].
    return "<defaultmappingmacro name=\"Rig\"><macro name=\"Brightness\">" + firstDestination +
           "</macro><macro name=\"Timbre\"><dest name=\"Dest3\"/></macro></defaultmappingmacro>";
}

// Sets just the instrument id of the current preset, which decides whether the file's default
// macros apply: the tests get them with 6 and none with 77.
class PresetWithInstrument : public Velmora::VeziVarozedOra::Preset::IPresetManager
{
public:
    explicit PresetWithInstrument(uint32_t instrument) { mCurrentPreset.mId.mInstrumentId = instrument; }
};

// Records what is written into the engine side's copy of the parameters.
class MirrorRecordingPresets : public PresetWithInstrument
{
public:
    MirrorRecordingPresets() : PresetWithInstrument(6) {}
    // The write is kept in a list and passed nowhere, so the order of the calls and repeated
    // writes to one id stay visible to the test.
    void SetSlotParamValueDirect(uint32_t paramId, float value) override { mWrites.emplace_back(paramId, value); }
    std::vector<std::pair<uint32_t, float>> mWrites;
};

// A real history on a clock the test moves: each assignment is a step of its own.
struct History
{
    int64_t now = 1'000'000'000'000;
    // The clock callback reads now through this, so a History must stay at the address where it
    // was built. The second callback runs its function at once, so that work is done before the
    // call returns.
    UndoSystem undo{[this] { return now; }, [](std::function<void()> fn) { fn(); }};
    // Ten merge windows lie well past the span in which neighbouring edits join, so the next edit
    // starts a new step.
    void Later() { now += 10 * UndoSystem::kMergeWindowNs; }
};
}

TEST(MacroSlotLoading, DefaultMacrosShapeTheirColumnsAroundTheDestinationsValue)
{
    // The steps case spreads three values over the sweep: x 0, 1/3 and 2/3 take 0, 0.5 and 1, and
    // the last value is held to x 1. The formula case starts from 0.4, so its bounds become 0.4 *
    // 0.5 = 0.2 and 0.4 + 0.25 = 0.65.
    struct Case
    {
        const char* what;
        std::string destination;
        // Where the destination stands before loading. In the range case 0.9 lies above the
        // written max of 0.8, so the maximum is widened to 0.9; otherwise no macro position could
        // hold the destination still.
        float before;
        std::vector<float> x, y; // the first points of the column's curve
        // A minimum above the maximum keeps its direction: 0.7 down to 0.3 has 0.5 at the middle
        // of the sweep.
        float minimum, maximum;
    } cases[] = {
        {"steps", "<dest name=\"Dest1\" env_step1=\"0\" env_step2=\"0.5\" env_step3=\"1\"/>", 0.5f,
         {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}, {0.0f, 0.5f, 1.0f, 1.0f}, 0.0f, 1.0f},
        {"range", "<dest name=\"Dest1\" min=\"0.2\" max=\"0.8\"/>", 0.9f, {0.0f, 1.0f}, {0.0f, 1.0f}, 0.2f, 0.9f},
        {"reversed range", "<dest name=\"Dest1\" min=\"0.7\" max=\"0.3\"/>", 0.5f, {0.0f, 1.0f}, {0.0f, 1.0f}, 0.7f,
         0.3f},
        {"formula", "<dest name=\"Dest1\" min=\"$_CUR_*0.5\" max=\"$_CUR_+0.25\"/>", 0.4f, {0.0f, 1.0f},
         {0.0f, 1.0f}, 0.2f, 0.65f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MacroRig rig(2, 3, 4, 4, true);
        rig.WriteMappingFile("<dest name=\"Dest1\"/>", "<dest name=\"Dest1\"/>", "", DefaultMacros(c.destination));
        rig.Start();
        // Must come before the load, which uses this value for $_CUR_, for widening the range and
        // for placing the macro.
        rig.Set(rig.mDestinations[0], c.before);
        rig.Manager().LoadCurrentSlot(2, false, true);

        const MacroRig::Column& column = rig.mColumns[0][0];
        EXPECT_EQ(rig.Selector(column.selector), rig.mDestinations[0]);
        for (std::size_t p = 0; p < c.x.size(); ++p)
        {
            EXPECT_NEAR(rig.Value(column.x[p]), c.x[p], 1e-6f) << "x" << p;
            EXPECT_NEAR(rig.Value(column.y[p]), c.y[p], 1e-6f) << "y" << p;
        }
        EXPECT_FLOAT_EQ(rig.Value(column.minimum), c.minimum);
        EXPECT_FLOAT_EQ(rig.Value(column.maximum), c.maximum);
        // The macro is placed so that the destination has not moved.
        EXPECT_NEAR(rig.Value(rig.mDestinations[0]), c.before, 1e-5f);
        EXPECT_EQ(rig.Text(rig.mNameParams[0]), "Brightness");
        EXPECT_EQ(rig.Text(rig.mNameParams[1]), "Timbre");
        EXPECT_EQ(rig.Selector(rig.mColumns[1][0].selector), rig.mDestinations[2]);
        // Columns beyond a default macro's destinations are left empty.
        EXPECT_EQ(rig.Selector(rig.mColumns[0][1].selector), -1);
    }
}

TEST(MacroSlotLoading, TheMacroSweepsTheDefaultRangeFromItsMinimumToItsMaximum)
{
    // One macro position cannot fit both ranges on straight lines: 0.5 is halfway from 0.2 to 0.8
    // but at (0.5 - 0.1) / 0.5 = 0.8 of the way from 0.1 to 0.6. The macro goes to 0.5 for the
    // first destination, and the second column's curve has to yield 0.8 there.
    MacroRig rig(2, 3, 4, 4, true);
    rig.WriteMappingFile("<dest name=\"Dest1\"/>", "<dest name=\"Dest1\"/>", "",
                         DefaultMacros("<dest name=\"Dest1\" min=\"0.2\" max=\"0.8\"/><dest name=\"Dest2\" "
                                       "min=\"0.1\" max=\"0.6\"/>"));
    rig.Start();
    rig.Manager().LoadCurrentSlot(2, false, true);
    const int32_t macro = rig.mMacros[0];
    // Both destinations (0.5) stay where they are although the macro moved to fit the first.
    EXPECT_NEAR(rig.Value(rig.mDestinations[0]), 0.5f, 1e-5f);
    EXPECT_NEAR(rig.Value(rig.mDestinations[1]), 0.5f, 1e-5f);
    EXPECT_NEAR(rig.Value(macro), 0.5f, 1e-5f); // (0.5 - 0.2) / 0.6
    // The bent curve must still meet both ends of its range, so the sweep is checked at 0 and at
    // 1.
    for (const auto& [value, first, second] :
         {std::tuple{0.0f, 0.2f, 0.1f}, std::tuple{1.0f, 0.8f, 0.6f}})
    {
        rig.Manager().ApplyMacroChange(macro, value);
        EXPECT_NEAR(rig.Value(rig.mDestinations[0]), first, 1e-5f) << value;
        EXPECT_NEAR(rig.Value(rig.mDestinations[1]), second, 1e-5f) << value;
    }
}

// The range of each default column moves the macro with edits its own listener ignores; the
// engine side, which expands macros from its copy of the source, gets the macro's value too.
TEST(MacroSlotLoading, DefaultMacrosHandTheirMacrosValueToTheEngineSide)
{
    MacroRig rig(2, 3, 4, 4, true);
    rig.WriteMappingFile("<dest name=\"Dest1\"/>", "<dest name=\"Dest1\"/>", "",
                         DefaultMacros("<dest name=\"Dest1\" min=\"0.2\" max=\"0.8\"/><dest name=\"Dest2\" "
                                       "min=\"0.1\" max=\"0.6\"/>"));
    MirrorRecordingPresets presets;
    rig.Start(&presets);
    rig.Manager().LoadCurrentSlot(2, false, true);
    // Two columns of macro 1, one of macro 2, in that order; the last write of each is where the
    // macro stands.
    ASSERT_EQ(presets.mWrites.size(), 3u);
    const auto macro = [&](int m) { return static_cast<uint32_t>(rig.mMacros[static_cast<std::size_t>(m)]); };
    EXPECT_EQ(presets.mWrites[0].first, macro(0));
    EXPECT_EQ(presets.mWrites[1].first, macro(0));
    EXPECT_EQ(presets.mWrites[2].first, macro(1));
    // The second write is compared, not the first, because the second column comes later and what
    // was mirrored last must match where the parameter ended.
    EXPECT_FLOAT_EQ(presets.mWrites[1].second, rig.Value(rig.mMacros[0]));
    EXPECT_NEAR(presets.mWrites[1].second, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(presets.mWrites[2].second, rig.Value(rig.mMacros[1]));
    // Loading without default macros writes nothing there.
    presets.mWrites.clear();
    rig.Manager().LoadCurrentSlot(2, false, false);
    EXPECT_TRUE(presets.mWrites.empty());
}

TEST(MacroSlotLoading, APresetsStoredSelectorsAreCheckedBeforeTheyAreFollowed)
{
    MacroRig rig(2, 3, 4, 4);
    rig.Start();
    // Macro 1 drives macro 2 and macro 2 drives macro 1, as a crafted preset may say; a column
    // names a parameter that does not exist; another is sound.
    rig.Store(rig.mColumns[0][0].selector, rig.mMacros[1]);
    rig.Store(rig.mColumns[1][0].selector, rig.mMacros[0]);
    rig.Store(rig.mColumns[0][1].selector, 999999);
    rig.Store(rig.mColumns[1][1].selector, rig.mDestinations[3]);
    rig.Store(rig.mHardwareSelector, rig.mHardware); // a control mapped onto itself

    // Loading runs on a second thread so that the wait can have a limit: a load going round
    // between the two macros would not be ready after 20 seconds.
    auto load = std::async(std::launch::async, [&] { rig.Manager().LoadCurrentSlot(2, false, false); });
    ASSERT_EQ(load.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "loading follows a loop";
    // Rethrows whatever the load threw, so an exception on the other thread still fails the test.
    load.get();

    const int32_t first = rig.Selector(rig.mColumns[0][0].selector);
    const int32_t second = rig.Selector(rig.mColumns[1][0].selector);
    // Which of the two mappings closes the loop depends on the order they are read in, so either
    // may be the dropped one. Together the two checks demand that exactly one selector is -1.
    EXPECT_TRUE(first == -1 || second == -1) << "the loop is dropped";
    EXPECT_FALSE(first == -1 && second == -1) << "only the mapping closing it";
    EXPECT_EQ(rig.Selector(rig.mColumns[0][1].selector), -1);
    EXPECT_EQ(rig.Selector(rig.mColumns[1][1].selector), rig.mDestinations[3]);
    EXPECT_EQ(rig.Selector(rig.mHardwareSelector), -1);
    // Moving a macro afterwards ends too.
    rig.Manager().ApplyMacroChange(rig.mMacros[0], 0.7f);
    rig.Manager().ApplyMacroChange(rig.mMacros[1], 0.2f);
}

TEST(MacroSlotLoading, AnInstrumentOutsideTheTableMeansNoDefaultMacros)
{
    // 77 is a small number outside the table. 4000000000 does not fit a signed 32-bit value and
    // would become the index -294967296, so a check of the upper bound alone on a signed number
    // would miss it.
    for (uint32_t instrument : {77u, 4000000000u})
    {
        SCOPED_TRACE(instrument);
        MacroRig rig(2, 3, 4, 4, true);
        rig.WriteMappingFile("<dest name=\"Dest1\"/>", "<dest name=\"Dest1\"/>", "",
                             DefaultMacros("<dest name=\"Dest1\"/>"));
        PresetWithInstrument presets(instrument);
        rig.Start(&presets);
        // Stored beforehand so that the -1 below shows the load emptied the selector, which
        // happens although no default macro takes its place.
        rig.Store(rig.mColumns[0][0].selector, rig.mDestinations[1]);
        EXPECT_NO_THROW(rig.Manager().LoadCurrentSlot(2, false, true));
        EXPECT_EQ(rig.Selector(rig.mColumns[0][0].selector), -1);
        EXPECT_EQ(rig.Text(rig.mNameParams[0]), "");
    }
}

TEST(MacroSlotLoading, WithoutFlagsLoadingKeepsTheStoredSelectorsAndReappliesThem)
{
    MacroRig rig(2, 3, 4, 4);
    rig.Start();
    rig.Manager().AssignMapping(rig.mMacros[0], rig.mDestinations[0], 0);
    rig.Manager().ApplyMacroChange(rig.mMacros[0], 0.8f);
    const float moved = rig.Value(rig.mDestinations[0]);
    // A preset brings the same mapping back with the destination at another value.
    rig.Set(rig.mDestinations[0], 0.3f);
    rig.Manager().LoadCurrentSlot(2, false, false);
    EXPECT_EQ(rig.Selector(rig.mColumns[0][0].selector), rig.mDestinations[0]);
    // Reapplying the mapping does not drive the destination: it stays at the preset's value until
    // the macro moves.
    EXPECT_FLOAT_EQ(rig.Value(rig.mDestinations[0]), 0.3f);
    rig.Manager().ApplyMacroChange(rig.mMacros[0], 0.8f);
    EXPECT_NE(rig.Value(rig.mDestinations[0]), moved) << "the base follows the preset's value";
    // Falling below 0.3 shows that the mapping is live; the check above would also pass if nothing
    // had moved.
    rig.Manager().ApplyMacroChange(rig.mMacros[0], 0.0f);
    EXPECT_LT(rig.Value(rig.mDestinations[0]), 0.3f);
}

TEST(MacroEdits, AssigningKeepsEachDestinationWhereItStands)
{
    MacroRig rig(2, 3, 4, 4);
    rig.Start();
    // Three different values, so one macro position cannot match them on straight lines. Column 0
    // puts the macro at 0.3; columns 1 and 2 then need curves that give 0.75 and 0.6 at that
    // position.
    const float values[] = {0.3f, 0.75f, 0.6f};
    for (int c = 0; c < 3; ++c)
    {
        rig.Set(rig.mDestinations[std::size_t(c)], values[c]);
        rig.Manager().AssignMapping(rig.mMacros[0], rig.mDestinations[std::size_t(c)], c);
        EXPECT_EQ(rig.Selector(rig.mColumns[0][std::size_t(c)].selector), rig.mDestinations[std::size_t(c)]);
        // The earlier columns are checked again too, because an assignment that moved the macro
        // would drag them along.
        for (int d = 0; d <= c; ++d)
            EXPECT_NEAR(rig.Value(rig.mDestinations[std::size_t(d)]), values[d], 1e-5f) << c << " " << d;
    }
    // The first column moved the macro to the first value; the later ones bent their curves.
    EXPECT_NEAR(rig.Value(rig.mMacros[0]), 0.3f, 1e-5f);
    rig.Manager().ApplyMacroChange(rig.mMacros[0], 1.0f);
    for (int d = 0; d < 3; ++d)
        EXPECT_NEAR(rig.Value(rig.mDestinations[std::size_t(d)]), 1.0f, 1e-5f) << d;
}

TEST(MacroEdits, ADestinationBelongsToOneMacroColumnAtATime)
{
    MacroRig rig(2, 3, 4, 4);
    rig.Start();
    rig.Manager().AssignMapping(rig.mMacros[0], rig.mDestinations[1], 0);
    // Takes the destination over from the first macro. Two columns driving one parameter would
    // overwrite each other's value, so the old selector goes back to -1.
    rig.Manager().AssignMapping(rig.mMacros[1], rig.mDestinations[1], 2);
    EXPECT_EQ(rig.Selector(rig.mColumns[0][0].selector), -1);
    EXPECT_EQ(rig.Selector(rig.mColumns[1][2].selector), rig.mDestinations[1]);
    std::vector<MappableAmount> columns;
    rig.Manager().GetAllMappablesAndAmountsForMapped(rig.mDestinations[1], columns);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].source, rig.mMacros[1]);
}

TEST(MacroEdits, UndoAndRedoOfAnAssignmentRestoreMappingsAndValues)
{
    MacroRig rig(2, 3, 4, 4);
    History history;
    rig.Manager().SetUndoSystem(&history.undo);
    rig.Start();
    const int32_t macro = rig.mMacros[0];
    const int32_t selector = rig.mColumns[0][0].selector;
    rig.Set(rig.mDestinations[0], 0.3f);
    rig.Set(rig.mDestinations[1], 0.6f);

    rig.Manager().AssignMapping(macro, rig.mDestinations[0], 0);
    // Gives the destination a driven value, 0.9, that differs from the 0.3 it was assigned at.
    // Undoing the next step must come back to this one.
    rig.Manager().ApplyMacroChange(macro, 0.9f);
    const float driven = rig.Value(rig.mDestinations[0]);
    EXPECT_NEAR(driven, 0.9f, 1e-5f);
    // Without this the two assignments would fall into one merge window and could become a single
    // step.
    history.Later();
    rig.Manager().AssignMapping(macro, rig.mDestinations[1], 0);
    history.Later();
    ASSERT_EQ(history.undo.GetHistorySize(), 2u);
    EXPECT_EQ(rig.Selector(selector), rig.mDestinations[1]);
    // The old destination keeps the value it had last; the new one is where it stood.
    EXPECT_NEAR(rig.Value(rig.mDestinations[0]), driven, 1e-5f);
    EXPECT_NEAR(rig.Value(rig.mDestinations[1]), 0.6f, 1e-5f);

    history.undo.Undo();
    history.Later();
    EXPECT_EQ(rig.Selector(selector), rig.mDestinations[0]);
    EXPECT_NEAR(rig.Value(rig.mDestinations[0]), driven, 1e-5f);
    EXPECT_NEAR(rig.Value(rig.mDestinations[1]), 0.6f, 1e-5f);
    // The selector could be right while the manager still drove the other destination, so the
    // macro is moved to see which one answers.
    rig.Manager().ApplyMacroChange(macro, 0.0f);
    EXPECT_LT(rig.Value(rig.mDestinations[0]), driven) << "the undone mapping drives again";
    EXPECT_NEAR(rig.Value(rig.mDestinations[1]), 0.6f, 1e-5f);

    history.undo.Undo();
    history.Later();
    EXPECT_EQ(rig.Selector(selector), -1);
    // Read after the undo, whatever value that left: what counts is that the macro no longer
    // changes it.
    const float left = rig.Value(rig.mDestinations[0]);
    rig.Manager().ApplyMacroChange(macro, 1.0f);
    EXPECT_FLOAT_EQ(rig.Value(rig.mDestinations[0]), left) << "no mapping after the first undo";

    history.undo.Redo();
    history.Later();
    EXPECT_EQ(rig.Selector(selector), rig.mDestinations[0]);
    history.undo.Redo();
    history.Later();
    EXPECT_EQ(rig.Selector(selector), rig.mDestinations[1]);
    EXPECT_EQ(history.undo.GetHistorySize(), 2u) << "undo and redo record nothing new";
    EXPECT_EQ(history.undo.GetTransactionName(1).find("Macro1 : "), 0u) << history.undo.GetTransactionName(1);
}

TEST(MacroEdits, AMapAssignGestureEndsOnTheEditedMacro)
{
    MacroRig rig(2, 3, 4, 4);
    rig.Start();
    rig.Set(rig.mMacroEdited, 1.0f); // the second macro
    // The call names the destination alone. The source is the macro picked by Macro Edited and the
    // column is its first free one; both ends of the mapping then become the current selection.
    rig.Manager().CompleteMapping(rig.mDestinations[2]);
    EXPECT_EQ(rig.Selector(rig.mColumns[1][0].selector), rig.mDestinations[2]);
    EXPECT_EQ(rig.Manager().GetSelectedSource(), rig.mMacros[1]);
    EXPECT_EQ(rig.Manager().GetEditedTarget(), rig.mDestinations[2]);
    // Touching it again only selects it; another parameter takes the next free column.
    rig.Manager().CompleteMapping(rig.mDestinations[2]);
    EXPECT_EQ(rig.Selector(rig.mColumns[1][1].selector), -1);
    rig.Manager().CompleteMapping(rig.mDestinations[0]);
    EXPECT_EQ(rig.Selector(rig.mColumns[1][1].selector), rig.mDestinations[0]);
    rig.Manager().CompleteMapping(-1);
    EXPECT_EQ(rig.Selector(rig.mColumns[1][2].selector), -1);
}

TEST(MacroEdits, ParameterIdsStayExactThroughTheTargetParameter)
{
    // Ids with bit 31 set are large negative numbers as int32_t. Just below 2^31 floats lie 128
    // apart, so 0x80000000 | 7, which is -2147483641, would round to -2147483648 in a plain cast
    // and lose the 7.
    const int32_t ids[] = {-1, 0, 5, 2999999, int32_t(0x80000000u | 7u), int32_t(0x80000000u | 2999999u),
                           int32_t(0x80000000u | 1000001u)};
    for (int32_t id : ids)
    {
        EXPECT_EQ(MappingParamIdFloat::Decode(MappingParamIdFloat::Encode(id)), id) << id;
        // A plain cast would give this id's neighbours the same float.
        if (id != -1 && (static_cast<uint32_t>(id) & 0x80000000u) != 0)
        {
            // -1 has bit 31 set too but stands for no parameter, so the condition keeps it out of
            // this check.
            EXPECT_NE(MappingParamIdFloat::Encode(id), MappingParamIdFloat::Encode(id + 1));
        }
    }
    // Fractions, whole numbers beyond the id range and NaN are not encoded ids and decode to -1,
    // the value for no parameter.
    for (float bad : {0.5f, -1.5f, 1e9f, -1e9f, std::nanf("")})
        EXPECT_EQ(MappingParamIdFloat::Decode(bad), -1) << bad;

    MacroRig rig(2, 3, 4, 4);
    rig.Start();
    const int32_t internal = rig.mColumns[0][2].amount; // bit 31 set
    ASSERT_NE(static_cast<uint32_t>(internal) & 0x80000000u, 0u);
    rig.Manager().SetEditedMacro(internal);
    EXPECT_EQ(rig.Manager().GetEditedTarget(), internal);
}

TEST(MacroEdits, DefaultMacroNamesAndTheirGeneration)
{
    // Four names are fixed; index 4 gets one made from its one-based number, Macro 5.
    const char* names[] = {"Brightness", "Timbre", "Time", "Movement", "Macro 5"};
    for (int32_t d = 0; d < 5; ++d)
        EXPECT_EQ(ParamMappingMgr::DefaultMacroName(d), names[d]);

    MacroRig rig(5, 2, 4, 4, true);
    rig.Start();
    // Part 2 only: the names stay.
    EXPECT_TRUE(rig.Manager().GenerateDefaultMacros(2));
    for (int32_t d = 0; d < 5; ++d)
        EXPECT_EQ(rig.Text(rig.mNameParams[std::size_t(d)]), "");
    EXPECT_TRUE(rig.Manager().GenerateDefaultMacros(0));
    for (int32_t d = 0; d < 5; ++d)
        EXPECT_EQ(rig.Text(rig.mNameParams[std::size_t(d)]), names[d]);
    EXPECT_FALSE(rig.Manager().GenerateDefaultMacros(1, 5));
    EXPECT_EQ(rig.Manager().GetWorkingSlot(), 0u);
}

TEST(MacroEdits, TheSelectedMacroFollowsMacroEdited)
{
    MacroRig rig(4, 2, 4, 4);
    rig.Start();
    // 1.0 must stay on index 3 and not run on to 4. Truncating value * 3 would fail for two
    // others: 0.26 gives 0.78 and so 0 where 1 is wanted, and 0.99 gives 2.97 and so 2 where 3 is
    // wanted.
    for (const auto& [value, index] : {std::pair{0.0f, 0}, std::pair{0.26f, 1}, std::pair{0.99f, 3},
                                       std::pair{1.0f, 3}})
    {
        rig.Set(rig.mMacroEdited, value);
        EXPECT_EQ(rig.Manager().GetSelectedMacro(), index) << value;
    }
    rig.Manager().SelectMacro(2);
    EXPECT_EQ(rig.Manager().GetSelectedMacro(), 2);
}

TEST(MacroEdits, MappingFormulas)
{
    const std::map<std::string, double> none;
    const std::map<std::string, double> current{{"_CUR_", 0.4}};
    // An empty formula yields the fallback, 0.5. A plain number is read as far as it goes, so
    // 0.25xyz counts as 0.25. Text without a number, or a number too large, gives -1, which lies
    // outside the 0 to 1 range and cannot pass for a value.
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateMappingFormula("", 0.5f, none), 0.5f);
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateMappingFormula("0.25xyz", 0.5f, none), 0.25f);
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateMappingFormula("x", 0.5f, none), -1.0f);
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateMappingFormula("1e99", 0.5f, none), -1.0f);
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateMappingFormula("$_CUR_*2", 0.5f, current), 0.8f);
    // A formula is held to more than a plain number: the dangling plus makes the result -1 and not
    // the 0.4 read so far.
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateMappingFormula("$_CUR_+", 0.5f, current), -1.0f);
}
