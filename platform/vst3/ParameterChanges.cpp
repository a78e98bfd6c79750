/*
 * Hands out ready-made queues front to back and finds the one for an id through a hash table of
 * queue numbers. addParameterData takes the next unused queue and notes its slot; clearQueue
 * empties just the noted slots, so its cost follows the ids used and not the capacity.
 * setMaxParameters destroys the old queues, so pointers handed out earlier end with it.
 */
#include "platform/vst3/ParameterChanges.h"

namespace Steinberg::Vst
{
ParameterChanges::ParameterChanges(int32 maxParameters, int32 pointsPerQueue)
{
    setMaxParameters(maxParameters, pointsPerQueue);
}

void ParameterChanges::setMaxParameters(int32 maxParameters, int32 pointsPerQueue)
{
    mQueues.clear();
    mUsed = 0;
    for (int32 i = 0; i < maxParameters; ++i)
        mQueues.push_back(std::make_unique<ParameterValueQueue>(pointsPerQueue));
    // For 5 queues the table grows 2, 4, 8, 16, the first power of two not below 10. At least half
    // the slots stay empty, which is what ends the probe in Slot. With no queues, 2 slots still
    // give a valid mask.
    size_t slots = 2;
    while (slots < 2 * mQueues.size())
        slots *= 2;
    mIndex.assign(slots, -1);
    mSlotOfQueue.assign(mQueues.size(), 0);
}

size_t ParameterChanges::Slot(ParamID id) const
{
    const size_t mask = mIndex.size() - 1;
    size_t slot = (static_cast<size_t>(id) * 0x9E3779B1u) & mask;
    while (mIndex[slot] >= 0 && mQueues[static_cast<size_t>(mIndex[slot])]->getParameterId() != id)
        slot = (slot + 1) & mask;
    return slot;
}

void ParameterChanges::clearQueue()
{
    for (int32 i = 0; i < mUsed; ++i)
        mIndex[mSlotOfQueue[static_cast<size_t>(i)]] = -1;
    mUsed = 0;
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= mUsed)
        return nullptr;
    return mQueues[static_cast<size_t>(index)].get();
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    const size_t slot = Slot(id);
    if (mIndex[slot] >= 0)
    {
        index = mIndex[slot];
        return mQueues[static_cast<size_t>(index)].get();
    }
    if (mUsed == static_cast<int32>(mQueues.size()))
    {
        index = -1;
        return nullptr;
    }
    ParameterValueQueue* queue = mQueues[static_cast<size_t>(mUsed)].get();
    // Also drops points left from an earlier block, since clearQueue does not touch the queues.
    queue->setParamID(id);
    mIndex[slot] = mUsed;
    mSlotOfQueue[static_cast<size_t>(mUsed)] = slot;
    index = mUsed++;
    return queue;
}

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IParameterChanges::iid))
    {
        *obj = static_cast<IParameterChanges*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
}
