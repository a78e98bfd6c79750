#pragma once

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace SolvaneTest
{
// The instrument's description, read once per process with the real loader as the plug-in reads
// it, and the views of it the resource tests share.
class SolvaneResources
{
public:
    static std::string DescriptionPath();
    static std::string ActionsPath();

    // The loader after its one read; its result and error tell whether the read succeeded.
    static const Velmora::WrapperLib::ContentLoader& Loader();
    static bool Loaded();
    // The description the read filled (instrument 0); null when the read failed.
    static const Velmora::WrapperLib::InstrumentParamDesc* Description();

    // The parameters the file itself declares, without those the loader appends.
    static std::vector<const Velmora::WrapperLib::ParameterDescriptor*> FileParameters();
    // The file's parameters that the engine receives as the engine parameter of that name.
    static std::vector<const Velmora::WrapperLib::ParameterDescriptor*> Declaring(const std::string& engineName);
    static bool IsInternal(const Velmora::WrapperLib::ParameterDescriptor* descriptor);

    // The value the engine receives for a normalised plug-in value: a list parameter sends its
    // item's engine value over the list's span, any other parameter its value as it stands.
    static float EngineValueOf(const Velmora::WrapperLib::ParameterDescriptor& descriptor, float normalized);

    // The engine's data outputs and their sizes in bytes: its four current waves (128 floats
    // each) and a value text of 256 characters. They carry no value of their own.
    static const std::map<std::string, std::uint64_t>& DataOutputs();
};
}
