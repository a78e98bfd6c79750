// The scan of the preset folders on a generated corpus (10,000 presets by default, or the
// number in SOLVANE_BENCH_PRESETS): the first scan into a new database file, and a rescan with
// nothing changed, which must write no preset row. Each iteration is one whole run as a
// starting instance makes it; rows_written counts the rows the run's batches committed.
//
// The result list on the scanned corpus: each iteration refilters the filters' value lists and
// runs the result query with its matching pass, for no filter, one bank, a type with a sub-type,
// two characteristics, a search text and "Recently Played" (300 presets stamped as played);
// rows counts what the query listed. Reported as the median of the repetitions. The type panel is
// the one open filter panel, as the browser page allows only one at a time.
//
// The BROWSE page on the same corpus: its result rows built from the controller's 10,000 rows,
// and a switch from "My presets" to "All sounds", query and rows together.
//
// The preset loader's pack menu on the same corpus (200 banks of 50): every bank's menu of types
// and presets with its item list, built without showing it, for a current preset of the
// corpus; once without the browser's results (as the multi-part loader's voices build it) and
// once with the 10,000 rows of the browser's unfiltered list as "Filter" (each bank's menu
// holding that bank's rows, "All Packs" all of them), and that once more with the toolkit's menu
// made from it, as opening the menu makes it.

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowser.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultList.h"
#include "vezivarozedora/src/PresetBrowser/SimpleFilledComponent.h"
#include "vezivarozedora/src/widgets/PresetPopupMenu.h"
#include "vezivarozedora/src/widgets/ResultList.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetCorpus.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra::PresetBrowser;
namespace fs = std::filesystem;

size_t CorpusSize()
{
    const char* text = std::getenv("SOLVANE_BENCH_PRESETS");
    return text ? std::strtoul(text, nullptr, 10) : 10000;
}

// One corpus for the whole program, removed at exit; or, with SOLVANE_BENCH_CORPUS, the corpus
// in that folder, written there when missing and kept, so that runs compared back to back skip
// writing ten thousand files.
struct Corpus
{
    fs::path root;
    bool kept = false;
    Corpus()
    {
        if (const char* folder = std::getenv("SOLVANE_BENCH_CORPUS"); folder != nullptr && folder[0] != '\0')
        {
            root = folder;
            kept = true;
        }
        else
            root = fs::temp_directory_path() / ("solvane-bench-presets-" + std::to_string(getpid()));
        const fs::path written = root / "corpus-complete";
        if (kept && fs::exists(written))
            return;
        fs::create_directories(root);
        std::string error;
        if (!PresetCorpus::Write(root.string(), CorpusSize(), error))
            throw std::runtime_error("cannot write the corpus: " + error);
        if (kept)
            std::ofstream(written) << CorpusSize() << "\n";
    }
    ~Corpus()
    {
        std::error_code error;
        if (kept)
            for (const char* suffix : {"", "-wal", "-shm"})
                fs::remove(Database() + suffix, error);
        else
            fs::remove_all(root, error);
    }
    std::string Database() const { return (root / "db.db3").string(); }
    void RemoveDatabase() const
    {
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(Database() + suffix);
    }
};

const Corpus& TheCorpus()
{
    static const Corpus corpus;
    return corpus;
}

size_t Scan(const Corpus& corpus, bool existed)
{
    PresetBrowserController controller(corpus.Database(), {"Solvane"});
    controller.SetDatabaseExistedBefore(existed);
    // Counts rise within one writer's run and start again with the next one.
    size_t written = 0;
    size_t last = 0;
    controller.SetBatchCommitObserver([&](size_t count) {
        if (count < last)
            written += last;
        last = count;
    });
    controller.InitFilterControllers(false);
    return written + last;
}

void FirstScan(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    size_t written = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        corpus.RemoveDatabase();
        state.ResumeTiming();
        written = Scan(corpus, false);
    }
    state.counters["rows_written"] = static_cast<double>(written);
    if (written != CorpusSize())
        state.SkipWithError("the first scan did not write every preset");
}
BENCHMARK(FirstScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void RescanUnchanged(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    corpus.RemoveDatabase();
    Scan(corpus, false);
    size_t written = 0;
    for (auto _ : state)
        written += Scan(corpus, true);
    state.counters["rows_written"] = static_cast<double>(written);
    if (written != 0)
        state.SkipWithError("a rescan with nothing changed wrote rows");
}
BENCHMARK(RescanUnchanged)->Unit(benchmark::kMillisecond)->Iterations(5);

// One browser on the scanned corpus for every result-list case.
PresetBrowserController& Browser()
{
    static std::unique_ptr<PresetBrowserController> browser = [] {
        const Corpus& corpus = TheCorpus();
        corpus.RemoveDatabase();
        Scan(corpus, false);
        auto made = std::make_unique<PresetBrowserController>(corpus.Database(), std::vector<std::string>{"Solvane"});
        made->SetDatabaseExistedBefore(true);
        made->InitFilterControllers(false);
        Database& database = made->GetModel().GetDatabase();
        database.Execute("UPDATE Preset_Id SET time_last_open = CAST(1700000000 + key_id AS TEXT) WHERE key_id % 33 = 0",
                         SqlValues{});
        return made;
    }();
    return *browser;
}

void ClearSelections(PresetBrowserController& browser)
{
    for (SmartFilledController* filter : std::initializer_list<SmartFilledController*>{
             &browser.GetPacksController(), &browser.GetTypesController(), &browser.GetSubtypesController(),
             &browser.GetCharacteristicsController(), &browser.GetDesignersController()})
        filter->SetSelectedValues({}, false);
}

void RunResultList(benchmark::State& state, const std::function<void(PresetBrowserController&, FilterRequest&)>& choose)
{
    PresetBrowserController& browser = Browser();
    ClearSelections(browser);
    // As the browser page keeps them: one filter panel open at a time. The type panel is the
    // dearest, its matching pass updating the sub-types too.
    for (SmartFilledController* filter : std::initializer_list<SmartFilledController*>{
             &browser.GetCharacteristicsController(), &browser.GetVariationsController(),
             &browser.GetPacksController(), &browser.GetDesignersController()})
        filter->SetOpen(false);
    browser.GetTypesController().SetOpen(true);
    FilterRequest request;
    choose(browser, request);
    using Clock = std::chrono::steady_clock;
    Clock::duration refilter{};
    Clock::duration query{};
    Clock::duration matching{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        browser.Refilter(false);
        const auto refiltered = Clock::now();
        browser.filterPresetList(request.mSearchText, request.mLikedOnly, request.mFavoritesFirst,
                                 request.mFeaturedFirst, request.mRecentlyPlayed, request.mUserPresetsOnly,
                                 request.mSortColumn, request.mSortDescending, request.mSecondSortColumn,
                                 request.mSecondSortDescending);
        const auto queried = Clock::now();
        // The matching pass again alone, to show its share of the query's time.
        state.PauseTiming();
        browser.UpdateSmartFilledMatchingNames();
        matching += Clock::now() - queried;
        state.ResumeTiming();
        refilter += refiltered - start;
        query += queried - refiltered;
    }
    const auto ms = [&state](Clock::duration total) {
        return std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
    };
    state.counters["refilter_ms"] = ms(refilter);
    state.counters["query_ms"] = ms(query);
    state.counters["of_it_matching_ms"] = ms(matching);
    const size_t rows = browser.GetModel().GetRows().size();
    state.counters["rows"] = static_cast<double>(rows);
    if (rows == 0)
        state.SkipWithError("the query listed nothing");
    ClearSelections(browser);
}

void NoFilter(benchmark::State& state)
{
    RunResultList(state, [](PresetBrowserController&, FilterRequest&) {});
}

void OneBank(benchmark::State& state)
{
    RunResultList(state, [](PresetBrowserController& browser, FilterRequest&) {
        browser.GetPacksController().SetSelectedValues({"Bank 003"}, false);
    });
}

void TypeAndSubtype(benchmark::State& state)
{
    RunResultList(state, [](PresetBrowserController& browser, FilterRequest&) {
        const std::string type = browser.GetTypesController().GetValueName(0);
        const std::vector<std::string> subtypes = browser.GetSubtypesController().SubtypesOfType(type);
        browser.GetTypesController().SetSelectedValues({type}, false);
        if (!subtypes.empty())
            browser.GetSubtypesController().SetSelectedValues({subtypes.front()}, false);
    });
}

void TwoCharacteristics(benchmark::State& state)
{
    RunResultList(state, [](PresetBrowserController& browser, FilterRequest&) {
        // Two that the first preset carries together.
        std::vector<std::string> names;
        browser.GetModel().GetDatabase().Execute(
            "SELECT c.name FROM Preset_Characteristics pc JOIN Characteristics c ON c.key_id = pc.characteristic_key "
            "WHERE pc.preset_key = (SELECT MIN(key_id) FROM Preset_Id) ORDER BY c.name LIMIT 2",
            SqlValues{}, CollectValues, &names);
        browser.GetCharacteristicsController().SetSelectedValues(names, false);
    });
}

void SearchText(benchmark::State& state)
{
    RunResultList(state, [](PresetBrowserController&, FilterRequest& request) { request.mSearchText = "Preset 01"; });
}

void RecentlyPlayed(benchmark::State& state)
{
    RunResultList(state, [](PresetBrowserController&, FilterRequest& request) { request.mRecentlyPlayed = true; });
}

class PageManager : public Velmora::VeziVarozedOra::Preset::IPresetManager
{
};

// The page with what it binds: the result list and one banks and one types view.
struct PageRig
{
    juce::ScopedJuceInitialiser_GUI gui;
    PageManager manager;
    PresetBrowserController* controller = nullptr;
    // The page owns its children.
    PresetBrowserResultList* list = nullptr;
    std::unique_ptr<PresetBrowser> page;

    PageRig()
    {
        // The result list's cases scanned the corpus already when they ran first.
        const Corpus& corpus = TheCorpus();
        if (!fs::exists(corpus.Database()))
            Scan(corpus, false);
        auto owned = std::make_unique<PresetBrowserController>(corpus.Database(), std::vector<std::string>{"Solvane"},
                                                               &manager);
        owned->SetDatabaseExistedBefore(true);
        controller = owned.get();
        manager.SetBrowserController(std::move(owned));
        controller->InitFilterControllers(false);
        Velmora::VeziVarozedOra::ResultListAttributes look;
        look.mRowHeight = 30.0f;
        look.mFontSize = 17.0f;
        list = new PresetBrowserResultList("PRL Body", controller, look, 2);
        list->setBounds(0, 0, 696, 500);
        SmartFilledComponentParams params;
        page = std::make_unique<PresetBrowser>("Smart_preset_browser", &manager);
        for (Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent* child :
             {static_cast<Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent*>(list),
              static_cast<Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent*>(
                  new SimpleFilledComponent("List Packs Filter", params)),
              static_cast<Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent*>(
                  new SimpleFilledComponent("List Types Filter", params))})
        {
            page->AddSmartChild(child);
            page->addAndMakeVisible(child);
        }
        page->setBounds(0, 0, 1500, 660);
        page->UpdateAfterChildrenLoading();
    }
    ~PageRig()
    {
        page.reset();
        controller->SetBrowserView(nullptr);
    }
};

PageRig& Page()
{
    static PageRig rig;
    return rig;
}

void RowsBuilt(benchmark::State& state)
{
    PageRig& rig = Page();
    rig.controller->ShowExplore(false);
    for (auto _ : state)
        rig.page->BuildResultRows();
    state.counters["rows"] = static_cast<double>(rig.list->mRows.size());
    if (rig.list->mRows.size() != CorpusSize())
        state.SkipWithError("the page did not list every preset");
}

void SwitchToAllSounds(benchmark::State& state)
{
    PageRig& rig = Page();
    size_t mine = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        rig.controller->ShowUserPresets();
        mine = rig.list->mRows.size();
        state.ResumeTiming();
        rig.controller->ShowExplore(false);
    }
    state.counters["my_rows"] = static_cast<double>(mine);
    state.counters["rows"] = static_cast<double>(rig.list->mRows.size());
    if (rig.list->mRows.size() != CorpusSize() || mine >= CorpusSize())
        state.SkipWithError("the switch did not change the rows to every preset");
}

// A manager with its own browser on the scanned corpus, the current preset one of the corpus.
class MenuManager : public Velmora::VeziVarozedOra::Preset::IPresetManager
{
public:
    MenuManager()
    {
        Browser();
        auto browser =
            std::make_unique<PresetBrowserController>(TheCorpus().Database(), std::vector<std::string>{"Solvane"}, this);
        browser->SetDatabaseExistedBefore(true);
        browser->InitFilterControllers(false);
        mCurrentPreset.mId = browser->GetPresetIdsOfInstrument(2, 6).at(7);
        SetBrowserController(std::move(browser));
    }
};

MenuManager& Menus()
{
    static MenuManager manager;
    return manager;
}

void RunPackMenu(benchmark::State& state, bool withResults, bool shown = false)
{
    using Velmora::VeziVarozedOra::PresetPopupMenu;
    MenuManager& manager = Menus();
    if (withResults)
        manager.GetBrowserController().RefreshResults(true, false);
    else
        manager.GetBrowserController().GetModel().ClearRows();
    PresetPopupMenu menu(&manager, PresetPopupMenu::kModeAll, true);
    menu.SetIncludeBrowserResults(withResults);
    int items = 0;
    for (auto _ : state)
    {
        menu.ShowPopupMenu(PresetPopupMenu::kPackMenu, false);
        if (shown)
            items = PresetPopupMenu::ToPopupMenu(menu.GetMenu()).getNumItems();
    }
    if (shown)
        state.counters["top_items"] = items;
    state.counters["banks"] = static_cast<double>(menu.GetMenu().GetTexts().size() - 1);
    state.counters["entries"] = static_cast<double>(menu.GetList().size());
    if (menu.GetMenu().GetTexts().size() != CorpusSize() / 50 + 1)
        state.SkipWithError("the pack menu did not offer every bank");
}

void PackMenu(benchmark::State& state)
{
    RunPackMenu(state, false);
}

void PackMenuWithResults(benchmark::State& state)
{
    RunPackMenu(state, true);
}

void PackMenuShownWithResults(benchmark::State& state)
{
    RunPackMenu(state, true, true);
}

BENCHMARK(NoFilter)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(OneBank)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(TypeAndSubtype)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(TwoCharacteristics)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(SearchText)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(RecentlyPlayed)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(RowsBuilt)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(SwitchToAllSounds)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(PackMenu)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PackMenuWithResults)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(PackMenuShownWithResults)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK_MAIN();
