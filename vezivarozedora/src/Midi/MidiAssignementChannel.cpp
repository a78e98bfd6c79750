#include "vezivarozedora/src/Midi/MidiAssignementChannel.h"

namespace Velmora::VeziVarozedOra
{
MidiAssignementChannel::MidiAssignementChannel(int32_t paramId, IMidiAssignmentManager* manager, int32_t controller,
                                               int32_t channel)
    : MidiAssignementWidgetBase(manager, controller, channel),
      SmartComponent("Channel_Selector_" + std::to_string(paramId))
{
    mShowMenu = [](const juce::PopupMenu& menu, juce::Component* target, std::function<void(int)> done)
    {
        juce::PopupMenu shown(menu);
        shown.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target), std::move(done));
    };
}

juce::PopupMenu MidiAssignementChannel::BuildMenu()
{
    juce::PopupMenu menu;
    for (int c = 1; c <= 16; ++c)
        menu.addItem(c, juce::String(c), true, false);
    return menu;
}

void MidiAssignementChannel::ApplyChoice(int item)
{
    if (item < 1 || item > 16 || item - 1 == mChannel)
        return;
    MoveAssignment(mController, item - 1);
}

void MidiAssignementChannel::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    if (mController == -1)
        return;
    // The cell may go with its row before the menu closes.
    juce::Component::SafePointer<MidiAssignementChannel> self(this);
    mShowMenu(BuildMenu(), this, [self](int item) {
        if (self != nullptr)
            self->ApplyChoice(item);
    });
}
}
