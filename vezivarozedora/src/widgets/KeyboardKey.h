#pragma once

#include "vezivarozedora/src/widgets/ButtonControlled.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// One key of a bitmap keyboard: a controlled button on its note's parameter, pressed while
// the parameter is above 0. Presses and releases go to its keyboard as listener calls; the
// button's own click handling is skipped. Message thread only.
class KeyboardKey : public ButtonControlled
{
public:
    KeyboardKey(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                int note);

    int GetNote() const { return mNote; }
    // velocity / 127 inside one edit gesture.
    void SendVelocity(int velocity);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    int mNote;
};
}
