/*
 * Uses the first mCount entries of a fixed vector as a list sorted by offset, with no offset
 * twice. addPoint searches from the end, so points that arrive in time order need no shifting.
 */
#include "platform/vst3/ParameterValueQueue.h"

#include <algorithm>

namespace Steinberg::Vst
{
// At least one place, even for 0 or a negative count: addPoint on a full queue writes entry mCount
// - 1, which must exist.
ParameterValueQueue::ParameterValueQueue(int32 maxPoints) : mPoints(static_cast<size_t>(std::max(maxPoints, 1)))
{
}

void ParameterValueQueue::setParamID(ParamID id)
{
    mId = id;
    mCount = 0;
}

tresult PLUGIN_API ParameterValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= mCount)
        return kInvalidArgument;
    sampleOffset = mPoints[static_cast<size_t>(index)].mOffset;
    value = mPoints[static_cast<size_t>(index)].mValue;
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    // With offsets 0, 32, 64, a point at 40 stops at 2, moves 64 to entry 3 and goes in between. A
    // point at 32 also stops at 2, finds its offset in entry 1 and replaces that value, even when
    // the queue is full.
    int32 at = mCount;
    while (at > 0 && mPoints[static_cast<size_t>(at - 1)].mOffset > sampleOffset)
        --at;
    if (at > 0 && mPoints[static_cast<size_t>(at - 1)].mOffset == sampleOffset)
    {
        mPoints[static_cast<size_t>(at - 1)].mValue = value;
        index = at - 1;
        return kResultOk;
    }
    if (mCount == capacity())
    {
        if (at != mCount)
            return kResultFalse;
        mPoints[static_cast<size_t>(mCount - 1)] = Point{sampleOffset, value};
        index = mCount - 1;
        return kResultOk;
    }
    for (int32 i = mCount; i > at; --i)
        mPoints[static_cast<size_t>(i)] = mPoints[static_cast<size_t>(i - 1)];
    mPoints[static_cast<size_t>(at)] = Point{sampleOffset, value};
    ++mCount;
    index = at;
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IParamValueQueue::iid))
    {
        *obj = static_cast<IParamValueQueue*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
}
