/*
 * Forwards to the bound output and runs the hook when acquiring or releasing returns true.
 */
#include "engine/src/routing/CModuleOutputPort.h"

namespace Velmora::Processor
{
OutputSlot* CModuleOutputPort::Acquire(CBlockPool& pool) noexcept
{
    if (mOutput == nullptr)
        return nullptr;
    if (mOutput->Acquire(pool) && mHook != nullptr)
        mHook(mOwner, true);
    // Returned whatever Acquire reported, so later users get the same slot as the first.
    return &mOutput->Slot();
}

void CModuleOutputPort::Release(CBlockPool& pool) noexcept
{
    if (mOutput != nullptr && mOutput->Release(pool) && mHook != nullptr)
        mHook(mOwner, false);
}

int CModuleOutputPort::Users() const noexcept
{
    return mOutput != nullptr ? mOutput->Users() : 0;
}

const OutputSlot* CModuleOutputPort::Slot() const noexcept
{
    return mOutput != nullptr ? &mOutput->Slot() : nullptr;
}
}
