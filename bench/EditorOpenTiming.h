#pragma once

// Times what a host does to open the plug-in's editor: createView (the whole GUI document built)
// and attaching it to an X window of the host's, on a fresh instance each time. Making the
// instance, and closing and releasing the editor, are outside the timing.
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <filesystem>
#include <memory>

namespace SolvaneBench
{
inline Steinberg::IPluginFactory* Factory(const std::filesystem::path& module)
{
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    auto entry = reinterpret_cast<bool (*)(void*)>(::dlsym(handle, "ModuleEntry"));
    auto get = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(::dlsym(handle, "GetPluginFactory"));
    return entry && get && entry(handle) ? get() : nullptr;
}

struct Instance
{
    explicit Instance(Steinberg::IPluginFactory* factory)
    {
        void* object = nullptr;
        if (factory->createInstance("mleVVASISOL3Proc", Steinberg::Vst::IComponent::iid, &object) !=
            Steinberg::kResultOk)
            return;
        component = static_cast<Steinberg::Vst::IComponent*>(object);
        if (component->initialize(nullptr) == Steinberg::kResultOk)
            component->queryInterface(Steinberg::Vst::IEditController::iid, reinterpret_cast<void**>(&controller));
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
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
};

// The editor opens in a parent window of windowW x windowH and must have the size expected
// (an editor whose document failed to build shows its error screen at another); sizeError says so.
inline void TimeEditorOpen(benchmark::State& state, const std::filesystem::path& module, int windowW, int windowH,
                           int expectedW, int expectedH, const char* sizeError)
{
    using namespace Steinberg;
    Display* display = ::XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    const Window parent = ::XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                                static_cast<unsigned>(windowW), static_cast<unsigned>(windowH), 0, 0, 0);
    ::XMapWindow(display, parent);
    ::XSync(display, False);
    IPluginFactory* factory = Factory(module);
    if (factory == nullptr)
        state.SkipWithError("the plug-in bundle could not be loaded");
    // The first instance reads the description (and the preset database); it stays, as in a host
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
            if (open && (size.getWidth() != expectedW || size.getHeight() != expectedH))
                state.SkipWithError(sizeError);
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
}
