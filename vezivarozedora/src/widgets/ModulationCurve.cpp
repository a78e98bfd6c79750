/*
 * Turns pointer drags on a three-handle curve into normalised parameter writes, and paints the
 * curve from what the parameters hold. SelectPoint picks a handle and opens its edits, the press
 * and the moves end in SetHandle, and ReleaseSelectedHandle closes the edits. They share
 * mSelectedPoint, which must stay the same from press to release so that each BeginEdit meets its
 * EndEdit. Hit tests and drags work in value coordinates; pixels matter only in the two
 * conversions and in painting.
 */
#include "vezivarozedora/src/widgets/ModulationCurve.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/WidgetKeywords.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// Squared distance in value units, not pixels: the reach is about 0.14 on the 0..1 scale and grows
// on screen with the view.
constexpr float kHitRadiusSquared = 0.02f;
}

ModulationCurve::ModulationCurve(const std::string& name, const Colours& colours,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& ids)
    // The handles follow the pointer one to one: no precision applies.
    : HandleDragView(name, -1, -1),
      IViewControlled(generator, ids, this),
      mLineColour(colours.mLine),
      mArrowColour(colours.mArrow),
      mBackgroundColour(colours.mBackground)
{
    // Ids beyond the fourth are ignored. A slot left without one keeps -1, which reads as 0 and is
    // skipped by writes and edits.
    for (std::size_t i = 0; i < mParamIds.size() && i < ids.size(); ++i)
        mParamIds[i] = ids[i];
    SetClickOnPress(true);
    ReadValues();
    repaint();
}

ModulationCurve::~ModulationCurve()
{
    // Done here because a virtual call still reaches this class's ReleaseSelectedHandle; from the
    // base destructor it no longer would, and an edit in progress would stay open.
    ReleaseIfHeld();
}

std::unique_ptr<DeclarativeUI::SmartComponent> ModulationCurve::Create(const DeclarativeUI::WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    if (parameters.mIds.size() < 4)
        VELMORA_THROW("Modulation curve " + request.mComponentName + " needs 4 parameters, " +
                      std::to_string(parameters.mIds.size()) + " given");
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const auto colour = [&](const std::string& name) {
        const Utils::Attribute* a = Utils::FindAttribute(name, request.mElement, style);
        return a != nullptr ? VColour::GetColourFromAttribute(a, context) : juce::Colour(0x00000000u);
    };
    Colours colours;
    colours.mLine = colour(ModulationCurveKeywords::kLineColor);
    colours.mArrow = colour(ModulationCurveKeywords::kArrowColor);
    colours.mBackground = colour(ModulationCurveKeywords::kBackgroundColor);
    auto curve = std::make_unique<ModulationCurve>(request.mComponentName, colours, &request.mBuilder, parameters.mIds);
    DeclarativeUI::UIBuilder::RegisterMidiAssignable(curve.get(), curve.get(), &request.mBuilder.GetMidiAssignables(),
                                                     parameters, request.mContext.mParamTooltipManager);
    // The curve draws everything itself; its children only describe it.
    request.mChildren = false;
    return curve;
}

void ModulationCurve::ReadValues()
{
    const auto value = [this](int slot) {
        const int32_t id = mParamIds[static_cast<std::size_t>(slot)];
        return id == -1 ? 0.0f : GetController(id)->GetNormalizedValue();
    };
    mStartY = value(0);
    mMiddleX = value(1);
    mMiddleY = value(2);
    mEndY = value(3);
}

void ModulationCurve::Write(int slot, float value)
{
    if (const int32_t id = mParamIds[static_cast<std::size_t>(slot)]; id != -1)
        SetParamNormalizedValue(id, value, false);
}

// Y grows upwards in values and downwards in pixels, hence mViewMaxY - y. Adding 0.5 before the
// cast rounds to the nearest pixel: with a height of 121, y 1 lands on row 10 and y 0 on row 110.
juce::Point<int> ModulationCurve::ValueToPixel(float x, float y) const
{
    const float w = static_cast<float>(getWidth() - 1);
    const float h = static_cast<float>(getHeight() - 1);
    return {static_cast<int>((x - mViewMinX) * w / mViewRangeX + 0.5f),
            static_cast<int>((mViewMaxY - y) * h / mViewRangeY + 0.5f)};
}

// The size is raised to at least 1 so that an empty view does not divide by zero. The margins are
// not cut off: row 0 gives y 1.1, so the callers of SetHandle clamp first.
juce::Point<float> ModulationCurve::PixelToValue(juce::Point<float> pixel) const
{
    const float w = static_cast<float>(std::max(1, getWidth()));
    const float h = static_cast<float>(std::max(1, getHeight()));
    return {pixel.x / w * mViewRangeX + mViewMinX, mViewMaxY - pixel.y / h * mViewRangeY};
}

int ModulationCurve::HitTest(float x, float y) const
{
    return NearestWithin({{0.0f, mStartY}, {mMiddleX, mMiddleY}, {1.0f, mEndY}}, {x, y}, kHitRadiusSquared);
}

// Both the opening and the closing of edits take their slots from here, which keeps them paired.
// No handle (-1) gives an empty list, so both loops then do nothing.
std::vector<int> ModulationCurve::HandleSlots(int handle) const
{
    switch (handle)
    {
    case 1:
        return {0};
    case 2:
        return {1, 2};
    case 3:
        return {3};
    default:
        return {};
    }
}

// The outer handles ignore x, as their place on that axis is fixed. Values are read back after
// writing, so the view shows what the parameters hold and not what the pointer asked for.
void ModulationCurve::SetHandle(float x, float y)
{
    switch (mSelectedPoint)
    {
    case 1:
        Write(0, y);
        break;
    case 2:
        Write(1, x);
        Write(2, y);
        break;
    case 3:
        Write(3, y);
        break;
    default:
        break;
    }
    ReadValues();
    repaint();
}

bool ModulationCurve::SelectPoint(float x, float y)
{
    mSelectedPoint = HitTest(x, y);
    if (mSelectedPoint == -1)
        return false;
    for (int slot : HandleSlots(mSelectedPoint))
        if (const int32_t id = mParamIds[static_cast<std::size_t>(slot)]; id != -1)
            GetController(id)->BeginEdit();
    // Y is kept unclamped so that later moves stay under the pointer: with a press at y 1.05 the
    // parameter gets 1, and a move to 0.9 gives 1.05 + 0.9 - 1.05 = 0.9.
    mDragStart = {mSelectedPoint == 1 ? 0.0f : (mSelectedPoint == 3 ? 1.0f : x), y};
    return true;
}

void ModulationCurve::HandlePressed(juce::Point<float> v)
{
    // A press up to the hit radius outside the square would write a value beyond 0..1.
    SetHandle(std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f));
}

void ModulationCurve::MoveSelectedHandle(juce::Point<float> v, const juce::MouseEvent&)
{
    SetHandle(std::clamp(mDragStart.x + v.x - mDownPoint.x, 0.0f, 1.0f),
              std::clamp(mDragStart.y + v.y - mDownPoint.y, 0.0f, 1.0f));
}

void ModulationCurve::ReleaseSelectedHandle()
{
    for (int slot : HandleSlots(mSelectedPoint))
        if (const int32_t id = mParamIds[static_cast<std::size_t>(slot)]; id != -1)
            GetController(id)->EndEdit();
}

void ModulationCurve::UpdateViewFromModel(int32_t)
{
    ReadValues();
    repaint();
}

void ModulationCurve::PaintBackground(juce::Graphics& g)
{
    const float h = static_cast<float>(getHeight());
    g.fillAll(mBackgroundColour);
    g.setColour(mArrowColour);
    const auto arrow = [&](juce::Point<int> from, juce::Point<int> to) {
        g.drawArrow(juce::Line<float>(from.toFloat(), to.toFloat()), 0.01f * h, 0.04f * h, 0.08f * h);
    };
    arrow(ValueToPixel(0.0f, 0.0f), ValueToPixel(0.0f, 1.0f));
    arrow(ValueToPixel(0.0f, 0.5f), ValueToPixel(1.0f, 0.5f));
    g.setColour(mLineColour);
    const float d = 0.04f * h;
    for (const juce::Point<int> p : {ValueToPixel(0.0f, mStartY), ValueToPixel(1.0f, mEndY), ValueToPixel(mMiddleX, mMiddleY)})
        g.fillEllipse(static_cast<float>(p.x) - 0.02f * h, static_cast<float>(p.y) - 0.02f * h, d, d);
    // The middle handle pulls the curve towards it, but the curve normally does not touch it: with
    // both ends at 0 and the middle at y 1, the top reaches only 0.5.
    juce::Path curve;
    curve.startNewSubPath(ValueToPixel(0.0f, mStartY).toFloat());
    curve.quadraticTo(ValueToPixel(mMiddleX, mMiddleY).toFloat(), ValueToPixel(1.0f, mEndY).toFloat());
    g.strokePath(curve, juce::PathStrokeType(0.01f * h, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
}
