// The document with every slider view and type (256 sliders, tests/fixtures/gui) as the editor
// of the built plug-in: a private copy of the bundle whose GUI document it is, its parameters
// the instrument's own (the highlight types on a tip region of the description). Timed per
// iteration: createView (the GUI built by the plug-in's builder) and attached to an X window
// of the host's, as a host opens the editor. A fresh instance each time; making it, and closing
// and releasing the editor, are outside the timing.
#include "SolidPng.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>

using namespace Steinberg;
namespace fs = std::filesystem;

namespace
{
constexpr char kClassId[17] = "mleVVASISOL3Proc";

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

IPluginFactory* Factory(const fs::path& module)
{
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    auto entry = reinterpret_cast<bool (*)(void*)>(::dlsym(handle, "ModuleEntry"));
    auto get = reinterpret_cast<IPluginFactory* (*)()>(::dlsym(handle, "GetPluginFactory"));
    return entry && get && entry(handle) ? get() : nullptr;
}

struct Instance
{
    explicit Instance(IPluginFactory* factory)
    {
        void* object = nullptr;
        if (factory->createInstance(kClassId, Vst::IComponent::iid, &object) != kResultOk)
            return;
        component = static_cast<Vst::IComponent*>(object);
        if (component->initialize(nullptr) == kResultOk)
            component->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller));
    }
    ~Instance()
    {
        if (controller)
            controller->release();
        if (component)
        {
            component->terminate();
            component->release();
        }
    }
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
};

void BM_OpenEverySliderPairEditor(benchmark::State& state)
{
    Display* display = ::XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    const Window parent = ::XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1800, 500, 0, 0, 0);
    ::XMapWindow(display, parent);
    ::XSync(display, False);
    Bundle bundle;
    IPluginFactory* factory = Factory(bundle.module);
    if (factory == nullptr)
        state.SkipWithError("the plug-in bundle could not be loaded");
    // The first instance parses the description; it stays, as in a host with several instances.
    std::unique_ptr<Instance> first = factory != nullptr ? std::make_unique<Instance>(factory) : nullptr;
    if (first != nullptr && first->controller == nullptr)
        state.SkipWithError("the first instance did not initialise");
    ViewRect size;
    for (auto _ : state)
    {
        if (first == nullptr || first->controller == nullptr)
            break;
        state.PauseTiming();
        auto instance = std::make_unique<Instance>(factory);
        state.ResumeTiming();
        IPlugView* view = instance->controller != nullptr ? instance->controller->createView(Vst::ViewType::kEditor)
                                                           : nullptr;
        const bool open = view != nullptr &&
                          view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID) == kResultOk;
        state.PauseTiming();
        if (!open)
            state.SkipWithError("the editor did not open");
        if (view != nullptr)
        {
            // The document's own size: an editor that failed to build shows its error screen
            // at another.
            view->getSize(&size);
            if (open && (size.getWidth() != 1800 || size.getHeight() != 456))
                state.SkipWithError("the document did not build (the editor has another size)");
            if (open)
                view->removed();
            view->release();
        }
        instance.reset();
        state.ResumeTiming();
        if (!open)
            break;
    }
    state.counters["width"] = size.getWidth();
    state.counters["height"] = size.getHeight();
    ::XDestroyWindow(display, parent);
    ::XCloseDisplay(display);
}
BENCHMARK(BM_OpenEverySliderPairEditor)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)
    ->ReportAggregatesOnly(true);
}

BENCHMARK_MAIN();
