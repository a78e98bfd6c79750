#pragma once

#include <string>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class SmartComponent;
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class ILibraryNodeView;
class PresetBrowserResultList;

// What the browser controller asks of the browser view while presets are loaded and browsed.
// The controller never owns the view.
class IPresetBrowserView
{
public:
    virtual ~IPresetBrowserView() = default;

    // The result list highlights the row and scrolls to it (-1 clears the highlight).
    virtual void HighlightResultRow(int row) = 0;
    virtual void ScrollResultsToTop() = 0;
    // The two signals: show the result list, show all sounds.
    virtual void ShowResults() = 0;
    virtual void ShowAllSounds() = 0;
    // The named child button, null when the view has none.
    virtual ILibraryNodeView* FindNodeView(const std::string& name) = 0;
    // The "All Sounds Button" is showing and toggled on.
    virtual bool IsAllSoundsShownAndOn() = 0;
    // The header's sort selectors back to their first choice; unless choice is -1 the third
    // column sorts by that choice.
    virtual void ResetSorting(int choice) = 0;
    // The header and the toggle of "Recently Played" show the flag.
    virtual void ShowRecentlyPlayed(bool on) = 0;
    // The page's result list, which the search bar hands the keyboard to; null without one.
    virtual PresetBrowserResultList* GetResultList() { return nullptr; }
    // The page's widget, whose named filter views the controller binds; null for a view that
    // has none (the controller then binds nothing).
    virtual DeclarativeUI::SmartComponent* GetBrowserComponent() { return nullptr; }
    // The controller's rows became the list's rows; with reselect the current preset's row is
    // selected again.
    virtual void ShowResultRows(bool /*reselect*/) {}
    // The row to select, -1 for none.
    virtual void SelectResultRow(int /*row*/) {}
    virtual void OnResultSelectionChanged() {}
    virtual void CloseSidePanels() {}
    // The filter panels close; the button that shows the results goes with them.
    virtual void CloseFilterPanels() {}
    // The button that shows the chosen filters' results, shown or hidden.
    virtual void ShowHideResultButton(bool /*shown*/) {}
    // The search box emptied (its change signalled) and the search signal sent with 0.
    virtual void ClearSearchText() {}
    // A filter value's bubble beside its item (the item's screen bounds): name, description and
    // picture (an empty path for none); size is the item's scale, placeLeft puts it left of
    // the item, which closes its row.
    virtual void ShowValueInfo(const std::string& /*name*/, const std::string& /*description*/,
                               const std::string& /*imagePath*/, int /*screenX*/, int /*screenY*/, int /*width*/,
                               int /*height*/, float /*size*/, bool /*placeLeft*/)
    {
    }
};
}
