/*
 * Draws response curves in decibels, one value per pixel column, over the spectrum of the base
 * class. In feedback mode the curves arrive as data blocks through UpdateViewFromModel. In the two
 * forced modes a parameter change only marks the response dirty, and timerCallback computes it
 * from the band parameters while the widget is on screen. PaintOpenGLOverlay turns mResponses into
 * points, then draws curves, fills and handles. Dragging a handle writes the band parameters, with
 * the edits and the undo step held open until EndGesture. Create builds the widget and then calls
 * InitFromAttributes.
 */
#include "vezivarozedora/src/widgets/EQSpectrum.h"

#include "basictools/CException.h"
#include "basictools/TextNumbers.h"
#include "basictools/math/mapping/MappingDescriptor.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/ScopedUndoStep.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
using namespace juce::gl;
namespace Utils = UIBuilderUtils;

namespace
{
// The order is a contract: a name's index here is its index in mEqParams. ComputeEqResponse reads
// those slots by number, and HandleParams takes three in a row per handle.
const char* const kEqNames[9] = {"Low Shelf Frequency",  "Low Shelf Gain",  "Low Shelf Curve",
                                 "Bell Frequency",       "Bell Gain",       "Bell Q",
                                 "High Shelf Frequency", "High Shelf Gain", "High Shelf Curve"};
// Frequency and resonance alternate, so each filter handle owns two neighbouring slots of
// mFilterParams.
const char* const kFilterNames[4] = {"Low Pass Frequency", "Low Pass Resonance", "High Pass Frequency",
                                     "High Pass Resonance"};
constexpr std::size_t kStreamNameLength = 15; // "Spectrum Stream"

std::vector<int32_t> Concat(const std::vector<int32_t>& a, const std::vector<int32_t>& b, int32_t c,
                            const std::vector<int32_t>& d)
{
    std::vector<int32_t> all = a;
    all.insert(all.end(), b.begin(), b.end());
    // An id of -1 means there is no width parameter to bind.
    if (c != -1)
        all.push_back(c);
    all.insert(all.end(), d.begin(), d.end());
    return all;
}

// The exponential taper (e^(order x) - 1) / (e^order - 1) of x clamped to 0 .. 1.
float Taper(float x, float order)
{
    x = std::clamp(x, 0.0f, 1.0f);
    // For order 5, x = 0.5 gives about 0.076, so the lower half of the range is spread finely. An
    // order of 0 would divide by zero.
    return (std::exp(order * x) - 1.0f) / (std::exp(order) - 1.0f);
}

// "i,j" as the 0-based pair (i - 1, j - 1); the integer conversion's errors pass through.
std::pair<uint64_t, uint64_t> ParsePair(const std::string& text)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        throw std::invalid_argument("fill pair \"" + text + "\" needs two numbers joined by \",\"");
    // "2,3" becomes (1, 2). All the text after the first comma goes into the second conversion.
    const int i = StringToInt(text.substr(0, comma));
    const int j = StringToInt(text.substr(comma + 1));
    // Tested before the subtraction, since 0 - 1 would turn into a huge unsigned index. The upper
    // end is not known here; PaintOpenGLOverlay skips pairs beyond the last curve.
    if (i < 1 || j < 1)
        throw std::out_of_range("fill pair \"" + text + "\" names curves from 1");
    return {static_cast<uint64_t>(i - 1), static_cast<uint64_t>(j - 1)};
}
}

EQSpectrum::EQSpectrum(const std::string& name, IParameterControllerGenerator* generator, Mode mode,
                       const std::vector<int32_t>& streams, const std::vector<int32_t>& curves, int32_t widthParam,
                       const std::vector<int32_t>& bandParams)
    : Spectrum(name, generator, streams, Concat(streams, curves, widthParam, bandParams), 4.0f), mMode(mode),
      mFeedbackParams(mode == kFeedback ? curves : std::vector<int32_t>{-1}), mWidthParam(widthParam)
{
    // The smaller count bounds the copy on both sides: no read past a short list and no write past
    // the nine slots.
    if (mode == kForcedEq)
        std::copy_n(bandParams.begin(), std::min<std::size_t>(bandParams.size(), 9), mEqParams.begin());
    if (mode == kForcedFilter)
        std::copy_n(bandParams.begin(), std::min<std::size_t>(bandParams.size(), 4), mFilterParams.begin());
    // The per-curve vectors below share this length, and later code checks an index against one of
    // them before using it on the others. A forced mode has one curve, with -1 in place of a
    // feedback parameter.
    const std::size_t n = mFeedbackParams.size();
    mResponses.assign(n, {});
    mVertexBuffers.assign(n, {});
    mPoints.assign(n, {});
    mCurveColours.assign(n, juce::Colour(0xFFFFE4C4u));
    mShown.assign(n, true);
    mValid.assign(n, true);
    mThicknesses.assign(n, 4.0f);
    mCurveFades.assign(n, {});

    // Slots count curves from 1. With three curves, 2 gives index 1, while 0 and 4 both give 3,
    // the vector's size, which the callers take as no curve.
    const auto curveIndex = [this](int k) {
        return k >= 1 && static_cast<std::size_t>(k) <= mResponses.size() ? static_cast<std::size_t>(k - 1)
                                                                            : mResponses.size();
    };
    RegisterSlot<e_void_int_int>("DisplayFilter", [this, curveIndex](int k, int show) {
        const std::size_t c = curveIndex(k);
        if (c < mResponses.size())
        {
            mShown[c] = show > 0;
            // Feedback curves fade in when shown and vanish at once when hidden. The forced modes
            // follow the flag alone.
            if (mMode == kFeedback)
            {
                if (show > 0)
                    mCurveFades[c].StartTowards(mCurveColours[c]);
                else
                    mCurveFades[c].SetAtOnce(mCurveColours[c].withAlpha(static_cast<juce::uint8>(0)));
            }
        }
        repaint();
    });
    // The remaining slots exist in feedback mode only.
    if (mode != kFeedback)
        return;
    RegisterSlot<e_void_int>("SetFilterMindB", [this](int v) {
        mFilterMinDb = static_cast<float>(v);
        repaint();
    });
    RegisterSlot<e_void_int>("SetFilterMaxdB", [this](int v) {
        mFilterMaxDb = static_cast<float>(v);
        repaint();
    });
    RegisterSlot<e_void_string_int>("FillBetweenFilters", [this](const std::string& pair, int add) {
        try
        {
            FillBetweenFilters(pair, add);
        }
        catch (const std::exception& error)
        {
            // A slot has no caller to report to: the pair is ignored.
            juce::ignoreUnused(error);
        }
        repaint();
    });
    RegisterSlot<e_void_string>("SetFillBetweenFiltersColor", [this](const std::string& text) {
        mFillColour = VColour::ParseHexColour(text);
        mFillFade.StartTowards(mFillColour);
        repaint();
    });
    RegisterSlot<e_void_string_int>("SetFilterColor", [this, curveIndex](const std::string& text, int k) {
        const std::size_t c = curveIndex(k);
        if (c < mResponses.size())
        {
            mCurveColours[c] = VColour::ParseHexColour(text);
            mCurveFades[c].StartTowards(mCurveColours[c]);
        }
        repaint();
    });
}

EQSpectrum::~EQSpectrum()
{
    // Closes a drag that is still open when the widget goes away. It has to happen here, while the
    // base class can still supply the controllers.
    EndGesture();
}

std::unique_ptr<SmartComponent> EQSpectrum::Create(const WidgetRequest& request)
{
    const std::string& name = request.mComponentName;
    XMLReadContext& context = request.mContext;
    const Node* node = request.mElement;
    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(request.mElement, name, context);
    const std::vector<int32_t>& ids = parameters.mIds;
    const std::vector<std::string>& names = parameters.mNames;
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    // The default of -1 marks a missing count, so that 0 remains a value one can give.
    const int n = Utils::GetAttribute<int>("nb-spectrum-streams", node, style, -1, context.mNumericConstants, INT_MAX);
    const std::string type = Utils::GetAttribute("filter-curve-type", node, style, "", context.mTextConstants);
    // Null, and not an exception, reports a curve type this class does not draw.
    if (type != "feedback" && type != "force-eq" && type != "force-filter")
        return nullptr;
    if (n < 0)
        throw std::length_error(name + ": nb-spectrum-streams must be given");
    const auto streamCount = static_cast<std::size_t>(n);
    std::unique_ptr<EQSpectrum> widget;
    if (type == "feedback")
    {
        const int f = Utils::GetAttribute<int>("nb-filter-feedbacks", node, style, -1, context.mNumericConstants, INT_MAX);
        if (f < 0)
            throw std::length_error(name + ": nb-filter-feedbacks must be given");
        const auto curveCount = static_cast<std::size_t>(f);
        // The ids come as streams, then curves, with the width parameter last. Two streams and
        // three curves need at least six ids: 0 and 1 are streams, 2 to 4 curves, and the last one
        // is the width.
        if (ids.size() < streamCount + curveCount + 1)
            VELMORA_THROW(name + ": not enough stream/feedback parameters provided. nb-spectrum-streams = " +
                          std::to_string(n) + " . nb-filter-feedbacks = " + std::to_string(f));
        const std::vector<int32_t> streams(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(streamCount));
        const std::vector<int32_t> curves(ids.begin() + static_cast<std::ptrdiff_t>(streamCount),
                                          ids.begin() + static_cast<std::ptrdiff_t>(streamCount + curveCount));
        widget = std::make_unique<EQSpectrum>(name, &request.mBuilder, kFeedback, streams, curves, ids.back(),
                                              std::vector<int32_t>{});
    }
    else
    {
        const bool eq = type == "force-eq";
        const std::size_t bandCount = eq ? 9 : 4;
        if (ids.size() < streamCount + bandCount)
            VELMORA_THROW(name + (eq ? ": not enough spectrum stream + force EQ parameters provided."
                                     : ": not enough spectrum stream + force Filter parameters provided."));
        // Names and ids are read by the same index below, so their lengths must agree.
        if (names.size() != ids.size())
            VELMORA_THROW(name + ": Each parameter must be named.");
        // In the forced modes the name decides the place, so the ids may come in any order. -1
        // marks a slot not yet given: a stream left so is an error further down, while a band left
        // so reads as 0 in Plain and Normalized.
        std::vector<int32_t> streams(streamCount, -1);
        std::vector<int32_t> bands(bandCount, -1);
        const char* const* bandNames = eq ? kEqNames : kFilterNames;
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            const std::string& entry = names[i];
            const auto band = std::find(bandNames, bandNames + bandCount, entry);
            if (band != bandNames + bandCount)
            {
                bands[static_cast<std::size_t>(band - bandNames)] = ids[i];
                continue;
            }
            int k = 0;
            // "Spectrum Stream 2" has its number at offset 16, one past the prefix and its
            // separator. The length test keeps substr from starting beyond the end.
            bool stream = entry.size() >= kStreamNameLength + 1 && entry.compare(0, kStreamNameLength, "Spectrum Stream") == 0;
            if (stream)
            {
                try
                {
                    // A text that is no number, or one too large for int, makes stoi throw; the
                    // entry is then rejected like any other unknown name.
                    k = std::stoi(entry.substr(kStreamNameLength + 1));
                }
                catch (const std::exception&)
                {
                    stream = false;
                }
            }
            // A stream number outside 1 .. N names no stream either.
            if (!stream || k < 1 || k > n)
                VELMORA_THROW(name + ": unknown parameter for force-eq mode.");
            streams[static_cast<std::size_t>(k - 1)] = ids[i];
        }
        for (std::size_t s = 0; s < streams.size(); ++s)
            if (streams[s] == -1)
                VELMORA_THROW(name + ": Spectrum Stream " + std::to_string(s + 1) + " is not given.");
        widget = std::make_unique<EQSpectrum>(name, &request.mBuilder, eq ? kForcedEq : kForcedFilter, streams,
                                              std::vector<int32_t>{}, -1, bands);
    }
    // The spectrum part sizes its streams by this count and pulls only once all are bound: in
    // feedback mode too it is the N streams, not every id (the curves and the width would be
    // streams that never get a source, and the spectrum would never be analysed).
    widget->InitFromAttributes(node, name, streamCount, context);
    return widget;
}

void EQSpectrum::InitFromAttributes(const Node* node, const std::string& name, uint64_t streamCount,
                                    XMLReadContext& context)
{
    Spectrum::InitFromAttributes(node, name, streamCount, context);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    const juce::Colour fallback(0xFFFFE4C4u);
    const std::size_t n = mResponses.size();
    const float thickness = Utils::GetAttribute<float>("filter-curve-thickness", node, style, 4.0f, numbers, FLT_MAX);
    // A single curve reads the plain attribute names. Several curves read "filter-color-1",
    // "filter-color-2" and so on.
    if (n == 1)
    {
        mCurveColours[0] = VColour::GetColourAttributeOr("filter-color", node, style, fallback, context);
        mThicknesses[0] = thickness;
    }
    else
        for (std::size_t k = 0; k < n; ++k)
        {
            const std::string suffix = std::string("-").append(std::to_string(k + 1));
            mCurveColours[k] = VColour::GetColourAttributeOr("filter-color" + suffix, node, style, fallback, context);
            const Utils::Attribute* own = Utils::FindAttribute("filter-curve-thickness" + suffix, node, nullptr);
            // A curve's own thickness is looked up on the element alone and read as a plain
            // number; without one, the common thickness applies.
            mThicknesses[k] = own != nullptr ? StringToFloat(own->value()) : thickness;
        }
    mRightClickControl = Utils::GetAttribute<bool>("enable-right-click-control", node, style, false, numbers, true);
    mFilterMinDb = Utils::GetAttribute<float>("filter-min-db", node, style, -30.0f, numbers, FLT_MAX);
    mFilterMaxDb = Utils::GetAttribute<float>("filter-max-db", node, style, 20.0f, numbers, FLT_MAX);
    mLegendColour = VColour::GetColourAttributeOr("filter-legend-color", node, style, fallback, context);
    mFillColour = VColour::GetColourAttributeOr("fill-between-filters-color", node, style, fallback, context);
    const float fade = Utils::GetAttribute<float>("fill-between-filters-fadein", node, style, 0.0f, numbers, FLT_MAX);
    // A malformed pair throws out of the initialisation here, whereas the slot ignores it.
    if (const Utils::Attribute* pair = Utils::FindAttribute("fill-between-filters", node, nullptr))
        mFillPairs.push_back(ParsePair(pair->value()));
    // A fade time becomes a number of steps: 500 with a pull period of 20 gives 25. The minimum of
    // 1 keeps the count from being zero when no fade is asked for.
    const float steps = std::max(fade / static_cast<float>(mPullPeriodMs), 1.0f);
    for (ColourFade* f : [this] {
             std::vector<ColourFade*> all{&mFillFade};
             for (ColourFade& c : mCurveFades)
                 all.push_back(&c);
             return all;
         }())
    {
        // The fill and the curves share one speed and easing. Their configured colours are applied
        // in LayoutChildren.
        f->mStepCount = steps;
        f->mEasing = ColourFade::kEaseInQuad;
        // A copy is passed, so that the argument is not the fade's own field.
        f->SetAtOnce(juce::Colour(f->mTarget));
    }
}

IParameterController* EQSpectrum::Param(int32_t id)
{
    // An unset band id must not fall back to the first binding (a stream).
    return id >= 0 ? GetController(id) : nullptr;
}

float EQSpectrum::Normalized(int32_t id)
{
    // An unbound parameter reads as 0, here and in Plain.
    IParameterController* c = Param(id);
    return c != nullptr ? c->GetNormalizedValue() : 0.0f;
}

float EQSpectrum::Plain(int32_t id)
{
    IParameterController* c = Param(id);
    return c != nullptr ? c->GetValueMapping().ToPlain(c->GetNormalizedValue()) : 0.0f;
}

void EQSpectrum::SetNormalized(int32_t id, float value)
{
    // The clamp lets mouseDrag pass positions beyond the edges. An unbound id is dropped without
    // an error.
    if (Param(id) != nullptr)
        SetParamNormalizedValue(id, std::clamp(value, 0.0f, 1.0f), true);
}

void EQSpectrum::ResetParam(int32_t id)
{
    IParameterController* c = Param(id);
    // A parameter that refuses a reset keeps its value.
    if (c != nullptr && c->CanResetToDefault())
        SetParamNormalizedValue(id, c->GetDefaultValue(), true);
}

void EQSpectrum::LayoutChildren()
{
    Spectrum::LayoutChildren();
    const int width = std::max(getWidth(), 0);
    // The width goes out through a parameter because the overlay draws a feedback curve only if it
    // has exactly one value per column.
    if (mMode == kFeedback)
        if (IParameterController* c = Param(mWidthParam))
            SetParamNormalizedValue(mWidthParam, c->GetValueMapping().ToNormalized(static_cast<float>(width)), false);
    for (std::size_t k = 0; k < mPoints.size(); ++k)
    {
        mPoints[k].assign(static_cast<std::size_t>(width), {});
        mVertexBuffers[k].reserve(4 * static_cast<std::size_t>(width) + 8);
    }
    // A fill quad takes eight numbers, an x and a y for each of four corners, and there are fewer
    // quads than columns. Reserving here avoids growing the buffer while painting.
    mFillBatchVertices.reserve(8 * static_cast<std::size_t>(width));
    // Columns now stand for other frequencies, so the computed curve has to be made again.
    if (mMode != kFeedback)
        mResponseDirty = true;
    // A resize ends running fades at their final colour. Without pairs the fill goes to
    // transparent, so that the first pair added can fade in.
    for (std::size_t k = 0; k < mCurveFades.size(); ++k)
        mCurveFades[k].SetAtOnce(mCurveColours[k]);
    mFillFade.SetAtOnce(mFillPairs.empty() ? mFillColour.withAlpha(static_cast<juce::uint8>(0)) : mFillColour);
}

void EQSpectrum::UpdateViewFromModel(int32_t paramId)
{
    if ((mMode == kForcedEq && std::find(mEqParams.begin(), mEqParams.end(), paramId) != mEqParams.end()) ||
        (mMode == kForcedFilter && std::find(mFilterParams.begin(), mFilterParams.end(), paramId) != mFilterParams.end()))
    {
        // Only marked here: several changes between two timer ticks then cost one computation.
        mResponseDirty = true;
        return;
    }
    if (mMode == kFeedback && paramId >= 0)
    {
        const auto found = std::find(mFeedbackParams.begin(), mFeedbackParams.end(), paramId);
        if (found != mFeedbackParams.end())
        {
            const auto k = static_cast<std::size_t>(found - mFeedbackParams.begin());
            IParameterController* c = Param(paramId);
            const IParameterController::DataBlock data = c != nullptr ? c->GetValueData() : IParameterController::DataBlock{};
            // The block is raw bytes read as 4-byte floats; a remainder of less than four bytes is
            // dropped. A missing controller or block gives an empty curve.
            const std::size_t count = data.mData != nullptr ? data.mSize / 4 : 0;
            std::vector<float>& response = mResponses[k];
            response.resize(count);
            // Copied as bytes, so the source need not be aligned for floats.
            if (count > 0)
                std::memcpy(response.data(), data.mData, count * 4);
            float sum = 0.0f;
            for (float v : response)
                sum += v;
            // A curve is drawn only if its mean stays below 60 dB. An empty curve fails because 0
            // < 0 is false, and one NaN makes the sum NaN, so the comparison fails as well.
            mValid[k] = sum < 60.0f * static_cast<float>(count);
            if (mShown[k])
                repaint();
            return;
        }
    }
    Spectrum::UpdateViewFromModel(paramId);
}

void EQSpectrum::timerCallback()
{
    Spectrum::timerCallback();
    // While the widget is off screen the flag stays set, and the work is done at the first tick
    // after it appears.
    if (!mResponseDirty || !IsOnScreen())
        return;
    if (mMode == kForcedEq)
        ComputeEqResponse();
    else if (mMode == kForcedFilter)
        ComputeFilterResponse();
    mResponseDirty = false;
}

float EQSpectrum::SectionDb(const EqSection& section, float f)
{
    // Works on squared magnitudes of second-order analogue sections, with w2 the squared frequency
    // ratio to the corner. Both mFrequency and mQ divide, so neither may be zero.
    const float ratio = f / section.mFrequency;
    const float w2 = ratio * ratio;
    const float j = 1.0f / (section.mQ * section.mQ);
    // This is 10^(gain / 40), so a2 is the linear gain and its square the power gain. At a peak's
    // centre w2 = 1 and num / den is a2 * a2, which returns exactly the gain: +6 dB in, 6 dB out.
    const float a = std::pow(10.0f, 0.025f * section.mGain);
    const float a2 = a * a;
    float num = 1.0f;
    float den = 1.0f;
    switch (section.mKind)
    {
    case kPeak:
        num = j * w2 * a2 + (1.0f - w2) * (1.0f - w2);
        den = j * w2 / a2 + (1.0f - w2) * (1.0f - w2);
        break;
    case kLowShelf:
        // Towards frequency 0 the quotient tends to a2 * a2, the full gain, and far above the
        // corner to 1, or 0 dB. At the corner itself it is a2, half the gain in dB. The high shelf
        // mirrors this.
        num = a2 * ((a - w2) * (a - w2) + a * j * w2);
        den = (1.0f - a * w2) * (1.0f - a * w2) + a * j * w2;
        break;
    case kHighShelf:
        num = a2 * ((1.0f - a * w2) * (1.0f - a * w2) + a * j * w2);
        den = (a - w2) * (a - w2) + a * j * w2;
        break;
    default:
        break;
    }
    // The factor is 10 and not 20 because num and den are already squared.
    return 10.0f * std::log10(num / den);
}

float EQSpectrum::ColumnFrequency(int x) const
{
    // A column outside the table gives 0, so callers clamp where they need a real frequency.
    return x >= 0 && static_cast<std::size_t>(x) < mColumnEdges.size() ? mColumnEdges[static_cast<std::size_t>(x)] : 0.0f;
}

void EQSpectrum::ComputeEqResponse()
{
    const float lowFrequency = Plain(mEqParams[0]);
    const float lowGain = Plain(mEqParams[1]);
    const float lowCurve = Normalized(mEqParams[2]);
    const float highFrequency = Plain(mEqParams[6]);
    const float highGain = Plain(mEqParams[7]);
    const float highCurve = Normalized(mEqParams[8]);
    // Three bands become five sections, as each shelf is joined by a peak at its own frequency
    // that works against it. At curve 0 the shelf has Q 0.4 and the peak 0 dB, which adds nothing;
    // at curve 1 and +10 dB, Q is 0.707 and the peak -9 dB. The bell's Q runs from 0.1 to 12
    // through the taper, with the middle setting near 1.0.
    const EqSection sections[5] = {
        {kLowShelf, lowFrequency, 0.307f * lowCurve + 0.4f, lowGain},
        {kPeak, lowFrequency, 0.70710677f, lowCurve * -0.9f * lowGain},
        {kPeak, Plain(mEqParams[3]), 0.1f + 11.9f * Taper(Normalized(mEqParams[5]), 5.0f), Plain(mEqParams[4])},
        {kHighShelf, highFrequency, 0.307f * highCurve + 0.4f, highGain},
        {kPeak, highFrequency, 0.70710677f, highCurve * -0.9f * highGain},
    };
    std::vector<float>& response = mResponses[0];
    // mPoints has one entry per column once LayoutChildren has run, so the response takes the
    // widget's width from it.
    response.resize(mPoints[0].size());
    for (std::size_t i = 0; i < response.size(); ++i)
    {
        const float f = ColumnFrequency(static_cast<int>(i));
        float sum = 0.0f;
        // Sections in series multiply their gains, which means adding in dB.
        for (const EqSection& section : sections)
            sum += SectionDb(section, f);
        response[i] = sum;
    }
}

void EQSpectrum::ComputeFilterResponse()
{
    const float lowPass = Plain(mFilterParams[0]);
    const float highPass = Plain(mFilterParams[2]);
    const auto damping = [](float r) {
        // Rises from 0 to 1 as r does, fast at first. The damping d falls with it from 2 to about
        // 0.036, so at the corner frequency, where the level is -20 log10(d), the filter goes from
        // -6 dB to about +28.8 dB.
        const float e = (std::exp(-2.26f * std::clamp(r, 0.0f, 1.0f)) - 1.0f) / (std::exp(-2.26f) - 1.0f);
        const float d = (1.0f - e) * 1.9636412f + 0.036358833f;
        return d * d;
    };
    const float d2Low = damping(Normalized(mFilterParams[1]));
    const float d2High = damping(Normalized(mFilterParams[3]));
    IParameterController* lowController = Param(mFilterParams[0]);
    IParameterController* highController = Param(mFilterParams[2]);
    // A low pass at the top of its range, or a high pass at the bottom of its range, counts as
    // switched off and leaves the curve flat. So does one without a controller.
    const bool lowActive = lowController != nullptr && lowPass < lowController->GetValueMapping().GetMaxValue();
    const bool highActive = highController != nullptr && highPass > highController->GetValueMapping().GetMinValue();
    std::vector<float>& response = mResponses[0];
    response.resize(mPoints[0].size());
    for (std::size_t i = 0; i < response.size(); ++i)
    {
        const float f = ColumnFrequency(static_cast<int>(i));
        float value = 0.0f;
        if (lowActive)
        {
            const float w2 = (f / lowPass) * (f / lowPass);
            value += 10.0f * std::log10(1.0f / ((1.0f - w2) * (1.0f - w2) + w2 * d2Low));
        }
        if (highActive)
        {
            const float w2 = (f / highPass) * (f / highPass);
            // The square of w2 on top makes this the high-pass form: the term falls towards low
            // frequencies and tends to 0 dB far above the corner.
            value += 10.0f * std::log10(w2 * w2 / ((1.0f - w2) * (1.0f - w2) + w2 * d2High));
        }
        response[i] = value;
    }
}

void EQSpectrum::FillBetweenFilters(const std::string& text, int add)
{
    const auto pair = ParsePair(text);
    // The order of the two curves does not matter: "1,2" and "2,1" name the same fill.
    const auto same = [&pair](const std::pair<uint64_t, uint64_t>& p) {
        return p == pair || (p.first == pair.second && p.second == pair.first);
    };
    const auto found = std::find_if(mFillPairs.begin(), mFillPairs.end(), same);
    if (add != 0)
    {
        // Adding a pair that is already there leaves the fade alone.
        if (found == mFillPairs.end())
        {
            mFillPairs.push_back(pair);
            mFillFade.StartTowards(mFillColour);
        }
    }
    else if (found != mFillPairs.end())
    {
        mFillPairs.erase(found);
        mFillFade.SetAtOnce(mFillColour.withAlpha(static_cast<juce::uint8>(0)));
    }
}

// The parameters behind a handle are given as horizontal, vertical and right-drag. EQ handle 1
// takes slots 3, 4 and 5; a filter handle has no third one. The -1 entries are harmless to
// callers, since Param returns null for them.
std::array<int32_t, 3> EQSpectrum::HandleParams(int h) const
{
    if (mMode == kForcedEq && h >= 0 && h < 3)
    {
        const auto b = static_cast<std::size_t>(3 * h);
        return {mEqParams[b], mEqParams[b + 1], mEqParams[b + 2]};
    }
    if (mMode == kForcedFilter && h >= 0 && h < 2)
    {
        const auto b = static_cast<std::size_t>(2 * h);
        return {mFilterParams[b], mFilterParams[b + 1], -1};
    }
    return {-1, -1, -1};
}

juce::Point<float> EQSpectrum::GetHandlePosition(int h) const
{
    // The accessors below are not const, though they change nothing for a read.
    auto* self = const_cast<EQSpectrum*>(this);
    const auto height = static_cast<float>(getHeight());
    const std::array<int32_t, 3> params = HandleParams(h);
    // y is measured from the bottom, as in the overlay's projection.
    if (mMode == kForcedEq)
        return {FrequencyToX(self->Plain(params[0])), height * self->Normalized(params[1])};
    // Resonance uses the upper half only: at a height of 200, 0 sits at 100 and 1 at 200.
    if (mMode == kForcedFilter)
        return {FrequencyToX(self->Plain(params[0])), (self->Normalized(params[1]) + 1.0f) * 0.5f * height};
    return {};
}

bool EQSpectrum::IsOverHandle(int h, int px, int py) const
{
    const juce::Point<float> p = GetHandlePosition(h);
    const float dx = static_cast<float>(px) - p.x;
    // The pointer's y counts from the top and the handle's from the bottom, so one has to be
    // turned over.
    const float dy = static_cast<float>(py) - (static_cast<float>(getHeight()) - p.y);
    const float r = 20.0f * GetRenderScale();
    return dx * dx + dy * dy < r * r;
}

int EQSpectrum::FindHandle(int px, int py) const
{
    // Where handles overlap, the lowest index wins.
    for (int h = 0; h < HandleCount(); ++h)
        if (IsOverHandle(h, px, py))
            return h;
    return -1;
}

void EQSpectrum::mouseMove(const juce::MouseEvent& event)
{
    mPointer = event.getPosition();
    // The overlay highlights the handle under the pointer, so each move needs a repaint.
    if (HandleCount() > 0)
        repaint();
}

void EQSpectrum::mouseDown(const juce::MouseEvent& event)
{
    mPointer = event.getPosition();
    // A press may arrive while an earlier gesture is still open; that one is closed first.
    EndGesture();
    mDraggedHandle = FindHandle(mPointer.x, mPointer.y);
    if (mDraggedHandle < 0)
        return;
    // One drag is one host gesture per parameter and one undo step.
    mGestureUndo = std::make_unique<ScopedUndoStep>(GetGenerator(), mMode == kForcedEq ? "EQ band" : "Filter");
    for (int32_t id : HandleParams(mDraggedHandle))
        if (IParameterController* c = Param(id))
        {
            c->BeginEdit();
            // Only parameters whose edit was begun are remembered, so EndGesture ends exactly
            // those.
            mGestureParams.push_back(id);
        }
    repaint();
}

// Safe to repeat: with nothing open it does nothing. The edits end before the undo step is
// released, the reverse of the order in mouseDown.
void EQSpectrum::EndGesture()
{
    for (int32_t id : mGestureParams)
        if (IParameterController* c = Param(id))
            c->EndEdit();
    mGestureParams.clear();
    mGestureUndo.reset();
}

void EQSpectrum::mouseUp(const juce::MouseEvent& event)
{
    mPointer = event.getPosition();
    mDraggedHandle = -1;
    EndGesture();
    repaint();
}

void EQSpectrum::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled() || mDraggedHandle < 0)
        return;
    // Kept before mPointer is overwritten, because the right-button drag works with the distance
    // since the last event.
    const int previousY = mPointer.y;
    mPointer = event.getPosition();
    const int width = getWidth();
    const int height = getHeight();
    if (height <= 0 || width <= 0)
        return;
    // The clamp keeps a drag beyond the sides on the first or last column, where ColumnFrequency
    // would otherwise return 0.
    const float f = ColumnFrequency(std::clamp(mPointer.x, 0, width - 1));
    const std::array<int32_t, 3> params = HandleParams(mDraggedHandle);
    const auto fh = static_cast<float>(height);
    const auto y = static_cast<float>(mPointer.y);
    const auto toNormalized = [this](int32_t id, float plain) {
        IParameterController* c = Param(id);
        return c != nullptr ? c->GetValueMapping().ToNormalized(plain) : 0.0f;
    };
    if (mMode == kForcedEq)
    {
        if (event.mods.isRightButtonDown() && mRightClickControl)
        {
            // Relative, unlike the other drags: 20 pixels down at a height of 200 adds 0.1.
            SetNormalized(params[2], Normalized(params[2]) + (y - static_cast<float>(previousY)) / fh);
            return;
        }
        SetNormalized(params[0], toNormalized(params[0], f));
        // The inverse of GetHandlePosition, so the handle stays under the pointer: y = 50 of 200
        // gives 0.75, which is drawn 150 from the bottom.
        SetNormalized(params[1], 1.0f - y / fh);
    }
    else if (mMode == kForcedFilter)
    {
        SetNormalized(params[0], toNormalized(params[0], f));
        // Resonance reaches 0 at mid-height: for a height of 200, y = 0 gives 1, y = 100 gives 0,
        // and anything lower is clamped to 0.
        SetNormalized(params[1], 1.0f - y / static_cast<float>(height / 2));
    }
    repaint();
}

void EQSpectrum::mouseDoubleClick(const juce::MouseEvent& event)
{
    const int h = FindHandle(mPointer.x, mPointer.y);
    if (h < 0)
        return;
    const std::array<int32_t, 3> params = HandleParams(h);
    // Groups the resets below into one undo step that ends with this call.
    ScopedUndoStep undo(GetGenerator(), "Reset");
    if (mMode == kForcedEq && event.mods.isRightButtonDown() && mRightClickControl)
    {
        ResetParam(params[2]);
        return;
    }
    ResetParam(params[0]);
    ResetParam(params[1]);
}

void EQSpectrum::PaintBackground(juce::Graphics& g)
{
    Spectrum::PaintBackground(g);
    const juce::Font font = GetCurrentFont();
    const float fh = font.getHeight();
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    g.setColour(mLegendColour);
    g.setFont(font);
    const int step = mDbLinesInterval;
    const int top = static_cast<int>(mFilterMaxDb);
    const int bottom = static_cast<int>(mFilterMinDb);
    // A step that is not positive would keep the loop from ending, and an empty range would divide
    // by zero.
    if (step <= 0 || mFilterMaxDb == mFilterMinDb)
        return;
    // Starts at a multiple of the step: top 20 and step 6 give 18, 12 and on down to -24 for a
    // bottom of -30, which is itself left out.
    for (int v = top - top % step; v > bottom; v -= step)
    {
        if (v == top || v == bottom)
            continue;
        const float y = (mFilterMaxDb - static_cast<float>(v)) / (mFilterMaxDb - mFilterMinDb) * height;
        // Labels too near the top edge are left out, as the text is centred on its line.
        if (y > 1.1f * fh)
            g.drawText(std::to_string(v) + "dB", juce::Rectangle<float>(width - 3.0f * fh, y - 0.5f * fh, 3.0f * fh, fh),
                       juce::Justification::centredRight, false);
    }
}

void EQSpectrum::PaintOpenGLOverlay()
{
    Spectrum::PaintOpenGLOverlay();
    GLRenderContext* context = GetRenderContext();
    if (!GLDrawing::CanDrawOverlay(context))
        return;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float s = GetRenderScale();
    // The spectrum may have flipped its projection for its curves.
    // Shaded columns, fills and fades carry their level in their alpha.
    GLDrawing::SetOverlayProjection(0.0, width, 0.0, height, -1.0, 1.0, true);
    const std::size_t columns = static_cast<std::size_t>(std::max(getWidth(), 0));
    const float range = mFilterMaxDb - mFilterMinDb;
    for (std::size_t k = 0; k < mResponses.size(); ++k)
    {
        const std::vector<float>& response = mResponses[k];
        // A response of another length belongs to a different width and waits for new data. A
        // hidden curve is still drawn while its fade runs.
        if (response.size() != columns || !mValid[k] || (!mShown[k] && mCurveFades[k].IsIdle()))
            continue;
        auto& points = mPoints[k];
        points.resize(columns);
        for (std::size_t j = 0; j < columns; ++j)
            points[j] = {static_cast<float>(j), (response[j] - mFilterMinDb) / range * height};
        // Each drawn frame advances the fade by one step, so its duration depends on how often the
        // overlay is painted.
        const juce::Colour colour = mCurveFades[k].Step();
        GLDrawing::BuildThickLineStrip(points, mVertexBuffers[k], s * mThicknesses[k]);
        GLDrawing::DrawVertexArray(mVertexBuffers[k], GL_TRIANGLE_STRIP, colour);
    }
    // Comes after the curves because it reuses the points they have just computed.
    for (const auto& [a, b] : mFillPairs)
    {
        // Pairs are stored without an upper check, so indices past the last curve are sorted out
        // here.
        if (a >= mResponses.size() || b >= mResponses.size() || !mValid[a] || !mValid[b])
            continue;
        if (!((mShown[a] && mShown[b]) || !mFillFade.IsIdle()))
            continue;
        const auto& pa = mPoints[a];
        const auto& pb = mPoints[b];
        GLDrawing::Batch quads;
        quads.mMode = GL_QUADS;
        quads.mColours = {mFillFade.Step()};
        // Borrows the member's buffer to keep its reserved memory from frame to frame; it is
        // swapped back after Emit.
        quads.mVertices.swap(mFillBatchVertices);
        quads.mVertices.clear();
        const std::size_t count = std::min(pa.size(), pb.size());
        // Each quad runs along curve a to the next column and back along curve b, so its corners
        // go round the edge. Writing i + 1 < count avoids the unsigned wrap of count - 1 when
        // there are no points.
        for (std::size_t i = 0; i + 1 < count; ++i)
            quads.mVertices.insert(quads.mVertices.end(), {pa[i].x, pa[i].y, pa[i + 1].x, pa[i + 1].y, pb[i + 1].x,
                                                           pb[i + 1].y, pb[i].x, pb[i].y});
        GLDrawing::Emit(quads);
        mFillBatchVertices.swap(quads.mVertices);
    }
    // Handles take the first curve's colour, so at least one curve must exist.
    if (mResponses.empty())
        return;
    const juce::Colour handleColour = mCurveColours[0];
    for (int h = 0; h < HandleCount(); ++h)
    {
        const juce::Point<float> p = GetHandlePosition(h);
        // The dragged handle stays highlighted even when the pointer has moved off it.
        if (!IsOverHandle(h, mPointer.x, mPointer.y) && mDraggedHandle != h)
        {
            GLDrawing::DrawEllipseRing(p, 14.0f * s, 14.0f * s, handleColour, 2.0f * s);
            GLDrawing::DrawEllipseRing(p, 8.0f * s, 8.0f * s, handleColour, 2.0f * s);
        }
        else
        {
            GLDrawing::DrawEllipseRing(p, 20.0f * s, 20.0f * s, handleColour, 2.0f * s);
            GLDrawing::FillEllipse(p, 8.0f * s, 8.0f * s, handleColour);
        }
    }
}
}
