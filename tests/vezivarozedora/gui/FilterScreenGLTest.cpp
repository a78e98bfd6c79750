// The filter screen and the blurable component drawn by Mesa's OpenGL under Xvfb and read
// back with glReadPixels: the curve lies where the response puts it, the glow spreads it, and
// the blur smooths the snapshot along its axis only. The pictures go to the test's folder.
#include "ParamControllerFakes.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/widgets/BlurableComponent.h"
#include "vezivarozedora/src/widgets/filterScreen/MultiModeBiquadScreen.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <X11/Xlib.h>

// After gtest and JUCE: it brings Xlib.
#include "GLOverlayWindow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;
using SolvaneTest::GLOverlay::DisplayHasGlx;
using SolvaneTest::GLOverlay::OverlayWindow;
using SolvaneTest::GLOverlay::Snapshot;

namespace
{
float Distance(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getFloatRed() - b.getFloatRed()) + std::abs(a.getFloatGreen() - b.getFloatGreen()) +
           std::abs(a.getFloatBlue() - b.getFloatBlue());
}

// The mean row of the pixels of one column within a colour distance of the curve's colour.
float CurveRow(const juce::Image& image, int column, juce::Colour colour)
{
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        if (Distance(image.getPixelAt(column, y), colour) < 0.15f)
        {
            sum += y;
            ++count;
        }
    return count == 0 ? -1.0f : static_cast<float>(sum / count);
}

struct ScreenFixture
{
    ScreenFixture()
    {
        generator.mParams[2] = FakeParam((1000.0f - 20.0f) / 19980.0f, 0, 0.0, "Cutoff");
        generator.mParams[2].mMapping = Velmora::MappingTools::MappingDescriptor(20.0f, 20000.0f, 1, 0.0f);
        generator.mParams[3] = FakeParam((0.707f - 0.1f) / 14.9f, 0, 0.0, "Resonance");
        generator.mParams[3].mMapping = Velmora::MappingTools::MappingDescriptor(0.1f, 15.0f, 1, 0.0f);
        screen = std::make_unique<MultiModeBiquadScreen>("Filter", &generator, std::vector<int32_t>{2, 3},
                                                         std::vector<std::string>{"Cutoff", "Resonance"}, true);
        screen->SetForegroundColour(juce::Colour(0xFF36C2BEu));
        screen->SetBackgroundColour(juce::Colour(0xFF8C95A8u));
        screen->setBounds(0, 0, 600, 300);
        screen->LayoutChildren();
        screen->UpdateViewFromModel(2);
        screen->UpdateViewFromModel(3);
    }
    FakeGenerator generator;
    std::unique_ptr<MultiModeBiquadScreen> screen;
};
}

TEST(FilterScreenGL, CurveAtTheComputedResponseWithGlowAndShade)
{
    if (!DisplayHasGlx())
        GTEST_SKIP() << "the X server offers no GLX";
    ScreenFixture f;
    const juce::Colour fg = f.screen->GetForegroundColour();
    juce::Image plain;
    {
        f.screen->mDrawGlow = false;
        f.screen->mDrawShadows = false;
        OverlayWindow window(*f.screen, 600, 300);
        plain = window.NextFrame();
        ASSERT_TRUE(plain.isValid()) << "no frame within 30 s";
        EXPECT_GE(window.GetStencilBits(), 8);
    }
    std::printf("snapshot %s\n", Snapshot("filter-screen-plain.png", plain).getFullPathName().toRawUTF8());
    // Columns at 100 Hz, 1 kHz (the -3 dB corner), 3 kHz and 10 kHz: the drawn curve's row
    // against the response the screen computes there.
    for (const float hz : {100.0f, 1000.0f, 3000.0f, 10000.0f})
    {
        SCOPED_TRACE(hz);
        const int column = static_cast<int>(std::lround(600.0 * std::log10(hz / 20.0) / 3.0));
        std::vector<float> dB(1, 0.0f);
        f.screen->ComputeResponse({f.screen->mFrequencies[static_cast<std::size_t>(2 * column)]}, dB);
        const float expectedRow = 300.0f - (dB[0] + 80.0f) / 140.0f * 300.0f;
        const float row = CurveRow(plain, column, fg);
        ASSERT_GE(row, 0.0f) << "no curve pixel in column " << column;
        EXPECT_NEAR(row, expectedRow, 2.5f) << dB[0] << " dB";
        if (hz == 1000.0f)
        {
            EXPECT_NEAR(dB[0], -3.01f, 0.1f);
        }
    }
    // The shade lies under the curve only: a column's pixel half-way between the curve and
    // the top is the background, one just under the curve is tinted.
    const int column = 200;
    const float row = CurveRow(plain, column, fg);
    const juce::Colour background(20, 23, 28);
    EXPECT_LT(Distance(plain.getPixelAt(column, static_cast<int>(row) / 2), background), 0.05f);
    EXPECT_GT(Distance(plain.getPixelAt(column, static_cast<int>(row) + 12), background), 0.1f);

    juce::Image glowing;
    {
        f.screen->mDrawGlow = true;
        f.screen->mDrawShadows = true;
        f.screen->LayoutChildren();
        // Each frame recomputes the curve, as parameter automation would.
        OverlayWindow window(*f.screen, 600, 300, [&] { f.screen->LayoutChildren(); });
        glowing = window.NextFrame();
        ASSERT_TRUE(glowing.isValid());
        // Automation between frames: the cutoff sweeps, each frame draws the new curve.
        for (const float hz : {300.0f, 3000.0f, 1000.0f})
        {
            f.generator.mParams[2].mValue = (hz - 20.0f) / 19980.0f;
            f.screen->UpdateViewFromModel(2);
            window.NextFrame();
        }
        EXPECT_NEAR(f.screen->mCutoff, 1000.0f, 0.5f);
        std::printf("full 600x300 frame on this OpenGL (curve recomputed, glow, shade, shadows): %.2f ms mean\n",
                    window.MeanFrameMs());
        ::testing::Test::RecordProperty("frame_ms", std::to_string(window.MeanFrameMs()));
    }
    std::printf("snapshot %s\n", Snapshot("filter-screen-glow.png", glowing).getFullPathName().toRawUTF8());
    // The glow lights pixels above the curve (where the shade does not reach) that the plain
    // picture leaves dark; the edge shadows darken the left border.
    int lit = 0;
    float strongest = 0.0f;
    for (int x = 150; x < 450; x += 10)
    {
        const int r = static_cast<int>(CurveRow(plain, x, fg));
        const float d = Distance(glowing.getPixelAt(x, r - 5), plain.getPixelAt(x, r - 5));
        strongest = std::max(strongest, d);
        if (r > 12 && d > 0.01f)
            ++lit;
    }
    std::printf("glow 5 pixels above the curve: %d of 30 columns lit, strongest %.3f\n", lit, strongest);
    EXPECT_GT(lit, 20);
    const int shadowRow = static_cast<int>(CurveRow(plain, 2, fg)) / 2;
    EXPECT_LT(glowing.getPixelAt(1, shadowRow).getBrightness(), plain.getPixelAt(1, shadowRow).getBrightness() + 1e-3f);
}

TEST(FilterScreenGL, BlurMidTransitionSmoothsAlongItsAxis)
{
    if (!DisplayHasGlx())
        GTEST_SKIP() << "the X server offers no GLX";
    BlurableComponent blur("Blur");
    blur.setBounds(0, 0, 300, 200);
    // Vertical black and white bars 30 pixels wide over a white band at the top.
    auto* bars = new SmartComponent("Bars");
    bars->setBounds(0, 0, 300, 200);
    bars->SetParentSize(300, 200);
    bars->SetBackgroundColour(juce::Colours::white);
    blur.addAndMakeVisible(bars);
    blur.AddSmartChild(bars);
    for (int i = 0; i < 5; ++i)
    {
        auto* bar = new SmartComponent("Bar " + std::to_string(i));
        bar->setBounds(i * 60, 40, 30, 160);
        bar->SetParentSize(30, 160);
        bar->SetBackgroundColour(juce::Colours::black);
        bars->addAndMakeVisible(bar);
        bars->AddSmartChild(bar);
    }
    OverlayWindow window(blur, 300, 200);
    // Half-way through a slide: amount 0.5 of 300 pixels, a blur of 6 pixels.
    blur.StartOrUpdateBlur(0.5f, true);
    const juce::Image frame = window.NextFrame();
    ASSERT_TRUE(frame.isValid());
    std::printf("snapshot %s\n", Snapshot("blur-mid-transition.png", frame).getFullPathName().toRawUTF8());
    EXPECT_FALSE(blur.IsSnapshotPending());
    EXPECT_FALSE(bars->isVisible()) << "the children hide while the snapshot stands in";
    // Along a row crossing the bar edge at x = 30: grey values over several pixels.
    int greys = 0;
    for (int x = 20; x < 40; ++x)
    {
        const float v = frame.getPixelAt(x, 120).getBrightness();
        if (v > 0.15f && v < 0.85f)
            ++greys;
    }
    EXPECT_GE(greys, 4);
    // Across the horizontal edge at y = 40 the blur does nothing: sharp within a pixel.
    int verticalGreys = 0;
    for (int y = 30; y < 50; ++y)
    {
        const float v = frame.getPixelAt(15, y).getBrightness();
        if (v > 0.15f && v < 0.85f)
            ++verticalGreys;
    }
    EXPECT_LE(verticalGreys, 1);
    blur.EndBlur();
    EXPECT_TRUE(bars->isVisible());
}
