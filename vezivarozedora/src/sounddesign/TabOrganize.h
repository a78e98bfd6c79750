#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"
#include "vezivarozedora/src/sounddesign/DraggableListBox.h"
#include "vezivarozedora/src/sounddesign/DraggableListBoxModel.h"
#include "vezivarozedora/src/sounddesign/FeaturedPresetList.h"
#include "vezivarozedora/src/sounddesign/ObserverSoundDesigner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class SoundDesigner;

// The "Featured" page: the selected pack's presets, from which presets are dragged into the
// "Candidate" and "Featured" lists.
class TabOrganize : public juce::Component, public ObserverSoundDesigner, public juce::DragAndDropContainer
{
public:
    explicit TabOrganize(SoundDesigner* core);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void OnStateChanged(const int& currentTab) override;
    void OnPackLoaded() override {}

    DraggableListBox& GetSourceListBox() { return mSourceListBox; }
    std::vector<PresetDataId>& GetSourcePresets() { return mSource; }
    FeaturedPresetList& GetFeaturedList() { return mFeaturedList; }
    FeaturedPresetList& GetCandidateList() { return mCandidateList; }

private:
    // The core's selection as last taken; a task writes the selection itself, so the page
    // shows a copy taken when no task runs.
    void TakeSelection();

    SoundDesigner* mCore;
    juce::DropShadow mShadow{juce::Colour(0xFF808080u), 3, {0, 0}};
    std::vector<PresetDataId> mSource;
    std::vector<PresetDataId> mSelectionSeen;
    DraggableListBoxModel mSourceModel;
    FeaturedPresetList mFeaturedList;
    FeaturedPresetList mCandidateList;
    DraggableListBox mSourceListBox;
};
}
