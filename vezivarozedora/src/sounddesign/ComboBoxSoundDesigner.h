#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class SoundDesigner;

// The pack chooser of the sound design toolbar: the packs in use by this instrument's presets,
// then "Result List", listed anew each time it opens.
class ComboBoxSoundDesigner : public juce::ComboBox
{
public:
    explicit ComboBoxSoundDesigner(SoundDesigner* core);

    void mouseDown(const juce::MouseEvent& event) override;
    // Lists the packs again; false (an empty list, the error logged) without a browser.
    bool Refill();

private:
    SoundDesigner* mCore;
};
}
