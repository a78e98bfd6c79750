/*
 * Walks the instance contexts the host passes for a block and gives a context its plug-in's
 * output, a plain copy of its input, or silence while a chunk is loading. The instance is reached
 * through the context's parameters block, and its fake host does the rendering. Pointers and the
 * length are checked in the process function first, because the helpers rely on an output array
 * that exists and a frame count that is not negative.
 */
#include "aaxmantle/src/AAXMantle_AlgorithmContext.h"
#include "aaxmantle/src/AAXMantle_Describe.h"
#include "aaxmantle/src/AAXMantle_Parameters.h"
#include "aaxmantle/src/IFakeHost.h"
#include "basictools/CLog.h"

#include <cstring>
#include <exception>

namespace
{
// 16 stereo pairs from the main output on.
constexpr int32_t kSilencedChannels = 32;
constexpr int32_t kPairs = 16;

void WriteSilence(const AAXMantle_AlgorithmContext& context, int32_t frames)
{
    for (int32_t c = 0; c < kSilencedChannels; ++c)
        if (float* out = context.mAudioOut[c])
            std::memset(out, 0, static_cast<size_t>(frames) * sizeof(float));
}

void TakeChannel(const AAXMantle_AlgorithmContext& context, float* out, int32_t input, int32_t inputChannels,
                 int32_t frames)
{
    // An input the stem lacks becomes silence: with two input channels, pair 1 asks for channels 2
    // and 3 and is cleared.
    const float* in = (context.mAudioIn && input < inputChannels) ? context.mAudioIn[input] : nullptr;
    if (in)
        std::memcpy(out, in, static_cast<size_t>(frames) * sizeof(float));
    else
        std::memset(out, 0, static_cast<size_t>(frames) * sizeof(float));
}

// The instance is bypassed and its plug-in has no bypass of its own: the input goes through.
void CopyThrough(const AAXMantle_AlgorithmContext& context, int32_t mode, int32_t frames)
{
    // In mode 1 pair 0 gets inputs 0 and 1. In mode 2 both its sides get input 0, and in mode 0
    // the right side is left unwritten.
    const int32_t inputChannels = mode == 1 ? 2 : 1;
    for (int32_t p = 0; p < kPairs; ++p)
    {
        if (float* left = context.mAudioOut[2 * p])
            TakeChannel(context, left, 2 * p, inputChannels, frames);
        if (mode == 0)
            continue;
        if (float* right = context.mAudioOut[2 * p + 1])
            TakeChannel(context, right, mode == 2 ? 2 * p : 2 * p + 1, inputChannels, frames);
    }
}

void LogException(const char* what) noexcept
{
    // The function is noexcept, so an exception leaving the logger would terminate the process.
    try
    {
        CLog::GetInstance()->Log("process", CLog::kError, "Exception in Process - ", what);
    }
    catch (...)
    {
    }
}
}

void AAXMantle_AlgorithmProcessFunction(void* const inInstancesBegin[], const void* inInstancesEnd)
{
    if (!inInstancesBegin)
        return;
    for (void* const* walk = inInstancesBegin; walk < static_cast<void* const*>(inInstancesEnd); ++walk)
    {
        auto* context = static_cast<AAXMantle_AlgorithmContext*>(*walk);
        if (!context)
            continue;
        // A failing instance ends the call: the ones after it are not rendered this time.
        try
        {
            const int32_t length = context->mBufferLength ? *context->mBufferLength : 0;
            // A negative length counts as 0; cast to size_t, -1 would become a huge byte count.
            const int32_t frames = length > 0 ? length : 0;
            const int32_t bypass = context->mBypassIn ? *context->mBypassIn : 0;
            // The plug-in never gets a side-chain input.
            if (context->mSideChainIndex)
                context->mSideChainIndex = nullptr;
            if (!context->mAudioOut || !context->mAudioOut[0] || !context->mParameters)
                continue;
            AAXMantle_Parameters* parameters = *context->mParameters;
            if (!parameters || parameters->IsChunkLoading())
            {
                WriteSilence(*context, frames);
                continue;
            }
            IFakeHost* host = parameters->GetFakeHost();
            if (!host)
                continue;
            // A plug-in with its own bypass keeps processing while bypassed, since it receives the
            // master bypass as a parameter change.
            if (bypass == 0 || host->GetBypassParameterId() != -1)
                host->Process(*context);
            else
                CopyThrough(*context, host->GetChannelMode(), frames);
        }
        catch (const std::exception& e)
        {
            LogException(e.what());
            return;
        }
        catch (...)
        {
            LogException("unknown exception");
            return;
        }
    }
}
