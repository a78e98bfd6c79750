#include "vezivarozedora/src/Midi/MidiAssignementCC.h"

#include <algorithm>
#include <cctype>

namespace Velmora::VeziVarozedOra
{
namespace
{
TextBoxAttributes ControllerCellAttributes()
{
    TextBoxAttributes attributes;
    attributes.mEditable = true;
    attributes.mDataType = TextBox::kDec;
    attributes.mMaxLength = 3;
    // The number is drawn once: by the editor while typing, by the box otherwise.
    attributes.mHideEditorIfNotFocused = true;
    return attributes;
}
}

MidiAssignementCC::MidiAssignementCC(int32_t paramId, IMidiAssignmentManager* manager, int32_t controller,
                                     int32_t channel)
    : MidiAssignementWidgetBase(manager, controller, channel),
      TextBox("CC_Selector_" + std::to_string(paramId), ControllerCellAttributes())
{
    SetBackgroundColour(juce::Colour(0x00000000u));
    GetEditor().setJustification(juce::Justification::centred);
    SetValueText(std::to_string(controller));
}

std::optional<int32_t> MidiAssignementCC::ReadController(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0)
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long value = 0;
    bool digits = false;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at)
    {
        digits = true;
        value = std::min(value * 10 + (text[at] - '0'), 1000L);
    }
    if (!digits)
        return std::nullopt;
    return static_cast<int32_t>(std::clamp(negative ? -value : value, 0L, 127L));
}

void MidiAssignementCC::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    TextBox::textEditorReturnKeyPressed(editor);
    if (mController == -1)
        return;
    // A text without digits reads as controller 0.
    const int32_t controller = ReadController(GetText()).value_or(0);
    SetValueText(std::to_string(controller));
    if (controller == mController)
        return;
    MoveAssignment(controller, mChannel);
}
}
