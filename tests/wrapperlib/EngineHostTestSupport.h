/*
 * Owns the storage behind one process record and links the two just before a call; on the checking
 * side, folds a fake engine's flat call log into groups. A test fills the parameter and MIDI lists
 * of a block, takes the record and passes its address to a handler. The record points into the
 * block's vectors, so the block must outlive each call that uses it.
 */
#pragma once

// A host block as a plug-in host hands it to an engine handler, and the fake engine's calls
// grouped by engine block.

#include "FakeEngineLibrary.h"
#include "processorinterface/ProcessorInterface.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace SolvaneTest
{
struct HostBlock
{
    explicit HostBlock(std::int32_t frames, std::int32_t outputs = 2, std::int32_t inputs = 0)
        : mOutputs(static_cast<std::size_t>(outputs), std::vector<float>(static_cast<std::size_t>(frames), 0.0f)),
          mInputs(static_cast<std::size_t>(inputs), std::vector<float>(static_cast<std::size_t>(frames), 0.0f)),
          mMidiOut(256)
    {
        // These pointers stay valid only while the channel vectors keep their storage; a copied
        // HostBlock would still point at the source's samples.
        for (auto& channel : mOutputs)
            mOutputPointers.push_back(channel.data());
        for (auto& channel : mInputs)
            mInputPointers.push_back(channel.data());
        mRecord = Velmora::Processor::MakeProcessData();
        mRecord.mFrames = frames;
        mRecord.mOutputsNb = outputs;
        mRecord.mInputsNb = inputs;
    }

    // The record, its lists pointing at this block's.
    Velmora::Processor::VelmoraProcessData& Record()
    {
        // Pointers and counts are taken anew at each call, since filling mParams or mMidi after
        // construction can move their storage. Call this again after changing either list. No
        // channels give a null pointer.
        mRecord.mOutputs = mOutputPointers.empty() ? nullptr : mOutputPointers.data();
        mRecord.mInputs = mInputPointers.empty() ? nullptr : mInputPointers.data();
        mRecord.mParams = mParams.data();
        mRecord.mParamCount = static_cast<std::uint32_t>(mParams.size());
        mRecord.mMidi = mMidi.data();
        mRecord.mMidiCount = static_cast<std::uint32_t>(mMidi.size());
        mRecord.mMidiOut = mMidiOut.data();
        mRecord.mMidiOutCount = 0;
        return mRecord;
    }

    std::vector<std::vector<float>> mOutputs;
    std::vector<std::vector<float>> mInputs;
    std::vector<float*> mOutputPointers;
    std::vector<float*> mInputPointers;
    std::vector<Velmora::Processor::ParameterPacket> mParams;
    std::vector<Velmora::Processor::VelmoraMIDIPacket> mMidi;
    std::vector<Velmora::Processor::VelmoraMIDIPacket> mMidiOut;
    Velmora::Processor::VelmoraProcessData mRecord{};
};

inline Velmora::Processor::VelmoraMIDIPacket Midi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                                                  std::int32_t offset)
{
    return Velmora::Processor::VelmoraMIDIPacket{status, data1, data2, 0, offset, 3};
}

// What one engine block received: its parameter values and MIDI events, in order.
struct EngineBlockCalls
{
    std::vector<std::pair<std::int32_t, float>> mParams;
    std::vector<FakeEngineCall> mMidi;
};

// The calls up to each block call, one entry per engine block.
inline std::vector<EngineBlockCalls> ByEngineBlock(const std::vector<FakeEngineCall>& calls)
{
    // A set parameter, a MIDI event and then two block calls give two entries: the first holds
    // both, the second is empty. Calls after the last block call are dropped, and other kinds of
    // call are passed over.
    std::vector<EngineBlockCalls> blocks;
    EngineBlockCalls current;
    for (const FakeEngineCall& call : calls)
    {
        if (call.mKind == FakeEngineCall::SetParameter)
            current.mParams.emplace_back(call.mId, call.mValue);
        else if (call.mKind == FakeEngineCall::ProcessMidiEvent)
            current.mMidi.push_back(call);
        else if (call.mKind == FakeEngineCall::ProcessBlock || call.mKind == FakeEngineCall::ProcessBlockV3)
        {
            blocks.push_back(current);
            current = EngineBlockCalls{};
        }
    }
    return blocks;
}
}
