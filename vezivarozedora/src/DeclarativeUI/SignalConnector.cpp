// GCC 12 reports the empty group key that Signals2 builds for an ungrouped connect as maybe
// uninitialized (a false positive inside boost::optional); it comes only from connect().
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"

#include "basictools/CLog.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
using Typed = SignalConnector::Typed;

// Connections a document makes may form cycles (a width change setting a height that changes the
// width again) or fan out at every step. Calls through them nested deeper than this, or more of
// them than this inside one outermost call, are dropped: a faulty document must not exhaust the
// stack or hang the editor.
constexpr int kMaxNestedCalls = 32;
// The depth limit alone does not bound the work: two calls at each of 32 levels would already make
// over four billion.
constexpr long kMaxCallsPerCascade = 100000;
// Per thread, so that calls running on one thread never count towards the limits of another.
thread_local int tNestedCalls = 0;
thread_local long tCascadeCalls = 0;
thread_local bool tCascadeReported = false;

// Left undefined, so a signature that does not return void fails to compile.
template <typename Signature>
struct Guarded;
template <typename... Args>
struct Guarded<void(Args...)>
{
    // The callable and the name are moved into the closure, which therefore depends on neither the
    // connector nor the records it was made from.
    static std::function<void(Args...)> Wrap(std::function<void(Args...)> inner, std::string signalName)
    {
        return [inner = std::move(inner), signalName = std::move(signalName)](Args... args) {
            // Depth 0 marks an outermost call, which starts a new cascade with a full allowance
            // and may log once again.
            if (tNestedCalls == 0)
            {
                tCascadeCalls = 0;
                tCascadeReported = false;
            }
            // The 33rd nested call finds a depth of 32 and is dropped without being counted. The
            // calls around it carry on normally.
            if (tNestedCalls >= kMaxNestedCalls || tCascadeCalls >= kMaxCallsPerCascade)
            {
                if (!tCascadeReported)
                    CLog::GetInstance()->Log("description", CLog::kError,
                                             "[SignalConnector] connections call each other without end, dropped at ",
                                             signalName);
                tCascadeReported = true;
                return;
            }
            ++tCascadeCalls;
            // The destructor lowers the depth even when the slot throws. Otherwise the depth would
            // never return to 0, the counters would not be reset, and later calls would end up
            // dropped.
            struct Depth
            {
                Depth() { ++tNestedCalls; }
                ~Depth() { --tNestedCalls; }
            } depth;
            inner(args...);
        };
    }
};

// Entry n is the instantiation for the SignalType of value n, so the enumerators must run from 0
// to kSignalTypeCount - 1 without gaps.
template <size_t... K>
constexpr std::array<Typed, sizeof...(K)> ConnectTable(std::index_sequence<K...>)
{
    return {&SignalConnector::Connect<static_cast<SignalType>(K)>...};
}
template <size_t... K>
constexpr std::array<Typed, sizeof...(K)> DisconnectTable(std::index_sequence<K...>)
{
    return {&SignalConnector::Disconnect<static_cast<SignalType>(K)>...};
}

constexpr auto kConnect = ConnectTable(std::make_index_sequence<kSignalTypeCount>());
constexpr auto kDisconnect = DisconnectTable(std::make_index_sequence<kSignalTypeCount>());

// Both objects and both names make up the key: two objects may share several connections, but only
// one for each pair of signal and slot names.
ConnectionKey KeyOf(Signals* source, Slots* destination, const SignalSlotRecord& signal, const SignalSlotRecord& slot)
{
    return ConnectionKey{source, signal.mName, destination, slot.mName};
}
}

SignalConnector::~SignalConnector() = default;

// Fills both records on success. The types must be equal, with no conversion: an e_void_int signal
// does not fit an e_void_double slot.
bool SignalConnector::CheckConnection(const std::string& signalName, const std::string& slotName,
                                      SignalSlotRecord& signal, SignalSlotRecord& slot)
{
    if (mSource == nullptr || !mSource->GetSignal(signalName, signal))
    {
        VELMORA_LOG("description", CLog::kError, "The signal ", signalName, " does not exist in this component");
        return false;
    }
    if (mDestination == nullptr || !mDestination->GetSlot(slotName, slot))
    {
        VELMORA_LOG("description", CLog::kError, "The slot ", slotName, " does not exist in this component");
        return false;
    }
    if (slot.mType == signal.mType)
        return true;
    VELMORA_LOG("description", CLog::kError, "The signal type ", SignalTypeName(signal.mType),
                " is not compatible with the slot type ", SignalTypeName(slot.mType));
    return false;
}

bool SignalConnector::Connect(const std::string& signalName, const std::string& slotName)
{
    // Connecting and disconnecting take the same checks and differ only in the table of typed
    // functions handed over.
    return ForKind(signalName, slotName, kConnect.data());
}

bool SignalConnector::Disconnect(const std::string& signalName, const std::string& slotName)
{
    return ForKind(signalName, slotName, kDisconnect.data());
}

bool SignalConnector::ForKind(const std::string& signalName, const std::string& slotName, const Typed* byKind)
{
    SignalSlotRecord signal;
    SignalSlotRecord slot;
    if (!CheckConnection(signalName, slotName, signal, slot))
        return false;
    const int kind = static_cast<int>(signal.mType);
    // Guards the table access below, as the table has exactly kSignalTypeCount entries.
    if (kind < 0 || kind >= kSignalTypeCount)
    {
        VELMORA_LOG("description", CLog::kError, "This signal type does not exist");
        return false;
    }
    // CheckConnection has found the types equal and both objects non-null, so the signal's kind
    // serves for the slot too and the typed functions can use the pointers directly.
    return byKind[kind](mSource, mDestination, signal, slot);
}

template <SignalType K>
bool SignalConnector::Connect(Signals* source, Slots* destination, const SignalSlotRecord& signal,
                              const SignalSlotRecord& slot)
{
    // A handle of another type than its kind throws the cast failure: registration never
    // makes one.
    SignalOf<K>* target = boost::any_cast<SignalOf<K>*>(signal.mHandle);
    // The cast can succeed and still yield null, when the handle holds a null pointer of the right
    // type.
    if (target == nullptr)
    {
        CLog::GetInstance()->Log("internal", CLog::kError,
                                 "[SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed ");
        return false;
    }
    const SlotOf<K> callable = boost::any_cast<SlotOf<K>>(slot.mHandle);
    // An empty callable is refused here, while the names are at hand, and not at the first
    // emission.
    if (!callable)
    {
        CLog::GetInstance()->Log("internal", CLog::kError,
                                 "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ");
        return false;
    }

    // The table belongs to the source, not to this connector, so another connector for the same
    // objects finds the entry and can end the connection.
    Signals::ConnectionTable& table = source->GetConnections();
    const ConnectionKey key = KeyOf(source, destination, signal, slot);
    const auto existing = table.find(key);
    // An entry whose connection ended on its own (its receiver went away, and a new one may
    // now live at the same address) no longer blocks the pair.
    if (existing != table.end() && existing->second.connected())
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "[SignalConnector::Connect] connection already exists ",
                                 signal.mName);
        return false;
    }

    // Made as a slot object first, because tracking has to be attached before the slot is
    // connected.
    typename SignalOf<K>::slot_type connected(
        Guarded<typename SignalSignature<K>::Type>::Wrap(callable, signal.mName));
    // Signals2 holds the tracked lifetime weakly, locks it during a call and drops the connection
    // once it has expired, so the slot is not called after that.
    connected.track_foreign(destination->GetLifetime());
    // insert would keep an ended entry under the same key, and a later Disconnect would then act
    // on that one while the new connection stayed live.
    table.insert_or_assign(key, target->connect(connected));
    return true;
}

template <SignalType K>
bool SignalConnector::Disconnect(Signals* source, Slots* destination, const SignalSlotRecord& signal,
                                 const SignalSlotRecord& slot)
{
    Signals::ConnectionTable& table = source->GetConnections();
    const auto existing = table.find(KeyOf(source, destination, signal, slot));
    // An entry whose connection ended on its own is still found here, so disconnecting it succeeds
    // and clears it from the table.
    if (existing == table.end())
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "[SignalConnector::Disconnect] connection does not exist ",
                                 signal.mName);
        return false;
    }
    // Must come before the erase: destroying a plain Signals2 connection handle does not
    // disconnect it, and the slot would go on being called.
    existing->second.disconnect();
    table.erase(existing);
    return true;
}
}

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
#define VELMORA_CONNECTOR_KIND(K)                                                                              \
    template bool SignalConnector::Connect<K>(Signals*, Slots*, const SignalSlotRecord&, const SignalSlotRecord&); \
    template bool SignalConnector::Disconnect<K>(Signals*, Slots*, const SignalSlotRecord&, const SignalSlotRecord&);
// The member templates are defined in this source, so these instantiations are what lets other
// sources link to them. A new signal kind needs its own line here.
VELMORA_CONNECTOR_KIND(e_void_void)
VELMORA_CONNECTOR_KIND(e_void_int)
VELMORA_CONNECTOR_KIND(e_void_int_int)
VELMORA_CONNECTOR_KIND(e_void_int_float)
VELMORA_CONNECTOR_KIND(e_void_string)
VELMORA_CONNECTOR_KIND(e_void_string_string)
VELMORA_CONNECTOR_KIND(e_void_string_int)
VELMORA_CONNECTOR_KIND(e_void_string_int_int)
VELMORA_CONNECTOR_KIND(e_void_double)
VELMORA_CONNECTOR_KIND(e_void_double_double)
VELMORA_CONNECTOR_KIND(e_void_double_int)
#undef VELMORA_CONNECTOR_KIND
}
