// The engine library's one export.
#include "engine/src/processor/SolvaneVProcessorFactory.h"

#include <new>

extern "C" __attribute__((visibility("default"))) Velmora::Processor::IProcessorFactory* GetProcessorFactory()
{
    // Every call makes a new factory that the caller owns; null when out of memory.
    return new (std::nothrow) Velmora::Processor::SolvaneVProcessorFactory();
}
