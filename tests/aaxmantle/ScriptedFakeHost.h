/*
 * Plays a hosted plug-in from public fields that a test fills in beforehand and reads back
 * afterwards. Most operations go through Note, which appends a name to mCalls and then may throw,
 * while the two parameter setters append directly and the plain getters leave no trace. Because
 * the log keeps call order, a test can check sequence as well as presence. Parameter values and
 * the state bytes live in the same object, so what SetControllerParameter or SetState stores is
 * what the next query returns.
 */
#pragma once

#include "aaxmantle/src/AAXMantle_AlgorithmContext.h"
#include "aaxmantle/src/IFakeHost.h"
#include "basictools/CException.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace SolvaneTest
{
// A fake host with a plug-in made of a script: parameters, a bypass, a channel mode. It logs
// what the AAX side asks of it, and can be told to throw from one of its operations.
class ScriptedFakeHost : public IFakeHost
{
public:
    struct Param
    {
        std::string mName;
        float mValue = 0.0f;
        bool mAutomatable = true;
        bool mExposed = true;
    };

    ScriptedFakeHost() : IFakeHost(nullptr) {}

    void Init() override { Note("init"); }
    void Setup() override { Note("setup"); }
    void Quit() override { Note("quit"); }
    std::string GetVendor() override { return "Velmora"; }
    std::string GetVersion() override { return "1.0"; }
    int32_t GetUniqueId() override { return 0; }
    int32_t GetParameterCount() override { return static_cast<int32_t>(mParams.size()); }
    bool GetParameterInfo(int32_t index, std::string& name, float& value, bool& automatable) override
    {
        Note("info");
        if (index < 0 || index >= GetParameterCount())
            return false;
        const Param& p = mParams[static_cast<size_t>(index)];
        name = p.mName;
        value = p.mValue;
        automatable = p.mAutomatable;
        // The outputs are filled even for a parameter that is not exposed; only the result tells
        // the caller to leave it out.
        return p.mExposed;
    }
    void Process(AAXMantle_AlgorithmContext& context) override
    {
        Note("process");
        ++mProcessed;
        if (mThrowInProcess == 1)
            VELMORA_THROW("the plug-in failed");
        if (mThrowInProcess == 2)
            throw std::logic_error("not ours");
        // Only the first output channel is written, with 1.0 in each of *mBufferLength samples. A
        // block that throws leaves it untouched, although mProcessed has already counted it.
        std::fill(context.mAudioOut[0], context.mAudioOut[0] + *context.mBufferLength, 1.0f);
    }
    void AddInputChangeForProcessing(int32_t index, double value) override
    {
        // Only logged, so the stored parameter value stays as it was. std::to_string prints six
        // decimals: index 2 with 0.5 is logged as "audio 2 0.500000".
        mCalls.push_back("audio " + std::to_string(index) + " " + std::to_string(value));
    }
    void SetControllerParameter(int32_t index, double value) override
    {
        mCalls.push_back("controller " + std::to_string(index) + " " + std::to_string(value));
        if (index >= 0 && index < GetParameterCount())
            mParams[static_cast<size_t>(index)].mValue = static_cast<float>(value);
    }
    void CloseGUI() override { Note("close gui"); }
    void CreateGUI(AAX_IViewContainer* container) override
    {
        Note("create gui");
        mContainer = container;
    }
    void GetViewSize(float& width, float& height) override
    {
        Note("view size");
        width = 640.0f;
        height = 480.0f;
    }
    int32_t TimerWakeup() override
    {
        Note("timer");
        return 0;
    }
    AAX_Result GetState(int32_t& size, void* data) override
    {
        Note("get state");
        if (data)
        {
            // On the way in, size is the room in data. A buffer that is too small gets the error
            // before a byte is copied, and size keeps the caller's value. With null data only the
            // size is answered.
            if (size < static_cast<int32_t>(mState.size()))
                return AAX_ERROR_INCORRECT_CHUNK_SIZE;
            std::copy(mState.begin(), mState.end(), static_cast<char*>(data));
        }
        size = static_cast<int32_t>(mState.size());
        return AAX_SUCCESS;
    }
    AAX_Result SetState(uint32_t size, const void* data) override
    {
        Note("set state");
        // Runs while mState still holds the old bytes, so a GetState made from the callback
        // returns the previous state.
        if (mDuringSetState)
            mDuringSetState();
        mState.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        return AAX_SUCCESS;
    }
    int32_t GetChannelMode() override { return mChannelMode; }
    int32_t GetBypassParameterId() override { return mBypassId; }
    const std::string& GetBypassParameterIdText() override { return mBypassText; }

    bool Called(const std::string& call) const { return std::find(mCalls.begin(), mCalls.end(), call) != mCalls.end(); }

    std::vector<Param> mParams;
    int32_t mBypassId = -1;
    std::string mBypassText;
    int32_t mChannelMode = 1;
    int32_t mThrowInProcess = 0; // 1 the system's exception, 2 another one
    std::string mThrowFrom;      // the operation (as logged) that throws
    int32_t mProcessed = 0;
    AAX_IViewContainer* mContainer = nullptr;
    std::vector<char> mState;
    std::function<void()> mDuringSetState;
    std::vector<std::string> mCalls;

private:
    void Note(const std::string& call)
    {
        // Logged before the throw, so a failing operation still shows up in mCalls.
        mCalls.push_back(call);
        if (call == mThrowFrom)
            throw std::runtime_error("thrown from " + call);
    }
};
}
