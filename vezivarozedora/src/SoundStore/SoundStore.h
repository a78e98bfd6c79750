/*
 * Declares the page that stands between the declarative document and the store controller. Input
 * arrives as table and header callbacks, as slots registered in the constructor and as
 * ISoundStoreView calls; output leaves as signals or as calls on the controller. The component
 * pointers are null until FindStoreComponents has run, so most methods have little or no effect
 * before that. The page owns its signals and its fallback rows, but neither the controller nor the
 * components it looks up.
 */
#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/PresetBrowser/SmartSearchBar.h"
#include "vezivarozedora/src/SoundStore/ISoundStoreView.h"
#include "vezivarozedora/src/SoundStore/StoreResultList.h"
#include "vezivarozedora/src/SoundStore/StoreResultListHeader.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ResultList.h"
#include "vezivarozedora/src/widgets/ResultListHeader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class ZoomableComponent;
namespace DeclarativeUI
{
struct WidgetRequest;
}
}

namespace Velmora::VeziVarozedOra::SoundStore
{
class SoundStoreController;

// The store page ("soundstore"): holds the store's pages, pack grids, pack details and preset
// table the document declares inside it, hands itself and those to the store controller once the
// GUI is built, tells the document through its signals which sections and pages to show, and
// links the preset table to the controller: sort order, audition, comment. It also shows the
// new-pack mark on the side panel's store button. Message thread only.
class SoundStore : public DeclarativeUI::SmartComponent,
                   public DeclarativeUI::ISmartComponentListener,
                   public ResultList::IListener,
                   public ResultListHeader::IListener,
                   public ISoundStoreView
{
public:
    static constexpr const char* kRefusal = "Can't use the SoundStore if there's no SoundStoreController !";
    // This icon and the search bar are looked up from the document's root; the names after them
    // are looked up inside the page.
    static constexpr const char* kNewPackIcon = "Left_Panel_SoundStore_New_Icon";
    static constexpr const char* kSearchBar = "SearchBar SoundStore";
    static constexpr const char* kPresetTable = "Store PRL Body";
    static constexpr const char* kPresetTableHeader = "Store PRL Header";
    static constexpr const char* kCommentLabel = "Sound Store Preset Comments";
    static constexpr const char* kCommentContainer = "Sound Store Comments Container";
    static constexpr const char* kPackGridViewport = "Sound Banks Viewport";
    static constexpr const char* kHomePage = "Store Home Page";
    static constexpr const char* kBrowsePage = "Store Browse Page";
    static constexpr const char* kLibraryPage = "Store Library Page";
    static constexpr const char* kPackPage = "Store Pack Page";
    static constexpr const char* kPackView = "Pack Info Viewer";

    // The store is kept by reference and has to outlive the page, whose destructor still calls it.
    SoundStore(const std::string& name, SoundStoreController& store);
    ~SoundStore() override;
    // Copying is ruled out because the slots capture this object's address and the table and
    // header hold it as a listener.
    SoundStore(const SoundStore&) = delete;
    SoundStore& operator=(const SoundStore&) = delete;

    // Refused (CException) where the browser controller is no store controller.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Runs the base class's step first, then starts the lookups from the document's root.
    void InitAfterAllGUILoaded() override;
    // Once per store controller, until a store view lets go of it.
    void FindStoreComponents(DeclarativeUI::SmartComponent& root);

    // The show value goes out as a signal unchanged; searching only chooses between the two
    // titles.
    void ShowMainSection(int show, bool searching);
    // Also activates the first matching row, so a playable preset is loaded and not just
    // highlighted.
    void SelectPresetByName(const std::string& name);
    // An empty text hides the comment container; without a label the call does nothing.
    void SetComment(const std::string& text);
    // The kind is ignored, and an index outside the table is treated as the table's empty row.
    void RowActivated(int index, int kind);
    void SortColumnChanged(int column, int titleIndex, bool ascending);
    // Any value other than 0 counts as open.
    void OnStoreOpened(int open);

    // ISoundStoreView
    void EmitSignal(const std::string& name, int value) override;
    // Sends only "CollectionTitle"; other names are ignored.
    void EmitSignal(const std::string& name, const std::string& text) override;
    // Null when the page has no such child or the child is not a filter view.
    PresetBrowser::IFilterView* FindPackList(const std::string& name) override;
    void SetRows(const std::vector<StoreResultListRow>& rows) override;
    // The reference leads into the table's own rows, or into the fallback rows without a table. Do
    // not hold it across SetRows, which overwrites them.
    const std::vector<StoreResultListRow>& GetRows() const override;
    // Gives -1 with no table or no selection, and the first selected row when there are several.
    int GetSelectedRow() const override;
    void SelectRow(int row) override;
    // A negative row means "ask the table": its first selected row is used, or the comment is
    // cleared if there is none.
    void SelectionChanged(int row) override;
    void ShowPackPage() override;
    // True when the home, browse or library page is visible; the pack page does not count.
    bool IsShowingOtherPage() const override;
    void SelectFirstPreset() override;
    void ClearSearchBox() override;
    void SetBrowserSetting(const std::string& name, float value) override;

    // ResultList::IListener
    void OnRowActivated(int row, int how) override { RowActivated(row, how); }
    // Delete requests from the table have no effect on this page.
    void OnDeleteRequested(const std::vector<int>&) override {}
    void OnSelectionChanged(const std::vector<int>& rows) override;
    // ResultListHeader::IListener
    void OnSortChoiceChanged(std::size_t, std::size_t, bool) override {}
    // The flag is passed on as ascending, whatever its name suggests: true sorts upwards.
    void OnSortChanged(std::size_t column, std::size_t choice, bool inverted) override;

    // Nothing to do for clicks here, since the table and its header report through their own
    // listener interfaces.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    SoundStoreController& GetStoreController() const { return mStore; }
    // Can be null, either before the lookup or once the table has been destroyed; the getters for
    // the header, icon and search bar behave the same way.
    StoreResultList* GetPresetTable() const { return mPresetTable.getComponent(); }
    StoreResultListHeader* GetPresetTableHeader() const { return mPresetTableHeader.getComponent(); }
    Button* GetNewPackIcon() const { return mNewPackIcon.getComponent(); }
    PresetBrowser::SmartSearchBar* GetSearchBar() const { return mSearchBar.getComponent(); }
    DeclarativeUI::SmartComponent* GetCommentLabel() const { return mCommentLabel; }
    DeclarativeUI::SmartComponent* GetCommentContainer() const { return mCommentContainer; }
    ZoomableComponent* GetPackGridViewport() const { return mPackGridViewport; }
    DeclarativeUI::SmartComponent* GetHomePage() const { return mHomePage; }
    DeclarativeUI::SmartComponent* GetBrowsePage() const { return mBrowsePage; }
    DeclarativeUI::SmartComponent* GetLibraryPage() const { return mLibraryPage; }
    DeclarativeUI::SmartComponent* GetPackPage() const { return mPackPage; }

private:
    // Call only after mNewPackIcon has been looked up.
    void UpdateNewPackMark();

    SoundStoreController& mStore;
    // Found from the root: they may go before this view does.
    juce::Component::SafePointer<Button> mNewPackIcon;
    juce::Component::SafePointer<PresetBrowser::SmartSearchBar> mSearchBar;
    // Children, but the editor may take its tree apart in any order.
    juce::Component::SafePointer<StoreResultList> mPresetTable;
    juce::Component::SafePointer<StoreResultListHeader> mPresetTableHeader;
    // This and the plain pointers after it are not owned and do not turn null when their component
    // goes, so the destructor leaves them alone.
    DeclarativeUI::SmartComponent* mCommentLabel = nullptr;
    DeclarativeUI::SmartComponent* mCommentContainer = nullptr;
    ZoomableComponent* mPackGridViewport = nullptr;
    DeclarativeUI::SmartComponent* mHomePage = nullptr;
    DeclarativeUI::SmartComponent* mBrowsePage = nullptr;
    DeclarativeUI::SmartComponent* mLibraryPage = nullptr;
    DeclarativeUI::SmartComponent* mPackPage = nullptr;
    // The rows while the document has no preset table.
    std::vector<StoreResultListRow> mRowsWithoutTable;

    // RegisterSignal receives the addresses of these signals, so they have to stay members for as
    // long as the page is registered under their names.
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mPackDownloading;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mStoreInitializing;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mShowPackPage;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mShowPromos;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mShowLatest;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mShowCollection;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mCollectionTitle;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mOpenStore;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mCloseStore;
};
}
