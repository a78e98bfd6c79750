// The scan of the preset folders on a generated corpus (10,000 presets by default, or the
// number in SOLVANE_BENCH_PRESETS): the first scan into a new database file, and a rescan with
// nothing changed, which must write no preset row. Each iteration is one whole run as a
// starting instance makes it; rows_written counts the rows the run's batches committed.

#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetCorpus.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{
using namespace Velmora::VeziVarozedOra::PresetBrowser;
namespace fs = std::filesystem;

size_t CorpusSize()
{
    const char* text = std::getenv("SOLVANE_BENCH_PRESETS");
    return text ? std::strtoul(text, nullptr, 10) : 10000;
}

// One corpus for the whole program, removed at exit.
struct Corpus
{
    fs::path root;
    Corpus()
    {
        root = fs::temp_directory_path() / ("solvane-bench-presets-" + std::to_string(getpid()));
        fs::create_directories(root);
        std::string error;
        if (!PresetCorpus::Write(root.string(), CorpusSize(), error))
            throw std::runtime_error("cannot write the corpus: " + error);
    }
    ~Corpus()
    {
        std::error_code error;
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
}

BENCHMARK_MAIN();
