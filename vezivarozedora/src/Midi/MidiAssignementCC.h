#pragma once

#include "vezivarozedora/src/Midi/MidiAssignementWidgetBase.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The controller cell of an assignment row: shows the controller number, and Return on a typed
// number (0-127) moves the assignment to that controller on the same channel. Aftertouch and
// pitch bend (128, 129) are learned, never typed. Message thread only.
class MidiAssignementCC : public MidiAssignementWidgetBase, public TextBox
{
public:
    MidiAssignementCC(int32_t paramId, IMidiAssignmentManager* manager, int32_t controller, int32_t channel);

    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    // Leading blanks, an optional sign, then the leading digits, clamped to 0..127; nothing when
    // the text has no digits.
    static std::optional<int32_t> ReadController(const std::string& text);
};
}
