#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class SampleHistoryBuffer;

// One period of an engine sample stream as a steady trace ("oscilloscope"). The first
// parameter is a stream data parameter, the second a list of 32-bit float frequencies (the
// notes playing) from which the shown period is derived, so that a chord stays still. Every
// 20 ms the newest samples are pulled, a trigger is found and one period is resampled onto one
// value per pixel column. Message thread only.
class Oscilloscope : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr uint32_t kTraceColour = 0xFF21DD98u;
    static constexpr float kTraceThickness = 2.0f;
    static constexpr float kLongestPeriod = 0.08f;

    // Retries the stream parameter every 100 ms until it delivers a stream.
    class InitTimer : public juce::Timer
    {
    public:
        InitTimer(Oscilloscope* owner, int32_t paramId) : mOwner(owner), mParamId(paramId) {}
        ~InitTimer() override { stopTimer(); }
        void timerCallback() override;

    private:
        Oscilloscope* mOwner;
        int32_t mParamId;
    };

    // Throws CException for fewer than two parameters, a first one that carries no stream, a
    // stream that already has a reader, or a second one that holds no data.
    Oscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds);
    ~Oscilloscope() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void NotifyVisibilityChanged(bool showing) override;
    void UpdateViewFromModel(int32_t paramId) override;
    void timerCallback() override;

    // One sampling tick at the given steady-clock time (the timer passes the clock's).
    void SamplingTick(int64_t nowNanoseconds);

    // The shown period in seconds for the frequencies (Hz; entries <= 0 ignored): the shortest
    // period that fits every note within 5 %, at most kLongestPeriod; current when none is > 0.
    static float ComputeDisplayPeriod(const std::vector<float>& frequencies, float current);
    // Samples per display period, the product formed in single precision.
    static int PeriodInSamples(float period, float sampleRate);
    // Trigger point in samples: the first crossing of the mid level from expected on, else at 0,
    // else 0; the fraction interpolates between the two samples of the crossing.
    static float FindTrigger(const float* samples, std::size_t count, uint64_t expected);
    // One period (period samples from trigger) resampled onto out.size() values with the
    // four-point fifth-order interpolator; samples outside [0, period + trigger) count as 0.
    static void ResamplePeriod(const float* samples, std::size_t count, float trigger, float period,
                               std::vector<float>& out);
    // The interpolator between y0 (t = 0) and y1 (t = 1).
    static float Interpolate(float ym1, float y0, float y1, float y2, float t);

    void SetZoom(float zoom) { mZoom = zoom; }
    float GetZoom() const { return mZoom; }
    float GetPeriod() const { return mPeriod; }
    int GetPeriodInSamples() const { return mPeriodInSamples; }
    float GetSampleRate() const { return mSampleRate; }
    float GetTriggerPosition() const { return mTriggerPosition; }
    const std::vector<float>& GetDisplayBuffer() const { return mDisplayBuffer; }
    const std::vector<float>& GetSampleRing() const { return mRing; }
    const std::vector<float>& GetFrequencies() const { return mFrequencies; }
    SampleHistoryBuffer* GetStream() const { return mStream; }
    // Repaints asked for by analysis (silence is shown once).
    uint64_t GetAnalysedFrames() const { return mAnalysedFrames; }
    // The path the software trace strokes.
    juce::Path BuildTracePath() const;
    // Lets a test analyse a widget that is not on screen.
    void SetAssumeShowing(bool on) { mAssumeShowing = on; }

protected:
    bool IsOnScreen() const { return mAssumeShowing || isShowing(); }
    void RecomputePeriod();

    float mZoom = 1.0f;
    float mPeriod = 0.0f;
    int mPeriodInSamples = 0;
    float mSampleRate = 0.0f;
    std::vector<float> mFrequencies;
    bool mFrequenciesChanged = false;
    SampleHistoryBuffer* mStream = nullptr; // owned by the engine host, outlives the editor
    std::vector<float> mRing;
    std::vector<float> mReadBuffer;
    std::size_t mMinimumRingLength = 0;
    float mTriggerPosition = 0.0f;
    uint64_t mExpectedTrigger = 0;
    int64_t mLastReadCount = 0;
    int64_t mLastReadTime = 0;
    bool mTrimPending = false;
    std::vector<float> mDisplayBuffer;
    bool mPreviousAllZero = false;
    bool mForceRepaint = false;
    bool mAssumeShowing = false;
    uint64_t mAnalysedFrames = 0;
    int32_t mStreamParam = -1;
    int32_t mFrequencyParam = -1;
    std::unique_ptr<InitTimer> mInitTimer;

private:
    void ReadNewSamples(int64_t nowNanoseconds);
    void AdoptStream(SampleHistoryBuffer* stream, int64_t nowNanoseconds);
};
}
