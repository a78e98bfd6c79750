/*
 * Keeps three kinds of parameters in step: path indexers, sample records that name a file relative
 * to an indexer node, and processor parameters that hold the full path. GetSamplePath turns a
 * record into a path and LocateSample turns a path into a record; ApplySample and
 * ResolveSampleByName write the results to the parameters. Parameter changes and finished preset
 * loads both lead there, and listeners are then told the outcome. The mReentry flag keeps the
 * manager's own writes from being handled as new changes. Export and import at the end work on
 * preset data and file lists, not on live parameters.
 */
#include "wrapperlib/src/actions/SamplesManager.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/StringSplit.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetPath.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/actions/ParamActionSupport.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"
#include "wrapperlib/src/actions/SamplePaths.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <sstream>

namespace Velmora::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
namespace UIBuilderUtils = VeziVarozedOra::DeclarativeUI::UIBuilderUtils;

// Instrument ids the constructor accepts besides 0. An instrument that gains a samplesmanager
// element has to be listed here, or creating its manager throws.
constexpr int32_t kSamplesInstruments[] = {15, 22, 26, 35, 52, 53, 60, 67, 69, 71};
// Edit kind of the absolute path written back over a relative one.
constexpr uint32_t kEngineEditKind = 3;
// A processor path parameter holds this many bytes, terminator included.
constexpr std::size_t kProcessorPathSize = 260;

constexpr const char* kIndexerElement = "indexer";
constexpr const char* kSampleElement = "sample";

void Append(std::vector<std::string>& list, const std::vector<std::string>& items)
{
    list.insert(list.end(), items.begin(), items.end());
}

// Turns an unknown name into an exception at once, so kNoParam does not get into the id lists.
uint32_t ResolveName(const ParamNameResolver& resolver, const std::string& name)
{
    const uint32_t id = resolver(name);
    if (id == ParamIds::kNoParam)
        VELMORA_THROW("[SAMPLES MANAGER] unknown parameter " + name);
    return id;
}

// An attribute of a sample child, through the reading context's text constants.
std::string SampleAttribute(xml_tools::Node* child, std::string_view name, const XMLReadContext& context)
{
    return ParamActionSupport::ReadText(child, name, context);
}

int32_t ParseInteger(const std::string& text, const std::string& attribute)
{
    std::size_t used = 0;
    int value = 0;
    try
    {
        value = std::stoi(text, &used);
    }
    catch (const std::exception&)
    {
        used = 0;
    }
    // stoi stops quietly at the first character it cannot use: "12px" gives 12 with used at 2, and
    // the length of 4 exposes it. Text without a number and values too large for an int arrive
    // here with used at 0 and get the same error.
    if (used == 0 || used != text.size())
        VELMORA_THROW("[SAMPLES MANAGER] " + attribute + " is not an integer: " + text);
    return value;
}

// Gives a text that can be compared: links and ".." in the existing part are resolved, the
// separators are "/". Text that is not UTF-8 and file-system failures throw, so callers need a
// handler somewhere above them.
std::string Canonical(const std::string& path)
{
    return SamplePaths::ToGenericUtf8(SamplePaths::MakeCanonicalPath(SamplePaths::FromUtf8(path)));
}

// Restores the flag on the way out, so nested writes keep it raised.
class ReentryScope
{
public:
    // The old value is saved in the initialiser list, before the body raises the flag. An inner
    // scope therefore restores true, and the flag drops when the outermost scope ends.
    explicit ReentryScope(bool& flag) : mFlag(flag), mSaved(flag) { mFlag = true; }
    ~ReentryScope() { mFlag = mSaved; }
    ReentryScope(const ReentryScope&) = delete;
    ReentryScope& operator=(const ReentryScope&) = delete;

private:
    bool& mFlag;
    bool mSaved;
};

constexpr const char* kFactoryBank = "Factory";
constexpr const char* kUserBank = "User";
// Numbered names tried before a file is given up.
constexpr int kMaxNumberedNames = 10000;

std::string KeyPrefixed(const std::string& prefix, const std::string& name)
{
    return prefix + name;
}

// The record's path text as a path; a text that is no UTF-8 gives an empty path.
fs::path RecordPath(const ISamplesManager::AudioSample& sample)
{
    try
    {
        return SamplePaths::FromUtf8(sample.GetPathText());
    }
    catch (const std::exception&)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Sample record path is not UTF-8: skipped");
        return {};
    }
}

// Works on the text alone, so a record and an archive entry can be compared although neither
// exists on disk yet.
std::string NormalizedText(const fs::path& path)
{
    return SamplePaths::ToGenericUtf8(SamplePaths::NormalizePathLexically(path));
}

// A relative path of ordinary names that stays where it is put: no root, no "." or "..".
bool IsConfinedRelative(const fs::path& path)
{
    if (path.empty() || path.has_root_name() || path.has_root_directory())
        return false;
    // A trailing separator shows up as an empty last part and is refused as well: User/Kits/a.wav
    // passes, User/../a.wav and User/Kits/ do not.
    for (const fs::path& part : path)
    {
        const std::string text = part.string();
        if (text.empty() || text == "." || text == "..")
            return false;
    }
    return true;
}

bool SameContent(const fs::path& path, const std::string& content)
{
    std::istringstream stream(content);
    // The order matters: HasSameContent throws for a path that is missing, so the check for a
    // regular file has to come first.
    return SamplePaths::IsRegularFile(path) && HasSameContent(path, stream, content.size());
}

std::string BankOf(const VeziVarozedOra::PresetData& preset)
{
    return preset.mId.mIsFactory ? kFactoryBank : kUserBank;
}

std::string SubfolderAt(const SampleExportInfo& info, std::size_t position)
{
    // The list may be shorter than the sample list. A missing entry gives an empty text, which
    // adds no folder level when the paths are joined.
    return position < info.mExportSubfolders.size() ? info.mExportSubfolders[position] : std::string();
}

// Makes the record relative to indexer 0 and writes it back into the preset. The node index is
// left as the caller set it: export sets it to 0 first, import keeps the one the record came with.
// The sample is a copy, so the caller's object still holds the old path afterwards.
void StoreRecord(VeziVarozedOra::PresetData& preset, const std::string& key, ISamplesManager::AudioSample sample,
                 const fs::path& path)
{
    sample.SetPath(SamplePaths::ToGenericUtf8(path));
    sample.mIndexerId = 0;
    preset.mStringValues[key] = sample.SaveToString();
}
}

bool SamplesManager::UsesSamples(int32_t instrumentId)
{
    return std::find(std::begin(kSamplesInstruments), std::end(kSamplesInstruments), instrumentId) !=
           std::end(kSamplesInstruments);
}

// Reads the element for two kinds of callers. With a resolver the id lists are filled beside the
// name lists, position by position; with an empty one, as the export helper passes, the names
// alone are collected. A missing parameter attribute or an unknown child tag throws.
SamplesManager::Settings SamplesManager::GetAllParametersAndExtensions(xml_tools::Node* element,
                                                                      const ParamNameResolver& resolver,
                                                                      XMLReadContext& context)
{
    Settings settings;
    if (auto text = xml_tools::OptionalAttribute(element, "ignore-export-ext"))
        settings.mIgnoredExtensions = StringSplit::Split(*text, ';', StringSplit::kDropLastEmpty);
    if (auto text = xml_tools::OptionalAttribute(element, "ignore-export-folders"))
        settings.mIgnoredFolders = StringSplit::Split(*text, ';', StringSplit::kDropLastEmpty);
    // Zero and negative numbers both mean off; text that is no integer throws instead of counting
    // as off.
    if (auto text = xml_tools::OptionalAttribute(element, "full-inapp-export"))
        settings.mFullInAppExport = ParseInteger(*text, "full-inapp-export") > 0;

    UIBuilderUtils::ExpandMacroNodes(
        element, context,
        [&](xml_tools::Node* child) {
            const std::string name = xml_tools::NameOf(child);
            if (name == kIndexerElement)
            {
                // Extensions of several indexer children add up in one list that holds for the
                // whole manager, not for the single indexer.
                if (auto extensions = xml_tools::OptionalAttribute(child, "extension"))
                    Append(settings.mExtensions, StringSplit::Split(*extensions, ';', StringSplit::kDropLastEmpty));
                const auto param = xml_tools::OptionalAttribute(child, "param");
                if (!param)
                    VELMORA_THROW("[SAMPLES MANAGER] missing param id for indexer " + name);
                settings.mIndexerParamNames.push_back(std::string(*param));
                if (resolver)
                    settings.mIndexerParamIds.push_back(ResolveName(resolver, *param));
            }
            else if (name == kSampleElement)
            {
                if (!xml_tools::OptionalAttribute(child, "param") ||
                    !xml_tools::OptionalAttribute(child, "processor_param"))
                    VELMORA_THROW("[SAMPLES MANAGER] missing param id for sample and/or processor path " + name);
                const std::string param = SampleAttribute(child, "param", context);
                const std::string processor = SampleAttribute(child, "processor_param", context);
                const std::string subfolder = xml_tools::OptionalAttribute(child, "export-subfolder")
                                                  ? SampleAttribute(child, "export-subfolder", context)
                                                  : std::string();
                settings.mSampleParamNames.push_back(param);
                settings.mProcessorParamNames.push_back(processor);
                if (resolver)
                {
                    settings.mSampleParamIds.push_back(ResolveName(resolver, param));
                    settings.mProcessorParamIds.push_back(ResolveName(resolver, processor));
                }
                // Pushed even when the attribute is absent, as an empty text, so that position n
                // here belongs to sample parameter n.
                settings.mExportSubfolders.push_back(subfolder);
            }
            else
                VELMORA_THROW("[SAMPLES MANAGER] unknown tag name " + name);
        },
        UIBuilderUtils::kNumericLoopVariables);
    return settings;
}

std::unique_ptr<SamplesManager> SamplesManager::Create(const ParamActionArgs& args, int32_t instrumentId)
{
    if (args.mElement == nullptr)
        VELMORA_THROW("No samplesmanager node.");
    namespace InstrumentTable = VeziVarozedOra::Preset::InstrumentTable;
    // A negative instrument id has no name in the table; the folder is then looked up for an empty
    // name.
    const std::string name =
        instrumentId < 0 ? std::string() : InstrumentTable::GetInstrumentNameById(static_cast<uint32_t>(instrumentId));
    const std::string folder = FindSamplesFolder(name);
    Settings settings = GetAllParametersAndExtensions(args.mElement, args.mResolver, args.mContext);
    auto manager = std::make_unique<SamplesManager>(std::move(settings.mIndexerParamIds),
                                                    std::move(settings.mSampleParamIds),
                                                    std::move(settings.mProcessorParamIds), folder, args.mController,
                                                    instrumentId);
    if (settings.mExtensions.empty())
        settings.mExtensions.push_back(".wav");
    manager->SetExtensions(std::move(settings.mExtensions));
    manager->SetIgnoredExtensions(std::move(settings.mIgnoredExtensions));
    manager->SetIgnoredFolders(std::move(settings.mIgnoredFolders));
    manager->SetExportSubfolders(std::move(settings.mExportSubfolders));
    manager->SetFullInAppExport(settings.mFullInAppExport);
    return manager;
}

// Validates everything first, then takes an edit source, follows the sample and processor
// parameters, builds one indexer per indexer parameter and finally registers with the preset
// manager. The indexer parameters are not followed: their contents are read when a preset load
// ends.
SamplesManager::SamplesManager(std::vector<uint32_t> indexerParamIds, std::vector<uint32_t> sampleParamIds,
                               std::vector<uint32_t> processorParamIds, std::string samplesFolder,
                               IParamManager* controller, int32_t instrumentId)
    : mController(controller), mPresetManager(nullptr), mIndexerParamIds(std::move(indexerParamIds)),
      mSampleParamIds(std::move(sampleParamIds)), mProcessorParamIds(std::move(processorParamIds)),
      mExtensions{".wav"}, mSamplesFolder(std::move(samplesFolder)), mInstrumentId(instrumentId)
{
    // Id 0 passes without being listed; any other id has to be in the table above.
    if (instrumentId != 0 && !UsesSamples(instrumentId))
        VELMORA_THROW("[SamplesManager] You need to add the current instrumentId to VeziVarozedOra::UsesSamples");
    if (mController == nullptr)
        VELMORA_THROW("[SamplesManager] Controller not initialized");
    mPresetManager = mController->GetPresetManager();
    if (mPresetManager == nullptr)
        VELMORA_THROW("[SamplesManager] Preset Manager not initialized");
    // Checked before anything registers, so a refused manager leaves nothing behind.
    if (mIndexerParamIds.empty())
        VELMORA_THROW("[SAMPLE MGR] Indexer count insufficient");
    if (mProcessorParamIds.size() != mSampleParamIds.size())
        VELMORA_THROW("[SAMPLE MGR] sample and processor path parameters do not pair up");
    // Unknown ids throw before the manager is known to anyone.
    for (const uint32_t id : mSampleParamIds)
        mController->RequireParamInterface(id);
    for (const uint32_t id : mProcessorParamIds)
        mController->RequireParamInterface(id);

    // Taken after the checks above, so a constructor that throws there does not use up a source
    // id.
    mEditSource = mController->TakeListenerSourceId();
    for (const uint32_t id : mSampleParamIds)
        mController->RequireParamInterface(id).AddListener(this);
    for (const uint32_t id : mProcessorParamIds)
        mController->RequireParamInterface(id).AddListener(this);

    for (std::size_t n = 0; n < mIndexerParamIds.size(); ++n)
    {
        const std::string bytes = GetParamBytes(mIndexerParamIds[n]);
        int32_t capacity = FilePathIndexer::kDefaultCapacity;
        if (!bytes.empty())
        {
            // Just the capacity is taken from the stored data here. The new indexer gets its
            // position as id and starts without the stored nodes, which OnPresetLoaded reads
            // later.
            capacity = FilePathIndexer::FromString(bytes).GetCapacity();
            if (capacity <= 0)
                capacity = FilePathIndexer::kDefaultCapacity;
        }
        mIndexers.push_back(std::make_unique<FilePathIndexer>(static_cast<int32_t>(n), capacity));
    }
    int32_t node = -1;
    // The samples folder goes into the first indexer as a node without a parent, the base for
    // records with relative paths.
    mIndexers[0]->AddPath(mSamplesFolder, node, -1);
    // Last step: from here on the preset manager can call back, and the indexers such a call works
    // on exist.
    mPresetManager->AddListener(this);
}

SamplesManager::~SamplesManager()
{
    mPresetManager->RemoveListener(this);
    // The parameters still followed are left by IParamListener's destructor.
}

// ---- lookups ----

FilePathIndexer* SamplesManager::FindIndexer(int32_t id) const
{
    for (const auto& indexer : mIndexers)
    {
        if (indexer->GetId() == id)
            return indexer.get();
    }
    return nullptr;
}

// The caller passes its own file and line, so the log entry points at the lookup that failed and
// not at this helper.
FilePathIndexer* SamplesManager::RequireIndexer(int32_t id, const char* file, int line) const
{
    FilePathIndexer* indexer = FindIndexer(id);
    if (indexer == nullptr)
        CLog::GetInstance()->Log("internal", CLog::kError, "Unable to find indexer with id ", id, file, line);
    return indexer;
}

// The position found here also selects the processor parameter of the same sample, as the
// constructor made sure that both lists have the same length.
int32_t SamplesManager::SamplePosition(uint32_t paramId) const
{
    const auto it = std::find(mSampleParamIds.begin(), mSampleParamIds.end(), paramId);
    return it == mSampleParamIds.end() ? -1 : static_cast<int32_t>(it - mSampleParamIds.begin());
}

int32_t SamplesManager::ProcessorPosition(uint32_t paramId) const
{
    const auto it = std::find(mProcessorParamIds.begin(), mProcessorParamIds.end(), paramId);
    return it == mProcessorParamIds.end() ? -1 : static_cast<int32_t>(it - mProcessorParamIds.begin());
}

std::string SamplesManager::GetParamBytes(uint32_t paramId) const
{
    const ParamInterface* param = mController->GetParamInterface(paramId);
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    // A missing parameter, a missing value, a float value and a value without data all read as an
    // empty string, so callers have one case to handle.
    if (value == nullptr || value->IsFloat() || value->GetData() == nullptr)
        return {};
    // Copies the full stored size, zero bytes included. Users of a path have to cut it at the
    // terminator themselves.
    return std::string(static_cast<const char*>(value->GetData()), static_cast<std::size_t>(value->GetSize()));
}

void SamplesManager::SetParamData(uint32_t paramId, const std::string& bytes)
{
    // Raised for the length of the edit: when the change comes back to this object as a
    // notification, it is ignored instead of being applied again.
    const ReentryScope reentry(mReentry);
    ParamValue value;
    value.SetData(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    mController->performEdit(mEditSource, paramId, value);
}

// Counts the parents above an indexer: one without a parent has depth 0, its child 1. LocateSample
// sorts by this number. With two indexers that name each other as parent the count stops at 2.
int32_t SamplesManager::Depth(const FilePathIndexer& indexer) const
{
    int32_t depth = 0;
    const FilePathIndexer* current = &indexer;
    // A chain longer than the indexers loops; a parent id naming no indexer ends it.
    while (current->GetParentIndexerId() != -1 && depth < static_cast<int32_t>(mIndexers.size()))
    {
        current = FindIndexer(current->GetParentIndexerId());
        if (current == nullptr)
            break;
        ++depth;
    }
    return depth;
}

// ---- path resolution ----

int32_t SamplesManager::ReconstructPath(const FilePathIndexer& indexer, int32_t nodeIndex, std::string& path) const
{
    const FilePathIndexer* current = &indexer;
    const FilePathIndexer::PathNode* node = current->GetNode(nodeIndex);
    if (node == nullptr)
        return kPathNotFoundInIndexer;
    fs::path accumulated;
    // One step per indexer at most: a parent chain that comes back on itself is a bad link.
    for (std::size_t steps = 0;; ++steps)
    {
        const std::string text = node->GetText();
        const fs::path nodePath = SamplePaths::FromUtf8(text);
        // The path grows from the back, the parent's text going in front. Node "Kicks" in a child
        // indexer whose parent node reads /data/Samples gives /data/Samples/Kicks.
        accumulated = accumulated.empty() ? nodePath : nodePath / accumulated;
        if (node->mParent == -1)
        {
            if (text.empty())
                return kPathNotFoundInIndexer;
            path = SamplePaths::ToGenericUtf8(accumulated);
            return kSuccess;
        }
        if (indexer.GetParentIndexerId() == -1 || steps >= mIndexers.size())
            return kInvalidNodeDependency;
        current = FindIndexer(current->GetParentIndexerId());
        if (current == nullptr)
            return kIndexerNotFound;
        // A node's parent index counts in the parent indexer, not in its own, so current has to
        // move up before the node is fetched.
        node = current->GetNode(node->mParent);
        if (node == nullptr)
            return kPathNotFoundInIndexer;
    }
}

bool SamplesManager::MatchIndexerNode(const FilePathIndexer& indexer, const std::string& canonicalPath,
                                      std::string& nodePath, std::string& rest, int32_t& nodeIndex) const
{
    // The first node that matches wins, in index order; a later node with a longer, closer match
    // is not considered. A node whose path cannot be built is logged and passed over, so one
    // broken entry does not hide the rest.
    for (int32_t i = 0; i < indexer.GetCount(); ++i)
    {
        std::string full;
        if (ReconstructPath(indexer, i, full) != kSuccess)
        {
            CLog::GetInstance()->Log("internal", CLog::kError, "Unable to reconstruct path ", i, " for indexer ",
                                     indexer.GetId(), __FILE__, __LINE__);
            continue;
        }
        const std::string canonical = Canonical(full);
        // Whole folders only: a node ".../Kick" must not take a file of ".../Kicks", whose
        // record would then name ".../Kick/s/..." and never find the file again.
        const bool atBoundary = canonical.size() == canonicalPath.size() || canonical.back() == '/' ||
                                (canonical.size() < canonicalPath.size() && canonicalPath[canonical.size()] == '/');
        if (!canonical.empty() && canonical.size() <= canonicalPath.size() &&
            canonicalPath.compare(0, canonical.size(), canonical) == 0 && atBoundary)
        {
            nodePath = canonical;
            // For the node /data/Samples and the file /data/Samples/Kicks/a.wav the rest is
            // Kicks/a.wav. A path equal to the node leaves an empty rest.
            rest = canonicalPath.substr(canonical.size());
            if (!rest.empty() && rest.front() == '/')
                rest.erase(0, 1);
            nodeIndex = i;
            return true;
        }
    }
    nodePath.clear();
    rest = canonicalPath;
    nodeIndex = -1;
    return false;
}

bool SamplesManager::LocateSample(const std::string& path, AudioSample& sample) const
{
    const std::string canonical = Canonical(path);
    std::vector<const FilePathIndexer*> order;
    for (const auto& indexer : mIndexers)
        order.push_back(indexer.get());
    // Deeper indexers are asked first, so a child indexer gets a file before the parent whose
    // folder contains it too. The stable sort keeps the list order between indexers of equal
    // depth.
    std::stable_sort(order.begin(), order.end(), [this](const FilePathIndexer* a, const FilePathIndexer* b) {
        return Depth(*a) > Depth(*b);
    });
    for (const FilePathIndexer* indexer : order)
    {
        std::string nodePath;
        std::string rest;
        int32_t node = -1;
        if (MatchIndexerNode(*indexer, canonical, nodePath, rest, node))
        {
            sample.SetPath(rest);
            sample.mIndexerId = indexer->GetId();
            sample.mNodeIndex = node;
            return true;
        }
    }
    // No indexer covers the file: the record keeps the path as given, not its canonical form, and
    // node -1 marks it as standing for itself. GetSamplePath accepts such a record as long as the
    // path exists.
    sample.SetPath(path);
    sample.mIndexerId = 0;
    sample.mNodeIndex = -1;
    return false;
}

// Writes an indexer and then its parents to their parameters, since a node can be resolved only
// together with the nodes above it. Indexer 1 with parent 0 causes two writes and returns true. A
// start id of -1 or an id without an indexer gives false; what was written before that point stays
// written.
bool SamplesManager::PublishIndexers(int32_t indexerId)
{
    int32_t id = indexerId;
    // One write per indexer at most, however the parent ids link.
    for (std::size_t steps = 0; steps <= mIndexers.size(); ++steps)
    {
        if (id == -1)
            return steps > 0;
        FilePathIndexer* indexer = FindIndexer(id);
        if (indexer == nullptr)
            return false;
        // The position in the list selects the parameter, not the id: after a preset load an
        // indexer carries the id from the stored data, which need not equal its position.
        const auto position = static_cast<std::size_t>(
            std::find_if(mIndexers.begin(), mIndexers.end(), [indexer](const auto& p) { return p.get() == indexer; }) -
            mIndexers.begin());
        SetParamData(mIndexerParamIds[position], indexer->SaveToString());
        id = indexer->GetParentIndexerId();
    }
    return false;
}

// ---- ISamplesManager ----

void SamplesManager::BuildSamplesFolderPath(const std::string& root)
{
    if (root.empty())
        return;
    namespace InstrumentTable = VeziVarozedOra::Preset::InstrumentTable;
    const std::string name =
        mInstrumentId < 0 ? std::string() : InstrumentTable::GetInstrumentNameById(static_cast<uint32_t>(mInstrumentId));
    // With the root /data and an instrument named Kit the folder becomes /data/Samples/Kit;
    // without a name it is /data/Samples. An empty root returned above and keeps the current
    // folder.
    mSamplesFolder = root + "/Samples" + (name.empty() ? std::string() : "/" + name);
    int32_t node = -1;
    if (FilePathIndexer* indexer = mIndexers.empty() ? nullptr : mIndexers[0].get())
        indexer->AddPath(mSamplesFolder, node, -1);
}

bool SamplesManager::GetSampleIndex(int32_t indexerId, const std::string& path, int32_t& nodeIndex, int32_t parent)
{
    FilePathIndexer* indexer = RequireIndexer(indexerId, __FILE__, __LINE__);
    return indexer != nullptr && indexer->AddPath(path, nodeIndex, parent);
}

bool SamplesManager::FindSample(const std::string& path, std::string& nodePath, std::string& relativePath,
                                int32_t& nodeIndex)
{
    // Searches the indexer with id 0 alone, unlike LocateSample, which goes through them all.
    const FilePathIndexer* indexer = FindIndexer(0);
    if (indexer == nullptr)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Unable to find indexer ", 0, __FILE__, __LINE__);
        return false;
    }
    return MatchIndexerNode(*indexer, Canonical(path), nodePath, relativePath, nodeIndex);
}

// Resolves a record to a file path and says how far it got. On a failure path still holds text,
// either the record's own or the joined path, so a listener can show which file is meant; the
// return code alone tells whether the path is usable.
int32_t SamplesManager::GetSamplePath(const AudioSample& sample, std::string& path)
{
    path = sample.GetPathText();
    if (path.empty())
        return kEmptySample;
    const fs::path recordPath = SamplePaths::FromUtf8(path);
    // A record without a node stands for itself and needs no indexer, provided its path exists.
    // Otherwise the lookup goes on through the indexer.
    if (sample.mNodeIndex == -1 && SamplePaths::Exists(recordPath))
        return kSuccess;
    const FilePathIndexer* indexer = RequireIndexer(sample.mIndexerId, __FILE__, __LINE__);
    if (indexer == nullptr)
        return kIndexerNotFound;
    std::string nodeText;
    const int32_t code = ReconstructPath(*indexer, sample.mNodeIndex, nodeText);
    if (code != kSuccess)
        return code;
    const fs::path nodePath = SamplePaths::FromUtf8(nodeText);
    const fs::path full = nodePath / recordPath;
    path = SamplePaths::ToGenericUtf8(full);
    // The node is checked before the file, so a missing folder and a missing file in an existing
    // folder give different codes.
    if (!SamplePaths::Exists(nodePath))
        return kPathDoesNotExist;
    if (SamplePaths::IsRegularFile(nodePath))
        return kInvalidFolderPathFormat;
    std::string extension = full.extension().string();
    // Folds ASCII capitals, so Kick.WAV passes for ".wav". The entries of mExtensions are compared
    // as they are and have to be in lower case to match.
    for (char& c : extension)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (!SamplePaths::Exists(full))
        return kFileNotFound;
    return std::find(mExtensions.begin(), mExtensions.end(), extension) != mExtensions.end() ? kSuccess
                                                                                               : kInvalidFilenameFormat;
}

bool SamplesManager::SetSample(int32_t indexerId, int32_t nodeIndex, const std::string& path, int32_t parent)
{
    FilePathIndexer* indexer = RequireIndexer(indexerId, __FILE__, __LINE__);
    return indexer != nullptr && indexer->SetPath(nodeIndex, path, parent);
}

// Resolves the record, publishes its indexer chain, writes the processor path and, with
// storeRecord, the record too. Callers that react to a change of the record pass false, as the
// parameter already holds it. When the record does not resolve, the processor parameter is emptied
// so that the old file does not stay in use, and the record is left alone.
int32_t SamplesManager::ApplySample(const AudioSample& sample, uint32_t sampleParamId, bool storeRecord,
                                    std::string& path)
{
    path.clear();
    const int32_t position = SamplePosition(sampleParamId);
    if (position < 0)
        return kInternalError;
    const uint32_t processorId = mProcessorParamIds[static_cast<std::size_t>(position)];
    const int32_t code = GetSamplePath(sample, path);
    if (code != kSuccess)
    {
        SetParamData(processorId, {});
        return code;
    }
    if (!PublishIndexers(sample.mIndexerId))
        return kIndexerNotFound;
    if (path.size() >= AudioSample::kPathSize)
    {
        SetParamData(processorId, {});
        return kPathTooLong;
    }
    SetParamData(processorId, path);
    if (storeRecord)
        SetParamData(sampleParamId, sample.SaveToString());
    return kSuccess;
}

int32_t SamplesManager::ResolveSampleByName(const std::string& path, uint32_t sampleParamId, bool writePath)
{
    AudioSample sample;
    // The result is not needed: without a match the sample is still filled, with the plain path
    // and node -1, and can be stored like any other.
    LocateSample(path, sample);
    const int32_t position = SamplePosition(sampleParamId);
    // The indexers go out before the record, so the node the record refers to is already in the
    // indexer parameter when the record arrives.
    if (position >= 0 && PublishIndexers(sample.mIndexerId))
        SetParamData(sampleParamId, sample.SaveToString());
    if (!writePath)
        return kSuccess;
    if (position < 0)
        return kInternalError;
    const uint32_t processorId = mProcessorParamIds[static_cast<std::size_t>(position)];
    if (path.empty())
    {
        SetParamData(processorId, {});
        return kEmptySample;
    }
    // A path of 259 characters and its terminator fill the 260 bytes exactly; one of 260 is
    // refused and the parameter emptied.
    if (path.size() >= kProcessorPathSize)
    {
        SetParamData(processorId, {});
        return kPathTooLong;
    }
    // The length is given explicitly so that the terminating zero becomes part of the data:
    // "a.wav" is written as 6 bytes.
    SetParamData(processorId, std::string(path.c_str(), path.size() + 1));
    return kSuccess;
}

int32_t SamplesManager::SetSamplePathParam(const std::string& path, uint32_t paramId)
{
    // Writes to whichever parameter is named, without looking for it in the sample or processor
    // lists. Records and indexers are not touched, so the caller has to keep them in step.
    if (path.size() >= kProcessorPathSize)
    {
        SetParamData(paramId, {});
        return kPathTooLong;
    }
    SetParamData(paramId, std::string(path.c_str(), path.size() + 1));
    return kSuccess;
}

void SamplesManager::GetAudioSample(AudioSample& sample, uint32_t paramId)
{
    // A parameter that is not one of the sample parameters gives a default record instead of an
    // error.
    sample = SamplePosition(paramId) >= 0 ? AudioSample::FromString(GetParamBytes(paramId)) : AudioSample();
}

// ---- notifications ----

void SamplesManager::NotifySampleChanged(uint32_t sampleParamId, int32_t status, const std::string& path)
{
    // A listener may leave while it is told.
    const std::set<ISamplesManager::IListener*> listeners = mListeners;
    for (ISamplesManager::IListener* listener : listeners)
    {
        // The loop runs over a copy, so a listener that left during an earlier call is still in
        // it; the live set decides whether it is called. One that joins meanwhile is not told in
        // this round.
        if (mListeners.count(listener) != 0)
            listener->SampleChanged(sampleParamId, status, path);
    }
}

// Resolves the records anew and reports the results without writing a parameter. All registered
// listeners hear it, not just one that joined late.
void SamplesManager::ReplaySamplesToListeners()
{
    for (const uint32_t id : mSampleParamIds)
    {
        AudioSample sample;
        GetAudioSample(sample, id);
        std::string path;
        const int32_t status = GetSamplePath(sample, path);
        NotifySampleChanged(id, status, path);
    }
}

void SamplesManager::ParamChangedNotification(uint32_t id, const ParamValue*, uint32_t)
{
    if (mReentry)
        return;
    // Covers the whole handling, including the edit in OnProcessorPathChanged that does not go
    // through SetParamData.
    const ReentryScope reentry(mReentry);
    // Records and paths come from presets and hosts: whatever fails here is logged, never
    // thrown back into the parameter that called.
    try
    {
        if (SamplePosition(id) >= 0)
        {
            AudioSample sample;
            GetAudioSample(sample, id);
            std::string path;
            const int32_t code = ApplySample(sample, id, false, path);
            // Reported for failures as well; the code tells the listener why a sample is not
            // playable.
            NotifySampleChanged(id, code, path);
            return;
        }
        const int32_t position = ProcessorPosition(id);
        if (position >= 0)
            OnProcessorPathChanged(static_cast<std::size_t>(position));
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "[SAMPLE MGR] parameter ", id, " not applied: ", e.what());
    }
    catch (...)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "[SAMPLE MGR] parameter ", id, " not applied");
    }
}

// Takes a path written to a processor parameter and brings the record in line with it. Three
// outcomes: an empty path gives way to the record, a path the record already names changes no
// record, and any other path is turned into a new record. The caller must hold the reentry flag.
void SamplesManager::OnProcessorPathChanged(std::size_t position)
{
    const std::string bytes = GetParamBytes(mProcessorParamIds[position]);
    // The data may or may not contain a terminator; strnlen stops at the first zero byte or at the
    // end of the data.
    std::string path(bytes.c_str(), strnlen(bytes.c_str(), bytes.size()));
    const bool relative = !SamplePaths::FromUtf8(path).is_absolute();
    // A relative path counts from the samples folder: with the folder /data/Samples, Kicks/a.wav
    // becomes /data/Samples/Kicks/a.wav. The variable relative still remembers how the path came
    // in.
    if (relative && !path.empty())
        path = mSamplesFolder + "/" + path;
    const uint32_t sampleId = mSampleParamIds[position];
    AudioSample sample;
    GetAudioSample(sample, sampleId);
    // An empty engine path names no file. The manager leaves it so itself while a record's file
    // is missing, and the controller announces it again after every load: taken as a new path it
    // would clear the record, and the sample could never come back with its file. The record
    // stays and decides the engine path.
    if (path.empty() && !sample.GetPathText().empty())
    {
        std::string applied;
        ApplySample(sample, sampleId, false, applied);
        return;
    }
    std::string resolved;
    // Both sides are made canonical, so another spelling of the same file does not replace the
    // record.
    if (GetSamplePath(sample, resolved) == kSuccess && Canonical(path) == Canonical(resolved))
    {
        if (relative)
        {
            ParamValue value;
            value.SetData(path.c_str(), path.size() + 1);
            mController->performEdit(kEngineEditKind, mProcessorParamIds[position], value);
        }
        return;
    }
    // An absolute path is already in the processor parameter, so it is written again just when it
    // came in relative. An empty path also counts as relative: with an empty record it ends here
    // and the parameter is emptied.
    ResolveSampleByName(path, sampleId, relative);
}

void SamplesManager::OnPresetLoadFinished()
{
    // A failure outside the per-sample handler, such as in reading an indexer, ends here as a log
    // entry and does not reach the preset manager.
    try
    {
        OnPresetLoaded();
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "[SAMPLE MGR] samples not relinked: ", e.what());
    }
}

void SamplesManager::OnPresetLoaded()
{
    const ReentryScope reentry(mReentry);
    for (std::size_t n = 0; n < mIndexerParamIds.size(); ++n)
    {
        const FilePathIndexer read = FilePathIndexer::FromString(GetParamBytes(mIndexerParamIds[n]));
        // A negative id means the parameter gave no usable indexer. An empty one takes its place
        // with the position as id, so lookups by id keep working.
        if (read.GetId() < 0)
            mIndexers[n] = std::make_unique<FilePathIndexer>(static_cast<int32_t>(n), read.GetCapacity());
        else
            mIndexers[n] = std::make_unique<FilePathIndexer>(read);
        // The preset may come from a machine with another samples folder. Putting the local folder
        // into node 0 makes records relative to that node resolve here; with no nodes stored, the
        // folder is added as the first one.
        if (n == 0 && mReinstallSamplesFolder)
        {
            int32_t node = -1;
            if (read.GetCount() == 0)
                GetSampleIndex(0, mSamplesFolder, node, -1);
            else
                SetSample(0, 0, mSamplesFolder, -1);
        }
    }
    // Starts after the indexers are rebuilt, because ApplySample both resolves through them and
    // writes them back to their parameters.
    for (const uint32_t id : mSampleParamIds)
    {
        std::string path;
        // The preset value is what listeners get when the record throws before a code is known.
        int32_t code = kInternalError;
        try
        {
            AudioSample sample;
            GetAudioSample(sample, id);
            code = ApplySample(sample, id, false, path);
        }
        catch (const std::exception& e)
        {
            // One damaged record leaves the others applied.
            CLog::GetInstance()->Log("internal", CLog::kError, "[SAMPLE MGR] sample ", id, " not applied: ", e.what());
        }
        NotifySampleChanged(id, code, path);
    }
}
}

namespace Velmora::WrapperLib
{
// ---- bundles ----

SampleExportInfo SamplesManager::GetSampleExportInfo() const
{
    auto names = [this](const std::vector<uint32_t>& ids) {
        std::vector<std::string> list;
        for (const uint32_t id : ids)
        {
            const ParamInterface* param = mController->GetParamInterface(id);
            // A parameter that cannot be found still adds an empty name; leaving it out would
            // shift the lists that belong together by position.
            list.push_back(param != nullptr ? param->GetName() : std::string());
        }
        return list;
    };
    SampleExportInfo info;
    info.mIndexerParamNames = names(mIndexerParamIds);
    info.mSampleParamNames = names(mSampleParamIds);
    info.mProcessorParamNames = names(mProcessorParamIds);
    info.mIgnoredExtensions = mIgnoredExtensions;
    info.mIgnoredFolders = mIgnoredFolders;
    info.mExportSubfolders = mExportSubfolders;
    info.mSamplesFolder = mSamplesFolder;
    info.mFullInAppExport = mFullInAppExport;
    info.mAcceptedExtensions = mExtensions;
    return info;
}

// Puts the number between stem and extension: Kits/a.wav with 2 gives Kits/a_2.wav. The extension
// stays last, so checks on the file type still hold.
fs::path SamplesManager::NumberedPath(const fs::path& path, int n)
{
    const std::string name = path.stem().string() + "_" + std::to_string(n) + path.extension().string();
    return path.has_parent_path() ? path.parent_path() / name : fs::path(name);
}

// Lists the sample files of a preset for a bundle and rewrites the preset's records to the places
// the files will have there. The preset is changed in passing, so callers that need the original
// records must hand in a copy. Skipped samples keep their record as it was.
void SamplesManager::CollectSamplesForExport(VeziVarozedOra::PresetData& preset, std::vector<SampleExportEntry>& entries,
                                             const SampleExportInfo& info, const std::string& keyPrefix,
                                             bool inAppExport)
{
    // Lifts the two ignore lists. The accepted extensions further down apply in either case.
    const bool exportAll = inAppExport && info.mFullInAppExport;
    for (std::size_t i = 0; i < info.mSampleParamNames.size(); ++i)
    {
        const std::string key = KeyPrefixed(keyPrefix, info.mSampleParamNames[i]);
        const auto value = preset.mStringValues.find(key);
        if (value == preset.mStringValues.end())
            continue;
        const AudioSample sample = AudioSample::FromString(value->second);
        const fs::path path = RecordPath(sample);
        // Covers records without a file as well as those whose text is not UTF-8, which RecordPath
        // has already logged.
        if (path.empty())
            continue;
        const fs::path extension = path.extension();
        if (!exportAll && std::any_of(info.mIgnoredExtensions.begin(), info.mIgnoredExtensions.end(),
                                      [&extension](const std::string& ignored) { return extension == fs::path(ignored); }))
            continue;
        // A record may name any file: only audio files of the instrument leave the machine.
        if (std::none_of(info.mAcceptedExtensions.begin(), info.mAcceptedExtensions.end(),
                         [&extension](const std::string& accepted) { return extension == fs::path(accepted); }))
        {
            CLog::GetInstance()->Log("internal", CLog::kWarning, "Sample not exported, not an audio file: ",
                                     SamplePaths::ToGenericUtf8(path));
            continue;
        }
        const fs::path fileName = path.filename();
        // The file name becomes the last part of the destination, so a name such as ".." must not
        // get through.
        if (!IsConfinedRelative(fileName))
            continue;
        SampleExportEntry entry;
        // An absolute source is taken as it is: the ignored folders are not applied to it, and
        // mSamplesFolder stays empty in the entry.
        if (path.is_absolute())
            entry.mSource = path;
        else
        {
            const std::string text = SamplePaths::ToGenericUtf8(path);
            // A plain text search anywhere in the path, not a comparison of folder names: the
            // entry "Kit" also keeps out MyKits/a.wav.
            if (!exportAll && std::any_of(info.mIgnoredFolders.begin(), info.mIgnoredFolders.end(),
                                          [&text](const std::string& folder) {
                                              return text.find(folder) != std::string::npos;
                                          }))
                continue;
            entry.mSource = fs::path(info.mSamplesFolder) / path;
            entry.mSamplesFolder = info.mSamplesFolder;
        }
        // For a user preset in the pack Deep with the subfolder Drums, a.wav goes to
        // User/Drums/Deep/a.wav. The import builds its expected path from the same parts, so the
        // two must change together.
        entry.mDestination = fs::path(BankOf(preset)) / SubfolderAt(info, i) / preset.mId.mPack / fileName;
        AudioSample rewritten = sample;
        // Node 0 of indexer 0 is where a manager puts its samples folder, so on the receiving side
        // the new relative path is found below that machine's folder.
        rewritten.mNodeIndex = 0;
        StoreRecord(preset, key, rewritten, entry.mDestination);
        entries.push_back(std::move(entry));
    }
}

// Decides for the files of a bundle where they go, and adapts the preset's records to it. Files
// that records name come first, then the remaining ones. No file is written here: on return, files
// holds what is left to write, with mPath as the target below the samples folder.
void SamplesManager::ImportSamplesFromArchive(VeziVarozedOra::PresetData& preset,
                                              std::vector<VeziVarozedOra::FileToImport>& files,
                                              const SampleExportInfo& info, const std::string& keyPrefix)
{
    CLog* log = CLog::GetInstance();
    const fs::path samplesFolder = info.mSamplesFolder;
    if (samplesFolder.empty())
    {
        // Nowhere to put them: none may land relative to some other folder.
        if (!files.empty())
            log->Log("internal", CLog::kError, "No samples folder: the bundle's sample files are not imported.");
        files.clear();
        return;
    }
    // Files are marked rather than erased, so indices stay valid during both loops. A dropped file
    // will not be written; a placed one already has its final target in mPath. Either mark settles
    // a file.
    std::vector<bool> drop(files.size(), false);
    std::vector<bool> placed(files.size(), false);
    // A file goes where target says, when that stays inside the samples folder.
    auto place = [&](std::size_t index, const fs::path& target) {
        if (!VeziVarozedOra::Preset::PresetPath::ResolvesInside(samplesFolder, target))
        {
            log->Log("internal", CLog::kError, "Sample file ", files[index].mPath,
                     " would leave the samples folder: not imported.");
            drop[index] = true;
            return false;
        }
        files[index].mPath = SamplePaths::ToGenericUtf8(target);
        placed[index] = true;
        return true;
    };
    // The first free or identical numbered name of target; 0 when none is left.
    auto numbered = [&](const fs::path& target, const std::string& content, bool& identical) {
        // With a_1.wav taken by other content and a_2.wav free, the result is 2 with identical
        // false. Had a_1.wav held the same bytes, it would be 1 with identical true, and the
        // existing file could be used.
        for (int n = 1; n <= kMaxNumberedNames; ++n)
        {
            const fs::path candidate = NumberedPath(target, n);
            if (!SamplePaths::Exists(candidate))
            {
                identical = false;
                return n;
            }
            if (SameContent(candidate, content))
            {
                identical = true;
                return n;
            }
        }
        return 0;
    };

    for (std::size_t i = 0; i < info.mSampleParamNames.size(); ++i)
    {
        const std::string key = KeyPrefixed(keyPrefix, info.mSampleParamNames[i]);
        const auto value = preset.mStringValues.find(key);
        if (value == preset.mStringValues.end())
            continue;
        AudioSample sample = AudioSample::FromString(value->second);
        const fs::path recordPath = RecordPath(sample);
        // Both sides are normalised before the comparison, so ./User/a.wav in a record finds the
        // entry User/a.wav.
        const std::string wanted = recordPath.empty() ? std::string() : NormalizedText(recordPath);
        if (wanted.empty())
            continue;
        std::size_t index = files.size();
        for (std::size_t f = 0; f < files.size(); ++f)
        {
            // The mPath of a placed file is a target on disk and no longer the name from the
            // archive, so it cannot be compared with a record.
            if (drop[f] || placed[f])
                continue;
            // A file name that is not UTF-8 matches no record. It is passed over here and dropped
            // by the loop over the remaining files.
            try
            {
                if (NormalizedText(SamplePaths::FromUtf8(files[f].mPath)) == wanted)
                {
                    index = f;
                    break;
                }
            }
            catch (const std::exception&)
            {
            }
        }
        if (index == files.size())
        {
            log->Log("internal", CLog::kError, "Couldn't find sample file ", wanted, " in imported archive.", __FILE__,
                     __LINE__);
            continue;
        }
        VeziVarozedOra::FileToImport& file = files[index];
        fs::path filePath = SamplePaths::FromUtf8(file.mPath);
        // Checked before the path is joined to the samples folder, as an absolute path would
        // replace the folder in the join.
        if (!IsConfinedRelative(filePath))
        {
            log->Log("internal", CLog::kError, "Sample file ", file.mPath, " is not a plain relative path: not imported.");
            drop[index] = true;
            continue;
        }
        fs::path target = samplesFolder / filePath;
        // Nothing exists under the archive's own path. The file then goes to the folder that fits
        // this preset's bank, subfolder and pack, which differs from the archive path when, for
        // example, the pack was renamed.
        if (!SamplePaths::Exists(target))
        {
            const fs::path expected = fs::path(BankOf(preset)) / SubfolderAt(info, i) / preset.mId.mPack / filePath.filename();
            if (expected == filePath)
            {
                place(index, target);
                continue;
            }
            if (!IsConfinedRelative(SamplePaths::NormalizePathLexically(expected)) ||
                !IsConfinedRelative(expected.relative_path()))
            {
                log->Log("internal", CLog::kError, "Sample folder of preset ", preset.mId.mPack,
                         " would leave the samples folder: not imported.");
                drop[index] = true;
                continue;
            }
            target = samplesFolder / expected;
            // Here place is called for its refusal: it runs the same check, logs and drops the
            // file. The record has not been changed yet at this point.
            if (!VeziVarozedOra::Preset::PresetPath::ResolvesInside(samplesFolder, target))
            {
                place(index, target);
                continue;
            }
            StoreRecord(preset, key, sample, expected);
            // StoreRecord worked on a copy. Reading the record back gives the local sample the new
            // path too, before it may be stored once more under a numbered name.
            sample = AudioSample::FromString(preset.mStringValues[key]);
            if (!SamplePaths::Exists(target))
            {
                place(index, target);
                continue;
            }
            // The new place is occupied, so the steps below have to compare and number the
            // expected path instead of the one from the archive.
            filePath = expected;
            file.mPath = SamplePaths::ToGenericUtf8(expected);
        }
        // The file is already there with the same bytes. The record names it, either from the
        // start or since the rewrite above, so there is nothing to write.
        if (SameContent(target, file.mContent))
        {
            drop[index] = true;
            continue;
        }
        bool identical = false;
        const int n = numbered(target, file.mContent, identical);
        if (n == 0)
        {
            log->Log("internal", CLog::kError, "No free name for sample file ", file.mPath, ": not imported.");
            drop[index] = true;
            continue;
        }
        const fs::path renamed = NumberedPath(filePath, n);
        // The record gets the relative name, the file list the full one. When a.wav is taken by a
        // different sound, the record changes to a_1.wav and the existing file stays as it is. An
        // identical numbered file is used without writing it again.
        StoreRecord(preset, key, sample, renamed);
        if (identical)
            drop[index] = true;
        else
            place(index, samplesFolder / renamed);
    }

    // Files no record names still land inside the samples folder and beside, never over, a
    // different file.
    for (std::size_t f = 0; f < files.size(); ++f)
    {
        if (drop[f] || placed[f])
            continue;
        fs::path filePath;
        try
        {
            filePath = SamplePaths::FromUtf8(files[f].mPath);
        }
        catch (const std::exception&)
        {
        }
        // Also catches names that failed the UTF-8 conversion: filePath is still empty then, and
        // an empty path is refused.
        if (!IsConfinedRelative(filePath))
        {
            log->Log("internal", CLog::kError, "Sample file ", files[f].mPath, " is not a plain relative path: not imported.");
            drop[f] = true;
            continue;
        }
        const fs::path target = samplesFolder / filePath;
        if (!SamplePaths::Exists(target))
        {
            place(f, target);
            continue;
        }
        if (SameContent(target, files[f].mContent))
        {
            drop[f] = true;
            continue;
        }
        bool identical = false;
        const int n = numbered(target, files[f].mContent, identical);
        // No record has to follow a rename here, so a file that exists under a numbered name with
        // the same content is dropped like one for which no name is left.
        if (n == 0 || identical)
            drop[f] = true;
        else
            place(f, NumberedPath(target, n));
    }

    // The files left over keep their order, and their contents are moved rather than copied.
    std::vector<VeziVarozedOra::FileToImport> kept;
    for (std::size_t f = 0; f < files.size(); ++f)
    {
        if (!drop[f])
            kept.push_back(std::move(files[f]));
    }
    files = std::move(kept);
}
}
