// Wheel turns, double clicks, the reset glide and the hover fade of a slider.
#include "SliderTestSupport.h"
#include "WidgetTestSupport.h"

#include "vezivarozedora/src/widgets/sliders/ISlider.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
namespace MappingTools = Velmora::MappingTools;
using SolvaneTest::FakeParam;
using SolvaneTest::SliderRig;

namespace
{
const juce::ModifierKeys kShift(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kCtrl(juce::ModifierKeys::ctrlModifier);

// Orientation 0 is the vertical slider and 1 the horizontal one, as the cases of the shift test
// name them. The wheel has to be switched on here, because a slider with default attributes hands
// its wheel events to the parent.
ISliderAttribute Wheeled(bool discrete = false, int orientation = 0)
{
    ISliderAttribute settings;
    settings.mUseWheel = true;
    settings.mDiscreteWheel = discrete;
    settings.mOrientation = orientation;
    return settings;
}

// A parent that notes the wheel events handed up to it.
class WheelParent : public juce::Component
{
public:
    // Doesn't call the base method, which would pass the event further up, so an event ends here.
    // The position is relative to this parent, and noting its y shows whether the slider
    // translated the event before handing it on.
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        mEvents.push_back(std::to_string(e.getPosition().y) + ":" + std::to_string(wheel.deltaY));
    }
    std::vector<std::string> mEvents;
};
}

// A drag moves the value by 0.004 per pixel, so a wheel unit is worth 20 * 0.004 = 0.08. The
// distance scales with deltaY: from 0.74, half a unit down gives 0.70 and two more units down give
// 0.54.
TEST(SliderWheel, EachUnitIsATwentyPixelDragFromTheFirstNotchOn)
{
    SliderRig rig(FakeParam(0.5f), Wheeled());
    SolvaneTest::SignalLog signals;
    signals.Watch(*rig.mSlider, "MouseWheelMove");
    rig.mSlider->mouseEnter(rig.Event({20, 100}));

    const struct
    {
        float deltaY;
        float value;
    } steps[] = {{1.0f, 0.58f}, {1.0f, 0.66f}, {1.0f, 0.74f}, {-0.5f, 0.70f}, {-2.0f, 0.54f}};
    for (const auto& step : steps)
    {
        rig.Wheel(step.deltaY);
        EXPECT_NEAR(rig.Value(), step.value, 1e-5f) << step.deltaY;
    }
    // The signal carries only the direction, 1 for up and 0 for down. The turns of -0.5 and -2
    // therefore report the same argument although they move the value by different amounts.
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"MouseWheelMove(1)", "MouseWheelMove(1)", "MouseWheelMove(1)",
                                                        "MouseWheelMove(0)", "MouseWheelMove(0)"}));
    // The clicks of one turn are one edit gesture, open until the wheel rests.
    std::vector<std::string> calls = rig.mGenerator.Take();
    // Must stop the test on failure, since front() on an empty vector is undefined.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), "begin 7");
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].rfind("set 7 ", 0), 0u) << calls[i];
    // The rest time alone closes the gesture. Until here the log held a begin and sets, and the
    // Take above emptied it, so the "end 7" found next can only come from this advance.
    rig.mClock.Advance(ISliderTimerWheel::kRestMs);
    EXPECT_EQ(rig.mGenerator.Take(), (std::vector<std::string>{"end 7"}));

    // Inertial events are dropped.
    rig.Wheel(1.0f, {}, true);
    EXPECT_NEAR(rig.Value(), 0.54f, 1e-5f);
}

// Each case opens a gesture with four clicks, ends it in its own way, and then checks that the
// rest timer has nothing left to close. An end sent twice or left out would leave the host's begin
// and end calls unbalanced.
TEST(SliderWheel, ATurnEndsItsGestureWhenTheWheelRestsAButtonGoesDownOrThePointerLeaves)
{
    SliderRig rig(FakeParam(0.5f), Wheeled());
    rig.mSlider->mouseEnter(rig.Event({20, 100}));
    // Filters out the "set" calls, whose number and values don't matter here. Take also empties
    // the log, so each call of this lambda reports only what happened since the last one.
    const auto gestureCalls = [&rig] {
        std::vector<std::string> kept;
        for (const std::string& call : rig.mGenerator.Take())
            if (call.rfind("begin", 0) == 0 || call.rfind("end", 0) == 0)
                kept.push_back(call);
        return kept;
    };
    struct Case
    {
        const char* label;
        std::function<void()> end;
        // A press first closes the wheel's gesture and then opens the drag's, so the two never
        // overlap; hence the order "end 7", "begin 7".
        std::vector<std::string> calls; // the turn's end, then what the end itself opens
    };
    const Case cases[] = {
        {"rest", [&rig] { rig.mClock.Advance(ISliderTimerWheel::kRestMs); }, {"end 7"}},
        {"press", [&rig] { rig.Press({20, 100}); }, {"end 7", "begin 7"}},
        {"leave", [&rig] { rig.mSlider->mouseExit(rig.Event({20, 100})); }, {"end 7"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        rig.mSlider->mouseEnter(rig.Event({20, 100}));
        // Clicks closer together than the rest stay in one gesture.
        for (int i = 0; i < 4; ++i)
        {
            rig.Wheel(1.0f);
            // One millisecond short of the rest. The four waits add up to far more than one rest
            // time, so the gesture stays open only if each click starts the wait again.
            rig.mClock.Advance(ISliderTimerWheel::kRestMs - 1);
        }
        EXPECT_EQ(gestureCalls(), (std::vector<std::string>{"begin 7"}));
        c.end();
        EXPECT_EQ(gestureCalls(), c.calls);
        // Closes the gesture that the "press" case opened. Its "end 7" is thrown away by the Take
        // that follows, so that the last check sees only late calls.
        rig.Release({20, 100});
        rig.mGenerator.Take();
        // Nothing is left open to close later.
        rig.mClock.Advance(2 * ISliderTimerWheel::kRestMs);
        // A rest timer still running after a press or a leave would show up here as a second "end
        // 7".
        EXPECT_EQ(gestureCalls(), std::vector<std::string>{});
    }
}

// After entering, a release or "DisableWheel" the turn anchors afresh, and its first notch
// still moves the value by a whole notch.
TEST(SliderWheel, TheFirstNotchAfterEnteringReleasingOrReenablingMoves)
{
    SliderRig rig(FakeParam(0.5f), Wheeled());
    rig.mSlider->mouseEnter(rig.Event({20, 100}));
    rig.Wheel(1.0f);
    EXPECT_NEAR(rig.Value(), 0.58f, 1e-5f);
    rig.Wheel(1.0f);
    EXPECT_NEAR(rig.Value(), 0.66f, 1e-5f);

    // Leaving and entering again drops the old anchor but keeps the value: the next notch goes on
    // from 0.66 to 0.74.
    rig.mSlider->mouseExit(rig.Event({20, 300}));
    rig.mSlider->mouseEnter(rig.Event({20, 100}));
    rig.Wheel(1.0f);
    EXPECT_NEAR(rig.Value(), 0.74f, 1e-5f);

    // A press and release without movement leaves the value at 0.74, so the notch down afterwards
    // gives 0.66.
    rig.Press({20, 100});
    rig.Release({20, 100});
    rig.Wheel(-1.0f);
    EXPECT_NEAR(rig.Value(), 0.66f, 1e-5f);

    DeclarativeUI::SignalSlotRecord record;
    ASSERT_TRUE(rig.mSlider->GetSlot("DisableWheel", record));
    // The record holds the slot type-erased. The cast must name exactly the stored type, otherwise
    // boost::any_cast throws.
    const auto disable = boost::any_cast<DeclarativeUI::SlotOf<DeclarativeUI::e_void_int>>(record.mHandle);
    // While disabled, a notch is dropped and not saved up: after enabling again the value goes
    // from 0.66 to 0.58, not to 0.50.
    disable(1);
    rig.Wheel(-1.0f);
    EXPECT_NEAR(rig.Value(), 0.66f, 1e-5f);
    disable(0);
    rig.Wheel(-1.0f);
    EXPECT_NEAR(rig.Value(), 0.58f, 1e-5f);
    rig.Wheel(-1.0f);
    EXPECT_NEAR(rig.Value(), 0.5f, 1e-5f);

    // A notch of a fraction of a unit moves by its share from the start of the turn too.
    rig.mSlider->mouseExit(rig.Event({20, 300}));
    rig.mSlider->mouseEnter(rig.Event({20, 100}));
    // A quarter of a unit is 0.25 * 0.08 = 0.02, which takes 0.5 to 0.52.
    rig.Wheel(0.25f);
    EXPECT_NEAR(rig.Value(), 0.52f, 1e-5f);
}

// A wheel event goes either to the slider, which then signals it, or to the parent, never to both:
// in each case one of the two expected counts is 1 and the other 0. The counts are per notch and
// the test turns three.
TEST(SliderWheel, ShiftOrNoWheelScrollsTheParentAndAHorizontalSliderStays)
{
    const struct
    {
        const char* name;
        ISliderAttribute settings;
        juce::ModifierKeys keys;
        int parentEvents;
        int signals;
    } cases[] = {
        {"shift alone on a vertical slider", Wheeled(), kShift, 1, 0},
        {"wheel not in use", ISliderAttribute{}, {}, 1, 0},
        {"shift with ctrl", Wheeled(), kShift.withFlags(juce::ModifierKeys::ctrlModifier), 0, 1},
        {"shift on a horizontal slider", Wheeled(false, 1), kShift, 0, 1},
        {"horizontal slider", Wheeled(false, 1), {}, 0, 1},
    };
    for (const auto& c : cases)
    {
        SliderRig rig(FakeParam(0.5f), c.settings);
        WheelParent parent;
        parent.setBounds(0, 0, 100, 400);
        rig.mSlider->setTopLeftPosition(10, 30);
        parent.addAndMakeVisible(*rig.mSlider);
        SolvaneTest::SignalLog signals;
        signals.Watch(*rig.mSlider, "MouseWheelMove");
        for (int i = 0; i < 3; ++i)
            rig.Wheel(1.0f, c.keys);
        EXPECT_EQ(static_cast<int>(parent.mEvents.size()), 3 * c.parentEvents) << c.name;
        // In the parent's coordinates: the slider sits 30 px down.
        if (c.parentEvents != 0 && !parent.mEvents.empty())
        {
            // The y of 100 inside the slider plus its top at 30 gives 130. std::to_string prints
            // six decimals, hence 1.000000.
            EXPECT_EQ(parent.mEvents.front(), "130:1.000000") << c.name;
        }
        EXPECT_EQ(static_cast<int>(signals.Take().size()), 3 * c.signals) << c.name;
        // Only the vertical slider with ctrl and shift moves its value.
        if (c.keys == kShift.withFlags(juce::ModifierKeys::ctrlModifier))
        {
            EXPECT_GT(rig.Value(), 0.5f) << c.name;
        }
        else
        {
            // The horizontal slider takes the event and signals it, yet its value stays. A signal
            // is therefore no proof of a changed value.
            EXPECT_FLOAT_EQ(rig.Value(), 0.5f) << c.name;
        }
        parent.removeChildComponent(rig.mSlider.get());
    }
}

// Three values lie at 0, 0.5 and 1, so a step is 0.5. Only the sign of deltaY counts: 0.2 moves a
// full step up and -3 a single step down. At 0 a further step down stays at 0, and a delta of
// exactly 0 counts as up.
TEST(SliderWheel, DiscreteWheelMovesOneStepPerEvent)
{
    SliderRig rig(FakeParam(0.0f, 3), Wheeled(true));
    const struct
    {
        float deltaY;
        float value;
    } steps[] = {{1.0f, 0.5f}, {0.2f, 1.0f}, {-3.0f, 0.5f}, {-1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 0.5f}};
    for (const auto& step : steps)
    {
        rig.Wheel(step.deltaY);
        EXPECT_FLOAT_EQ(rig.Value(), step.value) << step.deltaY;
    }
}

// With one value there is no neighbour to step to (the number of steps, count - 1, is 0). The
// slider must then stay silent as well: no gesture, no set and no signal, whatever the direction.
TEST(SliderWheel, DiscreteWheelOnASingleValueMovesNothing)
{
    SliderRig rig(FakeParam(0.0f, 1), Wheeled(true));
    SolvaneTest::SignalLog signals;
    signals.Watch(*rig.mSlider, "DiscreteParameterValueChanged");
    for (float deltaY : {1.0f, -1.0f, 0.0f})
        rig.Wheel(deltaY);
    EXPECT_TRUE(rig.mGenerator.Take().empty());
    EXPECT_TRUE(signals.Take().empty());
    EXPECT_FLOAT_EQ(rig.Value(), 0.0f);
}

TEST(SliderClick, DoubleClickResetsAndCtrlDoubleClickRoundsTheCurrentValue)
{
    FakeParam param(0.1234f, 0, 0.25);
    // On this linear range of 0 to 10 the value 0.1234 reads 1.234. Ctrl with a double click
    // rounds what is displayed, to 1.2, and so stores 0.12.
    param.mMapping = MappingTools::MappingDescriptor(MappingTools::CreatePotardMappingByName("linear"), 0.0f, 10.0f,
                                                     1, 2, false);
    ISliderAttribute settings;
    settings.mHasOwnMapping = true;
    settings.mMapping = param.mMapping;
    SliderRig rig(param, settings);

    // The sequence a window sends: down, up, down, double click, up.
    const auto doubleClick = [&](juce::ModifierKeys keys) {
        rig.Press({20, 100}, keys);
        rig.Release({20, 100}, keys);
        rig.Press({20, 100}, keys);
        rig.mSlider->mouseDoubleClick(rig.Event({20, 100}, keys, false, 2));
        rig.Release({20, 100}, keys);
    };
    doubleClick(kCtrl);
    EXPECT_FLOAT_EQ(rig.Value(), 0.12f);
    // The double click arrives while the second press is still held, so its set falls inside that
    // press's gesture and opens none of its own.
    EXPECT_EQ(rig.mGenerator.Take(), (std::vector<std::string>{"begin 7", "touch 7 0 0", "end 7", "begin 7",
                                                               "touch 7 0 0", "set 7 0.12 1", "end 7"}));
    doubleClick({});
    EXPECT_FLOAT_EQ(rig.Value(), 0.25f);
    // The anchor has to follow the reset, as it is the value that later pointer movement counts
    // from.
    EXPECT_FLOAT_EQ(rig.mSlider->GetAnchorValue(), 0.25f);

    rig.Param().mValue = 0.75f;
    // A parameter that can't be reset ignores the double click, though its default is still 0.25.
    rig.Param().mCanReset = false;
    doubleClick({});
    EXPECT_FLOAT_EQ(rig.Value(), 0.75f);
}

TEST(SliderClick, ADoubleClickAfterTheSecondReleaseResetsInsideAGestureOfItsOwn)
{
    // JUCE's order on X: down, up, down, up, then the double click.
    FakeParam param(0.8f, 0, 0.25);
    SliderRig rig(param, ISliderAttribute());
    rig.Press({20, 100});
    rig.Release({20, 100});
    rig.Press({20, 100});
    rig.Release({20, 100});
    // Drops the calls of both clicks, whose gestures are already closed. The double click then has
    // no open gesture to use and must bring its own begin and end.
    rig.mGenerator.Take();
    rig.mSlider->mouseDoubleClick(rig.Event({20, 100}, {}, false, 2));
    EXPECT_FLOAT_EQ(rig.Value(), 0.25f);
    EXPECT_EQ(rig.mGenerator.Take(), (std::vector<std::string>{"begin 7", "set 7 0.25 1", "end 7"}));
}

// The drag of 100 pixels lifts 0.2 by 0.4 to 0.6. The release then goes back in ten equal parts of
// 0.04: 0.56 after the first step, 0.52 after the second, and 0.2 after the tenth.
TEST(SliderClick, AReleaseGlidesToTheDefaultInTenMillisecondSteps)
{
    ISliderAttribute settings;
    settings.mAutomaticResetMs = 100;
    SliderRig rig(FakeParam(0.2f, 0, 0.2), settings);
    rig.Press({20, 100});
    rig.DragTo({20, 0});
    ASSERT_FLOAT_EQ(rig.Value(), 0.6f);
    rig.Release({20, 0});
    rig.mGenerator.Take();
    EXPECT_TRUE(rig.mSlider->GetResetTimer().IsRunning());

    std::vector<float> values;
    for (int ms = 0; ms < 200; ++ms)
    {
        // Advancing by 1 ms, the shortest interval, lets the value be read after each single tick.
        // The 200 ms run well past the last tick, so a surplus step would be caught too.
        const std::size_t before = rig.mClock.mTicks.size();
        rig.mClock.Advance(1);
        if (rig.mClock.mTicks.size() != before)
            values.push_back(rig.Value());
    }
    ASSERT_EQ(values.size(), 10u);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], 0.2f + 0.4f * static_cast<float>(9 - i) / 10.0f, 1e-6f) << i;
    // Compared exactly: the last step must land on the default itself and not on a sum of rounded
    // steps.
    EXPECT_EQ(values.back(), 0.2f);
    // The first step after 10 ms, then at the intervals min(duration - 10 k, 10), at least 1.
    EXPECT_EQ(rig.mClock.mTicks, (std::vector<int64_t>{10, 11, 21, 31, 41, 51, 61, 71, 81, 91}));
    EXPECT_FALSE(rig.mSlider->GetResetTimer().IsRunning());
    EXPECT_EQ(rig.mGenerator.Take().size(), 10u);

    // Without a duration nothing glides.
    for (int duration : {0, -1})
    {
        // Durations of 0 and below both mean no glide, so the value stays where the drag of 50
        // pixels left it, 0.2 + 0.2 = 0.4.
        ISliderAttribute plain;
        plain.mAutomaticResetMs = duration;
        SliderRig still(FakeParam(0.2f, 0, 0.0), plain);
        still.Press({20, 100});
        still.DragTo({20, 50});
        still.Release({20, 50});
        EXPECT_FALSE(still.mSlider->GetResetTimer().IsRunning()) << duration;
        still.mClock.Advance(500);
        EXPECT_FLOAT_EQ(still.Value(), 0.4f) << duration;
    }
}

// A tick of 20 ms changes the amount by 0.16. Six ticks give 0.96 and the seventh would give 1.12,
// so it is held at 1 and stops the timer; the two remaining advances add no tick.
TEST(SliderClick, HoverFadesInAndOutInSevenTicks)
{
    ISliderAttribute settings;
    settings.mHoverAnimation = true;
    SliderRig rig(FakeParam(0.5f), settings);
    rig.mSlider->mouseEnter(rig.Event({20, 100}));
    std::vector<float> amounts;
    for (int tick = 0; tick < 9; ++tick)
    {
        rig.mClock.Advance(20);
        amounts.push_back(rig.mSlider->GetHoverAmount());
    }
    const std::vector<float> in{0.16f, 0.32f, 0.48f, 0.64f, 0.8f, 0.96f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(amounts[i], in[i], 1e-5f) << i;
    EXPECT_EQ(rig.mClock.mTicks.size(), 7u);
    EXPECT_FALSE(rig.mSlider->GetHoverTimer().IsRunning());

    // No fade out while dragging; the release outside starts it.
    rig.Press({20, 100});
    rig.DragTo({20, 90});
    rig.mSlider->mouseExit(rig.Event({20, 300}, {}, true));
    EXPECT_FALSE(rig.mSlider->GetHoverTimer().IsRunning());
    rig.Release({20, 300});
    EXPECT_TRUE(rig.mSlider->GetHoverTimer().IsRunning());
    rig.mClock.Advance(6 * 20);
    // Six ticks down from 1 leave 1 - 0.96 = 0.04. The seventh is held at exactly 0.
    EXPECT_NEAR(rig.mSlider->GetHoverAmount(), 0.04f, 1e-5f);
    rig.mClock.Advance(20);
    EXPECT_EQ(rig.mSlider->GetHoverAmount(), 0.0f);
    EXPECT_FALSE(rig.mSlider->GetHoverTimer().IsRunning());

    // Without the setting there is no fade.
    SliderRig plain(FakeParam(0.5f));
    plain.mSlider->mouseEnter(plain.Event({20, 100}));
    EXPECT_FALSE(plain.mSlider->GetHoverTimer().IsRunning());
}
