#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// "voicemodulator": lights its children in the "active-color" (their foreground colour) from
// parameters, each lit child for at least kHoldMs. With one parameter the value picks one child;
// with a list, each parameter drives its own child and lights it at 1.0. It draws nothing
// itself and ignores updates while it is not showing. Message thread only.
class VoiceModulator : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::IViewControlled,
                       private juce::Timer
{
public:
    static constexpr int kHoldMs = 300;

    // One id: single-parameter mode. More (multiParameter): one per child, the first the base.
    VoiceModulator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& paramIds, bool multiParameter, juce::Colour activeColour);
    // One parameter per child, ids[0] standing for child 0; no active colour yet (the creator
    // sets it). An empty list throws std::out_of_range.
    VoiceModulator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::vector<int32_t> ids);
    ~VoiceModulator() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;

    bool IsMultiParameter() const { return mOneChildPerParam; }
    int32_t GetBaseParam() const { return mFirstParamId; }
    juce::Colour GetActiveColour() const { return mActiveColour; }
    void SetActiveColour(juce::Colour colour) { mActiveColour = colour; }
    int GetHoldInterval() const { return getTimerInterval(); }
    bool IsLit(int child) const;
    int GetCurrentChild() const { return mLastLitChild; }
    bool IsHoldRunning() const { return isTimerRunning(); }
    // The hold timer's tick: every lit child goes out once the hold has passed on the clock.
    void EndHold() { timerCallback(); }
    // Milliseconds the hold is measured with (the millisecond counter unless a test sets one).
    using Clock = std::function<juce::uint32()>;
    void SetClock(Clock clock) { mClock = std::move(clock); }

private:
    void timerCallback() override;
    void LightChild(int child);
    void PutOutChild(int child);
    void PutOutAll();
    void StartHold();

    juce::Colour mActiveColour;
    juce::Colour mSavedColour;
    int32_t mFirstParamId;
    bool mOneChildPerParam;
    int mLastLitChild = -1;
    std::vector<bool> mLitChildren;
    Clock mClock = [] { return juce::Time::getMillisecondCounter(); };
    juce::uint32 mHoldStart = 0;
};
}
