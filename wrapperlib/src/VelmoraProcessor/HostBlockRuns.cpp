/*
 * Presents one long host block as a series of shorter ones by wrapping the host's buffers, event
 * lists, parameter queues and transport in views with shifted offsets. The caller asks Fits once,
 * then for each run in ascending order calls MakeRun, renders, and calls FoldSilenceFlags. The
 * views are members that the next MakeRun aims elsewhere, so a run has to be rendered and folded
 * before the next is made.
 */
#include "wrapperlib/src/VelmoraProcessor/HostBlockRuns.h"

#include <algorithm>

namespace Velmora::WrapperLib
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
template <class Interface>
tresult QueryOne(Interface* self, const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // No reference is counted when the pointer is handed out: the views are members of
    // HostBlockRuns and their addRef and release do nothing.
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, Interface::iid))
    {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// Whether a host offset belongs to the run [begin, end); the first run also takes offsets before
// the block, the last one those after it.
bool InRun(int32_t offset, int32_t begin, int32_t end, bool first, bool last) noexcept
{
    // With runs of 4096 frames, offset 4095 belongs to run 0 and offset 4096 to run 1. A block of
    // a single run is both first and last and takes every offset.
    return (first || offset >= begin) && (last || offset < end);
}

// The value at `at` on the line between two points.
ParamValue Between(int32_t fromOffset, ParamValue from, int32_t toOffset, ParamValue to, int32_t at) noexcept
{
    // Two points at one offset are a jump: the later value wins, and the division below is kept
    // from dividing by zero.
    if (toOffset == fromOffset)
        return to;
    // From 0.2 at offset 4000 to 0.6 at 4200, the value at 4096 is 0.2 + 0.4 * 96 / 200 = 0.392.
    return from + (to - from) * static_cast<double>(at - fromOffset) / static_cast<double>(toOffset - fromOffset);
}
}

// ---- events ----

void HostBlockRuns::RunEvents::SetUp(IEventList* host, int32_t begin, int32_t end, bool first, bool last) noexcept
{
    mHost = host;
    mBegin = begin;
    mCount = 0;
    if (host == nullptr)
        return;
    const int32 count = host->getEventCount();
    const auto room = static_cast<int32_t>(mIndexes.size());
    // The index table is filled up to its fixed size and never grown, so nothing is allocated on
    // the audio thread.
    for (int32 i = 0; i < count && mCount < room; ++i)
    {
        Event e{};
        if (host->getEvent(i, e) == kResultOk && InRun(e.sampleOffset, begin, end, first, last))
            mIndexes[static_cast<std::size_t>(mCount++)] = i;
    }
}

void HostBlockRuns::RunEvents::SetUpOutput(IEventList* host, int32_t begin) noexcept
{
    mHost = host;
    mBegin = begin;
    // With a count of 0 getEvent refuses every index, so an output view needs no index table.
    mCount = 0;
}

tresult PLUGIN_API HostBlockRuns::RunEvents::getEvent(int32 index, Event& e)
{
    if (mHost == nullptr || index < 0 || index >= mCount)
        return kInvalidArgument;
    const tresult result = mHost->getEvent(mIndexes[static_cast<std::size_t>(index)], e);
    // In the run that begins at 4096, a host event at 5000 is seen at 904. In the first run mBegin
    // is 0, so an event before the block keeps its negative offset.
    if (result == kResultOk)
        e.sampleOffset -= mBegin;
    return result;
}

tresult PLUGIN_API HostBlockRuns::RunEvents::addEvent(Event& e)
{
    if (mHost == nullptr)
        return kResultFalse;
    // The shift is made on a copy, so the caller's event keeps its own offset.
    Event moved = e;
    moved.sampleOffset += mBegin;
    return mHost->addEvent(moved);
}

tresult PLUGIN_API HostBlockRuns::RunEvents::queryInterface(const TUID iid, void** obj)
{
    return QueryOne<IEventList>(this, iid, obj);
}

// ---- parameter points ----

void HostBlockRuns::RunQueue::SetUp(IParamValueQueue* host, int32_t begin, int32_t end, bool first, bool last) noexcept
{
    mHost = host;
    mBegin = begin;
    mFirst = 0;
    mCount = 0;
    mLead = false;
    mTrail = false;
    if (host == nullptr)
        return;
    const int32 points = host->getPointCount();
    // The host's points in offset order: [mFirst, stop) fall in this run.
    int32_t stop = 0;
    Point before;     // the last point before the run
    bool hasBefore = false;
    Point after;      // the first point after the run
    bool hasAfter = false;
    Point lastInside; // the last point up to the run's end
    bool hasLastInside = false;
    // The point count serves as the mark for "no point found yet"; if it stays, inside comes out
    // as 0.
    mFirst = points;
    for (int32 i = 0; i < points; ++i)
    {
        Point p;
        if (host->getPoint(i, p.mOffset, p.mValue) != kResultOk)
            continue;
        // A point before the run also counts as lastInside, so a ramp that crosses the whole run
        // without a point in it still gets its end point below.
        if (!first && p.mOffset < begin)
        {
            before = p;
            hasBefore = true;
            lastInside = p;
            hasLastInside = true;
            continue;
        }
        if (!last && p.mOffset >= end)
        {
            if (!hasAfter)
            {
                after = p;
                hasAfter = true;
            }
            continue;
        }
        if (mFirst == points)
            mFirst = i;
        stop = i + 1;
        lastInside = p;
        hasLastInside = true;
    }
    // Counting by index relies on the host's points being in offset order, which makes the run's
    // points neighbours in the queue.
    const int32_t inside = mFirst < stop ? stop - mFirst : 0;

    // A ramp running into the run from an earlier one starts again at the run's first frame.
    const bool nextInside = inside > 0;
    // With no later point there is no ramp to continue and the run gets no lead point.
    if (hasBefore && (nextInside || hasAfter))
    {
        int32_t nextOffset = after.mOffset;
        ParamValue nextValue = after.mValue;
        if (nextInside)
            host->getPoint(mFirst, nextOffset, nextValue);
        // A next point exactly on the first frame already gives the value there. For points 0.0 at
        // 0 and 1.0 at 8192 in a block of 12288 frames, run 1 starts with 0.5 at its offset 0, and
        // run 2 needs no lead point.
        if (nextOffset > begin)
        {
            mLead = true;
            mLeadPoint = {0, Between(before.mOffset, before.mValue, nextOffset, nextValue, begin)};
        }
    }
    // A ramp running on into a later run ends here at the run's last frame.
    if (hasAfter && hasLastInside && lastInside.mOffset < end - 1)
    {
        mTrail = true;
        mTrailPoint = {end - 1 - begin, Between(lastInside.mOffset, lastInside.mValue, after.mOffset, after.mValue,
                                                end - 1)};
    }
    mCount = inside + (mLead ? 1 : 0) + (mTrail ? 1 : 0);
}

ParamID PLUGIN_API HostBlockRuns::RunQueue::getParameterId()
{
    return mHost != nullptr ? mHost->getParameterId() : kNoParamId;
}

tresult PLUGIN_API HostBlockRuns::RunQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (mHost == nullptr || index < 0 || index >= mCount)
        return kInvalidArgument;
    // The order is lead point, host points, trail point. With both made-up points and two host
    // points mCount is 4; index 3 becomes 2 after the decrement and matches 4 - 1 - 1, the trail
    // point.
    if (mLead)
    {
        if (index == 0)
        {
            sampleOffset = mLeadPoint.mOffset;
            value = mLeadPoint.mValue;
            return kResultOk;
        }
        --index;
    }
    if (mTrail && index == mCount - 1 - (mLead ? 1 : 0))
    {
        sampleOffset = mTrailPoint.mOffset;
        value = mTrailPoint.mValue;
        return kResultOk;
    }
    const tresult result = mHost->getPoint(mFirst + index, sampleOffset, value);
    if (result == kResultOk)
        sampleOffset -= mBegin;
    return result;
}

tresult PLUGIN_API HostBlockRuns::RunQueue::queryInterface(const TUID iid, void** obj)
{
    return QueryOne<IParamValueQueue>(this, iid, obj);
}

void HostBlockRuns::RunChanges::SetUp(IParameterChanges* host, int32_t begin, int32_t end, bool first,
                                      bool last) noexcept
{
    // Only the bounds are kept here; a queue view is built when getParameterData asks for it.
    mHost = host;
    mBegin = begin;
    mEnd = end;
    mFirst = first;
    mLast = last;
}

int32 PLUGIN_API HostBlockRuns::RunChanges::getParameterCount()
{
    // The host's count is passed on unchanged, so a queue without points in this run is still
    // listed, with a point count of 0.
    return mHost != nullptr ? mHost->getParameterCount() : 0;
}

IParamValueQueue* PLUGIN_API HostBlockRuns::RunChanges::getParameterData(int32 index)
{
    if (mHost == nullptr || mViews.empty())
        return nullptr;
    IParamValueQueue* queue = mHost->getParameterData(index);
    if (queue == nullptr || index < 0)
        return nullptr;
    // The index wraps at the number of views: index 512 takes view 0 again and aims it at another
    // host queue. Asking twice for one index sets the same view up afresh.
    RunQueue& view = mViews[static_cast<std::size_t>(index) % mViews.size()];
    view.SetUp(queue, mBegin, mEnd, mFirst, mLast);
    return &view;
}

tresult PLUGIN_API HostBlockRuns::RunChanges::queryInterface(const TUID iid, void** obj)
{
    return QueryOne<IParameterChanges>(this, iid, obj);
}

// ---- runs ----

HostBlockRuns::HostBlockRuns()
{
    // The tables get their full size here, so that SetUp and getParameterData only write into
    // existing storage.
    mInputEvents.mIndexes.assign(kMaxRunEvents, 0);
    mChanges.mViews.resize(kMaxQueueViews);
}

bool HostBlockRuns::Fits(const ProcessData& host) noexcept
{
    const auto busesFit = [](int32 count, const AudioBusBuffers* buses) {
        // A direction without buses fits even when its pointer is null, while a positive count
        // with a null pointer does not.
        if (count <= 0)
            return true;
        if (buses == nullptr || count > kMaxBuses)
            return false;
        for (int32 b = 0; b < count; ++b)
            if (buses[b].numChannels > kMaxChannels)
                return false;
        return true;
    };
    return busesFit(host.numInputs, host.inputs) && busesFit(host.numOutputs, host.outputs);
}

ProcessData& HostBlockRuns::MakeRun(ProcessData& host, int32_t run, double sampleRate) noexcept
{
    // The run number is not checked; it must lie in 0 to RunCount - 1. A block of 10000 frames
    // gives runs beginning at 0, 4096 and 8192, the last with 1808 frames.
    const int32_t begin = run * kMaxRunFrames;
    const int32_t end = std::min(host.numSamples, begin + kMaxRunFrames);
    const bool first = run == 0;
    const bool last = end >= host.numSamples;

    // The whole structure is copied first, so whatever is not replaced below stays as the host
    // gave it, null pointers included.
    mRun = host;
    mRun.numSamples = end - begin;

    const auto cut = [&](int32 count, AudioBusBuffers* from, std::array<AudioBusBuffers, kMaxBuses>& to,
                         std::array<std::array<Sample32*, kMaxChannels>, kMaxBuses>& channels) -> AudioBusBuffers* {
        if (count <= 0 || from == nullptr)
            return from;
        for (int32 b = 0; b < count && b < kMaxBuses; ++b)
        {
            to[b] = from[b];
            if (from[b].channelBuffers32 == nullptr)
                continue;
            const int32 n = std::clamp<int32>(from[b].numChannels, 0, kMaxChannels);
            // Only pointers are moved; the samples stay in the host's buffers and rendering writes
            // straight into them. A null channel has to stay null, not become an offset from null.
            for (int32 c = 0; c < n; ++c)
                channels[b][c] = from[b].channelBuffers32[c] != nullptr ? from[b].channelBuffers32[c] + begin : nullptr;
            to[b].channelBuffers32 = channels[b].data();
        }
        return to.data();
    };
    mRun.inputs = cut(host.numInputs, host.inputs, mInputs, mInputChannels);
    mRun.outputs = cut(host.numOutputs, host.outputs, mOutputs, mOutputChannels);

    if (host.inputEvents != nullptr)
    {
        mInputEvents.SetUp(host.inputEvents, begin, end, first, last);
        mRun.inputEvents = &mInputEvents;
    }
    if (host.outputEvents != nullptr)
    {
        mOutputEvents.SetUpOutput(host.outputEvents, begin);
        mRun.outputEvents = &mOutputEvents;
    }
    if (host.inputParameterChanges != nullptr)
    {
        mChanges.SetUp(host.inputParameterChanges, begin, end, first, last);
        mRun.inputParameterChanges = &mChanges;
    }

    if (host.processContext != nullptr)
    {
        mContext = *host.processContext;
        // A stopped transport stays where it is; a playing one has moved on by the earlier runs.
        if ((mContext.state & ProcessContext::kPlaying) != 0 && begin > 0)
        {
            // At 48000 Hz and tempo 120, a run beginning at 4096 has its music position moved by
            // 4096 / 48000 * 120 / 60, about 0.171 quarter notes. The host's own context is
            // untouched, since mContext is a copy.
            mContext.projectTimeSamples += begin;
            if ((mContext.state & ProcessContext::kContTimeValid) != 0)
                mContext.continousTimeSamples += begin;
            const double rate = mContext.sampleRate > 0.0 ? mContext.sampleRate : sampleRate;
            if ((mContext.state & ProcessContext::kTempoValid) != 0 && rate > 0.0)
                mContext.projectTimeMusic += static_cast<double>(begin) / rate * mContext.tempo / 60.0;
        }
        mRun.processContext = &mContext;
    }
    return mRun;
}

void HostBlockRuns::FoldSilenceFlags(ProcessData& host, int32_t run) const noexcept
{
    if (host.numOutputs <= 0 || host.outputs == nullptr)
        return;
    // Run 0 overwrites whatever flags the host's bus held, and later runs can only clear bits.
    // Flags 3 from run 0 and 1 from run 1 leave 1: only channel 0 was silent throughout.
    for (int32 b = 0; b < host.numOutputs && b < kMaxBuses; ++b)
        host.outputs[b].silenceFlags = run == 0 ? mOutputs[b].silenceFlags
                                                : (host.outputs[b].silenceFlags & mOutputs[b].silenceFlags);
}
}
