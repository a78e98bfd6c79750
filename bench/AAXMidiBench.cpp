// The AAX wrapper's audio-thread work per block: converting the host's MIDI into VST 3 events
// and parameter points, and a whole wrapped block (MIDI, host changes, buses, a plug-in that
// does nothing) around it.
#include "aaxmantle/src/vst3/CHandleMidi.h"
#include "aaxmantle/src/vst3/CVST3Loader.h"
#include "platform/aax/AAX_IMIDINode.h"
#include "platform/vst3/CPluginFactory.h"
#include "platform/vst3/SingleComponentEffect.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Builds a minimal wrapped instrument in-process and times two paths through the loader. A
// synthetic MIDI block is generated once per run and replayed on every iteration, so the input
// never varies while timing. One benchmark stops after the MIDI conversion and empties the results
// itself; the other carries them through a full begin, bind, process and end sequence. Both report
// manual time, which leaves the main-thread work after each block out of the figures.
constexpr int32_t kFrames = 256;

// An instrument with 64 parameters, controllers 0-63 and bend mapped on every channel.
class MappedInstrument : public SingleComponentEffect, public IMidiMapping
{
public:
    static const FUID cid;
    // The cast picks one interface base, since the class reaches FUnknown through several and a
    // direct conversion would be ambiguous.
    static FUnknown* createInstance(void*) { return static_cast<IAudioProcessor*>(new MappedInstrument); }

    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE
    {
        const tresult result = SingleComponentEffect::initialize(context);
        if (result != kResultOk)
            return result;
        addAudioOutput(STR16("Out"), SpeakerArr::kStereo);
        addEventInput(STR16("Midi In"), 16);
        // IDs 0 to 63 must cover everything getMidiControllerAssignment can return.
        for (ParamID id = 0; id < 64; ++id)
            parameters.addParameter(STR16("P"), nullptr, 0, 0.0, ParameterInfo::kCanAutomate, id);
        return kResultOk;
    }
    // Bus and channel are ignored, so all channels share one set of parameters. Controller 10
    // gives ID 10; bend gives 63, the same parameter as controller 63. For an unmapped number id
    // is left untouched.
    tresult PLUGIN_API getMidiControllerAssignment(int32, int16, CtrlNumber number, ParamID& id) SMTG_OVERRIDE
    {
        if (number < 64)
            id = static_cast<ParamID>(number);
        else if (number == kPitchBend)
            id = 63;
        else
            return kResultFalse;
        return kResultOk;
    }
    tresult PLUGIN_API process(ProcessData&) SMTG_OVERRIDE { return kResultOk; }

    // Lists IMidiMapping for queryInterface; inheriting from it alone would not let a host find
    // it.
    OBJ_METHODS(MappedInstrument, SingleComponentEffect)
    DEFINE_INTERFACES
        DEF_INTERFACE(IMidiMapping)
    END_DEFINE_INTERFACES(SingleComponentEffect)
    REFCOUNT_METHODS(SingleComponentEffect)
};
const FUID MappedInstrument::cid(0x5A1A0201, 0x5A1A0202, 0x5A1A0203, 0x5A1A0204);

class Node : public AAX_IMIDINode
{
public:
    // Size and pointer are refreshed on each call because refilling mPackets may move its storage.
    // The returned stream is valid only until the packets change.
    AAX_CMidiStream* GetNodeBuffer() override
    {
        mStream.mBufferSize = static_cast<uint32_t>(mPackets.size());
        mStream.mBuffer = mPackets.data();
        return &mStream;
    }
    AAX_Result PostMIDIPacket(AAX_CMidiPacket*) override { return AAX_SUCCESS; }
    std::vector<AAX_CMidiPacket> mPackets;

private:
    AAX_CMidiStream mStream;
};

// Notes on and off, controllers and bend, spread over the block.
void Fill(Node& node, int count)
{
    node.mPackets.clear();
    for (int i = 0; i < count; ++i)
    {
        AAX_CMidiPacket p;
        // Offsets rise and stay below kFrames: with 64 packets, number 5 lands on frame 20; with
        // 512, two packets share each frame.
        p.mTimestamp = static_cast<uint32_t>(i * kFrames / count);
        p.mLength = 3;
        const unsigned char channel = static_cast<unsigned char>(i % 16);
        switch (i % 4)
        {
        case 0: p.mData[0] = 0x90 | channel; p.mData[1] = 60; p.mData[2] = 100; break;
        case 1: p.mData[0] = 0x80 | channel; p.mData[1] = 60; p.mData[2] = 0; break;
        // For i = 70 this is status 0xB6, controller 6. The modulo keeps numbers below 64, inside
        // the mapped range.
        case 2: p.mData[0] = 0xB0 | channel; p.mData[1] = static_cast<unsigned char>(i % 64); p.mData[2] = 64; break;
        // Data bytes 0 and 64 form the 14-bit value 8192, the centre of the bend range.
        default: p.mData[0] = 0xE0 | channel; p.mData[1] = 0; p.mData[2] = 64; break;
        }
        node.mPackets.push_back(p);
    }
}

struct Wrapped
{
    Wrapped()
    {
        static const PFactoryInfo info("Bench", "", "", PFactoryInfo::kUnicode);
        static const PClassInfo2 instrument(MappedInstrument::cid, PClassInfo::kManyInstances, kVstAudioEffectClass,
                                            "Mapped", 0, PlugType::kInstrument, nullptr, "1.0.0", kVstVersionString);
        mFactory = new CPluginFactory(info);
        mFactory->registerClass(&instrument, &MappedInstrument::createInstance);
        PClassInfo classInfo(MappedInstrument::cid, PClassInfo::kManyInstances, kVstAudioEffectClass, "Mapped");
        mFactory->addRef(); // the loader's
        mLoader = std::make_unique<CVST3Loader>(mFactory, classInfo, nullptr, nullptr);
        mLoader->setupProcessing();
        mOutputs[0].assign(kFrames, 0.0f);
        mOutputs[1].assign(kFrames, 0.0f);
        // Taken after the vectors have their final size; a later resize would leave these pointers
        // dangling.
        mOutPtrs[0] = mOutputs[0].data();
        mOutPtrs[1] = mOutputs[1].data();
    }
    ~Wrapped()
    {
        // Members are destroyed after this body, so without the explicit reset the loader would
        // outlive the bench's own factory reference.
        mLoader.reset();
        mFactory->release();
    }

    CPluginFactory* mFactory = nullptr;
    std::unique_ptr<CVST3Loader> mLoader;
    CHandleMidi mMidi;
    Node mNode;
    std::vector<float> mOutputs[2];
    float* mOutPtrs[2] = {};
};
}

// Timed by hand: the main thread's flush of the controller ring after each block is left out.
static void ConvertBlockMidi(benchmark::State& state)
{
    Wrapped w;
    Fill(w.mNode, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        w.mMidi.PushInputMidiEvents(&w.mNode, w.mLoader->GetInputEvents(), w.mLoader->GetInputChanges(), *w.mLoader,
                                    kFrames);
        benchmark::DoNotOptimize(w.mLoader->GetInputChanges().getParameterCount());
        // No block is processed here, so the queues are emptied by hand or they would grow with
        // each iteration. This clearing is part of the timed span.
        w.mLoader->GetInputChanges().clearQueue();
        w.mLoader->GetInputEvents()->clear();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        w.mMidi.FlushToController(nullptr);
    }
    // Items are MIDI packets, so the rate compares across the three block sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ConvertBlockMidi)->Arg(8)->Arg(64)->Arg(512)->UseManualTime();

static void WrappedBlock(benchmark::State& state)
{
    Wrapped w;
    Fill(w.mNode, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        // Eight host changes are queued before the block begins, and their cost is timed too.
        for (ParamID id = 0; id < 8; ++id)
            w.mLoader->PushToProcessor(static_cast<int32_t>(id), 0.5, 0);
        if (w.mLoader->BeginBlock())
        {
            w.mMidi.PushInputMidiEvents(&w.mNode, w.mLoader->GetInputEvents(), w.mLoader->GetInputChanges(),
                                        *w.mLoader, kFrames);
            // The input pointers are null because the instrument declares no audio input bus.
            w.mLoader->BindBuffers(nullptr, w.mOutPtrs, nullptr, kFrames);
            w.mLoader->ProcessBlock(kFrames, true);
            w.mLoader->EndBlock();
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        w.mMidi.FlushToController(nullptr);
        w.mLoader->onTimer();
    }
    // Items are blocks here, which keeps the rate meaningful when there are no packets.
    state.SetItemsProcessed(state.iterations());
}
// With an argument of 0 the fill loop never runs, so its division by count is never reached, and
// the figure shows the block without MIDI.
BENCHMARK(WrappedBlock)->Arg(0)->Arg(64)->UseManualTime();

BENCHMARK_MAIN();
