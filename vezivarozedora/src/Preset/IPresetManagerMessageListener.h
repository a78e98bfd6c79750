#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>

namespace Velmora::VeziVarozedOra::Preset
{
class IPresetManager;

// Carries the preset manager's notices to the message thread: code 0 a preset loaded into a
// part or child, 1 the current preset replaced or converted, 2 the manager changed; other codes
// and foreign messages are ignored.
class IPresetManagerMessageListener : public juce::MessageListener
{
public:
    class Message : public juce::Message
    {
    public:
        explicit Message(int32_t code) : mCode(code) {}
        int32_t mCode;
    };

    explicit IPresetManagerMessageListener(IPresetManager* owner) : mOwner(owner) {}

    void handleMessage(const juce::Message& message) override;

private:
    IPresetManager* mOwner;
};
}
