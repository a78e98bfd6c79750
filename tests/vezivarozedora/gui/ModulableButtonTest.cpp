// The modulable button ("modbutton") built from a document over fake parameters: its own value,
// an on/off modulation amount and a four-step feedback state; clicks reach it through its
// window, as a pointer's would.
#include "vezivarozedora/src/widgets/ModulableButton.h"

#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/MidiLearnDescription.h"
#include "vezivarozedora/src/widgets/sliders/ModulationManagerDest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;

namespace
{
// These are parameter ids, not positions: in a button's list the own value is at position 0, the
// amount at 1 and the feedback at 2.
constexpr int32_t kOwn = 1;
constexpr int32_t kAmount = 2;
constexpr int32_t kFeedback = 3;

// Must run before a document is built, because the document refers to parameters by the names
// entered here.
void SetUpParams(BuiltWidgets& w)
{
    w.mBuilder.mParamNames = {{"Osc", kOwn}, {"ModAmt", kAmount}, {"Feedback", kFeedback}, {"Level", 4}};
    // The second argument is the number of steps: 2 makes an on/off parameter and 4 suits the
    // feedback.
    w.mGenerator.mParams[kOwn] = FakeParam(0.0f, 2, 0.0, "Osc");
    w.mGenerator.mParams[kAmount] = FakeParam(0.0f, 2, 0.0, "ModAmt");
    w.mGenerator.mParams[kAmount].mEchoToView = true;
    w.mGenerator.mParams[kFeedback] = FakeParam(0.0f, 4, 0.0, "Feedback");
    // With no steps, Level is refused as an amount but accepted as a button's own parameter.
    w.mGenerator.mParams[4] = FakeParam(0.0f, 0, 0.0, "Level");
}

// Makes the document text of one button titled "M". The attributes go in as given, so they must
// already be valid XML. With its place and size fixed, window point (50, 25) is the centre of the
// button.
std::string ModButton(const std::string& attributes, const std::vector<std::string>& params,
                      const std::string& fill = "FF333333")
{
    std::string text = "<modbutton title=\"M\" x=\"10\" y=\"10\" w=\"80\" h=\"30\" bg-color=\"" + fill + "\" " +
                       attributes + ">";
    // The order of the list gives each parameter its role, so it must be own value, amount, then
    // feedback.
    for (const std::string& p : params)
        text += "<multiple_params param=\"" + p + "\"/>";
    return text + "</modbutton>";
}

// The feedback parameter moved by the engine: the value is written and the view told, as the
// shell's controller does.
void SetFeedback(BuiltWidgets& w, ModulableButton& button, int state)
{
    // Four steps spread over 0 to 1 lie a third apart: state 1 is 0.333, state 2 is 0.667 and
    // state 3 is 1.
    w.mGenerator.mParams[kFeedback].mValue = static_cast<float>(state) / 3.0f;
    // Writing the fake's value notifies nobody, so the button has to be told, and only after the
    // write.
    button.UpdateViewFromModel(kFeedback);
}

// Paints the button into an image, so the colour reflects its present state without waiting for
// the window to repaint.
juce::Colour CentrePixel(ModulableButton& button)
{
    const juce::Image face = button.createComponentSnapshot(button.getLocalBounds());
    return face.getPixelAt(face.getWidth() / 2, face.getHeight() / 2);
}
}

TEST(ModulableButton, RefusesAListWithoutAnOnOffAmountOrAFourStepFeedback)
{
    struct Case
    {
        std::vector<std::string> params;
        const char* error;
    };
    // An amount needs exactly two steps: Level has none and Feedback has four, and both get the
    // same message. In the last row, ModAmt with its two steps fails as the feedback.
    const Case cases[] = {
        {{"Osc"}, "ModulableButton need a param for the on/off value and a param for the modulation."},
        {{"Osc", "Level"}, "ModulableButton: Mod Amount must be a On/Off parameter."},
        {{"Osc", "Feedback"}, "ModulableButton: Mod Amount must be a On/Off parameter."},
        {{"Osc", "ModAmt", "ModAmt"},
         "ModulableButton: Feedback param must have 4 discrete values: Off, Not Assigned Off, Note Assigned On, and On."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        // Each row gets its own builder, so neither an earlier error text nor an earlier "M" can
        // affect it.
        BuiltWidgets w;
        SetUpParams(w);
        EXPECT_FALSE(w.Build(ModButton("", c.params)));
        // The error begins with the document's name, which is cut off before the comparison.
        EXPECT_EQ(SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText()), c.error);
    }
    BuiltWidgets w;
    SetUpParams(w);
    ASSERT_TRUE(w.Build(ModButton("mod-color=\"FF10A0F0\"", {"Osc", "ModAmt", "Feedback"}))) << w.mBuilder.GetErrorText();
    auto* button = w.Get<ModulableButton>("M");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->HasFeedback());
    EXPECT_EQ(button->GetModColour(), juce::Colour(0xFF10A0F0u));
    // What the modulation manager asks of a destination.
    ModulationManagerDest& dest = ModulationManagerDest::Accept(button, "mm", "M");
    // The amount is the second entry of the list, hence position 1. The -1 answers below mean that
    // the button has no such parameter.
    EXPECT_EQ(dest.GetAmountParamPosition(), 1);
    EXPECT_EQ(dest.GetActivatedParamPosition(), -1);
    EXPECT_EQ(dest.GetAssignedParamPosition(), -1);
    // For an on/off amount, neutral is off, so 0.
    EXPECT_EQ(dest.GetNeutralAmount(), 0.0f);
}

TEST(ModulableButtonWindow, ShownModulationClicksSwitchOnlyTheAmount)
{
    // The clicks move the real pointer of the X server, so the test is skipped unless that server
    // is its own.
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "needs an X server of its own (SOLVANE_TEST_OWN_X=1): ctest gives it one";
    BuiltWidgets w;
    SetUpParams(w);
    // "P" is momentary and shares ModAmt with "M", so the value that "M" leaves behind is the one
    // "P" later switches. It lies at y 60 to 90, so (50, 75) is its centre.
    ASSERT_TRUE(w.Build(ModButton("", {"Osc", "ModAmt"}) +
                        "<modbutton title=\"P\" x=\"10\" y=\"60\" w=\"80\" h=\"30\" bg-color=\"FF333333\" "
                        "monostable=\"1\"><multiple_params param=\"Level\"/><multiple_params param=\"ModAmt\"/>"
                        "</modbutton>"))
        << w.mBuilder.GetErrorText();
    w.ShowWindow();
    ASSERT_NE(w.mDisplay, nullptr);
    auto* button = w.Get<ModulableButton>("M");
    SolvaneTest::SignalLog signals;
    signals.Watch(*button, ModulableButton::kHasModulation);

    // Showing modulation reports the present amount at once, without a click.
    button->SetAssignMode(true);
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"HasModulation(0)"}));
    // Take returns the recorded calls and empties the log, so the next comparison sees the click
    // alone.
    w.mGenerator.Take();
    // A toggle button switches the amount on press; its own parameter and state stay.
    w.Click({50, 25});
    // The press is reported for the button's own parameter 1, while the gesture and the write go
    // to amount 2.
    EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"press 1 left", "begin 2", "set 2 1 1", "end 2"}));
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"HasModulation(1)"}));
    EXPECT_FALSE(button->GetToggleState());
    EXPECT_EQ(w.mGenerator.mParams[kOwn].mValue, 0.0f);
    // Shown and on: the modulation colour lies over the button.
    const juce::Colour tinted = CentrePixel(*button);
    // The fill is an even grey of 0x33 (51) in each channel, so a red this high can come only from
    // the modulation colour.
    EXPECT_GT(tinted.getRed(), 200);
    EXPECT_LT(tinted.getBlue(), 80);
    w.Click({50, 25});
    EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"press 1 left", "begin 2", "set 2 0 1", "end 2"}));
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"HasModulation(0)"}));

    // Hidden: one HasModulation(0), none for a repeated hide, and clicks are the button's again.
    w.mGenerator.mParams[kAmount].mValue = 1.0f;
    button->SetAssignMode(false);
    button->SetAssignMode(false);
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"HasModulation(0)"}));
    // The amount is still 1 here, so the tint has gone because modulation is hidden.
    EXPECT_NE(CentrePixel(*button), tinted);
    w.Click({50, 25});
    EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"press 1 left", "begin 1", "set 1 1 1", "end 1"}));
    EXPECT_TRUE(button->GetToggleState());
    // Clicking with modulation hidden leaves the amount at the 1 written above.
    EXPECT_EQ(w.mGenerator.mParams[kAmount].mValue, 1.0f);

    // A momentary button switches the amount on release.
    auto* momentary = w.Get<ModulableButton>("P");
    momentary->SetAssignMode(true);
    w.mGenerator.Take();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // Three states of the pointer: over the button, pressed there, then released. The press alone
    // must edit nothing.
    w.Mouse({50, 75});
    w.Mouse({50, 75}, left);
    EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"press 4 left"}));
    w.Mouse({50, 75});
    // ModAmt was left at 1, so the release switches it to 0.
    EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"begin 2", "set 2 0 1", "end 2"}));
    EXPECT_EQ(w.mGenerator.mParams[4].mValue, 0.0f);
}

TEST(ModulableButtonWindow, AnAssignedSourceLocksTheButtonAndShowsItsPicture)
{
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "needs an X server of its own (SOLVANE_TEST_OWN_X=1): ctest gives it one";
    BuiltWidgets w;
    SetUpParams(w);
    // The pictures must be in the tree before the build, as the document refers to them by
    // relative path.
    w.mTree.WriteImage("pics/assignedOn.png", 10, 10, juce::Colours::green);
    w.mTree.WriteImage("pics/assignedOff.png", 10, 10, juce::Colours::blue);
    // The fill is fully transparent, so it cannot hide the picture's colour.
    ASSERT_TRUE(w.Build(ModButton("img-assigned-on=\"pics/assignedOn.png\" img-assigned-off=\"pics/assignedOff.png\" "
                                  "disable-color=\"40000000\"",
                                  {"Osc", "ModAmt", "Feedback"}, "00000000")))
        << w.mBuilder.GetErrorText();
    w.ShowWindow();
    auto* button = w.Get<ModulableButton>("M");
    SolvaneTest::SignalLog signals;
    signals.Watch(*button, ModulableButton::kHasModulation);
    EXPECT_TRUE(button->isEnabled());

    // State 2 (assigned, on) with modulation hidden: locked, the "assigned on" picture (under a
    // light disabled tint).
    SetFeedback(w, *button, 2);
    EXPECT_FALSE(button->isEnabled());
    const juce::Colour on = CentrePixel(*button);
    // The disabled tint is black at a quarter opacity and would take the green of 128 down to
    // about 96. The channels are therefore compared with each other, with a margin of 30, and not
    // with exact values.
    EXPECT_GT(on.getGreen(), on.getRed() + 30);
    EXPECT_GT(on.getGreen(), on.getBlue() + 30);
    w.mGenerator.Take();
    w.Click({50, 25});
    // While locked, not even the press is reported.
    EXPECT_TRUE(w.mGenerator.Take().empty());
    std::vector<MidiLearnDescription> described;
    button->DescribeForMidiLearn(described);
    // With modulation hidden only the button's own parameter is described, and its text names the
    // assigned source as the one in control.
    ASSERT_EQ(described.size(), 1u);
    EXPECT_EQ(described[0].mValueText, "On (Controlled by an ASSIGN source)");

    // State 1: the "assigned off" picture.
    SetFeedback(w, *button, 1);
    const juce::Colour off = CentrePixel(*button);
    EXPECT_GT(off.getBlue(), off.getRed() + 30);
    EXPECT_GT(off.getBlue(), off.getGreen() + 30);

    // Shown modulation unlocks it and names both parameters for MIDI learn.
    button->SetAssignMode(true);
    EXPECT_TRUE(button->isEnabled());
    // The vector still holds the earlier entry, yet two are expected and not three: the call
    // replaces its contents.
    button->DescribeForMidiLearn(described);
    ASSERT_EQ(described.size(), 2u);
    // With modulation shown, the text is the plain value of the button's own parameter, without
    // the note about an assigned source.
    EXPECT_EQ(described[0].mValueText, "Off");
    EXPECT_EQ(described[1].mParamId, kAmount);
    EXPECT_EQ(described[1].mValueText, "Off");
    // The feedback is still in state 1, so hiding modulation locks the button again.
    button->SetAssignMode(false);
    EXPECT_FALSE(button->isEnabled());
    // The button's own states (0 and 3) free it again.
    SetFeedback(w, *button, 3);
    EXPECT_TRUE(button->isEnabled());
    // Both signals come from showing and hiding modulation; the three feedback changes sent none.
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"HasModulation(0)", "HasModulation(0)"}));
}

// Under the modulation manager: selecting a source points the button's amount at that source's
// matrix cell and shows modulation; a click then switches that cell; no source hides it again.
TEST(ModulableButtonWindow, TheModulationManagerPointsTheAmountAtTheSelectedSource)
{
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "needs an X server of its own (SOLVANE_TEST_OWN_X=1): ctest gives it one";
    BuiltWidgets w;
    SetUpParams(w);
    constexpr int32_t kSrc = 10;
    constexpr int32_t kCells = 100; // source s of destination 0: 100 + s
    w.mBuilder.mParamNames["CurSrc"] = kSrc;
    w.mBuilder.mParamNames["Cell0"] = kCells;
    w.mBuilder.mParamNames["Cell1"] = kCells + 1;
    // Three steps: 0 for no source, 0.5 for s0 and 1 for s1.
    w.mGenerator.mParams[kSrc] = FakeParam(0.0f, 3, 0.0, "CurSrc");
    w.mGenerator.mParams[kCells] = FakeParam(0.0f, 2, 0.0, "Cell0");
    // Cell1 is on while Cell0 and ModAmt are off, so the HasModulation(1) expected below can come
    // only from the right cell.
    w.mGenerator.mParams[kCells + 1] = FakeParam(1.0f, 2, 0.0, "Cell1");
    w.mGenerator.mParams[kCells + 1].mEchoToView = true;
    w.mTree.Write("Mod_gui.xml",
                  "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                      ModButton("", {"Osc", "ModAmt"}) +
                      "<buttoncontrolled title=\"s0\" x=\"10\" y=\"60\" w=\"40\" h=\"20\" param=\"CurSrc\"/>"
                      "<buttoncontrolled title=\"s1\" x=\"60\" y=\"60\" w=\"40\" h=\"20\" param=\"CurSrc\"/>"
                      "</components><actions><modulationmanager title=\"mm\">"
                      "<multiple_params param=\"Cell0\" title=\"first-amount\"/>"
                      "<multiple_params param=\"CurSrc\" title=\"current-mod-src\"/>"
                      "<src title=\"s0\"/><src title=\"s1\"/><dest title=\"M\"/>"
                      "</modulationmanager></actions></rootnode>");
    // The manager is an action, so the test writes a whole document with an actions section and
    // builds that.
    ASSERT_TRUE(w.mBuilder.BuildUI(w.mTree.Root() + "Mod_gui.xml", "", false)) << w.mBuilder.GetErrorText();
    w.ShowWindow();
    auto* button = w.Get<ModulableButton>("M");
    // Used to tell the manager that the selector changed, since the test writes the selector's
    // value directly.
    auto* manager = dynamic_cast<DeclarativeUI::IViewControlled*>(w.mBuilder.GetAction("mm"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(manager, nullptr);
    SolvaneTest::SignalLog signals;
    // Watching starts after the build, so signals sent while building are not counted.
    signals.Watch(*button, ModulableButton::kHasModulation);

    // The second source (step 2 of the selector; step 0 is none), whose cell is on.
    w.mGenerator.mParams[kSrc].mValue = 1.0f;
    manager->UpdateViewFromModel(kSrc);
    EXPECT_TRUE(button->IsModulationShown());
    // Position 1, the amount, was built on ModAmt (id 2) and now points at cell 100 + 1.
    EXPECT_EQ(button->GetParamIdFromIdx(1), kCells + 1);
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"HasModulation(1)"}));
    w.mGenerator.Take();
    w.Click({50, 25});
    // The cell was on, so the click switches it off; ModAmt is not touched.
    EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"press 1 left", "begin 101", "set 101 0 1", "end 101"}));
    EXPECT_EQ(w.mGenerator.mParams[kOwn].mValue, 0.0f);
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"HasModulation(0)"}));

    // No source: modulation hidden, clicks are the button's own again.
    w.mGenerator.mParams[kSrc].mValue = 0.0f;
    manager->UpdateViewFromModel(kSrc);
    EXPECT_FALSE(button->IsModulationShown());
    // The cell was already off after the click, yet leaving the source still sends one
    // HasModulation(0).
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"HasModulation(0)"}));
}
