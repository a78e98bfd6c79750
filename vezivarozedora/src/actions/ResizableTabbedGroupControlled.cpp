#include "vezivarozedora/src/actions/ResizableTabbedGroupControlled.h"

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

ResizableTabbedGroupControlled::~ResizableTabbedGroupControlled() = default;

void ResizableTabbedGroupControlled::UpdateViewFromModel(int32_t paramId)
{
    TabbedGroupControlled::UpdateViewFromModel(paramId);
    const int page = GetCurrentIndex();
    const std::size_t pages = GetPages().size();
    if (pages == 1)
    {
        // A single toggle: "on" is page 0 (there is no page 1), "off" the off component.
        ResizeToPage(page > 0 ? FirstComponentOf(*this, 0) : GetOffComponent());
        return;
    }
    // Page 0 of several pages is a page like the others; a value without a page changes nothing.
    if (static_cast<std::size_t>(page) < pages)
        ResizeToPage(FirstComponentOf(*this, static_cast<std::size_t>(page)));
}

void ResizableTabbedGroupControlled::onSmartComponentResized(SmartComponent* component)
{
    FollowResizedComponent(*this, component);
}

void ResizableTabbedGroupControlled::onSmartComponentDeleted(SmartComponent* component)
{
    if (!ForgetIfBase(component))
        TabbedGroupControlled::onSmartComponentDeleted(component);
}

void ResizableTabbedGroupControlled::WatchBaseComponent(SmartComponent* component)
{
    SmartComponent::AddListener(component, this);
}
}
