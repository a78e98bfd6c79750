// The zoom ruler: its ticks and labels for the pixels per unit, the pan and zoom of one drag
// step, its slots, its attributes, and (on a private X server) real drags and double clicks
// with a sample viewer connected both ways.
#include "ButtonWidgetTestSupport.h"
#include "SampleViewerTestSupport.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/widgets/MultiSampleMemory.h"
#include "vezivarozedora/src/widgets/SampleViewer.h"
#include "vezivarozedora/src/widgets/ZoomRuler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;
using namespace SolvaneTest::Samples;

namespace
{
constexpr juce::uint32 kBackground = 0xFF101018u;
constexpr juce::uint32 kForeground = 0xFFF0F0F0u;

bool Lit(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getBrightness() > 0.5f;
}
// How many rows from the top the tick at column x reaches.
int TickHeight(const juce::Image& image, int x)
{
    int h = 0;
    while (h < image.getHeight() && Lit(image, x, h))
        ++h;
    return h;
}
bool AnyLit(const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = std::max(0, area.getX()); x < std::min(image.getWidth(), area.getRight()); ++x)
            if (Lit(image, x, y))
                return true;
    return false;
}

juce::Image Paint(ZoomRuler& ruler)
{
    juce::Image image(juce::Image::RGB, ruler.getWidth(), ruler.getHeight(), true);
    juce::Graphics g(image);
    ruler.PaintBackground(g);
    return image;
}
}

// Widths are given in label widths, so the cases hold whatever the font measures.
TEST(ZoomRulerDrawing, StepsFollowThePixelsPerUnit)
{
    struct Case
    {
        const char* name;
        double widthInLabels; // at max value 10: the pixels per unit in label widths is a tenth
        double start, end;
        std::vector<float> labelled;
        std::vector<float> shortTicks;
        std::vector<float> noTick;
    };
    const Case cases[] = {
        // The tick of the maximum lies one pixel past the widget's edge: not looked for.
        // ppu = Lw: fine 1, coarse 5, every whole value labelled.
        {"ppu Lw", 10.0, 0.0, 1.0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {0.5f}},
        // ppu = Lw / 2: fine 5, coarse 10, labels at 0, 5 and 10 only.
        {"ppu Lw/2", 5.0, 0.0, 1.0, {0, 5}, {}, {1, 2, 4, 6}},
        // ppu = 0.75 Lw: fine 1 with sparse labels: short ticks between the fives.
        {"ppu 0.75 Lw", 7.5, 0.0, 1.0, {0, 5}, {1, 2, 3, 4, 6, 9}, {}},
        // Panned to [3.3, 8.3] with fine 5: ticks stay on multiples of 5.
        {"panned", 2.5, 0.33, 0.83, {5}, {}, {8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZoomRuler ruler("Z");
        ruler.SetBackgroundColour(juce::Colour(kBackground));
        ruler.SetForegroundColour(juce::Colour(kForeground));
        const int lw = ruler.GetLabelWidth(ruler.GetCurrentFont());
        ASSERT_GT(lw, 10);
        ruler.setBounds(0, 0, static_cast<int>(std::lround(c.widthInLabels * lw)), 40);
        ruler.NewZoom(c.end - c.start, c.start);
        const juce::Image image = Paint(ruler);
        const double ppu = ruler.getWidth() / ((c.end - c.start) * 10.0);
        const double u = 10.0 * c.start;
        const auto column = [&](float w) { return static_cast<int>((w - u) * static_cast<float>(ppu)); };
        for (const float w : c.labelled)
        {
            const int x = column(w);
            EXPECT_EQ(TickHeight(image, x), 10) << w;
            EXPECT_TRUE(AnyLit(image, {x - lw / 2, 10, lw, 30})) << "label of " << w;
        }
        for (const float w : c.shortTicks)
        {
            const int x = column(w);
            EXPECT_EQ(TickHeight(image, x), 6) << w;
            EXPECT_FALSE(AnyLit(image, {x - 1, 10, 3, 30})) << "no label at " << w;
        }
        for (const float w : c.noTick)
            EXPECT_EQ(TickHeight(image, column(w)), 0) << w;
    }

    // Nothing but the background for a zero range.
    ZoomRuler empty("Z");
    empty.SetBackgroundColour(juce::Colour(kBackground));
    empty.SetForegroundColour(juce::Colour(kForeground));
    empty.setBounds(0, 0, 300, 40);
    empty.SetMaxValue(0.0);
    EXPECT_FALSE(AnyLit(Paint(empty), {0, 0, 300, 40}));
    EXPECT_EQ(Paint(empty).getPixelAt(150, 20).getARGB(), kBackground);
}

TEST(ZoomRulerSteps, PanAndZoomOfOneDragStep)
{
    struct Case
    {
        const char* name;
        int width;
        double start, end, anchor;
        int dx, dy; // dx: pixels to the left
        double wantStart, wantEnd;
    };
    const Case cases[] = {
        {"pan left", 500, 0.2, 0.4, 0.0, 50, 0, 0.22, 0.42},
        {"pan left at the end", 500, 0.7, 1.0, 0.0, 50, 0, 0.7, 1.0},
        {"pan right", 500, 0.2, 0.4, 0.0, -50, 0, 0.18, 0.38},
        {"pan right to the start", 500, 0.05, 0.25, 0.0, -500, 0, 0.0, 0.2},
        {"zoom in", 400, 0.0, 1.0, 0.5, 0, 100, 0.25, 0.75},
        {"zoom in off centre", 400, 0.0, 1.0, 0.25, 0, 100, 0.125, 0.625},
        {"zoom out", 400, 0.25, 0.75, 0.5, 0, -50, 0.0, 1.0},
        {"zoom out clamps", 400, 0.5, 0.9, 0.5, 0, -40, 0.3666666666666667, 1.0},
        {"factor zero", 400, 0.25, 0.75, 0.5, 0, -100, 0.25, 0.75},
        {"factor negative", 400, 0.25, 0.75, 0.5, 0, -150, 0.25, 0.75},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZoomRuler ruler("Z");
        ruler.setBounds(0, 0, c.width, 30);
        ruler.NewZoom(c.end - c.start, c.start);
        ruler.SetAnchor(c.anchor);
        if (c.dy == 0)
            ruler.Pan(c.dx);
        else
            ruler.Zoom(c.dy);
        EXPECT_NEAR(ruler.GetStart(), c.wantStart, 1e-12);
        EXPECT_NEAR(ruler.GetEnd(), c.wantEnd, 1e-12);
    }

    // Zooming in stops at the smallest window, around the anchor.
    ZoomRuler ruler("Z");
    ruler.setBounds(0, 0, 400, 30);
    ruler.SetAnchor(0.5);
    for (int i = 0; i < 20; ++i)
        ruler.Zoom(100);
    EXPECT_NEAR(ruler.GetStart(), 0.5 - 0.5 / 512, 1e-12);
    EXPECT_NEAR(ruler.GetEnd(), 0.5 + 0.5 / 512, 1e-12);
}

TEST(ZoomRulerSlots, NewZoomFollowsSilentlyAndTheOthersAnnounce)
{
    ZoomRuler ruler("Z");
    ruler.setBounds(0, 0, 400, 30);
    TypedSignalLog zoom(ruler, "ZoomChanged");
    BuiltWidgets::Slot<e_void_double_double>(ruler, "NewZoom")(0.25, 0.5);
    EXPECT_EQ(ruler.GetStart(), 0.5);
    EXPECT_EQ(ruler.GetEnd(), 0.75);
    EXPECT_TRUE(zoom.mCalls.empty());

    BuiltWidgets::Slot<e_void_void>(ruler, "ResetZoom")();
    EXPECT_EQ(zoom.mCalls, (std::vector<std::vector<double>>{{1.0, 0.0}}));
    BuiltWidgets::Slot<e_void_double>(ruler, "SetMaxValue")(2.5);
    EXPECT_EQ(ruler.GetMaxValue(), 2.5);

    // The pair goes out in single precision.
    ruler.NewZoom(0.1, 0.3);
    ruler.Pan(0);
    ASSERT_EQ(zoom.mCalls.size(), 2u);
    EXPECT_EQ(zoom.mCalls[1][0], static_cast<double>(0.1f));
    EXPECT_EQ(zoom.mCalls[1][1], static_cast<double>(0.3f));
    EXPECT_NE(zoom.mCalls[1][1], 0.3);
}

TEST(ZoomRulerCreation, AttributesAndErrors)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<zoomruler title=\"A\" x=\"0\" y=\"0\" w=\"400\" h=\"30\"/>"
                        "<zoomruler title=\"B\" x=\"0\" y=\"40\" w=\"400\" h=\"30\" max-value=\"2.5\" "
                        "max-zoom-factor=\"2*64\" display-mouse=\"1\"/>"
                        "<zoomruler title=\"C\" x=\"0\" y=\"80\" w=\"400\" h=\"30\" max-zoom-factor=\"0\"/>"))
        << w.mBuilder.GetErrorText();
    auto* a = w.Get<ZoomRuler>("A");
    auto* b = w.Get<ZoomRuler>("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetMaxValue(), 10.0);
    EXPECT_EQ(a->GetMinimumWidth(), 1.0 / 512);
    EXPECT_FALSE(a->GetDisplayMouse());
    EXPECT_EQ(a->GetStart(), 0.0);
    EXPECT_EQ(a->GetEnd(), 1.0);
    EXPECT_EQ(b->GetMaxValue(), 2.5);
    EXPECT_EQ(b->GetMinimumWidth(), 1.0 / 128);
    EXPECT_TRUE(b->GetDisplayMouse());
    EXPECT_EQ(w.Get<ZoomRuler>("C")->GetMinimumWidth(), 1.0);

    BuiltWidgets bad;
    EXPECT_FALSE(bad.Build("<zoomruler title=\"A\" x=\"0\" y=\"0\" w=\"400\" h=\"30\" display-mouse=\"yes\"/>"));
    EXPECT_NE(bad.mBuilder.GetErrorText().find("display-mouse"), std::string::npos) << bad.mBuilder.GetErrorText();
}

namespace
{
// A viewer over a ruler, connected both ways, the ruler following the sample's length; the
// pointer is the private server's.
class ZoomRulerWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own: ctest gives these one (SOLVANE_TEST_OWN_X=1)";
        mWidgets = std::make_unique<BuiltWidgets>();
        FakeParam& path = mWidgets->mGenerator.mParams[7];
        path.mDataParam = true;
        path.mData = {0};
        mWidgets->mBuilder.mParamNames = {{"Path", 7}};
        mWidgets->mTree.Write(
            "Zoom_gui.xml",
            R"(<rootnode><sharedcomponents><multi_sample_memory title="M" memory-index="0">)"
            R"(<multiple_params title="sample-path-1" param="Path"/></multi_sample_memory></sharedcomponents>)"
            R"(<components x="0" y="0" w="400" h="300">)"
            R"(<sampleviewer title="V" x="0" y="20" w="400" h="120" memory-index="0" listen-slot="0"/>)"
            R"(<zoomruler title="R" x="0" y="150" w="400" h="30" bg-color="FF202020" fg-color="FFE0E0E0"/>)"
            R"(</components><actions>)"
            R"(<connect title="a" src="V" signal="ZoomChanged" dest="R" slot="NewZoom"/>)"
            R"(<connect title="b" src="R" signal="ZoomChanged" dest="V" slot="NewZoom"/>)"
            R"(<connect title="c" src="V" signal="LengthChanged" dest="R" slot="SetMaxValue"/>)"
            R"(</actions></rootnode>)");
        ASSERT_TRUE(mWidgets->mBuilder.BuildUI(mWidgets->mTree.Root() + "Zoom_gui.xml", "", false))
            << mWidgets->mBuilder.GetErrorText();
        mViewer = mWidgets->Get<SampleViewer>("V");
        mRuler = mWidgets->Get<ZoomRuler>("R");
        ASSERT_NE(mViewer, nullptr);
        ASSERT_NE(mRuler, nullptr);
        ASSERT_TRUE(mPointer.ShowWindow(mWidgets->mRoot));
    }
    juce::Point<int> Screen(juce::Component& c, int x, int y) const { return c.localPointToGlobal(juce::Point<int>(x, y)); }
    void ExpectInStep(const char* when) const
    {
        SCOPED_TRACE(when);
        // The pairs cross in single precision.
        EXPECT_NEAR(mViewer->GetZoomStart(), mRuler->GetStart(), 1e-7);
        EXPECT_NEAR(mViewer->GetZoomEnd(), mRuler->GetEnd(), 1e-7);
    }

    TempDir mTemp;
    XTestPointer mPointer;
    std::unique_ptr<BuiltWidgets> mWidgets;
    SampleViewer* mViewer = nullptr;
    ZoomRuler* mRuler = nullptr;
};
}

TEST_F(ZoomRulerWindow, OneDownwardDragAtTheMiddleHalvesTheWindow)
{
    const juce::Point<int> press = Screen(*mRuler, 200, 15);
    mPointer.MoveTo(press);
    mPointer.Button(true);
    EXPECT_EQ(mRuler->GetAnchor(), 0.5);
    // One motion event of 100 pixels: one zoom step by a factor 2.
    mPointer.MoveTo(press.translated(0, 100));
    mPointer.Button(false);
    mPointer.Pump(100);
    EXPECT_NEAR(mRuler->GetStart(), 0.25, 1e-12);
    EXPECT_NEAR(mRuler->GetEnd(), 0.75, 1e-12);
    ExpectInStep("after the drag");
    // The hidden pointer comes back where it was pressed.
    EXPECT_EQ(mPointer.Pointer(), press);
}

TEST_F(ZoomRulerWindow, ViewerAndRulerStayInStep)
{
    // Before a sample a press on the viewer asks for one.
    TypedSignalLog empty(*mViewer, "ClickOnEmptyWaveform");
    mPointer.Click(Screen(*mViewer, 100, 60));
    EXPECT_EQ(empty.mCalls.size(), 1u);

    const std::filesystem::path file = mTemp / "stereo.wav";
    WriteToneWav(file, 2, 48000, 48000 * 4);
    const std::string text = file.string();
    mWidgets->mGenerator.mParams[7].mData.assign(text.begin(), text.end());
    mWidgets->mGenerator.mParams[7].mData.push_back(0);
    mViewer->NewZoom(0.5, 0.5);
    mWidgets->mBuilder.GetMultiSampleMemories()[0]->UpdateViewFromModel(7);
    EXPECT_EQ(mRuler->GetMaxValue(), 4.0) << "the ruler counts the sample's seconds";
    EXPECT_EQ(mRuler->GetStart(), 0.0);
    EXPECT_EQ(mRuler->GetEnd(), 1.0);
    ExpectInStep("after the load");

    // Zoom in around a quarter, pan towards the end, then show everything again.
    // Six steps of 10 pixels, each narrowing by 1.1, the quarter staying under the anchor.
    mPointer.Drag(Screen(*mRuler, 100, 15), 0, 60);
    EXPECT_NEAR(mRuler->GetEnd() - mRuler->GetStart(), std::pow(1.1, -6), 1e-9);
    EXPECT_NEAR(mRuler->GetStart() + 0.25 * (mRuler->GetEnd() - mRuler->GetStart()), 0.25, 1e-9);
    ExpectInStep("after zooming in");
    mPointer.Pump(450);
    const double before = mRuler->GetStart();
    mPointer.Drag(Screen(*mRuler, 300, 15), -80, 0);
    EXPECT_GT(mRuler->GetStart(), before);
    ExpectInStep("after panning");
    mPointer.Pump(450);
    mPointer.Click(Screen(*mRuler, 200, 15));
    mPointer.Click(Screen(*mRuler, 200, 15));
    EXPECT_EQ(mRuler->GetStart(), 0.0);
    EXPECT_EQ(mRuler->GetEnd(), 1.0);
    ExpectInStep("after the double click");

    // With a waveform shown a press asks for nothing.
    mViewer->BuildWaveform();
    mPointer.Pump(450);
    mPointer.Click(Screen(*mViewer, 100, 60));
    EXPECT_EQ(empty.mCalls.size(), 1u);
}
