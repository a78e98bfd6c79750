/*
 * Turns the enter and exit callbacks of the mouse group into signals the document can connect to.
 * The signals are made lazily by name, so each emitter first checks whether its object exists. One
 * flag, changed by a slot, gates both callbacks; other names fall through to the base widget.
 */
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
        ProvideSignal(name, mMouseEnterVoid);
        return true;
    }
    if (name == kMouseExitVoid)
    {
        ProvideSignal(name, mMouseExitVoid);
        return true;
    }
    if (name == kMouseIsOverGroup)
    {
        ProvideSignal(name, mMouseIsOverGroup);
        return true;
    }
    return SmartComponent::RegisterSignals(name);
}

bool SmartComponentMouseGroup::RegisterSlots(const std::string& name)
{
    if (name == MouseGroupKeywords::kDisableMouseEvents)
    {
        // 0 lets the events through again, any other value silences them.
        RegisterSlot<e_void_int>(name, [this](int v) { mEventsEnabled = v == 0; });
        return true;
    }
    return SmartComponent::RegisterSlots(name);
}

void SmartComponentMouseGroup::InitAfterAllGUILoaded()
{
    // Sent whatever the flag says, and only when some connection asked for this signal during the
    // build.
    if (mMouseIsOverGroup != nullptr)
        (*mMouseIsOverGroup)(0);
}

void SmartComponentMouseGroup::OnMouseEnterGroup()
{
    // Nothing is queued while silenced: an enter or exit in that time is dropped.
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
