#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalSlotRecord.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// The named slots of an object: callables others may trigger by name, kept as copies. Owners
// may register eagerly or on demand, from RegisterSlots, when a name is first asked for.
//
// The registry also carries a lifetime token: connections into its slots track it, so once
// the registry (and with it the slots' owner) is gone, no signal calls them any more.
// Message thread only: nothing here locks.
class Slots
{
public:
    Slots() : mLifetime(std::make_shared<char>(0)) {}
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    virtual ~Slots();

    // The lazy-registration hook, called on a lookup miss. The base provides nothing.
    virtual bool RegisterSlots(const std::string& name);

    // Registers a slot of one of the eleven signatures; a name registered before keeps its
    // first callable (a warning is logged). Either give a std::function of the signature, or
    // name the kind: RegisterSlot<e_void_int>("SetValue", [this](int v) { ... }).
    template <typename Signature>
    void RegisterSlot(const std::string& name, std::function<Signature> callable)
    {
        constexpr int kind = kKindOf<Signature>;
        static_assert(kind >= 0, "a slot must have one of the eleven signatures of SignalType");
        Insert(SignalSlotRecord{name, static_cast<SignalType>(kind), boost::any(std::move(callable))});
    }
    template <SignalType K>
    void RegisterSlot(const std::string& name, SlotOf<K> callable)
    {
        Insert(SignalSlotRecord{name, K, boost::any(std::move(callable))});
    }

    // True with a copy of the record (and of its callable); on a miss the hook is asked once.
    bool GetSlot(const std::string& name, SignalSlotRecord& record);

    // Expires when this registry is destroyed.
    std::weak_ptr<void> GetLifetime() const { return mLifetime; }

private:
    void Insert(SignalSlotRecord record);

    std::unordered_map<std::string, SignalSlotRecord> mSlots;
    std::shared_ptr<void> mLifetime;
};
}
