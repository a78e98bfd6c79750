/*
 * Edits copy the table held in mOwned, change the copy and swap it in through Publish, so a table
 * that readers can see is never altered. ForEachLink counts itself in before it loads the pointer,
 * which lets FreeRetired tell whether an old table may still be in use.
 */
#include "wrapperlib/src/Controller/ParamLinkTable.h"

#include <thread>

namespace Velmora::WrapperLib
{
ParamLinkTable::ParamLinkTable() : mOwned(std::make_unique<Table>())
{
    mCurrent.store(mOwned.get());
}

ParamLinkTable::~ParamLinkTable()
{
    // Null goes in before the wait, so a reader arriving now finds no table and the count can only
    // drain.
    mCurrent.store(nullptr);
    while (mReaders.load() != 0)
        std::this_thread::yield();
}

void ParamLinkTable::Add(const Link& link)
{
    auto table = std::make_unique<Table>(*mOwned);
    // Sorted order is what ForEachLink's binary search relies on.
    const auto at = std::upper_bound(table->begin(), table->end(), link.mSource,
                                     [](int32_t s, const Link& l) { return s < l.mSource; });
    table->insert(at, link);
    Publish(std::move(table));
}

void ParamLinkTable::SetEnabled(int32_t source, int32_t target, bool enabled)
{
    auto table = std::make_unique<Table>(*mOwned);
    for (Link& link : *table)
        if (link.mSource == source && link.mTarget == target)
            link.mEnabled = enabled;
    Publish(std::move(table));
}

void ParamLinkTable::Clear()
{
    Publish(std::make_unique<Table>());
}

std::size_t ParamLinkTable::Size() const
{
    return mOwned->size();
}

void ParamLinkTable::Publish(std::unique_ptr<Table> table)
{
    mCurrent.store(table.get(), std::memory_order_seq_cst);
    mRetired.push_back(std::move(mOwned));
    mOwned = std::move(table);
    FreeRetired();
}

void ParamLinkTable::FreeRetired()
{
    // A reader counted after the new table was stored reads the new one.
    if (mReaders.load(std::memory_order_seq_cst) == 0)
        mRetired.clear();
}
}
