/*
 * Turns a list of timed events into the block-by-block calls a host would make and gathers the
 * stereo output. Events are first placed on frames and sorted; a cursor over them then carries on
 * from block to block, so an event is handed over at most once. A table of last known parameter
 * values, seeded from the handler, supplies the old side of each automation step. Bad arguments
 * and unknown parameter names end the call before any block runs, while a refused block is counted
 * and rendering goes on.
 */
#include "HostBlockPlayer.h"

#include <algorithm>
#include <cmath>

using namespace Velmora::Processor;

HostBlockPlayer::HostBlockPlayer(Velmora::WrapperLib::PlugInHandler& handler, float sampleRate, float tempo)
    : mHandler(handler), mSampleRate(sampleRate), mTempo(tempo)
{
}

HostBlockPlayer::Result HostBlockPlayer::Render(const std::vector<TimedEvent>& events, std::int64_t frames,
                                                std::int32_t blockFrames, std::int64_t skip)
{
    Result result;
    // A block of 0 frames would never advance the render loop. With 0 frames and 0 skip the loop
    // does not run and the empty result counts as a success.
    if (blockFrames < 1 || frames < 0 || skip < 0)
    {
        result.mError = "a host block holds at least one frame";
        return result;
    }
    // Events on frames, with the engine's index of every parameter named.
    struct Placed
    {
        std::int64_t mFrame;
        // Points into the caller's vector, which must stay unchanged until the call returns.
        const TimedEvent* mEvent;
        // Stays -1 for MIDI events.
        std::int32_t mId;
    };
    std::vector<Placed> placed;
    std::map<std::int32_t, float> current;
    for (const TimedEvent& e : events)
    {
        std::int32_t id = -1;
        if (e.mKind == TimedEvent::Kind::Parameter)
        {
            const auto index = mHandler.FindParameterIndex(e.mName);
            if (!index)
            {
                result.mError = "the engine has no parameter named \"" + e.mName + "\"";
                return result;
            }
            id = static_cast<std::int32_t>(*index);
            float value = 0.0f;
            // Read once per parameter, before any block is processed, so the first step starts
            // from the engine's own value. A failed read counts as 0.
            if (current.find(id) == current.end())
                current[id] = mHandler.GetParameter(*index, &value) ? value : 0.0f;
        }
        placed.push_back(Placed{static_cast<std::int64_t>(std::floor(e.mTime * mSampleRate)), &e, id});
    }
    // The block loop stops at the first event past its block, so frames must ascend. Stability
    // keeps events on one frame in the caller's order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.mFrame < b.mFrame; });

    const std::int64_t total = frames + skip;
    std::vector<float> left(static_cast<std::size_t>(blockFrames));
    std::vector<float> right(static_cast<std::size_t>(blockFrames));
    float* outputs[2] = {left.data(), right.data()};
    std::vector<ParameterPacket> params;
    std::vector<VelmoraMIDIPacket> midi;
    std::vector<VelmoraMIDIPacket> midiOut(256);
    std::map<std::int32_t, std::vector<ParameterPacket>> points;
    result.mLeft.reserve(static_cast<std::size_t>(frames));
    result.mRight.reserve(static_cast<std::size_t>(frames));
    // At tempo 120 and 48000 Hz this is 2 / 48000, so a block starting at frame 24000 is at beat
    // 1.
    const double beatsPerFrame = mTempo / 60.0 / mSampleRate;

    std::size_t next = 0;
    for (std::int64_t start = 0; start < total; start += blockFrames)
    {
        // Whole host blocks, as a host that promised its block size sends them; what runs past the
        // end is not kept.
        const std::int32_t n = blockFrames;
        params.clear();
        midi.clear();
        points.clear();
        for (; next < placed.size() && placed[next].mFrame < start + n; ++next)
        {
            const Placed& p = placed[next];
            // Only an event placed before frame 0 gives a negative difference; it is moved to the
            // first frame of the first block.
            const auto offset = static_cast<std::int32_t>(std::max<std::int64_t>(0, p.mFrame - start));
            if (p.mEvent->mKind == TimedEvent::Kind::Midi)
            {
                midi.push_back(VelmoraMIDIPacket{p.mEvent->mStatus, p.mEvent->mData1, p.mEvent->mData2, 0, offset, 3});
                continue;
            }
            std::vector<ParameterPacket>& run = points[p.mId];
            // Going from 0.2 to 0.8 at offset 100 adds (99, 0.2) and (100, 0.8). Without the first
            // point the step would have no old value just before it.
            if (offset > 0)
                run.push_back(ParameterPacket{p.mId, offset - 1, current[p.mId]});
            run.push_back(ParameterPacket{p.mId, offset, p.mEvent->mValue});
            current[p.mId] = p.mEvent->mValue;
        }
        // The points of one parameter together, in time order.
        for (auto& [id, run] : points)
        {
            // Two events of one parameter on the same frame append offset - 1 again after offset,
            // so the run can be out of order. Stability leaves the last value set at an offset
            // last.
            std::stable_sort(run.begin(), run.end(),
                             [](const ParameterPacket& a, const ParameterPacket& b) { return a.mSampleOffset < b.mSampleOffset; });
            params.insert(params.end(), run.begin(), run.end());
        }

        // Filled after the last insert, since a growing vector can move its storage and leave
        // data() pointers dangling.
        VelmoraProcessData record = MakeProcessData();
        record.mOutputs = outputs;
        record.mOutputsNb = 2;
        record.mFrames = n;
        record.mParams = params.data();
        record.mParamCount = static_cast<std::uint32_t>(params.size());
        record.mMidi = midi.data();
        record.mMidiCount = static_cast<std::uint32_t>(midi.size());
        record.mMidiOut = midiOut.data();
        record.mFeedbacks = mHandler.GetFeedbackBuffers();
        record.mFeedbacksNb = mHandler.GetFeedbackCount();
        for (TimeInfo* time : {&record.mTimeInfoV1, &record.mTimeInfo})
        {
            time->mSampleRate = mSampleRate;
            time->mTempo = mTempo;
            time->mPlaying = 1;
        }
        record.mSongPosition = static_cast<float>(static_cast<double>(start) * beatsPerFrame);
        if (!mHandler.Process(&record))
        {
            // The buffers are reused, so silence replaces what an earlier block left in them, and
            // the result keeps its full length.
            ++result.mRefusedBlocks;
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
        }
        for (std::int32_t i = 0; i < n; ++i)
        {
            // With skip 64, frames 1000 and blocks of 480, total is 1064: frames 0 to 63 are
            // dropped, and the third block, 960 to 1439, is kept up to 1063.
            if (start + i < skip || start + i >= total)
                continue;
            result.mLeft.push_back(left[static_cast<std::size_t>(i)]);
            result.mRight.push_back(right[static_cast<std::size_t>(i)]);
        }
    }
    result.mOk = result.mRefusedBlocks == 0;
    if (!result.mOk)
        result.mError = std::to_string(result.mRefusedBlocks) + " host blocks were refused";
    return result;
}
