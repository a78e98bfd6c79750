#pragma once

// A slider on fake parameters, pressed, dragged and released with synthesized mouse events, and
// a clock that steps its timers by hand.
#include "ParamControllerFakes.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/SliderClock.h"
#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SolvaneTest
{
// Timers armed here tick only when the test advances time; a timer that is neither stopped nor
// started again from its tick repeats at its interval, as a juce::Timer does.
class ManualClock : public Velmora::VeziVarozedOra::SliderClock
{
public:
    using SliderTimer = Velmora::VeziVarozedOra::SliderTimer;

    void Start(SliderTimer& timer, int intervalMs) override
    {
        mArmed[&timer] = {intervalMs, mNow + intervalMs, ++mGeneration};
    }
    void Stop(SliderTimer& timer) override { mArmed.erase(&timer); }
    bool IsRunning(const SliderTimer& timer) const override
    {
        return mArmed.count(const_cast<SliderTimer*>(&timer)) != 0;
    }

    // Runs every tick due within the next ms milliseconds, in time order; the time of each tick
    // is noted.
    void Advance(int ms)
    {
        const int64_t end = mNow + ms;
        while (true)
        {
            auto next = std::min_element(mArmed.begin(), mArmed.end(),
                                         [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
            if (next == mArmed.end() || next->second.due > end)
                break;
            SliderTimer* timer = next->first;
            const Arming arming = next->second;
            mNow = arming.due;
            mTicks.push_back(mNow);
            timer->timerCallback();
            const auto still = mArmed.find(timer);
            if (still != mArmed.end() && still->second.generation == arming.generation)
                still->second.due = mNow + arming.interval;
        }
        mNow = end;
    }

    int64_t Now() const { return mNow; }
    std::vector<int64_t> mTicks;

private:
    struct Arming
    {
        int interval = 0;
        int64_t due = 0;
        int64_t generation = 0;
    };
    std::map<SliderTimer*, Arming> mArmed;
    int64_t mNow = 0;
    int64_t mGeneration = 0;
};

// A slider of 40 x 200 pixels (vertical unless the settings say otherwise) bound to parameter
// 7 and, when asked, further parameters. Positions are the slider's own coordinates.
class SliderRig
{
public:
    using ISlider = Velmora::VeziVarozedOra::ISlider;
    using ISliderAttribute = Velmora::VeziVarozedOra::ISliderAttribute;

    static constexpr int32_t kParam = 7;

    explicit SliderRig(const FakeParam& param, const ISliderAttribute& settings = {}, std::vector<int32_t> ids = {kParam},
                       juce::Rectangle<int> bounds = {0, 0, 40, 200})
    {
        mGenerator.mParams[kParam] = param;
        mSlider = std::make_unique<ISlider>("Slider", settings, &mGenerator, ids);
        mSlider->setBounds(bounds);
        mSlider->SetClock(&mClock);
        mGenerator.Take();
    }
    ~SliderRig()
    {
        if (mSlider)
            mSlider->SetClock(nullptr);
    }

    juce::MouseEvent Event(juce::Point<float> at, juce::ModifierKeys mods = {}, bool dragged = false, int clicks = 1)
    {
        mTime += 20;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                juce::MouseInputSource::defaultTiltY, mSlider.get(), mSlider.get(),
                                juce::Time(mTime), mDown, juce::Time(mDownTime), clicks, dragged);
    }

    void Press(juce::Point<float> at, juce::ModifierKeys keys = {})
    {
        mDown = at;
        mDownTime = mTime + 20;
        mSlider->mouseDown(Event(at, keys.withFlags(juce::ModifierKeys::leftButtonModifier)));
    }
    void DragTo(juce::Point<float> at, juce::ModifierKeys keys = {})
    {
        mSlider->mouseDrag(Event(at, keys.withFlags(juce::ModifierKeys::leftButtonModifier), true));
    }
    void Release(juce::Point<float> at, juce::ModifierKeys keys = {}) { mSlider->mouseUp(Event(at, keys, true)); }
    void Wheel(float deltaY, juce::ModifierKeys keys = {}, bool inertial = false)
    {
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = deltaY;
        wheel.isInertial = inertial;
        mSlider->mouseWheelMove(Event({20.0f, 100.0f}, keys), wheel);
    }

    float Value() { return mGenerator.mParams[kParam].mValue; }
    FakeParam& Param(int32_t id = kParam) { return mGenerator.mParams[id]; }

    FakeGenerator mGenerator;
    ManualClock mClock;
    std::unique_ptr<ISlider> mSlider;
    juce::int64 mTime = 1000000;
    juce::int64 mDownTime = 1000000;
    juce::Point<float> mDown;
};
}
