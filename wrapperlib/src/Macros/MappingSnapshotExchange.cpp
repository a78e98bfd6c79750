/*
 * Implements a hazard-pointer hand-over: Acquire claims a slot and pins the current snapshot in
 * it, Publish swaps in a new one and retires the old, and Collect deletes retired snapshots found
 * in no slot. The sequentially consistent operations on the current pointer and the hazards make
 * the two sides see each other. A Reader owns its slot until it is released, moved from or
 * destroyed.
 */
#include "wrapperlib/src/Macros/MappingSnapshotExchange.h"

#include <algorithm>

namespace Velmora::WrapperLib
{
MappingSnapshotExchange::Reader::Reader(Reader&& other) noexcept
    : mOwner(other.mOwner), mSlot(other.mSlot), mSnapshot(other.mSnapshot)
{
    other.mOwner = nullptr;
    other.mSlot = -1;
    other.mSnapshot = nullptr;
}

MappingSnapshotExchange::Reader& MappingSnapshotExchange::Reader::operator=(Reader&& other) noexcept
{
    if (this != &other)
    {
        Release();
        mOwner = other.mOwner;
        mSlot = other.mSlot;
        mSnapshot = other.mSnapshot;
        other.mOwner = nullptr;
        other.mSlot = -1;
        other.mSnapshot = nullptr;
    }
    return *this;
}

MappingSnapshotExchange::Reader::~Reader()
{
    Release();
}

void MappingSnapshotExchange::Reader::Release() noexcept
{
    if (mOwner != nullptr && mSlot >= 0)
    {
        // The hazard is cleared before the slot is freed; the other way round, this store could
        // wipe the hazard of a reader that had just claimed the slot.
        mOwner->mHazards[mSlot].store(nullptr, std::memory_order_seq_cst);
        mOwner->mSlotTaken[mSlot].store(false, std::memory_order_release);
    }
    mOwner = nullptr;
    mSlot = -1;
    mSnapshot = nullptr;
}

MappingSnapshotExchange::~MappingSnapshotExchange()
{
    delete mCurrent.exchange(nullptr);
}

MappingSnapshotExchange::Reader MappingSnapshotExchange::Acquire() noexcept
{
    for (int slot = 0; slot < kMaxReaders; ++slot)
    {
        bool expected = false;
        if (!mSlotTaken[slot].compare_exchange_strong(expected, true, std::memory_order_acquire))
            continue;
        const MappingSnapshot* snapshot = mCurrent.load(std::memory_order_seq_cst);
        for (;;)
        {
            // Either Collect sees this store or the load below sees the newer pointer. If A is
            // replaced by B before A is pinned, the load returns B and the loop pins B, so A is
            // never used.
            mHazards[slot].store(snapshot, std::memory_order_seq_cst);
            const MappingSnapshot* again = mCurrent.load(std::memory_order_seq_cst);
            if (again == snapshot)
                break;
            snapshot = again;
        }
        return Reader(this, slot, snapshot);
    }
    return Reader();
}

void MappingSnapshotExchange::Publish(std::unique_ptr<const MappingSnapshot> snapshot)
{
    const MappingSnapshot* previous = mCurrent.exchange(snapshot.release(), std::memory_order_seq_cst);
    if (previous != nullptr)
        mRetired.emplace_back(previous);
    Collect();
}

void MappingSnapshotExchange::Collect()
{
    const auto held = [this](const MappingSnapshot* snapshot) {
        for (const auto& hazard : mHazards)
        {
            if (hazard.load(std::memory_order_seq_cst) == snapshot)
                return true;
        }
        return false;
    };
    mRetired.erase(std::remove_if(mRetired.begin(), mRetired.end(),
                                  [&](const std::unique_ptr<const MappingSnapshot>& retired) {
                                      return !held(retired.get());
                                  }),
                   mRetired.end());
}
}
