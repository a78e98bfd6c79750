/*
 * Turns the host-related attributes of a parameter into its host flag set. It first counts the
 * attributes that exclude each other and refuses conflicts, then handles them one after another,
 * mostly by assigning a whole new flag set rather than adding bits. A parameter with none of them
 * keeps the flags its descriptor came with in VST mode and gets none otherwise. The descriptor's
 * name must already be set, since the messages use it.
 */
#include "wrapperlib/src/VelmoraProcessor/ParamHostFlags.h"

#include "basictools/CLog.h"
#include "basictools/ThrowLogged.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Controller/HostDetection.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/DescriptionConstants.h"
#include "wrapperlib/src/VelmoraProcessor/ParamAttributes.h"
#include "wrapperlib/src/VelmoraProcessor/ParamValueForms.h"

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kLogChannel = "description";

#define HOST_FLAGS_FAIL(message) VELMORA_THROW_LOGGED(kLogChannel, (message))

using A = ParamAttributes;
using Flag = ParameterDescriptor::Flag;
using HostFlag = ParameterDescriptor::HostFlag;
}

void ReadParamHostFlags(const ParamAttributes& attributes, ParameterDescriptor& descriptor, bool vstMode,
                        const XMLReadContext::NumericConstants& constants,
                        const std::function<int32_t()>& detectHostKind)
{
    const std::string& name = descriptor.mName;
    int count = 0;
    // These five count by presence, whatever their value, while "automatable" counts only when it
    // reads as 1. So "bypass" with an "automatable" of 1 gives 2 and fails, and "bypass" alone
    // gives 1 and passes.
    for (const A::Index flag : {A::kIsProgramChange, A::kIsMeterValue, A::kMidiCC, A::kBypass, A::kVstNoFlag})
        count += attributes.Has(flag) ? 1 : 0;
    if (attributes.Has(A::kAutomatable) && ParamValueForms::Integer(attributes.Text(A::kAutomatable)) == 1)
        ++count;
    if (count > 1)
        HOST_FLAGS_FAIL(std::string("Attributes ") + A::GetName(A::kVstNoFlag) + ", " + A::GetName(A::kBypass) + ", " +
                        A::GetName(A::kAutomatable) + ", " + A::GetName(A::kMidiCC) + ", and " +
                        A::GetName(A::kIsProgramChange) + " are exclusive.");
    // For an internal parameter a count of 1 is already an error, and the flags a new descriptor
    // starts with are dropped.
    if (!vstMode)
    {
        if (count == 1)
            HOST_FLAGS_FAIL("Internal parameter " + name + " can't have vst flags.");
        descriptor.mHostFlags = 0;
    }

    if (attributes.Has(A::kVstNoFlag))
    {
        if (attributes.Text(A::kVstNoFlag) != "1")
            HOST_FLAGS_FAIL("Useless parameters vstnoflag");
        descriptor.mHostFlags = 0;
    }
    if (attributes.Has(A::kBypass))
    {
        if (attributes.Text(A::kBypass) != "1")
            HOST_FLAGS_FAIL("Useless parameters bypass");
        descriptor.mHostFlags = HostFlag::kCanAutomate | HostFlag::kIsBypass;
    }
    if (attributes.Has(A::kAutomatable))
    {
        // A nonzero value changes no flag and only leaves a notice in the log. For 0, the Studio
        // One branch removes the single automation bit and keeps the others, while the last branch
        // replaces the whole set with read-only.
        if (EvaluateInt32(attributes.Text(A::kAutomatable), constants, name + ": automatable") != 0)
            CLog::GetInstance()->Log(kLogChannel, CLog::kNotice, "Useless parameters CanAutomate for param ", name);
        else if (detectHostKind() == HostDetection::kStudioOne)
            descriptor.mHostFlags &= ~HostFlag::kCanAutomate;
        else
            descriptor.mHostFlags = HostFlag::kIsReadOnly;
    }
    if (attributes.Has(A::kMidiCC))
    {
        // Only the literal text "0" is refused; the value is not used further here, its presence
        // is what hides the parameter.
        if (attributes.Text(A::kMidiCC) == "0")
            HOST_FLAGS_FAIL("Useless parameters IsMidiCCHelper");
        descriptor.mHostFlags = HostFlag::kIsHidden;
    }
    if (attributes.Has(A::kIsMeterValue))
    {
        if (attributes.Text(A::kIsMeterValue) == "0")
            HOST_FLAGS_FAIL("Useless parameters metervalue");
        descriptor.mHostFlags = HostFlag::kIsReadOnly | HostFlag::kIsHidden;
        // A meter shows a value coming out of the engine, so it neither marks the state as
        // modified nor gets stored. ReadParamTag reads the storage attributes after this call, so
        // an explicit "savedinstate" or "savedinpreset" still replaces these settings.
        descriptor.SetFlag(Flag::kDoesNotSetModified, true);
        descriptor.SetFlag(Flag::kSavedInState, false);
        descriptor.SetFlag(Flag::kSavedInPreset, false);
    }
    // A value of 0 is accepted here and leaves the flags as they are.
    if (attributes.Has(A::kIsProgramChange) && xml_tools::GetAttribute(attributes.Get(A::kIsProgramChange), name))
        descriptor.mHostFlags = HostFlag::kIsProgramChange;
}
}
