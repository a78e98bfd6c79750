#pragma once

#include "wrapperlib/src/Midi/IMidiOutputDevices.h"
#include "wrapperlib/src/Midi/IMidiOutputPort.h"

#include "pluginterfaces/vst/ivstevents.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// The host's MIDI output as the hardware controller's device: the plug-in's event output bus.
// Messages from any thread wait in a preallocated ring; the audio thread's process call moves
// them into the host's output events (control changes as MIDI CC output events, SysEx as data
// events whose bytes stay valid until the next block). The 1 ms between two output actions
// becomes a sample offset.
class HostMidiOutput : public IMidiOutputDevices,
                       public IMidiOutputPort,
                       public std::enable_shared_from_this<HostMidiOutput>
{
public:
    static constexpr std::size_t kSlots = 512;
    static constexpr std::size_t kMaxMessageBytes = 256;
    static constexpr std::size_t kArenaBytes = 16384;

    HostMidiOutput() = default;
    HostMidiOutput(const HostMidiOutput&) = delete;
    HostMidiOutput& operator=(const HostMidiOutput&) = delete;

    // ---- IMidiOutputDevices: the bus is the one device; it lists no names of its own ----
    std::vector<std::string> GetDeviceNames() override { return {}; }
    std::shared_ptr<IMidiOutputPort> OpenDevice(int32_t index) override;
    int32_t GetFallbackDeviceIndex() const override { return 0; }

    // ---- IMidiOutputPort: any thread but the audio thread ----
    void SendMessageNow(std::span<const uint8_t> message) override;
    void SpaceAfterAction() override;

    // Audio thread: the block's output events. Without an event list everything waiting is
    // dropped (the host listens to no MIDI output). No allocation, lock or log.
    void ProcessOutput(Steinberg::Vst::IEventList* events, int32_t numSamples, double sampleRate) noexcept;

    // Messages refused since the last call (full ring, too long, or no room for them in a
    // block); the caller reports them off the audio thread.
    uint32_t TakeDroppedCount() noexcept { return mDropped.exchange(0, std::memory_order_relaxed); }
    bool HasPending() const noexcept
    {
        return mWrite.load(std::memory_order_acquire) != mRead.load(std::memory_order_acquire);
    }

private:
    struct Slot
    {
        uint16_t size = 0; // 0: a 1 ms pause
        std::array<uint8_t, kMaxMessageBytes> bytes{};
    };
    bool Push(std::span<const uint8_t> message, bool pause) noexcept;
    // Into the event list at offset; false when the host takes no more this block.
    bool Emit(Steinberg::Vst::IEventList& events, const Slot& slot, int32_t offset) noexcept;

    std::unique_ptr<Slot[]> mSlots = std::make_unique<Slot[]>(kSlots);
    std::unique_ptr<uint8_t[]> mArena = std::make_unique<uint8_t[]>(kArenaBytes);
    std::size_t mArenaUsed = 0;
    int64_t mWaitSamples = 0; // audio thread: samples still to wait before the next message
    std::atomic_flag mProducerLock = ATOMIC_FLAG_INIT;
    alignas(64) std::atomic<std::size_t> mWrite{0};
    alignas(64) std::atomic<std::size_t> mRead{0};
    alignas(64) std::atomic<uint32_t> mDropped{0};
};
}
