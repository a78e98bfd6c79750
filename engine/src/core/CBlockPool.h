#pragma once

#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/SignalBlock.h"

namespace Velmora::Processor
{
// The engine's fixed pool of signal blocks, kept as a free list. Taking and giving are O(1) and
// last-in first-out: the block given back last is the next one taken.
class CBlockPool
{
public:
    static constexpr int kBlockCount = kBlockPoolSize;

    CBlockPool() noexcept;
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;

    // Clears every block and makes all of them free, in address order.
    void Link() noexcept;

    // The head of the free list, or null when the pool is exhausted.
    SignalBlock* Take() noexcept;

    // Puts a block back at the head of the free list; null is ignored.
    void Give(SignalBlock* block) noexcept;

    // Walks the free list; for set-up code and tests, not for the render path.
    int FreeCount() const noexcept;

    bool Owns(const SignalBlock* block) const noexcept;

private:
    SignalBlock* mFreeList = nullptr;
    SignalBlock mBlocks[kBlockCount];
};
}
