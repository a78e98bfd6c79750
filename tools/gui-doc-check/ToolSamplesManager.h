#pragma once

#include "vezivarozedora/src/Services/ISamplesManager.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

// The samples manager of the document check (--samples FOLDER, instrument 0): its sample
// parameters are the --data ones given as sample records ("ID=s:PATH"). A record names a file
// under the folder by its relative path, any other file by its absolute one; a load stores the
// record in the parameter's block and tells the listeners, as the shell's manager does.
class ToolSamplesManager : public Velmora::WrapperLib::ISamplesManager
{
public:
    // Reads and writes a sample parameter's block.
    using ReadBlock = std::function<std::string(uint32_t)>;
    using WriteBlock = std::function<void(uint32_t, const std::string&)>;

    ToolSamplesManager(std::string folder, std::vector<uint32_t> sampleParamIds, ReadBlock read, WriteBlock write)
        : mFolder(std::move(folder)), mSampleParamIds(std::move(sampleParamIds)), mRead(std::move(read)),
          mWrite(std::move(write))
    {
    }

    bool GetSampleIndex(int32_t, const std::string&, int32_t&, int32_t) override { return false; }
    bool FindSample(const std::string&, std::string&, std::string&, int32_t&) override { return false; }
    int32_t GetSamplePath(const AudioSample& sample, std::string& path) override
    {
        const std::string text = sample.GetPathText();
        if (text.empty())
        {
            path.clear();
            return kEmptySample;
        }
        path = sample.mNodeIndex >= 0 ? (std::filesystem::path(mFolder) / text).string() : text;
        std::error_code error;
        return std::filesystem::is_regular_file(path, error) ? kSuccess : kFileNotFound;
    }
    bool SetSample(int32_t, int32_t, const std::string&, int32_t) override { return false; }
    int32_t ApplySample(const AudioSample& sample, uint32_t sampleParamId, bool storeRecord, std::string& path) override
    {
        const int32_t status = GetSamplePath(sample, path);
        if (storeRecord && IsSampleParam(sampleParamId))
            mWrite(sampleParamId, sample.SaveToString());
        Notify(sampleParamId, status, path);
        return status;
    }
    int32_t ResolveSampleByName(const std::string& path, uint32_t sampleParamId, bool) override
    {
        if (!IsSampleParam(sampleParamId))
            return kInternalError;
        std::string full;
        const AudioSample record = RecordOf(mFolder, path);
        return ApplySample(record, sampleParamId, true, full);
    }
    int32_t SetSamplePathParam(const std::string&, uint32_t) override { return kSuccess; }
    std::string GetSamplesFolder() const override { return mFolder; }
    void GetAudioSample(AudioSample& sample, uint32_t paramId) override
    {
        sample = IsSampleParam(paramId) ? AudioSample::FromString(mRead(paramId)) : AudioSample();
    }
    const std::vector<uint32_t>& GetSampleParamIds() const override { return mSampleParamIds; }
    const std::vector<std::string>& GetExtensions() const override { return mExtensions; }

    // A file under the folder by its relative path (node 0 of indexer 0), else absolute.
    static AudioSample RecordOf(const std::string& folderPath, const std::string& path)
    {
        AudioSample record;
        if (path.empty())
            return record;
        const std::filesystem::path file(path);
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::weakly_canonical(folderPath, error);
        const std::filesystem::path relative =
            file.is_absolute() ? std::filesystem::weakly_canonical(file, error).lexically_relative(folder) : file;
        if (!relative.empty() && *relative.begin() != "..")
        {
            record.mIndexerId = 0;
            record.mNodeIndex = 0;
            record.SetPath(relative.generic_string());
        }
        else
            record.SetPath(file.generic_string());
        return record;
    }

private:
    bool IsSampleParam(uint32_t id) const
    {
        for (const uint32_t sample : mSampleParamIds)
            if (sample == id)
                return true;
        return false;
    }
    void Notify(uint32_t id, int32_t status, const std::string& path)
    {
        // A copy: a listener may leave while it is told.
        const std::set<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
            listener->SampleChanged(id, status, path);
    }

    std::string mFolder;
    std::vector<uint32_t> mSampleParamIds;
    std::vector<std::string> mExtensions{".wav", ".aif", ".aiff", ".flac"};
    ReadBlock mRead;
    WriteBlock mWrite;
};
