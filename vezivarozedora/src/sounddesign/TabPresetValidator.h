#pragma once

#include "vezivarozedora/src/sounddesign/ObserverSoundDesigner.h"
#include "vezivarozedora/src/sounddesign/PresetValidatorContainer.h"
#include "vezivarozedora/src/sounddesign/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class GroupPresetToValidate;
class PresetValidator;
class SoundDesigner;

// The "Validation" page: the last run's errors and warnings in two framed sections of result
// groups, and "Export" of every finding to a CSV file.
class TabPresetValidator : public juce::Component, public juce::Button::Listener, public ObserverSoundDesigner
{
public:
    TabPresetValidator(SoundDesigner* core, float width, float height);
    ~TabPresetValidator() override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;
    void OnStateChanged(const int& currentTab) override;
    void OnPackLoaded() override {}

    void BuildGroups(PresetValidatorContainer& container, const PresetValidator& list);
    void LayoutSection(bool errors, bool alone, bool wide);
    void DeselectOtherGroups(const GroupPresetToValidate* keep);
    void ExportValidationResults();

    // A section's frame on a page of this size.
    static juce::Rectangle<int> SectionBounds(bool errors, bool alone, bool wide, int width, int height);
    // What the export writes: the heading, then a row per finding, errors first.
    static std::string FormatResults(const std::string& pack, std::time_t when, const PresetValidator& errors,
                                     const PresetValidator& warnings);
    // Writes the export into the file (through a temporary one beside it); false when it cannot.
    bool WriteResults(const std::string& path, std::time_t when);
    // The save dialog: title, the folder it opens in, pattern, then done with the chosen file
    // (none when cancelled). Tests answer without one.
    using SaveChooser = std::function<void(const std::string& title, const juce::File& start, const std::string& pattern,
                                           std::function<void(const juce::File&)> done)>;
    void SetSaveChooser(SaveChooser chooser) { mSaveChooser = std::move(chooser); }

    PresetValidatorContainer& GetErrorsContainer() { return mErrorsContainer; }
    PresetValidatorContainer& GetWarningsContainer() { return mWarningsContainer; }
    juce::GroupComponent& GetErrorsFrame() { return mErrorsFrame; }
    juce::GroupComponent& GetWarningsFrame() { return mWarningsFrame; }
    juce::TextButton& GetExportButton() { return mExport; }

private:
    SDLookAndFeel mLookAndFeel;
    juce::GroupComponent mWarningsFrame{"Warnings", "Warnings "};
    juce::GroupComponent mErrorsFrame{"Errors", "Errors "};
    juce::Viewport mWarningsViewport;
    juce::Viewport mErrorsViewport;
    PresetValidatorContainer mWarningsContainer;
    PresetValidatorContainer mErrorsContainer;
    juce::TextButton mExport{"Export"};
    SoundDesigner* mCore;
    juce::Colour mBackground{0xFF27272Du};
    SaveChooser mSaveChooser;
    std::unique_ptr<juce::FileChooser> mChooser;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
}
