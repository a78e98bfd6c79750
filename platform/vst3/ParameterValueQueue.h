#pragma once

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace Steinberg::Vst
{
// The points of one parameter within one block, kept in sample-offset order, in storage sized
// once so that adding points on the audio thread never allocates. Owned by its ParameterChanges;
// reference counting is inert.
class ParameterValueQueue final : public IParamValueQueue
{
public:
    explicit ParameterValueQueue(int32 maxPoints);

    // Reuse for another parameter: the id changes, the points are dropped.
    void setParamID(ParamID id);
    void clear() { mCount = 0; }
    int32 capacity() const { return static_cast<int32>(mPoints.size()); }

    ParamID PLUGIN_API getParameterId() SMTG_OVERRIDE { return mId; }
    int32 PLUGIN_API getPointCount() SMTG_OVERRIDE { return mCount; }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) SMTG_OVERRIDE;
    // Inserted at its offset; a point at an offset already present replaces that value. When the
    // queue is full, a point after the last one replaces the last one (the latest value is what
    // must arrive); any other point is refused with kResultFalse.
    tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) SMTG_OVERRIDE;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    struct Point
    {
        int32 mOffset = 0;
        ParamValue mValue = 0.0;
    };

    ParamID mId = kNoParamId;
    std::vector<Point> mPoints;
    int32 mCount = 0;
};
}
