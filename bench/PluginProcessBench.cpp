// process through the whole plug-in shell against the engine library alone, on the same patch
// and the same 32 notes at 48 kHz. The shell is the bundle loaded by path as a host loads it,
// driven through IAudioProcessor; the engine is loaded by path and driven through its processor
// interface, one 32-frame block after another. Each iteration renders one host block of F frames
// both ways, interleaved so both see the same machine. Counters: shell_us and engine_us per host
// block, overhead_percent (shell over engine, minus one) and the shell's core_percent.
#include "BenchPatch.h"
#include "LoadedProcessor.h"

#include "platform/vst3/EventList.h"
#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/ParameterChanges.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kVoices = 32;

// The shared patch with both instruments playing; the voice count comes from the default preset
// (32 voices), as it is no host parameter.
std::vector<std::pair<const char*, float>> Patch()
{
    std::vector<std::pair<const char*, float>> patch(std::begin(kBothInstrumentsPatch), std::end(kBothInstrumentsPatch));
    patch.emplace_back("SYNTH_MODE", 0.5f);
    return patch;
}

IPluginFactory* Factory()
{
    static IPluginFactory* factory = []() -> IPluginFactory* {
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

ParamID ParamByName(IEditController& controller, const std::string& name)
{
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        ParameterInfo info{};
        controller.getParameterInfo(i, info);
        std::string title;
        for (const TChar* c = info.title; *c != 0; ++c)
            title += static_cast<char>(*c);
        if (title == name)
            return info.id;
    }
    return kNoParamId;
}

// One instance of the bundle, set up, active and processing, with the patch and the notes sent
// in its first block.
class ShellInstance
{
public:
    explicit ShellInstance(int32 frames) : mChanges(64, 2), mEvents(64)
    {
        void* object = nullptr;
        if (!Factory() || Factory()->createInstance("mleVVASISOL3Proc", IComponent::iid, &object) != kResultOk)
            return;
        mComponent = static_cast<IComponent*>(object);
        if (mComponent->initialize(nullptr) != kResultOk)
            return;
        mComponent->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&mProcessor));
        mComponent->queryInterface(IEditController::iid, reinterpret_cast<void**>(&mController));
        if (!mProcessor || !mController)
            return;
        ProcessSetup setup{kRealtime, kSample32, frames, kRate};
        if (mProcessor->setupProcessing(setup) != kResultOk || !mData.prepare(*mComponent, frames, kSample32))
            return;
        mContext.sampleRate = kRate;
        mContext.tempo = 120.0;
        mContext.state = ProcessContext::kTempoValid;
        mData.processContext = &mContext;
        mData.inputParameterChanges = &mChanges;
        mData.inputEvents = &mEvents;
        mData.numSamples = frames;
        mComponent->setActive(true);
        mProcessor->setProcessing(true);
        for (const auto& [name, value] : Patch())
        {
            const ParamID id = ParamByName(*mController, name);
            if (id == kNoParamId)
            {
                mMissing = name;
                return;
            }
            int32 index = 0;
            mChanges.addParameterData(id, index)->addPoint(0, value, index);
        }
        Block();
        for (int k = 0; k < kVoices; ++k)
        {
            Event e{};
            e.type = Event::kNoteOnEvent;
            e.noteOn.pitch = static_cast<int16>(36 + 2 * k);
            e.noteOn.velocity = 100.0f / 127.0f;
            e.noteOn.noteId = -1;
            mEvents.addEvent(e);
        }
        mReady = true;
    }
    ~ShellInstance()
    {
        if (mProcessor)
        {
            mProcessor->setProcessing(false);
            mComponent->setActive(false);
            mProcessor->release();
        }
        if (mController)
            mController->release();
        if (mComponent)
        {
            mComponent->terminate();
            mComponent->release();
        }
    }
    ShellInstance(const ShellInstance&) = delete;
    ShellInstance& operator=(const ShellInstance&) = delete;

    void Block()
    {
        mProcessor->process(mData);
        mChanges.clearQueue();
        mEvents.clear();
    }
    bool Ready() const { return mReady; }
    const std::string& Missing() const { return mMissing; }
    float* Left() { return mData.outputs[0].channelBuffers32[0]; }

private:
    IComponent* mComponent = nullptr;
    IAudioProcessor* mProcessor = nullptr;
    IEditController* mController = nullptr;
    HostProcessData mData;
    ProcessContext mContext{};
    ParameterChanges mChanges;
    EventList mEvents;
    bool mReady = false;
    std::string mMissing;
};

void ShellOverEngine(benchmark::State& state)
{
    const auto frames = static_cast<int32>(state.range(0));
    ShellInstance shell(frames);
    if (!shell.Ready())
    {
        state.SkipWithError(shell.Missing().empty() ? "the plug-in bundle could not be played"
                                                    : ("the plug-in has no parameter " + shell.Missing()).c_str());
        return;
    }
    LoadedProcessor engine;
    std::string error;
    if (!engine.Open(SOLVANE_PROCESSOR_LIBRARY, static_cast<float>(kRate), error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.SetState({});
    using Velmora::Processor::ParameterPacket;
    using Velmora::Processor::VelmoraMIDIPacket;
    std::vector<ParameterPacket> params;
    auto patch = Patch();
    patch.emplace_back("NBR_VOICES", 1.0f);
    for (const auto& [name, value] : patch)
    {
        const int id = engine.IdOf(name);
        if (id < 0)
        {
            state.SkipWithError(("the engine has no parameter " + std::string(name)).c_str());
            return;
        }
        params.push_back(ParameterPacket{id, 0, value});
    }
    std::vector<VelmoraMIDIPacket> notes;
    for (int k = 0; k < kVoices; ++k)
        notes.push_back(VelmoraMIDIPacket{0x90, static_cast<std::uint8_t>(36 + 2 * k), 100, 0, 0, 3});
    const int engineBlock = engine.Info().mBlockSize;
    std::vector<float> left(static_cast<std::size_t>(engineBlock));
    std::vector<float> right(static_cast<std::size_t>(engineBlock));
    const std::vector<ParameterPacket> noParams;
    const std::vector<VelmoraMIDIPacket> noMidi;
    engine.RenderBlock(params, noMidi, 120.0f, left.data(), right.data());
    engine.RenderBlock(noParams, notes, 120.0f, left.data(), right.data());

    // Both settle for a second before the timing starts.
    for (int b = 0; b < static_cast<int>(kRate) / engineBlock; ++b)
        engine.RenderBlock(noParams, noMidi, 120.0f, left.data(), right.data());
    for (int b = 0; b < static_cast<int>(kRate) / frames; ++b)
        shell.Block();

    // The engine renders the same frames as the shell's block: whole engine blocks, carrying the
    // remainder over as the shell's re-blocking does.
    int owed = 0;
    std::chrono::duration<double> shellTime{0};
    std::chrono::duration<double> engineTime{0};
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        shell.Block();
        const auto t1 = std::chrono::steady_clock::now();
        owed += frames;
        for (; owed >= engineBlock; owed -= engineBlock)
            engine.RenderBlock(noParams, noMidi, 120.0f, left.data(), right.data());
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(shell.Left());
        benchmark::DoNotOptimize(left.data());
        shellTime += t1 - t0;
        engineTime += t2 - t1;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double shellUs = shellTime.count() * 1e6 / iterations;
    const double engineUs = engineTime.count() * 1e6 / iterations;
    state.counters["shell_us"] = shellUs;
    state.counters["engine_us"] = engineUs;
    state.counters["overhead_percent"] = engineUs > 0.0 ? 100.0 * (shellUs / engineUs - 1.0) : 0.0;
    state.counters["core_percent"] = 100.0 * shellUs * 1e-6 / (frames / kRate);
}
}

BENCHMARK(ShellOverEngine)->ArgName("frames")->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
