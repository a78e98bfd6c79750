#pragma once

#include "aaxmantle/src/IFakeHost.h"
#include "aaxmantle/src/vst3/CHandleMidi.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <memory>
#include <string>

class CVST3Loader;
class CPlugFrame;
namespace Steinberg
{
class IPlugView;
}

// Hosts the plug-in module through its VST 3 interfaces, as the AAX side's fake host.
class CFakeHostVST3 : public IFakeHost
{
public:
    // Loads the module at `path` and chooses its audio class; a module that cannot be loaded
    // leaves a host that answers empty values.
    CFakeHostVST3(IFakeHostOwner* owner, const std::string& path);
    ~CFakeHostVST3() override;

    void Init() override;
    void Setup() override;
    void Quit() override;
    std::string GetVendor() override;
    std::string GetVersion() override;
    int32_t GetUniqueId() override { return 0; }
    int32_t GetParameterCount() override;
    bool GetParameterInfo(int32_t index, std::string& outName, float& outValue, bool& outAutomatable) override;
    void Process(AAXMantle_AlgorithmContext& context) override;
    void AddInputChangeForProcessing(int32_t index, double value) override;
    void SetControllerParameter(int32_t index, double value) override;
    void CloseGUI() override;
    void CreateGUI(AAX_IViewContainer* container) override;
    void GetViewSize(float& width, float& height) override;
    int32_t TimerWakeup() override;
    AAX_Result GetState(int32_t& ioSize, void* data) override;
    AAX_Result SetState(uint32_t size, const void* data) override;
    int32_t GetChannelMode() override;
    void UseMonoInputStem(AAX_EStemFormat output) override;
    int32_t GetBypassParameterId() override;
    const std::string& GetBypassParameterIdText() override;

    CVST3Loader* GetLoader() const { return mVst3Loader.get(); }
    const std::string& GetLoadError() const { return mErrorText; }
    CHandleMidi& GetMidiHandler() { return mHandleMidi; }

    // The channels of the AAX layout: a stereo input stem, the main output and 16 stereo stems.
    static constexpr int32_t kHostInputChannels = 2;
    static constexpr int32_t kHostOutputChannels = 34;

private:
    // The module checked as the SDK's validator would, its report logged (channel "bundle", debug).
    static void Validate(const std::string& path);
    // The plug-in's restarts with new parameter values reach the AAX parameters this way.
    void PublishParameterValues();
    void SilenceOutputs(AAXMantle_AlgorithmContext& context, int32_t firstFrame, int32_t frames);
    // One plug-in block of at most the announced length, from `firstFrame` of the host block.
    void ProcessWindow(AAXMantle_AlgorithmContext& context, int32_t firstFrame, int32_t frames, bool lastWindow,
                       bool playing);

    void* mLibrary = nullptr;
    std::string mErrorText;
    bool mEntered = false;
    Steinberg::IPluginFactory* mFactory = nullptr;
    Steinberg::PClassInfo mClassInfo{};
    Steinberg::PClassInfo2 mClassInfo2{};
    std::unique_ptr<CVST3Loader> mVst3Loader;
    Steinberg::IPlugView* mView = nullptr;
    CPlugFrame* mFrame = nullptr;
    CHandleMidi mHandleMidi;
};
