// The confirmation button ("confirmationbutton") with the editor's shared message popup: a press
// asks, Ok performs the latest press, Cancel changes nothing; clicks go through the window.
#include "vezivarozedora/src/widgets/ConfirmationButton.h"

#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "MessagePopupDocument.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;

namespace
{
constexpr int32_t kParam = 5;
const char* const kButton = "<confirmationbutton title=\"Init\" x=\"10\" y=\"250\" w=\"80\" h=\"30\" "
                            "bg-color=\"FF333333\" param=\"Init\" info-text=\"Reset the whole envelope?\"/>";

juce::Point<float> CentreInRoot(BuiltWidgets& w, juce::Component& c)
{
    return w.mRoot.getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
}

void Params(BuiltWidgets& w)
{
    w.mBuilder.mParamNames = {{"Init", kParam}};
    w.mGenerator.mParams[kParam] = FakeParam(0.0f, 2, 0.0, "Init");
}
}

TEST(ConfirmationButton, ADocumentWithoutTheMessagePopupDoesNotLoad)
{
    BuiltWidgets w;
    Params(w);
    EXPECT_FALSE(w.Build(kButton));
    EXPECT_EQ(SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText()), "Mandatory component MessagePopup not found");
    // A component of that name that is no message popup does not count either.
    BuiltWidgets other;
    Params(other);
    EXPECT_FALSE(other.Build(std::string(kButton) + "<label title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>"));
    EXPECT_EQ(SolvaneTest::AfterDocumentName(other.mBuilder.GetErrorText()),
              "Mandatory component MessagePopup not found");
}

TEST(ConfirmationButtonWindow, OkPerformsTheLatestPressAndCancelNothing)
{
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "needs an X server of its own (SOLVANE_TEST_OWN_X=1): ctest gives it one";
    BuiltWidgets w;
    Params(w);
    ASSERT_TRUE(w.Build(std::string(kButton) + SolvaneTest::MessagePopupDocument())) << w.mBuilder.GetErrorText();
    w.ShowWindow();
    ASSERT_NE(w.mDisplay, nullptr);
    auto* button = w.Get<ConfirmationButton>("Init");
    ASSERT_NE(button, nullptr);
    MessagePopup* popup = button->GetPopup();
    ASSERT_NE(popup, nullptr);
    SolvaneTest::SignalLog signals;
    signals.Watch(*button, "ToggleStateChanged");
    w.mGenerator.Take();

    // The press only asks.
    const juce::Point<float> at = CentreInRoot(w, *button);
    w.Click(at);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitle(), "Warning");
    EXPECT_EQ(popup->GetMessage(), "Reset the whole envelope?");
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Ok");
    EXPECT_EQ(popup->GetButton(1)->GetText(), "Cancel");
    EXPECT_TRUE(w.mGenerator.Take().empty());
    EXPECT_FALSE(button->GetToggleState());

    // Cancel: the state and the parameter stay.
    w.Click(CentreInRoot(w, *popup->GetButton(1)));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(button->GetToggleState());
    EXPECT_TRUE(w.mGenerator.Take().empty());
    EXPECT_TRUE(signals.Take().empty());

    // Two presses before an Ok, the right button first (the popup's panel takes clicks beside it,
    // so the first is cancelled): Ok replays the second one only, once.
    w.Click(at, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE(popup->isVisible());
    w.Click(CentreInRoot(w, *popup->GetButton(1)));
    EXPECT_TRUE(button->HasStoredPress());
    w.Click(at);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(w.mGenerator.Take().empty());
    w.Click(CentreInRoot(w, *popup->GetButton(0)));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(button->GetToggleState());
    EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"press 5 left", "begin 5", "set 5 1 1", "end 5"}));
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"ToggleStateChanged(1)"}));
    EXPECT_FALSE(button->HasStoredPress());

    // A disabled button does not ask.
    button->setEnabled(false);
    w.Click(at);
    EXPECT_FALSE(popup->isVisible());
}
