#pragma once

#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CModuleOutput.h"
#include "engine/src/core/OutputSlot.h"
#include "engine/src/engine/IPerformanceState.h"
#include "engine/src/notes/CNoteTracker.h"
#include "engine/src/notes/CPerformanceOutputPort.h"

#include <cstdint>

namespace Velmora::Processor
{
// Keys and performance controllers turned into per-voice control signals.
//
// Four note trackers pick voices for keys (only tracker 0 gets voices in this instrument). The
// state publishes, per voice, the key pitch, the gate, the velocity and the key pressure, and,
// shared by all voices, the smoothed modulation wheel and pitch wheel. Key pitch and velocity are
// written when they change; the gate block is rewritten in the block after a change and once
// more; wheels and pressure glide towards their targets every block while someone listens.
//
// Output blocks come from the engine's pool when a route first uses an output (AcquireOutput);
// a freshly taken block is filled with the current value so a late route never reads stale data.
class CPerformanceState final : public IPerformanceState
{
public:
    CPerformanceState() noexcept;
    CPerformanceState(const CPerformanceState&) = delete;
    CPerformanceState& operator=(const CPerformanceState&) = delete;

    static constexpr int kVoices = 32;
    static constexpr int kTrackers = 4;

    // Output ids of the routing.
    enum OutputId : int
    {
        kKeyPitchOut = 100,
        kGateOut = 102,
        kVelocityOut = 104,
        kPressureOut = 105,
        kModWheelOut = 106,
        kPitchWheelOut = 107,
    };

    // Smoothing coefficients at 44.1 kHz, per sample.
    static constexpr float kSlowPitchWheel = 0.0022650044f; // 10 ms
    static constexpr float kFastPitchWheel = 0.022420574f;  // 1 ms, for jumps above half the range
    static constexpr float kModWheel = 0.0075300848f;       // 3 ms
    static constexpr float kPressure = 0.0022650044f;       // 10 ms

    static constexpr float kKeyPitchScale = 0.25f;
    static constexpr int kReferenceNote = 60;

    // Everything silent and up; trackers with the full key range and channel word 16; outputs
    // without blocks. The pool must be the one the voices acquire from.
    void Init(CBlockPool& pool) noexcept;

    // Follows the library-wide sample rate: the smoothers and the portamento keep their times.
    void UpdateRates() noexcept;

    // Once per block, before the voices render.
    void Process() noexcept override;

    // Hands a key to every tracker whose key range holds it, whose channel word is 0 or 16 and
    // which has voices. NoteOff with key -1 releases everything in those trackers.
    void NoteOn(int key, int velocity) noexcept override;
    void NoteOff(int key) noexcept override;

    // Sends a voice its pitch in semitones (key number, fractional while gliding) and, when the
    // velocity is above 0, its velocity.
    void SetVoicePitch(float pitch, int velocity, int voice) noexcept;

    // Starts or stops a voice's gate at the next block.
    void OpenGate(int voice) noexcept;
    void CloseGate(int voice) noexcept;
    bool GateValue(int voice) const noexcept { return mGateValue[voice] != 0; }
    int GateUpdate(int voice) const noexcept { return mGateUpdate[voice]; }

    // Builds tracker 0's voice list for a voice count (1-32), the unison switch and a play mode.
    // Voices that leave the list have their gates closed. The caller stops the voices first.
    void AssignVoices(int voiceCount, bool unison, int playMode) noexcept;
    // Removes a voice from tracker 0's list.
    void RemoveVoice(int voice) noexcept;

    // Controllers: pitch wheel position 0 .. 1 (centre 0.5), modulation wheel 0 .. 1, channel
    // pressure 0 .. 1 for all voices, key pressure 0 .. 1 for the voice playing a key (all voices
    // when none does).
    void SetPitchWheel(float position) noexcept;
    void SetModulationWheel(float value) noexcept;
    void SetAftertouch(float value) noexcept;
    void SetKeyPressure(int key, float value) noexcept;

    // Routing: the slot of an output for a voice (the wheels are shared by all voices), adding a
    // user; null for ids and voices that have none. Release removes the user.
    OutputSlot* AcquireOutput(int outputId, int voice) noexcept;
    void ReleaseOutput(int outputId, int voice) noexcept;
    const CModuleOutput* Output(int outputId, int voice) const noexcept;
    // The routing port of an output (the same port for every voice for the wheels), or null.
    IOutputPort* VoiceOutput(int outputId, int voice) noexcept override;

    CNoteTracker& Tracker(int index) noexcept { return mTrackers[index]; }
    const CNoteTracker& Tracker(int index) const noexcept { return mTrackers[index]; }
    int KeyRangeLow(int tracker) const noexcept { return mKeyRangeLow[tracker]; }
    int KeyRangeHigh(int tracker) const noexcept { return mKeyRangeHigh[tracker]; }
    int ChannelWord(int tracker) const noexcept { return mChannelWord[tracker]; }
    void SetKeyRange(int tracker, int low, int high) noexcept;
    void SetChannelWord(int tracker, int word) noexcept { mChannelWord[tracker] = word; }

    int VoiceNote(int voice) const noexcept { return mVoiceNote[voice]; }
    float VoicePitch(int voice) const noexcept { return mVoicePitch[voice]; }
    int LastVoice() const noexcept override { return mLastVoice; }
    float PitchWheel() const noexcept { return mPitchWheelValue; }
    float PitchWheelTarget() const noexcept { return mPitchWheelTarget; }
    float ModulationWheel() const noexcept { return mModWheelValue; }
    float PressureTarget(int voice) const noexcept { return mPressureTarget[voice]; }
    float Pressure(int voice) const noexcept { return mPressureValue[voice]; }
    // Scale of the portamento step: 1 at 44.1 kHz, so a glide takes as long at every rate.
    float GlideRateFactor() const noexcept { return mGlideRateFactor; }
    float SlowPitchWheelCoefficient() const noexcept { return mSlowPitchWheel; }
    float FastPitchWheelCoefficient() const noexcept { return mFastPitchWheel; }
    float ModWheelCoefficient() const noexcept { return mModWheel; }
    float PressureCoefficient() const noexcept { return mPressure; }

private:
    CModuleOutput* FindOutput(int outputId, int voice) noexcept;
    void FillNewBlock(int outputId, int voice) noexcept;
    void ProcessPitchWheel() noexcept;
    void ProcessModWheel() noexcept;
    void ProcessPressure() noexcept;
    void ProcessGates() noexcept;

    CBlockPool* mPool = nullptr;
    CNoteTracker mTrackers[kTrackers];
    std::int32_t mVoiceNote[kVoices] = {};
    float mVoicePitch[kVoices] = {};
    float mVoiceVelocity[kVoices] = {};
    float mPitchWheelTarget = 0.0f;
    float mPitchWheelValue = 0.0f;
    float mModWheelValue = 0.0f;
    float mModWheelTarget = 0.0f;
    float mPressureTarget[kVoices] = {};
    float mPressureValue[kVoices] = {};
    float mSlowPitchWheel = kSlowPitchWheel;
    float mFastPitchWheel = kFastPitchWheel;
    float mModWheel = kModWheel;
    float mPressure = kPressure;
    float mGlideRateFactor = 1.0f;
    std::int32_t mGateUpdate[kVoices] = {};
    std::int32_t mGateValue[kVoices] = {};
    std::int32_t mLastVoice = 0;
    CModuleOutput mKeyPitch[kVoices];
    CModuleOutput mGate[kVoices];
    CModuleOutput mVelocity[kVoices];
    CModuleOutput mPressureOut[kVoices];
    CModuleOutput mModWheelOut;
    CModuleOutput mPitchWheelOut;
    // Ports for the routing: key pitch, gate, velocity, pressure per voice, then the two wheels.
    CPerformanceOutputPort mVoicePorts[4][kVoices];
    CPerformanceOutputPort mModWheelPort;
    CPerformanceOutputPort mPitchWheelPort;
    std::int32_t mKeyRangeHigh[kTrackers] = {};
    std::int32_t mKeyRangeLow[kTrackers] = {};
    std::int32_t mChannelWord[kTrackers] = {};
};
}
