/*
 * Turns one slot's XML actions file into live action objects. ReadFile loads the document, resets
 * the shared reading context and hands the root node to ReadActionsNode, whose macro expansion
 * calls ReadAction for each resulting child. ReadAction either builds an object for the slot's
 * actions or the limiter table, or goes through ReadIncludedFile back to ReadActionsNode for a
 * nested file. mOpenFiles holds the chain of files being read, and mContext is common to them. The
 * setters for limiters, base folder and instrument id must run before ReadFile, which uses their
 * values as it goes.
 */
#include "wrapperlib/src/actions/ParamActionsReader.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/pathutils.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/actions/ParamActionFactory.h"
#include "wrapperlib/src/actions/ParamActionSupport.h"

#include <algorithm>

namespace Velmora::WrapperLib
{
namespace
{
namespace UIBuilderUtils = VeziVarozedOra::DeclarativeUI::UIBuilderUtils;

constexpr const char* kIncludeElement = "xmlfile_actions";
constexpr const char* kPolyLimiterElement = "poly_limiter";
constexpr const char* kEngineCacheElement = "engine_cache";
constexpr const char* kSamplesManagerElement = "samplesmanager";
constexpr const char* kMissingRoot = "Node (rootnode) required not defined ";
}

ParamActionsReader::ParamActionsReader(uint32_t slot, IParamManager* controller, ParamNameResolver resolver,
                                       SlotParamActions& actions)
    : mSlot(slot), mController(controller), mResolver(std::move(resolver)), mActions(actions)
{
}

ParamNameResolver ParamActionsReader::MakeSlotNameResolver(const InstrumentParamDescProxy& proxy, uint32_t slot)
{
    // The returned function keeps a reference to the proxy, so the proxy must outlive it and its
    // copies; the slot number is copied.
    return [&proxy, slot](const std::string& name) {
        const auto localId = proxy.FindParamIndexByName(slot, name);
        return localId ? ParamIds::LocalIdToParamId(slot, *localId) : ParamIds::kNoParam;
    };
}

void ParamActionsReader::ReadFile(const std::string& path)
{
    // Slots 0 to 2 pass. Slot 3 is logged and the call returns without an exception, so the caller
    // sees no new actions rather than a failure.
    if (mSlot >= kSlotCount)
    {
        VELMORA_LOG("internal", CLog::kError, "Bad slot id ", mSlot);
        return;
    }
    if (path.empty())
        return;
    try
    {
        // The document and its text buffer stay in scope until ReadActionsNode returns, because
        // the node tree is walked during the whole of that call.
        xml_tools::Document document;
        std::string buffer;
        xml_tools::Node* root = xml_tools::GetRootNode(path, document, buffer);
        if (root == nullptr)
            VELMORA_THROW(kMissingRoot);
        // A fresh context drops whatever an earlier ReadFile left in it, so the base folder and
        // slot must be set again before the first factory sees it.
        mContext = XMLReadContext();
        mContext.mBaseFolder = mBaseFolder;
        mContext.mSlot = static_cast<int32_t>(mSlot);
        // Replacing the list, rather than adding to it, also clears entries left by an earlier
        // read that ended in an exception before its pop.
        mOpenFiles.assign(1, path);
        ReadActionsNode(root);
    }
    catch (const std::exception& error)
    {
        // An exception from an included file ends up here too, so the path logged is that of the
        // outermost file.
        CLog::GetInstance()->Log("description", CLog::kError, "[XML] Error on parse file ", path, " : ",
                                 error.what());
        throw;
    }
    catch (...)
    {
        CLog::GetInstance()->Log("description", CLog::kError, "[XML] Error on parse file ", path);
        throw;
    }
}

void ParamActionsReader::ReadActionsNode(xml_tools::Node* element)
{
    UIBuilderUtils::ExpandMacroNodes(
        element, mContext, [this](xml_tools::Node* child) { ReadAction(child); },
        UIBuilderUtils::kNumericLoopVariables);
}

void ParamActionsReader::ReadAction(xml_tools::Node* element)
{
    const std::string name = xml_tools::NameOf(element);
    if (name == kIncludeElement)
    {
        ReadIncludedFile(element);
        return;
    }
    if (name == kPolyLimiterElement)
    {
        // Every element is read, so a malformed one is reported; only the first limiter of a
        // slot is built and stays in force, a later one is dropped before it takes anything
        // from the controller.
        PolyLimiter::Settings settings = PolyLimiter::Read(element, mSlot, mContext);
        if (mPolyLimiters == nullptr || (*mPolyLimiters)[settings.mSlot] != nullptr)
            return;
        (*mPolyLimiters)[settings.mSlot] = PolyLimiter::Create(std::move(settings), mController);
        return;
    }
    if (name == kEngineCacheElement)
    {
        // A later engine_cache element replaces the earlier object, unlike the limiter above,
        // where the first one stays.
        mActions.mEngineCache = EngineCache::Create({element, name, mResolver, mController, mContext});
        return;
    }
    if (name == kSamplesManagerElement)
    {
        mActions.mSamplesManager =
            SamplesManager::Create({element, name, mResolver, mController, mContext}, mInstrumentId);
        return;
    }
    // The factory table is asked last, so a table row can't take over one of the four element
    // names tested above.
    const ParamActionFactory::Row* row = ParamActionFactory::Find(name);
    if (row == nullptr)
        VELMORA_THROW("Unknown action: " + name);
    std::unique_ptr<IParamAction> action = row->mCreate({element, name, mResolver, mController, mContext});
    // Null is a valid answer meaning there is nothing to keep: ParamLinked::Create gives it for an
    // element flagged tonarium.
    if (action != nullptr)
        mActions.mActions.push_back(std::move(action));
}

void ParamActionsReader::ReadIncludedFile(xml_tools::Node* element)
{
    const std::string fileName = ParamActionSupport::ReadText(element, "filename", mContext);
    std::string folder;
    // A file that can't be found is logged and skipped, and reading goes on with the next element.
    // A file that is found but gives no root ends the whole read with an exception.
    if (!Resources::GetInstance()->FindFile(fileName, folder))
    {
        CLog::GetInstance()->Log("description", CLog::kError, "[XML] Could not get file: ", fileName);
        return;
    }
    const std::string path = folder + fileName;
    // Included actions come from the including file's folder or the resource folders, never
    // from wherever an absolute name or ".." would lead.
    // Built in one step: assigning "." to a string that may hold a path trips a false overlap
    // warning of g++ 12 in optimised builds.
    const std::string parent = mOpenFiles.empty() ? std::string() : pathutils::GetParentFolder(mOpenFiles.back());
    // An empty parent stands for the current folder; "." gives the check below a folder name to
    // test against.
    const std::string includingFolder = parent.empty() ? std::string(".") : parent;
    if (!pathutils::IsInsideFolder(path, includingFolder) && !Resources::GetInstance()->IsInResourceFolders(path))
        VELMORA_THROW("[XML] " + std::string(kIncludeElement) + " names a file outside the resource folders: " + path);
    // A file that includes itself, directly or not, would be read until the stack runs out.
    if (std::find(mOpenFiles.begin(), mOpenFiles.end(), path) != mOpenFiles.end())
        VELMORA_THROW("[XML] " + std::string(kIncludeElement) + " includes a file being read: " + path);

    xml_tools::Document document;
    std::string buffer;
    xml_tools::Node* root = nullptr;
    try
    {
        // A CException from parsing becomes a null root, so a broken file and one without a root
        // end in the same message below. Other exceptions pass straight up to ReadFile.
        root = xml_tools::GetRootNode(path, document, buffer);
    }
    catch (const CException&)
    {
        root = nullptr; // the parse error is logged where it arose
    }
    if (root == nullptr)
        VELMORA_THROW(kMissingRoot);
    // The entry stays while this file is being read, so the same file may be included twice in a
    // row. If A includes B and B includes A, the list is A, B when A comes up again, and the
    // search above refuses it.
    mOpenFiles.push_back(path);
    ReadActionsNode(root);
    mOpenFiles.pop_back();
}
}
