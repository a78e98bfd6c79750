#include "wrapperlib/src/VelmoraProcessor/LoadProcessorLibrary.h"

#include "basictools/CLog.h"

#include <fstream>

namespace Velmora::WrapperLib
{
using namespace Processor;

namespace
{
void Error(const std::string& text)
{
    CLog::GetInstance()->Log("process", CLog::kError, text);
}

// The generation a factory says its processors have must be one a handler can drive.
bool CheckFactoryGeneration(IProcessorFactory& factory, const char* which, const std::string& path)
{
    const std::int32_t generation = factory.GetVersion();
    if (generation >= 1 && generation <= 5)
        return true;
    Error(std::string("ERROR : the ") + which + " factory reports interface generation " + std::to_string(generation) +
          ", only 1 to 5 can be driven - Path = " + path);
    return false;
}
}

std::string FactoryText(const char (&field)[kProcessorTextSize])
{
    std::size_t length = 0;
    while (length < sizeof(field) && field[length] != '\0')
        ++length;
    return std::string(field, length);
}

ProcessorFactories LoadProcessorLibrary(SharedLibrary& holder, const std::string& path)
{
    try
    {
        if (holder.IsLoaded())
            holder.Release();
        CLog::GetInstance()->Log("process", CLog::kNotice, "Loading PlugIn ", path, "...");
        if (path.empty() || !std::ifstream(path, std::ios::binary).is_open())
        {
            Error("Library not found - Path = " + path);
            return {};
        }
        if (!LoadSharedLibrary(holder, path))
        {
            Error("Library not loaded - Path = " + path + " Error : " + holder.GetErrorText());
            return {};
        }
        CLog::GetInstance()->Log("process", CLog::kInfo, "Loaded.");
        const auto getFactory = holder.GetFunction<GetProcessorFactoryFunction>(kGetProcessorFactoryName);
        const auto getPreFactory = holder.GetFunction<GetProcessorFactoryFunction>(kGetPreProcessorFactoryName);
        if (getFactory == nullptr)
        {
            const std::string reason = holder.GetErrorText().empty()
                                           ? std::string(kGetProcessorFactoryName) + " is not exported"
                                           : holder.GetErrorText();
            Error("Factory Create Error : " + reason + " - Path = " + path);
            return {};
        }
        CLog::GetInstance()->Log("process", CLog::kInfo, "Factory Create Ptr found.");
        ProcessorFactories factories;
        if (getPreFactory != nullptr)
            factories.mPreProcessorFactory.reset(getPreFactory());
        factories.mProcessorFactory.reset(getFactory());
        if (factories.mProcessorFactory == nullptr)
        {
            Error("ERROR : Factory could not be created - Path = " + path);
            return {};
        }
        if (!CheckFactoryGeneration(*factories.mProcessorFactory, "processor", path) ||
            (factories.mPreProcessorFactory != nullptr &&
             !CheckFactoryGeneration(*factories.mPreProcessorFactory, "pre-processor", path)))
            return {};
        CLog::GetInstance()->Log("process", CLog::kInfo, "Factory loaded");
        CLog::GetInstance()->Log("process", CLog::kInfo, " -- Version : ", FactoryText(factories.mProcessorFactory->mVersionText));
        CLog::GetInstance()->Log("process", CLog::kInfo, " -- Vendor  : ", FactoryText(factories.mProcessorFactory->mVendorText));
        CLog::GetInstance()->Log("process", CLog::kInfo, " -- Name    : ", FactoryText(factories.mProcessorFactory->mNameText));
        return factories;
    }
    catch (...)
    {
        Error("ERROR : exception caught - Path = " + path);
        return {};
    }
}
}
