#pragma once

#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

#include <deque>

namespace SolvaneTest
{
// For a test that empties the process-wide engine registry: on leaving, the registry gets back
// the engines it held, under the same ids. Descriptions read earlier in the process are kept for
// later instances (as a host's instances share them), and they name their engines by those ids.
class ProcessorRegistryGuard
{
public:
    ProcessorRegistryGuard() : mSaved(Velmora::WrapperLib::ProcessorDescriptors::GetInstance()->GetDescriptors()) {}
    ~ProcessorRegistryGuard()
    {
        using Velmora::WrapperLib::ProcessorDescriptors;
        ProcessorDescriptors::DestroyInstance();
        for (const auto& descriptor : mSaved)
            ProcessorDescriptors::GetInstance()->AddDescriptor(descriptor.mLibraryPath,
                                                               descriptor.mProcessorInstanceName, descriptor.mIsMain);
    }
    ProcessorRegistryGuard(const ProcessorRegistryGuard&) = delete;
    ProcessorRegistryGuard& operator=(const ProcessorRegistryGuard&) = delete;

private:
    std::deque<Velmora::WrapperLib::ProcessorDescriptor> mSaved;
};
}
