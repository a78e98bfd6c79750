/*
 * Builds the complete descriptor of one parameter from its XML element. The attributes are
 * collected once, and a chain of small readers then fills one descriptor in place: names, engine
 * binding, value, roles, mapping, default, host flags, storage and loading flags. Later readers
 * depend on what earlier ones stored and may override it, so the order of the calls is part of the
 * behaviour. The inputs carry what the enclosing blocks contribute, such as prefixes and the VST
 * or internal mode, while the context supplies constants and the description. An invalid element
 * ends in a logged exception, and no descriptor is returned.
 */
#include "wrapperlib/src/VelmoraProcessor/ParamTagReader.h"

#include "basictools/CLog.h"
#include "basictools/TextNumbers.h"
#include "basictools/ThrowLogged.h"
#include "vezivarozedora/src/Services/ISamplesManager.h"
#include "wrapperlib/src/Controller/HostDetection.h"
#include "wrapperlib/src/VelmoraProcessor/BlockIndices.h"
#include "wrapperlib/src/VelmoraProcessor/ContentParseContext.h"
#include "wrapperlib/src/VelmoraProcessor/DescriptionConstants.h"
#include "wrapperlib/src/VelmoraProcessor/ItemListReader.h"
#include "wrapperlib/src/VelmoraProcessor/ParamAttributes.h"
#include "wrapperlib/src/VelmoraProcessor/ParamHostFlags.h"
#include "wrapperlib/src/VelmoraProcessor/ParamMappingReader.h"
#include "wrapperlib/src/VelmoraProcessor/ParamMappingRoles.h"
#include "wrapperlib/src/VelmoraProcessor/ParamValueForms.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/actions/FilePathIndexer.h"

#include <cstring>
#include <optional>

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kLogChannel = "description";

#define PARAM_FAIL(message) VELMORA_THROW_LOGGED(kLogChannel, (message))

using A = ParamAttributes;
using Flag = ParameterDescriptor::Flag;

// Data values and path indexes larger than this are refused rather than allocated: every
// parameter object, preset and host state would carry a copy.
constexpr int64_t kMaxDataSize = int64_t{1} << 24;
constexpr int32_t kMaxIndexerPaths = FilePathIndexer::kMaxCapacity;
// A sample path parameter starts with this many zero bytes, whatever its "datasize" says.
constexpr std::size_t kSamplePathSize = 260;

// "osc" and "gain" give "osc_gain" with the underscore and "oscgain" without it. An empty prefix
// adds no underscore. An empty name would leave "osc_", so callers that allow one test for it
// first.
std::string Joined(const std::string& prefix, bool underscore, const std::string& name)
{
    if (prefix.empty())
        return name;
    return underscore ? prefix + "_" + name : prefix + name;
}

bool HasItemChildren(const xml_tools::Node* param)
{
    return param->first_node("item") != nullptr || param->first_node("item_list") != nullptr;
}

// A present 0/1 attribute; the error names the parameter.
bool Boolean(const ParamAttributes& attributes, A::Index index, const ParameterDescriptor& descriptor)
{
    // The attribute must be present; callers check that with Has or go through IsTrue.
    return xml_tools::GetAttribute(attributes.Get(index), descriptor.mName);
}

// A present 0/1 attribute that may also name a numeric constant.
bool BooleanWithConstants(const ParamAttributes& attributes, A::Index index, const ParameterDescriptor& descriptor,
                          const ContentParseContext& context)
{
    return xml_tools::GetAttributeOrDefault(attributes.Get(index), descriptor.mName, context.mNumericConstants);
}

// An absent attribute leaves the flag at the value it already has, be it the descriptor's default
// or the result of an earlier reader.
void SetFlagIfPresent(const ParamAttributes& attributes, A::Index index, uint32_t flag,
                      ParameterDescriptor& descriptor)
{
    if (attributes.Has(index))
        descriptor.SetFlag(flag, Boolean(attributes, index, descriptor));
}

// Has to run first: the full name stored here resolves block references in the other attributes
// and appears in the error messages.
void ReadNames(const ParamAttributes& attributes, const ParamReadInputs& inputs, ParameterDescriptor& descriptor)
{
    if (!attributes.Has(A::kName))
        PARAM_FAIL(xml_tools::MissingAttributeMessage("name"));
    const std::string name = attributes.Text(A::kName);
    descriptor.mName = Joined(inputs.mNamePrefix, inputs.mUnderscore, name);

    // The display name starts from the bare "name", without the block's name prefix. Block
    // references are replaced only in an explicit "display_name".
    std::string displayName = name;
    if (attributes.Has(A::kDisplayName))
        displayName = ReplaceBlockIndices(attributes.Text(A::kDisplayName), descriptor.mName, 0);
    // A prefix of "Osc 1" and a name of "Gain" give "Osc 1 Gain". With an empty display name the
    // prefix stands alone, without a trailing space.
    if (!inputs.mDisplayNamePrefix.empty())
        displayName = displayName.empty() ? inputs.mDisplayNamePrefix : inputs.mDisplayNamePrefix + " " + displayName;
    descriptor.mDisplayName = std::move(displayName);
    descriptor.mDescriptionText = attributes.Text(A::kTextDesc);
}

// Settles which processor the parameter belongs to, whether it is sent to the engine and under
// what name. ReadDataValue and ReadSampleObjects test mSendToEngine, so this must come before
// them.
void ReadEngineBinding(const ParamAttributes& attributes, const ParamReadInputs& inputs,
                       ParameterDescriptor& descriptor)
{
    // The main instance stands in only for an absent attribute. One written as "" is not replaced
    // and fails as missing.
    const std::string instance = attributes.Optional(A::kProcessorInstance).value_or(inputs.mMainProcessorInstance);
    if (instance.empty())
        PARAM_FAIL(xml_tools::MissingAttributeMessage("processor_instance"));
    const ProcessorDescriptor& processor = ProcessorDescriptors::GetInstance()->GetDescriptor(instance);
    // A negative id is how the lookup shows that the name is not known.
    if (processor.mProcessorId < 0)
        PARAM_FAIL("Processor name not defined " + instance);
    descriptor.mProcessorIndex = processor.mProcessorId;

    // Returns before the engine name is set, so "processor_paramname" is not read for a parameter
    // that stays out of the engine.
    if (attributes.Has(A::kTransmittedToProcessor) && !Boolean(attributes, A::kTransmittedToProcessor, descriptor))
    {
        descriptor.mSendToEngine = false;
        return;
    }
    // An absent name means the parameter's full name. For a requested "cutoff" with underscores
    // on, a processor prefix "flt" gives "flt_cutoff"; without one, a name prefix "osc" gives
    // "osc_cutoff", unless the block turns that prefix off, which leaves "cutoff". An empty
    // request yields the prefix alone.
    const std::string requested = attributes.Optional(A::kProcessorParamname).value_or("SAME_AS_VST_NAME");
    if (requested == "SAME_AS_VST_NAME")
        descriptor.mEngineParamName = descriptor.mName;
    else if (requested == "DONT_TRANSMIT_TO_ENGINE")
    {
        // The old spelling is still honoured: it logs a warning and keeps the parameter away from
        // the engine as "transmittedtoprocessor" of 0 does.
        CLog::GetInstance()->Log(kLogChannel, CLog::kWarning,
                                 "DONT_TRANSMIT_TO_ENGINE doesn't exist anymore - set transmittedtoprocessor to 0 for "
                                 "param ",
                                 descriptor.mName);
        descriptor.mSendToEngine = false;
        descriptor.mEngineParamName = requested;
    }
    else if (!inputs.mProcessorNamePrefix.empty())
        descriptor.mEngineParamName = requested.empty() ? inputs.mProcessorNamePrefix
                                                        : Joined(inputs.mProcessorNamePrefix, inputs.mUnderscore, requested);
    else if (!inputs.mBlockProcnameNoPrefix && !inputs.mNamePrefix.empty())
        descriptor.mEngineParamName =
            requested.empty() ? inputs.mNamePrefix : Joined(inputs.mNamePrefix, inputs.mUnderscore, requested);
    else
        descriptor.mEngineParamName = requested;
}

// Gives the parameter a default made of bytes instead of a float. A string takes its length from
// its text, while the other types fill a block of "datasize" bytes.
void ReadDataValue(const ParamAttributes& attributes, const ParamReadInputs& inputs, const ContentParseContext& context,
                   ParameterDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    const std::string type = attributes.Optional(A::kDataInitType).value_or("float");
    if (type == "string")
    {
        if (inputs.mVstMode)
            PARAM_FAIL("Param Data not allowed in vst params " + name);
        // Without "datainitval" the text starts empty.
        const std::string text = attributes.Text(A::kDataInitVal);
        // The length is that of the text without a terminator, and "datasize" is not consulted for
        // strings.
        descriptor.mDefaultValue.SetData(text.data(), text.size());
        return;
    }
    if (inputs.mVstMode)
        PARAM_FAIL("Param Data not allowed in vst params " + name);
    // ReadValues comes here for a type other than "string" only if "datasize" is present. The size
    // may be written with numeric constants.
    const int32_t size = EvaluateInt32(attributes.Text(A::kDataSize), context.mNumericConstants, name + ": datasize");
    // Checked before the buffer below is allocated. A size of 0 is allowed and gives empty data.
    if (size < 0 || size > kMaxDataSize)
        PARAM_FAIL(name + ": datasize " + std::to_string(size) + " must lie between 0 and " +
                   std::to_string(kMaxDataSize) + ".");
    if (attributes.Has(A::kVariableSize) && Boolean(attributes, A::kVariableSize, descriptor))
    {
        // A value whose size can change must stay out of the engine, so the binding has to be
        // settled by now.
        if (descriptor.mSendToEngine)
            PARAM_FAIL(name + ": variablesize param MUST have transmittedtoprocessor=\"0\"");
        descriptor.SetFlag(Flag::kVariableSize, true);
    }

    // The zero fill is the final value when there is no "datainitval", or when the type is neither
    // "float" nor "byte".
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (attributes.Has(A::kDataInitVal) && type == "float")
    {
        // The number is repeated over the whole block: a "datasize" of 16 with a "datainitval" of
        // 0.5 stores four floats of 0.5. A size that is no multiple of 4 would make the last copy
        // run past the end.
        if (size % 4 != 0)
            PARAM_FAIL(name + ": When using datainitval, the datasize should be a multiple of " + "4");
        const float value = ParamValueForms::FiniteFloat(attributes.Text(A::kDataInitVal), name + ": datainitval");
        // Copied with memcpy because the buffer is a string of chars and not an array of floats.
        for (std::size_t at = 0; at < bytes.size(); at += sizeof(value))
            std::memcpy(bytes.data() + at, &value, sizeof(value));
    }
    else if (attributes.Has(A::kDataInitVal) && type == "byte")
    {
        // The range is checked before the cast to char, so that 200 keeps its bit pattern and a
        // value such as 256 is refused instead of being cut to 0.
        const int32_t value = ParamValueForms::Integer(attributes.Text(A::kDataInitVal));
        if (value < 0 || value > 255)
            PARAM_FAIL(name + ": byte datainitval must be between 0 and 255.");
        bytes.assign(bytes.size(), static_cast<char>(value));
    }
    descriptor.mDefaultValue.SetData(bytes.data(), bytes.size());
}

void ReadValues(const xml_tools::Node* param, const ParamAttributes& attributes, const ParamReadInputs& inputs,
                ContentParseContext& context, ParameterDescriptor& descriptor)
{
    // Data comes before items: when an element has both, its item children are not read here. With
    // neither, the descriptor keeps its initial value.
    if (attributes.Text(A::kDataInitType) == "string" || attributes.Has(A::kDataSize))
        ReadDataValue(attributes, inputs, context, descriptor);
    else if (HasItemChildren(param))
        ReadParamItems(param, context, descriptor);
}

void ReadMidiAssignment(const ParamAttributes& attributes, const ParamReadInputs& inputs,
                        ParameterDescriptor& descriptor)
{
    // An explicit attribute wins. Without one, a block that is not assignable by default turns the
    // flag off, and otherwise the descriptor's own default stays.
    if (inputs.mVstMode || inputs.mInternalMidiAssignmentAllowed)
    {
        if (attributes.Has(A::kMidiAssignable))
            descriptor.SetFlag(Flag::kMidiAssignable, Boolean(attributes, A::kMidiAssignable, descriptor));
        else if (!inputs.mMidiAssignableByDefault)
            descriptor.SetFlag(Flag::kMidiAssignable, false);
        return;
    }
    // For an internal parameter the mere presence is an error, even with a value of 0.
    if (attributes.Has(A::kMidiAssignable))
        PARAM_FAIL("An internal parameter cannot be midiassignable : " + descriptor.mName);
    descriptor.SetFlag(Flag::kMidiAssignable, false);
}

// Goes from broad attributes to narrow ones. The first two switch several flags at once, and the
// list at the end then sets single flags, so an explicit "savedinstate" of 1 holds even beside
// "savedinpreffile" of 1.
void ReadStorageFlags(const ParamAttributes& attributes, const ContentParseContext& context,
                      ParameterDescriptor& descriptor)
{
    if (attributes.Has(A::kSavedInPrefFile))
    {
        const bool on = BooleanWithConstants(attributes, A::kSavedInPrefFile, descriptor, context);
        descriptor.SetFlag(Flag::kSavedInPreferencesFile, on);
        // Only a value of 1 brings the side effects. A 0 clears the preferences flag and leaves
        // the other flags as they were.
        if (on)
        {
            descriptor.SetFlag(Flag::kDoesNotSetModified, true);
            descriptor.SetFlag(Flag::kSavedInState, false);
            descriptor.SetFlag(Flag::kSavedInPreset, false);
        }
    }
    // Comes after "savedinpreffile" and can undo part of it: with that at 1 and "notsetmodified"
    // at 0, the parameter marks the state as modified again but stays out of state and preset.
    if (attributes.Has(A::kNotSetModified))
    {
        const bool on = BooleanWithConstants(attributes, A::kNotSetModified, descriptor, context);
        descriptor.SetFlag(Flag::kDoesNotSetModified, on);
        if (on)
        {
            descriptor.SetFlag(Flag::kSavedInState, false);
            descriptor.SetFlag(Flag::kSavedInPreset, false);
        }
    }
    // These attributes have no side effects on other flags, so their order among themselves does
    // not matter.
    const std::pair<A::Index, uint32_t> plain[] = {
        {A::kSavedInState, Flag::kSavedInState},
        {A::kSavedInPreset, Flag::kSavedInPreset},
        {A::kSavedInPresetIfUserChangeMacro, Flag::kSavedInPresetIfMacroChanged},
        {A::kHistoryIgnoreFromUI, Flag::kHistoryIgnoresEditor},
        {A::kHistoryIgnoreFromProcessor, Flag::kHistoryIgnoresEngine},
    };
    for (const auto& [index, flag] : plain)
    {
        if (attributes.Has(index))
            descriptor.SetFlag(flag, BooleanWithConstants(attributes, index, descriptor, context));
    }
}

void ReadLoadingFlags(const ParamAttributes& attributes, ParameterDescriptor& descriptor)
{
    // Must be set before the load optimisation is read, because the check below tests this flag.
    SetFlagIfPresent(attributes, A::kIgnoreOnLoad, Flag::kIgnoreOnLoad, descriptor);
    SetFlagIfPresent(attributes, A::kResetOnLoad, Flag::kResetOnLoad, descriptor);
    if (attributes.Has(A::kEngineListener))
        descriptor.mEngineListener = Boolean(attributes, A::kEngineListener, descriptor);
    if (attributes.Has(A::kCanLoseMessageFromProcessor))
        descriptor.mMayLoseEngineMessages = Boolean(attributes, A::kCanLoseMessageFromProcessor, descriptor);

    const std::string& name = descriptor.mName;
    // Tests the value of "ignoreonload" but is called as soon as a load optimisation attribute is
    // present. An "optimizeload" of 0 beside an "ignoreonload" of 1 is therefore refused too.
    const auto refuseWithIgnoreOnLoad = [&] {
        if (descriptor.HasFlag(Flag::kIgnoreOnLoad))
            PARAM_FAIL(name + ": Can't have " + A::GetName(A::kOptimizeLoad) + " and " + A::GetName(A::kIgnoreOnLoad) +
                       " on a parameter.");
    };
    if (attributes.Has(A::kOptimizeSaveLoad))
    {
        // The combined attribute stands for both single ones, so presence alone is a conflict,
        // whatever the values. The message names the save attribute first if both are there.
        if (attributes.Has(A::kOptimizeSave) || attributes.Has(A::kOptimizeLoad))
            PARAM_FAIL(name + ": Can't have " +
                       A::GetName(attributes.Has(A::kOptimizeSave) ? A::kOptimizeSave : A::kOptimizeLoad) + " if " +
                       A::GetName(A::kOptimizeSaveLoad) + " is present.");
        refuseWithIgnoreOnLoad();
        const bool on = Boolean(attributes, A::kOptimizeSaveLoad, descriptor);
        descriptor.SetFlag(Flag::kOptimizeSave, on);
        descriptor.SetFlag(Flag::kOptimizeLoad, on);
    }
    else
    {
        SetFlagIfPresent(attributes, A::kOptimizeSave, Flag::kOptimizeSave, descriptor);
        if (attributes.Has(A::kOptimizeLoad))
        {
            refuseWithIgnoreOnLoad();
            descriptor.SetFlag(Flag::kOptimizeLoad, Boolean(attributes, A::kOptimizeLoad, descriptor));
        }
    }
    if (attributes.Has(A::kStream))
    {
        // The separate marker tells stream number 0 apart from having no stream.
        descriptor.mHasStream = true;
        descriptor.mStreamNumber = StringToInt(attributes.Text(A::kStream));
    }
    SetFlagIfPresent(attributes, A::kHideOnMono, Flag::kHideOnMono, descriptor);
}

// An absent attribute counts as false, unlike in Boolean, which needs it present.
bool IsTrue(const ParamAttributes& attributes, A::Index index, const ParameterDescriptor& descriptor)
{
    return attributes.Has(index) && Boolean(attributes, index, descriptor);
}

// Replaces the default value with the stored form of a special object. The first attribute that is
// on wins, in the order file indexer, sample object, sample path, and the ones after it are not
// read. Without any of them the default read earlier stays.
void ReadSampleObjects(const ParamAttributes& attributes, ParameterDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    std::string bytes;
    if (IsTrue(attributes, A::kIsFileIndexer, descriptor))
    {
        // Passes -1 to the indexer when no count is given. Only the upper limit is checked here,
        // before the indexer is built.
        const int32_t paths = attributes.Has(A::kIndexerMaxPathsCount)
                                  ? ParamValueForms::Integer(attributes.Text(A::kIndexerMaxPathsCount))
                                  : -1;
        if (paths > kMaxIndexerPaths)
            PARAM_FAIL(name + ": indexer_max_paths_count " + std::to_string(paths) + " is above " +
                       std::to_string(kMaxIndexerPaths) + ".");
        descriptor.SetFlag(Flag::kIsFileIndexer, true);
        descriptor.SetFlag(Flag::kVariableSize, true);
        // The saved form varies in length, so the parameter must already have been kept out of the
        // engine by ReadEngineBinding.
        if (descriptor.mSendToEngine)
            PARAM_FAIL(name + ": file indexer param MUST have transmittedtoprocessor=\"0\"");
        // The default is the text a newly built indexer saves, so that loading it gives back a
        // valid object rather than blank bytes.
        bytes = FilePathIndexer(-1, paths).SaveToString();
    }
    else if (IsTrue(attributes, A::kIsAudioSampleObject, descriptor))
    {
        // Follows the same rules as the file indexer: variable size, not sent to the engine, and a
        // newly made object as the default.
        descriptor.SetFlag(Flag::kIsAudioSampleObject, true);
        descriptor.SetFlag(Flag::kVariableSize, true);
        if (descriptor.mSendToEngine)
            PARAM_FAIL(name + ": audio sample object param MUST have processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
        bytes = ISamplesManager::AudioSample().SaveToString();
    }
    else if (IsTrue(attributes, A::kIsAudioSamplePath, descriptor))
    {
        // A path has a fixed size, so it does not get the variable size flag and may be sent to
        // the engine.
        descriptor.SetFlag(Flag::kIsAudioSamplePath, true);
        bytes.assign(kSamplePathSize, '\0');
    }
    else
        return;
    descriptor.mDefaultValue.SetData(bytes.data(), bytes.size());
}
}

ParameterDescriptor ReadParamTag(const xml_tools::Node* param, ContentParseContext& context,
                                 const ParamReadInputs& inputs)
{
    // Holds pointers into the element, so param must stay alive until this function returns.
    const ParamAttributes attributes(param);
    ParameterDescriptor descriptor;
    ReadNames(attributes, inputs, descriptor);
    ReadEngineBinding(attributes, inputs, descriptor);
    ReadValues(param, attributes, inputs, context, descriptor);
    if (attributes.Has(A::kSingleId))
        descriptor.mSingleId = StringToInt(ReplaceBlockIndices(attributes.Text(A::kSingleId), descriptor.mName, -1));
    ReadMidiAssignment(attributes, inputs, descriptor);
    descriptor.mMidiPrefixName = attributes.Text(A::kMidiPrefixName);
    // Follows ReadValues, because the macro name role requires a data default, and comes before
    // the storage flags, which may override the flags a mapping holder gets.
    ReadParamMappingRoles(attributes, descriptor, context.mNumericConstants);
    descriptor.mHostUnitId = ParamValueForms::Integer(attributes.Text(A::kVstUnitId));
    // Comes after the items, which versioned mappings copy, and before the default value, which
    // may need the mapping for its conversion.
    ReadParamMapping(param, attributes, descriptor, context);
    if (attributes.Has(A::kValueNames))
        ReadParamValueNames(attributes.Text(A::kValueNames), context, descriptor);
    ReadParamDefaultValue(attributes, descriptor, context);
    if (attributes.Has(A::kResetable))
        descriptor.mResetable = Boolean(attributes, A::kResetable, descriptor);
    // Read after the default value, which also sets the reset value. A default of 0.5 with a
    // "resetvalnorm" of 0.25 therefore resets to 0.25.
    if (attributes.Has(A::kResetValNorm))
        descriptor.mResetValue =
            ParamValueForms::FiniteFloat(attributes.Text(A::kResetValNorm), "Param " + descriptor.mName + ": resetvalnorm");
    // The caller may supply its own host detection; otherwise the real one is wrapped. Passing a
    // function instead of a result puts off the detection until an attribute needs it.
    ReadParamHostFlags(attributes, descriptor, inputs.mVstMode, context.mNumericConstants,
                       inputs.mDetectHostKind ? inputs.mDetectHostKind
                                              : std::function<int32_t()>([] { return HostDetection::DetectHostKind(); }));
    const std::string unit = attributes.Text(A::kUnit);
    // "noUnit" and an absent attribute both end as an empty unit.
    descriptor.mUnit = unit == "noUnit" ? std::string() : unit;
    // Follows the host flags on purpose, so that explicit storage attributes have the last word
    // over the settings a meter gets.
    ReadStorageFlags(attributes, context, descriptor);
    ReadLoadingFlags(attributes, descriptor);
    // Comes after the other readers that write the default value, so the object's stored form
    // replaces what they set.
    ReadSampleObjects(attributes, descriptor);
    if (attributes.Has(A::kRpnScaleFactor))
    {
        const float factor =
            ParamValueForms::FiniteFloat(attributes.Text(A::kRpnScaleFactor), "Param " + descriptor.mName + ": rpnscalefactor");
        // A factor of 0 is ignored, and the descriptor keeps the factor it started with.
        if (factor != 0.0f)
            descriptor.mRpnScaleFactor = factor;
    }
    if (attributes.Has(A::kRealtimeMidi))
        descriptor.SetFlag(Flag::kRealTimeMidi, BooleanWithConstants(attributes, A::kRealtimeMidi, descriptor, context));
    return descriptor;
}
}
