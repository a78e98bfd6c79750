// The document with every slider view and type (256 sliders, tests/fixtures/gui) as the editor
// of the built plug-in: a private copy of the bundle whose GUI document it is, its parameters
// the instrument's own (the highlight types on a tip region of the description). Timed per
// iteration: createView (the GUI built by the plug-in's builder) and attached to an X window
// of the host's, as a host opens the editor. A fresh instance each time; making it, and closing
// and releasing the editor, are outside the timing.
#include "SolidPng.h"


#include "EditorOpenTiming.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace
{
// The fixture's parameter numbers, each as a parameter of the instrument of the kind its
// features ask for: drawn, secondary, modulation amount, switch, upper limit, highlighted
// region (8 bytes of data), pressed, and a stepped one whose value names are numbers.
const std::pair<const char*, const char*> kParams[] = {
    {"7", "CUTOFF_FILTER"},   {"9", "RESONANCE_FILTER"},        {"11", "AMOUNT_ENVELOPPE_FILTER"},
    {"13", "SYNCHRO_OSC1"},   {"15", "KEYB_FILTER"},            {"17", "Highlight_CUTOFF_FILTER"},
    {"19", "KEYBOARD_HOLD"},  {"21", "PITCH_BEND_RANGE"},
};

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bundle's modules linked, its other resources shared, the document and its image strip
// (twelve one-colour frames) its own.
struct Bundle
{
    Bundle()
    {
        folder = fs::temp_directory_path() / ("EverySliderPairEditorBench-" + std::to_string(::getpid()));
        const fs::path source = fs::path(SOLVANE_VST3_BUNDLE) / "Contents";
        const fs::path contents = folder / "Solvane V3.vst3" / "Contents";
        fs::create_directories(contents / "x86_64-linux");
        // Linked, not symlinked: the plug-in finds its resources beside the module's own path.
        for (const char* name : {"Solvane V3.so", "solvanevProcessor.so"})
        {
            std::error_code error;
            fs::create_hard_link(source / "x86_64-linux" / name, contents / "x86_64-linux" / name, error);
            if (error)
                fs::copy_file(source / "x86_64-linux" / name, contents / "x86_64-linux" / name);
        }
        if (fs::exists(source / "preset"))
            fs::create_directory_symlink(source / "preset", contents / "preset");
        fs::create_directory(contents / "resources");
        for (const fs::directory_entry& entry : fs::directory_iterator(source / "resources"))
            if (entry.path().filename() != "Solvane V3_gui.xml")
                fs::create_symlink(entry.path(), contents / "resources" / entry.path().filename());
        for (int frame = 1; frame <= 12; ++frame)
            Write(contents / "resources" / ("SliderEveryPair_strip" + std::to_string(frame) + ".png"),
                  SolvaneTest::SolidPng(40, 40, 0x202020u * static_cast<uint32_t>(frame)));
        std::string document = Read(fs::path(SOLVANE_FIXTURES_DIR) / "gui" / "SliderEveryPair_gui.xml");
        for (const auto& [number, name] : kParams)
            document = std::regex_replace(document, std::regex("param=\"" + std::string(number) + "\""),
                                          "param=\"" + std::string(name) + "\"");
        document = std::regex_replace(document, std::regex("<rootnode>"),
                                      "<rootnode><database instruments=\"Solvane\"/>", std::regex_constants::format_first_only);
        Write(contents / "resources" / "Solvane V3_gui.xml", document);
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

void BM_OpenEverySliderPairEditor(benchmark::State& state)
{
    Bundle bundle;
    SolvaneBench::TimeEditorOpen(state, bundle.module, 1800, 500, 1800, 456, "the document did not build (the editor has another size)");
}
BENCHMARK(BM_OpenEverySliderPairEditor)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)
    ->ReportAggregatesOnly(true);
}

BENCHMARK_MAIN();
