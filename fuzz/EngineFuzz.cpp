// The engine library's entry points as a host drives them, in an order and with values the input
// chooses: program states of any size and content, parameter values and ids (known or not, NaN
// and infinities included), data parameters, MIDI, value-text requests, resets and blocks.
// Nothing may crash, and every rendered sample must be finite.
#include "engine/src/processor/SolvaneVProcessorFactory.h"
#include "processorinterface/ProcessorInterface.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace Velmora::Processor;

constexpr int kFrames = 32;

// Hands out the input bytes in order. Every read is cut to Left(), so mAt never passes mSize and
// the subtraction in Left() cannot wrap.
class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}
    bool Empty() const { return mAt >= mSize; }
    std::size_t Left() const { return mSize - mAt; }
    template <typename T>
    T Take()
    {
        // Zeroed first because fewer than sizeof(T) bytes may remain: a four-byte integer with
        // only the byte 5 left reads as 5 on a little-endian machine, and an exhausted input gives
        // 0.
        T value{};
        const std::size_t n = std::min(sizeof(T), Left());
        std::memcpy(&value, mData + mAt, n);
        mAt += n;
        return value;
    }
    // count goes in as the wanted length and comes back as the length available. The pointer leads
    // into the input itself, not to a copy.
    const std::uint8_t* Bytes(std::size_t& count)
    {
        count = std::min(count, Left());
        const std::uint8_t* at = mData + mAt;
        mAt += count;
        return at;
    }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mAt = 0;
};

// The buffers and the packet copy are locals, so the pointers placed in the block hold only until
// this returns.
void RenderBlock(IProcessor* processor, const std::vector<VelmoraMIDIPacket>& midi)
{
    float left[kFrames] = {};
    float right[kFrames] = {};
    float* outputs[2] = {left, right};
    VelmoraProcessData block = MakeProcessData();
    block.mOutputs = outputs;
    block.mOutputsNb = 2;
    block.mFrames = kFrames;
    std::vector<VelmoraMIDIPacket> packets = midi;
    block.mMidi = packets.data();
    block.mMidiCount = static_cast<std::uint32_t>(packets.size());
    RunEngineBlock(static_cast<IProcessor_V3&>(*processor), 5, block);
    for (int i = 0; i < kFrames; ++i)
    {
        if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
            std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    // One processor for the whole run, brought back to its initial program and silence for
    // every input as a host's reset does: making one per input costs most of the time.
    static const std::unique_ptr<IProcessor> instance = [] {
        SolvaneVProcessorFactory factory;
        std::unique_ptr<IProcessor> made(factory.CreateProcessor());
        if (!made)
            std::abort();
        made->Init(nullptr);
        return made;
    }();
    IProcessor* const processor = instance.get();
    processor->SetState(nullptr, 0);
    static_cast<IProcessor_V2&>(*processor).Reset();
    const float rates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f, 192000.0f, 8000.0f};
    // The first byte picks the rate: 7 % 6 = 1 gives 48000 Hz, and an empty input gives 44100 Hz.
    const float rate = rates[input.Take<std::uint8_t>() % std::size(rates)];
    processor->SetUpProcessing(&rate);
    const std::int32_t parameters = static_cast<IProcessor_V2&>(*processor).GetParameterCount();

    std::vector<VelmoraMIDIPacket> midi;
    int blocks = 0;
    // The limit counts rendered blocks only. The other operations are bounded by the input, since
    // each pass takes at least its selector byte.
    while (!input.Empty() && blocks < 64)
    {
        switch (input.Take<std::uint8_t>() % 8)
        {
        case 0:
        {
            std::size_t count = input.Take<std::uint16_t>() % 4096;
            const std::uint8_t* bytes = input.Bytes(count);
            processor->SetState(bytes, count);
            break;
        }
        case 1:
        {
            // Mostly ids the engine has, sometimes any id at all.
            const std::uint32_t raw = input.Take<std::uint32_t>();
            // With 100 parameters, raw 250 becomes id 50, while a raw value with its top bit set
            // passes unchanged. The test for parameters <= 0 also keeps the modulo from dividing
            // by zero.
            const std::uint32_t id = (raw & 0x80000000u) != 0 || parameters <= 0
                                         ? raw
                                         : (raw % static_cast<std::uint32_t>(parameters));
            processor->SetParameter(id, input.Take<float>());
            break;
        }
        case 2:
        {
            const std::uint32_t id = input.Take<std::uint32_t>();
            std::size_t count = input.Take<std::uint16_t>() % 2048;
            const std::uint8_t* bytes = input.Bytes(count);
            // Taken after Bytes() has cut count, so the size passed on matches the bytes that can
            // be read.
            std::int32_t claimed = static_cast<std::int32_t>(count);
            processor->SetParameterData(id, bytes, &claimed);
            break;
        }
        case 3:
        {
            VelmoraMIDIPacket packet{};
            packet.mStatus = input.Take<std::uint8_t>();
            packet.mData1 = input.Take<std::uint8_t>();
            packet.mData2 = input.Take<std::uint8_t>();
            // Signed, so the offset runs from -128 to 127 and can fall before or after the 32
            // frames of the block.
            packet.mSampleOffset = input.Take<std::int8_t>();
            packet.mLength = 3;
            // A packet beyond the sixteenth is dropped, but its four bytes are already consumed.
            if (midi.size() < 16)
                midi.push_back(packet);
            break;
        }
        case 4:
            RenderBlock(processor, midi);
            midi.clear();
            ++blocks;
            break;
        case 5:
        {
            std::uint64_t stateSize = 0;
            // The first call, without a buffer, asks for the size; the second fills a buffer of
            // that size, and only a successful read is loaded back.
            processor->GetState(nullptr, &stateSize);
            std::vector<std::uint8_t> state(static_cast<std::size_t>(stateSize));
            if (processor->GetState(state.data(), &stateSize))
                processor->SetState(state.data(), stateSize);
            break;
        }
        case 6:
            static_cast<IProcessor_V5&>(*processor).RequestValueText(input.Take<std::uint32_t>());
            break;
        default:
            // Selector 7 lands here. Packets already queued stay queued for the next block.
            static_cast<IProcessor_V2&>(*processor).Reset();
            break;
        }
    }
    // Changes made after the last block, or in an input without one, still get rendered here.
    // Packets still queued are not sent.
    for (int i = 0; i < 2; ++i)
        RenderBlock(processor, {});
    return 0;
}
