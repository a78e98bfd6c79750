// The hoverable knob: its circular hit area, where the normal frame goes beside a larger
// hover strip, its construction errors, and in a real window (XTest) the strip following the
// pointer in and out while a corner press never reaches the knob.
#include "ButtonWidgetTestSupport.h"
#include "ParamControllerFakes.h"
#include "ResourceTree.h"
#include "SliderWindowFixture.h"

#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/HoverableSlider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
constexpr int32_t kParam = 5;
const juce::Colour kNormal(0xFFD02020u);
const juce::Colour kHover(0xFF2040D0u);

// Strips of 8 frames: normal ones size x size, hover ones hoverSize x hoverSize.
std::string Strips(SolvaneTest::ResourceTree& tree, int size, int hoverSize)
{
    for (int k = 1; k <= 8; ++k)
    {
        tree.WriteImage("knob/knob_8" + std::to_string(k) + ".png", size, size, kNormal);
        tree.WriteImage("knob/lit_8" + std::to_string(k) + ".png", hoverSize, hoverSize, kHover);
    }
    return "image=\"" + tree.Root() + "knob/knob_8.png\" hover-image=\"" + tree.Root() + "knob/lit_8.png\"";
}

juce::Image Paint(HoverableSlider& knob)
{
    juce::Image image(juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    juce::Graphics g(image);
    knob.PaintBackground(g);
    return image;
}
}

TEST(HoverableKnob, HitsACircleScaledByTheHitRadius)
{
    SolvaneTest::BuiltWidgets w;
    const std::string strips = Strips(w.mTree, 80, 80);
    ASSERT_TRUE(w.Build("<hoverable_knob title=\"K\" x=\"0\" y=\"0\" param=\"5\" alpha-hit-test=\"0\" " + strips +
                        "/><hoverable_knob title=\"K2\" x=\"100\" y=\"0\" param=\"5\" alpha-hit-test=\"0\" "
                        "hit-radius=\"2\" " +
                        strips + "/><hoverable_knob title=\"K0\" x=\"200\" y=\"0\" param=\"5\" hit-radius=\"-1\" " +
                        strips + "/>"))
        << w.mBuilder.GetErrorText();
    auto* k = w.Get<HoverableSlider>("K");
    auto* k2 = w.Get<HoverableSlider>("K2");
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k2, nullptr);
    // Sized from the strips.
    EXPECT_EQ(k->getWidth(), 80);
    EXPECT_EQ(k->getHeight(), 80);
    EXPECT_FLOAT_EQ(w.Get<HoverableSlider>("K0")->GetHitRadius(), 1.0f);
    EXPECT_FLOAT_EQ(k2->GetHitRadius(), 2.0f);
    // Radius 40, or 40 sqrt 2 = 56.6 with "hit-radius" 2, around (40, 40).
    const struct
    {
        int x, y;
        bool inDefault, inDoubled;
    } cases[] = {
        {40, 40, true, true}, {40, 1, true, true}, {0, 0, false, false}, {8, 8, false, true},
        {12, 12, true, true}, {0, 40, false, true}, {2, 2, false, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(k->hitTest(c.x, c.y), c.inDefault) << c.x << ", " << c.y;
        EXPECT_EQ(k2->hitTest(c.x, c.y), c.inDoubled) << c.x << ", " << c.y;
    }
}

TEST(HoverableKnob, NormalFrameLinesUpWithTheHoverStrip)
{
    for (const int hoverSize : {40, 80})
    {
        SCOPED_TRACE(hoverSize);
        SolvaneTest::BuiltWidgets w;
        ASSERT_TRUE(w.Build("<hoverable_knob title=\"K\" x=\"0\" y=\"0\" param=\"5\" " + Strips(w.mTree, 40, hoverSize) +
                            "/>"))
            << w.mBuilder.GetErrorText();
        auto* k = w.Get<HoverableSlider>("K");
        ASSERT_NE(k, nullptr);
        // The wider strip sizes the knob.
        EXPECT_EQ(k->getWidth(), hoverSize);
        const juce::Rectangle<int> expected =
            hoverSize == 40 ? juce::Rectangle<int>(0, 0, 40, 40) : juce::Rectangle<int>(20, 20, 40, 40);
        EXPECT_EQ(k->NormalFrameArea(40, hoverSize), expected);
        const juce::Image normal = Paint(*k);
        EXPECT_EQ(normal.getPixelAt(expected.getCentreX(), expected.getCentreY()), kNormal);
        EXPECT_EQ(normal.getPixelAt(expected.getX() + 1, expected.getY() + 1), kNormal);
        if (hoverSize == 80)
        {
            EXPECT_EQ(normal.getPixelAt(10, 10).getAlpha(), 0);
            EXPECT_EQ(normal.getPixelAt(70, 40).getAlpha(), 0);
        }
    }
}

TEST(HoverableKnob, ConstructionErrors)
{
    const struct
    {
        const char* attributes;
        const char* message;
    } cases[] = {
        {"image=\"ROOTknob/missing_8.png\" hover-image=\"ROOTknob/lit_8.png\"",
         "Can't find image strip ROOTknob/missing_8.png for slider K"},
        {"image=\"ROOTknob/knob_8.png\"", "Attribute (hover-image) required not defined"},
        {"image=\"ROOTknob/knob_8.png\" hover-image=\"ROOTknob/nothing_8.png\"",
         "Attribute (hover-image) required not defined"},
    };
    for (const auto& c : cases)
    {
        SolvaneTest::BuiltWidgets w;
        Strips(w.mTree, 40, 40);
        std::string attributes = c.attributes;
        std::string message = c.message;
        for (std::string* text : {&attributes, &message})
            for (std::size_t at = text->find("ROOT"); at != std::string::npos; at = text->find("ROOT"))
                text->replace(at, 4, w.mTree.Root());
        EXPECT_FALSE(w.Build("<hoverable_knob title=\"K\" x=\"0\" y=\"0\" param=\"5\" " + attributes + "/>"));
        EXPECT_NE(w.mBuilder.GetErrorText().find(message), std::string::npos) << w.mBuilder.GetErrorText();
    }
}

namespace
{
class SliderWindowHoverable : public SolvaneTest::SliderWindow
{
protected:
    // Moves the pointer with a raw motion event and waits up to 2 s for the strip to be the
    // wanted one. Asking JUCE where the pointer is would read the event into Xlib's queue, where
    // the message loop does not see it until the next one arrives.
    void MoveUntil(juce::Point<int> screen, const HoverableSlider& knob, const std::string& strip)
    {
        XTestFakeMotionEvent(mDisplay, -1, screen.x, screen.y, CurrentTime);
        XSync(mDisplay, False);
        for (int i = 0; i < 400 && knob.GetCurrentStrip() != strip; ++i)
            Pump(5);
    }
};
}

TEST_F(SliderWindowHoverable, StripFollowsThePointerAndCornersMissTheKnob)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    SolvaneTest::ResourceTree tree;
    VelmoraImageManager::DestroyInstance();
    Strips(tree, 80, 80);
    FakeGenerator generator;
    generator.mParams[kParam] = FakeParam(0.5f);
    SliderAttribute settings;
    settings.mImage = tree.Root() + "knob/knob_8.png";
    settings.mImageNb = 8;
    HoverableSlider knob("Knob", settings, &generator, {kParam});
    ASSERT_TRUE(knob.ReloadStateImage(HoverableSlider::kNormalStrip, settings.mImage));
    ASSERT_TRUE(knob.ReloadStateImage(HoverableSlider::kHoverStrip, tree.Root() + "knob/lit_8.png"));
    knob.SetAlphaHitTest(false);
    knob.setBounds(100, 100, 80, 80);
    mWindow.addAndMakeVisible(knob);
    knob.UpdateAfterChildrenLoading();
    Pump(100);
    generator.Take();

    // Into the corner (outside the circle): not over the knob; a press there changes nothing.
    MoveTo(knob.localPointToGlobal(juce::Point<int>(3, 3)));
    Pump(100);
    EXPECT_EQ(knob.GetCurrentStrip(), "image");
    Button(true);
    Pump(50);
    MoveTo(knob.localPointToGlobal(juce::Point<int>(3, -40)));
    Pump(50);
    Button(false);
    Pump(100);
    EXPECT_FLOAT_EQ(generator.mParams[kParam].mValue, 0.5f);
    EXPECT_TRUE(generator.Take().empty());

    // Over the middle: the hover strip; a drag there edits in one gesture and keeps it.
    const juce::Point<int> middle = knob.localPointToGlobal(juce::Point<int>(40, 40));
    MoveUntil(middle, knob, "hover-image");
    EXPECT_EQ(knob.GetCurrentStrip(), "hover-image");
    // The hover strip covers the whole knob.
    const juce::Image lit = Paint(knob);
    EXPECT_EQ(lit.getPixelAt(1, 1), kHover);
    EXPECT_EQ(lit.getPixelAt(78, 78), kHover);
    Button(true);
    for (int dy = 10; dy <= 30; dy += 10)
    {
        MoveTo(middle + juce::Point<int>(0, -dy));
        Pump(30);
    }
    EXPECT_EQ(knob.GetCurrentStrip(), "hover-image");
    Button(false);
    Pump(100);
    EXPECT_GT(generator.mParams[kParam].mValue, 0.5f);
    const std::vector<std::string> calls = generator.Take();
    ASSERT_FALSE(calls.empty());
    // The press may be told first; the gesture opens before the first value.
    const auto firstSet = std::find_if(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("set 5", 0) == 0; });
    ASSERT_NE(firstSet, calls.end());
    EXPECT_LT(std::find(calls.begin(), calls.end(), "begin 5"), firstSet);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 5"), 1);
    EXPECT_EQ(calls.back(), "end 5");

    // Out of the window: the normal strip again.
    MoveUntil({5, 5}, knob, "image");
    EXPECT_EQ(knob.GetCurrentStrip(), "image");
    mWindow.removeChildComponent(&knob);
    VelmoraImageManager::DestroyInstance();
}
