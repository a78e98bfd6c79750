/*
 * Copies three constant texts into the factory's own buffers on construction and makes each
 * processor on the heap.
 */
#include "engine/src/processor/SolvaneVProcessorFactory.h"

#include "engine/src/processor/SolvaneVProcessor.h"

#include <cstdio>
#include <new>

namespace Velmora::Processor
{
SolvaneVProcessorFactory::SolvaneVProcessorFactory() noexcept
{
    // snprintf cuts a text that is too long for its buffer and still terminates it.
    std::snprintf(mVersionText, sizeof(mVersionText), "%s", kVersion);
    std::snprintf(mVendorText, sizeof(mVendorText), "%s", kVendor);
    std::snprintf(mNameText, sizeof(mNameText), "%s", kName);
}

std::int32_t SolvaneVProcessorFactory::GetVersion()
{
    return SolvaneVProcessor::kInterfaceVersion;
}

IProcessor* SolvaneVProcessorFactory::CreateProcessor()
{
    // No exception crosses into the host.
    return new (std::nothrow) SolvaneVProcessor();
}
}
