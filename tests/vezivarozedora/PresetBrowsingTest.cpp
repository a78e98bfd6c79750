// Choosing presets without the mouse: the result rows stepped forwards and backwards, the
// encoder's fractional accumulator and the confirm timer, loads through the preset manager,
// the category buttons and the library tree walked with recorded speech and display texts.
#include "PresetBrowserRig.h"
#include "common/FileBytes.h"

#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"
#include "vezivarozedora/src/PresetBrowser/IBrowserToolbar.h"
#include "vezivarozedora/src/PresetBrowser/ILibraryNodeView.h"
#include "vezivarozedora/src/PresetBrowser/IPlaylistListView.h"
#include "vezivarozedora/src/PresetBrowser/IPresetBrowserView.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::PresetDataId;
using Velmora::VeziVarozedOra::Preset::IPresetManager;
using namespace Velmora::VeziVarozedOra::PresetBrowser;

// Records what the browser asks of the preset manager and the shell behind it.
class RecordingManager : public IPresetManager
{
public:
    bool Load(PresetData& record, uint32_t part) override
    {
        mLoads.push_back(record.mId.mName);
        mParts.push_back(part);
        mCurrentPreset = record;
        return true;
    }
    void BeginPresetUndo(int32_t part) override { mSnapshots.push_back(part); }
    void DropPresetUndo() override { ++mDropped; }
    void SetCategoryParameter(float category) override { mCategories.push_back(category); }
    void SetBrowseModeParameter(float mode) override { mBrowseModes.push_back(mode); }
    void ShowHardwareDisplayText(const std::string& upper, const std::string& lower, bool starred,
                                 bool browsing) override
    {
        mDisplay.push_back(upper + "|" + (starred ? "*" : "") + lower + (browsing ? "|browsing" : ""));
    }
    void SendHardwareDisplayText(const std::string& text) override { mDisplay.push_back(text); }
    bool IsPresetInfoBeingEdited() override { return mEditingInfo; }
    void AddUsageKey(const std::string& group, const std::string& key, int32_t value) override
    {
        mUsage.push_back(group + "/" + key + "/" + std::to_string(value));
    }

    using IPresetManager::mCurrentPreset;
    std::vector<std::string> mLoads;
    std::vector<uint32_t> mParts;
    std::vector<int32_t> mSnapshots;
    std::vector<float> mCategories;
    std::vector<float> mBrowseModes;
    std::vector<std::string> mDisplay;
    std::vector<std::string> mUsage;
    bool mEditingInfo = false;
    int mDropped = 0;
};

class RecordingToolbar : public IBrowserToolbar
{
public:
    void NotifyLoadResult(int result) override { mResults.push_back(result); }
    void RefreshPresetDisplay() override { ++mRefreshes; }
    bool IsMenuShowing() const override { return mMenu; }

    std::vector<int> mResults;
    int mRefreshes = 0;
    bool mMenu = false;
};

// A button of the browser view; its log names what happened to it.
class RecordingButton : public ILibraryNodeView
{
public:
    RecordingButton(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}
    void SetHardwareHighlighted(bool on) override { mHighlighted = on; }
    void SetHardwareTriggered(bool) override {}
    bool IsToggledOn() const override { return false; }
    void SendMouseEnter() override {}
    void SendMouseExit() override {}
    void SendClick() override { mLog.push_back("click " + mName); }
    void Repaint() override {}

    std::string mName;
    std::vector<std::string>& mLog;
    bool mHighlighted = false;
};

class RecordingView : public IPresetBrowserView
{
public:
    RecordingView()
    {
        for (const char* name : {"Types Filter Button", "Recently Played Sounds Button", "Liked Sounds Button",
                                 "My Presets Button", "Packs Filter Button", "Variations Filter Button"})
            mButtons.emplace(name, std::make_unique<RecordingButton>(name, mLog));
    }
    void HighlightResultRow(int row) override { mHighlightedRow = row; }
    void ScrollResultsToTop() override {}
    void ShowResults() override { mLog.push_back("show results"); }
    void ShowAllSounds() override { mLog.push_back("show all sounds"); }
    ILibraryNodeView* FindNodeView(const std::string& name) override
    {
        const auto found = mButtons.find(name);
        return found == mButtons.end() ? nullptr : found->second.get();
    }
    bool IsAllSoundsShownAndOn() override { return false; }
    void ResetSorting(int choice) override { mLog.push_back("reset sorting " + std::to_string(choice)); }
    void ShowRecentlyPlayed(bool) override {}

    std::vector<std::string> mLog;
    std::map<std::string, std::unique_ptr<RecordingButton>> mButtons;
    int mHighlightedRow = -2;
};

struct RecordingVoice : Velmora::VeziVarozedOra::Accessibility::ISpeechVoice
{
    std::vector<std::string>* mSpoken;
    explicit RecordingVoice(std::vector<std::string>* spoken) : mSpoken(spoken) {}
    void Speak(const std::string& text) override { mSpoken->push_back(text); }
};

void RecordSpeech(PresetBrowserController& controller, std::vector<std::string>& spoken)
{
    auto speech = std::make_unique<Velmora::VeziVarozedOra::Accessibility::TextToSpeechManager>(
        std::make_unique<RecordingVoice>(&spoken));
    speech->mEnabled = true;
    controller.SetTextToSpeech(std::move(speech));
}

PresetRow Row(const std::string& name, uint32_t instrument, const std::string& path = "")
{
    PresetRow row;
    row.mId.mName = name;
    row.mId.mPack = "Bank";
    row.mId.mInstrumentId = instrument;
    row.mFilePath = path.empty() ? "/Solvane V3/User/Bank/" + name : path;
    return row;
}

// A controller whose result rows are given directly; no preset manager.
struct RowsRig
{
    SolvaneTest::BrowserRig files;
    std::unique_ptr<PresetBrowserController> controller = files.Make();
    PresetBrowserModel& model = controller->GetModel();

    explicit RowsRig(std::vector<PresetRow> rows) { model.GetRows() = std::move(rows); }
};

std::vector<PresetRow> Rows(const std::vector<uint32_t>& instruments)
{
    std::vector<PresetRow> rows;
    for (size_t i = 0; i < instruments.size(); ++i)
        rows.push_back(Row("P" + std::to_string(i), instruments[i]));
    return rows;
}

TEST(PresetBrowsing, TheEncoderMovesTheCursorByWholeStepsAndKeepsTheFraction)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> instruments;
        int32_t cursor; // -1: browsing starts at the current preset's row
        std::vector<EncoderMove> moves;
        std::vector<int32_t> visited;
        float accumulator;
    };
    const std::vector<Case> cases = {
        {"two thirds of 0.3 make a step", {6, 6, 6, 6, 6}, 0, {{0, 0.3f}, {0, 0.3f}}, {0, 1}, -0.4f},
        {"-0.55 is a whole step back", {6, 6, 6, 6, 6}, 2, {{0, -0.55f}}, {1}, 0.45f},
        {"0.54 is not yet a step", {6, 6, 6}, 1, {{0, 0.54f}}, {1}, 0.54f},
        {"one back from the first row wraps to the last", {6, 6, 6, 6, 6}, 0, {{-1, 0}}, {4}, 0.0f},
        {"two back: the remainder stays non-negative",
         {6, 6, 6, 6, 6},
         0,
         {{-2, 0}, {-2, 0}, {-2, 0}},
         {3, 1, 4},
         0.0f},
        {"rows without an instrument are skipped", {6, 0, 77, 6}, 0, {{1, 0}, {-1, 0}}, {3, 0}, 0.0f},
        {"no row with an instrument: the cursor stays", {0, 0, 0}, 1, {{1, 0}}, {1}, 0.0f},
        {"a fraction adds to whole steps", {6, 6, 6, 6, 6}, 0, {{1, 0.6f}}, {2}, -0.4f},
    };
    for (const Case& c : cases)
    {
        RowsRig rig(Rows(c.instruments));
        RecordingView view;
        rig.controller->SetBrowserView(&view);
        if (c.cursor >= 0)
            rig.model.SelectRow(c.cursor);
        std::vector<int32_t> visited;
        BrowseLines lines;
        for (const EncoderMove& move : c.moves)
        {
            lines = rig.controller->BrowseResults(move);
            visited.push_back(rig.model.GetCurrentRow());
        }
        EXPECT_EQ(visited, c.visited) << c.name;
        EXPECT_FLOAT_EQ(rig.controller->GetBrowseAccumulator(), c.accumulator) << c.name;
        EXPECT_EQ(view.mHighlightedRow, c.visited.back()) << c.name;
        const PresetRow& shown = rig.model.GetRows()[static_cast<size_t>(c.visited.back())];
        // The lines of the last row visited, whose instrument name is empty when it has none.
        EXPECT_EQ(lines.second, shown.mId.mName) << c.name;
        EXPECT_EQ(lines.first.empty(), shown.mId.mInstrumentId != 6) << c.name;
    }
}

TEST(PresetBrowsing, BrowsingStartsAtTheCurrentPresetsRowAndAnEmptyListAnswersNothing)
{
    RowsRig rig(Rows({6, 6, 6, 6}));
    rig.model.SetCurrentPreset(rig.model.GetRows()[2].mId, rig.model.GetRows()[2].mFilePath, 2);
    BrowseLines lines = rig.controller->BrowseResults({1, 0});
    EXPECT_EQ(rig.model.GetCurrentRow(), 3);
    EXPECT_EQ(lines.second, "P3");
    EXPECT_FALSE(lines.first.empty()) << "the instrument's name";

    RowsRig empty({});
    EXPECT_EQ(empty.controller->BrowseResults({1, 0}), BrowseLines{});
}

TEST(PresetBrowsing, ResultRowSteppingSelectsTheNearestRowWithAPreset)
{
    struct Case
    {
        const char* name;
        std::vector<PresetRow> rows;
        bool next;
        int32_t from;
        int32_t current; // -1: nothing became current
    };
    const std::vector<Case> cases = {
        {"next over an empty row", {Row("A", 6), Row("-", 6, ""), Row("C", 6)}, true, 1, 2},
        {"previous over an empty row", {Row("A", 6), Row("-", 6, ""), Row("C", 6)}, false, 1, 0},
        {"next past the end", {Row("A", 6), Row("B", 6)}, true, 5, -1},
        {"previous past the end", {Row("A", 6), Row("B", 6)}, false, 5, -1},
        {"next from below 0", {Row("A", 6), Row("B", 6)}, true, -1, -1},
        {"a first row without an instrument stops the search", {Row("A", 0), Row("B", 6)}, true, 0, -1},
        {"backwards too", {Row("A", 6), Row("B", 0)}, false, 1, -1},
    };
    for (Case c : cases)
    {
        // Row() gives every row a file; the empty one loses it here.
        for (PresetRow& row : c.rows)
            if (row.mId.mName == "-")
                row.mFilePath.clear();
        RowsRig rig(c.rows);
        rig.model.SelectRow(0);
        if (c.next)
            rig.controller->SelectNextPresetRow(c.from);
        else
            rig.controller->SelectPreviousPresetRow(c.from);
        EXPECT_EQ(rig.model.GetCurrentPresetIndex(), c.current) << c.name;
        if (c.current >= 0)
        {
            EXPECT_EQ(rig.model.GetCurrentPresetPath(), c.rows[static_cast<size_t>(c.current)].mFilePath) << c.name;
            EXPECT_EQ(rig.model.GetCurrentRow(), -1) << c.name << ": browsing points at the new current row";
        }
        else
            EXPECT_EQ(rig.model.GetCurrentRow(), 0) << c.name << ": nothing changed";
    }
}

// A presets root with real files: "Bass" has one sub-type, "Pad" two.
struct LibraryRig
{
    SolvaneTest::BrowserRig files;
    RecordingToolbar toolbar;
    RecordingView view;
    std::vector<std::string> spoken;
    // Owns the controller, as the plug-in's manager does; goes before the views.
    RecordingManager manager;
    PresetBrowserController* controller = nullptr;

    LibraryRig()
    {
        Write("B1", "Bass", "Sub Bass");
        Write("B2", "Bass", "Sub Bass");
        Write("P1", "Pad", "Warm Pad");
        Write("P2", "Pad", "Dark Pad");
        Open();
    }

    void Open()
    {
        std::unique_ptr<PresetBrowserController> owned = files.Make(&manager);
        controller = owned.get();
        manager.SetBrowserController(std::move(owned));
        controller->CreatePlaylistController();
        controller->InitFilterControllers(false);
        controller->SetBrowserView(&view);
        controller->SetToolbar(&toolbar);
        controller->RefreshResults(true, false);
        RecordSpeech(*controller, spoken);
    }

    void Close()
    {
        manager.SetBrowserController(nullptr);
        controller = nullptr;
    }

    void Write(const std::string& name, const std::string& type, const std::string& subtype)
    {
        const fs::path file = fs::path(files.root) / "Solvane V3" / "User" / "Bank" / name;
        fs::create_directories(file.parent_path());
        PresetData record;
        record.mId.mName = name;
        record.mId.mPack = "Bank";
        record.mId.mInstrumentId = 6;
        record.mId.mVariantIndex = 0;
        record.mId.mType = type;
        record.mId.mLegacyType = type;
        record.mId.mSubtype = subtype;
        record.mId.mSoundDesigner = "Ann";
        record.mValues["Tune"] = 0.5f;
        ASSERT_TRUE(PresetData::WritePresetFile(file.string(), record)) << file;
    }

    std::vector<std::string> RowNames()
    {
        std::vector<std::string> names;
        for (const PresetRow& row : controller->GetModel().GetRows())
            names.push_back(row.mId.mName);
        return names;
    }
    int32_t RowOf(const std::string& name)
    {
        const std::vector<std::string> names = RowNames();
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : static_cast<int32_t>(found - names.begin());
    }
};

TEST(PresetBrowsing, TwoBrowseStepsWithinTheConfirmTimeLoadNothing)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LibraryRig rig;
    ASSERT_EQ(rig.RowNames().size(), 4u);
    PresetBrowserController& browser = *rig.controller;

    browser.BrowseBySteps(1);
    EXPECT_TRUE(browser.isTimerRunning(PresetBrowserController::kBrowseTimer));
    browser.BrowseBySteps(1);
    EXPECT_FALSE(browser.isTimerRunning(PresetBrowserController::kBrowseTimer)) << "the second step cancels";
    EXPECT_TRUE(rig.manager.mLoads.empty());

    browser.BrowseBySteps(1, true);
    ASSERT_TRUE(browser.isTimerRunning(PresetBrowserController::kBrowseTimer));
    browser.timerCallback(PresetBrowserController::kBrowseTimer);
    const std::string third = rig.RowNames()[3];
    EXPECT_EQ(rig.manager.mLoads, std::vector<std::string>{third}) << "three steps from row 0";
    EXPECT_EQ(rig.manager.mSnapshots, std::vector<int32_t>{0}) << "the values before the load are kept";
    EXPECT_EQ(rig.toolbar.mResults, std::vector<int>{0});
    EXPECT_EQ(browser.GetModel().GetCurrentPresetIndex(), 3);
    EXPECT_EQ(browser.GetModel().GetCurrentRow(), -1);

    // Confirming starts the short timer, and a second confirmation stops it again.
    browser.ConfirmBrowse();
    EXPECT_TRUE(browser.isTimerRunning(PresetBrowserController::kBrowseTimer));
    browser.ConfirmBrowse();
    EXPECT_FALSE(browser.isTimerRunning(PresetBrowserController::kBrowseTimer));
}

TEST(PresetBrowsing, PreviousAndNextLoadTheNeighbourRowOrStepTheLibrary)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LibraryRig rig;
    PresetBrowserController& browser = *rig.controller;
    const std::vector<std::string> rows = rig.RowNames();

    browser.StepNext(true);
    ASSERT_TRUE(browser.isTimerRunning(PresetBrowserController::kBrowseTimer));
    browser.timerCallback(PresetBrowserController::kBrowseTimer);
    browser.StepNext(false);
    browser.timerCallback(PresetBrowserController::kBrowseTimer);
    browser.StepPrevious(true);
    browser.timerCallback(PresetBrowserController::kBrowseTimer);
    EXPECT_EQ(rig.manager.mLoads, (std::vector<std::string>{rows[1], rows[2], rows[1]}));

    // At the library level the buttons move through the top of the tree instead.
    browser.EnterLibraryBrowse();
    browser.StepNext(false);
    EXPECT_FALSE(browser.isTimerRunning(PresetBrowserController::kBrowseTimer));
    EXPECT_EQ(browser.GetBrowseDisplay(), (BrowseDisplay{"Bass", "Types", false}));
    browser.StepPrevious(false);
    EXPECT_EQ(browser.GetBrowseDisplay().title, "Instruments");
    EXPECT_EQ(rig.manager.mLoads.size(), 3u);
}

TEST(PresetBrowsing, LoadsGoThroughThePresetManagerAndTheLoadedPresetBecomesCurrent)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LibraryRig rig;
    PresetBrowserController& browser = *rig.controller;
    const int32_t p2 = rig.RowOf("P2");
    ASSERT_GE(p2, 0);

    // Rows outside the list or without a file load nothing.
    for (const int32_t row : {-1, 4, 99})
        EXPECT_FALSE(browser.LoadResultRow(row)) << row;
    EXPECT_FALSE(browser.LoadPresetFromPath(0, "", 0));
    EXPECT_TRUE(rig.manager.mLoads.empty());

    ASSERT_TRUE(browser.LoadResultRow(p2));
    EXPECT_EQ(rig.manager.mLoads, std::vector<std::string>{"P2"});
    browser.NotifyPresetLoaded(0);
    EXPECT_EQ(browser.GetModel().GetCurrentPresetIndex(), p2);
    EXPECT_EQ(browser.GetModel().GetCurrentPreset().mName, "P2");
    EXPECT_EQ(rig.toolbar.mRefreshes, 1);

    // A path relative to the presets root, beginning with a separator, is joined unchanged.
    ASSERT_TRUE(browser.LoadPresetFromPath(0, "/Solvane V3/User/Bank/B1", 0));
    EXPECT_EQ(rig.manager.mLoads.back(), "B1");
    // A missing file goes to the toolbar as an error, loads nothing and says so.
    ASSERT_FALSE(browser.LoadPresetFromPath(0, "/Solvane V3/User/Bank/Gone", 0));
    EXPECT_EQ(rig.manager.mLoads.size(), 2u);
    EXPECT_EQ(rig.toolbar.mResults.back(), PresetLoader::kCannotOpen);
    // While the information panel edits the preset nothing loads.
    rig.manager.mEditingInfo = true;
    EXPECT_FALSE(browser.LoadPresetFromPath(0, "/Solvane V3/User/Bank/B2", 0));
    EXPECT_EQ(rig.manager.mLoads.size(), 2u);

    // With no playlist entry loaded the arrow keys are not the browser's.
    EXPECT_FALSE(browser.HandleKeyPress(juce::KeyPress(juce::KeyPress::downKey)));
}

// A result row whose file is gone or refused loads nothing: the preset that plays stays the one
// the list names, and no undo step is begun for it, whichever way the row was asked for.
TEST(PresetBrowsing, ARowThatFailsToLoadKeepsThePlayingPresetAndBeginsNoUndoStep)
{
    juce::ScopedJuceInitialiser_GUI juce;
    enum class Damage
    {
        kDeleted,
        kRefused
    };
    enum class Way
    {
        kDoubleClick,
        kStepping,
        kSearchBar
    };
    for (const Damage damage : {Damage::kDeleted, Damage::kRefused})
        for (const Way way : {Way::kDoubleClick, Way::kStepping, Way::kSearchBar})
        {
            SCOPED_TRACE(std::string(damage == Damage::kDeleted ? "deleted" : "refused") + " file, by " +
                         (way == Way::kDoubleClick ? "double click" : way == Way::kStepping ? "stepping" : "search bar"));
            LibraryRig rig;
            PresetBrowserController& browser = *rig.controller;
            const std::vector<std::string> rows = rig.RowNames();
            ASSERT_EQ(rows.size(), 4u);
            ASSERT_TRUE(browser.LoadResultRow(0));
            browser.NotifyPresetLoaded(0);
            ASSERT_EQ(browser.GetModel().GetCurrentPresetIndex(), 0);
            // The row after the playing one: the next step's, and the one clicked or searched.
            const std::string& target = browser.GetModel().GetRows()[1].mFilePath;
            if (damage == Damage::kDeleted)
                fs::remove(target);
            else
                SolvaneTest::WriteBytes(target, "not a preset");
            rig.manager.mUsage.clear();

            if (way == Way::kDoubleClick)
            {
                browser.OnRowActivated(1);
            }
            else if (way == Way::kStepping)
            {
                browser.StepNext(true);
                ASSERT_TRUE(browser.isTimerRunning(PresetBrowserController::kBrowseTimer));
                browser.timerCallback(PresetBrowserController::kBrowseTimer);
            }
            else
            {
                // What the search bar's Return does with the first match.
                EXPECT_FALSE(browser.LoadResultRow(1));
            }
            EXPECT_EQ(rig.manager.mLoads, std::vector<std::string>{rows[0]}) << "nothing else loaded";
            EXPECT_EQ(rig.manager.mSnapshots.size(), 2u);
            EXPECT_EQ(rig.manager.mDropped, 1) << "the failed load's undo snapshot is dropped";
            EXPECT_EQ(browser.GetModel().GetCurrentPresetIndex(), 0) << "the list still names what plays";
            EXPECT_EQ(browser.GetModel().GetCurrentPreset().mName, rows[0]);
            EXPECT_TRUE(rig.manager.mUsage.empty()) << "a failed click is no use of a preset";
            EXPECT_NE(rig.toolbar.mResults.back(), PresetLoader::kReady);

            // The next row that loads is undone to the playing preset, as usual.
            ASSERT_TRUE(browser.LoadResultRow(2));
            EXPECT_EQ(rig.manager.mLoads.back(), rows[2]);
            EXPECT_EQ(rig.manager.mDropped, 1);
        }
}

TEST(PresetBrowsing, TheLoadedPresetHeadsRecentlyPlayedWhenTheBrowserOpensAgain)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LibraryRig rig;
    ASSERT_TRUE(rig.controller->LoadResultRow(rig.RowOf("B1")));
    // Opened a while ago: the stamps are whole seconds.
    rig.files.Exec("UPDATE Preset_Id SET time_last_open = time_last_open - 60 WHERE name = 'B1'");
    ASSERT_TRUE(rig.controller->LoadResultRow(rig.RowOf("P1")));
    rig.controller->NotifyPresetLoaded(0);
    rig.Close();

    // The reopened plug-in restores its preset and tells the browser.
    rig.Open();
    rig.controller->NotifyPresetLoaded(0);
    EXPECT_TRUE(rig.controller->ShowRecentlyPlayed()) << "the current preset is among the rows";
    const std::vector<std::string> recent = rig.RowNames();
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0], "P1");
    EXPECT_EQ(recent[1], "B1");
    // All presets again; the current one is still found.
    EXPECT_TRUE(rig.controller->ShowExplore(false));
    EXPECT_EQ(rig.RowNames().size(), 4u);
}

TEST(PresetBrowsing, TheSameCategoryButtonAgainClearsTheFiltersAndLoadsTheFirstPreset)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LibraryRig rig;
    PresetBrowserController& browser = *rig.controller;

    ASSERT_TRUE(browser.SelectTypeCategory(6, 6));
    EXPECT_TRUE(browser.GetTypesController().GetSelectedValues().empty());
    EXPECT_TRUE(browser.GetVariationsController().GetSelectedValues().empty());
    EXPECT_EQ(rig.RowNames().size(), 4u);
    EXPECT_EQ(rig.manager.mCategories, std::vector<float>{0.0f});
    EXPECT_TRUE(rig.spoken.empty());
    EXPECT_TRUE(browser.isTimerRunning(PresetBrowserController::kBrowseTimer));
    browser.timerCallback(PresetBrowserController::kBrowseTimer);
    EXPECT_EQ(rig.manager.mLoads, std::vector<std::string>{rig.RowNames()[0]})
        << "the first preset of the unfiltered list";

    ASSERT_TRUE(browser.SelectTypeCategory(0, 4));
    EXPECT_EQ(browser.GetTypesController().GetSelectedValues(), std::set<std::string>{"Pad"});
    EXPECT_EQ(rig.RowNames(), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(rig.manager.mCategories.back(), 4.0f);
    EXPECT_EQ(rig.spoken, std::vector<std::string>{"Select Pad"});
    browser.timerCallback(PresetBrowserController::kBrowseTimer);
    EXPECT_EQ(rig.manager.mLoads.back(), rig.RowNames()[0]);
}

TEST(LibraryTree, TheTreeMirrorsTheShownFilters)
{
    LibraryRig rig;
    LibraryNode& root = rig.controller->GetLibraryRoot();
    std::vector<std::string> top;
    for (size_t i = 0; i < root.GetChildCount(); ++i)
        top.push_back(root.GetChild(i).mName);
    EXPECT_EQ(top, (std::vector<std::string>{"Instruments", "Types", "My Library", "My Banks"}))
        << "this instrument's variations are instruments";
    LibraryNode& instruments = root.GetChild(0);
    EXPECT_TRUE(instruments.mListsValues);
    EXPECT_EQ(instruments.mFilter, &rig.controller->GetVariationsController());
    ASSERT_EQ(instruments.GetChildCount(), 1u);
    EXPECT_EQ(instruments.GetChild(0).mKind, LibraryNode::kLeaf);
    LibraryNode& types = root.GetChild(1);
    EXPECT_TRUE(types.mListsValues);
    ASSERT_EQ(types.GetChildCount(), 1u);
    EXPECT_EQ(types.GetChild(0).mKind, LibraryNode::kSubtypes);
    EXPECT_EQ(types.GetChild(0).mAutoEnter, LibraryNode::kAutoEnterPass);
    EXPECT_EQ(types.mView, rig.view.FindNodeView("Types Filter Button"));
    LibraryNode& library = root.GetChild(2);
    ASSERT_EQ(library.GetChildCount(), 3u);
    EXPECT_EQ(library.GetChild(0).mName, "Recently Played");
    EXPECT_EQ(library.GetChild(2).mKind, LibraryNode::kMyPresets);
}

TEST(LibraryTree, AScriptedWalkSpeaksAndShowsEachPosition)
{
    LibraryRig rig;
    PresetBrowserController& browser = *rig.controller;
    std::vector<std::string> shown;
    const auto show = [&shown](const BrowseDisplay& d) {
        shown.push_back(d.title + "|" + (d.isCurrent ? "*" : "") + d.value);
    };

    // The first move starts at the types, past "Instruments".
    show(browser.BrowseLibrary({0, 0}));
    show(browser.BrowseLibrary({1, 0}));
    // "Pad" has two sub-types: the walk stops at their list.
    show(browser.ConfirmLibrary(1));
    EXPECT_EQ(browser.GetTypesController().GetSelectedValues(), std::set<std::string>{"Pad"});
    EXPECT_EQ(rig.RowNames(), (std::vector<std::string>{"P1", "P2"}));
    ASSERT_NE(browser.GetCurrentLibraryNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentLibraryNode()->mKind, LibraryNode::kSubtypes);
    // Backwards on the first sub-type: up to the types, every filter cleared.
    show(browser.BrowseLibrary({-1, 0}));
    EXPECT_TRUE(browser.GetTypesController().GetSelectedValues().empty());
    EXPECT_EQ(rig.RowNames().size(), 4u);
    show(browser.BrowseLibrary({-1, 0}));
    // "Bass" has one sub-type: its presets come at once, no sub-type selected.
    rig.view.mLog.clear();
    show(browser.ConfirmLibrary(1));
    EXPECT_EQ(browser.GetCurrentLibraryNode()->mKind, LibraryNode::kLeaf);
    EXPECT_TRUE(browser.GetSubtypesController().GetSelectedValues().empty());
    EXPECT_EQ(rig.RowNames(), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_NE(std::find(rig.view.mLog.begin(), rig.view.mLog.end(), "show results"), rig.view.mLog.end());
    // From the presets back up, past the single sub-type, to the types.
    show(browser.BrowseLibrary({-1, 0}));
    EXPECT_EQ(browser.GetCurrentLibraryNode()->mKind, LibraryNode::kTypes);
    // Backwards on the first type leaves the tree.
    show(browser.BrowseLibrary({-1, 0}));
    EXPECT_EQ(browser.GetCurrentLibraryNode(), nullptr);

    EXPECT_EQ(shown, (std::vector<std::string>{"Types|Bass", "Types|Pad", "Pad|Dark Pad", "Types|Pad", "Types|Bass",
                                               "Sub Bass|", "Types|Bass", "|"}));
    // Only the encoder speaks; a position named again within 5 s is not repeated, and the tree
    // left behind has no entry to name.
    EXPECT_EQ(rig.spoken, (std::vector<std::string>{"Bass", "Pad", "Bass", ""}));
}

TEST(LibraryTree, MyLibraryEntriesOpenTheirViewsAndGoingUpLeavesThem)
{
    LibraryRig rig;
    PresetBrowserController& browser = *rig.controller;
    // Entering the library level starts in the first top-level node.
    const BrowseDisplay first = browser.EnterLibraryBrowse();
    EXPECT_TRUE(browser.IsLibraryLevelBrowsing());
    EXPECT_EQ(first, (BrowseDisplay{"Solvane 5", "Instruments", false}));
    EXPECT_EQ(rig.manager.mBrowseModes, std::vector<float>{0.0f});
    EXPECT_EQ(rig.manager.mDisplay, std::vector<std::string>{"Instruments|Solvane 5|browsing"});
    EXPECT_EQ(rig.spoken, std::vector<std::string>{"Browsing Instruments, Solvane 5"});
    browser.BrowseLibrary({1, 0}); // the only instrument: stays
    EXPECT_EQ(browser.GetBrowseDisplay().value, "Solvane 5");
    // The previous/next buttons at the library level step one level up and enter at once.
    browser.StepLibrary(+1);
    EXPECT_EQ(browser.GetBrowseDisplay(), (BrowseDisplay{"Bass", "Types", false}));
    browser.StepLibrary(+1);
    ASSERT_NE(browser.GetCurrentLibraryNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentLibraryNode()->mName, "My Library");
    EXPECT_EQ(browser.GetBrowseDisplay().value, "Recently Played");
    EXPECT_TRUE(rig.view.mButtons["Recently Played Sounds Button"]->mHighlighted);
    browser.BrowseLibrary({1, 0});
    EXPECT_EQ(browser.GetBrowseDisplay().value, "Liked Sounds");
    EXPECT_FALSE(rig.view.mButtons["Recently Played Sounds Button"]->mHighlighted);
    EXPECT_TRUE(rig.view.mButtons["Liked Sounds Button"]->mHighlighted);

    rig.view.mLog.clear();
    browser.ConfirmLibrary(1);
    EXPECT_EQ(rig.view.mLog.front(), "click Liked Sounds Button") << "the view's button runs its own action";

    // Back at the top: the liked, recent and own-preset views are left, the filters cleared.
    browser.GetFilterRequest().mLikedOnly = true;
    browser.GetFilterRequest().mUserPresetsOnly = true;
    const BrowseDisplay top = browser.LeaveLibraryLevel();
    EXPECT_FALSE(browser.GetFilterRequest().mLikedOnly);
    EXPECT_FALSE(browser.GetFilterRequest().mUserPresetsOnly);
    EXPECT_FALSE(browser.GetFilterRequest().mRecentlyPlayed);
    EXPECT_EQ(top.title, "My Library");
}

TEST(LibraryTree, ResetBrowseLeavesTheTreeAndShowsTheBrowsedPreset)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LibraryRig rig;
    PresetBrowserController& browser = *rig.controller;
    ASSERT_TRUE(browser.LoadResultRow(rig.RowOf("B2")));
    browser.NotifyPresetLoaded(0);

    browser.EnterLibraryBrowse();
    const BrowseLines lines = browser.ResetBrowse(true);
    EXPECT_FALSE(browser.IsLibraryLevelBrowsing());
    EXPECT_EQ(browser.GetCurrentLibraryNode(), nullptr);
    EXPECT_EQ(lines.second, "B2");
    EXPECT_EQ(rig.manager.mBrowseModes, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(rig.manager.mDisplay.back(), "Preset:\n*B2");
    EXPECT_EQ(rig.view.mLog.back(), "show results");

    EXPECT_EQ(browser.GetCurrentPresetDisplayText(), "Preset:\n*B2");
    EXPECT_EQ(browser.FormatPresetDisplayText({"Solvane", "B2"}, "B2"), "Preset:\n*B2");
    EXPECT_EQ(browser.FormatPresetDisplayText({"Solvane", "B1"}, "B1"), "Preset:\n B1");
}

TEST(LibraryTree, WhenTheControllerBrowsesResultsTheLeafShowsThePresetUnderTheCursor)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LibraryRig rig;
    PresetBrowserController& browser = *rig.controller;
    browser.SetHardwareBrowsesResults(true);
    ASSERT_TRUE(browser.LoadResultRow(rig.RowOf("B1")));
    browser.NotifyPresetLoaded(0);

    browser.BrowseLibrary({0, 0});
    BrowseDisplay display = browser.ConfirmLibrary(1); // Bass: straight to its presets
    EXPECT_EQ(display.title, "Sub Bass");
    EXPECT_EQ(display.value, "B1");
    EXPECT_TRUE(display.isCurrent);
    display = browser.BrowseLibrary({1, 0});
    EXPECT_EQ(display.value, "B2");
    EXPECT_FALSE(display.isCurrent);
    // Backwards at the first preset stays in the list instead of going up.
    browser.BrowseLibrary({-1, 0});
    display = browser.BrowseLibrary({-1, 0});
    EXPECT_EQ(browser.GetCurrentLibraryNode()->mKind, LibraryNode::kLeaf);
    EXPECT_EQ(display.value, "B2") << "the list wraps";
}

// The project panel's playlist list, as the tree drives it; not showing, so the hardware
// controls walk the library.
class RecordingPlaylistList : public IPlaylistListView
{
public:
    bool IsActive() const override { return false; }
    void HighlightEntry(int index) override { mLog.push_back("highlight " + std::to_string(index)); }
    void SelectEntry(int index, const std::string& name) override
    {
        mLog.push_back("select " + std::to_string(index) + " " + name);
    }
    std::vector<std::string> mLog;
};

TEST(LibraryTree, ThePlaylistsOfTheProjectEndTheTreeOnceAndTheirListFollowsTheWalk)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LibraryRig rig;
    PresetBrowserController& browser = *rig.controller;
    // Playlists of a data folder of the test's own.
    const std::string data = (rig.files.temp.Path() / "data").string();
    fs::create_directories(data);
    browser.SetPlaylistController(std::make_unique<PlaylistController>(rig.files.db, &rig.manager, &browser, data));
    LibraryNode& root = browser.GetLibraryRoot();
    const size_t before = root.GetChildCount();
    browser.ImportLegacyPlaylists();
    EXPECT_EQ(root.GetChildCount(), before) << "no playlist, no node";

    // The first import moves each playlist into a project of its own; the tree lists the current
    // project's playlists, once however often the import runs.
    PlaylistController& playlists = browser.GetPlaylistController();
    ASSERT_TRUE(playlists.CreatePlaylist("Gig", -1, false));
    browser.ImportLegacyPlaylists();
    browser.ImportLegacyPlaylists();
    ASSERT_EQ(root.GetChildCount(), before + 1) << "added once";
    EXPECT_EQ(root.GetChild(before).mName, "My Playlist");
    EXPECT_EQ(root.GetChild(before).mKind, LibraryNode::kPlaylists);
    ASSERT_EQ(root.GetChild(before).GetChildCount(), 1u);
    EXPECT_EQ(root.GetChild(before).GetChild(0).mName, "Gig");

    // A second playlist of that project is there once the tree is built again.
    ASSERT_TRUE(playlists.CreatePlaylist("Encore", -1, false));
    browser.BuildLibraryTree();
    browser.AddPlaylistsNode();
    browser.AddPlaylistsNode();
    ASSERT_EQ(root.GetChildCount(), before + 1);
    LibraryNode& node = root.GetChild(before);
    ASSERT_EQ(node.GetChildCount(), 2u);
    EXPECT_EQ(node.GetChild(0).mName, "Gig");
    EXPECT_EQ(node.GetChild(1).mName, "Encore");
    EXPECT_EQ(node.GetChild(1).mKind, LibraryNode::kPlaylist);

    // From the types across the top level to the last node: the list highlights the first
    // playlist, and entering it selects it there.
    RecordingPlaylistList list;
    browser.SetPlaylistListView(&list);
    browser.BrowseLibrary({0, 0});
    ASSERT_NE(browser.GetCurrentLibraryNode(), nullptr);
    ASSERT_EQ(browser.GetCurrentLibraryNode()->mKind, LibraryNode::kTypes);
    browser.StepLibrary(static_cast<int32_t>(before) - 1);
    ASSERT_NE(browser.GetCurrentLibraryNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentLibraryNode()->mKind, LibraryNode::kPlaylists);
    EXPECT_EQ(list.mLog, std::vector<std::string>{"highlight 0"});
    browser.BrowseLibrary({1, 0});
    browser.ConfirmLibrary(1);
    ASSERT_NE(browser.GetCurrentLibraryNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentLibraryNode()->mName, "Encore");
    ASSERT_FALSE(list.mLog.empty());
    EXPECT_EQ(list.mLog.back(), "select 0 Encore");
    browser.SetPlaylistListView(nullptr);
}
}
