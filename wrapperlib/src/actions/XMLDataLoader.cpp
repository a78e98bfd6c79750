#include "wrapperlib/src/actions/XMLDataLoader.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/TextNumbers.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ParamActionSupport.h"

#include <exception>
#include <filesystem>

namespace Velmora::WrapperLib
{
namespace
{
using namespace ParamActionSupport;
namespace UIBuilderUtils = VeziVarozedOra::DeclarativeUI::UIBuilderUtils;

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The id attribute of a routing element; none ends the reading.
std::optional<int> ReadId(const xml_tools::Node* node)
{
    const std::optional<std::string> id = xml_tools::OptionalAttribute(node, "id");
    if (!id)
        return std::nullopt;
    return StringToInt(*id);
}
}

std::unique_ptr<XMLDataLoader> XMLDataLoader::Create(const ParamActionArgs& args)
{
    // Named references rather than a structured binding: lambdas below capture them, which
    // clang 14 (the fuzz build's compiler) does not allow for bindings.
    [[maybe_unused]] xml_tools::Node* const element = args.mElement;
    [[maybe_unused]] const std::string& elementName = args.mElementName;
    [[maybe_unused]] const ParamNameResolver& resolver = args.mResolver;
    [[maybe_unused]] IParamManager* const controller = args.mController;
    [[maybe_unused]] XMLReadContext& context = args.mContext;
    if (controller == nullptr)
        VELMORA_THROW("[XMLDataLoader] created without a parameter manager");
    const uint32_t sourceId = ResolveExisting(resolver, ReadText(element, "src", context), *controller);
    const uint32_t destinationId = ResolveExisting(resolver, ReadText(element, "dest", context), *controller);
    const ParameterDescriptor& source = controller->GetParamDescriptor(sourceId);
    if (!IsDiscrete(source))
        VELMORA_THROW("[XMLDataLoader] SrcParam must be discrete: " + source.mName);

    std::vector<std::string> paths;
    UIBuilderUtils::ExpandMacroNodes(
        element, context,
        [&](xml_tools::Node* child) {
            const std::string name = xml_tools::NameOf(child);
            if (name != "child")
                VELMORA_THROW("[XMLDataLoader] Unknown node " + name);
            const std::string path = xml_tools::GetRequiredAttribute(child, "path");
            std::string folder;
            if (Resources::GetInstance()->FindFile(path, folder))
                paths.push_back(folder + path);
        },
        UIBuilderUtils::kNumericLoopVariables);
    if (paths.size() != source.GetItemCount())
        VELMORA_THROW("[XMLDataLoader] Number of child:  " + std::to_string(paths.size()) +
                      " != Numbers of param values: " + std::to_string(source.GetItemCount()));

    return std::make_unique<XMLDataLoader>(sourceId, destinationId, std::move(paths), controller);
}

XMLDataLoader::XMLDataLoader(uint32_t sourceId, uint32_t destinationId, std::vector<std::string> paths,
                             IParamManager* controller)
    : mSourceId(sourceId), mDestinationId(destinationId), mPaths(std::move(paths)), mController(controller)
{
    if (mController != nullptr)
        Subscribe(*mController, mSourceId, this);
}

XMLDataLoader::~XMLDataLoader() = default; // the listener base leaves the source

std::optional<XMLDataLoader::RoutingBlock> XMLDataLoader::ReadRoutingFile(const std::string& path)
{
    if (!FileExists(path))
    {
        VELMORA_LOG("description", CLog::kError, "[XML] Error on parse algorithm file ", path);
        return std::nullopt;
    }
    try
    {
        xml_tools::Document document;
        std::string buffer;
        const xml_tools::Node* root = nullptr;
        try
        {
            root = xml_tools::GetRootNode(path, document, buffer);
        }
        catch (const CException&)
        {
            root = nullptr; // not well-formed: the same as a file without routing
        }
        if (root == nullptr)
        {
            VELMORA_LOG("midi", CLog::kError, " Error on opening XML file : algorithm = ", path);
            return std::nullopt;
        }

        RoutingBlock block{};
        for (const xml_tools::Node* dest = root->first_node("dest"); dest; dest = dest->next_sibling("dest"))
        {
            const std::optional<int> d = ReadId(dest);
            if (!d)
                return std::nullopt;
            for (const xml_tools::Node* src = dest->first_node("src"); src; src = src->next_sibling("src"))
            {
                const std::optional<int> s = ReadId(src);
                if (!s)
                    return std::nullopt;
                // A pair without a bit in the block would write past it.
                if (*d < 0 || *d >= kDestinations || *s < 1 || *s > kSources)
                {
                    VELMORA_LOG("description", CLog::kWarning, "[XML] Routing outside the block ignored in ", path,
                                ": dest ", *d, ", src ", *s);
                    continue;
                }
                const int bit = *d * kSources + *s - 1;
                block[static_cast<std::size_t>(bit / 8)] |= static_cast<unsigned char>(1u << (bit % 8));
            }
        }
        return block;
    }
    catch (const std::exception& error)
    {
        VELMORA_LOG("description", CLog::kError, "[XML] Error on parse XML data file ", path, " : ", error.what());
    }
    catch (...)
    {
        VELMORA_LOG("description", CLog::kError, "[XML] Error on parse XML data file ", path);
    }
    return std::nullopt;
}

void XMLDataLoader::ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t)
{
    if (id != mSourceId || mController == nullptr)
        return;
    const float v = FloatOf(value);
    if (value != nullptr && value->IsFloat() && v == mLastSourceValue)
        return;
    mLastSourceValue = v;

    const std::size_t index = ItemIndex(v, mPaths.size());
    if (index >= mPaths.size())
        return;
    const std::optional<RoutingBlock> block = ReadRoutingFile(mPaths[index]);
    if (!block)
        return;
    mRoutingBlock.assign(block->begin(), block->end());
    ParamValue data;
    data.SetData(mRoutingBlock.data(), mRoutingBlock.size());
    mController->performEdit(ChangeSource::kSystem, mDestinationId, data);
}
}
