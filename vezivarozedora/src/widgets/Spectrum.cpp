/*
 * Turns audio streams into smoothed spectra and draws them over a frequency and decibel grid. A
 * timer drains each stream into overlapping windows, transforms the full ones that carry signal
 * and folds the bins into one averaged level per pixel column, which painting then reads.
 * SetSampleRate and SetupFrequencyMapping size the buffers and tables, so they run again after a
 * layout or a rate change and must have run before a frame is analysed. PaintBackground draws the
 * text, while PaintOpenGLOverlay draws the grid and the curves.
 */
#include "vezivarozedora/src/widgets/Spectrum.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IStreamParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
using namespace juce::gl;
namespace Utils = UIBuilderUtils;

namespace
{
constexpr float kTwoPi = 6.283185307179586f;

float ToDb(float value)
{
    // 0.1 gives -20 dB. Zero would give minus infinity, so it becomes kSilenceDb, which
    // PullStreams also uses to recognise an empty column.
    return value > 0.0f ? 20.0f * std::log10(value) : Spectrum::kSilenceDb;
}

// A decaying average would otherwise stop at the smallest denormal (0.73 times it rounds back
// to it) and never read as silence; denormals are slow besides.
float FlushTiny(float value)
{
    return std::abs(value) < FLT_MIN ? 0.0f : value;
}

// Truncation towards zero, as an int.
int Trunc(float v)
{
    return static_cast<int>(v);
}

std::string FrequencyText(float hz)
{
    const int v = static_cast<int>(hz);
    return v >= 1000 ? std::to_string(v / 1000) + "kHz" : std::to_string(v) + "Hz";
}
}

Spectrum::Spectrum(const std::string& name, IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& streamParams, const std::vector<int32_t>& boundParams,
                   float alphaMappingOrder)
    : SmartComponent(name), IViewControlled(generator, boundParams, this), mStreamParams(streamParams),
      mAlphaMappingOrder(alphaMappingOrder)
{
    SetWantsOpenGLOverlay(true);
    const std::size_t n = streamParams.size();
    mStreams.assign(n, nullptr);
    for (int32_t id : streamParams)
    {
        // Each stream is checked and claimed here, and a failure throws out of the constructor.
        // The claim matters because PullStreams uses up the samples it reads, so a second reader
        // would miss them.
        IParameterController* controller = GetController(id);
        auto* stream = dynamic_cast<IStreamParameterController*>(controller);
        const std::string paramName = controller != nullptr ? controller->GetName() : std::to_string(id);
        if (stream == nullptr || !stream->IsStreamData())
            VELMORA_THROW("Spectrum : " + paramName + " param must be a stream data.");
        if (!stream->ClaimStream())
            VELMORA_THROW("Spectrum : the stream of " + paramName +
                          " already has a reader; give each reading widget its own stream.");
    }
    RegisterSlot<e_void_string>("SetSpectrumColor", [this](const std::string& text) {
        const juce::Colour colour = VColour::ParseHexColour(text);
        std::fill(mSpectrumColours.begin(), mSpectrumColours.end(), colour);
        repaint();
    });
    RegisterSlot<e_void_int_int>("DisplaySpectrum", [this](int k, int show) {
        if (k < 1 || static_cast<std::size_t>(k) > mDisplayed.size())
            return;
        // k counts streams from 1, and values outside the range are ignored. A stream that is
        // shown again starts from zero, since its average stood still while hidden and would
        // otherwise fade out from an old picture.
        const auto s = static_cast<std::size_t>(k - 1);
        if (show > 0 && !mDisplayed[s])
            std::fill(mMagnitudes[s].begin(), mMagnitudes[s].end(), 0.0f);
        mDisplayed[s] = show > 0;
        repaint();
    });
    RegisterSlot<e_void_int_int>("SetdBScale", [this](int minimum, int maximum) {
        // Auto scaling isn't switched off by this: BuildCurve then goes on widening from the given
        // range.
        mMinDb = static_cast<float>(minimum);
        mMaxDb = static_cast<float>(maximum);
        repaint();
    });
}

Spectrum::~Spectrum()
{
    stopTimer();
}

std::unique_ptr<SmartComponent> Spectrum::Create(const WidgetRequest& request)
{
    const std::string& name = request.mComponentName;
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, name, request.mContext);
    // A list of ids takes precedence; the single id is used only when the list is empty, and -1
    // means none was given.
    std::vector<int32_t> streams = parameters.mIds;
    if (streams.empty() && parameters.mId != -1)
        streams.push_back(parameters.mId);
    if (streams.empty())
        VELMORA_THROW(name + ": Stream parameter ID is mandatory.");
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    const float order = Utils::GetAttribute<float>("alpha-mapping-order", request.mElement, style, 4.0f,
                                                   request.mContext.mNumericConstants, FLT_MAX);
    // BuildCurve divides by exp(order) - 1, which is 0 for order 0.
    if (order == 0.0f)
        VELMORA_THROW(name + ": Exponential mapping can't have 0 order (not defined)");
    auto widget = std::make_unique<Spectrum>(name, &request.mBuilder, streams, streams, order);
    widget->InitFromAttributes(request.mElement, name, streams.size(), request.mContext);
    return widget;
}

void Spectrum::InitFromAttributes(const Node* node, const std::string& name, uint64_t streamCount,
                                  XMLReadContext& context)
{
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    const auto& texts = context.mTextConstants;
    // The per-stream vectors get one entry for each stream and share the same index. Their column
    // counts follow later, in LayoutChildren.
    const auto n = static_cast<std::size_t>(streamCount);
    mSpectrumColours.assign(n, juce::Colour(0xFFFFE4C4u));
    mOutlineColours.assign(n, juce::Colour(0xFFFFE4C4u));
    mStreams.resize(n, nullptr);
    mFillCount.assign(n, 0);
    mInput.assign(n, {});
    mOverlap.assign(n, {});
    mMagnitudes.assign(n, {});
    mLevelsDb.assign(n, {});
    mHasData.assign(n, false);
    mDisplayed.assign(n, true);
    mCurvePoints.assign(n, {});
    mAlphaPoints.assign(n, {});
    mStrips.assign(n, {});
    mPolygons.assign(n, {});
    for (std::size_t s = 0; s < n; ++s)
    {
        // A single stream uses plain names such as spectrum-color; with two or more, the names are
        // numbered from 1, so index 1 reads spectrum-color-2.
        const std::string suffix = n == 1 ? std::string() : std::string("-").append(std::to_string(s + 1));
        mSpectrumColours[s] = VColour::GetColourAttributeOr("spectrum-color" + suffix, node, style,
                                                            juce::Colour(0xFFFFE4C4u), context);
        mOutlineColours[s] = VColour::GetColourAttributeOr("spectrum-outline-color" + suffix, node, style,
                                                           juce::Colour(0xFFFFE4C4u), context);
    }
    mGridColour = VColour::GetColourAttributeOr("grid-color", node, style, juce::Colour(0xFF4F4F4Fu), context);
    mGridHighlightColour =
        VColour::GetColourAttributeOr("grid-highlight-color", node, style, juce::Colour(0xFF717171u), context);
    mWindowSizeSamples = Utils::GetAttribute<std::size_t>("window-size-samples", node, style, 16384, numbers,
                                                          static_cast<std::size_t>(Platform::RealFft::kMaxSize));
    // A power of two shares no bit with its predecessor: 16384 & 16383 is 0, while 12000 & 11999
    // isn't. Zero would pass that test, so it is refused separately.
    if (mWindowSizeSamples == 0 || (mWindowSizeSamples & (mWindowSizeSamples - 1)) != 0)
        VELMORA_THROW(name + ": Parameter window-size-samples must be a power of two.");
    mDbAutoScale = Utils::GetAttribute<bool>("db-auto-scale", node, style, false, numbers, true);
    if (mDbAutoScale)
    {
        // An inverted range stands for nothing measured yet: the first level replaces both ends,
        // and GridTop and GridBottom recognise these values.
        mMinDb = FLT_MAX;
        mMaxDb = -FLT_MAX;
    }
    else
    {
        mMinDb = Utils::GetAttribute<float>("min-db", node, style, -160.0f, numbers, FLT_MAX);
        mMaxDb = Utils::GetAttribute<float>("max-db", node, style, 0.0f, numbers, FLT_MAX);
    }
    mExpAlphaMapping = Utils::GetAttribute<bool>("want-exp-alpha-mapping", node, style, false, numbers, true);
    const std::string axis = Utils::GetAttribute("frequency-axis", node, style, "log", texts);
    if (axis == "log")
        mFrequencyAxis = 1;
    else if (axis == "lin")
        mFrequencyAxis = 0;
    else
        VELMORA_THROW(name + ": Parameter frequency-axis has unknown value: " + axis + ". Can only be log or lin");
    // Negative means not given. Both may be absent, and SetSampleRate then uses a hop of half a
    // window.
    mOverlapFactor = Utils::GetAttribute<float>("overlap-factor", node, style, -1.0f, numbers, FLT_MAX);
    mHopSizeMs = Utils::GetAttribute<float>("hop-size-ms", node, style, -1.0f, numbers, FLT_MAX);
    if (mOverlapFactor > 0.0f && mHopSizeMs > 0.0f)
        VELMORA_THROW(name + ": hop-size and overlap-factor are exclusive.");
    // The position in this table is the display mode that BuildCurve and PaintOpenGLOverlay test,
    // partly with comparisons such as >= 2, so entries can't be reordered on their own.
    static const char* const kModes[] = {"curve", "gradient", "plain-curve", "curve-gradient", "plain-curve-outlined"};
    const std::string mode = Utils::GetAttribute("display-mode", node, style, "curve", texts);
    const auto found = std::find(std::begin(kModes), std::end(kModes), mode);
    if (found == std::end(kModes))
        VELMORA_THROW(name + ": Parameter display-mode has unknown value: " + mode +
                      ". Can only be curve, curve-gradient or gradient");
    mDisplayMode = static_cast<int>(found - std::begin(kModes));
    mShowFrequencyLabels = Utils::GetAttribute<bool>("display-frequency-labels", node, style, true, numbers, true);
    mShowAmplitudeLabels = Utils::GetAttribute<bool>("display-amplitude-labels", node, style, true, numbers, true);
    mFrequencyLabelsOnTop = Utils::GetAttribute<bool>("frequency-labels-on-top", node, style, true, numbers, true);
    mFlipCurve = Utils::GetAttribute<bool>("flip-curve", node, style, false, numbers, true);
    mMinFrequency = std::max(Utils::GetAttribute<float>("min-frequency", node, style, 1.0f, numbers, FLT_MAX), 1.0f);
    mDbLinesInterval = Utils::GetAttribute<int>("db-lines-interval", node, style, 12, numbers, INT32_MAX);
    // The interval is a divisor and also the step of the grid loops: 0 would divide by zero, and a
    // negative step would move away from the lower end.
    if (mDbLinesInterval <= 0)
        VELMORA_THROW(name + ": Attribute db-lines-interval has value: " + std::to_string(mDbLinesInterval) +
                      ". Should be > 0 ");
    mClipCurve = Utils::GetAttribute<bool>("clip-curve-in-bounds", node, style, true, numbers, true);
    mMaxFrequency =
        std::min(Utils::GetAttribute<float>("max-frequency", node, style, 22050.0f, numbers, FLT_MAX), 22050.0f);
    mTimeAverageMs = Utils::GetAttribute<float>("time-avg-ms", node, style, 70.0f, numbers, FLT_MAX);
    mPullPeriodMs = std::max(Utils::GetAttribute<int>("pull-period-ms", node, style, 10, numbers, INT32_MAX), 1);
    mCurveThickness = Utils::GetAttribute<float>("spectrum-curve-thickness", node, style, 4.0f, numbers, FLT_MAX);
    mWindowFollowsSampleRate =
        Utils::GetAttribute<bool>("window-size-follows-sample-rate", node, style, false, numbers, true);
    mTiltAmount = Utils::GetAttribute<float>("tilt-amount", node, style, 0.0f, numbers, FLT_MAX);
    mTiltCenterFrequency = Utils::GetAttribute<float>("tilt-center-frequency", node, style, 1000.0f, numbers, FLT_MAX);
    mFftSize = mWindowSizeSamples;
}

bool Spectrum::AllStreamsBound() const
{
    // An empty list counts as not bound, which lets timerCallback use mStreams[0] once this is
    // true.
    return !mStreams.empty() && std::none_of(mStreams.begin(), mStreams.end(), [](auto* s) { return s == nullptr; });
}

void Spectrum::UpdateViewFromModel(int32_t paramId)
{
    const auto position = std::find(mStreamParams.begin(), mStreamParams.end(), paramId);
    if (position == mStreamParams.end())
        return;
    // The timer is held off while the stream pointer and the sizes derived from its rate change,
    // then restarted.
    stopTimer();
    const auto s = static_cast<std::size_t>(position - mStreamParams.begin());
    auto* controller = dynamic_cast<IStreamParameterController*>(GetController(paramId));
    SampleHistoryBuffer* source = controller != nullptr ? controller->GetStream() : nullptr;
    if (source == nullptr || s >= mStreams.size())
        return;
    mStreams[s] = source;
    if (source->GetSampleRate() != mSampleRate)
        SetSampleRate(source->GetSampleRate());
    startTimer(mPullPeriodMs);
}

void Spectrum::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    for (int32_t id : mStreamParams)
        UpdateViewFromModel(id);
}

void Spectrum::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    startTimer(mPullPeriodMs);
}

void Spectrum::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // One analysis column per pixel of width, so a new layout drops the levels and averages
    // gathered so far. The reservations below include 8 coordinates and 4 colours per gradient
    // column, as DrawGradientColumns appends them.
    mColumns = static_cast<std::size_t>(std::max(getWidth(), 0));
    const std::size_t w = mColumns;
    for (std::size_t s = 0; s < mLevelsDb.size(); ++s)
    {
        mLevelsDb[s].assign(w, kSilenceDb);
        mMagnitudes[s].assign(w, 0.0f);
        mCurvePoints[s].assign(w, {});
        mAlphaPoints[s].assign(w, {});
        mStrips[s].reserve(4 * w + 8);
        mPolygons[s].reserve(2 * w + 4);
    }
    mColumnsBatch.mVertices.reserve(8 * w);
    mColumnsBatch.mColours.reserve(4 * w);
    // Rebuilds the column tables for the new width at the same rate; until a rate is known this
    // does nothing.
    SetSampleRate(mSampleRate);
}

void Spectrum::timerCallback()
{
    if (!IsOnScreen() || !AllStreamsBound())
        return;
    // The engine host replaces a stream's FIFO when the rate changes.
    if (mStreams[0]->GetSampleRate() > 0.0f && mStreams[0]->GetSampleRate() != mSampleRate)
        SetSampleRate(mStreams[0]->GetSampleRate());
    if (PullStreams())
        repaint();
}

void Spectrum::mouseDown(const juce::MouseEvent&)
{
    if (!mDbAutoScale)
        return;
    // A click forgets the range found so far, and the next curve painted starts it afresh.
    mMinDb = FLT_MAX;
    mMaxDb = -FLT_MAX;
    repaint();
}

void Spectrum::SetSampleRate(float rate)
{
    if (rate <= 0.0f)
        return;
    mSampleRate = rate;
    uint64_t n = mWindowSizeSamples;
    if (mWindowFollowsSampleRate)
    {
        // Grows the window by powers of two so that it covers a similar time at higher rates.
        // 96000 / 44100 has a log2 of 1.12, rounded to 1, so 16384 becomes 32768 unless kMaxSize
        // is smaller. 48000 rounds to 0 and lower rates go negative; both keep the size.
        const int k = static_cast<int>(std::lround(std::log2(rate / 44100.0f)));
        n = mWindowSizeSamples * std::max<uint64_t>(1, k > 0 ? uint64_t{1} << k : 1);
        n = std::min<uint64_t>(n, Platform::RealFft::kMaxSize);
    }
    if (n != mFftSize || mFftInput.size() != n)
    {
        // Samples kept for another window size are meaningless now.
        std::fill(mFillCount.begin(), mFillCount.end(), 0);
    }
    mFftSize = n;
    if (n >= 2)
        mFft.Resize(n);
    if (mFftInput.size() != n)
        mFftInput.assign(n, 0.0f);
    if (mFftOutput.size() != n + 4)
        mFftOutput.assign(n + 4, 0.0f);
    for (auto& input : mInput)
        input.resize(2 * n, 0.0f);
    mWindow.resize(n);
    double sum = 0.0;
    for (uint64_t i = 0; i < n; ++i)
    {
        // A Hann window: it fades both ends of a frame to 0, so that cutting the signal there
        // smears the spectrum less. With n at 1 the formula would divide by zero.
        mWindow[i] = n > 1 ? 0.5f - 0.5f * std::cos(static_cast<float>(i) * kTwoPi / static_cast<float>(n - 1)) : 1.0f;
        sum += mWindow[i];
    }
    // The window takes away about half of the amplitude, so this gain is close to 2; AnalyseFrame
    // applies it.
    mWindowGain = sum > 0.0 ? static_cast<float>(static_cast<double>(n) / sum) : 1.0f;
    // Half a window unless configured: an overlap factor of 4 on 16384 samples gives 4096, and 500
    // ms at 48000 Hz gives 24000, capped at the window's 16384.
    double hop = static_cast<double>(n) / 2.0;
    if (mOverlapFactor >= 0.0f)
        hop = static_cast<double>(n) / mOverlapFactor;
    else if (mHopSizeMs >= 0.0f)
        hop = std::min<double>(static_cast<double>(n), std::trunc(mHopSizeMs * 0.001 * (rate > 0.0f ? rate : 44100.0f)));
    // A hop outside one sample .. one window (an overlap factor below 1 or 0, a hop of 0 ms) would
    // read past the buffers or never advance.
    mHopSize = static_cast<uint64_t>(std::clamp(std::trunc(hop), 1.0, static_cast<double>(std::max<uint64_t>(n, 1))));
    // The part of a window that remains after one hop. The clamp above keeps the hop at n or less,
    // so this size can't wrap below 0.
    for (auto& overlap : mOverlap)
        overlap.resize(n - mHopSize, 0.0f);
    // Comes last, because the mapping needs the rate, FFT size and hop set above.
    SetupFrequencyMapping();
}

// Approximates log10 for x above 0. The exponent adds 0.30103, the log10 of 2, per doubling and a
// cubic covers the mantissa: 8 is 0.5 * 2^4, so m is 0 and the result is 3 * 0.30103 = 0.90309.
// The cubic rises from 0 to 0.30103, so neighbouring octaves join without a step. In between it is
// slightly off: 1.5 gives about 0.1777 instead of 0.1761.
float Spectrum::FastLog10(float x)
{
    int e = 0;
    const float f = std::frexp(x, &e); // x = f * 2^e, f in [0.5, 1)
    const float m = 2.0f * f - 1.0f;   // mantissa in [1, 2), minus 1
    return ((0.049381733f * m - 0.18264623f) * m + 0.4342945f) * m + 0.30103f * static_cast<float>(e - 1);
}

void Spectrum::SetupFrequencyMapping()
{
    const float r = mSampleRate;
    const std::size_t w = mColumns;
    if (r <= 0.0f)
        return;
    // The time between frames in milliseconds decides how far each frame moves the average: 10 ms
    // against an averaging time of 70 ms gives 1 - exp(-0.314) = 0.27. A longer averaging time
    // makes the curve calmer.
    const float h = mHopSizeMs >= 0.0f ? mHopSizeMs : static_cast<float>(mHopSize) * 1000.0f / r;
    mSmoothing = 1.0f - std::exp(-2.2f / (mTimeAverageMs / h));
    mBinCount = mFftSize / 2;
    mBinWidth = (r / 2.0f) / static_cast<float>(std::max<uint64_t>(mBinCount, 1));
    // Stays a rounded-up bin below half the sample rate: at 44100 Hz with 16384 samples a bin is
    // 2.69 Hz wide, so the limit is 22047 and a maximum of 22050 is lowered to it.
    const float limit = r / 2.0f - std::ceil(mBinWidth);
    const float fMin = mMinFrequency;
    const float fMax = std::min(mMaxFrequency, limit);
    mTopFrequency = fMax;
    mBinMagnitudes.assign(mBinCount, 0.0f);
    mColumnValues.assign(w, 0.0f);
    mColumnCentres.assign(w, 0.0f);
    mColumnEdges.assign(w + 1, 0.0f);
    mTiltGains.assign(w, 1.0f);
    mLinePositions.clear();
    mLineShortened.clear();
    mLabelPositions.clear();
    mLabelTexts.clear();
    if (w == 0)
        return;
    const bool log = mFrequencyAxis == 1;
    const float steps = static_cast<float>(std::max<std::size_t>(w - 1, 1));
    // Centres run from fMin to fMax inclusive, hence w - 1 steps. Three columns from 100 to 10000
    // Hz have a logarithmic ratio of 10 and sit at 100, 1000 and 10000; a linear axis puts them at
    // 100, 5050 and 10000.
    const float ratio = log ? std::pow(10.0f, std::log10(fMax / fMin) / steps) : 1.0f;
    for (std::size_t i = 0; i < w; ++i)
        mColumnCentres[i] = i == 0 ? fMin
                            : log  ? mColumnCentres[i - 1] * ratio
                                   : fMin + (fMax - fMin) * static_cast<float>(i) / steps;
    // Edges half a column either side of the centres, kept within 0 .. the highest usable bin.
    const float t = log ? FastLog10(fMax / fMin) / static_cast<float>(w) / 2.0f : (fMax - fMin) / steps / 2.0f;
    const float v = log ? fMin / std::pow(10.0f, t) : fMin - t;
    const float u = log ? fMax * std::pow(10.0f, t) : fMax + t;
    std::size_t first = 0;
    std::size_t last = w;
    float low = v;
    float high = u;
    // Only the linear axis can fall below 0 here. With 11 columns from 1 to 1001 Hz, t is 50 and
    // the lowest edge would be -49, so edge 0 is pinned to 0 and the even spacing starts at edge
    // 1, at 51 Hz.
    if (v < 0.0f)
    {
        mColumnEdges[0] = 0.0f;
        first = 1;
        low = fMin + t;
    }
    if (u > limit)
    {
        mColumnEdges[w] = limit;
        last = w - 1;
        high = log ? fMax / std::pow(10.0f, t) : fMax - t;
    }
    // Column i lies between edges i and i + 1, so there is one more edge than columns. A single
    // column pinned at both ends leaves last below first, and the loop then does nothing.
    const std::size_t span = last > first ? last - first : 0;
    for (std::size_t i = first; i <= last; ++i)
    {
        const float x = span > 0 ? static_cast<float>(i - first) / static_cast<float>(span) : 0.0f;
        mColumnEdges[i] = log ? low * std::pow(high / low, x) : low + (high - low) * x;
    }
    // mTiltAmount works in dB per octave around the centre frequency: 3 with a centre of 1000 Hz
    // raises 4000 Hz, two octaves up, by 6 dB, a factor of about 2.
    if (mTiltAmount != 0.0f)
        for (std::size_t i = 0; i < w; ++i)
            mTiltGains[i] = std::pow(10.0f, mTiltAmount * 0.05f * std::log2(mColumnCentres[i] / mTiltCenterFrequency));

    const float width = static_cast<float>(w);
    if (log)
    {
        const float span10 = FastLog10(fMax / fMin);
        const auto xOf = [&](float f) { return (width - 1.0f) * FastLog10(f / fMin) / span10; };
        const auto stepOf = [](float f) { return f < 100.0f ? 10.0f : f < 1000.0f ? 100.0f : f < 10000.0f ? 1000.0f : 10000.0f; };
        const auto isDecade = [](float f) { return f == 100.0f || f == 1000.0f || f == 10000.0f; };
        const int count = static_cast<int>(std::floor((fMax - 10000.0f) / 10000.0f)) -
                          static_cast<int>(std::ceil((fMin - 10.0f) / 10.0f)) + 27;
        // The small addition puts the first line strictly past fMin: 20 and 25 Hz both start at
        // 30.
        float f = std::ceil(fMin / 10.0f + 0.000001f) * 10.0f;
        // 100, 1000 and 10000 Hz are skipped by doubling, as the label positions give them
        // highlighted lines of their own.
        if (isDecade(f))
            f *= 2.0f;
        for (int i = 0; i < count; ++i)
        {
            const float step = stepOf(f);
            const float multiple = std::round(f / step);
            mLinePositions.push_back(xOf(f));
            // Multiples 8 and 9, such as 800 and 900 Hz, stand just left of a decade label, so
            // their lines are shortened to keep out of its text.
            mLineShortened.push_back(multiple == 8.0f || multiple == 9.0f ? 1.0f : 0.0f);
            f += step;
            if (isDecade(f))
                f *= 2.0f;
        }
        for (float label : {100.0f, 1000.0f, 10000.0f})
        {
            mLabelPositions.push_back(xOf(label));
            mLabelTexts.push_back(FrequencyText(label));
        }
    }
    else
    {
        // Counts whole kilohertz: from 1 to 22050 Hz there are 22, of which 5, 10, 15 and 20 are
        // labelled and the other 18 become plain lines.
        const int d = static_cast<int>(std::floor(fMax / 1000.0f)) - static_cast<int>(std::floor(fMin / 1000.0f));
        const int labels = d / 5;
        const auto xOf = [&](float f) { return (f - fMin) * width / (fMax - fMin); };
        for (int i = 1; i <= labels; ++i)
        {
            mLabelPositions.push_back(xOf(5000.0f * static_cast<float>(i)));
            mLabelTexts.push_back(std::to_string(5 * i) + "kHz");
        }
        for (int k = 1, made = 0; made < d - labels; ++k)
        {
            if (k % 5 == 0)
                continue;
            mLinePositions.push_back(xOf(1000.0f * static_cast<float>(k)));
            mLineShortened.push_back(0.0f);
            ++made;
        }
    }
}

// Places a frequency on the axis of the column centres: the lowest one gives 0, the highest usable
// one the last column. Frequencies outside that range aren't clamped, and on the logarithmic axis
// f must be above 0.
float Spectrum::FrequencyToX(float f) const
{
    const float top = std::min(mSampleRate / 2.0f - std::ceil(mBinWidth), mMaxFrequency);
    const float last = static_cast<float>(mColumns) - 1.0f;
    if (mFrequencyAxis == 1)
        return last * FastLog10(f / mMinFrequency) / FastLog10(top / mMinFrequency);
    return last * (f - mMinFrequency) / (top - mMinFrequency);
}

bool Spectrum::PullStreams()
{
    const uint64_t n = mFftSize;
    if (mSampleRate <= 0.0f || n < 2 || mFftInput.size() != n)
        return false;
    bool done = false;
    for (std::size_t s = 0; s < mStreams.size(); ++s)
    {
        SampleHistoryBuffer* source = mStreams[s];
        if (source == nullptr)
            continue;
        std::vector<float>& input = mInput[s];
        std::vector<float>& overlap = mOverlap[s];
        uint64_t& fill = mFillCount[s];
        // Drains the stream, so one timer tick may analyse several frames. A partly filled window
        // stays in mInput until the next call, with fill counting its samples.
        while (source->Available() > 0)
        {
            const std::size_t wanted = static_cast<std::size_t>(n - std::min(fill, n));
            const std::size_t read = wanted > 0 ? source->ReadLocked(input.data() + fill, wanted) : 0;
            fill += read;
            if (fill >= n)
            {
                // Saved before windowing, which overwrites the input, because the next frame must
                // start from untouched samples. With 16384 samples and a hop of 8192, frames cover
                // samples 0 to 16383, then 8192 to 24575.
                std::copy(input.begin() + static_cast<std::ptrdiff_t>(mHopSize),
                          input.begin() + static_cast<std::ptrdiff_t>(n), overlap.begin());
                float sum = 0.0f;
                for (uint64_t i = 0; i < n; ++i)
                {
                    input[i] *= mWindow[i];
                    sum += input[i];
                }
                // A sum of exactly 0 is taken as silence and needs no FFT. Hidden streams skip the
                // analysis but still use up their samples, so they are current when shown again.
                if (sum != 0.0f && mDisplayed[s])
                {
                    std::copy(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(n), mFftInput.begin());
                    AnalyseFrame(s);
                    mHasData[s] = true;
                }
                else if (mDisplayed[s])
                {
                    bool any = false;
                    for (std::size_t i = 0; i < mMagnitudes[s].size(); ++i)
                    {
                        // Silence lets the old average decay. Once no column is above kSilenceDb,
                        // the stream counts as having no data and the overlay leaves it out.
                        mMagnitudes[s][i] = FlushTiny(mMagnitudes[s][i] * (1.0f - mSmoothing));
                        mLevelsDb[s][i] = ToDb(mMagnitudes[s][i]);
                        any = any || mLevelsDb[s][i] > kSilenceDb;
                    }
                    mHasData[s] = any;
                }
                // The saved tail becomes the start of the next window, so only one hop of new
                // samples is needed to fill it.
                std::copy(overlap.begin(), overlap.end(), input.begin());
                fill -= mHopSize;
                std::fill(input.begin() + static_cast<std::ptrdiff_t>(n), input.end(), 0.0f);
                done = true;
            }
            fill %= n;
            if (read == 0 && wanted > 0)
                break; // the stream is busy being replaced
        }
    }
    return done;
}

void Spectrum::AnalyseFrame(std::size_t s)
{
    const uint64_t n = mFftSize;
    mFft.Forward(mFftInput.data(), mFftOutput.data());
    const std::size_t bins = mBinMagnitudes.size();
    for (std::size_t k = 0; k < bins; ++k)
    {
        const float re = mFftOutput[2 * k];
        const float im = mFftOutput[2 * k + 1];
        mBinMagnitudes[k] = std::sqrt(re * re + im * im);
    }
    if (bins == 0)
        return;
    const auto interpolated = [&](float position)
    {
        // position is in bins: 2.25 lies a quarter of the way from bin 2 to bin 3. Both indices
        // stop at the last bin, so nothing is read beyond it.
        const std::size_t i = std::min(static_cast<std::size_t>(std::max(position, 0.0f)), bins - 1);
        const std::size_t j = std::min(i + 1, bins - 1);
        const float x = position - static_cast<float>(i);
        return mBinMagnitudes[i] + (mBinMagnitudes[j] - mBinMagnitudes[i]) * x;
    };
    // Scales a bin magnitude to a linear level: with 16384 samples and a window gain of about 2, a
    // magnitude of 4096 becomes about 1, or 0 dB.
    const float scale = mWindowGain / static_cast<float>(n / 2);
    const bool tilt = mTiltAmount != 0.0f;
    std::vector<float>& magnitudes = mMagnitudes[s];
    std::vector<float>& levels = mLevelsDb[s];
    const std::size_t columns = std::min({mColumns, magnitudes.size(), mColumnEdges.size() - 1});
    for (std::size_t i = 0; i < columns; ++i)
    {
        const float a = mColumnEdges[i] / mBinWidth;
        const float b = mColumnEdges[i + 1] / mBinWidth;
        // A column shows its highest point, so a narrow peak isn't averaged away. From 10.5 to
        // 14.2 that is the largest of both interpolated ends and bins 11 to 14. From 2.2 to 2.6
        // there is no whole bin between, and the ends alone decide.
        float value = std::max(interpolated(a), interpolated(b));
        const std::size_t from = static_cast<std::size_t>(std::max(a, 0.0f)) + 1;
        const std::size_t to = std::min(static_cast<std::size_t>(std::max(b, 0.0f)), bins - 1);
        for (std::size_t k = from; k <= to; ++k)
            value = std::max(value, mBinMagnitudes[k]);
        if (tilt)
            value *= mTiltGains[i];
        // Moves the average part of the way: with a smoothing of 0.27, a jump from 0 to 1 reaches
        // 0.27 after one frame and 0.47 after two.
        magnitudes[i] = FlushTiny(magnitudes[i] + mSmoothing * (scale * value - magnitudes[i]));
        levels[i] = ToDb(magnitudes[i]);
    }
}

// Until auto scaling has seen a level, this and GridBottom return a fixed span of 40 dB, which
// gives the grid finite numbers to divide by. Otherwise they keep to the same limits, 36 and -280
// dB, that BuildCurve sets for an automatic range.
float Spectrum::GridTop() const
{
    if (mMaxDb == -FLT_MAX || mMinDb == FLT_MAX)
        return -180.0f;
    return std::min(mMaxDb, 36.0f);
}

float Spectrum::GridBottom() const
{
    if (mMaxDb == -FLT_MAX || mMinDb == FLT_MAX)
        return -220.0f;
    return std::max(mMinDb, -280.0f);
}

void Spectrum::PaintBackground(juce::Graphics& g)
{
    const juce::Font font = GetCurrentFont();
    const float fh = font.getHeight();
    const auto height = static_cast<float>(getHeight());
    g.setFont(font);
    if (mShowFrequencyLabels)
    {
        g.setColour(mGridHighlightColour);
        for (std::size_t i = 0; i < mLabelPositions.size(); ++i)
        {
            const int x = Trunc(mLabelPositions[i] - 50.0f);
            if (mFrequencyLabelsOnTop)
                g.drawText(mLabelTexts[i], x, 0, 100, Trunc(fh), juce::Justification::centred, false);
            else
                g.drawText(mLabelTexts[i], x, Trunc(height - 0.8f * fh), 100, Trunc(fh),
                           juce::Justification::centredBottom, false);
        }
    }
    if (mDisplayMode != 1 && mShowAmplitudeLabels)
    {
        g.setColour(mGridHighlightColour);
        const float top = GridTop();
        const float bottom = GridBottom();
        const int itop = Trunc(top);
        const int ibottom = Trunc(bottom);
        // Starts at a multiple of the interval: a top of 30 with an interval of 12 gives 24. The
        // remainder of a negative number is negative, so a top of -20 gives -12, which lies above
        // the top and is dropped by the test on y.
        for (int m = itop - itop % mDbLinesInterval; m > ibottom; m -= mDbLinesInterval)
        {
            if (m == itop || m == ibottom)
                continue;
            // Distance from the top: with 0 to -160 dB over 320 px, -24 dB lies at 48.
            float y = (top - static_cast<float>(m)) / (top - bottom) * height;
            if (!(y > 1.1f * fh))
                continue;
            y -= 0.5f * fh;
            const int boxY = mFlipCurve ? Trunc(height - y - fh) : Trunc(y);
            g.drawText(std::to_string(m) + "dB", 0, boxY, Trunc(3.0f * fh), Trunc(fh),
                       juce::Justification::centredRight, false);
        }
    }
}

void Spectrum::Rect(float x0, float y0, float x1, float y1, juce::Colour colour)
{
    GLDrawing::Batch rect;
    rect.mMode = GL_QUADS;
    rect.mColours = {colour};
    rect.mVertices = {x0, y0, x1, y0, x1, y1, x0, y1};
    GLDrawing::Emit(rect);
}

void Spectrum::PaintOpenGLOverlay()
{
    GLRenderContext* context = GetRenderContext();
    if (!GLDrawing::CanDrawOverlay(context))
        return;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float s = GetRenderScale();
    const float fh = GetCurrentFont().getHeight();
    // Shaded columns, fills and fades carry their level in their alpha.
    GLDrawing::SetOverlayProjection(0.0, width, 0.0, height, -1.0, 1.0, true);
    const auto columns = static_cast<float>(mColumns);
    if (mDisplayMode != 1)
    {
        // Lines start past the amplitude text, whose boxes in PaintBackground are 3 font heights
        // wide.
        const float t = mShowAmplitudeLabels ? 3.2f * fh : 0.0f;
        const float top = GridTop();
        const float bottom = GridBottom();
        const int itop = Trunc(top);
        const int ibottom = Trunc(bottom);
        for (int m = itop - itop % mDbLinesInterval; m > ibottom; m -= mDbLinesInterval)
        {
            const float y = (static_cast<float>(m) - bottom) / (top - bottom) * height;
            if (!(height - y > 1.1f * fh))
                continue;
            if (mFlipCurve)
                Rect(t, height - y, columns, height - y - s, mGridColour);
            else
                Rect(t, y, columns, y + s, mGridColour);
        }
    }
    const float f = mShowFrequencyLabels ? fh : 0.0f;
    for (std::size_t i = 0; i < mLinePositions.size(); ++i)
    {
        const float x = mLinePositions[i];
        const float shortened = mLineShortened[i] * f;
        if (mFrequencyLabelsOnTop)
            Rect(x, 0.0f, x + s, height - shortened, mGridColour);
        else
            Rect(x, shortened, x + s, height, mGridColour);
    }
    for (float x : mLabelPositions)
    {
        if (mFrequencyLabelsOnTop)
            Rect(x, 0.0f, x + 2.0f * s, height - f, mGridHighlightColour);
        else
            Rect(x, f, x + 2.0f * s, height, mGridHighlightColour);
    }
    // Only the curves get the upside-down projection. The grid was mirrored line by line above, so
    // it has to be drawn before this.
    if (mFlipCurve)
        GLDrawing::Call("ortho flipped", [width, height] {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
            glMatrixMode(GL_MODELVIEW);
        });
    for (std::size_t k = 0; k < mStreams.size(); ++k)
    {
        // Skips streams that are silent, hidden or not yet laid out for the current width.
        if (!mHasData[k] || !mDisplayed[k] || mLevelsDb[k].size() != mColumns)
            continue;
        BuildCurve(k);
        const juce::Colour colour = mSpectrumColours[k];
        switch (mDisplayMode)
        {
        case 0:
            GLDrawing::DrawVertexArray(mStrips[k], GL_TRIANGLE_STRIP, colour);
            break;
        case 1:
            DrawGradientColumns(k);
            break;
        case 2:
        case 4:
            // The callback paints the full widget area and the polygon limits where it shows. In
            // mode 4 the outline follows, so that it lies on top of the fill.
            GLDrawing::FillPolygonThroughStencil(mPolygons[k],
                                                 [this, colour, width, height] { Rect(0.0f, 0.0f, width, height, colour); });
            if (mDisplayMode == 4)
                GLDrawing::DrawVertexArray(mStrips[k], GL_TRIANGLE_STRIP, mOutlineColours[k]);
            break;
        case 3:
            GLDrawing::FillPolygonThroughStencil(mPolygons[k], [this, k] { DrawGradientColumns(k); });
            break;
        default:
            break;
        }
    }
}

void Spectrum::BuildCurve(std::size_t s)
{
    const std::vector<float>& v = mLevelsDb[s];
    auto& points = mCurvePoints[s];
    auto& alphas = mAlphaPoints[s];
    const std::size_t w = std::min({v.size(), points.size(), alphas.size()});
    const auto height = static_cast<float>(getHeight());
    for (std::size_t j = 0; j < w; ++j)
    {
        // The automatic range only widens here; mouseDown resets it. The grid is drawn earlier in
        // the same paint, so it shows a wider range one paint later.
        if (mDbAutoScale)
        {
            mMinDb = std::max(std::min(mMinDb, v[j]), -280.0f);
            mMaxDb = std::min(std::max(mMaxDb, v[j]), 36.0f);
        }
        points[j] = {static_cast<float>(j), v[j]};
        alphas[j] = {static_cast<float>(j), v[j]};
    }
    const float range = mMaxDb - mMinDb;
    if (mDisplayMode != 1)
        for (std::size_t j = 0; j < w; ++j)
        {
            const float c = mClipCurve ? std::clamp(v[j], mMinDb, mMaxDb) : v[j];
            // With -160 to 0 dB over 320 px, -40 dB comes to 120 / 160 * 320 = 240. Gradient mode
            // needs no heights and leaves the points in dB.
            points[j].y = (c - mMinDb) / range * height;
        }
    if (mDisplayMode == 0 || mDisplayMode == 4)
        GLDrawing::BuildThickLineStrip(points, mStrips[s], GetRenderScale() * mCurveThickness);
    if (mDisplayMode >= 2)
    {
        GLDrawing::FloatArray& polygon = mPolygons[s];
        polygon.clear();
        for (std::size_t j = 0; j < w; ++j)
        {
            polygon.push_back(points[j].x);
            polygon.push_back(points[j].y);
        }
        // Closes the shape along the baseline, from the bottom right corner back to the bottom
        // left.
        polygon.insert(polygon.end(), {static_cast<float>(w), 0.0f, 0.0f, 0.0f});
    }
    if (mDisplayMode == 1 || mDisplayMode == 3)
    {
        const float e = std::exp(mAlphaMappingOrder) - 1.0f;
        for (std::size_t j = 0; j < w; ++j)
        {
            float a = (std::clamp(v[j], mMinDb, mMaxDb) - mMinDb) / range;
            // The exponential mapping keeps 0 and 1 and, for a positive order, lowers what lies
            // between, so quiet parts fade: with order 4, 0.5 becomes (7.39 - 1) / (54.6 - 1) =
            // 0.12.
            if (mExpAlphaMapping)
                a = (std::exp(mAlphaMappingOrder * a) - 1.0f) / e;
            alphas[j].y = a;
        }
    }
}

void Spectrum::DrawGradientColumns(std::size_t s)
{
    const auto height = static_cast<float>(getHeight());
    const juce::Colour base = mSpectrumColours[s];
    // The batch is a member so that its storage is reused between streams and paints, which is why
    // it has to be emptied first.
    GLDrawing::Batch& batch = mColumnsBatch;
    batch.mMode = GL_QUADS;
    batch.mVertices.clear();
    batch.mColours.clear();
    for (const auto& p : mAlphaPoints[s])
    {
        // A level of 0.5 rounds to alpha 128. Levels at or beyond the ends are handled apart, so
        // the conversion can't overflow a byte.
        const juce::uint8 alpha =
            p.y <= 0.0f ? 0 : p.y >= 1.0f ? 255 : static_cast<juce::uint8>(std::lround(p.y * 255.0f));
        const juce::Colour colour = base.withAlpha(alpha);
        // A full-height quad one pixel wide; the level shows only in its alpha, which has replaced
        // that of the stream's colour.
        batch.mVertices.insert(batch.mVertices.end(), {p.x, 0.0f, p.x + 1.0f, 0.0f, p.x + 1.0f, height, p.x, height});
        batch.mColours.insert(batch.mColours.end(), {colour, colour, colour, colour});
    }
    GLDrawing::Emit(batch);
}
}
