#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/PresetBrowser/EditableButton.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ButtonIconAttribute.h"
#include "vezivarozedora/src/widgets/IPresetDragSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// The base of the playlist views: a vertical list of item buttons in groups (a header, then its
// entries), separators under the items, a multiple selection driven by clicks with Shift, Ctrl
// and the right button, a filter showing one group's entries only, and dragging the selected
// entries with a stacked picture of them. What items mean, clicks and drops do is the derived
// view's business. Message thread only.
class PlaylistViewBase : public DeclarativeUI::SmartComponent,
                         public juce::DragAndDropTarget,
                         public DeclarativeUI::ISmartComponentListener,
                         public IPresetDragSource
{
public:
    static constexpr int kDragThreshold = 6;
    // Row height and the gap above each header after the first, at render scale 1, unless the
    // element sets "item-height" and "header-gap".
    static constexpr int kItemHeight = 87;
    static constexpr int kHeaderGap = 92;

    explicit PlaylistViewBase(const std::string& name);
    ~PlaylistViewBase() override;

    void ReadAttributes(const rapidxml::xml_node<char>* node, XMLReadContext& context);
    // Takes the item; a header starts a new group (and gets its expand button, named after the
    // item with " expand"), an entry joins the last one.
    void AddItem(std::unique_ptr<EditableButton> item, bool header);

    virtual void ClearItems();
    virtual bool IsSelected(int index) const { return mSelection.count(index) != 0; }
    virtual std::string GetDragDescription() const = 0;
    virtual void NotifySelectionChanged();
    virtual void ItemClicked(int /*index*/) {}
    virtual void ItemRightClicked(DeclarativeUI::SmartComponent* /*item*/) {}

    void FilterPlaylist(int group);
    void ResetSelection();
    void ApplyFilter();
    void UpdateItemColours();
    std::size_t CountSelectedEntries() const override;

    // The item's position in the list; -1 for any other component.
    int IndexOf(const DeclarativeUI::SmartComponent* item) const;
    bool IsHeader(int index) const;
    int GetItemCount() const { return static_cast<int>(mItems.size()); }
    EditableButton* GetItem(int index) const { return mItems.at(static_cast<std::size_t>(index)).get(); }
    const std::vector<uint64_t>& GetGroupSizes() const { return mGroupSizes; }
    const std::set<int>& GetSelection() const { return mSelection; }
    int GetAnchor() const { return mAnchor; }
    int GetFilterIndex() const { return mFilterIndex; }
    int GetItemHeight() const { return mItemHeight; }
    int GetHeaderGap() const { return mHeaderGap; }
    int GetChildrenOffsetX() const { return mChildrenOffsetX; }
    void SetChildrenOffsetX(int offset) { mChildrenOffsetX = offset; }
    juce::Colour GetItemHoverColour() const { return mItemHoverColour; }
    void SetItemHoverColour(juce::Colour colour) { mItemHoverColour = colour; }
    juce::Colour GetTextColourActive() const { return mTextColourActive; }
    juce::Colour GetSeparatorColour() const { return mSeparatorColour; }
    void SetSeparatorColour(juce::Colour colour) { mSeparatorColour = colour; }
    const std::string& GetMinimumHeightComponentName() const { return mMinimumHeightComponentName; }
    void SetMinimumHeightComponent(DeclarativeUI::SmartComponent* component) { mMinimumHeightComponent = component; }
    // The stacked picture of the selected items and where the pointer holds it, for a drag of
    // item at the point of the item.
    juce::Image BuildDragImage(int item, juce::Point<int> mouse, juce::Point<int>& offset);

    void PaintBorder(juce::Graphics& g) override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* item, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* item, const juce::MouseEvent& e) override;

    void itemDragEnter(const SourceDetails&) override {}
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override { return true; }

protected:
    std::vector<std::unique_ptr<EditableButton>> mItems;
    std::vector<bool> mHeaders;
    std::vector<uint64_t> mGroupSizes;
    int mFilterIndex = -1;
    std::set<int> mSelection;
    int mAnchor = -1;
    juce::Colour mItemHoverColour{0u};
    juce::Colour mTextColourActive{0xFFFFFFFFu};
    juce::Colour mSeparatorColour{0u};
    ButtonIconAttribute mIconAttributes;
    int mChildrenOffsetX = 0;
    int mItemHeight = kItemHeight;
    int mHeaderGap = kHeaderGap;
    std::string mMinimumHeightComponentName;
    DeclarativeUI::SmartComponent* mMinimumHeightComponent = nullptr;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mSelectionChanged;
    bool mNotifying = false;
    std::unique_ptr<EditableButton> mPendingItem;
};
}
