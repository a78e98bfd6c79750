/*
 * Stores signals by name and finds them again, letting the owner provide a missing one. GetSignal
 * searches the map, calls the virtual RegisterSignals on a miss, then searches again. The record
 * is copied out, but the handle inside still points to the owner's signal.
 */
#include "vezivarozedora/src/DeclarativeUI/Signals.h"

#include "basictools/CLog.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
Signals::~Signals() = default;

bool Signals::RegisterSignals(const std::string&)
{
    return false;
}

void Signals::Insert(SignalSlotRecord record)
{
    if (mSignals.contains(record.mName))
    {
        CLog::GetInstance()->Log("internal", CLog::kWarning,
                                 "[RegisterSignal] signal is registered for the second time : ", record.mName);
        return;
    }
    // The key is copied first, because the whole record, name included, is moved into the map.
    std::string name = record.mName;
    mSignals.emplace(std::move(name), std::move(record));
}

bool Signals::GetSignal(const std::string& name, SignalSlotRecord& record)
{
    if (const auto found = mSignals.find(name); found != mSignals.end())
    {
        record = found->second;
        return true;
    }
    if (!RegisterSignals(name))
    {
        VELMORA_LOG("internal", CLog::kWarning, "this signal has not been created: ", name);
        return false;
    }
    if (const auto found = mSignals.find(name); found != mSignals.end())
    {
        record = found->second;
        return true;
    }
    VELMORA_LOG("internal", CLog::kError, "SHOULD NEVER HAPPEN - this signal is not registered: ", name);
    return false;
}
}
