#pragma once

#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <cstdint>
#include <functional>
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
    // The host kind a non-automatable parameter depends on; empty: detected from the running
    // host's executable.
    std::function<int32_t()> mDetectHostKind;
};

// One "param" element as a complete descriptor, in a fixed order: names within their blocks,
// engine binding, data or item values, single id, MIDI assignment, macro roles, host unit,
// value mapping, default and reset values, host flags, unit, storage and loading flags,
// stream, sample objects, RPN scale and real-time MIDI. Attributes of the same name: the last
// one counts; unknown names are ignored. Any error throws CException and ends the read.
ParameterDescriptor ReadParamTag(const xml_tools::Node* param, ContentParseContext& context,
                                 const ParamReadInputs& inputs);
}
