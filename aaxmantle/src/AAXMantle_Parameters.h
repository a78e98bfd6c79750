#pragma once

#include "aaxmantle/src/IFakeHostOwner.h"
#include "platform/aax/AAX_CEffectParameters.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>

class IFakeHost;

// The AAX data model of one instance: finds and hosts the plug-in, publishes one AAX parameter
// per exposed plug-in parameter plus the master bypass, carries values both ways and keeps the
// plug-in's state as a chunk. No entry point lets an exception reach the host.
class AAXMantle_Parameters : public AAX_CEffectParameters, public IFakeHostOwner
{
public:
    static constexpr const char* kMasterBypassID = "MasterBypassID";

    AAXMantle_Parameters();
    // Tests: an instance around a host of their own (null: an instance without a plug-in).
    explicit AAXMantle_Parameters(std::unique_ptr<IFakeHost> fakeHost);
    // Tests: an instance that finds and hosts the plug-in file of this format, as a build whose
    // plug-in file extension is `mExtension` ("vst3" or "vst") does.
    struct PluginFormat
    {
        const char* mExtension;
    };
    explicit AAXMantle_Parameters(PluginFormat format);
    ~AAXMantle_Parameters() override;

    // The creation function the description registers.
    static AAX_CEffectParameters* Create();

    AAX_Result Initialize(AAX_IController* controller) override;
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID identifier, double value, AAX_EUpdateSource source) override;
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const override;
    AAX_Result TimerWakeup() override;
    AAX_Result GetNumberOfChunks(int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) override;
    AAX_Result SetParameterNormalizedValue(AAX_CParamID identifier, double value) override;
    AAX_Result TouchParameter(AAX_CParamID identifier) override;
    AAX_Result ReleaseParameter(AAX_CParamID identifier) override;

    // IFakeHostOwner: the fake host's calls back, by decimal identifier.
    bool GetSampleRate(double& rate) override;
    void SetSignalLatency(int samples) override;
    void TouchParameter(const std::string& identifier) override;
    void ReleaseParameter(const std::string& identifier) override;
    void SetParameterNormalizedValue(const std::string& identifier, double value) override;
    void SetForwardChanges(const std::string& identifier, bool forward) override;
    void RefreshParameters() override;

    // Read by the audio callback without a lock.
    IFakeHost* GetFakeHost() const { return mFakeHost.get(); }
    bool IsChunkLoading() const { return mChunkLoading.load(std::memory_order_acquire); }
    // Main thread.
    bool GetForwardChanges(const std::string& identifier) const { return mEditedByPlugin.count(identifier) == 0; }

    // The number of live instances, which share the process-wide logger.
    static int32_t LiveInstances();

protected:
    AAX_Result EffectInit() override;

private:
    void Construct(const char* format);
    void AddPluginParameter(int32_t index, const std::string& name, float value, bool automatable, bool withSteps);

    std::unique_ptr<IFakeHost> mFakeHost;
    // Set while SetChunk runs; the audio callback then writes silence.
    std::atomic<bool> mChunkLoading{false};
    // Parameters the plug-in's editor is editing (main thread only): host changes of them are not
    // sent back. Per parameter, so that automation of the others goes on meanwhile.
    std::set<std::string> mEditedByPlugin;
};
