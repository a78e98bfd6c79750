#pragma once

#include "wrapperlib/src/Macros/MappingSnapshot.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace Velmora::WrapperLib
{
// Hands immutable snapshots from the message thread to audio threads without locks. The message
// thread publishes a whole new snapshot with one atomic store and frees replaced ones later, on
// its own thread, once no reader holds them. A reader announces the snapshot it uses in a hazard
// slot and checks it is still the published one before touching it, so a snapshot is never
// freed under a reader. Readers neither allocate nor wait.
class MappingSnapshotExchange
{
public:
    static constexpr int kMaxReaders = 4;

    // The snapshot a reader holds, released at scope end. Null when nothing was published yet
    // or every reader slot is taken.
    class Reader
    {
    public:
        Reader() = default;
        Reader(Reader&& other) noexcept;
        Reader& operator=(Reader&& other) noexcept;
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        ~Reader();

        const MappingSnapshot* Get() const noexcept { return mSnapshot; }
        const MappingSnapshot* operator->() const noexcept { return mSnapshot; }
        explicit operator bool() const noexcept { return mSnapshot != nullptr; }

    private:
        friend class MappingSnapshotExchange;
        Reader(MappingSnapshotExchange* owner, int slot, const MappingSnapshot* snapshot) noexcept
            : mOwner(owner), mSlot(slot), mSnapshot(snapshot)
        {
        }
        void Release() noexcept;

        MappingSnapshotExchange* mOwner = nullptr;
        int mSlot = -1;
        const MappingSnapshot* mSnapshot = nullptr;
    };

    MappingSnapshotExchange() = default;
    // No reader may be alive any more.
    ~MappingSnapshotExchange();
    MappingSnapshotExchange(const MappingSnapshotExchange&) = delete;
    MappingSnapshotExchange& operator=(const MappingSnapshotExchange&) = delete;

    // Message thread: makes the snapshot current and frees the retired ones no reader holds.
    void Publish(std::unique_ptr<const MappingSnapshot> snapshot);
    // Message thread: the current snapshot (never freed while the message thread uses it).
    const MappingSnapshot* Current() const noexcept { return mCurrent.load(std::memory_order_seq_cst); }
    // Message thread: frees the retired snapshots that no reader holds any more.
    void Collect();
    std::size_t RetiredCount() const { return mRetired.size(); }

    // Any thread.
    Reader Acquire() noexcept;

private:
    std::atomic<const MappingSnapshot*> mCurrent{nullptr};
    std::array<std::atomic<bool>, kMaxReaders> mSlotTaken{};
    std::array<std::atomic<const MappingSnapshot*>, kMaxReaders> mHazards{};
    std::vector<std::unique_ptr<const MappingSnapshot>> mRetired; // message thread only
};
}
