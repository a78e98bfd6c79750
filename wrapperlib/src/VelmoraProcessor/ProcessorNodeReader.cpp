#include "wrapperlib/src/VelmoraProcessor/ProcessorNodeReader.h"

#include "basictools/CLog.h"
#include "basictools/ThrowLogged.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kLogChannel = "description";
constexpr const char* kProcessor = "processor";
}

int CountProcessorNodes(const xml_tools::Node* root)
{
    int count = 0;
    for (const xml_tools::Node* node = root->first_node(kProcessor); node; node = node->next_sibling(kProcessor))
        ++count;
    return count;
}

void ReadProcessorNode(const xml_tools::Node* processor, bool defaultIsMain, std::set<std::string>& namesInFile)
{
    const std::string instance_name = xml_tools::GetRequiredAttribute(processor, "instance");
    const std::string libraryName = xml_tools::GetRequiredAttribute(processor, "libname");
    // Required for compatibility with older files; only the 64-bit folder is used.
    xml_tools::GetRequiredAttribute(processor, "libpath");
    const std::string folder = xml_tools::GetRequiredAttribute(processor, "libpath64");
    const std::string libraryPath = folder + "/" + libraryName + ".so";

    const xml_tools::Attribute* isMainAttribute = processor->first_attribute("is_main");
    const bool isMain = isMainAttribute ? xml_tools::GetAttribute(isMainAttribute, kProcessor) : defaultIsMain;

    if (!namesInFile.insert(instance_name).second)
        VELMORA_THROW_LOGGED(kLogChannel, "Duplicate processor name " + instance_name);
    // The registry is the process's: another instrument's description may have named the same
    // engine already, which is no conflict; the same name for another library is.
    ProcessorDescriptors& registry = *ProcessorDescriptors::GetInstance();
    for (const ProcessorDescriptor& descriptor : registry.GetDescriptors())
    {
        if (descriptor.mProcessorInstanceName != instance_name)
            continue;
        if (descriptor.mLibraryPath != libraryPath)
            VELMORA_THROW_LOGGED(kLogChannel, "Duplicate processor name " + instance_name);
        return;
    }
    if (!registry.AddDescriptor(libraryPath, instance_name, isMain))
        VELMORA_LOG(kLogChannel, CLog::kError, "processor descriptor could not be added", VELMORA_LOG_VALUE(instance_name));
    CLog::GetInstance()->Log(kLogChannel, CLog::kInfo, "Processor : id=", instance_name, ", name=", libraryPath);
}

std::string ChooseMainProcessorInstanceName(const xml_tools::Node* root)
{
    if (CountProcessorNodes(root) == 1)
        return xml_tools::GetRequiredAttribute(root->first_node(kProcessor), "instance");
    const ProcessorDescriptors& registry = *ProcessorDescriptors::GetInstance();
    if (const ProcessorDescriptor* main = registry.FindMain())
        return main->mProcessorInstanceName;
    CLog::GetInstance()->Log(kLogChannel, CLog::kError, "ProcessorDescriptors: main processor not found.");
    return registry.GetDefaultDescriptor().mProcessorInstanceName;
}
}
