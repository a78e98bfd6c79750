#pragma once

// A small VST 2.4 host: opens a plug-in file with dlopen, makes an effect through one of its
// entry points, answers the effect's host calls from a few settings and records every call.

#include "platform/vst2/Vst2Abi.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace SolvaneTest
{
class Vst2TestHost
{
public:
    struct Call
    {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        float opt;
        std::string text; // the capability asked for
    };

    explicit Vst2TestHost(const std::string& path)
    {
        mHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (mHandle == nullptr)
            mError = ::dlerror();
    }
    ~Vst2TestHost()
    {
        Close();
        // Kept loaded: the module's message thread and tables outlive one host, as in most hosts.
    }
    Vst2TestHost(const Vst2TestHost&) = delete;
    Vst2TestHost& operator=(const Vst2TestHost&) = delete;

    void* Symbol(const char* name) const { return mHandle != nullptr ? ::dlsym(mHandle, name) : nullptr; }
    const std::string& Error() const { return mError; }

    // Makes the effect through `entry` (VSTPluginMain, MAIN or main).
    AEffect* Open(const char* entry = "VSTPluginMain")
    {
        auto main = reinterpret_cast<VstPluginMainProc>(Symbol(entry));
        if (main == nullptr)
            return nullptr;
        {
            std::lock_guard<std::mutex> lock(CreatingMutex());
            Creating() = this;
            mEffect = main(&Vst2TestHost::Callback);
            Creating() = nullptr;
        }
        if (mEffect != nullptr)
        {
            mEffect->user = this;
            Dispatch(effOpen);
        }
        return mEffect;
    }

    void Close()
    {
        if (mEffect != nullptr)
        {
            Dispatch(effClose);
            mEffect = nullptr;
        }
    }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
    }

    std::string Text(VstInt32 opcode, VstInt32 index = 0)
    {
        char text[256] = {};
        Dispatch(opcode, index, 0, text);
        return text;
    }

    // The usual start of a host: rate, block size, mains on, processing.
    void Start(float rate, VstInt32 block)
    {
        Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        Dispatch(effSetBlockSize, 0, block);
        Dispatch(effMainsChanged, 0, 1);
        Dispatch(effStartProcess);
        mBlock = block;
        mLeft.assign(static_cast<std::size_t>(block), 0.0f);
        mRight.assign(static_cast<std::size_t>(block), 0.0f);
    }
    void Stop()
    {
        Dispatch(effStopProcess);
        Dispatch(effMainsChanged, 0, 0);
    }

    // Sends MIDI messages {delta, status, data1, data2} for the next block.
    void SendMidi(const std::vector<std::array<int, 4>>& messages)
    {
        std::vector<VstMidiEvent> midi(messages.size());
        for (std::size_t i = 0; i < messages.size(); ++i)
        {
            midi[i].byteSize = sizeof(VstMidiEvent);
            midi[i].deltaFrames = messages[i][0];
            for (int b = 0; b < 3; ++b)
                midi[i].midiData[b] = static_cast<char>(messages[i][b + 1]);
        }
        std::vector<char> storage(sizeof(VstEvents) + midi.size() * sizeof(VstEvent*));
        auto* events = reinterpret_cast<VstEvents*>(storage.data());
        events->numEvents = static_cast<VstInt32>(midi.size());
        for (std::size_t i = 0; i < midi.size(); ++i)
            events->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        Dispatch(effProcessEvents, 0, 0, events);
    }

    // One block of `frames` (at most the block size); the stereo output is appended.
    void Process(VstInt32 frames)
    {
        float* outputs[2] = {mLeft.data(), mRight.data()};
        std::fill(mLeft.begin(), mLeft.end(), 0.5f);
        std::fill(mRight.begin(), mRight.end(), 0.5f);
        mEffect->processReplacing(mEffect, nullptr, outputs, frames);
        mRecordedLeft.insert(mRecordedLeft.end(), mLeft.begin(), mLeft.begin() + frames);
        mRecordedRight.insert(mRecordedRight.end(), mRight.begin(), mRight.begin() + frames);
    }

    std::vector<Call> CallsOf(VstInt32 opcode) const
    {
        std::lock_guard<std::mutex> lock(mCallsMutex);
        std::vector<Call> out;
        for (const Call& c : mCalls)
            if (c.opcode == opcode)
                out.push_back(c);
        return out;
    }
    std::vector<Call> Calls() const
    {
        std::lock_guard<std::mutex> lock(mCallsMutex);
        return mCalls;
    }
    void ClearCalls()
    {
        std::lock_guard<std::mutex> lock(mCallsMutex);
        mCalls.clear();
    }

    // Answers.
    VstIntPtr mVersion = kVstVersion;
    std::string mProductString = "Solvane Test Host";
    std::map<std::string, VstIntPtr> mCanDo;
    VstInt32 mProcessLevel = kVstProcessLevelRealtime;
    bool mGiveTime = true;
    VstTimeInfo mTime{};

    AEffect* mEffect = nullptr;
    std::vector<float> mRecordedLeft;
    std::vector<float> mRecordedRight;

private:
    static Vst2TestHost*& Creating()
    {
        static Vst2TestHost* host = nullptr;
        return host;
    }
    static std::mutex& CreatingMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        Vst2TestHost* host = effect != nullptr && effect->user != nullptr ? static_cast<Vst2TestHost*>(effect->user)
                                                                           : Creating();
        return host != nullptr ? host->Answer(opcode, index, value, ptr, opt) : 0;
    }

    VstIntPtr Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        Call call{opcode, index, value, opt, {}};
        if (opcode == audioMasterCanDo && ptr != nullptr)
            call.text = static_cast<const char*>(ptr);
        {
            std::lock_guard<std::mutex> lock(mCallsMutex);
            mCalls.push_back(call);
        }
        switch (opcode)
        {
        case audioMasterVersion:
            return mVersion;
        case audioMasterGetProductString:
            if (mProductString.empty())
                return 0;
            std::strncpy(static_cast<char*>(ptr), mProductString.c_str(), kVstMaxProductStrLen - 1);
            return 1;
        case audioMasterCanDo:
        {
            const auto it = mCanDo.find(call.text);
            return it != mCanDo.end() ? it->second : 0;
        }
        case audioMasterGetCurrentProcessLevel:
            return mProcessLevel;
        case audioMasterGetTime:
            return mGiveTime ? reinterpret_cast<VstIntPtr>(&mTime) : 0;
        case audioMasterWantMidi:
        case audioMasterIOChanged:
        case audioMasterSizeWindow:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
        case audioMasterUpdateDisplay:
            return 1;
        default:
            return 0;
        }
    }

    void* mHandle = nullptr;
    std::string mError;
    VstInt32 mBlock = 0;
    std::vector<float> mLeft;
    std::vector<float> mRight;
    mutable std::mutex mCallsMutex;
    std::vector<Call> mCalls;
};
}
