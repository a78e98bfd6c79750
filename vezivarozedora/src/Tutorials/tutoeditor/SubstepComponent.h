#pragma once

#include "vezivarozedora/src/Tutorials/tutoeditor/TELookAndFeel.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoCompObserver.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoStep.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::VeziVarozedOra::TutoEditor
{
class TutoEditorController;

// One text of the current step: its words, its style and "Remove". Edits go straight into the
// step; the step editor rebuilds the rows at each of its refreshes.
class SubstepComponent : public juce::Component,
                         public juce::Button::Listener,
                         public juce::TextEditor::Listener,
                         public juce::ComboBox::Listener,
                         public TutoCompObserver
{
public:
    SubstepComponent(int textIndex, TutoEditorController& controller);
    ~SubstepComponent() override;

    // The style box's item of a text style (the box lists the styles from "title" to "image").
    static int ItemIdOfStyle(int style) { return style + 1; }

    void Refresh() override {}
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    int GetTextIndex() const { return mTextIndex; }
    juce::TextEditor& GetTextEditor() { return mTextEditor; }
    juce::ComboBox& GetStyleBox() { return mStyleBox; }
    juce::TextButton& GetRemoveButton() { return mRemoveButton; }

private:
    // The row's text in the current step, none when the editor is closed or the index is past it.
    TutoText* EditedText() const;

    int mTextIndex;
    juce::TextEditor mTextEditor;
    juce::ComboBox mStyleBox;
    juce::TextButton mRemoveButton{"Remove"};
    TutoEditorController& mController;
    TELookAndFeel mLookAndFeel;
};
}
