#pragma once

#include "vezivarozedora/src/sounddesign/ObserverSoundDesigner.h"
#include "vezivarozedora/src/sounddesign/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class SoundDesigner;

// The strip along the bottom of the sound design window: the core's status on a tint of its
// kind that fades to black, the progress of a running task with its CANCEL button, and the
// step that turns a finished task back to idle. Message thread only.
class BottomInfoBar : public juce::Component,
                      public juce::Button::Listener,
                      public ObserverSoundDesigner,
                      public juce::Timer
{
public:
    static constexpr int kTimerMs = 3;
    static constexpr float kFadeStep = 0.0075f;

    BottomInfoBar(SoundDesigner* core, std::atomic<double>* progress, std::atomic<int32_t>* taskState);
    ~BottomInfoBar() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void OnPackLoaded() override {}
    void OnStateChanged(const int& currentTab) override;
    void timerCallback() override;

    // The progress bar's width in a bar this wide: at most three quarters of it.
    static int ProgressWidth(double progress, int width);
    // The tint at a fade level: the status colour, darkened to black at level 1.
    static juce::Colour Tint(juce::Colour status, float level);

    juce::TextButton& GetCancelButton() { return mCancel; }
    juce::Label& GetLabel() { return mLabel; }
    juce::Colour GetStatusColour() const { return mStatusColour; }
    float GetFadeLevel() const { return mFadeLevel; }

private:
    void LayOutRunning();

    SDLookAndFeel mLookAndFeel;
    float mFadeLevel = 0.0f;
    juce::Label mLabel;
    SoundDesigner* mCore;
    juce::Font mFont{20.0f};
    juce::Colour mStatusColour{0xFF000000u};
    juce::TextButton mCancel{"CANCEL"};
    std::atomic<double>* mProgress;
    std::atomic<int32_t>* mTaskState;
    juce::Colour mBarColour{0xFF03BCFAu};
};
}
