/*
 * Shows each applied filter value as an item and turns a click on one into its removal from the
 * attached ActiveFilterList. The list fills this view in entry order, DecorateItem styles the
 * items, and the click handler maps the item back to its index and calls Remove with the action
 * on. That index is only right while items and entries share the same order.
 */
#include "vezivarozedora/src/PresetBrowser/ActiveFiltersComponent.h"

#include "vezivarozedora/src/PresetBrowser/ActiveFilterList.h"
#include "vezivarozedora/src/PresetBrowser/EditableButton.h"
#include "vezivarozedora/src/PresetBrowser/SmartFilledComponentParams.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;

namespace
{
// The cross's glyph in the icon font.
constexpr const char* kCrossGlyph = "\xEE\xA4\x85";

// Transparent white, 0x00FFFFFF, stands for "no colour given"; any other value, transparent black
// included, counts as set.
bool IsColourSet(juce::Colour colour)
{
    return colour.getARGB() != 0x00FFFFFFu;
}
}

ActiveFiltersComponent::ActiveFiltersComponent(const std::string& name, const SmartFilledComponentParams& params)
    : SimpleFilledComponent(name, params)
{
}

// The check for this view keeps a different view connected if one has been attached to the list
// since.
ActiveFiltersComponent::~ActiveFiltersComponent()
{
    // The list outlives the editor: it must not fill a view that is gone.
    if (mList != nullptr && mList->GetView() == this)
        mList->SetView(nullptr);
}

std::unique_ptr<SmartComponent> ActiveFiltersComponent::Create(const WidgetRequest& request)
{
    SmartFilledComponentParams params;
    params.ReadFromNode(request.mElement, request.mContext);
    return std::make_unique<ActiveFiltersComponent>(request.mComponentName, params);
}

bool ActiveFiltersComponent::IsNameSelected(const std::string&) const
{
    return true;
}

void ActiveFiltersComponent::DecorateItem(EditableButton& item, const std::string&, bool, bool)
{
    // An applied value is never drawn as a choice that is on.
    item.SetToggleState(false);
    item.SetTextColourHover(GetTextColourActive());
    // The extra last element is part of the shown count: with four shown, it is item 3 and the
    // values are items 0 to 2.
    const bool last = HasLastElement() && GetShownCount() > 0 && GetShownCount() <= GetItemCount() &&
                      GetItem(GetShownCount() - 1) == &item;
    if (last)
    {
        item.SetTextColour(GetTextColour());
        item.SetTextColourOff(GetTextColour());
        item.SetTextColourOn(GetTextColour());
        // Only the extra element is left, so no value is applied and there is nothing for it to
        // act on.
        if (GetShownCount() == 1)
            item.setVisible(false);
        return;
    }
    const juce::Colour title = IsColourSet(GetTitleTextColour()) ? GetTitleTextColour() : GetTextColour();
    item.SetTextColour(title);
    item.SetTextColourOff(title);
    item.SetTextColourOn(title);
    if (HasCross())
        item.AddDeleteButton(kCrossGlyph);
}

void ActiveFiltersComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    const std::size_t shown = GetShownCount();
    // The extra last element stands for no entry, so its click goes to the base class and must not
    // reach the index search below.
    if (shown > 0 && HasLastElement() && shown <= GetItemCount() && component == GetItem(shown - 1))
    {
        SimpleFilledComponent::onSmartComponentClicked(component, e);
        return;
    }
    // The cross is a child of its item.
    auto* item = dynamic_cast<EditableButton*>(component);
    if (item == nullptr && component != nullptr)
        item = dynamic_cast<EditableButton*>(component->getParentComponent());
    if (item == nullptr || mList == nullptr)
        return;
    for (std::size_t i = 0; i < shown && i < GetItemCount(); ++i)
    {
        const EditableButton* candidate = GetItem(i);
        // Two filters may apply the same text: the item's place tells them apart.
        if (candidate->GetText() == item->GetText() && candidate->getX() == item->getX() &&
            candidate->getY() == item->getY())
        {
            // Return at once: removing the entry can refill this view, after which the items
            // compared here may no longer match.
            mList->Remove(i, true);
            return;
        }
    }
}
}
