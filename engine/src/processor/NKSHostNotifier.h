#pragma once

#include "engine/src/engine/INoteNotifier.h"

#include <cstdint>

namespace Velmora
{
// The processor's channel for notes and short host messages. The engine reports every note it
// accepts here (QueueMidiMessage); the byte messages are meant for the main library's host
// notifications and go nowhere inside the engine library.
class NKSHostNotifier : public Processor::INoteNotifier
{
public:
    static constexpr int kTwoBytesMessage = 20;
    static constexpr int kOneByteMessage = 22;

    // kind 1 note on, 0 note off; the velocity is not reported.
    virtual bool QueueMidiMessage(int key, int kind, int velocity) noexcept = 0;

    bool NotifyTwoBytes(std::uint8_t a, std::uint8_t b) noexcept
    {
        const std::uint8_t bytes[2] = {a, b};
        return SendHostMessage(kTwoBytesMessage, bytes, 2);
    }
    bool NotifyOneByte(std::uint8_t a) noexcept { return SendHostMessage(kOneByteMessage, &a, 1); }
    virtual bool SendHostMessage(int /*subOpcode*/, const std::uint8_t* /*bytes*/, int /*count*/) noexcept
    {
        return true;
    }

    void OnNote(int key, bool on, int velocity) noexcept override { QueueMidiMessage(key, on ? 1 : 0, velocity); }

protected:
    ~NKSHostNotifier() = default;

    // Set for the main library's notifications; unused in the engine library.
    void* mHostContext = nullptr;
    void* mHostCallback = nullptr;
    bool mHostNotifications = false;
};
}
