// The reusable message popup built from a document: its named children, reset between uses,
// buttons and their callbacks, the checkbox, fitting to the message, and the name check of the
// dialogs that ask for a name.
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"

#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;

namespace
{
// Every child title begins with the popup's own title, so the name argument renames the whole
// family at once; lookups such as "Preset MessagePopup Title" rely on that. With withCheckbox
// false both the checkbox and its text label are left out.
std::string PopupDocument(const std::string& name = "Preset MessagePopup", bool withCheckbox = true)
{
    const std::string p = name;
    // The heights matter to the tests: the message takes 40 of the popup's 150 pixels, which
    // leaves the 110 that GetNonMessageHeight must return.
    std::string text = "<message-popup title=\"" + p + "\" x=\"50\" y=\"50\" w=\"300\" h=\"150\" bg-color=\"FF2A2A30\">"
                       "<button title=\"" + p + " Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\" monostable=\"1\" "
                       "bg-color=\"FF3A3A44\" text-color=\"FFFFFFFF\"/>"
                       "<label title=\"" + p + " Message\" x=\"10\" y=\"35\" w=\"280\" h=\"40\" text-multiline=\"1\" "
                       "text-color=\"FFE0E0E0\" text-justify=\"36\"/>"
                       "<smartcomponent title=\"" + p + " Separator\" x=\"10\" y=\"80\" w=\"280\" h=\"2\" bg-color=\"FF808080\"/>";
    // The checkbox sits at y 88 and the buttons at y 115. The growth test repeats this difference
    // as 115 - 88, so change both together.
    if (withCheckbox)
        text += "<button title=\"" + p + " Checkbox\" x=\"10\" y=\"88\" w=\"16\" h=\"16\" bg-color=\"FF606060\" "
                "bg-active-color=\"FF50C050\"/>"
                "<label title=\"" + p + " Checkbox Text\" x=\"30\" y=\"88\" w=\"200\" h=\"16\" text-color=\"FFE0E0E0\" "
                "text-justify=\"33\"/>";
    // Titles count from 1 while GetButton counts from 0. The x positions come out as 210, 120 and
    // 30, so button index 0 is the rightmost one.
    for (int i = 1; i <= 3; ++i)
        text += "<button title=\"" + p + " Buttons " + std::to_string(i) + "\" x=\"" + std::to_string(300 - 90 * i) +
                "\" y=\"115\" w=\"80\" h=\"25\" monostable=\"1\" bg-color=\"FF4A5A8A\" text-color=\"FFFFFFFF\"/>";
    return text + "</message-popup>";
}

// Clicks are given in the root's coordinates, hence the conversion. The bounds are read at the
// moment of the call, so take the point after the last change of message or layout, not before.
juce::Point<float> CentreInRoot(BuiltWidgets& w, juce::Component& c)
{
    return w.mRoot.getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
}

// The popup document built and shown in its window, and its popup.
void ShowPopup(BuiltWidgets& w, MessagePopup*& popup)
{
    // A fatal assertion needs a void function and only leaves that function. The popup therefore
    // comes back through a reference, and callers wrap the call in ASSERT_NO_FATAL_FAILURE so as
    // not to go on with a null popup.
    ASSERT_TRUE(w.Build(PopupDocument())) << w.mBuilder.GetErrorText();
    w.ShowWindow();
    popup = w.Get<MessagePopup>("Preset MessagePopup");
    ASSERT_NE(popup, nullptr);
}
}

TEST(NameCheck, AcceptsLettersDigitsAndAFewSigns)
{
    struct Case
    {
        std::string name;
        std::size_t max;
        bool valid;
        const char* message;
    };
    // The limit is inclusive: with a maximum of 32, a name of 32 characters passes and one of 33
    // fails. The accented letter is two UTF-8 bytes outside ASCII and is refused with the same
    // message as a slash or a tab.
    const Case cases[] = {
        {"My Config (2)", 32, true, ""},
        {"a-b_c.d&e{f}[g]'h'", 32, true, ""},
        {"a/b", 32, false, "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
        {"caf\xC3\xA9", 32, false, "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
        {"tab\there", 32, false, "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
        {"", 32, false, "Please enter a name for this config"},
        {std::string(32, 'x'), 32, true, ""},
        {std::string(33, 'x'), 32, false, "The name's length cannot exceed 32 characters"},
        {"ab", 1, false, "The name's length cannot exceed 1 characters"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The marker text shows whether the out parameter was written: a valid name must leave it
        // as it was, not clear it.
        std::string message = "unchanged";
        EXPECT_EQ(IsValidName(c.name, c.max, message), c.valid);
        EXPECT_EQ(message, c.valid ? "unchanged" : c.message);
    }
}

TEST(MessagePopup, FindsItsNamedChildrenOrRefusesTheDocument)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(PopupDocument())) << w.mBuilder.GetErrorText();
    auto* popup = w.Get<MessagePopup>("Preset MessagePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPrefix(), "Preset ");
    EXPECT_EQ(popup->GetFlags(), VTopLevelComponent::kDarkeningParent);
    EXPECT_EQ(popup->GetTitleButton(), w.Get<Button>("Preset MessagePopup Title"));
    // Index i belongs to the title ending in i + 1; a mix-up would wire callbacks to the wrong
    // button.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(popup->GetButton(i), w.Get<Button>("Preset MessagePopup Buttons " + std::to_string(i + 1)));
    EXPECT_EQ(popup->GetNonMessageHeight(), 110);

    // The title lacks the word "MessagePopup". The children are absent too, yet the error must be
    // the one about the title.
    BuiltWidgets bad;
    EXPECT_FALSE(bad.Build("<message-popup title=\"Preset Popup\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"));
    EXPECT_NE(bad.mBuilder.GetErrorText().find(
                  "Popup title must have the format \"<some optional string> MessagePopup\""),
              std::string::npos)
        << bad.mBuilder.GetErrorText();
    // An empty prefix is a legal title, so this document gets past the title check and fails on
    // its children: it has a title button but none of the numbered ones.
    BuiltWidgets noMessage;
    EXPECT_FALSE(noMessage.Build("<message-popup title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">"
                                 "<button title=\"MessagePopup Title\" x=\"0\" y=\"0\" w=\"10\" h=\"5\"/>"
                                 "</message-popup>"));
    EXPECT_NE(noMessage.mBuilder.GetErrorText().find("Missing mandatory button in MessagePopup"), std::string::npos);
}

TEST(MessagePopup, ResetLeavesOnlyAnOkButtonThatCloses)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    BuiltWidgets w;
    MessagePopup* popup = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowPopup(w, popup));
    // Nothing has been set on the popup yet, so these are the defaults of a freshly built one.
    EXPECT_EQ(popup->GetTitle(), "Info");
    EXPECT_EQ(popup->GetTitleButton()->GetIcon().mIconText, MessagePopup::kInfoIcon);
    popup->Open("");
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->GetButton(0)->isVisible());
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Ok");
    EXPECT_FALSE(popup->GetButton(1)->isVisible());
    EXPECT_FALSE(popup->GetButton(2)->isVisible());
    EXPECT_FALSE(popup->GetCheckboxButton()->isVisible());
    EXPECT_THROW(popup->SetButton(3, "x", [] {}, true), std::out_of_range);
    // EXPECT_THROW drops the exception, so the call is repeated to compare its text. If nothing
    // were thrown here the block would pass silently; the check above covers that case.
    try
    {
        popup->SetButton(3, "x", [] {}, true);
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "invalid array<T, N> subscript");
    }
    w.Click(CentreInRoot(w, *popup->GetButton(0)));
    EXPECT_FALSE(popup->isVisible());
}

// A caller that hands no callback must not throw out of the mouse handler into the host.
TEST(MessagePopup, AButtonWithoutCallbackOnlyCloses)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    BuiltWidgets w;
    MessagePopup* popup = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowPopup(w, popup));
    // A null pointer and a default-constructed Callback are two ways to hand over an empty
    // function, and both must be accepted.
    popup->SetButton(1, "Later", nullptr, true);
    popup->SetButton(0, "Ok", MessagePopup::Callback(), true);
    // Each click closes the popup, so it is opened again for the second button. There is no Reset
    // in between, which would take button 1 away.
    for (std::size_t index : {1u, 0u})
    {
        popup->Open("");
        ASSERT_TRUE(popup->GetButton(index)->isShowing());
        EXPECT_NO_THROW(w.Click(CentreInRoot(w, *popup->GetButton(index))));
        EXPECT_FALSE(popup->isVisible());
    }
}

TEST(MessagePopup, AReusedPopupKeepsNoOldButtonOrCallback)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    BuiltWidgets w;
    MessagePopup* popup = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowPopup(w, popup));
    std::vector<std::string> calls;

    // First message: two buttons and a checkbox.
    popup->Reset();
    popup->SetTitle("Warning");
    popup->SetMessage("Replace the preset?");
    popup->SetButton(0, "Yes", [&] { calls.push_back("yes"); }, true);
    popup->SetButton(1, "No", [&] { calls.push_back("no"); }, true);
    // The checkbox callback does not run when the box is ticked. It runs with the click on button
    // 0, after that button's own callback, hence the order "yes", "checkbox" below.
    popup->SetCheckbox("Don't ask again", [&] { calls.push_back("checkbox"); return true; }, {0});
    popup->Open("");
    w.Click(CentreInRoot(w, *popup->GetCheckboxButton()));
    EXPECT_TRUE(popup->GetCheckboxButton()->GetToggleState());
    EXPECT_TRUE(popup->isVisible()) << "the checkbox is no button of the popup";
    w.Click(CentreInRoot(w, *popup->GetButton(0)));
    EXPECT_EQ(calls, (std::vector<std::string>{"yes", "checkbox"}));
    EXPECT_FALSE(popup->isVisible());

    // Second message: one button; the second one and the checkbox are gone with their callbacks.
    calls.clear();
    // No title is set after this Reset, so finding "Info" again proves that "Warning" did not
    // survive.
    popup->Reset();
    popup->SetMessage("Saved.");
    popup->Open("");
    EXPECT_EQ(popup->GetTitle(), "Info");
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Ok");
    EXPECT_FALSE(popup->GetButton(1)->isVisible());
    EXPECT_FALSE(popup->IsCheckboxActive());
    EXPECT_FALSE(popup->GetCheckboxButton()->isVisible());
    w.Click(CentreInRoot(w, *popup->GetButton(0)));
    // The streamed calls.front() is evaluated only when the expectation fails, that is, when the
    // vector has an element.
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_FALSE(popup->isVisible());

    // Checkbox off: only the button's callback.
    popup->Reset();
    popup->SetButton(0, "Go", [&] { calls.push_back("go"); }, true);
    // The box was ticked during the first message and is not touched here. Had its state outlived
    // Reset, "checkbox" would follow "go".
    popup->SetCheckbox("Remember", [&] { calls.push_back("checkbox"); return true; }, {0});
    popup->Open("");
    w.Click(CentreInRoot(w, *popup->GetButton(0)));
    EXPECT_EQ(calls, (std::vector<std::string>{"go"}));
}

TEST(MessagePopup, GrowsWithItsMessageAndKeepsTheButtonsAtTheBottom)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(PopupDocument())) << w.mBuilder.GetErrorText();
    auto* popup = w.Get<MessagePopup>("Preset MessagePopup");
    ASSERT_NE(popup, nullptr);
    // The popup is measured without a window: SetMessage itself does the fitting. The baseline is
    // taken after a one-line message because the label may already differ from the document's 40
    // pixels.
    popup->SetMessage("One line");
    const int oneLine = popup->getHeight();
    const int buttonGap = popup->getHeight() - popup->GetButton(0)->getY();
    const int labelOne = popup->GetMessageLabel()->getHeight();
    popup->SetMessage("First line\nSecond line\nThird line");
    const int threeLines = popup->getHeight();
    EXPECT_GT(threeLines, oneLine);
    // All the extra height must go to the label; any difference would mean that the space around
    // it had stretched as well.
    EXPECT_EQ(threeLines - oneLine, popup->GetMessageLabel()->getHeight() - labelOne);
    EXPECT_EQ(popup->getHeight() - popup->GetButton(0)->getY(), buttonGap);
    EXPECT_EQ(popup->getHeight() - popup->GetButton(2)->getY(), buttonGap);
    EXPECT_EQ(popup->getHeight() - popup->GetCheckboxButton()->getY(), buttonGap + 115 - 88)
        << "what lies below the message moves with the bottom edge";
    // Moving with the bottom edge is not enough: the checkbox must also stay clear of the message
    // above it.
    EXPECT_GE(popup->GetCheckboxButton()->getY(), popup->GetMessageLabel()->getBottom());
    EXPECT_EQ(popup->getHeight(), popup->GetNonMessageHeight() + popup->GetMessageLabel()->getHeight());
}

TEST(MessagePopup, ACheckboxOnAPopupWithoutOneIsAWarning)
{
    // The capture starts before the popup is built and, being declared first, outlives the
    // widgets.
    SolvaneTest::LogCapture log;
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(PopupDocument("MessagePopup", false))) << w.mBuilder.GetErrorText();
    auto* popup = w.Get<MessagePopup>("MessagePopup");
    ASSERT_NE(popup, nullptr);
    popup->SetCheckbox("x", [] { return true; }, {0});
    EXPECT_FALSE(popup->IsCheckboxActive());
    // The count must be exactly one, so a repeated warning fails too.
    EXPECT_EQ(log.Count("gui", CLog::kWarning, "Trying to use a checkbox in a popup that does not have it."), 1);
}

TEST(MessagePopup, Snapshot)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    BuiltWidgets w;
    MessagePopup* popup = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowPopup(w, popup));
    popup->SetTitle("Warning");
    popup->SetMessage("The sample rate is above 96 kHz.\nThe instrument uses more processing power.");
    popup->SetButton(1, "Cancel", nullptr, true);
    popup->SetCheckbox("Don't show this again", [] { return true; }, {0});
    popup->Open("");
    SolvaneTest::SaveSnapshot(w.mRoot.createComponentSnapshot(w.mRoot.getLocalBounds(), true, 1.0f),
                              "message-popup.png");
    const juce::Image shot = popup->createComponentSnapshot(popup->getLocalBounds(), true, 1.0f);
    // The first point lies left of x 10, where only the popup's background is painted. The second
    // is 50 pixels from the right and 15 from the bottom, inside button 0, which spans 90 to 10
    // and 35 to 10. Equal colours would mean that the button was not drawn.
    EXPECT_NE(shot.getPixelAt(5, shot.getHeight() / 2), shot.getPixelAt(shot.getWidth() - 50, shot.getHeight() - 15));
}
