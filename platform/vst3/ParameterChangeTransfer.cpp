#include "platform/vst3/ParameterChangeTransfer.h"

#include <algorithm>

namespace Steinberg::Vst
{
ParameterChangeTransfer::ParameterChangeTransfer(int32 maxEntries)
{
    setMaxParameters(maxEntries);
}

void ParameterChangeTransfer::setMaxParameters(int32 maxEntries)
{
    // One slot stays empty to tell a full ring from an empty one.
    mEntries.assign(static_cast<size_t>(std::max(maxEntries, 0)) + 1, Entry{});
    mRead.store(0);
    mWrite.store(0);
}

bool ParameterChangeTransfer::addChange(ParamID id, ParamValue value, int32 sampleOffset)
{
    const size_t write = mWrite.load(std::memory_order_relaxed);
    const size_t next = write + 1 == mEntries.size() ? 0 : write + 1;
    if (next == mRead.load(std::memory_order_acquire))
        return false;
    mEntries[write] = Entry{id, value, sampleOffset};
    mWrite.store(next, std::memory_order_release);
    return true;
}

bool ParameterChangeTransfer::transferChangesFrom(IParameterChanges& changes)
{
    bool all = true;
    const int32 queues = changes.getParameterCount();
    for (int32 q = 0; q < queues; ++q)
    {
        IParamValueQueue* queue = changes.getParameterData(q);
        if (!queue)
            continue;
        const ParamID id = queue->getParameterId();
        const int32 points = queue->getPointCount();
        for (int32 p = 0; p < points; ++p)
        {
            int32 offset = 0;
            ParamValue value = 0.0;
            if (queue->getPoint(p, offset, value) == kResultOk)
                all = addChange(id, value, offset) && all;
        }
    }
    return all;
}

bool ParameterChangeTransfer::getNextChange(ParamID& id, ParamValue& value, int32& sampleOffset)
{
    const size_t read = mRead.load(std::memory_order_relaxed);
    if (read == mWrite.load(std::memory_order_acquire))
        return false;
    const Entry& e = mEntries[read];
    id = e.mId;
    value = e.mValue;
    sampleOffset = e.mOffset;
    mRead.store(read + 1 == mEntries.size() ? 0 : read + 1, std::memory_order_release);
    return true;
}

void ParameterChangeTransfer::transferChangesTo(ParameterChanges& changes)
{
    ParamID id = 0;
    ParamValue value = 0.0;
    int32 offset = 0;
    while (getNextChange(id, value, offset))
    {
        int32 index = 0;
        if (IParamValueQueue* queue = changes.addParameterData(id, index))
            queue->addPoint(offset, value, index);
    }
}

void ParameterChangeTransfer::removeChanges()
{
    mRead.store(mWrite.load(std::memory_order_acquire), std::memory_order_release);
}
}
