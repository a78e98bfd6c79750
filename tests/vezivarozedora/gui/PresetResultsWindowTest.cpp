// The preset result list, its header, the search bar and its drop-down, built from a GUI
// document over a seeded preset database and driven in a real X window (XTest keys and clicks):
// count texts, sort resets, hearts and their edges, likes by preset key, row drags and the
// posted drop action, the 400 ms search pause, the drop-down's limits, keys and literal LIKE
// matching; the small name helpers; screenshots at 100 % and 60 %.
#include "vezivarozedora/src/PresetBrowser/IPresetBrowserView.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultList.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultListHeader.h"
#include "vezivarozedora/src/PresetBrowser/RandomHexString.h"
#include "vezivarozedora/src/PresetBrowser/SearchCategory.h"
#include "vezivarozedora/src/PresetBrowser/SearchResultDialog.h"
#include "vezivarozedora/src/PresetBrowser/SmartSearchBar.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/widgets/Button.h"

#include "DialogTestSupport.h"
#include "MessagePopupDocument.h"
#include "ParamControllerFakes.h"
#include "ResourceTree.h"
#include "XTestPointer.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::FakeBuilder;
using SolvaneTest::FakeGenerator;
using SolvaneTest::TempDir;
using SolvaneTest::XTestPointer;
namespace fs = std::filesystem;

namespace
{
// Takes every preset it is given: the list's rows are real files, loaded as the plug-in loads them.
class ResultsManager : public Preset::IPresetManager
{
public:
    // Accepts the record as it comes and ignores the second argument, so a load started by the
    // list or the controller succeeds and leaves its record in mCurrentPreset.
    bool Load(PresetData& record, uint32_t) override
    {
        mCurrentPreset = record;
        return true;
    }
};

// The browser page as the list and the bar see it: only its result list matters here.
class ResultsView : public IPresetBrowserView
{
public:
    // The stubs below do nothing or answer "not found", so what the controller asks of the page
    // has no effect here. GetResultList hands out mList, which is null until SetUp has built the
    // widgets and has to be null again before the list is deleted.
    void HighlightResultRow(int) override {}
    void ScrollResultsToTop() override {}
    void ShowResults() override {}
    void ShowAllSounds() override {}
    ILibraryNodeView* FindNodeView(const std::string&) override { return nullptr; }
    bool IsAllSoundsShownAndOn() override { return false; }
    void ResetSorting(int) override {}
    void ShowRecentlyPlayed(bool) override {}
    PresetBrowserResultList* GetResultList() override { return mList; }
    PresetBrowserResultList* mList = nullptr;
};

// What the browser controller would hear from the list and the header.
struct Recorder : PresetBrowserResultList::IListener, PresetBrowserResultListHeader::IListener
{
    // Each callback that records adds one line, with its flags as words at the end: " refresh" or
    // " inverted" appears only when the flag is set. Comparing whole lines therefore also checks
    // that a flag was off, as in "choice 2 1".
    void OnRowActivated(int row, int how) override { lines.push_back("activated " + std::to_string(row) + " " + std::to_string(how)); }
    void OnDeleteRequested(const std::vector<int>&) override {}
    void OnResultLikeToggled(int row, const SBrowserRow& entry) override
    {
        lines.push_back("like " + std::to_string(row) + " " + entry.mName + " " + std::to_string(entry.mLiked));
    }
    void OnSortChoiceChanged(std::size_t column, std::size_t choice, bool refresh) override
    {
        lines.push_back("choice " + std::to_string(column) + " " + std::to_string(choice) + (refresh ? " refresh" : ""));
    }
    void OnSortChanged(std::size_t column, std::size_t choice, bool inverted) override
    {
        lines.push_back("sort " + std::to_string(column) + " " + std::to_string(choice) + (inverted ? " inverted" : ""));
    }
    void OnLikedFirstChanged(bool on, bool refresh) override
    {
        lines.push_back(std::string("liked first ") + (on ? "on" : "off") + (refresh ? " refresh" : ""));
    }
    void OnFeaturedChanged(bool on, bool refresh) override
    {
        lines.push_back(std::string("featured ") + (on ? "on" : "off") + (refresh ? " refresh" : ""));
    }
    std::vector<std::string> lines;
};

// JUCE looks for the drag container among the parents of the component that starts a drag. With
// the root being that container, the widgets built beneath it can drag and be dropped on.
class DragRoot : public SmartComponent, public juce::DragAndDropContainer
{
public:
    DragRoot() : SmartComponent("View Component") {}
};

// Finds a signal by its name in the document's signal table and casts the stored handle back to
// its typed pointer. K has to match the signal's real signature, since boost::any_cast throws for
// a different type. The pointer belongs to the widget and is valid only while the widget lives.
template <SignalType K>
SignalOf<K>* SignalOfWidget(SmartComponent& widget, const std::string& name)
{
    SignalSlotRecord record;
    EXPECT_TRUE(widget.GetSignal(name, record)) << name;
    return boost::any_cast<SignalOf<K>*>(record.mHandle);
}

// Members are destroyed in reverse order of declaration: mTemp comes first so that its folder
// outlives mManager and the controller that keeps db.db3 in it, and mGenerator precedes mBuilder,
// which is constructed from it. mController and the four widget pointers are plain observers: the
// manager is given the controller, and the root's tree holds the widgets.
class PresetResultsWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // GoogleTest still calls TearDown after a skip in SetUp. mController is then null, which
        // is why TearDown tests it first.
        if (!XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer and the keys need a server of their own (SOLVANE_TEST_OWN_X=1)";
        VColour::DestroyInstance();
        VelmoraImageManager::DestroyInstance();
        Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
        // The raw pointer has to be taken before the move, as owned is null afterwards. Seed, the
        // view and the tests reach the controller through mController from then on.
        auto owned = std::make_unique<PresetBrowserController>((mTemp / "db.db3").string(),
                                                               std::vector<std::string>{"Solvane"}, &mManager);
        mController = owned.get();
        mManager.SetBrowserController(std::move(owned));
        // Needs mController, and runs before BuildUI so that the widgets are created over a filled
        // database. The builder likewise gets its preset manager before it builds.
        Seed();
        mBuilder.mPresetManager = &mManager;
        mBuilder.SetRootComponent(&mRoot);
        mRoot.setBounds(100, 100, 700, 400);
        mRoot.SetParentSize(700, 400);
        // The fixture of the page's centre column, as the page's document lays it out.
        ASSERT_TRUE(mBuilder.BuildUI(std::string(SOLVANE_FIXTURES_DIR) + "/gui/BrowserResults_gui.xml", "", false))
            << mBuilder.GetErrorText();
        // The cast gives null both for a name missing in the document and for a widget of another
        // type. The assertions below stop SetUp on either, and GoogleTest does not run the test
        // body after a fatal failure there.
        mList = dynamic_cast<PresetBrowserResultList*>(mBuilder.GetComponent("PRL Body"));
        mHeader = dynamic_cast<PresetBrowserResultListHeader*>(mBuilder.GetComponent("PRL Header"));
        mBar = dynamic_cast<SmartSearchBarPresetBrowser*>(mBuilder.GetComponent("searchbar"));
        mDialog = dynamic_cast<SearchResultDialog*>(mBuilder.GetComponent("SearchResultDialog"));
        ASSERT_NE(mList, nullptr);
        ASSERT_NE(mHeader, nullptr);
        ASSERT_NE(mBar, nullptr);
        ASSERT_NE(mDialog, nullptr);
        // The list is put into the view before the controller gets the view, so the controller
        // never asks a view whose list is still null.
        mView.mList = mList;
        mController->SetBrowserView(&mView);
        mList->AddListener(&mRecorder);
        mHeader->AddListener(&mRecorder);
        FillRows();
        ASSERT_TRUE(mPointer.ShowWindow(mRoot));
        // Lands 10 pixels from the right edge and 5 from the bottom, before the test's own input.
        // What setup makes the listeners report stays in mRecorder.lines, so the tests that use
        // the recorder clear it before they compare.
        mPointer.Click(mRoot.localPointToGlobal(juce::Point<int>(690, 395)));
    }
    void TearDown() override
    {
        // The view is detached first because the controller outlives the widgets: it goes with
        // mManager, after this method. The widgets are deleted next, before the image and colour
        // singletons they were built with.
        if (mController != nullptr)
            mController->SetBrowserView(nullptr);
        mRoot.DeleteAllSmartChildren();
        mRoot.removeFromDesktop();
        VelmoraImageManager::DestroyInstance();
        VColour::DestroyInstance();
    }

    Database& Db() { return mController->GetModel().GetDatabase(); }

    // Types, sub-types, styles and banks, more of each than the drop-down shows, all used.
    void Seed()
    {
        // Five types, as "Keys" comes twice, with six sub-types, four banks and four styles. The
        // drop-down test expects 3, 2, 2 and 3 of them, so each limit really cuts something off.
        const std::vector<std::pair<std::string, std::string>> presets{
            {"Keys", "Electric"}, {"Keys", "Organ"}, {"Bass", "Sub"}, {"Lead", "Mono"}, {"Pad", "Warm"}, {"Bells", "Glass"}};
        const std::vector<std::string> banks{"Factory A", "Factory B", "Studio", "Live"};
        // The INSERT below writes sound_designer 1 directly instead of looking it up, which relies
        // on Ann being the first designer in a fresh database.
        mController->InsertSoundDesigners({"Ann"});
        std::set<PresetBrowserController::PackEntry> packs;
        for (const std::string& bank : banks)
            packs.insert({bank, false});
        mController->InsertPacks(packs);
        const PresetBrowserController::CharacteristicsMap styles{{"Mood", {"Bright", "Dark", "Soft", "Wide"}}};
        mController->InsertCharacteristics(styles);
        int n = 0;
        for (const auto& [type, subtype] : presets)
        {
            // The type goes in before the sub-type that refers to it. "Keys" is inserted a second
            // time for "Organ", while the search for "ke" expects a single "Keys" suggestion.
            mController->InsertTypesV2({type});
            mController->InsertSubtypesV2({{subtype, type}});
            // The bank is chosen with n before the increment and the name uses it after, so the
            // rows are "Keys 1" in Factory A, "Keys 2" in Factory B, "Bass 3" in Studio, "Lead 4"
            // in Live, then "Pad 5" in Factory A again and "Bells 6" in Factory B. The counter
            // also keeps the names unique.
            const std::string bank = banks[static_cast<std::size_t>(n) % banks.size()];
            const std::string name = type + " " + std::to_string(++n);
            // The keys of type, sub-type and bank are looked up by name, and a scalar subquery
            // without a match yields NULL in SQLite, so those rows must exist already. A failed
            // assertion leaves only Seed; SetUp goes on, but the test body is not run.
            ASSERT_EQ(Db().Execute("INSERT INTO Preset_Id (name, type_v2, subtype_v2, instrument_key, sound_designer, "
                                   "pack, file_path, time_last_save) VALUES (?1, (SELECT key_id FROM Types_V2 WHERE "
                                   "name = ?2), (SELECT key_id FROM Subtypes_V2 WHERE name = ?3), 6, 1, (SELECT key_id "
                                   "FROM Packs WHERE name = ?4), ?5, '0')",
                                   {name, type, subtype, bank, "/" + bank + "/" + name + ".preset"}),
                      0);
            // Reads the new row's key back by its unique name. std::stoll throws on an empty text,
            // so a lookup that finds nothing ends the setup here. Each preset is linked to the
            // four styles, so none of them is unused.
            std::string id;
            Db().ExecuteCollect("SELECT key_id FROM Preset_Id WHERE name = ?", {name}, id);
            mController->linkPresetToCharacteristics(styles, std::stoll(id), true);
        }
    }

    // Rows as the browser page writes them, in the model's order: "Pad" in two banks.
    void FillRows()
    {
        // Writes the controller's model and the list's shown rows side by side: index i means the
        // same preset in both, with key 100 + i. The tests rely on this when they turn a key such
        // as 103 into row 3.
        std::vector<PresetRow>& model = mController->GetModel().GetRows();
        model.clear();
        mList->mRows.clear();
        for (int i = 0; i < 40; ++i)
        {
            PresetRow row;
            // Row 3 becomes "Pad" in Factory B at once. Row 1 starts as "Preset 2" in Factory A
            // and is renamed below, where its path has to be written again because it was built
            // from the old name.
            row.mId.mName = i == 3 ? "Pad" : "Preset " + std::to_string(i + 1);
            row.mId.mPack = i == 3 ? "Factory B" : "Factory A";
            row.mId.mType = "Keys";
            row.mId.mInstrumentId = 6;
            row.mPresetKey = 100 + i;
            row.mFilePath = "/presets/" + row.mId.mPack + "/" + row.mId.mName + ".preset";
            if (i == 1)
            {
                row.mId.mName = "Pad";
                row.mFilePath = "/presets/Factory A/Pad.preset";
            }
            model.push_back(row);
            // A file behind each row, so that a row the list loads is loaded.
            PresetData record;
            record.mId = row.mId;
            record.mId.mVariantIndex = 0;
            record.mId.mLegacyType = row.mId.mType;
            record.mId.mSoundDesigner = "Ann";
            record.mValues["Tune"] = 0.5f;
            // The leading slash is cut off because std::filesystem drops the left side when an
            // absolute path is appended; the files have to land inside the temporary folder.
            const fs::path file = mTemp / row.mFilePath.substr(1);
            fs::create_directories(file.parent_path());
            ASSERT_TRUE(PresetData::WritePresetFile(file.string(), record)) << file;
            SBrowserRow shown;
            shown.mName = row.mId.mName;
            // Row 3 gets "Keys" from the remainder already, but row 1 would get "Bass". The
            // condition below makes the two "Pad" rows equal in name and type, leaving bank and
            // key to tell them apart.
            shown.mTypeText = i % 3 == 0 ? "Keys" : "Bass";
            if (i == 1 || i == 3)
                shown.mTypeText = "Keys";
            shown.mThirdText = row.mId.mPack;
            // Row 2, key 102, is the only one that starts liked. The like test and the heart check
            // in the screenshots both count on it.
            shown.mLiked = i == 2 ? 1 : 0;
            shown.mFeatured = i % 4 == 0 ? 1 : 0;
            shown.mPresetKey = row.mPresetKey;
            mList->mRows.push_back(shown);
        }
        // mRows was filled directly, so the list has to be told before it is measured or clicked.
        mList->RowsChanged();
    }

    // Gives the screen position of the vertical middle of a row, x pixels into the list. For row 5
    // and a row height h that is y = 5h + h / 2. The result is global because the pointer works in
    // screen coordinates.
    juce::Point<int> ListPoint(int x, int row) const
    {
        return mList->localPointToGlobal(juce::Point<int>(x, row * mList->GetRowHeightPixels() + mList->GetRowHeightPixels() / 2));
    }
    // Presses and releases one key at a time and runs the message loop for gapMs after each, so a
    // key is handled before the next arrives. The gap after the last key counts too: two keys at
    // 30 ms take about 60 ms.
    void TypeKeys(const std::vector<KeySym>& keys, int gapMs)
    {
        for (KeySym key : keys)
        {
            mPointer.Key(key, true);
            mPointer.Key(key, false);
            XTestPointer::Pump(gapMs);
        }
    }
    // Takes the real screen contents over the root's bounds, so the image's origin is the root's
    // top left corner and positions local to the root can be used as pixel positions. What lies
    // outside the root is not in it.
    juce::Image Grab() { return XTestPointer::Grab(mPointer.GetDisplay(), mRoot.getScreenBounds()); }

    TempDir mTemp;
    ResultsManager mManager;
    PresetBrowserController* mController = nullptr;
    FakeGenerator mGenerator;
    FakeBuilder mBuilder{mGenerator};
    DragRoot mRoot;
    XTestPointer mPointer;
    ResultsView mView;
    Recorder mRecorder;
    PresetBrowserResultList* mList = nullptr;
    PresetBrowserResultListHeader* mHeader = nullptr;
    SmartSearchBarPresetBrowser* mBar = nullptr;
    SearchResultDialog* mDialog = nullptr;
};

TEST_F(PresetResultsWindow, HeaderCountsSortResetsAndToggles)
{
    std::vector<std::string> texts;
    auto a = SignalOfWidget<e_void_string>(*mHeader, "NumSelectedText")->connect([&](const std::string& t) { texts.push_back(t); });
    auto b = SignalOfWidget<e_void_string>(*mHeader, "NumSelectedShowResultsText")->connect([&](const std::string& t) { texts.push_back(t); });
    // A single selected row is not mentioned, three are. Both 0 and 1 take the singular "preset".
    // Each update sends the count text first and the "Show results" text second, which the vector
    // comparison fixes.
    for (const auto& [selected, results, count] : std::vector<std::tuple<int, int, std::string>>{
             {3, 40, "40 presets ( 3 selected )"}, {1, 40, "40 presets"}, {0, 1, "1 preset"}, {0, 0, "0 preset"}})
    {
        texts.clear();
        mHeader->UpdateCountText(selected, results);
        EXPECT_EQ(texts, (std::vector<std::string>{count, "Show results (" + std::to_string(results) + ")"}));
        EXPECT_EQ(mHeader->GetCountText(), count);
    }
    // The slots hold the local texts by reference, while the header lives on until TearDown. They
    // have to be disconnected before this function returns; the other tests do the same with
    // theirs.
    a.disconnect();
    b.disconnect();

    std::vector<ChoiceSelector>& columns = mHeader->GetColumns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[2].mChoices, (std::vector<std::string>{"DESIGNER", "BANK"}));
    mRecorder.lines.clear();
    // -1 resets without telling the listeners and leaves sorting on column 0. A choice from 0 up
    // goes to the third column, index 2, and is reported without the refresh flag.
    mHeader->ResetSorting(-1);
    EXPECT_EQ(mRecorder.lines, std::vector<std::string>{});
    EXPECT_EQ(mHeader->GetSortColumn(), 0u);
    mHeader->ResetSorting(1);
    EXPECT_EQ(mRecorder.lines, std::vector<std::string>{"choice 2 1"});
    EXPECT_EQ(columns[2].mTitle, "BANK");
    EXPECT_EQ(columns[2].mSelectedChoice, 1u);
    mRecorder.lines.clear();
    mHeader->ResetSorting(5);
    // The listener is told the number as passed, 5, although the column has just two choices; the
    // column itself falls back to choice 0. The reported number and mSelectedChoice can thus
    // differ.
    EXPECT_EQ(mRecorder.lines, std::vector<std::string>{"choice 2 5"});
    EXPECT_EQ(columns[2].mSelectedChoice, 0u);
    EXPECT_EQ(columns[2].mTitle, "BANK") << "an unknown choice leaves the shown text";

    // The toggles sit centred over the list's badges, and a click reaches the listeners.
    Button* favourites = mHeader->GetFavoritesButton();
    ASSERT_NE(favourites, nullptr);
    const ChoiceSelector& first = columns[0];
    EXPECT_EQ(favourites->getX() + favourites->getWidth() / 2, (first.mTextX - first.mX) / 2);
    mRecorder.lines.clear();
    const juce::Point<int> centre = favourites->localPointToGlobal(favourites->getLocalBounds().getCentre());
    // Coming from one pixel above makes sure the pointer really moves onto the button, and the
    // pause lets the button handle that before the press.
    mPointer.MoveTo(centre.translated(0, -1));
    mPointer.MoveTo(centre);
    XTestPointer::Pump(100);
    mPointer.Click(centre);
    XTestPointer::Pump(100);
    EXPECT_TRUE(favourites->GetToggleState());
    EXPECT_EQ(mRecorder.lines, std::vector<std::string>{"liked first on refresh"});
}

TEST_F(PresetResultsWindow, HeartClicksLikeAndTheirEdgesActivate)
{
    const ChoiceSelector& first = mList->GetColumns()[0];
    // The clicks below aim at the middle of the inset and at one pixel from its left edge. Both
    // need an inset a few pixels wide to fall inside it.
    ASSERT_GT(first.mTextX - first.mX, 4);
    // Inside the inset: the heart flips, nothing loads.
    mRecorder.lines.clear();
    mPointer.Click(ListPoint((first.mX + first.mTextX) / 2, 5));
    XTestPointer::Pump(600);
    // Names count from 1 and rows from 0, so row 5 is "Preset 6". The last number is the new
    // state, 1 for liked. With no "activated" line beside it, the click is shown not to load the
    // row as well.
    EXPECT_EQ(mRecorder.lines, std::vector<std::string>{"like 5 Preset 6 1"});
    EXPECT_EQ(mList->mRows[5].mLiked, 1);
    // At the text's start: the row is activated, its heart stays.
    mRecorder.lines.clear();
    // mTextX is the first pixel that no longer belongs to the heart: the inset runs from mX up to,
    // but not including, mTextX. Moving that border by one pixel would make this click a like.
    mPointer.Click(ListPoint(first.mTextX, 7));
    XTestPointer::Pump(600);
    EXPECT_EQ(mRecorder.lines, std::vector<std::string>{"activated 7 1"});
    EXPECT_EQ(mList->mRows[7].mLiked, 0);
    // A second click in the inset takes the like back.
    mRecorder.lines.clear();
    mPointer.Click(ListPoint(first.mX + 1, 5));
    XTestPointer::Pump(600);
    EXPECT_EQ(mRecorder.lines, std::vector<std::string>{"like 5 Preset 6 0"});
}

TEST_F(PresetResultsWindow, LikesFindTheRowByPresetKey)
{
    // "Pad" of bank B (key 103) comes after "Pad" of bank A (key 101), both of type "Keys".
    mList->SetRowLiked(103, true);
    // Key 103 is row 3. A search by name and type would stop at row 1, the other "Pad", which
    // comes first.
    EXPECT_EQ(mList->mRows[3].mLiked, 1);
    EXPECT_EQ(mList->mRows[1].mLiked, 0) << "the other bank's preset of that name stays as it was";
    mList->SetRowLiked(103, false);
    EXPECT_EQ(mList->mRows[3].mLiked, 0);
    // An unknown key changes nothing: afterwards row 2, key 102, is again the only liked one, as
    // FillRows left it.
    mList->SetRowLiked(9999, true);
    for (const SBrowserRow& row : mList->mRows)
        EXPECT_EQ(row.mLiked, row.mPresetKey == 102 ? 1 : 0) << row.mPresetKey;
}

TEST_F(PresetResultsWindow, RowDragsSignalAndGiveTheirPath)
{
    std::vector<std::string> signals;
    auto one = SignalOfWidget<e_void_void>(*mList, "StartDraggingPreset")->connect([&] { signals.push_back("preset"); });
    auto list = SignalOfWidget<e_void_int>(*mList, "StartDraggingPresetList")->connect([&](int n) { signals.push_back("list " + std::to_string(n)); });
    auto dropped = SignalOfWidget<e_void_void>(*mList, "PresetDropped")->connect([&] { signals.push_back("dropped"); });

    mPointer.Drag(ListPoint(200, 0), 0, 60);
    XTestPointer::Pump(100);
    // A drag of one row sends the list signal with its count, then the single-preset signal, and
    // "dropped" on release.
    EXPECT_EQ(signals, (std::vector<std::string>{"list 1", "preset", "dropped"}));
    EXPECT_EQ(mList->GetFirstDraggedPresetPath(), "/presets/Factory A/Preset 1.preset");
    EXPECT_EQ(mList->CountDragPayload(), 1u);

    signals.clear();
    // Dragging from a row inside the selection takes the whole selection along: three entries,
    // without the single-preset signal and with an empty path, since there is no one preset to
    // name. The selection is still there after the drop.
    mList->SetSelection({0, 1, 2}, false);
    mPointer.Drag(ListPoint(200, 1), 0, 60);
    XTestPointer::Pump(100);
    EXPECT_EQ(signals, (std::vector<std::string>{"list 3", "dropped"}));
    EXPECT_EQ(mList->GetFirstDraggedPresetPath(), "");
    EXPECT_EQ(mList->CountSelectedEntries(), 3u);
    one.disconnect();
    list.disconnect();
    dropped.disconnect();
}

TEST_F(PresetResultsWindow, TheDropActionRunsOnceAfterReleaseAndNeverOnAGoneList)
{
    int runs = 0;
    // The action is kept until the drag ends, runs from a posted message and is then forgotten, so
    // a later drag does not repeat it.
    mList->SetPendingDropAction([&] { ++runs; });
    mPointer.Drag(ListPoint(200, 2), 0, 60);
    XTestPointer::Pump(100);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(mList->HasPendingDropAction());

    // The list goes before the posted call is delivered: the call finds nothing to run.
    mList->SetPendingDropAction([&] { ++runs; });
    // These events are made by hand because the server's would need the message loop, and that
    // would deliver the posted call too early. Called directly, mouseUp posts the call while the
    // list can still be deleted before the loop runs. The move from y 10 to y 80 starts the drag.
    const juce::MouseEvent down(juce::Desktop::getInstance().getMainMouseSource(), {200.0f, 10.0f}, juce::ModifierKeys(),
                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, mList, mList, juce::Time(), {200.0f, 10.0f}, juce::Time(), 1,
                                true);
    const juce::MouseEvent moved = down.withNewPosition(juce::Point<float>(200.0f, 80.0f));
    mList->mouseDrag(moved);
    ASSERT_TRUE(mList->IsDragging());
    mList->mouseUp(moved);
    // The view lets go of the list before it is deleted, so the controller cannot be handed a dead
    // pointer. The other widgets of the document go as well, and mHeader, mBar and mDialog must
    // not be used after this.
    mView.mList = nullptr;
    mRoot.DeleteAllSmartChildren();
    mList = nullptr;
    // Now the posted call is delivered. The count stays at 1, where running the action for the
    // deleted list would make it 2.
    XTestPointer::Pump(100);
    EXPECT_EQ(runs, 1);
}

// A playlist view as a drag source: what the list asks of it when its entries are dropped.
class PlaylistSource : public juce::Component, public IPresetDragSource
{
public:
    // No presets, yet two selected entries: the two answers differ on purpose of the count below,
    // which shows that CountDragPayload uses the number of entries as long as no payload is set.
    std::vector<PresetRow> GetSelectedPresets() override { return {}; }
    std::size_t CountSelectedEntries() const override { return 2; }
    void DeleteCurrentSelection() override { ++mDeletes; }
    int mDeletes = 0;
};

TEST_F(PresetResultsWindow, OnlyPlaylistEntriesAreTakenBack)
{
    PlaylistSource source;
    using Details = juce::DragAndDropTarget::SourceDetails;
    // Both drags have the same source and position and differ only in their description, so it is
    // the description that decides whether the list is interested.
    const Details rows(juce::var(PresetBrowserResultList::kRowDragDescription), &source, {10, 10});
    const Details playlist(juce::var(PresetBrowserResultList::kPlaylistDragDescription), &source, {10, 10});
    EXPECT_FALSE(mList->isInterestedInDragSource(rows));
    EXPECT_TRUE(mList->isInterestedInDragSource(playlist));
    // A drop without the entries having entered first is not one of ours.
    mList->itemDropped(playlist);
    EXPECT_EQ(source.mDeletes, 0);
    mList->itemDragEnter(playlist);
    EXPECT_TRUE(mList->IsPlaylistDragOver());
    // A drop of the wrong kind is ignored and leaves the entered state alone, as the playlist drop
    // that follows still deletes once. That accepted drop also ends the state.
    mList->itemDropped(rows);
    EXPECT_EQ(source.mDeletes, 0);
    mList->itemDropped(playlist);
    EXPECT_EQ(source.mDeletes, 1);
    EXPECT_FALSE(mList->IsPlaylistDragOver());
    EXPECT_EQ(source.CountDragPayload(), 2u);
    // A payload set explicitly wins over the selected entries: 3 instead of the 2 from before.
    source.SetPayload({PresetRow{}, PresetRow{}, PresetRow{}});
    EXPECT_EQ(source.CountDragPayload(), 3u);
}

TEST_F(PresetResultsWindow, ReturnWithoutAChoiceConfirmsTheSearch)
{
    std::vector<int> validated;
    auto c = SignalOfWidget<e_void_int>(*mBar, "FilterValidated")->connect([&](int v) { validated.push_back(v); });
    mPointer.Click(mBar->localPointToGlobal(mBar->getLocalBounds().getCentre()));
    XTestPointer::Pump(100);
    TypeKeys({XK_k, XK_e}, 20);
    XTestPointer::Pump(600);
    ASSERT_TRUE(mDialog->IsOpen());
    // -1 means that no suggestion is chosen. Return then confirms the typed text, whereas after
    // Down it would apply the suggestion, as the next test shows.
    ASSERT_EQ(mDialog->GetSelection(), -1);
    TypeKeys({XK_Return}, 100);
    EXPECT_EQ(validated, (std::vector<int>{1, 0}));
    EXPECT_EQ(mController->GetModel().GetCurrentPresetIndex(), 0) << "the first result becomes the current preset";
    EXPECT_TRUE(mController->GetTypesController().GetSelectedValues().empty()) << "no suggestion was applied";
    c.disconnect();
}

TEST_F(PresetResultsWindow, TypingPausesThenOneSearchOpensTheDropDown)
{
    std::vector<std::string> searches;
    auto c = SignalOfWidget<e_void_string>(*mBar, "SearchChangedString")->connect([&](const std::string& t) { searches.push_back(t); });
    mPointer.Click(mBar->localPointToGlobal(mBar->getLocalBounds().getCentre()));
    XTestPointer::Pump(100);
    const juce::uint32 start = juce::Time::getMillisecondCounter();
    TypeKeys({XK_k, XK_e}, 30);
    // The 30 ms after the last key and these 250 ms make about 280 ms, short of the 400 ms pause.
    // The next 300 ms bring it to about 580 ms, past it. One search for "ke" and none for "k"
    // shows that a new key restarts the wait.
    XTestPointer::Pump(250);
    EXPECT_EQ(searches, std::vector<std::string>{}) << "no search while typing goes on";
    XTestPointer::Pump(300);
    EXPECT_EQ(searches, std::vector<std::string>{"ke"});
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 1200u);
    ASSERT_TRUE(mDialog->IsOpen());
    std::vector<std::string> shown;
    for (const auto& item : mDialog->GetItems())
        shown.push_back(item->getName().toStdString());
    // "ke" finds "Keys" despite the capital letter, and once only although two presets are of that
    // type. No other seeded value contains it.
    EXPECT_EQ(shown, (std::vector<std::string>{"Type Keys Filter Result"}));
    // The suggestion wears the document's colours, given as colour constants: light text on its
    // own fill, not black on the drop-down. Frames are grabbed until one shows it, as a loaded
    // machine may paint late.
    const SearchResultComponent& keys = *mDialog->GetItems().front();
    EXPECT_EQ(keys.GetBackgroundColour(), juce::Colour(0xFF323844u));
    EXPECT_EQ(keys.GetTextColour(), juce::Colour(0xFFDCE2ECu));
    const juce::Rectangle<int> area = mRoot.getLocalArea(&keys, keys.getLocalBounds());
    int light = 0;
    juce::Image frame;
    // At most eight frames, 150 ms apart, so about 1.2 seconds, and fewer as soon as 20 light
    // pixels are found. The count starts again for each frame so that a half-painted one does not
    // add to the next.
    for (int attempt = 0; attempt < 8 && light < 20; ++attempt)
    {
        XTestPointer::Pump(150);
        frame = Grab();
        light = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const juce::Colour p = frame.getPixelAt(x, y);
                // A pixel is light when its three channels are all above 160. The text colour,
                // 220, 226, 236, passes and the fill, 50, 56, 68, does not, so blank fill counts
                // nothing.
                light += p.getRed() > 0xA0 && p.getGreen() > 0xA0 && p.getBlue() > 0xA0 ? 1 : 0;
            }
    }
    EXPECT_GE(light, 20) << "the suggestion's text reads in its box " << area.toString();
    SolvaneTest::SaveSnapshot(frame, "PresetResults_dropdown_100.png");

    // Down picks the first suggestion, Return applies it and empties the field.
    TypeKeys({XK_Down}, 50);
    EXPECT_EQ(mDialog->GetSelection(), 0);
    TypeKeys({XK_Return}, 100);
    // Applying the suggestion turns it into a type filter. The field is emptied, which closes the
    // drop-down and sends one more search signal with an empty text.
    EXPECT_EQ(mController->GetTypesController().GetSelectedValues(), (std::set<std::string>{"Keys"}));
    EXPECT_EQ(mBar->GetSearchText(), "");
    EXPECT_FALSE(mDialog->IsOpen());
    EXPECT_EQ(searches.back(), "");
    c.disconnect();
}

TEST_F(PresetResultsWindow, BlanksMatchEverythingUpToEachLimitAndUpReturnsTheFocus)
{
    mPointer.Click(mBar->localPointToGlobal(mBar->getLocalBounds().getCentre()));
    XTestPointer::Pump(100);
    TypeKeys({XK_space, XK_space, XK_space}, 20);
    XTestPointer::Pump(600);
    ASSERT_TRUE(mDialog->IsOpen());
    std::map<SearchCategory, int> counts;
    for (const auto& item : mDialog->GetItems())
        ++counts[item->GetCategory()];
    // Of 5 types, 6 sub-types, 4 styles and 4 banks, each zone keeps its own limit, ten
    // suggestions in total. A change to the seeded values or to a limit has to be matched here.
    EXPECT_EQ(counts, (std::map<SearchCategory, int>{{SearchCategory::kType, 3},
                                                     {SearchCategory::kSubtype, 2},
                                                     {SearchCategory::kStyle, 3},
                                                     {SearchCategory::kBank, 2}}));
    EXPECT_EQ(mDialog->GetShownZoneCount(), 4);
    EXPECT_EQ(mDialog->getHeight(), 4 * 36) << "sized after filling, for this search's zones";
    SolvaneTest::SaveSnapshot(Grab(), "PresetResults_dropdown_all_100.png");
    {
        // Unlike the screen grab, this is painted afresh by JUCE at 0.6, giving 420 by 240 pixels,
        // so it shows how the widgets draw at that scale.
        juce::Image scaled = mRoot.createComponentSnapshot(mRoot.getLocalBounds(), true, 0.6f);
        SolvaneTest::SaveSnapshot(scaled, "PresetResults_dropdown_all_60.png");
    }

    // Down twice reaches the second zone; up goes back to the first, up again to the field.
    TypeKeys({XK_Down, XK_Down}, 50);
    // The selection is one index over the items of all zones, hence the lookup for its category.
    // Down moves by zone, not by item, while Right stays within the zone.
    EXPECT_EQ(mDialog->GetItems()[static_cast<std::size_t>(mDialog->GetSelection())]->GetCategory(),
              SearchCategory::kSubtype);
    TypeKeys({XK_Right}, 50);
    EXPECT_EQ(mDialog->GetItems()[static_cast<std::size_t>(mDialog->GetSelection())]->GetCategory(),
              SearchCategory::kSubtype);
    TypeKeys({XK_Up}, 50);
    // Up returns to the first item of the first zone, although Right had moved along in the
    // second. From there another Up clears the choice to -1 and gives the keys back to the editor.
    EXPECT_EQ(mDialog->GetSelection(), 0);
    TypeKeys({XK_Up}, 50);
    EXPECT_EQ(mDialog->GetSelection(), -1);
    EXPECT_TRUE(mBar->GetEditor().hasKeyboardFocus(false));

    // Escape closes the open drop-down; a second one hands the keys to the list.
    int escapes = 0;
    auto e = SignalOfWidget<e_void_void>(*mList, "EscapePressed")->connect([&] { ++escapes; });
    TypeKeys({XK_Escape}, 50);
    EXPECT_FALSE(mDialog->IsOpen());
    EXPECT_EQ(escapes, 0);
    TypeKeys({XK_Escape}, 50);
    EXPECT_EQ(escapes, 1);
    EXPECT_TRUE(mList->hasKeyboardFocus(false));
    // Tab in the list goes back to the search bar; Tab there returns to the list.
    TypeKeys({XK_Tab}, 50);
    // True also accepts focus in a child, because the bar's editor is what holds it. The list is
    // asked with false, since it takes the keys itself.
    EXPECT_TRUE(mBar->hasKeyboardFocus(true));
    TypeKeys({XK_Tab}, 50);
    EXPECT_TRUE(mList->hasKeyboardFocus(false));
    e.disconnect();
}

TEST_F(PresetResultsWindow, TypedWildcardsAreLettersNotPatterns)
{
    // "_" and "%" would match any name as LIKE wildcards; no value holds them.
    for (const std::string& text : {std::string("_"), std::string("__"), std::string("%"), std::string("k_y")})
    {
        // Searches directly, without keys or the pause. "k_y" is the telling case: as a pattern it
        // would match the start of "Keys", and "__" would match any value of two letters or more.
        mDialog->Search(text, 20, 52, 660);
        EXPECT_FALSE(mDialog->IsOpen()) << text;
        EXPECT_TRUE(mDialog->GetItems().empty()) << text;
    }
    mDialog->Search("ss", 20, 52, 660);
    ASSERT_TRUE(mDialog->IsOpen());
    std::vector<std::string> names;
    for (const auto& item : mDialog->GetItems())
        names.push_back(item->GetValue());
    // "Bass" is a type and "Glass" a sub-type, so the results come in the order of their zones.
    EXPECT_EQ(names, (std::vector<std::string>{"Bass", "Glass"}));
}

// Each search stacks its zones at the document's height, also after a search that showed more
// zones: the drop-down's resize stretched the zones it hid, and the next search took the
// stretched height (a musician typing "b", pausing, then "a" saw huge, scattered suggestions).
TEST_F(PresetResultsWindow, ASecondSearchKeepsEveryZoneAtItsHeight)
{
    // The blank shows four zones, 144 pixels high, and "ss" two, 72 pixels. "e" is in "Keys",
    // "Electric", "Wide" and "Live", so it opens four again before "ss" goes back to two. The
    // drop-down thus grows and shrinks over the same zones, which a single search would not
    // exercise.
    for (const std::string& text : {std::string(" "), std::string("ss"), std::string("e"), std::string("ss")})
    {
        mDialog->Search(text, 20, 52, 660);
        ASSERT_TRUE(mDialog->IsOpen()) << text;
        EXPECT_EQ(mDialog->getHeight(), mDialog->GetShownZoneCount() * 36) << text;
        for (const auto& item : mDialog->GetItems())
        {
            const juce::Rectangle<int> box = mDialog->getLocalArea(item.get(), item->getLocalBounds());
            EXPECT_LE(box.getHeight(), 28) << text << " " << item->GetValue();
            EXPECT_GE(box.getY(), 0) << text << " " << item->GetValue();
            EXPECT_LE(box.getBottom(), mDialog->getHeight()) << text << " " << item->GetValue();
            // In its own zone's band, not one stretched below it.
            const juce::Component* zone = item->getParentComponent()->getParentComponent();
            EXPECT_EQ(zone->getHeight(), 36) << text << " " << item->GetValue();
            // The box and the zone's bounds are both measured in the drop-down's coordinates,
            // which holds as long as the zones are its direct children and an item lies two levels
            // below its zone.
            EXPECT_TRUE(zone->getBounds().contains(box.getCentre())) << text << " " << item->GetValue();
        }
    }
}

TEST_F(PresetResultsWindow, ListScreenshotsAtFullAndSixtyPercent)
{
    // Row 4 is selected and the pointer rests on row 6, so both states are in the picture, while
    // rows 2 and 3, whose pixels are counted below, stay plain.
    mList->SetSelection({4}, false);
    mHeader->UpdateCountText(1, 40);
    mPointer.MoveTo(ListPoint(300, 6));
    XTestPointer::Pump(200);
    const juce::Image full = Grab();
    SolvaneTest::SaveSnapshot(full, "PresetResults_list_100.png");
    SolvaneTest::SaveSnapshot(mRoot.createComponentSnapshot(mRoot.getLocalBounds(), true, 0.6f),
                              "PresetResults_list_60.png");
    // The liked row's heart is drawn in the name column's inset, in the text colour.
    const int rowHeight = mList->GetRowHeightPixels();
    const ChoiceSelector& first = mList->GetColumns()[0];
    // The middle of the inset at the top edge of row 2, turned into a position in the grabbed
    // image by taking off the root's screen position.
    const juce::Point<int> heart = mList->localPointToGlobal(juce::Point<int>((first.mTextX - first.mX) / 2, 2 * rowHeight)) -
                                   mRoot.getScreenPosition();
    // Counts bright pixels in a square as high and as wide as a row, centred on the inset. Pixels
    // left of the image do no harm to the count, as JUCE returns a transparent colour for them.
    int lit = 0;
    for (int dy = 0; dy < rowHeight; ++dy)
        for (int dx = -rowHeight / 2; dx < rowHeight / 2; ++dx)
            if (full.getPixelAt(heart.x + dx, heart.y + dy).getBrightness() > 0.6f)
                ++lit;
    EXPECT_GT(lit, 10) << "a heart on the liked row";
    int litUnliked = 0;
    // One row lower, row 3, neither liked nor featured. The same square has to hold no bright
    // pixel, which shows that the ones above come from the heart and not from the row's background
    // or text.
    const juce::Point<int> none = heart.translated(0, rowHeight);
    for (int dy = 0; dy < rowHeight; ++dy)
        for (int dx = -rowHeight / 2; dx < rowHeight / 2; ++dx)
            if (full.getPixelAt(none.x + dx, none.y + dy).getBrightness() > 0.6f)
                ++litUnliked;
    EXPECT_EQ(litUnliked, 0) << "no heart on a row not liked";
}

// ---------------------------------------------------------------------------------------------
// Helpers without a window

TEST(PresetResultNames, RandomHexFromAPattern)
{
    // Each % becomes one lower-case hex digit and other characters stay where they are, so the
    // length never changes and a text without % comes back as it was.
    const std::string text = MakeRandomHexString("abcd%%%%");
    ASSERT_EQ(text.size(), 8u);
    EXPECT_EQ(text.substr(0, 4), "abcd");
    EXPECT_TRUE(std::all_of(text.begin() + 4, text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        << text;
    EXPECT_EQ(MakeRandomHexString("no digits here"), "no digits here");
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i)
        seen.insert(MakeRandomHexString("%%%%%%%%"));
    // Twenty draws from 16 to the 8th possible strings practically never repeat; asking for 16
    // different ones still leaves room for chance while a fixed sequence would fail.
    EXPECT_GT(seen.size(), 15u) << "digits drawn afresh";
    EXPECT_EQ(PlaylistController::MakeRandomHexString().size(), static_cast<std::size_t>(PlaylistController::kCopyFolderDigits));
}

TEST(PresetResultNames, FilterNameTablesAndTheirEnd)
{
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Instrument", "Variations"}, {"Type", "Types_V2"},          {"Subtype", "Subtypes_V2"},
        {"Style", "Characteristics"}, {"Bank", "Packs"},             {"Store (Bank)", "Purchasable_Packs"},
        {"Store (Preset)", "Purchasable_Packs_Presets"},           {"Designer", "Sound_Designers"}};
    // The index is the filter type itself, so the order of the table above is part of what is
    // checked: a name inserted in the middle shifts those after it.
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(FilterTypeName(i), expected[i].first);
        EXPECT_EQ(FilterTableName(i), expected[i].second);
    }
    // Turns a call into its error text, or "no error" if it returns. An exception that is not a
    // std::runtime_error passes through and fails the test.
    const auto message = [](auto call) {
        try
        {
            call();
        }
        catch (const std::runtime_error& e)
        {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // The eight names have indices 0 to 7, so 8 is the first one past the end, where both
    // functions throw instead of reading on.
    EXPECT_EQ(message([] { FilterTypeName(8); }), "Invalid filter type conversion.");
    EXPECT_EQ(message([] { FilterTableName(8); }), "Invalid filter table conversion.");
}

TEST(PresetResultNames, RowCellsAndSuggestionWidths)
{
    struct Rows : SRows<SBrowserRow>
    {
        void RowsChanged() override {}
    } rows;
    rows.mRows.push_back({"Name", "Type", "Third", 0, 0, 0, 1});
    EXPECT_EQ(rows.GetCellText(0, 0), "Name");
    EXPECT_EQ(rows.GetCellText(0, 1), "Type");
    // A column number beyond the first two gives the third text, so 5 is not an error. Rows are
    // stricter: -1 and the row count, the first index past the end, both give an empty text.
    EXPECT_EQ(rows.GetCellText(0, 5), "Third");
    EXPECT_EQ(rows.GetCellText(-1, 0), "");
    EXPECT_EQ(rows.GetCellText(rows.GetNbRows(), 0), "");
    // Three letters, six bytes: the estimate counts what is seen.
    EXPECT_EQ(SearchResultDialog::EstimateItemWidth("\xC3\xA9\xC3\xA9\xC3\xA9"), 16 * 3 + 30);
    // The width is 16 pixels a character plus 30, so 40 letters give 640 + 30 = 670. The three
    // accented letters above give 78; counted in bytes they would give 126.
    EXPECT_EQ(SearchResultDialog::EstimateItemWidth(std::string(40, 'x')), 670);
    // Black is lifted to a grey of 73 while the alpha of 0x80 is kept, so a see-through fill stays
    // as see-through under the pointer.
    EXPECT_EQ(SearchResultComponent::HoverColourOf(juce::Colour(0x80000000u)), juce::Colour(static_cast<juce::uint8>(73), static_cast<juce::uint8>(73), static_cast<juce::uint8>(73),
                                                                                      static_cast<juce::uint8>(0x80)));
    // The text is put in lower case, the blank is dropped, and _, % and the backslash each get a
    // backslash in front, so LIKE takes them as letters when that is its escape character. The %
    // at either end are the real wildcards that allow a match anywhere.
    EXPECT_EQ(Database::MakeLiteralLikePattern("A_b%c\\ d"), "%a\\_b\\%c\\\\d%");
}
}
