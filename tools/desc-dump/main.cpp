// Loads an instrument description file the way the plug-in does and prints what the loader
// built: version, engine processors, constants, item lists, mapping tables, block instances and
// the VST and internal parameters, the file's own and those the loader appends, with their
// defaults, mappings, host flags, storage flags and macro roles. A refused file prints the
// loader's error and exits with 1.

#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

using namespace Velmora::WrapperLib;

namespace
{
// Texts and processor values are paired by index up to GetItemCount, so both sequences need at
// least that many entries. An empty list gives an empty string.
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

// std::hex stays set on a stream once used, so the number is formatted in a local stream and
// std::cout keeps printing decimals. There is no zero padding: 10 gives 0xa.
std::string Hex(uint32_t value)
{
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

std::string Range(const Velmora::MappingTools::MappingDescriptor& mapping)
{
    std::ostringstream text;
    text << "kind " << mapping.GetMappingVariant().GetKind() << " " << mapping.GetMinValue() << ".."
         << mapping.GetMaxValue();
    // A precision of -1 means none is set, and the fine-tune precision is then dropped with it.
    // With 2 and 3 the text ends in "precision 2/3".
    if (mapping.GetPrecision() != -1)
        text << " precision " << mapping.GetPrecision() << "/" << mapping.GetFineTunePrecision();
    if (mapping.IsFlipped())
        text << " flipped";
    return text.str();
}

// Compares against a default-constructed descriptor instead of fixed numbers, so the test follows
// that class's defaults. Fine-tune precision is not compared, since Range shows it only beside a
// set precision.
bool IsDefaultMapping(const Velmora::MappingTools::MappingDescriptor& mapping)
{
    const Velmora::MappingTools::MappingDescriptor linear;
    return mapping.GetMappingVariant().GetKind() == linear.GetMappingVariant().GetKind() &&
           mapping.GetMinValue() == linear.GetMinValue() && mapping.GetMaxValue() == linear.GetMaxValue() &&
           mapping.GetPrecision() == -1 && !mapping.IsFlipped();
}

void PrintParameter(const ParameterDescriptor& descriptor, uint32_t localId, bool internal)
{
    // Internal ids have the top bit set, which hex keeps apart from the index: 0x80000003 would
    // read as 2147483651 in decimal.
    if (internal)
        std::cout << "  " << Hex(localId);
    else
        std::cout << "  " << localId;
    std::cout << " " << descriptor.mName << " | \"" << descriptor.mDisplayName << "\"";
    if (!descriptor.mUnit.empty())
        std::cout << " unit \"" << descriptor.mUnit << "\"";
    std::cout << " | engine " << descriptor.mProcessorIndex << ":"
              << (descriptor.mSendToEngine ? descriptor.mEngineParamName : std::string("(not sent)"));
    const ParamValue& value = descriptor.mDefaultValue;
    // An item parameter's default is printed here as a number, not as the item's text; a default
    // that holds no float shows as 0. The later default output is skipped for these parameters.
    if (descriptor.mHasItems)
        std::cout << " | " << descriptor.GetItemCount() << " items, default " << (value.IsFloat() ? value.GetFloat() : 0.0f);
    for (const auto& versioned : descriptor.mVersionedMappings)
    {
        std::cout << " | from " << versioned.mVersion[0] << "." << versioned.mVersion[1] << "." << versioned.mVersion[2]
                  << ": ";
        // Versioned item lists keep the default mapping; versioned mappings show their own.
        if (versioned.mItemList && IsDefaultMapping(versioned.mMapping))
            std::cout << versioned.mItemList->GetItemCount() << " items";
        else
            std::cout << "mapping " << Range(versioned.mMapping);
    }
    if (!descriptor.mHasItems)
    {
        if (value.IsFloat())
            std::cout << " | default " << value.GetFloat();
        else
            std::cout << " | data " << value.GetSize() << " bytes";
    }
    // A reset value of 0.5 on a parameter that is not resetable counts as the ordinary case and is
    // left out. Either difference prints the value, so a resetable parameter at 0.5 still shows
    // "reset 0.5 resetable".
    if (descriptor.mResetValue != 0.5f || descriptor.mResetable)
        std::cout << " | reset " << descriptor.mResetValue << (descriptor.mResetable ? " resetable" : "");
    // The descriptor's own mapping appears only when no versioned entry was printed above and it
    // differs from the default. A line with neither "from" nor "mapping" therefore has the default
    // mapping.
    if (descriptor.mVersionedMappings.empty() && !IsDefaultMapping(descriptor.mMapping))
        std::cout << " | mapping " << Range(descriptor.mMapping);
    std::cout << " | host " << Hex(static_cast<uint32_t>(descriptor.mHostFlags)) << " | flags " << Hex(descriptor.mFlags);
    if (descriptor.mMappingRoles != 0)
        std::cout << " | roles " << Hex(descriptor.mMappingRoles);
    std::cout << "\n";
}

// The 2,080 MIDI controller helpers show as their first and last parameter around a count.
void PrintParameters(const char* group, const InstrumentParamDesc::DescriptorList& descriptors, bool internal)
{
    std::cout << group << " parameters (" << descriptors.size() << "):\n";
    const std::string helperStem = "MIDI CC helper ";
    const std::string lastHelper = "MIDI CC helper 129 [16]";
    uint32_t index = 0;
    uint32_t hiddenHelpers = 0;
    for (const ParameterDescriptor& descriptor : descriptors)
    {
        // The index advances before a helper can be skipped, so hidden helpers still use up their
        // ids. With 10 parameters ahead of the 2,080 helpers, the first helper prints as 10 and
        // the last as 2089, with 2,078 counted between them.
        const uint32_t localId = ParamIds::MakeLocalId(index++, internal);
        // Comparing from position 0 is valid for names shorter than the stem too; they just
        // compare unequal.
        const bool helper = descriptor.mName.compare(0, helperStem.size(), helperStem) == 0;
        if (helper && descriptor.mName != "MIDI CC helper 0 [1]" && descriptor.mName != lastHelper)
        {
            ++hiddenHelpers;
            continue;
        }
        // The count is printed just before the last helper, so the summary sits between the two
        // helpers that are shown.
        if (descriptor.mName == lastHelper && hiddenHelpers > 0)
            std::cout << "  ... " << hiddenHelpers << " more MIDI CC helpers ...\n";
        PrintParameter(descriptor, localId, internal);
    }
}

void PrintControllers(const InstrumentParamDesc& description)
{
    std::cout << "host controllers:";
    for (const auto& [controller, localId] : description.GetHostControllerMap())
        std::cout << " " << controller << "=" << localId;
    std::cout << "\nchannel controllers: " << description.GetChannelControllerMap().size() << "\n";
}
}

int main(int argc, char** argv)
{
    // The argument count is tested first so that argv[1] is read only when it exists. Help and
    // wrong usage both return 2, which scripts can tell from the 1 of a file that failed to load.
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
    {
        std::cerr << "usage: desc-dump FILE.xml\n"
                     "Loads an instrument description as the plug-in does and prints what was read.\n";
        return 2;
    }
    try
    {
        // The loader has to live until the printing is done: the main processor name, parse
        // context and block instances are all asked of it after the load.
        ContentLoader loader(0, {});
        if (loader.Load(argv[1], "") != ContentLoader::kLoaded)
        {
            std::cerr << "desc-dump: " << loader.GetReadError() << "\n";
            return 1;
        }
        // Entry 0 of the shared array is read only after Load has returned kLoaded, because the
        // dereference needs a filled slot.
        const InstrumentParamDesc& description = *InstrumentParamDescArray::GetInstance()->GetEntry(0);
        const auto& version = description.GetVersion();
        // The int conversion makes each part print as a number even if it is stored as a byte,
        // which a stream would write as a character.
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
        // Copying into a std::map puts the lists in name order whatever order the context's
        // container has, so two dumps can be compared line by line. Only the pointers are copied,
        // not the lists.
        const std::map<std::string, ParamItemList*> lists(context.mItemLists.begin(), context.mItemLists.end());
        for (const auto& [name, list] : lists)
            std::cout << "  " << name << ": " << Items(*list) << "\n";
        std::cout << "blocks:\n";
        for (const ContentLoader::BlockInstance& instance : loader.GetBlockInstances())
            std::cout << "  " << instance.mName << " | \"" << instance.mDisplayName << "\" | engine prefix \""
                      << instance.mProcessorName << "\"\n";
        // The last argument has to match the list passed, since it decides both how local ids are
        // made and whether they print in decimal or hex.
        PrintParameters("VST", description.GetVstDescriptors(), false);
        PrintParameters("internal", description.GetInternalDescriptors(), true);
        PrintControllers(description);
        // The count is tested before back(), which is undefined on an empty list. The name must
        // stay the same as lastHelper in PrintParameters; if the last VST parameter has another
        // name, no first helper index is printed.
        if (description.GetVstParamCount() > 0 &&
            description.GetVstDescriptors().back().mName == "MIDI CC helper 129 [16]")
            std::cout << "first MIDI CC helper: " << description.GetFirstMIDICCHelperVstIndex() << "\n";
        return 0;
    }
    catch (const std::exception& error)
    {
        // Exceptions end with the same exit code as a refused file. Text already sent to standard
        // output stays there, so a failing run can leave a partial dump.
        std::cerr << "desc-dump: " << error.what() << "\n";
        return 1;
    }
}
