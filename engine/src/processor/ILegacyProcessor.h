#pragma once

#include "engine/src/processor/MidiOutQueue.h"
#include "engine/src/processor/NKSHostNotifier.h"
#include "processorinterface/ProcessorInterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Velmora::Processor
{
// The generation-5 processor interface built on a few operations of a synthesizer: render one
// block, reset the engine, the program record (reset, access, apply), notes, key pressure and
// value texts. A concrete processor supplies those and the parameter operations; this class does
// the protocol: the info records, MIDI decoding, state size rules, block checks, value-text
// tooltips and the note echoes the host collects.
//
// Inputs, Outputs: audio channels; BlockSize: frames per engine block (every block has exactly
// that many).
template <int Inputs, int Outputs, int BlockSize>
class ILegacyProcessor : public IProcessor_V5, public NKSHostNotifier
{
public:
    static constexpr int kTextSize = kProcessorTextSize;
    static constexpr int kInterfaceVersion = 5;

    ILegacyProcessor() noexcept
    {
        mInfoV3 = ProcessorInfoV3{0, Outputs, Inputs, 0, BlockSize, 3};
        mInfoV4 = ProcessorInfoV4{0, Outputs, Inputs, 0, BlockSize, 4, 0};
        mInfoV5 = ProcessorInfo{0, Outputs, Inputs, 0, BlockSize, 5, 0, 0};
        mHandler = nullptr;
    }

    // ---- IProcessor ----
    const ProcessorInfo* GetInfo() override { return &mInfoV5; }
    bool Process(VelmoraProcessData*) override { return false; }

    bool Init(IProcessorHandler* handler) override
    {
        mInfoV5.mParameterNumber = GetParameterCount();
        mHandler = handler;
        mInfoV4.mParameterNumber = mInfoV5.mParameterNumber;
        mInfoV3.mParameterNumber = mInfoV5.mParameterNumber;
        return Reset();
    }

    bool Terminate() override { return Release(); }

    // Takes at most the record's size; a shorter block leaves the rest at the defaults.
    bool SetState(const void* data, std::uint64_t size) override
    {
        ResetEngine();
        ResetProgram();
        void* record = nullptr;
        std::size_t recordSize = 0;
        GetProgramData(record, recordSize);
        if (data != nullptr && record != nullptr)
            std::memcpy(record, data, size < recordSize ? static_cast<std::size_t>(size) : recordSize);
        ApplyProgram();
        return true;
    }

    // Size 0 asks for the size; any size but the record's is refused with the right size.
    bool GetState(void* data, std::uint64_t* size) override
    {
        if (size == nullptr)
            return false;
        void* record = nullptr;
        std::size_t recordSize = 0;
        GetProgramData(record, recordSize);
        const std::uint64_t asked = *size;
        *size = recordSize;
        if (asked == 0)
            return true;
        if (asked != recordSize || data == nullptr || record == nullptr)
            return false;
        std::memcpy(data, record, recordSize);
        return true;
    }

    // ---- IProcessor_V2 ----
    std::int32_t GetVersion() override { return kInterfaceVersion; }
    bool ReservedOperation1() override { return false; }

    // Notes (a note on of velocity 0 is a note off) and polyphonic key pressure; every other
    // message, the timing clock included, is ignored. Data bytes are 7-bit: a set top bit is
    // not MIDI and is masked off rather than read as a larger value.
    bool ProcessMidiEvent(const VelmoraMIDIPacket* packet) override
    {
        if (packet == nullptr)
            return true;
        const int status = packet->mStatus;
        const int data1 = packet->mData1 & 0x7F;
        const int data2 = packet->mData2 & 0x7F;
        const int channel = status & 0x0F;
        switch (status & 0xF0)
        {
        case 0x90:
            NoteEvent(data1, data2, channel, 1); // velocity 0: note off
            break;
        case 0x80:
            NoteEvent(data1, 0, channel, 1);
            break;
        case 0xA0:
            KeyPressure(data1, data2, channel, 1);
            break;
        default:
            break;
        }
        return true;
    }

    bool Reset() override
    {
        ResetEngine();
        ResetProgram();
        return true;
    }

    bool Release() override { return true; }
    bool ReservedOperation2() override { return false; }
    bool BeginParameterChanges() override { return true; }
    bool EndParameterChanges() override { return true; }

    bool GetOutputParameterChanges(ParameterPacket** list, std::int32_t* count) override
    {
        return EmptyList(list, count);
    }
    bool GetOutputDataChanges(DataPacket** list, std::int32_t* count) override { return EmptyList(list, count); }

    bool GetOutputMidiEvents(VelmoraMIDIPacket** list, std::int32_t* count) override
    {
        return mMidiOut.Take(list, count);
    }

    std::int32_t GetPreferredBlockSize(float) override { return mInfoV3.mBlockSize; }

    // ---- IProcessor_V3 ----
    bool ProcessBlockV3(VelmoraProcessData*) override { return false; }

    // ---- IProcessor_V4 ----
    // Renders one engine block. A record without at least Outputs channels of BlockSize frames
    // is skipped, outputs untouched: the engine always writes a whole block.
    bool ProcessBlock(VelmoraProcessData* block) override
    {
        if (block == nullptr || block->mOutputs == nullptr || block->mOutputsNb < Outputs || block->mFrames < BlockSize)
            return true;
        for (int channel = 0; channel < Outputs; ++channel)
            if (block->mOutputs[channel] == nullptr)
                return true;
        RenderBlock(block->mInputs, block->mOutputs, block->mFrames, block->mTimeInfo);
        return true;
    }

    std::int32_t GetLatencySamples() override { return GetInfo()->mBlockSize + GetInternalLatency(); }

    // ---- IProcessor_V5 ----
    std::int32_t GetInternalLatency() override { return 0; }

    // The display text of a parameter's value becomes the pending tooltip; a parameter without
    // a text changes nothing.
    void RequestValueText(std::uint32_t id) override
    {
        std::memset(mValueText, 0, sizeof(mValueText));
        BuildValueText(id);
        mValueText[kTextSize - 1] = '\0';
        if (mValueText[0] == '\0')
            return;
        std::memset(mTooltipText, 0, sizeof(mTooltipText));
        std::memcpy(mTooltipText, mValueText, std::strlen(mValueText));
        mTooltipPending = true;
    }

    // ---- NKSHostNotifier ----
    // An echo of an accepted note: {0x90, key, 64} for a note on, {0x80, key, 0} for a note off.
    bool QueueMidiMessage(int key, int kind, int) noexcept override
    {
        mMidiOut.Push(static_cast<std::uint8_t>(0x80 + 16 * kind), static_cast<std::uint8_t>(key & 0x7F),
                      static_cast<std::uint8_t>(64 * kind));
        return true;
    }

protected:
    ~ILegacyProcessor() override = default;

    // What a concrete processor supplies.
    virtual void RenderBlock(float** inputs, float** outputs, int frames, const TimeInfo& context) noexcept = 0;
    virtual void ResetEngine() noexcept = 0;
    virtual void ResetProgram() noexcept = 0;
    virtual void GetProgramData(void*& record, std::size_t& size) noexcept = 0;
    virtual void ApplyProgram() noexcept = 0;
    // velocity above 0 note on, 0 note off.
    virtual void NoteEvent(int key, int velocity, int channel, int port) noexcept = 0;
    virtual void KeyPressure(int, int, int, int) noexcept {}
    // Writes the value text of a parameter into mValueText (cleared before), or nothing.
    virtual void BuildValueText(std::uint32_t id) noexcept = 0;

    template <typename Packet>
    static bool EmptyList(Packet** list, std::int32_t* count) noexcept
    {
        if (list != nullptr)
            *list = nullptr;
        if (count != nullptr)
            *count = 0;
        return true;
    }

    char mTooltipText[kTextSize] = {};
    char mValueText[kTextSize] = {};
    bool mTooltipPending = false;
    MidiOutQueue mMidiOut;
};
}
