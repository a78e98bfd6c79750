// The OpenGL drawing kit's geometry (recorded, no context needed), the filter screens'
// responses, curves, attributes and drag rule, the hand-over between parameter changes and
// the overlay thread, and the blurable component's blur state.
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/BlurableComponent.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/VCachedComponentImage.h"
#include "vezivarozedora/src/widgets/filterScreen/CombFilterScreen.h"
#include "vezivarozedora/src/widgets/filterScreen/MultiModeBiquadScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;
namespace GL = Velmora::VeziVarozedOra::GLDrawing;

TEST(GLDrawingGeometry, ThickStripsMitresAndBevels)
{
    GL::FloatArray out;
    GL::BuildThickLineStrip({{0.0f, 0.0f}, {10.0f, 0.0f}}, out, 4.0f);
    EXPECT_EQ(out, (GL::FloatArray{0.0f, 2.0f, 0.0f, -2.0f, 10.0f, 2.0f, 10.0f, -2.0f}));

    // Fewer than two points: nothing.
    GL::BuildThickLineStrip({{1.0f, 1.0f}}, out, 4.0f);
    EXPECT_TRUE(out.empty());

    // A closed square: four edges and the first again, every join mitred at h * sqrt(2).
    GL::BuildThickLineStrip({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, out, 4.0f);
    ASSERT_EQ(out.size(), 20u * 2u);
    for (std::size_t v = 0; v < out.size() / 2; ++v)
    {
        const juce::Point<float> p(out[2 * v], out[2 * v + 1]);
        float nearest = 1e9f;
        for (const juce::Point<float> corner : {juce::Point<float>(0, 0), {10, 0}, {10, 10}, {0, 10}})
            nearest = std::min(nearest, p.getDistanceFrom(corner));
        EXPECT_NEAR(nearest, 2.0f * std::sqrt(2.0f), 1e-4f) << "vertex " << v;
    }

    // A turn sharper than 138.6 degrees: the three-vertex wedge before the second segment.
    GL::BuildThickLineStrip({{0, 0}, {10, 0}, {0, 1}}, out, 2.0f);
    EXPECT_EQ(out.size(), (4u + 3u + 4u) * 2u);
    // The wedge ends at the corner itself.
    EXPECT_FLOAT_EQ(out[12], 10.0f);
    EXPECT_FLOAT_EQ(out[13], 0.0f);
    // A gentler turn (90 degrees) has none.
    GL::BuildThickLineStrip({{0, 0}, {10, 0}, {10, 10}}, out, 2.0f);
    EXPECT_EQ(out.size(), 8u * 2u);

    // Repeated points never make a NaN.
    GL::BuildThickLineStrip({{0, 0}, {0, 0}, {5, 0}}, out, 2.0f);
    for (float f : out)
        EXPECT_TRUE(std::isfinite(f));
}

TEST(GLDrawingGeometry, CurvesArcsAndEllipses)
{
    GL::Polyline line;
    GL::FlattenBezierSegments({{0, 0, 1, 2, 3, 2, 4, 0}}, line);
    ASSERT_EQ(line.size(), 21u);
    EXPECT_EQ(line.front(), juce::Point<float>(0, 0));
    EXPECT_EQ(line.back(), juce::Point<float>(4, 0));
    // t = 0.5 is the eleventh point: (0.125 * 0 + 0.375 * 1 + 0.375 * 3 + 0.125 * 4, 0.375 * 4).
    EXPECT_NEAR(line[10].x, 2.0f, 1e-5f);
    EXPECT_NEAR(line[10].y, 1.5f, 1e-5f);
    GL::FlattenBezierSegments({{0, 0, 1, 1, 2, 2, 3, 3}, {3, 3, 4, 4, 5, 5, 6, 6}}, line);
    EXPECT_EQ(line.size(), 41u);

    GL::Polyline arc;
    GL::AppendArcPoints(arc, {1, 1}, 2.0f, 4, 0.0f, juce::MathConstants<float>::pi);
    ASSERT_EQ(arc.size(), 5u);
    EXPECT_NEAR(arc[0].x, 3.0f, 1e-5f);
    EXPECT_NEAR(arc[2].y, 3.0f, 1e-5f);
    EXPECT_NEAR(arc[4].x, -1.0f, 1e-5f);
    GL::AppendArcPoints(arc, {1, 1}, 2.0f, 4, 1.0f, 1.0f);
    EXPECT_EQ(arc.size(), 5u);

    struct Ellipse
    {
        float rx, ry;
        int segments;
    };
    for (const Ellipse& e : {Ellipse{10, 30, 20}, Ellipse{100, 60, 50}, Ellipse{0, 0, 20}, Ellipse{41, 3, 20}})
    {
        SCOPED_TRACE(std::to_string(e.rx) + " " + std::to_string(e.ry));
        EXPECT_EQ(GL::EllipseSegmentCount(e.rx, e.ry), e.segments);
        GL::FloatArray fan;
        GL::BuildEllipseFan({5, 5}, e.rx, e.ry, fan);
        ASSERT_EQ(fan.size() / 2, static_cast<std::size_t>(e.segments + 2));
        EXPECT_EQ(fan[0], 5.0f);
        // The last rim vertex closes on the first (at the top: angle 0 from the y axis).
        EXPECT_NEAR(fan[fan.size() - 2], fan[2], 1e-2f);
        EXPECT_NEAR(fan[fan.size() - 1], fan[3], 1e-2f);
        EXPECT_NEAR(fan[3], 5.0f + e.ry, 1e-5f);
        GL::FloatArray ring;
        GL::BuildEllipseRing({5, 5}, e.rx, e.ry, 2.0f, ring);
        EXPECT_EQ(ring.size() / 2, static_cast<std::size_t>(2 * (e.segments + 1)));
    }

    std::vector<GL::Polyline> polylines;
    GL::FlattenPathToPolylines(juce::Path(), polylines);
    EXPECT_TRUE(polylines.empty());
    juce::Path box;
    box.addRectangle(0.0f, 0.0f, 10.0f, 5.0f);
    box.addRectangle(20.0f, 0.0f, 10.0f, 5.0f);
    GL::FlattenPathToPolylines(box, polylines);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0].front(), polylines[0].back());
}

TEST(GLDrawingCalls, FrameBufferStencilTextureAndShadows)
{
    GL::CallRecorder recorder;
    const GL::ScopedCallRecorder scope(recorder);

    bool called = false;
    EXPECT_EQ(GL::RenderIntoFrameBuffer(nullptr, juce::Colours::red, [&] { called = true; }, {}), 0xFFFFFFFFu);
    EXPECT_FALSE(called);
    EXPECT_TRUE(recorder.mCalls.empty());
    // A buffer without storage: drawn into whatever is bound, texture 0.
    juce::OpenGLFrameBuffer empty;
    EXPECT_EQ(GL::RenderIntoFrameBuffer(&empty, juce::Colours::red, [&] { called = true; }, {0, 0, 10, 10}), 0u);
    EXPECT_TRUE(called);
    EXPECT_EQ(recorder.mCalls, (std::vector<std::string>{"frame buffer set-up", "clear colour 0"}));
    recorder.mCalls.clear();

    called = false;
    GL::FillPolygonThroughStencil({}, [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(recorder.mCalls.empty());
    GL::FillPolygonThroughStencil({0, 0, 10, 0, 10, 10}, [&] { recorder.mCalls.emplace_back("fill"); });
    EXPECT_EQ(recorder.mCalls, (std::vector<std::string>{"stencil begin", "stencil fill", "fill", "stencil end"}));
    ASSERT_EQ(recorder.mBatches.size(), 1u);
    EXPECT_EQ(recorder.mBatches[0].mMode, static_cast<unsigned>(juce::gl::GL_TRIANGLE_FAN));
    EXPECT_EQ(recorder.mBatches[0].VertexCount(), 3u);
    recorder.mBatches.clear();

    GL::DrawTextureQuad(7, {0, 0, 30, 20}, true, false);
    GL::DrawTextureQuad(7, {0, 0, 30, 20}, false, false);
    ASSERT_EQ(recorder.mBatches.size(), 2u);
    // The half turn puts texture (1, 1) at the origin; plain, (0, 0).
    EXPECT_EQ(recorder.mBatches[0].mTexCoords, (GL::FloatArray{1, 1, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(recorder.mBatches[1].mTexCoords, (GL::FloatArray{0, 0, 0, 1, 1, 1, 1, 0}));
    EXPECT_EQ(recorder.mBatches[1].mVertices, (GL::FloatArray{0, 0, 0, 20, 30, 20, 30, 0}));
    recorder.mBatches.clear();

    GL::DrawEdgeShadow(100, 50, 6, 3);
    ASSERT_EQ(recorder.mBatches.size(), 4u);
    for (const GL::Batch& b : recorder.mBatches)
    {
        ASSERT_EQ(b.mColours.size(), 4u);
        EXPECT_EQ(b.mColours[0].getAlpha(), 153);
        EXPECT_EQ(b.mColours[3].getAlpha(), 0);
    }
    // The right band: dark at x = 100, clear at 94.
    EXPECT_EQ(recorder.mBatches[1].mVertices, (GL::FloatArray{100, 0, 100, 50, 94, 50, 94, 0}));
    recorder.mBatches.clear();

    GL::DrawArcBand(8, {0, 0}, 10, juce::Colours::white, 20, juce::Colours::black, 0.0f, 1.0f);
    ASSERT_EQ(recorder.mBatches.size(), 1u);
    EXPECT_EQ(recorder.mBatches[0].VertexCount(), 32u);
    recorder.mBatches.clear();
    GL::DrawPolylineEdgeBand({{0, 0}, {10, 0}}, juce::Colours::white, juce::Colours::black);
    EXPECT_TRUE(recorder.mBatches.empty());
    // A closed outline: one pair of vertices per point.
    GL::DrawPolylineEdgeBand({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, juce::Colours::white, juce::Colours::black);
    ASSERT_EQ(recorder.mBatches.size(), 1u);
    EXPECT_EQ(recorder.mBatches[0].VertexCount(), 8u);
}

TEST(GLDrawingCalls, CachedImageDirtyAreas)
{
    SmartComponent owner("Owner");
    VCachedComponentImage image(owner);
    EXPECT_TRUE(image.invalidateAll());
    EXPECT_TRUE(image.mDirtyArea.isEmpty());
    owner.setSize(40, 30);
    EXPECT_TRUE(image.invalidate({0, 0, 10, 10}));
    EXPECT_TRUE(image.invalidate({5, 5, 10, 10}));
    // Merged: the overlap counts once.
    int area = 0;
    for (const juce::Rectangle<int>& r : image.mDirtyArea)
        area += r.getWidth() * r.getHeight();
    EXPECT_EQ(area, 175);
    EXPECT_TRUE(image.invalidateAll());
    ASSERT_EQ(image.mDirtyArea.getNumRectangles(), 1);
    EXPECT_EQ(image.mDirtyArea.getRectangle(0), juce::Rectangle<int>(0, 0, 40, 30));
}

namespace
{
// A multimode screen on Type 1, Cutoff 2 (20 Hz - 20 kHz), Resonance 3 (Q 0.1 - 15), the
// control parameters 4 and 5, 300 x 150.
struct MultiModeFixture
{
    explicit MultiModeFixture(bool withQ = true)
    {
        generator.mParams[1] = FakeParam(1.0f / 13.0f, 14, 0.0, "Type");
        generator.mParams[2] = FakeParam(0.5f, 0, 0.0, "Cutoff");
        generator.mParams[2].mMapping = Velmora::MappingTools::MappingDescriptor(20.0f, 20000.0f, 1, 0.0f);
        generator.mParams[3] = FakeParam(0.0f, 0, 0.0, "Resonance");
        generator.mParams[3].mMapping = Velmora::MappingTools::MappingDescriptor(0.1f, 15.0f, 1, 0.0f);
        generator.mParams[4] = FakeParam(0.5f, 0, 0.0, "Cutoff_Cont");
        generator.mParams[4].mMapping = generator.mParams[2].mMapping;
        generator.mParams[5] = FakeParam(0.0f, 0, 0.0, "Resonance_Cont");
        generator.mParams[5].mMapping = generator.mParams[3].mMapping;
        screen = std::make_unique<MultiModeBiquadScreen>(
            "Filter", &generator, std::vector<int32_t>{1, 2, 3, 4, 5},
            std::vector<std::string>{"Type", "Cutoff", "Resonance", "Cutoff_Cont", "Resonance_Cont"}, withQ);
        screen->setBounds(0, 0, 300, 150);
        screen->LayoutChildren();
    }
    // Cutoff in Hz and the resonance as a normalized value.
    void Set(float cutoffHz, float resonance)
    {
        generator.mParams[2].mValue = (cutoffHz - 20.0f) / (20000.0f - 20.0f);
        generator.mParams[3].mValue = resonance;
        screen->UpdateViewFromModel(2);
        screen->UpdateViewFromModel(3);
    }
    float At(float hz)
    {
        std::vector<float> out(1, 0.0f);
        screen->ComputeResponse({hz}, out);
        return out[0];
    }
    FakeGenerator generator;
    std::unique_ptr<MultiModeBiquadScreen> screen;
};
}

TEST(FilterScreenResponse, MultiModeTypesAtTheirCorners)
{
    MultiModeFixture f;
    struct Case
    {
        int type;
        float q;
        float w;
        float dB;
    };
    // Q 0.707 is resonance (0.707 - 0.1) / 14.9 on the linear test mapping, read as a Q (with-q).
    const Case cases[] = {
        {1, 0.707f, 1.0f, -3.01f},   {2, 0.707f, 1.0f, -6.02f},  {3, 0.707f, 1.0f, -9.03f},
        {5, 0.707f, 1.0f, -3.01f},   {6, 0.707f, 1.0f, -6.02f},  {1, 0.707f, 10.0f, -40.0f},
        {5, 0.707f, 0.1f, -40.0f},   {8, 2.0f, 1.0f, 3.01f},     {8, 1.0f, 1.0f, 0.0f},
        {9, 2.0f, 1.0f, 6.02f},      {0, 1.0f, 1.0f, -3.01f},    {4, 1.0f, 1.0f, -3.01f},
        {0, 1.0f, 10.0f, -20.04f},   {11, 1.0f, 0.5f, -1.60f}, {1, 5.0f, 1.0f, 13.98f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.type) + " Q " + std::to_string(c.q) + " w " + std::to_string(c.w));
        f.generator.mParams[1].mValue = static_cast<float>(c.type) / 13.0f;
        f.screen->UpdateViewFromModel(1);
        ASSERT_EQ(f.screen->mType, c.type);
        f.Set(1000.0f, (c.q - 0.1f) / 14.9f);
        EXPECT_NEAR(f.screen->GetQ(), c.q, 1e-4f);
        EXPECT_NEAR(f.At(1000.0f * c.w), c.dB, 0.01f);
    }
    // A notch at its centre: no level at all (drawn below the view).
    f.generator.mParams[1].mValue = 11.0f / 13.0f;
    f.screen->UpdateViewFromModel(1);
    EXPECT_TRUE(std::isinf(f.At(1000.0f)));

    // Without "with-q" the resonance's position is read on the Q taper: normalized 1 is Q 15,
    // 0 is Q 0.1, and 0.5 is 0.1 + 14.9 (e^2.5 - 1) / (e^5 - 1).
    MultiModeFixture taper(false);
    taper.Set(1000.0f, 1.0f);
    EXPECT_NEAR(taper.screen->GetQ(), 15.0f, 1e-3f);
    taper.Set(1000.0f, 0.0f);
    EXPECT_NEAR(taper.screen->GetQ(), 0.1f, 1e-4f);
    taper.Set(1000.0f, 0.5f);
    EXPECT_NEAR(taper.screen->GetQ(), 0.1f + 14.9f * (std::exp(2.5f) - 1.0f) / (std::exp(5.0f) - 1.0f), 1e-3f);
}

// Key tracking moves the drawn cutoff by the share of a semitone per key the "KeyTrack"
// percentage gives, from middle C, at the last key pressed: a release leaves it there. Without a
// "KeyTrack" binding the keys move nothing. The response follows the moved cutoff.
TEST(FilterScreenResponse, KeyTrackingMovesTheCutoffToThePlayedNote)
{
    FakeGenerator generator;
    generator.mParams[2] = FakeParam(0.0f, 0, 0.0, "Cutoff");
    generator.mParams[2].mMapping = Velmora::MappingTools::MappingDescriptor(20.0f, 20000.0f, 1, 0.0f);
    generator.mParams[3] = FakeParam(0.0f, 0, 0.0, "Resonance");
    generator.mParams[3].mMapping = Velmora::MappingTools::MappingDescriptor(0.1f, 15.0f, 1, 0.0f);
    generator.mParams[6] = FakeParam(1.0f, 0, 0.0, "KeyTrack");
    generator.mParams[6].mMapping = Velmora::MappingTools::MappingDescriptor(0.0f, 100.0f, 1, 0.0f);
    constexpr int32_t kFirstNote = 100;
    for (int k = 0; k < IFilterScreen::kNoteCount; ++k)
        generator.mParams[kFirstNote + k] = FakeParam(0.0f, 0, 0.0, "Key");
    std::vector<int32_t> ids{2, 3, 6, kFirstNote};
    std::vector<std::string> names{"Cutoff", "Resonance", "KeyTrack", "Notes"};
    IFilterScreen::AddNoteParams(ids, names);
    ASSERT_EQ(ids.size(), 4u + 127u);
    EXPECT_EQ(ids.back(), kFirstNote + 127);
    MultiModeBiquadScreen screen("Filter", &generator, ids, names, true);
    screen.setBounds(0, 0, 300, 150);
    screen.LayoutChildren();
    const auto set = [&](int32_t id, float value) {
        generator.mParams[id].mValue = value;
        screen.UpdateViewFromModel(id);
    };
    set(2, (1000.0f - 20.0f) / (20000.0f - 20.0f)); // 1 kHz
    set(3, (0.707f - 0.1f) / 14.9f);
    EXPECT_NEAR(screen.mCutoff, 1000.0f, 0.05f); // middle C: no change
    struct Step
    {
        int32_t param;
        float value;
        float cutoff;
    };
    const Step steps[] = {
        {kFirstNote + 72, 0.8f, 2000.0f},   // an octave up, full tracking: an octave up
        {kFirstNote + 72, 0.0f, 2000.0f},   // released: still drawn at that key
        {kFirstNote + 48, 0.5f, 500.0f},    // an octave down
        {6, 0.5f, 707.107f},                // half tracking: half an octave down
        {6, 0.0f, 1000.0f},                 // none
        {6, 0.25f, 840.896f},               // a quarter: three semitones down
        {2, (2000.0f - 20.0f) / 19980.0f, 1681.79f}, // the cutoff knob moves the tracked cutoff
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE("param " + std::to_string(step.param) + " = " + std::to_string(step.value));
        set(step.param, step.value);
        EXPECT_NEAR(screen.mCutoff, step.cutoff, step.cutoff * 2e-4f);
    }
    EXPECT_EQ(screen.GetTrackedNote(), 48);
    // The response is the filter's at the tracked cutoff: -3 dB there, one section.
    screen.mType = 1;
    std::vector<float> out(1, 0.0f);
    screen.ComputeResponse({1681.79f}, out);
    EXPECT_NEAR(out[0], -3.01f, 0.02f);

    // Without a "KeyTrack" binding the keys leave the cutoff alone.
    std::vector<int32_t> plainIds{2, 3, kFirstNote};
    std::vector<std::string> plainNames{"Cutoff", "Resonance", "Notes"};
    IFilterScreen::AddNoteParams(plainIds, plainNames);
    MultiModeBiquadScreen plain("Plain", &generator, plainIds, plainNames, true);
    generator.mParams[2].mValue = (1000.0f - 20.0f) / 19980.0f;
    plain.UpdateViewFromModel(2);
    generator.mParams[kFirstNote + 96].mValue = 1.0f;
    plain.UpdateViewFromModel(kFirstNote + 96);
    EXPECT_NEAR(plain.mCutoff, 1000.0f, 0.05f);
}

TEST(FilterScreenResponse, TypeFamilyAndSlopeRules)
{
    MultiModeFixture f;
    f.generator.mParams[1].mValue = 6.0f / 13.0f;
    f.screen->UpdateViewFromModel(1);
    EXPECT_EQ(f.screen->mFamily, 1);
    EXPECT_EQ(f.screen->mSlope, 1);
    // HP6 after HP24: family 3, the slope stays, and the curve is first order.
    f.generator.mParams[1].mValue = 4.0f / 13.0f;
    f.screen->UpdateViewFromModel(1);
    EXPECT_EQ(f.screen->mType, 4);
    EXPECT_EQ(f.screen->mFamily, 3);
    EXPECT_EQ(f.screen->mSlope, 1);
    f.Set(1000.0f, 0.5f);
    EXPECT_NEAR(f.At(100.0f), 10.0f * std::log10(0.01f / 1.01f), 1e-3f);
    EXPECT_FALSE(f.screen->SetType(4));

    // Family and slope parameters without a type: the type stays, only they change.
    FakeGenerator generator;
    generator.mParams[1] = FakeParam(2.0f / 3.0f, 4, 0.0, "Family");
    generator.mParams[2] = FakeParam(1.0f, 3, 0.0, "Slope");
    MultiModeBiquadScreen screen("Filter", &generator, {1, 2}, {"Family", "Slope"}, true);
    screen.UpdateViewFromModel(1);
    screen.UpdateViewFromModel(2);
    EXPECT_EQ(screen.mType, 1);
    EXPECT_EQ(screen.mFamily, 2);
    EXPECT_EQ(screen.mSlope, 2);
    EXPECT_TRUE(screen.IsCurveDirty());
}

TEST(FilterScreenResponse, CombTeethAndTroughs)
{
    FakeGenerator generator;
    generator.mParams[1] = FakeParam(0.1f, 0, 0.0, "Freq");
    generator.mParams[1].mMapping = Velmora::MappingTools::MappingDescriptor(0.0f, 1000.0f, 1, 0.0f);
    generator.mParams[2] = FakeParam(1.0f, 0, 0.0, "Gain");
    generator.mParams[3] = FakeParam(0.0f, 2, 0.0, "FeedFwd");
    CombFilterScreen comb("Comb", &generator, {1, 2, 3}, {"Freq", "Gain", "FeedFwd"}, true);
    std::vector<float> out;
    // Before the first "Freq" report the spacing is 0: a flat line, never a division by zero.
    comb.ComputeResponse({20.0f, 100.0f, 5000.0f}, out);
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.0f, 0.0f}));

    comb.UpdateViewFromModel(1);
    comb.UpdateViewFromModel(2);
    comb.UpdateViewFromModel(3);
    EXPECT_FLOAT_EQ(comb.mFreq, 100.0f);
    // "with-q": normalized gain 1 is capped at 0.99.
    EXPECT_FLOAT_EQ(comb.mGain, 0.99f);
    EXPECT_FALSE(comb.mFeedForward);
    comb.ComputeResponse({100.0f, 150.0f, 300.0f, 250.0f}, out);
    EXPECT_NEAR(out[0], 40.0f, 0.01f);
    EXPECT_NEAR(out[1], -5.98f, 0.01f);
    EXPECT_NEAR(out[2], 40.0f, 0.02f);
    EXPECT_NEAR(out[3], -5.98f, 0.01f);

    generator.mParams[3].mValue = 1.0f;
    comb.UpdateViewFromModel(3);
    comb.mGain = 1.0f;
    comb.ComputeResponse({100.0f, 150.0f}, out);
    EXPECT_NEAR(out[0], 6.02f, 0.01f);
    EXPECT_TRUE(std::isinf(out[1]) || out[1] < -100.0f);
    EXPECT_EQ(comb.GetHorizontalDragParam(), 1);
    EXPECT_EQ(comb.GetVerticalDragParam(), 2);

    // A mapping that gives 0 Hz again: flat again.
    generator.mParams[1].mValue = 0.0f;
    comb.UpdateViewFromModel(1);
    comb.ComputeResponse({100.0f}, out);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(FilterScreenCurve, CurveFollowsTheResponseOnTheDbAxis)
{
    MultiModeFixture f;
    f.Set(1000.0f, (0.707f - 0.1f) / 14.9f);
    ASSERT_TRUE(f.screen->PrepareFrame());
    EXPECT_FALSE(f.screen->PrepareFrame());
    const std::vector<float> fill = f.screen->GetFillPolygon();
    // 600 points, then (600, 0), (0, 0), (0, y0).
    ASSERT_EQ(fill.size(), 2u * 603u);
    EXPECT_EQ(fill[1200], 600.0f);
    EXPECT_EQ(fill[1205], fill[1]);
    // Point i sits at 20 * 1000^(i / 600) Hz.
    const float h = 150.0f;
    for (const float hz : {100.0f, 1000.0f, 5000.0f})
    {
        const int i = static_cast<int>(std::lround(600.0 * std::log10(hz / 20.0) / 3.0));
        const float fi = f.screen->mFrequencies[static_cast<std::size_t>(i)];
        EXPECT_NEAR(fi, hz, hz * 0.01f);
        const float expected = (f.At(fi) + 80.0f) / 140.0f * h;
        EXPECT_NEAR(fill[2 * static_cast<std::size_t>(i) + 1], expected, 1e-3f) << hz;
    }
    // At the cutoff: -3 dB, 77 / 140 of the height.
    const int at = static_cast<int>(std::lround(600.0 * std::log10(1000.0 / 20.0) / 3.0));
    EXPECT_NEAR(fill[2 * static_cast<std::size_t>(at) + 1], (80.0f - 3.01f) / 140.0f * h, 0.6f);

    // Beyond the axis: 10 units past the edge instead of clipped to it.
    f.generator.mParams[1].mValue = 9.0f / 13.0f; // band-pass 24: 20 log10 Q at the centre
    f.screen->UpdateViewFromModel(1);
    f.Set(1000.0f, 1.0f);
    f.screen->mDbAxis = Velmora::MappingTools::MappingDescriptor(-20.0f, 20.0f, 1, 0.0f);
    f.screen->LayoutChildren();
    f.screen->PrepareFrame();
    const std::vector<float> clipped = f.screen->GetFillPolygon();
    EXPECT_EQ(clipped[2 * static_cast<std::size_t>(at) + 1], h + 10.0f);
    EXPECT_EQ(clipped[1], -10.0f);
    EXPECT_FALSE(f.screen->GetCurveStrip().empty());
}

TEST(FilterScreenCurve, CommonAttributesAndUnknownMode)
{
    FakeGenerator generator;
    FakeBuilder builder(generator);
    const std::string elementName = "filterscreen_multimode";
    const std::string name = "Filter";
    bool children = false;
    struct Case
    {
        const char* xml;
        float bottom, top;
        bool shadows, glow;
        int type;
    };
    const Case cases[] = {
        {"<filterscreen_multimode param=\"1\"/>", -80, 60, true, true, 1},
        {"<filterscreen_multimode param=\"1\" dB-scale-min=\"0\" dB-scale-max=\"0\"/>", -80, 60, true, true, 1},
        {"<filterscreen_multimode param=\"1\" dB-scale-min=\"-40\" dB-scale-max=\"20\" draw-glow=\"0\"/>", -40, 20,
         true, false, 1},
        {"<filterscreen_multimode param=\"1\" dB-scale-min=\"10\" dB-scale-max=\"-10\" draw-shadows=\"0\" "
         "mode=\"eHP24\"/>",
         -80, 60, false, true, 6},
        {"<filterscreen_multimode param=\"1\" mode=\"eLP6\"/>", -80, 60, true, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        XMLDocument doc(c.xml);
        const WidgetRequest request{doc.GetRootNode(), elementName, name, builder.mContext, builder, children};
        const std::unique_ptr<SmartComponent> made = WidgetFactory::Get().Find(WidgetFactory::HashName(elementName))(request);
        auto* screen = dynamic_cast<MultiModeBiquadScreen*>(made.get());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->mDbAxis.GetMinValue(), c.bottom);
        EXPECT_EQ(screen->mDbAxis.GetMaxValue(), c.top);
        EXPECT_EQ(screen->mDrawShadows, c.shadows);
        EXPECT_EQ(screen->mDrawGlow, c.glow);
        EXPECT_EQ(screen->mType, c.type);
        EXPECT_TRUE(screen->WantsOpenGLOverlay());
    }
    // "q-min" and "q-max" set the resonance's Q sweep; a range that is empty, reversed or starts
    // at 0 or below keeps 0.1 to 15.
    const struct
    {
        const char* xml;
        float low, high;
    } sweeps[] = {
        {"<filterscreen_multimode param=\"1\"/>", 0.1f, 15.0f},
        {"<filterscreen_multimode param=\"1\" q-min=\"0.7\" q-max=\"8\"/>", 0.7f, 8.0f},
        {"<filterscreen_multimode param=\"1\" q-max=\"30\"/>", 0.1f, 30.0f},
        {"<filterscreen_multimode param=\"1\" q-min=\"8\" q-max=\"0.7\"/>", 0.1f, 15.0f},
        {"<filterscreen_multimode param=\"1\" q-min=\"0\" q-max=\"8\"/>", 0.1f, 15.0f},
    };
    for (const auto& c : sweeps)
    {
        SCOPED_TRACE(c.xml);
        XMLDocument doc(c.xml);
        const WidgetRequest request{doc.GetRootNode(), elementName, name, builder.mContext, builder, children};
        const std::unique_ptr<SmartComponent> made = MultiModeBiquadScreen::Create(request);
        auto* screen = dynamic_cast<MultiModeBiquadScreen*>(made.get());
        ASSERT_NE(screen, nullptr);
        EXPECT_FLOAT_EQ(screen->mQMapping.GetMinValue(), c.low);
        EXPECT_FLOAT_EQ(screen->mQMapping.GetMaxValue(), c.high);
        // The taper's ends are the range's.
        EXPECT_NEAR(screen->mQMapping.ToPlain(0.0f), c.low, 1e-4f);
        EXPECT_NEAR(screen->mQMapping.ToPlain(1.0f), c.high, 1e-3f);
    }

    XMLDocument bad("<filterscreen_multimode param=\"1\" mode=\"eLP48\"/>");
    const WidgetRequest request{bad.GetRootNode(), elementName, name, builder.mContext, builder, children};
    EXPECT_EQ(MessageOf([&] { MultiModeBiquadScreen::Create(request); }), "Unknown mode");

    const std::string combName = "filterscreen_comb";
    XMLDocument comb("<filterscreen_comb with-q=\"1\" draw-glow=\"0\"><multiple_params param=\"3\" title=\"Freq\"/>"
                     "<multiple_params param=\"4\" title=\"Gain_Cont\"/></filterscreen_comb>");
    const WidgetRequest combRequest{comb.GetRootNode(), combName, name, builder.mContext, builder, children};
    const std::unique_ptr<SmartComponent> made = WidgetFactory::Get().Find(WidgetFactory::HashName(combName))(combRequest);
    auto* screen = dynamic_cast<CombFilterScreen*>(made.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->mWithQ);
    EXPECT_FALSE(screen->mDrawGlow);
    EXPECT_EQ(screen->mFreqParam, 3);
    EXPECT_EQ(screen->mGainControlParam, 4);
}

TEST(FilterScreenDrag, HysteresisAndThreshold)
{
    MultiModeFixture f;
    struct Step
    {
        int x, y;
        int32_t param; // -1: nothing moves
        int pixels;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
    };
    // The press is at (100, 100).
    const Case cases[] = {
        {"10 pixels both ways chooses nothing", {{110, 110, -1, 0}, {90, 90, -1, 0}}},
        {"16 to the right chooses horizontal and moves nothing", {{116, 100, -1, 0}, {117, 100, 4, 1}, {120, 99, 4, 3}}},
        {"16 up chooses vertical", {{100, 84, -1, 0}, {100, 83, 5, 1}, {101, 80, 5, 3}}},
        {"horizontal keeps its axis while |dx| >= |dy| - 1", {{116, 100, -1, 0}, {117, 98, 4, 1}, {117, 96, 5, 2}}},
        {"vertical gives way only at |dx| >= |dy| + 2", {{100, 84, -1, 0}, {102, 83, 5, 1}, {105, 82, 4, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        f.screen->mDownPosition = {100, 100};
        f.screen->mDragHorizontal = false;
        f.screen->mDragVertical = false;
        for (const Step& s : c.steps)
        {
            const IFilterScreen::DragStep step = f.screen->TrackDrag({s.x, s.y});
            EXPECT_EQ(step.mParam, s.param) << s.x << "," << s.y;
            if (s.param != -1)
            {
                EXPECT_EQ(step.mPixels, s.pixels) << s.x << "," << s.y;
            }
        }
    }
    // Without control parameters the drag edits the plain ones.
    FakeGenerator generator;
    generator.mParams[1] = FakeParam(0.5f, 0, 0.0, "Cutoff");
    MultiModeBiquadScreen plain("Filter", &generator, {1}, {"Cutoff"}, true);
    EXPECT_EQ(plain.GetHorizontalDragParam(), 1);
    // and none at all where neither is bound.
    EXPECT_EQ(plain.GetVerticalDragParam(), -1);
}

// Parameter automation from the message thread while the overlay thread prepares frames: the
// ThreadSanitizer build checks that everything the overlay reads is handed over under the lock.
TEST(FilterScreenThreads, AutomationWhileRendering)
{
    MultiModeFixture f;
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread overlay([&] {
        while (!stop.load())
        {
            f.screen->PrepareFrame();
            const std::vector<float> strip = f.screen->GetCurveStrip();
            for (float v : strip)
                if (!std::isfinite(v))
                    ADD_FAILURE() << "a non-finite vertex";
            ++frames;
        }
    });
    for (int i = 0; i < 400 || frames.load() < 20; ++i)
    {
        f.Set(100.0f + static_cast<float>(i % 50) * 300.0f, static_cast<float>(i % 10) / 10.0f);
        f.generator.mParams[1].mValue = static_cast<float>(1 + i % 13) / 13.0f;
        f.screen->UpdateViewFromModel(1);
        if (i % 50 == 0)
        {
            f.screen->setSize(300 + i % 7, 150);
            f.screen->LayoutChildren();
        }
        if (i > 100000)
            break;
    }
    stop = true;
    overlay.join();
    EXPECT_GT(frames.load(), 0);
}

TEST(BlurableState, StartUpdateAndEnd)
{
    BlurableComponent blur("Blur");
    blur.setSize(300, 200);
    EXPECT_TRUE(blur.NeedsOpenGLOverlay());
    EXPECT_TRUE(blur.WantsOpenGLOverlay());

    bool selfBefore = false;
    bool childrenBefore = false;
    blur.getInterceptsMouseClicks(selfBefore, childrenBefore);
    // Amount 0: a blur of size 0, snapshot pending, clicks off.
    blur.StartOrUpdateBlur(0.0f, true);
    EXPECT_EQ(blur.GetBlurMode(), BlurableComponent::kHorizontal);
    EXPECT_EQ(blur.GetBlurSize(), 0.0f);
    EXPECT_TRUE(blur.IsSnapshotPending());
    EXPECT_TRUE(blur.HasBlurChanged());
    bool self = true;
    bool children = true;
    blur.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);

    // Same direction, a size: changed; the same again: unchanged; the other direction: changed.
    blur.StartOrUpdateBlur(0.5f, true);
    EXPECT_FLOAT_EQ(blur.GetBlurSize(), 6.0f);
    EXPECT_TRUE(blur.HasBlurChanged());
    blur.StartOrUpdateBlur(0.5f, true);
    EXPECT_FALSE(blur.HasBlurChanged());
    blur.StartOrUpdateBlur(0.5f, false);
    EXPECT_EQ(blur.GetBlurMode(), BlurableComponent::kVertical);
    EXPECT_FLOAT_EQ(blur.GetBlurSize(), 4.0f);
    EXPECT_TRUE(blur.HasBlurChanged());

    // Ended before its snapshot was taken: nothing stays pending, clicks come back.
    blur.EndBlur();
    EXPECT_EQ(blur.GetBlurMode(), BlurableComponent::kNone);
    EXPECT_TRUE(blur.HasBlurChanged());
    EXPECT_FALSE(blur.IsSnapshotPending());
    blur.getInterceptsMouseClicks(self, children);
    EXPECT_EQ(self, selfBefore);
    EXPECT_EQ(children, childrenBefore);
    blur.EndBlur();
    EXPECT_FALSE(blur.HasBlurChanged());

    // The final pass's taps: radius 1 has none, radius 2 one, radius 25 fifteen (min(17.5, 15.7)).
    EXPECT_EQ(BlurableComponent::BlurSteps(0.0f + 1.0f), 0);
    EXPECT_EQ(BlurableComponent::BlurSteps(1.0f + 1.0f), 1);
    EXPECT_EQ(BlurableComponent::BlurSteps(25.0f), 15);
}

namespace
{
class FilterScreenWindow : public SliderWindow
{
};
}

// Real presses and drags (XTest) on a screen in a window of a private server:
// nothing before 15 pixels, then 1/750 per pixel on the
// control parameter of the axis, and the pointer back at the press point after the release.
TEST_F(FilterScreenWindow, DragsMoveCutoffAndResonance)
{
    MultiModeFixture f;
    f.screen->setBounds(10, 10, 280, 200);
    mWindow.addAndMakeVisible(*f.screen);
    f.screen->LayoutChildren();
    Pump(50);
    f.generator.Take();
    const auto writes = [&](int32_t id) {
        int n = 0;
        for (const std::string& call : f.generator.Take())
            n += call.rfind("set " + std::to_string(id) + " ", 0) == 0 ? 1 : 0;
        return n;
    };

    // 12 pixels each way: below the threshold, nothing is written.
    const juce::Point<int> press = f.screen->localPointToGlobal(juce::Point<int>(60, 100));
    mPointer.Drag(press, 12, -12);
    EXPECT_EQ(writes(4) + writes(5), 0);

    // 100 to the right in steps of 10: the axis is chosen at 20, the other 80 pixels move the
    // cutoff control by 80 / 750; the resonance stays.
    f.generator.mParams[4].mValue = 0.5f;
    mPointer.Drag(press, 100, 0);
    EXPECT_NEAR(f.generator.mParams[4].mValue, 0.5f + 80.0f / 750.0f, 1.5f / 750.0f);
    EXPECT_EQ(f.generator.mParams[5].mValue, 0.0f);
    EXPECT_EQ(Pointer(), press);

    // 60 up: the resonance control by 40 / 750.
    f.generator.Take();
    mPointer.Drag(press, 0, -60);
    EXPECT_NEAR(f.generator.mParams[5].mValue, 40.0f / 750.0f, 1.5f / 750.0f);
    EXPECT_GT(writes(5), 0);
    EXPECT_EQ(Pointer(), press);

    // Far past the top: clamped to 1.
    f.generator.mParams[5].mValue = 0.99f;
    mPointer.Drag(press, 0, -80);
    EXPECT_EQ(f.generator.mParams[5].mValue, 1.0f);
}

// The screen as the builder leaves it: "fg-color" is the curve's colour and "bg-color" the 0 dB
// line's, and neither is a fill of the widget's own (a widget paints its foreground colour over
// itself: over the OpenGL frame, a box of the curve's colour hiding the curve). A software
// picture draws the curve, its shade and the line over what is behind. "q-min" and "q-max" set
// the resonance's Q range.
TEST(FilterScreenCurve, SoftwarePictureShowsTheCurveOverItsParent)
{
    FakeGenerator generator;
    generator.mParams[2] = FakeParam((1000.0f - 20.0f) / 19980.0f, 0, 0.0, "Cutoff");
    generator.mParams[2].mMapping = Velmora::MappingTools::MappingDescriptor(20.0f, 20000.0f, 1, 0.0f);
    generator.mParams[3] = FakeParam(0.0f, 0, 0.0, "Resonance");
    FakeBuilder builder(generator);
    const std::string elementName = "filterscreen_multimode";
    bool children = false;
    XMLDocument doc("<filterscreen_multimode mode=\"eLP24\" q-min=\"0.7\" q-max=\"8\">"
                    "<multiple_params param=\"2\" title=\"Cutoff\"/><multiple_params param=\"3\" title=\"Resonance\"/>"
                    "</filterscreen_multimode>");
    const WidgetRequest request{doc.GetRootNode(), elementName, "Filter", builder.mContext, builder, children};
    std::unique_ptr<SmartComponent> made = WidgetFactory::Get().Find(WidgetFactory::HashName(elementName))(request);
    auto* screen = dynamic_cast<MultiModeBiquadScreen*>(made.get());
    ASSERT_NE(screen, nullptr);
    const juce::Colour line(0xFF2C323Cu);
    const juce::Colour fg(0xFFF0A23Cu);
    screen->SetBackgroundColour(line);
    screen->SetForegroundColour(fg);
    screen->UpdateAfterChildrenLoading();
    EXPECT_EQ(screen->GetBackgroundColour().getARGB(), juce::Colour(VDrawable::kNoColour).getARGB());
    EXPECT_EQ(screen->GetForegroundColour().getARGB(), juce::Colour(VDrawable::kNoColour).getARGB());

    SmartComponent well("Well");
    const juce::Colour ground(0xFF15171Cu);
    well.SetBackgroundColour(ground);
    well.setBounds(0, 0, 300, 150);
    well.addAndMakeVisible(screen);
    screen->setBounds(0, 0, 300, 150);
    // Sized as the builder sizes it, so that any fill of its own covers it.
    screen->SetParentSize(300, 150);
    screen->LayoutChildren();
    screen->UpdateViewFromModel(2);
    screen->UpdateViewFromModel(3);
    EXPECT_NEAR(screen->GetQ(), 0.7f, 1e-4f);
    const juce::Image picture = well.createComponentSnapshot(well.getLocalBounds(), true, 1.0f);
    well.removeChildComponent(screen);

    // The dB axis -80 .. 60 over 150 rows: 0 dB at row 150 - 80/140 * 150.
    const int zero = 150 - static_cast<int>(std::lround(80.0 / 140.0 * 150.0));
    int curveColumns = 0;
    for (int x = 2; x < 298; ++x)
    {
        bool curve = false;
        for (int y = 0; y < 150; ++y)
        {
            const juce::Colour p = picture.getPixelAt(x, y);
            curve = curve || (std::abs(p.getRed() - fg.getRed()) + std::abs(p.getGreen() - fg.getGreen()) +
                                  std::abs(p.getBlue() - fg.getBlue()) <
                              40);
        }
        curveColumns += curve ? 1 : 0;
    }
    // Left of the 1 kHz knee the curve runs flat at 0 dB; further right it falls out of the view.
    EXPECT_GT(curveColumns, 150);
    // Above the curve: the parent's ground, not the line's colour.
    EXPECT_EQ(picture.getPixelAt(40, 10).getARGB(), ground.getARGB());
    EXPECT_EQ(picture.getPixelAt(280, 10).getARGB(), ground.getARGB());
    // The 0 dB line right of the knee, where the curve has fallen away.
    EXPECT_EQ(picture.getPixelAt(280, zero).getARGB(), line.getARGB());
    // Under the curve at its flat part, the shade tints the ground.
    EXPECT_NE(picture.getPixelAt(40, zero + 20).getARGB(), ground.getARGB());
}
