// Sliders in a real window, driven by pointer events the X server generates (XTest): the
// pointer placed back after an unbounded drag, and the uncontrolled slider's drag and bar.
#include "DrawableTestSupport.h"
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"

#include "basictools/FormatFloat.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/IUncontrolledSlider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <memory>
#include <string>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;
using SolvaneTest::SliderWindow;

namespace
{
// Keeps its value and shows it as its text, as the derived sliders of the editor do.
class TextUncontrolledSlider : public IUncontrolledSlider
{
public:
    using IUncontrolledSlider::IUncontrolledSlider;
    float GetValue() override { return mValue; }
    // The base class leaves storage to the derived class, so a drag reaches the value through this
    // method and GetValue. The text has to be refreshed here, or it would go on showing the number
    // from before the drag.
    void SetValue(float value) override
    {
        mValue = value;
        ++mSetCalls;
        SetText(FormatFloat(value, 2));
        repaint();
    }
    int mSetCalls = 0;
};

}

// Each case drags a fresh slider from 0.3 by 100 pixels up, which gives 0.3 + 100 * 0.004 = 0.7,
// and then asks the X server where the pointer is. Only the place of the pointer depends on the
// setting, not the value.
TEST_F(SliderWindow, AfterAnUnboundedDragThePointerGoesWhereTheSettingSays)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    ASSERT_TRUE(XTestQueryExtension(mDisplay, &eventBase, &errorBase, &major, &minor));

    const struct
    {
        DragReleasePos release;
        juce::Point<int> expected; // in the slider
    } cases[] = {
        // 0.3 dragged 100 px up is 0.7: the 8 px marker's centre is at y = 192 * 0.3 + 4.
        {Value, {20, 61}},
        {Middle, {20, 100}},
        {Click, {20, 150}},
    };
    for (const auto& c : cases)
    {
        // Declared before the slider, which is given its address, so that it is destroyed after
        // it.
        FakeGenerator generator;
        generator.mParams[7] = FakeParam(0.3f);
        ISliderAttribute settings;
        settings.mDragReleasePos = c.release;
        auto slider = std::make_unique<ISlider>("Slider", settings, &generator, std::vector<int32_t>{7});
        slider->setBounds(50, 50, 40, 200);
        mWindow.addAndMakeVisible(*slider);
        slider->UpdateAfterChildrenLoading();
        // Drops whatever loading has logged; otherwise the first call might not be the drag's
        // "begin 7".
        generator.Take();
        Pump(50);

        VerticalDrag(*slider, {20, 150}, -100);
        EXPECT_NEAR(generator.mParams[7].mValue, 0.7f, 1e-5f) << c.release;
        EXPECT_EQ(generator.mCalls.front(), "begin 7") << c.release;
        EXPECT_EQ(generator.mCalls.back(), "end 7") << c.release;
        EXPECT_EQ(Pointer(), slider->localPointToGlobal(c.expected)) << c.release;
        mWindow.removeChildComponent(slider.get());
    }
}

// A pixel is worth 0.01 and moving down lowers the value. From 0.3, 50 pixels down give -0.2,
// which only a bipolar slider keeps; the other stops at 0. The long drags reach 1.3 and -1.7 and
// are held at 1 and -1.
TEST_F(SliderWindow, UncontrolledSliderDragsAHundredthPerPixel)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    const struct
    {
        bool bipolar;
        int dy;
        float expected;
    } cases[] = {
        {false, 50, 0.0f}, {true, 50, -0.2f}, {false, -100, 1.0f}, {true, -30, 0.6f}, {true, 200, -1.0f},
    };
    for (const auto& c : cases)
    {
        auto slider = std::make_unique<TextUncontrolledSlider>("Dispersion");
        slider->SetBipolar(c.bipolar);
        slider->SetVertical(true);
        slider->setBounds(120, 20, 30, 280);
        mWindow.addAndMakeVisible(*slider);
        slider->SetValue(0.3f);
        Pump(50);
        // Pressed at y = 60, the drag of -100 ends at y = -40, above the slider's top edge, and
        // must still count in full.
        VerticalDrag(*slider, {15, 60}, c.dy);
        EXPECT_NEAR(slider->GetValue(), c.expected, 1e-5f) << c.bipolar << " " << c.dy;
        EXPECT_FALSE(slider->IsDraggingValue());
        mWindow.removeChildComponent(slider.get());
    }
}

// In a 200 x 40 slider a bipolar bar starts at the middle: -0.5 covers half of the left half, x 50
// to 100. A unipolar bar starts at the left or, when vertical, at the bottom: 0.25 of 40 is 10
// pixels, so its top is at y = 30.
TEST(UncontrolledSlider, BarBoundsAndTheBipolarSnapshot)
{
    const struct
    {
        float value;
        bool bipolar;
        bool vertical;
        juce::Rectangle<float> bar;
    } cases[] = {
        {-0.5f, true, false, {50, 0, 50, 40}},  {0.5f, true, false, {100, 0, 50, 40}},
        {0.25f, false, false, {0, 0, 50, 40}},  {0.5f, true, true, {0, 10, 200, 10}},
        {-0.5f, true, true, {0, 20, 200, 10}},  {0.25f, false, true, {0, 30, 200, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IUncontrolledSlider::GetBarBounds(c.value, c.bipolar, c.vertical, 200.0f, 40.0f), c.bar)
            << c.value << " " << c.bipolar << " " << c.vertical;

    // The colours are shared by the whole process. Dropping the instance before and after keeps
    // this test and its neighbours from seeing each other's.
    VColour::DestroyInstance();
    TextUncontrolledSlider slider("Dispersion");
    slider.setBounds(0, 0, 200, 40);
    slider.SetParentSize(200, 40);
    slider.SetBackgroundColour(juce::Colour(0xFF000000u));
    slider.SetTextColour(juce::Colour(0xFFFFFFFFu));
    slider.SetBipolar(true);
    slider.SetValue(-0.5f);
    EXPECT_EQ(slider.GetBarColour(), juce::Colour(0xFF00FFFFu));
    // At scale 1 a pixel of the image is a unit of the component, so the columns below can be
    // compared with the bar's bounds directly.
    const juce::Image image = slider.createComponentSnapshot(slider.getLocalBounds(), true, 1.0f);
    SolvaneTest::SaveScreenshot(image, "UncontrolledSliderBipolar.png");
    // Rows away from the centred text: the bar runs from W/4 to W/2 exactly.
    for (int y : {2, 37})
        for (int x = 0; x < 200; ++x)
        {
            // The right edge is exclusive: column 99 is still bar and column 100 is background.
            // Exact colours also rule out a blended column at either edge.
            const bool inBar = x >= 50 && x < 100;
            EXPECT_EQ(image.getPixelAt(x, y).getARGB(), inBar ? 0xFF00FFFFu : 0xFF000000u) << x << "," << y;
        }
    VColour::DestroyInstance();
}
