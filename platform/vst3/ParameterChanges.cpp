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
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= mUsed)
        return nullptr;
    return mQueues[static_cast<size_t>(index)].get();
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    for (int32 i = 0; i < mUsed; ++i)
    {
        if (mQueues[static_cast<size_t>(i)]->getParameterId() == id)
        {
            index = i;
            return mQueues[static_cast<size_t>(i)].get();
        }
    }
    if (mUsed == static_cast<int32>(mQueues.size()))
    {
        index = -1;
        return nullptr;
    }
    ParameterValueQueue* queue = mQueues[static_cast<size_t>(mUsed)].get();
    queue->setParamID(id);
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
