// The parameter selector and the manager's calls into the macro page: the selector's arrow, its
// menu per shown part, what its choices change (one undo step each), and when the manager
// refreshes, rebinds and closes the page. The page here is a recording stand-in.
#include "MacroTestRig.h"

#include "vezivarozedora/src/MessageThread.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/Macros/IMacroPanelView.h"
#include "wrapperlib/src/Macros/ParamSelector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;

namespace
{
void OnMessageThread(const std::function<void()>& fn)
{
    Velmora::VeziVarozedOra::MessageThread::GetInstance()->CallAndWait(fn);
}

// The page as the manager sees it: every call written down in order.
class RecordingPanel : public IMacroPanelView
{
public:
    void Refresh() override { mCalls.push_back("Refresh"); }
    void RefreshMacroIndicators() override { mCalls.push_back("RefreshMacroIndicators"); }
    void RebindSlot(uint32_t slot) override { mCalls.push_back("RebindSlot " + std::to_string(slot)); }
    void QuitAssignMode() override { mCalls.push_back("QuitAssignMode"); }
    void RepaintContent() override { mCalls.push_back("RepaintContent"); }
    void EmitOpenMacroPanel() override { mCalls.push_back("OpenMacroPanel"); }
    void EmitCloseMacroPanel() override { mCalls.push_back("CloseMacroPanel"); }
    void EmitOpenEditViewPanel(int32_t part) override { mCalls.push_back("OpenEditViewPanel " + std::to_string(part)); }

    bool Saw(const std::string& call) const { return std::find(mCalls.begin(), mCalls.end(), call) != mCalls.end(); }
    std::vector<std::string> mCalls;
};

// The menu as the user reads it: top-level texts, each submenu's texts after a colon.
std::vector<std::string> Texts(const juce::PopupMenu& menu)
{
    std::vector<std::string> texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        std::string text = item.text.toStdString();
        if (item.subMenu != nullptr)
        {
            text += ":";
            for (juce::PopupMenu::MenuItemIterator sub(*item.subMenu); sub.next();)
                text += " " + sub.getItem().text.toStdString() + (sub.getItem().isTicked ? "*" : "");
        }
        else if (item.isTicked)
            text += "*";
        texts.push_back(text);
    }
    return texts;
}

// The hardware source's menu offers Dest1 and Dest3 of the main part and the two macros, which
// the description places in parts 1 and 2 (the second one only when macro2Part is set).
void OfferPartMacros(MacroRig& rig, bool macro2Part)
{
    rig.Description().GetDescriptor(static_cast<uint32_t>(rig.mMacros[0])).mMappedSlot = 1;
    if (macro2Part)
        rig.Description().GetDescriptor(static_cast<uint32_t>(rig.mMacros[1])).mMappedSlot = 2;
    rig.WriteMappingFile("<dest name=\"Dest1\"/>",
                         "<dest name=\"Dest1\"/><dest name=\"Dest3\"/><dest name=\"Macro1\"/><dest name=\"Macro2\"/>");
    // The parts hold the same instrument, so the destinations resolve in each.
    rig.Proxy().SetInstrumentIndexForSlot(1, 1);
    rig.Proxy().SetInstrumentIndexForSlot(2, 1);
}
}

TEST(MacroSelector, ArrowIsASixthOfTheHeightAtTheRightEdge)
{
    struct Case
    {
        int w, h;
        std::array<juce::Point<int>, 3> corners;
    } cases[] = {
        {200, 30, {juce::Point<int>(182, 13), juce::Point<int>(198, 13), juce::Point<int>(190, 18)}},
        // Odd sizes: every step truncates (margin 1, half-width 4, top 9 - 1).
        {104, 18, {juce::Point<int>(95, 8), juce::Point<int>(103, 8), juce::Point<int>(99, 11)}},
        {144, 30, {juce::Point<int>(133, 13), juce::Point<int>(143, 13), juce::Point<int>(138, 18)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamSelector::ArrowCorners(c.w, c.h), c.corners) << c.w << " x " << c.h;
}

TEST(MacroSelector, MenuShowsThePartsTheShownPartMayReach)
{
    struct Case
    {
        const char* what;
        float tab; // MapControllerTab: part = trunc(3 * value)
        bool macro2Part;
        bool hideEmptyParts; // the document's "hide-empty-parts"
        std::vector<std::string> texts;
    } cases[] = {
        {"main part: every part", 0.0f, true, false,
         {"Main: Dest1 Dest3", "Part 1: Macro1", "Part 2: Macro2", "-", "Assign"}},
        {"part 1: not part 2", 0.4f, true, false, {"Main: Dest1 Dest3", "Part 1: Macro1", "-", "Assign"}},
        {"part 2: not part 1", 0.7f, true, false, {"Main: Dest1 Dest3", "Part 2: Macro2", "-", "Assign"}},
        // In a part without entries nothing can be assigned; its submenu is there, empty.
        {"part 2 without entries", 0.7f, false, false, {"Main: Dest1 Dest3", "Part 2:", "-"}},
        {"main part without part 2", 0.0f, false, false,
         {"Main: Dest1 Dest3", "Part 1: Macro1", "Part 2:", "-", "Assign"}},
        // Asked by the document, a part without entries has no submenu.
        {"part 2 without entries, hidden", 0.7f, false, true, {"Main: Dest1 Dest3", "-"}},
        {"main part without part 2, hidden", 0.0f, false, true,
         {"Main: Dest1 Dest3", "Part 1: Macro1", "-", "Assign"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MacroRig rig;
        OfferPartMacros(rig, c.macro2Part);
        rig.Start();
        rig.Set(rig.mMapControllerTab, c.tab);
        OnMessageThread([&] {
            ParamSelector selector("HW1 selector", rig.Manager(), "HW1");
            selector.SetHideEmptyParts(c.hideEmptyParts);
            EXPECT_EQ(Texts(selector.BuildMenu().menu), c.texts);
        });
    }

    // The shown destination is ticked, "-" when nothing is chosen.
    MacroRig rig;
    OfferPartMacros(rig, true);
    rig.Start();
    OnMessageThread([&] {
        ParamSelector selector("HW1 selector", rig.Manager(), "HW1");
        selector.SetLabel("Dest3");
        EXPECT_EQ(Texts(selector.BuildMenu().menu)[0], "Main: Dest1 Dest3*");
        selector.SetLabel("-");
        EXPECT_EQ(Texts(selector.BuildMenu().menu)[3], "-*");
    });
}

TEST(MacroSelector, EachChoiceIsTheManagersAssignmentAndOneUndoStep)
{
    MacroRig rig;
    OfferPartMacros(rig, true);
    int64_t now = 1'000'000'000'000;
    UndoSystem undo{[&now] { return now; }, [](std::function<void()> fn) { fn(); }};
    const auto later = [&now] { now += 10 * UndoSystem::kMergeWindowNs; };
    rig.Manager().SetUndoSystem(&undo);
    rig.Start();
    ParamMappingMgr& manager = rig.Manager();
    OnMessageThread([&] {
        ParamSelector selector("HW1 selector", manager, "HW1");
        const ParamSelector::Menu built = selector.BuildMenu();
        ASSERT_EQ(built.entries.size(), 4u);
        ASSERT_EQ(built.entries[1].name, "Dest3");

        // An entry: its destination by name, the label its text.
        selector.HandleMenuResult(2, built.entries);
        EXPECT_EQ(rig.Selector(rig.mHardwareSelector), rig.mDestinations[2]);
        EXPECT_EQ(selector.GetText(), "Dest3");
        EXPECT_EQ(undo.GetHistorySize(), 1u);
        later();
        // The same entry again reassigns it, and records nothing new.
        selector.HandleMenuResult(2, built.entries);
        EXPECT_EQ(rig.Selector(rig.mHardwareSelector), rig.mDestinations[2]);
        EXPECT_EQ(undo.GetHistorySize(), 1u);
        later();

        // "-": no destination; the manager's label of none follows.
        selector.HandleMenuResult(ParamSelector::kNoneItem, built.entries);
        EXPECT_EQ(rig.Selector(rig.mHardwareSelector), -1);
        EXPECT_EQ(selector.GetText(), "");
        EXPECT_EQ(undo.GetHistorySize(), 2u);
        later();
        undo.Undo();
        EXPECT_EQ(rig.Selector(rig.mHardwareSelector), rig.mDestinations[2]) << "one step back is Dest3";
        later();

        // Dismissed: nothing.
        selector.HandleMenuResult(0, built.entries);
        EXPECT_EQ(rig.Selector(rig.mHardwareSelector), rig.mDestinations[2]);

        // "Assign" arms assign mode on the selector's source; the touched parameter completes it.
        selector.SetLabel("Dest3");
        selector.HandleMenuResult(ParamSelector::kAssignItem, built.entries);
        EXPECT_TRUE(manager.IsMappingInProgress());
        EXPECT_EQ(manager.GetSelectedSource(), rig.mHardware);
        EXPECT_EQ(manager.GetEditedTarget(), rig.mDestinations[2]) << "the destination it has is the target";
    });
}

TEST(MacroSelector, AssignOnAnEmptySelectorFirstStoresEmpty)
{
    MacroRig rig;
    rig.Start();
    OnMessageThread([&] {
        ParamSelector selector("HW1 selector", rig.Manager(), "HW1");
        selector.SetLabel({});
        rig.Manager().SetSelectorDestination(rig.mHardwareSelector, 0, rig.mDestinations[0]);
        selector.HandleMenuResult(ParamSelector::kAssignItem, {});
        // "Empty" names no parameter: the source's old destination goes before assign mode starts.
        EXPECT_EQ(rig.Selector(rig.mHardwareSelector), -1);
        EXPECT_EQ(selector.GetText(), "");
        EXPECT_TRUE(rig.Manager().IsMappingInProgress());
    });
}

TEST(MacroSelector, SelectorsRegisterOnlyUnderSourcesAndOutliveATableRebuild)
{
    MacroRig rig;
    rig.Start();
    ParamMappingMgr& manager = rig.Manager();
    OnMessageThread([&] {
        ParamSelector source("source", manager, "HW1");
        ParamSelector destination("destination", manager, "Dest1");
        ParamSelector unknown("unknown", manager, "NoSuchParameter");
        const auto& widgets = manager.GetSlot(0).paramWidgets;
        ASSERT_EQ(widgets.count(rig.mHardware), 1u);
        EXPECT_EQ(widgets.at(rig.mHardware), std::vector<IMappingSelectorView*>{&source});
        EXPECT_EQ(widgets.count(rig.mDestinations[0]), 0u) << "a destination is no source: no entry is made";

        // The slot's tables are built again (a preset of another layout): the open editor's
        // selector is still refreshed.
        manager.InitMappableParameters(0);
        ASSERT_EQ(widgets.count(rig.mHardware), 1u);
        EXPECT_EQ(widgets.at(rig.mHardware), std::vector<IMappingSelectorView*>{&source});
        ASSERT_TRUE(manager.SetSelectorDestination(rig.mHardwareSelector, 0, rig.mDestinations[1]));
        manager.RefreshMappingLabels(rig.mHardware, rig.mDestinations[1], 0);
        EXPECT_EQ(source.GetText(), "Dest2");
    });
    EXPECT_TRUE(manager.GetSlot(0).paramWidgets.at(rig.mHardware).empty()) << "a gone selector leaves";
}

TEST(MacroPanelCalls, TheManagerTellsThePageOfAssignmentsGesturesAndClearedSlots)
{
    MacroRig rig(2, 3, 4, 3, true);
    rig.Start();
    ParamMappingMgr& manager = rig.Manager();
    RecordingPanel panel;
    manager.SetMacroPanel(&panel);

    manager.AssignMapping(rig.mMacros[0], rig.mDestinations[0], 0);
    EXPECT_EQ(panel.mCalls.back(), "Refresh") << "an assignment relabels the page";

    // Assign mode: its switch repaints the page; the gesture's end brings the page back.
    panel.mCalls.clear();
    manager.SetMappingInProgress(true);
    EXPECT_TRUE(panel.Saw("RepaintContent"));
    panel.mCalls.clear();
    manager.CompleteMapping(rig.mDestinations[1]);
    EXPECT_EQ(rig.Selector(rig.mColumns[0][1].selector), rig.mDestinations[1]);
    const std::vector<std::string> ended = {"Refresh", "OpenMacroPanel", "RepaintContent", "RefreshMacroIndicators"};
    EXPECT_EQ(panel.mCalls, ended);
    EXPECT_FALSE(manager.IsMappingInProgress());
    EXPECT_EQ(manager.GetEditedTarget(), -1);

    // Touching a destination the macro has already only selects it.
    panel.mCalls.clear();
    manager.CompleteMapping(rig.mDestinations[0]);
    EXPECT_EQ(panel.mCalls, std::vector<std::string>{"Refresh"});
    EXPECT_EQ(manager.GetEditedTarget(), rig.mDestinations[0]);

    // MIDI learn on closes assign mode on the page too.
    manager.SetMappingInProgress(true);
    panel.mCalls.clear();
    rig.Set(rig.mMidiAssign, 1.0f);
    EXPECT_TRUE(panel.Saw("QuitAssignMode"));

    // Another macro picked by the user refreshes the page.
    panel.mCalls.clear();
    rig.Params().Change(static_cast<uint32_t>(rig.mMacroEdited), 1.0f, 10);
    EXPECT_TRUE(panel.Saw("Refresh"));

    // A cleared slot rebinds the page first.
    panel.mCalls.clear();
    manager.ClearSlotMappings(1);
    EXPECT_EQ(panel.mCalls.front(), "RebindSlot 1");

    manager.SetMacroPanel(nullptr);
    panel.mCalls.clear();
    manager.AssignMapping(rig.mMacros[0], -1, 0);
    EXPECT_TRUE(panel.mCalls.empty()) << "a page that left is never called";
}

TEST(MacroSelector, AMacrosOwnSelectorKeepsItsNameThroughEveryRelabel)
{
    MacroRig rig(2, 3, 4, 3, true);
    rig.Start();
    ParamMappingMgr& manager = rig.Manager();
    OnMessageThread([&] {
        ParamSelector caption("caption", manager, "Macro1");
        ASSERT_TRUE(manager.GetSlot(0).paramWidgets.count(rig.mMacros[0]) == 1);
        // The name's change relabels every selector of the macro with "mapping -1".
        ParamValue name;
        name.SetData("Bright", 7);
        rig.Params().Param(static_cast<uint32_t>(rig.mNameParams[0])).SetValue(std::move(name), 2, NotifyPolicy::Never);
        manager.OnMacroNameChanged(rig.mNameParams[0]);
        EXPECT_EQ(caption.GetText(), "Bright");
        manager.AssignMapping(rig.mMacros[0], rig.mDestinations[0], 0);
        EXPECT_EQ(caption.GetText(), "Bright");
    });
}
