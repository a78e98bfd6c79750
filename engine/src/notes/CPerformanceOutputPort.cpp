/*
 * Forwards the routing's calls to the performance state with the bound output id and voice; an
 * unbound port, or an output the state cannot find, yields null or zero users.
 */
#include "engine/src/notes/CPerformanceOutputPort.h"

#include "engine/src/notes/CPerformanceState.h"

namespace Velmora::Processor
{
// The pool argument is ignored, since the state uses the pool given to its Init.
OutputSlot* CPerformanceOutputPort::Acquire(CBlockPool&) noexcept
{
    return mState != nullptr ? mState->AcquireOutput(mOutputId, mVoice) : nullptr;
}

void CPerformanceOutputPort::Release(CBlockPool&) noexcept
{
    if (mState != nullptr)
        mState->ReleaseOutput(mOutputId, mVoice);
}

int CPerformanceOutputPort::Users() const noexcept
{
    const CModuleOutput* out = mState != nullptr ? mState->Output(mOutputId, mVoice) : nullptr;
    return out != nullptr ? out->Users() : 0;
}

const OutputSlot* CPerformanceOutputPort::Slot() const noexcept
{
    const CModuleOutput* out = mState != nullptr ? mState->Output(mOutputId, mVoice) : nullptr;
    return out != nullptr ? &out->Slot() : nullptr;
}
}
