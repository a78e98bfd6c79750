// Drags turned into parameter edits: sensitivity, fine mode, steps, wrapping, re-anchoring at a
// bound and display precision, each inside one balanced edit gesture.
#include "SliderTestSupport.h"

#include "common/LogCapture.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
namespace MappingTools = Velmora::MappingTools;
using SolvaneTest::FakeParam;
using SolvaneTest::LogCapture;
using SolvaneTest::SliderRig;

namespace
{
// Drives a real slider through press, drag and release, then compares the parameter's value and
// the calls recorded by the fake generator. Most tests build a SliderRig from a fake parameter and
// slider attributes, move by pixels from the press point and read the value back after the move.
// Unless a case changes them, the rates are 0.004 per pixel and 0.00025 in fine mode, and the
// expected values follow from these. Tables build a fresh rig for each drag case, so no anchor or
// value carries over.
const juce::ModifierKeys kCtrl(juce::ModifierKeys::ctrlModifier);

MappingTools::MappingDescriptor Linear(float minimum, float maximum, int precision = -1, int fine = -1)
{
    return MappingTools::MappingDescriptor(MappingTools::CreatePotardMappingByName("linear"), minimum, maximum,
                                           precision, fine, false);
}

// One drag position: pixels above the press point (below when negative) and the keys held.
struct Move
{
    // Screen y grows downwards, so the test subtracts this from the press position.
    float up;
    juce::ModifierKeys keys;
};

struct DragCase
{
    const char* name;
    FakeParam param;
    // An empty function leaves the default attributes, and it has to be tested before the call
    // because calling an empty std::function throws.
    std::function<void(ISliderAttribute&)> settings;
    juce::ModifierKeys pressKeys;
    std::vector<Move> moves;
    // The parameter's value after each move.
    std::vector<float> values;
};

// The gesture's calls: one begin first, one end last, only sets between.
void ExpectBalancedGesture(const std::vector<std::string>& calls, const char* name)
{
    // The checks below index calls[1], so a shorter list has to stop here. The assertion leaves
    // only this helper; the calling test goes on. Three calls are enough, so a gesture that sets
    // nothing also counts as balanced.
    ASSERT_GE(calls.size(), 3u) << name;
    EXPECT_EQ(calls.front(), "begin 7") << name;
    EXPECT_EQ(calls[1], "touch 7 0 0") << name;
    EXPECT_EQ(calls.back(), "end 7") << name;
    // Starts after begin and touch and stops before the last call. Searching backwards from
    // position 0 can match only there, which makes rfind a prefix test.
    for (std::size_t i = 2; i + 1 < calls.size(); ++i)
        EXPECT_EQ(calls[i].rfind("set 7 ", 0), 0u) << name << ": " << calls[i];
}
}

TEST(SliderDrag, PixelsAndModifiersBecomeValuesInOneGesture)
{
    const juce::ModifierKeys none;
    // Moves are measured from the press point, not from the previous move. With wrapping from 0.9,
    // 50 px up is 0.9 + 0.2 = 1.1, shown as 0.1, and 50 px below the press is 0.7. A new anchor
    // changes that: without wrapping the same first move stops at 1.0 and anchors there, so the
    // following 100 px down give 1.0 - 0.4 = 0.6. The bounded case keeps its first anchor, so 215
    // px up is still beyond the top and only 100 px gives 0.5 + 0.4 = 0.9.
    const DragCase cases[] = {
        {"250 px reach the top", FakeParam(0.0f), {}, none, {{125, none}, {250, none}}, {0.5f, 1.0f}},
        {"ctrl from the press: 4000 px", FakeParam(0.0f), {}, kCtrl, {{2000, kCtrl}, {4000, kCtrl}}, {0.5f, 1.0f}},
        {"fine tune off ignores ctrl", FakeParam(0.0f), [](ISliderAttribute& s) { s.mFineTune = false; }, kCtrl,
         {{125, kCtrl}}, {0.5f}},
        // Ctrl pressed mid-drag goes on from the value reached, at the fine rate, and so on
        // after it is released.
        {"ctrl mid-drag does not jump",
         FakeParam(0.0f),
         {},
         none,
         {{100, none}, {100, kCtrl}, {140, kCtrl}, {140, none}, {150, none}},
         {0.4f, 0.4f, 0.41f, 0.41f, 0.45f}},
        {"5 values: 0.005 per pixel", FakeParam(0.0f, 5), {}, none, {{39, none}, {41, none}, {150, none}},
         {0.0f, 0.25f, 0.75f}},
        {"5 values in fine mode: 0.00125 per pixel", FakeParam(0.0f, 5), {}, kCtrl, {{159, kCtrl}, {161, kCtrl}},
         {0.0f, 0.25f}},
        // Whatever the configured sensitivity: 0.06666667 / 39 per pixel, 15 pixels a step.
        {"40 values", FakeParam(0.0f, 40), [](ISliderAttribute& s) { s.mSensitivity = 0.5f; }, none,
         {{14, none}, {15, none}, {585, none}}, {0.0f, 1.0f / 39.0f, 1.0f}},
        {"wrap past the top", FakeParam(0.9f), [](ISliderAttribute& s) { s.mValueWrap = true; }, none,
         {{20, none}, {50, none}, {-50, none}}, {0.98f, 0.1f, 0.7f}},
        {"no wrap: clamped, and re-anchored at the top", FakeParam(0.9f), {}, none, {{50, none}, {-50, none}},
         {1.0f, 0.6f}},
        // Pushed 100 px past the top, a way back down acts at once.
        {"unbounded: re-anchored at the bound", FakeParam(0.5f), {}, none, {{125, none}, {225, none}, {215, none}},
         {1.0f, 1.0f, 0.96f}},
        {"bounded: back down from far above", FakeParam(0.5f),
         [](ISliderAttribute& s) { s.mUnboundedDrag = false; }, none, {{225, none}, {215, none}, {100, none}},
         {1.0f, 1.0f, 0.9f}},
        {"reversed: up lowers the parameter", FakeParam(0.75f), [](ISliderAttribute& s) { s.mReverse = true; }, none,
         {{50, none}}, {0.55f}},
    };
    for (const DragCase& c : cases)
    {
        ISliderAttribute settings;
        if (c.settings)
            c.settings(settings);
        SliderRig rig(c.param, settings);
        const float y0 = 100.0f;
        rig.Press({20.0f, y0}, c.pressKeys);
        for (std::size_t i = 0; i < c.moves.size(); ++i)
        {
            rig.DragTo({20.0f, y0 - c.moves[i].up}, c.moves[i].keys);
            // Checked after every move because a later value can depend on an anchor set by an
            // earlier one.
            EXPECT_NEAR(rig.Value(), c.values[i], 1e-5f) << c.name << ", move " << i;
        }
        rig.Release({20.0f, y0 - c.moves.back().up});
        // Taken after the release, since the closing end call belongs to the list.
        ExpectBalancedGesture(rig.mGenerator.Take(), c.name);
    }
}

TEST(SliderDrag, EffectiveSensitivityTable)
{
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // Stepped parameters change rule between 26 and 27 values. Up to 26 the larger of the
    // configured rate and 0.06666667 / (count - 1) is seen here, such as 0.004 over 0.0027; from
    // 27 on the quotient is used alone, 0.06666667 / 26 being about 0.00256. Ctrl on 5 values
    // gives a quarter of 0.005.
    const struct
    {
        const char* name;
        int items;
        juce::ModifierKeys keys;
        std::function<void(ISliderAttribute&)> settings;
        float expected;
    } cases[] = {
        {"continuous", 0, {}, {}, 0.004f},
        {"ctrl", 0, kCtrl, {}, 0.00025f},
        {"right button", 0, right, {}, 0.00025f},
        {"5 values", 5, {}, {}, 0.005f},
        {"5 values, ctrl", 5, kCtrl, {}, 0.00125f},
        {"5 values, sensitive", 5, {}, [](ISliderAttribute& s) { s.mSensitivity = 0.01f; }, 0.01f},
        {"26 values", 26, {}, {}, 0.004f},
        {"27 values", 27, {}, {}, 0.06666667f / 26.0f},
        {"40 values, ctrl", 40, kCtrl, {}, 0.00025f},
        {"follow mouse, 200 px wide", 0, kCtrl,
         [](ISliderAttribute& s) {
             // Following the pointer means one full range over the slider's width, 1 / 200 =
             // 0.005, and the ctrl key in this case must not slow it down.
             s.mFollowMouse = true;
             s.mOrientation = 1;
         },
         0.005f},
    };
    for (const auto& c : cases)
    {
        ISliderAttribute settings;
        if (c.settings)
            c.settings(settings);
        // The horizontal case needs the 200 px side along x, because its expected rate comes from
        // the width.
        SliderRig rig(FakeParam(0.0f, c.items), settings, {SliderRig::kParam},
                      settings.mOrientation == 1 ? juce::Rectangle<int>(0, 0, 200, 40) : juce::Rectangle<int>(0, 0, 40, 200));
        EXPECT_FLOAT_EQ(rig.mSlider->GetEffectiveSensitivity(rig.Event({10, 10}, c.keys), SliderRig::kParam), c.expected)
            << c.name;
    }
}

TEST(SliderDrag, HorizontalDragFollowsThePointer)
{
    ISliderAttribute settings;
    settings.mOrientation = 1;
    settings.mFollowMouse = true;
    SliderRig rig(FakeParam(0.0f), settings, {SliderRig::kParam}, {0, 0, 200, 40});
    // Pressing at x = 0 with the value at 0 puts pointer and value together, so 50 of 200 px gives
    // 0.25. The y positions vary on purpose and must have no effect.
    rig.Press({0.0f, 20.0f});
    rig.DragTo({50.0f, 35.0f});
    EXPECT_FLOAT_EQ(rig.Value(), 0.25f);
    rig.DragTo({150.0f, 0.0f});
    EXPECT_FLOAT_EQ(rig.Value(), 0.75f);
    rig.Release({150.0f, 0.0f});
}

TEST(SliderDrag, WrapOnlyForTheDrawnParameter)
{
    ISliderAttribute settings;
    settings.mValueWrap = true;
    SliderRig rig(FakeParam(0.9f), settings, {SliderRig::kParam, 8});
    // Paints the second bound parameter while the drag edits the first. The sum 0.9 + 50 * 0.004 =
    // 1.1 is then clamped to 1.0; if wrapping applied it would be 0.1.
    rig.mSlider->SetParamIdxToPaint(1);
    rig.Press({20.0f, 100.0f});
    rig.DragTo({20.0f, 50.0f});
    EXPECT_FLOAT_EQ(rig.Value(), 1.0f);
}

TEST(SliderDrag, SteppedValuesSnapAndReportTheirIndex)
{
    SliderRig rig(FakeParam(0.0f, 4));
    // Declared before the connection, so the slot that captures it by reference is disconnected
    // before the vector is destroyed.
    std::vector<int> indices;
    DeclarativeUI::SignalSlotRecord record;
    ASSERT_TRUE(rig.mSlider->GetSignal("DiscreteParameterValueChanged", record));
    boost::signals2::scoped_connection connection =
        boost::any_cast<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>*>(record.mHandle)
            ->connect(0, [&](int i) { indices.push_back(i); });
    const struct
    {
        float view;
        float applied;
    } cases[] = {{0.99f, 1.0f}, {0.74f, 2.0f / 3.0f}, {0.0f, 0.0f}, {0.25f, 1.0f / 3.0f}, {1.0f, 1.0f}};
    // The order of the cases matters: the rig is shared, and successive cases land on different
    // steps, so each one is a change to report. For example 0.25 * 4 = 1 selects index 1, applied
    // as 1 / 3.
    for (const auto& c : cases)
    {
        rig.mSlider->QuantizeForParam(c.view);
        EXPECT_FLOAT_EQ(rig.Value(), c.applied) << c.view;
    }
    EXPECT_EQ(indices, (std::vector<int>{3, 2, 0, 1, 3}));
}

TEST(SliderDrag, CoarseEditsKeepTheDigitsTheDragBeganWith)
{
    // Plain 0..10 with one coarse and two fine decimals; the drag begins at 1.23.
    const struct
    {
        const char* name;
        float sensitivity;
        float fineSensitivity;
        float up;
        float plain;
    } cases[] = {
        {"below the fine sensitivity: coarse plus 0.03", 0.001f, 0.002f, 30, 1.53f},
        {"below the fine sensitivity, 11 px", 0.001f, 0.002f, 11, 1.33f},
        {"at or above it: two decimals", 0.001f, 0.00025f, 11, 1.34f},
    };
    // The press at 0.123 is plain 1.23, leaving 0.03 beyond the coarse digit. Eleven pixels at
    // 0.001 reach plain 1.34: coarse rounding gives 1.3 + 0.03 = 1.33, while a rate at or above
    // the fine one keeps 1.34.
    for (const auto& c : cases)
    {
        ISliderAttribute settings;
        settings.mHasOwnMapping = true;
        settings.mMapping = Linear(0.0f, 10.0f);
        settings.mPrecision = 1;
        settings.mFinePrecision = 2;
        settings.mHasOwnPrecision = true;
        settings.mSensitivity = c.sensitivity;
        settings.mFineSensitivity = c.fineSensitivity;
        SliderRig rig(FakeParam(0.123f), settings);
        rig.Press({20.0f, 400.0f});
        // Read before any move, because the remainder belongs to the value at the press and is
        // reused for the whole drag.
        EXPECT_NEAR(rig.mSlider->GetFineRemainder(), 0.03f, 1e-5f) << c.name;
        rig.DragTo({20.0f, 400.0f - c.up});
        EXPECT_NEAR(rig.Value() * 10.0f, c.plain, 1e-5f) << c.name;
        rig.Release({20.0f, 400.0f - c.up});
    }
}

TEST(SliderDrag, DragStepsAreLoggedWhenAsked)
{
    LogCapture capture("LogInRelease 1\ngui_event notice\n");
    SliderRig rig(FakeParam(0.0f));
    rig.Press({20.0f, 100.0f});
    rig.DragTo({20.0f, 75.0f});
    rig.Release({20.0f, 75.0f});
    // 25 px up at 0.004 per pixel gives the 0.1 in the text; the offset in the second message is
    // positive for upward movement.
    EXPECT_EQ(capture.Count("gui_event", CLog::kNotice, "ISlider::MouseDrag mGuiOldValueNormalized=0 - mParamFloatValue=0.1"),
              1);
    EXPECT_EQ(capture.Count("gui_event", CLog::kNotice, "[LOG] ## offset = 25"), 1);
}

TEST(SliderDrag, ADisabledSliderEditsNothing)
{
    SliderRig rig(FakeParam(0.5f));
    rig.mSlider->setEnabled(false);
    rig.Press({20.0f, 100.0f});
    rig.DragTo({20.0f, 50.0f});
    rig.Release({20.0f, 50.0f});
    // Not even an empty begin and end pair may reach the generator, and the value stays where 50
    // px would otherwise have made it 0.7.
    EXPECT_TRUE(rig.mGenerator.Take().empty());
    EXPECT_FLOAT_EQ(rig.Value(), 0.5f);
}

TEST(SliderDrag, WhileTheMidiLearnOverlayShowsTheValueStays)
{
    // Declared before the rig so that it is destroyed after the slider that was initialised with
    // its address.
    MidiConfigManager manager;
    manager.SetCurrentConfig("Default");
    SliderRig rig(FakeParam(0.5f, 0, 0.0));
    MidiAssignable::Init(*rig.mSlider, &manager, rig.mSlider.get());
    rig.mSlider->GetBindings()[0].mMidiLearn.SetDisplayModes(true, false, false);
    // Drops what was recorded during the setup, since the comparison below is against the exact
    // list.
    rig.mGenerator.Take();

    rig.Press({20.0f, 100.0f});
    rig.DragTo({20.0f, 50.0f});
    rig.Release({20.0f, 50.0f});
    rig.mSlider->mouseDoubleClick(rig.Event({20.0f, 50.0f}, {}, false, 2));
    EXPECT_FLOAT_EQ(rig.Value(), 0.5f);
    // The touch still selects the parameter for learning; nothing is set.
    EXPECT_EQ(rig.mGenerator.Take(), (std::vector<std::string>{"begin 7", "touch 7 0 0", "end 7"}));
    EXPECT_EQ(rig.mSlider->GetDragParamIdx(), -1);

    // The same drag with the overlay hidden gives 0.5 + 50 * 0.004 = 0.7, which shows that the
    // overlay alone held the value before.
    rig.mSlider->GetBindings()[0].mMidiLearn.SetDisplayModes(false, false, false);
    rig.Press({20.0f, 100.0f});
    rig.DragTo({20.0f, 50.0f});
    rig.Release({20.0f, 50.0f});
    EXPECT_FLOAT_EQ(rig.Value(), 0.7f);
}
