/*
 * Draws a rotary knob as a list of ring sectors computed from value, width and colours.
 * CurrentGeometry collects the live state, including the MIDI-learn tint, and passes it to
 * ComputeGeometry, which depends on its arguments alone. The overlay pass and the software painter
 * both walk the same Sectors() list, so a change to the shape belongs in ComputeGeometry.
 * PaintBackground steps aside as soon as an OpenGL context exists, so the knob is not painted
 * twice.
 */
#include "vezivarozedora/src/widgets/OpenGLSlider.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"

#include <juce_opengl/juce_opengl.h>

#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;
// Angles grow clockwise on screen because y points down. The travel starts at 120 degrees, lower
// left, and covers 300 degrees to the lower right; its middle, 120 + 150 = 270, points straight up
// and equals kCentreAngle.
constexpr float kTravelStart = 2.0f * kPi / 3.0f;
constexpr float kTravel = 5.0f * kPi / 3.0f;
constexpr float kCentreAngle = 1.5f * kPi;
constexpr float kPointerWidth = 0.04f * kPi;
// The radii are fractions of the widget's width: at width 256 the track runs from 50 to 94, the
// value bands meet at 82 and the pointer starts at 65.
constexpr float kTrackInner = 0.1953125f;
constexpr float kTrackOuter = 0.3671875f;
constexpr float kBandInner = 0.29296875f;
constexpr float kBandMiddle = 0.3203125f;
constexpr float kPointerInner = 0.25390625f;
constexpr float kDotRadius = 0.03125f;

OpenGLSlider::Sector Ring(int segments, juce::Point<float> centre, float r1, juce::Colour c1, float r2, juce::Colour c2,
                          float start, float end)
{
    return {segments, centre, r1, c1, r2, c2, start, end};
}

OpenGLSlider::Sector Dot(juce::Point<float> centre, float radius, juce::Colour colour)
{
    // The radius goes in as the inner one and 0 as the outer, so code that reads a Sector must not
    // assume that inner is the smaller.
    return Ring(15, centre, radius, colour, 0.0f, colour, 0.0f, 2.0f * kPi);
}

// The sector as a filled outline in the widget's coordinates.
void PaintSector(juce::Graphics& g, const OpenGLSlider::Sector& s)
{
    // An empty sweep draws nothing, as with the value arc of a unipolar knob at 0.
    if (s.mEnd <= s.mStart || s.mSegments <= 0)
        return;
    // Sorted here because a dot carries its radii the other way round.
    const float outer = std::max(s.mInnerRadius, s.mOuterRadius);
    const float inner = std::min(s.mInnerRadius, s.mOuterRadius);
    juce::Path path;
    const int n = std::max(s.mSegments, 2);
    for (int i = 0; i <= n; ++i)
    {
        const float a = s.mStart + (s.mEnd - s.mStart) * static_cast<float>(i) / static_cast<float>(n);
        const juce::Point<float> p(s.mCentre.x + outer * std::cos(a), s.mCentre.y + outer * std::sin(a));
        if (i == 0)
            path.startNewSubPath(p);
        else
            path.lineTo(p);
    }
    // The inner edge is walked backwards so that the outline encloses the band. For a full circle
    // the opposite direction leaves the middle open, and for a dot these points all fall on the
    // centre.
    for (int i = n; i >= 0; --i)
    {
        const float a = s.mStart + (s.mEnd - s.mStart) * static_cast<float>(i) / static_cast<float>(n);
        path.lineTo(s.mCentre.x + inner * std::cos(a), s.mCentre.y + inner * std::sin(a));
    }
    path.closeSubPath();
    // Testing outer here also keeps the division by it below from seeing zero.
    if (s.mInnerColour == s.mOuterColour || outer <= 0.0f)
        g.setColour(s.mOuterColour);
    else
    {
        const juce::Colour atInner = s.mInnerRadius <= s.mOuterRadius ? s.mInnerColour : s.mOuterColour;
        const juce::Colour atOuter = s.mInnerRadius <= s.mOuterRadius ? s.mOuterColour : s.mInnerColour;
        juce::ColourGradient gradient(atInner, s.mCentre, atOuter, s.mCentre.translated(outer, 0.0f), true);
        // The gradient starts at the centre, not at the inner edge, so this stop holds the inner
        // colour up to the band. For the inner value band it lies at 75 / 82, about 0.91.
        gradient.addColour(static_cast<double>(inner / outer), atInner);
        g.setGradientFill(gradient);
    }
    g.fillPath(path);
}
}

std::vector<OpenGLSlider::Sector> OpenGLSlider::Geometry::Sectors() const
{
    // The order is the painting order: the gap covers part of the full track ring, and the pointer
    // comes last to lie over the arcs.
    std::vector<Sector> all{mTrackRing, mGapRing, mEndDots[0], mEndDots[1]};
    if (mArcInner)
        all.push_back(*mArcInner);
    if (mArcOuter)
        all.push_back(*mArcOuter);
    if (mCentreDot)
        all.push_back(*mCentreDot);
    all.push_back(mPointer);
    return all;
}

OpenGLSlider::Geometry OpenGLSlider::ComputeGeometry(float v, bool bipolar, float width, juce::Colour disc,
                                                     juce::Colour overlay, bool outline)
{
    Geometry g;
    g.mValue = v;
    // A value of 0.25 gives 120 + 75 = 195 degrees. v is not clamped, so the caller must keep it
    // within 0 to 1.
    g.mValueAngle = kTravelStart + v * kTravel;
    g.mTrack = juce::Colour(kTrackColour);
    g.mGap = juce::Colour(kGapColour);
    g.mDisc = disc;
    g.mOverlay = overlay;
    if (overlay.getAlpha() != 0)
    {
        // Made opaque first, so the overlay's own alpha only switches the tint on and does not set
        // its strength. This has to happen before the sectors are built, since they copy the
        // colours.
        const juce::Colour opaque = overlay.withAlpha(static_cast<juce::uint8>(255));
        g.mTrack = g.mTrack.interpolatedWith(opaque, 0.5f);
        g.mGap = g.mGap.interpolatedWith(opaque, 0.5f);
        g.mDisc = g.mDisc.interpolatedWith(opaque, 0.5f);
    }
    const float W = width;
    // Vertical positions derive from the width as well; the height of the widget plays no part.
    const juce::Point<float> c(0.5f * W, 0.53515625f * W);
    g.mTrackRing = Ring(40, c, kTrackInner * W, g.mTrack, kTrackOuter * W, g.mTrack, 0.0f, 2.0f * kPi);
    g.mGapRing = Ring(40, c, kTrackInner * W, g.mGap, kTrackOuter * W, g.mGap, kPi / 3.0f, 2.0f * kPi / 3.0f);
    // The end dots lie just outside the track, near the two ends of the travel.
    g.mEndDots[0] = Dot({0.24609375f * W, 0.91796875f * W}, kDotRadius * W, g.mDisc);
    g.mEndDots[1] = Dot({0.75390625f * W, 0.91796875f * W}, kDotRadius * W, g.mDisc);

    // Weighted 0.7 towards the track, so the inner band only rises part of the way to the disc
    // colour; the outer band is plain disc colour.
    const juce::Colour between = g.mDisc.interpolatedWith(g.mTrack, 0.7f);
    const float phi = g.mValueAngle;
    const auto bands = [&](float start, float end) {
        g.mArcInner = Ring(40, c, kBandInner * W, g.mTrack, kBandMiddle * W, between, start, end);
        g.mArcOuter = Ring(40, c, kBandMiddle * W, g.mDisc, kTrackOuter * W, g.mDisc, start, end);
    };
    if (!bipolar)
        bands(kTravelStart, phi);
    else
    {
        // The arc grows from the top towards the value, and its start must stay below its end,
        // hence the swapped arguments. At exactly 0.5 neither branch runs and both arcs stay
        // empty.
        if (v < 0.5f)
            bands(phi, kCentreAngle);
        else if (v > 0.5f)
            bands(kCentreAngle, phi);
        g.mCentreDot = Dot({0.5f * W, 0.0390625f * W}, kDotRadius * W, g.mDisc);
    }
    // The pointer slides across the value angle so that it never leaves the travel: at 0 it covers
    // 120 to 127.2 degrees, at 0.5 it is centred on 270, and at 1 it ends exactly at 420.
    g.mPointer = Ring(2, c, kPointerInner * W, g.mDisc, kTrackOuter * W, g.mDisc, phi - kPointerWidth * v,
                      phi + kPointerWidth * (1.0f - v));
    g.mOutline = outline;
    return g;
}

OpenGLSlider::OpenGLSlider(const std::string& name, const SliderAttribute& settings, IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds)
    : Slider(name, settings, generator, paramIds)
{
    SetWantsOpenGLOverlay(true);
}

std::unique_ptr<SmartComponent> OpenGLSlider::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    request.mChildren = false;
    const SliderAttribute settings =
        GetSliderAttribute(request.mElement, request.mContext, request.mComponentName, false);
    auto knob = std::make_unique<OpenGLSlider>(request.mComponentName, settings, &request.mBuilder,
                                               std::vector<int32_t>{parameters.mId});
    // The style is looked up first because the two attributes below may come from it. An attribute
    // found in neither place leaves the default: a fully transparent disc and a unipolar knob.
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    if (const Attribute* a = Utils::FindAttribute("disc_color", request.mElement, style))
        knob->mDiscColour = VColour::GetColourFromAttribute(a, request.mContext);
    // The attribute is an arithmetic expression that may use the numeric constants; any result
    // other than 0 makes the knob bipolar.
    if (const Attribute* a = Utils::FindAttribute("bipolar", request.mElement, style))
        knob->mBipolar =
            ArithmeticExpression::evaluate(xml_tools::AttributeValue(a), request.mContext.mNumericConstants) != 0.0;
    FinishCreation(*knob, request, "opengl_knob", parameters);
    return knob;
}

OpenGLSlider::Geometry OpenGLSlider::CurrentGeometry()
{
    juce::Colour overlay(MidiAssignable::kNoTint);
    bool outline = false;
    // Only the first binding decides the tint and the outline. A disabled knob gets no outline but
    // keeps its tint.
    if (auto& bindings = GetBindings(); !bindings.empty())
    {
        const MidiAssignable& learn = bindings.front().mMidiLearn;
        overlay = learn.GetOverlayColour();
        outline = learn.IsOverlayShown() && isEnabled();
    }
    return ComputeGeometry(GetDrawnPosition(), mBipolar, static_cast<float>(getWidth()), mDiscColour, overlay, outline);
}

void OpenGLSlider::UpdateViewFromModel(int32_t paramId)
{
    Slider::UpdateViewFromModel(paramId);
    // Requested for every parameter id, after the base class has run, so that the knob is redrawn
    // with the updated state.
    repaint();
}

void OpenGLSlider::PaintOpenGLOverlay()
{
    using namespace juce::gl;
    const Geometry geometry = CurrentGeometry();
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    // With a recorder installed, or without a context, the direct OpenGL calls are skipped while
    // the sectors still go through GLDrawing.
    const bool gl = GetRenderContext() != nullptr && GetRenderContext()->mContext != nullptr &&
                    GLDrawing::GetRecorder() == nullptr;
    if (gl)
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // y grows downwards, as in the component, so the gap of the travel lies at the bottom.
        glOrtho(0.0, W, H, 0.0, -10.0, 10.0);
    }
    for (const Sector& s : geometry.Sectors())
        GLDrawing::DrawArcBand(static_cast<uint64_t>(s.mSegments), s.mCentre, s.mInnerRadius, s.mInnerColour,
                               s.mOuterRadius, s.mOuterColour, s.mStart, s.mEnd);
    if (geometry.mOutline)
    {
        // An OpenGL line is centred on its path, so half of this width falls inside the bounds, in
        // line with the 2 used by the software painter.
        GLDrawing::Call("line width 4", [] { glLineWidth(4.0f); });
        GLDrawing::Batch loop;
        loop.mMode = GL_LINE_LOOP;
        loop.mVertices = {0.0f, 0.0f, 0.0f, H, W, H, W, 0.0f};
        loop.mColours = {juce::Colour(MidiAssignable::kOutlineColour)};
        GLDrawing::Emit(loop);
    }
    // Remembers what this pass drew for the two getters; the software painter does not update
    // them.
    mLastOverlayColour = geometry.mOverlay;
    mLastOutline = geometry.mOutline;
}

void OpenGLSlider::PaintBackground(juce::Graphics& g)
{
    // With an OpenGL context the overlay pass draws the knob.
    if (GetRenderContext() != nullptr && GetRenderContext()->mContext != nullptr)
        return;
    const Geometry geometry = CurrentGeometry();
    for (const Sector& s : geometry.Sectors())
        PaintSector(g, s);
    if (geometry.mOutline)
    {
        g.setColour(juce::Colour(MidiAssignable::kOutlineColour));
        g.drawRect(getLocalBounds(), 2);
    }
}
}
