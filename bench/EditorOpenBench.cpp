// The shipped editor opened as a host opens it, at the size a new instance opens at (80 %,
// 1200 x 780): a private copy of the bundle (its modules linked, its resources shared) loaded by
// path, createView (the whole GUI document built by the plug-in's builder) and attached to an X
// window of the host's. A fresh instance each time; making it, and closing and releasing the
// editor, are outside the timing. The data folder is a private one.

#include "EditorOpenTiming.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
struct Bundle
{
    Bundle()
    {
        folder = fs::temp_directory_path() / ("EditorOpenBench-" + std::to_string(::getpid()));
        const fs::path source = fs::path(SOLVANE_VST3_BUNDLE) / "Contents";
        const fs::path contents = folder / "Solvane V3.vst3" / "Contents";
        fs::create_directories(contents / "x86_64-linux");
        fs::create_directories(folder / "data");
        // Linked, not symlinked: the plug-in finds its resources beside the module's own path.
        for (const char* name : {"Solvane V3.so", "solvanevProcessor.so"})
        {
            std::error_code error;
            fs::create_hard_link(source / "x86_64-linux" / name, contents / "x86_64-linux" / name, error);
            if (error)
                fs::copy_file(source / "x86_64-linux" / name, contents / "x86_64-linux" / name);
        }
        for (const char* name : {"resources", "preset"})
            if (fs::exists(source / name))
                fs::create_directory_symlink(source / name, contents / name);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        module = contents / "x86_64-linux" / "Solvane V3.so";
    }
    ~Bundle()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    fs::path module;
};

void BM_OpenShippedEditorAt80(benchmark::State& state)
{
    Bundle bundle;
    SolvaneBench::TimeEditorOpen(state, bundle.module, 1500, 975, 1200, 780, "the editor did not open at 80 % (1200 x 780)");
}
BENCHMARK(BM_OpenShippedEditorAt80)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);
}

BENCHMARK_MAIN();
