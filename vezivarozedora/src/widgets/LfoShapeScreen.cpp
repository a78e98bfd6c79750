/*
 * Shows one oscillator period as a curve with one sample per pixel column and lets the mouse edit
 * its shape and symmetry. LayoutChildren fills a table per basic waveform at the widget's width;
 * UpdateViewFromModel stores parameter values and sets mNeedsRebuild when the curve depends on
 * them. Whichever drawing path comes next, the OpenGL overlay or the software PaintBackground,
 * calls RebuildCurve, which morphs, warps and smooths the tables into mCurve. Controllers are read
 * before mStateLock is taken, and the lock is released before repaint. Drags write to the edit
 * parameters and do not touch the curve directly.
 */
#include "vezivarozedora/src/widgets/LfoShapeScreen.h"

#include "basictools/CException.h"
#include "basictools/StringSplit.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Velmora::VeziVarozedOra
{
using namespace juce::gl;
namespace Utils = DeclarativeUI::UIBuilderUtils;

// The position in this list is the Role value, so it must keep the order of that enum; mParamIdx
// is indexed the same way.
const std::array<const char*, LfoShapeScreen::kRoleCount> LfoShapeScreen::kRoleNames = {
    "Shape", "Symmetry", "ShapeEdit", "SymmetryEdit", "Unipolar",      "Phase",
    "Setting", "Smooth", "KeyTrack",  "Fade",         "PhaseFeedback", "ValueFeedback"};
// The position here is the Waveform value that InitFromAttributes stores for a name, so the order
// must follow that enum.
const std::array<const char*, LfoShapeScreen::kWaveformCount> LfoShapeScreen::kWaveformNames = {
    "Sine", "Triangle", "Square", "SampleAndHold", "Saw", "Ramp"};

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;

// These two waveforms start their tables at the lowest point, and PhaseShift moves them on by a
// quarter period to start at the rising zero crossing.
bool SineOrTriangle(int32_t w)
{
    return w == LfoShapeScreen::kSine || w == LfoShapeScreen::kTriangle;
}

// Clamps first, because a bare cast to eight bits would wrap 256 round to 0.
juce::uint8 Alpha(int value)
{
    return static_cast<juce::uint8>(std::clamp(value, 0, 255));
}
}

LfoShapeScreen::LfoShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<int32_t>& ids, const std::vector<std::string>& names)
    : SmartComponent(name), IViewControlled(generator, ids, this)
{
    SetWantsOpenGLOverlay(true);
    if (ids.size() > 12)
        VELMORA_THROW("[LfoShapeScreen] Too many parameters.");
    // Unbound is -1, not the 0 that the member's initializer leaves, because 0 would pass the
    // tests for a bound id.
    mParamIdx.fill(-1);
    for (std::size_t i = 0; i < names.size() && i < ids.size(); ++i)
        for (int r = 0; r < kRoleCount; ++r)
            if (names[i] == kRoleNames[static_cast<std::size_t>(r)])
                mParamIdx[static_cast<std::size_t>(r)] = ids[i];
    // The order is the morph order along "Shape". Saw and Ramp are reached only through the
    // "waveforms" attribute.
    mWaveforms = {kSine, kTriangle, kSquare, kSampleAndHold};
    // The smoothing law is read once here: the overlay thread never asks a controller.
    if (mParamIdx[kSmooth] != -1)
        mSmoothMapping = GetController(mParamIdx[kSmooth])->GetValueMapping();
    // The fade overlay is no part of the curve, so both slots flip a flag and repaint without
    // asking for a rebuild. The inner scope drops the lock before repaint().
    RegisterSlot<DeclarativeUI::e_void_void>("DisplayFadeCurve", [this] {
        {
            const std::lock_guard<std::mutex> lock(mStateLock);
            mShowFade = true;
        }
        repaint();
    });
    RegisterSlot<DeclarativeUI::e_void_void>("HideFadeCurve", [this] {
        {
            const std::lock_guard<std::mutex> lock(mStateLock);
            mShowFade = false;
        }
        repaint();
    });
}

LfoShapeScreen::~LfoShapeScreen() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> LfoShapeScreen::Create(const DeclarativeUI::WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    std::vector<int32_t> ids = parameters.mIds;
    // An element that gives a single id instead of a list is treated as a list of one.
    if (ids.empty() && parameters.mId != -1)
        ids.push_back(parameters.mId);
    auto screen = std::make_unique<LfoShapeScreen>(request.mComponentName, &request.mBuilder, ids, parameters.mNames);
    screen->InitFromAttributes(request.mElement, context);
    return screen;
}

// Parses everything into locals and stores them in one locked step at the end, so a bad waveform
// name throws before any field has changed and the overlay never sees half of the new settings.
void LfoShapeScreen::InitFromAttributes(const Node* element, XMLReadContext& context)
{
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const std::string nodeName(element->name(), element->name_size());
    const auto flag = [&](const char* name, bool fallback) {
        const Utils::Attribute* a = Utils::FindAttribute(name, element, style);
        return a == nullptr ? fallback : xml_tools::GetAttributeOrDefault(a, nodeName, context.mNumericConstants);
    };
    const bool unipolar = flag("unipolar", false);
    const bool drawAlpha = flag("draw-alpha", true);
    juce::Colour fade(0xFFFFFFFFu);
    if (const Utils::Attribute* a = Utils::FindAttribute("fade-color", element, style); a != nullptr)
        fade = VColour::GetColourFromAttribute(a, context);
    const float thickness = Utils::GetAttribute<float>("line-thickness", element, style, 1.0f,
                                                       context.mNumericConstants, std::numeric_limits<float>::max());
    // Without the attribute the current list is stored back unchanged.
    std::vector<int32_t> waveforms = mWaveforms;
    if (Utils::FindAttribute("waveforms", element, style) != nullptr)
    {
        const std::string text = Utils::GetAttribute("waveforms", element, style, "", context.mTextConstants);
        std::vector<int32_t> list;
        for (const std::string& item : StringSplit::Split(text, ',', StringSplit::kSkipEmpty))
        {
            const auto* found = std::find_if(kWaveformNames.begin(), kWaveformNames.end(),
                                             [&](const char* n) { return item == n; });
            if (found == kWaveformNames.end())
                VELMORA_THROW(GetName() + ": waveforms: '" + item + "' not found.");
            // The list keeps the order of the text, and duplicates are allowed: "Sine,Saw" becomes
            // {0, 4}, so "Shape" at 0.25 gives three parts sine to one part saw.
            list.push_back(static_cast<int32_t>(found - kWaveformNames.begin()));
        }
        // A list without any name would leave the shape lookup nothing to morph: refused.
        if (list.empty())
            VELMORA_THROW(GetName() + ": waveforms: no waveform given.");
        waveforms = std::move(list);
    }
    {
        const std::lock_guard<std::mutex> lock(mStateLock);
        mUnipolar = unipolar;
        mDrawAlpha = drawAlpha;
        mFadeColour = fade;
        mZeroLineThickness = thickness;
        mWaveforms = std::move(waveforms);
        mNeedsRebuild = true;
    }
}

void LfoShapeScreen::UpdateAfterChildrenLoading()
{
    const float scale = GetRenderScale();
    const std::lock_guard<std::mutex> lock(mStateLock);
    // DrawFrame multiplies by the render scale again: at scale 2 a thickness of 1 is held as 0.5
    // and comes out 1 unit thick in the overlay.
    mZeroLineThickness = mZeroLineThickness / scale;
    // "fg-color" is the curve's colour, not a fill over the widget (which would hide the curve).
    if (!mCurveColourTaken)
    {
        mCurveColour = GetForegroundColour();
        mCurveColourTaken = true;
        SetForegroundColour(juce::Colour(kNoColour));
    }
}

// Values run from -1 to 1. Sine and triangle both start at -1, cross 0 at g = 0.25 and peak at g =
// 0.5. Sample-and-hold has no fixed shape, so it borrows the square; an unknown waveform is flat
// at 0.
float LfoShapeScreen::BaseValue(int32_t waveform, float g)
{
    switch (waveform)
    {
    case kSine:
        return std::sin(kTwoPi * g - kHalfPi);
    case kTriangle:
        return g <= 0.5f ? 4.0f * g - 1.0f : 3.0f - 4.0f * g;
    case kSquare:
    case kSampleAndHold:
        return g <= 0.5f ? 1.0f : -1.0f;
    case kSaw:
        return 1.0f - 2.0f * g;
    case kRamp:
        return 2.0f * g - 1.0f;
    default:
        return 0.0f;
    }
}

// Sine and triangle want a shift of q, the other waveforms none. When just one side wants it, the
// shift glides to the value of b over the first half of the morph and stays there for the second.
float LfoShapeScreen::PhaseShift(int32_t a, int32_t b, float e, float q)
{
    const bool inA = SineOrTriangle(a);
    const bool inB = SineOrTriangle(b);
    if (inA && inB)
        return q;
    if (!inA && !inB)
        return 0.0f;
    if (e >= 0.5f)
        return inA ? 0.0f : q;
    // With one side shifted, a < b means that a is the sine or triangle, because those have the
    // two lowest enum values. For q = 100 and e = 0.25 the shift falling to 0 is 100 * 0.5 / 0.75
    // = 66.7, and the one rising to q is 50.
    return a < b ? q * (1.0f - 2.0f * e) / (1.0f - e) : 2.0f * e * q;
}

void LfoShapeScreen::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float scale = GetRenderScale();
    {
        // This scope must end before the refresh further down, since UpdateViewFromModel takes the
        // same mutex and std::mutex cannot be locked twice by one thread.
        const std::lock_guard<std::mutex> lock(mStateLock);
        const std::size_t n = static_cast<std::size_t>(std::max(0, getWidth()));
        const float step = n == 0 ? 0.0f : 1.0f / static_cast<float>(n);
        for (int k = 0; k < kWaveformCount; ++k)
        {
            std::vector<float>& table = mBaseTables[static_cast<std::size_t>(k)];
            table.resize(n);
            float g = 0.0f;
            for (std::size_t i = 0; i < n; ++i)
            {
                table[i] = BaseValue(k, g);
                // The sum of many rounded steps could creep past 1, so it is held to the period.
                g = std::clamp(g + step, 0.0f, 1.0f);
            }
        }
        // RebuildCurve indexes the tables by the size of mCurve, so both must be resized together.
        mCurve.resize(n, 0.0f);
        mWidth = static_cast<float>(getWidth());
        mHeight = static_cast<float>(getHeight());
        // A tenth of the height stays free above and below: a height of 100 leaves a margin of 10
        // and 80 for the curve.
        mMargin = 0.1f * mHeight;
        mDrawHeight = mHeight - 2.0f * mMargin;
        mRenderScale = scale;
        mNeedsRebuild = true;
    }
    // The values as they stand when the view is laid out: a view opened after the last change
    // shows them too.
    UpdateViewFromModel(-1);
    // With no role bound the refresh ends without a repaint, so the layout asks for one itself.
    repaint();
}

// An unbound role reads as 0. It asks a controller, so it belongs to the message thread and is
// called without the lock.
float LfoShapeScreen::ValueOf(int role)
{
    const int32_t id = mParamIdx[static_cast<std::size_t>(role)];
    return id == -1 ? 0.0f : GetController(id)->GetNormalizedValue();
}

void LfoShapeScreen::UpdateViewFromModel(int32_t paramId)
{
    // A refresh of the whole view reads every bound role, as their changes would.
    if (paramId == -1)
    {
        // Roles are refreshed in enum order, so "Setting" is known before "Smooth" and "Fade" are
        // compared with it. The early return also keeps -1 from matching an unbound role in the
        // search below.
        const std::array<int32_t, kRoleCount> ids = mParamIdx;
        for (const int32_t id : ids)
            if (id != -1)
                UpdateViewFromModel(id);
        return;
    }
    // The search stops at the first role bound to this id.
    const auto* found = std::find(mParamIdx.begin(), mParamIdx.end(), paramId);
    if (found == mParamIdx.end())
        return;
    const int role = static_cast<int>(found - mParamIdx.begin());
    const float v = GetController(paramId)->GetNormalizedValue();
    // The settings' values are read before the lock: the controllers are the message thread's.
    std::array<float, 3> settings{};
    int selected = 0;
    if (role == kSetting)
    {
        selected = GetController(paramId)->GetDiscreteIndex();
        for (int i = 0; i < 3; ++i)
        {
            // Relies on kSmooth, kKeyTrack and kFade being consecutive. The selected setting shows
            // its own value and the other two their defaults: index 2 keeps the value of "Fade"
            // and the defaults of "Smooth" and "KeyTrack".
            const int32_t id = mParamIdx[static_cast<std::size_t>(kSmooth + i)];
            // An unbound setting shows 0 rather than another role's value.
            if (id == -1)
                continue;
            DeclarativeUI::IParameterController* c = GetController(id);
            settings[static_cast<std::size_t>(i)] =
                i == selected ? c->GetNormalizedValue() : static_cast<float>(c->GetDefaultValue());
        }
    }
    bool repaintNeeded = false;
    {
        const std::lock_guard<std::mutex> lock(mStateLock);
        switch (role)
        {
        case kShape:
        {
            // The integer part selects a pair of neighbours and the fraction their mix. Four
            // waveforms and a value of 0.5 give 3 * 0.5 = 1.5, halfway from the second to the
            // third.
            const float x = static_cast<float>(mWaveforms.size() - 1) * v;
            if (x != mShapePosition)
            {
                mShapePosition = x;
                mNeedsRebuild = true;
            }
            break;
        }
        case kSymmetry:
            if (v != mSymmetry)
            {
                mSymmetry = v;
                mNeedsRebuild = true;
            }
            break;
        case kUnipolar:
            if ((v > 0.0f) != mUnipolar)
            {
                mUnipolar = v > 0.0f;
                mNeedsRebuild = true;
            }
            break;
        case kPhase:
            if (v != mPhase)
            {
                mPhase = v;
                mNeedsRebuild = true;
            }
            break;
        case kSetting:
            if (selected != mSelectedSetting)
            {
                mSelectedSetting = selected;
                mSettings = settings;
                mNeedsRebuild = true;
            }
            break;
        case kSmooth:
        case kFade:
        {
            // The index is 0 for "Smooth" and 2 for "Fade". Changes to a setting that is not
            // selected are dropped. A new fade value is stored even while the overlay is hidden,
            // but needs a repaint only when it is shown.
            const int s = role - kSmooth;
            if (s == mSelectedSetting && v != mSettings[static_cast<std::size_t>(s)])
            {
                mSettings[static_cast<std::size_t>(s)] = v;
                if (role == kSmooth)
                    mNeedsRebuild = true;
                else
                    repaintNeeded = mShowFade;
            }
            break;
        }
        case kPhaseFeedback:
            if (v != mPhaseFeedback)
            {
                // Moves the dot only, so the curve is kept and the frame is just drawn again.
                mPhaseFeedback = v;
                repaintNeeded = true;
            }
            break;
        case kValueFeedback:
            if (v != mValueFeedback)
            {
                mValueFeedback = v;
                // The reported value places the dot only when sample-and-hold has a share in the
                // morph; otherwise the dot sits on the curve.
                repaintNeeded = mSampleHoldWeight > 0.0f;
            }
            break;
        default:
            break;
        }
        repaintNeeded = repaintNeeded || mNeedsRebuild;
    }
    if (repaintNeeded)
        repaint();
}

void LfoShapeScreen::RebuildCurve()
{
    const std::size_t n = mWaveforms.size();
    const std::size_t count = mCurve.size();
    // Cleared before the early return too, so an empty curve is not retried on each frame; the
    // next layout sets the flag again.
    mNeedsRebuild = false;
    if (n == 0 || count == 0)
    {
        mOutlineStrip.clear();
        mFillVertices.clear();
        return;
    }
    ++mRebuilds;
    // At the last waveform both neighbours are the same and e is 0. The clamp also covers a
    // position computed for a longer list than the one now stored.
    const std::size_t k = std::min(static_cast<std::size_t>(mShapePosition), n - 1);
    const int32_t a = mWaveforms[k];
    const int32_t b = mWaveforms[std::min(k + 1, n - 1)];
    const float e = std::fmod(mShapePosition, 1.0f);
    const std::vector<float>& ta = mBaseTables[static_cast<std::size_t>(a)];
    const std::vector<float>& tb = mBaseTables[static_cast<std::size_t>(b)];
    const float bigN = static_cast<float>(count);
    const float h = bigN / 2.0f;
    // u is the column where the first half of the period ends, so symmetry 0.5 puts it in the
    // middle.
    const float u = bigN * mSymmetry;
    const float q = bigN / 4.0f;
    const float t = PhaseShift(a, b, e, q);
    for (std::size_t i = 0; i < count; ++i)
    {
        // The shift is counted in table samples, so it is scaled by u / h to survive the warp.
        // With 400 columns, symmetry 0.25 and t = 100, column 0 at phase 0 gets w0 = 50, which the
        // next line maps back to 100.
        const float w0 = std::fmod(t * u / h + bigN * mPhase + static_cast<float>(i), bigN);
        // Stretches 0 .. u over the first half of the table and the rest over the second: with u =
        // 100 of 400, w0 = 250 reads 150 * 200 / 300 + 200 = 300. At symmetry 0 only the second
        // branch is taken and at 1 only the first, so neither divides by zero.
        const float w = w0 < u ? w0 * h / u : (w0 - u) * h / (bigN - u) + h;
        const std::size_t j = static_cast<std::size_t>(w);
        const float f = w - static_cast<float>(j);
        const std::size_t j0 = j % count;
        // The table is periodic, so the neighbour of the last sample is the first one.
        const std::size_t j1 = (j + 1) % count;
        mCurve[i] = (1.0f - e) * ((1.0f - f) * ta[j0] + f * ta[j1]) + e * (f * tb[j1] + (1.0f - f) * tb[j0]);
    }
    if (mSettings[0] > 0.0f)
    {
        const float d = mSmoothMapping.ToPlain(mSettings[0]);
        // The time constant is half the mapped value, in periods. A mapped value of 0.1 over 400
        // columns gives 0.05 * 400 = 20 columns, hence c = 1 - exp(-1 / 20), about 0.049. The max
        // keeps a mapped 0 from dividing by zero.
        const float tau = d * 0.5f;
        const float c = 1.0f - std::exp(-1.0f / (std::max(tau, 1e-6f) * bigN));
        // The filter starts from 0, not from the end of the previous period, so a smoothed curve
        // leaves the centre at the left edge.
        float y = 0.0f;
        for (float& value : mCurve)
        {
            y = y + (value - y) * c;
            value = y;
        }
    }
    // Coordinates here count upward from the bottom edge: a unipolar shade closes at the very
    // bottom, a bipolar one at the centre.
    const float base = mUnipolar ? 0.0f : mDrawHeight * 0.5f + mMargin;
    GLDrawing::Polyline points(count);
    for (std::size_t i = 0; i < count; ++i)
        points[i] = {static_cast<float>(i), (mCurve[i] + 1.0f) * 0.5f * mDrawHeight + mMargin};
    GLDrawing::BuildThickLineStrip(points, mOutlineStrip, 3.0f * mRenderScale);
    mFillVertices.clear();
    if (mDrawAlpha)
    {
        GLDrawing::PointsToFloatArray(points, mFillVertices);
        // Closes the polygon from the last curve point along the base line and back up to the
        // first. points[0] exists because an empty curve has returned above.
        mFillVertices.insert(mFillVertices.end(), {mWidth, base, 0.0f, base, 0.0f, base, 0.0f, points[0].y});
    }
    // Halfway between square and sample-and-hold the weight is 0.5. DrawFrame only asks whether it
    // is 0.
    mSampleHoldWeight = a == kSampleAndHold ? 1.0f : (b == kSampleAndHold ? e : 0.0f);
}

// Takes the lock itself, so it must not be called with mStateLock held. Skipping it is harmless,
// because DrawFrame makes the same check.
bool LfoShapeScreen::PrepareFrame()
{
    const std::lock_guard<std::mutex> lock(mStateLock);
    if (!mNeedsRebuild)
        return false;
    RebuildCurve();
    return true;
}

juce::Colour LfoShapeScreen::DrawColour() const
{
    const juce::Colour disabled = GetDisabledOverlayColour();
    // Once the colour has been taken the widget's own foreground is transparent, so it serves only
    // until the children are loaded.
    return !isEnabled() && disabled.getAlpha() != 0 ? disabled : (mCurveColourTaken ? mCurveColour : GetForegroundColour());
}

void LfoShapeScreen::DrawFill(float width, juce::Colour colour)
{
    if (!mDrawAlpha)
        return;
    GLDrawing::FillPolygonThroughStencil(mFillVertices, [&] {
        const juce::Colour strong = colour.withAlpha(static_cast<juce::uint8>(76));
        const juce::Colour none = colour.withAlpha(static_cast<juce::uint8>(0));
        GLDrawing::Batch shade;
        // The shade is strongest at the extremes: a unipolar one fades from the top down to the
        // lower margin, a bipolar one from both edges to nothing at the middle. The colours go
        // with the vertices in order.
        if (mUnipolar)
        {
            const float top = mMargin + mDrawHeight;
            shade.mMode = GL_QUADS;
            shade.mVertices = {0.0f, top, width, top, width, mMargin, 0.0f, mMargin};
            shade.mColours = {strong, strong, none, none};
        }
        else
        {
            const float mid = mMargin + mDrawHeight * 0.5f;
            const float top = mMargin + mDrawHeight;
            shade.mMode = GL_QUAD_STRIP;
            shade.mVertices = {0.0f, mMargin, width, mMargin, 0.0f, mid, width, mid, 0.0f, top, width, top};
            shade.mColours = {strong, strong, none, none, strong, strong};
        }
        GLDrawing::Emit(shade);
    });
}

void LfoShapeScreen::DrawOutline(juce::Colour colour)
{
    GLDrawing::DrawVertexArray(mOutlineStrip, GL_TRIANGLE_STRIP, colour);
}

void LfoShapeScreen::DrawFrame(float w, float h)
{
    if (mNeedsRebuild)
        RebuildCurve();
    const juce::Colour c = DrawColour();
    GLDrawing::Call("projection", [&] {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel with the origin at the bottom left, the layout RebuildCurve uses
        // for its vertices.
        glOrtho(0.0, static_cast<double>(w), 0.0, static_cast<double>(h), -10.0, 10.0);
    });

    const float half = mRenderScale * mZeroLineThickness * 0.5f;
    const float y0 = mUnipolar ? mMargin - 3.0f * mRenderScale : h * 0.5f;
    GLDrawing::Batch line;
    line.mMode = GL_QUADS;
    line.mVertices = {0.0f, y0 + half, w, y0 + half, w, y0 - half, 0.0f, y0 - half};
    line.mColours = {c.withAlpha(Alpha(static_cast<int>(std::lround(c.getAlpha() * 0.8f))))};
    GLDrawing::Emit(line);

    DrawFill(w, c);
    DrawOutline(c);

    const std::size_t count = mCurve.size();
    if (mPhaseFeedback != 0.0f && count != 0)
    {
        // The curve is already moved left by mPhase, so the dot has to move with it: a reported
        // 0.2 with phase 0.5 gives -0.3, wrapped to 0.7 of the width. A reported phase of exactly
        // 0 draws no dot.
        float p = mPhaseFeedback - mPhase;
        if (p < 0.0f)
            p += 1.0f;
        const float x = p * w;
        float y = 0.0f;
        if (mSampleHoldWeight == 0.0f)
        {
            const std::size_t j = static_cast<std::size_t>(std::max(0.0f, x));
            const float f = x - static_cast<float>(j);
            y = ((1.0f - f) * mCurve[j % count] + f * mCurve[(j + 1) % count] + 1.0f) * 0.5f * mDrawHeight + mMargin;
        }
        else
        {
            // Maps the reported value to the curve's scale. At height 100 a value of 0.75 gives v
            // = 0.5 * 80 = 40, so y is 70 in bipolar mode, where a curve value of 0.5 also lies,
            // and 50 in unipolar mode.
            const float v = (2.0f * mValueFeedback - 1.0f) * mDrawHeight;
            y = mUnipolar ? v + mMargin : (v + h) * 0.5f;
        }
        GLDrawing::FillEllipse({x, y}, 0.04f * h, 0.04f * h, c);
    }

    if (mShowFade)
    {
        GLDrawing::Batch fade;
        fade.mMode = GL_QUADS;
        // Covers everything to the right of a slope from the bottom left corner to the top edge.
        // At fade 0.5 the slope meets the top at half width; at 0 the quad fills the widget.
        fade.mVertices = {0.0f, 0.0f, w * mSettings[2], h, w, h, w, 0.0f};
        fade.mColours = {mFadeColour};
        GLDrawing::Emit(fade);
    }
}

void LfoShapeScreen::PaintOpenGLOverlay()
{
    // Held for the whole frame, so parameter updates on the message thread wait until drawing is
    // done. DrawFrame and the methods it calls rely on it.
    const std::lock_guard<std::mutex> lock(mStateLock);
    DeclarativeUI::GLRenderContext* context = GetRenderContext();
    if (context == nullptr || context->mContext == nullptr || mWidth <= 0.0f || mHeight <= 0.0f)
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawFrame(mWidth, mHeight);
}

void LfoShapeScreen::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    // The live OpenGL frame draws the shape itself under this widget's cleared image.
    if (WantsOpenGLOverlay() && PaintsIntoOpenGLImage(g))
        return;
    const std::lock_guard<std::mutex> lock(mStateLock);
    // Both drawing paths share the flag and the curve, so a rebuild made here also serves the next
    // overlay frame.
    if (mNeedsRebuild)
        RebuildCurve();
    const std::size_t n = mCurve.size();
    if (n < 2 || mHeight <= 0.0f)
        return;
    const float h = mHeight;
    const juce::Colour c = DrawColour();
    // y from the bottom edge in the drawing's units, as the OpenGL frame lays them out.
    const auto row = [&](float value) { return h - ((value + 1.0f) * 0.5f * mDrawHeight + mMargin); };
    juce::Path curve;
    curve.startNewSubPath(0.0f, row(mCurve[0]));
    for (std::size_t i = 1; i < n; ++i)
        curve.lineTo(static_cast<float>(i), row(mCurve[i]));
    // Counted downward from the top, unlike the overlay's coordinates, hence the subtraction from
    // h.
    const float base = mUnipolar ? h - mMargin : h - (mDrawHeight * 0.5f + mMargin);
    const juce::Colour line = c.withAlpha(static_cast<juce::uint8>(std::min(255, static_cast<int>(std::lround(c.getAlpha() * 0.8)))));
    g.setColour(line);
    g.fillRect(0.0f, base - 0.5f * mZeroLineThickness, mWidth, std::max(1.0f, mZeroLineThickness));
    if (mDrawAlpha)
    {
        juce::Path fill(curve);
        fill.lineTo(static_cast<float>(n - 1), base);
        fill.lineTo(0.0f, base);
        fill.closeSubPath();
        const juce::Colour strong = c.withAlpha(static_cast<juce::uint8>(76));
        const juce::Colour none = c.withAlpha(static_cast<juce::uint8>(0));
        // Runs from the top of the drawing area to its bottom. The bipolar shade has the strong
        // colour at both ends and gets its transparent middle from the extra stop at 0.5.
        juce::ColourGradient shade(strong, 0.0f, h - (mMargin + mDrawHeight), mUnipolar ? none : strong, 0.0f, h - mMargin,
                                   false);
        if (!mUnipolar)
            shade.addColour(0.5, none);
        g.setGradientFill(shade);
        g.fillPath(fill);
    }
    g.setColour(c);
    g.strokePath(curve, juce::PathStrokeType(1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

LfoShapeScreen::DragStep LfoShapeScreen::TrackDrag(juce::Point<int> position)
{
    if (!mDragHorizontal && !mDragVertical)
    {
        // Travel must exceed the threshold, so 16 pixels are needed. The horizontal test comes
        // first and wins when both axes pass it.
        if (std::abs(position.x - mDragLast.x) > kDragThreshold)
            mDragHorizontal = true;
        else if (std::abs(position.y - mDragLast.y) > kDragThreshold)
            mDragVertical = true;
        else
            return {};
        // Restarting from here drops the travel spent on the threshold, so the parameter does not
        // jump; this first step has 0 pixels and mouseDrag ignores it.
        mDragLast = position;
    }
    const int dx = position.x - mDragLast.x;
    // Reversed because y grows downward: dragging up raises the value.
    const int dy = mDragLast.y - position.y;
    // The current axis is favoured so that small wobbles do not switch it. A horizontal drag
    // survives dx = 3, dy = 4 but turns vertical at dy = 5; a vertical one needs dx = 3 against dy
    // = 1 to turn back.
    const bool horizontal =
        mDragHorizontal ? std::abs(dx) >= std::abs(dy) - 1 : std::abs(dx) >= std::abs(dy) + 2;
    mDragHorizontal = horizontal;
    mDragVertical = !horizontal;
    mDragLast = position;
    return horizontal ? DragStep{kSymmetryEdit, dx} : DragStep{kShapeEdit, dy};
}

void LfoShapeScreen::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    mDragLast = e.getPosition();
    // TrackDrag moves mDragLast along, so the press position is kept apart for mouseUp.
    mDragDown = mDragLast;
    mDragHorizontal = false;
    mDragVertical = false;
    e.source.enableUnboundedMouseMovement(true);
}

void LfoShapeScreen::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    const DragStep step = TrackDrag(e.getPosition());
    if (step.mRole == -1 || step.mPixels == 0)
        return;
    const int32_t id = mParamIdx[static_cast<std::size_t>(step.mRole)];
    // An unbound edit role stays unbound: the drag edits nothing on that axis.
    if (id == -1)
        return;
    // One gesture per drag and parameter: begun at its first write, ended on release.
    if (std::find(mGestures.begin(), mGestures.end(), id) == mGestures.end())
    {
        GetController(id)->BeginEdit();
        mGestures.push_back(id);
    }
    // Adds to the parameter's present value instead of one saved at the press: 60 pixels change it
    // by 0.1. The clamp drops any overshoot, so reversing at a limit takes effect at once.
    const float value = ValueOf(step.mRole) + kDragPerPixel * static_cast<float>(step.mPixels);
    SetParamNormalizedValue(id, std::clamp(value, 0.0f, 1.0f), true);
}

void LfoShapeScreen::mouseUp(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    mDragHorizontal = false;
    mDragVertical = false;
    // A drag that changed axis may have begun edits on both parameters; each id is listed once, so
    // each gets a single EndEdit.
    for (const int32_t id : mGestures)
        GetController(id)->EndEdit();
    mGestures.clear();
    e.source.enableUnboundedMouseMovement(false);
    // Puts the pointer back where the button went down, however far the unbounded drag has
    // travelled.
    juce::Desktop::setMousePosition(localPointToGlobal(mDragDown));
}
}
