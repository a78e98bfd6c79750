// The older four-band equalizer of the older product's further slots: axis laws and labels,
// the response (flat, a +20 dB peak, bands that are off, band ranges), the attribute errors
// that would otherwise divide by zero, the factory's choice, and handle drags as X events in a
// window of a private server (OlderParamEqWindow).
#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "SliderWindowFixture.h"
#include "vezivarozedora/src/widgets/ParamEQ.h"
#include "vezivarozedora/src/widgets/ebonine1/DeprecatedParamEQ.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest;

namespace
{
// Band parameters 1..14 by position: low 1-3, peaks 4-7 and 8-11, high 12-14.
constexpr int32_t kLowFreq = 1, kLowGain = 2;
constexpr int32_t kPeakFreq = 4, kPeakGain = 5, kPeakQ = 6;
constexpr int32_t kPeak2Gain = 9, kPeak2On = 11;
constexpr int32_t kHighGain = 13;

std::string ParamList(int count)
{
    std::string xml;
    for (int id = 1; id <= count; ++id)
        xml += "<multiple_params param=\"" + std::to_string(id) + "\"/>";
    return xml;
}

bool BuildAsSlot(BuiltWidgets& w, const std::string& components, int slot, const std::string& product)
{
    w.mBuilder.mContext.mSlot = slot;
    w.mTree.Write("Test_gui.xml", "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + components +
                                      "</components></rootnode>");
    return w.mBuilder.BuildUI(w.mTree.Root() + "Test_gui.xml", product, false);
}

// Every value at 0.5 and every band on, unless told.
struct OlderEq
{
    explicit OlderEq(const std::string& attributes = "", int count = 14, int width = 400, int height = 200)
    {
        for (int id = 1; id <= 18; ++id)
            w.mGenerator.mParams[id] = FakeParam(0.5f);
        for (const int32_t on : {3, 7, 11, 14})
            w.mGenerator.mParams[on].mValue = 1.0f;
        built = BuildAsSlot(w,
                            "<param-eq title=\"EQ\" x=\"0\" y=\"0\" w=\"" + std::to_string(width) + "\" h=\"" +
                                std::to_string(height) + "\" color=\"FF40C0FF\" " + attributes + ">" +
                                ParamList(count) + "</param-eq>",
                            1, "Ebonine");
        eq = w.Get<DeprecatedParamEQ>("EQ");
    }
    void Set(int32_t id, float value)
    {
        w.mGenerator.mParams[id].mValue = value;
        eq->UpdateViewFromModel(id);
    }
    std::string Error() const { return AfterDocumentName(w.mBuilder.GetErrorText()); }
    BuiltWidgets w;
    bool built = false;
    DeprecatedParamEQ* eq = nullptr;
};

class OlderParamEqWindow : public SliderWindow
{
};
}

TEST(OlderParamEq, AxisLawsAndLabels)
{
    OlderEq f;
    ASSERT_TRUE(f.built) << f.w.mBuilder.GetErrorText();
    ASSERT_NE(f.eq, nullptr);
    const std::vector<std::string> labels = f.eq->GetFrequencyLabels();
    ASSERT_EQ(labels.size(), 12u);
    EXPECT_EQ(labels.front(), "12Hz");
    EXPECT_EQ(labels[1], "23.5");
    EXPECT_EQ(labels.back(), "20K");
    EXPECT_EQ(f.eq->GetGainLabels(), (std::vector<std::string>{"-40 db", "-20 db", "0 db", "20 db", "40 db"}));
    const struct
    {
        double value;
        const char* text;
    } values[] = {{1204.197, "1.2K"}, {20, "20"}, {130.105, "130.1"}, {20000, "20K"}, {-13.34, "-13.4"}};
    for (const auto& v : values)
        EXPECT_EQ(DeprecatedParamEQ::FormatAxisValue(v.value), v.text) << v.value;

    EXPECT_DOUBLE_EQ(f.eq->MapFrequency(0.5), 2018.0);
    EXPECT_DOUBLE_EQ(f.eq->MapFrequency(1.0), 20000.0);
    EXPECT_DOUBLE_EQ(f.eq->MapFrequency(-0.1), 20.0);
    EXPECT_DOUBLE_EQ(f.eq->MapFrequency(0.05), 20.0 + 0.5 * (130.105 - 20.0));
    // Margins with the grid: 35 left, 14 bottom, the point size right, half of it on top.
    EXPECT_EQ(f.eq->mLeftMargin, 35);
    EXPECT_EQ(f.eq->mTopMargin, 5);
    EXPECT_DOUBLE_EQ(f.eq->FrequencyToPixel(12.0), 35.0);
    EXPECT_DOUBLE_EQ(f.eq->FrequencyToPixel(20000.0), std::floor(std::log(20000.0 / 12.0) / std::log(1666.0) * 355 + 35));
    // A handle's pixel maps back to its value, within a pixel's worth.
    for (const float v : {0.1f, 0.37f, 0.5f, 0.93f})
    {
        f.Set(kPeakFreq, v);
        const double x = f.eq->BandFrequencyToPixel(2);
        const double back = f.eq->PixelToBandFrequency(x, 2);
        EXPECT_NEAR(f.eq->MapFrequency(back), f.eq->MapFrequency(v), f.eq->MapFrequency(v) * 0.02) << v;
        EXPECT_LE(back, v) << "a truncated pixel lies left of the value";
    }
}

TEST(OlderParamEq, Response)
{
    // All gains at 0.5: one flat value at mid height.
    OlderEq f;
    ASSERT_TRUE(f.built);
    EXPECT_TRUE(f.eq->WasFlat());
    const juce::Rectangle<float> flat = f.eq->GetResponsePath().getBounds();
    EXPECT_FLOAT_EQ(flat.getHeight(), 0.0f);
    EXPECT_FLOAT_EQ(flat.getY(), static_cast<float>(f.eq->DbToPixel(0.0)));
    EXPECT_DOUBLE_EQ(f.eq->DbToPixel(0.0), 200 - 14 - 40 * 181 / 80.0);

    // Peak 1 at 2018 Hz, gain 1.0 (+20 dB) and Q 0.5 (q = 6): +20 dB there, three quarters up.
    f.Set(kPeakQ, 0.5f);
    f.Set(kPeakGain, 1.0f);
    EXPECT_FALSE(f.eq->WasFlat());
    EXPECT_NEAR(f.eq->ResponseDb(2018.0), 20.0, 1e-6);
    EXPECT_NEAR(f.eq->ResponseDb(20.0), 0.0, 0.01);
    EXPECT_DOUBLE_EQ(f.eq->DbToPixel(20.0), 200 - 14 - 0.75 * 181);
    EXPECT_EQ(f.eq->GetHandleCentre(2).y, f.eq->mTopMargin);
    // A cut mirrors it.
    f.Set(kPeakGain, 0.0f);
    EXPECT_NEAR(f.eq->ResponseDb(2018.0), -20.0, 1e-6);
    // The shelves lift their ends.
    f.Set(kPeakGain, 0.5f);
    f.Set(kLowGain, 1.0f);
    f.Set(kHighGain, 0.0f);
    EXPECT_NEAR(f.eq->ResponseDb(13.0), 20.0, 0.5);
    EXPECT_NEAR(f.eq->ResponseDb(19000.0), -20.0, 1.0);
    f.Set(kLowGain, 0.5f);
    f.Set(kHighGain, 0.5f);

    // A band that is off has no handle, cannot be grabbed and does not shape the curve.
    f.Set(kPeak2Gain, 1.0f);
    EXPECT_GT(f.eq->ResponseDb(f.eq->BandFrequency(3)), 19.0);
    f.Set(kPeak2On, 0.0f);
    EXPECT_FALSE(f.eq->IsBandOn(3));
    EXPECT_TRUE(f.eq->WasFlat());
    EXPECT_NEAR(f.eq->ResponseDb(f.eq->BandFrequency(3)), 0.0, 1e-9);
    const juce::Point<int> off = f.eq->GetHandleCentre(3);
    EXPECT_FALSE(f.eq->HitTestBand(off.x, off.y));
    EXPECT_EQ(f.eq->GetSelectedBand(), -1);
    // Band 2 at the same frequency, lower down, is found at its own place (and only there);
    // the low shelf, which shared its place, moves away (on a tie the lower band wins).
    f.Set(kLowFreq, 0.1f);
    f.w.mGenerator.Take();
    const juce::Point<int> peak = f.eq->GetHandleCentre(2);
    ASSERT_TRUE(f.eq->HitTestBand(peak.x + 2, peak.y + 4));
    EXPECT_EQ(f.eq->GetSelectedBand(), 2);
    EXPECT_FALSE(f.eq->HitTestBand(peak.x + 6, peak.y));
    // Each find began the band's gestures; the next find ended them first.
    const std::vector<std::string> calls = f.w.mGenerator.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 4"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end 4"), 1);
}

TEST(OlderParamEq, BandRangesHoldTheHandleAndPeak)
{
    OlderEq f("min2=\"100\" max2=\"1000\"");
    ASSERT_TRUE(f.built) << f.w.mBuilder.GetErrorText();
    for (const float v : {0.0f, 0.3f, 0.5f, 1.0f})
    {
        f.Set(kPeakFreq, v);
        EXPECT_GE(f.eq->BandFrequency(2), 100.0) << v;
        EXPECT_LE(f.eq->BandFrequency(2), 1000.0) << v;
    }
    f.Set(kPeakFreq, 1.0f);
    EXPECT_DOUBLE_EQ(f.eq->BandFrequency(2), 1000.0);
    f.Set(kPeakGain, 1.0f);
    EXPECT_NEAR(f.eq->ResponseDb(1000.0), 20.0, 1e-6);
    // The handle's pixel maps back to the top of the range.
    EXPECT_NEAR(f.eq->PixelToBandFrequency(f.eq->BandFrequencyToPixel(2) + 1, 2), 1.0, 1e-9);
    // Other bands keep the whole axis.
    f.Set(kLowFreq, 1.0f);
    EXPECT_DOUBLE_EQ(f.eq->BandFrequency(1), 20000.0);
}

TEST(OlderParamEq, AttributeErrors)
{
    const struct
    {
        std::string attributes;
        int count;
        const char* error;
    } cases[] = {
        {"min-freq=\"20\"", 14, "One of the attributes (freq-min or freq-max) is not defined"},
        {"max-freq=\"2000\"", 14, "One of the attributes (freq-min or freq-max) is not defined"},
        {"dB-lines=\"0\"", 14, "param-eq: dB-lines must lie between 1 and 1000, not 0"},
        {"freq-lines=\"0\"", 14, "param-eq: freq-lines must lie between 1 and 1000, not 0"},
        {"freq-lines=\"100000\"", 14, "param-eq: freq-lines must lie between 1 and 1000, not 100000"},
        {"min-freq=\"0\" max-freq=\"20000\"", 14, "leaves no grid frequency between its ends"},
        {"min-freq=\"-5\" max-freq=\"20000\"", 14, "leaves no grid frequency between its ends"},
        {"min-freq=\"140\" max-freq=\"300\"", 14, "leaves no grid frequency between its ends"},
        {"min-freq=\"500\" max-freq=\"600\"", 14, "leaves no grid frequency between its ends"},
        {"pin-image=\"nowhere.png\"", 14, "Can't find image nowhere.png for param-eq "},
        {"", 13, "EQ: a param-eq binds 14 band parameters; 13 given"},
    };
    for (const auto& c : cases)
    {
        OlderEq f(c.attributes, c.count);
        EXPECT_FALSE(f.built) << c.attributes;
        EXPECT_NE(f.Error().find(c.error), std::string::npos) << c.attributes << ": " << f.Error();
    }
    // A narrower axis that keeps a grid frequency inside builds.
    OlderEq narrow("min-freq=\"100\" max-freq=\"400\" dB-lines=\"4\"");
    ASSERT_TRUE(narrow.built) << narrow.Error();
    EXPECT_EQ(narrow.eq->GetFrequencyLabels().front(), "100Hz");
    EXPECT_EQ(narrow.eq->GetGainLabels()[1], "-30 db");
    EXPECT_DOUBLE_EQ(narrow.eq->MapFrequency(0.0), 130.105);
    EXPECT_DOUBLE_EQ(narrow.eq->MapFrequency(1.0), 400.0);
}

TEST(OlderParamEq, BuiltOnlyInFurtherSlotsOfTheOlderProduct)
{
    for (const auto& [slot, product, older] :
         {std::tuple{1, "Ebonine", true}, std::tuple{0, "Ebonine", false}, std::tuple{2, "Strandel", false}})
    {
        BuiltWidgets w;
        for (int id = 1; id <= 18; ++id)
            w.mGenerator.mParams[id] = FakeParam(0.5f);
        ASSERT_TRUE(BuildAsSlot(w, "<param-eq title=\"EQ\" x=\"0\" y=\"0\" w=\"400\" h=\"200\">" + ParamList(18) +
                                       "</param-eq>",
                                slot, product))
            << w.mBuilder.GetErrorText();
        EXPECT_EQ(w.Get<DeprecatedParamEQ>("EQ") != nullptr, older) << slot << product;
        EXPECT_EQ(w.Get<ParamEQ>("EQ") != nullptr, !older) << slot << product;
        // Either joins MIDI learn.
        EXPECT_EQ(w.mBuilder.GetMidiAssignables().Size(), 1u);
    }
}

TEST_F(OlderParamEqWindow, HandleDragsWriteTheirBand)
{
    OlderEq f("", 14, 280, 200);
    ASSERT_TRUE(f.built) << f.Error();
    f.Set(1, 0.1f);
    f.Set(8, 0.7f);
    f.Set(12, 0.9f);
    DeprecatedParamEQ& eq = *f.eq;
    mWindow.addAndMakeVisible(eq);
    eq.setTopLeftPosition(10, 10);
    Pump(50);
    ASSERT_TRUE(IsMapped());
    f.w.mGenerator.Take();
    const auto& p = f.w.mGenerator.mParams;
    const double plot = 200 - 5 - 14;

    // Left: frequency and gain follow the pointer, in one gesture of the band's parameters.
    const juce::Point<int> peak = eq.GetHandleCentre(2);
    mPointer.Drag(eq.localPointToGlobal(peak), 0, -45);
    EXPECT_NEAR(p.at(kPeakGain).mValue, 1.0 - (peak.y - 45 - 5) / plot, 1e-4);
    EXPECT_NEAR(p.at(kPeakFreq).mValue, 0.5, 0.01);
    std::vector<std::string> calls = f.w.mGenerator.Take();
    for (const char* call : {"begin 4", "begin 5", "begin 6", "end 4", "end 5", "end 6"})
        EXPECT_EQ(std::count(calls.begin(), calls.end(), call), 1) << call;
    EXPECT_EQ(eq.GetSelectedBand(), -1);

    // Right, upward on a peak: Q rises by the dragged fraction of the plot.
    const juce::Point<int> raised = eq.GetHandleCentre(2);
    mPointer.MoveTo(eq.localPointToGlobal(raised));
    Button(true, 3);
    for (int dy = 10; dy <= 40; dy += 10)
        MoveTo(eq.localPointToGlobal(raised.translated(0, -dy)));
    Button(false, 3);
    Pump(50);
    EXPECT_NEAR(p.at(kPeakQ).mValue, 0.5 + 40 / plot, 1e-4);
    // Right on a shelf: nothing changes.
    const float lowFreq = p.at(kLowFreq).mValue;
    const float lowGain = p.at(kLowGain).mValue;
    const juce::Point<int> low = eq.GetHandleCentre(1);
    mPointer.MoveTo(eq.localPointToGlobal(low));
    Button(true, 3);
    MoveTo(eq.localPointToGlobal(low.translated(20, -30)));
    Button(false, 3);
    Pump(50);
    EXPECT_EQ(p.at(kLowFreq).mValue, lowFreq);
    EXPECT_EQ(p.at(kLowGain).mValue, lowGain);
    mWindow.removeChildComponent(&eq);
}
