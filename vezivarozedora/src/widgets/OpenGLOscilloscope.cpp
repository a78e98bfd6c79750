/*
 * Turns the sampled display buffer into point lists and draws them as six colour-graded quad
 * strips in the OpenGL pass. BuildGeometry makes the lists without touching OpenGL, BuildStrip
 * pairs two of them into quads, and PaintOpenGLOverlay picks the pairs and their alphas. Lists
 * that form a strip must gain their points together, because BuildStrip matches them by index and
 * returns an empty batch when the lengths differ.
 */
#include "vezivarozedora/src/widgets/OpenGLOscilloscope.h"

#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
using namespace juce::gl;

namespace
{
juce::Colour Glow(juce::uint8 alpha)
{
    // The casts select the constructor taking 8-bit channels; plain integers would not match one
    // overload clearly.
    return juce::Colour(static_cast<juce::uint8>(70), static_cast<juce::uint8>(255), static_cast<juce::uint8>(198),
                        alpha);
}
}

OpenGLOscilloscope::OpenGLOscilloscope(const std::string& name, IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& paramIds)
    : Oscilloscope(name, generator, paramIds)
{
    SetWantsOpenGLOverlay(true);
}

OpenGLOscilloscope::~OpenGLOscilloscope() = default;

std::unique_ptr<SmartComponent> OpenGLOscilloscope::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    auto widget = std::make_unique<OpenGLOscilloscope>(request.mComponentName, &request.mBuilder, parameters.mIds);
    // Without the attribute the widget keeps its default zoom. atof yields 0 for text that does
    // not begin with a number.
    if (const auto* zoom = UIBuilderUtils::FindAttribute("zoom", request.mElement, nullptr))
        widget->SetZoom(static_cast<float>(std::atof(zoom->value())));
    return widget;
}

void OpenGLOscilloscope::PaintBackground(juce::Graphics& g)
{
    // Calls SmartComponent directly and so bypasses any painting Oscilloscope does here; the curve
    // itself comes from the overlay pass.
    SmartComponent::PaintBackground(g);
}

float OpenGLOscilloscope::LineHalfWidth(float resolutionScale)
{
    // Scale 1 gives 3.4; at scale 0.4 the product is 1.36 and the floor of 1.5 applies.
    return std::max(3.4f * resolutionScale, 1.5f);
}

OpenGLOscilloscope::Geometry OpenGLOscilloscope::BuildGeometry(const std::vector<float>& v, int width, int height,
                                                               float z, float resolutionScale)
{
    Geometry out;
    // Integer division first: heights 100 and 101 both put the midline at 50, with a glow margin f
    // of 15 and a band margin g of 5.
    const auto c = static_cast<float>(height / 2);
    const float f = 0.3f * c;
    const float g = 0.1f * c;
    const float d = LineHalfWidth(resolutionScale);
    // Widths below 15 give no glow sections: only the closing points.
    const int n = width / 15;
    // Every list starts on the midline at x 0, whatever the first sample is.
    out.mCentre.push_back({0.0f, c});
    out.mUpper.push_back({0.0f, c + g});
    out.mLower.push_back({0.0f, c - g});
    out.mEdgeUp.push_back({0.0f, c + d});
    out.mEdgeDown.push_back({0.0f, c - d});
    out.mGlowTop.push_back({0.0f, c + f});
    out.mGlowBottom.push_back({0.0f, c - f});
    out.mMarkers.push_back({0.0f, c});
    // Reads outside the buffer count as 0, so a short or empty buffer continues as a flat midline.
    const auto value = [&](int i)
    { return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : 0.0f; };
    float highest = c;
    float lowest = c;
    for (int u = 1; u <= width - 2; ++u)
    {
        const float y = c + c * value(u) * z;
        const float y2 = c + c * value(u + 1) * z;
        const float s = y2 - y;
        // (-k * s, k) is the unit normal of the segment to the next sample, which keeps the line
        // body equally thick on slopes. With s = 1 and d = 3.4 the edge points lie about 2.4 away
        // in both x and y.
        const float k = 1.0f / std::sqrt(s * s + 1.0f);
        const auto x = static_cast<float>(u);
        out.mCentre.push_back({x, y});
        out.mUpper.push_back({x, y + g});
        out.mLower.push_back({x, y - g});
        out.mEdgeUp.push_back({x - k * s * d, y + k * d});
        out.mEdgeDown.push_back({x + k * s * d, y - k * d});
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
        // Closes a glow section every n columns. At width 300 n is 20, so sections close at u =
        // 19, 39 and so on up to 279, with their points placed 10 columns back at 9, 29 and so on.
        if (n > 0 && u % n == n - 1)
        {
            const int xm = u - n / 2;
            out.mGlowTop.push_back({static_cast<float>(xm), highest + f});
            out.mGlowBottom.push_back({static_cast<float>(xm), lowest - f});
            out.mMarkers.push_back({static_cast<float>(xm), c + c * value(xm) * z});
            // The next section starts from the current sample, so neighbouring sections share
            // their boundary value.
            highest = y;
            lowest = y;
        }
    }
    // The glow lists are closed at the last column with the range still open; the marker takes the
    // middle of that range instead of a sample.
    const auto last = static_cast<float>(width - 1);
    out.mGlowTop.push_back({last, highest + f});
    out.mGlowBottom.push_back({last, lowest - f});
    out.mMarkers.push_back({last, (highest + lowest) / 2.0f});
    return out;
}

GLDrawing::Batch OpenGLOscilloscope::BuildStrip(const GLDrawing::Polyline& a, juce::Colour colourA,
                                                const GLDrawing::Polyline& b, juce::Colour colourB)
{
    GLDrawing::Batch batch;
    batch.mMode = GL_QUADS;
    if (a.size() != b.size() || a.size() < 2)
        return batch;
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
    {
        // The corners run around the quad, along a backwards and along b forwards; swapping one
        // pair would make the quad cross itself. The colours below follow the same order.
        batch.mVertices.insert(batch.mVertices.end(),
                               {a[i + 1].x, a[i + 1].y, a[i].x, a[i].y, b[i].x, b[i].y, b[i + 1].x, b[i + 1].y});
        batch.mColours.insert(batch.mColours.end(), {colourA, colourA, colourB, colourB});
    }
    return batch;
}

void OpenGLOscilloscope::PaintOpenGLOverlay()
{
    GLRenderContext* context = GetRenderContext();
    if (!GLDrawing::CanDrawOverlay(context))
        return;
    const int w = getWidth();
    const int h = getHeight();
    const float scale = context != nullptr ? context->mRenderScale : 1.0f;
    GLDrawing::SetOverlayProjection(0.0, w, 0.0, h, -10.0, 10.0, true);
    const Geometry geometry = BuildGeometry(mDisplayBuffer, w, h, mZoom, scale);
    // Drawn in this order, so the wide faint glow comes first and the line body, opaque at its
    // centre, ends on top. Alpha 0 on the outer lists lets the glow and the band fade out.
    const struct
    {
        const GLDrawing::Polyline* a;
        juce::uint8 alphaA;
        const GLDrawing::Polyline* b;
        juce::uint8 alphaB;
    } strips[] = {
        {&geometry.mGlowTop, 0, &geometry.mMarkers, 20},    {&geometry.mGlowBottom, 0, &geometry.mMarkers, 20},
        {&geometry.mUpper, 0, &geometry.mCentre, 51},       {&geometry.mLower, 0, &geometry.mCentre, 51},
        {&geometry.mEdgeUp, 13, &geometry.mCentre, 255},    {&geometry.mEdgeDown, 13, &geometry.mCentre, 255},
    };
    for (const auto& strip : strips)
    {
        const GLDrawing::Batch batch = BuildStrip(*strip.a, Glow(strip.alphaA), *strip.b, Glow(strip.alphaB));
        // Lists with fewer than two points give no quads, as the line lists do in a widget one
        // pixel wide.
        if (!batch.mVertices.empty())
            GLDrawing::Emit(batch);
    }
}
}
