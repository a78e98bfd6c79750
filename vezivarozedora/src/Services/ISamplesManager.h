#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// The samples manager as sample loaders, the browser and bundle export see it: it turns sample
// records into files and back and tells its listeners about every sample change. The shell
// implements it; the record's byte format and FindSamplesFolder are the shell's too (defined in
// wrapperlib), so the GUI library uses only the inline members.
class ISamplesManager
{
public:
    // Results of the manager's operations; GetStatusText gives their texts.
    enum SampleStatus : int32_t
    {
        kSuccess = 0,
        kInternalError = 1,
        kIndexerNotFound = 2,
        kPathNotFoundInIndexer = 3,
        kPathDoesNotExist = 4,
        kInvalidFolderPathFormat = 5,
        kFileNotFound = 6,
        kInvalidFilenameFormat = 7,
        kInvalidNodeDependency = 8,
        kEmptySample = 9,
        kPathTooLong = 10,
    };

    // A sample: a path relative to one node of one indexer, or absolute when the node is -1.
    struct AudioSample
    {
        static constexpr std::size_t kPathSize = 256;
        static constexpr std::size_t kMaxTextSize = kPathSize - 1;

        std::array<char, kPathSize> mPath{}; // NUL-terminated, at most 255 bytes of text
        uint64_t mLength = 0;
        int32_t mIndexerId = -1;
        int32_t mNodeIndex = -1;

        // Stores the text up to an embedded zero byte, cut to 255 bytes; the ids stay.
        void SetPath(const std::string& text);
        // The text up to the first zero byte, at most the whole field.
        std::string GetPathText() const { return std::string(mPath.data(), strnlen(mPath.data(), mPath.size())); }

        // A default record overwritten with what the bytes hold, as far as they read. A damaged
        // string is logged; error, when given, receives the reason.
        static AudioSample FromString(const std::string& bytes, std::string* error = nullptr);
        // The portable binary archive of the record.
        std::string SaveToString() const;
    };

    // Told on the message thread about every sample change, with its status and full path.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void SampleChanged(uint32_t sampleParamId, int32_t status, const std::string& path) = 0;
    };

    virtual ~ISamplesManager() = default;

    // Adds the path to the indexer of that id (FilePathIndexer::AddPath).
    virtual bool GetSampleIndex(int32_t indexerId, const std::string& path, int32_t& nodeIndex, int32_t parent) = 0;
    // Matches the canonical path against the nodes of indexer 0.
    virtual bool FindSample(const std::string& path, std::string& nodePath, std::string& relativePath,
                            int32_t& nodeIndex) = 0;
    // The record's full path and whether it names an existing file of an accepted extension.
    virtual int32_t GetSamplePath(const AudioSample& sample, std::string& path) = 0;
    // Overwrites one node of the indexer of that id.
    virtual bool SetSample(int32_t indexerId, int32_t nodeIndex, const std::string& path, int32_t parent) = 0;
    // Resolves the record into the sample's processor path parameter (and stores the record).
    virtual int32_t ApplySample(const AudioSample& sample, uint32_t sampleParamId, bool storeRecord,
                                std::string& path) = 0;
    // Turns a file path into a record of the sample parameter (and writes the path).
    virtual int32_t ResolveSampleByName(const std::string& path, uint32_t sampleParamId, bool writePath) = 0;
    // Writes the path with its terminator into a path parameter; 10 (and emptied) from 260 bytes.
    virtual int32_t SetSamplePathParam(const std::string& path, uint32_t paramId) = 0;
    virtual std::string GetSamplesFolder() const = 0;
    // The record a sample parameter holds; a default record for any other id.
    virtual void GetAudioSample(AudioSample& sample, uint32_t paramId) = 0;
    virtual const std::vector<uint32_t>& GetSampleParamIds() const = 0;
    virtual const std::vector<std::string>& GetExtensions() const = 0;

    // The text of a status code; "" for any other value. Inline, so that the GUI library's
    // widgets read it without the shell's library.
    static std::string GetStatusText(int32_t status)
    {
        static constexpr const char* kStatusTexts[] = {
            "Success",
            "Internal error",
            "Indexer not found",
            "Path not found in indexer",
            "Path doesn't exist on filesystem",
            "Invalid folder path format",
            "File not found on filesystem",
            "Invalid filename format",
            "Invalid node dependency",
            "Empty sample",
            "Path to sample file is too long",
        };
        if (status < 0 || status >= static_cast<int32_t>(std::size(kStatusTexts)))
            return {};
        return kStatusTexts[status];
    }
    // The instrument's factory samples folder: "<program data>/Velmora/Samples/<name>", else
    // "data/sample/<name>" three folders above this library when that exists; "" when neither
    // does.
    static std::string FindSamplesFolder(const std::string& instrumentName);

    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }

protected:
    ISamplesManager() = default;
    ISamplesManager(const ISamplesManager&) = default;
    ISamplesManager& operator=(const ISamplesManager&) = default;

    std::set<IListener*> mListeners; // not owned
};
}
