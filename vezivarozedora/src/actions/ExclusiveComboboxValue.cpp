/*
 * Flags the items held by a group of parameters as disabled in the watched combo boxes. Create
 * reads the ids and the exempt items, then looks up each listed box and registers this object as
 * its listener. When a parameter changes, UpdateViewFromModel turns its normalized value into an
 * item index, frees the item recorded for it in mHeld, flags the new one and records it. Deleted
 * boxes leave null slots in mBoxes, so code that walks the list has to skip them.
 */
#include "vezivarozedora/src/actions/ExclusiveComboboxValue.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"
#include "vezivarozedora/src/widgets/Combobox.h"

#include <utility>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

ExclusiveComboboxValue::ExclusiveComboboxValue(const std::string& name, IParameterControllerGenerator* generator,
                                               const std::vector<int32_t>& paramIds, std::set<int> nonExclusive)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name),
      mNonExclusive(std::move(nonExclusive))
{
    const int count = GetBindings().front().mController != nullptr
                          ? GetBindings().front().mController->GetNbDiscreteValues()
                          : 0;
    // Equal item counts let UpdateViewFromModel use the first parameter's count for whichever one
    // changed. A parameter without a controller is refused too, so a built object starts with a
    // controller for each id.
    for (const ParamBinding& binding : GetBindings())
    {
        if (binding.mController == nullptr || binding.mController->GetNbDiscreteValues() != count)
            VELMORA_THROW("[ExclusiveComboboxValue] Not all the parameters have the same number of items");
        // -1 means that no item has been recorded yet, so the first update has nothing to free.
        mHeld[binding.mParamId] = -1;
    }
}

ExclusiveComboboxValue::~ExclusiveComboboxValue()
{
    // The list is copied and emptied before unlinking, so a callback that arrives meanwhile finds
    // no boxes and cannot disturb the loop. Null slots belong to boxes already deleted.
    const std::vector<Combobox*> boxes = mBoxes;
    mBoxes.clear();
    for (Combobox* box : boxes)
        if (box != nullptr)
            SmartComponent::RemoveListener(box, this);
}

std::set<int> ExclusiveComboboxValue::ReadNonExclusiveValues(const std::string& text)
{
    const std::vector<int> values = UIBuilderUtils::ReadIntList(text);
    return std::set<int>(values.begin(), values.end());
}

std::unique_ptr<ISmartComponentListener> ExclusiveComboboxValue::Create(const ActionRequest& request)
{
    rapidxml::xml_node<char>* element = request.mElement;
    const ParametersAttributes record =
        ParametersAttributes::ReadParameterAttributes(element, request.mActionName, request.mContext);
    std::vector<int32_t> ids = record.mIds;
    if (ids.empty() && element->first_attribute("param") != nullptr)
        ids.push_back(record.mId);

    std::set<int> nonExclusive;
    if (const auto* attribute = element->first_attribute(ExclusiveComboboxValueKeywords::kNonExclValues.c_str()))
        nonExclusive = ReadNonExclusiveValues(xml_tools::AttributeValue(attribute));
    auto action = std::make_unique<ExclusiveComboboxValue>(request.mActionName, &request.mBuilder, ids,
                                                           std::move(nonExclusive));

    xml_tools::ForEachChildElement(element, [&](rapidxml::xml_node<char>* child) {
        const std::string name = xml_tools::NameOf(child);
        // The parameter list may be given as a child element; it is not a box. Other unknown
        // children throw.
        if (name == "multiple_params")
            return;
        if (name != "combobox")
            VELMORA_THROW("[ExclusiveComboboxValue] Unknown node " + name);
        const std::string title = xml_tools::RequiredAttributeValue(child, "title");
        const auto found = request.mContext.mComponents.find(title);
        if (found == request.mContext.mComponents.end() || found->second == nullptr)
            VELMORA_THROW("The ExclusiveComboboxValue target component " + title + " has not been found.");
        // A component that exists but is not a Combobox is passed over without an error, unlike a
        // missing one.
        if (auto* box = dynamic_cast<Combobox*>(found->second))
            action->AddCombobox(box);
    });
    return action;
}

void ExclusiveComboboxValue::AddCombobox(Combobox* box)
{
    SmartComponent::AddListener(box, this);
    mBoxes.push_back(box);
}

void ExclusiveComboboxValue::UpdateViewFromModel(int32_t paramId)
{
    // Ids outside this group have no entry and are ignored.
    const auto held = mHeld.find(paramId);
    if (held == mHeld.end())
        return;
    IParameterController* first = GetBindings().front().mController.get();
    IParameterController* changed = GetController(paramId);
    const int count = first != nullptr ? first->GetNbDiscreteValues() : 0;
    int item = 0;
    if (count >= 1)
    {
        // Compared as float first, so a huge or NaN value cannot overflow the conversion.
        const float product = static_cast<float>(count) * changed->GetNormalizedValue();
        // With 4 items, 0.5 gives 2.0 and so item 2, while 1.0 gives 4.0, which is held to the
        // last item, 3. The negated comparison sends NaN to item 0 along with zero and negative
        // values.
        item = !(product > 0.0f) ? 0 : product >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(product);
    }
    const bool exclusive = mNonExclusive.count(item) == 0;
    for (Combobox* box : mBoxes)
    {
        // The old item is freed before the new one is flagged. When both are the same item, the
        // reverse order would leave it enabled.
        if (box == nullptr)
            continue;
        // The box ignores flags outside its own list.
        if (held->second != -1)
            box->SetItemDisabled(held->second, 0);
        box->SetItemDisabled(item, exclusive ? 1 : 0);
    }
    // Stored after the loop because each box still needs the previous item.
    held->second = item;
}

void ExclusiveComboboxValue::onSmartComponentDeleted(SmartComponent* widget)
{
    // Slots are set to null instead of being erased, and the loop runs on after a match, so a box
    // added twice is cleared in both places. The destructor then does not touch the deleted box.
    for (Combobox*& box : mBoxes)
        if (box != nullptr && static_cast<SmartComponent*>(box) == widget)
            box = nullptr;
}
}
