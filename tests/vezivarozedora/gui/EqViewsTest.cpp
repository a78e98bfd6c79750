// The two equalizer views built from documents: the parametric view's laws, labels, attribute
// errors, response table, edited band and the cost of a change; the multi-band view's bands,
// response, grid columns, errors, selection and point colours.
#include "ButtonWidgetTestSupport.h"
#include "ParamControllerFakes.h"

#include "vezivarozedora/src/widgets/MultiBandEQ.h"
#include "vezivarozedora/src/widgets/ParamEQ.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;

namespace
{
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

// Parameters 1..18 by position (low: 1-3, peaks: 4-7, 8-11, 12-15, high: 16-18), 19 the edited
// band (five items).
constexpr int32_t kLowFreq = 1, kLowGain = 2, kLowOn = 3;
// Bands 1 to 3 each take four consecutive parameters in the order frequency, gain, Q, on. The two
// shelves have no Q, so they take three.
constexpr int32_t kPeak1Freq = 4, kPeak1Gain = 5, kPeak1Q = 6, kPeak1On = 7;
constexpr int32_t kPeak2Freq = 8;
constexpr int32_t kHighGain = 17;
constexpr int32_t kEdited = 19;

// The entries carry no title, so the view can only tell the parameters apart by their order. A
// count of 18 stops before the edited band, and 17 leaves the high shelf without its on switch.
std::string ParamList(int count)
{
    std::string xml;
    for (int id = 1; id <= count; ++id)
        xml += "<multiple_params param=\"" + std::to_string(id) + "\"/>";
    return xml;
}

// Builds one parametric view over a fake parameter store. The constructor asserts nothing, so a
// test that expects a failed build can still read the error text; other tests must check built
// before they use eq.
struct ParamEqFixture
{
    explicit ParamEqFixture(const std::string& attributes = "", int count = 19)
    {
        // At 0.5 the laws give 2018 Hz, 0 dB and a Q of 6, so the starting curve is flat whatever
        // the frequencies are.
        for (int id = 1; id <= 18; ++id)
            w.mGenerator.mParams[id] = FakeParam(0.5f);
        // These are the on switches of the five bands, in band order.
        for (const int32_t on : {3, 7, 11, 15, 18})
            w.mGenerator.mParams[on].mValue = 1.0f;
        // Five items put the bands at steps of a quarter: 0, 0.25, 0.5, 0.75 and 1.
        w.mGenerator.mParams[kEdited] = FakeParam(0.0f, 5);
        // A height of 201 leaves 200 pixels between the first and last row, which is the 200 in
        // the expected y values further down.
        built = w.Build("<param-eq title=\"EQ\" x=\"0\" y=\"0\" w=\"400\" h=\"201\" color=\"FF40C0FF\" " + attributes +
                        ">" + ParamList(count) + "</param-eq>");
        // This is null when the build failed, and the error cases check for that.
        eq = w.Get<ParamEQ>("EQ");
    }
    // Writing to the store does not tell the view, so the update is called by hand. Needs a
    // successful build, since eq is dereferenced.
    void Set(int32_t id, float value)
    {
        w.mGenerator.mParams[id].mValue = value;
        eq->UpdateViewFromModel(id);
    }
    BuiltWidgets w;
    bool built = false;
    ParamEQ* eq = nullptr;
};

// An empty list gives 0 and would pass for a flat curve, so the caller checks the column count
// first.
double MaxAbs(const std::vector<double>& levels)
{
    double m = 0.0;
    for (const double l : levels)
        m = std::max(m, std::abs(l));
    return m;
}
}

TEST(ParamEQ, LawsAndLabels)
{
    // The labels keep one decimal by cutting, not rounding: 31.75 gives 31.7 and 1350 gives 1.3K.
    // A decimal of zero is dropped, so 2044 gives 2K. From 1000 upwards the value is divided by
    // 1000 and gets a K.
    const struct
    {
        double value;
        const char* text;
    } labels[] = {{12, "12"}, {31.75, "31.7"}, {2044, "2K"}, {1350, "1.3K"}, {20000, "20K"}, {130.105, "130.1"},
                  {1204.197, "1.2K"}, {-15, "-15"}, {7.5, "7.5"}, {0, "0"}};
    for (const auto& c : labels)
        EXPECT_EQ(ParamEQ::FormatFrequency(c.value), c.text) << c.value;

    // The rows at -1 and 2 repeat those at 0 and 1, which pins the clamping of x. The row at 0.05
    // pins the bends between the round points: the frequency lies half way from 20 to 130.105 Hz,
    // and the gain is 20 log10(0.19), about -14.4 dB. A straight line from Q 1 to Q 6 would give
    // 1.5 there, not 1.25.
    const struct
    {
        double x, frequency, dB, q;
    } laws[] = {
        {-1.0, 20.0, -20.0, 1.0},
        {0.0, 20.0, -20.0, 1.0},
        {0.05, (20.0 + 130.105) / 2.0, 20.0 * std::log10(0.1 + 0.9 * 0.1), 1.25},
        {0.5, 2018.0, 0.0, 6.0},
        {1.0, 20000.0, 20.0, 20.0},
        {2.0, 20000.0, 20.0, 20.0},
    };
    for (const auto& c : laws)
    {
        EXPECT_NEAR(ParamEQ::NormalizedToFrequency(c.x), c.frequency, 1e-9) << c.x;
        EXPECT_NEAR(ParamEQ::GainToDb(c.x), c.dB, 1e-9) << c.x;
        EXPECT_NEAR(ParamEQ::NormalizedToQ(c.x), c.q, 1e-9) << c.x;
    }
}

TEST(ParamEQ, AttributeErrorsStopTheBuild)
{
    // The attribute cases bind a full set of 18 parameters, so that the attribute alone can stop
    // the build. The last case has valid attributes and one parameter too few.
    const struct
    {
        std::string attributes;
        int count;
        const char* error;
    } cases[] = {
        {"freq-lines=\"0\"", 18, "mNumGridLines must be greater than 0. widgets/ParamEQEditor"},
        {"dB-lines=\"0\"", 18, "mNumGainLines must be greater than 0. widgets/ParamEQEditor"},
        {"dB-lines=\"-3\"", 18, "mNumGainLines must be greater than 0. widgets/ParamEQEditor"},
        {"freq-lines=\"100000\"", 18, "attribute freq-lines too big"},
        {"pin-image=\"nothing.png\"", 18, "Can't find image nothing.png for param-eq "},
        {"", 17, "EQ: a param-eq binds 18 band parameters; 17 given"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ParamEqFixture f(c.attributes, c.count);
        EXPECT_FALSE(f.built);
        EXPECT_EQ(f.eq, nullptr);
        // The message is searched for as a part of the error text, so text around it does not
        // matter.
        EXPECT_NE(f.w.mBuilder.GetErrorText().find(c.error), std::string::npos) << f.w.mBuilder.GetErrorText();
    }
    // One line of each is enough; 18 parameters without the edited band are too.
    ParamEqFixture one("freq-lines=\"1\" dB-lines=\"1\"", 18);
    ASSERT_TRUE(one.built) << one.w.mBuilder.GetErrorText();
    // -1 stands for a view that has no edited band parameter bound.
    EXPECT_EQ(one.eq->GetEditedBandParam(), -1);
    // The grid takes the red, green and blue of the color attribute, FF40C0FF, and replaces its
    // alpha with 33, which is 51 of 255 or one fifth.
    EXPECT_EQ(one.eq->GetGridColour(), juce::Colour(0x3340C0FFu));
}

TEST(ParamEQ, ResponseTable)
{
    // Each case starts from every band at 0.5 and on; the level is read at the given frequencies.
    const struct
    {
        const char* what;
        // Pairs of parameter id and normalized value, applied in order after the build. A shelf
        // frequency of 0.1 is 130.105 Hz, which leaves 12 Hz well inside the low shelf and 10 kHz
        // well outside it.
        std::vector<std::pair<int32_t, float>> set;
        std::vector<std::pair<double, double>> levels; // frequency, dB (tolerance below)
        double tolerance;
    } cases[] = {
        {"all flat", {}, {{12, 0}, {100, 0}, {2018, 0}, {19000, 0}}, 0.01},
        {"low shelf +20", {{kLowFreq, 0.1f}, {kLowGain, 1.0f}}, {{12, 20}, {20, 20}, {10000, 0}}, 0.3},
        {"low shelf -20", {{kLowFreq, 0.1f}, {kLowGain, 0.0f}}, {{12, -20}, {10000, 0}}, 0.3},
        {"high shelf +20", {{kHighGain, 1.0f}, {16, 0.5f}}, {{30, 0}, {20000, 20}}, 1.0},
        {"peak +20 at 2018 Hz", {{kPeak1Freq, 0.5f}, {kPeak1Gain, 1.0f}}, {{2018, 20}, {20, 0}}, 0.05},
        {"peak -20 at 2018 Hz", {{kPeak1Freq, 0.5f}, {kPeak1Gain, 0.0f}}, {{2018, -20}, {20, 0}}, 0.05},
        {"a band that is off", {{kPeak1Gain, 1.0f}, {kPeak1On, 0.0f}}, {{2018, 0}, {100, 0}}, 0.01},
        {"any on value above 0 is on", {{kLowFreq, 0.1f}, {kLowGain, 1.0f}, {kLowOn, 0.001f}}, {{12, 20}}, 0.3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new view for each case, so that the values set by one case do not carry over into the
        // next.
        ParamEqFixture f;
        ASSERT_TRUE(f.built) << f.w.mBuilder.GetErrorText();
        for (const auto& [id, value] : c.set)
            f.Set(id, value);
        for (const auto& [frequency, dB] : c.levels)
            EXPECT_NEAR(f.eq->LevelAt(frequency), dB, c.tolerance) << frequency;
    }

    // Flat: every column on the 0 dB row, half way down the plot.
    ParamEqFixture flat;
    ASSERT_TRUE(flat.built);
    // Without this check an empty curve would pass both the maximum test and the loop over the
    // rows.
    ASSERT_GT(flat.eq->GetColumnLevels().size(), 300u);
    EXPECT_LT(MaxAbs(flat.eq->GetColumnLevels()), 0.01);
    // The plot shows 60 dB over 200 pixels, with 0 dB 30 dB above the bottom: 201 - 30 * 200 / 60
    // = 101.
    for (const float y : flat.eq->GetColumnY())
        EXPECT_FLOAT_EQ(y, 201.0f - 30.0f * 200.0f / 60.0f);

    // A +20 dB low shelf: the curve starts 20 dB up (the top third of a 60 dB plot) and falls
    // to 0 dB above its corner.
    flat.Set(kLowFreq, 0.1f);
    flat.Set(kLowGain, 1.0f);
    const std::vector<float>& y = flat.eq->GetColumnY();
    // 20 dB lies 50 dB above the bottom: 201 - 50 * 200 / 60 is about 34.3.
    EXPECT_NEAR(y.front(), 201.0f - 50.0f * 200.0f / 60.0f, 1.0f);
    EXPECT_NEAR(y.back(), 201.0f - 30.0f * 200.0f / 60.0f, 1.0f);
    // Rows count downwards, so a smaller y means a higher level.
    EXPECT_LT(y[y.size() / 8], y[y.size() / 2]) << "the shelf falls towards 0 dB";
    // The low band's point sits at the top, x at its frequency.
    const DraggablePoint* low = flat.eq->GetPoint(0);
    // The point does not share the curve's vertical scale. At +20 dB its centre is at row 1, while
    // the curve starts near row 34.
    EXPECT_EQ(low->getBounds().getCentreY(), 1);
    EXPECT_EQ(low->getBounds().getCentreX(), flat.eq->FrequencyToPixel(130.105));
    // A band that is off hides its point.
    flat.Set(kPeak1On, 0.0f);
    // Points are numbered by band, so 0 is the low shelf and 1 is the first peak, whose switch was
    // just turned off.
    EXPECT_FALSE(flat.eq->GetPoint(1)->isVisible());
    EXPECT_TRUE(flat.eq->GetPoint(2)->isVisible());
}

TEST(ParamEQ, BandRangesClampAndTheCurveIsBuiltPerChangeNotPerPaint)
{
    // The ranges are read at construction, from the frequency parameters' mappings.
    BuiltWidgets w;
    // The remainder picks 3, 7, 11 and 15, the switches of the first four bands. The high shelf's
    // switch, 18, stays at 0.5, which still counts as on because it is above 0.
    for (int id = 1; id <= 18; ++id)
        w.mGenerator.mParams[id] = FakeParam(id % 4 == 3 ? 1.0f : 0.5f);
    // Parameter 8 is the frequency of band 2. The mapping has to be in place before the build,
    // because a later change would not reach the range the view holds.
    w.mGenerator.mParams[kPeak2Freq].mMapping = Velmora::MappingTools::MappingDescriptor(100.0f, 1000.0f, 1, 0.0f);
    ASSERT_TRUE(w.Build("<param-eq title=\"R\" x=\"0\" y=\"0\" w=\"400\" h=\"201\">" + ParamList(18) + "</param-eq>"))
        << w.mBuilder.GetErrorText();
    ParamEQ* eq = w.Get<ParamEQ>("R");
    ASSERT_NE(eq, nullptr);
    // Both ends and a value between them. The last pass leaves the parameter at 1.0, and the exact
    // check for 1000 Hz after the loop relies on that.
    for (const float x : {0.0f, 0.3f, 1.0f})
    {
        w.mGenerator.mParams[kPeak2Freq].mValue = x;
        eq->UpdateViewFromModel(kPeak2Freq);
        EXPECT_GE(eq->BandFrequencyHz(2), 100.0) << x;
        EXPECT_LE(eq->BandFrequencyHz(2), 1000.0) << x;
    }
    EXPECT_DOUBLE_EQ(eq->BandFrequencyHz(2), 1000.0);
    // Dragging beyond the axis clamps to the range's ends.
    EXPECT_DOUBLE_EQ(eq->PixelToNormalizedFrequency(-50, 2), 0.0);
    // The view is 400 pixels wide, so 5000 lies far to the right of it and -50 lies to its left.
    EXPECT_DOUBLE_EQ(eq->PixelToNormalizedFrequency(5000, 2), 1.0);
    // The inverse of the axis for a band without a range.
    EXPECT_NEAR(eq->PixelToNormalizedFrequency(eq->FrequencyToPixel(2018.0), 1), 0.5, 0.01);

    // A snapshot paints the component. Taking the count first shows that two paints add no
    // response build, and then that one parameter change adds exactly one.
    const int builds = eq->GetResponseBuilds();
    (void)eq->createComponentSnapshot(eq->getLocalBounds());
    (void)eq->createComponentSnapshot(eq->getLocalBounds());
    EXPECT_EQ(eq->GetResponseBuilds(), builds);
    w.mGenerator.mParams[4].mValue = 0.7f;
    eq->UpdateViewFromModel(4);
    EXPECT_EQ(eq->GetResponseBuilds(), builds + 1);
}

TEST(ParamEQ, EditedBandSelectsItsPoint)
{
    ParamEqFixture f;
    ASSERT_TRUE(f.built) << f.w.mBuilder.GetErrorText();
    EXPECT_EQ(f.eq->GetEditedBandParam(), kEdited);
    f.w.mGenerator.mEchoEveryChange = true;
    // With five items, 0.75 * 4 = 3, so band 3 is selected.
    f.Set(kEdited, 0.75f);
    EXPECT_EQ(f.eq->GetSelectedBand(), 3);
    for (int band = 0; band < ParamEQ::kNbBands; ++band)
        EXPECT_EQ(f.eq->GetPoint(band)->IsCircled(), band == 3) << band;
    // Take hands over the recorded calls and empties the record, so the next check sees just what
    // SelectBand causes.
    f.w.mGenerator.Take();
    f.eq->SelectBand(1);
    // The selection is written back normalized: band 1 of five is 1 / 4 = 0.25.
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kEdited].mValue, 0.25f);
    // Comparing the whole record also proves that the selection is written once, not repeated when
    // the view updates.
    EXPECT_EQ(f.w.mGenerator.Take(), (std::vector<std::string>{"set 19 0.25 0"}));
    EXPECT_TRUE(f.eq->GetPoint(1)->IsCircled());
    EXPECT_FALSE(f.eq->GetPoint(3)->IsCircled());
    // Beyond the last band nothing moves.
    f.eq->SelectBand(5);
    // Bands run from 0 to 4. An index of 5 is ignored, not clamped to 4, and nothing is written to
    // the parameter.
    EXPECT_EQ(f.eq->GetSelectedBand(), 1);
    EXPECT_TRUE(f.w.mGenerator.Take().empty());
}

namespace
{
// Builds one band element whose parameters are told apart by title, unlike the parametric view,
// which goes by position. Passing -1 leaves out Q or Active.
std::string BandXml(const std::string& type, int freq, int gain, int q = -1, int active = -1)
{
    const auto param = [](const char* title, int id) {
        return "<multiple_params title=\"" + std::string(title) + "\" param=\"" + std::to_string(id) + "\"/>";
    };
    // An empty type drops the attribute altogether instead of writing an empty one, which is what
    // the missing attribute case needs.
    std::string xml = "<band" + (type.empty() ? std::string() : " type=\"" + type + "\"") + ">" + param("Freq", freq) +
                      param("Gain", gain);
    if (q != -1)
        xml += param("Q", q);
    if (active != -1)
        xml += param("Active", active);
    return xml + "</band>";
}

// Parameters for four bands are always prepared; the document passed to Build decides how many of
// them are bound. A test sets its values before building, or updates the band or view itself
// afterwards.
struct MultiBandFixture
{
    // Bands of parameters 10 + 10 k (frequency 10 .. 30000 Hz), 11 + 10 k (gain -15 .. +15 dB),
    // 12 + 10 k (Q 0.1 .. 10), 13 + 10 k (active).
    MultiBandFixture()
    {
        for (int k = 0; k < 4; ++k)
        {
            auto& g = w.mGenerator.mParams;
            g[10 + 10 * k] = FakeParam(0.0f);
            g[10 + 10 * k].mMapping = Velmora::MappingTools::MappingDescriptor(10.0f, 30000.0f, 1, 0.0f);
            g[11 + 10 * k] = FakeParam(0.5f);
            g[11 + 10 * k].mMapping = Velmora::MappingTools::MappingDescriptor(-15.0f, 15.0f, 1, 0.0f);
            g[12 + 10 * k] = FakeParam(0.5f);
            g[12 + 10 * k].mMapping = Velmora::MappingTools::MappingDescriptor(0.1f, 10.0f, 1, 0.0f);
            g[13 + 10 * k] = FakeParam(1.0f);
        }
    }
    // Frequency in Hz, gain in dB, Q.
    void Values(int k, float hz, float dB, float q)
    {
        // Inverts the linear mappings set up in the constructor: 1000 Hz gives 990 / 29990, about
        // 0.033, and 6 dB gives 21 / 30 = 0.7. Nothing is clamped here, so the arguments must lie
        // within the ranges.
        auto& g = w.mGenerator.mParams;
        g[10 + 10 * k].mValue = (hz - 10.0f) / 29990.0f;
        g[11 + 10 * k].mValue = (dB + 15.0f) / 30.0f;
        g[12 + 10 * k].mValue = (q - 0.1f) / 9.9f;
    }
    bool Build(const std::string& children, const std::string& attributes = "")
    {
        const bool built = w.Build("<multibandeq title=\"MB\" x=\"0\" y=\"0\" w=\"300\" h=\"121\" " + attributes + ">" +
                                   children + "</multibandeq>");
        // Looked up even after a failed build, so that a test can confirm that no view was left
        // behind.
        eq = w.Get<MultiBandEQ>("MB");
        return built;
    }
    // Measures distance as a ratio, so 500 Hz and 2000 Hz are equally far from 1000 Hz. The first
    // column wins a tie. Needs a built view and a frequency above 0.
    std::size_t ColumnNear(float hz) const
    {
        const auto& f = eq->GetColumnFrequencies();
        std::size_t best = 0;
        for (std::size_t c = 0; c < f.size(); ++c)
            if (std::abs(std::log(f[c] / hz)) < std::abs(std::log(f[best] / hz)))
                best = c;
        return best;
    }
    BuiltWidgets w;
    MultiBandEQ* eq = nullptr;
};
}

TEST(MultiBandEQ, ResponseOfTheBands)
{
    // No bands: a flat line at 0 dB, half way down.
    {
        MultiBandFixture f;
        ASSERT_TRUE(f.Build("")) << f.w.mBuilder.GetErrorText();
        // One column for each pixel of the 300 pixel width, so a column index can be compared with
        // an x position.
        ASSERT_EQ(f.eq->GetColumnY().size(), 300u);
        for (const float y : f.eq->GetColumnY())
            EXPECT_FLOAT_EQ(y, 60.0f);
    }
    // A +6 dB peak at 1 kHz: the top of the curve is +6 dB at the column nearest 1 kHz, and it
    // falls back towards 0 dB on both sides.
    {
        MultiBandFixture f;
        f.Values(0, 1000.0f, 6.0f, 2.0f);
        ASSERT_TRUE(f.Build(BandXml("Peak", 10, 11, 12, 13))) << f.w.mBuilder.GetErrorText();
        const std::vector<float>& y = f.eq->GetColumnY();
        // Rows count downwards, so the smallest y is the top of the curve.
        const auto top = static_cast<std::size_t>(std::min_element(y.begin(), y.end()) - y.begin());
        EXPECT_EQ(top, f.ColumnNear(1000.0f));
        EXPECT_NEAR(f.eq->GetColumnDb(top), 6.0f, 0.05f);
        EXPECT_LT(std::abs(f.eq->GetColumnDb(0)), 0.05f);
        EXPECT_LT(std::abs(f.eq->GetColumnDb(299)), 0.1f);
        // The gain axis runs from -15 to +15 dB over 120 pixels. 6 dB is 21 of those 30 dB, which
        // gives row 0.3 * 120 = 36.
        EXPECT_NEAR(y[top], (1.0f - 21.0f / 30.0f) * 120.0f, 0.5f);
        // The point sits on the peak.
        const DraggablePoint* point = f.eq->GetPoint(0);
        EXPECT_NEAR(point->getBounds().getCentreX(), static_cast<float>(top), 1.5f);
        EXPECT_NEAR(point->getBounds().getCentreY(), y[top], 1.5f);
        EXPECT_EQ(point->getWidth(), 64);
    }
    // Shelves reach their gain far from their frequency; an inactive band changes nothing and
    // hides its point.
    {
        MultiBandFixture f;
        f.Values(0, 1000.0f, 12.0f, 0.7f);
        f.Values(1, 1000.0f, -9.0f, 0.7f);
        f.Values(2, 200.0f, 12.0f, 1.0f);
        // Parameter 33 is the Active role of band 2. The two shelves are built without that role
        // and still count as active.
        f.w.mGenerator.mParams[33].mValue = 0.0f;
        ASSERT_TRUE(f.Build(BandXml("LowShelf", 10, 11, 12) + BandXml("HiShelf", 20, 21, 22) + BandXml("Peak", 30, 31, 32, 33)))
            << f.w.mBuilder.GetErrorText();
        EXPECT_NEAR(f.eq->GetColumnDb(0), 12.0f, 0.1f);
        EXPECT_NEAR(f.eq->GetColumnDb(299), -9.0f, 0.1f);
        // Each shelf gives half its gain in dB at its own frequency: 12 / 2 - 9 / 2 = 1.5.
        EXPECT_NEAR(f.eq->GetColumnDb(f.ColumnNear(1000.0f)), 1.5f, 0.1f) << "both shelves half way at 1 kHz";
        EXPECT_FALSE(f.eq->GetPoint(2)->isVisible());
        EXPECT_TRUE(f.eq->GetPoint(0)->isVisible());
        // Switching the band on adds its peak.
        const float before = f.eq->GetColumnDb(f.ColumnNear(200.0f));
        // The change is reported to the band, not the view, so this also checks that a band passes
        // it on to the curve and to its point. Comparing with the earlier level cancels what the
        // shelves add at 200 Hz.
        f.w.mGenerator.mParams[33].mValue = 1.0f;
        f.eq->GetBand(2)->UpdateViewFromModel(33);
        EXPECT_NEAR(f.eq->GetColumnDb(f.ColumnNear(200.0f)) - before, 12.0f, 0.3f);
        EXPECT_TRUE(f.eq->GetPoint(2)->isVisible());
        // Writes clamp into the parameters' ranges.
        f.eq->GetBand(0)->SetFreqGain(50000.0f, 40.0f);
        // The band reports the clamped value and the store holds its normalized form, so 30000 Hz
        // and 15 dB are both 1.0 there.
        EXPECT_FLOAT_EQ(f.eq->GetBand(0)->GetFreq(), 30000.0f);
        EXPECT_FLOAT_EQ(f.eq->GetBand(0)->GetGain(), 15.0f);
        EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[10].mValue, 1.0f);
        EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[11].mValue, 1.0f);
        f.eq->GetBand(0)->SetFreqGain(1.0f, -40.0f);
        EXPECT_FLOAT_EQ(f.eq->GetBand(0)->GetFreq(), 10.0f);
        EXPECT_FLOAT_EQ(f.eq->GetBand(0)->GetGain(), -15.0f);
    }
}

TEST(MultiBandEQ, DecadeGridColumns)
{
    MultiBandFixture f;
    ASSERT_TRUE(f.Build("", "grid-color=\"FF304050\"")) << f.w.mBuilder.GetErrorText();
    EXPECT_EQ(f.eq->GetGridColour(), juce::Colour(0xFF304050u));
    const auto& frequencies = f.eq->GetColumnFrequencies();
    EXPECT_FLOAT_EQ(frequencies.front(), 10.0f);
    EXPECT_NEAR(frequencies.back(), 30000.0f, 1.0f);
    std::vector<int> decades;
    // Rounds each column's frequency down to its power of ten. A line drawn one column early, at
    // 99 Hz say, would come out as 10, so the line must be at or just after the decade. The left
    // edge at 10 Hz gets no line.
    for (const int c : f.eq->GetDecadeLines())
        decades.push_back(static_cast<int>(std::pow(10.0, std::floor(std::log10(frequencies[static_cast<std::size_t>(c)])))));
    EXPECT_EQ(decades, (std::vector<int>{100, 1000, 10000}));
    // 20 .. 90 Hz, 100 .. 900 Hz, 1 .. 9 kHz, 10, 20 and 30 kHz (the last column is 30 kHz).
    EXPECT_EQ(f.eq->GetSubDecadeLines().size(), 8u + 9u + 9u + 3u);
    // The decade columns are also in the finer list, which is why its size counts 100, 1000 and
    // 10000 Hz as well.
    for (const int c : f.eq->GetDecadeLines())
        EXPECT_NE(std::find(f.eq->GetSubDecadeLines().begin(), f.eq->GetSubDecadeLines().end(), c),
                  f.eq->GetSubDecadeLines().end());
}

TEST(MultiBandEQ, CreationErrors)
{
    const std::string edited = "<multiple_params title=\"EditedBand\" param=\"50\"/>";
    const struct
    {
        std::string children;
        const char* error;
    } cases[] = {
        {BandXml("Notch", 10, 11), "[MultiBandEQ] Unknown band type : Notch."},
        {BandXml("", 10, 11), "MB: Attribute (type) required not defined"},
        {"<band type=\"Peak\"><multiple_params title=\"Gain\" param=\"11\"/></band>",
         "[MultiBandEQ] Unable to find mandatory parameter(s) : Freq."},
        {"<band type=\"Peak\"><multiple_params title=\"Freq\" param=\"10\"/></band>",
         "[MultiBandEQ] Unable to find mandatory parameter(s) : Gain."},
        {"<band type=\"Peak\">" + std::string("<multiple_params title=\"Freq\" param=\"10\"/>") +
             "<multiple_params title=\"Gain\" param=\"11\"/><multiple_params title=\"Q\" param=\"12\"/>"
             "<multiple_params title=\"Active\" param=\"13\"/><multiple_params title=\"X\" param=\"14\"/></band>",
         "[MultiBandEQ] Too many parameters for a band."},
        {edited + BandXml("Peak", 10, 11) + BandXml("Peak", 20, 21) + BandXml("Peak", 30, 31),
         "multibandeq MB: the number of bands (3) must match the number of values in the EditedBand param (4)."},
        {"<multiple_params title=\"Bands\" param=\"50\"/>", "MB : unsupported parameter Bands"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.children);
        MultiBandFixture f;
        // Four values in every case. This matters to the case that binds the parameter as
        // EditedBand next to three bands.
        f.w.mGenerator.mParams[50] = FakeParam(0.0f, 4);
        EXPECT_FALSE(f.Build(c.children));
        EXPECT_EQ(f.eq, nullptr);
        EXPECT_NE(f.w.mBuilder.GetErrorText().find(c.error), std::string::npos) << f.w.mBuilder.GetErrorText();
        // The view, its binding and the bands built before the failure are gone.
        EXPECT_EQ(f.w.mGenerator.mLive, 0);
    }
    // Unknown roles inside a band are ignored; four bands match four values.
    MultiBandFixture f;
    f.w.mGenerator.mParams[50] = FakeParam(0.0f, 4);
    EXPECT_TRUE(f.Build(edited + BandXml("Peak", 10, 11) + BandXml("Peak", 20, 21) + BandXml("LowShelf", 30, 31) +
                        "<band type=\"HiShelf\"><multiple_params title=\"Freq\" param=\"40\"/><multiple_params "
                        "title=\"Gain\" param=\"41\"/><multiple_params title=\"Colour\" param=\"42\"/></band>"))
        << f.w.mBuilder.GetErrorText();
    ASSERT_NE(f.eq, nullptr);
    EXPECT_EQ(f.eq->GetNbBands(), 4);
    // Q is optional: the last band has just Freq, Gain and an unknown role, and it still builds.
    EXPECT_FALSE(f.eq->GetBand(3)->HasRole(Band::kQ));
}

TEST(MultiBandEQ, EditedBandRingsAndPointColours)
{
    MultiBandFixture f;
    // Four values lie at steps of a third, so 2/3 selects band 2. The ring must be there straight
    // after the build, before any update arrives.
    f.w.mGenerator.mParams[50] = FakeParam(2.0f / 3.0f, 4);
    ASSERT_TRUE(f.Build("<multiple_params title=\"EditedBand\" param=\"50\"/>" + BandXml("Peak", 10, 11) +
                            BandXml("Peak", 20, 21) + BandXml("Peak", 30, 31) + BandXml("Peak", 40, 41),
                        "pt-color=\"FFFF0000\""))
        << f.w.mBuilder.GetErrorText();
    EXPECT_EQ(f.eq->GetEditedBandParam(), 50);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(f.eq->GetPoint(i)->IsCircled(), i == 2) << i;
        EXPECT_EQ(f.eq->GetPoint(i)->GetColour(), juce::Colour(0xFFFF0000u)) << i;
    }
    f.w.mGenerator.mParams[50].mValue = 1.0f / 3.0f;
    f.eq->UpdateViewFromModel(50);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.eq->GetPoint(i)->IsCircled(), i == 1) << i;

    // The slot is fetched by name and called with text, here hexadecimal digits without a prefix,
    // alpha first; lower case is accepted.
    auto color = BuiltWidgets::Slot<DUI::e_void_string>(*f.eq, "SetPointsColor");
    color("ff00ff00");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.eq->GetPoint(i)->GetColour(), juce::Colour(0xFF00FF00u)) << i;
    // Text that is no hexadecimal number, or too big for a colour, changes nothing.
    for (const char* bad : {"green", "", "1ffffffff"})
    {
        // The expected colour is the green set through the slot, so bad text must neither clear it
        // nor bring back the red from the document.
        color(bad);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.eq->GetPoint(i)->GetColour(), juce::Colour(0xFF00FF00u)) << bad;
    }
}
