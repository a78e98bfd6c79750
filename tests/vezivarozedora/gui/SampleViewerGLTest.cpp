// A stereo sample drawn by the viewer through Mesa's OpenGL under Xvfb at 1x and 8x zoom, with
// the zoom ruler of the same window painted under it: the pictures go to the test's folder to
// be looked at, and the checks find the fill where the outline puts it.
#include "ParamControllerFakes.h"
#include "SampleViewerTestSupport.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/widgets/MultiSampleMemory.h"
#include "vezivarozedora/src/widgets/SampleViewer.h"
#include "vezivarozedora/src/widgets/ZoomRuler.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

// After gtest and JUCE: it brings Xlib.
#include "GLOverlayWindow.h"

#include <cstdio>
#include <string>
#include <utility>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest;
using namespace SolvaneTest::Samples;
using SolvaneTest::GLOverlay::DisplayHasGlx;
using SolvaneTest::GLOverlay::OverlayWindow;
using SolvaneTest::GLOverlay::Snapshot;

namespace
{
constexpr juce::uint32 kCurve = 0xFF40C0FFu;

bool IsCurve(juce::Colour c)
{
    return c.getBlue() > 200 && c.getGreen() > 150 && c.getRed() < 120;
}
}

TEST(SampleViewerGL, StereoWaveformAtOneAndEightTimesWithItsRuler)
{
    if (!DisplayHasGlx())
        GTEST_SKIP() << "the X server offers no GLX";
    TempDir temp;
    const std::filesystem::path file = temp / "stereo.wav";
    WriteToneWav(file, 2, 48000, 48000 * 2);
    FakeGenerator generator;
    FakeParam& path = generator.mParams[1];
    path.mDataParam = true;
    const std::string text = file.string();
    path.mData.assign(text.begin(), text.end());
    path.mData.push_back(0);
    MultiSampleMemory memory(&generator, {1}, {1}, 0, 60000, nullptr);
    SampleViewer viewer("V", &memory, 0, juce::Colour(kCurve));
    viewer.setBounds(0, 0, 600, 200);
    viewer.LayoutChildren();
    memory.UpdateViewFromModel(1);
    ASSERT_EQ(memory.GetRecord(0).mChannels, 2);

    ZoomRuler ruler("R");
    ruler.SetBackgroundColour(juce::Colour(0xFF202020u));
    ruler.SetForegroundColour(juce::Colour(0xFFE0E0E0u));
    ruler.setBounds(0, 0, 600, 40);
    ruler.SetMaxValue(2.0);

    double frameMs = 0.0;
    {
        OverlayWindow window(viewer, 600, 200);
        struct Zoom
        {
            const char* file;
            double length, start;
        };
        for (const Zoom z : {Zoom{"sample-viewer-1x.png", 1.0, 0.0}, Zoom{"sample-viewer-8x.png", 0.125, 0.0625}})
        {
            SCOPED_TRACE(z.file);
            {
                const juce::MessageManagerLock lock;
                viewer.NewZoom(z.length, z.start);
                ruler.NewZoom(z.length, z.start);
            }
            const juce::Image frame = window.NextFrame();
            ASSERT_TRUE(frame.isValid()) << "no frame within 30 s";
            juce::Image picture(juce::Image::RGB, 600, 240, true);
            {
                juce::Graphics g(picture);
                g.drawImageAt(frame, 0, 0);
                g.setOrigin(0, 200);
                ruler.PaintBackground(g);
            }
            std::printf("snapshot %s\n", Snapshot(z.file, picture).getFullPathName().toRawUTF8());

            // Columns where the outline's band is a few pixels high: filled inside, dark well
            // above it and in the top margin.
            const auto& outline = viewer.GetOutline(0);
            ASSERT_EQ(outline.size(), 4u * 600u);
            int checked = 0;
            // A pixel's centre lies half-way between two outline columns.
            const auto at = [&outline](int j) {
                const float top = outline[static_cast<std::size_t>(2 * j + 1)];
                const float bottom = outline[static_cast<std::size_t>(2 * (1199 - j) + 1)];
                return std::make_pair(top, bottom);
            };
            for (int j = 10; j < 590; j += 37)
            {
                const float top = (at(j).first + at(j + 1).first) / 2.0f;
                const float bottom = (at(j).second + at(j + 1).second) / 2.0f;
                if (top - bottom < 6.0f || top > 185.0f)
                    continue;
                const int middle = 200 - static_cast<int>((top + bottom) / 2.0f);
                EXPECT_TRUE(IsCurve(frame.getPixelAt(j, middle))) << "column " << j << " row " << middle;
                ++checked;
            }
            EXPECT_GT(checked, 5);
            for (const int j : {50, 300, 550})
                EXPECT_FALSE(IsCurve(frame.getPixelAt(j, 3))) << "top margin, column " << j;
        }
        frameMs = window.MeanFrameMs();
    }
    std::printf("600x200 sample viewer frame on this OpenGL: %.2f ms mean\n", frameMs);
    ::testing::Test::RecordProperty("frame_ms", std::to_string(frameMs));
}
