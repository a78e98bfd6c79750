#pragma once

#include "platform/aax/AAX.h"

#include <cstdint>
#include <string>

class IFakeHostOwner;
class AAX_IViewContainer;
class AAX_ITransport;
struct AAXMantle_AlgorithmContext;

// The seam between the AAX objects and the host of the loaded plug-in. Parameters are named by
// their index, which is also the plug-in's parameter id and, in decimal, the AAX identifier.
class IFakeHost
{
public:
    explicit IFakeHost(IFakeHostOwner* owner) : mOwner(owner) {}
    virtual ~IFakeHost() = default;
    IFakeHost(const IFakeHost&) = delete;
    IFakeHost& operator=(const IFakeHost&) = delete;

    virtual void Init() = 0;
    virtual void Setup() = 0;
    virtual void Quit() = 0;
    virtual std::string GetVendor() = 0;
    virtual std::string GetVersion() = 0;
    virtual int32_t GetUniqueId() = 0;
    // -1 when no plug-in is loaded.
    virtual int32_t GetParameterCount() = 0;
    // Describes one parameter; true when it is to be published to the AAX host.
    virtual bool GetParameterInfo(int32_t index, std::string& outName, float& outValue, bool& outAutomatable) = 0;
    virtual void Process(AAXMantle_AlgorithmContext& context) = 0;
    virtual void AddInputChangeForProcessing(int32_t index, double value) = 0;
    virtual void SetControllerParameter(int32_t index, double value) = 0;
    virtual void CloseGUI() = 0;
    virtual void CreateGUI(AAX_IViewContainer* container) = 0;
    virtual void GetViewSize(float& width, float& height) = 0;
    virtual int32_t TimerWakeup() { return 0; }
    // Chunk data of the plug-in state. Without data, a size query: ioSize becomes the size to
    // declare. With data, ioSize gives the room there is and becomes the declared size; a state
    // that no longer fits answers AAX_ERROR_INCORRECT_CHUNK_SIZE and writes nothing.
    virtual AAX_Result GetState(int32_t& ioSize, void* data) = 0;
    // Refuses data that is not a whole chunk, keeping the current state.
    virtual AAX_Result SetState(uint32_t size, const void* data) = 0;
    // 0 mono in and out, 1 stereo in and out, 2 mono in and stereo out.
    virtual int32_t GetChannelMode() { return 1; }
    // The AAX host gives a mono input stem with this output stem: a host that can lay the
    // plug-in's buses out for it does so; the default keeps the stereo layout.
    virtual void UseMonoInputStem(AAX_EStemFormat /*output*/) {}
    virtual int32_t GetBypassParameterId() { return -1; }
    virtual const std::string& GetBypassParameterIdText() { return mEmptyText; }

protected:
    // The host's transport as both plug-in formats take it.
    struct TransportState
    {
        double mTempo = 0.0;
        int32_t mNumerator = 0;
        int32_t mDenominator = 0;
        double mQuarterNotes = 0.0; // from the host's ticks
        int64_t mSamples = 0;
        bool mPlaying = false;
    };
    static TransportState ReadTransport(AAX_ITransport& transport);

    // Opens the plug-in's library, logging the outcome; nullptr with the reason in errorText.
    static void* OpenPluginLibrary(const std::string& path, std::string& errorText);

    IFakeHostOwner* mOwner;

private:
    std::string mEmptyText;
};
