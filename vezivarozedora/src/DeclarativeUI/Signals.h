#pragma once

#include "vezivarozedora/src/DeclarativeUI/ConnectionKey.h"
#include "vezivarozedora/src/DeclarativeUI/SignalSlotRecord.h"

#include <boost/signals2/connection.hpp>

#include <map>
#include <string>
#include <unordered_map>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// The named signals of an object. The registry never owns a signal: its owner creates it,
// registers it here and deletes it in its own destructor. Owners may register eagerly or on
// demand, from RegisterSignals, when a name is first asked for.
//
// The connection table lives here, on the signal's side; SignalConnector fills and empties it.
// Message thread only: nothing here locks.
class Signals
{
public:
    using ConnectionTable = std::map<ConnectionKey, boost::signals2::connection>;

    Signals() = default;
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;
    virtual ~Signals();

    // The lazy-registration hook, called on a lookup miss: registers the name and answers true
    // when this owner provides it. The base provides nothing.
    virtual bool RegisterSignals(const std::string& name);

    // Registers a signal of one of the eleven signatures; a name registered before keeps its
    // first signal (a warning is logged).
    template <typename Signature>
    void RegisterSignal(const std::string& name, boost::signals2::signal<Signature>* signal)
    {
        constexpr int kind = kKindOf<Signature>;
        static_assert(kind >= 0, "a signal must have one of the eleven signatures of SignalType");
        Insert(SignalSlotRecord{name, static_cast<SignalType>(kind), boost::any(signal)});
    }

    // True with a copy of the record; on a miss the hook is asked once.
    bool GetSignal(const std::string& name, SignalSlotRecord& record);

    ConnectionTable& GetConnections() { return mConnections; }
    const ConnectionTable& GetConnections() const { return mConnections; }

private:
    void Insert(SignalSlotRecord record);

    std::unordered_map<std::string, SignalSlotRecord> mSignals;
    ConnectionTable mConnections;
};
}
