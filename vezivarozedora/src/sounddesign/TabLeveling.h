#pragma once

#include "vezivarozedora/src/sounddesign/ObserverSoundDesigner.h"
#include "vezivarozedora/src/sounddesign/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class SoundDesigner;

// The "Leveling" page: an empty page kept for the levelling tools to come.
class TabLeveling : public juce::Component, public juce::Button::Listener, public ObserverSoundDesigner
{
public:
    explicit TabLeveling(SoundDesigner* core);

    void paint(juce::Graphics& g) override;
    void resized() override {}
    void buttonClicked(juce::Button*) override {}
    void OnPackLoaded() override {}
    void OnStateChanged(const int&) override {}

private:
    SDLookAndFeel mLookAndFeel;
    SoundDesigner* mCore;
    juce::Colour mBackground{0xFF27272Du};
};
}
