#include "MacroTestRig.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SolvaneTest;

namespace
{
struct CurveCase
{
    const char* what;
    float amount;                                 // the amount parameter, 0..1 for -1..+1
    std::vector<std::pair<float, float>> points;  // none: the identity curve
    bool toggle;                                  // destination with two values
    float base;
    float macro;
    float expected;
};

const CurveCase kCurveCases[] = {
    {"identity, full amount, clamped", 1.0f, {}, false, 0.7f, 0.5f, 1.0f},
    {"amount parameter at its middle adds nothing", 0.5f, {}, false, 0.4f, 0.9f, 0.4f},
    {"negative amount subtracts", 0.0f, {}, false, 0.8f, 0.3f, 0.5f},
    {"half amount", 0.75f, {}, false, 0.1f, 0.6f, 0.4f},
    {"peak curve at its top end closes on the last point", 1.0f, {{0, 0}, {0.5f, 1}, {1, 0}}, false, 0.2f, 1.0f, 0.2f},
    {"peak curve on its rising segment", 1.0f, {{0, 0}, {0.5f, 1}, {1, 0}}, false, 0.2f, 0.25f, 0.7f},
    {"peak curve on its falling segment", 1.0f, {{0, 0}, {0.5f, 1}, {1, 0}}, false, 0.0f, 0.75f, 0.5f},
    {"two-valued destination takes the left point", 1.0f, {{0, 0.2f}, {0.5f, 0.6f}, {1, 0.9f}}, true, 0.0f, 0.7f, 0.6f},
    {"below zero clamps to zero", 0.0f, {}, false, 0.1f, 1.0f, 0.0f},
};
}

TEST(MacroPropagation, MacroMovesDestinationThroughCurveAndAmount)
{
    for (const CurveCase& c : kCurveCases)
    {
        SCOPED_TRACE(c.what);
        MacroRig rig;
        rig.Start();
        const int32_t destination = c.toggle ? rig.mToggle : rig.mDestinations[0];
        rig.Set(destination, c.base);
        rig.Map(0, 0, destination, c.amount);
        if (!c.points.empty())
            rig.Curve(0, 0, c.points);
        rig.Manager().ApplyMacroChange(rig.mMacros[0], c.macro);

        EXPECT_FLOAT_EQ(rig.Value(destination), c.expected);
        const MacroRig::Column& column = rig.mColumns[0][0];
        EXPECT_FLOAT_EQ(rig.Value(column.total), c.expected);
        EXPECT_FLOAT_EQ(rig.Value(column.minimum), c.base);
        // The maximum mirror is the base plus the bipolar amount, not clamped.
        EXPECT_FLOAT_EQ(rig.Value(column.maximum), c.base + (c.amount - 0.5f) * 2.0f);
        // A macro move keeps the destination's base.
        const auto& bases = rig.Manager().GetMessageThreadBaseValues();
        ASSERT_EQ(bases.size(), 1u);
        EXPECT_EQ(bases[0], (MappingBaseValue{destination, c.base}));
    }
}

TEST(MacroPropagation, ContributionsOfSeveralMacrosAddUp)
{
    MacroRig rig;
    rig.Start();
    const int32_t destination = rig.mDestinations[0];
    rig.Set(destination, 0.1f);
    rig.Map(0, 0, destination, 1.0f);
    rig.Map(1, 0, destination, 0.75f);
    rig.Set(rig.mMacros[1], 0.4f);
    rig.Manager().ApplyMacroChange(rig.mMacros[0], 0.2f);
    EXPECT_FLOAT_EQ(rig.Value(destination), 0.1f + 0.2f + 0.4f * 0.5f);

    std::vector<MappableAmount> columns;
    rig.Manager().GetAllMappablesAndAmountsForMapped(destination, columns);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].source, rig.mMacros[0]); // family "Macro1_Mapped" sorts first
    EXPECT_EQ(columns[1].source, rig.mMacros[1]);
    EXPECT_EQ(columns[0].amountParam, rig.mColumns[0][0].amount);
    EXPECT_EQ(columns[0].envelope.stepParam, rig.mColumns[0][0].step);
    EXPECT_EQ(columns[0].envelope.xParams, rig.mColumns[0][0].x);
}

TEST(MacroPropagation, DirectValueOfDestinationRebasesUnderContributions)
{
    MacroRig rig;
    rig.Start();
    const int32_t destination = rig.mDestinations[1];
    rig.Set(destination, 0.2f);
    rig.Map(0, 1, destination, 1.0f);
    rig.Manager().ApplyMacroChange(rig.mMacros[0], 0.5f);
    ASSERT_FLOAT_EQ(rig.Value(destination), 0.7f);

    // The user sets 0.3 while the macro contributes 0.5: the base becomes -0.2, kept unclamped.
    rig.Manager().RebaseDestination(0, destination, 0.3f);
    const MappingBaseValue base = rig.Manager().GetMessageThreadBaseValues().at(0);
    EXPECT_EQ(base.paramId, destination);
    EXPECT_FLOAT_EQ(base.base, -0.2f);
    EXPECT_FLOAT_EQ(rig.Value(rig.mColumns[0][1].minimum), -0.2f);
    EXPECT_FLOAT_EQ(rig.Value(rig.mColumns[0][1].total), 0.3f);

    rig.Manager().ApplyMacroChange(rig.mMacros[0], 1.0f);
    EXPECT_FLOAT_EQ(rig.Value(destination), 0.8f);
    rig.Manager().ApplyMacroChange(rig.mMacros[0], 0.0f);
    EXPECT_FLOAT_EQ(rig.Value(destination), 0.0f);
}

TEST(MacroPropagation, RangeParametersSetBaseAndAmount)
{
    MacroRig rig;
    rig.Start();
    const int32_t destination = rig.mDestinations[2];
    rig.Map(0, 0, destination, 1.0f);
    const MacroRig::Column& column = rig.mColumns[0][0];
    rig.Set(rig.mMacros[0], 0.5f);

    // min 0.2 and max 0.8: base 0.2, amount (0.8 - 0.2 + 1) / 2, so the macro sweeps 0.2..0.8.
    rig.Set(column.minimum, 0.2f);
    rig.Set(column.maximum, 0.8f);
    rig.Manager().UpdateMappingForParam(10, column.minimum);
    EXPECT_FLOAT_EQ(rig.Value(column.base), 0.2f);
    EXPECT_FLOAT_EQ(rig.Value(column.amount), 0.8f);
    EXPECT_FLOAT_EQ(rig.Value(destination), 0.5f);

    // Moving only the maximum rescales the amount around the kept base.
    rig.Set(column.maximum, 0.6f);
    rig.Manager().UpdateMappingForParam(10, column.maximum);
    EXPECT_FLOAT_EQ(rig.Value(column.amount), 0.7f);
    rig.Manager().ApplyMacroChange(rig.mMacros[0], 1.0f);
    EXPECT_FLOAT_EQ(rig.Value(destination), 0.6f);
}

TEST(MacroPropagation, HardwareControlSetsItsDestinationAsBase)
{
    MacroRig rig;
    rig.Start();
    const int32_t destination = rig.mDestinations[3];
    ASSERT_TRUE(rig.Manager().SetSelectorDestination(rig.mHardwareSelector, 0, destination));
    rig.Map(0, 0, destination, 1.0f);
    rig.Set(rig.mMacros[0], 0.1f);

    rig.Manager().SetMappedParamsFromSource(0, rig.mHardware, 0.6f);
    EXPECT_FLOAT_EQ(rig.Value(destination), 0.7f);
    EXPECT_EQ(rig.Manager().GetMessageThreadBaseValues().at(0), (MappingBaseValue{destination, 0.6f}));
    int32_t found = -1;
    EXPECT_TRUE(rig.Manager().FindMappingFamily(rig.mHardware, found));
    EXPECT_EQ(found, destination);
}

// A hardware control's recorded move (edit kind 10 and up) keeps an undo step: of a plain
// destination it moves, or of the control itself when it drives a macro (forced, since the
// macro's own writes are not recorded); a move of kind below 10 keeps none.
TEST(MacroPropagation, RecordedHardwareMovesKeepTheirUndoStep)
{
    using Step = FakeParamManager::UndoStep;
    for (const bool toMacro : {false, true})
        for (const uint32_t kind : {0u, 10u})
        {
            SCOPED_TRACE(std::string(toMacro ? "macro" : "plain") + " kind " + std::to_string(kind));
            MacroRig rig;
            rig.Start();
            const int32_t target = toMacro ? rig.mMacros[0] : rig.mDestinations[3];
            ASSERT_TRUE(rig.Manager().SetSelectorDestination(rig.mHardwareSelector, 0, target));
            rig.Params().mUndoSteps.clear();
            rig.Manager().SetMappedParamsFromSource(kind, rig.mHardware, 0.6f);
            std::vector<Step> expected;
            if (kind >= 10)
                expected.push_back(toMacro ? Step{kind, static_cast<uint32_t>(rig.mHardware), 0.6f, true}
                                           : Step{kind, static_cast<uint32_t>(target), 0.6f, false});
            EXPECT_EQ(rig.Params().mUndoSteps, expected);
        }
}

// Assigning by names tells the part's widgets which parameter the macro now drives, with the
// record their reserved parameter holds, as a recorded edit.
TEST(MacroPropagation, AnAssignmentByNamesTellsTheWidgetsItsDestination)
{
    MacroRig rig;
    rig.Start();
    rig.Params().mCalls.clear();
    ASSERT_TRUE(rig.Manager().AssignMappingByNames("Macro1", "Dest2", 0, 0));
    int32_t record[2] = {0, 0};
    const ParamValue* stored = rig.Params().Param(static_cast<uint32_t>(rig.mMacroAssigned)).GetValue();
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->GetSize(), sizeof(record));
    std::memcpy(record, stored->GetData(), sizeof(record));
    EXPECT_EQ(record[0], rig.mDestinations[1]);
    EXPECT_EQ(record[1], 1);
    bool recorded = false;
    for (const FakeParamManager::Call& call : rig.Params().mCalls)
        recorded |= call.kind == FakeParamManager::Call::Perform && call.id == static_cast<uint32_t>(rig.mMacroAssigned) &&
                    call.source == 10;
    EXPECT_TRUE(recorded);
}

TEST(MappingCycles, RefusedWhenMadeAndBoundedWhenLoaded)
{
    LogCapture log;
    MacroRig rig;
    rig.Start();
    ParamMappingMgr& manager = rig.Manager();
    // The hardware control drives macro 1 ...
    ASSERT_TRUE(manager.SetSelectorDestination(rig.mHardwareSelector, 0, rig.mMacros[0]));
    EXPECT_TRUE(manager.IsMappedToMacro(rig.mHardware));
    int32_t number = 0;
    EXPECT_TRUE(manager.GetMacroNumber(rig.mHardware, number));
    EXPECT_EQ(number, 1);

    // ... so macro 1 may not drive the hardware control, nor itself.
    const int32_t selector = rig.mColumns[0][0].selector;
    EXPECT_FALSE(manager.SetSelectorDestination(selector, 0, rig.mHardware));
    EXPECT_FALSE(manager.SetSelectorDestination(selector, 0, rig.mMacros[0]));
    EXPECT_EQ(rig.Selector(selector), -1);
    EXPECT_EQ(log.Count("parameters", CLog::kError, "leads back to its source"), 2);

    // A loop stored behind the manager's back (as a preset could) still ends on both threads.
    const int32_t loop = rig.mHardware;
    ParamValue value;
    value.SetData(&loop, sizeof(loop));
    rig.Params().performEdit(8, static_cast<uint32_t>(selector), value);
    manager.PublishAudioTables();
    manager.SetMappedParamsFromSource(0, rig.mHardware, 0.4f);
    manager.ApplyMacroChange(rig.mMacros[0], 0.3f);
    number = 0;
    manager.GetMacroNumber(rig.mHardware, number);

    MappingAudioList<MappingParamUpdate> updates(256);
    MappingAudioList<MappingBaseValue> bases(256);
    manager.GetBaseValues(bases);
    manager.ApplyMacroToDestinations(rig.mHardware, 0.4f, rig.Arrays(), updates, bases);
    EXPECT_FALSE(updates.Overflowed());
    EXPECT_LE(updates.Size(), 8u);
}

TEST(MacroPropagation, ControllerEntryPointsDispatchByRole)
{
    MacroRig rig;
    rig.Start();
    ParamMappingMgr& manager = rig.Manager();
    const int32_t destination = rig.mDestinations[0];
    rig.Set(destination, 0.2f);
    rig.Map(0, 0, destination, 1.0f);
    const MacroRig::Column& column = rig.mColumns[0][0];

    // A macro edited by the user moves its destination.
    manager.OnMappingParamEdited(0, rig.mMacros[0], ParamValue::FromFloat(0.5f));
    EXPECT_FLOAT_EQ(rig.Value(destination), 0.7f);
    // Its base-value mirror sets the destination's base.
    manager.OnMappingParamEdited(10, column.base, ParamValue::FromFloat(0.1f));
    EXPECT_FLOAT_EQ(rig.Value(destination), 0.6f);
    // Its total-value mirror writes the destination itself.
    manager.OnMappingParamEdited(10, column.total, ParamValue::FromFloat(0.9f));
    EXPECT_FLOAT_EQ(rig.Value(destination), 0.9f);
    // Edits the controller makes for loading, states and modulation reach no mapping.
    for (uint32_t kind : {1u, 4u, 8u, 9u})
        manager.OnMappingParamEdited(kind, rig.mMacros[0], ParamValue::FromFloat(0.0f));
    EXPECT_FLOAT_EQ(rig.Value(destination), 0.9f);
    // An amount edit recomputes the destination from its kept base and the contributions.
    manager.OnMappingParamEdited(10, column.amount, ParamValue::FromFloat(1.0f));
    EXPECT_FLOAT_EQ(rig.Value(destination), 0.6f);
}

// A preset brings its selector values with it: those naming no parameter of their slot, and a
// stored loop, are cleared when the slot's preset is applied; sound ones stay.
TEST(MacroPropagation, StoredSelectorsAreCheckedWhenAPresetIsApplied)
{
    LogCapture log;
    MacroRig rig(3, 3, 4, 3);
    rig.Start();
    const auto store = [&](int32_t selector, int32_t stored) {
        ParamValue value;
        value.SetData(&stored, sizeof(stored));
        rig.Params().performEdit(ChangeSource::kPreset, static_cast<uint32_t>(selector), value);
    };
    struct Case
    {
        const char* what;
        int32_t selector;
        int32_t stored;
        bool kept;
    };
    const Case cases[] = {
        {"a destination of the slot", rig.mColumns[0][0].selector, rig.mDestinations[1], true},
        {"no selection", rig.mColumns[0][1].selector, -1, true},
        {"an index past the slot's parameters", rig.mColumns[0][2].selector, 5000, false},
        {"an index that spills into the next slot", rig.mColumns[1][0].selector, 1000000 + rig.mDestinations[0],
         false},
        {"the largest id", rig.mColumns[1][1].selector, 0x7FFFFFFF, false},
        {"an internal parameter that does not exist", rig.mColumns[1][2].selector, int32_t(0x80000FFFu), false},
    };
    for (const Case& c : cases)
        store(c.selector, c.stored);
    // The hardware control drives macro 3, which (as stored) drives it back.
    store(rig.mHardwareSelector, rig.mMacros[2]);
    store(rig.mColumns[2][0].selector, rig.mHardware);

    rig.Manager().OnSlotChanged(0);
    for (const Case& c : cases)
        EXPECT_EQ(rig.Selector(c.selector), c.kept ? c.stored : -1) << c.what;
    EXPECT_EQ(log.Count("common", CLog::kError, "Mapped Param Id not found"), 4);
    // One side of the loop goes; what is left leads nowhere back.
    EXPECT_NE(rig.Selector(rig.mHardwareSelector) == -1, rig.Selector(rig.mColumns[2][0].selector) == -1);
    EXPECT_EQ(log.Count("parameters", CLog::kError, "leads back to its source"), 1);
    // The sound mapping still works.
    rig.Set(rig.mColumns[0][0].amount, 1.0f);
    rig.Set(rig.mDestinations[1], 0.25f);
    rig.Manager().ApplyMacroChange(rig.mMacros[0], 0.5f);
    EXPECT_FLOAT_EQ(rig.Value(rig.mDestinations[1]), 0.75f);
}

// Picking another macro to edit is an edit of the preset's macros when the user does it, and
// nothing when the system writes it.
TEST(MacroListener, MacroEditedByTheUserIsReportedAsAnEdit)
{
    struct Reporting : FakePresetManager
    {
        void ReportEdit(const std::string& category, const std::string& action, int32_t count) override
        {
            mReports.push_back(category + "/" + action + "/" + std::to_string(count));
        }
        std::vector<std::string> mReports;
    };
    Reporting presets;
    MacroRig rig;
    ASSERT_TRUE(rig.Manager().Init(&presets, 6, rig.Folder().string()));
    rig.Manager().InitializeSlot(0, 6);
    rig.Set(rig.mAssignTarget, 1.0f);

    for (const uint32_t kind : {2u, 8u, 9u})
        rig.Params().performEdit(kind, static_cast<uint32_t>(rig.mMacroEdited), ParamValue::FromFloat(0.6f));
    EXPECT_TRUE(presets.mReports.empty());
    EXPECT_EQ(rig.Value(rig.mAssignTarget), 1.0f);

    rig.Params().performEdit(10, static_cast<uint32_t>(rig.mMacroEdited), ParamValue::FromFloat(0.1f));
    EXPECT_EQ(presets.mReports, std::vector<std::string>{"Macro/Edit/1"});
    EXPECT_EQ(rig.Value(rig.mAssignTarget), -1.0f);
}
