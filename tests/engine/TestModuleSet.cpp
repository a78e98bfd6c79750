/*
 * Fills the gaps in an engine's routing with test modules, so that routes can be built and
 * inspected for ids no module serves yet. TestModuleSet walks the ids of each voice and then the
 * global ones, and binds a test port only where the table has none. TestEngine creates the engine,
 * then the module set, then runs Init, an order that lets the default routing find the new ports.
 * The recording performance state and the graph functions give tests something to compare
 * afterwards.
 */
#include "TestModuleSet.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/routing/RoutingIds.h"

#include <sstream>

namespace SolvaneTest
{
namespace
{
constexpr int kPerformanceIds[6] = {OutputId::kKeyPitch,    OutputId::kGate,     OutputId::kVelocity,
                                    OutputId::kKeyPressure, OutputId::kModWheel, OutputId::kPitchWheel};

// Decides which port class the constructor binds to an input; kNone leaves the input without a
// port.
enum class Kind
{
    kNone,
    kList,
    kSingle,
    kAudio
};

// The kinds of the voice inputs, as the routing tables give them.
Kind InputKind(int id)
{
    using namespace InputId;
    // The single and audio inputs are named one by one and return before the list ranges below are
    // tested, so a named id keeps its kind even if a range were to cover it.
    switch (id)
    {
    case kOscASync:
    case kOscBSync:
    case kAdsr0Gate:
    case kAdsr1Gate:
    case kLoopEnv0Gate:
    case kLoopEnv1Gate:
    case kMixerGate:
        return Kind::kSingle;
    case kAmp0Input1:
    case kAmp0Input2:
    case kAmp1Input1:
    case kAmp1Input2:
    case kPanInput:
    case kMixerSource1:
    case kMixerSource1 + 1:
    case kMixerSource1 + 2:
    case kMixerSource1 + 3:
        return Kind::kAudio;
    default:
        break;
    }
    if ((id >= 0 && id <= 9) || (id >= 29 && id <= 42) || (id >= 47 && id <= 55) || id == kLoopEnv0Mod ||
        id == kLoopEnv1Mod || id == kAmp0Gain || id == kAmp1Gain || id == kPanMod || id == kMixerDiagonal ||
        id == kMixerCross)
        return Kind::kList;
    return Kind::kNone;
}

bool IsVoiceOutput(int id)
{
    // An id outside these ranges gets no test output, and Output returns null for it unless it
    // belongs to the global range.
    return (id >= 0 && id <= 60) || (id >= 62 && id <= 67) || id == 70 || id == 71 || (id >= 72 && id <= 75) ||
           id == 78 || id == OutputId::kMixer;
}

using TestList = CModulationList<16>;
using GlobalList = CModulationList<10>;
}

// Storage for one voice, indexed directly by routing id, so entries whose id already has a port or
// has no kind stay unused. mSingles serves both single and audio inputs, and mGains only the audio
// ones. The ports are bound to neighbouring members, so an object must not move after binding.
struct TestModuleSet::VoiceModules
{
    CModuleOutput mOutputs[OutputId::kLimit];
    CModuleOutputPort mOutputPorts[OutputId::kLimit];
    bool mBound[OutputId::kLimit] = {};
    TestList mLists[InputId::kVoiceLimit];
    CListInputPort<TestList> mListPorts[InputId::kVoiceLimit];
    const OutputSlot* mSingles[InputId::kVoiceLimit] = {};
    float mGains[InputId::kVoiceLimit];
    CSingleInputPort mSinglePorts[InputId::kVoiceLimit];
    CAudioInputPort mAudioPorts[InputId::kVoiceLimit];
};

// Index k pairs output kLfo0 + k with input kGlobalFirst + k. An input has one shared list and one
// list per voice, while an output exists once for the whole engine.
struct TestModuleSet::GlobalModules
{
    CModuleOutput mOutputs[5];
    CModuleOutputPort mOutputPorts[5];
    GlobalList mShared[5];
    GlobalList mPerVoice[5][kVoiceCount];
    CGlobalListInputPort<GlobalList> mInputPorts[5];
};

TestModuleSet::TestModuleSet(CSynthEngine& engine, bool recordNotes)
    : mVoices(std::make_unique<VoiceModules[]>(kVoiceCount)), mGlobals(std::make_unique<GlobalModules>())
{
    CSynthCore& core = engine.Core();
    for (int v = 0; v < kVoiceCount; ++v)
    {
        VoiceModules& m = mVoices[v];
        CRoutingTable& table = core.Voice(v).Routing();
        for (int id = 0; id < OutputId::kLimit; ++id)
        {
            // An output that is already bound is left alone, so the set adapts as the engine gains
            // modules. mBound then records which ids the set itself serves.
            if (!IsVoiceOutput(id) || table.Output(id) != nullptr)
                continue;
            m.mOutputPorts[id].Bind(m.mOutputs[id]);
            table.BindOutput(id, &m.mOutputPorts[id]);
            m.mBound[id] = true;
        }
        for (int id = 0; id < InputId::kVoiceLimit; ++id)
        {
            // Set ahead of the port check and for all ids, so an audio port bound below starts at
            // unity gain.
            m.mGains[id] = 1.0f;
            if (table.Input(id) != nullptr)
                continue;
            switch (InputKind(id))
            {
            case Kind::kList:
                m.mListPorts[id].Bind(m.mLists[id]);
                table.BindInput(id, &m.mListPorts[id]);
                break;
            case Kind::kSingle:
                m.mSinglePorts[id].Bind(m.mSingles[id]);
                table.BindInput(id, &m.mSinglePorts[id]);
                break;
            case Kind::kAudio:
                m.mAudioPorts[id].Bind(m.mSingles[id], m.mGains[id]);
                table.BindInput(id, &m.mAudioPorts[id]);
                break;
            case Kind::kNone:
                break;
            }
        }
    }

    for (int k = 0; k < 5; ++k)
    {
        const int output = OutputId::kLfo0 + k;
        // Voice 0's table is taken to speak for all voices, since a global output is bound through
        // the core and not voice by voice.
        if (core.Voice(0).Routing().Output(output) == nullptr)
        {
            mGlobals->mOutputPorts[k].Bind(mGlobals->mOutputs[k]);
            core.BindGlobalOutput(output, &mGlobals->mOutputPorts[k]);
        }
        const int input = InputId::kGlobalFirst + k;
        if (core.GlobalInput(input) == nullptr)
        {
            mGlobals->mInputPorts[k].Bind(mGlobals->mShared[k], mGlobals->mPerVoice[k]);
            core.BindGlobalInput(input, &mGlobals->mInputPorts[k]);
        }
    }

    if (recordNotes)
    {
        mPerformance = std::make_unique<TestPerformanceState>();
        // This must happen before Init, which the caller runs after this constructor returns.
        core.AttachPerformanceState(mPerformance.get());
    }
}

// Defined here because VoiceModules and GlobalModules are only declared in the header, and
// unique_ptr needs the complete types to delete them.
TestModuleSet::~TestModuleSet() = default;

CModuleOutput* TestModuleSet::Output(int voice, int outputId)
{
    // Global outputs are shared, so voice plays no part for these ids.
    if (outputId >= OutputId::kLfo0 && outputId <= OutputId::kNoiseSecond)
        return &mGlobals->mOutputs[outputId - OutputId::kLfo0];
    // The range checks come before mBound is indexed. The voice number is not checked: the caller
    // must pass 0 to kVoiceCount - 1.
    if (outputId < 0 || outputId >= OutputId::kLimit || !mVoices[voice].mBound[outputId])
        return nullptr;
    return &mVoices[voice].mOutputs[outputId];
}

TestPerformanceState::TestPerformanceState() noexcept : mVoices(std::make_unique<VoiceOutputs[]>(kVoiceCount))
{
    // Up to 4096 events fit without a reallocation; a longer recording would allocate inside
    // NoteOn or NoteOff.
    mEvents.reserve(4096);
    for (int v = 0; v < kVoiceCount; ++v)
    {
        for (int k = 0; k < 6; ++k)
            mVoices[v].mPorts[k].Bind(mVoices[v].mOutputs[k]);
        // Slots 0 to 2 are pitch, gate and velocity. The rates match how NoteOn writes them: a
        // single sample for pitch and velocity, a filled buffer for the gate.
        mVoices[v].mOutputs[0].Slot().mRateKind = kControlRate;
        mVoices[v].mOutputs[1].Slot().mRateKind = kBlockRate;
        mVoices[v].mOutputs[2].Slot().mRateKind = kControlRate;
    }
}

int TestPerformanceState::Slot(int outputId) noexcept
{
    for (int k = 0; k < 6; ++k)
    {
        if (kPerformanceIds[k] == outputId)
            return k;
    }
    return -1;
}

IOutputPort* TestPerformanceState::VoiceOutput(int outputId, int voice) noexcept
{
    const int k = Slot(outputId);
    // An unknown output id or a voice out of range gives null. A valid pointer stays good for the
    // life of this object, as the voice array is allocated once.
    return k >= 0 && voice >= 0 && voice < kVoiceCount ? &mVoices[voice].mPorts[k] : nullptr;
}

void TestPerformanceState::NoteOn(int key, int velocity) noexcept
{
    mEvents.push_back({mBlock, key, velocity});
    const int v = mNextVoice;
    mNextVoice = (mNextVoice + 1) % kVoiceCount;
    mLastVoice = v;
    if (float* pitch = mVoices[v].mOutputs[0].Samples())
        pitch[0] = (static_cast<float>(key) - 60.0f) * 0.25f * 0.083333336f;
    if (float* vel = mVoices[v].mOutputs[2].Samples())
        vel[0] = static_cast<float>(velocity) * 0.007874016f;
    if (float* gate = mVoices[v].mOutputs[1].Samples())
        BlockOps::Fill(gate, 1.0f);
}

void TestPerformanceState::NoteOff(int key) noexcept
{
    // Releasing key 60 is logged as -60, while the argument -1 is logged as 0.
    mEvents.push_back({mBlock, key == -1 ? 0 : -key, 0});
    for (int v = 0; v < kVoiceCount; ++v)
    {
        if (float* gate = mVoices[v].mOutputs[1].Samples())
            BlockOps::Fill(gate, 0.0f);
    }
}

void TestPerformanceState::Process() noexcept
{
    // Events logged before the first call carry block 0, those between the first and second call
    // block 1.
    ++mBlock;
}

std::multiset<Edge> VoiceGraph(const CSynthEngine& engine, int voice)
{
    std::multiset<Edge> graph;
    const CRoutingTable& table = engine.Core().Voice(voice).Routing();
    for (int id = 0; id < InputId::kVoiceLimit; ++id)
    {
        const IInputPort* port = table.Input(id);
        if (port == nullptr)
            continue;
        for (int i = 0; i < port->EntryCount(); ++i)
        {
            const RouteEntry e = port->Entry(i);
            // The source is found by its slot address in this voice's table, so the edge holds an
            // id that can be compared between engines.
            graph.insert({id, table.FindOutputId(e.mSource), e.mSourceId, e.mAmount});
        }
    }
    // The global range includes its last id, unlike the voice loop above, which stops before its
    // limit. Only this voice's entries are read from a global port.
    for (int id = InputId::kGlobalFirst; id <= InputId::kGlobalLast; ++id)
    {
        const IGlobalInputPort* port = engine.Core().GlobalInput(id);
        if (port == nullptr)
            continue;
        for (int i = 0; i < port->EntryCount(voice); ++i)
        {
            const RouteEntry e = port->Entry(voice, i);
            graph.insert({id, table.FindOutputId(e.mSource), e.mSourceId, e.mAmount});
        }
    }
    return graph;
}

std::string Describe(const std::multiset<Edge>& graph)
{
    std::ostringstream out;
    // Edges are sorted by input, then output, source id and amount, so equal graphs give equal
    // text and two dumps can be compared line by line.
    for (const Edge& e : graph)
        out << "  " << e.mOutput << " -> " << e.mInput << " (id " << e.mSourceId << ", " << e.mAmount << ")\n";
    return out.str();
}

TestEngine::TestEngine(bool recordNotes) : mEngine(std::make_unique<CSynthEngine>())
{
    mModules = std::make_unique<TestModuleSet>(*mEngine, recordNotes);
    mEngine->Init();
}
}
