// The slot mixer with three slots of the real engine, 32 voices sounding in each, at 48 kHz and
// host blocks of 64 and 512 frames: the slots rendered one after the other on the audio thread
// (worker 0) against the third row handed to the mixer's worker thread (worker 1; on_worker is
// the share of those rows the worker rendered, the rest the audio thread took back). Each
// iteration renders 4,096 frames; times are wall-clock, since the worker's share runs on another
// thread. The engine library is loaded by path through the engine manager, as the plug-in does.

#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"
#include "wrapperlib/src/Controller/IProcessDataController.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/Controller/IParametersModifier.h"

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <memory>
#include <vector>

namespace
{
using namespace Velmora::WrapperLib;
namespace Proc = Velmora::Processor;

constexpr float kRate = 48000.0f;
constexpr int kFramesPerIteration = 4096;
constexpr int kVoices = 32;
const std::pair<const char*, float> kPatch[] = {
    {"NBR_VOICES", 1.0f}, {"CUTOFF_FILTER", 0.8f}, {"SUSTAIN_ENV_VCA", 0.8f},
    {"MIXER_OSCA", 0.8f}, {"MIXER_OSCB", 0.6f},    {"VOLUME_GENERAL", 0.4f},
};

// The plug-in object as the exchange needs it here: no parameters, parts open to every note.
class BenchController : public IProcessDataController
{
public:
    bool GetParamValue(uint32_t, float&) const override { return false; }
    bool GetInternalParamData(uint32_t, ParamValue&) const override { return false; }
    bool performEdit(uint32_t, uint32_t, const ParamValue&) override { return true; }
    void ServiceEngineSlots() override {}
    InstrumentParamDescProxy& GetParamDescriptors() noexcept override { return mProxy; }
    bool WasProcessCalled() const noexcept override { return true; }
    int32_t GetReservedParamId(uint32_t) const noexcept override { return -1; }
    float GetNormalizedValue(uint32_t) const noexcept override { return -1.0f; }
    Velmora::VeziVarozedOra::MidiConfigManager* GetMidiAssignmentManager() noexcept override { return &mMidi; }
    ParamMappingMgr* GetParamMappingMgr() noexcept override { return nullptr; }
    uint32_t GetMappingEditStates() const noexcept override { return 0; }
    std::size_t GetLinkedParamIds(uint32_t, std::span<int32_t>) const noexcept override { return 0; }
    IOutputMidiQueue* GetOutputMidiQueue() noexcept override { return nullptr; }
    bool GetSmoothTransition() const noexcept override { return true; }

private:
    InstrumentParamDescArray mDescriptions;
    InstrumentParamDescProxy mProxy{&mDescriptions};
    Velmora::VeziVarozedOra::MidiConfigManager mMidi;
};

struct ValuesOwner : IParametersModifier
{
    float GetParamValueWithFlag(uint32_t, bool& changed) override
    {
        changed = false;
        return 0.0f;
    }
    float GetParamValue(uint32_t) override { return 0.0f; }
    void GetInternalParamData(uint32_t, uint64_t& size, const void*& data, bool& changed) override
    {
        changed = false;
        size = 0;
        data = nullptr;
    }
    void GetInternalParamData(uint32_t, uint64_t& size, const void*& data) override
    {
        size = 0;
        data = nullptr;
    }
    bool IsSlotStateFlagSet(uint32_t) override { return false; }
};

struct ThreeSlots
{
    explicit ThreeSlots(int hostBlock)
    {
        ProcessorDescriptors::DestroyInstance();
        ProcessorDescriptors::GetInstance()->AddDescriptor(SOLVANE_PROCESSOR_LIBRARY, "Engine0", true);
        ProcessorDescriptors::GetInstance()->AddDescriptor(SOLVANE_PROCESSOR_LIBRARY, "Engine1", false);
        manager = std::make_unique<PlugInsManager>();
        ok = manager->Init(&owner) && manager->LoadPlugInsFactories() &&
             manager->PutProcessorInstanceInSlot(1, 1, 0) && manager->PutProcessorInstanceInSlot(1, 2, 0);
        data.SetUp(&controller);
        mixer = std::make_unique<PlugInsMixer>(*manager, data);
        mixer->SetupProcessing(kRate, static_cast<uint32_t>(hostBlock));
        for (uint32_t slot = 0; slot < 3 && ok; ++slot)
        {
            PlugInHandler* handler = manager->GetPluginSlots()[slot].mHandler.get();
            ok = handler != nullptr && handler->IsInitialized();
            if (!ok)
                break;
            handler->GetProcessor()->SetState(nullptr, 0);
            for (const auto& [name, value] : kPatch)
                if (const auto index = handler->FindParameterIndex(name))
                    handler->SetParameter(*index, value);
            for (int v = 0; v < kVoices; ++v)
                data.GetQueues().Set(slot).mMidiInputQueue.Push(
                    Proc::VelmoraMIDIPacket{0x90, static_cast<uint8_t>(36 + v + 2 * slot), 100, 0, 0, 3});
        }
        mixer->SetActive(true);

        left.assign(static_cast<std::size_t>(hostBlock), 0.0f);
        right.assign(static_cast<std::size_t>(hostBlock), 0.0f);
        channels[0] = left.data();
        channels[1] = right.data();
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        host.numSamples = hostBlock;
        host.numOutputs = 1;
        host.outputs = &bus;
        host.symbolicSampleSize = Steinberg::Vst::kSample32;
    }

    ~ThreeSlots()
    {
        mixer->SetActive(false);
        mixer.reset();
        manager.reset();
        ProcessorDescriptors::DestroyInstance();
    }

    ValuesOwner owner;
    BenchController controller;
    ProcessDataManager data;
    std::unique_ptr<PlugInsManager> manager;
    std::unique_ptr<PlugInsMixer> mixer;
    SlotSwitchState state;
    std::vector<float> left;
    std::vector<float> right;
    float* channels[2] = {};
    Steinberg::Vst::AudioBusBuffers bus{};
    Steinberg::Vst::ProcessData host{};
    bool ok = false;
};

void Mixer(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    ThreeSlots slots(frames);
    if (!slots.ok)
    {
        state.SkipWithError("the engine library cannot be driven");
        return;
    }
    // Denormals flushed as a host does around its process call.
    _mm_setcsr(_mm_getcsr() | 0x8040u);
    slots.state.mMultiCore = state.range(1) != 0;
    // The notes arrive and the voices settle into their sustain.
    for (int b = 0; b < 48000 / frames; ++b)
        slots.mixer->Process(slots.host, slots.state);
    const int blocks = kFramesPerIteration / frames;
    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
            slots.mixer->Process(slots.host, slots.state);
        benchmark::DoNotOptimize(slots.left.data());
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerIteration);
    state.counters["cpu_meter"] = slots.mixer->GetCPULoad();
    // Share of the handed-over third rows the worker rendered (the rest were taken back in time).
    const uint64_t claims = slots.mixer->GetWorkerClaimCount();
    state.counters["on_worker"] =
        claims > 0 ? static_cast<double>(slots.mixer->GetWorkerJobCount()) / static_cast<double>(claims) : 0.0;
}
}

BENCHMARK(Mixer)
    ->ArgNames({"host_block", "worker"})
    ->ArgsProduct({{64, 512}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
