#pragma once
// A samples manager for the sample loader's tests: it stores each loaded path as the
// parameter's record, answers a chosen status and notes the calls.
#include "vezivarozedora/src/Services/ISamplesManager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace SolvaneTest
{
// Stores each loaded path as the parameter's record and answers a chosen status; notes calls.
class RecordingSamplesManager : public Velmora::WrapperLib::ISamplesManager
{
public:
    bool GetSampleIndex(int32_t, const std::string&, int32_t&, int32_t) override { return false; }
    bool FindSample(const std::string&, std::string&, std::string&, int32_t&) override { return false; }
    int32_t GetSamplePath(const AudioSample& sample, std::string& path) override
    {
        path = sample.GetPathText();
        return mPathStatus;
    }
    bool SetSample(int32_t, int32_t, const std::string&, int32_t) override { return false; }
    int32_t ApplySample(const AudioSample&, uint32_t, bool, std::string&) override { return kSuccess; }
    int32_t ResolveSampleByName(const std::string& path, uint32_t id, bool writePath) override
    {
        mCalls.push_back("resolve " + std::to_string(id) + " " + path + (writePath ? " write" : ""));
        mRecords[id].SetPath(path);
        if (mOnLoad)
            mOnLoad(id, path);
        return path.empty() ? kEmptySample : mStatus;
    }
    int32_t SetSamplePathParam(const std::string&, uint32_t) override { return kSuccess; }
    std::string GetSamplesFolder() const override { return {}; }
    void GetAudioSample(AudioSample& sample, uint32_t id) override { sample = mRecords[id]; }
    const std::vector<uint32_t>& GetSampleParamIds() const override { return mIds; }
    const std::vector<std::string>& GetExtensions() const override { return mExtensions; }

    void Notify(uint32_t id, int32_t status, const std::string& path)
    {
        for (IListener* listener : std::set<IListener*>(mListeners))
            listener->SampleChanged(id, status, path);
    }
    std::size_t ListenerCount() const { return mListeners.size(); }

    int32_t mStatus = kSuccess;
    int32_t mPathStatus = kSuccess;
    std::map<uint32_t, AudioSample> mRecords;
    std::vector<uint32_t> mIds{21, 23};
    std::vector<std::string> mExtensions{".wav"};
    std::vector<std::string> mCalls;
    // Runs after each load has been stored, as the manager writes the engine's path.
    std::function<void(uint32_t, const std::string&)> mOnLoad;
};
}
