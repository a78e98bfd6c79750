// The tutorial editor's window over a temporary tutorial folder: the content's layout numbers,
// the step list and step editor, the toolbar's menu, naming and delete rows, and the parser run
// with a stand-in parser script.

#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorWindow.h"

#include "ParamControllerFakes.h"
#include "common/FileBytes.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "vezivarozedora/PresetBrowserRig.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Tutorials/TutorialAction.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/SubstepComponent.h"
#include "vezivarozedora/src/dialogs/VelmoraDialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Last: the X headers define names such as None.
#include "XTestPointer.h"

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::TutoEditor;
using DeclarativeUI::SmartComponent;
namespace fs = std::filesystem;

namespace
{
// The tests call this after triggerClick() and after setText() with a notification, because JUCE
// posts both as messages: their effect is only there once the message loop has run for a while.
void PumpEditor(int ms)
{
    SolvaneTest::XTestPointer::Pump(ms);
}

// A tutorial folder, the player over it, and the editor window; menus are answered by the test.
struct EditorRig
{
    // With withEngine false the window gets a null player, since action.get() is then null, and
    // that is how the cases without a player are made. The player is built before the window
    // because the window takes its raw pointer.
    explicit EditorRig(bool withEngine = true)
    {
        fs::create_directories(tutorials);
        builder.SetRootComponent(&root);
        if (withEngine)
        {
            TutorialAction::Setup setup;
            setup.mBuilder = &builder;
            setup.mTutorialsFolder = tutorials.string();
            action = std::make_unique<TutorialAction>(std::move(setup));
        }
        window = std::make_unique<TutoEditorWindow>(manager, action.get(), nullptr, builder);
        // No popup opens in these tests: the menu and its completion callback are parked in the
        // rig, and Choose() later calls the callback with an id. The lambda keeps this, so a rig
        // has to stay where it was built.
        Toolbar().SetMenuShower([this](juce::PopupMenu menu, juce::Component&, std::function<void(int)> done) {
            shownMenu = std::make_unique<juce::PopupMenu>(std::move(menu));
            answer = std::move(done);
        });
    }
    // Writes name.xml into the tutorial folder and has the player, if there is one, read the
    // folder again, so that the Load submenu and lookups by name know the file. Writing a name a
    // second time replaces its text. The returned path is what OpenTuto() takes.
    std::string Tutorial(const std::string& name, const std::string& text)
    {
        const fs::path path = tutorials / (name + ".xml");
        SolvaneTest::WriteBytes(path, text);
        if (action)
            action->ReloadTutos(nullptr);
        return path.string();
    }
    ContentWindow& Content() { return window->GetContent(); }
    TutoEditorToolbar& Toolbar() { return Content().GetToolbar(); }
    TutoEditorController& Controller() { return window->GetController(); }
    // "Menu", then the item of that id.
    void Choose(int id)
    {
        // triggerClick() only posts the click, so the menu shower runs during the pump below and
        // not inside this call.
        Toolbar().GetMenuButton().triggerClick();
        PumpEditor(20);
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes
        // on to its next line.
        ASSERT_TRUE(answer) << "the menu was shown";
        // The callback is taken out and the member cleared before it is called. A moved-from
        // std::function has no specified content, so without the explicit null a later Choose()
        // could pass its check on an old answer even though no menu was shown.
        auto done = std::move(answer);
        answer = nullptr;
        done(id);
    }

    // Member order matters from here on: temp comes before the path made from it, generator before
    // the builder that takes it, and action before window. Destruction runs backwards, so the
    // window goes before the player it points to, and the temporary folder goes last.
    SolvaneTest::TempDir temp;
    fs::path tutorials = temp / "resources/gui_xml/tutorials";
    SolvaneTest::FakeGenerator generator;
    SolvaneTest::FakeBuilder builder{generator};
    SmartComponent root{DeclarativeUI::UIBuilder::kRootComponentName};
    SolvaneTest::PrefsManager manager;
    std::unique_ptr<TutorialAction> action;
    std::unique_ptr<TutoEditorWindow> window;
    std::unique_ptr<juce::PopupMenu> shownMenu;
    std::function<void(int)> answer;
};

// A menu as "New Duplicate Load[a b] | Parse ..." with ids: "text:id", submenus in brackets.
std::string MenuText(const juce::PopupMenu& menu)
{
    // Submenus are rendered by recursion and show no id of their own. An empty one becomes
    // "Load[]", and one with two tutorials "Load[alpha:8 beta:9]".
    std::string text;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        // The space goes before each item except the first, so neither the whole text nor a
        // bracketed submenu has a blank at its edges.
        text += text.empty() ? "" : " ";
        if (item.isSeparator)
            text += "|";
        else if (item.subMenu != nullptr)
            text += item.text.toStdString() + "[" + MenuText(*item.subMenu) + "]";
        else
            text += item.text.toStdString() + ":" + std::to_string(item.itemID);
    }
    return text;
}

// The titles are single letters so that an order can be read at a glance after moves and deletes.
// Only the first step has a text, which gives the step editor exactly one row when the tutorial is
// opened.
const char* const kFourSteps = "<rootnode><screen cond=\"next\" title=\"A\"><body text=\"first\" style=\"body\"/></screen>"
                               "<screen cond=\"next\" title=\"B\"/><screen cond=\"next\" title=\"C\"/>"
                               "<screen cond=\"next\" title=\"D\"/></rootnode>";

std::vector<std::string> Titles(const TutoEditorController& c)
{
    // The titles are copied, so a list taken before a click can be compared with the steps after
    // it.
    std::vector<std::string> titles;
    for (const TutoStep& step : c.GetSteps())
        titles.push_back(step.mTitle);
    return titles;
}
}

// The content's layout at width 900, the step rows' texts and the text rows' styles.
TEST(TutoEditorWindow, LayoutNumbersOfTheListAndItsRows)
{
    // Declared before the rig so that JUCE's message manager exists before the first component and
    // outlives the last one.
    juce::ScopedJuceInitialiser_GUI juce;
    EditorRig rig;
    ContentWindow& content = rig.Content();
    content.setSize(900, 600);
    EXPECT_EQ(rig.window->getName(), "Tutorial Editor");
    EXPECT_TRUE(rig.window->isResizable());
    EXPECT_FALSE(rig.window->isAlwaysOnTop());

    // Closed: nothing to edit, no rows.
    EXPECT_FALSE(content.GetStepEditor().isVisible());
    // The casts give the three buttons one common pointer type, which the braced list needs for
    // its element type to be deduced.
    for (juce::Component* button : {static_cast<juce::Component*>(&content.GetNewStepButton()),
                                    static_cast<juce::Component*>(&content.GetMoveUpButton()),
                                    static_cast<juce::Component*>(&content.GetMoveDownButton())})
        EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(content.GetItems().empty());

    const std::string path = rig.Tutorial("four", kFourSteps);
    ASSERT_TRUE(rig.Controller().OpenTuto(path)) << rig.Controller().GetLastError();
    // The first step goes: ids 1, 2, 3 are left.
    rig.Controller().DeleteStep(0);
    // An ASSERT and not an EXPECT, because the table below indexes item 2 and would read past the
    // end if a row were missing.
    ASSERT_EQ(content.GetItems().size(), 3u);
    EXPECT_TRUE(content.GetStepEditor().isVisible());

    struct Bounds
    {
        const char* what;
        juce::Component* component;
        juce::Rectangle<int> expected;
    };
    // Bounds are relative to each component's parent. The rows are 35 high, so three make the list
    // 105 high and the third starts at 2 * 35 = 70. The viewport's 540 is the 600 of the content
    // less 30 for the toolbar above and 30 for the buttons below. Cancel at x 460 lies beyond the
    // toolbar's present width of 300; the bar is 900 wide while its naming row is shown, as
    // ToolbarCases checks.
    const Bounds table[] = {
        {"toolbar", &content.GetToolbar(), {0, 0, 300, 30}},
        {"viewport", &content.GetViewport(), {0, 30, 280, 540}},
        // Its place inside the viewport is the viewport's: scrolled to the top.
        {"step list", &content.GetStepList(), {0, 0, 260, 105}},
        {"third item", content.GetItems()[2].get(), {20, 70, 240, 35}},
        {"New Step", &content.GetNewStepButton(), {20, 570, 80, 30}},
        {"Move Up", &content.GetMoveUpButton(), {100, 570, 80, 30}},
        {"Move Down", &content.GetMoveDownButton(), {180, 570, 80, 30}},
        {"step editor", &content.GetStepEditor(), {300, 0, 600, 600}},
        {"item number", &content.GetItems()[2]->GetNumberLabel(), {20, 7, 50, 20}},
        {"item title", &content.GetItems()[2]->GetTitleLabel(), {90, 7, 120, 20}},
        {"item Remove", &content.GetItems()[2]->GetRemoveButton(), {170, 7, 50, 20}},
        {"toolbar Menu", &content.GetToolbar().GetMenuButton(), {0, 0, 60, 30}},
        {"toolbar title", &content.GetToolbar().GetTitleLabel(), {60, 0, 180, 30}},
        {"toolbar Save", &content.GetToolbar().GetSaveButton(), {240, 0, 60, 30}},
        {"name Cancel", &content.GetToolbar().GetCancelButton(), {460, 0, 60, 30}},
    };
    for (const Bounds& b : table)
        EXPECT_EQ(b.component->getBounds(), b.expected) << b.what;

    // Ids start at 0 when the tutorial is opened and stay with their step, so after the first step
    // is deleted the row at index 2 still holds id 3.
    const TutoStepItem& third = *content.GetItems()[2];
    EXPECT_EQ(third.GetStepId(), 3);
    EXPECT_EQ(content.GetItems()[2]->GetNumberLabel().getText(), "Step 3: ") << "the position, not the id";
    // Deleting the current first step makes the step that moves into its place current.
    EXPECT_TRUE(content.GetItems()[0]->IsCurrent());
    EXPECT_FALSE(third.IsCurrent());

    // Sixty characters with line feeds: the first fifty, without them.
    std::string title;
    // Each round adds nine equal letters and a line feed, so the feeds sit at 9, 19, 29, 39, 49
    // and 59. The cut to fifty comes before the feeds are dropped: fifty less five leaves 45
    // letters ending in "e". Dropping them first would have left room for five "f" as well.
    for (int i = 0; i < 6; ++i)
        title += std::string(9, static_cast<char>('a' + i)) + "\n";
    ASSERT_EQ(title.size(), 60u);
    // The step is changed behind the controller's back, so the row shows the new title only after
    // the explicit Refresh().
    rig.Controller().GetSteps()[1].mTitle = title;
    content.Refresh();
    EXPECT_EQ(content.GetItems()[1]->GetTitleLabel().getText(), "aaaaaaaaabbbbbbbbbcccccccccdddddddddeeeeeeeee");
    EXPECT_EQ(content.GetItems()[1]->GetTitleLabel().getText().length(), 45) << "five line feeds of the fifty";

    // Step editor at 600 by 600: the select rows and the bottom bar.
    TutoStepEditor& editor = content.GetStepEditor();
    // At this width the bottom bar's buttons are 100 wide, and the last two, at 400 and 500, end
    // exactly at the editor's right edge of 600. Their top at 570 plus a height of 30 reaches its
    // lower edge.
    EXPECT_EQ(editor.GetButtonWidth(), 100);
    EXPECT_EQ(editor.GetSelectButton(0).getBounds(), juce::Rectangle<int>(20, 50, 75, 30));
    EXPECT_EQ(editor.GetSelectButton(1).getBounds(), juce::Rectangle<int>(105, 50, 75, 30));
    // The height works out to 334, so the viewport spans y 115 to 449; 20 + 570 leaves a margin of
    // 10 at the right.
    EXPECT_EQ(editor.GetTextViewport().getBounds(), juce::Rectangle<int>(20, 115, 570, 499 - 20 - 30 - 115));
    EXPECT_EQ(editor.GetAddTextButton().getBounds(), juce::Rectangle<int>(0, 570, 100, 30));
    EXPECT_EQ(editor.GetComponentSelectionButton().getBounds(), juce::Rectangle<int>(400, 570, 100, 30));
    EXPECT_EQ(editor.GetZonesButton().getBounds(), juce::Rectangle<int>(500, 570, 100, 30));
}

// A text of style 2 shows "body"; choosing "image" stores 8; the title editor writes the step's
// title (and its element's) without line breaks; "Add Text" adds a header text.
TEST(TutoEditorWindow, StepEditorShowsAndEditsTheCurrentStep)
{
    juce::ScopedJuceInitialiser_GUI juce;
    EditorRig rig;
    rig.Content().setSize(900, 600);
    ASSERT_TRUE(rig.Controller().OpenTuto(rig.Tutorial("four", kFourSteps)));
    TutoStepEditor& editor = rig.Content().GetStepEditor();
    // One row stands for each text of the current step, and step "A" has one. The check has to
    // stop the test, as the next line takes a reference to that row.
    ASSERT_EQ(editor.GetRows().size(), 1u);
    SubstepComponent& row = *editor.GetRows()[0];
    EXPECT_EQ(row.GetStyleBox().getText(), "body");
    EXPECT_EQ(row.GetStyleBox().getNumItems(), 9) << "no maintitle";
    EXPECT_EQ(row.GetTextEditor().getText(), "first");
    EXPECT_EQ(row.getName(), "Substep 0");
    EXPECT_EQ(editor.GetTitleLabel().getText(), "Step 1 title ");
    EXPECT_EQ(editor.GetTitleEditor().getText(), "A");
    EXPECT_EQ(editor.GetPresetLabel().getText(), "");
    for (int r = 0; r < TutoStepEditor::kRows; ++r)
    {
        EXPECT_EQ(editor.GetSelectButton(r).getButtonText(), "Select Component");
        EXPECT_FALSE(editor.GetSlotBox(r).isVisible());
    }

    // JUCE keeps combo box id 0 for "nothing selected", so the ids are the stored style plus one:
    // id 9 stores 8, and "body", stored as 2, has id 3. The synchronous notification runs the
    // listener inside this call, which is why no pump is needed before the step is read.
    row.GetStyleBox().setSelectedId(9, juce::sendNotificationSync);
    ASSERT_EQ(row.GetStyleBox().getText(), "image");
    EXPECT_EQ(rig.Controller().GetCurrentStep()->mTexts[0].mStyle, 8);

    // The true asks for a change notification, which the text editor posts, so the step has the
    // new title only after the pump. What was entered is stored as it is, line break included.
    editor.GetTitleEditor().setText("New\ntitle", true);
    PumpEditor(50);
    EXPECT_EQ(rig.Controller().GetCurrentStep()->mTitle, "New\ntitle");
    // Going to another step and back makes the editor fill itself again from the step, and the
    // line break is dropped there.
    rig.Controller().SelectStep(1);
    rig.Controller().SelectStep(0);
    EXPECT_EQ(editor.GetTitleEditor().getText(), "Newtitle") << "shown without the breaks";
    // Filling the editor counts as a change too: once its message is delivered, the title without
    // the break replaces the stored one, although nobody typed.
    PumpEditor(50);
    EXPECT_EQ(rig.Controller().GetCurrentStep()->mTitle, "Newtitle") << "and written back without them";
    ASSERT_TRUE(rig.Controller().SaveTuto());
    // The file is read back to show that the new title reached the XML element and not just the
    // step in memory.
    EXPECT_NE(SolvaneTest::ReadBytes(rig.tutorials / "four.xml").find("title=\"Newtitle\""), std::string::npos);

    // The select buttons: a row's first click picks signals for it, the same row again picks
    // nothing; "Component Selection" and the zones button switch the others off.
    const struct
    {
        int row;
        int mode;
    } presses[] = {{0, TutoEditorController::kSelectSignals},
                   {0, TutoEditorController::kSelectNone},
                   {2, TutoEditorController::kSelectSignals},
                   {4, TutoEditorController::kSelectSignals}};
    // The presses build on each other. Row 0 goes on, then off, then row 2 goes on, and row 4
    // takes over from row 2 with no press in between to switch it off. After the second press the
    // mode is none, yet the selected row is still 0.
    for (const auto& press : presses)
    {
        editor.GetSelectButton(press.row).triggerClick();
        PumpEditor(20);
        EXPECT_EQ(rig.Controller().GetSelectionMode(), press.mode) << press.row;
        EXPECT_EQ(rig.Controller().GetSelectedRow(), press.row);
        for (int r = 0; r < TutoStepEditor::kRows; ++r)
            EXPECT_TRUE(r == press.row || !editor.GetSelectButton(r).getToggleState()) << r;
    }
    // Row 4 is still picking signals at this point, so this press has to end that mode as well as
    // start its own.
    editor.GetComponentSelectionButton().triggerClick();
    PumpEditor(20);
    EXPECT_EQ(rig.Controller().GetSelectionMode(), TutoEditorController::kSelectComponents);
    EXPECT_FALSE(editor.GetSelectButton(4).getToggleState());
    EXPECT_EQ(editor.GetZonesButton().getButtonText(), "Zones Selection") << "switching closes the zones editor";
    editor.GetZonesButton().triggerClick();
    PumpEditor(20);
    EXPECT_EQ(rig.Controller().GetSelectionMode(), TutoEditorController::kSelectZones);
    EXPECT_EQ(editor.GetZonesButton().getButtonText(), "Save Zones");
    EXPECT_FALSE(editor.GetComponentSelectionButton().getToggleState());
    // The same button ends the mode it started: while zones are being edited it reads "Save
    // Zones", and a second press returns to no selection.
    editor.GetZonesButton().triggerClick();
    PumpEditor(20);
    EXPECT_EQ(rig.Controller().GetSelectionMode(), TutoEditorController::kSelectNone);
    EXPECT_EQ(editor.GetZonesButton().getButtonText(), "Zones Selection");

    editor.GetAddTextButton().triggerClick();
    PumpEditor(20);
    ASSERT_EQ(editor.GetRows().size(), 2u);
    // A new text gets style 1, which the box shows as "header"; it is appended, so the existing
    // image text keeps index 0.
    EXPECT_EQ(rig.Controller().GetCurrentStep()->mTexts[1].mStyle, 1);
    EXPECT_EQ(editor.GetRows()[1]->GetStyleBox().getText(), "header");
}

// Clicks in a shown window: a row selects its step, "Move Up" on the first and "Move Down" on the
// last change nothing, "New Step" adds after the current one, "Remove" deletes its step.
TEST(TutoEditorWindow, StepListClicks)
{
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "needs an X server of its own";
    juce::ScopedJuceInitialiser_GUI juce;
    EditorRig rig;
    ASSERT_TRUE(rig.Controller().OpenTuto(rig.Tutorial("four", kFourSteps)));
    SolvaneTest::XTestPointer pointer;
    rig.window->setTopLeftPosition(100, 100);
    // The size is given for the content and not for the window, so the frame and title bar are
    // added around the 900 by 600. The width check below confirms that the window really got it
    // before any screen position is used.
    rig.window->setContentComponentSize(900, 600);
    ASSERT_TRUE(pointer.ShowWindow(*rig.window));
    ContentWindow& content = rig.Content();
    ASSERT_EQ(content.getWidth(), 900);
    // The centre is worked out at the moment of the click, and the callers fetch the row anew each
    // time, because moves, inserts and removals change which rows exist and where they are.
    const auto click = [&](juce::Component& c) {
        pointer.Click(c.getScreenBounds().getCentre());
        PumpEditor(50);
    };
    const std::vector<std::string> before = Titles(rig.Controller());
    // Opening a tutorial makes its first step current, so this click asks for a move beyond the
    // top.
    click(content.GetMoveUpButton());
    EXPECT_EQ(Titles(rig.Controller()), before) << "the first step stays first";

    click(*content.GetItems()[3]);
    EXPECT_EQ(rig.Controller().GetCurrentIndex(), 3u);
    EXPECT_TRUE(content.GetItems()[3]->IsCurrent());
    click(content.GetMoveDownButton());
    EXPECT_EQ(Titles(rig.Controller()), before) << "the last step stays last";
    // "D" is current and changes places with "C". It stays current at its new index 2, which
    // decides where the next new step goes.
    click(content.GetMoveUpButton());
    EXPECT_EQ(Titles(rig.Controller()), (std::vector<std::string>{"A", "B", "D", "C"}));

    // Inserted after index 2, the new step lands at index 3, between "D" and "C", and not at the
    // end of the list.
    click(content.GetNewStepButton());
    ASSERT_EQ(content.GetItems().size(), 5u);
    EXPECT_EQ(Titles(rig.Controller())[3], "No Title");
    // "Remove" acts on the step of its own row, "A" here, and not on the current step, which is
    // further down.
    click(content.GetItems()[0]->GetRemoveButton());
    EXPECT_EQ(Titles(rig.Controller()), (std::vector<std::string>{"B", "D", "No Title", "C"}));
    EXPECT_EQ(content.GetItems().size(), 4u);
}

// The menu's entries; Duplicate, Cancel, then New makes the template; a taken name keeps the
// naming row with the warning; Delete asks first; "Run Tuto" plays only an open tutorial.
TEST(TutoEditorWindow, ToolbarCases)
{
    juce::ScopedJuceInitialiser_GUI juce;
    {
        EditorRig empty;
        // Id 0 is what JUCE reports for a menu closed without a choice, so this only captures the
        // menu and starts nothing.
        empty.Choose(0);
        ASSERT_NE(empty.shownMenu, nullptr);
        EXPECT_EQ(MenuText(*empty.shownMenu), "New:1 Duplicate:2 Load[] | Parse Google Docs:7 | Delete:3 Export:4 "
                                              "Export All:5 | Run Tuto:6")
            << "an empty list, an empty Load submenu";
        empty.Choose(TutoEditorToolbar::kRunTuto);
        EXPECT_FALSE(empty.action->IsTutorialLoaded()) << "nothing open, nothing played";
        EXPECT_EQ(empty.Controller().GetLastError(), "");
    }
    {
        EditorRig noEngine(false);
        noEngine.Choose(0);
        EXPECT_NE(MenuText(*noEngine.shownMenu).find("Load[] |"), std::string::npos) << "without a player";
        // A load asked for without a player says so; an entry beyond the player's list, that.
        SolvaneTest::LogCapture log;
        // The missing player has to be noticed before the index is looked at: just the first
        // message may appear, and not the one about an entry that was not found.
        noEngine.Toolbar().LoadTutoFromName(0);
        EXPECT_EQ(log.Count("gui", CLog::kError, "[LoadTutoFromName] mTutoAction is null"), 1);
        EXPECT_EQ(log.Count("TutoEditor", CLog::kError, "not found"), 0);
        EXPECT_FALSE(noEngine.Controller().IsOpen());
    }
    {
        EditorRig one;
        one.Tutorial("alpha", kFourSteps);
        SolvaneTest::LogCapture log;
        // With a single tutorial the only valid index is 0, so 1 is the first value past the end.
        one.Toolbar().LoadTutoFromName(1);
        EXPECT_EQ(log.Count("TutoEditor", CLog::kError, "[ButtonClicked] id 1 not found"), 1);
        EXPECT_FALSE(one.Controller().IsOpen());
    }

    EditorRig rig;
    rig.Content().setSize(900, 600);
    rig.Tutorial("alpha", kFourSteps);
    rig.Tutorial("beta", "<rootnode><screen cond=\"next\" title=\"Only\"/></rootnode>");
    TutoEditorToolbar& bar = rig.Toolbar();
    rig.Choose(0);
    // The Load entries are numbered from 8 in list order, after the fixed ids 1 to 7. The 40
    // characters compared end exactly at the separator behind the submenu.
    EXPECT_EQ(MenuText(*rig.shownMenu).substr(0, 40), "New:1 Duplicate:2 Load[alpha:8 beta:9] |");
    EXPECT_FALSE(bar.GetSaveButton().isVisible()) << "hidden until a tutorial is loaded";

    rig.Choose(9);
    EXPECT_TRUE(rig.Controller().IsOpen());
    EXPECT_EQ(rig.Controller().GetTutoPath(), (rig.tutorials / "beta.xml").string());
    EXPECT_EQ(bar.GetTitleLabel().getText(), "beta");
    EXPECT_TRUE(bar.GetSaveButton().isVisible());

    // Duplicate is started and cancelled to see that its flag does not survive. If it did, the New
    // that follows would copy the open "beta" and not write the template.
    rig.Choose(TutoEditorToolbar::kDuplicate);
    EXPECT_TRUE(bar.IsDuplicate());
    EXPECT_TRUE(bar.GetNameEditor().isVisible());
    EXPECT_FALSE(bar.GetMenuButton().isVisible());
    EXPECT_FALSE(rig.Content().GetStepEditor().isVisible());
    EXPECT_EQ(bar.getWidth(), 900) << "the naming row takes the whole width";
    EXPECT_TRUE(bar.getLocalBounds().contains(bar.GetCancelButton().getBounds())) << "nothing clipped";
    bar.GetCancelButton().triggerClick();
    PumpEditor(20);
    EXPECT_FALSE(bar.IsDuplicate());
    EXPECT_TRUE(bar.GetMenuButton().isVisible());
    EXPECT_EQ(bar.getWidth(), 300);
    EXPECT_TRUE(rig.Content().GetStepEditor().isVisible());

    rig.Choose(TutoEditorToolbar::kNew);
    // Set without a notification: the save button has to read the name from the editor itself when
    // it is pressed.
    bar.GetNameEditor().setText("gamma", false);
    bar.GetNameSaveButton().triggerClick();
    PumpEditor(20);
    EXPECT_EQ(SolvaneTest::ReadBytes(rig.tutorials / "gamma.xml"), TutoEditorController::kNewTutorialText)
        << "New after a cancelled Duplicate uses the template";
    EXPECT_EQ(bar.GetTitleLabel().getText(), "gamma");
    EXPECT_TRUE(bar.GetMenuButton().isVisible());
    EXPECT_FALSE(bar.GetNameWarning().isVisible());

    rig.Choose(TutoEditorToolbar::kNew);
    bar.GetNameEditor().setText("alpha", false);
    // Read before the click, so that the comparison further down would show any overwriting of the
    // existing tutorial.
    const std::string alphaBefore = SolvaneTest::ReadBytes(rig.tutorials / "alpha.xml");
    bar.GetNameSaveButton().triggerClick();
    PumpEditor(20);
    EXPECT_TRUE(bar.GetNameWarning().isVisible());
    EXPECT_EQ(bar.GetNameWarning().getText(), "Name already exists, save under another name.");
    EXPECT_FALSE(bar.GetPromptLabel().isVisible()) << "the warning stands in its place";
    EXPECT_TRUE(bar.GetNameEditor().isVisible()) << "the naming row stays";
    EXPECT_FALSE(bar.GetMenuButton().isVisible());
    EXPECT_EQ(SolvaneTest::ReadBytes(rig.tutorials / "alpha.xml"), alphaBefore);
    bar.GetCancelButton().triggerClick();
    PumpEditor(20);
    EXPECT_FALSE(bar.GetNameWarning().isVisible());

    // Delete: "No" keeps it, "Yes" deletes it.
    rig.Choose(TutoEditorToolbar::kDelete);
    // "gamma" is still the open tutorial, because the refused New opened nothing else. Choosing
    // Delete so far only replaces the step list with the question; the file goes when "Yes" is
    // clicked.
    EXPECT_TRUE(bar.GetDeleteQuestion().isVisible());
    EXPECT_FALSE(rig.Content().GetViewport().isVisible());
    bar.GetNoButton().triggerClick();
    PumpEditor(20);
    EXPECT_TRUE(fs::exists(rig.tutorials / "gamma.xml"));
    rig.Choose(TutoEditorToolbar::kDelete);
    bar.GetYesButton().triggerClick();
    PumpEditor(20);
    EXPECT_FALSE(fs::exists(rig.tutorials / "gamma.xml"));
    EXPECT_EQ(bar.GetTitleLabel().getText(), "");
    EXPECT_TRUE(rig.Content().GetViewport().isVisible());

    // Run: the open tutorial, saved, plays from its first step.
    rig.Choose(8);
    // The text is added only in memory. Finding it in the file after "Run Tuto" proves that
    // running saves first, so the player does not play an older text.
    rig.Controller().GetSteps()[0].mTexts.push_back({"Played", 2});
    rig.Choose(TutoEditorToolbar::kRunTuto);
    ASSERT_TRUE(rig.action->IsTutorialLoaded());
    EXPECT_EQ(rig.action->GetCurrentIndex(), rig.action->FindTutoIndex("alpha"));
    EXPECT_NE(SolvaneTest::ReadBytes(rig.tutorials / "alpha.xml").find("Played"), std::string::npos);

    // Export: the chooser's folder, or nothing when cancelled.
    std::vector<std::string> titles;
    juce::File chosen;
    // This chooser answers at once and reads chosen at the time of the call. A default juce::File
    // stands for a cancelled dialog, so the same function serves the cancelled and the real
    // export.
    bar.SetFolderChooser([&](const std::string& title, std::function<void(const juce::File&)> done) {
        titles.push_back(title);
        done(chosen);
    });
    rig.Choose(TutoEditorToolbar::kExport);
    const fs::path out = rig.temp / "out";
    fs::create_directories(out);
    chosen = juce::File(out.string());
    rig.Choose(TutoEditorToolbar::kExport);
    EXPECT_EQ(titles, (std::vector<std::string>{"Export current tutorial into: ", "Export current tutorial into: "}));
    EXPECT_TRUE(fs::exists(out / "alpha.xml"));
    // A single entry shows two things: the cancelled export left nothing here, and "Export" writes
    // the open tutorial alone and not "beta" with it.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1) << "one export, not two";
}

namespace
{
// A data folder with a stand-in parser: it writes its arguments, one per line, beside itself,
// then (unless told "none") one tutorial file into its output folder.
struct ParserRig : EditorRig
{
    // The base class is built first, so temp already exists when env needs it. The window exists
    // by then as well, before the variable is set.
    ParserRig() : env("XDG_DATA_HOME", (temp / "data").string()) {}
    void Install(const std::string& mode, bool executable = true)
    {
        fs::create_directories(parser);
        SolvaneTest::WriteBytes(parser / "mode", mode);
        // The arguments come as -id, the id, -o, the folder, -token and the token path, so $4 is
        // the output folder. It ends in a slash, and the shell ends the parameter after one digit,
        // so "$4parsed.xml" is a file inside that folder. The sleep keeps the run going long
        // enough for the test to see it in progress. The arguments are recorded before the mode is
        // looked at, so a run that writes no tutorial leaves them too.
        SolvaneTest::WriteBytes(parser / "parse_tuto",
                                "#!/bin/sh\n"
                                "d=$(dirname \"$0\")\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args.txt\"\n"
                                "sleep 0.3\n"
                                "[ \"$(cat \"$d/mode\")\" = none ] && exit 3\n"
                                "printf '<rootnode><screen cond=\"next\" title=\"Parsed\"/></rootnode>' > \"$4parsed.xml\"\n");
        // Mode 0644 leaves the script present but not executable, which has a message of its own.
        chmod((parser / "parse_tuto").c_str(), executable ? 0755 : 0644);
    }
    std::string Message() { return Toolbar().GetParseDialog()->GetDescription().getText().toStdString(); }
    // The tutorial folder's file names, and those of every backup beside it.
    std::set<std::string> Names(const fs::path& folder) const
    {
        std::set<std::string> names;
        // A directory_iterator throws on a missing folder; with this check the result is an empty
        // set.
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                names.insert(entry.path().filename().string());
        return names;
    }
    std::vector<fs::path> Backups() const
    {
        std::vector<fs::path> found;
        // rfind with start position 0 can only match at the very beginning, so this is a test for
        // the prefix. Backups are looked for in the parent folder, next to the tutorials and not
        // among them.
        for (const auto& entry : fs::directory_iterator(tutorials.parent_path()))
            if (entry.path().filename().string().rfind("tutorials_backup_", 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    SolvaneTest::ScopedEnv env;
    fs::path parser = temp / "data/Velmora/parse_tuto";
};
}

// The parse dialog's run: the exact argument vector, the backup, and what each outcome leaves.
TEST(TutoEditorWindow, ParserRunWithAStandInParser)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Spaces, both kinds of quotes, a variable and a semicolon: a shell given this in a command
    // line would split or expand it. It has to reach the parser as one argument.
    const std::string id = "doc one \"quoted\" 'single' $HOME;x";
    struct Case
    {
        const char* what;
        const char* mode; // "" no parser script, "folder" not even the folder
        bool executable;
        bool started;
        std::string message;
        bool whole; // the whole message, else a part of it
        std::set<std::string> tutorials;
        bool backup;
    };
    // Only a run that writes a file replaces the old tutorials. One that writes nothing leaves
    // "old.xml" in place, though its backup is still made. The last three never start, so they
    // leave neither a change nor a backup.
    const Case cases[] = {
        {"writes one file", "one", true, true, TutoEditorToolbar::kSucceeded, true, {"parsed.xml"}, true},
        {"writes nothing", "none", true, true, TutoEditorToolbar::kNoFile, true, {"old.xml"}, true},
        {"no parser", "", true, false, "parse_tuto was not found.", false, {"old.xml"}, false},
        {"not executable", "one", false, false, "parse_tuto is not executable.", false, {"old.xml"}, false},
        {"no folder", "folder", true, false, std::string(TutoEditorToolbar::kNoParser) + "<parser>/", true, {"old.xml"},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParserRig rig;
        rig.Tutorial("old", "<rootnode><screen cond=\"next\" title=\"Old\"/></rootnode>");
        // Three setups: an empty mode gives the folder without a script, "folder" gives not even
        // that, and anything else installs the script in that mode.
        if (std::string(c.mode) == "")
            fs::create_directories(rig.parser);
        else if (std::string(c.mode) != "folder")
            rig.Install(c.mode, c.executable);
        rig.Choose(TutoEditorToolbar::kParse);
        VelmoraDialog* dialog = rig.Toolbar().GetParseDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetWindowTitle(), "Parse Tutorials from Google Docs");
        EXPECT_EQ(rig.Message(), TutoEditorToolbar::kWarning);
        ASSERT_EQ(dialog->GetNumTextEditors(), 1u);
        EXPECT_EQ(dialog->GetTextEditor(0)->getText(), "Tuto ID");
        dialog->GetTextEditor(0)->setText(juce::String::fromUTF8(id.c_str()), false);

        // The return value says whether a run was started, not how it ended. The call does not
        // wait for the parser, which is why the busy state can be checked right after it.
        EXPECT_EQ(rig.Toolbar().ParseTutorials(dialog), c.started);
        if (c.started)
        {
            EXPECT_TRUE(rig.Toolbar().IsParsing());
            EXPECT_FALSE(dialog->GetButton(0)->isEnabled()) << "Parse waits for the run";
            EXPECT_EQ(rig.Message(), TutoEditorToolbar::kRunning);
            EXPECT_FALSE(rig.Toolbar().ParseTutorials(dialog)) << "one run at a time";
            // Waits at most 100 * 50 ms, five seconds. It pumps and does not just sleep, so that
            // the message loop keeps running until the end of the run is noticed.
            for (int i = 0; i < 100 && rig.Toolbar().IsParsing(); ++i)
                PumpEditor(50);
            ASSERT_FALSE(rig.Toolbar().IsParsing());
            EXPECT_TRUE(dialog->GetButton(0)->isEnabled());
            const std::string expected = "-id\n" + id + "\n-o\n" + rig.tutorials.string() + "/\n-token\n" +
                                         (rig.parser / "token.json").string() + "\n";
            EXPECT_EQ(SolvaneTest::ReadBytes(rig.parser / "args.txt"), expected) << "each value whole, unchanged";
            EXPECT_FALSE(fs::exists(rig.parser / "token.json")) << "the token is passed, never made";
        }
        std::string message = c.message;
        // The parser's folder differs for each rig, so the table holds a marker of eight
        // characters that is replaced here by the real path.
        if (const std::size_t at = message.find("<parser>"); at != std::string::npos)
            message.replace(at, 8, rig.parser.string());
        if (c.whole)
            EXPECT_EQ(rig.Message(), message);
        else
            EXPECT_NE(rig.Message().find(message), std::string::npos) << rig.Message();
        EXPECT_EQ(rig.Names(rig.tutorials), c.tutorials);
        const std::vector<fs::path> backups = rig.Backups();
        // The count stops the test on a mismatch, since backups[0] is read next.
        ASSERT_EQ(backups.size(), c.backup ? 1u : 0u) << "backed up only once the parser can run";
        if (c.backup)
        {
            EXPECT_EQ(rig.Names(backups[0]), std::set<std::string>{"old.xml"}) << "the backup keeps its copy";
        }
        const std::vector<std::string> names = rig.action->GetTutoNames();
        // One name in each case, either the parsed tutorial or the old one that was kept.
        EXPECT_EQ(names.size(), 1u) << "the player re-read its folder";
    }

    // The open tutorial written again by the parser shows what the parser wrote, and keeps it.
    {
        ParserRig again;
        again.Install("one");
        ASSERT_TRUE(again.Controller().OpenTuto(
            again.Tutorial("parsed", "<rootnode><screen cond=\"next\" title=\"Before\"/></rootnode>")));
        again.Choose(TutoEditorToolbar::kParse);
        VelmoraDialog* dialog = again.Toolbar().GetParseDialog();
        dialog->GetTextEditor(0)->setText("doc", false);
        ASSERT_TRUE(again.Toolbar().ParseTutorials(dialog));
        for (int i = 0; i < 100 && again.Toolbar().IsParsing(); ++i)
            PumpEditor(50);
        EXPECT_EQ(again.Message(), TutoEditorToolbar::kSucceeded);
        EXPECT_NE(SolvaneTest::ReadBytes(again.tutorials / "parsed.xml").find("title=\"Parsed\""), std::string::npos);
        ASSERT_EQ(again.Controller().GetSteps().size(), 1u);
        // If the editor still held "Before", a later save would write that over the parser's
        // result.
        EXPECT_EQ(again.Controller().GetSteps()[0].mTitle, "Parsed");
    }

    // An empty id is refused before anything else.
    ParserRig rig;
    rig.Install("one");
    rig.Choose(TutoEditorToolbar::kParse);
    rig.Toolbar().GetParseDialog()->GetTextEditor(0)->setText("", false);
    // The parser is installed and could run, so the empty id alone is the reason for the refusal.
    // The missing args.txt shows that the script was not started.
    EXPECT_FALSE(rig.Toolbar().ParseTutorials(rig.Toolbar().GetParseDialog()));
    EXPECT_EQ(rig.Message(), TutoEditorToolbar::kNoId);
    EXPECT_FALSE(fs::exists(rig.parser / "args.txt"));
}
