/*
 * Turns an engine_cache element into a table of limits by processor id, a total limit and a flag.
 * Create hands over to Read, which passes each count through AsCount and merges the instrument
 * nodes of one processor into one table entry.
 */
#include "wrapperlib/src/actions/EngineCache.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

#include <cmath>
#include <string>

namespace Velmora::WrapperLib
{
namespace
{
namespace UIBuilderUtils = VeziVarozedOra::DeclarativeUI::UIBuilderUtils;

constexpr const char* kElement = "engine_cache";
constexpr const char* kInstrument = "instrument";
// Counts are unsigned 32-bit numbers; an expression gives any whole number in the int32 or
// uint32 range, so -1 becomes the largest count (no limit).
constexpr double kLowest = -2147483648.0;
constexpr double kHighest = 4294967295.0;

// Drops the fraction, then goes through int64 so that a negative number wraps in a defined way:
// 2.9 gives 2, -1 gives 4294967295. Only the lower bound is tested here; kHighest is handed to the
// attribute reader.
uint32_t AsCount(double value, const char* name)
{
    if (!(value >= kLowest)) // below the range, or not a number
        VELMORA_THROW(std::string(kElement) + ": " + name + " out of range");
    return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(value)));
}

// A double holds each uint32 exactly, so a limit used as a default comes back from AsCount
// unchanged.
double CountAsNumber(uint32_t count)
{
    return static_cast<double>(count);
}
}

std::unique_ptr<EngineCache> EngineCache::Create(const ParamActionArgs& args)
{
    return Read(args.mElement, args.mContext);
}

std::unique_ptr<EngineCache> EngineCache::Read(xml_tools::Node* element, XMLReadContext& context)
{
    auto cache = std::make_unique<EngineCache>();
    cache->mTotalLimit = AsCount(UIBuilderUtils::GetRequiredAttribute<double>("max_count", element, nullptr,
                                                                              context.mNumericConstants, kElement,
                                                                              kHighest),
                                 "max_count");
    UIBuilderUtils::ExpandArrayNodes(
        element, context, kInstrument,
        [&](xml_tools::Node* instrument) {
            const std::string name = UIBuilderUtils::GetAttribute("name", instrument, nullptr, std::string(),
                                                                  context.mTextConstants);
            const ProcessorDescriptor& descriptor = ProcessorDescriptors::GetInstance()->FindDescriptorByLibrary(name);
            // An empty name would be part of any path, so it is refused whatever the lookup
            // returned.
            if (name.empty() || descriptor.mProcessorId < 0)
                VELMORA_THROW("Instrument name '" + name + "' not linked to an audio processor.");
            // The first mention of a processor creates its entry with 0 and 0; a later one changes
            // it. After min_count 2 and max_count 4, a second node with just max_count 6 leaves 2
            // and 6.
            Limits& limits = cache->mLimits[descriptor.mProcessorId];
            limits.mMinCount = AsCount(UIBuilderUtils::GetAttribute<double>("min_count", instrument, nullptr,
                                                                            CountAsNumber(limits.mMinCount),
                                                                            context.mNumericConstants, kHighest),
                                       "min_count");
            limits.mMaxCount = AsCount(UIBuilderUtils::GetAttribute<double>("max_count", instrument, nullptr,
                                                                            CountAsNumber(limits.mMaxCount),
                                                                            context.mNumericConstants, kHighest),
                                       "max_count");
        },
        UIBuilderUtils::kNumericLoopVariables);
    // A missing attribute means no smooth transition.
    const xml_tools::Attribute* smooth = element->first_attribute("smooth_transition");
    cache->mSmoothTransition =
        smooth != nullptr && xml_tools::GetAttributeOrDefault(smooth, kElement, context.mNumericConstants);
    return cache;
}
}
