#pragma once

#include "vezivarozedora/src/actions/ResizableTabbedGroupBase.h"
#include "vezivarozedora/src/actions/TabbedGroupControlled.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The parameter-bound resizable tabbed group: the page follows the parameter as in
// TabbedGroupControlled, and every parameter change also sizes the base component to the
// page's component. Message thread only.
class ResizableTabbedGroupControlled : public TabbedGroupControlled, public ResizableTabbedGroupBase
{
public:
    using TabbedGroupControlled::TabbedGroupControlled;
    ~ResizableTabbedGroupControlled() override;

    // The base selection unless frozen, then (frozen or not) the resize to the parameter's page.
    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

protected:
    void WatchBaseComponent(DeclarativeUI::SmartComponent* component) override;
};
}
