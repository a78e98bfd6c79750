// The shipped editor opened as a host opens it, at the size a new instance opens at (80 %,
// 1200 x 780): a private copy of the bundle (its modules linked, its resources shared) loaded by
// path, createView (the whole GUI document built by the plug-in's builder) and attached to an X
// window of the host's. A fresh instance each time; making it, and closing and releasing the
// editor, are outside the timing. The data folder is a private one.
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace Steinberg;
namespace fs = std::filesystem;

namespace
{
constexpr char kClassId[17] = "mleVVASISOL3Proc";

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

void BM_OpenShippedEditorAt80(benchmark::State& state)
{
    Display* display = ::XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    const Window parent = ::XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1500, 975, 0, 0, 0);
    ::XMapWindow(display, parent);
    ::XSync(display, False);
    Bundle bundle;
    IPluginFactory* factory = Factory(bundle.module);
    if (factory == nullptr)
        state.SkipWithError("the plug-in bundle could not be loaded");
    // The first instance reads the description and the preset database; it stays, as in a host
    // with several instances.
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
            view->getSize(&size);
            if (open && (size.getWidth() != 1200 || size.getHeight() != 780))
                state.SkipWithError("the editor did not open at 80 % (1200 x 780)");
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
BENCHMARK(BM_OpenShippedEditorAt80)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);
}

BENCHMARK_MAIN();
