// The round XY pad and the XY pin: the pad's limit circle, its "initcurrentxy" slot, the pin's
// place in its parent and its timed movement on an injected clock; in a real window (XTest) a
// drag on each, clamped to the circle or the parent, one gesture on both parameters.
#include "ButtonWidgetTestSupport.h"
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/widgets/VocalFilterComponentXY.h"
#include "vezivarozedora/src/widgets/XYParameterPin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

// A preset manager applying a preset or a host state, as the plug-in's answers.
class LoadingPresets : public Preset::IPresetManager
{
public:
    bool IsBusy() override { return mBusy; }
    bool mBusy = false;
};

// Whole strings are compared, so "begin 1" would not count a "begin 10".
int CountOf(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}
}

TEST(XYPad, PointsOutsideTheCircleArePulledOntoIt)
{
    // The centre is (w / 2, h / 2) and the radius is sqrt(w / 2 * h / 2), which for a square is
    // half its side: at 200 x 200 the point (300, 100) comes back to (200, 100), giving 1.0 and
    // 0.5. The second case is the centre itself, where there is no direction to pull along and the
    // result must still be a number.
    const struct
    {
        int w, h;
        float mx, my;
        float x, y; // as the pad keeps them: y from the top
    } cases[] = {
        {200, 200, 300.0f, 100.0f, 1.0f, 0.5f},
        {200, 200, 100.0f, 100.0f, 0.5f, 0.5f},
        {200, 200, 100.0f, 0.0f, 0.5f, 0.0f},
        {200, 200, 150.0f, 120.0f, 0.75f, 0.6f}, // inside: unchanged
        // 200 x 100: radius sqrt(100 x 50) = 70.71 around (100, 50).
        {200, 100, 300.0f, 50.0f, (100.0f + std::sqrt(5000.0f)) / 200.0f, 0.5f},
        {200, 100, 100.0f, -100.0f, 0.5f, (50.0f - std::sqrt(5000.0f)) / 100.0f},
    };
    for (const auto& c : cases)
    {
        const juce::Point<float> cursor = VocalFilterComponentXY::CursorOf(c.w, c.h, c.mx, c.my);
        // A kept value may leave 0..1 when the pad is not square. In the last case the circle
        // reaches above the pad: (50 - 70.71) / 100 is about -0.207.
        EXPECT_NEAR(cursor.x, c.x, 1e-4f) << c.w << "x" << c.h << " at " << c.mx << ", " << c.my;
        EXPECT_NEAR(cursor.y, c.y, 1e-4f) << c.w << "x" << c.h << " at " << c.mx << ", " << c.my;
    }
}

TEST(XYPad, InitCurrentXYMovesOnlyAPadAtItsCreationPosition)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    // The two values lie on either side of the slot's condition: exactly 0.5 is still the creation
    // position, while 0.49 is close but already counts as a value of its own.
    for (const float y : {0.5f, 0.49f})
    {
        SCOPED_TRACE(y);
        SolvaneTest::BuiltWidgets w;
        w.mGenerator.mParams[1] = FakeParam(0.5f);
        w.mGenerator.mParams[2] = FakeParam(y);
        ASSERT_TRUE(w.Build("<vocalfilter title=\"V\" x=\"0\" y=\"0\" w=\"200\" h=\"200\" fg-color=\"FFFFFFFF\">"
                            "<multiple_params param=\"1\"/><multiple_params param=\"2\"/></vocalfilter>"))
            << w.mBuilder.GetErrorText();
        w.ShowWindow();
        auto* pad = w.Get<VocalFilterComponentXY>("V");
        ASSERT_NE(pad, nullptr);
        // The pad takes over both parameter values before the slot runs, so the slot decides on
        // the model's position and not on whatever the pad was built with.
        pad->UpdateViewFromModel(-1);
        SolvaneTest::BuiltWidgets::Slot<DUI::e_void_void>(*pad, "initcurrentxy")();
        if (y == 0.5f)
        {
            EXPECT_FLOAT_EQ(w.mGenerator.mParams[1].mValue, 0.6f);
            EXPECT_FLOAT_EQ(w.mGenerator.mParams[2].mValue, 0.4f);
            // The pad counts Y from the top and the parameter from the bottom, so a parameter of
            // 0.4 is 1 - 0.4 = 0.6 here.
            EXPECT_FLOAT_EQ(pad->GetY(), 0.6f);
        }
        else
        {
            // y = 0.51: left alone.
            EXPECT_FLOAT_EQ(w.mGenerator.mParams[1].mValue, 0.5f);
            EXPECT_FLOAT_EQ(w.mGenerator.mParams[2].mValue, 0.49f);
            EXPECT_NEAR(pad->GetY(), 0.51f, 1e-6f);
        }
    }
    {
        // While a preset or a host state is applied the pad is left as the values come.
        SolvaneTest::BuiltWidgets w;
        LoadingPresets presets;
        // Both parameters sit at the creation position, so the busy flag is the only thing that
        // can hold the slot back.
        presets.mBusy = true;
        w.mBuilder.mPresetManager = &presets;
        w.mGenerator.mParams[1] = FakeParam(0.5f);
        w.mGenerator.mParams[2] = FakeParam(0.5f);
        ASSERT_TRUE(w.Build("<vocalfilter title=\"V\" x=\"0\" y=\"0\" w=\"200\" h=\"200\" fg-color=\"FFFFFFFF\">"
                            "<multiple_params param=\"1\"/><multiple_params param=\"2\"/></vocalfilter>"))
            << w.mBuilder.GetErrorText();
        w.ShowWindow();
        auto* pad = w.Get<VocalFilterComponentXY>("V");
        ASSERT_NE(pad, nullptr);
        pad->UpdateViewFromModel(-1);
        SolvaneTest::BuiltWidgets::Slot<DUI::e_void_void>(*pad, "initcurrentxy")();
        EXPECT_FLOAT_EQ(w.mGenerator.mParams[1].mValue, 0.5f);
        EXPECT_FLOAT_EQ(w.mGenerator.mParams[2].mValue, 0.5f);
        // The same pad is asked again once the manager is idle. The refused call must not have
        // used up the initial move.
        presets.mBusy = false;
        SolvaneTest::BuiltWidgets::Slot<DUI::e_void_void>(*pad, "initcurrentxy")();
        EXPECT_FLOAT_EQ(w.mGenerator.mParams[1].mValue, 0.6f);
        // The manager is declared after the widgets and is destroyed before them, so the builder's
        // pointer to it is cleared first.
        w.mBuilder.mPresetManager = nullptr;
    }
    SolvaneTest::BuiltWidgets w;
    // The single "param" attribute gives one parameter where the pad needs an ordered pair, so the
    // build fails with an error naming the widget's title.
    EXPECT_FALSE(w.Build("<vocalfilter title=\"V\" x=\"0\" y=\"0\" w=\"200\" h=\"200\" param=\"1\"/>"));
    EXPECT_NE(w.mBuilder.GetErrorText().find("V: an XY pad binds two parameters (X, then Y); 1 given"),
              std::string::npos)
        << w.mBuilder.GetErrorText();
}

// A pad's children keep their places when it is resized and take their share of its size; a
// reset to the defaults reaches the bound children too.
TEST(XYPad, ChildrenKeepTheirPlacesAndAreResetWithThePad)
{
    SolvaneTest::BuiltWidgets w;
    // The third argument is the value each parameter is expected to have after the reset below;
    // the current values all differ from it, so a parameter left out would show.
    w.mGenerator.mParams[1] = FakeParam(0.2f, 0, 0.5);
    w.mGenerator.mParams[2] = FakeParam(0.7f, 0, 0.5);
    w.mGenerator.mParams[3] = FakeParam(0.9f, 0, 0.25);
    ASSERT_TRUE(w.Build("<vocalfilter title=\"V\" x=\"0\" y=\"0\" w=\"200\" h=\"200\">"
                        "<multiple_params param=\"1\"/><multiple_params param=\"2\"/>"
                        "<param-label title=\"L\" x=\"20\" y=\"30\" w=\"40\" h=\"20\" param=\"3\" min-val=\"0\" "
                        "max-val=\"10\"/></vocalfilter>"))
        << w.mBuilder.GetErrorText();
    auto* pad = w.Get<VocalFilterComponentXY>("V");
    auto* label = w.Get<DUI::SmartComponent>("L");
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getBounds(), juce::Rectangle<int>(20, 30, 40, 20));
    pad->setBounds(0, 0, 400, 100);
    // Width doubles and height halves, so the label goes from 40 x 20 to 80 x 10 while its corner
    // stays at (20, 30) in pixels.
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(20, 30, 80, 10));
    pad->ResetAllToDefault(true);
    EXPECT_FLOAT_EQ(w.mGenerator.mParams[1].mValue, 0.5f);
    EXPECT_FLOAT_EQ(w.mGenerator.mParams[2].mValue, 0.5f);
    EXPECT_FLOAT_EQ(w.mGenerator.mParams[3].mValue, 0.25f);
}

TEST(XYPin, PlacedInItsParentAndMovedInTimedSteps)
{
    SolvaneTest::BuiltWidgets w;
    w.mGenerator.mParams[1] = FakeParam(0.5f);
    w.mGenerator.mParams[2] = FakeParam(0.5f);
    ASSERT_TRUE(w.Build("<smartcomponent title=\"Area\" x=\"0\" y=\"0\" w=\"220\" h=\"120\">"
                        "<xyparameterpin title=\"P\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" time-ms=\"200\">"
                        "<multiple_params param=\"1\"/><multiple_params param=\"2\"/></xyparameterpin></smartcomponent>"
                        "<xyparameterpin title=\"Q\" x=\"0\" y=\"0\" w=\"20\" h=\"20\">"
                        "<multiple_params param=\"1\"/><multiple_params param=\"2\"/></xyparameterpin>"))
        << w.mBuilder.GetErrorText();
    auto* pin = w.Get<XYParameterPin>("P");
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->GetAnimationMs(), 200);
    EXPECT_EQ(w.Get<XYParameterPin>("Q")->GetAnimationMs(), 0);
    int64_t now = 0;
    // The clock reads the local variable by reference, so raising it is all that moves time on and
    // no real waiting is involved.
    pin->SetClock([&] { return now; });
    pin->Place(false);
    // The pin's travel is the parent's size less its own: 220 - 20 = 200 across and 120 - 20 = 100
    // down. Half of each gives (100, 50).
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(100, 50));

    // A parameter change moves it in steps of 20 ms and reaches the target at 200 ms.
    w.mGenerator.mParams[1].mValue = 1.0f;
    w.mGenerator.mParams[2].mValue = 0.0f;
    // Only parameter 1 is announced, yet the target must take the current values of both.
    pin->UpdateViewFromModel(1);
    EXPECT_TRUE(pin->IsMoving());
    // Y runs upwards in the parameter and downwards on screen, so 0 puts the pin at the bottom of
    // its travel, y = 100.
    EXPECT_EQ(pin->GetTarget(), juce::Point<int>(200, 100));
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(100, 50));
    int steps = 0;
    std::vector<int> xs;
    // The cap ends the loop if the pin never arrives; the step count below then fails instead of
    // the test hanging.
    while (pin->IsMoving() && steps < 50)
    {
        // The clock counts nanoseconds: this is 20 ms, a tenth of the 200 ms movement.
        now += 20'000'000;
        pin->Step();
        xs.push_back(pin->getX());
        ++steps;
    }
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(200, 100));
    // The movement is linear: after 20 of 200 ms it has covered a tenth of the 100 pixels, from
    // 100 to 110.
    EXPECT_EQ(xs.front(), 110);
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    EXPECT_EQ(pin->getWidth(), 20);

    SolvaneTest::BuiltWidgets refused;
    EXPECT_FALSE(refused.Build("<xyparameterpin title=\"P\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"1\"/>"));
    // Here the two parameters are given, so the refusal can only come from a "time-ms" that is not
    // a number.
    EXPECT_FALSE(refused.Build("<xyparameterpin title=\"P\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" time-ms=\"soon\">"
                               "<multiple_params param=\"1\"/><multiple_params param=\"2\"/></xyparameterpin>"));
}

namespace
{
class SliderWindowXY : public SolvaneTest::SliderWindow
{
protected:
    // Presses at start, moves in ten equal parts and releases. The message loop runs after each
    // event so that the widget sees separate moves and not one jump.
    void DragBy(juce::Point<int> start, juce::Point<int> by)
    {
        MoveTo(start);
        Button(true);
        Pump(30);
        for (int i = 1; i <= 10; ++i)
        {
            // Multiplying before dividing makes the tenth move land exactly on start + by, even
            // when a distance is not a multiple of ten.
            XTestFakeMotionEvent(mDisplay, -1, start.x + by.x * i / 10, start.y + by.y * i / 10, CurrentTime);
            // Sends the queued request to the server and waits for it; False keeps the events
            // already received, which the loop still has to handle.
            XSync(mDisplay, False);
            Pump(30);
        }
        Pump(50);
        Button(false);
        Pump(80);
    }
};
}

TEST_F(SliderWindowXY, PadAndPinDragsAreClampedAndOneGesture)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    {
        FakeGenerator generator;
        generator.mParams[1] = FakeParam(0.5f);
        generator.mParams[2] = FakeParam(0.5f);
        VocalFilterComponentXY pad("Pad", &generator, {1, 2});
        pad.setBounds(40, 40, 200, 200);
        mWindow.addAndMakeVisible(pad);
        pad.UpdateAfterChildrenLoading();
        Pump(50);
        // Empties the call log, so that the counts below cover the drag alone.
        generator.Take();
        // From the centre far to the right: onto the circle at (200, 100).
        DragBy(pad.localPointToGlobal(juce::Point<int>(100, 100)), {200, 0});
        EXPECT_NEAR(generator.mParams[1].mValue, 1.0f, 1e-5f);
        EXPECT_NEAR(generator.mParams[2].mValue, 0.5f, 1e-5f);
        const std::vector<std::string> calls = generator.Take();
        // Ten moves still make one gesture: each parameter is begun once and ended once.
        for (const char* edge : {"begin 1", "begin 2", "end 1", "end 2"})
            EXPECT_EQ(CountOf(calls, edge), 1) << edge;
        // To the top: Y = 1.
        DragBy(pad.localPointToGlobal(juce::Point<int>(100, 100)), {0, -150});
        // The first drag left X at 1, so X = 0.5 shows that a press takes the cursor to the
        // pressed point before the drag goes on.
        EXPECT_NEAR(generator.mParams[1].mValue, 0.5f, 1e-5f);
        EXPECT_NEAR(generator.mParams[2].mValue, 1.0f, 1e-5f);
        mWindow.removeChildComponent(&pad);
    }
    // The pin is 20 wide, so it has 200 pixels to move across in the first parent and none in the
    // second, where a position divided by the travel would be 0 / 0.
    for (const int parentWidth : {220, 20})
    {
        SCOPED_TRACE(parentWidth);
        FakeGenerator generator;
        generator.mParams[1] = FakeParam(0.5f);
        generator.mParams[2] = FakeParam(0.5f);
        DUI::SmartComponent area("Area");
        area.setBounds(20, 100, parentWidth, 120);
        XYParameterPin pin("Pin", &generator, {1, 2}, 200);
        pin.setSize(20, 20);
        area.addAndMakeVisible(pin);
        mWindow.addAndMakeVisible(area);
        // Placed without the timed movement, so the drag starts from a pin at rest.
        pin.Place(false);
        Pump(50);
        generator.Take();
        // Well past the right edge and up: clamped, and placed at once despite "time-ms".
        DragBy(pin.localPointToGlobal(juce::Point<int>(10, 10)), {200, -20});
        EXPECT_FALSE(pin.IsMoving());
        if (parentWidth == 220)
        {
            EXPECT_FLOAT_EQ(generator.mParams[1].mValue, 1.0f);
            // 20 pixels up out of a travel of 100 add 0.2 to the 0.5, and the pin's top goes from
            // 50 to 30.
            EXPECT_NEAR(generator.mParams[2].mValue, 0.5f + 20.0f / 100.0f, 1e-5f);
            EXPECT_EQ(pin.getPosition(), juce::Point<int>(200, 30));
        }
        else
        {
            // No room to move across: X stays a number and the pin stays at the left.
            EXPECT_FALSE(std::isnan(generator.mParams[1].mValue));
            EXPECT_EQ(pin.getX(), 0);
        }
        const std::vector<std::string> calls = generator.Take();
        // This holds for the narrow parent too: X cannot change there, yet its gesture is still
        // opened and closed once.
        for (const char* edge : {"begin 1", "begin 2", "end 1", "end 2"})
            EXPECT_EQ(CountOf(calls, edge), 1) << edge;
        mWindow.removeChildComponent(&area);
    }
}
