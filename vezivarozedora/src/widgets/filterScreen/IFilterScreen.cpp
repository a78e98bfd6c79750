/*
 * Turns the values of the bound parameters into a response curve and paints it, either in the
 * OpenGL overlay or into a juce::Graphics picture. A parameter change stores a plain value and
 * marks the curve dirty; the next painter to run recomputes the points through the derived class's
 * ComputeResponse and keeps them as a thick strip and a closed polygon. Both painters hold
 * mStateLock while they do so and share that geometry and its dirty flag. A layout must come
 * first, since it sets the view size and the frequencies that are sampled. Mouse drags only write
 * parameters; the curve follows when the change comes back through UpdateViewFromModel.
 */
#include "vezivarozedora/src/widgets/filterScreen/IFilterScreen.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Velmora::VeziVarozedOra
{
using namespace juce::gl;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// This pair is both the axis built by the constructor and the fallback for the two scale
// attributes, so ReadCommonAttributes can compare against it to see that nothing needs replacing.
constexpr float kDefaultDbMin = -80.0f;
constexpr float kDefaultDbMax = 60.0f;
// The linear law of the mapping tables.
constexpr uint32_t kLinearMapping = 1;

// Corners and texture coordinates are listed in the same order, so the whole texture is stretched
// upright over a view of x by h units, with its first row at the bottom.
void SetTextureQuad(GLDrawing::Batch& quad, float x, float h)
{
    quad.mMode = GL_QUADS;
    quad.mVertices = {0.0f, 0.0f, 0.0f, h, x, h, x, 0.0f};
    quad.mTexCoords = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f};
}
}

IFilterScreen::IFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& ids, const std::vector<std::string>& names)
    : SmartComponent(name),
      IViewControlled(generator, ids, this),
      mDbAxis(kDefaultDbMin, kDefaultDbMax, kLinearMapping, 0.0f), mBoundIds(ids)
{
    SetWantsOpenGLOverlay(true);
    // Ids and names are paired by index and the shorter list ends the pairing. When a name occurs
    // twice, the later one wins.
    for (std::size_t i = 0; i < names.size() && i < ids.size(); ++i)
    {
        if (names[i] == "Cutoff")
            mCutoffParam = ids[i];
        else if (names[i] == "Resonance")
            mResonanceParam = ids[i];
        else if (names[i] == "Cutoff_Cont")
            mCutoffControlParam = ids[i];
        else if (names[i] == "Resonance_Cont")
            mResonanceControlParam = ids[i];
        else if (names[i] == "KeyTrack")
            mKeyTrackParam = ids[i];
        else if (names[i] == "Notes")
            mFirstNoteParam = ids[i];
    }
    // The mappings can be chosen only after the loop has found the ids. A bound control parameter
    // supplies the mapping, while the value it later converts is still the plain parameter's.
    mCutoffMapping = MappingOf(mCutoffControlParam, mCutoffParam);
    mResonanceMapping = MappingOf(mResonanceControlParam, mResonanceParam);
}

IFilterScreen::~IFilterScreen() = default;

void IFilterScreen::AddNoteParams(std::vector<int32_t>& ids, std::vector<std::string>& names)
{
    // Runs before construction, because the constructor takes the finished lists. With ids {7, 40}
    // and names {"Cutoff", "Notes"}, first is 40 and the ids 41 to 167 are added as "Notes+1" to
    // "Notes+127".
    const auto found = std::find(names.begin(), names.end(), "Notes");
    if (found == names.end() || static_cast<std::size_t>(found - names.begin()) >= ids.size())
        return;
    const int32_t first = ids[static_cast<std::size_t>(found - names.begin())];
    // Evens out the two lists first, so that each name pushed below lands at the index of its id.
    names.resize(ids.size());
    for (int k = 1; k < kNoteCount; ++k)
    {
        ids.push_back(first + k);
        names.push_back("Notes+" + std::to_string(k));
    }
}

float IFilterScreen::TrackedCutoff(float cutoff, int note, float track)
{
    // Twelve keys at full tracking are one octave: 1000 at note 72 with track 1 gives 2000, and
    // with track 0.5 about 1414. At note 60 the exponent is 0 and the cutoff stays as it is.
    return cutoff * std::exp2(static_cast<float>(note - kReferenceNote) * track / 12.0f);
}

int IFilterScreen::GetTrackedNote() const
{
    const std::lock_guard<std::mutex> lock(mStateLock);
    return mTrackedNote;
}

bool IFilterScreen::ApplyKeyTracking()
{
    // Starts from mBaseCutoff each time, not from mCutoff, so repeated calls do not pile one shift
    // on another. The caller holds mStateLock.
    const float c = mKeyTrackParam == -1 ? mBaseCutoff : TrackedCutoff(mBaseCutoff, mTrackedNote, mKeyTrack);
    if (c == mCutoff)
        return false;
    mCutoff = c;
    return true;
}

IFilterScreen::ValueMapping IFilterScreen::MappingOf(int32_t controlParam, int32_t plainParam)
{
    // An unbound id reads the first binding, as every lookup of the view does.
    return GetController(controlParam != -1 ? controlParam : plainParam)->GetValueMapping();
}

float IFilterScreen::NormalizedValueOf(int32_t paramId)
{
    return GetController(paramId)->GetNormalizedValue();
}

void IFilterScreen::ReadCommonAttributes(IFilterScreen& screen, const Node* element, XMLReadContext& context)
{
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const std::string nodeName(element->name(), element->name_size());
    const auto flag = [&](const char* name, bool fallback) {
        const Utils::Attribute* a = Utils::FindAttribute(name, element, style);
        return a == nullptr ? fallback : xml_tools::GetAttributeOrDefault(a, nodeName, context.mNumericConstants);
    };
    const float maximum = std::numeric_limits<float>::max();
    const bool shadows = flag("draw-shadows", true);
    const bool glow = flag("draw-glow", true);
    const float top = Utils::GetAttribute<float>("dB-scale-max", element, style, kDefaultDbMax,
                                                 context.mNumericConstants, maximum);
    const float bottom = Utils::GetAttribute<float>("dB-scale-min", element, style, kDefaultDbMin,
                                                    context.mNumericConstants, maximum);
    // The attributes are read before the lock is taken, which then covers only the stores. No
    // dirty flag is set here, so this belongs before the layout, which sets it.
    const std::lock_guard<std::mutex> lock(screen.mStateLock);
    screen.mDrawShadows = shadows;
    screen.mDrawGlow = glow;
    // An empty or reversed range keeps the axis already in place: a maximum of -80 with the
    // default minimum fails bottom < top.
    if (bottom < top && !(bottom == kDefaultDbMin && top == kDefaultDbMax))
        screen.mDbAxis = ValueMapping(bottom, top, kLinearMapping, 0.0f);
}

int32_t IFilterScreen::GetHorizontalDragParam() const
{
    return mCutoffControlParam != -1 ? mCutoffControlParam : mCutoffParam;
}

int32_t IFilterScreen::GetVerticalDragParam() const
{
    return mResonanceControlParam != -1 ? mResonanceControlParam : mResonanceParam;
}

void IFilterScreen::LayoutChildren()
{
    {
        // The block ends the lock before UpdateViewFromModel below, which takes the same mutex.
        // std::mutex is not recursive, so holding it across that call would deadlock.
        const std::lock_guard<std::mutex> lock(mStateLock);
        mViewWidth = getWidth();
        mViewHeight = getHeight();
        // Two samples per pixel of width. The maximum with 0 keeps a negative width from becoming
        // a huge unsigned size.
        const std::size_t n = static_cast<std::size_t>(std::max(0, 2 * mViewWidth));
        mFrequencies.resize(n);
        // The position runs from 0 to just below 1: a width of 400 gives 800 samples, the last one
        // at 799/800.
        for (std::size_t i = 0; i < n; ++i)
            mFrequencies[i] = mFrequencyAxis.Map(static_cast<float>(i) / static_cast<float>(n));
        mCurveDirty = true;
        // The glow buffers have the size of the old view. They are only flagged here, because
        // releasing them needs the OpenGL context, which is current in the overlay.
        mBuffersDirty = true;
    }
    // The values as they stand when the view is laid out: a view opened after the last change
    // shows them too.
    UpdateViewFromModel(-1);
    // UpdateViewFromModel repaints only for bound ids, so a view without them would otherwise not
    // show its new size.
    repaint();
}

void IFilterScreen::UpdateViewFromModel(int32_t paramId)
{
    // A refresh of the whole view reads every bound parameter, as their changes would.
    if (paramId == -1)
    {
        // Skipping -1 matters beyond saving work: passing it on would start the full refresh again
        // without end.
        for (const int32_t id : mBoundIds)
            if (id != -1)
                UpdateViewFromModel(id);
        return;
    }
    // The value is fetched before the lock is taken, which keeps this controller call out of the
    // time the overlay may have to wait.
    const float v = NormalizedValueOf(paramId);
    bool dirty = false;
    {
        const std::lock_guard<std::mutex> lock(mStateLock);
        // -1 (a refresh) never stands for an unbound role.
        if (paramId != -1 && paramId == mCutoffParam)
        {
            mBaseCutoff = mCutoffMapping.ToPlain(v);
            // ApplyKeyTracking stands first because || stops at a true left side. With the
            // operands swapped, a curve that is already dirty would skip the call and leave
            // mCutoff at its old value.
            mCurveDirty = ApplyKeyTracking() || mCurveDirty;
        }
        else if (paramId != -1 && paramId == mKeyTrackParam)
        {
            // The display value is a percentage and TrackedCutoff wants a share: 50 becomes 0.5.
            mKeyTrack = GetController(paramId)->GetValueMapping().ToPlain(v) * 0.01f;
            mCurveDirty = ApplyKeyTracking() || mCurveDirty;
        }
        else if (mFirstNoteParam != -1 && paramId >= mFirstNoteParam && paramId < mFirstNoteParam + kNoteCount)
        {
            // A key pressed is the note the curve follows; a release leaves it, as its voice
            // still sounds.
            if (v > 0.0f)
            {
                // The offset from the first note parameter is the key number: with the first id
                // 40, id 100 is note 60. In a full refresh with several keys down, the one bound
                // last is kept.
                mTrackedNote = static_cast<int>(paramId - mFirstNoteParam);
                mCurveDirty = ApplyKeyTracking() || mCurveDirty;
            }
        }
        else if (paramId != -1 && paramId == mResonanceParam)
        {
            const float r = mResonanceMapping.ToPlain(v);
            if (r != mResonance)
            {
                mResonance = r;
                mCurveDirty = true;
            }
        }
        else if (paramId != -1 && (paramId == mCutoffControlParam || paramId == mResonanceControlParam))
            return;
        else
            UpdateExtraParam(paramId, mCurveDirty);
        // Copied out so that the repaint below happens after the lock is released. It is also true
        // when an earlier change has not been drawn yet.
        dirty = mCurveDirty;
    }
    if (dirty)
        repaint();
}

// Reads and writes the shared state without locking, so the caller must hold mStateLock when other
// threads are running.
void IFilterScreen::ComputeCurve()
{
    const std::size_t n = mFrequencies.size();
    std::vector<float> response(n, 0.0f);
    ComputeResponse(mFrequencies, response);
    const float h = static_cast<float>(mViewHeight);
    const float bottom = mDbAxis.GetMinValue();
    const float top = mDbAxis.GetMaxValue();
    GLDrawing::Polyline points(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const float m = response[i];
        float y = 0.0f;
        // Points outside the axis go 10 units beyond the edge, so the thick line leaves the view
        // instead of running along its border. This also catches the minus infinity that a notch
        // gives at its centre.
        if (m < bottom)
            y = -10.0f;
        else if (m > top)
            y = h + 10.0f;
        else
            y = mDbAxis.ToNormalized(m) * h;
        // The sample index serves as x, which makes one horizontal unit half a pixel, while a
        // vertical unit is a whole one. On the default axis 0 dB lies at 80/140 of the height, so
        // at y 160 in a view 280 high.
        points[i] = {static_cast<float>(i), y};
    }
    GLDrawing::BuildThickLineStrip(points, mCurveStrip, 4.0f * GetRenderScale());
    GLDrawing::PointsToFloatArray(points, mFillPolygon);
    const float x = static_cast<float>(2 * mViewWidth);
    const float y0 = points.empty() ? 0.0f : points.front().y;
    // Adds the bottom right corner, the bottom left corner and the curve's first point again.
    // PaintResponse relies on exactly these three extra points when it takes the curve back out.
    mFillPolygon.insert(mFillPolygon.end(), {x, 0.0f, 0.0f, 0.0f, 0.0f, y0});
}

// For callers that already hold mStateLock, such as both painters; PrepareFrame would lock it a
// second time. A change cannot slip in between the computation and the clearing of the flag,
// because writers need the same lock.
bool IFilterScreen::PrepareFrameLocked()
{
    if (!mCurveDirty)
        return false;
    ComputeCurve();
    mCurveDirty = false;
    return true;
}

bool IFilterScreen::PrepareFrame()
{
    const std::lock_guard<std::mutex> lock(mStateLock);
    return PrepareFrameLocked();
}

std::vector<float> IFilterScreen::GetCurveStrip() const
{
    const std::lock_guard<std::mutex> lock(mStateLock);
    return mCurveStrip;
}

std::vector<float> IFilterScreen::GetFillPolygon() const
{
    const std::lock_guard<std::mutex> lock(mStateLock);
    return mFillPolygon;
}

bool IFilterScreen::IsCurveDirty() const
{
    const std::lock_guard<std::mutex> lock(mStateLock);
    return mCurveDirty;
}

void IFilterScreen::ReleaseGlowBuffers()
{
    // Frame buffers belong to the context that made them: released only where it is current.
    if (juce::OpenGLContext::getCurrentContext() != nullptr)
    {
        if (mGlowBuffer1 != nullptr)
            mGlowBuffer1->release();
        if (mGlowBuffer2 != nullptr)
            mGlowBuffer2->release();
    }
    // The pointers are dropped even when no context is current. A null pointer is what makes
    // DrawGlowBuffers create a buffer at the present view size.
    mGlowBuffer1.reset();
    mGlowBuffer2.reset();
}

// Runs inside PaintOpenGLOverlay, which has checked the context and the size and holds the lock.
// The sharp curve goes into the first buffer, and that texture is drawn through program 5 into the
// second. The overlay then draws the second through program 4, which completes the blur.
void IFilterScreen::DrawGlowBuffers(float x, float h, float scale)
{
    DeclarativeUI::GLRenderContext& context = *GetRenderContext();
    const int w = mViewWidth;
    const int height = mViewHeight;
    const juce::Colour fg = GetCurveColour();
    if (mGlowBuffer1 == nullptr)
    {
        mGlowBuffer1 = std::make_unique<juce::OpenGLFrameBuffer>();
        // This buffer has one pixel per view pixel across and the second has two, yet both passes
        // are given the same extent of x by h units, so the geometry needs no conversion.
        mGlowBuffer1->initialise(*context.mContext, w, height);
    }
    const uint32_t first = GLDrawing::RenderIntoFrameBuffer(
        mGlowBuffer1.get(), fg.withAlpha(static_cast<juce::uint8>(0)),
        [&] { GLDrawing::DrawVertexArray(mCurveStrip, GL_TRIANGLE_STRIP, fg); }, {0.0f, 0.0f, x, h});
    if (mGlowBuffer2 == nullptr)
    {
        mGlowBuffer2 = std::make_unique<juce::OpenGLFrameBuffer>();
        mGlowBuffer2->initialise(*context.mContext, 2 * w, height);
    }
    GLDrawing::RenderIntoFrameBuffer(
        mGlowBuffer2.get(), fg.withAlpha(static_cast<juce::uint8>(0)),
        [&] {
            context.PrepareProgram(5);
            // Uniforms are set on the program in use, so they are written only when program 5
            // exists and really became current. Otherwise the quad is still drawn, just without
            // them.
            if (juce::OpenGLShaderProgram* program = context.GetProgram(5); program != nullptr && context.GetCurrentProgram() == 5)
            {
                program->setUniform("height", h);
                program->setUniform("sourceTexture", 0);
                program->setUniform("sigma", 8.0f * scale);
                program->setUniform("glowMultiplier", 1.0f);
            }
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, first);
            GLDrawing::Batch quad;
            SetTextureQuad(quad, x, h);
            GLDrawing::Emit(quad);
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_TEXTURE_2D);
            // Ends the use of the blur program, so that later drawing does not run through it.
            context.PrepareProgram(0);
        },
        {0.0f, 0.0f, x, h});
    // The off-screen passes have their own target, so the context's scissor and viewport are set
    // again before drawing goes on in the view.
    if (context.HasClip())
    {
        const juce::Rectangle<int> clip = context.GetClip();
        const juce::Rectangle<int> viewport = context.GetViewport();
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip.getX(), clip.getY(), clip.getWidth(), clip.getHeight());
        glViewport(viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());
    }
}

void IFilterScreen::PaintOpenGLOverlay()
{
    const std::lock_guard<std::mutex> lock(mStateLock);
    // This is the place where a layout's request to drop the old buffers is carried out, as the
    // context is current here.
    if (mBuffersDirty)
    {
        mBuffersDirty = false;
        ReleaseGlowBuffers();
    }
    DeclarativeUI::GLRenderContext* context = GetRenderContext();
    if (context == nullptr || context->mContext == nullptr || mViewWidth <= 0 || mViewHeight <= 0)
        return;
    const float x = static_cast<float>(2 * mViewWidth);
    const float h = static_cast<float>(mViewHeight);
    const float scale = GetRenderScale();
    // Must come before the glow, whose first pass draws mCurveStrip.
    PrepareFrameLocked();
    const juce::Colour fg = GetCurveColour();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const bool glow = mDrawGlow;
    // The glow passes receive the extent of the view as their last argument. Without the glow the
    // projection is set here to the same units, with y rising from the bottom edge.
    if (glow)
        DrawGlowBuffers(x, h, scale);
    else
        glOrtho(0.0, x, 0.0, h, -1.0, 1.0);

    // The 0 dB line.
    const float zero = mDbAxis.ToNormalized(0.0f) * h;
    GLDrawing::Batch line;
    line.mMode = GL_QUADS;
    line.mVertices = {0.0f, zero - 1.0f, x, zero - 1.0f, x, zero, 0.0f, zero};
    line.mColours = {GetReferenceLineColour()};
    GLDrawing::Emit(line);

    // The shade under the curve, strongest at the top of the view.
    GLDrawing::FillPolygonThroughStencil(mFillPolygon, [&] {
        GLDrawing::Batch shade;
        shade.mMode = GL_QUADS;
        // The shade fades out at 15 % of the height above the bottom edge. PaintResponse ends its
        // gradient at the same place, counted from the top as 0.85 of the height.
        const float low = 0.15f * h;
        shade.mVertices = {0.0f, h, x, h, x, low, 0.0f, low};
        const juce::Colour strong = fg.withAlpha(static_cast<juce::uint8>(102));
        const juce::Colour none = fg.withAlpha(static_cast<juce::uint8>(0));
        // The colours follow the order of the vertices: the two top corners get alpha 102, which
        // is 40 % of 255, and the two lower ones are transparent.
        shade.mColours = {strong, strong, none, none};
        GLDrawing::Emit(shade);
    });

    // Creating a frame buffer can fail, so its validity is checked, and the rest of the picture is
    // drawn without the glow in that case.
    if (glow && mGlowBuffer2 != nullptr && mGlowBuffer2->isValid())
    {
        context->PrepareProgram(4);
        if (juce::OpenGLShaderProgram* program = context->GetProgram(4); program != nullptr && context->GetCurrentProgram() == 4)
        {
            program->setUniform("width", x);
            program->setUniform("sourceTexture", 0);
            program->setUniform("sigma", 8.0f * scale);
            program->setUniform("glowMultiplier", 1.0f);
        }
        GLDrawing::SetColour(juce::Colours::white);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, mGlowBuffer2->getTextureID());
        GLDrawing::Batch quad;
        SetTextureQuad(quad, x, h);
        GLDrawing::Emit(quad);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        context->PrepareProgram(0);
    }

    // The sharp curve comes after the shade and the glow so that it lies on top of them; only the
    // edge shadows cover it.
    GLDrawing::DrawVertexArray(mCurveStrip, GL_TRIANGLE_STRIP, fg);
    if (mDrawShadows)
        GLDrawing::DrawEdgeShadow(x, h, 60.0f * scale, 30.0f * scale);
}

void IFilterScreen::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The colours may be taken only once. A second pass would read back the kNoColour set below
    // and lose the curve's and the line's colours.
    if (mColoursTaken)
        return;
    mReferenceLineColour = GetBackgroundColour();
    mCurveColour = GetForegroundColour();
    mColoursTaken = true;
    SetBackgroundColour(juce::Colour(kNoColour));
    SetForegroundColour(juce::Colour(kNoColour));
}

juce::Colour IFilterScreen::GetReferenceLineColour() const
{
    return mColoursTaken ? mReferenceLineColour : GetBackgroundColour();
}

juce::Colour IFilterScreen::GetCurveColour() const
{
    return mColoursTaken ? mCurveColour : GetForegroundColour();
}

void IFilterScreen::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    // The live OpenGL frame draws the curve itself under this widget's cleared image.
    if (WantsOpenGLOverlay() && PaintsIntoOpenGLImage(g))
        return;
    PaintResponse(g);
}

void IFilterScreen::PaintResponse(juce::Graphics& g)
{
    // Takes the lock itself, so it must not be called by code that already holds it.
    const std::lock_guard<std::mutex> lock(mStateLock);
    if (mViewWidth <= 0 || mViewHeight <= 0)
        return;
    PrepareFrameLocked();
    const std::size_t n = mFillPolygon.size() / 2;
    // The polygon's points: the curve's, then the two bottom corners and its start again.
    if (n < 5)
        return;
    // Leaves off the three closing points. The check above thus guarantees at least two points of
    // the curve.
    const std::size_t points = n - 3;
    const float h = static_cast<float>(mViewHeight);
    // Drawing units are two a pixel across, y upwards from the bottom edge.
    const auto at = [&](std::size_t i) {
        // In a view 200 high, the point (800, 50) becomes (400, 150): x is halved and y is turned
        // to run downwards.
        return juce::Point<float>(0.5f * mFillPolygon[2 * i], h - mFillPolygon[2 * i + 1]);
    };
    // A point a pixel is as fine as a software picture shows; the OpenGL strip keeps two.
    juce::Path curve;
    curve.startNewSubPath(at(0));
    // Takes every second point and then the last one, so the path reaches the right end: with 800
    // points the loop stops at 798 and 799 is added after it.
    for (std::size_t i = 2; i < points; i += 2)
        curve.lineTo(at(i));
    curve.lineTo(at(points - 1));
    const juce::Colour fg = GetCurveColour();
    juce::Path under(curve);
    // Points below the axis sit at h + 10 here, so the closing edge lies lower still, at h + 20.
    // Closed at h, the path would cross itself there and fill the wrong side.
    under.lineTo(static_cast<float>(mViewWidth), h + 20.0f);
    under.lineTo(0.0f, h + 20.0f);
    under.closeSubPath();
    {
        juce::Graphics::ScopedSaveState save(g);
        g.reduceClipRegion(getLocalBounds());
        g.setGradientFill(juce::ColourGradient(fg.withAlpha(static_cast<juce::uint8>(102)), 0.0f, 0.0f,
                                               fg.withAlpha(static_cast<juce::uint8>(0)), 0.0f, 0.85f * h, false));
        g.fillPath(under);
        // Rounded so that the one-pixel line covers a whole row: in a view 200 high with the
        // default axis, 85.7 becomes 86.
        const float zero = std::round(h - mDbAxis.ToNormalized(0.0f) * h);
        g.setColour(GetReferenceLineColour());
        g.fillRect(0.0f, zero, static_cast<float>(mViewWidth), 1.0f);
        g.setColour(fg);
        g.strokePath(curve, juce::PathStrokeType(2.0f,
                                                 juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void IFilterScreen::OpenGLContextClosing()
{
    SmartComponent::OpenGLContextClosing();
    // Taken after the base class call and held for the release, since the overlay uses the same
    // buffers under this lock.
    const std::lock_guard<std::mutex> lock(mStateLock);
    ReleaseGlowBuffers();
}

IFilterScreen::DragStep IFilterScreen::TrackDrag(juce::Point<int> position)
{
    if (!mDragHorizontal && !mDragVertical)
    {
        // Horizontal is tested first, so a jump of 20 pixels both ways starts as horizontal.
        // Exactly 15 pixels is not yet enough.
        if (std::abs(position.x - mDownPosition.x) > kDragThreshold)
            mDragHorizontal = true;
        else if (std::abs(position.y - mDownPosition.y) > kDragThreshold)
            mDragVertical = true;
        else
            return {};
        // Movement is counted from here on, so the pixels spent on crossing the threshold do not
        // reach the parameter as a jump.
        mLastPosition = position;
        return {};
    }
    const int dx = position.x - mLastPosition.x;
    // Screen y grows downwards; the subtraction is turned round so that dragging up raises the
    // value.
    const int dy = mLastPosition.y - position.y;
    // The current axis is favoured. A horizontal drag stays so at dx 4 and dy 5 but turns vertical
    // at dy 6; a vertical one with dy 4 turns horizontal only at dx 6.
    const bool horizontal =
        mDragHorizontal ? std::abs(dx) >= std::abs(dy) - 1 : std::abs(dx) >= std::abs(dy) + 2;
    mDragHorizontal = horizontal;
    mDragVertical = !horizontal;
    mLastPosition = position;
    return horizontal ? DragStep{GetHorizontalDragParam(), dx} : DragStep{GetVerticalDragParam(), dy};
}

void IFilterScreen::mouseDown(const juce::MouseEvent& e)
{
    // Kept for two uses: the threshold in TrackDrag and the place to which mouseUp returns the
    // pointer.
    mDownPosition = e.getPosition();
    mDragHorizontal = false;
    mDragVertical = false;
    // Lets a drag go on past the edge of the monitor, as a full sweep takes 750 pixels.
    e.source.enableUnboundedMouseMovement(true);
}

void IFilterScreen::mouseDrag(const juce::MouseEvent& e)
{
    const DragStep step = TrackDrag(e.getPosition());
    // A screen that binds neither parameter of an axis edits nothing on it.
    if (step.mParam == -1 || step.mPixels == 0)
        return;
    // Adds to the parameter's present value, so no value has to be remembered from the press: 75
    // pixels add 0.1. The clamp below holds the result at the ends of the range.
    const float value = NormalizedValueOf(step.mParam) + static_cast<float>(step.mPixels) * kDragPerPixel;
    SetParamNormalizedValue(step.mParam, std::clamp(value, 0.0f, 1.0f), true);
}

void IFilterScreen::mouseUp(const juce::MouseEvent& e)
{
    mDragHorizontal = false;
    mDragVertical = false;
    e.source.enableUnboundedMouseMovement(false);
    // Done after the unbounded mode has ended, so the pointer reappears where the drag began.
    juce::Desktop::setMousePosition(localPointToGlobal(mDownPosition));
}
}
