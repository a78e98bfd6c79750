#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/PresetBrowser/SearchCategory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
class IPackStore;
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PresetBrowserController;
class SmartSearchBarPresetBrowser;
class SearchResultDialog;

// One suggestion of the drop-down: a filter value of a category, applied by a click.
class SearchResultComponent : public DeclarativeUI::SmartComponent
{
public:
    SearchResultComponent(SearchResultDialog& dialog, SearchCategory category, const std::string& value, int index);

    SearchCategory GetCategory() const { return mCategory; }
    const std::string& GetValue() const { return mValue; }
    int GetIndex() const { return mIndex; }
    // Toggles the value in its category's filter (adding it), as a click in the filter grid.
    void ApplyFilter();

    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

    static juce::Colour HoverColourOf(juce::Colour background);

private:
    SearchResultDialog& mDialog;
    SearchCategory mCategory;
    std::string mValue;
    int mIndex;
};

// The drop-down under the search bar ("search-result-dialog"): per category a zone of values
// whose names contain the typed text. Message thread only.
class SearchResultDialog : public DeclarativeUI::SmartComponent
{
public:
    SearchResultDialog(const std::string& name, PresetBrowserController* controller);
    ~SearchResultDialog() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Queries the categories for the text and shows their values at (x, y), width wide (or
    // the "search-result-width" when given); hidden when nothing matches.
    void Search(const std::string& text, int x, int y, int width);
    void Close();
    using DeclarativeUI::SmartComponent::Close;
    void UpdateHighlight();
    void MoveSelectionRight();
    void MoveSelectionLeft();
    void MoveSelectionDown();
    void MoveSelectionUp();

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void focusLost(FocusChangeType cause) override;

    bool IsOpen() const { return mOpen; }
    int GetSelection() const { return mSelection; }
    void SetSelection(int index) { mSelection = index; }
    const std::vector<std::unique_ptr<SearchResultComponent>>& GetItems() const { return mItems; }
    int GetShownZoneCount() const { return mShownZoneCount; }
    void SetSearchBar(SmartSearchBarPresetBrowser* bar) { mSearchBar = bar; }
    SmartSearchBarPresetBrowser* GetSearchBar() const { return mSearchBar; }
    PresetBrowserController* GetController() const { return mController; }
    IPackStore* GetStoreController() const { return mStoreController; }
    juce::Colour GetItemBackgroundColour() const { return mItemBackgroundColour; }
    juce::Colour GetItemTextColour() const { return mItemTextColour; }
    // The filter of the category has the value selected.
    bool IsActive(SearchCategory category, const std::string& value) const;
    // The estimated width of a value before scaling: characters, not bytes.
    static int EstimateItemWidth(const std::string& value);

private:
    void ReadAttributes(const DeclarativeUI::WidgetRequest& request);
    int ZoneOf(int item) const;
    bool ZoneHasItems(int zone) const;
    int FirstItemOfZone(int zone) const;
    // Stacks the shown zones; with hiddenToo the hidden ones get their size too, in place.
    void PlaceZones(bool hiddenToo = false);

    bool mOpen = false;
    PresetBrowserController* mController;                // not owned
    IPackStore* mStoreController; // not owned
    SmartSearchBarPresetBrowser* mSearchBar = nullptr;   // not owned
    std::array<DeclarativeUI::SmartComponent*, kSearchZoneCount> mResults{};
    std::array<DeclarativeUI::SmartComponent*, kSearchZoneCount> mZones{};
    std::vector<std::unique_ptr<SearchResultComponent>> mItems;
    int mSelection = -1;
    int mShownZoneCount = 0;
    int mItemMargin = 10;
    int mItemPadding = 30;
    int mWidthPerCharacter = 16;
    int mFontHeight = 20;
    int mItemHeight = 120;
    int mFontSizeAttribute = 30;
    int mItemMaxHeight = 80;
    int mScaledItemHeight = 0;
    int mZoneHeight = 0;
    juce::Colour mItemBackgroundColour{0u};
    juce::Colour mItemTextColour{0u};
    juce::Colour mActiveItemTextColour{0u};
    int mResultWidth = 0;
};
}
