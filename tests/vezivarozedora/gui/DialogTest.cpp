// The general dialog and the OK/cancel dialog: button layout, modal results driven from a
// timer while the modal loop runs, values read back after closing, name validation, the
// non-modal window closed by its own button.
#include "vezivarozedora/src/dialogs/OkCancelDialog.h"
#include "vezivarozedora/src/dialogs/VelmoraDialog.h"

#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::Later;

namespace
{
// The callback's answer decides what a click does: true lets the button close the dialog, false
// keeps it open.
bool Accept(VelmoraDialog*)
{
    return true;
}
// Hands the key straight to the editor, so the test does not depend on keyboard focus.
void Press(juce::TextEditor& editor, int key)
{
    editor.keyPressed(juce::KeyPress(key));
}
}

// Each button gets an equal share of the width less a gap of 20, and at most 80. For 250 and 3
// buttons the share is 83, so 63 wide; for 600 it is 200, cut to 80.
TEST(Dialog, ButtonsShareTheRowRightAligned)
{
    struct Case
    {
        int width;
        int buttons;
        int expected;
    };
    const Case cases[] = {{300, 3, 80}, {250, 3, 63}, {600, 3, 80}, {150, 2, 55}, {100, 1, 80}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        VelmoraDialog dialog("D", c.width, 100, nullptr, false);
        for (int i = 0; i < c.buttons; ++i)
            dialog.AddButton("B" + std::to_string(i), Accept);
        // Measured after all buttons are in, because each added button changes the share of those
        // before it.
        for (int i = 0; i < c.buttons; ++i)
        {
            const juce::TextButton* b = dialog.GetButton(static_cast<std::size_t>(i));
            EXPECT_EQ(b->getWidth(), c.expected);
            // Counted from the right: with width 300 the buttons stand at 0, 100 and 200, and the
            // last ends at 280, one gap short of the edge.
            EXPECT_EQ(b->getX(), c.width - (c.expected + 20) * (c.buttons - i));
            // 73 for a height of 100, so the button ends at 95, 5 above the lower edge.
            EXPECT_EQ(b->getY(), 100 + 5 - 32);
            EXPECT_EQ(b->getHeight(), 22);
        }
    }
}

TEST(Dialog, AModalDialogEndsWithTheIndexOfTheButtonThatClosedIt)
{
    // Each result: which button the timer clicks (-1: Close, -2: the window's close button).
    for (const int pressed : {0, 1, 2, -1, -2})
    {
        SCOPED_TRACE(pressed);
        OkCancelDialog dialog("Confirm", "Overwrite the bank?", Accept);
        // This button is hidden by default and is shown here so that its index can be tried like
        // the others.
        dialog.GetButton(OkCancelDialog::kDontShowIndex)->setVisible(true);
        int shown = 0;
        // Has to be scheduled before ShowModal, which does not return until the dialog is closed;
        // the timer fires inside its loop.
        Later(150, [&] {
            // Stored and checked after the loop. A value of 0 would also tell that the timer never
            // got as far as this.
            shown = dialog.GetWindow() != nullptr && dialog.GetWindow()->isCurrentlyModal(false) ? 1 : 0;
            if (pressed >= 0)
                dialog.GetButton(static_cast<std::size_t>(pressed))->triggerClick();
            else if (pressed == -1)
                dialog.Close("");
            else
                dialog.GetWindow()->closeButtonPressed();
        });
        // Both ways of closing without a button, Close and the window's own button, give -1.
        EXPECT_EQ(dialog.ShowModal(), pressed >= 0 ? pressed : -1);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(dialog.GetWindow(), nullptr);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// The first click is answered with false and the second with true; the modal loop must outlast the
// first.
TEST(Dialog, AButtonAnsweringFalseLeavesItOpenAfterItsToggleCallbacks)
{
    VelmoraDialog dialog("Choice", 300, 120, nullptr, false);
    dialog.SetMessage("Pick one", -1);
    int keeps = 0;
    dialog.AddButton("Keep", [&](VelmoraDialog*) { ++keeps; return false; });
    dialog.AddButton("Done", Accept);
    dialog.AddToggleButton("Also copy", "copy", nullptr);
    std::vector<std::string> order;
    bool openAfterKeep = false;
    Later(100, [&] { dialog.GetButton(0)->triggerClick(); });
    // JUCE delivers triggerClick through the message queue, so the effect of the first click is
    // looked at in a later timer and not right after it.
    Later(250, [&] {
        openAfterKeep = dialog.GetWindow() != nullptr && dialog.GetWindow()->isCurrentlyModal(false);
        dialog.GetButton(1)->triggerClick();
    });
    EXPECT_EQ(dialog.ShowModal(), 1);
    EXPECT_EQ(keeps, 1);
    EXPECT_TRUE(openAfterKeep);
    // The toggle was never clicked, and its value reads back as "0" after the window has gone.
    EXPECT_EQ(dialog.GetAttributeValue("copy"), "0");
}

// Values are asked for by the attribute name given to AddNameEditor, "name", and not by the label.
TEST(Dialog, TheTypedNameIsReadBackAfterOk)
{
    SolvaneTest::LogCapture log;
    OkCancelDialog dialog("Rename", "New bank name", Accept);
    dialog.AddNameEditor("Name", "name", "Bank 1");
    juce::TextEditor& editor = *dialog.GetTextEditor(0);
    EXPECT_EQ(editor.getText(), "Bank 1");
    EXPECT_EQ(dialog.GetEditLength(), 32);
    // The editor reference stays valid while the loop runs because the dialog, which outlives
    // ShowModal here, holds the editor.
    Later(100, [&] {
        editor.setText("Warm Pads (2)", true);
        dialog.GetOkButton()->triggerClick();
    });
    EXPECT_EQ(dialog.ShowModal(), OkCancelDialog::kOkIndex);
    EXPECT_EQ(dialog.GetAttributeValue("name"), "Warm Pads (2)");
    // An unknown attribute gives an empty string and one logged error, so a caller cannot tell it
    // from an empty field by the value alone.
    EXPECT_EQ(dialog.GetAttributeValue("nothing"), "");
    EXPECT_EQ(log.Count("gui", CLog::kError, "Attribute nothing not found for dialog Rename"), 1);
}

// Ok with a refused name must neither close the dialog nor stay clickable. The timers record what
// they see, and the checks follow once the loop has ended.
TEST(Dialog, AnInvalidNameKeepsTheDialogOpenWithTheReasonInRed)
{
    int customCalls = 0;
    // Declared before the dialog, so it is destroyed after it and the dialog never holds a dead
    // component.
    juce::Component custom;
    custom.setSize(100, 20);
    OkCancelDialog dialog("Rename", "New name", Accept);
    dialog.AddNameEditor("Name", "name", "");
    dialog.SetCustomContent(&custom, [&] { ++customCalls; });
    juce::TextEditor& editor = *dialog.GetTextEditor(0);
    bool stillOpen = false;
    juce::String reason;
    // Starts as the opposite of what is expected, so the check fails if the second timer never
    // runs.
    bool okEnabled = true;
    juce::Colour colour;
    Later(100, [&] {
        // The slash is outside the permitted characters, while the letters around it are fine.
        editor.setText("a/b", true);
        dialog.GetOkButton()->triggerClick();
    });
    // Runs 200 ms after the Ok click, time enough for the queued click and the validation.
    Later(300, [&] {
        stillOpen = dialog.GetWindow() != nullptr && dialog.GetWindow()->isCurrentlyModal(false);
        reason = dialog.GetDescription().getText();
        colour = dialog.GetDescription().findColour(juce::Label::textColourId);
        okEnabled = dialog.GetOkButton()->isEnabled();
        // Typing again enables Ok; Escape leaves through Cancel.
        editor.setText("ab", true);
        Press(editor, juce::KeyPress::escapeKey);
    });
    EXPECT_EQ(dialog.ShowModal(), OkCancelDialog::kCancelIndex);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(reason, "Please use alphanumeric characters or any of ' _-.&(){}[]'");
    EXPECT_EQ(colour, juce::Colour(0xFFFF0000u));
    EXPECT_FALSE(okEnabled);
    // The second setText, with its change message, is what enables the button again.
    EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
    EXPECT_EQ(customCalls, 1) << "after Ok, whatever the validation gave";
}

// Return acts like Ok: an empty name is refused and the dialog stays, then a valid one closes it
// with the Ok index.
TEST(Dialog, ReturnInTheNameEditorValidatesAndCloses)
{
    OkCancelDialog dialog("Save", "Profile name", Accept);
    dialog.AddNameEditor("Name", "name", "");
    juce::TextEditor& editor = *dialog.GetTextEditor(0);
    bool openAfterEmptyReturn = false;
    Later(100, [&] { Press(editor, juce::KeyPress::returnKey); });
    Later(250, [&] {
        openAfterEmptyReturn = dialog.GetWindow() != nullptr && dialog.GetWindow()->isCurrentlyModal(false);
        // Inserted at the caret as typed text is, so the length limit applies: of 40 characters 32
        // remain.
        editor.insertTextAtCaret(juce::String::repeatedString("x", 40));
        Press(editor, juce::KeyPress::returnKey);
    });
    EXPECT_EQ(dialog.ShowModal(), OkCancelDialog::kOkIndex);
    EXPECT_TRUE(openAfterEmptyReturn);
    EXPECT_EQ(dialog.GetAttributeValue("name"), std::string(32, 'x')) << "the editor takes 32 characters";
}

TEST(Dialog, DefaultTextsAndAHiddenDontShowButton)
{
    OkCancelDialog dialog("Q", "", Accept);
    // The hidden button is counted and keeps index 0, so Cancel is 1 and Ok is 2 whether it is
    // shown or not.
    EXPECT_EQ(dialog.GetNumButtons(), 3u);
    EXPECT_EQ(dialog.GetButton(0)->getButtonText(), "Don't show this again");
    EXPECT_FALSE(dialog.GetButton(0)->isVisible());
    EXPECT_EQ(dialog.GetButton(1)->getButtonText(), "Cancel");
    EXPECT_EQ(dialog.GetButton(2)->getButtonText(), "Ok");
    EXPECT_EQ(dialog.getWidth(), 600);
    EXPECT_EQ(dialog.getHeight(), 130);
    EXPECT_TRUE(dialog.IsAlwaysOnTopWindow());
    // The texts come in the order Ok, Cancel, don't show, which is not the order of the indices:
    // "Save" comes first and lands on button 2.
    OkCancelDialog named("Q", "m", Accept, "Save", "Back", nullptr, "Never");
    EXPECT_EQ(named.GetButton(0)->getButtonText(), "Never");
    EXPECT_EQ(named.GetButton(1)->getButtonText(), "Back");
    EXPECT_EQ(named.GetButton(2)->getButtonText(), "Save");
}

TEST(Dialog, FromTheDocument)
{
    BuiltWidgets w;
    // The first dialog sets the optional attributes, the second gives a label instead; x, y, w and
    // h are given for both.
    ASSERT_TRUE(w.Build("<smartcomponent title=\"P\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                        "<dialog title=\"Ask\" window-title=\"Question\" x=\"0\" y=\"0\" w=\"300\" h=\"120\" "
                        "darkening-parent=\"1\" modal=\"0\" padding-w=\"40\" edit-length=\"12\"/>"
                        "<okcanceldialog title=\"Sure\" window-title=\"Sure?\" label=\"Really?\" x=\"0\" y=\"0\" "
                        "w=\"600\" h=\"130\"/>"
                        "</smartcomponent>"))
        << w.mBuilder.GetErrorText();
    auto* ask = w.Get<VelmoraDialog>("Ask");
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->GetWindowTitle(), "Question");
    EXPECT_FALSE(ask->IsModal());
    // Black at alpha 0x80, about half, so the parent would still show through the panel.
    EXPECT_EQ(ask->GetDarkeningColour(), juce::Colour(0x80000000u));
    EXPECT_EQ(ask->GetEditorInset(), 40);
    EXPECT_EQ(ask->GetEditLength(), 12);
    EXPECT_TRUE(ask->IsAlwaysOnTopWindow()) << "in a plug-in host the window stays on top";
    // The darkening panel belongs to the dialog's parent in the document, since that is the area
    // to be dimmed.
    EXPECT_EQ(ask->GetTransparentPanel().getParentComponent(), w.Get<SmartComponent>("P"));
    auto* sure = w.Get<OkCancelDialog>("Sure");
    ASSERT_NE(sure, nullptr);
    EXPECT_EQ(sure->GetWindowTitle(), "Sure?");
    EXPECT_EQ(sure->GetDescription().getText(), "Really?");

    // The shell says whether its host is the maker's standalone application: there the window
    // is not kept above the others.
    for (const bool standalone : {false, true})
    {
        SCOPED_TRACE(standalone ? "standalone" : "plug-in host");
        BuiltWidgets built;
        // Set before the build, because the dialogs are made during it and take their window
        // setting from the builder.
        built.mBuilder.SetStandaloneHost(standalone);
        ASSERT_TRUE(built.Build("<smartcomponent title=\"P\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                                "<dialog title=\"Ask\" window-title=\"Question\" x=\"0\" y=\"0\" w=\"300\" "
                                "h=\"120\"/></smartcomponent>"))
            << built.mBuilder.GetErrorText();
        EXPECT_EQ(built.Get<VelmoraDialog>("Ask")->IsAlwaysOnTopWindow(), !standalone);
    }

    for (const char* element : {"dialog", "okcanceldialog"})
    {
        BuiltWidgets bad;
        EXPECT_FALSE(bad.Build(std::string("<") + element + " title=\"D\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"));
        // Searches for the message inside the text, so position details around it do not matter.
        EXPECT_NE(bad.mBuilder.GetErrorText().find("Attribute (window-title) required not defined"), std::string::npos)
            << bad.mBuilder.GetErrorText();
    }
}

// Inside a plug-in a nested modal loop would stop the host's: a modal dialog that the document
// opens returns at once, holds the editor's input while it is up, and answers through its
// callback with what ShowModal would have returned.
TEST(Dialog, ADocumentsModalDialogOpensWithoutALoopOfItsOwn)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<smartcomponent title=\"P\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                        "<button title=\"Beside\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/>"
                        "<dialog title=\"Ask\" window-title=\"Question\" x=\"0\" y=\"0\" w=\"300\" h=\"120\"/>"
                        "</smartcomponent>"))
        << w.mBuilder.GetErrorText();
    auto* dialog = w.Get<VelmoraDialog>("Ask");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsModal());
    // The callback accepts any text, so what keeps the dialog open below is the button's answer
    // alone.
    dialog->AddTextEditor("Name", "name", "", 24, 32, [](VelmoraDialog*) { return true; });
    dialog->AddButton("Keep", [](VelmoraDialog*) { return false; });
    dialog->AddButton("Done", Accept);
    SolvaneTest::SignalLog signals;
    signals.Watch(*dialog, "ButtonClosePressed");
    signals.Watch(*dialog, "IsNotVisible");

    struct Round
    {
        const char* how;
        int result;
    };
    // The same dialog is opened twice, which also shows that closing leaves it fit to be opened
    // again.
    for (const Round& round : {Round{"Done", 1}, Round{"Close", -1}})
    {
        SCOPED_TRACE(round.how);
        // A nested loop would be ended here, so that the check below fails instead of waiting.
        bool nested = false;
        // In a good run the dialog is closed long before 1500 ms and this finds no window. If the
        // open were still waiting in a loop, this would close the dialog and set nested.
        Later(1500, [&] {
            if (dialog->GetWindow() != nullptr && dialog->GetWindow()->isCurrentlyModal(false))
            {
                nested = true;
                dialog->Close("");
            }
        });
        // Opens through the slot that the document's connections use, not by calling a method of
        // the dialog.
        BuiltWidgets::Slot<e_void_void>(*dialog, "OpenComponentVoid")();
        ASSERT_NE(dialog->GetWindow(), nullptr) << "the open returned after the dialog had closed";
        EXPECT_TRUE(dialog->GetWindow()->isCurrentlyModal(false));
        EXPECT_TRUE(dialog->GetTransparentPanel().isVisible());
        // Beside is a sibling of the dialog inside the editor, so its being blocked shows that the
        // editor's input is held.
        EXPECT_TRUE(w.Get<SmartComponent>("Beside")->isCurrentlyBlockedByAnotherModalComponent());
        // The second open's callback adds 100, so an answer would show up as 101 or 99 and be told
        // from a plain result.
        std::vector<int> answers;
        // A second open while it is up changes nothing.
        dialog->ShowModalAsync([&answers](int result) { answers.push_back(100 + result); });
        dialog->GetTextEditor(0)->setText("Pad", true);
        dialog->GetButton(0)->triggerClick();
        SolvaneTest::Pump(100);
        ASSERT_NE(dialog->GetWindow(), nullptr) << "a button answering false keeps it open";
        if (std::string(round.how) == "Done")
            dialog->GetButton(1)->triggerClick();
        else
            dialog->Close("");
        SolvaneTest::Pump(200);
        EXPECT_FALSE(nested);
        EXPECT_EQ(dialog->GetWindow(), nullptr);
        EXPECT_FALSE(dialog->GetTransparentPanel().isVisible());
        EXPECT_FALSE(w.Get<SmartComponent>("Beside")->isCurrentlyBlockedByAnotherModalComponent());
        EXPECT_EQ(dialog->GetAttributeValue("name"), "Pad");
        // The refused second open must not leave its callback behind to be called when the dialog
        // closes.
        EXPECT_TRUE(answers.empty());
        const std::vector<std::string> lines = signals.Take();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "IsNotVisible"), 1);
        // Close sends ButtonClosePressed; a click on Done does not, although both make the dialog
        // invisible.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "ButtonClosePressed"), round.result == -1 ? 1 : 0);
        // Waits out the 1500 ms timer, which refers to this round's nested variable. Left pending,
        // it would write to a variable that is gone and could close the dialog of the next round.
        SolvaneTest::Pump(1500);
    }

    // Opened from code: the callback gets the closing button's index, or -1 after Close.
    for (const int pressed : {1, -1})
    {
        SCOPED_TRACE(pressed);
        std::vector<int> answers;
        // The callback writes to this round's vector, so the pump below must deliver the answer
        // before the vector goes out of scope.
        dialog->ShowModalAsync([&answers](int result) { answers.push_back(result); });
        ASSERT_NE(dialog->GetWindow(), nullptr);
        if (pressed == 1)
            dialog->GetButton(1)->triggerClick();
        else
            dialog->Close("");
        SolvaneTest::Pump(200);
        // Exactly one answer: comparing the whole vector also catches a callback that is called
        // twice.
        EXPECT_EQ(answers, (std::vector<int>{pressed}));
        EXPECT_EQ(dialog->GetWindow(), nullptr);
    }
}

TEST(Dialog, ANonModalWindowClosedByItsButtonCollectsAndGoesAfterTheMessage)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<smartcomponent title=\"P\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                        "<dialog title=\"Notes\" window-title=\"Notes\" x=\"0\" y=\"0\" w=\"360\" h=\"140\" "
                        "modal=\"0\" darkening-parent=\"1\"/></smartcomponent>"))
        << w.mBuilder.GetErrorText();
    w.ShowWindow();
    auto* dialog = w.Get<VelmoraDialog>("Notes");
    ASSERT_NE(dialog, nullptr);
    dialog->SetMessage("Write a note for this preset.", 30);
    dialog->AddTextEditor("Note", "note", "", 24, 64, [](VelmoraDialog*) { return true; });
    dialog->AddButton("Close", Accept);
    SolvaneTest::SignalLog signals;
    signals.Watch(*dialog, "ButtonClosePressed");
    signals.Watch(*dialog, "SwitchToNotVisible");
    // With modal set to 0 this returns with the window up, so the test goes on in plain sequence
    // without timers.
    dialog->Open("");
    ASSERT_NE(dialog->GetWindow(), nullptr);
    EXPECT_TRUE(dialog->GetWindow()->isVisible());
    EXPECT_TRUE(dialog->GetTransparentPanel().isVisible());
    SolvaneTest::Pump(200);
    SolvaneTest::SaveSnapshot(dialog->GetWindow()->createComponentSnapshot(dialog->GetWindow()->getLocalBounds()),
                              "dialog-non-modal.png");
    dialog->GetTextEditor(0)->setText("Bright lead", true);
    dialog->GetWindow()->closeButtonPressed();
    EXPECT_NE(dialog->GetWindow(), nullptr) << "deleted from the message queue, not inside its callback";
    // The text is collected during the close itself and can be read while the window still waits
    // to be deleted.
    EXPECT_EQ(dialog->GetAttributeValue("note"), "Bright lead");
    // Runs the queued deletion; the window and the darkening panel are both gone after it.
    SolvaneTest::Pump(100);
    EXPECT_EQ(dialog->GetWindow(), nullptr);
    EXPECT_FALSE(dialog->GetTransparentPanel().isVisible());
    const std::vector<std::string> lines = signals.Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ButtonClosePressed"), 1);
}

// Takes one picture with the first name and one with a refused name. The 200 ms between the two
// timers let the Ok click be handled and the reason appear.
TEST(Dialog, Snapshot)
{
    OkCancelDialog dialog("Rename", "Rename the bank \"Factory Leads\"", Accept);
    dialog.AddNameEditor("Name", "name", "Factory Leads 2");
    Later(300, [&] {
        SolvaneTest::SaveSnapshot(dialog.GetWindow()->createComponentSnapshot(dialog.GetWindow()->getLocalBounds()),
                                  "okcancel-dialog.png");
        dialog.GetTextEditor(0)->setText("a/b", true);
        dialog.GetOkButton()->triggerClick();
    });
    Later(500, [&] {
        SolvaneTest::SaveSnapshot(dialog.GetWindow()->createComponentSnapshot(dialog.GetWindow()->getLocalBounds()),
                                  "okcancel-dialog-invalid.png");
        // The refused name has left the modal loop running, so the dialog must be closed here or
        // ShowModal would not return; the result is -1 because no button closed it.
        dialog.Close("");
    });
    EXPECT_EQ(dialog.ShowModal(), -1);
}
