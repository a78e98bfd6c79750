#pragma once

#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/widgets/Easing.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class SmartComponent;
}

// The "animation" action: a strip of numbered pictures shown one after another as a component's
// background, an alpha fade of the component, or both, played when the component is shown or
// hidden ("show", "hide": the visibility change waits for the strip) or when its button is
// switched ("on", "off"). It can wait for "TrigAnimation", be cancelled once, loop and follow
// the clock instead of the ticks. Frames are state images of the component, decoded before each
// play, so a tick only swaps a cached picture. Message thread only.
class Animation : public DeclarativeUI::ISmartComponentListener,
                  public DeclarativeUI::Slots,
                  public DeclarativeUI::Signals,
                  public juce::Timer
{
public:
    // Nanoseconds of a steady clock.
    using Clock = std::function<int64_t()>;

    struct Attributes
    {
        int mTime = 0;
        int mSteps = 0;
        std::string mType;
        std::string mImagePath;
        std::string mImageExtension = ".png";
        bool mReverse = false;
        bool mDrawAsImage = false;
        float mAlphaBegin = -1.0f;
        float mAlphaEnd = -1.0f;
        bool mTrigOnSignal = false;
        bool mTrigEvenOnFirstTime = false;
        EasingType mEasing = Linear;
        bool mLoop = false;
        bool mRealTime = false;
    };

    Animation(const std::string& title, DeclarativeUI::SmartComponent* component, const Attributes& attributes);
    ~Animation() override;

    // The factory's row: the component named by "component", then the attributes. Errors are
    // CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);
    // Reads the element and checks every frame file. Errors are CExceptions.
    static Attributes GetAnimationAttributes(const rapidxml::xml_node<char>* element, const XMLReadContext& context);

    // The state-image key of frame k: title + "img-path" + k.
    std::string GetFrameStateName(int k) const;
    // The file of frame k: numbered from 1, or from the step count down with "reverse".
    std::string GetFrameFileName(int k) const;

    void SetClock(Clock clock) { mClock = std::move(clock); }
    // A strip is running (its timer armed).
    bool IsPlaying() const { return isTimerRunning(); }
    int GetCurrentStep() const { return mCurrentStep; }
    bool GetTargetVisibility() const { return mTargetVisible; }

    // Returns true when the caller may apply the visibility change itself.
    bool StartAnimation(bool visible);
    void TrigAnimation();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* component) override;
    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

private:
    void PreloadFrameImages();
    void Emit(DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>& signal) { signal(); }

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mStarted;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mEnded;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mLastStep;
    DeclarativeUI::SmartComponent* mComponent;
    Attributes mAttributes;
    int64_t mStartTime = 0;
    bool mFirstRequestSeen = false;
    int mCurrentStep = -1;
    bool mTargetVisible;
    bool mCancelNext = false;
    bool mPendingVisible = false;
    Clock mClock;
};
}
