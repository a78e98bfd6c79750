#include "vezivarozedora/src/sounddesign/LinePresetToValidate.h"

#include "vezivarozedora/src/sounddesign/GroupPresetToValidate.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
std::string LinePresetToValidate::FileOf(const ValidationResult& result)
{
    return result.validatedPath.empty() ? result.path : result.validatedPath;
}

LinePresetToValidate::LinePresetToValidate(const ValidationResult& result, GroupPresetToValidate* group, bool fixable,
                                           int row)
    : mResult(result), mGroup(group), mFixable(fixable), mLabel(group, row, FileOf(result))
{
    mLabel.setText(juce::String::fromUTF8(result.message.c_str()), juce::dontSendNotification);
    mLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    mLabel.setWantsKeyboardFocus(false);
    mLabel.setEditable(false);
    addAndMakeVisible(mLabel);
    mFix.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF47464Du));
    mFix.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    mFix.setLookAndFeel(&mLookAndFeel);
    if (mFixable)
    {
        mFix.addListener(this);
        addAndMakeVisible(mFix);
    }
}

LinePresetToValidate::~LinePresetToValidate()
{
    mFix.setLookAndFeel(nullptr);
}

void LinePresetToValidate::SetResult(const ValidationResult& result, int row)
{
    mResult = result;
    mLabel.setText(juce::String::fromUTF8(result.message.c_str()), juce::dontSendNotification);
    mLabel.SetRow(row);
    mLabel.SetPath(FileOf(result));
}

void LinePresetToValidate::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    mLabel.setBounds(0, 0, w, h);
    if (mFixable)
        mFix.setBounds(w - static_cast<int>(kFixWidth), h / 16, static_cast<int>(kFixWidth), h - h / 8);
}

void LinePresetToValidate::buttonClicked(juce::Button* button)
{
    if (button != &mFix)
        return;
    SoundDesigner* core = mGroup->GetCore();
    ValidationResult result = mResult;
    core->AutoFixResult(result);
    // Reports and rebuilds the page, this line with it: nothing of the line is touched after.
    core->FixResult(result, true);
}
}
