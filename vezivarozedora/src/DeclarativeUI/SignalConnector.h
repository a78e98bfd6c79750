#pragma once

#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <string>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// Wires a named signal of one registry to a named slot of another, and unwires it. Both names
// must exist (lazy registration included) and share one signature kind; each pair is
// connected at most once and recorded in the source's connection table. Built on the stack for
// one request; it owns nothing.
//
// A connection also ends by itself when the destination registry is destroyed, so a receiver
// that goes before its sender is never called afterwards.
class SignalConnector
{
public:
    SignalConnector(Signals* source, Slots* destination) : mSource(source), mDestination(destination) {}
    virtual ~SignalConnector();

    // Both records filled when true. Failures are logged on "description".
    bool CheckConnection(const std::string& signalName, const std::string& slotName, SignalSlotRecord& signal,
                         SignalSlotRecord& slot);
    // True when a new connection was made.
    bool Connect(const std::string& signalName, const std::string& slotName);
    // True when an existing connection was removed.
    bool Disconnect(const std::string& signalName, const std::string& slotName);

    template <SignalType K>
    static bool Connect(Signals* source, Slots* destination, const SignalSlotRecord& signal,
                        const SignalSlotRecord& slot);
    template <SignalType K>
    static bool Disconnect(Signals* source, Slots* destination, const SignalSlotRecord& signal,
                           const SignalSlotRecord& slot);

    using Typed = bool (*)(Signals*, Slots*, const SignalSlotRecord&, const SignalSlotRecord&);

private:
    // Checks both names, then calls byKind's entry for the signal's kind (kSignalTypeCount entries).
    bool ForKind(const std::string& signalName, const std::string& slotName, const Typed* byKind);

    Signals* mSource;
    Slots* mDestination;
};
}
