#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class XYParameterPin;

// Moves its pin towards the target in 20 ms steps.
class XYParameterPinTimer : public juce::Timer
{
public:
    explicit XYParameterPinTimer(XYParameterPin& pin) : mPin(pin) {}
    ~XYParameterPinTimer() override { stopTimer(); }
    void timerCallback() override;

private:
    XYParameterPin& mPin;
};

// A small widget dragged inside its parent ("xyparameterpin"): its place in the parent sets two
// parameters (X, then Y upwards), and their changes from elsewhere move it, with "time-ms" in a
// short linear movement. Message thread only.
class XYParameterPin : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kStepMs = 20;
    // Steady-clock nanoseconds; tests give their own.
    using Clock = std::function<int64_t()>;

    XYParameterPin(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& paramIds, int animationMs);
    ~XYParameterPin() override;

    // Errors are CExceptions; fewer than two bound parameters is one.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void Place(bool animate);
    // One step of the movement (the timer's tick).
    void Step();
    void SetClock(Clock clock) { mClock = std::move(clock); }
    int GetAnimationMs() const { return mAnimationMs; }
    bool IsMoving() const { return mTimer != nullptr && mTimer->isTimerRunning(); }
    juce::Point<int> GetTarget() const { return mTarget; }

    void UpdateViewFromModel(int32_t paramId) override;
    void LayoutChildren() override;
    void parentSizeChanged() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    DeclarativeUI::IParameterController* ControllerAt(unsigned int position);
    int64_t Now() const;

    DeclarativeUI::SmartComponent* mParent = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    int mAnimationMs = 0;
    bool mPositioned = false;
    bool mGestureOpen = false;
    juce::Point<int> mStart;
    juce::Point<int> mTarget;
    int64_t mStartTime = 0;
    juce::Point<int> mPress;
    std::unique_ptr<XYParameterPinTimer> mTimer;
    Clock mClock;
};
}
