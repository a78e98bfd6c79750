#pragma once

#include "engine/src/core/CModuleOutput.h"
#include "engine/src/engine/CSynthEngine.h"
#include "engine/src/engine/IPerformanceState.h"
#include "engine/src/routing/CModuleOutputPort.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace SolvaneTest
{
using namespace Velmora::Processor;

// A performance state for tests: records the notes it receives, with the block they arrived in,
// and publishes per-voice outputs; a note on writes pitch, velocity and gate of the voice it
// assigns (round robin).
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

// A fresh engine on the heap, Init run. With recordNotes its notes go to a TestPerformanceState,
// attached before Init so the default routing reads that state's outputs.
struct TestEngine
{
    std::unique_ptr<CSynthEngine> mEngine;
    std::unique_ptr<TestPerformanceState> mRecorder;

    explicit TestEngine(bool recordNotes = false);
    CSynthEngine& operator*() { return *mEngine; }
    CSynthEngine* operator->() { return mEngine.get(); }
};
}
