#pragma once

#include "engine/src/core/OutputSlot.h"

#include <cstdint>

namespace Velmora::Processor
{
struct NoEntryExtra
{
};

// One connection of a modulation list. Extra holds a module's per-entry working fields (a
// filter's current and target gain, ...); it moves with its entry when entries are removed.
template <typename Extra = NoEntryExtra>
struct ModulationEntry
{
    const OutputSlot* mSource = nullptr;
    std::int32_t mSourceId = -1; // -1: free
    float mAmount = 0.0f;
    [[no_unique_address]] Extra mExtra{};
};

// A fixed-capacity modulation list of Storage slots. At most Storage - 1 entries are counted; once
// full, every further connection overwrites the last (spare) slot, which takes no part in sums.
template <int Storage, typename Extra = NoEntryExtra>
class CModulationList
{
public:
    static_assert(Storage >= 2, "a list needs one usable slot and the spare");
    using Entry = ModulationEntry<Extra>;
    static constexpr int kStorage = Storage;
    static constexpr int kUsable = Storage - 1;

    // Every slot free, count 0.
    void Clear() noexcept
    {
        for (Entry& e : mEntries)
            e = Entry{};
        mCount = 0;
    }

    // Appends {source, source id, amount 0} at the current count (the spare slot when full).
    void Connect(const OutputSlot* source, std::int32_t sourceId) noexcept
    {
        mEntries[mCount] = Entry{source, sourceId, 0.0f, Extra{}};
        if (mCount < kUsable)
            ++mCount;
    }

    // Removes every counted entry with that source id; the others keep their order and the freed
    // slots at the end become free. Returns how many were removed.
    int Remove(std::int32_t sourceId) noexcept
    {
        int kept = 0;
        for (int i = 0; i < mCount; ++i)
        {
            if (mEntries[i].mSourceId == sourceId)
                continue;
            if (kept != i)
                mEntries[kept] = mEntries[i];
            ++kept;
        }
        const int removed = mCount - kept;
        for (int i = kept; i < mCount; ++i)
            mEntries[i] = Entry{};
        mCount = kept;
        return removed;
    }

    // Every counted entry with that source id takes the amount. Returns how many matched.
    int SetAmount(std::int32_t sourceId, float amount) noexcept
    {
        int matched = 0;
        for (int i = 0; i < mCount; ++i)
        {
            if (mEntries[i].mSourceId == sourceId)
            {
                mEntries[i].mAmount = amount;
                ++matched;
            }
        }
        return matched;
    }

    // Only the first counted entry with that source id takes the amount.
    bool SetFirstAmount(std::int32_t sourceId, float amount) noexcept
    {
        for (int i = 0; i < mCount; ++i)
        {
            if (mEntries[i].mSourceId == sourceId)
            {
                mEntries[i].mAmount = amount;
                return true;
            }
        }
        return false;
    }

    int Count() const noexcept { return mCount; }
    bool Empty() const noexcept { return mCount == 0; }

    // Counted entries only.
    Entry* begin() noexcept { return mEntries; }
    Entry* end() noexcept { return mEntries + mCount; }
    const Entry* begin() const noexcept { return mEntries; }
    const Entry* end() const noexcept { return mEntries + mCount; }
    Entry& operator[](int i) noexcept { return mEntries[i]; }
    const Entry& operator[](int i) const noexcept { return mEntries[i]; }

    // Any storage slot, the spare included.
    const Entry& StorageSlot(int i) const noexcept { return mEntries[i]; }

private:
    Entry mEntries[Storage];
    int mCount = 0;
};
}
