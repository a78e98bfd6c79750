#pragma once

#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
// One engine instance declared by the instrument description.
struct ProcessorDescriptor
{
    std::string mLibraryPath;           // the engine library's file, as the description builds it
    std::string mProcessorInstanceName; // the name parameters use to address this engine
    int32_t mProcessorId = -1;          // position in the registry; -1 marks the "not found" record
    bool mIsMain = false;
};
}
