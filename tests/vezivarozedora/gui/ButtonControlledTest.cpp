// Parameter-bound buttons: the on and off values their attributes give, the state they show
// for the parameter, the edits a click sends, the automatic reset on a hand-driven clock, MIDI
// learn taking the press, and the stepping circular button.
#include "vezivarozedora/src/widgets/ButtonControlled.h"
#include "vezivarozedora/src/widgets/CircularButton.h"

#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;

namespace
{
using SolvaneTest::WithoutSource;

// The reset timer's steps, fired by hand: the interval each step asked for.
class HandClock : public ButtonTimerReset::Clock
{
public:
    void Start(ButtonTimerReset&, int milliseconds) override
    {
        mRunning = true;
        mIntervals.push_back(milliseconds);
    }
    void Stop(ButtonTimerReset&) override { mRunning = false; }
    bool IsRunning(const ButtonTimerReset&) const override { return mRunning; }

    bool mRunning = false;
    std::vector<int> mIntervals;
};

// The text without the "(file:line)" a CException appends.
constexpr int kParam = 5;
}

// On and off values from the attributes, for a parameter of four steps, and their refusals.
TEST(ButtonControlled, OnAndOffValuesFromTheAttributes)
{
    struct Case
    {
        const char* attributes;
        int items;
        float on;
        float off;
        const char* error; // the build's error after the file name, or null
    };
    const Case cases[] = {
        {"", 0, 1.0f, 0.0f, nullptr},
        {"state-on-discrete-value=\"2\"", 4, 2.0f / 3.0f, 0.0f, nullptr},
        {"state-on-discrete-value=\"-1\"", 4, -1.0f / 3.0f, 0.0f, nullptr},
        // Far below the int range: the lowest int, still accepted.
        {"state-on-discrete-value=\"0-99999999999\"", 4, static_cast<float>(INT_MIN) / 3.0f, 0.0f, nullptr},
        {"state-on-discrete-value=\"0\" state-off-discrete-value=\"3\"", 4, 0.0f, 1.0f, nullptr},
        {"state-on-discrete-value=\"0\"", 1, 0.0f, 0.0f, nullptr},
        {"state-on-value=\"0.25\" state-off-value=\"0.75\"", 0, 0.25f, 0.75f, nullptr},
        {"state-on-discrete-value=\"4\"", 4, 0, 0, "buttoncontrolled B: using state-on-discrete-value=\"4\" but param has 4 discrete values."},
        {"state-on-value=\"1\" state-on-discrete-value=\"1\"", 4, 0, 0,
         "buttoncontrolled B: state-on-value and state-on-discrete-value are exclusive."},
        {"state-off-value=\"1\" state-off-discrete-value=\"1\"", 4, 0, 0,
         "buttoncontrolled B: state-off-value and state-off-discrete-value are exclusive."},
        {"state-on-discrete-value=\"1\"", 0, 0, 0,
         "buttoncontrolled B: can't use state-on-discrete-value with non-discrete parameter.Mode"},
        {"state-off-discrete-value=\"1\"", 0, 0, 0,
         "buttoncontrolled B: can't use state-off-discrete-value with non-discrete parameter Mode"},
        {"automatic-reset-ms=\"abc\"", 0, 0, 0, "invalid stoi argument"},
        {"automatic-reset-ms=\"99999999999\"", 0, 0, 0, "stoi argument out of range"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BuiltWidgets w;
        w.mBuilder.mParamNames = {{"Mode", kParam}};
        w.mGenerator.mParams[kParam] = FakeParam(0.0f, c.items, 0.0, "Mode");
        const bool built = w.Build(std::string("<buttoncontrolled title=\"B\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" "
                                               "param=\"Mode\" ") +
                                   c.attributes + "/>");
        if (c.error != nullptr)
        {
            EXPECT_FALSE(built);
            const std::string text = w.mBuilder.GetErrorText();
            const std::size_t colon = text.find(" : ");
            EXPECT_EQ(WithoutSource(colon != std::string::npos ? text.substr(colon + 3) : text), c.error) << text;
            continue;
        }
        ASSERT_TRUE(built) << w.mBuilder.GetErrorText();
        auto* button = w.Get<ButtonControlled>("B");
        ASSERT_NE(button, nullptr);
        EXPECT_FLOAT_EQ(button->GetOnValue(), c.on);
        EXPECT_FLOAT_EQ(button->GetOffValue(), c.off);
    }
}

// On exactly while the parameter is at the on value's step; a parameter change reaches the
// look without writing anything back.
TEST(ButtonControlled, FollowsItsParameter)
{
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"Mode", kParam}};
    w.mGenerator.mParams[kParam] = FakeParam(0.0f, 4, 0.0, "Mode");
    ASSERT_TRUE(w.Build("<buttoncontrolled title=\"B\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" param=\"Mode\" "
                        "state-on-discrete-value=\"2\"/>"
                        "<buttoncontrolled title=\"I\" x=\"0\" y=\"30\" w=\"50\" h=\"20\" param=\"Mode\" invert=\"1\"/>"))
        << w.mBuilder.GetErrorText();
    auto* button = w.Get<ButtonControlled>("B");
    auto* inverted = w.Get<ButtonControlled>("I");
    // The button's attributes under its own name.
    const AttributeTable& table = button->RegisterAttributes();
    EXPECT_EQ(table.GetName(), "buttoncontrolled");
    EXPECT_FALSE(table.GetAttribute("monostable").getter(*button).AsBool());
    SignalSlotRecord record;
    ASSERT_TRUE(button->GetSignal("ParameterValueChanged", record));
    ASSERT_EQ(record.mType, e_void_double);
    std::vector<double> reported;
    boost::signals2::scoped_connection connection =
        boost::any_cast<SignalOf<e_void_double>*>(record.mHandle)->connect(0, [&](double v) { reported.push_back(v); });
    w.mGenerator.Take();
    struct Case
    {
        float value;
        bool on;
        bool invertedOn;
    };
    // Steps of 4: [0, 0.25), [0.25, 0.5), [0.5, 0.75), [0.75, 1]. The inverted one keeps the
    // on value 1, step 3: it is on everywhere else.
    const Case cases[] = {{0.0f, false, true}, {0.49f, false, true}, {0.5f, true, true},
                          {0.74f, true, true}, {0.75f, false, false}, {2.0f, false, false}, {0.6f, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const bool was = button->GetToggleState();
        w.mGenerator.mParams[kParam].mValue = c.value;
        button->UpdateViewFromModel(kParam);
        inverted->UpdateViewFromModel(kParam);
        EXPECT_EQ(button->GetToggleState(), c.on);
        EXPECT_EQ(inverted->GetToggleState(), c.invertedOn);
        // The value signal, with the clamped value, only when the match changes.
        EXPECT_EQ(reported, was != c.on ? std::vector<double>{std::min(1.0, static_cast<double>(c.value))}
                                        : std::vector<double>{});
        reported.clear();
    }
    EXPECT_TRUE(w.mGenerator.Take().empty());
}

// A click is one edit: begin, the value on every bound parameter, end.
TEST(ButtonControlled, ClicksWriteTheValueInsideOneEdit)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"Mode", kParam}, {"Other", 6}};
    w.mGenerator.mParams[kParam] = FakeParam(0.0f, 0, 0.0, "Mode");
    ASSERT_TRUE(w.Build("<buttoncontrolled title=\"B\" x=\"10\" y=\"10\" w=\"80\" h=\"30\" bg-color=\"FF333333\" "
                        "param=\"Mode\"/>"
                        "<buttoncontrolled title=\"I\" x=\"10\" y=\"60\" w=\"80\" h=\"30\" bg-color=\"FF333333\" "
                        "param=\"Other\" invert=\"1\"/>"
                        "<buttoncontrolled title=\"M\" x=\"10\" y=\"110\" w=\"80\" h=\"30\" bg-color=\"FF333333\" "
                        "param=\"Mode\" monostable=\"1\" state-on-value=\"0.5\"/>"))
        << w.mBuilder.GetErrorText();
    w.ShowWindow();
    ASSERT_NE(w.mDisplay, nullptr);
    auto* button = w.Get<ButtonControlled>("B");
    SolvaneTest::SignalLog signals;
    signals.Watch(*button, "ToggleStateChanged");
    w.mGenerator.Take();

    w.Click({50, 25});
    EXPECT_TRUE(button->GetToggleState());
    EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"press 5 left", "begin 5", "set 5 1 1", "end 5"}));
    w.Click({50, 25});
    EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"press 5 left", "begin 5", "set 5 0 1", "end 5"}));
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"ToggleStateChanged(1)", "ToggleStateChanged(0)"}));

    // The parameter already has the value: nothing is written.
    button->SetToggleState(false);
    EXPECT_TRUE(w.mGenerator.Take().empty());

    // Inverted: on while its parameter is 0; a click switches it off and writes 1.
    auto* inverted = w.Get<ButtonControlled>("I");
    EXPECT_TRUE(inverted->GetToggleState());
    w.Click({50, 75});
    EXPECT_FALSE(inverted->GetToggleState());
    EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"press 6 left", "begin 6", "set 6 1 1", "end 6"}));

    // Monostable: the on value while held, the off value on release.
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    w.Mouse({50, 125});
    w.Mouse({50, 125}, left);
    EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"press 5 left", "begin 5", "set 5 0.5 1", "end 5"}));
    w.Mouse({50, 125});
    EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"begin 5", "set 5 0 1", "end 5"}));

    // MIDI learn takes the press: no toggle, no write, and the release is ignored.
    w.mGenerator.mParams[kParam].mLearnTakesPress = true;
    w.Click({50, 25});
    EXPECT_FALSE(button->GetToggleState());
    EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"press 5 left"}));
}

// The automatic reset: on while the parameter has the on value; once it left it, the look
// fades from full alpha in 10 ms steps and shows off once the fade is below half.
TEST(ButtonControlled, AutomaticResetFadesBackOnTheClock)
{
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"Mode", kParam}};
    w.mGenerator.mParams[kParam] = FakeParam(1.0f, 0, 0.0, "Mode");
    ASSERT_TRUE(w.Build("<buttoncontrolled title=\"B\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" param=\"Mode\" "
                        "automatic-reset-ms=\"500\"/>"
                        "<buttoncontrolled title=\"Z\" x=\"0\" y=\"30\" w=\"50\" h=\"20\" param=\"Mode\" "
                        "automatic-reset-ms=\"0\"/>"))
        << w.mBuilder.GetErrorText();
    auto* button = w.Get<ButtonControlled>("B");
    auto* instant = w.Get<ButtonControlled>("Z");
    HandClock clock;
    button->GetResetTimer().SetClock(&clock);
    EXPECT_TRUE(button->GetToggleState());
    w.mGenerator.Take();

    w.mGenerator.mParams[kParam].mValue = 0.0f;
    button->UpdateViewFromModel(kParam);
    instant->UpdateViewFromModel(kParam);
    EXPECT_FALSE(instant->GetToggleState());
    EXPECT_TRUE(button->GetToggleState());
    ASSERT_TRUE(clock.mRunning);
    EXPECT_FLOAT_EQ(button->getAlpha(), 1.0f);

    // 50 steps: step k leaves (50 - k) / 50 of the alpha; off at the first below one half.
    int ticks = 0;
    std::vector<float> alphas;
    while (clock.mRunning && ticks < 100)
    {
        ++ticks;
        button->GetResetTimer().timerCallback();
        alphas.push_back(button->getAlpha());
        if (ticks < 26)
        {
            EXPECT_TRUE(button->GetToggleState()) << "step " << ticks;
        }
    }
    EXPECT_EQ(ticks, 26);
    EXPECT_FALSE(button->GetToggleState());
    EXPECT_FLOAT_EQ(button->getAlpha(), 1.0f);
    EXPECT_NEAR(alphas[0], 49.0f / 50.0f, 0.003f);
    EXPECT_NEAR(alphas[12], 37.0f / 50.0f, 0.003f);
    // The first interval the timer asks for, then 10 ms steps; the JUCE timer makes 0 into 1.
    ASSERT_GE(clock.mIntervals.size(), 3u);
    EXPECT_EQ(clock.mIntervals[0], 10);
    EXPECT_EQ(clock.mIntervals[1], 1);
    EXPECT_EQ(clock.mIntervals[2], 10);
    // The look only: the parameter was never written.
    EXPECT_TRUE(w.mGenerator.Take().empty());

    // Back on before the end stops the fade.
    w.mGenerator.mParams[kParam].mValue = 1.0f;
    button->UpdateViewFromModel(kParam);
    w.mGenerator.mParams[kParam].mValue = 0.0f;
    button->UpdateViewFromModel(kParam);
    button->GetResetTimer().timerCallback();
    w.mGenerator.mParams[kParam].mValue = 1.0f;
    button->UpdateViewFromModel(kParam);
    EXPECT_FALSE(clock.mRunning);
    EXPECT_TRUE(button->GetToggleState());
    button->GetResetTimer().SetClock(nullptr);
}

// A circular button steps its discrete parameter by its step on each click.
TEST(CircularButton, StepsWrapsAndStops)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    struct Case
    {
        int step;
        bool wrap;
        float start;
        float expected;
    };
    // Three steps: 0, 0.5, 1.
    const Case cases[] = {
        {1, true, 1.0f, 0.0f}, {1, false, 1.0f, 1.0f}, {-1, true, 0.0f, 1.0f},
        {1, true, 0.0f, 0.5f}, {-1, false, 0.0f, 0.0f}, {4, true, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.step) + (c.wrap ? " wrap " : " stop ") + std::to_string(c.start));
        BuiltWidgets w;
        w.mBuilder.mParamNames = {{"Mode", kParam}};
        w.mGenerator.mParams[kParam] = FakeParam(c.start, 3, 0.0, "Mode");
        ASSERT_TRUE(w.Build("<circularbutton title=\"C\" x=\"10\" y=\"10\" w=\"80\" h=\"30\" bg-color=\"FF333333\" "
                            "param=\"Mode\" step=\"" +
                            std::to_string(c.step) + "\" wrap=\"" + (c.wrap ? "1" : "0") + "\"/>"))
            << w.mBuilder.GetErrorText();
        w.ShowWindow();
        auto* button = w.Get<CircularButton>("C");
        ASSERT_NE(button, nullptr);
        SolvaneTest::SignalLog signals;
        signals.Watch(*button, "ToggleStateChanged");
        w.mGenerator.Take();
        w.Click({50, 25});
        char set[32];
        std::snprintf(set, sizeof(set), "set 5 %g 1", static_cast<double>(c.expected));
        EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"press 5 left", "begin 5", set, "end 5"}));
        // On while pressed only.
        EXPECT_EQ(signals.Take(), (std::vector<std::string>{"ToggleStateChanged(1)", "ToggleStateChanged(0)"}));
        EXPECT_FALSE(button->GetToggleState());
    }

    // On a continuous parameter: logged, nothing written.
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"Mode", kParam}};
    w.mGenerator.mParams[kParam] = FakeParam(0.3f, 0, 0.0, "Mode");
    ASSERT_TRUE(w.Build("<circularbutton title=\"C\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" param=\"Mode\"/>"));
    w.mGenerator.Take();
    w.Get<CircularButton>("C")->Step();
    EXPECT_TRUE(w.mGenerator.Take().empty());
}
