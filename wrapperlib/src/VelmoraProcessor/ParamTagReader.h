#pragma once

#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <string>

namespace Velmora::WrapperLib
{
struct ContentParseContext;

// What the group reader knows about the place of a "param" element.
struct ParamReadInputs
{
    bool mVstMode = true;
    std::string mHostName;
    std::string mNamePrefix;
    std::string mDisplayNamePrefix;
    std::string mProcessorNamePrefix;
    bool mUnderscore = true;
    bool mBlockProcnameNoPrefix = false;
    std::string mMainProcessorInstance;
    bool mInternalMidiAssignmentAllowed = false;
    bool mMidiAssignableByDefault = true;
};

// One "param" element as a descriptor: its name and display name within their blocks, its
// description text and unit, its engine instance and engine parameter name, and its items
// with "default_item". The other parameter attributes (value mappings and defaults, host,
// storage and loading flags, data parameters, MIDI and macro roles) are not read yet: their
// descriptor fields keep the descriptor's defaults.
ParameterDescriptor ReadParamTag(const xml_tools::Node* param, ContentParseContext& context,
                                 const ParamReadInputs& inputs);
}
