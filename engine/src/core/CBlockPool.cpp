/*
 * Hands out signal blocks from a fixed array through a singly linked free list: the constructor
 * links it, Take pops the head and Give pushes a block back.
 */
#include "engine/src/core/CBlockPool.h"

#include <algorithm>
#include <iterator>

namespace Velmora::Processor
{
CBlockPool::CBlockPool() noexcept
{
    Link();
}

void CBlockPool::Link() noexcept
{
    for (int i = 0; i < kBlockCount; ++i)
    {
        std::fill(std::begin(mBlocks[i].mData), std::end(mBlocks[i].mData), 0.0f);
        mBlocks[i].mNext = i + 1 < kBlockCount ? &mBlocks[i + 1] : nullptr;
    }
    mFreeList = &mBlocks[0];
}

SignalBlock* CBlockPool::Take() noexcept
{
    SignalBlock* block = mFreeList;
    if (block != nullptr)
    {
        mFreeList = block->mNext;
        block->mNext = nullptr;
    }
    return block;
}

void CBlockPool::Give(SignalBlock* block) noexcept
{
    if (block == nullptr)
        return;
    // A taken block must come back once only; given twice in a row, it would link to itself.
    block->mNext = mFreeList;
    mFreeList = block;
}

int CBlockPool::FreeCount() const noexcept
{
    int count = 0;
    // The bound ends the walk at 2049 should the list ever loop.
    for (const SignalBlock* b = mFreeList; b != nullptr && count <= kBlockCount; b = b->mNext)
        ++count;
    return count;
}

bool CBlockPool::Owns(const SignalBlock* block) const noexcept
{
    return block >= &mBlocks[0] && block < &mBlocks[0] + kBlockCount;
}
}
