/*
 * Shows a five-band equaliser as a response curve with one draggable point per band. The
 * parameters are the source of truth: a drag writes normalized values to them, then
 * UpdateViewFromModel reads all of them back, moves the points, recomputes the filter coefficients
 * and rebuilds the curve and fill paths that painting merely strokes and fills. UpdateBand must
 * therefore run before BuildResponsePaths. Bands 0 and 4 are shelves without a Q, bands 1 to 3 are
 * peaks. Piecewise linear tables turn normalized values into Hz, gain and Q, and the pixel
 * conversions have to stay inverses of each other for a point to remain under the mouse.
 */
#include "vezivarozedora/src/widgets/ParamEQ.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
std::size_t U(int i)
{
    return static_cast<std::size_t>(i);
}

// Eleven points make ten equal steps of the normalized range. NormalizedToFrequency and
// PixelToNormalizedFrequency share the table, which must rise strictly for the search and the
// division in the latter.
constexpr double kFrequencyTable[11] = {20.0,     130.105,  319.81,   661.677,   1204.197, 2018.0,
                                        3242.058, 5129.896, 8095.801, 12761.026, 20000.0};
// Linear gain factors, turned to decibels in GainToDb. The middle entry is 1.0, so a normalized
// 0.5 is exactly 0 dB, a value that the flat test and the double click rely on.
constexpr double kGainTable[19] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0,
                                   2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
constexpr double kQTable[6] = {1.0, 2.0, 4.0, 8.0, 16.0, 20.0};
// Grid lines beyond this are refused: each one is drawn at every paint.
constexpr int kMaxLines = 1000;

// Linear over equal segments of [0, 1]; the ends outside.
template <std::size_t N>
double Interpolate(const double (&table)[N], double x)
{
    // Written as a negation so that NaN takes this branch too and never reaches the index
    // conversion.
    if (!(x >= 0.0))
        return table[0];
    if (x >= 1.0)
        return table[N - 1];
    // With x below 1 the entry after k still exists. In the gain table x = 0.75 gives t = 13.5,
    // halfway between 5 and 6, so 5.5.
    const double t = x * static_cast<double>(N - 1);
    const auto k = static_cast<std::size_t>(t);
    return table[k] + (table[k + 1] - table[k]) * (t - static_cast<double>(k));
}

double Log1666()
{
    static const double value = std::log10(static_cast<double>(ParamEQ::kRatio));
    return value;
}

// The peaks' Q correction: 2^(1 - log10(1666) / log10(1000)).
double PeakCorrection()
{
    static const double value = std::pow(2.0, 1.0 - Log1666() / std::log10(1000.0));
    return value;
}

// Colour alphas from floats: nearest, an exact half to the even integer, at most 255.
juce::Colour ScaledAlpha(juce::Colour colour, double factor)
{
    // Clamped before the narrowing cast, which would otherwise wrap. An opaque colour with factor
    // 0.2 gets alpha 51.
    const double alpha = std::nearbyint(static_cast<double>(colour.getAlpha()) * factor);
    return colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.0, 255.0)));
}

void DashedLine(juce::Graphics& g, float x1, float y1, float x2, float y2, float s)
{
    const float dashes[2] = {5.0f * s, 2.0f * s};
    g.drawDashedLine(juce::Line<float>(x1, y1, x2, y2), dashes, 2, s);
}
}

ParamEQ::Attributes ParamEQ::GetParamEQAttribute(const Node* element, XMLReadContext& context)
{
    // The predefined style backs up the element in the lookups below; the fallback values apply
    // when neither has the attribute.
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto integer = [&](const char* name, int fallback) {
        return Utils::GetAttribute<int>(name, element, style, fallback, context.mNumericConstants, kMaxLines);
    };
    Attributes a;
    if (const Utils::Attribute* colour = Utils::FindAttribute("color", element, style))
        a.mColour = VColour::GetColourFromAttribute(colour, context);
    a.mPointSize = std::max(0, integer("point-size", 10));
    a.mGainLines = integer("dB-lines", 2);
    a.mFreqLines = integer("freq-lines", 1);
    // Only the value 1 switches a flag on; any other number means off.
    a.mDrawGrid = integer("draw-grid", 1) == 1;
    a.mDrawGlow = integer("draw-glow", 0) == 1;
    a.mInvertedQ = integer("inverted-q", 0) == 1;
    // Both grids divide by their line counts.
    if (a.mFreqLines < 1)
        VELMORA_THROW("mNumGridLines must be greater than 0. widgets/ParamEQEditor");
    if (a.mGainLines < 1)
        VELMORA_THROW("mNumGainLines must be greater than 0. widgets/ParamEQEditor");
    a.mPinImage = Utils::GetAttribute("pin-image", element, style, "", context.mTextConstants);
    // A missing image is reported while the attributes are read, before any widget exists.
    if (!a.mPinImage.empty())
    {
        std::string found;
        if (!VelmoraImageManager::GetInstance()->FindImageFile(a.mPinImage, found, false, false))
            throw CException("Can't find image " + a.mPinImage + " for param-eq ", "ParamEQ::GetParamEQAttribute",
                             __LINE__);
    }
    return a;
}

std::unique_ptr<DeclarativeUI::SmartComponent> ParamEQ::Create(const DeclarativeUI::WidgetRequest& request)
{
    const Attributes attributes = GetParamEQAttribute(request.mElement, request.mContext);
    const DeclarativeUI::ParametersAttributes parameters = DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        request.mElement, request.mComponentName, request.mContext);
    // An element without a parameter list falls back to its single id. The constructor then
    // refuses it and names the number given.
    std::vector<int32_t> ids = parameters.mIds;
    if (ids.empty())
        ids.push_back(parameters.mId);
    auto view = std::make_unique<ParamEQ>(request.mComponentName, attributes, &request.mBuilder, ids);
    DeclarativeUI::UIBuilder::RegisterMidiAssignable(view.get(), view.get(), &request.mBuilder.GetMidiAssignables(),
                                                     parameters, request.mContext.mParamTooltipManager);
    return view;
}

ParamEQ::ParamEQ(const std::string& name, const Attributes& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mColour(attributes.mColour),
      mGridColour(attributes.mColour.withAlpha(static_cast<juce::uint8>(51))), mPointSize(attributes.mPointSize),
      mGainLines(std::max(1, attributes.mGainLines)), mFreqLines(std::max(1, attributes.mFreqLines)),
      mDrawGrid(attributes.mDrawGrid), mDrawGlow(attributes.mDrawGlow), mInvertedQ(attributes.mInvertedQ)
{
    // Every band update reads all eighteen: an unbound one would silently read the first.
    if (paramIds.size() < static_cast<std::size_t>(kNbBandParams))
        VELMORA_THROW(name + ": a param-eq binds " + std::to_string(kNbBandParams) + " band parameters; " +
                      std::to_string(paramIds.size()) + " given");
    SetClickOnPress(true);
    // Band 0 starts with the full 20 to 20000 Hz range, for which BandFrequencyHz changes nothing.
    mBandMinFreq[0] = 20.0f;
    mBandMaxFreq[0] = 20000.0f;
    for (int band = 0; band < kNbBands; ++band)
    {
        const MappingTools::MappingDescriptor& mapping = GetController(BandParam(band, kFreqSlot))->GetValueMapping();
        // A mapping of exactly 0 to 1 is taken to carry no range in Hz, so the band keeps its
        // initial limits.
        if (mapping.GetMinValue() != 0.0f || mapping.GetMaxValue() != 1.0f)
        {
            mBandMinFreq[U(band)] = mapping.GetMinValue();
            mBandMaxFreq[U(band)] = mapping.GetMaxValue();
        }
    }
    // An id after the band parameters is optional and holds the selected band. Without it
    // mEditedBandParam keeps its initial value, and SelectBand does nothing when that is -1.
    if (paramIds.size() > static_cast<std::size_t>(kNbBandParams))
        mEditedBandParam = paramIds[U(kNbBandParams)];

    DraggablePoint::Owner::mColour = mColour;
    const int size = GetPointSize();
    // The points have to exist before the UpdateBand calls further down, which position them
    // through mPoints.
    for (int band = 0; band < kNbBands; ++band)
    {
        auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(band), this, band);
        point->setSize(size, size);
        addAndMakeVisible(*point);
        mPoints.push_back(std::move(point));
    }
    if (!attributes.mPinImage.empty())
        LoadStateImage("pin-image", attributes.mPinImage, false);
    for (int band = 0; band < kNbBands; ++band)
        UpdateBand(band);
    BuildResponsePaths();
    repaint();
}

ParamEQ::~ParamEQ()
{
    // A view closed mid-drag still ends its host gesture.
    EndGestures();
    // Children are detached while the points are still alive; mPoints frees them afterwards.
    for (auto& point : mPoints)
        removeChildComponent(point.get());
}

// ---- Laws ----

double ParamEQ::NormalizedToFrequency(double x)
{
    if (x >= 1.0)
        return kFrequencyTable[10];
    if (!(x >= 0.0))
        return kFrequencyTable[0];
    // For x = 0.25, t is 2.5, so the result lies halfway between 319.81 and 661.677, about 490.7
    // Hz.
    const double t = 10.0 * x;
    const auto k = static_cast<std::size_t>(t);
    return kFrequencyTable[k] + (kFrequencyTable[k + 1] - kFrequencyTable[k]) * (t - static_cast<double>(k));
}

double ParamEQ::GainToDb(double normalized)
{
    // The ends of the table, 0.1 and 10, give -20 and +20 dB.
    return 20.0 * std::log10(Interpolate(kGainTable, normalized));
}

double ParamEQ::NormalizedToQ(double normalized)
{
    return Interpolate(kQTable, normalized);
}

std::string ParamEQ::FormatFrequency(double value)
{
    const bool kilo = value >= 1000.0;
    const double v = kilo ? value / 1000.0 : value;
    // Cuts to one decimal with floor instead of rounding: 1204.197 becomes 1.2K and 12761 becomes
    // 12.7K. Negative values, which the gain labels pass in, go downwards, so -6.67 reads -6.7.
    const double cut = std::floor(10.0 * v) / 10.0;
    char text[64];
    if (!std::isfinite(cut))
        std::snprintf(text, sizeof(text), "0");
    else if (cut == std::floor(cut))
        std::snprintf(text, sizeof(text), "%.0f", cut);
    else
        std::snprintf(text, sizeof(text), "%.1f", cut);
    return std::string(text) + (kilo ? "K" : "");
}

// ---- Parameters ----

int ParamEQ::Position(int band, int slot)
{
    // Maps band and slot to the order of the bound ids: three for band 0, four for each peak from
    // index 3, three for band 4 from index 15. The shelves have no Q, so their on switch moves up
    // to the third place and a request for Q yields -1. Band 2 with slot 1 is 3 + 4 + 1 = 8.
    if (band == 0)
        return slot == kQSlot ? -1 : (slot == kOnSlot ? 2 : slot);
    if (band == 4)
        return slot == kQSlot ? -1 : 15 + (slot == kOnSlot ? 2 : slot);
    return 3 + 4 * (band - 1) + slot;
}

int32_t ParamEQ::BandParam(int band, int slot) const
{
    const int position = Position(band, slot);
    // A shelf's Q gives -1 instead of an id, so callers ask IsPeak before they use that slot.
    return position < 0 ? -1 : GetBindings()[U(position)].mParamId;
}

double ParamEQ::BandFrequencyHz(int band) const
{
    const double f = NormalizedToFrequency(mFreq[U(band)]);
    const double minimum = mBandMinFreq[U(band)];
    const double maximum = mBandMaxFreq[U(band)];
    if (minimum >= 0.0 && minimum < maximum)
    {
        // Rescales the table frequency linearly from 20..20000 Hz into the band's own range. With
        // a range of 20 to 2000 and a normalized 0.5, the table gives 2018, t is 0.1 and the band
        // sits at 218 Hz.
        const double t = std::clamp((f - 20.0) / (20000.0 - 20.0), 0.0, 1.0);
        return minimum + t * (maximum - minimum);
    }
    return f;
}

int ParamEQ::PlotHeight() const
{
    return getHeight() - mMarginBottom - mMarginTop;
}

int ParamEQ::FrequencyToPixel(double frequency) const
{
    const double span = getWidth() - mMarginLeft - mMarginRight;
    // Logarithmic axis: kMinFreq falls on the left margin and kRatio times that on the right one.
    // The frequency must be above zero.
    return static_cast<int>(std::floor(mMarginLeft + span * std::log10(frequency / kMinFreq) / Log1666()));
}

float ParamEQ::GainToPixel(double dB) const
{
    const int plot = PlotHeight();
    // 0 dB lies in the middle of the plot, and plus or minus kGainRange on its edges.
    const double y = getHeight() - mMarginBottom - (kGainRange + dB) * plot / (2.0 * kGainRange);
    const double low = mMarginTop;
    // If the margins exceed the height, the plot is negative; raising high to low keeps the bounds
    // in the order std::clamp requires.
    const double high = std::max(low, static_cast<double>(mMarginTop + plot));
    // NaN would pass through the clamp, so it is sent to the bottom edge.
    return static_cast<float>(std::isnan(y) ? high : std::clamp(y, low, high));
}

double ParamEQ::PixelToNormalizedFrequency(int x, int band) const
{
    const double span = getWidth() - mMarginLeft - mMarginRight;
    // Without any width between the margins, the division below has no meaning.
    if (span <= 0.0)
        return 0.0;
    double f = kMinFreq * std::pow(10.0, (x - mMarginLeft) * Log1666() / span);
    const double minimum = mBandMinFreq[U(band)];
    const double maximum = mBandMaxFreq[U(band)];
    // Undoes the rescaling of BandFrequencyHz, clamped so that a pixel outside the band's range
    // gives its nearest end.
    if (minimum >= 0.0 && minimum < maximum)
        f = 20.0 + 19980.0 * std::clamp((f - minimum) / (maximum - minimum), 0.0, 1.0);
    if (f < kFrequencyTable[0])
        return 0.0;
    if (f >= kFrequencyTable[10])
        return 1.0;
    std::size_t k = 0;
    // Stopping at 9 keeps k + 1 inside the table. For 490.74 Hz the search ends at k = 2, and (2 +
    // 0.5) / 10 gives back 0.25.
    while (k < 9 && f >= kFrequencyTable[k + 1])
        ++k;
    return (static_cast<double>(k) + (f - kFrequencyTable[k]) / (kFrequencyTable[k + 1] - kFrequencyTable[k])) / 10.0;
}

void ParamEQ::UpdateBand(int band)
{
    const auto b = U(band);
    mFreq[b] = GetController(BandParam(band, kFreqSlot))->GetNormalizedValue();
    mGain[b] = GetController(BandParam(band, kGainSlot))->GetNormalizedValue();
    // Shelves have no Q parameter to read, and ComputeCoefficients uses mQ for peaks alone.
    if (IsPeak(band))
        mQ[b] = GetController(BandParam(band, kQSlot))->GetNormalizedValue();
    // Rounding up makes any value above 0 count as on.
    mBandOn[b] = static_cast<int>(std::ceil(GetController(BandParam(band, kOnSlot))->GetNormalizedValue()));
    DraggablePoint& point = *mPoints[b];
    const int plot = PlotHeight();
    const int x = FrequencyToPixel(BandFrequencyHz(band));
    // Linear in the normalized gain: 1 is the top of the plot, 0 its bottom. PointDragged applies
    // the inverse.
    const int y = mMarginTop - static_cast<int>((mGain[b] - 1.0f) * static_cast<float>(plot));
    point.UpdateRelativePosition(x, y);
    point.setVisible(mBandOn[b] != 0);
    // Recomputes all bands from the cached values, so after a loop over the bands the last call is
    // the one that sees every new value.
    ComputeCoefficients();
}

void ParamEQ::ComputeCoefficients()
{
    for (int band = 0; band < kNbBands; ++band)
    {
        const auto b = U(band);
        // The tangent pre-warps the corner frequency for the bilinear transform, so the digital
        // filter turns over at the intended frequency. It holds for frequencies below half of
        // kDesignRate.
        const double K = std::tan(juce::MathConstants<double>::pi * BandFrequencyHz(band) / kDesignRate);
        const double G = GainToDb(mGain[b]);
        // V is never below 1, because it comes from the absolute gain; the sign of G decides which
        // of the two polynomials receives it.
        const double V = std::pow(10.0, std::abs(G) / 20.0);
        const double K2 = K * K;
        std::array<double, 3> n{};
        std::array<double, 3> d{};
        if (band == 0)
        {
            const auto S = [&](double v) {
                return std::array<double, 3>{1.0 + std::sqrt(2.0 * v) * K + v * K2, 2.0 * (v * K2 - 1.0),
                                             1.0 - std::sqrt(2.0 * v) * K + v * K2};
            };
            // The ratio is the reciprocal of the displayed gain: a boost puts V in the
            // denominator, a cut in the numerator. At 0 Hz a low shelf with G = 20 has V = 10 and
            // magnitude 1/10, and the minus sign in LevelAt turns that into +20 dB. The three
            // filter kinds share this convention, so a change here must be matched there.
            n = G > 0.0 ? S(1.0) : S(V);
            d = G > 0.0 ? S(V) : S(1.0);
        }
        else if (band == 4)
        {
            const auto H = [&](double v) {
                return std::array<double, 3>{v + std::sqrt(2.0 * v) * K + K2, 2.0 * (K2 - v),
                                             v - std::sqrt(2.0 * v) * K + K2};
            };
            n = G >= 0.0 ? H(1.0) : H(V);
            d = G >= 0.0 ? H(V) : H(1.0);
        }
        else
        {
            // P is the reciprocal of the corrected Q, so a higher Q narrows the bell. With
            // mInvertedQ the parameter runs backwards, and a normalized 0 means the highest Q.
            const double P = 1.0 / (NormalizedToQ(mInvertedQ ? 1.0 - mQ[b] : mQ[b]) * PeakCorrection());
            const auto M = [&](double v) {
                return std::array<double, 3>{1.0 + v * P * K + K2, 2.0 * (K2 - 1.0), 1.0 - v * P * K + K2};
            };
            n = G > 0.0 ? M(1.0) : M(V);
            d = G > 0.0 ? M(V) : M(1.0);
        }
        const double a0 = d[0];
        // Dividing by the leading denominator term makes it 1, so five numbers are enough: three
        // of the numerator, then two of the denominator.
        mCoefficients[b] = {n[0] / a0, n[1] / a0, n[2] / a0, d[1] / a0, d[2] / a0};
    }
}

double ParamEQ::BandMagnitude(int band, double cosW, double sinW, double cos2W, double sin2W) const
{
    const auto& c = mCoefficients[U(band)];
    // Numerator and denominator are both multiplied by z squared, which has magnitude 1 on the
    // unit circle, so the ratio is unchanged and only positive angles are needed. The leading
    // denominator term is the implicit 1.
    const double nr = c[0] * cos2W + c[1] * cosW + c[2];
    const double ni = c[0] * sin2W + c[1] * sinW;
    const double dr = cos2W + c[3] * cosW + c[4];
    const double di = sin2W + c[3] * sinW;
    return std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
}

double ParamEQ::LevelAt(double frequency) const
{
    // Must use the same rate as ComputeCoefficients, or the drawn corners would move away from the
    // points.
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / kDesignRate;
    const double cosW = std::cos(w);
    const double sinW = std::sin(w);
    const double cos2W = std::cos(2.0 * w);
    const double sin2W = std::sin(2.0 * w);
    double total = 1.0;
    for (int band = 0; band < kNbBands; ++band)
        if (mBandOn[U(band)] != 0)
            total *= BandMagnitude(band, cosW, sinW, cos2W, sin2W);
    return -20.0 * std::log10(total);
}

void ParamEQ::BuildResponsePaths()
{
    ++mResponseBuilds;
    mCurvePath.clear();
    mFillPath.clear();
    mColumnFrequencies.clear();
    mColumnLevels.clear();
    mColumnY.clear();
    const int width = getWidth();
    const double span = width - mMarginLeft - mMarginRight;
    const float half = static_cast<float>(PlotHeight()) / 2.0f;
    const double xEnd = FrequencyToPixel(kMaxFreq) - mMarginLeft - 0.5;
    mCurvePath.startNewSubPath(static_cast<float>(mMarginLeft), GainToPixel(LevelAt(kMinFreq)));
    mFillPath.startNewSubPath(0.0f, half);
    // Too narrow for any column: the paths hold just their starting points and the column lists
    // stay empty.
    if (span <= 0.0)
        return;

    // With the shelves at 0.5 and each peak either at 0.5 or off, the response is 0 dB everywhere,
    // so the first column's level serves for the rest. A shelf at another gain always takes the
    // full computation, even when it is off.
    bool flat = mGain[0] == 0.5f && mGain[4] == 0.5f;
    for (int band = 1; band <= 3; ++band)
        if (mBandOn[U(band)] != 0 && mGain[U(band)] != 0.5f)
            flat = false;
    for (int j = mMarginLeft + 1; j < mMarginLeft + xEnd; ++j)
    {
        // The inverse of FrequencyToPixel, without a band range: each column gets the frequency at
        // its own pixel.
        const double f = kMinFreq * std::pow(10.0, (j - mMarginLeft) * Log1666() / span);
        mColumnFrequencies.push_back(f);
        mColumnLevels.push_back(flat && !mColumnLevels.empty() ? mColumnLevels.front() : LevelAt(f));
    }
    const std::size_t n = mColumnLevels.size();
    std::vector<float> raw(n);
    for (std::size_t k = 0; k < n; ++k)
        raw[k] = GainToPixel(mColumnLevels[k]);
    mColumnY = raw;
    if (!flat)
        for (std::size_t k = 0; k < n; ++k)
        {
            // A centred average over up to five columns, narrowed near the ends so that it stays
            // symmetric: the outermost columns use one value, their neighbours three, the others
            // five. It smooths only the drawn heights; mColumnLevels keeps the exact ones.
            const std::size_t r = std::min({std::size_t{2}, k, n - 1 - k});
            float sum = 0.0f;
            for (std::size_t i = k - r; i <= k + r; ++i)
                sum += raw[i];
            mColumnY[k] = sum / static_cast<float>(2 * r + 1);
        }
    // front() and back() below need at least one column.
    if (n == 0)
        return;
    mFillPath.lineTo(0.0f, mColumnY.front());
    for (std::size_t k = 0; k < n; ++k)
    {
        const auto x = static_cast<float>(mMarginLeft + 1 + static_cast<int>(k));
        mCurvePath.lineTo(x, mColumnY[k]);
        mFillPath.lineTo(x, mColumnY[k]);
    }
    // Runs out to the right edge and back to the starting height, so that the area closes.
    mFillPath.lineTo(static_cast<float>(width), mColumnY.back());
    mFillPath.lineTo(static_cast<float>(width), half);
    mFillPath.closeSubPath();
}

// ---- View ----

DraggablePoint* ParamEQ::GetPoint(int band) const
{
    return band >= 0 && band < kNbBands ? mPoints[U(band)].get() : nullptr;
}

int ParamEQ::GetPointSize() const
{
    // Scaled at each call, which is why LayoutChildren sets the sizes of the points again.
    return static_cast<int>(static_cast<float>(mPointSize) * GetRenderScale());
}

void ParamEQ::SelectBand(int band)
{
    if (mEditedBandParam == -1 || band < 0 || band >= kNbBands)
        return;
    // Clearing the old circle first keeps the mark when the same band is selected again.
    mPoints[U(mSelectedBand)]->SetCircled(false);
    mPoints[U(band)]->SetCircled(true);
    mSelectedBand = band;
    // The parameter's echo comes back through UpdateViewFromModel.
    mSelecting = true;
    // Five bands spread over 0 to 1 in steps of a quarter: band 3 is sent as 0.75.
    SetParamNormalizedValue(mEditedBandParam, band * 0.25, false);
    mSelecting = false;
}

void ParamEQ::UpdateViewFromModel(int32_t paramId)
{
    // Callers pass -1 to refresh everything; the first test keeps that from being taken for an
    // unbound selection parameter.
    if (mEditedBandParam != -1 && paramId == mEditedBandParam)
    {
        if (!mSelecting)
            SelectBand(GetController(mEditedBandParam)->GetDiscreteIndex());
        return;
    }
    // Any other id refreshes all bands, since the curve is their combined response.
    for (int band = 0; band < kNbBands; ++band)
        UpdateBand(band);
    BuildResponsePaths();
    repaint();
}

void ParamEQ::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The height after loading is the reference for the stroke and dash scale in PaintBackground.
    mLoadHeight = getHeight();
}

void ParamEQ::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int size = GetPointSize();
    for (auto& point : mPoints)
        point->setSize(size, size);
    // Point positions and curve both depend on the size, so they are derived again after the
    // points have their new dimensions.
    UpdateViewFromModel(-1);
}

void ParamEQ::PointPressed(DraggablePoint&, int band, juce::Point<int>, const juce::MouseEvent& e)
{
    SelectBand(band);
    // The starting Q of a right-button drag; PointDragged measures from it.
    if (IsPeak(band))
        mPressedQ = GetController(BandParam(band, kQSlot))->GetNormalizedValue();
    // One host gesture per drag: the parameters the button edits.
    EndGestures();
    if (e.mods.isRightButtonDown())
    {
        // A shelf has no Q to drag, so a right press on it opens no gesture and the list stays
        // empty.
        if (IsPeak(band))
            mGestureIds = {BandParam(band, kQSlot)};
    }
    else
        mGestureIds = {BandParam(band, kFreqSlot), BandParam(band, kGainSlot)};
    for (const int32_t id : mGestureIds)
        GetController(id)->BeginEdit();
}

void ParamEQ::PointReleased(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&)
{
    EndGestures();
}

void ParamEQ::EndGestures()
{
    for (const int32_t id : mGestureIds)
        GetController(id)->EndEdit();
    // Emptying the list makes a repeated call harmless, so press, release and the destructor can
    // all call it and each BeginEdit gets one EndEdit.
    mGestureIds.clear();
}

void ParamEQ::PointDragged(DraggablePoint&, int band, juce::Point<int> centre, const juce::MouseEvent& e)
{
    // At least 1, because both drag modes divide by it.
    const double plot = std::max(1, PlotHeight());
    if (!e.mods.isRightButtonDown())
    {
        const double v = std::clamp(PixelToNormalizedFrequency(centre.x, band), 0.0, 1.0);
        // With a plot of 200 and a top margin of 10, a centre at y = 60 gives 1 - 50 / 200 = 0.75.
        const double g = std::clamp(1.0 - (centre.y - mMarginTop) / plot, 0.0, 1.0);
        SetParamNormalizedValue(BandParam(band, kFreqSlot), v, true);
        SetParamNormalizedValue(BandParam(band, kGainSlot), g, true);
    }
    else if (IsPeak(band))
    {
        const int d = juce::roundToInt(e.position.y - e.mouseDownPosition.y);
        const double q = std::clamp(d / plot, -1.0, 1.0);
        // Uses the whole distance since the press, so rounding does not add up over many events.
        // Upwards raises the value: 50 pixels up on a plot of 200 turns 0.4 into 0.65.
        SetParamNormalizedValue(BandParam(band, kQSlot), std::clamp(mPressedQ - q, 0.0, 1.0), true);
    }
    // Reads the parameters back at once, so the points and the curve show what was stored.
    UpdateViewFromModel(-1);
}

void ParamEQ::PointDoubleClicked(DraggablePoint&, int band, const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    // 0.5 is 0 dB; frequency and Q keep their values.
    SetParamNormalizedValue(BandParam(band, kGainSlot), 0.5, true);
    UpdateViewFromModel(-1);
}

// ---- Painting ----

void ParamEQ::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    // Lines grow with the widget: loaded at 300 and now 450 high, s is 1.5 and the curve is 4.5
    // wide. Before loading has finished the factor is 1.
    const float s = mLoadHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mLoadHeight) : 1.0f;
    if (mDrawGrid)
    {
        PaintFrequencyGrid(g, s);
        PaintGainGrid(g, s);
    }
    if (mDrawGlow)
        VLookAndFeel::GetInstance()->StrokePathWithGlow(g, mCurvePath, 3.0f * s, 30.0f * s, mColour);
    else
    {
        g.setColour(mColour);
        g.strokePath(mCurvePath, juce::PathStrokeType(3.0f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    // The translucent fill comes last and so also tints the grid and the curve beneath it.
    g.setColour(ScaledAlpha(mColour, 0.2));
    g.fillPath(mFillPath);
}

void ParamEQ::PaintFrequencyGrid(juce::Graphics& g, float s)
{
    const juce::Font font = GetCurrentFont();
    g.setFont(font);
    const int h = juce::roundToInt(font.getHeight());
    const int height = getHeight();
    for (int i = 0; i <= mFreqLines; ++i)
    {
        // Equal steps of the exponent give evenly spaced lines on the logarithmic axis. The cast
        // keeps i / mFreqLines from being an integer division.
        const double F = kMinFreq * std::pow(static_cast<double>(kRatio), static_cast<double>(i) / mFreqLines);
        const int x = FrequencyToPixel(F);
        g.setColour(mGridColour);
        // The two ends carry a label but no line, so a count of 1 draws no line at all.
        if (i == 0)
        {
            const juce::String text = FormatFrequency(F) + "Hz";
            const int w = font.getStringWidth(text);
            g.drawText(text, x - w / 2, height - h, w, h, juce::Justification::centred, false);
        }
        else if (i == mFreqLines)
        {
            // Prints the nominal upper limit and not the F computed from the ratio.
            const juce::String text = FormatFrequency(kMaxFreq);
            const int w = font.getStringWidth(text);
            g.drawText(text, x - w / 2 - 12, height - h, mMarginRight + w, h, juce::Justification::centred, false);
        }
        else
        {
            DashedLine(g, static_cast<float>(x), static_cast<float>(mMarginTop), static_cast<float>(x),
                       static_cast<float>(height - mMarginBottom), s);
            const juce::String text = FormatFrequency(F);
            const int w = font.getStringWidth(text);
            g.drawText(text, x - 3 - w / 2, height - h, w, h, juce::Justification::centred, false);
        }
    }
}

void ParamEQ::PaintGainGrid(juce::Graphics& g, float s)
{
    g.setFont(juce::Font(8.0f));
    const int height = getHeight();
    const int plot = PlotHeight();
    const int step = kGainRange / mGainLines;
    const float right = static_cast<float>(FrequencyToPixel(kMaxFreq)) - 0.5f;
    // Runs symmetrically around 0 dB: two lines per side make five positions. The outermost ones
    // get only a label, the middle one a solid line and the rest dashes.
    for (int i = -mGainLines; i <= mGainLines; ++i)
    {
        const double dB = static_cast<double>(kGainRange) / mGainLines * i;
        const int y = static_cast<int>(
            std::floor(height - mMarginBottom - static_cast<double>(i * step + kGainRange) * plot / (2.0 * kGainRange)));
        if (i > -mGainLines && i < mGainLines)
        {
            g.setColour(mGridColour);
            if (i == 0)
                g.drawLine(static_cast<float>(mMarginLeft), static_cast<float>(y), right, static_cast<float>(y), 1.0f);
            else
                DashedLine(g, static_cast<float>(mMarginLeft), static_cast<float>(y), right, static_cast<float>(y), s);
        }
        // Labels go in the left margin: none without one.
        if (mMarginLeft - 4 > 0)
        {
            g.setColour(mColour);
            g.drawText(FormatFrequency(dB) + " db", 0, y - 4, mMarginLeft - 4, 8, juce::Justification::centred, false);
        }
    }
}
}
