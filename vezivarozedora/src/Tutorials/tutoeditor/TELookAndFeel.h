#pragma once

#include "vezivarozedora/src/VLookAndFeel.h"

namespace Velmora::VeziVarozedOra::TutoEditor
{
// The tutorial editor's look: the editor's own, with buttons filled in their own colour (the
// editor's palette tells adding, moving and removing apart). Each component that uses one owns
// its instance.
class TELookAndFeel : public VLookAndFeel
{
public:
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool highlighted, bool down) override;
};
}
