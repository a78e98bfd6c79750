// The older slider and the ribbon in a real window, pressed, dragged and released by pointer
// and key events the X server generates (XTest).
#include "ParamControllerFakes.h"
#include "ResourceTree.h"
#include "SliderWindowFixture.h"

#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/Ribbon.h"
#include "vezivarozedora/src/widgets/Slider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
constexpr int32_t kParam = 7;

// Tells the view of every change, as the plug-in's parameters do.
struct NotifyingGenerator : FakeGenerator
{
    NotifyingGenerator() { mEchoEveryChange = true; }
};

class PaintCountingSlider : public Slider
{
public:
    using Slider::Slider;
    void PaintBackground(juce::Graphics& g) override
    {
        ++mPaints;
        Slider::PaintBackground(g);
    }
    int mPaints = 0;
};

class SliderWindowOlder : public SolvaneTest::SliderWindow
{
protected:
    // Waits for the component's own drag event.
    void DragTo(juce::Component& component, juce::Point<int> screen) { mPointer.DragTo(component, screen); }
    // Press at a point of the component, move by the offset in steps of 10 pixels, noting
    // after each step; release.
    template <typename Step>
    void Drag(juce::Component& component, juce::Point<int> at, juce::Point<int> by, Step&& step)
    {
        SolvaneTest::XTestPointer::DragOptions options;
        options.target = &component;
        options.afterStep = [&step](int, int) { step(); };
        mPointer.DragInSteps(component.localPointToGlobal(at), by.x, by.y, options);
    }
    void Drag(juce::Component& component, juce::Point<int> at, juce::Point<int> by)
    {
        Drag(component, at, by, [] {});
    }
};
}

TEST_F(SliderWindowOlder, DragsCoverTheRangeInOneGesture)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    const struct
    {
        int32_t style;
        bool ctrl;
        float start;
        juce::Point<int> by;
        float expected;
    } cases[] = {
        {Slider::kVerticalFader, false, 0.0f, {0, -250}, 1.0f},
        {Slider::kVerticalFader, false, 0.0f, {0, -120}, 0.48f},
        // Ctrl: 4000 pixels for the range.
        {Slider::kVerticalFader, true, 0.0f, {0, -200}, 0.05f},
        {Slider::kVerticalBar, false, 1.0f, {0, 100}, 0.6f},
        {Slider::kHorizontalBar, false, 0.0f, {250, 0}, 1.0f},
        {Slider::kRotaryKnob, false, 0.5f, {0, -50}, 0.7f},
    };
    for (const auto& c : cases)
    {
        FakeGenerator generator;
        generator.mParams[kParam] = FakeParam(c.start);
        SliderAttribute settings;
        settings.mStyle = c.style;
        settings.mImageNb = c.style == Slider::kRotaryKnob ? 8 : 0;
        auto slider = std::make_unique<Slider>("Slider", settings, &generator, std::vector<int32_t>{kParam});
        const bool horizontal = c.style == Slider::kHorizontalBar;
        slider->setBounds(horizontal ? juce::Rectangle<int>(20, 100, 200, 30) : juce::Rectangle<int>(50, 50, 40, 200));
        mWindow.addAndMakeVisible(*slider);
        slider->UpdateAfterChildrenLoading();
        generator.Take();
        Pump(50);
        {
            std::unique_ptr<SolvaneTest::HeldKey> ctrl;
            if (c.ctrl)
                ctrl = std::make_unique<SolvaneTest::HeldKey>(mDisplay, XK_Control_L);
            Drag(*slider, horizontal ? juce::Point<int>(20, 15) : juce::Point<int>(20, 190), c.by);
        }
        EXPECT_NEAR(generator.mParams[kParam].mValue, c.expected, 1e-5f) << c.style << " " << c.by.toString();
        const std::vector<std::string> calls = generator.Take();
        ASSERT_GE(calls.size(), 3u);
        // The press is told first; the gesture opens with the first value.
        const auto firstSet = std::find_if(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("set 7", 0) == 0; });
        EXPECT_EQ(std::find(calls.begin(), calls.end(), "begin 7") + 1, firstSet);
        EXPECT_EQ(calls.back(), "end 7");
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 7"), 1);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "end 7"), 1);
        const auto sets = std::count_if(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("set 7", 0) == 0; });
        EXPECT_GE(sets, 5) << c.style;
        for (const std::string& call : calls)
            EXPECT_TRUE(call.rfind("set 7", 0) == 0 || call == "begin 7" || call == "end 7" || call.rfind("press 7", 0) == 0)
                << call;
        mWindow.removeChildComponent(slider.get());
    }
}

// What the host hears of a click and of a double click: a click that changes nothing opens no
// gesture; a double click's reset is one gesture holding the default (its two presses change
// nothing before it). The value box, the knob and the bar alike.
TEST_F(SliderWindowOlder, ClickOpensNoGestureAndDoubleClickResetsInOne)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    for (const int32_t style : {Slider::kDraggableText, Slider::kRotaryKnob, Slider::kVerticalBar})
    {
        FakeGenerator generator;
        generator.mParams[kParam] = FakeParam(0.3f, 0, 0.6);
        SliderAttribute settings;
        settings.mStyle = style;
        settings.mImageNb = style == Slider::kRotaryKnob ? 8 : 0;
        auto slider = std::make_unique<Slider>("Slider", settings, &generator, std::vector<int32_t>{kParam});
        slider->setBounds(style == Slider::kDraggableText ? juce::Rectangle<int>(50, 50, 100, 24)
                                                          : juce::Rectangle<int>(50, 50, 40, 200));
        mWindow.addAndMakeVisible(*slider);
        slider->UpdateAfterChildrenLoading();
        Pump(50);
        generator.Take();
        // Begin, set and end only: presses and selections are not the host's.
        const auto edits = [&generator] {
            std::vector<std::string> kept;
            for (const std::string& call : generator.Take())
                if (call.rfind("begin", 0) == 0 || call.rfind("end", 0) == 0 || call.rfind("set", 0) == 0)
                    kept.push_back(call);
            return kept;
        };
        const juce::Point<int> centre = slider->localPointToGlobal(slider->getLocalBounds().getCentre());
        mPointer.Click(centre);
        Pump(600); // past the double-click time
        EXPECT_TRUE(edits().empty()) << style << ": a click";
        EXPECT_FLOAT_EQ(generator.mParams[kParam].mValue, 0.3f);

        mPointer.MoveTo(centre);
        for (int click = 0; click < 2; ++click)
        {
            Button(true);
            Button(false);
        }
        Pump(100);
        EXPECT_EQ(edits(), (std::vector<std::string>{"begin 7", "set 7 0.6 1", "end 7"})) << style << ": a double click";
        EXPECT_FLOAT_EQ(generator.mParams[kParam].mValue, 0.6f);
        EXPECT_FALSE(slider->IsGestureOpen());
        mWindow.removeChildComponent(slider.get());
        Pump(600);
    }
}

TEST_F(SliderWindowOlder, ADragRepaintsOnlyWhenTheFrameChanges)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    SolvaneTest::ResourceTree tree;
    VelmoraImageManager::DestroyInstance();
    for (int k = 1; k <= 8; ++k)
        tree.WriteImage("strip/knob_8" + std::to_string(k) + ".png", 60, 60, juce::Colour::greyLevel(0.1f * k));
    NotifyingGenerator generator;
    generator.mParams[kParam] = FakeParam(0.0f);
    SliderAttribute settings;
    settings.mImage = tree.Root() + "strip/knob_8.png";
    settings.mImageNb = 8;
    PaintCountingSlider slider("Knob", settings, &generator, {kParam});
    ASSERT_TRUE(slider.ReloadStateImage("image", settings.mImage));
    slider.setBounds(50, 250, 60, 60);
    slider.SetAlphaHitTest(false);
    mWindow.addAndMakeVisible(slider);
    slider.UpdateAfterChildrenLoading();
    Pump(100);

    int moves = 0;
    int frameChanges = 0;
    int lastFrame = slider.GetCurrentFrame();
    int paintsAtPress = -1;
    Drag(slider, {30, 30}, {0, -250}, [&] {
        if (paintsAtPress < 0)
            paintsAtPress = slider.mPaints;
        ++moves;
        if (slider.GetCurrentFrame() != lastFrame)
            ++frameChanges;
        lastFrame = slider.GetCurrentFrame();
    });
    const int paints = slider.mPaints - paintsAtPress;
    EXPECT_FLOAT_EQ(generator.mParams[kParam].mValue, 1.0f);
    EXPECT_EQ(slider.GetCurrentFrame(), 8);
    EXPECT_EQ(moves, 25);
    EXPECT_EQ(frameChanges, 7);
    // Each frame change paints once at most; the other 18 steps paint nothing.
    EXPECT_LE(paints, frameChanges);
    EXPECT_GE(paints, 1);
    RecordProperty("moves", moves);
    RecordProperty("paints", paints);
    std::cout << "moves " << moves << ", frame changes " << frameChanges << ", paints " << paints << std::endl;
    mWindow.removeChildComponent(&slider);
    VelmoraImageManager::DestroyInstance();
}

TEST_F(SliderWindowOlder, RibbonMeasuresFromThePressAndSpringsBack)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    SolvaneTest::ResourceTree tree;
    VelmoraImageManager::DestroyInstance();
    tree.WriteImage("ribbon/dot.png", 20, 10, juce::Colour(0xFFFFA030u));
    const struct
    {
        int press;
        int first;
        float firstValue;
        int second;
        float secondValue;
    } cases[] = {
        {90, 180, 0.75f, 0, 0.25f},
        // From further right the top cannot be reached: 210 / 360.
        {150, 180, 210.0f / 360.0f, 199, 210.0f / 360.0f},
    };
    for (const auto& c : cases)
    {
        NotifyingGenerator generator;
        generator.mParams[kParam] = FakeParam(0.5f);
        Ribbon ribbon("Ribbon", &generator, kParam);
        ASSERT_TRUE(ribbon.LoadStateImage("image", tree.Root() + "ribbon/dot.png", true));
        ribbon.setBounds(20, 100, 200, 30);
        mWindow.addAndMakeVisible(ribbon);
        Pump(50);
        ASSERT_EQ(ribbon.GetTravel(), 180);
        const juce::Point<int> origin = ribbon.localPointToGlobal(juce::Point<int>(0, 15));
        MoveTo(origin.translated(c.press, 0));
        Button(true);
        EXPECT_EQ(ribbon.GetTouchPosition(), c.press);
        EXPECT_FLOAT_EQ(generator.mParams[kParam].mValue, 0.5f) << "a press alone changes nothing";
        DragTo(ribbon, origin.translated(c.first, 0));
        EXPECT_NEAR(generator.mParams[kParam].mValue, c.firstValue, 1e-6f) << c.press;
        EXPECT_TRUE(ribbon.IsShown());
        if (c.press == 90)
        {
            EXPECT_EQ(ribbon.GetIndicatorX(), 180) << "the indicator sits under the finger";
        }
        DragTo(ribbon, origin.translated(c.second, 0));
        EXPECT_NEAR(generator.mParams[kParam].mValue, c.secondValue, 1e-6f) << c.press;
        Button(false);
        EXPECT_FLOAT_EQ(generator.mParams[kParam].mValue, 0.5f);
        EXPECT_EQ(ribbon.GetIndicatorX(), c.press);
        // A second after the last change the indicator goes and the press is forgotten.
        Pump(1200);
        EXPECT_FALSE(ribbon.IsShown());
        EXPECT_EQ(ribbon.GetTouchPosition(), -1);
        mWindow.removeChildComponent(&ribbon);
    }
    VelmoraImageManager::DestroyInstance();
}
