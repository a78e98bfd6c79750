#pragma once

#include "vezivarozedora/src/sounddesign/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class SoundDesigner;

// The "Export" page: one button per export of the selected pack, each run as the core's task,
// and the choice of the folder they write into, kept as a preference.
class TabExport : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr const char* kExportFolderKey = "SoundDesign_export_folder_path";

    explicit TabExport(SoundDesigner* core);
    ~TabExport() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // Asks for the export folder, starting in the current one.
    void ChooseFolder();
    // The chooser's answer: none (cancelled) changes nothing.
    void OnFolderChosen(const juce::File& folder);

    // The folder dialog: title, start folder, then done with the chosen folder (none when
    // cancelled). Tests answer without one.
    using FolderChooser =
        std::function<void(const std::string& title, const juce::File& start, std::function<void(const juce::File&)> done)>;
    void SetFolderChooser(FolderChooser chooser) { mFolderChooser = std::move(chooser); }

    // The five export buttons in their row's order.
    juce::TextButton& GetExportButton(int index) { return *mExports[static_cast<std::size_t>(index)]; }
    juce::TextButton& GetSelectFolderButton() { return mSelectFolder; }
    juce::Label& GetFolderLabel() { return mFolderLabel; }

private:
    SDLookAndFeel mLookAndFeel;
    juce::TextButton mYaml{"Export to Yaml"};
    juce::TextButton mInApp{"Export to InApp"};
    juce::TextButton mCsv{"Export to .CSV"};
    juce::TextButton mComments{"Export Comments"};
    juce::TextButton mSpellIssues{"Spell Issues"};
    juce::TextButton mSelectFolder{"Select Folder"};
    std::array<juce::TextButton*, 5> mExports{&mYaml, &mInApp, &mCsv, &mComments, &mSpellIssues};
    juce::Label mFolderLabel;
    std::unique_ptr<juce::FileChooser> mChooser;
    SoundDesigner* mCore;
    juce::Colour mBackground{0xFF27272Du};
    FolderChooser mFolderChooser;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
}
