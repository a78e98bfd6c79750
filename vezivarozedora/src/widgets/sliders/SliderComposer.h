#pragma once

#include "basictools/CException.h"
#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignableTable.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/SliderCompositions.h"
#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// One slider class: a view (ISlider or one of its views) with the features of a type, in
// their order. Every overridden operation asks the view and then each feature, and combines
// the answers by one rule:
//   hitTest                 true when "alpha-hit-test" is "0"; else the view's AND every
//                           feature's, all of them asked
//   PaintBackground         the view's (not in display mode 1), then every feature's
//   InterceptMouseEvent     the first feature that takes the event (when the view lets
//                           features intercept), else the view's
//   InterceptMouseWheel     the first feature that takes the step, else the view's
//   GetMouseSensitivity     the first answer other than 1000
//   ComputeDraggedValue     the first answer whose value is not -1, else {start + delta, false}
//   UpdateViewFromModel,
//   SetSecondaryViewValue,
//   UpdateAfterChildrenLoading
//                           the view's, then every feature's
//   DescribeForMidiLearn    the slider's entries, then the features'; the first entry of the
//                           hovered parameter is marked as the one edited
// The features are asked through their own (non-virtual) hooks, so a default costs nothing.
// The tag only names the type. Message thread only.
template <typename View, typename Tag, typename... Features>
class SliderComposer final : public View, public Features...
{
public:
    using Node = rapidxml::xml_node<char>;

    SliderComposer(const std::string& title, const ISliderAttribute& settings,
                   DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
        : View(title, settings, generator, paramIds), Features()...
    {
    }
    ~SliderComposer() override = default;

    // Builds, binds and initialises one slider from its element. Every failure is an
    // exception; a slider whose creation failed is out of the MIDI-assignable table and
    // destroyed before the exception leaves.
    static std::unique_ptr<ISlider> Create(Node* element, const std::string& title, IMidiAssignmentManager* manager,
                                           XMLReadContext& context)
    {
        DeclarativeUI::ParametersAttributes parameters =
            DeclarativeUI::ParametersAttributes::ReadParameterAttributes(element, title, context, "param");
        if (parameters.mIds.empty() || parameters.mIds.front() != parameters.mId)
        {
            parameters.mIds.insert(parameters.mIds.begin(), parameters.mId);
            parameters.mNames.insert(parameters.mNames.begin(), std::string());
        }
        ISliderAttribute settings;
        ISlider::GetISliderAttribute(element, context, settings);
        if (context.mBuilder == nullptr)
            VELMORA_THROW("(" + title + ") a slider needs the builder's parameter controllers");
        auto slider = std::make_unique<SliderComposer>(title, settings, context.mBuilder, parameters.mIds);
        DeclarativeUI::MidiAssignableTable* table = &context.mBuilder->GetMidiAssignables();
        try
        {
            DeclarativeUI::ParametersAttributes::BindViewControlled(element, title, context, parameters, *slider, false);
            MidiAssignable::Init(*slider, manager, slider.get());
            DeclarativeUI::UIBuilder::RegisterMidiAssignable(slider.get(), slider.get(), table, parameters, context.mParamTooltipManager);
            slider->View::InitFromAttributes(element, context);
            // Each feature part in turn, through its base (clang takes no pack in a member name).
            (static_cast<Features&>(*slider).Init(element, title, context, parameters), ...);
            slider->UpdateViewFromModel(parameters.mIds.front());
        }
        catch (...)
        {
            if (table != nullptr)
                table->Remove(slider.get());
            throw;
        }
        return slider;
    }

    const AttributeTable& RegisterAttributes() const override
    {
        static const AttributeTable table = [this] {
            AttributeTable t(View::RegisterAttributes(), View::kViewName);
            t.AddConstant("type", AttributeValue(std::string(Tag::kName)));
            (Features::RegisterAttributes(t), ...);
            return t;
        }();
        return table;
    }

    DeclarativeUI::SmartComponent& GetComponent() override { return *this; }
    ISlider& GetSlider() override { return *this; }

    bool hitTest(int x, int y) override
    {
        if (this->IsAlphaHitTestOff())
            return true;
        bool hit = View::hitTest(x, y);
        ((hit = Features::hitTest(x, y) && hit), ...);
        return hit;
    }

    void PaintBackground(juce::Graphics& g) override
    {
        if (this->GetFeatureDisplayMode() != 1)
            View::PaintBackground(g);
        (Features::PaintBackground(g), ...);
    }

    bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId) override
    {
        if (View::CanFeaturesIntercept() && (Features::InterceptMouseEvent(kind, e, paramId) || ...))
            return true;
        return View::InterceptMouseEvent(kind, e, paramId);
    }

    bool InterceptMouseWheel(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel,
                             int32_t& paramId) override
    {
        if ((Features::InterceptMouseWheel(e, wheel, paramId) || ...))
            return true;
        return View::InterceptMouseWheel(e, wheel, paramId);
    }

    float GetMouseSensitivity(const juce::MouseEvent& e, int32_t paramId) override
    {
        float answer = SliderFeature::kNoSensitivity;
        const auto opinion = [&answer](float value) {
            if (std::isnan(value) || value == SliderFeature::kNoSensitivity)
                return false;
            answer = value;
            return true;
        };
        (opinion(Features::GetMouseSensitivity(e, paramId)) || ...);
        return answer;
    }

    ISlider::DraggedValue ComputeDraggedValue(float start, float delta, int32_t paramId) override
    {
        ISlider::DraggedValue answer{start + delta, false};
        const auto opinion = [&answer](const ISlider::DraggedValue& value) {
            if (std::isnan(value.mValue) || value.mValue == SliderFeature::kNoDraggedValue)
                return false;
            answer = value;
            return true;
        };
        (opinion(Features::ComputeDraggedValue(start, delta, paramId)) || ...);
        return answer;
    }

    void UpdateViewFromModel(int32_t paramId) override
    {
        View::UpdateViewFromModel(paramId);
        (Features::UpdateViewFromModel(paramId), ...);
    }

    // After the builder has read the component's own attributes (its colours among them).
    void UpdateAfterChildrenLoading() override
    {
        View::UpdateAfterChildrenLoading();
        (Features::UpdateAfterChildrenLoading(), ...);
    }

    void SetSecondaryViewValue(int32_t paramId, float value) override
    {
        View::SetSecondaryViewValue(paramId, value);
        (Features::SetSecondaryViewValue(paramId, value), ...);
    }

    void DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list) override
    {
        ISlider::DescribeForMidiLearn(list);
        (Features::DescribeForMidiLearn(list), ...);
        const int32_t hovered = this->GetHoveredParamIdx();
        if (hovered == -1)
            return;
        for (DeclarativeUI::MidiLearnDescription& entry : list)
            if (entry.mParamId == hovered)
            {
                entry.mSecond = 1;
                return;
            }
    }
};

// The compositions of one view with every type of the list, for the view's own unit.
template <typename View, typename Tag, typename... Features>
SliderComposition MakeSliderComposition(SliderType<Tag, Features...>)
{
    return {Tag::kName, &SliderComposer<View, Tag, Features...>::Create};
}

template <typename View, typename... Types>
SliderCompositionList MakeSliderCompositions(std::tuple<Types...>)
{
    return {MakeSliderComposition<View>(Types{})...};
}
}
