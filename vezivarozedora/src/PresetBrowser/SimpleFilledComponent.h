/*
 * Declares the base view that turns a list of value names into toggle items and exposes queries,
 * filling, selection, colours and per-item hooks as virtual methods. A subclass bound to a
 * controller overrides the queries and selection methods to answer from the controller, while
 * drawing variants override DecorateItem and PlaceItemParts. Subclasses share the protected mItems
 * and mShownCount, which must be read together because the list can be longer than what is shown.
 * The short IFilterView methods adapt a controller's calls to the richer methods here or to plain
 * component flags.
 */
#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/PresetBrowser/IFilterView.h"
#include "vezivarozedora/src/PresetBrowser/SmartFilledComponentParams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// Forward declarations are enough here because the header uses these types only through pointers
// and references; code that calls into them has to include their headers itself.
class Button;
class EditableButton;
class MessagePopup;
class ZoomableComponent;
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// A filter view ("simplefilledcomponent"): one toggle item per value name, in rows of equal
// cells or in flowing rows, optionally paged, with separators, titles and per-value pictures.
// It does not know what the names mean: its owner (a filter controller, a panel, the document
// through its slots) fills it and hears the user's choices through its signals and virtual
// operations. Items are made on demand and only hidden when fewer names are shown.
// Message thread only.
class SimpleFilledComponent : public DeclarativeUI::SmartComponent,
                              public DeclarativeUI::ISmartComponentListener,
                              public IFilterView
{
public:
    // The text doubles as a marker. Subclasses compare an item's text with it to tell the extra
    // entry from a real value, so a value spelled exactly like this, spaces included, would be
    // taken for the entry.
    static constexpr const char* kAdditionalElement = " + ";
    static constexpr int kNotMatchingShow = 0;
    static constexpr int kNotMatchingObscure = 1;
    static constexpr int kNotMatchingHide = 2;

    SimpleFilledComponent(const std::string& name, const SmartFilledComponentParams& params);
    ~SimpleFilledComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Names and selection.
    virtual std::vector<std::string> GetSelectedNames() const;
    virtual std::vector<std::string> GetAllNames() const;
    // Code that needs the state of a name should go through these virtual queries and not read an
    // item's toggle, since a subclass with a controller answers from the controller's values.
    virtual bool IsNameMatching(const std::string& name) const;
    virtual bool IsNameSelected(const std::string& name) const;
    virtual bool IsNameDisabled(const std::string& name) const;
    virtual void AddName(const std::string& name);
    virtual void FillWithNames(const std::vector<std::string>& names, bool recordChanges, bool clearChanges);
    virtual void SetItemCount(std::size_t count);
    void UpdateItem(int index) override;
    void HighlightItem(int index, float scale) override;
    void ScrollToItem(int index) override;
    // Has to follow a change of an item's size made outside the layout, as when the last item is
    // widened for typing; otherwise its neighbours keep their old places.
    virtual void Relayout();
    // Compare item texts with this method and not with the constant, so that an override changes
    // the marker for those callers too.
    virtual std::string GetAdditionalElementName() const { return kAdditionalElement; }
    // The name may be a reference to an item's own text. An override that refreshes the items must
    // copy it first, or the name changes in the middle of the call.
    virtual void SetNameSelected(bool on, const std::string& name, bool command, bool notify);
    virtual void SelectNames(const std::vector<std::string>& names, bool command, bool notify);
    virtual void ClearSelection();
    virtual juce::Colour GetItemBackgroundColour(int index, bool on) const;
    virtual std::string GetItemImagePath(const std::string& name, bool hover, bool fallback);
    // Pass the index of an existing item: overrides look it up in mItems with at(), which throws
    // std::out_of_range otherwise. Overrides use it to bring pictures and nested views back in
    // line with the item's bounds.
    virtual void PlaceItemParts(int index);
    // Can run again for an item that already has its parts, so an override has to look for them by
    // name before adding new ones. The item's parts are shown when matching is true and the item
    // itself is visible.
    virtual void DecorateItem(EditableButton& /*item*/, const std::string& /*name*/, bool /*on*/, bool /*matching*/) {}
    // Once for every new item, after it was set up from the template.
    virtual void OnItemCreated(std::size_t /*index*/) {}

    void SetSelectedNames(const std::vector<std::string>& names, bool notify);
    void RestrictItemText();
    void RelayoutItems(bool selectedOnly) override;
    void UpdateListenersColor();
    void TurnPage(bool forward);
    void SetTextColorActive(const std::string& text);

    // What the filter controllers ask of their views.
    void FillWithNames(const std::vector<std::string>& names) override { FillWithNames(names, false, true); }
    // The number of arguments picks the overload: two arguments arrive here and are passed on with
    // hover off, three go straight to the virtual method that subclasses can change.
    std::string GetItemImagePath(const std::string& name, bool fallback) override
    {
        return GetItemImagePath(name, false, fallback);
    }
    std::string GetImagePathAttribute() const override { return mImagePathAttribute; }
    void RefreshItemPictures() override;
    // Open is the component's enabled flag and shown is its visible flag. The two are independent,
    // so a closed view can still be on screen.
    void SetOpen(bool open) override { setEnabled(open); }
    void SetShown(bool shown) override { setVisible(shown); }
    bool IsBeingDeleted() const override { return mBeingDeleted; }
    std::string GetViewName() const override { return SmartComponent::GetName(); }
    void RemoveFromParent() override;

    // State for owners and tests.
    std::size_t GetItemCount() const { return mItems.size(); }
    // Can be smaller than GetItemCount(): after ten names and then four, ten items may exist while
    // four are shown.
    std::size_t GetShownCount() const { return mShownCount; }
    // The index counts created items, hidden ones included. An index past the end throws
    // std::out_of_range.
    EditableButton* GetItem(std::size_t index) const { return mItems.at(index); }
    DeclarativeUI::SmartComponent* GetSeparator(std::size_t index) const { return mSeparators.at(index); }
    std::size_t GetSeparatorCount() const { return mSeparators.size(); }
    int GetFirstVisibleItem() const { return mFirstVisibleItem; }
    bool IsShowingAll() const { return mShowAll; }
    int64_t GetRowCount() const { return mRowCount; }
    int GetNotMatchingMode() const { return mNotMatching; }
    int GetItemsPerRow() const { return mItemsPerRow; }
    const std::vector<int32_t>& GetTitleBounds() const { return mTitleBounds; }
    const std::vector<int32_t>& GetElementBounds() const { return mElementBounds; }
    const std::vector<std::pair<std::string, bool>>& GetChangeList() const { return mChanges; }
    MessagePopup* GetMessagePopup() const { return mMessagePopup; }
    bool IsGuiLoaded() const { return mGuiLoaded; }
    void SetLastElement(bool on) { mLastElement = on; }
    bool HasLastElement() const { return mLastElement; }
    bool HasCross() const { return mCross; }
    juce::Colour GetTitleTextColour() const { return mTitleTextColour; }
    juce::Colour GetTextColourActive() const { return mTextColourActive; }
    void SetEditWidth(int width) { mEditWidth = width; }
    void SetCommandClickSwitch(bool on) { mCommandClickSwitch = on; }
    // Returns -1 while nothing is highlighted. The stored index alone could not tell, since it
    // starts at 0, which is also the first item's index.
    int GetHighlightedItem() const { return mHasHighlight ? mHighlightedItem : -1; }
    // The name of a title: the view's name, " title " and the item's text.
    std::string TitleName(const std::string& text) const { return SmartComponent::GetName() + " title " + text; }

    // Widget base.
    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void LayoutChildren() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

protected:
    int LayoutGrid(int n);
    int LayoutFlow();
    void PlaceSeparators();
    void InitItem(EditableButton& item);
    void ApplyItemColours(Button& button);
    // The border colour of an item that is on, and the highlight colour made from it.
    juce::Colour ActiveBorderColour() const;
    juce::Colour HighlightColour(juce::Colour colour) const;
    void UpdateTitle(int index);
    // The value -1 in mFirstVisibleItem stands for a view without pages. Index 0 is a normal first
    // page, so a test for a positive number would miss it.
    bool IsPaged() const { return mFirstVisibleItem != -1; }
    // Subclasses multiply layout lengths by this factor before they place parts: a length of 180
    // at scale 0.5 becomes 90 pixels.
    float Scale() const { return mScale; }
    // The drawables every item gets a copy of.
    const std::vector<std::unique_ptr<IDrawable>>& GetItemTemplate() const { return mTemplate; }

    // Loops over what the user sees must stop at mShownCount as well as at the end of this list,
    // because entries after that count are hidden leftovers.
    std::vector<EditableButton*> mItems;
    std::vector<DeclarativeUI::SmartComponent*> mSeparators;
    // Unsigned, so test it for zero before using mShownCount - 1 as the index of the last shown
    // item; at zero the subtraction wraps to a huge number.
    std::size_t mShownCount = 0;

private:
    std::string mImagePathAttribute;
    // May be null, and GetMessagePopup() returns it as it is, so callers test it before use.
    MessagePopup* mMessagePopup = nullptr;
    int32_t mEditWidth = 0;
    bool mCommandClickSwitch = true;
    // Plain numbers and flags declared without an initialiser have no defined value until the
    // constructor sets them. A new member needs either an initialiser here or an entry in the
    // constructor.
    int32_t mItemsPerRow;
    int32_t mFirstVisibleItem;
    int32_t mRowsPerPage;
    bool mShowAll;
    int64_t mRowCount = 0;
    std::string mAllowedCharacters;
    int32_t mMaximumTypedLength = 0;
    int32_t mItemHeight;
    float mScale = 1.0f;
    bool mGuiLoaded = false;
    int32_t mPadding;
    bool mBottomPadding;
    juce::Colour mItemActiveColour;
    juce::Colour mItemBackgroundColour;
    juce::Colour mItemHoverColour;
    juce::Colour mItemDisableColour;
    juce::Colour mTitleTextColour;
    juce::Colour mTitleTextSelectedColour;
    juce::Colour mTextColourHover;
    juce::Colour mTextColourActive;
    juce::Colour mBorderColourActive;
    ButtonIconAttribute mIcon;
    bool mHasIcon;
    bool mIconRatioConverted = false;
    float mHighlightAlpha;
    bool mHoverPanel;
    std::string mImageOn;
    std::string mImageOff;
    std::string mImageOnHover;
    std::string mImageOffHover;
    std::string mImageDisable;
    std::string mDefaultSelected;
    int32_t mNotMatching;
    bool mMultipleSelection;
    bool mMultipleSelectionUsingCommand;
    bool mEnableIcon;
    int32_t mMaxCaptionLength;
    bool mRelayouting = false;
    bool mUpdatingItem = false;
    bool mRecordChanges = false;
    std::vector<std::pair<std::string, bool>> mChanges;
    bool mLastElement;
    std::string mLastElementName;
    bool mDynamicWidth;
    bool mTitleOutside;
    std::vector<int32_t> mTitleBounds;
    float mTitleFontRatio;
    int32_t mTitleJustification;
    bool mElementResize;
    std::vector<int32_t> mElementBounds;
    std::string mImageFolder;
    std::string mImageExtension;
    std::unordered_map<std::string, std::string> mImageCache;
    std::vector<std::unique_ptr<IDrawable>> mTemplate;
    bool mSeparator;
    juce::Colour mSeparatorColour;
    bool mCross;
    bool mSelectedOnly = false;
    bool mCloseOnClick;
    bool mTitleButton;
    bool mAdaptToChildrenWidth;
    int32_t mHighlightedItem = 0;
    bool mHasHighlight = false;
    bool mBeingDeleted = false;
    ZoomableComponent* mZoomable = nullptr;

    // The signal pointers start out null, so code that sends one has to test the pointer first.
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_string_int>> mAddOrRemoveNames;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>> mSelectedNamesSignal;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mElementClicked;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mLastAdditionalElementClicked;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>> mUpdateListenersColor;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mIsEmpty;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mReorganized;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mDisablePrevious;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mDisableNext;
};
}
