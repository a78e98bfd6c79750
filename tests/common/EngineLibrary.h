#pragma once

// The engine library, loaded once per suite by path as the engine host loads it. Suites that
// include this define SOLVANE_PROCESSOR_LIBRARY as the built library's path.

#include "basictools/SharedLibrary.h"
#include "processorinterface/ProcessorInterface.h"

#include <memory>
#include <string>

namespace SolvaneTest
{
class EngineLibrary
{
public:
    static EngineLibrary& Get()
    {
        static EngineLibrary library;
        return library;
    }

    bool Loaded() const { return mGetFactory != nullptr; }
    const std::string& Error() const { return mLibrary.GetErrorText(); }
    const SharedLibrary& Library() const { return mLibrary; }
    std::unique_ptr<Velmora::Processor::IProcessorFactory> Factory() const
    {
        return std::unique_ptr<Velmora::Processor::IProcessorFactory>(mGetFactory != nullptr ? mGetFactory() : nullptr);
    }

private:
    EngineLibrary()
    {
        if (mLibrary.LoadLib(SOLVANE_PROCESSOR_LIBRARY))
            mGetFactory = mLibrary.GetFunction<Velmora::Processor::GetProcessorFactoryFunction>(
                Velmora::Processor::kGetProcessorFactoryName);
    }

    SharedLibrary mLibrary;
    Velmora::Processor::GetProcessorFactoryFunction mGetFactory = nullptr;
};
}
