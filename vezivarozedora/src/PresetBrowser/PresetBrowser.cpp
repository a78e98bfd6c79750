/*
 * Ties a page of named widgets to a preset browser controller, which holds the filters and the
 * result model. Requests arrive through named slots or widget clicks and go on to the controller;
 * its answers come back through two callbacks, one redrawing the results and one selecting a row.
 * The constructor needs the controller and registers signals and slots, UpdateAfterChildrenLoading
 * then finds the widgets, and InitAfterAllGUILoaded needs the rest of the document too. Widgets
 * other than the result list and the message popup may be missing, so the pointers found are
 * tested before use. A row number means the same position in the model and in the shown list.
 */
#include "vezivarozedora/src/PresetBrowser/PresetBrowser.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultList.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultListHeader.h"
#include "vezivarozedora/src/PresetBrowser/ResultListFeedback.h"
#include "vezivarozedora/src/PresetBrowser/SimpleFilledComponent.h"
#include "vezivarozedora/src/PresetBrowser/SmartFilledComponent.h"
#include "vezivarozedora/src/PresetBrowser/SmartSearchBar.h"
#include "vezivarozedora/src/PresetBrowser/ValueInfoBubble.h"
#include "vezivarozedora/src/Services/IPackStore.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"

#include <set>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;

namespace
{
constexpr const char* kNoController = "The preset Browser Controller hasn't been created yet";

// Gives null both when no child has the name and when the child found is of another type, so
// callers can't tell a missing widget from one declared with the wrong type.
template <typename T>
T* FindTyped(SmartComponent& root, const std::string& name)
{
    return dynamic_cast<T*>(root.FindChild(name, true));
}
}

// Throws when there is no preset manager or it has no browser controller. The rest of the class,
// the destructor included, uses mController without testing it, so the controller has to outlive
// the page.
PresetBrowser::PresetBrowser(const std::string& name, Preset::IPresetManager* presets)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresets(presets)
{
    mController = presets != nullptr ? presets->FindBrowserController() : nullptr;
    if (mController == nullptr)
        throw std::runtime_error(kNoController);
    // Uses mController, so it has to come after the null check above.
    CloseAllPanels();
    // Added with addChildComponent, which leaves the bubble invisible until it is shown.
    mValueInfo = std::make_unique<ValueInfoBubble>();
    addChildComponent(*mValueInfo);

    // Signals are registered by address under a name. FollowFilterView shows the reading side: a
    // lookup by name, then a cast to the exact signal type, so changing a member's signal type
    // also affects whoever looks it up.
    RegisterSignal("NewPresetToDisplay", &mNewPresetToDisplay);
    RegisterSignal("ResultListSelectionChanged", &mResultListSelectionChanged);
    RegisterSignal("ShowHideBanksPanel", &mShowHideBanksPanel);
    RegisterSignal("SetBankName", &mSetBankName);
    RegisterSignal("SetBankImage", &mSetBankImage);
    RegisterSignal("CloseFilterPanels", &mCloseFilterPanels);
    RegisterSignal("OpenGuiPageLibrary", &mOpenGuiPageLibrary);
    RegisterSignal("OpenGuiPageExplore", &mOpenGuiPageExplore);
    RegisterSignal("ShowHideResultButton", &mShowHideResultButton);
    RegisterSignal("OpenSidePanelSettings", &mOpenSidePanelSettings);
    RegisterSignal("CloseSidePanelSettings", &mCloseSidePanelSettings);

    RegisterSlot<e_void_string_int>("SetSelectedPreset", [this](const std::string&, int index) {
        mController->SwitchToFilterMode(true);
        mController->LoadResultRow(index);
    });
    RegisterSlot<e_void_void>("ClearAllFilters", [this] {
        mController->SwitchToFilterMode(false);
        mController->ClearAllFilters(true);
        if (mResultList != nullptr)
            mResultList->ScrollToRow(0);
    });
    RegisterSlot<e_void_void>("UpdateSearchBar", [this] {
        // Without a search bar the search text becomes empty, so the refresh below isn't narrowed
        // by an older search.
        mController->SetSearchText(mSearchBar != nullptr ? mSearchBar->GetText() : std::string());
        mController->RefreshResults(true, true);
        // The highlight is a row index, and after the refresh the same index may stand for a
        // different preset.
        if (mResultList != nullptr)
            mResultList->SetHighlightedRow(-1);
    });
    // Does nothing while OnResultSelectionChanged is sending its signal. If this slot is reached
    // from that signal, selecting the current preset would replace the selection the user has just
    // made, for instance three chosen rows by a single one.
    RegisterSlot<e_void_void>("UpdateResultListToCurrentPreset", [this] {
        if (mNotifying)
            return;
        SelectCurrentPreset();
        mNewPresetToDisplay("", 0);
    });
    // Shows one pack's presets from a clean start: library modes, sorting and filters are reset
    // before the pack is toggled. An empty name goes through the same reset but hides the banks
    // panel and leaves the bank header as it was.
    RegisterSlot<e_void_string>("SelectPackInBrowser", [this](const std::string& pack) {
        mController->SwitchToFilterMode(true);
        PacksController& packs = mController->GetPacksController();
        // Without a pack view nothing is reset, so the filters stay as they are; only the switch
        // to filter mode has happened by then.
        if (packs.GetViews().empty() || packs.GetViews().front() == nullptr)
            return;
        mController->GetFilterRequest().mLikedOnly = false;
        mController->SetRecentOnly(false);
        mController->GetFilterRequest().mUserPresetsOnly = false;
        if (mHeader != nullptr)
            mHeader->ResetSorting(0);
        mController->ClearAllFilters(false);
        // Has to come before mShowHideBanksPanel below, because it sends 0 to that same signal and
        // would hide the panel again.
        CloseSidePanels();
        packs.ToggleValue(pack, false, true);
        mShowHideBanksPanel(pack.empty() ? 0 : 1);
        if (pack.empty())
            return;
        ShowBankHeader(pack);
    });
    RegisterSlot<e_void_string>("SelectVariation", [this](const std::string& name) {
        mController->SetVariationName(name);
        mController->CheckVariationsOnDB();
    });
    // Takes the row the model remembers rather than searching for the preset's path as
    // SelectCurrentPreset does. A row outside the results clears the selection.
    RegisterSlot<e_void_void>("ScrollToCurrentPresetOnResultList",
                              [this] { SelectResultRow(mController->GetModel().GetCurrentRow()); });
    RegisterSlot<e_void_int>("SetRandomPresetMode", [this](int value) {
        mController->SetShuffle(value > 0);
        mController->RefreshResults(true, true);
    });
    RegisterSlot<e_void_void>("SwitchToFilterModePreset", [this] { mController->SwitchToFilterMode(true); });
    // A characteristic clicked where a preset's details show it: the list narrows to the presets
    // that have it (a second click on it in the active filters takes it away).
    RegisterSlot<e_void_string_int>("ShowPresetsWithCharacteristic", [this](const std::string& name, int) {
        SmartFilledController& characteristics = mController->GetCharacteristicsController();
        if (name.empty() || characteristics.GetSelectedValues().count(name) != 0)
            return;
        mController->SwitchToFilterMode(false);
        characteristics.ToggleValue(name, true, true);
    });
    RegisterSlot<e_void_void>("SetFavoriteMode", [this] {
        CloseSidePanels();
        mController->ShowLikedSounds();
    });
    RegisterSlot<e_void_void>("SetRecentlyPlayedMode", [this] {
        CloseSidePanels();
        mController->ShowRecentlyPlayed();
    });
    RegisterSlot<e_void_void>("SetUserPresetsMode", [this] {
        CloseSidePanels();
        mController->ShowUserPresets();
    });
    // Drops the three library modes, the sorting and the filters, then selects the current preset
    // again by its path, since its row can differ once the whole library is listed.
    RegisterSlot<e_void_void>("SetHomeMode", [this] {
        CloseSidePanels();
        mController->GetFilterRequest().mLikedOnly = false;
        mController->SetRecentOnly(false);
        mController->GetFilterRequest().mUserPresetsOnly = false;
        if (mHeader != nullptr)
            mHeader->ResetSorting(0);
        mController->ClearAllFilters(true);
        mController->SelectPresetByPath(mController->GetModel().GetCurrentPresetPath());
    });
    RegisterSlot<e_void_void>("SetExploreMode", [this] {
        CloseSidePanels();
        // A visible Home Page Button that is switched on keeps the explore page from being shown.
        // The state of the My Banks Button is passed along.
        if (!IsOn(mHomePageButton))
            mController->ShowExplore(IsOn(mMyBanksButton));
    });
    RegisterSlot<e_void_int>("SetMyBanksMode", [this](int value) {
        mController->SetUserBanksOnly(value > 0);
        mController->Refilter(false);
    });
    RegisterSlot<e_void_void>("SelectFirstPreset", [this] {
        mController->SwitchToFilterMode(true);
        mController->LoadResultRow(0);
    });
    // This slot and the four after it differ only in the filter they hand to SetPanelVisible; a
    // value of 0 closes the panel and any other value opens it.
    RegisterSlot<e_void_int>("SetVariationsFilterVisible",
                             [this](int v) { SetPanelVisible(mController->GetVariationsController(), v); });
    RegisterSlot<e_void_int>("SetTypesFilterVisible",
                             [this](int v) { SetPanelVisible(mController->GetTypesController(), v); });
    RegisterSlot<e_void_int>("SetCharacteristicsFilterVisible",
                             [this](int v) { SetPanelVisible(mController->GetCharacteristicsController(), v); });
    RegisterSlot<e_void_int>("SetPacksFilterVisible",
                             [this](int v) { SetPanelVisible(mController->GetPacksController(), v); });
    RegisterSlot<e_void_int>("SetDesignersFilterVisible",
                             [this](int v) { SetPanelVisible(mController->GetDesignersController(), v); });
}

// Undoes the links made while binding, because the controller goes on living after the page and
// would otherwise hold pointers and callbacks into it.
PresetBrowser::~PresetBrowser()
{
    // The connected lambdas capture this page, a view and a filter, so they go before anything
    // else is taken apart.
    mViewConnections.clear();
    if (mClearSearchButton != nullptr)
        RemoveListener(mClearSearchButton, this);
    if (mMessageButton != nullptr)
        RemoveListener(mMessageButton, this);
    if (mResultList != nullptr)
        mResultList->RemoveListener(&mController->GetResultListFeedback());
    if (mHeader != nullptr)
        mHeader->RemoveListener(&mController->GetResultListFeedback());
    // Only the page that bound itself may detach the controller. A second page made while another
    // was attached skipped the binding, and its end must not cut off the first one.
    if (mController->GetBrowserView() == this)
    {
        mController->SetResultsShownCallback(nullptr);
        mController->SetRowSelectedCallback(nullptr);
        // The filter views die with the page: no filter may keep one.
        mController->SetBrowserVisible(false);
        // Lets the next page pass the check at the top of BindMandatoryComponents.
        mController->SetBrowserAttached(false);
    }
}

// Builds the page and takes the info bubble's three colours from the element's attributes. Each
// default of Look serves as its own fallback, so an element without these attributes keeps the
// standard look.
std::unique_ptr<SmartComponent> PresetBrowser::Create(const WidgetRequest& request)
{
    auto page = std::make_unique<PresetBrowser>(request.mComponentName, request.mBuilder.GetPresetManager());
    ValueInfoBubble::Look look;
    const auto colour = [&request](const char* name, juce::Colour fallback) {
        return VColour::GetColourAttributeOr(name, request.mElement, nullptr, fallback, request.mContext);
    };
    look.mBackground = colour("info-bg-color", look.mBackground);
    look.mText = colour("info-text-color", look.mText);
    look.mDescription = colour("info-text-color-grey", look.mDescription);
    page->mValueInfo->SetLook(look);
    return page;
}

void PresetBrowser::ShowValueInfo(const std::string& name, const std::string& description,
                                  const std::string& imagePath, int screenX, int screenY, int width, int height,
                                  float size, bool placeLeft)
{
    // A null source component means screen coordinates in JUCE. With the page's corner at screen
    // (100, 50) and no scaling, a target at (130, 90) becomes (30, 40) in the page.
    const juce::Rectangle<int> target = getLocalArea(nullptr, juce::Rectangle<int>(screenX, screenY, width, height));
    mValueInfo->Show(name, description, imagePath, target, size, placeLeft);
}

// Closes five filter panels; the subtypes filter is not among them. SetPanelVisible calls this
// before it opens one, which keeps two of these panels from being open together.
void PresetBrowser::CloseAllPanels()
{
    for (SmartFilledController* panel : std::initializer_list<SmartFilledController*>{
             &mController->GetPacksController(), &mController->GetTypesController(),
             &mController->GetCharacteristicsController(), &mController->GetVariationsController(),
             &mController->GetDesignersController()})
        panel->SetOpen(false);
}

// A missing or hidden button counts as off, even if its toggle state is still set.
bool PresetBrowser::IsOn(Button* button) const
{
    return button != nullptr && button->isVisible() && button->GetToggleState();
}

// Makes the four mode buttons exclusive although the request's flags are independent. Liked wins
// over recent, and recent over the user's presets; all sounds is what remains. With liked and
// recent both set, only the liked button is on. ShownLibraryName tests the flags in the same
// order, so a change here belongs there too.
void PresetBrowser::ShowLibraryMode()
{
    const FilterRequest& request = mController->GetFilterRequest();
    const bool liked = request.mLikedOnly;
    const bool recent = request.mRecentlyPlayed && !liked;
    const bool mine = request.mUserPresetsOnly && !liked && !recent;
    const std::pair<Button*, bool> modes[] = {{mAllSoundsButton, !liked && !recent && !mine},
                                              {mMyPresetsButton, mine},
                                              {mLikedSoundsButton, liked},
                                              {mRecentlyPlayedButton, recent}};
    for (const auto& [button, on] : modes)
        if (button != nullptr && button->GetToggleState() != on)
            button->SetToggleState(on);
}

// Prefers the button's own text, so that the message uses the same words as the page; the fixed
// names serve when a button is missing or has no text.
std::string PresetBrowser::ShownLibraryName() const
{
    const FilterRequest& request = mController->GetFilterRequest();
    const auto named = [](const Button* button, const char* fallback) {
        return button != nullptr && !button->GetText().empty() ? button->GetText() : std::string(fallback);
    };
    if (request.mLikedOnly)
        return named(mLikedSoundsButton, "Liked sounds");
    if (request.mRecentlyPlayed)
        return named(mRecentlyPlayedButton, "Recently played");
    if (request.mUserPresetsOnly)
        return named(mMyPresetsButton, "My presets");
    return named(mAllSoundsButton, "All sounds");
}

// Builds the sentence from the search, the library mode and the filters. A search for bass among
// the liked sounds with a filter set gives: No preset matches "bass" in Liked sounds with the
// chosen filters. When there are rows the button is hidden and its old text stays.
void PresetBrowser::ShowEmptyResultsMessage()
{
    if (mMessageButton == nullptr)
        return;
    const bool empty = mController->GetModel().GetRows().empty();
    if (empty)
    {
        const std::string& search = mController->GetFilterRequest().mSearchText;
        const bool filtered = !mController->GetActiveFilters().GetEntries().empty();
        std::string text = search.empty() ? "No preset" : "No preset matches \"" + search + "\"";
        text += " in " + ShownLibraryName();
        if (filtered)
            text += " with the chosen filters";
        mMessageButton->SetText(text);
        mMessageButton->SetTooltip(text);
    }
    if (mMessageButton->isVisible() != empty)
        mMessageButton->setVisible(empty);
    mMessageButton->repaint();
}

// Opening a panel closes the others first, while closing touches only the given one. The matching
// names are updated only when a panel goes from closed to open, not on closing or on a repeated
// open.
void PresetBrowser::SetPanelVisible(SmartFilledController& panel, int value)
{
    // Taken before the others close: a panel opened again is not counted again.
    const bool wasOpen = panel.IsOpen();
    if (value != 0)
        CloseAllPanels();
    panel.SetOpen(value != 0);
    if (!wasOpen && value != 0)
        mController->UpdateSmartFilledMatchingNames();
}

// Binds the widgets once the children exist, then sets the first two header columns to their first
// choice. The third column is left out because the binding sets it from the stored preference.
void PresetBrowser::UpdateAfterChildrenLoading()
{
    if (SmartComponent* filter = FindChild("filter_button", true))
        AddListener(filter, this);
    if (SmartComponent* sort = FindChild("sort_button", true))
        AddListener(sort, this);
    // Sets mHeader, so the column loop below depends on it having run.
    BindMandatoryComponents();
    if (mHeader != nullptr)
    {
        std::vector<ChoiceSelector>& columns = mHeader->GetColumns();
        for (std::size_t i = 0; i < columns.size() && i < 2; ++i)
        {
            columns[i].mSelectedChoice = 0;
            if (!columns[i].mChoices.empty())
                columns[i].mTitle = columns[i].mChoices.front();
        }
    }
}

// Links a view that has no controller of its own to a filter, in both directions: the view's
// signal writes the filter, and the entry in mFollowedViews lets ShowResultRows write the filter
// back to the view. A missing view, or one without the SelectedNames signal, is skipped.
void PresetBrowser::FollowFilterView(const std::string& viewName, SmartFilledController& filter)
{
    auto* view = FindTyped<SimpleFilledComponent>(*this, viewName);
    if (view == nullptr)
        return;
    // A bound view hands its clicks to its filter itself.
    if (const auto* bound = dynamic_cast<const SmartFilledComponent*>(view); bound != nullptr && bound->GetController() != nullptr)
        return;
    SignalSlotRecord record;
    if (!view->GetSignal("SelectedNames", record))
        return;
    // This cast throws if the signal was registered with another signature, so a view offering
    // SelectedNames must use one string argument.
    auto* signal = boost::any_cast<SignalOf<e_void_string>*>(record.mHandle);
    mFollowedViews.emplace_back(view, &filter);
    mViewConnections.emplace_back(signal->connect([this, view, &filter](const std::string&) {
        // The signal's string is ignored and the view's whole selection replaces the filter's, so
        // deselected names drop out without separate handling.
        filter.SetSelectedValues(view->GetSelectedNames(), true);
        mController->RefreshActiveFilters();
    }));
}

// Finds the widgets and attaches the page to the controller. The attached flag lives in the
// controller, so this runs for one page at a time; it is set only after the result list was found,
// so a page that fails here doesn't block a later one.
void PresetBrowser::BindMandatoryComponents()
{
    if (mController->IsBrowserAttached())
        return;
    mClearSearchButton = FindTyped<Button>(*this, "clear_searchbar_button");
    if (mClearSearchButton != nullptr)
        AddListener(mClearSearchButton, this);
    mResultList = FindTyped<PresetBrowserResultList>(*this, "PRL Body");
    if (mResultList == nullptr)
        throw std::runtime_error("Failed to load mandatory component PRL Body");
    mResultList->AddListener(&mController->GetResultListFeedback());
    mHeader = FindTyped<PresetBrowserResultListHeader>(*this, "PRL Header");
    if (mHeader != nullptr)
        mHeader->AddListener(&mController->GetResultListFeedback());
    mMessageButton = FindTyped<Button>(*this, "PRL Message");
    if (mMessageButton != nullptr)
        AddListener(mMessageButton, this);
    mSearchBar = FindTyped<SmartSearchBarPresetBrowser>(*this, "searchbar");
    mMyPresetsButton = FindTyped<Button>(*this, "My Presets Button");
    mLikedSoundsButton = FindTyped<Button>(*this, "Liked Sounds Button");
    mRecentlyPlayedButton = FindTyped<Button>(*this, "Recently Played Sounds Button");
    mAllSoundsButton = FindTyped<Button>(*this, "All Sounds Button");
    mMyBanksButton = FindTyped<Button>(*this, "My Banks Button");
    mHomePageButton = FindTyped<Button>(*this, "Home Page Button");
    mVariationsFilterButton = FindTyped<Button>(*this, "Variations Filter Button");
    mTypesFilterButton = FindTyped<Button>(*this, "Types Filter Button");
    mPacksFilterButton = FindTyped<Button>(*this, "Packs Filter Button");

    mController->SetBrowserAttached(true);
    // The callbacks and the view are set before RefreshResults at the end of this method, so what
    // that refresh reports can reach the page.
    mController->SetResultsShownCallback([this](bool reselect) { ShowResultRows(reselect); });
    mController->SetRowSelectedCallback([this](int32_t row) { SelectResultRow(row); });
    mController->SetBrowserView(this);
    // The list and grid views of packs share one filter, as do those of types. A choice made in
    // one reaches the other through the filter at the next ShowResultRows.
    FollowFilterView("List Packs Filter", mController->GetPacksController());
    FollowFilterView("Grid Packs Filter", mController->GetPacksController());
    FollowFilterView("List Types Filter", mController->GetTypesController());
    FollowFilterView("Grid Types Filter", mController->GetTypesController());
    FollowFilterView("List Subtypes Filter", mController->GetSubtypesController());
    FollowFilterView("List Designers Filter", mController->GetDesignersController());
    // Comes before the third column and the two header buttons are filled in, since those read the
    // column type and the sorting flags from the controller.
    mController->RestoreResultListPreferences();
    if (mHeader != nullptr && mHeader->GetColumns().size() > 2)
    {
        ChoiceSelector& third = mHeader->GetColumns()[2];
        const auto choice = static_cast<std::size_t>(mController->GetColumn2Type());
        // A stored value beyond the column's choices leaves the header unchanged: with three
        // choices, 2 selects the last one and 3 is ignored.
        if (choice < third.mChoices.size())
        {
            third.mSelectedChoice = choice;
            third.mTitle = third.mChoices[choice];
        }
        if (Button* liked = mHeader->GetFavoritesButton())
            liked->SetToggleState(mController->GetFilterRequest().mFavoritesFirst);
        if (Button* featured = mHeader->GetFeaturedButton())
            featured->SetToggleState(mController->GetFilterRequest().mFeaturedFirst);
        mHeader->LayoutChildren();
    }
    mController->RefreshResults(false, false);
    SelectCurrentPreset();
}

// Does what needs widgets outside this page, so it must wait until the whole document is loaded.
// The popup is mandatory, and the error is thrown again with a text that names this page.
void PresetBrowser::InitAfterAllGUILoaded()
{
    try
    {
        mMessagePopup = &MessagePopup::FindFrom(*this);
    }
    catch (const std::runtime_error&)
    {
        throw std::runtime_error("Mandatory component MessagePopup not found  in PresetBrowser");
    }
    // Searched from the document root because the picture may lie outside this page; a document
    // without it is accepted.
    if (SmartComponent* shot = DocumentRoot().FindChild("Info Beauty Shot", true))
        shot->LoadStateImage("bg-image", "__SHARED__/images/zu8_images/bmp/__SIZE__/instruments/" +
                                             std::string(Preset::InstrumentTable::GetInstrumentDisplayName(
                                                 Preset::InstrumentTable::kOwnInstrumentId)) +
                                             ".png",
                            false);
    mPresets->SetBrowserStateParameter(1.0f);
    mController->RefreshFilterViews();
    CloseAllPanels();
}

void PresetBrowser::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The null test matters: without it, a null component would equal the null that FindChild
    // returns when there is no such button, and would trigger a refresh.
    if (component != nullptr && component == FindChild("filter_button", true))
    {
        mController->RefreshResults(true, true);
        return;
    }
    if (component != nullptr && component == mClearSearchButton && mResultList != nullptr)
    {
        if (mSearchBar != nullptr)
        {
            // Editing ends before the result list takes the keyboard focus, so the search bar
            // isn't left in edit mode without it.
            mSearchBar->SetEditing(false);
            mSearchBar->MoveCaretToEnd();
        }
        mResultList->grabKeyboardFocus();
    }
}

// Display mode 2 shows both levels, such as "Bass > Acid". Other modes show just the subtype,
// "Acid", with two exceptions: the subtype Other becomes "Other Bass", as it says nothing alone,
// and an empty subtype falls back to the type.
std::string PresetBrowser::GetTypeCellText(const PresetRow& row) const
{
    const PresetDataId& id = row.mId;
    if (mController->GetTypeDisplayMode() == 2)
        return id.mType + " > " + id.mSubtype;
    if (id.mSubtype == "Other")
        return "Other " + id.mType;
    return id.mSubtype.empty() ? id.mType : id.mSubtype;
}

// Copies the model into the list's rows, one for one and in the same order. That order must hold,
// because rows are selected and loaded by index in either place.
void PresetBrowser::BuildResultRows()
{
    if (mResultList == nullptr)
        return;
    const std::vector<PresetRow>& model = mController->GetModel().GetRows();
    // Without a header, or with fewer than three columns, the third text is the sound designer
    // (choice 0). Choice 1 shows the pack and 2 the instrument name; a higher one leaves the list
    // empty.
    std::size_t choice = 0;
    if (mHeader != nullptr && mHeader->GetColumns().size() > 2)
        choice = mHeader->GetColumns()[2].mSelectedChoice;
    std::vector<SBrowserRow>& rows = mResultList->mRows;
    rows.clear();
    if (choice > 2)
    {
        mResultList->RowsChanged();
        return;
    }
    rows.reserve(model.size());
    for (const PresetRow& row : model)
    {
        SBrowserRow entry;
        entry.mName = row.mId.mName;
        entry.mTypeText = GetTypeCellText(row);
        entry.mThirdText = choice == 0   ? row.mId.mSoundDesigner
                           : choice == 1 ? row.mId.mPack
                                         : PresetBrowserController::GetInstrumentName(row);
        const uint32_t instrument = row.mId.mInstrumentId;
        // All conditions must hold: mode 1, instrument 1 or 60, and both parts set. Instrument 60
        // in mode 1 with parts 3 and 0 is not multi-part.
        entry.mMultiPart = row.mId.mMode == 1 && (instrument == 1 || instrument == 60) &&
                           row.mId.mInstrumentPart1 != 0 && row.mId.mInstrumentPart2 != 0;
        entry.mLiked = row.mId.mIsFavorite ? 1 : 0;
        entry.mFeatured = row.mFeatured ? 1 : 0;
        entry.mPresetKey = row.mPresetKey;
        rows.push_back(std::move(entry));
    }
    // The rows were written directly into the list's own vector, so it has to be told once they
    // are complete.
    mResultList->RowsChanged();
}

// Brings the page in line with new results. The order counts: the active filters are refreshed
// before the empty message reads them, and the rows are built before one of them is selected.
// Without reselect the header shows a count of 0 selected rows.
void PresetBrowser::ShowResultRows(bool reselect)
{
    // A selection the controller changed (cleared filters, a bank chosen elsewhere) shows in
    // the views that hand theirs to it.
    for (const auto& [view, filter] : mFollowedViews)
    {
        const std::set<std::string>& wanted = filter->GetSelectedValues();
        const std::vector<std::string> shown = view->GetSelectedNames();
        // Compared as sets, so order and duplicates don't matter: a view showing B, A already
        // matches a filter with A, B and is not written again.
        if (std::set<std::string>(shown.begin(), shown.end()) != wanted)
            view->SetSelectedNames(std::vector<std::string>(wanted.begin(), wanted.end()), false);
    }
    // A bound view changed its filter itself: the active filters follow every new result.
    mController->RefreshActiveFilters();
    BuildResultRows();
    ShowLibraryMode();
    ShowEmptyResultsMessage();
    if (reselect)
        SelectCurrentPreset();
    else if (mHeader != nullptr)
        mHeader->UpdateCountText(0, static_cast<int>(mController->GetModel().GetRows().size()));
}

// Finds the current preset by its file path and selects the first row that has it. With no path or
// no matching row the selection is cleared.
void PresetBrowser::SelectCurrentPreset()
{
    if (mPresets->FindBrowserController() == nullptr)
        throw std::runtime_error(kNoController);
    const PresetDataId current = mController->GetCurrentPresetId();
    const PresetDataId part = mController->GetCurrentPartPresetId();
    const std::string path = mController->FindPresetFilePath(current, true);
    PresetBrowserModel& model = mController->GetModel();
    const std::vector<PresetRow>& rows = model.GetRows();
    int index = -1;
    if (!path.empty())
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].mFilePath == path)
            {
                index = static_cast<int>(i);
                break;
            }
    // A hidden preset, or a deleted one with unsaved changes, is not selected even if a row has
    // its path.
    if (part.mHideInBrowser || (part.mFileDeleted && mPresets->IsCurrentPresetModified()))
        index = -1;
    if (mHeader != nullptr)
        mHeader->UpdateCountText(0, static_cast<int>(rows.size()));
    SelectResultRow(index);
    if (mResultList != nullptr)
        mResultList->SetHighlightedRow(-1);
    // The model's current preset is updated only when a row was selected and the instrument is
    // known, so a preset filtered out of the results doesn't overwrite what the model remembers.
    if (index != -1 && current.mInstrumentId != 0 && !path.empty())
        model.SetCurrentPreset(current, path, index);
}

// Accepts rows from 0 to count - 1; anything else, such as the -1 used for no row, clears the
// selection. With 10 rows, 9 is selected and 10 clears.
void PresetBrowser::SelectResultRow(int row)
{
    const int count = static_cast<int>(mController->GetModel().GetRows().size());
    if (row < 0 || row >= count)
    {
        if (mResultList != nullptr)
            mResultList->SetSelection({}, true);
        if (mHeader != nullptr)
            mHeader->UpdateCountText(0, count);
        return;
    }
    if (mResultList != nullptr)
        mResultList->SetSelection({row}, true);
    if (mHeader != nullptr)
        mHeader->UpdateCountText(1, count);
    // Reached only for a valid row, so clearing the selection leaves the playlists alone.
    if (PlaylistController* playlists = mController->FindPlaylistController())
        playlists->LoadItem(-1);
}

// Updates the header count and tells the rest of the interface. The flag covers only the second
// signal, so UpdateResultListToCurrentPreset still works when it is called from the first.
void PresetBrowser::OnResultSelectionChanged()
{
    if (mHeader != nullptr && mResultList != nullptr)
        mHeader->UpdateCountText(static_cast<int>(mResultList->GetSelection().size()),
                                 static_cast<int>(mController->GetModel().GetRows().size()));
    mNewPresetToDisplay("", 0);
    mNotifying = true;
    mResultListSelectionChanged();
    mNotifying = false;
}

void PresetBrowser::CloseSidePanels()
{
    mShowHideBanksPanel(0);
    mCloseFilterPanels();
    mShowHideResultButton(0);
}

// For a controller that is not a pack store the cast gives null, and the result is false.
bool PresetBrowser::IsStoreHidden() const
{
    // The store's own browser: its page shows only while the store is active.
    return dynamic_cast<const IPackStore*>(mController) != nullptr && !mController->IsStoreViewActive();
}

// Moves the highlight without changing the selection. A negative row is passed on to the list but
// never scrolled to.
void PresetBrowser::HighlightResultRow(int row)
{
    if (mResultList == nullptr)
        return;
    mResultList->SetHighlightedRow(row);
    if (row >= 0)
        mResultList->ScrollToRow(row);
}

void PresetBrowser::ScrollResultsToTop()
{
    if (mResultList != nullptr)
        mResultList->ScrollToRow(0);
}

void PresetBrowser::ShowResults() { mShowHideResultButton(1); }

void PresetBrowser::ShowAllSounds()
{
    mOpenGuiPageLibrary();
    mOpenGuiPageExplore();
}

// This page offers no node views, so callers always get null and have to accept it.
ILibraryNodeView* PresetBrowser::FindNodeView(const std::string&) { return nullptr; }

bool PresetBrowser::IsAllSoundsShownAndOn() { return IsOn(mAllSoundsButton); }

void PresetBrowser::ResetSorting(int choice)
{
    if (mHeader != nullptr)
        mHeader->ResetSorting(choice);
}

// Changes the button alone; the filter request keeps its own recently played flag.
void PresetBrowser::ShowRecentlyPlayed(bool on)
{
    if (mRecentlyPlayedButton != nullptr)
        mRecentlyPlayedButton->SetToggleState(on);
}

// Empties the bar itself. The search text in the controller is set by the UpdateSearchBar slot,
// not here.
void PresetBrowser::ClearSearchText()
{
    if (mSearchBar != nullptr)
        mSearchBar->SetText("");
}

// Fills in the bank panel's name and picture but doesn't open the panel; SelectPackInBrowser does
// that first.
void PresetBrowser::ShowBankHeader(const std::string& pack)
{
    mSetBankName(pack);
    mSetBankImage(mController->GetPacksController().GetValueImagePath(pack));
}
}
