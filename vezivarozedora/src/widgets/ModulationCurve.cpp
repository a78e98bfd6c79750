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
constexpr float kHitRadiusSquared = 0.02f;
}

ModulationCurve::ModulationCurve(const std::string& name, const Colours& colours,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& ids)
    : SmartComponent(name),
      IViewControlled(generator, ids, this),
      mLineColour(colours.mLine),
      mArrowColour(colours.mArrow),
      mBackgroundColour(colours.mBackground)
{
    for (std::size_t i = 0; i < mParamIds.size() && i < ids.size(); ++i)
        mParamIds[i] = ids[i];
    SetClickOnPress(true);
    ReadValues();
    repaint();
}

ModulationCurve::~ModulationCurve()
{
    // Closed while a handle is held: the host must not stay touched.
    if (mActiveHandle != -1)
        for (int slot : HandleSlots(mActiveHandle))
            if (const int32_t id = mParamIds[static_cast<std::size_t>(slot)]; id != -1)
                GetController(id)->EndEdit();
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

juce::Point<int> ModulationCurve::ValueToPixel(float x, float y) const
{
    const float w = static_cast<float>(getWidth() - 1);
    const float h = static_cast<float>(getHeight() - 1);
    return {static_cast<int>((x - mViewMinX) * w / mViewRangeX + 0.5f),
            static_cast<int>((mViewMaxY - y) * h / mViewRangeY + 0.5f)};
}

juce::Point<float> ModulationCurve::PixelToValue(juce::Point<float> pixel) const
{
    const float w = static_cast<float>(std::max(1, getWidth()));
    const float h = static_cast<float>(std::max(1, getHeight()));
    return {pixel.x / w * mViewRangeX + mViewMinX, mViewMaxY - pixel.y / h * mViewRangeY};
}

int ModulationCurve::HitTest(float x, float y) const
{
    const juce::Point<float> handles[] = {{0.0f, mStartY}, {mMiddleX, mMiddleY}, {1.0f, mEndY}};
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float dx = x - handles[i].x;
        const float dy = y - handles[i].y;
        const float d = dx * dx + dy * dy;
        if (best == -1 || d < bestDistance)
        {
            best = i + 1;
            bestDistance = d;
        }
    }
    return bestDistance > kHitRadiusSquared ? -1 : best;
}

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

void ModulationCurve::SetHandle(float x, float y)
{
    switch (mActiveHandle)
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

void ModulationCurve::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    const juce::Point<float> v = PixelToValue(e.position);
    mActiveHandle = HitTest(v.x, v.y);
    if (mActiveHandle != -1)
    {
        for (int slot : HandleSlots(mActiveHandle))
            if (const int32_t id = mParamIds[static_cast<std::size_t>(slot)]; id != -1)
                GetController(id)->BeginEdit();
        mGrabX = mActiveHandle == 1 ? 0.0f : (mActiveHandle == 3 ? 1.0f : v.x);
        mGrabY = v.y;
        mMouseDownX = v.x;
        mMouseDownY = v.y;
        // A press up to the hit radius outside the square would write a value beyond 0..1.
        SetHandle(std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f));
    }
    SmartComponent::mouseDown(e);
}

void ModulationCurve::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    if (mActiveHandle != -1)
    {
        const juce::Point<float> v = PixelToValue(e.position);
        SetHandle(std::clamp(mGrabX + v.x - mMouseDownX, 0.0f, 1.0f), std::clamp(mGrabY + v.y - mMouseDownY, 0.0f, 1.0f));
    }
    SmartComponent::mouseDrag(e);
}

void ModulationCurve::mouseUp(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    mMouseDownX = 0.0f;
    mMouseDownY = 0.0f;
    if (mActiveHandle != -1)
    {
        for (int slot : HandleSlots(mActiveHandle))
            if (const int32_t id = mParamIds[static_cast<std::size_t>(slot)]; id != -1)
                GetController(id)->EndEdit();
        mActiveHandle = -1;
    }
    SmartComponent::mouseUp(e);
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
    juce::Path curve;
    curve.startNewSubPath(ValueToPixel(0.0f, mStartY).toFloat());
    curve.quadraticTo(ValueToPixel(mMiddleX, mMiddleY).toFloat(), ValueToPixel(1.0f, mEndY).toFloat());
    g.strokePath(curve, juce::PathStrokeType(0.01f * h, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
}
