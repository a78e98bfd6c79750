// The read-only curve view: the curve from its data parameter, held in steps, the tracking
// trail and its wrap, the voices' remanence traces, and the refusals.
#include "ButtonWidgetTestSupport.h"
#include "ParamControllerFakes.h"

#include "vezivarozedora/src/widgets/CurveSmallView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeParam;

namespace
{
// Builds the read-only curve view from markup over a fake generator and checks what it derives
// from five parameters. A test changes a parameter's value or block, reports it with
// UpdateViewFromModel, and then reads the paths, the trail or a painted image. The tracking trail
// depends on the reports before it, so the order of the Set calls in that test matters. The last
// test covers refused bindings and blocks that do not fit.
constexpr int32_t kCurve = 10;
// The ids in this group are repeated as text in the param attributes of CurveRig's markup, and the
// two must agree.
constexpr int32_t kTracking = 11;
constexpr int32_t kRemanence = 12;
constexpr int32_t kQuantization = 13;
constexpr int32_t kActive = 14;

// Copies the values byte for byte, so T must be a trivially copyable type. The tests use floats
// for the curve, int32_t for the traces, and three single bytes for a block that is no whole
// float.
template <typename T>
FakeParam DataParam(const std::vector<T>& values)
{
    FakeParam p;
    p.mDataParam = true;
    p.mData.resize(values.size() * sizeof(T));
    std::memcpy(p.mData.data(), values.data(), p.mData.size());
    p.mDataSize = static_cast<uint32_t>(p.mData.size());
    return p;
}

// A rising ramp of 48 samples from -1 to 1.
std::vector<float> Ramp(int n = 48)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    // The divisor n - 1 puts the last sample exactly on 1, so n must be at least 2.
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n - 1);
    return v;
}

// Sets all five parameters before building, whichever of them the markup binds. A test can pass
// other bindings to see a refusal or an ignored title, and has to check built before it uses view.
struct CurveRig
{
    explicit CurveRig(const std::string& params = "<multiple_params title=\"Curve\" param=\"10\"/>"
                                                  "<multiple_params title=\"Tracking\" param=\"11\"/>"
                                                  "<multiple_params title=\"Remanence\" param=\"12\"/>"
                                                  "<multiple_params title=\"Quantization\" param=\"13\"/>"
                                                  "<multiple_params title=\"Active\" param=\"14\"/>")
    {
        auto& p = w.mGenerator.mParams;
        p[kCurve] = DataParam(Ramp());
        p[kTracking] = FakeParam(0.0f);
        // Two history levels of 32 traces, all unused.
        p[kRemanence] = DataParam(std::vector<int32_t>(64, -1));
        p[kQuantization] = FakeParam(0.0f, 8);
        p[kActive] = FakeParam(1.0f);
        built = w.Build("<curve-small-view title=\"C\" x=\"0\" y=\"0\" w=\"96\" h=\"100\" color=\"FF30C0F0\">" + params +
                        "</curve-small-view>");
        view = w.Get<CurveSmallView>("C");
    }
    // Each call counts as one report to the view. For the tracking parameter that means one more
    // step of ageing, even if the value is the same.
    void Set(int32_t id, float value)
    {
        w.mGenerator.mParams[id].mValue = value;
        view->UpdateViewFromModel(id);
    }
    SolvaneTest::BuiltWidgets w;
    bool built = false;
    CurveSmallView* view = nullptr;
};

// The distinct rows the curve path visits.
std::set<float> Rows(const juce::Path& path)
{
    // A set of exact floats: samples held at one height collapse into one entry, so its size is
    // the number of steps in the curve.
    std::set<float> rows;
    for (juce::Path::Iterator it(path); it.next();)
        rows.insert(it.y1);
    return rows;
}
}

TEST(CurveSmallView, TheCurveFromItsDataHeldInSteps)
{
    CurveRig rig;
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    ASSERT_NE(rig.view, nullptr);
    EXPECT_EQ(rig.view->GetNbSamples(), 48);
    // 64 entries divided by 32 traces make two history levels.
    EXPECT_EQ(rig.view->GetNbHistory(), 2);
    // The distance of each channel to 255 shrinks to 5/7. For red, 0x30 is 48, and 255 - 207 * 5 /
    // 7 is 107, or 0x6B.
    EXPECT_EQ(rig.view->GetLightColour(), juce::Colour(0xFF6BD2F4u)) << "each channel 5/7 of the way to 255";
    rig.view->UpdateViewFromModel(kCurve);
    // Neighbouring samples of the ramp are 100 / 47, about 2.1 rows apart, so no two fall on the
    // same row.
    EXPECT_EQ(Rows(rig.view->GetCurvePath()).size(), 48u) << "every sample its own row";
    EXPECT_FLOAT_EQ(rig.view->GetCurvePath().getBounds().getRight(), 94.0f) << "47 samples wide, scaled by 96 / 48";
    EXPECT_EQ(rig.view->ValueToY(1.0f), 0);
    EXPECT_EQ(rig.view->ValueToY(-1.0f), 100);
    EXPECT_EQ(rig.view->ValueToY(0.99f), 0) << "rows below 1 are 0";
    EXPECT_EQ(rig.view->ValueToY(-3.0f), 100) << "capped at the height";

    const struct
    {
        int index;
        int steps;
        int heldOf13;
    } cases[] = {{0, 48, 13}, {1, 16, 12}, {2, 12, 12}, {3, 8, 12}, {4, 6, 8}, {5, 4, 12}, {6, 3, 0}, {7, 2, 0}};
    for (const auto& c : cases)
    {
        // The parameter has eight positions, so index 3 is stored as 3 / 7. It gives 8 steps of 48
        // / 8 = 6 samples, and sample 13 is held at 13 / 6 * 6 = 12 in whole numbers. At index 6 a
        // step is 16 samples long and sample 13 falls back to 0.
        rig.Set(kQuantization, static_cast<float>(c.index) / 7.0f);
        EXPECT_EQ(Rows(rig.view->GetCurvePath()).size(), static_cast<std::size_t>(c.steps)) << "index " << c.index;
        EXPECT_EQ(rig.view->HeldIndex(13), c.heldOf13) << "index " << c.index;
    }
}

TEST(CurveSmallView, TrackingDirectionsTrailAndWrap)
{
    const struct
    {
        float value;
        int direction;
        float position;
    } codes[] = {{100.3f, 1, 0.3f}, {-99.5f, -1, 0.5f}, {0.2f, 0, 0.2f}, {51.0f, 1, -49.0f}, {-50.0f, 0, -50.0f}};
    for (const auto& c : codes)
    {
        // Both start at 9, which no case expects, so an output that was never written would show.
        int direction = 9;
        float position = 9.0f;
        // The direction is packed into the value as an offset of 100. Above 50 it means forwards
        // and 100 is taken off: 51 gives -49. Below -50 it means backwards and 100 is added: -99.5
        // gives 0.5. Exactly -50 still counts as standing.
        CurveSmallView::DecodeTracking(c.value, direction, position);
        EXPECT_EQ(direction, c.direction) << c.value;
        EXPECT_NEAR(position, c.position, 1e-4f) << c.value;
    }

    CurveRig rig;
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    // Standing still at the middle, then forwards onto the start: a wrap, which clears from the
    // old head to the end.
    rig.Set(kTracking, 0.0f);
    // Position -1 with the forwards offset. The head was at 24 and lands on 0, behind it, which is
    // read as a wrap: 24 to 47 and sample 0 become fresh, and the others age by one.
    rig.Set(kTracking, 100.0f - 1.0f);
    EXPECT_EQ(rig.view->GetTrackDirection(), 1);
    EXPECT_EQ(rig.view->GetTrackHead(), 0);
    EXPECT_EQ(rig.view->GetTrail()[40], 0);
    EXPECT_EQ(rig.view->GetTrail()[10], 1);
    // Forwards to the middle: those samples are fresh, the rest one step older.
    rig.Set(kTracking, 100.0f);
    const int middle = rig.view->GetTrackHead();
    EXPECT_EQ(middle, 24) << "position 0 is round(23.5)";
    for (int i = 0; i <= middle; ++i)
        EXPECT_EQ(rig.view->GetTrail()[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_EQ(rig.view->GetTrail()[40], 1);
    // On to the end, then wrapped back to near the start: both ends are fresh, the middle aged.
    rig.Set(kTracking, 101.0f);
    // Position -0.9 is 0.05 * 47 = 2.35, so the head is at sample 2. Sample 10 was fresh when the
    // head reached the middle, aged to 1 on the way to the end, and now reaches 2.
    rig.Set(kTracking, 100.0f - 0.9f);
    EXPECT_EQ(rig.view->GetTrackHead(), 2);
    EXPECT_EQ(rig.view->GetTrail()[0], 0);
    EXPECT_EQ(rig.view->GetTrail()[1], 0);
    EXPECT_EQ(rig.view->GetTrail()[47], 0);
    EXPECT_EQ(rig.view->GetTrail()[30], 1);
    EXPECT_GT(rig.view->GetTrail()[10], 1);
    // No movement clears the whole trail; values far off the curve keep the head on it.
    rig.Set(kTracking, 0.2f);
    for (int age : rig.view->GetTrail())
        EXPECT_EQ(age, 0);
    // Decodes to position 7, far beyond 1, and the head stops at the last sample, 47. The
    // backwards case stops at 0 in the same way.
    rig.Set(kTracking, 100.0f + 7.0f);
    EXPECT_EQ(rig.view->GetTrackHead(), 47);
    rig.Set(kTracking, -100.0f - 7.0f);
    EXPECT_EQ(rig.view->GetTrackHead(), 0);
}

TEST(CurveSmallView, InactiveTrackingDrawsNoCurveAndUnusedTracesNothing)
{
    CurveRig rig;
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    // Counts the pixels with any alpha on an image that starts transparent, so 0 means that
    // nothing at all was painted.
    const auto painted = [&] {
        juce::Image image(juce::Image::ARGB, 96, 100, true);
        juce::Graphics g(image);
        rig.view->PaintBackground(g);
        int lit = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 96; ++x)
                lit += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return lit;
    };
    rig.Set(kTracking, 0.2f);
    EXPECT_GT(painted(), 40) << "the curve";
    EXPECT_TRUE(rig.view->GetRemanenceDots().isEmpty()) << "no trace in use";
    rig.Set(kActive, 0.0f);
    EXPECT_FALSE(rig.view->IsActive());
    EXPECT_EQ(painted(), 0) << "tracking bound and inactive: nothing";

    // One voice: newest at sample 30, then 20: a dot at 30 and a line from 30 down to 20.
    rig.Set(kActive, 1.0f);
    std::vector<int32_t> traces(64, -1);
    traces[2 * 5] = 30;
    traces[2 * 5 + 1] = 20;
    // A first entry of 0 rules out the whole trace, even with 40 behind it. If it were drawn, its
    // line would run from x = 0 to x = 80 and the bounds below would differ.
    traces[2 * 6] = 0; // unused: first entry 0
    traces[2 * 6 + 1] = 40;
    rig.w.mGenerator.mParams[kRemanence] = DataParam(traces);
    rig.view->UpdateViewFromModel(kRemanence);
    // One path per history level. The first is empty because the newest position is drawn as a
    // dot; the second joins sample 30 to sample 20, which lie at x = 60 and x = 40.
    ASSERT_EQ(rig.view->GetRemanencePaths().size(), 2u);
    EXPECT_TRUE(rig.view->GetRemanencePaths()[0].isEmpty());
    const juce::Rectangle<float> line = rig.view->GetRemanencePaths()[1].getBounds();
    EXPECT_FLOAT_EQ(line.getX(), 40.0f);
    EXPECT_FLOAT_EQ(line.getRight(), 60.0f);
    const juce::Rectangle<float> dot = rig.view->GetRemanenceDots().getBounds();
    EXPECT_FLOAT_EQ(dot.getCentreX(), 60.0f);
    EXPECT_FLOAT_EQ(dot.getWidth(), 16.0f);
    // A position outside the curve ends the trace.
    traces[2 * 5 + 1] = 480;
    rig.w.mGenerator.mParams[kRemanence] = DataParam(traces);
    rig.view->UpdateViewFromModel(kRemanence);
    EXPECT_TRUE(rig.view->GetRemanencePaths()[1].isEmpty());
    EXPECT_FALSE(rig.view->GetRemanenceDots().isEmpty());
}

TEST(CurveSmallView, RefusalsAndABlockOfTheWrongSize)
{
    CurveRig noCurve("<multiple_params title=\"Tracking\" param=\"11\"/>");
    EXPECT_FALSE(noCurve.built);
    EXPECT_NE(noCurve.w.mBuilder.GetErrorText().find("Not curve param id for curve-small-view C"), std::string::npos)
        << noCurve.w.mBuilder.GetErrorText();

    // Titles are compared with their case, so "curve" is not a second curve. It is ignored and
    // does not fail the build.
    CurveRig unknown("<multiple_params title=\"Curve\" param=\"10\"/><multiple_params title=\"curve\" param=\"11\"/>");
    ASSERT_TRUE(unknown.built) << unknown.w.mBuilder.GetErrorText();
    // If this parameter were bound as tracking, 100.5 would decode to direction 1; it stays 0.
    unknown.Set(kTracking, 100.5f);
    EXPECT_EQ(unknown.view->GetTrackDirection(), 0) << "the unknown title binds nothing";

    CurveRig rig;
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    rig.view->UpdateViewFromModel(kCurve);
    // Makes sure there is a curve to lose; otherwise the emptiness checked next would prove
    // nothing.
    ASSERT_FALSE(rig.view->GetCurvePath().isEmpty());
    rig.w.mGenerator.mParams[kCurve] = DataParam(Ramp(40));
    rig.view->UpdateViewFromModel(kCurve);
    EXPECT_TRUE(rig.view->GetCurvePath().isEmpty()) << "a block of another size leaves the curve empty";
    rig.w.mGenerator.mParams[kCurve] = DataParam(std::vector<uint8_t>{1, 2, 3});
    rig.view->UpdateViewFromModel(kCurve);
    EXPECT_TRUE(rig.view->GetCurvePath().isEmpty());
    // A refused block leaves no lasting state: the next one with 48 samples is drawn as usual.
    rig.w.mGenerator.mParams[kCurve] = DataParam(Ramp());
    rig.view->UpdateViewFromModel(kCurve);
    EXPECT_FALSE(rig.view->GetCurvePath().isEmpty()) << "a valid block again";
}
