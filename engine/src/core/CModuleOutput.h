#pragma once

#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/OutputSlot.h"

namespace Velmora::Processor
{
// One output of a module: its slot and how many inputs use it. The first user takes a block from
// the pool, the last user's release gives it back.
class CModuleOutput
{
public:
    // Adds a user. Returns true for the first one, which tried to take a block (the slot's block
    // stays null when the pool is exhausted).
    bool Acquire(CBlockPool& pool) noexcept;

    // Removes a user; a count at zero stays there. Returns true when the last user left (the
    // block, if any, is back in the pool and the slot holds none).
    bool Release(CBlockPool& pool) noexcept;

    // Forgets users and block without touching the pool; for module initialisation right after
    // the engine re-linked its pool.
    void Reset() noexcept;

    int Users() const noexcept { return mUsers; }
    OutputSlot& Slot() noexcept { return mSlot; }
    const OutputSlot& Slot() const noexcept { return mSlot; }

    // Where the producer writes: the slot's block, or the given scratch block when there is none.
    float* Target(float* scratch) noexcept { return mSlot.mBlock != nullptr ? mSlot.mBlock->mData : scratch; }
    float* Samples() noexcept { return mSlot.mBlock != nullptr ? mSlot.mBlock->mData : nullptr; }

private:
    OutputSlot mSlot;
    int mUsers = 0;
};
}
