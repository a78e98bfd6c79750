#pragma once

#include "vezivarozedora/src/PresetBrowser/SimpleFilledComponent.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class ActiveFilterList;

// The values that narrow the results ("activefilterscomponent"), one item each, filled by the
// controller's active filter list; a click on an item (or its cross) takes its value out.
class ActiveFiltersComponent : public SimpleFilledComponent
{
public:
    ActiveFiltersComponent(const std::string& name, const SmartFilledComponentParams& params);
    ~ActiveFiltersComponent() override;
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void SetActiveFilterList(ActiveFilterList* list) { mList = list; }
    ActiveFilterList* GetActiveFilterList() const { return mList; }

    // Every listed value counts as applied.
    bool IsNameSelected(const std::string& name) const override;
    void DecorateItem(EditableButton& item, const std::string& name, bool on, bool matching) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

private:
    ActiveFilterList* mList = nullptr;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mLastElementClicked;
};
}
