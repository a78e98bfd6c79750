#include "vezivarozedora/src/actions/ClickAndDragSelector.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ButtonControlled.h"
#include "vezivarozedora/src/widgets/Slider.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"

#include <algorithm>
#include <functional>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::IViewControlled;
using DeclarativeUI::SmartComponent;
namespace CADSK = ClickAndDragSelectorKeywords;

namespace
{
constexpr const char* kChannel = "gui";

void SetDisplayFlags(IViewControlled& view, bool on)
{
    for (DeclarativeUI::ParamBinding& binding : view.GetBindings())
        binding.mDisplay = on;
}

template <typename T>
void AppendOnce(std::vector<T*>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

SmartComponent* FindDescendant(juce::Component& parent, const std::string& name)
{
    for (juce::Component* child : parent.getChildren())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(child); smart != nullptr && smart->getName().toStdString() == name)
            return smart;
        if (SmartComponent* found = FindDescendant(*child, name))
            return found;
    }
    return nullptr;
}
}

ClickAndDragSelector::ClickAndDragSelector(const std::string& name, SmartComponent* parent)
    : ISmartComponentListener(name), mParent(parent)
{
}

ClickAndDragSelector::~ClickAndDragSelector()
{
    const std::vector<SmartComponent*> children = mChildren;
    mChildren.clear();
    for (SmartComponent* child : children)
        SmartComponent::RemoveListener(child, this);
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener> ClickAndDragSelector::Create(
    const DeclarativeUI::ActionRequest& request)
{
    XMLReadContext& context = request.mContext;
    const std::string written = xml_tools::RequiredAttributeValue(request.mElement, CADSK::kParentName);
    const std::string parentName = DeclarativeUI::UIBuilderUtils::SubstituteConstants(written, context.mTextConstants);
    const auto found = context.mComponents.find(parentName);
    if (found == context.mComponents.end() || found->second == nullptr)
        VELMORA_THROW("Parentcomponent " + written + " not found for ClickAndDragSelector " + request.mActionName);
    auto selector = std::make_unique<ClickAndDragSelector>(request.mActionName, found->second);
    DeclarativeUI::UIBuilderUtils::ExpandArrayNodes(
        request.mElement, context, "children",
        [&](rapidxml::xml_node<char>* child) { selector->AddChild(child, context); }, 0);
    return selector;
}

void ClickAndDragSelector::AddChild(rapidxml::xml_node<char>* element, XMLReadContext& context)
{
    const std::string name = DeclarativeUI::UIBuilderUtils::SubstituteConstants(
        xml_tools::RequiredAttributeValue(element, "component"), context.mTextConstants);
    SmartComponent* component = mParent != nullptr ? FindDescendant(*mParent, name) : nullptr;
    if (component == nullptr)
        VELMORA_THROW("Child component " + name + " not found for ClickAndDragSelector " + GetName());
    if (!component->GetClickOnPress())
        VELMORA_THROW("Button " + name + " should be trigonmousedown to be used on ClickAndDragSelector");
    // The pointer stays visible: it is what the drag follows from slider to slider.
    if (auto* slider = dynamic_cast<Slider*>(component))
        slider->SetUnboundedDrag(false);
    else if (auto* slider2 = dynamic_cast<ISlider*>(component))
        slider2->SetUnboundedDrag(false);
    mChildren.push_back(component);
    SmartComponent::AddListener(component, this);
}

void ClickAndDragSelector::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    CLog* log = CLog::GetInstance();
    if (auto* button = dynamic_cast<Button*>(component))
    {
        mDragValue = button->GetToggleState() ? 1.0f : 0.0f;
        if (log->IsEnabled(kChannel, CLog::kDebug))
            log->Log(kChannel, CLog::kDebug, "Click on button ", component->GetName(), " on the ClickAndDragSelector : ",
                     mDragValue);
        return;
    }
    if (auto* slider = dynamic_cast<Slider*>(component))
    {
        slider->SetHandedOver(false);
        slider->SetClickThreshold(true);
        mDragValue = slider->SnapToSteps(slider->GetController(slider->GetParamIdFromIdx(0u))->GetNormalizedValue());
    }
    else if (auto* newer = dynamic_cast<ISlider*>(component))
    {
        newer->SetHandedOver(false);
        const float value = newer->GetController(newer->GetParamIdFromIdx(0u))->GetNormalizedValue();
        mDragValue = newer->IsReversed() ? 1.0f - value : value;
    }
    else
        return;
    if (log->IsEnabled(kChannel, CLog::kDebug))
        log->Log(kChannel, CLog::kDebug, "Click on slider ", component->GetName(), " on the ClickAndDragSelector : ",
                 mDragValue);
}

juce::Component* ClickAndDragSelector::ComponentAt(juce::Point<int> point) const
{
    if (mParent == nullptr || !mParent->getLocalBounds().contains(point))
        return nullptr;
    return mParent->getComponentAt(point);
}

juce::Point<int> ClickAndDragSelector::RowProbe(const juce::MouseEvent& event) const
{
    const juce::MouseEvent inParent = event.getEventRelativeTo(mParent);
    return {inParent.getMouseDownX() + inParent.getDistanceFromDragStartX(), inParent.getMouseDownY()};
}

juce::Point<int> ClickAndDragSelector::ColumnProbe(const juce::MouseEvent& event) const
{
    const juce::MouseEvent inParent = event.getEventRelativeTo(mParent);
    return {inParent.getMouseDownX(), inParent.getMouseDownY() + inParent.getDistanceFromDragStartY()};
}

void ClickAndDragSelector::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr || mParent == nullptr)
        return;
    const juce::Point<int> point = mParent->getLocalPoint(component, event.getPosition());
    juce::Component* atPoint = ComponentAt(point);
    DragOverButton(component, atPoint);
    if (auto* slider = dynamic_cast<Slider*>(component))
        DragOlderSlider(*slider, atPoint, event);
    else if (auto* newer = dynamic_cast<ISlider*>(component))
        DragNewerSlider(*newer, atPoint, event);
}

void ClickAndDragSelector::DragOverButton(SmartComponent* dragged, juce::Component* atPoint)
{
    auto* button = dynamic_cast<Button*>(atPoint);
    const bool wanted = mDragValue > 0.0f;
    if (button == nullptr || button->GetToggleState() == wanted)
        return;
    CLog* log = CLog::GetInstance();
    if (log->IsEnabled(kChannel, CLog::kInfo))
        log->Log(kChannel, CLog::kInfo, "Drag on button ", dragged->GetName(), "->", button->GetName(),
                 " on the ClickAndDragSelector : ", mDragValue);
    button->SetToggleState(wanted);
    if (auto* controlled = dynamic_cast<ButtonControlled*>(button))
        controlled->EmitValue();
}

void ClickAndDragSelector::DragOlderSlider(Slider& dragged, juce::Component* atPoint, const juce::MouseEvent& event)
{
    Slider* target = dynamic_cast<Slider*>(atPoint);
    if (event.mods.isShiftDown())
    {
        if (mCurrentSlider != nullptr)
            target = mCurrentSlider;
    }
    else if (target == nullptr)
    {
        juce::Point<int> probe;
        switch (dragged.GetStyle())
        {
        case Slider::kVerticalFader:
        case Slider::kVerticalBar:
        case Slider::kVerticalFaderAndBar:
        case Slider::kDraggableIcon: probe = RowProbe(event); break;
        case Slider::kHorizontalFader:
        case Slider::kHorizontalBar:
        case Slider::kHorizontalFaderAndBar: probe = ColumnProbe(event); break;
        default: break;
        }
        target = dynamic_cast<Slider*>(ComponentAt(probe));
        if (target == nullptr)
            target = mCurrentSlider;
    }
    if (target == nullptr)
        return;
    if (target != &dragged)
    {
        mHandedOver = true;
        dragged.SetHandedOver(true);
        SetDisplayFlags(dragged, false);
        dragged.mouseExit(event);
    }
    if (mHandedOver)
    {
        target->SetHandedOver(true);
        target->SetClickThreshold(false);
        target->mouseDown(event);
    }
    if (target != &dragged && target != mCurrentSlider)
        AppendOnce(mTouchedSliders, target);
    mCurrentSlider = target;
}

void ClickAndDragSelector::DragNewerSlider(ISlider& dragged, juce::Component* atPoint, const juce::MouseEvent& event)
{
    ISlider* target = dynamic_cast<ISlider*>(atPoint);
    if (event.mods.isShiftDown())
    {
        if (mCurrentISlider != nullptr)
            target = mCurrentISlider;
    }
    else if (target == nullptr)
    {
        target = dynamic_cast<ISlider*>(ComponentAt(dragged.GetDragAxis() != 1 ? RowProbe(event) : ColumnProbe(event)));
        if (target == nullptr)
            target = mCurrentISlider;
    }
    if (target == nullptr)
        return;
    if (target != &dragged)
    {
        mHandedOver = true;
        dragged.SetHandedOver(true);
        SetDisplayFlags(dragged, false);
        dragged.mouseExit(event);
        SetDisplayFlags(*target, false);
    }
    if (mHandedOver)
    {
        dragged.SetHandedOver(true);
        target->mouseDown(event);
        SetDisplayFlags(*target, false);
    }
    if (target != &dragged && target != mCurrentISlider)
        AppendOnce(mTouchedISliders, target);
    mCurrentISlider = target;
}

void ClickAndDragSelector::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& event)
{
    // The releases below come back here through the sliders' own listeners.
    if (mReleasing)
        return;
    mReleasing = true;
    const std::vector<Slider*> older = std::move(mTouchedSliders);
    mTouchedSliders.clear();
    for (Slider* slider : older)
        slider->mouseUp(event);
    const std::vector<ISlider*> newer = std::move(mTouchedISliders);
    mTouchedISliders.clear();
    for (ISlider* slider : newer)
    {
        slider->mouseUp(event);
        SetDisplayFlags(*slider, true);
    }
    mCurrentSlider = nullptr;
    mCurrentISlider = nullptr;
    mReleasing = false;
    mDragValue = -1.0f;
    mHandedOver = false;
    if (auto* view = dynamic_cast<IViewControlled*>(component))
        SetDisplayFlags(*view, true);
}

void ClickAndDragSelector::onSmartComponentDeleted(SmartComponent*)
{
    // The gesture's sliders may go with it: nothing of it is kept.
    mChildren.clear();
    mParent = nullptr;
    mTouchedSliders.clear();
    mTouchedISliders.clear();
    mCurrentSlider = nullptr;
    mCurrentISlider = nullptr;
}
}
