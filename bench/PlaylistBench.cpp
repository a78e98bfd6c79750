// One playlist rename with 20 playlists of 128 entries each: the folder moves, every entry's
// stored path of that playlist changes in one transaction, the model is rebuilt from the
// database and the playlist file rewritten. Each iteration renames the same playlist back and
// forth between two names.

#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
namespace fs = std::filesystem;

// Sets up a database and playlist folder under a temporary directory, then times RenamePlaylist on
// one playlist in the middle of the list. The Playlists constructor builds model, browser and
// controller on the same database path and fills the playlists through the controller. The fixture
// is built once, and the benchmark afterwards checks that a renamed entry's file really exists.
constexpr int kPlaylists = 20;
constexpr int kEntries = 128;

struct Playlists
{
    // The process id keeps parallel runs apart. Being declared first, root is ready when db is
    // derived from it.
    fs::path root = fs::temp_directory_path() / ("solvane-bench-playlists-" + std::to_string(getpid()));
    std::string db = (root / "db.db3").string();
    std::unique_ptr<PresetBrowserModel> model;
    std::unique_ptr<PresetBrowserController> browser;
    std::unique_ptr<PlaylistController> controller;

    Playlists()
    {
        // Creates root as well, so the directory exists before the database path inside it is
        // used.
        fs::create_directories(root / "data");
        model = std::make_unique<PresetBrowserModel>(db);
        browser = std::make_unique<PresetBrowserController>(db, std::vector<std::string>{"Solvane"});
        controller = std::make_unique<PlaylistController>(db, nullptr, browser.get(), (root / "data").string());
        controller->InitFromFile();
        std::vector<PresetData> records(kEntries);
        for (int i = 0; i < kEntries; ++i)
        {
            records[static_cast<size_t>(i)].mId.mName = "Preset " + std::to_string(i);
            records[static_cast<size_t>(i)].mId.mPack = "Bank";
            records[static_cast<size_t>(i)].mId.mInstrumentId = 6;
            records[static_cast<size_t>(i)].mValues["Tune"] = 0.5f;
        }
        for (int p = 0; p < kPlaylists; ++p)
        {
            if (!controller->CreatePlaylist("Song " + std::to_string(p), -1, false))
                throw std::runtime_error("cannot create a playlist");
            // Relies on the playlist just created having index p. The check below looks at the
            // last playlist and fails the set-up if the entries went elsewhere.
            controller->AddPresetsToPlaylist(records, p, -1);
            if (controller->GetPlaylists().back().presets.size() != static_cast<size_t>(kEntries))
                throw std::runtime_error("the entries were not added");
        }
    }
    ~Playlists()
    {
        // Taken down in reverse order, because the controller holds a pointer to the browser. The
        // directory is removed after all three are gone.
        controller.reset();
        browser.reset();
        model.reset();
        std::error_code error;
        fs::remove_all(root, error);
    }
};

void BM_RenamePlaylist(benchmark::State& state)
{
    // Static, so the costly set-up is done once even if the library calls this function again.
    static Playlists playlists;
    const int32_t index = kPlaylists / 2;
    bool flip = false;
    for (auto _ : state)
    {
        std::string error;
        // Playlist 10 becomes "Renamed Song" on the first pass and "Song 10" on the second. The
        // fixed 40 iterations are an even number, so a full run ends on the name it began with.
        const std::string name = flip ? "Song " + std::to_string(index) : "Renamed Song";
        if (!playlists.controller->RenamePlaylist(index, name, error))
        {
            state.SkipWithError(error.c_str());
            // SkipWithError does not leave the loop by itself.
            break;
        }
        flip = !flip;
    }
    const std::string& first = playlists.controller->GetPlaylists()[index].presets.front().path;
    if (!fs::is_regular_file(first))
        state.SkipWithError("a renamed entry's file is missing");
    state.counters["entries"] = static_cast<double>(kPlaylists * kEntries);
}
BENCHMARK(BM_RenamePlaylist)->Unit(benchmark::kMillisecond)->Iterations(40);
}

BENCHMARK_MAIN();
