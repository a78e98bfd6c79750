/*
 * Connects the host's calls to the parameter manager, the packet dispatcher and the chunk parser.
 * A value set here goes to the automation delegate as a request; the host's answer arrives in
 * UpdateParameterNormalizedValue, which stores it, counts the change and flags its packets, and
 * GenerateCoefficients later posts them. Saving takes two calls in order: GetChunkSize records the
 * size that GetChunk then insists on. Loading feeds stored values back through the same request
 * path as any other change.
 */
#include "platform/aax/AAX_CEffectParameters.h"

#include "platform/aax/AAX_IAutomationDelegate.h"
#include "platform/aax/AAX_IController.h"

#include <cstring>

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller)
{
    mController = controller;
    mAutomationDelegate = controller ? controller->GetAutomationDelegate() : nullptr;
    // The controller, delegate and dispatcher are set before EffectInit, so an override can
    // already use them while it adds parameters and registers packets. Its result becomes the
    // result of Initialize.
    mPacketDispatcher.Initialize(controller, &mParameterManager);
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // With a null controller Dispatch returns success without posting; registered packets and
    // their flags stay in place.
    mPacketDispatcher.Initialize(nullptr, &mParameterManager);
    mAutomationDelegate = nullptr;
    mController = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count) const
{
    if (!count)
        return AAX_ERROR_NULL_OBJECT;
    *count = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, std::string* identifier) const
{
    // An index below 0 or past the end gives null here, so it is reported as an invalid ID and the
    // output string is left untouched.
    const AAX_IParameter* parameter = mParameterManager.GetParameter(index);
    if (!parameter)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (!identifier)
        return AAX_ERROR_NULL_OBJECT;
    *identifier = parameter->Identifier();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID identifier, std::string* name) const
{
    // A null or unknown identifier both end as a null parameter. This lookup comes before the
    // output check, so a bad identifier is the error reported when both arguments are bad.
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (!name)
        return AAX_ERROR_NULL_OBJECT;
    *name = parameter->Name();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (!value)
        return AAX_ERROR_NULL_OBJECT;
    *value = parameter->GetNormalizedValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID identifier, int32_t* steps) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (!steps)
        return AAX_ERROR_NULL_OBJECT;
    *steps = static_cast<int32_t>(parameter->GetNumberOfSteps());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(AAX_CParamID identifier, bool* automatable) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (!automatable)
        return AAX_ERROR_NULL_OBJECT;
    *automatable = parameter->Automatable();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID identifier, std::string* text) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // A null text is not checked here: the display delegate reports it by returning false, as
    // AAX_CNumberDisplayDelegate does, and that becomes the null-object error.
    return parameter->GetValueString(text) ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}

// With a delegate, success means only that the request was accepted: the stored value changes when
// the host answers, which may be during this call or later. Callers must not assume that
// GetParameterNormalizedValue returns the new value straight away.
AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID identifier, double value)
{
    if (!mParameterManager.GetParameterByID(identifier))
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // The host decides: it answers with UpdateParameterNormalizedValue.
    if (mAutomationDelegate)
        return mAutomationDelegate->PostSetValueRequest(identifier, value);
    // Without a delegate nobody would answer, so the value is applied directly.
    return UpdateParameterNormalizedValue(identifier, value, AAX_eUpdateSource_Unspecified);
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID identifier)
{
    if (!mParameterManager.GetParameterByID(identifier))
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // Touch and release only matter to host automation, so without a delegate there is nothing to
    // do and the call succeeds.
    return mAutomationDelegate ? mAutomationDelegate->TouchParameter(identifier) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID identifier)
{
    if (!mParameterManager.GetParameterByID(identifier))
        return AAX_ERROR_INVALID_PARAMETER_ID;
    return mAutomationDelegate ? mAutomationDelegate->ReleaseParameter(identifier) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID identifier, double value,
                                                                 AAX_EUpdateSource)
{
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // The parameter clamps the value to 0..1 and ignores NaN. The counter below counts updates,
    // not differences: setting 0.5 twice adds 2.
    parameter->UpdateNormalizedValue(value);
    ++mNumPlugInChanges;
    // Only flags the packets; nothing reaches the context until GenerateCoefficients. A parameter
    // with no registered packet still succeeds.
    return mPacketDispatcher.SetDirty(identifier);
}

AAX_Result AAX_CEffectParameters::GenerateCoefficients()
{
    return mPacketDispatcher.Dispatch();
}

// Zeroes the block whatever the field is; an effect whose private data needs other starting
// contents has to override this. Null data or a size of 0 is accepted and does nothing.
AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* data, uint32_t size) const
{
    if (data && size > 0)
        std::memset(data, 0, size);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges(int32_t* changes) const
{
    if (!changes)
        return AAX_ERROR_NULL_OBJECT;
    *changes = mNumPlugInChanges;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) const
{
    if (!count)
        return AAX_ERROR_NULL_OBJECT;
    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const
{
    if (!chunkId)
        return AAX_ERROR_NULL_OBJECT;
    // Index 0 is the one valid index, matching the count of 1 above; for others the ID is cleared
    // as well as the error returned.
    if (index != 0)
    {
        *chunkId = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    *chunkId = AAX_ControlsChunkID;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) const
{
    if (!size)
        return AAX_ERROR_NULL_OBJECT;
    if (chunkId != AAX_ControlsChunkID)
    {
        *size = 0;
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    BuildChunkData();
    // Remembered for GetChunk, which refuses to write unless its own rebuilt data has this same
    // size.
    mChunkSize = GetChunkDataSize();
    *size = static_cast<uint32_t>(mChunkSize);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) const
{
    if (!chunk)
        return AAX_ERROR_NULL_OBJECT;
    if (chunkId != AAX_ControlsChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    BuildChunkData();
    // The data was just rebuilt from the current values, so its size is compared with the one last
    // given by GetChunkSize. As mChunkSize starts at 0, calling GetChunk without an earlier
    // GetChunkSize fails too.
    if (GetChunkDataSize() != mChunkSize || mChunkSize == 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    chunk->fVersion = mChunkParser.GetChunkVersion();
    std::memset(chunk->fName, 0, sizeof chunk->fName);
    // Copying at most one byte less than the field, over zeroed memory, keeps the name terminated
    // even if it had to be cut.
    std::strncpy(chunk->fName, "Complete Controls State", sizeof chunk->fName - 1);
    return GetChunkData(chunk);
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk)
{
    if (!chunk)
        return AAX_ERROR_NULL_OBJECT;
    if (chunkId != AAX_ControlsChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    if (!mChunkParser.LoadChunk(chunk))
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    // Copied first: applying a value may rebuild the parser's data.
    const auto values = mChunkParser.Values();
    // The host may answer a request at once and ask for the chunk size, which clears the parser,
    // hence the copy. Stored identifiers the effect does not have are skipped, and parameters
    // absent from the chunk keep their values.
    for (const auto& [identifier, value] : values)
        if (mParameterManager.GetParameterByID(identifier.c_str()))
            SetParameterNormalizedValue(identifier.c_str(), value);
    return AAX_SUCCESS;
}

// Const because the parser is mutable scratch data. Clearing first keeps earlier or loaded entries
// out; values then go in manager order.
void AAX_CEffectParameters::BuildChunkData() const
{
    mChunkParser.Clear();
    for (int32_t i = 0; i < mParameterManager.NumParameters(); ++i)
    {
        const AAX_IParameter* parameter = mParameterManager.GetParameter(i);
        mChunkParser.AddDouble(parameter->Identifier(), parameter->GetNormalizedValue());
    }
}

// Writes what the parser currently holds, so BuildChunkData has to run first.
AAX_Result AAX_CEffectParameters::GetChunkData(AAX_SPlugInChunk* chunk) const
{
    mChunkParser.WriteChunk(chunk);
    return AAX_SUCCESS;
}
