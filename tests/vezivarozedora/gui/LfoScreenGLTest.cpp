// The LFO shape screen and the circular bands viewer drawn by Mesa's OpenGL under Xvfb and
// read back, and the custom-shaped component painted in software: the pictures go to the
// test's folder to be looked at, and the checks find the curve where the geometry puts it.
#include "ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/graphics/VDrawable.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/widgets/CircularBandsViewer.h"
#include "vezivarozedora/src/widgets/CustomShapedComponent.h"
#include "vezivarozedora/src/widgets/LfoShapeScreen.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <X11/Xlib.h>

// After gtest and JUCE: it brings Xlib.
#include "GLOverlayWindow.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;
using SolvaneTest::GLOverlay::DisplayHasGlx;
using SolvaneTest::GLOverlay::OverlayWindow;
using SolvaneTest::GLOverlay::Snapshot;

namespace
{
// The mean row of the column's pixels brighter than the threshold in the green channel.
float LitRow(const juce::Image& image, int column)
{
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt(column, y).getGreen() > 200)
        {
            sum += y;
            ++count;
        }
    return count == 0 ? -1.0f : static_cast<float>(sum / count);
}
}

TEST(LfoScreenGL, SixShapesDrawnWhereTheCurveLies)
{
    if (!DisplayHasGlx())
        GTEST_SKIP() << "the X server offers no GLX";
    FakeGenerator generator;
    std::vector<int32_t> ids;
    std::vector<std::string> names;
    for (int r = 0; r < LfoShapeScreen::kRoleCount; ++r)
    {
        ids.push_back(r + 1);
        names.emplace_back(LfoShapeScreen::kRoleNames[static_cast<std::size_t>(r)]);
        generator.mParams[r + 1] = FakeParam(0.0f, 0, 0.0, names.back());
    }
    generator.mParams[1 + LfoShapeScreen::kSymmetry].mValue = 0.5f;
    LfoShapeScreen screen("Lfo", &generator, ids, names);
    screen.mWaveforms = {0, 1, 2, 3, 4, 5};
    screen.SetForegroundColour(juce::Colour(0xFFF0F0F0u));
    screen.setBounds(0, 0, 600, 300);
    screen.LayoutChildren();
    double frameMs = 0.0;
    {
        OverlayWindow window(screen, 600, 300);
        for (int k = 0; k < 6; ++k)
        {
            SCOPED_TRACE(LfoShapeScreen::kWaveformNames[static_cast<std::size_t>(k)]);
            generator.mParams[1 + LfoShapeScreen::kShape].mValue = static_cast<float>(k) / 5.0f;
            screen.UpdateViewFromModel(1 + LfoShapeScreen::kShape);
            // The phase dot half-way through the period.
            generator.mParams[1 + LfoShapeScreen::kPhaseFeedback].mValue = 0.5f;
            screen.UpdateViewFromModel(1 + LfoShapeScreen::kPhaseFeedback);
            const juce::Image frame = window.NextFrame();
            ASSERT_TRUE(frame.isValid()) << "no frame within 30 s";
            const std::string file = std::string("lfo-screen-") + LfoShapeScreen::kWaveformNames[static_cast<std::size_t>(k)] + ".png";
            std::printf("snapshot %s\n", Snapshot(file, frame).getFullPathName().toRawUTF8());
            std::vector<float> curve;
            {
                const std::lock_guard<std::mutex> lock(screen.mStateLock);
                curve = screen.mCurve;
            }
            // Columns away from the square's jumps: the outline's row, y downwards on screen.
            for (const int column : {60, 200, 420, 540})
            {
                const float expected = 300.0f - ((curve[static_cast<std::size_t>(column)] + 1.0f) * 0.5f * 240.0f + 30.0f);
                const float row = LitRow(frame, column);
                ASSERT_GE(row, 0.0f) << "no curve pixel in column " << column;
                EXPECT_NEAR(row, expected, 3.0f) << "column " << column;
            }
        }
        frameMs = window.MeanFrameMs();
    }
    std::printf("600x300 LFO screen frame on this OpenGL: %.2f ms mean\n", frameMs);
    ::testing::Test::RecordProperty("frame_ms", std::to_string(frameMs));
}

TEST(LfoScreenGL, BandBlobAndThreeShapes)
{
    if (!DisplayHasGlx())
        GTEST_SKIP() << "the X server offers no GLX";
    FakeGenerator generator;
    std::vector<int32_t> ids;
    std::vector<std::string> names;
    std::vector<std::string> bandNames;
    const float values[] = {0.9f, 0.3f, 0.7f, 0.5f, 1.0f, 0.2f, 0.6f, 0.8f};
    for (int i = 0; i < 8; ++i)
    {
        ids.push_back(i + 1);
        names.push_back("Band" + std::to_string(i));
        generator.mParams[i + 1] = FakeParam(values[i], 0, 0.0, names.back());
    }
    CircularBandsViewer bands("Bands", &generator, 8, juce::Colour(0xFF40FF80u), names, ids, names);
    bands.setBounds(0, 0, 300, 300);
    juce::Image blob;
    {
        OverlayWindow window(bands, 300, 300);
        blob = window.NextFrame();
        ASSERT_TRUE(blob.isValid());
    }
    std::printf("snapshot %s\n", Snapshot("circular-bands.png", blob).getFullPathName().toRawUTF8());
    // Along band 4's spoke (value 1, angle 9 pi / 8) the outline sits near 0.46 x 300 from the
    // centre; along band 5's (0.2) much nearer; the fill is inside only.
    const auto along = [&](int band, float radius) {
        const float a = bands.mSpokeAngles[static_cast<std::size_t>(band)];
        // Screen rows grow downwards, the overlay's y upwards.
        return blob.getPixelAt(static_cast<int>(150.0f + radius * std::sin(a)),
                               static_cast<int>(150.0f + radius * std::cos(a)));
    };
    EXPECT_GT(along(4, 0.46f * 300.0f).getGreen(), 150);
    EXPECT_GT(along(5, (0.2f * 0.425f + 0.035f) * 300.0f).getGreen(), 150);
    EXPECT_LT(along(5, 0.3f * 300.0f).getGreen(), 60) << "outside the curve stays dark";

    // Three custom shapes, painted in software: a triangle, a rounded quadrilateral, an open line.
    struct Shape
    {
        std::vector<std::pair<float, float>> points;
        bool closed;
        const char* file;
    };
    const Shape shapes[] = {
        {{{0, 0}, {100, 0}, {50, 100}}, true, "custom-shape-triangle.png"},
        {{{10, 10}, {90, 20}, {80, 90}, {20, 80}}, true, "custom-shape-quad.png"},
        {{{5, 50}, {50, 10}, {95, 50}}, false, "custom-shape-open.png"},
    };
    FakeBuilder builder(generator);
    XMLDocument attributes("<a border-color=\"FFFFC040\" border-thickness=\"3\" border-resize=\"0\"/>");
    for (const Shape& s : shapes)
    {
        CustomShapedComponent shape("Shape", s.points, s.closed);
        shape.SetParentSize(100, 100);
        VDrawable::GetDrawableAttribute(attributes.GetRootNode(), shape, builder.mContext, true);
        shape.SetBackgroundColour(juce::Colour(0xFF3060C0u));
        shape.setBounds(0, 0, 100, 100);
        shape.UpdateAfterChildrenLoading();
        shape.setBounds(0, 0, 200, 100);
        juce::Image image(juce::Image::ARGB, 200, 100, true);
        {
            juce::Graphics g(image);
            shape.PaintBackground(g);
        }
        std::printf("snapshot %s\n", Snapshot(s.file, image).getFullPathName().toRawUTF8());
        if (s.closed)
        {
            // Stretched to 200 wide: the centroid is filled, the corner outside is not.
            const juce::Point<float> c = shape.GetDrawnShape().getBounds().getCentre();
            EXPECT_EQ(image.getPixelAt(static_cast<int>(c.x), static_cast<int>(c.y)).getARGB(), 0xFF3060C0u);
            EXPECT_EQ(image.getPixelAt(198, 98).getAlpha(), 0);
        }
        else
        {
            EXPECT_EQ(image.getPixelAt(100, 60).getAlpha(), 0) << "an open shape is never filled";
            EXPECT_EQ(image.getPixelAt(100, 10).getARGB(), 0xFFFFC040u) << "its apex is stroked";
        }
    }
}
