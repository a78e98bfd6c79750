/*
 * Draws one period of a sample stream as a standing trace. Parameter notifications attach the
 * stream or copy new note frequencies; from then on a 20 ms timer runs SamplingTick, which trims
 * what the previous tick consumed, pulls new samples into mRing, finds a trigger and resamples one
 * period into mDisplayBuffer. Painting only turns that buffer into a path. The tick-to-tick state
 * is mRing, mTriggerPosition, mLastReadCount and mTrimPending, and it must stay consistent:
 * whatever clears the ring also resets the pending trim and the expected trigger.
 */
#include "vezivarozedora/src/widgets/Oscilloscope.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IStreamParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Distance of a from the nearest multiple of c.
float Misfit(float a, float c)
{
    // The distance counts in both directions: for a = 11 and c = 4 the remainder 3 is past half of
    // c, so the result is 4 - 3 = 1.
    const float m = std::fmod(a, c);
    return m >= c / 2.0f ? c - m : m;
}

// Expects the periods longest first, so that the shorter one is the divisor. A duplicate divides
// its twin exactly and goes too; at least one entry always survives.
void RemoveExactDivisors(std::vector<float>& periods)
{
    for (std::size_t i = 0; i < periods.size() && periods.size() > 1; ++i)
        for (std::size_t j = i + 1; j < periods.size() && periods.size() > 1;)
        {
            // After an erase j already names the next element, so it advances only when nothing
            // was removed.
            if (std::fmod(periods[i], periods[j]) == 0.0f)
                periods.erase(periods.begin() + static_cast<std::ptrdiff_t>(j));
            else
                ++j;
        }
}

std::string FormatFloat(const char* prefix, float value, const char* suffix)
{
    char text[64];
    // Even the largest float prints with 39 digits before the point and 6 after it, which fits the
    // 64 characters.
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    return std::string(prefix) + text + suffix;
}
}

void Oscilloscope::InitTimer::timerCallback()
{
    // The retry ends itself: a tick that finds a stream already adopted stops the timer, and until
    // then each tick runs the same path as a parameter notification.
    if (mOwner == nullptr || mOwner->GetStream() != nullptr)
    {
        stopTimer();
        return;
    }
    mOwner->UpdateViewFromModel(mParamId);
}

Oscilloscope::Oscilloscope(const std::string& name, IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this)
{
    SetTextColour(juce::Colour(0xFFAAAAAAu));
    if (paramIds.size() < 2)
        VELMORA_THROW("[Oscilloscope] " + name + ": two parameters are needed, the sample stream and the frequencies.");
    mStreamParam = paramIds[0];
    mFrequencyParam = paramIds[1];
    IParameterController* controller = GetController(mStreamParam);
    auto* stream = dynamic_cast<IStreamParameterController*>(controller);
    if (stream == nullptr || !stream->IsStreamData())
        VELMORA_THROW("[Oscilloscope] " + name + ": the first parameter must be a stream data.");
    // Claiming comes after the type checks, so a parameter of the wrong kind is refused before any
    // stream is claimed.
    if (!stream->ClaimStream())
        VELMORA_THROW("[Oscilloscope] " + name + ": the stream of " + controller->GetName() +
                      " already has a reader; give each reading widget its own stream.");
    IParameterController* frequencies = GetController(mFrequencyParam);
    if (frequencies == nullptr || !frequencies->HasDataValue())
        VELMORA_THROW("[Oscilloscope] Paremeter used for frequencies data is not a data.");
    // The block size is in bytes, four per float. The list keeps this length for the widget's
    // life, and later updates copy at most this many entries.
    mFrequencies.assign(frequencies->GetValueData().mSize / 4, 0.0f);
    // Only created here; the polling starts in UpdateAfterChildrenLoading.
    mInitTimer = std::make_unique<InitTimer>(this, mStreamParam);
}

Oscilloscope::~Oscilloscope()
{
    stopTimer();
    // The retry timer holds a raw pointer to this widget, so it goes before the members its
    // callback would use.
    mInitTimer.reset();
}

std::unique_ptr<SmartComponent> Oscilloscope::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    auto widget = std::make_unique<Oscilloscope>(request.mComponentName, &request.mBuilder, parameters.mIds);
    if (const Utils::Attribute* zoom = Utils::FindAttribute("zoom", request.mElement, nullptr))
        widget->SetZoom(static_cast<float>(std::atof(zoom->value())));
    return widget;
}

void Oscilloscope::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mInitTimer->startTimer(100);
    // The period shown until a note gives another: ComputeDisplayPeriod returns the current value
    // when no frequency is positive. At 48000 Hz, 0.02 s makes 960 samples; before a stream is
    // adopted the rate is 0 and so is the count.
    mPeriod = 0.02f;
    mPeriodInSamples = PeriodInSamples(mPeriod, mSampleRate);
}

void Oscilloscope::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // One value per pixel column. Resizing zeroes them, so the trace is flat until an analysed
    // tick fills the buffer again.
    mDisplayBuffer.assign(static_cast<std::size_t>(std::max(getWidth(), 0)), 0.0f);
}

void Oscilloscope::NotifyVisibilityChanged(bool showing)
{
    // Silence is normally not redrawn, and mPreviousAllZero is kept up to date while hidden; the
    // flag gets one analysis through after the widget reappears.
    if (showing)
        mForceRepaint = true;
    SmartComponent::NotifyVisibilityChanged(showing);
}

void Oscilloscope::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == mStreamParam)
    {
        // The timer is halted before the stream pointer is replaced and restarts only with a
        // stream, so without one no ticks run.
        stopTimer();
        auto* controller = dynamic_cast<IStreamParameterController*>(GetController(mStreamParam));
        SampleHistoryBuffer* stream = controller != nullptr ? controller->GetStream() : nullptr;
        if (stream == nullptr)
        {
            mStream = nullptr;
            return;
        }
        AdoptStream(stream, SteadyNanoseconds());
        startTimer(20);
    }
    else if (paramId == mFrequencyParam)
    {
        IParameterController* controller = GetController(mFrequencyParam);
        if (controller == nullptr)
            return;
        const IParameterController::DataBlock data = controller->GetValueData();
        // The smaller of both sizes bounds the copy. A shorter block leaves the remaining old
        // entries as they were, and a null block copies nothing.
        const std::size_t n = std::min(mFrequencies.size(), data.mData != nullptr ? data.mSize / 4 : 0);
        if (n > 0)
            std::memcpy(mFrequencies.data(), data.mData, n * 4);
        // Only a flag is set; the period is recomputed by the next tick that finds the widget on
        // screen.
        mFrequenciesChanged = true;
    }
}

void Oscilloscope::AdoptStream(SampleHistoryBuffer* stream, int64_t nowNanoseconds)
{
    mStream = stream;
    // With a rate of 0 the stream is kept but ring, rate and period stay untouched; ReadNewSamples
    // adopts it again once it reports a rate.
    if (stream->GetSampleRate() > 0.0f)
    {
        mRing.clear();
        mSampleRate = stream->GetSampleRate();
        RecomputePeriod();
        mExpectedTrigger = 0;
        // A trim left over from the old ring would cut into samples of the new one.
        mTrimPending = false;
    }
    // Reading starts from this moment, so the first tick asks only for the time since adoption.
    mLastReadTime = nowNanoseconds;
}

void Oscilloscope::RecomputePeriod()
{
    mPeriod = ComputeDisplayPeriod(mFrequencies, mPeriod);
    mPeriodInSamples = PeriodInSamples(mPeriod, mSampleRate);
    // Room for two periods plus the four points of the interpolator, so a trigger anywhere in the
    // first period still has a whole one after it. A period of 960 samples gives 1924.
    mMinimumRingLength = static_cast<std::size_t>(2 * std::max(mPeriodInSamples, 0) + 4);
}

void Oscilloscope::timerCallback()
{
    SamplingTick(SteadyNanoseconds());
}

void Oscilloscope::ReadNewSamples(int64_t now)
{
    if (mFrequenciesChanged && IsOnScreen())
    {
        RecomputePeriod();
        // The expected trigger was predicted with the old period and means nothing for the new
        // one.
        mExpectedTrigger = 0;
        mFrequenciesChanged = false;
    }
    if (mStream == nullptr)
        return;
    // A rate change replaces the stream's FIFO: start over at the new rate.
    if (mStream->GetSampleRate() > 0.0f && mStream->GetSampleRate() != mSampleRate)
        AdoptStream(mStream, mLastReadTime);
    const int64_t elapsed = now - mLastReadTime;
    if (elapsed <= 0)
        return;
    mLastReadTime = now;
    // The clock decides how much to ask for: 20 ms at 48 kHz is about 960 samples.
    const auto n = static_cast<int64_t>(static_cast<float>(elapsed) * 1e-9f * mSampleRate);
    // This estimate stands if the stream delivers nothing; otherwise the count really read
    // replaces it below. Trimming and trigger prediction both use it.
    mLastReadCount = n;
    if (n <= 0)
        return;
    // Never more than the stream holds: a long pause must not size the buffer by its length.
    const std::size_t wanted = std::min(static_cast<std::size_t>(n), mStream->Available());
    mReadBuffer.assign(wanted, 0.0f);
    const std::size_t m = wanted > 0 ? mStream->ReadLocked(mReadBuffer.data(), wanted) : 0;
    if (m > 0)
    {
        mRing.insert(mRing.end(), mReadBuffer.begin(), mReadBuffer.begin() + static_cast<std::ptrdiff_t>(m));
        mLastReadCount = static_cast<int64_t>(m);
    }
}

void Oscilloscope::SamplingTick(int64_t now)
{
    // Trimming waits for the next tick, so between ticks the ring and mTriggerPosition still
    // describe the same period. It removes the shown period or the last read, whichever is longer,
    // and never more than the ring holds.
    if (mTrimPending)
    {
        const auto consumed = std::max<int64_t>(static_cast<int64_t>(mTriggerPosition) + mPeriodInSamples, mLastReadCount);
        const std::size_t remove = std::min(mRing.size(), static_cast<std::size_t>(std::max<int64_t>(consumed, 0)));
        mRing.erase(mRing.begin(), mRing.begin() + static_cast<std::ptrdiff_t>(remove));
        mTrimPending = false;
    }
    ReadNewSamples(now);
    // A return here or below leaves mTrimPending false, so the samples stay and the ring grows
    // until a full period fits.
    if (mRing.size() <= mMinimumRingLength)
        return;
    const bool allZero = std::all_of(mRing.begin(), mRing.end(), [](float s) { return s == 0.0f; });
    if (IsOnScreen())
    {
        mTriggerPosition = FindTrigger(mRing.data(), mRing.size(), mExpectedTrigger);
        if (mTriggerPosition + static_cast<float>(mPeriodInSamples) > static_cast<float>(mRing.size()))
            return;
        const auto period = static_cast<uint64_t>(std::max(mPeriodInSamples, 1));
        if (mLastReadCount <= mPeriodInSamples)
        {
            // The coming trim ends exactly one period after this trigger, so the next period is
            // expected at the start of the ring.
            mExpectedTrigger = 0;
        }
        else
        {
            const double read = static_cast<double>(mLastReadCount);
            const double p = static_cast<double>(period);
            // Finds where the trigger falls once the samples read last are gone. With 1000 read, a
            // period of 300 and a trigger at 50, the triggers lie at 50, 350, 650, 950 and 1250;
            // the formula gives 1200 - 1000 + 50 = 250, the place of 1250 after 1000 are removed.
            const double next = std::floor(std::ceil(read / p) * p - read + static_cast<double>(mTriggerPosition));
            mExpectedTrigger = static_cast<uint64_t>(std::max(next, 0.0)) % period;
        }
        // The first silent tick is still drawn, to flatten the trace; later ones are skipped
        // unless a repaint is forced.
        if (!(allZero && mPreviousAllZero && !mForceRepaint))
        {
            ResamplePeriod(mRing.data(), mRing.size(), mTriggerPosition, static_cast<float>(mPeriodInSamples),
                           mDisplayBuffer);
            ++mAnalysedFrames;
            repaint();
            mForceRepaint = false;
        }
    }
    mPreviousAllZero = allZero;
    // Set off screen as well, so a hidden widget keeps draining its ring.
    mTrimPending = true;
}

float Oscilloscope::ComputeDisplayPeriod(const std::vector<float>& frequencies, float current)
{
    std::vector<float> periods;
    for (float f : frequencies)
        if (f > 0.0f)
            periods.push_back(1.0f / f);
    if (periods.empty())
        return current;
    std::sort(periods.begin(), periods.end(), std::greater<float>());
    RemoveExactDivisors(periods);
    while (periods.size() > 1)
    {
        RemoveExactDivisors(periods);
        if (periods.size() == 1)
            break;
        const float a = periods[0];
        // The worst-fitting period comes first and ties go to the longer one. periods[0] stays
        // outside the sorted range, because it is the length being built.
        std::stable_sort(periods.begin() + 1, periods.end(),
                         [a](float x, float y)
                         {
                             const float mx = Misfit(a, x);
                             const float my = Misfit(a, y);
                             return mx != my ? mx > my : x > y;
                         });
        const float b = periods[1];
        const float r = Misfit(a, b);
        // Adding whole multiples of b leaves the misfit r unchanged while the total grows, so k is
        // the smallest count that brings r down to 5 % of it. For 10 and 7 ms, r = 3, e = (3 -
        // 0.5) * 20 / 7 = 7.14 and k = 8, giving 66 ms, and 3 is below 3.3.
        const float e = (r - 0.05f * a) * 20.0f / b;
        const float k = e > 0.0f ? std::ceil(e) : 0.0f;
        periods[0] = a + k * b;
        // One period is dropped per round, which guarantees that the loop ends.
        periods.erase(periods.begin() + 1);
    }
    return periods[0] < kLongestPeriod ? periods[0] : kLongestPeriod;
}

int Oscilloscope::PeriodInSamples(float period, float sampleRate)
{
    const float product = period * sampleRate;
    return product > 0.0f ? static_cast<int>(std::floor(product)) : 0;
}

float Oscilloscope::FindTrigger(const float* s, std::size_t count, uint64_t expected)
{
    if (count < 2)
        return 0.0f;
    const float lo = *std::min_element(s, s + count);
    const float hi = *std::max_element(s, s + count);
    // A signal lying on one side of zero, give or take 0.001, would hardly cross it, so the middle
    // of its range serves as the level: 0.2 to 0.8 triggers at 0.5. Other signals trigger at 0.
    const bool offset = (lo >= -0.001f && hi >= 0.001f) || (lo < -0.001f && hi < 0.001f);
    // The sign of the level also picks the edge: rising for zero or above, falling below zero.
    const float level = offset ? (hi - lo) / 2.0f + lo : 0.0f;
    const auto crosses = [&](std::size_t i)
    { return level >= 0.0f ? s[i] < level && level <= s[i + 1] : s[i] > level && level >= s[i + 1]; };
    std::size_t found = count;
    for (std::size_t i = static_cast<std::size_t>(expected); i + 1 < count; ++i)
        if (crosses(i))
        {
            found = i;
            break;
        }
    if (found == count)
    {
        if (!crosses(0))
            return 0.0f;
        found = 0;
    }
    // The crossing lies between the two samples on a falling edge too.
    return static_cast<float>(found) + std::fabs(level - s[found]) / std::fabs(s[found + 1] - s[found]);
}

float Oscilloscope::Interpolate(float ym1, float y0, float y1, float y2, float t)
{
    // The polynomial passes through y0 and y1, and its slope and curvature at both ends are the
    // central differences there, so neighbouring segments join without a kink.
    const float c0 = y0;
    const float c1 = (y1 - ym1) / 2.0f;
    const float c2 = (ym1 + y1) / 2.0f - y0;
    const float c3 = 4.5f * (y1 - y0) - 1.5f * (y2 - ym1);
    const float c4 = 2.5f * (y2 - ym1) - 7.5f * (y1 - y0);
    const float c5 = ym1 - y2 + 3.0f * (y1 - y0);
    return ((((c5 * t + c4) * t + c3) * t + c2) * t + c1) * t + c0;
}

void Oscilloscope::ResamplePeriod(const float* s, std::size_t count, float trigger, float period,
                                  std::vector<float>& out)
{
    // An empty buffer, as before the first layout, would make the step a division by zero.
    if (out.empty())
        return;
    const float end = period + trigger;
    const auto at = [&](int64_t j)
    {
        // The interpolator reaches one sample back and two ahead, so it asks for neighbours beyond
        // both ends; these read as silence.
        if (j < 0 || static_cast<float>(j) >= end || j >= static_cast<int64_t>(count))
            return 0.0f;
        return s[j];
    };
    const float step = period / static_cast<float>(out.size());
    float x = trigger;
    for (float& value : out)
    {
        const auto i = static_cast<int64_t>(std::floor(x));
        const float t = x - static_cast<float>(i);
        value = Interpolate(at(i - 1), at(i), at(i + 1), at(i + 2), t);
        x += step;
    }
}

juce::Path Oscilloscope::BuildTracePath() const
{
    juce::Path path;
    const int w = getWidth();
    if (w < 1)
        return path;
    const int mid = getHeight() / 2;
    path.startNewSubPath(0.0f, static_cast<float>(mid));
    // The buffer is sized at layout, so the smaller of both lengths keeps the loop inside it.
    const int n = std::min<int>(w - 1, static_cast<int>(mDisplayBuffer.size()));
    for (int i = 0; i < n; ++i)
    {
        const float v = static_cast<float>(mid) * mDisplayBuffer[static_cast<std::size_t>(i)] * mZoom;
        // Pixel rows grow downwards, hence the subtraction: at height 100, a sample of 0.5 and
        // zoom 1 lands on row 50 - 25 = 25.
        path.lineTo(static_cast<float>(i), static_cast<float>(mid - static_cast<int>(v)));
    }
    return path;
}

void Oscilloscope::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    g.setColour(GetEnabledTextColour());
    g.drawText(FormatFloat("Sample rate : ", mSampleRate, " Hz"), juce::Rectangle<int>(10, 10, 300, 30),
               juce::Justification::topLeft, true);
    g.drawText(FormatFloat("Period : ", mPeriod, " s"), juce::Rectangle<int>(10, 40, 300, 30),
               juce::Justification::topLeft, true);
    if (getWidth() < 1)
        return;
    g.setColour(juce::Colour(kTraceColour));
    g.strokePath(BuildTracePath(),
                 juce::PathStrokeType(kTraceThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
}
