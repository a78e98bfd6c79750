#pragma once

#include "platform/aax/AAX_CChunkDataParser.h"
#include "platform/aax/AAX_CPacketDispatcher.h"
#include "platform/aax/AAX_CParameterManager.h"
#include "platform/aax/AAX_IEffectParameters.h"

class AAX_IAutomationDelegate;

// The usual behaviour of an effect's data model: parameters in a manager, values asked for
// through the host's automation and applied when the host answers, changed values posted to
// the context, and one chunk ('elck') holding every parameter's value.
class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
    AAX_CEffectParameters() = default;
    ~AAX_CEffectParameters() override = default;
    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

    AAX_Result Initialize(AAX_IController* controller) override;
    AAX_Result Uninitialize() override;

    AAX_Result GetNumberOfParameters(int32_t* count) const override;
    AAX_Result GetParameterIDFromIndex(int32_t index, std::string* identifier) const override;
    AAX_Result GetParameterName(AAX_CParamID identifier, std::string* name) const override;
    AAX_Result GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const override;
    AAX_Result GetParameterNumberOfSteps(AAX_CParamID identifier, int32_t* steps) const override;
    AAX_Result GetParameterIsAutomatable(AAX_CParamID identifier, bool* automatable) const override;
    AAX_Result GetParameterValueString(AAX_CParamID identifier, std::string* text) const override;

    AAX_Result SetParameterNormalizedValue(AAX_CParamID identifier, double value) override;
    AAX_Result TouchParameter(AAX_CParamID identifier) override;
    AAX_Result ReleaseParameter(AAX_CParamID identifier) override;
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID identifier, double value, AAX_EUpdateSource source) override;
    AAX_Result GenerateCoefficients() override;
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const override;
    AAX_Result TimerWakeup() override { return AAX_SUCCESS; }
    AAX_Result GetNumberOfChanges(int32_t* changes) const override;

    AAX_Result GetNumberOfChunks(int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) const override;
    // 'elck' applies the stored values through SetParameterNormalizedValue; data that is not a
    // whole chunk changes nothing.
    AAX_Result SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) override;

    AAX_IController* Controller() const { return mController; }

protected:
    // Publishes the parameters; called by Initialize.
    virtual AAX_Result EffectInit() { return AAX_SUCCESS; }

    // The 'elck' chunk: the data of every parameter's current value.
    void BuildChunkData() const;
    int32_t GetChunkDataSize() const { return mChunkParser.GetChunkDataSize(); }
    AAX_Result GetChunkData(AAX_SPlugInChunk* chunk) const;

    AAX_CParameterManager mParameterManager;
    AAX_CPacketDispatcher mPacketDispatcher;
    AAX_IController* mController = nullptr;
    AAX_IAutomationDelegate* mAutomationDelegate = nullptr;
    mutable AAX_CChunkDataParser mChunkParser;
    mutable int32_t mChunkSize = 0;
    int32_t mNumPlugInChanges = 0;
};
