#pragma once

#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/actions/AnimationClock.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// One step of a component's run: start and end bounds as fractions of the root's size, a
// duration and an easing curve.
struct AnimationStep
{
    float mInitialX = 0.0f;
    float mInitialY = 0.0f;
    float mInitialWidth = 0.0f;
    float mInitialHeight = 0.0f;
    float mFinalX = 0.0f;
    float mFinalY = 0.0f;
    float mFinalWidth = 0.0f;
    float mFinalHeight = 0.0f;
    float mDuration = 0.0f; // milliseconds
    int32_t mEasing = 0;
    bool mDrawAsImage = true;
    bool mToFront = false;
};

// Where a component's run stands.
struct StepMove
{
    int32_t mStepIndex = -1;
    int32_t mDirection = 1; // 1 forward, 0 backward
    juce::Rectangle<float> mFrom{-1.0f, -1.0f, -1.0f, -1.0f};
    juce::Rectangle<float> mTo{-1.0f, -1.0f, -1.0f, -1.0f};
    float mDuration = 0.0f;
    int32_t mEasing = 0;
    int64_t mLastTick = 0;
    double mElapsed = 0.0;
    bool mRunning = false;
};

// The "ms-component-animator" action: components moved and resized through lists of eased
// steps relative to a root component, forward (steps in order) or backward. Runs start from
// "animate"/"animateVoid" or a bound position parameter, are placed at once while a bound
// disable parameter is above 0, turn back smoothly mid-step, and tell their progress through
// "mscompanim_isrunning", "mscompanim_ended" and "mscompanim_direction". Its 40 ms timer runs
// only while something moves. Components deleted before it are dropped. Message thread only.
class MultipleStepComponentAnimator : public DeclarativeUI::ISmartComponentListener,
                                      public DeclarativeUI::Slots,
                                      public DeclarativeUI::Signals,
                                      public DeclarativeUI::IViewControlled,
                                      public juce::Timer
{
public:
    MultipleStepComponentAnimator(const std::string& title, DeclarativeUI::SmartComponent* root,
                                  DeclarativeUI::IParameterControllerGenerator* generator,
                                  const std::vector<int32_t>& paramIds, int32_t disableParam, int32_t positionParam);
    ~MultipleStepComponentAnimator() override;

    // The factory's row. Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    void AddStep(DeclarativeUI::SmartComponent* component, const AnimationStep& step);
    void SetInitialStep(DeclarativeUI::SmartComponent* component, int32_t step);
    void SetOneWay(bool on) { mIsOneWay = on; }

    void SetStep(int32_t direction);
    void StartSequence(DeclarativeUI::SmartComponent* component, int32_t direction);
    void NextStep(DeclarativeUI::SmartComponent* component, int32_t direction, int32_t stepIndex);
    int32_t Interpolate(int32_t duration, int32_t from, int32_t to, int32_t easing, double elapsed) const;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void timerCallback() override;

    void SetClock(AnimationClock clock) { mClock = std::move(clock); }
    bool IsDisabled() const { return mDisabled; }
    // While set (a tutorial runs), components are placed at their targets at once.
    void SetNoAnimation(bool on) { mNoAnimation = on; }
    bool IsNoAnimation() const { return mNoAnimation; }
    int32_t GetDisableParam() const { return mDisableParam; }
    int32_t GetPositionParam() const { return mPositionParam; }
    const std::map<DeclarativeUI::SmartComponent*, StepMove>& GetMoves() const { return mMoves; }
    const std::map<DeclarativeUI::SmartComponent*, std::vector<AnimationStep>>& GetSteps() const { return mSteps; }

private:
    juce::Rectangle<int> Scaled(const AnimationStep& step, bool final) const;
    void Place(DeclarativeUI::SmartComponent* component, juce::Rectangle<int> bounds);
    void EndSnapshot(DeclarativeUI::SmartComponent* component);

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mIsRunning;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mEnded;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mDirection;
    DeclarativeUI::SmartComponent* mRoot; // not owned, none after its deletion
    int32_t mDisableParam;
    int32_t mPositionParam;
    bool mDisabled = false;
    bool mNoAnimation = false;
    bool mIsOneWay = false;
    bool mLoaded = false;
    bool mPositionState = false;
    std::map<DeclarativeUI::SmartComponent*, StepMove> mMoves;
    std::map<DeclarativeUI::SmartComponent*, std::vector<AnimationStep>> mSteps;
    std::map<DeclarativeUI::SmartComponent*, int32_t> mInitialSteps;
    AnimationClock mClock = &SteadyClockNanoseconds;
};
}
