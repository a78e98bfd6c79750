// One frame of the shipped editor at 80 %, in process as createView builds it from the bundle's
// resources and the instrument's description: a cutoff moved as a host moves it, then the editor
// painted in software (the knobs, value texts and the filter screen's response, as a frame
// without OpenGL draws them). SYNTH A and SYNTH B, each with its screen.
//
// BM_Synth?Frame is what a window at 60 frames a second repaints: every area the editor asked to
// repaint since the last frame (the moved knob, its value text, the screen, and whatever the live
// displays' timers touched meanwhile), clipped as the window's peer clips it. The
// ...WithFilterScreen benchmarks paint fixed areas instead: the whole window (as when it is
// exposed or a page is switched), the page area alone, and the filter's card alone.
#include "vezivarozedora/src/MessageThread.h"
#include "wrapperlib/src/GUI/ZirovViewComp.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/Resources.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using Velmora::VeziVarozedOra::MessageThread;
using Velmora::WrapperLib::BaseController;
namespace ChangeSource = Velmora::WrapperLib::ChangeSource;
using Velmora::WrapperLib::ParamValue;

namespace
{
// The bundle's resources and the engine library in a private folder, the data folder beside
// them: the instance writes nothing of the user's.
struct Home
{
    Home()
    {
        folder = fs::temp_directory_path() / ("SynthPageFrameBench-" + std::to_string(::getpid()));
        const fs::path resources = folder / "resources";
        fs::create_directories(resources);
        fs::create_directories(folder / "data");
        const fs::path source = fs::path(SOLVANE_VST3_BUNDLE) / "Contents";
        for (const fs::directory_entry& entry : fs::directory_iterator(source / "resources"))
            fs::create_symlink(entry.path(), resources / entry.path().filename());
        fs::create_symlink(source / "x86_64-linux" / "solvanevProcessor.so", resources / "solvanevProcessor.so");
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        Velmora::Resources::GetInstance()->AddNewResourcesPath(resources.string() + "/");
    }
    ~Home()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

struct Editor
{
    Editor()
    {
        controller = new BaseController;
        controller->LoadInstrumentResources("Solvane V3");
        ready = controller->initialize(nullptr) == Steinberg::kResultOk;
        if (ready)
            OnMessageThread([&] { view = controller->createView(Steinberg::Vst::ViewType::kEditor); });
    }
    ~Editor()
    {
        OnMessageThread([&] {
            if (view != nullptr)
                view->release();
        });
        controller->terminate();
        static_cast<Steinberg::Vst::IEditController*>(controller)->release();
    }
    static void OnMessageThread(const std::function<void()>& fn) { MessageThread::GetInstance()->CallAndWait(fn); }
    void Set(const char* name, float value)
    {
        controller->performEdit(ChangeSource::kSystem, controller->GetSlotParamId(0, name), ParamValue::FromFloat(value));
    }

    BaseController* controller = nullptr;
    Steinberg::IPlugView* view = nullptr;
    bool ready = false;
};

void PageFrame(benchmark::State& state, float page, const char* cutoff, juce::Rectangle<int> card)
{
    Home home;
    Editor editor;
    if (!editor.ready || editor.view == nullptr || editor.controller->GetRootView() == nullptr)
    {
        state.SkipWithError("the editor did not build");
        return;
    }
    juce::Component& root = *editor.controller->GetRootView();
    Editor::OnMessageThread([&] {
        // Both instruments play, so no page is veiled.
        editor.Set("SYNTH_MODE", 1.0f);
        editor.Set("StartPage", page);
    });
    juce::Image frame;
    Editor::OnMessageThread([&] {
        frame = juce::Image(juce::Image::ARGB, root.getWidth(), root.getHeight(), true, juce::SoftwareImageType());
    });
    // The document's areas at 80 %.
    const auto scaled = [](juce::Rectangle<int> r) { return (r.toFloat() * 0.8f).getSmallestIntegerContainer(); };
    juce::Rectangle<int> area;
    Editor::OnMessageThread([&] { area = root.getLocalBounds(); });
    if (state.range(0) == 1)
        area = scaled({0, 92, 1500, 660});
    else if (state.range(0) == 2)
        area = scaled(card);
    float value = 0.2f;
    for (auto _ : state)
    {
        value = value > 0.8f ? 0.2f : value + 0.01f;
        Editor::OnMessageThread([&] {
            editor.Set(cutoff, value);
            juce::Graphics g(frame);
            g.reduceClipRegion(area);
            root.paintEntireComponent(g, false);
        });
    }
    state.counters["area_w"] = area.getWidth();
    state.counters["area_h"] = area.getHeight();
}

// The areas the editor asks to repaint, collected as a window's peer collects them between two
// frames. Set on the root, it keeps the requests from going further; the root is painted here.
class DirtyAreas : public juce::CachedComponentImage
{
public:
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        mAll = true;
        return false;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        mAreas.add(area);
        return false;
    }
    void releaseResources() override {}
    juce::RectangleList<int> Take(juce::Rectangle<int> bounds)
    {
        juce::RectangleList<int> taken;
        if (mAll)
            taken.add(bounds);
        else
            taken.swapWith(mAreas);
        taken.clipTo(bounds);
        mAreas.clear();
        mAll = false;
        return taken;
    }

private:
    juce::RectangleList<int> mAreas;
    bool mAll = false;
};

// 60 frames a second: each iteration waits, untimed, for the next frame's time while the message
// thread runs the displays' timers, then moves the cutoff and repaints what was asked for.
void RealFrame(benchmark::State& state, float page, const char* cutoff)
{
    Home home;
    Editor editor;
    if (!editor.ready || editor.view == nullptr || editor.controller->GetRootView() == nullptr)
    {
        state.SkipWithError("the editor did not build");
        return;
    }
    juce::Component& root = *editor.controller->GetRootView();
    DirtyAreas* dirty = nullptr;
    juce::Image frame;
    juce::Rectangle<int> bounds;
    Editor::OnMessageThread([&] {
        editor.Set("SYNTH_MODE", 1.0f);
        editor.Set("StartPage", page);
        bounds = root.getLocalBounds();
        frame = juce::Image(juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true, juce::SoftwareImageType());
        if (root.getCachedComponentImage() == nullptr)
        {
            dirty = new DirtyAreas;
            root.setCachedComponentImage(dirty);
            // The first frame shows the whole window.
            juce::Graphics g(frame);
            root.paintEntireComponent(g, true);
        }
    });
    if (dirty == nullptr)
    {
        state.SkipWithError("the root already keeps a cached image");
        return;
    }
    // What the page switch and the first timer ticks asked for is painted before the timing.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Editor::OnMessageThread([&] {
        const juce::RectangleList<int> areas = dirty->Take(bounds);
        juce::Graphics g(frame);
        g.getInternalContext().clipToRectangleList(areas);
        root.paintEntireComponent(g, true);
    });
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(16667);
    auto next = Clock::now() + period;
    float value = 0.2f;
    double pixels = 0.0;
    double rectangles = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::this_thread::sleep_until(next);
        next += period;
        state.ResumeTiming();
        value = value > 0.8f ? 0.2f : value + 0.01f;
        Editor::OnMessageThread([&] {
            editor.Set(cutoff, value);
            const juce::RectangleList<int> areas = dirty->Take(bounds);
            if (areas.isEmpty())
                return;
            for (const juce::Rectangle<int>& area : areas)
                frame.clear(area);
            juce::Graphics g(frame);
            g.getInternalContext().clipToRectangleList(areas);
            root.paintEntireComponent(g, true);
            for (const juce::Rectangle<int>& area : areas)
                pixels += area.getWidth() * area.getHeight();
            rectangles += areas.getNumRectangles();
        });
    }
    Editor::OnMessageThread([&] { root.setCachedComponentImage(nullptr); });
    if (pixels == 0.0)
    {
        state.SkipWithError("no frame asked for a repaint: the cutoff move reached no widget");
        return;
    }
    const auto perFrame = benchmark::Counter::kAvgIterations;
    state.counters["pixels"] = benchmark::Counter(pixels, perFrame);
    state.counters["rects"] = benchmark::Counter(rectangles, perFrame);
}

void BM_SynthAFrame(benchmark::State& state)
{
    RealFrame(state, 0.0f, "CUTOFF_FILTER");
}
BENCHMARK(BM_SynthAFrame)->Unit(benchmark::kMillisecond)->Iterations(240);

void BM_SynthBFrame(benchmark::State& state)
{
    RealFrame(state, 0.25f, "VS_FILTER_CUT");
}
BENCHMARK(BM_SynthBFrame)->Unit(benchmark::kMillisecond)->Iterations(240);

// Argument: 0 the whole window, 1 the page area, 2 the filter's card.
void BM_SynthAFrameWithFilterScreen(benchmark::State& state)
{
    PageFrame(state, 0.0f, "CUTOFF_FILTER", {756, 320, 732, 204});
}
BENCHMARK(BM_SynthAFrameWithFilterScreen)->Unit(benchmark::kMillisecond)->MinTime(1.0)->DenseRange(0, 2);

void BM_SynthBFrameWithFilterScreen(benchmark::State& state)
{
    PageFrame(state, 0.25f, "VS_FILTER_CUT", {1052, 220, 436, 166});
}
BENCHMARK(BM_SynthBFrameWithFilterScreen)->Unit(benchmark::kMillisecond)->MinTime(1.0)->DenseRange(0, 2);
}

BENCHMARK_MAIN();
