#include "wrapperlib/src/VelmoraProcessor/ParamTagReader.h"

#include "basictools/CLog.h"
#include "basictools/ThrowLogged.h"
#include "wrapperlib/src/VelmoraProcessor/BlockIndices.h"
#include "wrapperlib/src/VelmoraProcessor/ContentParseContext.h"
#include "wrapperlib/src/VelmoraProcessor/ItemListReader.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

#include <optional>

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kLogChannel = "description";

std::optional<std::string> OptionalAttribute(const xml_tools::Node* node, const char* name)
{
    const xml_tools::Attribute* attribute = node->first_attribute(name);
    if (!attribute)
        return std::nullopt;
    return std::string(attribute->value(), attribute->value_size());
}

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

void ReadEngineBinding(const xml_tools::Node* param, const ParamReadInputs& inputs, ParameterDescriptor& descriptor)
{
    std::string instance = OptionalAttribute(param, "processor_instance").value_or(inputs.mMainProcessorInstance);
    if (instance.empty())
        xml_tools::GetRequiredAttribute(param, "processor_instance");
    const ProcessorDescriptor& processor = ProcessorDescriptors::GetInstance()->GetDescriptor(instance);
    if (processor.mProcessorId < 0)
        VELMORA_THROW_LOGGED(kLogChannel, "Processor name not defined " + instance);
    descriptor.mProcessorIndex = processor.mProcessorId;

    if (const xml_tools::Attribute* transmitted = param->first_attribute("transmittedtoprocessor");
        transmitted && !xml_tools::GetAttribute(transmitted, descriptor.mName))
    {
        descriptor.mSendToEngine = false;
        return;
    }
    const std::string requested = OptionalAttribute(param, "processor_paramname").value_or("SAME_AS_VST_NAME");
    if (requested == "SAME_AS_VST_NAME")
        descriptor.mEngineParamName = descriptor.mName;
    else if (requested == "DONT_TRANSMIT_TO_ENGINE")
    {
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
}

ParameterDescriptor ReadParamTag(const xml_tools::Node* param, ContentParseContext& context,
                                 const ParamReadInputs& inputs)
{
    ParameterDescriptor descriptor;
    const std::string name = xml_tools::GetRequiredAttribute(param, "name");
    descriptor.mName = Joined(inputs.mNamePrefix, inputs.mUnderscore, name);

    std::string displayName = name;
    if (const auto given = OptionalAttribute(param, "display_name"))
        displayName = ReplaceBlockIndices(*given, descriptor.mName, 0);
    if (!inputs.mDisplayNamePrefix.empty())
        displayName = displayName.empty() ? inputs.mDisplayNamePrefix : inputs.mDisplayNamePrefix + " " + displayName;
    descriptor.mDisplayName = std::move(displayName);

    descriptor.mDescriptionText = OptionalAttribute(param, "text_desc").value_or("");
    ReadEngineBinding(param, inputs, descriptor);

    if (HasItemChildren(param))
        ReadParamItems(param, context, descriptor);

    const std::string unit = OptionalAttribute(param, "unit").value_or("");
    descriptor.mUnit = unit == "noUnit" ? std::string() : unit;
    return descriptor;
}
}
