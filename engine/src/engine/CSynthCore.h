#pragma once

#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/engine/CCorePorts.h"
#include "engine/src/engine/CNoteRing.h"
#include "engine/src/engine/INoteNotifier.h"
#include "engine/src/engine/IPerformanceState.h"
#include "engine/src/lfo/CLfo.h"
#include "engine/src/noise/CNoise.h"
#include "engine/src/notes/CPerformanceState.h"
#include "engine/src/routing/IInputPort.h"
#include "engine/src/voice/CVoice.h"

namespace Velmora::Processor
{
// The engine's shared state: the block pool every module output draws from, the 32 voices, the
// performance state, the global modules and the ring of note events waiting for the next block.
class CSynthCore
{
public:
    // Note event kinds of PushNoteEvent.
    static constexpr int kNoteOn = 3;
    static constexpr int kNoteOff = 4;

    static constexpr int kGlobalLfos = CCorePorts::kLfos;

    CSynthCore() noexcept;
    CSynthCore(const CSynthCore&) = delete;
    CSynthCore& operator=(const CSynthCore&) = delete;

    // Re-links the pool, clears the note ring, initialises the performance state, the global
    // modules and the voices. Reads the library-wide sample rate but never changes it.
    void Init() noexcept;

    // Stores a new library-wide sample rate and recomputes what the modules derive from it.
    void SetSampleRate(float hz) noexcept;

    // Kind 3 note on, anything else note off; a note off of key -1 queues an all-notes-off.
    // Keys outside 21-127 are refused.
    void PushNoteEvent(int kind, int note, int velocity) noexcept;
    // Stops every voice at once (CVoice::Kill) and queues the all-notes-off that stops them
    // again and closes every gate at the next block.
    void AllNotesOff() noexcept;
    // Takes the waiting events in order (first step of a block).
    void ProcessEvents() noexcept;

    CBlockPool& Pool() noexcept { return mPool; }
    CVoice& Voice(int index) noexcept { return mVoices[index]; }
    const CVoice& Voice(int index) const noexcept { return mVoices[index]; }
    static bool ValidVoice(int index) noexcept { return index >= 0 && index < kVoiceCount; }

    // The core's own performance state (note trackers, per-voice control signals). Init attaches
    // it unless another one was attached before.
    CPerformanceState& PerformanceState() noexcept { return mPerformanceState; }
    const CPerformanceState& PerformanceState() const noexcept { return mPerformanceState; }
    CLfo& GlobalLfo(int k) noexcept { return mLfos[k]; }
    CNoise& GlobalNoise() noexcept { return mNoise; }

    // The performance state the core drives; null renders no notes.
    void AttachPerformanceState(IPerformanceState* performance) noexcept;
    IPerformanceState* Performance() const noexcept { return mPerformance; }
    void SetNoteNotifier(INoteNotifier* notifier) noexcept { mNotifier = notifier; }
    // Keyboard hold: a key released while it is on keeps its note, and the echo of that release
    // waits until the hold lets the note go, so that whoever follows the echo sees what sounds.
    void SetHold(bool on) noexcept;
    // Echoes the release of every note the hold kept (they stop: all notes off, a reset).
    void LetGoLatched() noexcept;

    // Outputs of the global modules (95-99) are shared: the same port goes into every voice's table.
    void BindGlobalOutput(int outputId, IOutputPort* port) noexcept;
    // Global inputs (119-123) with their per-voice lists.
    void BindGlobalInput(int inputId, IGlobalInputPort* port) noexcept;
    IGlobalInputPort* GlobalInput(int inputId) const noexcept;
    void ConnectGlobalInput(int voice, int inputId, const OutputSlot* slot, std::int32_t sourceId) noexcept;
    void SetGlobalInputAmount(int voice, int inputId, std::int32_t sourceId, float amount) noexcept;
    void DisconnectGlobalInput(int voice, int inputId, std::int32_t sourceId) noexcept;

    // Global LFOs 0 to count - 1 render; the count is limited to 0..kGlobalLfos.
    void SetGlobalLfoCount(int count) noexcept;
    int GlobalLfoCount() const noexcept { return mGlobalLfoCount; }
    void SetGlobalNoiseOn(bool on) noexcept { mGlobalNoiseOn = on ? 1 : 0; }
    bool GlobalNoiseOn() const noexcept { return mGlobalNoiseOn != 0; }

    // Performance state, global LFOs, global noise, then every voice, in that order.
    void RenderModules() noexcept;

    int PendingNoteEvents() const noexcept { return mNotes.Pending(); }

private:
    void BindPerformanceOutputs() noexcept;
    void HandleEvent(int note, int velocity) noexcept;
    // The key's note off goes to the performance now.
    void ReleaseKey(int key) noexcept;

    CBlockPool mPool;
    CVoice mVoices[kVoiceCount];
    CPerformanceState mPerformanceState;
    CLfo mLfos[kGlobalLfos];
    CNoise mNoise;
    IPerformanceState* mPerformance = nullptr;
    IOutputPort* mGlobalOutputs[OutputId::kNoiseSecond - OutputId::kGlobalFirst + 1] = {};
    IGlobalInputPort* mGlobalInputs[InputId::kGlobalLast - InputId::kGlobalFirst + 1] = {};
    int mGlobalLfoCount = 0;
    int mGlobalNoiseOn = 0;
    CNoteRing mNotes;
    INoteNotifier* mNotifier = nullptr;
    // The envelopes take a gate's rising edge one block late: a key released less than
    // kShortestNoteBlocks blocks after it was pressed has its note off held back until then, so
    // that the note still sounds (a sequencer's shortest drum note, "note on" and "note off" in
    // one console command).
    // Unsigned, so that the difference of two block numbers stays right when the count wraps
    // (after some 25 days of playing at 48 kHz).
    static constexpr std::uint32_t kShortestNoteBlocks = 2;
    std::uint32_t mBlock = 0;
    std::uint32_t mPressedAt[CNoteRing::kKeys] = {};
    bool mPressed[CNoteRing::kKeys] = {};
    bool mOffHeld[CNoteRing::kKeys] = {};
    std::int32_t mOffsHeld = 0;
    // Echo state: a note announced as on, and a released key whose note the hold keeps.
    bool mHold = false;
    bool mEchoedOn[CNoteRing::kKeys] = {};
    bool mLatched[CNoteRing::kKeys] = {};
    CCorePorts mPorts;
};
}
