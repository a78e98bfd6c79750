#pragma once

#include "processorinterface/ProcessorInterface.h"

namespace Velmora::Processor
{
// The factory the engine library exports: its texts name the engine and its maker, and it makes
// SolvaneVProcessor instances for the host.
class SolvaneVProcessorFactory final : public IProcessorFactory
{
public:
    static constexpr const char* kVersion = "?.?.?";
    static constexpr const char* kVendor = "Velmora";
    static constexpr const char* kName = "SolvaneV";

    SolvaneVProcessorFactory() noexcept;

    std::int32_t GetVersion() override;
    // Null when the processor cannot be made (out of memory).
    IProcessor* CreateProcessor() override;
};
}
