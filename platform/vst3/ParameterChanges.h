#pragma once

#include "platform/vst3/ParameterValueQueue.h"

#include <memory>
#include <vector>

namespace Steinberg::Vst
{
// The parameter changes of one block (IParameterChanges): one queue per parameter id, in the
// order the ids first appeared. Queues and their points are made by setMaxParameters, so filling
// and clearing on the audio thread never allocates. Owned by the host (member or stack object);
// reference counting is inert.
class ParameterChanges : public IParameterChanges
{
public:
    static constexpr int32 kDefaultPointsPerQueue = 16;

    explicit ParameterChanges(int32 maxParameters = 0, int32 pointsPerQueue = kDefaultPointsPerQueue);

    // Room for that many distinct parameter ids per block (allocates; not on the audio thread).
    void setMaxParameters(int32 maxParameters, int32 pointsPerQueue = kDefaultPointsPerQueue);
    int32 getMaxParameters() const { return static_cast<int32>(mQueues.size()); }
    // Forget every queue of the block.
    void clearQueue();

    int32 PLUGIN_API getParameterCount() SMTG_OVERRIDE { return mUsed; }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) SMTG_OVERRIDE;
    // The queue of that id (the existing one when the id already has one), or null with index −1
    // when every queue is in use.
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) SMTG_OVERRIDE;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    // Slot of an id in mIndex (open addressing, linear probing): the slot holding its queue
    // number, or the empty slot where it would go.
    size_t Slot(ParamID id) const;

    std::vector<std::unique_ptr<ParameterValueQueue>> mQueues;
    int32 mUsed = 0;
    // Queue number by id, so that a block with many parameters finds each queue at once; at
    // least twice the queue count, a power of two; -1 is empty.
    std::vector<int32> mIndex;
    std::vector<size_t> mSlotOfQueue; // where each used queue sits in mIndex
};
}
