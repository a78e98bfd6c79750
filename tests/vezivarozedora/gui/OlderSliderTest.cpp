// The older slider family off screen: thumb geometry, strip frames, bars and hit testing painted
// into images; steps, precision, text entry, the reset glide and the double slider driven by
// synthesized mouse events; and the LED's lamp.
#include "DrawableTestSupport.h"
#include "ParamControllerFakes.h"
#include "ResourceTree.h"
#include "SliderTestSupport.h"

#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/DoubleSlider.h"
#include "vezivarozedora/src/widgets/Led.h"
#include "vezivarozedora/src/widgets/Slider.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
constexpr int32_t kParam = 7;
constexpr uint32_t kBackground = 0xFF000000u;
constexpr uint32_t kForeground = 0xFF00FF00u;

// Frame k of the strip "<stem>.png" has the grey level 3 k.
juce::Colour FrameColour(int k)
{
    return juce::Colour::greyLevel(static_cast<float>(3 * k) / 255.0f);
}

class SliderFixture
{
public:
    SliderFixture()
    {
        VColour::DestroyInstance();
        VelmoraImageManager::DestroyInstance();
    }
    ~SliderFixture()
    {
        if (mSlider)
            mSlider->SetClock(nullptr);
        mSlider.reset();
        VelmoraImageManager::DestroyInstance();
        VColour::DestroyInstance();
    }
    SliderFixture(const SliderFixture&) = delete;
    SliderFixture& operator=(const SliderFixture&) = delete;

    template <typename S = Slider>
    S& Make(const SliderAttribute& settings, const FakeParam& param, juce::Rectangle<int> bounds,
            std::vector<int32_t> ids = {kParam})
    {
        mGenerator.mParams[kParam] = param;
        auto slider = std::make_unique<S>("Slider", settings, &mGenerator, ids);
        S& ref = *slider;
        mSlider = std::move(slider);
        mSlider->setBounds(bounds);
        mSlider->SetParentSize(bounds.getWidth(), bounds.getHeight());
        mSlider->SetBackgroundColour(juce::Colour(kBackground));
        mSlider->SetForegroundColour(juce::Colour(kForeground));
        if (!settings.mImage.empty())
        {
            const std::string path = mTree.Root() + settings.mImage;
            const bool loaded = settings.mImageNb < 2 ? mSlider->LoadStateImage("image", path, true)
                                                      : mSlider->ReloadStateImage("image", path);
            EXPECT_TRUE(loaded) << path;
        }
        mSlider->UpdateAfterChildrenLoading();
        mSlider->SetClock(&mClock);
        mGenerator.Take();
        return ref;
    }
    void WriteStrip(const std::string& path, int frames, int width, int height)
    {
        const std::string stem = path.substr(0, path.size() - 4);
        for (int k = 1; k <= frames; ++k)
            mTree.WriteImage(stem + std::to_string(k) + ".png", width, height, FrameColour(k));
    }
    void SetValue(float value)
    {
        mGenerator.mParams[kParam].mValue = value;
        mSlider->UpdateViewFromModel(kParam);
    }
    juce::Image Snapshot(const std::string& name)
    {
        const juce::Image image = mSlider->createComponentSnapshot(mSlider->getLocalBounds(), true, 1.0f);
        SolvaneTest::SaveScreenshot(image, name);
        return image;
    }
    juce::MouseEvent Event(juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1)
    {
        mTime += 20;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                juce::MouseInputSource::defaultTiltY, mSlider.get(), mSlider.get(), juce::Time(mTime),
                                mDown, juce::Time(mTime), clicks, false);
    }
    // Synthesized events carry the slider's own coordinates; the slider sits at the screen's
    // origin, so they are screen coordinates too.
    void Press(juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        mDown = at;
        mSlider->mouseDown(Event(at, mods.withFlags(juce::ModifierKeys::leftButtonModifier)));
    }
    void DragTo(juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        mSlider->mouseDrag(Event(at, mods.withFlags(juce::ModifierKeys::leftButtonModifier)));
    }
    void Release(juce::Point<float> at, juce::ModifierKeys mods = {}) { mSlider->mouseUp(Event(at, mods)); }
    float Value(int32_t id = kParam) { return mGenerator.mParams[id].mValue; }

    SolvaneTest::ResourceTree mTree;
    FakeGenerator mGenerator;
    SolvaneTest::ManualClock mClock;
    std::unique_ptr<Slider> mSlider;
    juce::int64 mTime = 1000000;
    juce::Point<float> mDown;
};

SliderAttribute Style(int32_t style)
{
    SliderAttribute s;
    s.mStyle = style;
    return s;
}
}

TEST(OlderSliderDrawing, StripFramesFollowTheValue)
{
    SliderFixture f;
    f.WriteStrip("knob/knob_64.png", 64, 20, 20);
    SliderAttribute s = Style(Slider::kRotaryKnob);
    s.mImage = "knob/knob_64.png";
    s.mImageNb = Slider::ImageCountFromName(s.mImage);
    ASSERT_EQ(s.mImageNb, 64);
    Slider& slider = f.Make(s, FakeParam(0.0f), {0, 0, 20, 20});
    // "fg-color" would tint the whole frame.
    slider.SetForegroundColour(juce::Colour(VDrawable::kNoColour));
    const struct
    {
        float value;
        int frame;
    } cases[] = {{0.0f, 1}, {0.5f, 33}, {1.0f, 64}, {0.999f, 64}, {0.25f, 17}};
    for (const auto& c : cases)
    {
        f.SetValue(c.value);
        EXPECT_EQ(slider.GetCurrentFrame(), c.frame) << c.value;
        const juce::Image image = f.Snapshot("OlderSliderStrip.png");
        EXPECT_EQ(image.getPixelAt(10, 10).getARGB(), FrameColour(c.frame).getARGB()) << c.value;
    }
    EXPECT_EQ(Slider::ImageCountFromName("a/knob_x64.png"), 0);
    EXPECT_EQ(Slider::ImageCountFromName("knob_-3.png"), -3);
    EXPECT_EQ(Slider::ImageCountFromName("knob.png"), 0);
}

TEST(OlderSliderDrawing, VerticalThumbTravelSlantAndCropping)
{
    SliderFixture f;
    f.mTree.WriteImage("thumb.png", 40, 20, juce::Colour(0xFFFF0000u));
    SliderAttribute s = Style(Slider::kVerticalFader);
    s.mImage = "thumb.png";
    Slider& plain = f.Make(s, FakeParam(0.0f), {0, 0, 40, 200});
    EXPECT_EQ(plain.ThumbBounds(40, 20, 0.0f), juce::Rectangle<int>(0, 180, 40, 20));
    EXPECT_EQ(plain.ThumbBounds(40, 20, 1.0f), juce::Rectangle<int>(0, 0, 40, 20));
    juce::Image image = f.Snapshot("OlderSliderThumb.png");
    EXPECT_EQ(image.getPixelAt(20, 190).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(20, 170).getARGB(), 0x00000000u);
    f.SetValue(1.0f);
    image = f.Snapshot("OlderSliderThumb.png");
    EXPECT_EQ(image.getPixelAt(20, 10).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(20, 190).getARGB(), 0x00000000u);

    s.mShiftPx = 10;
    Slider& slanted = f.Make(s, FakeParam(0.0f), {0, 0, 40, 200});
    EXPECT_EQ(slanted.ThumbBounds(40, 20, 0.0f), juce::Rectangle<int>(0, 180, 30, 20));
    EXPECT_EQ(slanted.ThumbBounds(40, 20, 1.0f), juce::Rectangle<int>(10, 0, 30, 20));
    s.mShiftPx = -10;
    Slider& back = f.Make(s, FakeParam(0.0f), {0, 0, 40, 200});
    EXPECT_EQ(back.ThumbBounds(40, 20, 0.0f).getX(), 10);

    s.mShiftPx = 0;
    s.mCroppingMin = 5;
    s.mCroppingMax = 8;
    Slider& cropped = f.Make(s, FakeParam(0.0f), {0, 0, 40, 200});
    // At 1 the thumb stands cropping-min above the top, at 0 cropping-max below the bottom.
    EXPECT_EQ(cropped.ThumbBounds(40, 20, 1.0f).getY(), -5);
    EXPECT_EQ(cropped.ThumbBounds(40, 20, 0.0f).getY(), 188);

    SliderAttribute h = Style(Slider::kHorizontalFader);
    Slider& horizontal = f.Make(h, FakeParam(0.0f), {0, 0, 200, 20});
    EXPECT_EQ(horizontal.ThumbBounds(20, 40, 0.5f), juce::Rectangle<int>(95, 0, 10, 20));
}

TEST(OlderSliderDrawing, BarsThicknessAndOrigin)
{
    const struct
    {
        int32_t style;
        float innerWidth;
        float origin;
        float value;
        juce::Rectangle<int> bounds;
        juce::Rectangle<int> bar; // where the foreground is
    } cases[] = {
        // 12.5 rounded up, centred by integer division.
        {Slider::kVerticalBar, 0.25f, 0.0f, 1.0f, {0, 0, 50, 100}, {18, 0, 13, 100}},
        // 15.000001 in single precision, rounded up.
        {Slider::kVerticalBar, 0.3f, 0.0f, 1.0f, {0, 0, 50, 100}, {17, 0, 16, 100}},
        {Slider::kVerticalBar, 1.0f, 0.0f, 0.25f, {0, 0, 50, 100}, {0, 75, 50, 25}},
        // A bipolar bar from the centre to the value.
        {Slider::kHorizontalBar, 1.0f, 0.5f, 0.25f, {0, 0, 200, 20}, {50, 0, 50, 20}},
        {Slider::kHorizontalBar, 1.0f, 0.5f, 0.75f, {0, 0, 200, 20}, {100, 0, 50, 20}},
        {Slider::kHorizontalBar, 0.5f, 0.0f, 0.5f, {0, 0, 200, 20}, {0, 5, 100, 10}},
    };
    for (const auto& c : cases)
    {
        SliderFixture f;
        SliderAttribute s = Style(c.style);
        s.mInnerWidth = c.innerWidth;
        s.mOrigin = c.origin;
        f.Make(s, FakeParam(c.value), c.bounds);
        const juce::Image image = f.Snapshot("OlderSliderBar.png");
        int mismatches = 0;
        for (int y = 0; y < c.bounds.getHeight(); ++y)
            for (int x = 0; x < c.bounds.getWidth(); ++x)
            {
                const bool inBar = c.bar.contains(x, y);
                const uint32_t argb = image.getPixelAt(x, y).getARGB();
                if (inBar ? argb != kForeground : argb == kForeground)
                    ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << c.style << " " << c.innerWidth << " " << c.value;
    }
}

TEST(OlderSliderDrawing, AlphaHitTestOnTheStripFrame)
{
    SliderFixture f;
    // Left half transparent (alpha 63), right half opaque.
    juce::Image frame(juce::Image::ARGB, 20, 20, true);
    frame.clear({0, 0, 10, 20}, juce::Colour(0x3FFFFFFFu));
    frame.clear({10, 0, 10, 20}, juce::Colour(0xFFFFFFFFu));
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(frame, out);
    for (int k = 1; k <= 2; ++k)
        f.mTree.Write("hit/knob_2" + std::to_string(k) + ".png",
                      std::string(static_cast<const char*>(out.getData()), out.getDataSize()));
    SliderAttribute s = Style(Slider::kRotaryKnob);
    s.mImage = "hit/knob_2.png";
    s.mImageNb = 2;
    // Drawn twice as large: the pixel is looked up at half the coordinates.
    Slider& slider = f.Make(s, FakeParam(0.0f), {0, 0, 40, 40});
    EXPECT_FALSE(slider.hitTest(5, 20));
    EXPECT_FALSE(slider.hitTest(19, 20));
    EXPECT_TRUE(slider.hitTest(21, 20));
    EXPECT_FALSE(slider.hitTest(-1, 20));
    slider.SetAlphaHitTest(false);
    EXPECT_TRUE(slider.hitTest(5, 20));
}

TEST(OlderSliderValues, DiscreteStepsAndDiscretization)
{
    SliderFixture f;
    Slider& slider = f.Make(Style(Slider::kVerticalBar), FakeParam(0.0f, 5), {0, 0, 40, 200});
    EXPECT_EQ(slider.GetDiscreteCount(), 5);
    // Positions land on the five values.
    const struct
    {
        float position;
        float value;
    } steps[] = {{0.0f, 0.0f}, {0.19f, 0.0f}, {0.21f, 0.25f}, {0.5f, 0.5f}, {0.79f, 0.75f}, {1.0f, 1.0f}};
    for (const auto& c : steps)
    {
        slider.SetValue(c.position);
        EXPECT_FLOAT_EQ(f.Value(), c.value) << c.position;
    }

    // Three drag steps: one step per 25 px (10 % of 250 px), small moves add up.
    SliderFixture g;
    Slider& stepped = g.Make(Style(Slider::kVerticalBar), FakeParam(0.0f), {0, 0, 40, 200});
    Velmora::VeziVarozedOra::DeclarativeUI::SignalSlotRecord record;
    ASSERT_TRUE(stepped.GetSlot("SetNbDiscretizationSteps", record));
    boost::any_cast<Velmora::VeziVarozedOra::DeclarativeUI::SlotOf<Velmora::VeziVarozedOra::DeclarativeUI::e_void_int>>(
        record.mHandle)(3);
    EXPECT_EQ(stepped.GetDiscretizationSteps(), 3);
    g.Press({20.0f, 150.0f});
    const struct
    {
        float y;
        float value;
    } drags[] = {{140.0f, 0.0f}, {130.0f, 0.0f}, {124.0f, 0.5f}, {110.0f, 0.5f}, {98.0f, 1.0f}, {60.0f, 1.0f}};
    for (const auto& c : drags)
    {
        g.DragTo({20.0f, c.y});
        EXPECT_FLOAT_EQ(g.Value(), c.value) << c.y;
    }
    g.Release({20.0f, 60.0f});

    // Two steps: a click without movement toggles.
    boost::any_cast<Velmora::VeziVarozedOra::DeclarativeUI::SlotOf<Velmora::VeziVarozedOra::DeclarativeUI::e_void_int>>(
        record.mHandle)(2);
    for (const float expected : {0.0f, 1.0f, 0.0f})
    {
        g.Press({20.0f, 100.0f});
        g.Release({20.0f, 100.0f});
        EXPECT_FLOAT_EQ(g.Value(), expected);
    }
}

TEST(OlderSliderValues, PrecisionFineModeAndCircularDrag)
{
    SliderFixture f;
    SliderAttribute s = Style(Slider::kVerticalBar);
    s.mHasMapping = true;
    s.mMappingMin = 0.0f;
    s.mMappingMax = 10.0f;
    s.mHasPrecision = true;
    s.mPrecision = 1;
    s.mHasFinePrecision = true;
    s.mFinePrecision = 3;
    Slider& slider = f.Make(s, FakeParam(0.0f), {0, 0, 40, 200});
    f.Press({20.0f, 150.0f});
    f.DragTo({20.0f, 133.0f}); // 17 px of 250: 0.68 in display units, kept at 0.7
    EXPECT_NEAR(f.Value() * 10.0f, 0.7f, 1e-5f);
    f.Release({20.0f, 133.0f});
    EXPECT_EQ(slider.GetParamValueText(kParam), "0.7");

    // Ctrl: 4000 px for the range, at the fine precision.
    f.Press({20.0f, 150.0f}, juce::ModifierKeys::ctrlModifier);
    f.DragTo({20.0f, 137.0f}, juce::ModifierKeys::ctrlModifier); // 13 px: 0.0325 in display units
    EXPECT_TRUE(slider.IsFineMode());
    EXPECT_NEAR(f.Value() * 10.0f, 0.7325f, 1e-3f);
    f.Release({20.0f, 137.0f});
    // A normal drag keeps the hidden fine digits.
    f.Press({20.0f, 150.0f});
    EXPECT_NEAR(slider.GetFineResidue(), 0.0325f, 1e-3f);
    f.DragTo({20.0f, 125.0f}); // +1.0 in display units
    EXPECT_NEAR(f.Value() * 10.0f, 1.7325f, 1e-3f);
    f.Release({20.0f, 125.0f});

    SliderFixture c;
    SliderAttribute circular = Style(Slider::kVerticalBar);
    circular.mCircular = true;
    c.Make(circular, FakeParam(0.9f), {0, 0, 40, 200});
    c.Press({20.0f, 150.0f});
    c.DragTo({20.0f, 100.0f}); // +0.2
    EXPECT_NEAR(c.Value(), 0.1f, 1e-5f);
    c.Release({20.0f, 100.0f});
}

TEST(OlderSliderValues, PressJumpsOnlyOffTheThumb)
{
    const struct
    {
        int cursor;
        float pressY;
        float expected;
    } cases[] = {
        {0, 20.0f, 0.5f},   // no cursor size: never jumps
        {20, 100.0f, 0.5f}, // on the thumb
        {20, 20.0f, 0.9f},  // elsewhere: jumps to the press
        {20, 190.0f, 0.05f},
    };
    for (const auto& c : cases)
    {
        SliderFixture f;
        SliderAttribute s = Style(Slider::kVerticalFader);
        s.mFaderCursorSize = c.cursor;
        f.Make(s, FakeParam(0.5f), {0, 0, 40, 200});
        f.Press({20.0f, c.pressY});
        EXPECT_NEAR(f.Value(), c.expected, 1e-5f) << c.cursor << " " << c.pressY;
        f.Release({20.0f, c.pressY});
    }
}

TEST(OlderSliderValues, ReversedTextEntryAndResetGlide)
{
    SliderFixture f;
    SliderAttribute s = Style(Slider::kDraggableText);
    s.mReverse = true;
    s.mHasMapping = true;
    s.mMappingMin = 0.0f;
    s.mMappingMax = 100.0f;
    s.mAutomaticResetMs = 50;
    Slider& slider = f.Make(s, FakeParam(0.2f, 0, 0.6), {0, 0, 60, 20});
    // The top of a reversed slider is value 0: a drag up lowers the parameter.
    f.Press({30.0f, 10.0f});
    f.DragTo({30.0f, -15.0f}); // 25 px of 250 up
    EXPECT_NEAR(f.Value(), 0.1f, 1e-5f);
    const std::vector<std::string> calls = f.mGenerator.Take();
    ASSERT_FALSE(calls.empty());
    // The gesture opens with the first value the press writes.
    const auto begin = std::find(calls.begin(), calls.end(), "begin 7");
    ASSERT_NE(begin, calls.end());
    ASSERT_NE(begin + 1, calls.end());
    EXPECT_EQ((begin + 1)->rfind("set 7 ", 0), 0u) << *(begin + 1);
    f.Release({30.0f, -15.0f});
    EXPECT_EQ(f.mGenerator.mCalls.front(), "end 7");
    f.mGenerator.Take();

    // The glide: five 10 ms steps from the release value to the default 0.6.
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i)
    {
        f.mClock.Advance(10);
        seen.push_back(f.Value());
    }
    EXPECT_NEAR(seen[0], 0.2f, 1e-5f);
    EXPECT_NEAR(seen[3], 0.5f, 1e-5f);
    EXPECT_NEAR(seen[4], 0.6f, 1e-5f);
    EXPECT_NEAR(seen[7], 0.6f, 1e-5f);
    EXPECT_FALSE(slider.GetResetTimer().IsRunning());
    // The glide's values reach the host inside a gesture of their own.
    const std::vector<std::string> glide = f.mGenerator.Take();
    const auto glideBegin = std::find(glide.begin(), glide.end(), "begin 7");
    const auto glideEnd = std::find(glideBegin, glide.end(), "end 7");
    ASSERT_NE(glideBegin, glide.end());
    ASSERT_NE(glideEnd, glide.end());
    EXPECT_EQ(std::count(glide.begin(), glide.end(), "begin 7"), 1);
    for (auto it = glide.begin(); it != glide.end(); ++it)
    {
        if (it->rfind("set 7 ", 0) == 0)
        {
            EXPECT_TRUE(it > glideBegin && it < glideEnd) << *it;
        }
    }
    EXPECT_EQ(glide.back(), "end 7");

    // A press during a glide stops it there and closes its gesture.
    f.Press({30.0f, 10.0f});
    f.DragTo({30.0f, -15.0f});
    f.Release({30.0f, -15.0f});
    f.mGenerator.Take();
    f.mClock.Advance(10);
    f.mClock.Advance(10);
    ASSERT_TRUE(slider.GetResetTimer().IsRunning());
    f.mGenerator.Take();
    f.Press({30.0f, 10.0f});
    EXPECT_FALSE(slider.GetResetTimer().IsRunning());
    const std::vector<std::string> cut = f.mGenerator.Take();
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(cut.front(), "end 7") << "the glide's gesture closes before the press's";
    const float pressed = f.Value();
    f.mClock.Advance(30);
    EXPECT_NEAR(f.Value(), pressed, 1e-5f) << "the glide goes on under the hand";
    f.Release({30.0f, 10.0f});

    // A typed display value sets the parameter to it, reversed or not.
    juce::TextEditor* editor = slider.GetValueEditor();
    ASSERT_NE(editor, nullptr);
    slider.ShowValueEditor();
    EXPECT_TRUE(editor->isVisible());
    editor->setText("25", false);
    slider.textEditorReturnKeyPressed(*editor);
    EXPECT_NEAR(f.Value(), 0.25f, 1e-5f);
    EXPECT_FALSE(editor->isVisible());
    // Text that is no number changes nothing.
    slider.ShowValueEditor();
    editor->setText("-", false);
    slider.textEditorReturnKeyPressed(*editor);
    EXPECT_NEAR(f.Value(), 0.25f, 1e-5f);
}

TEST(OlderSliderValues, DoubleSliderShiftEditsTheSecondParameter)
{
    SliderFixture f;
    f.mGenerator.mParams[8] = FakeParam(0.5f);
    DoubleSlider& slider =
        f.Make<DoubleSlider>(Style(Slider::kVerticalBar), FakeParam(0.5f), {0, 0, 40, 200}, {kParam, 8});
    f.Press({20.0f, 150.0f}, juce::ModifierKeys::shiftModifier);
    f.DragTo({20.0f, 125.0f}, juce::ModifierKeys::shiftModifier);
    // Shift let go before the button: the gesture still ends on the second parameter.
    f.Release({20.0f, 125.0f});
    EXPECT_NEAR(f.Value(8), 0.6f, 1e-5f);
    EXPECT_NEAR(f.Value(kParam), 0.5f, 1e-5f);
    const std::vector<std::string> calls = f.mGenerator.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 8"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end 8"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 7"), 0);
    EXPECT_EQ(slider.GetActiveParamIndex(), 0);
    f.Press({20.0f, 150.0f});
    f.DragTo({20.0f, 125.0f});
    f.Release({20.0f, 125.0f});
    EXPECT_NEAR(f.Value(kParam), 0.6f, 1e-5f);
}

// A press with the right button tells the first parameter of the click, then the second one
// takes over; with Shift the second one takes over first and is told. Either way the slider's
// own press then tells the active one.
TEST(OlderSliderValues, DoubleSliderTellsOfThePressInTheOrderOfItsModifier)
{
    const struct
    {
        const char* what;
        int mods;
        std::vector<std::string> told;
    } cases[] = {
        {"right button", juce::ModifierKeys::rightButtonModifier, {"touch 7 1 1", "press 8 right"}},
        {"shift", juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier,
         {"touch 8 0 1", "press 8 left"}},
        {"plain", juce::ModifierKeys::leftButtonModifier, {"press 7 left"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SliderFixture f;
        f.mGenerator.mParams[8] = FakeParam(0.5f);
        DoubleSlider& slider =
            f.Make<DoubleSlider>(Style(Slider::kVerticalBar), FakeParam(0.5f), {0, 0, 40, 200}, {kParam, 8});
        const int activeBefore = slider.GetActiveParamIndex();
        f.mDown = {20.0f, 150.0f};
        slider.mouseDown(f.Event(f.mDown, juce::ModifierKeys(c.mods)));
        std::vector<std::string> told;
        for (const std::string& call : f.mGenerator.Take())
            if (call.rfind("touch", 0) == 0 || call.rfind("press", 0) == 0)
                told.push_back(call);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(slider.GetActiveParamIndex(), c.told.size() > 1 ? 1 : activeBefore);
    }
}

TEST(OlderSliderValues, DiscreteOffsetNeedsADiscreteParameter)
{
    SliderFixture f;
    SliderAttribute s = Style(Slider::kDraggableText);
    s.mDiscreteValueOffset = 1;
    try
    {
        f.Make(s, FakeParam(0.0f), {0, 0, 60, 20});
        ADD_FAILURE() << "no error";
    }
    catch (const Velmora::CException& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind(
                      "The slider attribute discrete-value-offset can be used only for discrete parameters.", 0),
                  0u)
            << e.what();
    }
    Slider& slider = f.Make(s, FakeParam(0.5f, 3), {0, 0, 60, 20});
    EXPECT_EQ(slider.GetParamValueText(kParam), "2");
}

TEST(Led, LampAlphaFollowsTheValue)
{
    EXPECT_EQ(Led::LampAlpha(-1.0f), 0);
    EXPECT_EQ(Led::LampAlpha(0.0f), 0);
    EXPECT_EQ(Led::LampAlpha(0.5f), 128);
    EXPECT_EQ(Led::LampAlpha(1.0f), 255);
    EXPECT_EQ(Led::LampAlpha(3.0f), 255);

    VColour::DestroyInstance();
    FakeGenerator generator;
    generator.mParams[kParam] = FakeParam(0.5f);
    // Tall and narrow: the inset is 15 % of the width on every side.
    Led led("Led", &generator, kParam);
    led.setBounds(0, 0, 40, 80);
    led.SetParentSize(40, 80);
    led.SetBackgroundColour(juce::Colour(0xFF202020u));
    led.SetForegroundColour(juce::Colour(0xFFFF0000u));
    juce::Image image = led.createComponentSnapshot(led.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(image.getPixelAt(20, 40).getARGB(), 0u) << "dark before the first report";
    for (const auto& [value, alpha] : {std::pair{0.0f, 0}, std::pair{0.5f, 128}, std::pair{1.0f, 255}})
    {
        generator.mParams[kParam].mValue = value;
        led.UpdateViewFromModel(kParam);
        image = led.createComponentSnapshot(led.getLocalBounds(), true, 1.0f);
        SolvaneTest::SaveScreenshot(image, "LedLamp.png");
        const juce::Colour expected = juce::Colour(0xFF202020u).interpolatedWith(juce::Colour(0xFFFF0000u),
                                                                                 static_cast<float>(alpha) / 255.0f);
        const juce::Colour centre = image.getPixelAt(20, 40);
        EXPECT_NEAR(centre.getRed(), expected.getRed(), 2) << value;
        // Between the outer disc's edge and the inset (6 px): the outer disc only.
        EXPECT_EQ(image.getPixelAt(20, 3).getARGB(), 0xFF202020u) << value;
        EXPECT_EQ(image.getPixelAt(20, 9).getARGB(), image.getPixelAt(20, 40).getARGB()) << value;
    }
    VColour::DestroyInstance();
}
