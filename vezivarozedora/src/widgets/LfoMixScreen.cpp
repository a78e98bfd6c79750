/*
 * Draws the sum of up to three switched oscillator waves over one period. Parameter changes arrive
 * in UpdateViewFromModel, which folds them into the bit mask mWaves and asks for a repaint when
 * the mask differs. PaintBackground then samples CurveY once per pixel column, and CurveY takes
 * its scale from RangeOf and its height from ValueAt. PaintBackground works out the zero line from
 * the same margin and range, so the two calculations must change together.
 */
#include "vezivarozedora/src/widgets/LfoMixScreen.h"

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

const std::array<const char*, 3> LfoMixScreen::kRoleNames = {"Saw", "Square", "Triangle"};

namespace
{
// Runs parallel to kRoleNames and mRoleParams: index r means the same wave in all three, so a new
// order must be applied to each.
constexpr unsigned kRoleWaves[] = {LfoMixScreen::kSaw, LfoMixScreen::kSquare, LfoMixScreen::kTriangle};
// Room above and below the curve, as a share of the height.
constexpr float kMargin = 0.12f;
constexpr juce::uint32 kNoColour = 0x00FFFFFFu;
}

LfoMixScreen::LfoMixScreen(const std::string& name, IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& ids, const std::vector<std::string>& names)
    : SmartComponent(name), IViewControlled(generator, ids, this)
{
    // Ids and names pair up by position, as far as the shorter list reaches. A name that matches
    // no role is ignored, and a repeated name leaves its last id.
    for (std::size_t i = 0; i < ids.size() && i < names.size(); ++i)
        for (std::size_t r = 0; r < kRoleNames.size(); ++r)
            if (names[i] == kRoleNames[r])
                mRoleParams[r] = ids[i];
}

LfoMixScreen::~LfoMixScreen() = default;

std::unique_ptr<SmartComponent> LfoMixScreen::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    return std::make_unique<LfoMixScreen>(request.mComponentName, &request.mBuilder, parameters.mIds,
                                          parameters.mNames);
}

float LfoMixScreen::ValueAt(float phase, unsigned waves)
{
    const float g = std::clamp(phase, 0.0f, 1.0f);
    // The ramp falls from +1 to -1 over the period; the first half is the triangle's rising
    // half, with the square low.
    const float ramp = 1.0f - 2.0f * g;
    const bool firstHalf = g < 0.5f;
    // Rises from -1 to 0 and falls back to -1, so the + 0.5 and * 0.8 below centre it on zero,
    // between -0.4 and 0.4. With all three waves on, phase 0.5 gives 0.5 + 1 + 0.4 = 1.9.
    const float triangle = firstHalf ? 2.0f * g - 1.0f : ramp;
    float sum = 0.0f;
    if ((waves & kSaw) != 0)
        sum += (-ramp + 1.0f) * 0.5f;
    if ((waves & kSquare) != 0)
        sum += firstHalf ? 0.0f : 1.0f;
    if ((waves & kTriangle) != 0)
        sum += (triangle + 0.5f) * 0.8f;
    return sum;
}

std::pair<float, float> LfoMixScreen::RangeOf(unsigned waves)
{
    // Every wave is linear within each half, so the ends of the halves bound it.
    float low = 0.0f;
    float high = 0.0f;
    bool first = true;
    // 0.4999999 samples the end of the first half just before the square jumps, since ValueAt
    // counts 0.5 itself to the second half.
    for (const float g : {0.0f, 0.25f, 0.4999999f, 0.5f, 0.75f, 1.0f})
    {
        const float v = ValueAt(g, waves);
        low = first ? v : std::min(low, v);
        high = first ? v : std::max(high, v);
        first = false;
    }
    return {low, high};
}

float LfoMixScreen::CurveY(int column) const
{
    // Dividing by the last column's index puts phase 1 on the right edge; the max keeps the
    // divisor from being 0 at a width of 1.
    const float width = static_cast<float>(std::max(1, getWidth() - 1));
    const float height = static_cast<float>(getHeight());
    auto [low, high] = RangeOf(mWaves);
    // The zero line is always in view.
    low = std::min(low, 0.0f);
    high = std::max(high, 0.0f);
    // With no wave on the range is 0 and could not be divided by; -1 to 1 puts the flat curve at
    // half height, where PaintBackground draws the zero line.
    if (high - low < 1e-6f)
    {
        low = -1.0f;
        high = 1.0f;
    }
    const float v = ValueAt(static_cast<float>(column) / width, mWaves);
    const float top = kMargin * height;
    const float band = height - 2.0f * top;
    // The highest value lands on the top margin. At height 100 with the saw alone, phase 0.5 gives
    // 12 + 0.5 * 76 = 50.
    return top + (high - v) / (high - low) * band;
}

void LfoMixScreen::UpdateViewFromModel(int32_t paramId)
{
    unsigned waves = mWaves;
    for (std::size_t r = 0; r < mRoleParams.size(); ++r)
    {
        // -1 marks an unbound role, which must not match a call made with -1 and ask for a
        // controller of that id.
        if (mRoleParams[r] == -1 || mRoleParams[r] != paramId)
            continue;
        if (GetController(paramId)->GetNormalizedValue() > 0.5f)
            waves |= kRoleWaves[r];
        else
            waves &= ~kRoleWaves[r];
    }
    if (waves != mWaves)
    {
        mWaves = waves;
        repaint();
    }
}

void LfoMixScreen::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // A second run would take the transparent colour set below as the curve's colour.
    if (mColourTaken)
        return;
    mCurveColour = GetForegroundColour();
    mColourTaken = true;
    SetForegroundColour(juce::Colour(kNoColour));
}

juce::Colour LfoMixScreen::GetCurveColour() const
{
    return mColourTaken ? mCurveColour : GetForegroundColour();
}

void LfoMixScreen::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const int width = getWidth();
    if (width < 2 || getHeight() < 2)
        return;
    juce::Colour colour = GetCurveColour();
    if (colour.isTransparent())
        colour = juce::Colours::white;
    if (!isEnabled())
        colour = colour.withMultipliedAlpha(0.4f);

    // The zero line: where a curve of only 0 would lie.
    const unsigned waves = mWaves;
    auto [low, high] = RangeOf(waves);
    low = std::min(low, 0.0f);
    high = std::max(high, 0.0f);
    const float height = static_cast<float>(getHeight());
    const float top = kMargin * height;
    const float band = height - 2.0f * top;
    const float zero = high - low < 1e-6f ? height * 0.5f : top + high / (high - low) * band;
    g.setColour(colour.withMultipliedAlpha(0.35f));
    g.fillRect(0.0f, std::round(zero) - 0.5f, static_cast<float>(width), 1.0f);

    juce::Path curve;
    juce::Path fill;
    // The fill starts and ends on the zero line, so parts of the curve below zero are shaded up to
    // it and parts above down to it.
    fill.startNewSubPath(0.0f, zero);
    for (int x = 0; x < width; ++x)
    {
        const float y = CurveY(x);
        if (x == 0)
            curve.startNewSubPath(0.0f, y);
        else
            curve.lineTo(static_cast<float>(x), y);
        fill.lineTo(static_cast<float>(x), y);
    }
    fill.lineTo(static_cast<float>(width - 1), zero);
    fill.closeSubPath();
    g.setColour(colour.withMultipliedAlpha(0.22f));
    g.fillPath(fill);
    g.setColour(colour);
    g.strokePath(curve, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
}
