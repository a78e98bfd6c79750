#include "wrapperlib/src/VelmoraProcessor/Rebufferizer.h"

#include "basictools/CLog.h"

#include <algorithm>
#include <cstring>
#include <iostream>

namespace Velmora::WrapperLib
{
using namespace Processor;

namespace
{
constexpr ParameterPacket kEmptyParameter{-1, 0, 0.0f};
constexpr DataPacket kEmptyData{-1, 0, nullptr};

// Every pointer of a channel list that the count says is there.
bool ChannelsPresent(float* const* list, std::int32_t count)
{
    if (count <= 0)
        return true;
    if (list == nullptr)
        return false;
    for (std::int32_t i = 0; i < count; ++i)
        if (list[i] == nullptr)
            return false;
    return true;
}

void MakeBuffers(std::vector<std::vector<float>>& buffers, std::vector<float*>& pointers, std::int32_t count)
{
    buffers.assign(static_cast<std::size_t>(count), std::vector<float>(Rebufferizer::kMaxBufferSize, 0.0f));
    pointers.resize(buffers.size());
    for (std::size_t i = 0; i < buffers.size(); ++i)
        pointers[i] = buffers[i].data();
}

void Append(ParameterPacket* packets, std::uint32_t& count, const ParameterPacket& packet)
{
    // A full list drops what does not fit.
    if (count < Rebufferizer::kMaxPackets)
        packets[count++] = packet;
}
}

Rebufferizer::Rebufferizer() = default;

bool Rebufferizer::IsPlayableMidi(const VelmoraMIDIPacket& packet)
{
    const std::uint8_t kind = packet.mStatus & 0xF0;
    return !((kind == 0x80 || kind == 0x90 || kind == 0xA0) && packet.mData1 > 127);
}

bool Rebufferizer::Init(const ProcessorInfo& info)
{
    const auto channelsOk = [](std::int32_t n) { return n >= 0 && n <= kMaxChannels; };
    if (info.mBlockSize < 1 || info.mBlockSize >= static_cast<std::int32_t>(kMaxBufferSize) ||
        !channelsOk(info.mOutputsNb) || !channelsOk(info.mInputsNb) || !channelsOk(info.mFeedbacksNb) ||
        !channelsOk(info.mAuxInputsNb))
    {
        VELMORA_LOG("process", CLog::kError, "Rebufferizer cannot take a processor of block size ", info.mBlockSize,
                    ", ", info.mOutputsNb, " outputs, ", info.mInputsNb, " inputs, ", info.mFeedbacksNb,
                    " feedbacks and ", info.mAuxInputsNb, " auxiliary inputs");
        return false;
    }
    mInfo = info;
    MakeBuffers(mOutputBuffers, mOutputPointers, info.mOutputsNb);
    MakeBuffers(mInputBuffers, mInputPointers, info.mInputsNb);
    MakeBuffers(mAuxBuffers, mAuxPointers, info.mAuxInputsNb);
    MakeBuffers(mFeedbackBuffers, mFeedbackPointers, info.mFeedbacksNb);
    mPending.assign(kMaxPackets, kEmptyParameter);
    mPendingCount = 0;
    mBlockParams.assign(kMaxPackets, kEmptyParameter);
    mBlockMidi.assign(kMaxPackets, VelmoraMIDIPacket{});
    mBlockData.assign(kMaxPackets, kEmptyData);
    mBlockMidiOut.assign(kEngineBlockMidiOutputRoom, VelmoraMIDIPacket{});

    mBlock = MakeProcessData();
    mBlock.mFrames = info.mBlockSize;
    mBlock.mParams = mBlockParams.data();
    mBlock.mMidi = mBlockMidi.data();
    mBlock.mData = mBlockData.data();
    mBlock.mInputs = mInputPointers.empty() ? nullptr : mInputPointers.data();
    mBlock.mAuxInputs = mAuxPointers.empty() ? nullptr : mAuxPointers.data();
    mBlock.mOutputs = nullptr;
    mBlock.mFeedbacks = nullptr;
    mInitialized = true;
    Reset();
    return true;
}

bool Rebufferizer::SetBlockSize(std::int32_t frames)
{
    if (frames >= static_cast<std::int32_t>(kMaxBufferSize))
    {
        VELMORA_LOG("process", CLog::kError, "New buffer size (", frames, ") is bigger than max allowed (",
                    kMaxBufferSize, ")");
        return false;
    }
    // An engine block of no frames would never complete.
    if (frames < 1)
    {
        VELMORA_LOG("process", CLog::kError, "New buffer size (", frames, ") is not a number of frames");
        return false;
    }
    mInfo.mBlockSize = frames;
    mBlock.mFrames = frames;
    mFill = 0;
    mCapturedTempo = 0.0f;
    mCapturedSongPosition = 0.0f;
    mCapturedPlaying = 0;
    return true;
}

void Rebufferizer::Reset()
{
    for (auto& buffer : mOutputBuffers)
        std::fill(buffer.begin(), buffer.end(), 0.0f);
    for (auto& buffer : mFeedbackBuffers)
        std::fill(buffer.begin(), buffer.end(), 0.0f);
    mFill = 0;
    mCapturedTempo = 0.0f;
    mCapturedSongPosition = 0.0f;
    mCapturedPlaying = 0;
}

bool Rebufferizer::Terminate()
{
    mBlockParams = {};
    mBlockMidi = {};
    mBlockData = {};
    mBlockMidiOut = {};
    mPending = {};
    mPendingCount = 0;
    mInputPointers = {};
    mAuxPointers = {};
    mOutputPointers = {};
    mFeedbackPointers = {};
    mBlock = MakeProcessData();
    mInitialized = false;
    return true;
}

void Rebufferizer::SetFixedHostBlockSize(std::optional<std::uint32_t> frames)
{
    mFixedHostBlockSize = frames;
    if (frames)
        mFill = 0;
}

std::int32_t Rebufferizer::GetAddedLatency() const
{
    const bool inPlace = mFixedHostBlockSize && mInfo.mBlockSize > 0 &&
                         *mFixedHostBlockSize % static_cast<std::uint32_t>(mInfo.mBlockSize) == 0;
    return inPlace ? 0 : mInfo.mBlockSize;
}

bool Rebufferizer::CheckChannels(const VelmoraProcessData& host) const noexcept
{
    if (host.mInputsNb > mInfo.mInputsNb)
    {
        std::cout << "Data input (" << host.mInputsNb << ") bigger than rebufferizer init (" << mInfo.mInputsNb << ")\n";
        return false;
    }
    if (host.mOutputsNb > mInfo.mOutputsNb)
    {
        std::cout << "Data output (" << host.mOutputsNb << ") bigger than rebufferizer init (" << mInfo.mOutputsNb
                  << ")\n";
        return false;
    }
    if (host.mFeedbacksNb != mInfo.mFeedbacksNb)
    {
        std::cout << "Data feedback (" << host.mFeedbacksNb << ") not equal to rebufferizer init ("
                  << mInfo.mFeedbacksNb << ")\n";
        return false;
    }
    // Beyond what the description allows: lists the block would read or write but do not exist.
    const std::int32_t aux = mInfo.mVersion >= 4 ? host.mAuxInputsNb : 0;
    if (aux > mInfo.mAuxInputsNb)
    {
        std::cout << "Data aux input (" << aux << ") bigger than rebufferizer init (" << mInfo.mAuxInputsNb << ")\n";
        return false;
    }
    if (host.mFrames < 0 || host.mInputsNb < 0 || host.mOutputsNb < 0 || aux < 0 ||
        !ChannelsPresent(host.mInputs, host.mInputsNb) || !ChannelsPresent(host.mOutputs, host.mOutputsNb) ||
        !ChannelsPresent(host.mFeedbacks, host.mFeedbacksNb) || !ChannelsPresent(host.mAuxInputs, aux) ||
        (host.mParamCount > 0 && host.mParams == nullptr) || (host.mMidiCount > 0 && host.mMidi == nullptr))
    {
        std::cout << "Data buffers missing or counts negative in a block of " << host.mFrames << " frames\n";
        return false;
    }
    return true;
}

void Rebufferizer::CopyIn(const VelmoraProcessData& host, std::int32_t from, std::int32_t count) noexcept
{
    const auto bytes = static_cast<std::size_t>(count) * sizeof(float);
    for (std::int32_t c = 0; c < host.mInputsNb; ++c)
        std::memcpy(mInputBuffers[static_cast<std::size_t>(c)].data() + mFill, host.mInputs[c] + from, bytes);
    for (std::int32_t c = 0; c < mBlock.mAuxInputsNb; ++c)
        std::memcpy(mAuxBuffers[static_cast<std::size_t>(c)].data() + mFill, host.mAuxInputs[c] + from, bytes);
}

void Rebufferizer::CopyOut(VelmoraProcessData& host, std::int32_t to, std::int32_t count) noexcept
{
    const auto bytes = static_cast<std::size_t>(count) * sizeof(float);
    for (std::int32_t c = 0; c < host.mOutputsNb; ++c)
        std::memcpy(host.mOutputs[c] + to, mOutputBuffers[static_cast<std::size_t>(c)].data() + mFill, bytes);
    for (std::int32_t c = 0; c < host.mFeedbacksNb; ++c)
        std::memcpy(host.mFeedbacks[c] + to, mFeedbackBuffers[static_cast<std::size_t>(c)].data() + mFill, bytes);
}

const ParameterPacket* Rebufferizer::FindPending(std::int32_t id) const noexcept
{
    for (std::uint32_t i = 0; i < mPendingCount; ++i)
        if (mPending[i].mId == id)
            return &mPending[i];
    return nullptr;
}

void Rebufferizer::SplitParameters(const VelmoraProcessData& host, PacketList destination, std::int64_t a,
                                   std::int64_t b, std::int32_t c, Engine& engine)
{
    const ParameterPacket* source = host.mParams;
    const std::uint32_t count = host.mParamCount;
    std::uint32_t first = 0;
    while (first < count)
    {
        // One run: consecutive packets of one id, in time order.
        const std::int32_t id = source[first].mId;
        std::uint32_t end = first + 1;
        while (end < count && source[end].mId == id)
            ++end;
        const ParameterPacket& f = source[first];
        const ParameterPacket& l = source[end - 1];

        std::int64_t refIndex = -1;
        for (std::uint32_t i = first; i < end; ++i)
            if (source[i].mSampleOffset <= a)
                refIndex = i;

        if (end - first >= 2 && a < b && f.mSampleOffset == 0 && l.mSampleOffset == 0)
        {
            // Several changes at the very start of the host block all reach the engine.
            for (std::uint32_t i = first; i < end; ++i)
                Append(destination.mPackets, *destination.mCount, ParameterPacket{id, c, source[i].mValue});
            first = end;
            continue;
        }

        ParameterPacket start{};
        if (refIndex >= 0)
        {
            start = source[refIndex];
        }
        else if (const ParameterPacket* pending = FindPending(id))
        {
            start = *pending;
        }
        else
        {
            start = ParameterPacket{id, 0, engine.ReadValue(id)};
            Append(mPending.data(), mPendingCount, start);
        }

        bool emit = true;
        float value = 0.0f;
        if (a == l.mSampleOffset)
        {
            value = l.mValue;
        }
        else if (a == start.mSampleOffset)
        {
            value = start.mValue;
        }
        else if (a > l.mSampleOffset)
        {
            // The ramp ended inside the last slice; an older end reached the engine already.
            emit = a - b < l.mSampleOffset;
            value = l.mValue;
        }
        else
        {
            const ParameterPacket& next = refIndex >= 0 ? source[refIndex + 1] : f;
            const std::int64_t span = static_cast<std::int64_t>(next.mSampleOffset) - start.mSampleOffset;
            value = span > 0 ? start.mValue + (next.mValue - start.mValue) / static_cast<float>(span) *
                                                  static_cast<float>(a - start.mSampleOffset)
                             : next.mValue;
        }
        if (emit)
            Append(destination.mPackets, *destination.mCount, ParameterPacket{id, c, value});
        first = end;
    }
}

void Rebufferizer::SplitMidi(const VelmoraProcessData& host, std::int64_t v, std::int64_t n, std::int64_t w) noexcept
{
    const std::int64_t frames = host.mFrames;
    const std::uint32_t room = kMaxPackets - mBlock.mMidiCount;
    const std::uint32_t examined = std::min(host.mMidiCount, room);
    for (std::uint32_t i = 0; i < examined; ++i)
    {
        VelmoraMIDIPacket packet = host.mMidi[i];
        if (!IsPlayableMidi(packet))
            continue;
        const std::int64_t o = packet.mSampleOffset;
        if (o >= v && o < v + n)
            packet.mSampleOffset = static_cast<std::int32_t>(o - v + w);
        else if (o >= frames && v + n >= frames)
            packet.mSampleOffset = static_cast<std::int32_t>(w - 1 + frames - v);
        else
            continue;
        mBlockMidi[mBlock.mMidiCount++] = packet;
    }
}

bool Rebufferizer::Process(VelmoraProcessData& host, Engine& engine)
{
    if (!mInitialized || !CheckChannels(host))
        return false;

    const std::int32_t e = mInfo.mBlockSize;
    const std::int32_t frames = host.mFrames;
    const bool inPlace = mFixedHostBlockSize && static_cast<std::uint32_t>(frames) == *mFixedHostBlockSize &&
                         frames % e == 0;
    const bool timeV3 = mInfo.mVersion >= 3;

    mBlock.mInputsNb = host.mInputsNb;
    mBlock.mOutputsNb = host.mOutputsNb;
    mBlock.mFeedbacksNb = host.mFeedbacksNb;
    mBlock.mAuxInputsNb = mInfo.mVersion >= 4 ? host.mAuxInputsNb : 0;
    mBlock.mAuxInputs = mBlock.mAuxInputsNb > 0 ? mAuxPointers.data() : nullptr;
    mBlock.mInputs = host.mInputsNb > 0 ? mInputPointers.data() : nullptr;
    mBlock.mFrames = e;
    mBlock.mTimeInfoV1 = host.mTimeInfoV1;
    if (timeV3)
    {
        mBlock.mTimeInfo = host.mTimeInfo;
        mBlock.mSongPosition = host.mSongPosition;
    }

    float beatsPerFrame = 0.0f;
    float startPosition = 0.0f;
    float tempo = host.mTimeInfoV1.mTempo;
    std::uint8_t playing = host.mTimeInfoV1.mPlaying;
    if (timeV3)
    {
        const float rate = host.mTimeInfo.mSampleRate;
        tempo = host.mTimeInfo.mTempo;
        playing = host.mTimeInfo.mPlaying;
        beatsPerFrame = rate > 0.0f ? (1.0f / 60.0f) / rate * tempo : 0.0f;
        startPosition = host.mSongPosition;
    }

    // Values left over from the last host block, unless this block describes them again.
    for (std::uint32_t p = 0; p < mPendingCount; ++p)
    {
        bool described = false;
        for (std::uint32_t i = 0; i < host.mParamCount && !described; ++i)
            described = host.mParams[i].mId == mPending[p].mId;
        if (described)
            continue;
        ParameterPacket packet = mPending[p];
        if (packet.mSampleOffset == -1)
            packet.mSampleOffset = 0;
        Append(mBlockParams.data(), mBlock.mParamCount, packet);
    }

    const PacketList blockList{mBlockParams.data(), &mBlock.mParamCount};
    std::int32_t v = 0;
    std::int32_t g = frames;
    std::int32_t last = e;
    while (g > 0)
    {
        if (mFill == 0)
        {
            mCapturedTempo = tempo;
            mCapturedSongPosition = playing ? static_cast<float>(v) * beatsPerFrame + startPosition : 0.0f;
            mCapturedPlaying = playing;
        }
        const std::int32_t w = static_cast<std::int32_t>(mFill);
        const std::int32_t n = e - w;
        if (g < n)
        {
            // The host block ends inside this engine block.
            CopyIn(host, v, g);
            if (mBlock.mParamCount == 0)
                SplitParameters(host, blockList, v, n, w, engine);
            SplitMidi(host, v, g, w);
            CopyOut(host, v, g);
            mFill += static_cast<std::uint32_t>(g);
            last = g;
            break;
        }

        CopyIn(host, v, n);
        if (w == 0 || frames < e)
            SplitParameters(host, blockList, v, n, w, engine);
        SplitMidi(host, v, n, w);
        if (!inPlace)
            CopyOut(host, v, n);
        mBlock.mOutputs = mOutputPointers.empty() ? nullptr : mOutputPointers.data();
        mBlock.mFeedbacks = mFeedbackPointers.empty() ? nullptr : mFeedbackPointers.data();
        mBlock.mTimeInfoV1.mTempo = mCapturedTempo;
        mBlock.mTimeInfoV1.mPlaying = mCapturedPlaying;
        if (timeV3)
        {
            mBlock.mTimeInfo.mTempo = mCapturedTempo;
            mBlock.mTimeInfo.mPlaying = mCapturedPlaying;
            mBlock.mSongPosition = mCapturedSongPosition;
        }
        mBlock.mMidiOut = mBlockMidiOut.data();
        mBlock.mMidiOutCount = 0;
        engine.RunEngineBlock(mBlock);
        mBlock.mParamCount = 0;
        mBlock.mMidiCount = 0;
        if (inPlace)
            CopyOut(host, v, n);
        if (host.mMidiOut != nullptr)
        {
            // What the processor wrote itself, counted from the start of the host block.
            const std::uint32_t written = std::min(mBlock.mMidiOutCount, kEngineBlockMidiOutputRoom);
            for (std::uint32_t i = 0; i < written && host.mMidiOutCount < kHostMidiOutputRoom; ++i)
            {
                VelmoraMIDIPacket packet = mBlockMidiOut[i];
                packet.mSampleOffset += v;
                host.mMidiOut[host.mMidiOutCount++] = packet;
            }
        }
        mFill = 0;
        v += n;
        g -= n;
        last = e;
    }

    // What the engine has not received yet of ramps ending late in this block.
    mPendingCount = 0;
    SplitParameters(host, PacketList{mPending.data(), &mPendingCount}, static_cast<std::int64_t>(frames) - 1,
                    static_cast<std::int64_t>(last) - 1, -1, engine);
    return true;
}
}
