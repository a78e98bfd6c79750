#pragma once

#include "engine/src/routing/IOutputPort.h"

namespace Velmora::Processor
{
// What the engine core needs of its performance state (note trackers, per-voice pitch, gate,
// velocity and pressure, the wheels): notes in event order, one pass per block, the voice that
// started last, and the per-voice output ports (key pitch, gate, velocity, key pressure, mod
// wheel, pitch wheel) that the core binds into each voice's routing table.
class IPerformanceState
{
public:
    // A note on goes to every tracker whose key range holds the key and that has voices.
    virtual void NoteOn(int key, int velocity) noexcept = 0;
    // Key -1 closes every gate of every tracker that has voices.
    virtual void NoteOff(int key) noexcept = 0;
    // Once per block, before the global modules and the voices.
    virtual void Process() noexcept = 0;
    // The voice that received the latest note start.
    virtual int LastVoice() const noexcept = 0;
    // The port of a performance output for one voice (outputs 100-107), or null.
    virtual IOutputPort* VoiceOutput(int outputId, int voice) noexcept = 0;

protected:
    ~IPerformanceState() = default;
};
}
