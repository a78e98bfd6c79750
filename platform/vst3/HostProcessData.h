#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <vector>

namespace Steinberg::Vst
{
// ProcessData as a host fills it: one AudioBusBuffers per audio bus of the component, each with
// as many channel pointers as the bus has channels. prepare allocates (not on the audio thread);
// afterwards the host only points channels at its buffers and sets numSamples. With
// bufferSamples above 0 the channels get sample buffers of their own.
class HostProcessData : public ProcessData
{
public:
    HostProcessData() = default;
    ~HostProcessData();
    HostProcessData(const HostProcessData&) = delete;
    HostProcessData& operator=(const HostProcessData&) = delete;

    // Sizes the bus buffers from the component's audio buses; symbolicSampleSize is kSample32 or
    // kSample64. False (and nothing prepared) for a sample size the host cannot give.
    bool prepare(IComponent& component, int32 bufferSamples, int32 symbolicSampleSize);
    void unprepare();

    // Points one channel of an input or output bus at a buffer; false when there is no such
    // channel. 32-bit form for kSample32, 64-bit form for kSample64.
    bool setChannelBuffer(BusDirection dir, int32 bus, int32 channel, Sample32* buffer);
    bool setChannelBuffer64(BusDirection dir, int32 bus, int32 channel, Sample64* buffer);
    // Zeroes every owned output channel (no effect on channels the host pointed elsewhere).
    void clearOwnedOutputs();
    int32 ownedBufferSamples() const { return mBufferSamples; }

private:
    struct BusStorage
    {
        std::vector<void*> mChannels;
        std::vector<char> mSamples;
    };

    void PrepareSide(IComponent& component, BusDirection dir, std::vector<AudioBusBuffers>& buses,
                     std::vector<BusStorage>& storage);
    AudioBusBuffers* Bus(BusDirection dir, int32 bus);

    std::vector<AudioBusBuffers> mInputs;
    std::vector<AudioBusBuffers> mOutputs;
    std::vector<BusStorage> mInputStorage;
    std::vector<BusStorage> mOutputStorage;
    int32 mBufferSamples = 0;
};
}
