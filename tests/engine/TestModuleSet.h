#pragma once

#include "engine/src/core/CModuleOutput.h"
#include "engine/src/core/ModulationList.h"
#include "engine/src/engine/CSynthEngine.h"
#include "engine/src/engine/IPerformanceState.h"
#include "engine/src/routing/CAudioInputPort.h"
#include "engine/src/routing/CGlobalListInputPort.h"
#include "engine/src/routing/CListInputPort.h"
#include "engine/src/routing/CModuleOutputPort.h"
#include "engine/src/routing/CSingleInputPort.h"

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace SolvaneTest
{
using namespace Velmora::Processor;

// A performance state for tests: records the notes it receives (with the block they arrived in),
// publishes per-voice outputs, and on a note on writes pitch and gate for the voice it assigns
// (round robin), the way the real one does.
class TestPerformanceState final : public IPerformanceState
{
public:
    struct Event
    {
        int mBlock;
        int mKey; // negative: note off; 0: all notes off
        int mVelocity;
        bool operator==(const Event&) const = default;
    };

    TestPerformanceState() noexcept;

    void NoteOn(int key, int velocity) noexcept override;
    void NoteOff(int key) noexcept override;
    void Process() noexcept override;
    int LastVoice() const noexcept override { return mLastVoice; }
    IOutputPort* VoiceOutput(int outputId, int voice) noexcept override;

    std::vector<Event> mEvents; // reserved up front: recording must not allocate while rendering
    int mBlock = 0;
    int mLastVoice = 0;
    int mNextVoice = 0;

private:
    static int Slot(int outputId) noexcept;
    struct VoiceOutputs
    {
        CModuleOutput mOutputs[6];
        CModuleOutputPort mPorts[6];
    };
    std::unique_ptr<VoiceOutputs[]> mVoices;
};

// Test modules for every output and input id a voice and the core have no module for yet, so the
// setter's graphs can be built and inspected whatever modules exist. Outputs are CModuleOutputs;
// inputs take the kinds the routing tables give them (lists, single inputs, audio inputs).
class TestModuleSet
{
public:
    // Binds before CSynthEngine::Init, so the default routing already finds the modules. With
    // recordNotes the engine's notes go to a TestPerformanceState instead of its own.
    TestModuleSet(CSynthEngine& engine, bool recordNotes);
    ~TestModuleSet();
    TestModuleSet(const TestModuleSet&) = delete;
    TestModuleSet& operator=(const TestModuleSet&) = delete;

    // The recording performance state (recordNotes only).
    TestPerformanceState& Performance() { return *mPerformance; }
    // The test output bound to an id of a voice, or null when a real module serves it.
    CModuleOutput* Output(int voice, int outputId);

private:
    struct VoiceModules;
    struct GlobalModules;
    std::unique_ptr<VoiceModules[]> mVoices;
    std::unique_ptr<GlobalModules> mGlobals;
    std::unique_ptr<TestPerformanceState> mPerformance;
};

// One connection of a voice's graph: input id, source output id (-1 when the slot is no known
// output), source id (-1 for single and audio inputs), amount (an audio input's gain).
struct Edge
{
    int mInput;
    int mOutput;
    int mSourceId;
    float mAmount;
    auto operator<=>(const Edge&) const = default;
};

// Every connection of voice v, its global-input entries included.
std::multiset<Edge> VoiceGraph(const CSynthEngine& engine, int voice);
std::string Describe(const std::multiset<Edge>& graph);

// A fresh engine with the test modules bound and Init run.
struct TestEngine
{
    std::unique_ptr<CSynthEngine> mEngine;
    std::unique_ptr<TestModuleSet> mModules;

    explicit TestEngine(bool recordNotes = false);
    CSynthEngine& operator*() { return *mEngine; }
    CSynthEngine* operator->() { return mEngine.get(); }
};
}
