#pragma once

#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "basictools/xml_tools.h"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace Velmora::WrapperLib
{
class InstrumentParamDesc;

// The reading context of one parameter group: which group is read, the root flags that
// govern MIDI assignment, and the insertion of finished descriptors with the rule that every
// host-automatable parameter of the VST group comes before the first one that is not.
class ParametersParsingHelper
{
public:
    ParametersParsingHelper(InstrumentParamDesc& description, bool vstMode, bool midiHelpersWanted,
                            bool internalMidiAssignmentAllowed, bool midiAssignableByDefault);
    virtual ~ParametersParsingHelper();
    ParametersParsingHelper(const ParametersParsingHelper&) = delete;
    ParametersParsingHelper& operator=(const ParametersParsingHelper&) = delete;

    // Called after a "param" element is read, before its descriptor is inserted.
    virtual void OnParamRead(ParameterDescriptor& descriptor, const xml_tools::Node* param);

    // Inserts into the VST or internal descriptors with the next local id of that group.
    // Throws CException when an automatable VST parameter follows a non-automatable one, and
    // the description's own error for a duplicate name.
    void AddParamDescriptor(const ParameterDescriptor& descriptor);
    void AddParamDescriptor(ParameterDescriptor&& descriptor);

    // Back to the start for the internal group.
    void SwitchToInternalMode();

    void SetNodeCount(const std::string& key, std::size_t count) { mNodeCounts[key] = count; }
    void SetMainProcessorInstanceName(std::string name) { mMainProcessorInstanceName = std::move(name); }

    InstrumentParamDesc& GetDescription() const { return mDescription; }
    bool IsVstMode() const { return mVstMode; }
    bool AreMidiHelpersWanted() const { return mMidiHelpersWanted; }
    bool IsInternalMidiAssignmentAllowed() const { return mInternalMidiAssignmentAllowed; }
    bool IsMidiAssignableByDefault() const { return mMidiAssignableByDefault; }
    const std::string& GetMainProcessorInstanceName() const { return mMainProcessorInstanceName; }

private:
    InstrumentParamDesc& mDescription;
    std::unordered_map<std::string, std::size_t> mNodeCounts;
    bool mVstMode;
    bool mMidiHelpersWanted;
    bool mAllAutomatable = true;
    bool mInternalMidiAssignmentAllowed;
    bool mMidiAssignableByDefault;
    std::string mMainProcessorInstanceName;
};
}
