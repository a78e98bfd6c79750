/*
 * Shows the core's status by polling it on a timer, and switches between two looks according to
 * the shared task state. A state change makes CANCEL visible, resets the fade and restarts the
 * timer. While the task runs, each tick repaints the progress; on Finished the tick notifies
 * through the core and stores Idle. Later ticks darken the tint until the timer stops itself.
 */
#include "vezivarozedora/src/sounddesign/BottomInfoBar.h"

#include "vezivarozedora/src/sounddesign/SoundDesigner.h"
#include "vezivarozedora/src/sounddesign/StatusKind.h"
#include "vezivarozedora/src/sounddesign/TaskState.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
BottomInfoBar::BottomInfoBar(SoundDesigner* core, std::atomic<double>* progress, std::atomic<int32_t>* taskState)
    : mCore(core), mProgress(progress), mTaskState(taskState)
{
    mLabel.setFont(mFont);
    mLabel.setJustificationType(juce::Justification::centred);
    mLabel.setText("Please select a Pack and press Validate", juce::dontSendNotification);
    addAndMakeVisible(mLabel);
    mCancel.setColour(juce::TextButton::buttonColourId, mBarColour);
    mCancel.setColour(juce::TextButton::buttonOnColourId, mBarColour);
    mCancel.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    mCancel.setLookAndFeel(&mLookAndFeel);
    addChildComponent(mCancel);
    mCancel.addListener(this);
    mCore->AddObserver(this);
}

BottomInfoBar::~BottomInfoBar()
{
    stopTimer();
    // The button must let go of the look-and-feel before that object is destroyed, as JUCE
    // requires.
    mCancel.setLookAndFeel(nullptr);
}

// Both the cap and the bar are rounded from three quarters of the width, so a full bar meets the
// cap exactly. At width 400, progress 0.5 gives 150 and progress 1.2 is held at 300.
int BottomInfoBar::ProgressWidth(double progress, int width)
{
    const int most = static_cast<int>(std::lround(0.75 * width));
    return std::clamp(static_cast<int>(std::lround(progress * 0.75 * width)), 0, most);
}

juce::Colour BottomInfoBar::Tint(juce::Colour status, float level)
{
    const int alpha = level <= 0.0f ? 0 : level >= 1.0f ? 255 : static_cast<int>(std::lround(level * 255.0f));
    // JUCE's overlay scales by 1/256 and would darken the colour a step even with no black on it.
    if (alpha == 0)
        return status;
    return status.overlaidWith(juce::Colours::black.withAlpha(static_cast<juce::uint8>(alpha)));
}

void BottomInfoBar::paint(juce::Graphics& g)
{
    if (mTaskState->load() == Running)
    {
        g.fillAll(juce::Colours::black);
        g.setColour(mBarColour);
        g.fillRect(0, 0, ProgressWidth(mProgress->load(), getWidth()), getHeight());
        return;
    }
    g.fillAll(Tint(mStatusColour, mFadeLevel));
}

void BottomInfoBar::LayOutRunning()
{
    const int w = getWidth();
    mLabel.setBounds(0, 0, static_cast<int>(0.75 * w), getHeight());
    mCancel.setBounds(static_cast<int>(0.75 * w), 0, static_cast<int>(0.25 * w), getHeight());
}

void BottomInfoBar::resized()
{
    if (mTaskState->load() == Running)
        LayOutRunning();
    else
        mLabel.setBounds(getLocalBounds());
}

void BottomInfoBar::buttonClicked(juce::Button* button)
{
    // Only a running task can be cancelled: a request with none running would outlive it and
    // refuse every later task.
    if (button == &mCancel)
        mCore->CancelTask();
}

void BottomInfoBar::OnStateChanged(const int&)
{
    // Shown whatever the task state is; the first tick that finds no task running or finished
    // hides it again.
    mCancel.setVisible(true);
    LayOutRunning();
    mFadeLevel = 0.0f;
    stopTimer();
    startTimer(kTimerMs);
}

void BottomInfoBar::timerCallback()
{
    const auto [text, kind] = mCore->GetStatus();
    mLabel.setText(juce::String::fromUTF8(text.c_str()), juce::dontSendNotification);
    // A status of another kind keeps the previous colour.
    if (kind == Failure)
        mStatusColour = juce::Colour(0xFFFF0000u);
    else if (kind == Success)
        mStatusColour = juce::Colour(0xFF008000u);
    else if (kind == Notice)
        mStatusColour = juce::Colour(0xFFFFA500u);
    // Read once, so that the whole tick acts on one value even if the task changes the state
    // meanwhile.
    const int32_t state = mTaskState->load();
    if (state == Finished)
    {
        // The notification goes out while the state still reads Finished. Idle is stored
        // afterwards, which sends the next tick into the branch that hides CANCEL and advances the
        // fade.
        mCore->NotifyStateChanged();
        mTaskState->store(Idle);
    }
    else if (state != Running)
    {
        mCancel.setVisible(false);
        mLabel.setBounds(getLocalBounds());
        mFadeLevel += kFadeStep;
        // Half a step short of the end counts: a hundred float steps of 0.0075 fall just below it.
        if (mFadeLevel >= 0.75f - kFadeStep / 2.0f)
        {
            mFadeLevel = 1.0f;
            // A cancelled task still ends in Finished, which only this timer turns back to Idle.
            if (state == Idle)
                stopTimer();
        }
    }
    repaint();
}
}
