#pragma once

#include "vezivarozedora/src/actions/ResizableTabbedGroupBase.h"
#include "vezivarozedora/src/actions/TabbedGroup.h"

#include <string>

namespace Velmora::VeziVarozedOra
{
// The "resizable_tabbed_group" action: a tabbed group whose base component takes the size of
// the selected page's component (the off component in single-toggle mode) plus its offsets,
// on selections through SelectPage and when the shown page component is resized. Each page
// may list one component. Message thread only.
class ResizableTabbedGroup : public TabbedGroup, public ResizableTabbedGroupBase
{
public:
    explicit ResizableTabbedGroup(const std::string& name) : TabbedGroup(name) {}
    ~ResizableTabbedGroup() override;

    void SelectPage(int index, bool byClick) override;
    void SetSingleButtonState(bool on) override;
    // Throws when a page lists more than one component.
    void onAllGUILoaded() override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    // The base component's deletion only forgets the base; any other empties the group.
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

protected:
    void WatchBaseComponent(DeclarativeUI::SmartComponent* component) override;
};
}
