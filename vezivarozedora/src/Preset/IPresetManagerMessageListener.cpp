/*
 * Unwraps a queued notice and hands its code to the owning manager's DeliverNotice, doing nothing
 * when the owner is null.
 */
#include "vezivarozedora/src/Preset/IPresetManagerMessageListener.h"

#include "vezivarozedora/src/Preset/IPresetManager.h"

namespace Velmora::VeziVarozedOra::Preset
{
void IPresetManagerMessageListener::handleMessage(const juce::Message& message)
{
    const auto* notice = dynamic_cast<const Message*>(&message);
    if (notice == nullptr || mOwner == nullptr)
        return;
    mOwner->DeliverNotice(notice->mCode);
}
}
