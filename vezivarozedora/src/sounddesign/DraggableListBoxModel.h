#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class DraggableListBox;

// The rows of a preset list over a vector it does not own; Return loads the selected preset
// and the timer gives the list the focus back once the load ended.
class DraggableListBoxModel : public juce::ListBoxModel, public juce::Timer
{
public:
    DraggableListBoxModel(DraggableListBox* box, std::vector<PresetDataId>* list) : mBox(box), mList(list) {}

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
    void returnKeyPressed(int lastRowSelected) override;
    void timerCallback() override;

    std::vector<PresetDataId>* GetList() const { return mList; }

private:
    DraggableListBox* mBox;
    std::vector<PresetDataId>* mList;
};
}
