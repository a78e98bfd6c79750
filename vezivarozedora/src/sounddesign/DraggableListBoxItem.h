#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"
#include "vezivarozedora/src/sounddesign/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class DraggableListBox;

// One row of a preset list: name and type on a grey plate, dragged to another list or along
// its own, loaded by a double click, taken off the list by its "x".
class DraggableListBoxItem : public juce::Component, public juce::Button::Listener
{
public:
    DraggableListBoxItem(DraggableListBox* box, std::vector<PresetDataId>* list, int row);
    ~DraggableListBoxItem() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void buttonClicked(juce::Button* button) override;

    void SetRow(int row) { mRow = row; }
    int GetRow() const { return mRow; }
    // The row's preset; null when the row is past the list's end.
    const PresetDataId* GetPreset() const;
    DraggableListBox* GetListBox() const { return mBox; }
    juce::TextButton& GetRemoveButton() { return mRemove; }

private:
    SDLookAndFeel mLookAndFeel;
    DraggableListBox* mBox;
    std::vector<PresetDataId>* mList;
    int mRow;
    juce::MouseCursor mSavedCursor;
    juce::TextButton mRemove{"x"};
};
}
