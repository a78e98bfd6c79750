#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora::WrapperLib
{
// Which parameters follow an edit of another: entries keyed by the source id, each with an
// optional condition parameter. Changed on the message thread; read from any thread without
// locks or allocation: a change publishes a whole new table, and the tables it replaced are
// freed once no reader is inside one.
class ParamLinkTable
{
public:
    struct Link
    {
        int32_t mSource = -1;
        // Bit 31 for an internal parameter.
        int32_t mCondition = -1;
        bool mConditional = false;
        int32_t mTarget = -1;
        bool mEnabled = true;
    };

    ParamLinkTable();
    ~ParamLinkTable();
    ParamLinkTable(const ParamLinkTable&) = delete;
    ParamLinkTable& operator=(const ParamLinkTable&) = delete;

    // Message thread. Entries of one source keep the order they were added in.
    void Add(const Link& link);
    void SetEnabled(int32_t source, int32_t target, bool enabled);
    void Clear();
    std::size_t Size() const;

    // Any thread: visit(link) for each entry of the source, in table order.
    template <class Visit>
    void ForEachLink(int32_t source, Visit&& visit) const noexcept
    {
        mReaders.fetch_add(1, std::memory_order_seq_cst);
        const Table* table = mCurrent.load(std::memory_order_seq_cst);
        if (table != nullptr)
        {
            const auto first = std::lower_bound(table->begin(), table->end(), source,
                                                [](const Link& l, int32_t s) { return l.mSource < s; });
            for (auto it = first; it != table->end() && it->mSource == source; ++it)
                visit(*it);
        }
        mReaders.fetch_sub(1, std::memory_order_seq_cst);
    }

private:
    using Table = std::vector<Link>;
    void Publish(std::unique_ptr<Table> table);
    void FreeRetired();

    std::unique_ptr<Table> mOwned;
    std::atomic<const Table*> mCurrent{nullptr};
    mutable std::atomic<int32_t> mReaders{0};
    std::vector<std::unique_ptr<Table>> mRetired;
};
}
