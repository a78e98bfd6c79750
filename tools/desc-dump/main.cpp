// Loads an instrument description file the way the plug-in does and prints what the loader
// built: version, engine processors, constants, item lists, mapping tables, block instances and
// the VST and internal parameters. A refused file prints the loader's error and exits with 1.

#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <string>

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

using namespace Velmora::WrapperLib;

namespace
{
std::string Items(const ParamItemList& list)
{
    std::string text;
    for (std::size_t i = 0; i < list.GetItemCount(); ++i)
    {
        if (i > 0)
            text += ", ";
        text += list.GetItemTexts()[i] + "=" + std::to_string(list.GetProcessorValues()[i]);
    }
    return text;
}

void PrintParameters(const char* group, const InstrumentParamDesc::DescriptorList& descriptors, bool internal)
{
    std::cout << group << " parameters (" << descriptors.size() << "):\n";
    uint32_t index = 0;
    for (const ParameterDescriptor& descriptor : descriptors)
    {
        const uint32_t localId = ParamIds::MakeLocalId(index++, internal);
        if (internal)
            std::cout << "  0x" << std::hex << localId << std::dec;
        else
            std::cout << "  " << localId;
        std::cout << " " << descriptor.mName << " | \"" << descriptor.mDisplayName << "\"";
        if (!descriptor.mUnit.empty())
            std::cout << " unit \"" << descriptor.mUnit << "\"";
        std::cout << " | engine " << descriptor.mProcessorIndex << ":"
                  << (descriptor.mSendToEngine ? descriptor.mEngineParamName : std::string("(not sent)"));
        if (descriptor.mHasItems)
            std::cout << " | " << descriptor.GetItemCount() << " items, default "
                      << (descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue.GetFloat() : 0.0f);
        for (const auto& versioned : descriptor.mVersionedMappings)
            std::cout << " | from " << versioned.mVersion[0] << "." << versioned.mVersion[1] << "."
                      << versioned.mVersion[2] << ": " << versioned.mItemList->GetItemCount() << " items";
        std::cout << "\n";
    }
}
}

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
    {
        std::cerr << "usage: desc-dump FILE.xml\n"
                     "Loads an instrument description as the plug-in does and prints what was read.\n";
        return 2;
    }
    try
    {
        ContentLoader loader(0, {});
        if (loader.Load(argv[1], "") != ContentLoader::kLoaded)
        {
            std::cerr << "desc-dump: " << loader.GetReadError() << "\n";
            return 1;
        }
        const InstrumentParamDesc& description = *InstrumentParamDescArray::GetInstance()->GetEntry(0);
        const auto& version = description.GetVersion();
        std::cout << "version " << int{version[0]} << "." << int{version[1]} << "." << int{version[2]};
        if (!description.GetVersionText().empty())
            std::cout << " (" << description.GetVersionText() << ")";
        std::cout << "\nmain processor \"" << loader.GetMainProcessorInstanceName() << "\"\n"
                  << ProcessorDescriptors::GetInstance()->Dump();

        const ContentParseContext& context = loader.GetParseContext();
        std::cout << "numeric constants:\n";
        for (const auto& [name, value] : context.mNumericConstants)
            std::cout << "  " << name << " = " << value << "\n";
        std::cout << "text constants:\n";
        for (const auto& [name, value] : context.mTextConstants)
            std::cout << "  " << name << " = \"" << value << "\"\n";
        std::cout << "item lists:\n";
        const std::map<std::string, ParamItemList*> lists(context.mItemLists.begin(), context.mItemLists.end());
        for (const auto& [name, list] : lists)
            std::cout << "  " << name << ": " << Items(*list) << "\n";
        std::cout << "blocks:\n";
        for (const ContentLoader::BlockInstance& instance : loader.GetBlockInstances())
            std::cout << "  " << instance.mName << " | \"" << instance.mDisplayName << "\" | engine prefix \""
                      << instance.mProcessorName << "\"\n";
        PrintParameters("VST", description.GetVstDescriptors(), false);
        PrintParameters("internal", description.GetInternalDescriptors(), true);
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "desc-dump: " << error.what() << "\n";
        return 1;
    }
}
