/*
 * Counts an output's users so that its pool block is taken once and given back once.
 */
#include "engine/src/core/CModuleOutput.h"

namespace Velmora::Processor
{
bool CModuleOutput::Acquire(CBlockPool& pool) noexcept
{
    // Later users only raise the count, even if the first one got no block.
    if (mUsers++ > 0)
        return false;
    mSlot.mBlock = pool.Take();
    return true;
}

bool CModuleOutput::Release(CBlockPool& pool) noexcept
{
    if (mUsers == 0)
        return false;
    if (--mUsers > 0)
        return false;
    pool.Give(mSlot.mBlock);
    mSlot.mBlock = nullptr;
    return true;
}

void CModuleOutput::Reset() noexcept
{
    mSlot = OutputSlot{};
    mUsers = 0;
}
}
