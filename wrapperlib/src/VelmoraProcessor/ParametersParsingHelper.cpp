/*
 * Inserts finished parameter descriptors into an InstrumentParamDesc and gives each the next local
 * id of its group. The constructor chooses the group; after SwitchToInternalMode, descriptors go
 * to the internal one. mAllAutomatable carries the ordering rule from one VST insertion to the
 * next, so descriptors must arrive in their intended order.
 */
#include "wrapperlib/src/VelmoraProcessor/ParametersParsingHelper.h"

#include "basictools/ThrowLogged.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamIds.h"

namespace Velmora::WrapperLib
{
ParametersParsingHelper::ParametersParsingHelper(InstrumentParamDesc& description, bool vstMode,
                                                 bool midiHelpersWanted, bool internalMidiAssignmentAllowed,
                                                 bool midiAssignableByDefault)
    : mDescription(description), mVstMode(vstMode), mMidiHelpersWanted(midiHelpersWanted),
      mInternalMidiAssignmentAllowed(internalMidiAssignmentAllowed), mMidiAssignableByDefault(midiAssignableByDefault)
{
    mNodeCounts.max_load_factor(1.0f);
    mNodeCounts.reserve(100);
}

ParametersParsingHelper::~ParametersParsingHelper() = default;

void ParametersParsingHelper::OnParamRead(ParameterDescriptor&, const xml_tools::Node*) {}

void ParametersParsingHelper::AddParamDescriptor(const ParameterDescriptor& descriptor)
{
    // The rvalue overload works on this copy, so the caller's descriptor keeps an empty display
    // name.
    AddParamDescriptor(ParameterDescriptor(descriptor));
}

void ParametersParsingHelper::AddParamDescriptor(ParameterDescriptor&& descriptor)
{
    if (descriptor.mDisplayName.empty())
        descriptor.mDisplayName = descriptor.mName;

    if (mVstMode)
    {
        const bool automatable = (descriptor.mHostFlags & ParameterDescriptor::kCanAutomate) != 0;
        if (!mAllAutomatable && automatable)
            VELMORA_THROW_LOGGED("description", "Parameter " + descriptor.mName +
                                                    " can't be automatable because the previous parameter  is non "
                                                    "automatable.");
        // The flag only falls here: after an automatable and then a non-automatable parameter it
        // is false, and a third, automatable one throws.
        if (mAllAutomatable && !automatable)
            mAllAutomatable = false;
        // The count before the insertion is the new id, so the first VST descriptor gets 0; read
        // it before AddDescriptor.
        const auto localId = static_cast<uint32_t>(mDescription.GetVstParamCount());
        mDescription.AddDescriptor(InstrumentParamDesc::Kind::Vst, std::move(descriptor), localId);
    }
    else
    {
        const auto localId = ParamIds::MakeLocalId(static_cast<uint32_t>(mDescription.GetInternalParamCount()), true);
        mDescription.AddDescriptor(InstrumentParamDesc::Kind::Internal, std::move(descriptor), localId);
    }
}

void ParametersParsingHelper::SwitchToInternalMode()
{
    mVstMode = false;
    mAllAutomatable = true;
}
}
