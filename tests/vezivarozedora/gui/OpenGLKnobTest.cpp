// The OpenGL knob: its ring geometry at the ends of the travel, bipolar, stepped and during MIDI
// learn; the GL calls it makes; the knob built from the document; and the knob drawn by Mesa
// under Xvfb and read back, its arc where the geometry says.
#include "ButtonWidgetTestSupport.h"
#include "ParamControllerFakes.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/OpenGLSlider.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <X11/Xlib.h>

// After gtest and JUCE: it brings Xlib.
#include "GLOverlayWindow.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;
// Used both as the key in the generator's table and in the knob's list of ids, so the knob finds
// its value.
constexpr int32_t kParam = 3;
// The same colour as disc_color="FF30C0FF" in the document below, which lets one constant serve
// both ways of making a knob.
const juce::Colour kDisc(0xFF30C0FFu);

// Computes the geometry with no knob or generator involved. The width is fixed at 128, so the
// expected radii and positions further down are fractions of the width times 128.
OpenGLSlider::Geometry At(float v, bool bipolar, juce::Colour overlay = juce::Colour(0u))
{
    return OpenGLSlider::ComputeGeometry(v, bipolar, 128.0f, kDisc, overlay, false);
}

// The knob holds on to the generator's address and reads later changes through it, so the
// generator must outlive the knob. The tests declare it first, which destroys it last. With items
// left at 0 the parameter is continuous.
std::unique_ptr<OpenGLSlider> MakeKnob(FakeGenerator& generator, float value, int items = 0)
{
    // Put in place before the knob is built, because some tests read the geometry right after this
    // call without any update.
    generator.mParams[kParam] = FakeParam(value, items);
    SliderAttribute settings;
    settings.mStyle = Slider::kRotaryKnob;
    auto knob = std::make_unique<OpenGLSlider>("Knob", settings, &generator, std::vector<int32_t>{kParam});
    knob->SetDiscColour(kDisc);
    // The same 128 as in At, so the geometry of a real knob can be compared with the computed one.
    knob->setBounds(0, 0, 128, 128);
    return knob;
}
}

TEST(OpenGLKnob, GeometryAlongTheTravel)
{
    struct Case
    {
        // Position along the travel, 0 to 1.
        float v;
        bool bipolar;
        // Whether an arc is present at all. An arc of no length still counts as present, as at 0
        // without bipolar; when this is false the two arc angles are not compared.
        bool arc;
        float arcStart;
        float arcEnd;
        float pointerStart;
        float pointerEnd;
    };
    // Angles are in radians with x from the cosine and y from the sine, and as y grows downwards
    // they run clockwise from three o'clock. The travel starts at 2 pi / 3 (120 degrees, lower
    // left) and covers 5 pi / 3, so a quarter of it gives 120 + 75 = 195 degrees.
    const float phi25 = 2.0f * kPi / 3.0f + 0.25f * 5.0f * kPi / 3.0f;
    const float phi75 = 2.0f * kPi / 3.0f + 0.75f * 5.0f * kPi / 3.0f;
    // The pointer is 0.04 pi wide and slides against the value angle by v times its width: it
    // starts 0 before it at v = 0, 0.01 pi at 0.25, 0.02 pi at 0.5 and 0.04 pi at 1. This keeps it
    // inside the travel at both ends. Bipolar arcs run between the value and the top at 1.5 pi,
    // always with the smaller angle first.
    const Case cases[] = {
        // Empty arc; the pointer starts the travel.
        {0.0f, false, true, 2.0f * kPi / 3.0f, 2.0f * kPi / 3.0f, 2.0f * kPi / 3.0f, 2.0f * kPi / 3.0f + 0.04f * kPi},
        // The whole travel; the pointer ends it exactly.
        {1.0f, false, true, 2.0f * kPi / 3.0f, 7.0f * kPi / 3.0f, 7.0f * kPi / 3.0f - 0.04f * kPi, 7.0f * kPi / 3.0f},
        {0.25f, false, true, 2.0f * kPi / 3.0f, phi25, phi25 - 0.01f * kPi, phi25 + 0.03f * kPi},
        // Bipolar: no arc at the centre, the pointer centred on the top.
        {0.5f, true, false, 0.0f, 0.0f, 1.5f * kPi - 0.02f * kPi, 1.5f * kPi + 0.02f * kPi},
        {0.25f, true, true, phi25, 1.5f * kPi, phi25 - 0.01f * kPi, phi25 + 0.03f * kPi},
        {0.75f, true, true, 1.5f * kPi, phi75, phi75 - 0.03f * kPi, phi75 + 0.01f * kPi},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.v) + (c.bipolar ? " bipolar" : ""));
        const OpenGLSlider::Geometry g = At(c.v, c.bipolar);
        // Both bands are asserted before use, because the checks below dereference the optionals.
        ASSERT_EQ(g.mArcInner.has_value(), c.arc);
        ASSERT_EQ(g.mArcOuter.has_value(), c.arc);
        if (c.arc)
        {
            EXPECT_NEAR(g.mArcOuter->mStart, c.arcStart, 1e-5f);
            EXPECT_NEAR(g.mArcOuter->mEnd, c.arcEnd, 1e-5f);
            // The inner and outer bands differ in radius and colour only; their angles must be
            // equal or the arc would show a ragged end.
            EXPECT_FLOAT_EQ(g.mArcInner->mStart, g.mArcOuter->mStart);
            EXPECT_FLOAT_EQ(g.mArcInner->mEnd, g.mArcOuter->mEnd);
        }
        EXPECT_NEAR(g.mPointer.mStart, c.pointerStart, 1e-5f);
        EXPECT_NEAR(g.mPointer.mEnd, c.pointerEnd, 1e-5f);
        // Checked apart from the two ends, so that a pointer which shrinks near the end of the
        // travel is noticed.
        EXPECT_NEAR(g.mPointer.mEnd - g.mPointer.mStart, 0.04f * kPi, 1e-5f);
        EXPECT_EQ(g.mCentreDot.has_value(), c.bipolar);
        if (c.bipolar)
        {
            EXPECT_FLOAT_EQ(g.mCentreDot->mCentre.x, 64.0f);
            EXPECT_FLOAT_EQ(g.mCentreDot->mCentre.y, 0.0390625f * 128.0f);
            // A ring whose second radius is 0 is a filled disc, here 4 pixels in radius and
            // centred 5 pixels below the top edge.
            EXPECT_FLOAT_EQ(g.mCentreDot->mInnerRadius, 4.0f);
            EXPECT_FLOAT_EQ(g.mCentreDot->mOuterRadius, 0.0f);
        }
    }

    // The fixed parts, in fractions of the width.
    const OpenGLSlider::Geometry g = At(0.25f, false);
    EXPECT_EQ(g.mTrackRing.mCentre, juce::Point<float>(64.0f, 0.53515625f * 128.0f));
    EXPECT_FLOAT_EQ(g.mTrackRing.mInnerRadius, 25.0f);
    EXPECT_FLOAT_EQ(g.mTrackRing.mOuterRadius, 47.0f);
    EXPECT_EQ(g.mTrackRing.mInnerColour, juce::Colour(0xFF252525u));
    // The gap covers 60 to 120 degrees, the part of the circle the travel leaves free: 7 pi / 3
    // less a full turn is pi / 3.
    EXPECT_FLOAT_EQ(g.mGapRing.mStart, kPi / 3.0f);
    EXPECT_FLOAT_EQ(g.mGapRing.mEnd, 2.0f * kPi / 3.0f);
    EXPECT_EQ(g.mGapRing.mInnerColour, juce::Colour(0xFF373737u));
    // The two dots mirror each other around x = 64, each 32.5 away from it.
    EXPECT_EQ(g.mEndDots[0].mCentre, juce::Point<float>(31.5f, 117.5f));
    EXPECT_EQ(g.mEndDots[1].mCentre, juce::Point<float>(96.5f, 117.5f));
    EXPECT_EQ(g.mEndDots[0].mSegments, 15);
    EXPECT_FLOAT_EQ(g.mArcInner->mInnerRadius, 37.5f);
    EXPECT_FLOAT_EQ(g.mArcInner->mOuterRadius, 41.0f);
    EXPECT_EQ(g.mArcInner->mInnerColour, juce::Colour(0xFF252525u));
    // The inner band shades from the plain track colour at radius 37.5 to the disc colour taken 70
    // percent towards the track at 41, where the outer band in the full disc colour follows.
    EXPECT_EQ(g.mArcInner->mOuterColour, kDisc.interpolatedWith(juce::Colour(0xFF252525u), 0.7f));
    EXPECT_EQ(g.mArcOuter->mInnerColour, kDisc);
    EXPECT_FLOAT_EQ(g.mPointer.mInnerRadius, 32.5f);
    EXPECT_EQ(g.mPointer.mSegments, 2);
}

TEST(OpenGLKnob, LearnOverlayBlendsHalfway)
{
    const OpenGLSlider::Geometry plain = At(0.5f, false);
    const OpenGLSlider::Geometry learning = At(0.5f, false, juce::Colour(0x80FF0000u));
    // Allows one unit per channel for rounding, but demands full opacity, so the overlay's alpha
    // of 0x80 must not leak into the result.
    const auto near = [](juce::Colour a, int r, int g, int b) {
        return std::abs(a.getRed() - r) <= 1 && std::abs(a.getGreen() - g) <= 1 && std::abs(a.getBlue() - b) <= 1 &&
               a.getAlpha() == 255;
    };
    // Halfway towards opaque red, whatever the overlay's own alpha.
    EXPECT_TRUE(near(learning.mTrack, (0x25 + 255) / 2, 0x25 / 2, 0x25 / 2)) << learning.mTrack.toString();
    EXPECT_TRUE(near(learning.mGap, (0x37 + 255) / 2, 0x37 / 2, 0x37 / 2)) << learning.mGap.toString();
    // For the disc this means red (48 + 255) / 2 = 151, green 192 / 2 = 96 and blue 255 / 2 = 127.
    EXPECT_TRUE(near(learning.mDisc, (0x30 + 255) / 2, 0xC0 / 2, 0xFF / 2)) << learning.mDisc.toString();
    // The sectors must be drawn in the blended colours too, not just report them.
    EXPECT_EQ(learning.mTrackRing.mInnerColour, learning.mTrack);
    EXPECT_EQ(learning.mPointer.mInnerColour, learning.mDisc);
    EXPECT_EQ(plain.mTrack, juce::Colour(0xFF252525u));
    EXPECT_EQ(plain.mDisc, kDisc);
    // A transparent overlay colour changes nothing.
    EXPECT_EQ(At(0.5f, false, juce::Colour(0x00FF0000u)).mDisc, kDisc);
}

TEST(OpenGLKnob, SteppedParameterJumpsBetweenSteps)
{
    FakeGenerator generator;
    // Five steps: positions 0, 0.25, 0.5, 0.75, 1.
    auto knob = MakeKnob(generator, 0.3f, 5);
    // Changes the model, tells the knob, then reads the angle back, which is the path a change
    // from the host side takes.
    const auto angleAt = [&](float value) {
        generator.mParams[kParam].mValue = value;
        knob->UpdateViewFromModel(kParam);
        return knob->CurrentGeometry().mValueAngle;
    };
    const float step1 = 2.0f * kPi / 3.0f + 0.25f * 5.0f * kPi / 3.0f;
    const float step2 = 2.0f * kPi / 3.0f + 0.5f * 5.0f * kPi / 3.0f;
    // The range is cut into five equal bands, not rounded to the nearest position. 0.3 * 5 = 1.5
    // and 0.39 * 5 = 1.95 both fall into band 1, shown at 1 / 4 of the travel; 0.41 * 5 = 2.05
    // falls into band 2, shown at 2 / 4. Rounding to the nearest would already have moved 0.39 on
    // to 0.5.
    EXPECT_NEAR(angleAt(0.3f), step1, 1e-5f);
    EXPECT_NEAR(angleAt(0.39f), step1, 1e-5f);
    EXPECT_NEAR(angleAt(0.41f), step2, 1e-5f);
    // The arc ends at the stepped angle as well, not at the raw 0.41.
    EXPECT_NEAR(knob->CurrentGeometry().mArcOuter->mEnd, step2, 1e-5f);

    // A continuous parameter follows the value.
    FakeGenerator continuous;
    auto smooth = MakeKnob(continuous, 0.3f);
    EXPECT_NEAR(smooth->CurrentGeometry().mValueAngle, 2.0f * kPi / 3.0f + 0.3f * 5.0f * kPi / 3.0f, 1e-5f);
}

TEST(OpenGLKnob, DrawsEverySectorThroughTheRingPrimitive)
{
    FakeGenerator generator;
    auto knob = MakeKnob(generator, 0.0f);
    // Records the batches of one paint, so no GL context is needed. The scope has to exist before
    // the paint call, and the recorder is returned by value because it ends with the lambda.
    const auto record = [&] {
        GLDrawing::CallRecorder recorder;
        GLDrawing::ScopedCallRecorder scope(recorder);
        knob->PaintOpenGLOverlay();
        return recorder;
    };
    // At 0 the arc bands are empty and draw no quad: track, gap, two dots, pointer.
    GLDrawing::CallRecorder at0 = record();
    std::vector<std::size_t> quads;
    for (const GLDrawing::Batch& b : at0.mBatches)
        quads.push_back(b.VertexCount() / 4);
    // Batches come in drawing order, so this pins the order as well as the counts. The two zeros
    // are the inner and outer arc bands: they are still submitted at value 0, but hold no
    // vertices.
    EXPECT_EQ(quads, (std::vector<std::size_t>{40, 40, 15, 15, 0, 0, 2}));

    knob->SetBipolar(true);
    // Exactly the centre, where a bipolar knob has no arc. The two empty batches seen above must
    // then be missing altogether instead of being empty.
    generator.mParams[kParam].mValue = 0.5f;
    GLDrawing::CallRecorder centre = record();
    quads.clear();
    for (const GLDrawing::Batch& b : centre.mBatches)
        quads.push_back(b.VertexCount() / 4);
    // No arc at all, a centre dot before the pointer.
    EXPECT_EQ(quads, (std::vector<std::size_t>{40, 40, 15, 15, 15, 2}));
    EXPECT_FALSE(knob->WasOutlineDrawn());
    EXPECT_TRUE(knob->WantsOpenGLOverlay());
}

TEST(OpenGLKnob, BuiltFromTheDocumentWithoutAStrip)
{
    SolvaneTest::BuiltWidgets w;
    // The elements say param="4", the id itself written as text, so no name is registered with the
    // builder.
    w.mGenerator.mParams[4] = FakeParam(0.25f);
    // The bipolar attribute is worked out as arithmetic: 2-1 gives 1 and switches it on, 1-1 gives
    // 0 and leaves it off. Reading just the leading digit would find 2 and 1 and switch both on.
    ASSERT_TRUE(w.Build("<opengl_knob title=\"K\" x=\"0\" y=\"0\" w=\"64\" h=\"64\" param=\"4\" disc_color=\"FF30C0FF\" "
                        "bipolar=\"2-1\"/>"
                        "<opengl_knob title=\"U\" x=\"64\" y=\"0\" w=\"64\" h=\"64\" param=\"4\" bipolar=\"1-1\"/>"))
        << w.mBuilder.GetErrorText();
    auto* k = w.Get<OpenGLSlider>("K");
    auto* u = w.Get<OpenGLSlider>("U");
    ASSERT_NE(k, nullptr);
    ASSERT_NE(u, nullptr);
    EXPECT_TRUE(k->IsBipolar());
    EXPECT_FALSE(u->IsBipolar());
    EXPECT_EQ(k->GetDiscColour(), kDisc);
    // Without a disc_color the knob reports the fully transparent colour 0.
    EXPECT_EQ(u->GetDiscColour(), juce::Colour(0u));
    // Bipolar changes where the arc begins, not the value angle, which stays at 195 degrees for
    // 0.25.
    EXPECT_NEAR(k->CurrentGeometry().mValueAngle, 2.0f * kPi / 3.0f + 0.25f * 5.0f * kPi / 3.0f, 1e-5f);

    // Drawn in software when there is no OpenGL context: the disc colour at the arc.
    juce::Image image(juce::Image::ARGB, 64, 64, true);
    {
        // The graphics context lives in its own block, so drawing is finished before any pixel is
        // read.
        juce::Graphics g(image);
        k->PaintBackground(g);
    }
    std::printf("snapshot %s\n",
                SolvaneTest::GLOverlay::Snapshot("opengl-knob-software.png", image).getFullPathName().toRawUTF8());
    // Bipolar at 0.25: the arc runs from the value up to the top (1.5 pi), not from the start.
    const auto at = [&](float angle) {
        // A radius of 22 at width 64 is 44 at width 128, between the end of the inner band at 41
        // and the rim of the track at 47. The samples therefore meet the outer band in the full
        // disc colour and not the shaded one.
        return image.getPixelAt(juce::roundToInt(32.0f + 22.0f * std::cos(angle)),
                                juce::roundToInt(0.53515625f * 64.0f + 22.0f * std::sin(angle)));
    };
    const juce::Colour onArc = at(1.3f * kPi);
    // This is about 0.77 pi, ahead of the value at 1.08 pi. An arc drawn from the start of the
    // travel would cover it, so finding the track colour here proves the bipolar start.
    const juce::Colour beforeArc = at(2.0f * kPi / 3.0f + 0.1f * kPi);
    EXPECT_EQ(beforeArc, juce::Colour(0xFF252525u)) << beforeArc.toString();
    // The end dots lie at the bottom.
    EXPECT_EQ(image.getPixelAt(16, 59), kDisc) << image.getPixelAt(16, 59).toString();
    EXPECT_LT(std::abs(onArc.getBlue() - 0xFF), 24) << onArc.toString();
    EXPECT_LT(std::abs(onArc.getRed() - 0x30), 24) << onArc.toString();
}

TEST(OpenGLKnobGL, ArcReadBackWhereTheGeometryPutsIt)
{
    // Without GLX the test is skipped rather than failed, so the suite still runs on a display
    // that can't draw OpenGL.
    if (!SolvaneTest::GLOverlay::DisplayHasGlx())
        GTEST_SKIP() << "the X server offers no GLX";
    // One value on each side of the top, with angles of 195 and 345 degrees.
    for (const float v : {0.25f, 0.75f})
    {
        SCOPED_TRACE(v);
        FakeGenerator generator;
        auto knob = MakeKnob(generator, v);
        juce::Image frame;
        {
            // The window works on the knob itself, so the knob is declared outside this block and
            // outlives it. The frame is declared outside too, so the checks run after the window
            // has closed.
            SolvaneTest::GLOverlay::OverlayWindow window(*knob, 128, 128);
            frame = window.NextFrame();
        }
        // An invalid image means the wait ran out; the pixel checks below would mean nothing with
        // it.
        ASSERT_TRUE(frame.isValid()) << "no frame within 30 s";
        const juce::String name = "opengl-knob-" + juce::String(juce::roundToInt(v * 100.0f)) + ".png";
        std::printf("snapshot %s\n", SolvaneTest::GLOverlay::Snapshot(name, frame).getFullPathName().toRawUTF8());

        const OpenGLSlider::Geometry g = knob->CurrentGeometry();
        // The middle of the outer band, as far as possible from its blended edges.
        const float radius = 0.5f * (g.mArcOuter->mInnerRadius + g.mArcOuter->mOuterRadius);
        const auto pixel = [&](float angle) {
            return frame.getPixelAt(juce::roundToInt(g.mTrackRing.mCentre.x + radius * std::cos(angle)),
                                    juce::roundToInt(g.mTrackRing.mCentre.y + radius * std::sin(angle)));
        };
        // Red hardly separates disc and track, 0x30 against 0x25; green and blue do, so all three
        // channels are tested.
        const auto isDisc = [](juce::Colour c) {
            return std::abs(c.getRed() - 0x30) < 20 && std::abs(c.getGreen() - 0xC0) < 20 && std::abs(c.getBlue() - 0xFF) < 20;
        };
        const auto isTrack = [](juce::Colour c) {
            return std::abs(c.getRed() - 0x25) < 10 && std::abs(c.getGreen() - 0x25) < 10 && std::abs(c.getBlue() - 0x25) < 10;
        };
        // Walk the travel: disc colour up to the pointer's end, the track after it.
        const float pointerEnd = g.mPointer.mEnd;
        // Lies below any angle walked, so if no disc pixel turns up the closing comparison fails.
        float lastDisc = -1.0f;
        int wrong = 0;
        // Steps of 1.8 degrees, starting and ending slightly inside the travel so that the blended
        // borders with the gap are left out.
        for (float a = 2.0f * kPi / 3.0f + 0.02f * kPi; a < 7.0f * kPi / 3.0f - 0.01f; a += 0.01f * kPi)
        {
            const juce::Colour c = pixel(a);
            if (isDisc(c))
                lastDisc = a;
            // Samples within 0.03 pi of the pointer's end are left out because the edge is blended
            // there. For 0.25 the end is at about 1.113 pi, so up to 1.083 pi the disc colour is
            // required and from 1.143 pi on it is forbidden.
            if (std::abs(a - pointerEnd) > 0.03f * kPi && isDisc(c) != (a < pointerEnd))
                ++wrong;
            if (std::abs(a - pointerEnd) > 0.03f * kPi && !isDisc(c))
            {
                EXPECT_TRUE(isTrack(c)) << a / kPi << " pi: " << c.toString();
            }
        }
        EXPECT_EQ(wrong, 0);
        // Bounds the end from both sides: an arc that stops early and a stray disc pixel far along
        // the track both fail here.
        EXPECT_NEAR(lastDisc, pointerEnd, 0.03f * kPi);
        // The gap at the bottom, the end dots beside it, the background beyond the ring.
        const juce::Colour gap = frame.getPixelAt(64, juce::roundToInt(g.mTrackRing.mCentre.y + 0.28f * 128.0f));
        // The sample is about 36 pixels below the centre, inside the ring's 25 to 47. The gap's
        // 0x37 is 18 above the track's 0x25, so a pixel in the track colour would fail.
        EXPECT_TRUE(std::abs(gap.getRed() - 0x37) < 10 && std::abs(gap.getBlue() - 0x37) < 10) << gap.toString();
        EXPECT_TRUE(isDisc(frame.getPixelAt(juce::roundToInt(g.mEndDots[0].mCentre.x),
                                            juce::roundToInt(g.mEndDots[0].mCentre.y))));
        // The corner is some 90 pixels from the centre, far beyond the rim at 47, so the ring must
        // not have spread over the whole window.
        EXPECT_FALSE(isTrack(frame.getPixelAt(2, 2)));
    }
}
