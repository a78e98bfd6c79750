#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Preset/PresetRow.h"
#include "vezivarozedora/src/PresetBrowser/IPresetBrowserView.h"

#include <boost/signals2/connection.hpp>

#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class Button;
class MessagePopup;
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Preset
{
class IPresetManager;
}
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PresetBrowserController;
class PresetBrowserResultList;
class PresetBrowserResultListHeader;
class SmartSearchBarPresetBrowser;
class SmartFilledController;
class SimpleFilledComponent;
class ValueInfoBubble;

// The BROWSE page ("presetbrowser"): binds its search bar, result list, header, mode buttons
// and filter views to the browser controller, turns the controller's rows into the list's rows
// and keeps the list's selection on the current preset. It keeps no browsing state: every mode,
// filter and query is the controller's. Message thread only.
class PresetBrowser : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public IPresetBrowserView
{
public:
    PresetBrowser(const std::string& name, Preset::IPresetManager* presets);
    ~PresetBrowser() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // The rows of the list from the controller's model, in its order.
    void BuildResultRows();
    void SelectCurrentPreset();
    void SelectResultRow(int row) override;
    std::string GetTypeCellText(const PresetRow& row) const;
    void OnResultSelectionChanged() override;
    void CloseSidePanels() override;
    void CloseFilterPanels() override { mCloseFilterPanels(); }
    void ShowHideResultButton(bool shown) override { mShowHideResultButton(shown ? 1 : 0); }
    bool IsStoreHidden() const;

    // IPresetBrowserView.
    void HighlightResultRow(int row) override;
    void ScrollResultsToTop() override;
    void ShowResults() override;
    void ShowAllSounds() override;
    ILibraryNodeView* FindNodeView(const std::string& name) override;
    bool IsAllSoundsShownAndOn() override;
    void ResetSorting(int choice) override;
    void ShowRecentlyPlayed(bool on) override;
    PresetBrowserResultList* GetResultList() override { return mResultList; }
    DeclarativeUI::SmartComponent* GetBrowserComponent() override { return this; }
    void ShowResultRows(bool reselect) override;
    void ClearSearchText() override;
    void ShowValueInfo(const std::string& name, const std::string& description, const std::string& imagePath,
                       int screenX, int screenY, int width, int height, float size, bool placeLeft) override;

    // Widget base.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    PresetBrowserResultListHeader* GetHeader() const { return mHeader; }
    SmartSearchBarPresetBrowser* GetSearchBar() const { return mSearchBar; }
    bool IsNotifying() const { return mNotifying; }
    ValueInfoBubble& GetValueInfo() { return *mValueInfo; }
    // Tells the document a new preset is current (the information panel follows it).
    void NotifyNewPresetToDisplay() { mNewPresetToDisplay("", 0); }
    // The header shows the bank: its name and its picture.
    void ShowBankHeader(const std::string& pack);

private:
    void BindMandatoryComponents();
    void SetPanelVisible(SmartFilledController& panel, int value);
    void CloseAllPanels();
    bool IsOn(Button* button) const;
    // The library button of the shown mode is lit; an empty list says what was searched where.
    void ShowLibraryMode();
    void ShowEmptyResultsMessage();
    std::string ShownLibraryName() const;
    // A filter view that is not fed by its own controller hands its selection to it.
    void FollowFilterView(const std::string& viewName, SmartFilledController& filter);

    Preset::IPresetManager* mPresets = nullptr;
    PresetBrowserController* mController = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    Button* mMessageButton = nullptr;
    PresetBrowserResultList* mResultList = nullptr;
    PresetBrowserResultListHeader* mHeader = nullptr;
    Button* mClearSearchButton = nullptr;
    SmartSearchBarPresetBrowser* mSearchBar = nullptr;
    Button* mVariationsFilterButton = nullptr;
    Button* mTypesFilterButton = nullptr;
    Button* mPacksFilterButton = nullptr;
    Button* mMyPresetsButton = nullptr;
    Button* mLikedSoundsButton = nullptr;
    Button* mRecentlyPlayedButton = nullptr;
    Button* mAllSoundsButton = nullptr;
    Button* mMyBanksButton = nullptr;
    Button* mHomePageButton = nullptr;

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string_int> mNewPresetToDisplay;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mResultListSelectionChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mShowHideBanksPanel;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mSetBankName;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mSetBankImage;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mCloseFilterPanels;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mOpenGuiPageLibrary;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mOpenGuiPageExplore;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mShowHideResultButton;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mOpenSidePanelSettings;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mCloseSidePanelSettings;
    bool mNotifying = false;
    std::vector<boost::signals2::scoped_connection> mViewConnections;
    std::vector<std::pair<SimpleFilledComponent*, SmartFilledController*>> mFollowedViews;
    std::unique_ptr<ValueInfoBubble> mValueInfo;
};
}
