// The MIDI assignment list, its cells and the MIDI configuration toolbar, built from a small
// document over a configuration manager with MIDI learn: rows of a configuration, learning
// from the list, deletions, hiding; typed controllers, channel moves, range drags; the
// configuration menu's items, saving under a name, switching away from edits, export and
// import, deletion and the order in which the editor hears of a switch.
// Xlib's None (a unity batch may have it already) would hide the takeover mode's.
#pragma push_macro("None")
#undef None
#include "vezivarozedora/MidiTestSupport.h"
#include "vezivarozedora/src/Midi/MidiAssignmentResultList.h"
#include "vezivarozedora/src/Midi/MidiAssignmentResultListHeader.h"
#include "vezivarozedora/src/Midi/MidiConfigMenu.h"
#include "vezivarozedora/src/Midi/VelmoraToolbarMidiConfig.h"
#pragma pop_macro("None")

#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"
#include "MessagePopupDocument.h"

#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::LearnManager;

namespace
{
// The parameter id under which assignment records reach the generator's mOnRecord hook. The switch
// test filters by it, so records of other parameters stay out of its trace.
constexpr int32_t kRecordParam = 9001;

// Some tests edit this text: one cuts it at "<zoomablecomponent" to lose the button, another
// erases the slider-text-color attribute with its leading space. Keep those spellings, and keep
// the button first. The row height of 20 and the slider margin of 4 show up again in expected
// positions.
std::string ListDocument()
{
    return "<button title=\"Midi Assign From List\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" monostable=\"1\" bg-color=\"FF4A5A8A\"/>"
           "<zoomablecomponent title=\"Z\" x=\"0\" y=\"30\" w=\"400\" h=\"200\" attached_comp=\"Assignments\">"
           "<midiassignmentresultlist title=\"Assignments\" x=\"0\" y=\"0\" w=\"400\" h=\"200\" row-height=\"20\" "
           "title-color=\"FFDCE2EC\" header-color=\"FF8C95A8\" bar-color=\"FF36C2BE\" font=\"Inter-Regular.ttf\" "
           "fontsize-title=\"16\" fontsize=\"13\" scrollbar-width=\"6\" bg-hover-color=\"FF2C323C\" "
           "bg-active-color=\"FF36C2BE\" text-hover-color=\"FFFFFFFF\" text-active-color=\"FF15171C\" "
           "text-color-grey=\"FF8C95A8\" bg-color=\"FF1E2229\" text-color=\"FFDCE2EC\" slider-margin=\"4\" "
           "slider-empty-color=\"FF000000\" slider-fill-color=\"FF36C2BE\" slider-border-color=\"FF000000\" "
           "slider-border-thickness=\"1\" slider-text-color=\"FFFFFFFF\" slider-background-transparency=\"0\"/>"
           "</zoomablecomponent>";
}

// The save popup and the message popup follow the toolbar element as its siblings. The last test
// cuts the text at the opening of "MidiSavePopup", so that tag has to stay spelled as it is and
// come right after the toolbar.
std::string ToolbarDocument()
{
    return "<toolbar_midiconfig title=\"MidiBar\" x=\"0\" y=\"240\" w=\"300\" h=\"24\" extension=\"xml\">"
           "<label title=\"Toolbar_MidiConfig_ConfigName\" x=\"0\" y=\"0\" w=\"200\" h=\"24\"/>"
           "<button title=\"Toolbar_MidiConfig_MidiMenu\" x=\"210\" y=\"0\" w=\"24\" h=\"24\" monostable=\"1\" bg-color=\"FF4A5A8A\"/>"
           "</toolbar_midiconfig>"
           "<smartcomponent title=\"MidiSavePopup\" x=\"20\" y=\"20\" w=\"300\" h=\"140\" hide=\"1\" "
           "bg-color=\"FF2A2A30\">"
           "<label title=\"MidiConfig_Save_Title\" x=\"0\" y=\"0\" w=\"300\" h=\"20\" text=\"SAVE MIDI CONFIG\"/>"
           "<label title=\"Save MidiConfig Name Label\" x=\"0\" y=\"24\" w=\"300\" h=\"20\" text=\"Name\"/>"
           "<textbox title=\"Save MidiConfig Name Editor\" x=\"0\" y=\"50\" w=\"300\" h=\"24\" editable=\"1\"/>"
           "<button title=\"MidiConfig Save Buttons Ok\" x=\"200\" y=\"100\" w=\"90\" h=\"24\" monostable=\"1\" bg-color=\"FF4A5A8A\"/>"
           "<button title=\"MidiConfig Save Buttons Cancel\" x=\"100\" y=\"100\" w=\"90\" h=\"24\" monostable=\"1\" bg-color=\"FF4A5A8A\"/>"
           "<button title=\"MidiConfig Save Buttons Discard\" x=\"0\" y=\"100\" w=\"90\" h=\"24\" monostable=\"1\" bg-color=\"FF4A5A8A\"/>"
           "</smartcomponent>" +
           SolvaneTest::MessagePopupDocument();
}

// One record of "ParamIdMidiAssignmentChanged" as text: "id cc ch" plus the range when set.
std::string RecordText(const Velmora::VeziVarozedOra::DeclarativeUI::IParameterController::DataBlock& block)
{
    // A record is 24 bytes: three int32 values at offset 0, two floats at 12 and the relative flag
    // in the byte at 20. Another size comes back as text, so the comparison in the test fails
    // readably and nothing is read past the block.
    if (block.mSize != 24)
        return "bad size " + std::to_string(block.mSize);
    int32_t words[3];
    float range[2];
    // Copying avoids reading integers and floats through a byte pointer that need not be aligned
    // for them.
    std::memcpy(words, block.mData, sizeof(words));
    std::memcpy(range, block.mData + 12, sizeof(range));
    std::string text = "record " + std::to_string(words[0]) + " cc" + std::to_string(words[1]) + " ch" +
                       std::to_string(words[2]);
    // Controller -1 marks a removal, which has no range to print. Otherwise the range is scaled to
    // 0..127 and rounded, so 0.0 to 1.0 reads "0..127" and 0.5 reads 64.
    if (words[1] != -1)
        text += " " + std::to_string(static_cast<int>(std::lround(range[0] * 127))) + ".." +
                std::to_string(static_cast<int>(std::lround(range[1] * 127))) + (block.mData[20] != 0 ? " rel" : "");
    return text;
}

// The list, the toolbar and their popups over a learn manager, menus and file dialogs answered
// by the test.
struct MidiRig
{
    // Declared before the widgets so that it is destroyed after them; the builder is handed a
    // pointer to it.
    LearnManager manager;
    SolvaneTest::BuiltWidgets w;
    // What each menu shown is answered with, in turn (0 when none is left); the menus seen.
    std::vector<int> answers;
    std::vector<juce::PopupMenu> menusShown;
    std::vector<juce::Component*> menuTargets;
    // Handed to the file dialog's callback as it is; left empty, it stands for a dialog closed
    // without a choice.
    std::optional<juce::File> chosenFile;
    std::vector<FileNavigator::DialogRequest> dialogs;

    MidiRig()
    {
        // Both settings must precede Build, which creates the list and the toolbar from what the
        // builder knows by then.
        Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
        w.mBuilder.SetMidiAssignmentManager(&manager);
    }

    // Each cell is controller, channel, parameter. Channels count from 0 here and from 1 on
    // screen, so {7, 0, 100} is shown as the row "1 7 100". Storing a configuration does not
    // select it; the tests call SetCurrentConfig for that.
    void Config(const std::string& name, const std::vector<std::array<int32_t, 3>>& cells)
    {
        MidiConfig config(name);
        for (const auto& [controller, channel, param] : cells)
            config.AssignController(controller, channel, param);
        manager.StoreConfig(name, config, false);
    }

    bool Build(bool withToolbar = true)
    {
        // The toolbar document already ends with the message popup, so it is added separately only
        // when there is no toolbar. Either way the document holds it exactly once.
        if (!w.Build(ListDocument() + (withToolbar ? ToolbarDocument() : SolvaneTest::MessagePopupDocument())))
            return false;
        // The answer is given inside the call: when a click or ShowConfigMenu returns, the chosen
        // action has already run. Both the list and the toolbar get this shower, so their menus
        // land in the same vectors and draw on the same answers.
        const auto shower = [this](const juce::PopupMenu& menu, juce::Component* target, std::function<void(int)> done)
        {
            menusShown.push_back(menu);
            menuTargets.push_back(target);
            int answer = 0;
            if (!answers.empty())
            {
                // The answer is taken off the queue before done runs, so a second menu opened from
                // within the first one's action gets the next answer.
                answer = answers.front();
                answers.erase(answers.begin());
            }
            done(answer);
        };
        List().SetMenuShower(shower);
        if (withToolbar)
        {
            Bar().SetMenuShower(shower);
            Bar().SetFileChooser(
                [this](const FileNavigator::DialogRequest& request, std::function<void(std::optional<juce::File>)> done)
                {
                    // The request is recorded before the answer, and the callback runs at once, as
                    // with the menus.
                    dialogs.push_back(request);
                    done(chosenFile);
                });
        }
        // The rows built before the shower was set keep the default one: the rows again.
        manager.NotifyMidiConfigChanged();
        return true;
    }

    // On screen, mapped, before the pointer is warped over it.
    void Show()
    {
        w.ShowWindow();
        SolvaneTest::Pump(300);
    }
    // These accessors dereference the lookup directly, so use them only after a successful Build,
    // and Bar() only when the toolbar was included.
    MidiAssignmentResultList& List() { return *w.Get<MidiAssignmentResultList>("Assignments"); }
    VelmoraToolbarMidiConfig& Bar() { return *w.Get<VelmoraToolbarMidiConfig>("MidiBar"); }
    MessagePopup& Message() { return *w.Get<MessagePopup>("MessagePopup"); }
    std::string Label() { return Bar().GetConfigNameLabel()->GetText(); }
    // An index out of range throws instead of reading past the rows. The reference points into the
    // list's own rows, so fetch it again after anything that rebuilds them.
    const MidiAssignmentRow& Row(int i) { return List().Rows().at(static_cast<std::size_t>(i)); }
    // Reads the configuration with its unsaved edits, so a freshly learned assignment is seen
    // before it is saved. A free cell gives -1.
    int32_t ParamAt(int32_t controller, int32_t channel)
    {
        return manager.GetCurrentOrEditedConfig(false).GetAssignedParam(controller, channel);
    }
    // "ch cc param" of each row, "-" for a missing number, "lost" for a lost row.
    std::vector<std::string> RowsText()
    {
        std::vector<std::string> rows;
        // A placeholder prints "- - 300": its channel text is already "-", and its negative
        // controller is turned into one here. A lost row prints just its parameter.
        for (const MidiAssignmentRow& row : List().Rows())
            rows.push_back(row.mLost ? "lost " + std::to_string(row.mParamId)
                                     : row.GetCellText(0) + " " + (row.mController < 0 ? "-" : std::to_string(row.mController)) +
                                           " " + std::to_string(row.mParamId));
        return rows;
    }
    // A real tick of the list's timers.
    void Tick() { SolvaneTest::Pump(120); }
    // A point of the root at the centre of a component below it.
    juce::Point<float> CentreOf(juce::Component& component)
    {
        return w.mRoot.getLocalPoint(&component, component.getLocalBounds().getCentre()).toFloat();
    }
    // A row's "Control" column, where no cell widget lies.
    juce::Point<float> RowPoint(int row)
    {
        // The y is the middle of a 20-pixel row: row 1 gives 1 * 20 + 10 = 30. Scrolling is not
        // taken into account, so the row has to be in view.
        return w.mRoot.getLocalPoint(&List(), juce::Point<int>(150, row * List().GetRowHeightPixels() + 10)).toFloat();
    }
    void Key(juce::Component& focus, int code)
    {
        // The key goes through the window's peer to whichever component has the focus, as a real
        // key press does. Without a window there is no peer, so call Show first.
        focus.grabKeyboardFocus();
        ASSERT_NE(w.mRoot.getPeer(), nullptr);
        w.mRoot.getPeer()->handleKeyPress(juce::KeyPress(code));
    }
    // The typed text and Return, as the controller cell's editor takes them.
    void Type(MidiAssignementCC& cell, const std::string& text)
    {
        // The cell must be in editing mode before its editor gets the text.
        cell.SetEditing(true);
        cell.GetEditor().setText(juce::String(text), true);
        cell.GetEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        // The editor tells its listeners of Return through a message.
        SolvaneTest::Pump(30);
    }
    // The popup's button at index, clicked as the user does.
    void ClickMessageButton(std::size_t index)
    {
        Button* button = Message().GetButton(index);
        ASSERT_NE(button, nullptr);
        // A click lands on a point, not on a component: with a hidden button it would hit whatever
        // lies there, so the button has to be showing first.
        ASSERT_TRUE(button->isShowing());
        w.Click(CentreOf(*button));
    }
    std::vector<std::string> ItemsText(const juce::PopupMenu& menu)
    {
        std::vector<std::string> items;
        // Submenus are not entered, and headers and separators are skipped. An item reads as its
        // id, its text, then "[x]" if ticked and "(off)" if disabled, for example "7 Live [x]".
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            if (item.isSectionHeader || item.isSeparator)
                continue;
            items.push_back(std::to_string(item.itemID) + " " + item.text.toStdString() + (item.isTicked ? " [x]" : "") +
                            (item.isEnabled ? "" : " (off)"));
        }
        return items;
    }
};
}

// ---- The list ----

TEST(MidiAssignmentList, RebuildsOneRowPerAssignmentByChannelThenController)
{
    MidiRig rig;
    // Controller 1 is the lower number but sits on the higher channel, so it must come second;
    // sorting by controller first would swap the rows.
    rig.Config("Default", {{7, 0, 100}, {1, 2, 200}});
    rig.manager.SetCurrentConfig("Default");
    ASSERT_TRUE(rig.Build()) << rig.w.mBuilder.GetErrorText();

    ASSERT_EQ(rig.List().GetNbRows(), 2);
    EXPECT_EQ(rig.List().GetCellText(0, 0), "1");
    // The controller column has no text of its own in an assigned row because the cell widget
    // shows the number. A placeholder row has "-" there instead.
    EXPECT_EQ(rig.List().GetCellText(0, 1), "");
    EXPECT_EQ(rig.List().GetCellText(0, 2), "Display P100");
    EXPECT_EQ(rig.List().GetCellText(1, 0), "3");
    EXPECT_EQ(rig.List().GetCellText(1, 1), "");
    // The controller cells show the numbers; the sliders carry the widget names of the rows.
    EXPECT_EQ(rig.Row(0).mControllerCell->GetText(), "7");
    EXPECT_EQ(rig.Row(1).mControllerCell->GetText(), "1");
    EXPECT_EQ(rig.Row(1).mMaxSlider->getName(), "Param_200_Max_Slider");
    EXPECT_EQ(rig.Row(1).mChannelCell->getName(), "Channel_Selector_200");
    // Each widget sits in its column of its row.
    const std::vector<ChoiceSelector>& columns = rig.List().GetColumns();
    const int rowHeight = rig.List().GetRowHeightPixels();
    // The cell fills its column and its row, while the sliders keep the document's margin of 4 on
    // each side: x moves by 4 and the width shrinks by 8.
    EXPECT_EQ(rig.Row(1).mControllerCell->getBounds(),
              juce::Rectangle<int>(columns[1].mX, rowHeight, columns[1].mWidth, rowHeight));
    EXPECT_EQ(rig.Row(1).mMinSlider->getX(), columns[3].mX + 4);
    EXPECT_EQ(rig.Row(1).mMinSlider->getWidth(), columns[3].mWidth - 8);
    EXPECT_THROW(rig.Row(0).GetCellText(5), Velmora::CException);
    // A prefix goes before the display name.
    rig.w.mGenerator.mParams[100].mMidiPrefix = "Osc 1";
    EXPECT_EQ(rig.List().GetCellText(0, 2), "Osc 1 Display P100");
}

TEST(MidiAssignmentList, ArmingFromTheButtonShowsOnePlaceholderAndLearningFillsItOnTheNextTick)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    MidiRig rig;
    rig.Config("Default", {{7, 0, 100}});
    rig.manager.SetCurrentConfig("Default");
    // The names are set before Build. Parameter 500 is made unassignable and must not appear in
    // the menu at all, not even as a disabled item.
    rig.w.mGenerator.mParams[300].mName = "P300";
    rig.w.mGenerator.mParams[400].mName = "P400";
    rig.w.mGenerator.mParams[500].mAssignable = false;
    ASSERT_TRUE(rig.Build());
    rig.Show();

    // The parameter menu lists the assignable parameters only; item 2 is P300 (P100 is item 1).
    rig.answers = {2};
    rig.w.Click(rig.CentreOf(*rig.List().GetAssignButton()));
    ASSERT_EQ(rig.menusShown.size(), 1u);
    const std::vector<std::string> listed = rig.ItemsText(rig.menusShown[0]);
    EXPECT_EQ(listed.front(), "1 Display P100");
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "2 Display P300"), 1);
    for (const std::string& item : listed)
        EXPECT_EQ(item.find("P500"), std::string::npos) << item;
    // The parameter menu has no component to attach to, unlike the toolbar's, which opens at its
    // button.
    EXPECT_EQ(rig.menuTargets[0], nullptr);
    EXPECT_EQ(rig.manager.GetSelectedParamForAssignment(), 300);
    // The placeholder comes after the assigned row and is the selected one, so the user sees what
    // is waiting for a controller.
    EXPECT_EQ(rig.RowsText(), (std::vector<std::string>{"1 7 100", "- - 300"}));
    EXPECT_EQ(rig.List().GetCellText(1, 1), "-");
    EXPECT_EQ(rig.List().GetSelection(), std::vector<int>{1});

    // Another parameter armed replaces the placeholder.
    rig.answers = {3};
    // With 500 left out, item 3 is parameter 400. Only one parameter can be armed at a time, so
    // the old placeholder must not remain beside the new one.
    rig.w.Click(rig.CentreOf(*rig.List().GetAssignButton()));
    EXPECT_EQ(rig.manager.GetSelectedParamForAssignment(), 400);
    EXPECT_EQ(rig.RowsText(), (std::vector<std::string>{"1 7 100", "- - 400"}));

    // Controller 10 learned: the row becomes an assigned one on the next tick, not in the call.
    rig.manager.SetMidiLearnOn(true);
    // The event carries controller and channel. The manager assigns at once, but the list only
    // keeps a pending update, so no row or cell widget is replaced while the event is being
    // handled.
    rig.manager.HandleMidiLearnEvent(10, 0);
    EXPECT_EQ(rig.ParamAt(10, 0), 400);
    EXPECT_EQ(rig.RowsText(), (std::vector<std::string>{"1 7 100", "- - 400"}));
    ASSERT_NE(rig.List().GetPendingUpdate(), nullptr);
    rig.Tick();
    // Once applied, the update has to be cleared, or the next tick would apply it again.
    EXPECT_EQ(rig.List().GetPendingUpdate(), nullptr);
    EXPECT_EQ(rig.RowsText(), (std::vector<std::string>{"1 7 100", "1 10 400"}));
    ASSERT_NE(rig.Row(1).mControllerCell, nullptr);
    EXPECT_EQ(rig.Row(1).mControllerCell->GetText(), "10");
}

TEST(MidiAssignmentList, ClickingTheLearnTargetsAssignedRowEndsLearning)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    MidiRig rig;
    rig.Config("Default", {{7, 0, 100}, {8, 0, 200}});
    rig.manager.SetCurrentConfig("Default");
    ASSERT_TRUE(rig.Build());
    rig.Show();

    // Clicking an assigned row arms its parameter for learning and selects the row.
    rig.w.Click(rig.RowPoint(1));
    EXPECT_EQ(rig.manager.GetSelectedParamForAssignment(), 200);
    EXPECT_EQ(rig.List().GetSelection(), std::vector<int>{1});
    // A click on another row moves the target; a click on the target's row ends learning.
    rig.w.Click(rig.RowPoint(0));
    EXPECT_EQ(rig.manager.GetSelectedParamForAssignment(), 100);
    // The pause separates two clicks on the same spot, so that the second is not counted as part
    // of a double click; JUCE's default limit for that is 400 ms.
    SolvaneTest::Pump(450);
    rig.w.Click(rig.RowPoint(0));
    // -1 means that no parameter is armed. The selection goes with it, since it marked the
    // learning target.
    EXPECT_EQ(rig.manager.GetSelectedParamForAssignment(), -1);
    EXPECT_TRUE(rig.List().GetSelection().empty());
}

TEST(MidiAssignmentList, DeleteRemovesExactlyTheSelectedAssignments)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    MidiRig rig;
    rig.Config("Default", {{7, 0, 100}, {8, 0, 200}, {9, 0, 300}});
    rig.manager.SetCurrentConfig("Default");
    ASSERT_TRUE(rig.Build());
    rig.Show();

    // The selection has a gap on purpose. If the deletion went by row index while rows were
    // disappearing, index 2 would no longer exist once row 0 was gone, and parameter 300 would
    // keep its controller.
    rig.List().SetSelection({0, 2}, false);
    rig.Key(rig.List(), juce::KeyPress::deleteKey);
    EXPECT_EQ(rig.ParamAt(7, 0), -1);
    EXPECT_EQ(rig.ParamAt(8, 0), 200);
    EXPECT_EQ(rig.ParamAt(9, 0), -1);
    // There is no Tick before this check: the rows have to be gone as soon as the key was handled.
    EXPECT_EQ(rig.RowsText(), std::vector<std::string>{"1 8 200"});
    EXPECT_TRUE(rig.List().GetSelection().empty());
}

TEST(MidiAssignmentList, RowMenuTicksTheModeAndDeletesTheRowInPlace)
{
    MidiRig rig;
    rig.Config("Default", {{7, 0, 100}, {8, 0, 200}, {9, 0, 300}});
    rig.manager.SetCurrentConfig("Default");
    ASSERT_TRUE(rig.Build());
    // The arguments are the mode, then controller and channel: controller 8 is the list's row 1,
    // the row whose menu must show the tick on Relative.
    rig.manager.SetAssignmentRelative(true, 8, 0, false);

    EXPECT_EQ(rig.ItemsText(rig.List().BuildRowMenu(1)),
              (std::vector<std::string>{"1 Absolute", "2 Relative [x]", "3 Delete", "4 Change Parameter"}));
    EXPECT_EQ(rig.ItemsText(rig.List().BuildRowMenu(0))[0], "1 Absolute [x]");

    // BuildRowMenu and ApplyRowMenuChoice are called directly, so neither a window nor the pointer
    // is needed here.
    rig.List().ApplyRowMenuChoice(1, MidiAssignmentResultList::kItemAbsolute);
    EXPECT_FALSE(rig.manager.GetCurrentOrEditedConfig(false).IsAssignmentRelative(8, 0));
    rig.List().ApplyRowMenuChoice(1, MidiAssignmentResultList::kItemDelete);
    EXPECT_EQ(rig.ParamAt(8, 0), -1);
    // The row disappears without a tick and the row of controller 9 moves up to index 1.
    EXPECT_EQ(rig.RowsText(), (std::vector<std::string>{"1 7 100", "1 9 300"}));

    // Change Parameter: the cell goes to the chosen parameter, its row rebuilt on the tick.
    rig.answers = {3};
    rig.List().ApplyRowMenuChoice(0, MidiAssignmentResultList::kItemChangeParameter);
    EXPECT_EQ(rig.ParamAt(7, 0), 300);
    rig.Tick();
    // Just row 0 is compared, as parameter 300 was on controller 9 beforehand too.
    EXPECT_EQ(rig.RowsText()[0], "1 7 300");
}

TEST(MidiAssignmentList, HidingDropsPlaceholderAndLostRowsAndEndsLearning)
{
    MidiRig rig;
    rig.Config("Default", {{7, 0, 100}, {8, 0, 200}});
    rig.manager.SetCurrentConfig("Default");
    ASSERT_TRUE(rig.Build());
    rig.manager.SetMidiLearnOn(true);
    // A lost row: its assignment went elsewhere while shown; a placeholder for 300.
    rig.manager.SetMIDICCAssigned(200, -1, -1, false, true);
    rig.manager.SelectParamForAssignment(300);
    EXPECT_EQ(rig.RowsText(), (std::vector<std::string>{"1 7 100", "lost 200", "- - 300"}));

    // Visibility alone triggers the cleaning up. Both temporary kinds of row go, and learning is
    // switched off together with the armed parameter; otherwise a controller moved later would be
    // assigned with no list to show it.
    rig.List().setVisible(false);
    EXPECT_EQ(rig.RowsText(), std::vector<std::string>{"1 7 100"});
    EXPECT_FALSE(rig.manager.IsMidiLearnOn());
    EXPECT_EQ(rig.manager.GetSelectedParamForAssignment(), -1);
    EXPECT_TRUE(rig.List().GetSelection().empty());
    // Shown again, nothing comes back and learning stays off.
    rig.List().setVisible(true);
    EXPECT_EQ(rig.RowsText(), std::vector<std::string>{"1 7 100"});
    EXPECT_FALSE(rig.manager.IsMidiLearnOn());
}

TEST(MidiAssignmentList, NeedsTheAssignButtonAndSliderStyle)
{
    {
        MidiRig rig;
        // Cutting the text at the zoomable component removes the assign button in front of it. The
        // list finds that button by name, so the build must fail and name it.
        EXPECT_FALSE(rig.w.Build(ListDocument().substr(ListDocument().find("<zoomablecomponent"))));
        EXPECT_NE(rig.w.mBuilder.GetErrorText().find("Mandatory component Midi Assign From List not found"),
                  std::string::npos)
            << rig.w.mBuilder.GetErrorText();
    }
    // A new rig is used, so the error of the first build cannot satisfy the second check.
    MidiRig rig;
    std::string document = ListDocument();
    const std::size_t at = document.find(" slider-text-color=\"FFFFFFFF\"");
    // The attribute is removed together with its leading space, which leaves a well-formed
    // document lacking just this value.
    document.erase(at, std::strlen(" slider-text-color=\"FFFFFFFF\""));
    EXPECT_FALSE(rig.w.Build(document));
    EXPECT_NE(rig.w.mBuilder.GetErrorText().find("slider-text-color"), std::string::npos)
        << rig.w.mBuilder.GetErrorText();
}

// ---- The cells ----

TEST(MidiAssignmentCells, TypedControllerMovesTheAssignment)
{
    struct Case
    {
        const char* typed;
        int32_t expected; // where the assignment of controller 7 is afterwards
    };
    // Values above the range are clamped, so "200" ends on 127. Text without a number, and an
    // empty text, move the assignment to controller 0. Typing the present number leaves it in
    // place.
    const Case cases[] = {{"200", 127}, {"7", 7}, {"12", 12}, {"", 0}, {"x", 0}, {"0", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        MidiRig rig;
        rig.Config("Default", {{7, 0, 100}});
        rig.manager.SetCurrentConfig("Default");
        ASSERT_TRUE(rig.Build());
        rig.Show();
        rig.Type(*rig.Row(0).mControllerCell, c.typed);
        EXPECT_EQ(rig.ParamAt(c.expected, 0), 100);
        // For the typed "7" the old cell and the new one are the same, so it must not be free.
        if (c.expected != 7)
        {
            EXPECT_EQ(rig.ParamAt(7, 0), -1);
        }
        rig.Tick();
        // The move must leave one row, not an old and a new one. The cell is fetched again because
        // the tick rebuilt the row.
        ASSERT_EQ(rig.List().GetNbRows(), 1);
        EXPECT_EQ(rig.Row(0).mControllerCell->GetText(), std::to_string(c.expected));
    }
    // Leading blanks and a sign are read, and whatever follows the digits is ignored: "  -5x" is
    // -5, clamped to 0, and "+64abc" is 64. Without digits there is no value at all; the fallback
    // to 0 seen in the cases above happens in the cell.
    EXPECT_EQ(MidiAssignementCC::ReadController("  -5x"), 0);
    EXPECT_EQ(MidiAssignementCC::ReadController("+64abc"), 64);
    EXPECT_FALSE(MidiAssignementCC::ReadController("abc").has_value());
}

TEST(MidiAssignmentCells, ChannelMenuMovesTheAssignmentAndItsOwnChannelChangesNothing)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    MidiRig rig;
    rig.Config("Default", {{7, 0, 100}});
    rig.manager.SetCurrentConfig("Default");
    ASSERT_TRUE(rig.Build());
    rig.Show();

    // Menu ids are channel numbers counted from 1, so answer 1 is channel 0, where the assignment
    // already is. It must not be removed and lost in a move onto itself.
    rig.answers = {1};
    rig.w.Click(rig.CentreOf(*rig.Row(0).mChannelCell));
    ASSERT_EQ(rig.menusShown.size(), 1u);
    EXPECT_EQ(rig.ItemsText(rig.menusShown[0]).size(), 16u);
    EXPECT_EQ(rig.ItemsText(rig.menusShown[0])[15], "16 16");
    EXPECT_EQ(rig.ParamAt(7, 0), 100);

    // Answer 5 is the stored channel 4, and the rebuilt row shows it as 5 again.
    rig.answers = {5};
    rig.w.Click(rig.CentreOf(*rig.Row(0).mChannelCell));
    EXPECT_EQ(rig.ParamAt(7, 0), -1);
    EXPECT_EQ(rig.ParamAt(7, 4), 100);
    rig.Tick();
    EXPECT_EQ(rig.RowsText(), std::vector<std::string>{"5 7 100"});
}

TEST(MidiAssignmentCells, MoveOntoAnOccupiedCellFreesItsParameterKeepsTheRangeAndArrivesAbsolute)
{
    MidiRig rig;
    rig.Config("Default", {{7, 0, 100}, {1, 0, 200}});
    rig.manager.SetCurrentConfig("Default");
    ASSERT_TRUE(rig.Build());
    rig.manager.SetAssignmentRange(0.2f, 0.8f, 7, 0, false);
    rig.manager.SetAssignmentRelative(true, 7, 0, false);
    // The order is checked first because the typing below relies on controller 7 being row 1.
    ASSERT_EQ(rig.RowsText(), (std::vector<std::string>{"1 1 200", "1 7 100"}));

    // Controller 1 on this channel belongs to parameter 200, so the move pushes that parameter
    // out.
    rig.Type(*rig.Row(1).mControllerCell, "1");
    const MidiConfig& config = rig.manager.GetCurrentOrEditedConfig(false);
    EXPECT_EQ(config.GetAssignedParam(1, 0), 100);
    EXPECT_EQ(config.GetAssignedParam(7, 0), -1);
    EXPECT_EQ(config.FindParamAssignment(200), nullptr);
    // The tolerance is half a step of 1/127, so a range rounded to controller steps still passes:
    // 0.2 becomes 25/127, about 0.197.
    EXPECT_NEAR(config.GetAssignmentMin(1, 0), 0.2f, 0.5f / 127);
    EXPECT_NEAR(config.GetAssignmentMax(1, 0), 0.8f, 0.5f / 127);
    // The range travels with the assignment, the relative mode does not.
    EXPECT_FALSE(config.IsAssignmentRelative(1, 0));
    // The displaced row is marked at once, while the moved one is rebuilt on the tick; hence the
    // two comparisons.
    EXPECT_EQ(rig.RowsText()[0], "lost 200");
    rig.Tick();
    EXPECT_EQ(rig.RowsText(), (std::vector<std::string>{"lost 200", "1 1 100"}));
}

TEST(MidiAssignmentCells, MaxDraggedThirtyPixelsDownFromFullGivesSeventyHundredthsWithItsUnit)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    MidiRig rig;
    rig.Config("Default", {{7, 0, 100}});
    rig.manager.SetCurrentConfig("Default");
    rig.w.mGenerator.mParams[100].mName = "P100";
    rig.w.mGenerator.mParams[100].mUnit = "%";
    ASSERT_TRUE(rig.Build());
    rig.Show();

    MidiMinMaxSlider& max = *rig.Row(0).mMaxSlider;
    EXPECT_EQ(max.GetText(), "1.00%");
    const juce::Point<float> at = rig.CentreOf(max);
    // The pointer is first moved over the slider with no button down, then pressed at the same
    // point, so the slider sees the order of events that a real mouse gives.
    rig.w.Mouse(at);
    rig.w.Mouse(at, juce::ModifierKeys::leftButtonModifier);
    // The drag goes down in six steps of 5 pixels. At a hundredth per pixel, 30 pixels take 1.00
    // down to 0.70.
    for (int dy = 5; dy <= 30; dy += 5)
        rig.w.Mouse(at.translated(0.0f, static_cast<float>(dy)), juce::ModifierKeys::leftButtonModifier);
    // The same position without the button modifier is the release.
    rig.w.Mouse(at.translated(0.0f, 30.0f));
    EXPECT_NEAR(rig.manager.GetCurrentOrEditedConfig(false).GetAssignmentMax(7, 0), 0.70f, 0.5f / 127);
    // The slider itself must hold 0.70 closely. The configuration is given half a controller step
    // of tolerance, since 0.70 would round to 89/127, about 0.701.
    EXPECT_NEAR(max.GetValue(), 0.70f, 1e-4f);
    EXPECT_EQ(max.GetText(), "0.700%");
    // Dragging the maximum must not touch the other end of the range.
    EXPECT_EQ(rig.manager.GetCurrentOrEditedConfig(false).GetAssignmentMin(7, 0), 0.0f);
}

// ---- The toolbar ----

TEST(MidiConfigToolbar, MenuItemsFollowTheConfigurationState)
{
    struct Case
    {
        const char* what;
        std::function<void(MidiRig&)> before; // before the editor is built
        std::function<void(MidiRig&)> after;  // with the editor open
        const char* label;
        std::vector<std::string> items;
    };
    const auto nothing = [](MidiRig&) {};
    // Items 1 to 5 are fixed commands and the configurations follow from 6. Saving in place is
    // enabled only while there are edits, and the name then carries an asterisk. The tick marks
    // the current configuration only while it is unmodified: "Live" has it in the third case and
    // not in the fourth.
    const std::vector<Case> cases = {
        {"Default alone, no user configuration", [](MidiRig& rig) { rig.manager.SetCurrentConfig("Default"); },
         nothing, "Default",
         {"1 Save Current Config As... ", "2 Save Current Config (off)", "3 Delete Current Config (off)",
          "4 Import Config", "5 Export Current Config (off)"}},
        {"learned while Default is current",
         [](MidiRig& rig)
         {
             rig.Config("Default", {{7, 0, 100}});
             rig.manager.SetCurrentConfig("Default");
         },
         [](MidiRig& rig)
         {
             // Learning needs a selected parameter and the learn mode before the event arrives.
             // The edit does not go into "Default": it opens a new configuration, "User1", which
             // is not in the menu yet.
             rig.manager.SelectParamForAssignment(200);
             rig.manager.SetMidiLearnOn(true);
             rig.manager.HandleMidiLearnEvent(10, 0);
         },
         "User1*",
         {"1 Save Current Config As... ", "2 Save Current Config", "3 Delete Current Config", "4 Import Config",
          "5 Export Current Config", "6 Default"}},
        {"a user configuration, unmodified",
         [](MidiRig& rig)
         {
             rig.Config("Default", {});
             rig.Config("Live", {{7, 0, 100}});
             rig.manager.SetCurrentConfig("Live");
         },
         nothing, "Live",
         {"1 Save Current Config As... ", "2 Save Current Config (off)", "3 Delete Current Config",
          "4 Import Config", "5 Export Current Config", "6 Default", "7 Live [x]"}},
        {"a user configuration, modified",
         [](MidiRig& rig)
         {
             rig.Config("Default", {});
             rig.Config("Live", {{7, 0, 100}});
             rig.manager.SetCurrentConfig("Live");
         },
         [](MidiRig& rig) { rig.manager.SetAssignmentRange(0.0f, 0.5f, 7, 0, false); }, "Live*",
         {"1 Save Current Config As... ", "2 Save Current Config", "3 Delete Current Config", "4 Import Config",
          "5 Export Current Config", "6 Default", "7 Live"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MidiRig rig;
        c.before(rig);
        ASSERT_TRUE(rig.Build());
        c.after(rig);
        // The name follows the notifications by itself.
        EXPECT_EQ(rig.Label(), c.label);
        // No answer is queued, so the menu is answered with 0 and no command runs after it has
        // been recorded.
        rig.Bar().ShowConfigMenu();
        ASSERT_EQ(rig.menusShown.size(), 1u);
        EXPECT_EQ(rig.ItemsText(rig.menusShown[0]), c.items);
        EXPECT_EQ(rig.menuTargets[0], rig.Bar().FindChild("Toolbar_MidiConfig_MidiMenu", true));
    }
}

TEST(MidiConfigToolbar, SaveAsRefusesReservedNamesAndAsksBeforeOverwriting)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    MidiRig rig;
    rig.Config("Default", {{7, 0, 100}});
    rig.Config("Live", {{1, 0, 300}});
    rig.manager.SetCurrentConfig("Default");
    ASSERT_TRUE(rig.Build());
    rig.Show();
    // An edit made on "Default" continues in "User1", so there is something unsaved to store under
    // a new name.
    rig.manager.SetAssignmentRange(0.0f, 0.5f, 7, 0, false);
    ASSERT_EQ(rig.Label(), "User1*");

    // A fatal assertion in here leaves just the lambda, not the test. Discard must be hidden,
    // because Save As was asked for by the user and is not a question about leaving edits behind.
    const auto saveAs = [&rig](const std::string& name)
    {
        rig.answers = {MidiConfigMenu::kSaveAs};
        rig.Bar().ShowConfigMenu();
        ASSERT_TRUE(rig.Bar().GetSavePopup()->isVisible());
        EXPECT_FALSE(rig.Bar().GetDiscardButton()->isVisible());
        rig.Bar().GetNameEditor()->GetEditor().setText(juce::String(name), true);
        rig.w.Click(rig.CentreOf(*rig.Bar().GetSavePopup()->FindChild("MidiConfig Save Buttons Ok", true)));
    };
    saveAs("Empty");
    EXPECT_TRUE(rig.Message().isVisible());
    EXPECT_EQ(rig.Message().GetMessage(), "This config name is reserved");
    // The refusal must leave nothing behind: no configuration of that name, and the current one
    // still the edited "User1".
    EXPECT_FALSE(rig.manager.HasConfig("Empty"));
    EXPECT_EQ(rig.manager.GetCurrentConfigName(), "User1");
    // The message is closed before the next attempt, which needs the popup for its own question.
    rig.ClickMessageButton(0);

    saveAs("Live");
    EXPECT_EQ(rig.Message().GetMessage(), "This config name is already in use. Overwrite ?");
    // While the question is open, "Live" must still be the stored one.
    EXPECT_EQ(rig.manager.FindConfig("Live").GetAssignedParam(1, 0), 300);
    rig.ClickMessageButton(0);
    EXPECT_EQ(rig.manager.GetCurrentConfigName(), "Live");
    // Overwriting replaces and does not merge: controller 7 arrives with its edited maximum of
    // 0.5, and the old assignment of controller 1 is gone.
    EXPECT_EQ(rig.manager.FindConfig("Live").GetAssignedParam(7, 0), 100);
    EXPECT_EQ(rig.manager.FindConfig("Live").GetAssignedParam(1, 0), -1);
    EXPECT_NEAR(rig.manager.FindConfig("Live").GetAssignmentMax(7, 0), 0.5f, 0.5f / 127);
    EXPECT_EQ(rig.Label(), "Live");
}

TEST(MidiConfigToolbar, SwitchingAwayFromEditsAsksAndSaveOrDiscardDoWhatTheySay)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    // Each answer gets a rig of its own, because the first run changes the stored configurations.
    for (const bool save : {true, false})
    {
        SCOPED_TRACE(save ? "Save" : "Discard");
        MidiRig rig;
        rig.Config("Default", {{7, 0, 100}});
        rig.Config("Live", {{1, 0, 300}});
        rig.manager.SetCurrentConfig("Live");
        ASSERT_TRUE(rig.Build());
        rig.Show();
        rig.manager.SetAssignmentRange(0.0f, 0.25f, 1, 0, false);
        EXPECT_EQ(rig.Label(), "Live*");

        rig.answers = {MidiConfigMenu::kFirstConfig}; // "Default"
        rig.Bar().ShowConfigMenu();
        // The menu choice alone must not switch: until the question is answered, "Live" stays
        // current with its edits.
        EXPECT_EQ(rig.manager.GetCurrentConfigName(), "Live");
        ASSERT_TRUE(rig.Message().isVisible());
        EXPECT_EQ(rig.Message().GetMessage(), "Would you like to save your current MIDI config ?");
        // Save is index 1 and Discard index 0, which the click below depends on.
        EXPECT_EQ(rig.Message().GetButton(1)->GetText(), "Save");
        EXPECT_EQ(rig.Message().GetButton(0)->GetText(), "Discard");
        rig.ClickMessageButton(save ? 1 : 0);

        EXPECT_EQ(rig.manager.GetCurrentConfigName(), "Default");
        EXPECT_EQ(rig.Label(), "Default");
        // Both answers lead to "Default"; the difference is in "Live", which has the edited
        // maximum of 0.25 after Save and still its full 1.0 after Discard.
        EXPECT_NEAR(rig.manager.FindConfig("Live").GetAssignmentMax(1, 0), save ? 0.25f : 1.0f, 0.5f / 127);
        EXPECT_EQ(rig.RowsText(), std::vector<std::string>{"1 7 100"});
    }
}

TEST(MidiConfigToolbar, AbsoluteOrRelativeFromTheRowMenuMarksTheNameAtOnce)
{
    MidiRig rig;
    rig.Config("Default", {});
    rig.Config("Live", {{7, 0, 100}});
    rig.manager.SetCurrentConfig("Live");
    ASSERT_TRUE(rig.Build());
    EXPECT_EQ(rig.Label(), "Live");
    rig.List().ApplyRowMenuChoice(0, MidiAssignmentResultList::kItemRelative);
    EXPECT_TRUE(rig.manager.GetCurrentOrEditedConfig(false).IsAssignmentRelative(7, 0));
    // There is no tick in between, so the asterisk has to come with the change itself, not with
    // the list's delayed rebuild.
    EXPECT_EQ(rig.Label(), "Live*");
}

TEST(MidiConfigToolbar, ExportNamesTheConfigurationAfterTheFileAndFailuresAreTold)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "solvane-midi-export";
    // Removed first as well as last, so that files left by an interrupted run cannot influence
    // this one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    MidiRig rig;
    rig.Config("Default", {{7, 0, 100}});
    rig.manager.SetCurrentConfig("Default");
    ASSERT_TRUE(rig.Build());
    // Just the last extension is taken off, so "Live.set.xml" gives "Live.set". A dot in a folder
    // name does not count: "/a.b/Live" gives "Live".
    EXPECT_EQ(MidiConfigMenu::ExportName("/a/Live.set.xml"), "Live.set");
    EXPECT_EQ(MidiConfigMenu::ExportName("/a.b/Live"), "Live");

    const std::filesystem::path file = folder / "Live.set.xml";
    { std::ofstream(file) << "the older export"; }
    // The file already holds other text, so the export also has to replace existing contents.
    rig.chosenFile = juce::File(file.string());
    rig.answers = {MidiConfigMenu::kExport};
    rig.Bar().ShowConfigMenu();
    ASSERT_EQ(rig.dialogs.size(), 1u);
    EXPECT_EQ(rig.dialogs[0].mTitle, "Export MIDI Configuration");
    EXPECT_EQ(rig.dialogs[0].mPattern, "*.xml");
    EXPECT_NE(rig.dialogs[0].mFlags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
    // A second manager reads the file back. It knows none of the names of the first, so finding
    // "Live.set" shows that the name was written to the file, although the exported configuration
    // is called "Default".
    LearnManager reader;
    ASSERT_TRUE(reader.ImportMIDIConfigFromFile(file.string()));
    EXPECT_TRUE(reader.HasConfig("Live.set"));
    EXPECT_EQ(reader.FindConfig("Live.set").GetAssignedParam(7, 0), 100);
    EXPECT_FALSE(rig.Message().isVisible());

    // A file that is no configuration: the import says so and lists nothing new.
    const std::filesystem::path bad = folder / "bad.xml";
    { std::ofstream(bad) << "<not a midi config"; }
    rig.chosenFile = juce::File(bad.string());
    rig.answers = {MidiConfigMenu::kImport};
    rig.Bar().ShowConfigMenu();
    EXPECT_EQ(rig.dialogs.back().mTitle, "Import MIDI Configuration File ");
    EXPECT_TRUE(rig.Message().isVisible());
    EXPECT_NE(rig.Message().GetMessage().find("bad.xml"), std::string::npos) << rig.Message().GetMessage();
    // Only "Default" may be counted: the failed import must not leave an empty or half-read
    // configuration behind.
    EXPECT_EQ(rig.manager.GetConfigCount(), 1);

    // An export into a folder that is not there: told, and the earlier file stays whole.
    rig.Message().Close("");
    // The folder "missing" is never created, so the file cannot be written.
    rig.chosenFile = juce::File((folder / "missing" / "x.xml").string());
    rig.answers = {MidiConfigMenu::kExport};
    rig.Bar().ShowConfigMenu();
    EXPECT_TRUE(rig.Message().isVisible());
    EXPECT_TRUE(reader.ImportMIDIConfigFromFile(file.string()));
    std::filesystem::remove_all(folder);
}

TEST(MidiConfigToolbar, DeletingMakesDefaultCurrentAndRebuildsTheList)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    MidiRig rig;
    rig.Config("Default", {{7, 0, 100}});
    rig.Config("Live", {{1, 0, 300}, {2, 0, 400}});
    rig.manager.SetCurrentConfig("Live");
    ASSERT_TRUE(rig.Build());
    rig.Show();
    // The starting point for the final check: "Live" shows two rows, "Default" will show one.
    ASSERT_EQ(rig.List().GetNbRows(), 2);

    rig.answers = {MidiConfigMenu::kDelete};
    rig.Bar().ShowConfigMenu();
    EXPECT_EQ(rig.Message().GetMessage(), "Are you sure you want to delete this config?");
    // Button 0 confirms the deletion; the menu choice by itself only asks.
    rig.ClickMessageButton(0);
    EXPECT_FALSE(rig.manager.HasConfig("Live"));
    EXPECT_EQ(rig.manager.GetCurrentConfigName(), "Default");
    EXPECT_EQ(rig.Label(), "Default");
    // The list follows without a tick, since switching configurations rebuilds it directly.
    EXPECT_EQ(rig.RowsText(), std::vector<std::string>{"1 7 100"});
}

TEST(MidiConfigToolbar, SwitchPublishesRemovalsThenAssignmentsThenTellsTheListeners)
{
    MidiRig rig;
    rig.Config("Default", {{7, 0, 100}});
    rig.Config("Live", {{1, 2, 300}, {5, 0, 400}});
    rig.manager.SetCurrentConfig("Default");
    std::vector<std::string> trace;
    // Records and listener calls go into one vector, so a single comparison proves their order
    // relative to each other.
    rig.w.mGenerator.mOnRecord = [&trace](int32_t id, const Velmora::VeziVarozedOra::DeclarativeUI::IParameterController::DataBlock& block)
    {
        if (id == kRecordParam)
            trace.push_back(RecordText(block));
    };
    ASSERT_TRUE(rig.Build());
    // Of the listener's calls only the change of configuration is traced. The other overrides are
    // there because the interface asks for them, and they stay empty so as not to disturb the
    // sequence.
    struct Tracer : MidiConfigManager::IListener
    {
        std::vector<std::string>& trace;
        explicit Tracer(std::vector<std::string>& t) : trace(t) {}
        void OnMidiConfigChanged() override { trace.push_back("listeners: config changed"); }
        void OnParamSelectedForAssignment(int32_t) override {}
        void OnAssignmentChanged(int32_t, int32_t, int32_t, float, float) override {}
        void OnAssignmentRangeChanged(int32_t, int32_t, float, float) override {}
    } tracer(trace);
    // The manager keeps a bare pointer, so the tracer is taken out again below, before it goes out
    // of scope.
    rig.manager.GetListeners().insert(&tracer);
    // Drops whatever Build published, so that the trace begins with the switch.
    trace.clear();

    rig.answers = {MidiConfigMenu::kFirstConfig + 1}; // "Live"
    rig.Bar().ShowConfigMenu();
    rig.manager.GetListeners().erase(&tracer);
    // Controller by controller, each over its channels; the list rebuilds by channel.
    EXPECT_EQ(trace, (std::vector<std::string>{"record 100 cc-1 ch-1", "record -1 cc-1 ch-1",
                                               "record 300 cc1 ch2 0..127", "record 400 cc5 ch0 0..127",
                                               "listeners: config changed"}));
    EXPECT_EQ(rig.RowsText(), (std::vector<std::string>{"1 5 400", "3 1 300"}));
}

TEST(MidiConfigToolbar, OnlyTheMainEditorHasOneAndItNeedsItsSavePopup)
{
    // The editor of engine slot 1 gets a plain component for the element.
    class SlotBuilder : public Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder
    {
    public:
        // The last argument given to UIBuilder is the engine slot, the one thing that makes this
        // builder differ for the toolbar. The overrides below return nothing because the test
        // needs neither parameters nor presets.
        SlotBuilder(IMidiAssignmentManager* manager, Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent* root)
            : UIBuilder(nullptr, manager, root, 1)
        {
        }
        Velmora::VeziVarozedOra::DeclarativeUI::IParameterController* CreateParameterController(
            int32_t, Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent*,
            Velmora::VeziVarozedOra::DeclarativeUI::IViewControlled*) override
        {
            return nullptr;
        }
        bool RebindParameterController(Velmora::VeziVarozedOra::DeclarativeUI::IParameterController*, int32_t) override
        {
            return false;
        }
        Velmora::VeziVarozedOra::Preset::IPresetManager* GetPresetManager() override { return nullptr; }
    };
    {
        MidiRig rig;
        // This builder works on the rig's root but not with the rig's own builder, so the document
        // is written to the tree and read from there by hand.
        SlotBuilder builder(&rig.manager, &rig.w.mRoot);
        rig.w.mTree.Write("Slot_gui.xml", "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                                              ToolbarDocument() + "</components></rootnode>");
        ASSERT_TRUE(builder.BuildUI(rig.w.mTree.Root() + "Slot_gui.xml", "", false)) << builder.GetErrorText();
        // The element must still produce a component under its name, so that the layout stays
        // complete; only its type is not the toolbar's.
        ASSERT_NE(builder.GetComponent("MidiBar"), nullptr);
        EXPECT_EQ(dynamic_cast<VelmoraToolbarMidiConfig*>(builder.GetComponent("MidiBar")), nullptr);
        // The components are deleted while the builder that made them still exists; it is
        // destroyed at the end of this block, before the rig.
        rig.w.mRoot.DeleteAllSmartChildren();
    }
    MidiRig bare;
    // The cut drops both popups, and the error has to name the save popup.
    EXPECT_FALSE(bare.w.Build(ToolbarDocument().substr(0, ToolbarDocument().find("<smartcomponent title=\"MidiSavePopup\""))));
    EXPECT_NE(bare.w.mBuilder.GetErrorText().find("Mandatory component midiconfig save popup not found"),
              std::string::npos)
        << bare.w.mBuilder.GetErrorText();
}
