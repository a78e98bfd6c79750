/*
 * Turns an XML element into a slider through two lookups: the view name picks a composition list,
 * and the type name picks a creator from that list. MakeSlider does this work and throws when
 * either lookup fails, while MakeSliderWidget adapts it to the widget factory's request. The name
 * table at the top ties the view names to the functions that supply the lists.
 */
#include "vezivarozedora/src/widgets/sliders/Sliders.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/SliderCompositions.h"

#include <algorithm>
#include <string_view>

namespace Velmora::VeziVarozedOra
{
namespace
{
struct SliderView
{
    std::string_view mName;
    // A function and not a list, so the table can be constexpr and a list is fetched only when its
    // view is asked for.
    const SliderCompositionList& (*mCompositions)();
};

constexpr SliderView kViews[] = {
    {kSliderViewNames[0], &GetISliderCompositions},
    {kSliderViewNames[1], &GetSoftBarCompositions},
    {kSliderViewNames[2], &GetSoftKnobCompositions},
    {kSliderViewNames[3], &GetSoftImageKnobCompositions},
    {kSliderViewNames[4], &GetSlidingKnobCompositions},
    {kSliderViewNames[5], &GetImageSliderCompositions},
    {kSliderViewNames[6], &GetTextSliderCompositions},
    {kSliderViewNames[7], &GetImageTextSliderCompositions},
};
// Checks the count only: reordering kSliderViewNames would still compile and bind names to the
// wrong lists.
static_assert(std::size(kViews) == kSliderViewNames.size());

const SliderCompositionList* FindView(const std::string& name)
{
    for (const SliderView& view : kViews)
        if (view.mName == name)
            return view.mCompositions != nullptr ? &view.mCompositions() : nullptr;
    return nullptr;
}

SliderComposition::Creator FindType(const SliderCompositionList& list, const std::string& type)
{
    const auto found =
        std::find_if(list.begin(), list.end(), [&type](const SliderComposition& c) { return c.mType == type; });
    // Null stands for an unknown type; MakeSlider turns it into an exception.
    return found != list.end() ? found->mCreate : nullptr;
}
}

bool IsSliderViewName(const std::string& elementName)
{
    // The search starts at the second name, so "slider" itself gives false.
    return std::find(kSliderViewNames.begin() + 1, kSliderViewNames.end(), elementName) != kSliderViewNames.end();
}

std::unique_ptr<ISlider> MakeSlider(rapidxml::xml_node<char>* node, const std::string& title,
                                    IMidiAssignmentManager* manager, XMLReadContext& context)
{
    namespace Utils = DeclarativeUI::UIBuilderUtils;
    // Resolved first because both the type and the view may come from the style.
    const auto* style = Utils::GetPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                  context.mPredefinedStyles, context.mTextConstants);
    const auto* typeAttribute = Utils::FindAttribute("type", node, style);
    std::string view(node->name(), node->name_size());
    // Only a "slider" element can redirect its view. For example, view "softknob" with type
    // "fader" searches the soft knob list for "fader", while a "softknob" element keeps its own
    // name whatever its view attribute says.
    if (view == kSliderViewNames[0])
        if (const auto* viewAttribute = Utils::FindAttribute("view", node, style))
            view = Utils::SubstituteConstants(std::string(viewAttribute->value(), viewAttribute->value_size()),
                                              context.mTextConstants);
    const std::string type =
        typeAttribute != nullptr
            ? Utils::SubstituteConstants(std::string(typeAttribute->value(), typeAttribute->value_size()),
                                         context.mTextConstants)
            : std::string();

    // A missing type, an empty one and "slider" all select the NoFeature composition.
    const bool plain = type.empty() || type == "slider";
    const SliderCompositionList* compositions = FindView(view);
    SliderComposition::Creator create = nullptr;
    if (compositions != nullptr)
        create = FindType(*compositions, plain ? std::string(NoFeature::kName) : type);
    // Reached for an unknown view as well as for a type its list does not hold, because create
    // stays null in both cases.
    if (create == nullptr)
    {
        if (plain)
            VELMORA_THROW("ISlider: view unknown:'" + view + "'");
        VELMORA_THROW("ISlider: slider unknown. view:'" + view + "', type='" + type + "'");
    }
    std::unique_ptr<ISlider> slider = create(node, title, manager, context);
    // Recording follows creation, so a creator that throws leaves no names behind.
    if (context.mRecordUsedComponents)
    {
        context.mUsedElementNames.insert("ISlider");
        // The test is on the text and not on plain: type "slider" on a soft knob is recorded as
        // "slider_softknob", a missing type as "softknob".
        context.mUsedElementNames.insert(type.empty() ? view : type + "_" + view);
    }
    return slider;
}

std::unique_ptr<DeclarativeUI::SmartComponent> MakeSliderWidget(const DeclarativeUI::WidgetRequest& request)
{
    // Set before the slider is made, so the flag holds even if MakeSlider throws.
    request.mChildren = false;
    return MakeSlider(request.mElement, request.mComponentName, request.mBuilder.GetMidiAssignmentManager(),
                      request.mContext);
}
}
