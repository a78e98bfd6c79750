#pragma once

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// A view of the sound design window that follows the core; told on the message thread only.
// Views live as long as the window and are never deleted through this interface.
class ObserverSoundDesigner
{
public:
    // A pack was (re)loaded: reload whatever is shown of it.
    virtual void OnPackLoaded() = 0;
    // Status, task state or results changed; the argument is the core's current tab.
    virtual void OnStateChanged(const int& currentTab) = 0;

protected:
    ~ObserverSoundDesigner() = default;
};
}
