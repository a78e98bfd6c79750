#pragma once

#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/sounddesign/ComboBoxSoundDesigner.h"
#include "vezivarozedora/src/sounddesign/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class SoundDesigner;

// The strip at the top of the sound design window: the pack chooser on the left half, the
// validation button on the right half (shown on the Validation tab only).
class ToolbarSoundDesigner : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    explicit ToolbarSoundDesigner(SoundDesigner* core);
    ~ToolbarSoundDesigner() override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    // The tab control keeps the button in step with the page shown.
    void ShowButton(bool shown, const juce::String& text = {});
    juce::TextButton& GetButton() { return mButton; }
    ComboBoxSoundDesigner& GetPackChooser() { return mPacks; }

private:
    SDLookAndFeel mSDLookAndFeel;
    VLookAndFeel mLookAndFeel;
    SoundDesigner* mCore;
    ComboBoxSoundDesigner mPacks;
    juce::TextButton mButton;
};
}
