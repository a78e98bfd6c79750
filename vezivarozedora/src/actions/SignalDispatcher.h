#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <boost/any.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// An action ("signal_dispatcher") that registers slots of its own and forwards every call,
// reshaped, to the slots of its "target" children: to all of them, to one chosen by index, with
// an index added, with the index mapped through "arguments", without the arguments, or as the
// AND / OR of several inputs. "slot_transfered" picks the mode, which fixes the slots it offers
// and the signature every target slot must have; any inconsistency is a CException at build
// time. It calls copies of the targets' slots; a target deleted before it is skipped from then
// on. Message thread only.
class SignalDispatcher : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    // One target: a copy of a slot of another object, or a placeholder that ignores calls.
    struct DispatchTarget
    {
        DeclarativeUI::Slots* mRegistry = nullptr; // not owned; none for a placeholder
        std::string mComponent;
        std::string mSlot;
        DeclarativeUI::SignalType mKind = DeclarativeUI::e_void_void;
        boost::any mCallable; // SlotOf<mKind>
        std::weak_ptr<void> mAlive; // the registry's lifetime: a deleted target is never called
    };

    // More generated slots than this is refused at build time.
    static constexpr int64_t kMaxGeneratedSlots = 4096;

    SignalDispatcher(const std::string& name, std::string mode, uint32_t generatedCount,
                     std::vector<std::string> arguments);
    ~SignalDispatcher() override;

    static std::unique_ptr<SignalDispatcher> Create(rapidxml::xml_node<char>* element, const std::string& name,
                                                    XMLReadContext& context);

    // "arguments" split at every ","; a leading "," opens no empty first item.
    static std::vector<std::string> SplitArguments(const std::string& text);

    void AddTarget(DispatchTarget target) { mTargets.push_back(std::move(target)); }
    // Checks the mode against the targets and arguments, binds the targets and registers the
    // mode's slots.
    void RegisterModeSlots();

    const std::string& GetMode() const { return mMode; }
    const std::vector<DispatchTarget>& GetTargets() const { return mTargets; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

private:
    void CheckNoArguments() const;                    // A
    void CheckAtMostOneTarget() const;                // B
    void CheckGeneratedAndTargets() const;            // C
    void CheckArguments();                            // D
    void CheckExactlyOneTarget() const;               // E1
    void CheckNoGeneratedCount() const;               // E2
    void BindTargets(DeclarativeUI::SignalType kind, const char* text);

    void RegisterCombination(const std::string& prefix, bool isAnd, bool withValue);
    void SetInput(std::size_t input, int value, bool isAnd, bool withValue);
    template <DeclarativeUI::SignalType K>
    void RegisterReemit();
    // The index item, or false (with the error logged) when it is out of range or the call is
    // dropped.
    bool MapIndex(int index, int& mapped) const;
    template <DeclarativeUI::SignalType K, typename... Args>
    static void Call(const DispatchTarget& target, Args&&... args);
    template <DeclarativeUI::SignalType K, typename... Args>
    void CallAll(Args&&... args) const;
    template <DeclarativeUI::SignalType K, typename... Args>
    void CallFirst(Args&&... args) const;
    template <DeclarativeUI::SignalType K, typename... Args>
    void CallAt(int index, Args&&... args) const;

    std::string mMode;
    uint32_t mGeneratedCount;
    std::vector<std::string> mArguments;
    std::vector<int> mMappedArguments; // -1 for "_"
    std::vector<DispatchTarget> mTargets;
    std::vector<int32_t> mInputs;
    int32_t mLastInt = 0;
    std::string mLastString;
    double mLastDouble1 = 0.0;
    double mLastDouble2 = 0.0;
    double mLastDouble = 0.0;
    bool mHasValue = false;
};
}
