#pragma once

#include "vezivarozedora/src/Tutorials/tutoeditor/TELookAndFeel.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoCompObserver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace Velmora::VeziVarozedOra::TutoEditor
{
class SubstepComponent;
class TutoEditorController;

// The panel that edits the current step: title, texts, preloaded preset, the components it
// points at, its zones, six signal targets and the spell check of its texts. Everything shown
// is read from the controller and every edit is made on it.
class TutoStepEditor : public juce::Component,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener,
                       public juce::ComboBox::Listener,
                       public TutoCompObserver
{
public:
    static constexpr int kRows = 6;
    static constexpr int kMargin = 10;
    static constexpr int kBottomBarHeight = 30;
    static constexpr int kTopRowWidth = 250;
    static constexpr int kTopRowHeight = 30;
    static constexpr int kWarningHeight = 16;
    static constexpr int kTextRowHeight = 60;
    static constexpr int kTextRowGap = 5;
    static constexpr const char* kSelectComponent = "Select Component";

    explicit TutoStepEditor(TutoEditorController& controller);
    ~TutoStepEditor() override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void Refresh() override;

    void UpdateSignalButtons();
    void CloseZonesEditor();
    void ReleaseSelectButtons();

    juce::Label& GetTitleLabel() { return mTitleLabel; }
    juce::TextEditor& GetTitleEditor() { return mTitleEditor; }
    juce::Label& GetPresetLabel() { return mPresetLabel; }
    juce::TextButton& GetPresetButton() { return mPresetButton; }
    juce::TextButton& GetAddTextButton() { return mAddTextButton; }
    juce::TextButton& GetComponentSelectionButton() { return mComponentSelectionButton; }
    juce::TextButton& GetZonesButton() { return mZonesButton; }
    juce::TextButton& GetCheckSpellButton() { return mCheckSpellButton; }
    juce::TextButton& GetSelectButton(int row) { return *mSelectButtons[static_cast<std::size_t>(row)]; }
    juce::ComboBox& GetSlotBox(int row) { return *mSlotBoxes[static_cast<std::size_t>(row)]; }
    juce::Viewport& GetTextViewport() { return mTextViewport; }
    juce::Viewport& GetWarningsViewport() { return mWarningsViewport; }
    const std::vector<std::unique_ptr<SubstepComponent>>& GetRows() const { return mRows; }
    const std::vector<std::unique_ptr<juce::Label>>& GetWarningLabels() const { return mWarningLabels; }
    int GetButtonWidth() const { return mButtonWidth; }

private:
    TutoEditorController& mController;
    juce::Label mTitleLabel{"", "Step Title "};
    juce::TextEditor mTitleEditor;
    juce::Label mPresetLabel;
    juce::TextButton mPresetButton{"Save current state as preloaded preset"};
    juce::Component mTextList;
    juce::Viewport mTextViewport;
    juce::TextButton mAddTextButton{"Add Text"};
    juce::Component mWarningsList;
    juce::Viewport mWarningsViewport;
    juce::Label mWarningsLabel{"", "Spell warnings:"};
    juce::TextButton mComponentSelectionButton{"Component Selection"};
    juce::TextButton mZonesButton{"Zones Editor"};
    juce::TextButton mCheckSpellButton{"Check Spell"};
    TELookAndFeel mLookAndFeel;
    std::array<std::unique_ptr<juce::TextButton>, kRows> mSelectButtons;
    std::array<std::unique_ptr<juce::ComboBox>, kRows> mSlotBoxes;
    std::vector<std::unique_ptr<SubstepComponent>> mRows;
    std::vector<std::unique_ptr<juce::Label>> mWarningLabels;
    int mButtonWidth = 50;
    juce::Colour mBackgroundColour{0xFF27272Du};
};
}
