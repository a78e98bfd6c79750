#include "vezivarozedora/src/DeclarativeUI/SmartComponentMouseGroup.h"

#include "vezivarozedora/src/DeclarativeUI/MouseGroupKeywords.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
SmartComponentMouseGroup::SmartComponentMouseGroup(const std::string& name)
    : SmartComponent(name), MouseEnterGroup(static_cast<juce::Component&>(*this))
{
}

SmartComponentMouseGroup::~SmartComponentMouseGroup() = default;

bool SmartComponentMouseGroup::RegisterSignals(const std::string& name)
{
    using namespace MouseGroupKeywords;
    if (name == kMouseEnterVoid)
    {
        mMouseEnterVoid = std::make_unique<SignalOf<e_void_void>>();
        RegisterSignal(name, mMouseEnterVoid.get());
        return true;
    }
    if (name == kMouseExitVoid)
    {
        mMouseExitVoid = std::make_unique<SignalOf<e_void_void>>();
        RegisterSignal(name, mMouseExitVoid.get());
        return true;
    }
    if (name == kMouseIsOverGroup)
    {
        mMouseIsOverGroup = std::make_unique<SignalOf<e_void_int>>();
        RegisterSignal(name, mMouseIsOverGroup.get());
        return true;
    }
    return SmartComponent::RegisterSignals(name);
}

bool SmartComponentMouseGroup::RegisterSlots(const std::string& name)
{
    if (name == MouseGroupKeywords::kDisableMouseEvents)
    {
        RegisterSlot<e_void_int>(name, [this](int v) { mEventsEnabled = v == 0; });
        return true;
    }
    return SmartComponent::RegisterSlots(name);
}

void SmartComponentMouseGroup::InitAfterAllGUILoaded()
{
    if (mMouseIsOverGroup != nullptr)
        (*mMouseIsOverGroup)(0);
}

void SmartComponentMouseGroup::OnMouseEnterGroup()
{
    if (!mEventsEnabled)
        return;
    if (mMouseEnterVoid != nullptr)
        (*mMouseEnterVoid)();
    if (mMouseIsOverGroup != nullptr)
        (*mMouseIsOverGroup)(1);
}

void SmartComponentMouseGroup::OnMouseExitGroup()
{
    if (!mEventsEnabled)
        return;
    if (mMouseExitVoid != nullptr)
        (*mMouseExitVoid)();
    if (mMouseIsOverGroup != nullptr)
        (*mMouseIsOverGroup)(0);
}
}
