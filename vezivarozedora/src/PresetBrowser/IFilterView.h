#pragma once

#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class SmartFilledController;

// What a filter controller asks of the views that show its values. The browser's filter views
// implement it; a controller never owns its views.
class IFilterView
{
public:
    virtual ~IFilterView() = default;

    // The values to show, in display order; replaces what the view showed.
    virtual void FillWithNames(const std::vector<std::string>& names) = 0;
    // The item at the index shows its selected state again.
    virtual void UpdateItem(int index) = 0;
    virtual void HighlightItem(int index, float scale) = 0;
    virtual void ScrollToItem(int index) = 0;
    // The picture file of a value; with fallback the view's default picture when it has none of
    // its own. Empty when none.
    virtual std::string GetItemImagePath(const std::string& name, bool fallback) = 0;
    // The view's "image-path" attribute as written (macros not resolved); empty when none.
    virtual std::string GetImagePathAttribute() const = 0;
    // The items look their pictures up again.
    virtual void RefreshItemPictures() = 0;
    virtual void SetOpen(bool open) = 0;
    virtual void SetShown(bool shown) = 0;
    // disabledWithSelection: the filter is disabled while values stay selected.
    virtual void RelayoutItems(bool disabledWithSelection) = 0;
    virtual bool IsBeingDeleted() const = 0;
    // The view's component name.
    virtual std::string GetViewName() const = 0;
    virtual void RemoveFromParent() = 0;
    // The controller binds the view: a view that keeps its values in a controller keeps this one.
    virtual void BindController(SmartFilledController* /*controller*/) {}
    // The controller lets go of its views (DetachComponents): a view bound to it unbinds.
    virtual void ForgetController(SmartFilledController* /*controller*/) {}
};
}
