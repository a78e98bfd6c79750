/*
 * Edits one text of the controller's current step in place. The row holds only the text's index,
 * and its handlers look the text up again through EditedText, so an edit made when the editor is
 * closed or the text is gone is dropped. Removal goes through the controller instead.
 */
#include "vezivarozedora/src/Tutorials/tutoeditor/SubstepComponent.h"

#include "vezivarozedora/src/Tutorials/Tutorial.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorController.h"

namespace Velmora::VeziVarozedOra::TutoEditor
{
namespace
{
// "maintitle" is the list's own heading, never a step's text.
constexpr int kOfferedStyles = 9;
}

SubstepComponent::SubstepComponent(int textIndex, TutoEditorController& controller)
    : mTextIndex(textIndex), mController(controller)
{
    mTextEditor.setMultiLine(true, true);
    mTextEditor.setReturnKeyStartsNewLine(true);
    mTextEditor.addListener(this);
    addAndMakeVisible(mTextEditor);
    // Style 0 gets item id 1 and style 8 gets id 9, because JUCE reserves id 0 for no selection.
    for (int style = 0; style < kOfferedStyles; ++style)
        mStyleBox.addItem(juce::String(std::string(kTutoTextStyleWords[static_cast<std::size_t>(style)])), ItemIdOfStyle(style));
    // The notice is delivered later from the message loop, so comboBoxChanged receives it although
    // the listener is added afterwards, and it stores the style selected by then.
    mStyleBox.setSelectedId(1, juce::sendNotificationAsync);
    mStyleBox.addListener(this);
    addAndMakeVisible(mStyleBox);
    mRemoveButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF8B0000u));
    mRemoveButton.setLookAndFeel(&mLookAndFeel);
    mRemoveButton.addListener(this);
    addAndMakeVisible(mRemoveButton);
}

SubstepComponent::~SubstepComponent()
{
    // mLookAndFeel is declared after the button and so is destroyed before it; the button must let
    // go of it first.
    mRemoveButton.setLookAndFeel(nullptr);
}

// The pointer leads into the step's mTexts and may dangle once that vector changes, so use it at
// once and don't keep it.
TutoText* SubstepComponent::EditedText() const
{
    TutoStep* step = mController.GetCurrentStep();
    if (!mController.IsOpen() || step == nullptr || mTextIndex < 0 ||
        static_cast<std::size_t>(mTextIndex) >= step->mTexts.size())
        return nullptr;
    return &step->mTexts[static_cast<std::size_t>(mTextIndex)];
}

void SubstepComponent::resized()
{
    // A row 800 wide gives 700 to the text and 50 each to the style box and the button.
    const int w = getWidth();
    const int h = getHeight();
    mTextEditor.setBounds(0, 0, w * 7 / 8, h);
    mStyleBox.setBounds(w * 7 / 8, h / 4, w / 16, h / 2);
    mRemoveButton.setBounds(w * 15 / 16, h / 4, w / 16, h / 2);
}

void SubstepComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != &mTextEditor)
        return;
    if (TutoText* text = EditedText())
        text->mText = mTextEditor.getText().toStdString();
}

void SubstepComponent::comboBoxChanged(juce::ComboBox* box)
{
    // Without the test for id 0, a cleared box would store style -1.
    if (box != &mStyleBox || mStyleBox.getSelectedId() == 0)
        return;
    if (TutoText* text = EditedText())
        text->mStyle = mStyleBox.getSelectedId() - 1;
}

void SubstepComponent::buttonClicked(juce::Button* button)
{
    if (button != &mRemoveButton || !mController.IsOpen() || mController.GetCurrentStep() == nullptr)
        return;
    // The controller's notice rebuilds the rows: this one is gone afterwards.
    if (EditedText() != nullptr)
        mController.RemoveText(static_cast<std::size_t>(mTextIndex));
    else
    {
        mController.NotifyObservers();
        mController.SelectStepComponents();
    }
}
}
