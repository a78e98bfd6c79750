#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// "stomps": a fixed number of effect slots, each with its own effect panels (children named
// "Effect..." ending in the slot's digit) and a slot parameter whose discrete index picks the
// visible panel. Slots keep distinct effects by swapping; after a preset load (between the
// "Start Loading Stomps" and "Stop Loading Stomps" markers) every empty slot gets the first
// effect no slot uses. All the writes of one change are one undo step.
class Stomps : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    Stomps(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
           const std::vector<int32_t>& ids, const std::vector<std::string>& names, int nbEffects);
    ~Stomps() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateSlotVisibility();

    int mNbSlots = 0;
    std::vector<std::vector<SmartComponent*>> mSlotPanels;
    std::vector<int32_t> mSlotParams;
    std::map<int32_t, float> mLastValues;
    bool mLoaded = false;
    bool mLoading = false;
    int32_t mStartLoadingParam = -1;
    int32_t mStopLoadingParam = -1;
    int mEmptyIndex = -1;

private:
    int IndexOf(int32_t paramId);
    SmartComponent* Panel(std::size_t slot, int index) const;
    void FillEmptySlots();
    static void RefreshViews(SmartComponent* panel);
};

// "stomp-cable": a plain widget that keeps the two slot numbers its cable image joins.
class StompCable : public DeclarativeUI::SmartComponent
{
public:
    StompCable(const std::string& name, int fromSlot, int toSlot);
    ~StompCable() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    int mFromSlot = 0;
    int mToSlot = 0;
};
}
