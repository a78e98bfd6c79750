#include "vezivarozedora/src/widgets/VocalFilterComponentXY.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"

#include <array>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

VocalFilterComponentXY::VocalFilterComponentXY(const std::string& name, IParameterControllerGenerator* generator,
                                               const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this)
{
    RegisterSlot<e_void_void>("initcurrentxy", [this] { InitCurrentXY(); });
}

VocalFilterComponentXY::~VocalFilterComponentXY() = default;

std::unique_ptr<SmartComponent> VocalFilterComponentXY::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    if (parameters.mIds.size() < 2)
        VELMORA_THROW(request.mComponentName + ": an XY pad binds two parameters (X, then Y); " +
                      std::to_string(parameters.mIds.empty() ? 1 : parameters.mIds.size()) + " given");
    return std::make_unique<VocalFilterComponentXY>(request.mComponentName, &request.mBuilder, parameters.mIds);
}

IParameterController* VocalFilterComponentXY::ControllerAt(unsigned int position)
{
    return GetController(GetParamIdFromIdx(position));
}

juce::Point<float> VocalFilterComponentXY::CursorOf(int w, int h, float mx, float my)
{
    const float cx = static_cast<float>(w) / 2.0f;
    const float cy = static_cast<float>(h) / 2.0f;
    const float d2 = (my - cy) * (my - cy) + (mx - cx) * (mx - cx);
    if (d2 > cx * cy)
    {
        const float g = 1.0f / std::sqrt(d2 / (cx * cy));
        mx = g * (mx - cx) + cx;
        my = g * (my - cy) + cy;
    }
    return {w > 0 ? mx / static_cast<float>(w) : 0.0f, h > 0 ? my / static_cast<float>(h) : 0.0f};
}

void VocalFilterComponentXY::InitCurrentXY()
{
    if (mX != 0.5f || mY != 0.5f || GetNbParams() < 2)
        return;
    Preset::IPresetManager* presets = GetGenerator() != nullptr ? GetGenerator()->GetPresetManager() : nullptr;
    // A preset or a host state being applied brings its own values.
    if (presets != nullptr && presets->IsBusy())
        return;
    mX = 0.6f;
    mY = 0.6f;
    SetParamNormalizedValue(GetParamIdFromIdx(0u), 0.6, false);
    SetParamNormalizedValue(GetParamIdFromIdx(1u), 0.4, false);
    UpdateViewFromModel(-1);
}

void VocalFilterComponentXY::UpdateViewFromModel(int32_t)
{
    if (!isShowing() || GetNbParams() < 2)
        return;
    mX = ControllerAt(0)->GetNormalizedValue();
    mY = 1.0f - ControllerAt(1)->GetNormalizedValue();
    repaint();
}

void VocalFilterComponentXY::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mReferenceHeight = getHeight();
}

void VocalFilterComponentXY::LayoutChildren()
{
    for (int i = 0; i < GetNumSmartChildren(); ++i)
    {
        SmartComponent* child = GetChild(i);
        std::array<double, 4> relative{};
        std::array<double, 4> reference{};
        if (child == nullptr || !GetChildGeometry(child, relative, reference))
            continue;
        child->setSize(juce::roundToInt(relative[2] * getWidth()), juce::roundToInt(relative[3] * getHeight()));
    }
    ResizeDrawables();
    UpdateViewFromModel(-1);
}

void VocalFilterComponentXY::ResetAllToDefault(bool notify)
{
    IViewControlled::ResetAllToDefault(notify);
    for (int i = 0; i < GetNumSmartChildren(); ++i)
        if (auto* view = dynamic_cast<IViewControlled*>(GetChild(i)))
            view->ResetAllToDefault(notify);
}

void VocalFilterComponentXY::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (isShowing())
        UpdateViewFromModel(-1);
}

void VocalFilterComponentXY::mouseDown(const juce::MouseEvent& e)
{
    // One gesture on each parameter from press to release.
    if (!mDragging && GetNbParams() >= 2)
    {
        ControllerAt(0)->BeginEdit();
        ControllerAt(1)->BeginEdit();
    }
    mDragging = true;
    SmartComponent::mouseDown(e);
}

void VocalFilterComponentXY::mouseUp(const juce::MouseEvent& e)
{
    if (mDragging && GetNbParams() >= 2)
    {
        ControllerAt(0)->EndEdit();
        ControllerAt(1)->EndEdit();
    }
    mDragging = false;
    SmartComponent::mouseUp(e);
}

void VocalFilterComponentXY::mouseDrag(const juce::MouseEvent& e)
{
    if (mDragging && GetNbParams() >= 2)
    {
        const juce::Point<float> cursor =
            CursorOf(getWidth(), getHeight(), static_cast<float>(e.getPosition().x), static_cast<float>(e.getPosition().y));
        mX = cursor.x;
        mY = cursor.y;
        SetParamNormalizedValue(GetParamIdFromIdx(0u), mX, false);
        SetParamNormalizedValue(GetParamIdFromIdx(1u), 1.0f - mY, false);
        UpdateViewFromModel(-1);
    }
    SmartComponent::mouseDrag(e);
}

void VocalFilterComponentXY::PaintBackground(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float s = mReferenceHeight > 0 ? h / static_cast<float>(mReferenceHeight) : 1.0f;
    const float c = 24.0f * s;
    const float left = (w - c) * mX;
    const float top = (h - c) * mY;
    const float centreX = static_cast<float>(getWidth() / 2);
    const float centreY = static_cast<float>(getHeight() / 2);
    const float radius = std::hypot(left + c / 2.0f - centreX, top + c / 2.0f - centreY);
    const juce::Colour fg = GetForegroundColour();
    g.setColour(fg);
    g.drawEllipse(centreX - radius, centreY - radius, 2.0f * radius, 2.0f * radius, 2.0f * s);
    g.setColour(fg.withAlpha(static_cast<juce::uint8>(51)));
    g.fillEllipse(centreX - radius, centreY - radius, 2.0f * radius, 2.0f * radius);
    g.setColour(fg.withAlpha(static_cast<juce::uint8>(204)));
    g.fillEllipse(left, top, c, c);
}
}
