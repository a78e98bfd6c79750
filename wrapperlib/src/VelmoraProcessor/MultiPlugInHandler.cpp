#include "wrapperlib/src/VelmoraProcessor/MultiPlugInHandler.h"

#include "basictools/CLog.h"

namespace Velmora::WrapperLib
{
using namespace Processor;

MultiPlugInHandler::MultiPlugInHandler(std::string name, IProcessorFactory* factory, IProcessorFactory* secondFactory,
                                       std::string libraryPath)
    : PlugInHandler(std::move(name), factory, std::move(libraryPath))
{
    if (secondFactory == nullptr)
        return;
    try
    {
        mSecondProcessor.reset(secondFactory->CreateProcessor());
    }
    catch (...)
    {
        VELMORA_LOG("process", CLog::kError, "ERROR : exception caught while creating the second processor of ",
                    Origin());
    }
}

MultiPlugInHandler::~MultiPlugInHandler()
{
    // A processor is only ever destroyed after Terminate.
    try
    {
        if (mInitialized && mSecondProcessor != nullptr)
            mSecondProcessor->Terminate();
        mSecondProcessor.reset();
    }
    catch (...)
    {
        VELMORA_LOG("process", CLog::kError, "ERROR : exception caught while releasing the second processor of ",
                    Origin());
    }
}

void MultiPlugInHandler::ResetRebufferizer()
{
    PlugInHandler::ResetRebufferizer();
    mSecondRebufferizer.Reset();
}

bool MultiPlugInHandler::Initialize(void*, bool legacyInfo)
{
    if (mProcessor == nullptr)
    {
        CLog::GetInstance()->Log("process", CLog::kError, "Processor has not been initialized");
        return false;
    }
    if (!InitProcessor(mProcessor.get(), mRebufferizer, legacyInfo, true))
        return false;
    if (InitProcessor(mSecondProcessor.get(), mSecondRebufferizer, legacyInfo, false))
        return true;
    // Half a pair is no engine: the first processor is released again.
    TerminateProcessorAndMaps();
    mInitialized = false;
    return false;
}

bool MultiPlugInHandler::Process(VelmoraProcessData* data)
{
    return PlugInHandler::Process(data);
}

bool MultiPlugInHandler::ProcessSecondary(VelmoraProcessData* data)
{
    if (!mInitialized || mSecondProcessor == nullptr || data == nullptr)
        return false;
    // Driven as generation 5: anything older cannot take an engine block.
    if (dynamic_cast<IProcessor_V4*>(mSecondProcessor.get()) == nullptr)
        return false;
    try
    {
        if (data->mParams != nullptr)
            for (std::uint32_t i = 0; i < data->mParamCount; ++i)
                data->mParams[i].mId -= mIndexOffset;
        return ProcessGenerations3To5(mSecondProcessor.get(), mSecondRebufferizer, data);
    }
    catch (...)
    {
        return false;
    }
}

bool MultiPlugInHandler::SetUpProcessing(const float* sampleRate)
{
    bool second = false;
    try
    {
        second = mSecondProcessor != nullptr && sampleRate != nullptr && mSecondProcessor->SetUpProcessing(sampleRate);
    }
    catch (...)
    {
        VELMORA_LOG("init", CLog::kError, "ERROR : exception caught while setting up the second processor of ",
                    Origin());
    }
    const bool first = PlugInHandler::SetUpProcessing(sampleRate);
    const bool reblocker = mSecondRebufferizer.SetBlockSize(mInfo.mBlockSize);
    return second && first && reblocker;
}

bool MultiPlugInHandler::SetHostBlockSize(std::optional<std::uint32_t> frames)
{
    if (!PlugInHandler::SetHostBlockSize(frames))
        return false;
    mSecondRebufferizer.SetFixedHostBlockSize(frames);
    return true;
}

bool MultiPlugInHandler::Terminate()
{
    if (!mInitialized)
        return PlugInHandler::Terminate();
    mSecondRebufferizer.Terminate();
    bool second = true;
    if (mSecondProcessor != nullptr)
    {
        try
        {
            second = mSecondProcessor->Terminate();
        }
        catch (...)
        {
            second = false;
        }
    }
    const bool first = PlugInHandler::Terminate();
    return second && first;
}

IProcessor* MultiPlugInHandler::Route(std::uint32_t& index) const
{
    if (index < static_cast<std::uint32_t>(mIndexOffset))
        return mInitialized ? mProcessor.get() : nullptr;
    index -= static_cast<std::uint32_t>(mIndexOffset);
    return mInitialized ? mSecondProcessor.get() : nullptr;
}

bool MultiPlugInHandler::SetParameter(std::uint32_t index, float value)
{
    IProcessor* p = Route(index);
    try
    {
        return p != nullptr && p->SetParameter(index, value);
    }
    catch (...)
    {
        return false;
    }
}

bool MultiPlugInHandler::GetParameter(std::uint32_t index, float* value)
{
    IProcessor* p = Route(index);
    try
    {
        return p != nullptr && p->GetParameter(index, value);
    }
    catch (...)
    {
        return false;
    }
}

bool MultiPlugInHandler::SetParameterData(std::uint32_t index, const void* data, std::int32_t* size)
{
    IProcessor* p = Route(index);
    try
    {
        return p != nullptr && p->SetParameterData(index, data, size);
    }
    catch (...)
    {
        return false;
    }
}

bool MultiPlugInHandler::GetParameterData(std::uint32_t index, void* data, std::int32_t* size)
{
    IProcessor* p = Route(index);
    try
    {
        return p != nullptr && p->GetParameterData(index, data, size);
    }
    catch (...)
    {
        return false;
    }
}
}
