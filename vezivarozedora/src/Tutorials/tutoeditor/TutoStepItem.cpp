#include "vezivarozedora/src/Tutorials/tutoeditor/TutoStepItem.h"

#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorController.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::TutoEditor
{
TutoStepItem::TutoStepItem(TutoEditorController& controller, int position, const std::string& title, int stepId,
                           bool current)
    : juce::ToggleButton("Step " + juce::String(position)),
      mController(controller),
      mStepId(stepId),
      mCurrent(current)
{
    setClickingTogglesState(true);
    mNumberLabel.setText("Step " + juce::String(position) + ": ", juce::dontSendNotification);
    mTitleLabel.setText(ShownTitle(title), juce::dontSendNotification);
    // The row takes the clicks that land on its texts.
    for (juce::Label* label : {&mNumberLabel, &mTitleLabel})
    {
        label->setInterceptsMouseClicks(false, true);
        addAndMakeVisible(*label);
    }
    mRemoveButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF8B0000u));
    mRemoveButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF8B0000u));
    mRemoveButton.setLookAndFeel(&mLookAndFeel);
    mRemoveButton.addListener(this);
    addAndMakeVisible(mRemoveButton);
    addListener(this);
}

TutoStepItem::~TutoStepItem()
{
    mRemoveButton.setLookAndFeel(nullptr);
}

juce::String TutoStepItem::ShownTitle(const std::string& title)
{
    return juce::String::fromUTF8(title.c_str()).substring(0, kTitleLength).removeCharacters("\n");
}

void TutoStepItem::resized()
{
    const int w = getWidth();
    const int y = (getHeight() - 20) / 2;
    mNumberLabel.setBounds(20, y, 50, 20);
    mTitleLabel.setBounds(90, y, std::min(w / 2, 400), 20);
    mRemoveButton.setBounds(w - 70, y, 50, 20);
}

void TutoStepItem::paintButton(juce::Graphics& g, bool, bool)
{
    g.fillAll(mBackgroundColour);
    if (mHovered)
        g.fillAll(mHoverColour);
    if (mCurrent)
    {
        g.setColour(mCurrentColour);
        g.drawRect(getLocalBounds(), 2);
    }
}

void TutoStepItem::mouseEnter(const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseEnter(event);
    mHovered = true;
    repaint();
}

void TutoStepItem::mouseExit(const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseExit(event);
    mHovered = false;
    repaint();
}

void TutoStepItem::buttonClicked(juce::Button* button)
{
    // Either call rebuilds the list and deletes this row: nothing of it is used afterwards.
    if (button == &mRemoveButton)
        mController.DeleteStep(mStepId);
    else if (button == this)
        mController.SelectStep(mStepId);
}
}
