#pragma once

#include "vezivarozedora/src/Tutorials/tutoeditor/TELookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Velmora::VeziVarozedOra::TutoEditor
{
class TutoEditorController;

// One row of the tutorial editor's step list: "Step N: " and the step's title; a click selects
// the step, "Remove" deletes it. The controller's notice rebuilds the list, so a row never
// outlives the step it shows.
class TutoStepItem : public juce::ToggleButton, public juce::Button::Listener
{
public:
    static constexpr int kTitleLength = 50;

    TutoStepItem(TutoEditorController& controller, int position, const std::string& title, int stepId, bool current);
    ~TutoStepItem() override;

    // The first kTitleLength characters of the title, line feeds taken out.
    static juce::String ShownTitle(const std::string& title);

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void buttonClicked(juce::Button* button) override;

    int GetStepId() const { return mStepId; }
    bool IsCurrent() const { return mCurrent; }
    bool IsHovered() const { return mHovered; }
    juce::Label& GetNumberLabel() { return mNumberLabel; }
    juce::Label& GetTitleLabel() { return mTitleLabel; }
    juce::TextButton& GetRemoveButton() { return mRemoveButton; }

private:
    TutoEditorController& mController;
    juce::Label mNumberLabel;
    juce::Label mTitleLabel;
    juce::TextButton mRemoveButton{"Remove"};
    TELookAndFeel mLookAndFeel;
    int mStepId;
    juce::Colour mBackgroundColour{0xFF27272Du};
    juce::Colour mCurrentColour{0xFF007491u};
    juce::Colour mHoverColour{0xFF47474Du};
    bool mHovered = false;
    bool mCurrent;
};
}
