#include "platform/vst3/HostProcessData.h"

#include <algorithm>
#include <cstring>

namespace Steinberg::Vst
{
HostProcessData::~HostProcessData()
{
    unprepare();
}

bool HostProcessData::prepare(IComponent& component, int32 bufferSamples, int32 size)
{
    if (size != kSample32 && size != kSample64)
        return false;
    unprepare();
    symbolicSampleSize = size;
    mBufferSamples = std::max(bufferSamples, 0);
    PrepareSide(component, kInput, mInputs, mInputStorage);
    PrepareSide(component, kOutput, mOutputs, mOutputStorage);
    numInputs = static_cast<int32>(mInputs.size());
    numOutputs = static_cast<int32>(mOutputs.size());
    inputs = mInputs.empty() ? nullptr : mInputs.data();
    outputs = mOutputs.empty() ? nullptr : mOutputs.data();
    return true;
}

void HostProcessData::PrepareSide(IComponent& component, BusDirection dir, std::vector<AudioBusBuffers>& buses,
                                  std::vector<BusStorage>& storage)
{
    const int32 count = std::max(component.getBusCount(kAudio, dir), 0);
    buses.assign(static_cast<size_t>(count), AudioBusBuffers{});
    storage.assign(static_cast<size_t>(count), BusStorage{});
    const size_t sampleBytes = symbolicSampleSize == kSample64 ? sizeof(Sample64) : sizeof(Sample32);
    for (int32 b = 0; b < count; ++b)
    {
        BusInfo info{};
        const int32 channels =
            component.getBusInfo(kAudio, dir, b, info) == kResultOk ? std::max(info.channelCount, 0) : 0;
        BusStorage& s = storage[static_cast<size_t>(b)];
        s.mChannels.assign(static_cast<size_t>(channels), nullptr);
        if (mBufferSamples > 0)
        {
            s.mSamples.assign(static_cast<size_t>(channels) * static_cast<size_t>(mBufferSamples) * sampleBytes, 0);
            for (int32 c = 0; c < channels; ++c)
                s.mChannels[static_cast<size_t>(c)] =
                    s.mSamples.data() + static_cast<size_t>(c) * static_cast<size_t>(mBufferSamples) * sampleBytes;
        }
        AudioBusBuffers& bus = buses[static_cast<size_t>(b)];
        bus.numChannels = channels;
        bus.silenceFlags = 0;
        // Sample32** and Sample64** share the storage of the one pointer array.
        if (symbolicSampleSize == kSample64)
            bus.channelBuffers64 = channels ? reinterpret_cast<Sample64**>(s.mChannels.data()) : nullptr;
        else
            bus.channelBuffers32 = channels ? reinterpret_cast<Sample32**>(s.mChannels.data()) : nullptr;
    }
}

void HostProcessData::unprepare()
{
    mInputs.clear();
    mOutputs.clear();
    mInputStorage.clear();
    mOutputStorage.clear();
    mBufferSamples = 0;
    numInputs = numOutputs = 0;
    inputs = outputs = nullptr;
}

AudioBusBuffers* HostProcessData::Bus(BusDirection dir, int32 bus)
{
    std::vector<AudioBusBuffers>& buses = dir == kInput ? mInputs : mOutputs;
    if (bus < 0 || bus >= static_cast<int32>(buses.size()))
        return nullptr;
    return &buses[static_cast<size_t>(bus)];
}

bool HostProcessData::setChannelBuffer(BusDirection dir, int32 bus, int32 channel, Sample32* buffer)
{
    AudioBusBuffers* b = Bus(dir, bus);
    if (!b || symbolicSampleSize != kSample32 || channel < 0 || channel >= b->numChannels)
        return false;
    b->channelBuffers32[channel] = buffer;
    return true;
}

bool HostProcessData::setChannelBuffer64(BusDirection dir, int32 bus, int32 channel, Sample64* buffer)
{
    AudioBusBuffers* b = Bus(dir, bus);
    if (!b || symbolicSampleSize != kSample64 || channel < 0 || channel >= b->numChannels)
        return false;
    b->channelBuffers64[channel] = buffer;
    return true;
}

void HostProcessData::clearOwnedOutputs()
{
    for (BusStorage& s : mOutputStorage)
        std::fill(s.mSamples.begin(), s.mSamples.end(), char(0));
}
}
