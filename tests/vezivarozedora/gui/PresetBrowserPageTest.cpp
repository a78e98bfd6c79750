// The BROWSE page built from a GUI document over a scanned presets folder: its views bound to
// the controller's filters (and the errors of a page without banks or types), the rows it makes
// of the controller's results by the header's third column, the type texts, one filter panel
// open at a time, and a bank chosen in its view narrowing the rows until the filters are cleared.
#include "ParamControllerFakes.h"
#include "vezivarozedora/PresetBrowserRig.h"
#include "vezivarozedora/src/PresetBrowser/ActiveFilterList.h"
#include "vezivarozedora/src/PresetBrowser/ActiveFiltersComponent.h"
#include "vezivarozedora/src/PresetBrowser/EditableButton.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistComponent.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowser.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultList.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultListHeader.h"
#include "vezivarozedora/src/PresetBrowser/ResultListFeedback.h"
#include "vezivarozedora/src/PresetBrowser/SimpleFilledComponent.h"
#include "vezivarozedora/src/PresetBrowser/SmartFilledComponent.h"
#include "vezivarozedora/src/PresetBrowser/ValueInfoBubble.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
namespace PB = Velmora::VeziVarozedOra::PresetBrowser;
namespace fs = std::filesystem;

namespace
{
// Counts the recomputations of the filters' matching values that opening a panel asks for.
class CountingController : public PB::PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    void UpdateSmartFilledMatchingNames() override
    {
        ++mRecounts;
        PresetBrowserController::UpdateSmartFilledMatchingNames();
    }
    // What the active filters show when a page is refused, before the page goes.
    void setBrowserComponent(SmartComponent* component) override
    {
        try
        {
            PresetBrowserController::setBrowserComponent(component);
        }
        catch (...)
        {
            PB::ActiveFiltersComponent* view = GetActiveFilters().GetView();
            mActiveViewAtRefusal = view != nullptr ? view->getName().toStdString() : "none";
            throw;
        }
    }
    int mRecounts = 0;
    std::string mActiveViewAtRefusal;
};

// Keeps the browser states the page reports.
class StateManager : public SolvaneTest::PrefsManager
{
public:
    void SetBrowserStateParameter(float value) override { mStates.push_back(value); }
    std::vector<float> mStates;
};

juce::MouseEvent ClickOn(juce::Component& on)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &on, &on, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PresetBrowserPage : public testing::Test
{
protected:
    void SetUp() override
    {
        VelmoraImageManager::DestroyInstance();
        Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
        mRig.Preset("Factory", "Core", "Deep");
        mRig.Preset("Factory", "Vintage", "Warm");
        auto owned = std::make_unique<CountingController>(mRig.db, std::vector<std::string>{"Solvane"}, &mManager);
        owned->SetResourcesFolder(mRig.root + "/resources");
        mController = owned.get();
        mManager.SetBrowserController(std::move(owned));
        mController->InitFilterControllers(false);
        mRoot.setBounds(0, 0, 900, 500);
        mRoot.SetParentSize(900, 500);
    }
    void TearDown() override
    {
        mRoot.DeleteAllSmartChildren();
        VelmoraImageManager::DestroyInstance();
    }

    // The fixture, or the fixture without the lines naming a view.
    bool Build(const std::string& without = {})
    {
        const fs::path fixture = fs::path(SOLVANE_FIXTURES_DIR) / "gui" / "BrowserPage_gui.xml";
        std::string path = fixture.string();
        if (!without.empty())
        {
            std::string text = ReadFile(fixture);
            const std::size_t at = text.find("title=\"" + without + "\"");
            EXPECT_NE(at, std::string::npos) << without;
            const std::size_t begin = text.rfind('\n', at);
            text.erase(begin, text.find('\n', at) - begin);
            path = (mRig.temp.Path() / "Page_gui.xml").string();
            std::ofstream(path) << text;
        }
        return BuildFrom(path);
    }
    // The page of a document, built afresh, with its page and result list found.
    bool BuildFrom(const std::string& path)
    {
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<SolvaneTest::FakeBuilder>(mGenerator);
        mBuilder->mPresetManager = &mManager;
        mBuilder->SetRootComponent(&mRoot);
        if (!mBuilder->BuildUI(path, "", false))
            return false;
        mPage = dynamic_cast<PB::PresetBrowser*>(mBuilder->GetComponent("Smart_preset_browser"));
        mList = dynamic_cast<PB::PresetBrowserResultList*>(mBuilder->GetComponent("PRL Body"));
        return mPage != nullptr && mList != nullptr;
    }
    // The fixture with the banks and types views bound to their filters, and the sub-types view
    // under them, as the shipped page has them.
    bool BuildBound()
    {
        std::string text = ReadFile(fs::path(SOLVANE_FIXTURES_DIR) / "gui" / "BrowserPage_gui.xml");
        const auto swap = [&text](const std::string& from, const std::string& to) {
            const std::size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                text.replace(at, from.size(), to);
        };
        swap("<simplefilledcomponent title=\"List Packs Filter\"", "<smartfilledbank title=\"List Packs Filter\"");
        swap("<simplefilledcomponent title=\"List Types Filter\"", "<smartfilledtypes title=\"List Types Filter\"");
        swap("</presetbrowser>", "  <smartfilledcomponent title=\"List Subtypes Filter\" x=\"710\" y=\"260\" w=\"180\" "
                                 "item-h=\"28\" font=\"Inter-Regular.ttf\" fontsize=\"15\"/>\n    </presetbrowser>");
        const std::string path = (mRig.temp.Path() / "BoundPage_gui.xml").string();
        std::ofstream(path) << text;
        return BuildFrom(path);
    }
    // A click on the view's item that shows the text, as the pointer gives it.
    static bool ClickItem(PB::SimpleFilledComponent& view, const std::string& text)
    {
        for (std::size_t i = 0; i < view.GetShownCount(); ++i)
            if (EditableButton* item = view.GetItem(i); item != nullptr && item->GetText() == text)
            {
                item->SetToggleState(!item->GetToggleState());
                view.onSmartComponentClicked(item, ClickOn(*item));
                return true;
            }
        return false;
    }
    static std::vector<std::string> Shown(const PB::SimpleFilledComponent& view)
    {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < view.GetShownCount(); ++i)
            if (const EditableButton* item = view.GetItem(i); item != nullptr && item->isVisible())
                texts.push_back(item->GetText());
        return texts;
    }
    template <SignalType K, typename... A>
    void CallSlot(const std::string& name, A... arguments)
    {
        SignalSlotRecord record;
        ASSERT_TRUE(mPage->GetSlot(name, record)) << name;
        boost::any_cast<SlotOf<K>>(record.mHandle)(arguments...);
    }
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        for (const PB::SBrowserRow& row : mList->mRows)
            texts.push_back(row.GetCellText(column));
        return texts;
    }

    SolvaneTest::BrowserRig mRig;
    StateManager mManager;
    CountingController* mController = nullptr;
    SolvaneTest::FakeGenerator mGenerator;
    std::unique_ptr<SolvaneTest::FakeBuilder> mBuilder;
    SmartComponent mRoot{"View Component"};
    PB::PresetBrowser* mPage = nullptr;
    PB::PresetBrowserResultList* mList = nullptr;
};
}

TEST_F(PresetBrowserPage, BindsItsViewsAndShowsTheResultsByTheThirdColumn)
{
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText();
    EXPECT_EQ(mController->GetBrowserView(), mPage);
    EXPECT_TRUE(mController->IsBrowserAttached());
    auto* packs = dynamic_cast<PB::SimpleFilledComponent*>(mBuilder->GetComponent("List Packs Filter"));
    auto* types = dynamic_cast<PB::SimpleFilledComponent*>(mBuilder->GetComponent("List Types Filter"));
    ASSERT_NE(packs, nullptr);
    ASSERT_NE(types, nullptr);
    const auto& packViews = mController->GetPacksController().GetViews();
    EXPECT_NE(std::find(packViews.begin(), packViews.end(), packs), packViews.end());
    const auto& typeViews = mController->GetTypesController().GetViews();
    EXPECT_NE(std::find(typeViews.begin(), typeViews.end(), types), typeViews.end());
    EXPECT_EQ(packs->GetAllNames(), mController->GetPacksController().GetValues());

    // The first query's rows, in the model's order.
    ASSERT_EQ(mList->mRows.size(), mController->GetModel().GetRows().size());
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Deep", "Warm"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Sub Bass", "Sub Bass"}));

    const std::string instrument(Preset::InstrumentTable::GetInstrumentDisplayName(6));
    ASSERT_FALSE(instrument.empty());
    const struct
    {
        std::size_t choice;
        std::vector<std::string> third;
    } cases[] = {{0, {"Ann", "Ann"}}, {1, {"Core", "Vintage"}}, {2, {instrument, instrument}}};
    auto* header = mPage->GetHeader();
    ASSERT_NE(header, nullptr);
    ASSERT_GT(header->GetColumns().size(), 2u);
    for (const auto& c : cases)
    {
        header->GetColumns()[2].mSelectedChoice = c.choice;
        mPage->BuildResultRows();
        EXPECT_EQ(Column(2), c.third) << "choice " << c.choice;
    }
    header->GetColumns()[2].mSelectedChoice = 3;
    mPage->BuildResultRows();
    EXPECT_TRUE(mList->mRows.empty()) << "a choice beyond the three makes no rows";
}

TEST_F(PresetBrowserPage, APageWithoutBanksOrTypesViewIsRefused)
{
    const struct
    {
        const char* without;
        const char* error;
    } cases[] = {
        {"List Packs Filter", "SmartFilledComponent named \"List Packs Filter\" or \"Grid Packs Filter\" not found"},
        {"List Types Filter", "SmartFilledComponent named \"List Types Filter\" or \"Grid Types Filter\" not found"},
        {"PRL Body", "Failed to load mandatory component PRL Body"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.without);
        EXPECT_FALSE(Build(c.without));
        EXPECT_NE(mBuilder->GetErrorText().find(c.error), std::string::npos) << mBuilder->GetErrorText();
    }

    // Once the GUI is loaded the page tells the manager the browser is up, once; without the
    // editor's message popup it refuses to finish.
    mManager.mStates.clear();
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText();
    SmartComponent* popup = mBuilder->GetComponent("MessagePopup");
    ASSERT_NE(popup, nullptr);
    juce::Component* holder = popup->getParentComponent();
    ASSERT_NE(holder, nullptr);
    holder->removeChildComponent(popup);
    try
    {
        mPage->InitAfterAllGUILoaded();
        ADD_FAILURE() << "the page finished without its popup";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Mandatory component MessagePopup not found  in PresetBrowser");
    }
    holder->addChildComponent(popup);
    EXPECT_EQ(mManager.mStates, std::vector<float>{1.0f});
}

// Either form of the banks view and of the types view is enough, and the form the page has is
// the one its filter feeds.
TEST_F(PresetBrowserPage, EitherFormOfTheBanksAndTypesViewsIsEnough)
{
    const struct
    {
        bool gridPacks;
        bool gridTypes;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.gridPacks ? "grid" : "list") + " banks, " + (c.gridTypes ? "grid" : "list") +
                     " types");
        std::string text = ReadFile(fs::path(SOLVANE_FIXTURES_DIR) / "gui" / "BrowserPage_gui.xml");
        const auto rename = [&text](const std::string& from, const std::string& to) {
            const std::size_t at = text.find("title=\"" + from + "\"");
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at + 7, from.size(), to);
        };
        if (c.gridPacks)
            rename("List Packs Filter", "Grid Packs Filter");
        if (c.gridTypes)
            rename("List Types Filter", "Grid Types Filter");
        const std::string path = (mRig.temp.Path() / "Forms_gui.xml").string();
        std::ofstream(path) << text;
        ASSERT_TRUE(BuildFrom(path)) << mBuilder->GetErrorText();
        const auto fed = [this](PB::SmartFilledController& filter, const char* name) {
            auto* view = dynamic_cast<PB::IFilterView*>(mBuilder->GetComponent(name));
            if (view == nullptr)
                return false;
            const std::vector<PB::IFilterView*>& views = filter.GetViews();
            return std::find(views.begin(), views.end(), view) != views.end();
        };
        EXPECT_TRUE(fed(mController->GetPacksController(), c.gridPacks ? "Grid Packs Filter" : "List Packs Filter"));
        EXPECT_TRUE(fed(mController->GetTypesController(), c.gridTypes ? "Grid Types Filter" : "List Types Filter"));
    }
}

// The active filters are linked before the required views are looked for; no page is an error
// of its own; the playlists view is kept while its page lives.
TEST_F(PresetBrowserPage, TheActiveFiltersComeFirstAndThePlaylistsViewIsKept)
{
    for (const char* without : {"List Packs Filter", "List Types Filter"})
    {
        mController->mActiveViewAtRefusal.clear();
        EXPECT_FALSE(Build(without));
        EXPECT_EQ(mController->mActiveViewAtRefusal, "Active Filters") << without;
        mRoot.DeleteAllSmartChildren();
        EXPECT_EQ(mController->GetActiveFilters().GetView(), nullptr) << "the refused page took its view along";
    }

    try
    {
        mController->setBrowserComponent(nullptr);
        ADD_FAILURE() << "no page was accepted";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Failed to load preset browser");
    }

    ASSERT_TRUE(Build()) << mBuilder->GetErrorText();
    EXPECT_EQ(mController->GetPlaylistComponent(), nullptr) << "a page without playlists";
    auto* playlists = new PB::PlaylistComponent("Playlists Filter", &mManager, nullptr, 0);
    mPage->AddSmartChild(playlists);
    mController->setBrowserComponent(mPage);
    EXPECT_EQ(mController->GetPlaylistComponent(), playlists);
    mRoot.DeleteAllSmartChildren();
    EXPECT_EQ(mController->GetPlaylistComponent(), nullptr) << "forgotten with its page";
}

TEST_F(PresetBrowserPage, TypeCellsNameTheSubtypeOrTheType)
{
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText();
    const struct
    {
        const char* type;
        const char* subtype;
        int mode;
        const char* text;
    } cases[] = {
        {"Bass", "Sub Bass", 1, "Sub Bass"}, {"Bass", "", 1, "Bass"},           {"Bass", "Other", 1, "Other Bass"},
        {"Bass", "Other", 2, "Bass > Other"}, {"Keys", "Organ", 2, "Keys > Organ"},
    };
    for (const auto& c : cases)
    {
        PB::PresetRow row;
        row.mId.mType = c.type;
        row.mId.mSubtype = c.subtype;
        mController->SetTypeDisplayMode(c.mode);
        EXPECT_EQ(mPage->GetTypeCellText(row), c.text) << c.type << "/" << c.subtype << " mode " << c.mode;
    }
}

TEST_F(PresetBrowserPage, OnePanelOpensAtATimeAndOpeningRecountsOnce)
{
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText();
    auto& packs = mController->GetPacksController();
    auto& types = mController->GetTypesController();
    CallSlot<e_void_int>("SetPacksFilterVisible", 1);
    EXPECT_TRUE(packs.IsOpen());
    const int before = mController->mRecounts;
    CallSlot<e_void_int>("SetTypesFilterVisible", 1);
    EXPECT_FALSE(packs.IsOpen());
    EXPECT_TRUE(types.IsOpen());
    EXPECT_EQ(mController->mRecounts, before + 1);
    CallSlot<e_void_int>("SetTypesFilterVisible", 1);
    EXPECT_EQ(mController->mRecounts, before + 1) << "an open panel is not counted again";
    CallSlot<e_void_int>("SetTypesFilterVisible", 0);
    EXPECT_FALSE(types.IsOpen());
    EXPECT_FALSE(packs.IsOpen());
}

TEST_F(PresetBrowserPage, ABankClickedInItsViewNarrowsTheRowsAndClearingWidensThemAgain)
{
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText();
    auto* packs = dynamic_cast<PB::SimpleFilledComponent*>(mBuilder->GetComponent("List Packs Filter"));
    ASSERT_NE(packs, nullptr);
    packs->SetSelectedNames({"Vintage"}, true);
    EXPECT_EQ(mController->GetPacksController().GetSelectedValues(), (std::set<std::string>{"Vintage"}));
    EXPECT_EQ(Column(0), std::vector<std::string>{"Warm"});

    CallSlot<e_void_void>("ClearAllFilters");
    EXPECT_TRUE(mController->GetPacksController().GetSelectedValues().empty());
    EXPECT_TRUE(packs->GetSelectedNames().empty()) << "the bank item goes out with its filter";
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Deep", "Warm"}));
}

// Values chosen in the bank and type views join the active filters in the order they were chosen;
// a click on one in the active filters view takes it out of its filter, and the rows widen again.
TEST_F(PresetBrowserPage, ChosenValuesAreListedAsActiveFiltersAndAClickRemovesOne)
{
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText();
    auto* active = dynamic_cast<PB::ActiveFiltersComponent*>(mBuilder->GetComponent("Active Filters"));
    auto* packs = dynamic_cast<PB::SimpleFilledComponent*>(mBuilder->GetComponent("List Packs Filter"));
    auto* types = dynamic_cast<PB::SimpleFilledComponent*>(mBuilder->GetComponent("List Types Filter"));
    ASSERT_NE(active, nullptr);
    ASSERT_NE(packs, nullptr);
    ASSERT_NE(types, nullptr);
    PB::ActiveFilterList& list = mController->GetActiveFilters();
    EXPECT_EQ(active->GetActiveFilterList(), &list);
    EXPECT_EQ(list.GetView(), active);
    ASSERT_FALSE(types->GetAllNames().empty());
    const std::string type = types->GetAllNames().front();

    packs->SetSelectedNames({"Vintage"}, true);
    types->SetSelectedNames({type}, true);
    const auto listed = [&] {
        std::vector<std::pair<int64_t, std::string>> entries;
        for (const PB::ActiveFilterEntry& entry : list.GetEntries())
            entries.emplace_back(entry.mKind, entry.mName);
        return entries;
    };
    EXPECT_EQ(listed(), (std::vector<std::pair<int64_t, std::string>>{{4, "Vintage"}, {1, type}}));
    ASSERT_EQ(active->GetShownCount(), 2u);
    EXPECT_EQ(active->GetItem(0)->GetText(), "Vintage");
    EXPECT_EQ(active->GetItem(1)->GetText(), type);
    EXPECT_FALSE(active->GetItem(0)->GetToggleState()) << "an applied value is not drawn as a choice";
    EXPECT_EQ(Column(0), std::vector<std::string>{"Warm"});

    // Chosen again, a value is not listed twice; unchosen in its view, it leaves the list.
    EXPECT_FALSE(list.Add(PB::MakeActiveFilterEntry(4, "Vintage", mController, nullptr)));
    EXPECT_TRUE(list.Add(PB::MakeActiveFilterEntry(7, "Vintage", mController, nullptr)))
        << "the same text under another filter is another entry";
    list.Remove(2, false);
    EXPECT_THROW(PB::MakeActiveFilterEntry(8, "x", mController, nullptr), std::runtime_error);

    active->onSmartComponentClicked(active->GetItem(0), ClickOn(*active->GetItem(0)));
    EXPECT_TRUE(mController->GetPacksController().GetSelectedValues().empty());
    EXPECT_EQ(listed(), (std::vector<std::pair<int64_t, std::string>>{{1, type}}));
    EXPECT_EQ(active->GetShownCount(), 1u);

    types->SetSelectedNames({}, true);
    EXPECT_TRUE(list.GetEntries().empty()) << "a type unchosen in its view leaves the list";
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Deep", "Warm"}));
}

// Laid out at 60 %, the rows and their columns take 60 % of the list's room, as its header does.
TEST_F(PresetBrowserPage, TheResultListFollowsTheEditorSize)
{
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText();
    auto* view = mBuilder->GetComponent("PRL Scroll");
    ASSERT_NE(view, nullptr);
    const int fullRow = mList->GetRowHeightPixels();
    EXPECT_EQ(fullRow, 28);
    DeclarativeUI::GLRenderContext render;
    render.mRenderScale = 0.6f;
    // As the editor gives every widget its context.
    const std::function<void(juce::Component&, DeclarativeUI::GLRenderContext*)> share =
        [&share](juce::Component& c, DeclarativeUI::GLRenderContext* context)
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(&c))
            smart->SetRenderContext(context);
        for (juce::Component* child : c.getChildren())
            share(*child, context);
    };
    share(mRoot, &render);
    mRoot.setSize(540, 300);
    mRoot.LayoutChildren();
    mPage->LayoutChildren();
    view->LayoutChildren();
    EXPECT_LE(mList->getWidth(), view->getWidth()) << "the rows reach past their view";
    EXPECT_NEAR(mList->getWidth(), 500 * 0.6, 8.0);
    EXPECT_NEAR(mList->GetRowHeightPixels(), 28 * 0.6, 1.0);
    const auto& columns = mList->GetColumns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_LE(columns.back().mX + columns.back().mWidth, mList->getWidth());
    share(mRoot, nullptr);
}

// Rows about as tall as their view: with the bar they fit and would not need it, without it
// they need it. The bar is judged once, not switched on and off until the stack runs out.
TEST_F(PresetBrowserPage, RowsAsTallAsTheirViewSettleOnOneWidth)
{
    ASSERT_TRUE(Build()) << mBuilder->GetErrorText();
    auto* view = mBuilder->GetComponent("PRL Scroll");
    ASSERT_NE(view, nullptr);
    // Two rows and the list's spare one: 84 px at the full width, 81 beside the bar.
    ASSERT_EQ(mList->mRows.size(), 2u);
    ASSERT_EQ(mList->getHeight(), 84);
    view->setSize(500, 82);
    view->LayoutChildren();
    mList->RefreshRows();
    EXPECT_EQ(mList->getWidth(), 494) << "the rows keep the bar's room";
    EXPECT_EQ(mList->getHeight(), 81);
}

// The page's bank and type views are bound to the browser's filters: a click there selects in the
// filter, narrows the rows and joins the active filters; a type shows its sub-types in the
// sub-types view, whose click selects in the sub-types filter.
TEST_F(PresetBrowserPage, BoundBankAndTypeViewsChooseThroughTheirFilters)
{
    ASSERT_TRUE(BuildBound()) << mBuilder->GetErrorText();
    auto* packs = dynamic_cast<PB::SmartFilledBank*>(mBuilder->GetComponent("List Packs Filter"));
    auto* types = dynamic_cast<PB::SmartFilledTypes*>(mBuilder->GetComponent("List Types Filter"));
    auto* subtypes = dynamic_cast<PB::SmartFilledComponent*>(mBuilder->GetComponent("List Subtypes Filter"));
    ASSERT_NE(packs, nullptr);
    ASSERT_NE(types, nullptr);
    ASSERT_NE(subtypes, nullptr);
    EXPECT_EQ(packs->GetController(), &mController->GetPacksController());
    EXPECT_EQ(types->GetController(), &mController->GetTypesController());
    EXPECT_EQ(subtypes->GetController(), &mController->GetSubtypesController());
    EXPECT_EQ(Shown(*packs), (std::vector<std::string>{"Core", "Vintage"}));
    EXPECT_TRUE(Shown(*subtypes).empty()) << "no type chosen, no sub-types";
    PB::ActiveFilterList& active = mController->GetActiveFilters();
    const auto listed = [&] {
        std::vector<std::pair<int64_t, std::string>> entries;
        for (const PB::ActiveFilterEntry& entry : active.GetEntries())
            entries.emplace_back(entry.mKind, entry.mName);
        return entries;
    };

    // A single choice needs no button to show its results: the click hides it.
    std::vector<int> resultButton;
    SignalSlotRecord record;
    ASSERT_TRUE(mPage->GetSignal("ShowHideResultButton", record));
    auto shown = boost::any_cast<SignalOf<e_void_int>*>(record.mHandle)->connect([&](int v) { resultButton.push_back(v); });
    ASSERT_TRUE(ClickItem(*packs, "Vintage"));
    EXPECT_EQ(mController->GetPacksController().GetSelectedValues(), (std::set<std::string>{"Vintage"}));
    EXPECT_EQ(Column(0), std::vector<std::string>{"Warm"});
    EXPECT_EQ(listed(), (std::vector<std::pair<int64_t, std::string>>{{4, "Vintage"}}));
    EXPECT_EQ(resultButton, std::vector<int>{0});
    shown.disconnect();

    ASSERT_TRUE(ClickItem(*types, "Bass"));
    EXPECT_EQ(mController->GetTypesController().GetSelectedValues(), (std::set<std::string>{"Bass"}));
    const std::vector<std::string> shownSubtypes = Shown(*subtypes);
    EXPECT_NE(std::find(shownSubtypes.begin(), shownSubtypes.end(), "Sub Bass"), shownSubtypes.end());
    ASSERT_TRUE(ClickItem(*subtypes, "Sub Bass"));
    EXPECT_EQ(mController->GetSubtypesController().GetSelectedValues(), (std::set<std::string>{"Sub Bass"}));
    EXPECT_EQ(listed(), (std::vector<std::pair<int64_t, std::string>>{{4, "Vintage"}, {1, "Bass"}, {2, "Sub Bass"}}));
    EXPECT_EQ(Column(0), std::vector<std::string>{"Warm"});

    // Clicked again, the bank leaves its filter and the list; clearing empties the views.
    ASSERT_TRUE(ClickItem(*packs, "Vintage"));
    EXPECT_TRUE(mController->GetPacksController().GetSelectedValues().empty());
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Deep", "Warm"}));
    CallSlot<e_void_void>("ClearAllFilters");
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(packs->GetSelectedNames().empty());
    EXPECT_TRUE(types->GetSelectedNames().empty());
}

// A type rested on shows its bubble beside its item: the name and its description, right of an
// item inside its row and left of the last one; a value without description or picture shows none.
TEST_F(PresetBrowserPage, ARestedOnTypeShowsItsDescriptionBesideIt)
{
    PB::SmartFilledController& typesFilter = mController->GetTypesController();
    ASSERT_EQ(mController->GetModel().GetDatabase().Execute(
                  "INSERT INTO Descriptions (table_display_name, name, description) VALUES (?, 'Bass', ?)",
                  {typesFilter.GetTitle(), "Low and round, under the chords"}),
              0);
    mController->InitFilterControllers(false);
    ASSERT_TRUE(BuildBound()) << mBuilder->GetErrorText();
    auto* types = dynamic_cast<PB::SmartFilledTypes*>(mBuilder->GetComponent("List Types Filter"));
    ASSERT_NE(types, nullptr);
    const auto item = [&](const std::string& text) -> EditableButton* {
        for (std::size_t i = 0; i < types->GetShownCount(); ++i)
            if (EditableButton* found = types->GetItem(i); found != nullptr && found->GetText() == text)
                return found;
        return nullptr;
    };
    EditableButton* bass = item("Bass");
    ASSERT_NE(bass, nullptr);
    PB::ValueInfoBubble& bubble = mPage->GetValueInfo();
    EXPECT_FALSE(bubble.isVisible());
    const juce::Rectangle<int> at = mPage->getLocalArea(bass, bass->getLocalBounds());

    typesFilter.ShowValueInfo(bass, 10.0f, true, false);
    ASSERT_TRUE(bubble.isVisible());
    EXPECT_EQ(bubble.GetName(), "Bass");
    EXPECT_EQ(bubble.GetDescription(), "Low and round, under the chords");
    EXPECT_EQ(bubble.GetTarget(), at);
    const bool roomRight = at.getRight() + bubble.getWidth() <= mPage->getWidth();
    EXPECT_EQ(bubble.getX(), roomRight ? at.getRight() : at.getX() - bubble.getWidth());
    EXPECT_GT(bubble.getWidth(), 100) << "the description is read, not cut to a word";
    EXPECT_TRUE(mPage->getLocalBounds().contains(bubble.getBounds()));
    EXPECT_TRUE(bubble.getBounds().getVerticalRange().contains(at.getCentreY()));

    // The last item of its row puts the bubble on its left.
    typesFilter.ShowValueInfo(bass, 10.0f, false, true);
    ASSERT_TRUE(bubble.isVisible());
    EXPECT_EQ(bubble.getRight(), at.getX());

    // A value with neither description nor picture has nothing to add to its name.
    bubble.Show("Bass", "", "", at, 10.0f, false);
    EXPECT_FALSE(bubble.isVisible());
}
