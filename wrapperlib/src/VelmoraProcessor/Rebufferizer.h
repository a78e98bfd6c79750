#pragma once

// How host blocks become engine blocks.
//
// An engine of generation 3 to 5 renders blocks of exactly E frames (its mBlockSize); a host
// delivers blocks of any size. The re-blocker gathers the host's frames into its own buffers
// until an engine block is full, runs the engine on it, and hands the output back to the host
// one engine block late: the frames a host block receives are those of the engine block that
// was completed before, so the output stream is delayed by exactly E frames and stays
// continuous whatever the host block sizes. When the host promises a fixed block size that is a
// multiple of E, every host block is a whole number of engine blocks and the output goes back in
// the same host block (in-place mode, no delay).
//
// Parameters: the host describes each parameter within a host block as points of a ramp
// {offset, value}, the points of one parameter together and in time order. An engine block
// receives at most one value per parameter, the ramp's value at the host frame where its slice
// starts (several points all at offset 0 are passed on as they are). A ramp that ends after
// the start of the host block's last slice leaves its end value in the pending list; it reaches
// the engine at the start of the next host block, or is the start point of that block's first
// ramp segment of the same parameter.
//
// MIDI keeps its frame: an event at host offset o lands in the engine block holding that frame,
// at the matching offset inside it. Events beyond the host block go to its last frame.
//
// Everything is allocated by Init; Process never allocates, locks or logs (a refused block
// prints one line to the standard output).

#include "processorinterface/ProcessorInterface.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Velmora::WrapperLib
{
class Rebufferizer
{
public:
    // Frames of every channel buffer; an engine block must be shorter.
    static constexpr std::uint32_t kMaxBufferSize = 4096;
    // Room of each packet list.
    static constexpr std::uint32_t kMaxPackets = 16384;
    // Channels of one kind a processor may declare; more is taken as a broken description.
    static constexpr std::int32_t kMaxChannels = 64;
    // Room of the MIDI output list a host block's record brings (the slot's exchange set).
    static constexpr std::uint32_t kHostMidiOutputRoom = 256;

    // What the re-blocker needs of the engine: its current value of a parameter (the start of a
    // ramp nobody described before) and the run of one engine block. An exception from either
    // leaves Process; the handler catches it.
    class Engine
    {
    public:
        virtual float ReadValue(std::int32_t id) = 0;
        virtual bool RunEngineBlock(Processor::VelmoraProcessData& block) = 0;

    protected:
        ~Engine() = default;
    };

    Rebufferizer();
    Rebufferizer(const Rebufferizer&) = delete;
    Rebufferizer& operator=(const Rebufferizer&) = delete;

    // Takes the processor's description and makes every buffer and list. False, keeping nothing,
    // for a block size outside 1 .. 4095 or a channel count outside 0 .. kMaxChannels.
    bool Init(const Processor::ProcessorInfo& info);
    // A new engine block size; starts a fresh engine block. Sizes of 4,096 and above (and below 1)
    // are refused with an error on "process".
    bool SetBlockSize(std::int32_t frames);
    // Silent outputs and a fresh engine block; pending values and gathered packets are kept.
    void Reset();
    bool Terminate();

    // One host block. False, with the host's buffers untouched, when its channel counts do not
    // match the description or its buffers are missing.
    bool Process(Processor::VelmoraProcessData& host, Engine& engine);

    // False for a note or key-pressure message whose key is outside MIDI's 0-127: the engine's
    // per-key tables cannot take it.
    static bool IsPlayableMidi(const Processor::VelmoraMIDIPacket& packet);

    // The host's promise of a fixed block size (a value also starts a fresh engine block).
    void SetFixedHostBlockSize(std::optional<std::uint32_t> frames);
    std::optional<std::uint32_t> GetFixedHostBlockSize() const { return mFixedHostBlockSize; }

    bool IsInitialized() const { return mInitialized; }
    const Processor::ProcessorInfo& GetInfo() const { return mInfo; }
    std::int32_t GetBlockSize() const { return mInfo.mBlockSize; }
    // Frames the output lags the input: none in in-place mode, else one engine block.
    std::int32_t GetAddedLatency() const;
    // Frames gathered into the current engine block.
    std::uint32_t GetFillPosition() const { return mFill; }
    // Values waiting for the next host block.
    std::uint32_t GetPendingCount() const { return mPendingCount; }
    const Processor::ParameterPacket* GetPending() const { return mPending.data(); }

private:
    struct PacketList
    {
        Processor::ParameterPacket* mPackets;
        std::uint32_t* mCount;
    };

    bool CheckChannels(const Processor::VelmoraProcessData& host) const noexcept;
    void SplitParameters(const Processor::VelmoraProcessData& host, PacketList destination, std::int64_t a,
                         std::int64_t b, std::int32_t c, Engine& engine);
    void SplitMidi(const Processor::VelmoraProcessData& host, std::int64_t v, std::int64_t n, std::int64_t w) noexcept;
    const Processor::ParameterPacket* FindPending(std::int32_t id) const noexcept;
    void CopyIn(const Processor::VelmoraProcessData& host, std::int32_t from, std::int32_t count) noexcept;
    void CopyOut(Processor::VelmoraProcessData& host, std::int32_t to, std::int32_t count) noexcept;

    Processor::ProcessorInfo mInfo{};
    std::vector<std::vector<float>> mOutputBuffers;
    std::vector<Processor::ParameterPacket> mPending;
    std::uint32_t mPendingCount = 0;
    std::vector<std::vector<float>> mInputBuffers;
    std::vector<std::vector<float>> mAuxBuffers;
    Processor::VelmoraProcessData mBlock = Processor::MakeProcessData();
    std::vector<Processor::ParameterPacket> mBlockParams;
    std::vector<Processor::VelmoraMIDIPacket> mBlockMidi;
    std::vector<Processor::DataPacket> mBlockData;
    std::vector<Processor::VelmoraMIDIPacket> mBlockMidiOut;
    std::vector<std::vector<float>> mFeedbackBuffers;
    std::vector<float*> mOutputPointers;
    std::vector<float*> mInputPointers;
    std::vector<float*> mAuxPointers;
    std::vector<float*> mFeedbackPointers;
    std::uint32_t mFill = 0;
    float mCapturedTempo = 0.0f;
    float mCapturedSongPosition = 0.0f;
    std::uint8_t mCapturedPlaying = 0;
    std::optional<std::uint32_t> mFixedHostBlockSize;
    bool mInitialized = false;
};
}
