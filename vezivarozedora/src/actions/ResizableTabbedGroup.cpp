/*
 * Joins TabbedGroup's selection to the sizing in ResizableTabbedGroupBase: selections and
 * component events arrive here and are passed on to one side or to both.
 */
#include "vezivarozedora/src/actions/ResizableTabbedGroup.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

ResizableTabbedGroup::~ResizableTabbedGroup() = default;

void ResizableTabbedGroup::SelectPage(int index, bool byClick)
{
    TabbedGroup::SelectPage(index, byClick);
    // A lone page is sized by SetSingleButtonState instead. An index of -1 becomes a huge page
    // number here, finds no component and leaves the base with its offsets alone.
    if (GetPages().size() > 1)
        ResizeToPage(FirstComponentOf(*this, static_cast<std::size_t>(index)));
}

void ResizableTabbedGroup::SetSingleButtonState(bool on)
{
    TabbedGroup::SetSingleButtonState(on);
    ResizeToPage(on ? FirstComponentOf(*this, 0) : GetOffComponent());
}

void ResizableTabbedGroup::onAllGUILoaded()
{
    for (const Page& page : GetPages())
        if (page.mComponents.size() > 1)
            VELMORA_THROW("ResizableTabbedGroup can only deal with 1 component per controller. Name:" + GetName());
}

void ResizableTabbedGroup::onSmartComponentResized(SmartComponent* component)
{
    FollowResizedComponent(*this, component);
}

void ResizableTabbedGroup::onSmartComponentDeleted(SmartComponent* component)
{
    if (!ForgetIfBase(component))
        TabbedGroup::onSmartComponentDeleted(component);
}

void ResizableTabbedGroup::WatchBaseComponent(SmartComponent* component)
{
    // This registration is what brings the base's deletion to ForgetIfBase; without it
    // mBaseComponent would dangle.
    SmartComponent::AddListener(component, this);
}
}
