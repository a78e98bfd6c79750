#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

#include "basictools/CLog.h"

#include <sstream>

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kLogChannel = "description";
}

bool ProcessorDescriptors::AddDescriptor(const std::string& libraryPath, const std::string& instanceName, bool isMain)
{
    if (libraryPath.empty() || instanceName.empty())
    {
        VELMORA_LOG(kLogChannel, CLog::kError, "empty id or type of descriptor");
        return false;
    }
    mDescriptors.push_back({libraryPath, instanceName, static_cast<int32_t>(mDescriptors.size()), isMain});
    return true;
}

const ProcessorDescriptor& ProcessorDescriptors::GetDescriptorAt(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= mDescriptors.size())
    {
        VELMORA_LOG(kLogChannel, CLog::kError, "parameter not found", VELMORA_LOG_VALUE(index));
        return mDefault;
    }
    return mDescriptors[static_cast<std::size_t>(index)];
}

const ProcessorDescriptor& ProcessorDescriptors::GetDescriptor(const std::string& instanceName) const
{
    for (const ProcessorDescriptor& descriptor : mDescriptors)
    {
        if (descriptor.mProcessorInstanceName == instanceName)
            return descriptor;
    }
    VELMORA_LOG(kLogChannel, CLog::kError, "ProcessorDescriptors: processor not found: ", instanceName);
    return mDefault;
}

const ProcessorDescriptor& ProcessorDescriptors::FindDescriptorByLibrary(const std::string& text) const
{
    for (const ProcessorDescriptor& descriptor : mDescriptors)
    {
        if (descriptor.mLibraryPath.find(text) != std::string::npos)
            return descriptor;
    }
    VELMORA_LOG(kLogChannel, CLog::kError,
                "The processor fullname has not been found in any libpath xml tags for ", text);
    return mDefault;
}

const ProcessorDescriptor* ProcessorDescriptors::FindMain() const
{
    for (const ProcessorDescriptor& descriptor : mDescriptors)
    {
        if (descriptor.mIsMain)
            return &descriptor;
    }
    return nullptr;
}

std::string ProcessorDescriptors::Dump() const
{
    std::ostringstream text;
    for (std::size_t i = 0; i < mDescriptors.size(); ++i)
    {
        const ProcessorDescriptor& descriptor = mDescriptors[i];
        text << "ProcessorDescriptor idx" << i << " Type:" << descriptor.mLibraryPath
             << " Name:" << descriptor.mProcessorInstanceName << " Id:" << descriptor.mProcessorId << "\n";
    }
    return text.str();
}
}
