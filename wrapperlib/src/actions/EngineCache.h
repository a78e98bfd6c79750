#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Velmora::WrapperLib
{
// How many ready engines the engine host may keep, per processor and in all, and how many of
// each it makes ahead of use: the actions file's engine_cache element. The engine manager takes
// a copy of the limits when processing is prepared; the action itself follows no parameter.
class EngineCache : public IParamAction, public IParamListener
{
public:
    struct Limits
    {
        uint32_t mMinCount = 0; // engines of the processor kept ready
        uint32_t mMaxCount = 0; // most engines of the processor in slots and cache together
    };
    using LimitTable = std::unordered_map<int32_t, Limits>; // processor id -> limits

    // engine_cache: max_count (required; -1, kept unsigned, means no limit), instrument children
    // with name (any part of a processor's library path), min_count and max_count (each
    // defaulting to what an earlier instrument of that processor set), smooth_transition.
    // Throws CException "Instrument name '<name>' not linked to an audio processor." for a name no
    // library path holds, and the reader errors.
    static std::unique_ptr<EngineCache> Create(const ParamActionArgs& args);
    static std::unique_ptr<EngineCache> Read(xml_tools::Node* element, XMLReadContext& context);

    void ParamChangedNotification(uint32_t, const ParamValue*, uint32_t) override {}

    const LimitTable& GetLimits() const { return mLimits; }
    uint32_t GetTotalLimit() const { return mTotalLimit; }
    bool GetSmoothTransition() const { return mSmoothTransition; }

private:
    LimitTable mLimits;
    uint32_t mTotalLimit = 0;
    bool mSmoothTransition = false;
};
}
