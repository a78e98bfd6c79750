// The fader thumb, the switch and the constrained drag in a real window, made by the factory
// from their elements and driven by pointer and key events the X server generates (XTest).
#include "DrawableTestSupport.h"
#include "SliderXEventsWindow.h"

#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"
#include "vezivarozedora/src/widgets/sliders/WithFader.h"
#include "vezivarozedora/src/widgets/sliders/WithSwitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
constexpr int32_t kMain = 7;
constexpr int32_t kSecond = 9;

class SliderWindowThumbSwitch : public SolvaneTest::SliderXEventsWindow
{
protected:
    SliderWindowThumbSwitch() : SliderXEventsWindow("Thumb") {}
    // Presses at from, moves by (dx, dy) in steps of at most 10 pixels and releases.
    void Drag(juce::Point<int> from, int dx, int dy)
    {
        SolvaneTest::XTestPointer::DragOptions options;
        options.target = mSlider.get();
        options.pauseAfterPress = 20;
        mPointer.DragInSteps(from, dx, dy, options);
    }
    // Moves without a button and waits until the slider heard the pointer come in.
    void HoverAt(juce::Point<int> screen)
    {
        struct Watcher : juce::MouseListener
        {
            void mouseEnter(const juce::MouseEvent&) override { mIn = true; }
            void mouseMove(const juce::MouseEvent&) override { mIn = true; }
            bool mIn = false;
        } watcher;
        mSlider->addMouseListener(&watcher, false);
        XTestFakeMotionEvent(mDisplay, -1, screen.x, screen.y, CurrentTime);
        XSync(mDisplay, False);
        for (int i = 0; i < 400 && !watcher.mIn; ++i)
            Pump(5);
        mSlider->removeMouseListener(&watcher);
    }
    void Click(juce::Point<int> at)
    {
        MoveTo(at);
        Button(true);
        Button(false);
        Pump(50);
    }
    WithSwitch& Switch() { return dynamic_cast<WithSwitch&>(*mSlider); }

};

const std::string kSwitchChild = "<multiple_params param='9' title='Switch'/>";
}

TEST_F(SliderWindowThumbSwitch, AFaderJumpsToAPressBesideItsThumbButNotOnIt)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    // A 20 pixel thumb at 0.5: rows 90 to 109 of 200 (columns of a horizontal one).
    const struct
    {
        const char* name;
        const char* attributes;
        bool horizontal;
        int along; // pressed at this coordinate along the slider
        float expected;
    } cases[] = {
        {"on the thumb", "", false, 100, 0.5f},
        {"on the thumb's top row", "", false, 90, 0.5f},
        {"above it", "", false, 50, 0.75f},
        {"the last row", "", false, 199, 0.005f},
        {"the first row", "", false, 0, 1.0f},
        {"jump off", "jump-to-mouse='0'", false, 199, 0.5f},
        {"horizontal, left", "horizontal='1'", true, 50, 0.25f},
        {"horizontal, on the thumb", "horizontal='1'", true, 100, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mGenerator.mParams[kMain] = FakeParam(0.5f);
        Make(std::string("<slider param='7' type='fader' fader-size='20' fader-color='0xFFFFFFFF' ") + c.attributes +
                 "/>",
             c.horizontal ? 200 : 40, c.horizontal ? 40 : 200);
        Click(c.horizontal ? At(c.along, 20) : At(20, c.along));
        EXPECT_NEAR(Value(kMain), c.expected, 1e-6f);
    }
}

TEST_F(SliderWindowThumbSwitch, ASteppedVerticalFaderDragsThroughItsRangeInTwoHeights)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    // Four values from 0, dragged 100 pixels: 0.5 / 200 per pixel gives 0.25 (index 1 of 0..3);
    // the ordinary stepped sensitivity 0.02 / 3 per pixel gives index 2; ctrl the fine 0.005 / 3.
    const struct
    {
        const char* name;
        bool horizontal;
        bool ctrl;
        int items;
        float expected;
    } cases[] = {
        {"vertical", false, false, 4, 1.0f / 3.0f},
        {"vertical with ctrl", false, true, 4, 0.0f},
        {"horizontal keeps the slider's own", true, false, 4, 2.0f / 3.0f},
        // Continuous: the slider's own 0.004 per pixel.
        {"continuous", false, false, 0, 0.4f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mGenerator.mParams[kMain] = FakeParam(0.0f, c.items);
        Make(std::string("<slider param='7' type='fader' fader-size='20' fader-color='0xFFFFFFFF' horizontal='") +
                 (c.horizontal ? "1" : "0") + "'/>",
             c.horizontal ? 200 : 40, c.horizontal ? 40 : 200);
        std::unique_ptr<SolvaneTest::HeldKey> ctrl;
        if (c.ctrl)
            ctrl = std::make_unique<SolvaneTest::HeldKey>(mDisplay, XK_Control_L);
        // Pressed on the thumb at 0, so the press itself does not move the value.
        if (c.horizontal)
            Drag(At(10, 20), 100, 0);
        else
            Drag(At(20, 190), 0, -100);
        EXPECT_NEAR(Value(kMain), c.expected, 1e-5f);
    }
}

TEST_F(SliderWindowThumbSwitch, AHoveredFaderDrawsAThickerThumbButTheCircleKeepsItsDiameter)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    const struct
    {
        const char* shape;
        int plainRows;
        int hoveredRows;
    } cases[] = {
        {"rectangle", 20, 30},
        {"moustache-box", 20, 30},
        {"circle", 20, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shape);
        mGenerator.mParams[kMain] = FakeParam(0.5f);
        Make(std::string("<slider param='7' type='fader' fader-size='20' fader-hover-size-ratio='1.5' "
                         "fader-color='0xFFFFFFFF' fader-moustache-box-external-size='4' fader-shape='") +
             c.shape + "'/>");
        const auto rows = [this] {
            SolvaneTest::Canvas canvas(mSlider->getWidth(), mSlider->getHeight());
            juce::Graphics g(canvas.Image());
            mSlider->PaintBackground(g);
            return canvas.InkBounds().getHeight();
        };
        MoveTo(mWindow.localPointToGlobal(juce::Point<int>(200, 200)));
        Pump(50);
        ASSERT_FALSE(mSlider->IsHoverHighlighted());
        EXPECT_EQ(rows(), c.plainRows);
        HoverAt(At(20, 20));
        ASSERT_TRUE(mSlider->IsHoverHighlighted());
        EXPECT_EQ(rows(), c.hoveredRows);
    }
}

TEST_F(SliderWindowThumbSwitch, DraggingPastTheEndTurnsTheSwitchOnAndBackTurnsItOff)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    mGenerator.mEchoEveryChange = true;
    // 0.004 per pixel: 37 pixels past the end are 0.148, not past 0.15; 38 are 0.152.
    for (const int past : {37, 38})
    {
        SCOPED_TRACE(past);
        mGenerator.mParams[kMain] = FakeParam(0.0f);
        mGenerator.mParams[kSecond] = FakeParam(0.0f);
        Make("<slider param='7' type='switch'>" + kSwitchChild + "</slider>");
        Drag(At(20, 100), 0, past);
        EXPECT_FLOAT_EQ(Value(kSecond), past == 38 ? 1.0f : 0.0f);
        EXPECT_EQ(mSlider->GetFeatureDisplayMode(), past == 38 ? 1 : 0);
        EXPECT_FLOAT_EQ(Value(kMain), 0.0f);
        // Each press is one edit of the switch parameter.
        const std::vector<std::string> calls = mGenerator.Take();
        EXPECT_EQ(Count(calls, "begin 9"), 1);
        EXPECT_EQ(Count(calls, "end 9"), 1);
    }

    // From the middle in one press: down to 0, on past it, further down nothing, back up past
    // 0.15 off, then the value rises from 0 again.
    mGenerator.mParams[kMain] = FakeParam(0.5f);
    mGenerator.mParams[kSecond] = FakeParam(0.0f);
    Make("<softknob param='7' type='switch'>" + kSwitchChild + "</softknob>", 80, 200);
    const juce::Point<int> from = At(40, 20);
    MoveTo(from);
    Button(true);
    Pump(20);
    int y = 0;
    const auto moveTo = [&](int to) {
        while (y != to)
        {
            y += std::clamp(to - y, -10, 10);
            DragTo(from.translated(0, y));
        }
    };
    moveTo(130); // past 0.5 at 0.004 per pixel: held at 0 from here
    EXPECT_FLOAT_EQ(Value(kMain), 0.0f);
    EXPECT_FLOAT_EQ(Value(kSecond), 0.0f);
    moveTo(130 + 35);
    EXPECT_FLOAT_EQ(Value(kSecond), 0.0f);
    EXPECT_EQ(mSlider->GetFeatureDisplayMode(), 0);
    moveTo(130 + 40);
    EXPECT_FLOAT_EQ(Value(kSecond), 1.0f);
    EXPECT_TRUE(Switch().IsOn());
    EXPECT_EQ(mSlider->GetFeatureDisplayMode(), 1);
    moveTo(130 + 80);
    EXPECT_FLOAT_EQ(Value(kMain), 0.0f);
    EXPECT_TRUE(Switch().IsOn());
    // Turned on at 170; 30 pixels up from there are not enough, 40 turn it off without moving
    // the value.
    moveTo(140);
    EXPECT_TRUE(Switch().IsOn());
    moveTo(130);
    EXPECT_FALSE(Switch().IsOn());
    EXPECT_FLOAT_EQ(Value(kSecond), 0.0f);
    EXPECT_FLOAT_EQ(Value(kMain), 0.0f);
    moveTo(130 - 50);
    EXPECT_NEAR(Value(kMain), 0.2f, 1e-5f);
    Button(false);
    Pump(50);
    EXPECT_EQ(mSlider->GetFeatureDisplayMode(), 0);
}

TEST_F(SliderWindowThumbSwitch, AClickOrADoubleClickTurnsTheSwitchOff)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    mGenerator.mEchoEveryChange = true;
    const auto switchedOn = [this](const std::string& attributes) {
        mGenerator.mParams[kMain] = FakeParam(0.6f, 0, 0.25);
        mGenerator.mParams[kSecond] = FakeParam(0.0f);
        Make("<slider param='7' type='switch' " + attributes + ">" + kSwitchChild + "</slider>");
        mGenerator.mParams[kSecond].mValue = 1.0f;
        mSlider->UpdateViewFromModel(kSecond);
        ASSERT_TRUE(Switch().IsOn());
    };

    switchedOn("");
    Click(At(20, 100));
    EXPECT_FALSE(Switch().IsOn());
    EXPECT_FLOAT_EQ(Value(kSecond), 0.0f);
    EXPECT_EQ(mSlider->GetFeatureDisplayMode(), 0);
    // A click on a switch that is off writes the off value again and changes nothing else.
    mGenerator.Take();
    Pump(juce::MouseEvent::getDoubleClickTimeout() + 100);
    Click(At(20, 100));
    EXPECT_FLOAT_EQ(Value(kSecond), 0.0f);
    EXPECT_FLOAT_EQ(Value(kMain), 0.0f);

    // A press, a small drag back in and a release: the drag stays under the threshold, the
    // release is no click, the switch stays on.
    switchedOn("");
    Drag(At(20, 100), 0, -20);
    EXPECT_TRUE(Switch().IsOn());
    EXPECT_FLOAT_EQ(Value(kSecond), 1.0f);

    // A double click turns it off and the slider's own reset runs too.
    switchedOn("");
    MoveTo(At(20, 100));
    Button(true);
    Button(false);
    Button(true);
    Button(false);
    Pump(50);
    EXPECT_FALSE(Switch().IsOn());
    EXPECT_FLOAT_EQ(Value(kSecond), 0.0f);
    EXPECT_FLOAT_EQ(Value(kMain), 0.25f);
}

TEST_F(SliderWindowThumbSwitch, ReversedAndMaximumSwitchesEngageAtTheirOwnEnd)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    mGenerator.mEchoEveryChange = true;
    const struct
    {
        const char* attributes;
        float mainStored;   // the main parameter's stored value at the switch end
        int towardsEnd;     // pixels to drag, past the end
        float switchOn;     // the switch parameter's stored on value
        float switchOff;
    } cases[] = {
        {"switch-on-max='1'", 1.0f, -40, 1.0f, 0.0f},
        // As shown: the end at the bottom is stored 1, on is stored 0.
        {"reverse='1'", 1.0f, 40, 0.0f, 1.0f},
        {"switch-on-state='0'", 0.0f, 40, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        mGenerator.mParams[kMain] = FakeParam(c.mainStored);
        mGenerator.mParams[kSecond] = FakeParam(c.switchOff);
        Make(std::string("<slider param='7' type='switch' ") + c.attributes + ">" + kSwitchChild + "</slider>");
        const juce::Point<int> from = At(20, 100);
        MoveTo(from);
        Button(true);
        Pump(20);
        DragTo(from.translated(0, c.towardsEnd / 2));
        DragTo(from.translated(0, c.towardsEnd));
        EXPECT_FLOAT_EQ(Value(kSecond), c.switchOn);
        EXPECT_FLOAT_EQ(Value(kMain), c.mainStored);
        DragTo(from.translated(0, c.towardsEnd / 2));
        DragTo(from);
        EXPECT_FLOAT_EQ(Value(kSecond), c.switchOff);
        Button(false);
        Pump(50);
    }
}

TEST_F(SliderWindowThumbSwitch, AConstrainedDragStopsAtTheUpperParameterLessItsMargin)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    mGenerator.mParams[kMain] = FakeParam(0.3f);
    mGenerator.mParams[kSecond] = FakeParam(0.0f);
    Make("<slider param='7' type='constrained' constrain-upper-margin='0.1'>"
         "<multiple_params param='9' title='constrain-upper'/></slider>");
    mGenerator.mParams[kSecond].mValue = 0.6f;
    mSlider->UpdateViewFromModel(kSecond);
    // 100 pixels of 0.004 would reach 0.7.
    Drag(At(20, 150), 0, -100);
    EXPECT_NEAR(Value(kMain), 0.5f, 1e-6f);
    // A new press at the stop, 50 pixels down: 0.5 - 0.2.
    Drag(At(20, 150), 0, 50);
    EXPECT_NEAR(Value(kMain), 0.3f, 1e-6f);
}
