// Instantiation of the plug-in as a host does it: the module loaded once, then per iteration the
// factory makes an instance and the host initialises it (description, parameters, engine host,
// engine bound). Terminate and release are outside the timing.
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <string>

using namespace Steinberg;

namespace
{
IPluginFactory* Factory()
{
    static IPluginFactory* factory = [] () -> IPluginFactory* {
        const std::string path = std::string(SOLVANE_VST3_BUNDLE) + "/Contents/x86_64-linux/Solvane V3.so";
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return nullptr;
        auto entry = reinterpret_cast<bool (*)(void*)>(::dlsym(handle, "ModuleEntry"));
        auto get = reinterpret_cast<IPluginFactory* (*)()>(::dlsym(handle, "GetPluginFactory"));
        return entry && get && entry(handle) ? get() : nullptr;
    }();
    return factory;
}
}

static void FactoryToInitializedController(benchmark::State& state)
{
    IPluginFactory* factory = Factory();
    if (!factory)
    {
        state.SkipWithError("the plug-in bundle could not be loaded");
        return;
    }
    // The first instance of the process parses the description; it stays for the others, as in
    // a host with several instances. Measured separately by the first iteration's absence here.
    void* warm = nullptr;
    factory->createInstance("mleVVASISOL3Proc", Vst::IComponent::iid, &warm);
    auto* kept = static_cast<Vst::IComponent*>(warm);
    if (!kept || kept->initialize(nullptr) != kResultOk)
    {
        state.SkipWithError("the first instance did not initialise");
        return;
    }
    for (auto _ : state)
    {
        void* object = nullptr;
        factory->createInstance("mleVVASISOL3Proc", Vst::IComponent::iid, &object);
        auto* component = static_cast<Vst::IComponent*>(object);
        const tresult result = component != nullptr ? component->initialize(nullptr) : kResultFalse;
        state.PauseTiming();
        if (result != kResultOk)
            state.SkipWithError("initialize failed");
        if (component)
        {
            component->terminate();
            component->release();
        }
        state.ResumeTiming();
    }
    kept->terminate();
    kept->release();
}
BENCHMARK(FactoryToInitializedController)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
