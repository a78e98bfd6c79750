#pragma once

#include "basictools/SharedLibrary.h"
#include "processorinterface/ProcessorInterface.h"

#include <memory>
#include <string>

namespace Velmora::WrapperLib
{
// The factories of one engine library, owned. Both go before the library that holds their code.
struct ProcessorFactories
{
    std::unique_ptr<Processor::IProcessorFactory> mPreProcessorFactory; // optional
    std::unique_ptr<Processor::IProcessorFactory> mProcessorFactory;

    explicit operator bool() const { return mProcessorFactory != nullptr; }
};

// Loads the engine library at the path into the holder (unloading what it held) and makes its
// factories. Nothing on failure, with an error naming the file on "process": a file that is not
// there or does not load, no factory export, no factory made, or a factory of an interface
// generation outside 1 to 5. Never throws.
ProcessorFactories LoadProcessorLibrary(SharedLibrary& holder, const std::string& path);

// One of a factory's texts (version, vendor, product name), read up to its terminator or its end.
std::string FactoryText(const char (&field)[Processor::kProcessorTextSize]);
}
