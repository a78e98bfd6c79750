/*
 * Supplies a recording performance state, a fresh engine that can use it, and a way to read a
 * voice's routing as a comparable graph. Note calls log an event stamped with the current block
 * and write the voice outputs, which the engine reads through the ports from VoiceOutput; Process
 * moves the block number on. VoiceGraph turns the routing tables into edges, and Describe prints
 * them for failure messages.
 */
#include "TestEngine.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/routing/RoutingIds.h"

#include <sstream>

namespace SolvaneTest
{
namespace
{
// The position in this table is the slot in mOutputs and mPorts. NoteOn and NoteOff use slots 0, 1
// and 2 by number, so reordering it would send pitch, gate or velocity to the wrong output.
constexpr int kPerformanceIds[6] = {OutputId::kKeyPitch,    OutputId::kGate,     OutputId::kVelocity,
                                    OutputId::kKeyPressure, OutputId::kModWheel, OutputId::kPitchWheel};
}

TestPerformanceState::TestPerformanceState() noexcept : mVoices(std::make_unique<VoiceOutputs[]>(kVoiceCount))
{
    mEvents.reserve(4096);
    for (int v = 0; v < kVoiceCount; ++v)
    {
        for (int k = 0; k < 6; ++k)
            mVoices[v].mPorts[k].Bind(mVoices[v].mOutputs[k]);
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
    return k >= 0 && voice >= 0 && voice < kVoiceCount ? &mVoices[voice].mPorts[k] : nullptr;
}

void TestPerformanceState::NoteOn(int key, int velocity) noexcept
{
    mEvents.push_back({mBlock, key, velocity});
    // Voices are taken in turn whether or not their gate is still on, so after kVoiceCount notes
    // the first voice is overwritten.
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
    mEvents.push_back({mBlock, key == -1 ? 0 : -key, 0});
    // The gate falls on every voice, whatever key was released; the key matters only for the
    // logged event.
    for (int v = 0; v < kVoiceCount; ++v)
    {
        if (float* gate = mVoices[v].mOutputs[1].Samples())
            BlockOps::Fill(gate, 0.0f);
    }
}

void TestPerformanceState::Process() noexcept
{
    ++mBlock;
}

std::multiset<Edge> VoiceGraph(const CSynthEngine& engine, int voice)
{
    // A multiset keeps identical edges, so a route connected twice shows up as two entries.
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
            graph.insert({id, table.FindOutputId(e.mSource), e.mSourceId, e.mAmount});
        }
    }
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
    for (const Edge& e : graph)
        out << "  " << e.mOutput << " -> " << e.mInput << " (id " << e.mSourceId << ", " << e.mAmount << ")\n";
    return out.str();
}

TestEngine::TestEngine(bool recordNotes) : mEngine(std::make_unique<CSynthEngine>())
{
    if (recordNotes)
    {
        mRecorder = std::make_unique<TestPerformanceState>();
        // The core receives a plain pointer; mRecorder keeps ownership.
        mEngine->Core().AttachPerformanceState(mRecorder.get());
    }
    mEngine->Init();
}
}
