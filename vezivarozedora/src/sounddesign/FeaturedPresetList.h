#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"
#include "vezivarozedora/src/sounddesign/DraggableListBox.h"
#include "vezivarozedora/src/sounddesign/DraggableListBoxModel.h"
#include "vezivarozedora/src/sounddesign/InfoFeatured.h"
#include "vezivarozedora/src/sounddesign/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class SoundDesigner;

// A named preset list of the Featured page: its title, the list, its counts ("Infos"), and
// the list saved to and read from a featured-list file.
class FeaturedPresetList : public juce::Component, public juce::Button::Listener
{
public:
    FeaturedPresetList(SoundDesigner* core, const std::string& name);
    ~FeaturedPresetList() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // Replaces the list by the file's presets, only when the file reads; a refusal shows in
    // the status and leaves the list as it was.
    bool ImportList(const std::string& file);
    bool ExportList(const std::string& file);
    // Where the choosers start: the export folder, else the desktop.
    juce::File StartFolder() const;

    // A file dialog: save or open, title, where it starts (a folder or a proposed file), the
    // pattern, then done with the chosen file (none when cancelled). Tests answer without one.
    using Chooser = std::function<void(bool save, const std::string& title, const juce::File& start,
                                       const std::string& pattern, std::function<void(const juce::File&)> done)>;
    void SetChooser(Chooser chooser) { mChooserCall = std::move(chooser); }

    std::vector<PresetDataId>& GetPresets() { return mPresets; }
    DraggableListBox& GetListBox() { return mListBox; }
    InfoFeatured& GetPanel() { return mPanel; }
    juce::TextEditor& GetTitle() { return mTitle; }
    juce::TextButton& GetImportButton() { return mImport; }
    juce::TextButton& GetExportButton() { return mExport; }
    juce::TextButton& GetInfosButton() { return mInfos; }

private:
    std::unique_ptr<juce::FileChooser> mChooser;
    SoundDesigner* mCore;
    InfoFeatured mPanel;
    juce::TextButton mImport{"Import"};
    juce::TextButton mExport{"Export"};
    juce::TextButton mInfos{"Infos"};
    juce::TextEditor mTitle;
    std::vector<PresetDataId> mPresets;
    DraggableListBoxModel mModel;
    DraggableListBox mListBox;
    SDLookAndFeel mLookAndFeel;
    std::string mName;
    Chooser mChooserCall;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
}
