#include "MacroTestRig.h"
#include "basictools/CException.h"
#include "common/CoutCapture.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"

#include <gtest/gtest.h>

using namespace SolvaneTest;

TEST(MacroTables, SlotTablesComeFromTheDescriptions)
{
    MacroRig rig(2, 3);
    rig.Start();
    const ParamMappingMgr& manager = rig.Manager();
    const SlotMappings& slot = manager.GetSlot(0);

    EXPECT_EQ(slot.macroParams, rig.mMacros);
    ASSERT_EQ(slot.sources.size(), 3u);
    EXPECT_EQ(slot.sources.at(rig.mMacros[1]).family, "Macro2_Mapped");
    EXPECT_EQ(slot.sources.at(rig.mHardware).family, "__HW_Mapped__");

    for (int m = 0; m < 2; ++m)
    {
        const SlotFamily& family = slot.families.at("Macro" + std::to_string(m + 1) + "_Mapped");
        ASSERT_EQ(family.selectorParams.size(), 3u);
        for (int c = 0; c < 3; ++c)
        {
            const MacroRig::Column& column = rig.mColumns[m][c];
            EXPECT_EQ(family.selectorParams[c], column.selector);
            EXPECT_EQ(family.selectorSources[c], rig.mMacros[m]);
            EXPECT_EQ(family.amountParams[c], column.amount);
            EXPECT_EQ(family.minValueParams[c], column.minimum);
            EXPECT_EQ(family.envelopes[c].stepParam, column.step);
            EXPECT_EQ(family.envelopes[c].xParams, column.x);
            EXPECT_EQ(family.envelopes[c].yParams, column.y);
        }
    }
    const SlotFamily& hardware = slot.families.at("__HW_Mapped__");
    EXPECT_EQ(hardware.selectorSources, std::vector<int32_t>{rig.mHardware});
    EXPECT_EQ(hardware.amountParams, std::vector<int32_t>{-1});

    // The file's families first; generated ones for the macros follow with destination "any".
    const std::vector<MappingFamily>& families = manager.GetFamilies();
    ASSERT_EQ(families.size(), 5u);
    EXPECT_EQ(families[0].name, "Macro1_Mapped");
    EXPECT_EQ(families[1].blockIndex, 1);
    EXPECT_EQ(families[3].name, "Macro1_Mapped");
    EXPECT_EQ(families[3].destSlot, kDestSlotAny);
}

TEST(MacroTables, LookupFollowsSelectorsColumnByColumn)
{
    MacroRig rig(2, 3);
    rig.Start();
    ParamMappingMgr& manager = rig.Manager();
    const int32_t first = rig.mDestinations[0];
    const int32_t second = rig.mDestinations[1];
    rig.Map(0, 0, first, 1.0f);
    rig.Map(0, 2, second, 1.0f);
    rig.Map(1, 1, first, 1.0f);

    struct Row
    {
        int32_t mapping;
        bool found;
        int32_t destination;
    };
    const Row rows[] = {{0, true, first}, {1, false, -1}, {2, true, second}, {3, false, -1}, {-1, false, -1}};
    for (const Row& row : rows)
    {
        int32_t destination = -1;
        EXPECT_EQ(manager.GetMappingDestination(rig.mMacros[0], destination, row.mapping), row.found) << row.mapping;
        if (row.found)
        {
            EXPECT_EQ(destination, row.destination);
        }
    }
    // A macro has no single mapping.
    int32_t single = -1;
    EXPECT_FALSE(manager.FindMappingFamily(rig.mMacros[0], single));
    EXPECT_EQ(manager.GetMappablesOfMapped(first), (std::vector<int32_t>{rig.mMacros[0], rig.mMacros[1]}));
    EXPECT_TRUE(manager.GetMappablesOfMapped(rig.mDestinations[3]).empty());

    int32_t selector = -1;
    MappableAmount record;
    ASSERT_TRUE(manager.GetMappingRecord(rig.mMacros[1], 1, selector, record));
    EXPECT_EQ(selector, rig.mColumns[1][1].selector);
    EXPECT_EQ(record.amountParam, rig.mColumns[1][1].amount);
    EXPECT_EQ(record.maxValueParam, rig.mColumns[1][1].maximum);

    int32_t total = -1;
    ASSERT_TRUE(manager.GetFirstTotalValueParam(rig.mMacros[0], total));
    EXPECT_EQ(total, rig.mColumns[0][0].total);

    EXPECT_TRUE(manager.IsMacroMapped(0));
    EXPECT_FALSE(manager.IsMacroMappedToInternal(0));
    EXPECT_FALSE(manager.IsMacroMapped(2)); // as many as there are macros
    EXPECT_TRUE(manager.IsMappedToNonMappable(rig.mHardware)); // no destination while slot 0 is shown

    // A destination of another slot is refused and the selector keeps its value.
    EXPECT_FALSE(manager.SetSelectorDestination(rig.mColumns[0][0].selector, 1, 2000000 + 3));
    EXPECT_EQ(manager.GetSelectorDestination(rig.mColumns[0][0].selector, 0), first);
    EXPECT_EQ(manager.GetSelectorDestination(rig.mColumns[0][0].selector, -2), first);

    const std::vector<HardwareMappingEntry> rows2 = manager.ListHardwareMappings();
    ASSERT_EQ(rows2.size(), 3u + 3u + 1u);
    EXPECT_EQ(rows2[0], (HardwareMappingEntry{rig.mMacros[0], first, -1, 0}));
    EXPECT_EQ(rows2[1], (HardwareMappingEntry{rig.mMacros[0], -1, -1, 1}));
}

TEST(MacroTables, AnswersTheUndoRecordersQuestions)
{
    MacroRig rig;
    rig.Start();
    const IUndoMacroQueries& queries = rig.Manager();
    uint32_t destination = 0;
    EXPECT_FALSE(queries.FindMappingFamily(uint32_t(rig.mHardware), destination));
    ASSERT_TRUE(rig.Manager().SetSelectorDestination(rig.mHardwareSelector, 0, rig.mDestinations[2]));
    EXPECT_TRUE(queries.IsMappedToNonMappable(uint32_t(rig.mHardware)));
    EXPECT_TRUE(queries.FindMappingFamily(uint32_t(rig.mHardware), destination));
    EXPECT_EQ(destination, uint32_t(rig.mDestinations[2]));
    ASSERT_TRUE(rig.Manager().SetSelectorDestination(rig.mHardwareSelector, 0, rig.mMacros[1]));
    EXPECT_FALSE(queries.IsMappedToNonMappable(uint32_t(rig.mHardware)));
    EXPECT_FALSE(queries.IsMappedToNonMappable(uint32_t(rig.mDestinations[0]))); // not a source
}

TEST(MacroTables, PageDependsOnKind)
{
    MacroRig rig;
    rig.Start();
    EXPECT_EQ(rig.Manager().GetCurrentMappingPage(0), 0);
    EXPECT_EQ(rig.Manager().GetCurrentMappingPage(1), 6);
    EXPECT_EQ(rig.Manager().GetCurrentMappingPage(2), 0);
    EXPECT_THROW(rig.Manager().GetCurrentMappingPage(3), std::out_of_range);
}

TEST(MacroListener, PartTabSelectsTheShownAndWorkingSlot)
{
    MacroRig rig;
    rig.Start();
    ParamMappingMgr& manager = rig.Manager();
    struct Step
    {
        float value;
        uint32_t source;
        uint32_t slot;
    };
    const Step steps[] = {
        {0.99f, 0, 2}, {1.0f, 0, 2}, {0.33f, 0, 0}, {0.5f, 4, 0} /* a preset's value is ignored */, {0.5f, 2, 1},
    };
    for (const Step& step : steps)
    {
        rig.Params().Change(uint32_t(rig.mMapControllerTab), step.value, step.source);
        EXPECT_EQ(manager.GetCurrentSlot(), step.slot) << step.value;
        EXPECT_EQ(manager.GetWorkingSlot(), step.slot) << step.value;
    }
}

TEST(MacroListener, MappingModeLeavesMidiLearn)
{
    MacroRig rig;
    rig.Start();
    rig.Set(rig.mMidiAssign, 1.0f);
    rig.Set(rig.mMidiSelection, 12.0f);
    rig.Params().Change(uint32_t(rig.mMapAssignModeOn), 1.0f, 0);
    EXPECT_TRUE(rig.Manager().IsMappingInProgress());
    EXPECT_EQ(rig.Value(rig.mMidiAssign), 0.0f);
    EXPECT_EQ(rig.Value(rig.mMidiSelection), -1.0f);

    // Turning MIDI learn on ends mapping mode through its own parameter.
    rig.Params().Change(uint32_t(rig.mMidiAssign), 1.0f, 0);
    EXPECT_FALSE(rig.Manager().IsMappingInProgress());
    EXPECT_EQ(rig.Value(rig.mMapAssignModeOn), 0.0f);
}

TEST(MacroListener, PartButtonsRewriteTheTabAndNothingElse)
{
    MacroRig rig;
    rig.Start();
    const uint32_t tab = uint32_t(rig.mMapControllerTab);
    const auto tabWrites = [&] {
        int writes = 0;
        for (const auto& call : rig.Params().Performs())
            writes += call.id == tab ? 1 : 0;
        return writes;
    };
    // Releasing a button never seen pressed does nothing at all.
    rig.Params().Change(uint32_t(rig.mTabButton + 1), 0.0f, 0);
    EXPECT_EQ(tabWrites(), 0);
    // Slots 1 and 2 pressed together and released: four re-writes, the slot stays.
    for (const auto& [button, value] : {std::pair{1, 1.0f}, {2, 1.0f}, {1, 0.0f}, {2, 0.0f}})
        rig.Params().Change(uint32_t(rig.mTabButton + button), value, 0);
    EXPECT_EQ(tabWrites(), 4);
    EXPECT_EQ(rig.Manager().GetCurrentSlot(), 0u);
}

TEST(MacroListener, DestinationSetDirectlyIsRebased)
{
    MacroRig rig;
    rig.Start();
    const int32_t destination = rig.mDestinations[0];
    rig.Map(0, 0, destination, 1.0f);
    rig.Manager().ApplyMacroChange(rig.mMacros[0], 0.25f);
    rig.Manager().ListenToParam(destination);

    rig.Params().Change(uint32_t(destination), 0.75f, 10); // the user's knob
    EXPECT_FLOAT_EQ(rig.Manager().GetMessageThreadBaseValues().at(0).base, 0.5f);
    rig.Params().Change(uint32_t(destination), 0.1f, 8); // a slot being loaded: ignored
    EXPECT_FLOAT_EQ(rig.Manager().GetMessageThreadBaseValues().at(0).base, 0.5f);
    rig.Manager().ApplyMacroChange(rig.mMacros[0], 0.5f);
    EXPECT_FLOAT_EQ(rig.Value(destination), 1.0f);

    EXPECT_EQ(rig.Manager().GetSelectedMacro(), 0);
    rig.Set(rig.mMacroEdited, 1.0f);
    EXPECT_EQ(rig.Manager().GetSelectedMacro(), 1);
}

TEST(MacroNames, DestinationsAreNamedByRulesPrefixesAndMacroNames)
{
    MacroRig rig;
    // Display rules and names belong to the instrument in the slot; its default macros bring them.
    rig.WriteMappingFile("<dest name=\"Dest1\"/>",
                         "<dest name=\"Dest1\"/><dest name=\"Dest2\" selectable=\"0\"/><dest name=\"-\"/>"
                         "<dest name=\"Nowhere\"/><dest name=\"Dest3\"/><dest name=\"Macro1\"/>",
                         "prefix_slot0=\"Main: \"",
                         "<defaultmappingmacro name=\"d\"><macro name=\"M\"><dest name=\"Dest1\"/>"
                         "<display param=\"Dest3\" display_name=\"Bright\" cond_param=\"Switch\" "
                         "cond_discrete_value=\"1\"/></macro></defaultmappingmacro>");
    rig.Start();
    ParamMappingMgr& manager = rig.Manager();

    EXPECT_EQ(manager.GetMappingDisplayName(rig.mDestinations[0], true), "Dest1");
    EXPECT_EQ(manager.GetMappingDisplayName(-1, true), "");
    // A display rule applies while its condition holds.
    EXPECT_EQ(manager.GetMappingDisplayName(rig.mDestinations[2], false), "Dest3");
    rig.Set(rig.mToggle, 1.0f);
    EXPECT_EQ(manager.GetMappingDisplayName(rig.mDestinations[2], false), "Bright");
    // A single-mapping source is named after its destination, with the part's prefix.
    EXPECT_EQ(manager.GetMappingDisplayName(rig.mHardware, true), "");
    ASSERT_TRUE(manager.SetSelectorDestination(rig.mHardwareSelector, 0, rig.mDestinations[1]));
    EXPECT_EQ(manager.GetMappingDisplayName(rig.mHardware, true), "Main: Dest2");
    EXPECT_EQ(manager.GetMappingDisplayName(rig.mHardware, false), "Dest2");
    EXPECT_EQ(manager.GetMappingDisplayName(rig.mMacros[0], false), "Macro1");

    // The selector offers selectable destinations that exist, never "-".
    const std::vector<MappableDestinationEntry> offered = manager.GetMappableDestinations("HW1", true);
    const std::vector<MappableDestinationEntry> expected = {
        {0, "Dest1", "Main: Dest1"}, {0, "Dest3", "Main: Bright"}, {-1, "Macro1", "Main: Macro1"}};
    EXPECT_EQ(offered, expected);
    EXPECT_TRUE(manager.GetMappableDestinations("Dest1", true).empty());
}

TEST(MacroNames, DumpShowsTheChainOfAParameter)
{
    MacroRig rig;
    rig.Start();
    ASSERT_TRUE(rig.Manager().SetSelectorDestination(rig.mHardwareSelector, 0, rig.mMacros[0]));
    CoutCapture out;
    rig.Manager().DumpParam(rig.mHardware);
    rig.Manager().DumpParam(rig.mDestinations[0]);
    EXPECT_EQ(out.Text(), "ParamName: HW1 mappable : 1\nMapped: Macro1\nMapped - NbMapping: 3\n"
                          "Mapped - Mappable:1\nMappedMapped: NONE\nParamName: Dest1 mappable : 0\n");
}

TEST(MacroNames, StoredPresetsTellWhetherTheyHoldMappings)
{
    const auto selector = [](int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    struct Case
    {
        const char* what;
        std::map<std::string, float> values;
        std::map<std::string, std::string> data;
        uint32_t slot;
        bool macros;
        bool hardware;
    };
    const Case cases[] = {
        {"nothing", {}, {}, 0, false, false},
        {"macro value", {{"__Macro2", 0.1f}}, {}, 0, true, false},
        {"macro value of zero", {{"__Macro2", 0.0f}}, {}, 0, false, false},
        {"fifth macro is never looked at", {{"__Macro5", 1.0f}}, {{"Macro5_Mapped1", selector(3)}}, 0, false, false},
        {"macro selector", {}, {{"Macro4_Mapped32", selector(7)}}, 0, true, false},
        {"empty macro selector", {}, {{"Macro1_Mapped1", selector(-1)}}, 0, false, false},
        {"part selector", {}, {{"_Slot1_Macro1_Mapped2", selector(0)}}, 1, true, false},
        {"part selector in the other part", {}, {{"_Slot2_Macro1_Mapped2", selector(0)}}, 1, false, false},
        {"hardware of a part", {}, {{"_Slot2___HW_Mapped__19", selector(5)}}, 2, false, true},
        {"hardware of the main part is never asked", {}, {{"__HW_Mapped__0", selector(5)}}, 0, false, false},
        {"short block", {}, {{"_Slot1___HW_Mapped__0", "ab"}}, 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Velmora::VeziVarozedOra::PresetData preset;
        preset.mValues = c.values;
        preset.mStringValues = c.data;
        EXPECT_EQ(ParamMappingMgr::PresetHasMacroMappings(preset, c.slot), c.macros);
        EXPECT_EQ(ParamMappingMgr::PresetHasHardwareMappings(preset, c.slot), c.hardware);
    }
}

TEST(MacroLifeCycle, InitOnceShutdownLeavesEverythingItFollowed)
{
    MacroRig rig;
    rig.Start();
    ParamMappingMgr& manager = rig.Manager();
    const std::size_t families = manager.GetFamilies().size();
    EXPECT_TRUE(manager.Init(nullptr, 6, "/nowhere"));
    EXPECT_EQ(manager.GetFamilies().size(), families);

    rig.Map(0, 0, rig.mDestinations[0], 1.0f);
    manager.ListenToParam(rig.mDestinations[0]);
    manager.ApplyMacroChange(rig.mMacros[0], 0.5f);
    ASSERT_EQ(rig.Params().Param(uint32_t(rig.mDestinations[0])).GetListenerCount(), 1u);
    ASSERT_EQ(rig.Params().Param(uint32_t(rig.mMapControllerTab)).GetListenerCount(), 1u);

    manager.Shutdown();
    EXPECT_FALSE(manager.IsBound());
    EXPECT_EQ(rig.Params().Param(uint32_t(rig.mDestinations[0])).GetListenerCount(), 0u);
    EXPECT_EQ(rig.Params().Param(uint32_t(rig.mMapControllerTab)).GetListenerCount(), 0u);
    EXPECT_TRUE(manager.GetSlot(0).families.empty());
    EXPECT_TRUE(manager.GetMessageThreadBaseValues().empty());
    // The slot's own selectors keep what they store: that is preset content, not table state.
    EXPECT_EQ(rig.Selector(rig.mColumns[0][0].selector), rig.mDestinations[0]);
}

TEST(MacroLifeCycle, SlotSetUpChecksItsInput)
{
    MacroRig rig;
    rig.Start();
    ParamMappingMgr& manager = rig.Manager();
    EXPECT_FALSE(manager.InitializeSlot(3, 6));
    // A part slot without an instrument builds nothing.
    EXPECT_TRUE(manager.InitializeSlot(1, 0));
    EXPECT_TRUE(manager.GetSlot(1).families.empty());
    EXPECT_EQ(manager.GetSlot(1).instrumentId, 0);
    // Slot 0 with no instrument stands for this instrument.
    EXPECT_TRUE(manager.InitializeSlot(0, 0));
    EXPECT_EQ(manager.GetSlot(0).instrumentId, 6);
}

TEST(MacroLifeCycle, AmountsWithoutEnvelopesStopTheSlotSetUp)
{
    MacroRig rig(1, 2, 2, 2);
    rig.AddAmount("Macro1_Amount3", "Macro1_Mapped1"); // a third amount for two envelopes
    rig.Manager().Init(nullptr, 6, rig.Folder().string());
    try
    {
        rig.Manager().InitializeSlot(0, 6);
        ADD_FAILURE() << "no error";
    }
    catch (const Velmora::CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("Inconsistency between macro amount and envelopes size"),
                  std::string::npos);
    }
}

// Bound to a preset manager whose browser is not made yet, a change of the shown part and the
// release of a part button say so in the log and stop there: the part changes, but mapping mode
// is left as it was and the tab is not written again.
TEST(MacroListener, PartChangesBeforeTheBrowserExistsStopAtTheMissingBrowser)
{
    class NoBrowser : public Velmora::VeziVarozedOra::Preset::IPresetManager
    {
    };
    NoBrowser presets;
    MacroRig rig;
    rig.Start(&presets);
    SolvaneTest::LogCapture log;
    const auto missing = [&] {
        int lines = 0;
        for (const std::string& line : log.Lines())
            lines += line.find("The preset Browser Controller hasn't been created yet") != std::string::npos ? 1 : 0;
        return lines;
    };
    rig.Set(rig.mMapAssignModeOn, 1.0f);
    ASSERT_TRUE(rig.Manager().IsMappingInProgress());
    rig.Params().Change(uint32_t(rig.mMapControllerTab), 0.5f, 0);
    EXPECT_EQ(rig.Manager().GetCurrentSlot(), 1u);
    EXPECT_TRUE(rig.Manager().IsMappingInProgress()) << "stopped before leaving mapping mode";
    EXPECT_EQ(missing(), 1);

    rig.Set(rig.mMapAssignModeOn, 0.0f);
    const uint32_t tab = uint32_t(rig.mMapControllerTab);
    const auto tabWrites = [&] {
        int writes = 0;
        for (const auto& call : rig.Params().Performs())
            writes += call.id == tab ? 1 : 0;
        return writes;
    };
    const int before = tabWrites();
    rig.Params().Change(uint32_t(rig.mTabButton + 1), 1.0f, 0);
    EXPECT_EQ(tabWrites(), before + 1) << "a press writes the tab again";
    rig.Params().Change(uint32_t(rig.mTabButton + 1), 0.0f, 0);
    EXPECT_EQ(tabWrites(), before + 1) << "the release stops at the missing browser";
    EXPECT_EQ(missing(), 2);
}
