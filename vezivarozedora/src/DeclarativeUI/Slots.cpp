/*
 * Keeps callables by name and hands out copies, registering them on first request where an
 * override of RegisterSlots does so. GetSlot searches, asks that hook once on a miss, then
 * searches again, so the hook must insert the name before it answers true.
 */
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include "basictools/CLog.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
Slots::~Slots() = default;

bool Slots::RegisterSlots(const std::string&)
{
    return false;
}

void Slots::Insert(SignalSlotRecord record)
{
    if (mSlots.contains(record.mName))
    {
        CLog::GetInstance()->Log("internal", CLog::kWarning,
                                 "[RegisterSlot] slot is registered for the second time : ", record.mName);
        return;
    }
    // Copied before the move below, which leaves the record's own name unspecified.
    std::string name = record.mName;
    mSlots.emplace(std::move(name), std::move(record));
}

bool Slots::GetSlot(const std::string& name, SignalSlotRecord& record)
{
    if (const auto found = mSlots.find(name); found != mSlots.end())
    {
        record = found->second;
        return true;
    }
    if (!RegisterSlots(name))
    {
        VELMORA_LOG("internal", CLog::kWarning, "this slot has not been created: ", name);
        return false;
    }
    if (const auto found = mSlots.find(name); found != mSlots.end())
    {
        record = found->second;
        return true;
    }
    VELMORA_LOG("internal", CLog::kError, "SHOULD NEVER HAPPEN - this slot is not registered: ", name);
    return false;
}
}
