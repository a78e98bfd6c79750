/*
 * Reads a level bar's colours and sizes from attributes and paints the bar as consecutive coloured
 * segments. InitFromAttributes converts decibel thresholds into the level units that painting
 * compares with, and NeedsRepaint decides whether a change of level would show. PaintBackground
 * walks the zones and gives each stretch to PaintSegment as fractions of the bar's length, which
 * become pixels there. Segments must be painted from the start of the bar onwards, because the
 * first one also lays down the background.
 */
#include "vezivarozedora/src/widgets/SoftVuMeter.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
int Pixels(double value)
{
    return Utils::TruncateToCoordinate(value);
}

// The children of that name of the element, else of its style.
std::vector<const IVuMeter::Node*> ChildrenNamed(const IVuMeter::Node* element, const IVuMeter::Node* style,
                                                 const char* name)
{
    // Element and style are never mixed: one match in the element hides all those of the style.
    // Either pointer may be null, and document order is kept.
    std::vector<const IVuMeter::Node*> found;
    for (const IVuMeter::Node* holder : {element, style})
    {
        if (holder == nullptr)
            continue;
        for (const auto* child = holder->first_node(name); child != nullptr; child = child->next_sibling(name))
            found.push_back(child);
        if (!found.empty())
            break;
    }
    return found;
}
}

SoftVuMeter::SoftVuMeter(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId)
    : IVuMeter(name, generator, paramId)
{
}

std::unique_ptr<SmartComponent> SoftVuMeter::Create(const WidgetRequest& request)
{
    // Its colour zones are children of the element, not components.
    request.mChildren = false;
    return CreateBound(request, [&request](int32_t paramId) {
        return std::make_unique<SoftVuMeter>(request.mComponentName, &request.mBuilder, paramId);
    });
}

void SoftVuMeter::InitFromAttributes(const Node* element, XMLReadContext& context)
{
    IVuMeter::InitFromAttributes(element, context);
    const Node* style = StyleOf(element, context);
    const auto& numbers = context.mNumericConstants;
    const auto number = [&](const char* name, float byDefault) {
        return static_cast<float>(
            Utils::GetAttribute<double>(name, element, style, static_cast<double>(byDefault), numbers, DBL_MAX));
    };
    mBacklight = number("backlight", 0.0f);
    mGlow = number("glow", 0.0f);
    mSeparationThickness = number("separation-thickness", 1.0f);
    const auto zone = [&](const Node* child) {
        const juce::Colour colour = VColour::GetColourAttribute("color", child, nullptr, context, GetName());
        const double db = Utils::GetAttribute<double>("threshold", child, nullptr, 0.0, numbers, DBL_MAX);
        // Decibels become a linear gain before MapLevel puts them on the meter's scale: 0 dB gives
        // 1.0 and -20 dB gives 0.1. A child without a threshold counts as 0 dB.
        return Zone{MapLevel(static_cast<float>(std::pow(10.0, db * 0.05))), colour};
    };
    mZones.clear();
    for (const Node* child : ChildrenNamed(element, style, "optionnalcolor"))
        mZones.push_back(zone(child));
    const std::vector<const Node*> clip = ChildrenNamed(element, style, "optionnalclippingcolor");
    if (!clip.empty())
    {
        // Only the first clipping child counts. Without one, the initial kNoColour keeps clipping
        // off in PaintBackground.
        const Zone z = zone(clip.front());
        mClipThreshold = z.mThreshold;
        mClipColour = z.mColour;
    }
}

bool SoftVuMeter::NeedsRepaint(float a, float b, bool)
{
    if (b == 0.0f && a != 0.0f)
        return true;
    // A pixel along the bar, whichever way it runs: counted across a horizontal bar's height, a
    // change of up to an eighth of an 8 px high bar's length was never drawn.
    const auto L = static_cast<float>(mVertical ? getHeight() : getWidth());
    // Both tests must hold: the levels have to land on different pixels, and their difference must
    // exceed rounding noise. On a 200 px bar, 0.25 and 0.5 give pixels 50 and 100, which asks for
    // a repaint.
    return Pixels(L * a) != Pixels(L * b) && std::fabs(a - b) > 0.00001f;
}

juce::Rectangle<int> SoftVuMeter::Band() const
{
    const int W = getWidth();
    const int H = getHeight();
    if (mVertical)
    {
        // mGlow is the share of the width left free on each side: 0.25 of 20 px keeps a 10 px band
        // with 5 px margins.
        const int w = Pixels((1.0f - 2.0f * mGlow) * static_cast<float>(W));
        return {(W - w) / 2, 0, w, H};
    }
    const int h = Pixels((1.0f - 2.0f * mGlow) * static_cast<float>(H));
    return {0, (H - h) / 2, W, h};
}

bool SoftVuMeter::Flipped() const
{
    // Coordinates grow rightwards and downwards, so a vertical bar that fills from the bottom
    // needs mirroring and a horizontal one that fills from the left doesn't; mInvert swaps both
    // cases.
    return mVertical != mInvert;
}

void SoftVuMeter::FillAlongBar(juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
{
    if (mBacklight <= 0.0f)
    {
        g.setColour(colour);
        g.fillRect(area);
        return;
    }
    const auto lift = [this](juce::uint8 channel) {
        // Shrinks the channel's distance from 255: with a backlight of 1, channel 55 becomes 255 -
        // 200 / 2 = 155, and 255 stays as it is.
        return static_cast<juce::uint8>(
            Pixels(255.0f - (255.0f - static_cast<float>(channel)) / (mBacklight + 1.0f)));
    };
    const juce::Colour middle = juce::Colour::fromRGBA(lift(colour.getRed()), lift(colour.getGreen()),
                                                       lift(colour.getBlue()), colour.getAlpha());
    const auto r = area.toFloat();
    juce::ColourGradient gradient = mVertical ? juce::ColourGradient(colour, r.getBottomLeft(), colour, r.getBottomRight(), false)
                                              : juce::ColourGradient(colour, r.getBottomLeft(), colour, r.getTopLeft(), false);
    gradient.addColour(0.5, middle);
    g.setGradientFill(gradient);
    g.fillRect(area);
}

void SoftVuMeter::PaintSegment(juce::Graphics& g, float f, float t, juce::Colour colour, bool first)
{
    const int W = getWidth();
    const int H = getHeight();
    const auto L = static_cast<float>(mVertical ? H : W);
    const juce::Rectangle<int> band = Band();
    if (Flipped())
    {
        // Mirroring reverses the order of the ends: 0.25 to 0.5 becomes 0.75 to 0.5, so the start
        // is taken as the smaller end below.
        f = 1.0f - f;
        t = 1.0f - t;
    }
    const float s = mSeparationThickness;
    const float o = first ? 0.0f : s / 2.0f;
    const int a = Pixels(L * f - o);
    const int b = Pixels(L * t + s / 2.0f);
    const int start = std::min(a, b);
    const int length = std::max(0, std::abs(b - a));
    const juce::Rectangle<int> segment = mVertical ? juce::Rectangle<int>(band.getX(), start, band.getWidth(), length)
                                                   : juce::Rectangle<int>(start, band.getY(), length, band.getHeight());
    {
        // Scoped so that the rounded clip ends with this block; the glow below reaches outside the
        // band and would be cut off.
        juce::Graphics::ScopedSaveState saved(g);
        const float radius = GetCornerSizePixels();
        if (radius > 0.0f)
        {
            juce::Path rounded;
            rounded.addRoundedRectangle(band.toFloat(), radius);
            g.reduceClipRegion(rounded);
        }
        // Fills the whole band, so it would wipe out any segment painted earlier. It happens at
        // level 0 too, since PaintBackground sends a first segment in any case.
        if (first)
        {
            g.setColour(GetBackgroundColour());
            g.fillRect(band);
        }
        FillAlongBar(g, segment, colour);
    }
    if (mGlow > 0.0f)
    {
        const juce::Colour edge = juce::Colours::transparentBlack;
        const juce::Colour glow =
            colour.withAlpha(static_cast<juce::uint8>(std::min(255L, std::lround(colour.getAlpha() * 0.2))));
        const juce::Rectangle<int> area = mVertical ? juce::Rectangle<int>(0, segment.getY(), W, segment.getHeight())
                                                    : juce::Rectangle<int>(segment.getX(), 0, segment.getWidth(), H);
        const auto r = area.toFloat();
        juce::ColourGradient gradient = mVertical ? juce::ColourGradient(edge, r.getTopLeft(), edge, r.getTopRight(), false)
                                                  : juce::ColourGradient(edge, r.getTopLeft(), edge, r.getBottomLeft(), false);
        // The two stops lie on the band's edges, so the glow is even over the band and fades out
        // across the margins that Band left free.
        gradient.addColour(static_cast<double>(mGlow), glow);
        gradient.addColour(static_cast<double>(1.0f - mGlow), glow);
        g.setGradientFill(gradient);
        g.fillRect(area);
    }
}

void SoftVuMeter::PaintBackground(juce::Graphics& g)
{
    const float v = std::clamp(mLevel, 0.0f, 1.0f);
    const float p = std::clamp(mPeakLevel, 0.0f, 1.0f);
    // Clipping follows the peak, not the level, and recolours the whole bar, zones included.
    const bool clipping = p >= mClipThreshold && mClipColour.getARGB() != kNoColour;
    const juce::Colour c0 = clipping ? mClipColour : GetForegroundColour();

    float from = 0.0f;
    juce::Colour colour = c0;
    for (std::size_t z = 0;; ++z)
    {
        // Each pass paints up to the next threshold, or up to the level and stops. With thresholds
        // 0.5 and 0.8 and a level of 0.9, the stretches are 0 to 0.5 in the first colour, 0.5 to
        // 0.8 in zone 0's and 0.8 to 0.9 in zone 1's. Thresholds need to ascend: nothing sorts
        // them, and the first one not exceeded ends the walk.
        const bool toZone = z < mZones.size() && v > mZones[z].mThreshold;
        const float to = toZone ? mZones[z].mThreshold : v;
        PaintSegment(g, from, to, colour, z == 0);
        if (!toZone)
            break;
        from = to;
        colour = clipping ? mClipColour : mZones[z].mColour;
    }

    if (!mShowPeak || !(p > mLevel))
        return;
    juce::Colour peakColour = c0;
    for (const Zone& zone : mZones)
    {
        if (!(zone.mThreshold < p))
            break;
        peakColour = zone.mColour;
    }
    const auto L = static_cast<float>(mVertical ? getHeight() : getWidth());
    const int c = Pixels(mPeakCursorRatio * L);
    const float q = Flipped() ? 1.0f - p : p;
    // Centres the cursor on the peak: 4 px thick at pixel 150, it starts at 148.
    const int start = Pixels(q * L) - c / 2;
    const juce::Rectangle<int> band = Band();
    FillAlongBar(g, mVertical ? juce::Rectangle<int>(band.getX(), start, band.getWidth(), c)
                              : juce::Rectangle<int>(start, band.getY(), c, band.getHeight()),
                 peakColour);
}
}
