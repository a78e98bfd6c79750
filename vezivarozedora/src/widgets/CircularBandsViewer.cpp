/*
 * Shows band values as a closed smooth curve around the centre, filled with a gradient and
 * outlined through OpenGL. The message thread copies values, size and scale under mStateLock and
 * marks the curve dirty; the overlay takes the same lock, rebuilds the vertices if needed and
 * draws them. PrepareFrame, RebuildCurve and DrawFrame take no lock of their own and rely on the
 * one PaintOpenGLOverlay holds.
 */
#include "vezivarozedora/src/widgets/CircularBandsViewer.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Velmora::VeziVarozedOra
{
using namespace juce::gl;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr double kPi = 3.141592653589793;
constexpr float kMaxBands = 4096.0f;
}

CircularBandsViewer::CircularBandsViewer(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator, uint64_t bands,
                                         juce::Colour colour, const std::vector<std::string>& bandNames,
                                         const std::vector<int32_t>& ids, const std::vector<std::string>& names)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, bandNames.size(), bandNames, ids, names),
      mCurveColour(colour),
      mNbBands(bands)
{
    SetWantsOpenGLOverlay(true);
    // Each spoke sits in the middle of its sector: four bands lie at 45, 135, 225 and 315 degrees.
    // The division needs a band count above zero, which Create ensures by refusing fewer than 4.
    const float sector = kTwoPi / static_cast<float>(bands);
    const float half = static_cast<float>(kPi / static_cast<double>(bands));
    mSpokeAngles.resize(bands);
    for (uint64_t j = 0; j < bands; ++j)
        mSpokeAngles[j] = sector * static_cast<float>(j) + half;
    mValues.assign(bands, 0.0f);
}

CircularBandsViewer::~CircularBandsViewer() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> CircularBandsViewer::Create(const DeclarativeUI::WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const auto* element = request.mElement;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    // The reader refuses counts above the limit: a float beyond the range of the count would
    // not convert, and every band is a parameter binding.
    const float count = Utils::GetAttribute<float>("nb-bands", element, style, 0.0f, context.mNumericConstants,
                                                   kMaxBands);
    // Negative or NaN counts are below 4 as well.
    if (!(count >= 4.0f))
        VELMORA_THROW(request.mComponentName + ": You must have at least 4 bands");
    // The conversion drops any fraction, so 4.7 gives 4 bands.
    const uint64_t bands = static_cast<uint64_t>(count);
    // Opaque red is used when neither the element nor its style gives a curve colour.
    juce::Colour colour(0xFFFF0000u);
    if (const Utils::Attribute* a = Utils::FindAttribute("curve-color", element, style); a != nullptr)
        colour = VColour::GetColourFromAttribute(a, context);
    std::vector<std::string> bandNames;
    for (uint64_t i = 0; i < bands; ++i)
        bandNames.push_back("Band" + std::to_string(i));
    return std::make_unique<CircularBandsViewer>(request.mComponentName, &request.mBuilder, bands, colour, bandNames,
                                                 parameters.mIds, parameters.mNames);
}

// The id is ignored: a change to one parameter reads every band again.
void CircularBandsViewer::UpdateViewFromModel(int32_t /*paramId*/)
{
    // The values are read here, on the message thread; the overlay only uses the copies.
    std::vector<float> values(mNbBands, 0.0f);
    // Bands without a bound parameter (-1) keep the value 0.
    for (uint64_t i = 0; i < mNbBands && i < mRoleIds.size(); ++i)
        if (mRoleIds[i] != -1)
            values[i] = GetController(mRoleIds[i])->GetNormalizedValue();
    {
        // Held just for the swap; the controllers have already been read, so the overlay isn't
        // kept waiting on them.
        const std::lock_guard<std::mutex> lock(mStateLock);
        mValues = std::move(values);
        mCurveDirty = true;
    }
    repaint();
}

void CircularBandsViewer::LayoutChildren()
{
    const float scale = GetRenderScale();
    {
        const std::lock_guard<std::mutex> lock(mStateLock);
        mWidth = static_cast<float>(getWidth());
        mHeight = static_cast<float>(getHeight());
        mRenderScale = scale;
    }
    // Called after the lock is released, since it locks the same non-recursive mutex and would
    // otherwise deadlock. It also marks the curve dirty, so that the vertices follow the new size.
    UpdateViewFromModel(-1);
}

void CircularBandsViewer::RebuildCurve()
{
    ++mRebuilds;
    const uint64_t n = mNbBands;
    const float cx = mWidth / 2.0f;
    const float cy = mHeight / 2.0f;
    const float m = std::min(mWidth, mHeight);
    // Standard handle length for approximating a circular arc of 2 pi / n with one cubic, per unit
    // of radius; about 0.552 for four bands. Equal values therefore give a nearly perfect circle.
    const float handle = (4.0f / 3.0f) * std::tan(static_cast<float>(kPi / (2.0 * static_cast<double>(n))));
    std::vector<juce::Point<float>> p(n);
    std::vector<juce::Point<float>> tangent(n);
    std::vector<float> k(n);
    float sum = 0.0f;
    for (uint64_t i = 0; i < n; ++i)
    {
        const float v = mValues[i];
        sum += v;
        // Values from 0 to 1 map to radii from 0.035 m to 0.46 m: 7 to 92 when the shorter side is
        // 200. A silent band thus keeps a small radius, and a full one stays inside the background
        // disc of 0.5 m.
        const float r = v * 0.425f * m + 0.035f * m;
        const float a = mSpokeAngles[i];
        p[i] = {cx + r * std::sin(a), cy - r * std::cos(a)};
        // The direction in which the point moves as the angle grows. Neighbouring segments share
        // it at their common point, which keeps the curve free of corners there.
        tangent[i] = {std::cos(a), std::sin(a)};
        k[i] = r * handle;
    }
    std::vector<GLDrawing::BezierSegment> segments(n);
    for (uint64_t i = 0; i < n; ++i)
    {
        // The last band joins the first, closing the curve.
        const uint64_t j = (i + 1) % n;
        const juce::Point<float> c1 = p[i] + tangent[i] * k[i];
        const juce::Point<float> c2 = p[j] - tangent[j] * k[j];
        segments[i] = {p[i].x, p[i].y, c1.x, c1.y, c2.x, c2.y, p[j].x, p[j].y};
    }
    GLDrawing::Polyline line;
    GLDrawing::FlattenBezierSegments(segments, line);
    GLDrawing::BuildThickLineStrip(line, mCurveVertices, 2.0f * mRenderScale);
    const float mean = sum / static_cast<float>(n);
    const float d = mean - 1.0f;
    // Lifts low averages: a mean of 0 gives 0, 0.5 gives 0.875 and 1 gives 1.
    mLevel = d * d * d + 1.0f;
}

bool CircularBandsViewer::PrepareFrame()
{
    // Frames with unchanged values and size reuse the stored vertices; the result tells whether
    // they were rebuilt.
    if (!mCurveDirty)
        return false;
    RebuildCurve();
    mCurveDirty = false;
    return true;
}

// Two cubic halves that meet at 0.5, flat near 0 and 1.
float CircularBandsViewer::EaseInOut(float level)
{
    if (level < 0.5f)
        return 4.0f * level * level * level;
    const float d = level - 1.0f;
    return 4.0f * d * d * d + 1.0f;
}

juce::uint8 CircularBandsViewer::AlphaOf(float x)
{
    if (x <= 0.0f)
        return 0;
    if (x >= 1.0f)
        return 255;
    // The two exits above keep the product between 0 and 255, so the cast can't wrap.
    return static_cast<juce::uint8>(std::nearbyint(255.0f * x));
}

void CircularBandsViewer::DrawFrame()
{
    PrepareFrame();
    const float w = mWidth;
    const float h = mHeight;
    // Maps one unit to one unit of the component's size, the coordinates the curve vertices are
    // stored in.
    GLDrawing::Call("projection", [&] {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, static_cast<double>(w), 0.0, static_cast<double>(h), -1.0, 1.0);
    });
    const float radius = std::min(w, h) * 0.5f;
    // A level of 0.875 eases to about 0.992, giving the fill alphas 202 and 25, while the outline
    // takes the uneased level and gets 223.
    const float e = EaseInOut(mLevel);
    GLDrawing::FillPolygonThroughStencil(mCurveVertices, [&] {
        GLDrawing::DrawArcBand(40, {w / 2.0f, h / 2.0f}, radius, mCurveColour.withAlpha(AlphaOf(0.8f * e)), 0.0f,
                               mCurveColour.withAlpha(AlphaOf(0.1f * e)), 0.0f, kTwoPi);
    });
    // Drawn after the fill so that the outline lies on top of it.
    if (!mCurveVertices.empty())
        GLDrawing::DrawVertexArray(mCurveVertices, GL_TRIANGLE_STRIP, mCurveColour.withAlpha(AlphaOf(mLevel)));
}

void CircularBandsViewer::PaintOpenGLOverlay()
{
    // Held for the whole frame, because the drawing reads the size, values and vertices
    // throughout.
    const std::lock_guard<std::mutex> lock(mStateLock);
    DeclarativeUI::GLRenderContext* context = GetRenderContext();
    // An empty size would give glOrtho a range of zero width, which it rejects.
    if (context == nullptr || context->mContext == nullptr || mWidth <= 0.0f || mHeight <= 0.0f)
        return;
    // Without blending, the alphas that carry the level would have no visible effect.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawFrame();
}
}
