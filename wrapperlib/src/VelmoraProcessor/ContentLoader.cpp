#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/Resources.h"
#include "basictools/ThrowLogged.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/pathutils.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/BlockIndices.h"
#include "wrapperlib/src/VelmoraProcessor/DescriptionConstants.h"
#include "wrapperlib/src/VelmoraProcessor/ItemListReader.h"
#include "wrapperlib/src/VelmoraProcessor/MappingTableReader.h"
#include "wrapperlib/src/VelmoraProcessor/ParamTagReader.h"
#include "wrapperlib/src/VelmoraProcessor/ParametersParsingHelper.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorNodeReader.h"
#include "wrapperlib/src/VelmoraProcessor/ReservedParameters.h"

#include <algorithm>
#include <set>
#include <cctype>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace Velmora::WrapperLib
{
namespace
{
using xml_tools::ForEachChildElement;
using xml_tools::IsNamed;
using xml_tools::NameOf;
using xml_tools::OptionalAttribute;

constexpr const char* kLogChannel = "description";

// Room the reserved and automatic parameters need beyond those of the file.
constexpr uint64_t kReservedVstParams = ReservedParameters::kVstReservedCount;
constexpr uint64_t kReservedVstParamsWithMidiHelpers = ReservedParameters::kVstReservedCountWithMidiHelpers;
constexpr uint64_t kAutomaticInternalParams = ReservedParameters::kAutomaticInternalCount;
// A group's local ids and the block instances read for it must fit one slot's id range.
constexpr uint64_t kMaxGroupEntries = ParamIds::kSlotStride;

#define LOADER_FAIL(message) VELMORA_THROW_LOGGED(kLogChannel, (message))

bool OptionalBool(const xml_tools::Node* node, const char* name, bool fallback)
{
    const xml_tools::Attribute* attribute = node->first_attribute(name);
    return attribute ? xml_tools::GetAttribute(attribute, NameOf(node)) : fallback;
}

[[noreturn]] void ThrowRequiredNode(const std::string& name)
{
    LOADER_FAIL("Node (" + name + ") required not defined ");
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The standard stoul on the 32-bit unsigned long of the files' home platform: leading blanks
// skipped, an optional sign, trailing text ignored.
uint32_t Stoul32(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
        throw std::invalid_argument("invalid stoul argument");
    uint64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
    {
        value = value * 10 + static_cast<uint64_t>(text[at] - '0');
        if (value > std::numeric_limits<uint32_t>::max())
            throw std::out_of_range("stoul argument out of range");
    }
    const auto result = static_cast<uint32_t>(value);
    return negative ? static_cast<uint32_t>(0u - result) : result;
}

std::string Join(const std::string& prefix, bool separated, const char* separator, const std::string& name)
{
    if (prefix.empty())
        return name;
    return separated ? prefix + separator + name : prefix + name;
}

std::string CanonicalOrSame(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return error ? path : canonical.string();
}

const std::pair<const char*, int32_t> kHostControllerParams[] = {
    {"VST3_PitchBend", 129},           {"VST3_AfterTouch", 128},        {"VST3_CtrlSustainOnOff", 64},
    {"VST3_CtrlSustenutoOnOff", 66},   {"VST3_CtrlSoftPedalOnOff", 67}, {"VST3_CtrlExpression", 11},
    {"VST3_CtrlModWheel", 1},          {"VST3_CtrlBreath", 2},          {"VST3_CtrlAllNotesOff", 123},
    {"VST3_CtrlAllSoundsOff", 120},    {"VST3_CtrlOmniModeOff", 124},   {"VST3_CtrlOmniModeOn", 125},
    {"VST3_CtrlPolyModeOnOff", 126},   {"VST3_CtrlPolyModeOn", 127},
};
static_assert(std::size(kHostControllerParams) == 14);
}

// Makes an included file the current one for the scope; a file already being read would
// include itself, endlessly.
class IncludeScope
{
public:
    IncludeScope(ContentParseContext& context, const std::string& canonicalPath)
        : mContext(context), mSavedPath(context.mCurrentFilePath)
    {
        const auto& stack = context.mIncludeStack;
        if (std::find(stack.begin(), stack.end(), canonicalPath) != stack.end())
            VELMORA_THROW_LOGGED(kLogChannel, "xml file '" + canonicalPath + "' includes itself.");
        context.mIncludeStack.push_back(canonicalPath);
        context.mCurrentFilePath = canonicalPath;
    }
    ~IncludeScope()
    {
        mContext.mIncludeStack.pop_back();
        mContext.mCurrentFilePath = mSavedPath;
    }
    IncludeScope(const IncludeScope&) = delete;
    IncludeScope& operator=(const IncludeScope&) = delete;

private:
    ContentParseContext& mContext;
    std::string mSavedPath;
};

ContentLoader::ContentLoader(uint32_t instrumentIndex, std::vector<std::string> midiControllerNames)
    : mInstrumentIndex(instrumentIndex), mMidiControllerNames(std::move(midiControllerNames))
{
    mContext.mLoader = this;
    mContext.mDescription = InstrumentParamDescArray::GetInstance()->GetEntry(instrumentIndex);
}

ContentLoader::~ContentLoader() = default;

void ContentLoader::ReadAdditionalContent(ContentParseContext&) {}

std::unique_ptr<ParametersParsingHelper> ContentLoader::CreateParametersParsingHelper(
    InstrumentParamDesc& description, bool vstMode, bool midiHelpersWanted, bool internalMidiAssignmentAllowed,
    bool midiAssignableByDefault)
{
    return std::make_unique<ParametersParsingHelper>(description, vstMode, midiHelpersWanted,
                                                     internalMidiAssignmentAllowed, midiAssignableByDefault);
}

uint32_t ContentLoader::ReadContent(const std::string& hostName)
{
    mHostName = hostName;
    mContext.mCurrentFilePath = mPath;
    mReadError.clear();
    mBlockInstances.clear();
    CTiming timer("Read Parameter XML " + FileNameOf(mPath));
    CLog& log = *CLog::GetInstance();
    try
    {
        // The instrument's entry exists whatever the read gives: callers look it up by index.
        InstrumentParamDescArray::GetInstance()->EnsureEntry(mInstrumentIndex);
        if (mPath.empty())
        {
            mReadError = "[XML] File not initialized, unlock and exit.";
            log.Log(kLogChannel, CLog::kNotice, mReadError);
            return kFailed;
        }
        InstrumentParamDesc& description =
            InstrumentParamDescArray::GetInstance()->EnsureEntryForFile(mInstrumentIndex, mPath);
        mContext.mDescription = &description;
        log.Log(kLogChannel, CLog::kNotice, "Parsing processor contents file ", mPath);

        auto document = std::make_unique<xml_tools::Document>();
        std::string text;
        mRoot = xml_tools::GetRootNode(mPath, *document, text);
        if (!mRoot)
            ThrowRequiredNode(xml_tools::kRootNodeName);
        mContext.mIncludeStack.assign(1, CanonicalOrSame(mPath));

        ReadRootAttributes(description);
        if (mInstrumentIndex == 0)
            ReadProcessors();
        mMainProcessorInstanceName = ChooseMainProcessorInstanceName(mRoot);

        mContext.mNumericConstants.clear();
        mContext.mDescription = &description;
        if (!ParseConstants(mRoot, mContext))
            LOADER_FAIL("[Param XML] Couldn't parse constants node.");
        ReadItemLists(mRoot, mContext, true);
        ReadMappingTables(mRoot, description);
        ReadAdditionalContent(mContext);
        ReadParameterGroups(description);

        mRoot = nullptr;
        document.reset();
        log.Log(kLogChannel, CLog::kInfo, "[XML] Check Internal Params Mandatory.");
        std::string failure;
        const bool complete = CheckVelmoraMandatoryParameterDescriptors(failure);
        mContext.mIncludedFiles.clear();
        mContext.mIncludeStack.clear();
        if (!complete)
        {
            mReadError = "[XML] CheckVelmoraMandatoryParameterDescriptors failed, exit. " + failure;
            log.Log(kLogChannel, CLog::kNotice, "[XML] CheckVelmoraMandatoryParameterDescriptors failed, exit.", mPath);
            return kFailed;
        }
        return kLoaded;
    }
    catch (const std::exception& error)
    {
        mReadError = "[XML] Error on parse file " + mPath + " : " + error.what();
        log.Log(kLogChannel, CLog::kError, mReadError);
    }
    catch (...)
    {
        mReadError = "[XML] Error on parse file " + mPath;
        log.Log(kLogChannel, CLog::kError, mReadError);
    }
    mRoot = nullptr;
    mHelper = nullptr;
    mContext.mIncludedFiles.clear();
    mContext.mIncludeStack.clear();
    mContext.mCurrentFilePath = mPath;
    return kFailed;
}

void ContentLoader::ReadRootAttributes(InstrumentParamDesc& description)
{
    int version[3] = {0, 0, 0};
    xml_tools::ReadVersion(mRoot, version[0], version[1], version[2]);
    const char* const partNames[3] = {"major", "minor", "bugfix"};
    for (int i = 0; i < 3; ++i)
    {
        if (version[i] > 127)
            LOADER_FAIL(std::string("Version ") + partNames[i] + " should be inferior to 127");
        // A version part is stored in a byte; a negative one would turn into a large number.
        if (version[i] < 0)
            LOADER_FAIL(std::string("Version ") + partNames[i] + " should not be negative");
    }
    description.SetVersion(static_cast<uint8_t>(version[0]), static_cast<uint8_t>(version[1]),
                           static_cast<uint8_t>(version[2]));
    description.SetVersionText(OptionalAttribute(mRoot, "instrument_version_generated").value_or(""));
    mTonariumParams = OptionalBool(mRoot, "tonarium_params", true);
    mAllowAssignableInternalParam = OptionalBool(mRoot, "allow-assignable-internal-param", false);
    mMidiAssignableByDefault = OptionalBool(mRoot, "midi-assignable-by-default", true);
}

void ContentLoader::ReadProcessors()
{
    const bool defaultIsMain = CountProcessorNodes(mRoot) == 1;
    std::set<std::string> names;
    for (const xml_tools::Node* processor = mRoot->first_node("processor"); processor;
         processor = processor->next_sibling("processor"))
        ReadProcessorNode(processor, defaultIsMain, names);
}

void ContentLoader::ReadParameterGroups(InstrumentParamDesc& description)
{
    const auto onlyGroup = [this](const char* name) {
        const xml_tools::Node* group = mRoot->first_node(name);
        if (!group)
            ThrowRequiredNode(name);
        if (group->next_sibling(name))
            LOADER_FAIL(std::string("Only one ") + name + " node is allowed");
        return group;
    };
    const xml_tools::Node* vst = onlyGroup("vst");
    const xml_tools::Node* internal = onlyGroup("internal");

    const bool midiHelpersWanted = mInstrumentIndex == 0;
    std::unique_ptr<ParametersParsingHelper> helper = CreateParametersParsingHelper(
        description, true, midiHelpersWanted, mAllowAssignableInternalParam, mMidiAssignableByDefault);
    helper->SetMainProcessorInstanceName(mMainProcessorInstanceName);
    mHelper = helper.get();

    const uint64_t vstCount = CountParameterNodes(vst).mParams;
    const uint64_t internalCount = CountParameterNodes(internal).mParams;
    const uint64_t vstReserve = vstCount + (midiHelpersWanted ? kReservedVstParamsWithMidiHelpers : kReservedVstParams);
    const uint64_t internalReserve = internalCount + kAutomaticInternalParams;
    if (vstReserve > kMaxGroupEntries)
        LOADER_FAIL("Too many parameters in vst: " + std::to_string(vstCount));
    if (internalReserve > kMaxGroupEntries)
        LOADER_FAIL("Too many parameters in internal: " + std::to_string(internalCount));
    description.ReserveNames(static_cast<std::size_t>(vstReserve + internalReserve));

    ReadAndInsertParamsTags(vst, mHostName, Prefixes{});

    CLog& log = *CLog::GetInstance();
    if (mInstrumentIndex == 0 && log.IsEnabled("parameters", CLog::kInfo))
    {
        std::ostringstream list;
        list << "VST Parameters:\n";
        uint32_t index = 0;
        for (const ParameterDescriptor& descriptor : description.GetVstDescriptors())
        {
            if ((descriptor.mHostFlags & ParameterDescriptor::kCanAutomate) == 0)
                break;
            list << index++ << ": " << descriptor.mName << "\n";
        }
        log.Log("parameters", CLog::kInfo, list.str());
    }

    RegisterMidiControllerParams(description);
    log.Log(kLogChannel, CLog::kInfo, "[XML] Init Vst Reserved parameters.");
    InitVstReservedParameters(*helper, midiHelpersWanted);
    log.Log(kLogChannel, CLog::kInfo, "[XML] Init Vst Reserved parameters done.");

    helper->SwitchToInternalMode();
    ReadAndInsertParamsTags(internal, mHostName, Prefixes{});
    AddAutomaticInternalParameters(*helper);
    mHelper = nullptr;
}

ContentLoader::NodeCount ContentLoader::CountParameterNodes(const xml_tools::Node* node)
{
    NodeCount total;
    const auto checkLimits = [&total, node] {
        if (total.mParams > kMaxGroupEntries)
            LOADER_FAIL("Too many parameters under " + NameOf(node) + ": more than " + std::to_string(kMaxGroupEntries));
        if (total.mBlockInstances > kMaxGroupEntries)
            LOADER_FAIL("Too many block instances under " + NameOf(node) + ": more than " +
                        std::to_string(kMaxGroupEntries));
    };
    ForEachChildElement(node, [&](const xml_tools::Node* child) {
        if (IsNamed(child, "param"))
            ++total.mParams;
        else if (IsNamed(child, "block"))
        {
            const std::string name = OptionalAttribute(child, "name").value_or("");
            const int32_t count = EvaluateInt32(xml_tools::GetRequiredAttribute(child, "nbblock"),
                                                mContext.mNumericConstants, "Bad nbblock in block " + name);
            if (count < 0)
                LOADER_FAIL("Bad nbblock in block " + name + ": " + std::to_string(count));
            const NodeCount inner = CountParameterNodes(child);
            total.mParams += static_cast<uint64_t>(count) * inner.mParams;
            total.mBlockInstances += static_cast<uint64_t>(count) * (1 + inner.mBlockInstances);
        }
        else if (IsNamed(child, "xmlfile_parameters"))
        {
            std::string canonicalPath;
            const xml_tools::Node* root = LoadIncludedFile(child, canonicalPath);
            IncludeScope scope(mContext, canonicalPath);
            ParseConstants(root, mContext);
            const NodeCount inner = CountParameterNodes(root);
            total.mParams += inner.mParams;
            total.mBlockInstances += inner.mBlockInstances;
        }
        checkLimits();
    });
    std::string key = NameOf(node);
    if (const auto name = OptionalAttribute(node, "name"))
        key += ":" + *name;
    mHelper->SetNodeCount(key, static_cast<std::size_t>(total.mParams));
    return total;
}

void ContentLoader::ReadAndInsertParamsTags(const xml_tools::Node* node, const std::string& hostName,
                                            const Prefixes& prefixes)
{
    CLog& log = *CLog::GetInstance();
    log.Log(kLogChannel, CLog::kInfo, "ReadAndInsertParamsTags ", NameOf(node), ", inBlockNodeName:", prefixes.mName);
    ForEachChildElement(node, [&](const xml_tools::Node* child) {
        if (IsNamed(child, "param"))
        {
            ParamReadInputs inputs;
            inputs.mVstMode = mHelper->IsVstMode();
            inputs.mHostName = hostName;
            inputs.mNamePrefix = prefixes.mName;
            inputs.mDisplayNamePrefix = prefixes.mDisplayName;
            inputs.mProcessorNamePrefix = prefixes.mProcessorName;
            inputs.mUnderscore = prefixes.mUnderscore;
            inputs.mBlockProcnameNoPrefix = prefixes.mBlockProcnameNoPrefix;
            inputs.mMainProcessorInstance = mMainProcessorInstanceName;
            inputs.mInternalMidiAssignmentAllowed = mAllowAssignableInternalParam;
            inputs.mMidiAssignableByDefault = mMidiAssignableByDefault;
            ParameterDescriptor descriptor = ReadParamTag(child, mContext, inputs);
            if (descriptor.mName == "PluginEnabled")
                log.Log(kLogChannel, CLog::kWarning,
                        "Deprecated mandatory parameter PluginEnabled found in xml parameters file, consider removing "
                        "it.");
            mHelper->OnParamRead(descriptor, child);
            mHelper->AddParamDescriptor(std::move(descriptor));
        }
        else if (IsNamed(child, "block"))
            ExpandBlock(child, hostName, prefixes);
        else if (IsNamed(child, "xmlfile_parameters"))
            ReadIncludedParams(child);
        else if (!IsNamed(child, "constants") && !IsNamed(child, "item_list") && !IsNamed(child, "mapping-table"))
            LOADER_FAIL("Node not enabled " + NameOf(child) + " under parent " + NameOf(node));
    });
}

void ContentLoader::ExpandBlock(const xml_tools::Node* block, const std::string& hostName, const Prefixes& prefixes)
{
    const std::string name = xml_tools::GetRequiredAttribute(block, "name");
    const int32_t count = EvaluateInt32(xml_tools::GetRequiredAttribute(block, "nbblock"), mContext.mNumericConstants,
                                        "Bad nbblock in block " + name);
    if (count < 0)
        LOADER_FAIL("Bad nbblock in block " + name + ": " + std::to_string(count));
    const auto firstBlockText = OptionalAttribute(block, "firstblock");
    const uint64_t firstBlock = firstBlockText ? Stoul32(*firstBlockText) : 1;
    const bool underscore = OptionalBool(block, "underscore", true);
    const bool noPrefix = OptionalBool(block, "block_procname_no_prefix", false);

    const ParamItemList* names = nullptr;
    const ParamItemList* displayNames = nullptr;
    if (const auto listName = OptionalAttribute(block, "name_list"))
        names = &GetBlockItemList(mContext, *listName, name, count);
    if (const auto listName = OptionalAttribute(block, "display_name_list"))
        displayNames = &GetBlockItemList(mContext, *listName, name, count);
    const std::string processorName = OptionalAttribute(block, "block_procname").value_or("");
    const auto displayTemplate = OptionalAttribute(block, "display_name");

    for (int32_t i = 0; i < count; ++i)
    {
        const std::string suffix = count == 1 ? std::string() : std::to_string(firstBlock + static_cast<uint64_t>(i));
        const std::string k = std::to_string(i + 1);

        std::string baseName;
        if (const auto given = OptionalAttribute(block, "block" + k + "_name"))
            baseName = *given;
        else if (names)
            baseName = names->GetItemTexts()[static_cast<std::size_t>(i)];
        else
            baseName = name + suffix;
        const std::string fullName = Join(prefixes.mName, prefixes.mUnderscore, "_", baseName);

        std::string displayName;
        if (const auto given = OptionalAttribute(block, "block" + k + "_displayname"))
            displayName = ReplaceBlockIndices(*given, fullName, 0);
        else if (displayNames)
            displayName = displayNames->GetItemTexts()[static_cast<std::size_t>(i)];
        else if (displayTemplate)
        {
            displayName = ReplaceBlockIndices(*displayTemplate, fullName, 0);
            if (!displayName.empty())
                displayName += suffix;
        }
        else
            displayName = baseName;

        Prefixes inner;
        inner.mName = fullName;
        inner.mDisplayName = Join(prefixes.mDisplayName, prefixes.mUnderscore, " ", displayName);
        inner.mProcessorName = Join(prefixes.mProcessorName, prefixes.mUnderscore, "_",
                                    processorName.empty() ? std::string() : processorName + suffix);
        inner.mUnderscore = underscore;
        inner.mBlockProcnameNoPrefix = noPrefix;
        mBlockInstances.push_back({inner.mName, inner.mDisplayName, inner.mProcessorName});
        ReadAndInsertParamsTags(block, hostName, inner);
    }
}

void ContentLoader::ReadIncludedParams(const xml_tools::Node* include)
{
    std::string canonicalPath;
    const xml_tools::Node* root = LoadIncludedFile(include, canonicalPath);
    IncludeScope scope(mContext, canonicalPath);
    ParseConstants(root, mContext);
    ReadItemLists(root, mContext, false);
    ReadMappingTables(root, *mContext.mDescription);
    ReadAndInsertParamsTags(root, std::string(), Prefixes{});
}

const xml_tools::Node* ContentLoader::LoadIncludedFile(const xml_tools::Node* include, std::string& canonicalPath)
{
    std::string fileName = xml_tools::GetRequiredAttribute(include, "filename");
    std::replace(fileName.begin(), fileName.end(), '\\', '/');
    std::string folder = pathutils::GetParentFolder(mContext.mCurrentFilePath);
    if (folder.empty())
        folder = ".";
    const std::string path = folder + "/" + fileName;

    // A description names files relative to itself; it must not reach out of its own tree
    // (a shared or downloaded description naming "../../etc/..." or a link out of it).
    if (!pathutils::IsInsideFolder(path, folder) && !Resources::GetInstance()->IsInResourceFolders(path))
        LOADER_FAIL("xml file '" + path + "' lies outside the folder of '" + mContext.mCurrentFilePath +
                    "' and the resource folders: not read.");

    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        LOADER_FAIL("xml file '" + path + "' not found.");

    canonicalPath = CanonicalOrSame(path);
    const auto [cached, added] = mContext.mIncludedFiles.try_emplace(canonicalPath);
    if (added)
    {
        // Parsed in place, where it stays: the nodes point into the text, which must not move.
        IncludedFile& file = cached->second;
        try
        {
            file.mDocument = std::make_unique<xml_tools::Document>();
            if (!xml_tools::LoadFile(canonicalPath, *file.mDocument, file.mText))
                LOADER_FAIL("Failed to parse xml file '" + canonicalPath + "'");
        }
        catch (...)
        {
            mContext.mIncludedFiles.erase(cached);
            throw;
        }
        file.mRoot = file.mDocument->first_node();
    }
    if (!cached->second.mRoot)
        LOADER_FAIL("xml file '" + canonicalPath + "' has no root node.");
    return cached->second.mRoot;
}

void ContentLoader::RegisterMidiControllerParams(InstrumentParamDesc& description)
{
    for (const auto& [name, controller] : kHostControllerParams)
        description.AddHostControllerParam(name, controller);
}

namespace
{
// The registry index of the main engine instance, or nothing when no processor has that name.
std::optional<int32_t> MainProcessorIndex(const ParametersParsingHelper& helper)
{
    const ProcessorDescriptor& main =
        ProcessorDescriptors::GetInstance()->GetDescriptor(helper.GetMainProcessorInstanceName());
    if (main.mProcessorInstanceName.empty())
        return std::nullopt;
    return main.mProcessorId;
}

ReservedParameters::Insert InsertInto(ParametersParsingHelper& helper)
{
    return [&helper](ParameterDescriptor&& descriptor) { helper.AddParamDescriptor(std::move(descriptor)); };
}
}

void ContentLoader::InitVstReservedParameters(ParametersParsingHelper& helper, bool midiHelpersWanted)
{
    ReservedParameters::InitVstReservedParameters(helper.GetDescription(), InsertInto(helper),
                                                  MainProcessorIndex(helper), midiHelpersWanted, mPath);
}

bool ContentLoader::AddAutomaticInternalParameters(ParametersParsingHelper& helper)
{
    ReservedParameters::AddAutomaticInternalParameters(helper.GetDescription(), InsertInto(helper),
                                                       MainProcessorIndex(helper), mTonariumParams,
                                                       mMidiControllerNames);
    return true;
}

bool ContentLoader::IsContentKept(const std::string& path) const
{
    return InstrumentParamDescArray::GetInstance()->FindEntryForFile(mInstrumentIndex, path) != nullptr;
}

bool ContentLoader::CheckVelmoraMandatoryParameterDescriptors(std::string& failure)
{
    InstrumentParamDesc* description = InstrumentParamDescArray::GetInstance()->FindEntryForFile(mInstrumentIndex, mPath);
    return description != nullptr &&
           ReservedParameters::CheckVelmoraMandatoryParameterDescriptors(*description, mInstrumentIndex, &failure);
}

MappingTools::MappingDescriptor ContentLoader::CreateMapping(const std::string& curveName)
{
    return MappingTools::MappingDescriptor(MappingTools::CreatePotardMappingByName(curveName), 0.0f, 1.0f, -1, -1,
                                           false);
}
}
