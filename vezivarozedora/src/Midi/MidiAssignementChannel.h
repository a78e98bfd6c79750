#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Midi/MidiAssignementWidgetBase.h"
#include "vezivarozedora/src/widgets/HighlightMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The channel cell of an assignment row: it lies over the list's channel text, and a click
// opens the menu of the sixteen channels; a choice moves the assignment there. Message thread
// only.
class MidiAssignementChannel : public MidiAssignementWidgetBase, public DeclarativeUI::SmartComponent
{
public:
    MidiAssignementChannel(int32_t paramId, IMidiAssignmentManager* manager, int32_t controller, int32_t channel);

    void mouseUp(const juce::MouseEvent& e) override;

    // Items 1..16, texts "1".."16".
    static juce::PopupMenu BuildMenu();
    // The menu's answer: item c (1..16) moves the assignment to channel c - 1; 0 or the cell's
    // own channel changes nothing.
    void ApplyChoice(int item);
    void SetMenuShower(HighlightMenu::MenuShower shower) { mShowMenu = std::move(shower); }

private:
    HighlightMenu::MenuShower mShowMenu;
};
}
