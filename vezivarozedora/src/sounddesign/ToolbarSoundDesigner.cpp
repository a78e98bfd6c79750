#include "vezivarozedora/src/sounddesign/ToolbarSoundDesigner.h"

#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
ToolbarSoundDesigner::ToolbarSoundDesigner(SoundDesigner* core) : mCore(core), mPacks(core), mButton("Refresh Validation")
{
    mPacks.setTextWhenNothingSelected("Select Bank");
    mPacks.setJustificationType(juce::Justification::centred);
    mPacks.setLookAndFeel(&mLookAndFeel);
    mButton.setLookAndFeel(&mSDLookAndFeel);
    mButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000u));
    mButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF0000FFu));
    mButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    mButton.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    addAndMakeVisible(mPacks);
    addAndMakeVisible(mButton);
    mPacks.addListener(this);
    mButton.addListener(this);
}

ToolbarSoundDesigner::~ToolbarSoundDesigner()
{
    mPacks.setLookAndFeel(nullptr);
    mButton.setLookAndFeel(nullptr);
}

void ToolbarSoundDesigner::resized()
{
    const int half = getWidth() / 2;
    mPacks.setBounds(0, 0, half, getHeight());
    mButton.setBounds(half, 0, half, getHeight());
}

void ToolbarSoundDesigner::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::transparentBlack);
}

void ToolbarSoundDesigner::ShowButton(bool shown, const juce::String& text)
{
    mButton.setVisible(shown);
    if (shown && text.isNotEmpty() && mButton.getButtonText() != text)
        mButton.setButtonText(text);
}

void ToolbarSoundDesigner::buttonClicked(juce::Button* button)
{
    if (button == &mButton && mCore->currentTab == 0)
        mCore->RunTask([core = mCore] { core->ValidatePack(); });
}

void ToolbarSoundDesigner::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &mPacks)
        return;
    mCore->LoadPack(mPacks.getText().toStdString());
    SoundDesigner* core = mCore;
    if (core->currentTab == 1)
        core->RunTask([core] { core->SelectPackPresets(); });
    else if (core->currentTab == 0)
        // One task: a second request would meet the first still running and be refused.
        core->RunTask([core] {
            core->ValidatePack();
            if (core->taskState.load() != CancelRequested)
                core->SelectPackPresets();
        });
}
}
