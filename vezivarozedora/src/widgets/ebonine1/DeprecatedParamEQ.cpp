/*
 * Turns the equalizer's normalized parameters into a drawn curve and turns mouse drags back into
 * parameters. ReadBand caches the controllers' values and recomputes the filter coefficients,
 * RebuildResponsePaths samples the summed response once per pixel column, and PaintBackground only
 * draws what is cached. The mouse handlers never alter the cached values directly: they write
 * parameters, then call UpdateViewFromModel to read everything back. A successful HitTestBand
 * opens edit gestures on the selected band's controllers, and EndGestures has to close them. Pixel
 * and frequency conversions come in inverse pairs built on the same frequency table and the same
 * integer Ratio(), so a change to one side must be made in the other.
 */
#include "vezivarozedora/src/widgets/ebonine1/DeprecatedParamEQ.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
constexpr double kPi = 3.14159265358979323846;
// Must stay ascending: GridIndexBelow keeps the last entry not above its argument, and the
// mappings divide by the difference of neighbouring entries.
constexpr double kFrequencyTable[11] = {20.0,     130.105,  319.81,   661.677,   1204.197, 2018.0,
                                        3242.058, 5129.896, 8095.801, 12761.026, 20000.0};
constexpr int kTableSize = 11;
// Linear gain factors, one per 1/18 of the normalized range. A parameter of 0.5 lands exactly on
// entry 9, factor 1.0 or 0 dB; the ends are -20 dB and +20 dB. The flat test in
// RebuildResponsePaths relies on that midpoint.
constexpr double kGainTable[19] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0,
                                   2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
constexpr double kQTable[6] = {1.0, 2.0, 4.0, 8.0, 16.0, 20.0};
// Pixels far outside any screen: an axis point beyond them is drawn there.
constexpr double kPixelLimit = 1.0e6;

// For indices known to be non-negative; a negative one would wrap to a huge value.
std::size_t U(int i)
{
    return static_cast<std::size_t>(i);
}

// Linear over equal segments of [0, 1]; the ends outside.
template <std::size_t N>
double Interpolate(const double (&table)[N], double x)
{
    // Written as a negation so that NaN also takes the first entry instead of reaching the integer
    // cast below.
    if (!(x >= 0.0))
        return table[0];
    if (x >= 1.0)
        return table[N - 1];
    // For the gain table x = 0.75 gives t = 13.5, so k = 13 and the result is halfway between 5.0
    // and 6.0. With x below 1, k + 1 stays inside the table.
    const double t = x * static_cast<double>(N - 1);
    const auto k = static_cast<std::size_t>(t);
    return table[k] + (table[k + 1] - table[k]) * (t - static_cast<double>(k));
}

// The largest grid index at or below f, -1 when none.
int GridIndexBelow(double f)
{
    // Stays -1 when f lies below the first entry, as with the default minimum of 12 Hz; callers
    // then start at index -1 + 1 = 0.
    int index = -1;
    for (int i = 0; i < kTableSize; ++i)
        if (kFrequencyTable[i] <= f)
            index = i;
    return index;
}

// Converting a non-finite or out-of-range double to int is undefined, so both are caught first.
// This does happen: a band range starting at 0 can yield 0 Hz, whose logarithm is minus infinity,
// and the result is then -1000000. NaN goes to the same side.
int ToPixel(double v)
{
    if (!std::isfinite(v))
        return v > 0.0 ? static_cast<int>(kPixelLimit) : -static_cast<int>(kPixelLimit);
    return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit));
}

// Rounds to the nearest integer, ties to even in the default rounding mode: an alpha of 255 at
// factor 0.5 is 127.5 and becomes 128.
juce::Colour ScaledAlpha(juce::Colour colour, double factor)
{
    const double alpha = std::nearbyint(static_cast<double>(colour.getAlpha()) * factor);
    return colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.0, 255.0)));
}

// |b0 + b1 z^-1 + b2 z^-2| / |1 + a1 z^-1 + a2 z^-2| at z = e^{jw}.
double BiquadMagnitude(double b0, double b1, double b2, double a1, double a2, double w)
{
    // z1 stands for z^-1, hence the negative angle. The leading denominator coefficient is taken
    // as 1, so callers must pass coefficients already divided by it.
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    return std::abs(b0 + b1 * z1 + b2 * z2) / std::abs(1.0 + a1 * z1 + a2 * z2);
}
}

DeprecatedParamEQ::DeprecatedParamEQAttributes DeprecatedParamEQ::GetParamEQAttribute(const Node* element,
                                                                                     XMLReadContext& context)
{
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    // The fallback applies only when the attribute is absent. Text that does not start with a
    // number becomes 0 through atoi, which the range checks below refuse for the line counts.
    const auto integer = [&](const char* name, int fallback) {
        const Utils::Attribute* a = Utils::FindAttribute(name, element, style);
        return a == nullptr ? fallback : std::atoi(xml_tools::AttributeValue(a).c_str());
    };
    DeprecatedParamEQAttributes a;
    if (const Utils::Attribute* colour = Utils::FindAttribute("color", element, style))
        a.mColour = VColour::GetColourFromAttribute(colour, context);
    a.mPointSize = integer("point-size", 10);
    const bool hasMin = Utils::FindAttribute("min-freq", element, style) != nullptr;
    const bool hasMax = Utils::FindAttribute("max-freq", element, style) != nullptr;
    // The limits come as a pair: giving one and defaulting the other is an error.
    if (hasMin != hasMax)
        VELMORA_THROW("One of the attributes (freq-min or freq-max) is not defined");
    a.mMinFreq = integer("min-freq", 12);
    a.mMaxFreq = integer("max-freq", 20000);
    a.mDbLines = integer("dB-lines", 2);
    a.mFreqLines = integer("freq-lines", 11);
    a.mDrawGrid = integer("draw-grid", 1) == 1;
    a.mDrawGlow = integer("draw-glow", 0) == 1;
    // The attributes are numbered from 1 (min1, max1 to min4, max4) while the arrays start at 0.
    // The default of -1 means that the band has no range of its own.
    for (int b = 0; b < kNbBands; ++b)
    {
        a.mBandMinFreq[U(b)] = integer(("min" + std::to_string(b + 1)).c_str(), -1);
        a.mBandMaxFreq[U(b)] = integer(("max" + std::to_string(b + 1)).c_str(), -1);
    }
    // The axis divides by the line counts, by ln(max / min) and by the grid entries between
    // the ends: settings that would divide by zero are refused here.
    if (a.mDbLines < 1 || a.mDbLines > kMaxLines)
        VELMORA_THROW("param-eq: dB-lines must lie between 1 and " + std::to_string(kMaxLines) + ", not " +
                      std::to_string(a.mDbLines));
    if (a.mFreqLines < 1 || a.mFreqLines > kMaxLines)
        VELMORA_THROW("param-eq: freq-lines must lie between 1 and " + std::to_string(kMaxLines) + ", not " +
                      std::to_string(a.mFreqLines));
    if (a.mPointSize < 0 || a.mPointSize > kMaxLines)
        VELMORA_THROW("param-eq: point-size must lie between 0 and " + std::to_string(kMaxLines));
    // The first test also protects the division in the second. The ratio is an integer division
    // and must reach 2, since ln(1) = 0 would be a divisor. As an example, 20 to 200 Hz has grid
    // indices 0 and 1, so 1 - 0 - 1 = 0 and it is refused; 20 to 320 Hz gives 2 - 0 - 1 = 1 and
    // passes.
    if (a.mMinFreq < 1 || a.mMaxFreq / a.mMinFreq < 2 ||
        GridIndexBelow(a.mMaxFreq) - GridIndexBelow(a.mMinFreq) - 1 < 1)
        VELMORA_THROW("param-eq: the frequency axis " + std::to_string(a.mMinFreq) + " - " +
                      std::to_string(a.mMaxFreq) + " Hz leaves no grid frequency between its ends");
    a.mPinImage = Utils::GetAttribute("pin-image", element, style, "", context.mTextConstants);
    if (!a.mPinImage.empty())
    {
        // Only the existence of the image matters here; the path found is dropped and the
        // constructor loads the image by its name.
        std::string found;
        if (!VelmoraImageManager::GetInstance()->FindImageFile(a.mPinImage, found, false, false))
            VELMORA_THROW("Can't find image " + a.mPinImage + " for param-eq ");
    }
    return a;
}

std::unique_ptr<DeclarativeUI::SmartComponent> DeprecatedParamEQ::Create(const DeclarativeUI::WidgetRequest& request)
{
    const DeprecatedParamEQAttributes attributes = GetParamEQAttribute(request.mElement, request.mContext);
    const DeclarativeUI::ParametersAttributes parameters = DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        request.mElement, request.mComponentName, request.mContext);
    std::vector<int32_t> ids = parameters.mIds;
    // A single bound parameter still goes through the constructor's count check, which then
    // reports the shortage by component name.
    if (ids.empty())
        ids.push_back(parameters.mId);
    auto view = std::make_unique<DeprecatedParamEQ>(request.mComponentName, attributes, &request.mBuilder, ids);
    DeclarativeUI::UIBuilder::RegisterMidiAssignable(view.get(), view.get(), &request.mBuilder.GetMidiAssignables(),
                                                     parameters, request.mContext.mParamTooltipManager);
    return view;
}

namespace
{
// Runs inside the constructor's initializer list, so a short list throws before the
// IViewControlled base is built with it. Ids beyond the fourteenth are accepted, and the position
// lookups do not use them.
const std::vector<int32_t>& CheckedIds(const std::string& name, const std::vector<int32_t>& ids)
{
    // Every band update reads all fourteen: an unbound one would silently read the first.
    if (ids.size() < static_cast<std::size_t>(DeprecatedParamEQ::kNbParams))
        VELMORA_THROW(name + ": a param-eq binds " + std::to_string(DeprecatedParamEQ::kNbParams) +
                      " band parameters; " + std::to_string(ids.size()) + " given");
    return ids;
}
}

// The margins reserve room for the labels at the left and bottom, and for handles at the top and
// right, only when the grid is drawn. Without it the plot fills the view but for one pixel at the
// top and right.
DeprecatedParamEQ::DeprecatedParamEQ(const std::string& name, const DeprecatedParamEQAttributes& attributes,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, CheckedIds(name, ids), this), mParamIds(ids),
      mColour(attributes.mColour), mGridColour(ScaledAlpha(attributes.mColour, 0.5)),
      mPointSize(attributes.mPointSize), mDbLines(attributes.mDbLines), mFreqLines(attributes.mFreqLines),
      mLeftMargin(attributes.mDrawGrid ? 35 : 0), mBottomMargin(attributes.mDrawGrid ? 14 : 0),
      mRightMargin(attributes.mDrawGrid ? attributes.mPointSize : 1),
      mTopMargin(attributes.mDrawGrid ? attributes.mPointSize / 2 : 1), mMaxFreq(attributes.mMaxFreq),
      mMinFreq(attributes.mMinFreq), mDrawGrid(attributes.mDrawGrid), mDrawGlow(attributes.mDrawGlow),
      mBandMinFreq(attributes.mBandMinFreq), mBandMaxFreq(attributes.mBandMaxFreq)
{
    SetClickOnPress(true);
    if (!attributes.mPinImage.empty())
        LoadStateImage("pin-image", attributes.mPinImage, false);
    // Each call recomputes all four filters, the early ones from bands still at zero; only after
    // the last call do the coefficients describe the real state, so the paths are built after the
    // loop.
    for (int b = 1; b <= kNbBands; ++b)
        ReadBand(b);
    RebuildResponsePaths();
    repaint();
}

DeprecatedParamEQ::~DeprecatedParamEQ()
{
    // A view closed mid-drag still ends its host gestures.
    EndGestures();
}

// Bands count from 1. The peaks have four parameters and the shelves three, so the positions are
// not evenly spaced: 0, 3, 7, 11.
int32_t DeprecatedParamEQ::FreqParam(int band) const
{
    static constexpr int kAt[kNbBands] = {0, 3, 7, 11};
    return mParamIds[U(kAt[band - 1])];
}

int32_t DeprecatedParamEQ::GainParam(int band) const
{
    return mParamIds[U(band == 1 ? 1 : band == 2 ? 4 : band == 3 ? 8 : 12)];
}

// Callers compare the result with -1 before using it, which is how the shelves are kept away from
// the two-element mBandQ.
int32_t DeprecatedParamEQ::QParam(int band) const
{
    return band == 2 ? mParamIds[5] : band == 3 ? mParamIds[9] : -1;
}

int32_t DeprecatedParamEQ::OnParam(int band) const
{
    return mParamIds[U(band == 1 ? 2 : band == 2 ? 6 : band == 3 ? 10 : 13)];
}

// Can be zero or negative in a very low view; the mouse handlers raise it to at least 1 before
// dividing by it.
int DeprecatedParamEQ::PlotHeight() const
{
    return getHeight() - mTopMargin - mBottomMargin;
}

// ---- Axis ----

double DeprecatedParamEQ::MapFrequency(double v) const
{
    // The normalized range covers the grid entries above the one at or below mMinFreq, up to entry
    // hi. With the default axis lo is -1 and hi is 10, so v = 0.55 gives t = 5.5 and a frequency
    // halfway between 2018 and 3242.058, about 2630 Hz.
    const int lo = GridIndexBelow(mMinFreq);
    const int hi = GridIndexBelow(mMaxFreq);
    // The top returns the axis limit itself, which need not be a grid entry.
    if (v >= 1.0)
        return mMaxFreq;
    if (!(v >= 0.0))
        return kFrequencyTable[lo + 1];
    const double t = static_cast<double>(hi - lo - 1) * v;
    const int k = static_cast<int>(t);
    const double a = kFrequencyTable[lo + 1 + k];
    const double b = kFrequencyTable[std::min(lo + 2 + k, kTableSize - 1)];
    return a + (b - a) * (t - k);
}

double DeprecatedParamEQ::BandFrequency(int band) const
{
    const double f = MapFrequency(mBandFreq[U(band - 1)]);
    const int low = mBandMinFreq[U(band - 1)];
    const int high = mBandMaxFreq[U(band - 1)];
    // A band with its own range squeezes 20 to 20000 Hz linearly into it. With a range of 100 to
    // 1100, 2018 Hz is 1998 / 19980 = 0.1 of the way and becomes 200 Hz. PixelToBandFrequency
    // undoes this step.
    if (low >= 0 && low < high)
        return low + (high - low) * std::clamp((f - 20.0) / 19980.0, 0.0, 1.0);
    return f;
}

// Logarithmic position, floored to a whole pixel: mMinFreq lands on the left margin. The result is
// minus infinity for 0 Hz, so it should pass through ToPixel before being used as an int.
double DeprecatedParamEQ::FrequencyToPixel(double f) const
{
    const double span = getWidth() - mLeftMargin - mRightMargin;
    return std::floor(std::log(f / mMinFreq) / std::log(static_cast<double>(Ratio())) * span + mLeftMargin);
}

double DeprecatedParamEQ::BandFrequencyToPixel(int band) const
{
    return FrequencyToPixel(BandFrequency(band));
}

double DeprecatedParamEQ::PixelToBandFrequency(double x, int band) const
{
    // Before the view has a usable width there is nothing to divide by, and the lowest value is
    // returned.
    const double span = getWidth() - mRightMargin - mLeftMargin;
    if (span <= 0.0)
        return 0.0;
    // Inverse of FrequencyToPixel, followed by the inverse of the band's own range and then of
    // MapFrequency.
    double f = mMinFreq * std::pow(10.0, std::log10(static_cast<double>(Ratio())) *
                                             (static_cast<int>(x) - mLeftMargin) / span);
    const int low = mBandMinFreq[U(band - 1)];
    const int high = mBandMaxFreq[U(band - 1)];
    if (low >= 0 && low < high)
        f = 20.0 + 19980.0 * std::clamp((f - low) / (high - low), 0.0, 1.0);
    const int lo = GridIndexBelow(mMinFreq);
    const int hi = GridIndexBelow(mMaxFreq);
    // Finds the table segment holding f. Below the first usable entry the result is 0. At or above
    // entry hi it is 1, which also keeps h + 1 inside the table when hi is the last index.
    int h = -1;
    for (int i = lo + 1; i <= hi; ++i)
        if (kFrequencyTable[i] <= f)
            h = i;
    if (h < 0)
        return 0.0;
    if (h == hi)
        return 1.0;
    // Continuing the default-axis example, 2630 Hz has h = 5 and lies halfway to the next entry:
    // (0.5 + 5 + 1 - 1) / 10 = 0.55, the value MapFrequency started from.
    return ((f - kFrequencyTable[h]) / (kFrequencyTable[h + 1] - kFrequencyTable[h]) + h - lo - 1) / (hi - lo - 1);
}

std::string DeprecatedParamEQ::FormatAxisValue(double v)
{
    const double u = v >= 1000.0 ? v / 1000.0 : v;
    // Cuts down to a tenth rather than rounding, so 1999 reads "1.9K". Whole results are printed
    // without a decimal.
    const double a = std::floor(10.0 * u) / 10.0;
    char buffer[64];
    if (a != std::floor(a))
        std::snprintf(buffer, sizeof(buffer), "%.1f", a);
    else
        std::snprintf(buffer, sizeof(buffer), "%.0f", a);
    return std::string(buffer) + (v >= 1000.0 ? "K" : "");
}

std::vector<std::string> DeprecatedParamEQ::GetFrequencyLabels() const
{
    std::vector<std::string> labels;
    const double logR = std::log10(static_cast<double>(Ratio()));
    for (int i = 0; i <= mFreqLines; ++i)
    {
        const double f = mMinFreq * std::pow(10.0, i * logR / mFreqLines);
        // The last label takes mMaxFreq directly because the integer ratio falls short of it: with
        // 12 to 20000 Hz the ratio is 1666, and 12 * 1666 = 19992 would read "19.9K" instead of
        // "20K".
        if (i == 0)
            labels.push_back(FormatAxisValue(f) + "Hz");
        else if (i < mFreqLines)
            labels.push_back(FormatAxisValue(f));
        else
            labels.push_back(FormatAxisValue(mMaxFreq));
    }
    return labels;
}

std::vector<std::string> DeprecatedParamEQ::GetGainLabels() const
{
    std::vector<std::string> labels;
    // Yields 2 * mDbLines + 1 labels, so PaintGainGrid finds the one for line i at i + mDbLines.
    // Two lines give -40, -20, 0, 20 and 40.
    for (int i = -mDbLines; i <= mDbLines; ++i)
        labels.push_back(FormatAxisValue(static_cast<double>(mDbRange) / mDbLines * i) + " db");
    return labels;
}

// ---- Response ----

void DeprecatedParamEQ::ReadBand(int band)
{
    const auto b = U(band - 1);
    mBandFreq[b] = GetController(FreqParam(band))->GetNormalizedValue();
    mBandGain[b] = GetController(GainParam(band))->GetNormalizedValue();
    // Only bands 2 and 3 have a Q; they use slots 0 and 1.
    if (QParam(band) != -1)
        mBandQ[U(band - 2)] = GetController(QParam(band))->GetNormalizedValue();
    // All four switches are read, whichever band was asked for. Rounding up makes any value above
    // 0 count as on.
    for (int i = 1; i <= kNbBands; ++i)
        mBandOn[U(i - 1)] = std::ceil(GetController(OnParam(i))->GetNormalizedValue()) != 0.0f ? 1 : 0;
    ComputeCoefficients();
}

void DeprecatedParamEQ::ComputeCoefficients()
{
    // Scales the peaks' Q with the width of the axis: the factor is 1 for a ratio of 1000, about
    // 0.95 for the default 1666 and about 1.59 for a ratio of 10.
    const double peakCorrection = std::pow(2.0, 1.0 - std::log10(static_cast<double>(Ratio())) / 3.0);
    for (int band = 1; band <= kNbBands; ++band)
    {
        const auto b = U(band - 1);
        // Lies between -20 and +20 dB. At 0 dB, V below is 1 and numerator and denominator become
        // identical, so the band has no effect at any frequency.
        const double G = 20.0 * std::log10(Interpolate(kGainTable, mBandGain[b]));
        double f = BandFrequency(band);
        // Beyond the design rate's half the bilinear warp folds over: the top of the axis.
        f = std::clamp(f, 1.0, kDesignRate * 0.499);
        // Prewarps the frequency for the bilinear transform so that the digital filter is centred
        // on f. The clamp keeps the angle under a quarter turn, where the tangent is positive and
        // finite.
        const double K = std::tan(kPi * f / kDesignRate);
        // Taken from the absolute gain, so V is at least 1 for cuts as well; the sign of G only
        // decides later which polynomial goes on top.
        const double V = std::pow(10.0, std::abs(G) / 20.0);
        const double root2V = std::sqrt(2.0 * V);
        const double root2 = std::sqrt(2.0);
        double n[3];
        double d[3];
        if (band == 1)
        {
            n[0] = 1 + root2V * K + V * K * K;
            n[1] = 2 * (V * K * K - 1);
            n[2] = 1 - root2V * K + V * K * K;
            d[0] = 1 + root2 * K + K * K;
            d[1] = 2 * (K * K - 1);
            d[2] = 1 - root2 * K + K * K;
        }
        else if (band == 4)
        {
            n[0] = V + root2V * K + K * K;
            n[1] = 2 * (K * K - V);
            n[2] = V - root2V * K + K * K;
            d[0] = 1 + root2 * K + K * K;
            d[1] = 2 * (K * K - 1);
            d[2] = 1 - root2 * K + K * K;
        }
        else
        {
            const double q = Interpolate(kQTable, mBandQ[U(band - 2)]) * peakCorrection;
            n[0] = 1 + V * K / q + K * K;
            n[1] = 2 * (K * K - 1);
            n[2] = 1 - V * K / q + K * K;
            d[0] = 1 + K / q + K * K;
            d[1] = 2 * (K * K - 1);
            d[2] = 1 - K / q + K * K;
        }
        // A cut stores N / D, a boost D / N: minus its magnitude in dB is the band's response.
        const double* num = G < 0.0 ? n : d;
        const double* den = G < 0.0 ? d : n;
        // Dividing by den[0] gives the leading 1 that BiquadMagnitude assumes. The array is stored
        // by coefficient, not by band: b0 in 0 to 3, b1 in 4 to 7, b2 in 8 to 11, a1 in 12 to 15
        // and a2 in 16 to 19, each offset by the band.
        mCoefficients[b] = num[0] / den[0];
        mCoefficients[4 + b] = num[1] / den[0];
        mCoefficients[8 + b] = num[2] / den[0];
        mCoefficients[12 + b] = den[1] / den[0];
        mCoefficients[16 + b] = den[2] / den[0];
    }
}

double DeprecatedParamEQ::ResponseDb(double f) const
{
    const double w = 2.0 * kPi * f / kDesignRate;
    // Magnitudes multiply where decibels add. A peak boosted by 20 dB has a stored magnitude of
    // 0.1 at its centre; two of them there give 0.01, and -20 * log10(0.01) is +40 dB. With no
    // band on, the product stays 1 and the response is 0 dB.
    double total = 1.0;
    for (std::size_t b = 0; b < U(kNbBands); ++b)
        if (mBandOn[b] != 0)
            total *= BiquadMagnitude(mCoefficients[b], mCoefficients[4 + b], mCoefficients[8 + b],
                                     mCoefficients[12 + b], mCoefficients[16 + b], w);
    const double dB = -20.0 * std::log10(total);
    return std::isfinite(dB) ? dB : 0.0;
}

double DeprecatedParamEQ::DbToPixel(double dB) const
{
    const double h = getHeight();
    // Pixels grow downwards, so -mDbRange lies at the bottom margin and +mDbRange at the top
    // margin. With a height of 200 and margins of 5 and 14 the plot is 181 high, and 0 dB falls at
    // 186 - 40 * 181 / 80 = 95.5. Overlapping bands can exceed 40 dB and are held at the edge.
    const double y = h - mBottomMargin - (mDbRange + dB) * PlotHeight() / (2.0 * mDbRange);
    return std::clamp(y, static_cast<double>(mTopMargin), h - mBottomMargin);
}

void DeprecatedParamEQ::RebuildResponsePaths()
{
    mResponsePath.clear();
    mAreaPath.clear();
    const double span = getWidth() - mRightMargin - mLeftMargin;
    const float half = static_cast<float>(PlotHeight()) * 0.5f;
    mResponsePath.startNewSubPath(static_cast<float>(mLeftMargin), static_cast<float>(DbToPixel(ResponseDb(mMinFreq))));
    mAreaPath.startNewSubPath(0.0f, half);
    // Returns before the division by span; mFlat then keeps the result of the previous rebuild.
    if (span <= 0.0)
        return;
    const double logR = std::log10(static_cast<double>(Ratio()));
    const double end = FrequencyToPixel(mMaxFreq) - 0.5;
    // The exact comparison works because 0.5 maps to gain factor 1. When it holds, the response is
    // 0 dB everywhere, so one computed height serves all columns and no smoothing is needed.
    mFlat = mBandGain[0] == 0.5f;
    for (std::size_t b = 1; b < U(kNbBands); ++b)
        mFlat = mFlat && (mBandOn[b] == 0 || mBandGain[b] == 0.5f);
    std::vector<float> xs;
    std::vector<double> ys;
    for (int x = mLeftMargin + 1; x < end; ++x)
    {
        xs.push_back(static_cast<float>(x));
        if (mFlat && !ys.empty())
        {
            ys.push_back(ys.front());
            continue;
        }
        const double f = mMinFreq * std::pow(10.0, (x - mLeftMargin) * logR / span);
        ys.push_back(DbToPixel(ResponseDb(f)));
    }
    if (!mFlat)
    {
        // The average must read from an untouched copy, otherwise smoothed values would feed into
        // their neighbours.
        const std::vector<double> raw = ys;
        const int n = static_cast<int>(raw.size());
        for (int i = 0; i < n; ++i)
        {
            // Half the window width: up to five columns are averaged, fewer near the ends. Column
            // 0 keeps its own value, column 1 averages three and column 2 five, so no index leaves
            // the array and the divisor is at least 1.
            const int a = std::min({i, n - 1 - i, 2});
            double sum = 0.0;
            for (int j = i - a; j <= i + a; ++j)
                sum += raw[U(j)];
            ys[U(i)] = sum / (2 * a + 1);
        }
    }
    // A plot too narrow for a single sample column has no first or last height to extend the area
    // from.
    if (ys.empty())
    {
        mAreaPath.closeSubPath();
        return;
    }
    // The filled area runs across the whole view, repeating the first and last heights over the
    // margins, while the curve stays inside the plot.
    mAreaPath.lineTo(0.0f, static_cast<float>(ys.front()));
    for (std::size_t i = 0; i < ys.size(); ++i)
    {
        mResponsePath.lineTo(xs[i], static_cast<float>(ys[i]));
        mAreaPath.lineTo(xs[i], static_cast<float>(ys[i]));
    }
    mAreaPath.lineTo(static_cast<float>(getWidth()), static_cast<float>(ys.back()));
    mAreaPath.lineTo(static_cast<float>(getWidth()), half);
    mAreaPath.closeSubPath();
}

// ---- View ----

void DeprecatedParamEQ::UpdateViewFromModel(int32_t)
{
    // The id passed in is not used: any change rereads every band. Reading has to come before the
    // rebuild, which samples the new coefficients.
    for (int b = 1; b <= kNbBands; ++b)
        ReadBand(b);
    RebuildResponsePaths();
    repaint();
}

void DeprecatedParamEQ::LayoutChildren()
{
    // The paths hold pixel coordinates, so a new size needs a full rebuild.
    UpdateViewFromModel(-1);
}

void DeprecatedParamEQ::UpdateAfterChildrenLoading()
{
    // Records the height at loading as scale 1; later line widths and pins are scaled by the
    // current height relative to it. Until this runs, mPinSize is 0 and handles are drawn as dots.
    mReferenceHeight = getHeight();
    const juce::Image pin = GetStateImage("pin-image");
    mPinSize = pin.isValid() ? pin.getHeight() : 0;
}

juce::Point<int> DeprecatedParamEQ::GetHandleCentre(int band) const
{
    const int x = ToPixel(BandFrequencyToPixel(band));
    // Follows the normalized gain, not decibels: 1 is the top margin and 0 the bottom of the plot.
    // Handle and curve therefore meet near 0 dB, but a single band at +20 dB has its handle at the
    // very top while its curve rises only half as far. HitTestBand and the mouse handlers use the
    // same scale.
    const int y = mTopMargin - static_cast<int>((mBandGain[U(band - 1)] - 1.0f) * static_cast<float>(PlotHeight()));
    return {x, y};
}

void DeprecatedParamEQ::PaintFrequencyGrid(juce::Graphics& g)
{
    g.setFont(juce::Font(8.0f, juce::Font::plain));
    const int c = (mLeftMargin - 2) / 2;
    const int h = getHeight();
    const std::vector<std::string> labels = GetFrequencyLabels();
    const double logR = std::log10(static_cast<double>(Ratio()));
    for (int i = 0; i <= mFreqLines; ++i)
    {
        const double f = mMinFreq * std::pow(10.0, i * logR / mFreqLines);
        const double t = FrequencyToPixel(f);
        const juce::String label = Utf8ToJuce(labels[U(i)]);
        // The first and last frequencies get a label but no line, since the frame drawn by
        // PaintBackground already marks the plot's sides.
        if (i == 0)
        {
            g.setColour(mColour);
            g.drawText(label, ToPixel(t - c), h - 8, mLeftMargin - 2, 8, juce::Justification::centred, false);
        }
        else if (i < mFreqLines)
        {
            g.setColour(mGridColour);
            g.drawLine(static_cast<float>(t), static_cast<float>(mTopMargin), static_cast<float>(t),
                       static_cast<float>(h - mBottomMargin));
            g.setColour(mColour);
            g.drawText(label, ToPixel(t - 3 - c), h - 8, mLeftMargin - 2, 8, juce::Justification::centred, false);
        }
        else
        {
            g.setColour(mColour);
            g.drawText(label, ToPixel(t) - c - 12, h - 8, mRightMargin + mLeftMargin - 2, 8,
                       juce::Justification::centred, false);
        }
    }
}

void DeprecatedParamEQ::PaintGainGrid(juce::Graphics& g)
{
    g.setFont(juce::Font(8.0f, juce::Font::plain));
    const int h = getHeight();
    const std::vector<std::string> labels = GetGainLabels();
    const float right = static_cast<float>(ToPixel(FrequencyToPixel(mMaxFreq) - 0.5));
    for (int i = -mDbLines; i <= mDbLines; ++i)
    {
        const double y = std::floor(h - mBottomMargin - (i * (mDbRange / mDbLines) + mDbRange) *
                                                            static_cast<double>(h - mBottomMargin - mTopMargin) /
                                                            (2.0 * mDbRange));
        // The outermost gains coincide with the frame and get only a label; the 0 dB line stands
        // out in the full colour.
        if (i > -mDbLines && i < mDbLines)
        {
            g.setColour(i == 0 ? mColour : mGridColour);
            g.drawLine(static_cast<float>(mLeftMargin), static_cast<float>(y), right, static_cast<float>(y));
        }
        g.setColour(mColour);
        g.drawText(Utf8ToJuce(labels[U(i + mDbLines)]), 0, ToPixel(y - 4), mLeftMargin - 4, 8,
                   juce::Justification::centred, false);
    }
}

void DeprecatedParamEQ::PaintBackground(juce::Graphics& g)
{
    const float h = static_cast<float>(getHeight());
    if (mDrawGrid)
    {
        PaintFrequencyGrid(g);
        PaintGainGrid(g);
        g.setColour(mColour);
        g.drawRoundedRectangle(static_cast<float>(mLeftMargin), static_cast<float>(mTopMargin),
                               static_cast<float>(FrequencyToPixel(mMaxFreq) - mLeftMargin - 1.5),
                               static_cast<float>(PlotHeight() - 1), 4.0f, 2.0f);
    }
    // Stroke and glow widths grow with the view's height; before a reference height is known they
    // are left unscaled.
    const float s = mReferenceHeight > 0 ? h / static_cast<float>(mReferenceHeight) : 1.0f;
    if (mDrawGlow)
        VLookAndFeel::GetInstance()->StrokePathWithGlow(g, mResponsePath, 3.0f * s, 30.0f * s, mColour);
    else
    {
        g.setColour(mColour);
        g.strokePath(mResponsePath, juce::PathStrokeType(3.0f * s, juce::PathStrokeType::mitered,
                                                         juce::PathStrokeType::butt));
    }
    const juce::Colour fill = GetForegroundColour();
    const juce::Colour edge = fill.withAlpha(static_cast<juce::uint8>(
        std::min(255, juce::roundToInt(static_cast<float>(fill.getAlpha()) * 0.5f))));
    // Transparent at half height and strongest from a quarter of the height outwards, so the fill
    // fades near the middle and shows where the curve moves away from it.
    juce::ColourGradient gradient(edge, 0.0f, 0.25f * h, edge, 0.0f, 0.75f * h, false);
    gradient.addColour(0.5, fill.withAlpha(static_cast<juce::uint8>(0)));
    g.setGradientFill(gradient);
    g.fillPath(mAreaPath);

    // Needed again because the gradient replaced the current fill, which the dots and numbers
    // would otherwise use.
    g.setColour(mColour);
    const juce::Image pin = GetStateImage("pin-image");
    for (int band = 1; band <= kNbBands; ++band)
    {
        if (!IsBandOn(band))
            continue;
        const juce::Point<int> c = GetHandleCentre(band);
        if (pin.isValid() && mPinSize > 0)
        {
            // Scales the pin with the view: a 24 pixel pin in a view grown from 200 to 300 is
            // drawn at 36. It is drawn as a square whatever the image's proportions.
            const int w = mReferenceHeight > 0 ? mPinSize * getHeight() / mReferenceHeight : mPinSize;
            g.drawImage(pin, c.x - w / 2, c.y - w / 2, w, w, 0, 0, pin.getWidth(), pin.getHeight());
            continue;
        }
        g.fillEllipse(static_cast<float>(c.x - mPointSize / 2), static_cast<float>(c.y - mPointSize / 2),
                      static_cast<float>(mPointSize), static_cast<float>(mPointSize));
        g.drawText(juce::String(band), c.x - mPointSize / 2, c.y + mPointSize / 2 + 2, mPointSize, 10,
                   juce::Justification::centred, true);
    }
}

// ---- Mouse ----

bool DeprecatedParamEQ::HitTestBand(int x, int y)
{
    // A press without its release (a lost mouse-up) still ends the gestures it began.
    EndGestures();
    // More than a query: a hit also selects the band and begins its edits, so each true result
    // must be followed by EndGestures.
    const int p = PlotHeight();
    double best = 100000.0;
    int candidate = -1;
    for (int band = 1; band <= kNbBands; ++band)
    {
        if (!IsBandOn(band))
            continue;
        const double dx = x - BandFrequencyToPixel(band);
        const double dy = y - ((1.0 - mBandGain[U(band - 1)]) * p + mTopMargin);
        const double d2 = dx * dx + dy * dy;
        // The strict comparison gives the lower band the press when two handles are equally near.
        if (d2 < best)
        {
            best = d2;
            candidate = band;
        }
    }
    // Compared with a squared distance. A 20 pixel pin at its reference height gives 10 squared =
    // 100, a reach of 10 pixels; a dot of size 10 gives 30, a reach of about 5.5 pixels.
    const double threshold =
        mPinSize > 0 ? static_cast<int>(std::pow(mPinSize * 0.5 * getHeight() / std::max(1, mReferenceHeight), 2.0))
                     : 3.0 * mPointSize;
    if (candidate < 0 || best > threshold)
        return false;
    mSelectedBand = candidate;
    GetController(FreqParam(candidate))->BeginEdit();
    GetController(GainParam(candidate))->BeginEdit();
    if (QParam(candidate) != -1)
    {
        GetController(QParam(candidate))->BeginEdit();
        // Right-button drags are measured from this value, so it must be captured before the first
        // write.
        mQAtMouseDown = mBandQ[U(candidate - 2)];
    }
    return true;
}

void DeprecatedParamEQ::EndGestures()
{
    // Does nothing without a selected band, so it can be called repeatedly. The controllers ended
    // must be exactly those HitTestBand began, and the selection is cleared last because it
    // identifies them.
    if (mSelectedBand < 1)
        return;
    GetController(FreqParam(mSelectedBand))->EndEdit();
    GetController(GainParam(mSelectedBand))->EndEdit();
    if (QParam(mSelectedBand) != -1)
        GetController(QParam(mSelectedBand))->EndEdit();
    mSelectedBand = -1;
}

void DeprecatedParamEQ::ApplyBandDrag(int band, double nx, double ny, bool rightButton)
{
    // The left button sets absolute values. The right button changes Q relative to its value at
    // the press: with a start of 0.5, dragging up by a tenth of the plot height gives ny = -0.1
    // and a Q of 0.6. On a shelf it writes nothing.
    if (!rightButton)
    {
        SetParamNormalizedValue(FreqParam(band), nx, true);
        SetParamNormalizedValue(GainParam(band), ny, true);
        return;
    }
    if (QParam(band) != -1)
        SetParamNormalizedValue(QParam(band), std::clamp(mQAtMouseDown - ny, 0.0, 1.0), true);
}

void DeprecatedParamEQ::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // Origin for the vertical distance of a right-button drag.
    mMouseDownPosition = e.position;
    if (HitTestBand(e.x, e.y))
    {
        const double p = std::max(1, PlotHeight());
        const bool right = e.mods.isRightButtonDown();
        const double nx = std::clamp(PixelToBandFrequency(e.position.x, mSelectedBand), 0.0, 1.0);
        // A right press has not moved yet, so 0 leaves Q as it is. A left press writes at once,
        // moving the handle to the pointer before any drag.
        const double ny = right ? 0.0 : std::clamp(1.0 - (e.position.y - mTopMargin) / p, 0.0, 1.0);
        ApplyBandDrag(mSelectedBand, nx, ny, right);
        UpdateViewFromModel(-1);
    }
    SmartComponent::mouseDown(e);
}

void DeprecatedParamEQ::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // A drag that began away from every handle has no selected band and changes nothing here.
    if (mSelectedBand >= 1)
    {
        const double p = std::max(1, PlotHeight());
        const bool right = e.mods.isRightButtonDown();
        const double nx = std::clamp(PixelToBandFrequency(e.position.x, mSelectedBand), 0.0, 1.0);
        // The right button uses the signed distance from the press as a fraction of the plot
        // height; the left uses the pointer's absolute height, as in mouseDown.
        const double ny = right ? std::clamp(juce::roundToInt(e.position.y - mMouseDownPosition.y) / p, -1.0, 1.0)
                                : std::clamp(1.0 - (e.position.y - mTopMargin) / p, 0.0, 1.0);
        ApplyBandDrag(mSelectedBand, nx, ny, right);
        UpdateViewFromModel(-1);
    }
    SmartComponent::mouseDrag(e);
}

void DeprecatedParamEQ::mouseUp(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    EndGestures();
    SmartComponent::mouseUp(e);
}
}
