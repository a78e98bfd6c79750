#pragma once

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/ISamplesManager.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/FilePathIndexer.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/SampleExportEntry.h"
#include "wrapperlib/src/actions/SampleExportInfo.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class IParamManager;

// Connects one engine slot's sample parameters with sample files: owns the slot's live path
// indexers, resolves sample records to full paths (written into the processor path
// parameters the engine loads) and file paths back to records, keeps the indexer parameters
// current so presets carry the folders their samples are relative to, and relinks node 0 of
// indexer 0 to this machine's samples folder after each preset load. Message thread only.
class SamplesManager : public ISamplesManager,
                       public VeziVarozedOra::Preset::IPresetManager::IListener,
                       public IParamAction,
                       public IParamListener
{
public:
    // What a samplesmanager element declares.
    struct Settings
    {
        std::vector<uint32_t> mIndexerParamIds;
        std::vector<uint32_t> mSampleParamIds;
        std::vector<uint32_t> mProcessorParamIds; // parallel to mSampleParamIds
        std::vector<std::string> mExtensions;
        std::vector<std::string> mIgnoredExtensions;
        std::vector<std::string> mIgnoredFolders;
        std::vector<std::string> mExportSubfolders; // parallel to mSampleParamIds, may be shorter
        bool mFullInAppExport = false;
        // The names as written (sample attributes after constant substitution).
        std::vector<std::string> mIndexerParamNames;
        std::vector<std::string> mSampleParamNames;
        std::vector<std::string> mProcessorParamNames;
    };

    // The instrument ids that may have a samples manager (0 is accepted too).
    static bool UsesSamples(int32_t instrumentId);

    // Reads the element's children (macro-expanded) and attributes; configuration errors throw
    // CException. Without a resolver only the names are kept and no id is looked up.
    static Settings GetAllParametersAndExtensions(xml_tools::Node* element, const ParamNameResolver& resolver,
                                                  XMLReadContext& context);
    // ---- bundles ----
    // This manager's export record: its parameters by name, lists, folder and flag.
    SampleExportInfo GetSampleExportInfo() const;
    // Appends the preset's sample files to entries and rewrites its sample records to their
    // place in the bundle ("Factory" or "User", export subfolder, preset folder, file name).
    // Only files of an accepted extension go out.
    static void CollectSamplesForExport(VeziVarozedOra::PresetData& preset, std::vector<SampleExportEntry>& entries,
                                        const SampleExportInfo& info, const std::string& keyPrefix, bool inAppExport);
    // Points the preset's sample records at the bundle's files once they are written under the
    // samples folder: each file's path becomes its absolute target there, or the file leaves
    // the list when an identical one is in place. A name taken by a different file gets "_1",
    // "_2"... Paths that would leave the samples folder are refused and their files dropped.
    static void ImportSamplesFromArchive(VeziVarozedOra::PresetData& preset,
                                         std::vector<VeziVarozedOra::FileToImport>& files, const SampleExportInfo& info,
                                         const std::string& keyPrefix);
    // "dir/name.ext" -> "dir/name_<n>.ext"; without extension "_<n>" goes at the end.
    static std::filesystem::path NumberedPath(const std::filesystem::path& path, int n);

    // A manager for the slot the element belongs to; throws CException on configuration errors.
    static std::unique_ptr<SamplesManager> Create(const ParamActionArgs& args, int32_t instrumentId);

    // Throws CException for an instrument that uses no samples, a missing controller or
    // preset manager, or no indexer parameter.
    SamplesManager(std::vector<uint32_t> indexerParamIds, std::vector<uint32_t> sampleParamIds,
                   std::vector<uint32_t> processorParamIds, std::string samplesFolder, IParamManager* controller,
                   int32_t instrumentId);
    ~SamplesManager() override;
    SamplesManager(const SamplesManager&) = delete;
    SamplesManager& operator=(const SamplesManager&) = delete;

    // ---- ISamplesManager ----
    bool GetSampleIndex(int32_t indexerId, const std::string& path, int32_t& nodeIndex, int32_t parent) override;
    bool FindSample(const std::string& path, std::string& nodePath, std::string& relativePath,
                    int32_t& nodeIndex) override;
    int32_t GetSamplePath(const AudioSample& sample, std::string& path) override;
    bool SetSample(int32_t indexerId, int32_t nodeIndex, const std::string& path, int32_t parent) override;
    int32_t ApplySample(const AudioSample& sample, uint32_t sampleParamId, bool storeRecord,
                        std::string& path) override;
    int32_t ResolveSampleByName(const std::string& path, uint32_t sampleParamId, bool writePath) override;
    int32_t SetSamplePathParam(const std::string& path, uint32_t paramId) override;
    std::string GetSamplesFolder() const override { return mSamplesFolder; }
    void GetAudioSample(AudioSample& sample, uint32_t paramId) override;
    const std::vector<uint32_t>& GetSampleParamIds() const override { return mSampleParamIds; }
    const std::vector<std::string>& GetExtensions() const override { return mExtensions; }

    // ---- IPresetManager::IListener ----
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override {}
    // A preset (or host state) has been loaded and its values set.
    void OnPresetLoadFinished() override;
    using VeziVarozedOra::Preset::IPresetManager::IListener::OnPresetLoaded;
    // Replaces the indexers with the loaded ones, relinks node 0 of indexer 0 and applies
    // every sample, telling the listeners.
    void OnPresetLoaded();

    // ---- IParamListener ----
    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;

    void SetExtensions(std::vector<std::string> extensions) { mExtensions = std::move(extensions); }
    void SetIgnoredExtensions(std::vector<std::string> list) { mIgnoredExtensions = std::move(list); }
    void SetIgnoredFolders(std::vector<std::string> list) { mIgnoredFolders = std::move(list); }
    void SetExportSubfolders(std::vector<std::string> list) { mExportSubfolders = std::move(list); }
    // Samples installed under another root (a store's packs): the samples folder becomes
    // root/Samples/<instrument> and a root node of indexer 0. An empty root changes nothing.
    void BuildSamplesFolderPath(const std::string& root);
    void SetFullInAppExport(bool full) { mFullInAppExport = full; }

    const std::vector<std::string>& GetIgnoredExtensions() const { return mIgnoredExtensions; }
    const std::vector<std::string>& GetIgnoredFolders() const { return mIgnoredFolders; }
    const std::vector<std::string>& GetExportSubfolders() const { return mExportSubfolders; }
    bool IsFullInAppExport() const { return mFullInAppExport; }
    uint32_t GetEditSource() const { return mEditSource; }
    int32_t GetInstrumentId() const { return mInstrumentId; }
    const std::vector<std::unique_ptr<FilePathIndexer>>& GetIndexers() const { return mIndexers; }

    // Rebuilds the full path of a node through its parent indexers.
    int32_t ReconstructPath(const FilePathIndexer& indexer, int32_t nodeIndex, std::string& path) const;
    // The first node of the indexer whose full canonical path is a leading folder of the path.
    bool MatchIndexerNode(const FilePathIndexer& indexer, const std::string& canonicalPath, std::string& nodePath,
                          std::string& rest, int32_t& nodeIndex) const;
    // The record of a file path: relative to the deepest indexer node that covers it, else
    // absolute (indexer 0, node -1, false).
    bool LocateSample(const std::string& path, AudioSample& sample) const;
    // Writes the indexer and its parents into their parameters; false for -1 or a missing id.
    bool PublishIndexers(int32_t indexerId);
    // Tells every listener about one sample.
    void NotifySampleChanged(uint32_t sampleParamId, int32_t status, const std::string& path);
    // Tells every listener about every sample as it stands (its record's path and status), as
    // a view that came late needs.
    void ReplaySamplesToListeners();

private:
    FilePathIndexer* FindIndexer(int32_t id) const;
    // FindIndexer, logging a miss.
    FilePathIndexer* RequireIndexer(int32_t id, const char* file, int line) const;
    // Position in the sample / processor path parameter lists, or -1.
    int32_t SamplePosition(uint32_t paramId) const;
    int32_t ProcessorPosition(uint32_t paramId) const;
    // The parameter's data bytes; empty for a float or an unknown id.
    std::string GetParamBytes(uint32_t paramId) const;
    void SetParamData(uint32_t paramId, const std::string& bytes);
    // Parent links until -1, at most one per indexer.
    int32_t Depth(const FilePathIndexer& indexer) const;
    void OnProcessorPathChanged(std::size_t position);

    IParamManager* mController; // not owned
    VeziVarozedOra::Preset::IPresetManager* mPresetManager; // not owned
    uint32_t mEditSource = 0;
    std::vector<std::unique_ptr<FilePathIndexer>> mIndexers; // position n holds id n
    std::vector<uint32_t> mIndexerParamIds;
    std::vector<uint32_t> mSampleParamIds;
    std::vector<uint32_t> mProcessorParamIds;
    std::vector<std::string> mExtensions;
    std::vector<std::string> mExportSubfolders;
    std::vector<std::string> mIgnoredExtensions;
    std::vector<std::string> mIgnoredFolders;
    bool mFullInAppExport = false;
    std::string mSamplesFolder;
    int32_t mInstrumentId = 0;
    bool mReinstallSamplesFolder = true;
    bool mReentry = false;
};
}
