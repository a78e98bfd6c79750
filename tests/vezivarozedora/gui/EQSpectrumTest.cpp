// The EQ spectrum editor: its three modes and their refusals, feedback curves (stored, drawn
// only at the widget's width, refused when out of range), fill pairs, the computed EQ and filter
// responses, and the dB legend it paints.
#include "ButtonWidgetTestSupport.h"
#include "StreamWidgetRig.h"

#include "basictools/math/mapping/MappingDescriptor.h"
#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"
#include "vezivarozedora/src/widgets/EQSpectrum.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeParam;
using Velmora::MappingTools::MappingDescriptor;

namespace
{
// The order matters twice: entry i becomes parameter i + 1, and each band is a group of three with
// its frequency, its gain and its curve or Q, which BuildEq uses to pick a mapping.
const char* const kEqNames[9] = {"Low Shelf Frequency",  "Low Shelf Gain",  "Low Shelf Curve",
                                 "Bell Frequency",       "Bell Gain",       "Bell Q",
                                 "High Shelf Frequency", "High Shelf Gain", "High Shelf Curve"};
const char* const kFilterNames[4] = {"Low Pass Frequency", "Low Pass Resonance", "High Pass Frequency",
                                     "High Pass Resonance"};

// A data parameter with a small block of 16 bytes. The samples themselves come from the
// SampleHistoryBuffer that the rig registers under the same id.
FakeParam StreamParam()
{
    FakeParam p;
    p.mDataParam = true;
    p.mData.resize(16);
    p.mDataSize = 16;
    return p;
}

// mValue holds the normalised value, so a test states hertz and the mapping converts. The widget
// has to apply the same mapping to get hertz back.
FakeParam Frequency(float hz)
{
    FakeParam p;
    p.mMapping = MappingDescriptor(20.0f, 20000.0f, 1, 0.0f);
    p.mValue = p.mMapping.ToNormalized(hz);
    return p;
}

// Uses the same last two mapping arguments as the width parameter in the feedback test, where 400
// on 0 to 1000 becomes 0.4. On -12 to 12 dB, a gain of 0 dB is therefore 0.5.
FakeParam Gain(float db)
{
    FakeParam p;
    p.mMapping = MappingDescriptor(-12.0f, 12.0f, 1, 0.0f);
    p.mValue = p.mMapping.ToNormalized(db);
    return p;
}

// An empty title leaves the attribute out altogether. Feedback mode is given its entries that way
// and goes by their order, while the forced modes go by title.
std::string Child(int id, const std::string& title)
{
    return "<multiple_params" + (title.empty() ? std::string() : " title=\"" + title + "\"") + " param=\"" +
           std::to_string(id) + "\"/>";
}

struct EqRig
{
    EqRig()
    {
        // Half this rate, 24 kHz, lies above every frequency the tests ask a column for. The
        // stream is registered before any document is built, so the widget can bind it while it is
        // being created.
        stream.SetSampleRate(48000.0f);
        w.mGenerator.mParams[20] = StreamParam();
        w.mGenerator.mStreamOf[20] = &stream;
    }
    // An eq_spectrum 400 x 200 with the attributes and parameter children.
    bool Build(const std::string& attributes, const std::string& children, int width = 400, int height = 200)
    {
        // The width decides how many columns a response has, so tests that count values or
        // vertices depend on the default of 400.
        const bool ok = w.Build("<eq_spectrum title=\"E\" x=\"0\" y=\"0\" w=\"" + std::to_string(width) + "\" h=\"" +
                                std::to_string(height) + "\" " + attributes + ">" + children + "</eq_spectrum>");
        eq = w.Get<EQSpectrum>("E");
        // A refused document can leave no widget, and then eq stays null. Tests that expect a
        // refusal read the error text instead.
        if (eq != nullptr)
            eq->SetAssumeShowing(true);
        return ok;
    }
    // The nine EQ parameters 1 .. 9 (named) and stream 20.
    bool BuildEq(const std::string& attributes = "")
    {
        std::string children = Child(20, "Spectrum Stream 1");
        for (int i = 0; i < 9; ++i)
        {
            // Parameters a test has set before the call are kept, and the others get neutral
            // values: 1 kHz for a frequency, 0 dB for a gain and 0 for a curve or Q. Settings for
            // a shaped response therefore have to come before BuildEq.
            if (w.mGenerator.mParams.count(i + 1) == 0)
                w.mGenerator.mParams[i + 1] = i % 3 == 0 ? Frequency(1000.0f) : i % 3 == 1 ? Gain(0.0f) : FakeParam(0.0f);
            children += Child(i + 1, kEqNames[i]);
        }
        return Build("nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\" " + attributes, children);
    }
    std::string Error() { return w.mBuilder.GetErrorText(); }
    // A column covers its lower edge up to, but not including, the next one. A frequency outside
    // the edges gives edges.size(), which is not a column, so callers that index with the result
    // have to stay within the axis.
    std::size_t ColumnOf(float f) const
    {
        const auto& edges = eq->GetColumnEdges();
        for (std::size_t i = 0; i + 1 < edges.size(); ++i)
            if (edges[i] <= f && f < edges[i + 1])
                return i;
        return edges.size();
    }
    SolvaneTest::StreamWidgets w;
    SampleHistoryBuffer stream;
    EQSpectrum* eq = nullptr;
};

void SetCurve(EqRig& rig, int id, const std::vector<float>& values)
{
    FakeParam& p = rig.w.mGenerator.mParams[id];
    // The block is the raw bytes of the floats, four for each value, so its size tells the widget
    // how many values it holds.
    p.mData.resize(values.size() * 4);
    std::memcpy(p.mData.data(), values.data(), p.mData.size());
    // Writing the parameter does not reach the widget by itself. This call makes it read the block
    // and decide whether the curve is valid.
    rig.eq->UpdateViewFromModel(id);
}

// A curve is recognised as a triangle strip from a vertex array with a single colour. Tests give
// each curve a colour of its own so that the count belongs to one curve.
std::size_t StripsOfColour(const GLDrawing::CallRecorder& r, juce::Colour c)
{
    return static_cast<std::size_t>(std::count_if(r.mBatches.begin(), r.mBatches.end(), [c](const GLDrawing::Batch& b) {
        return b.mVertexArray && b.mMode == juce::gl::GL_TRIANGLE_STRIP && b.mColours.size() == 1 && b.mColours[0] == c;
    }));
}

GLDrawing::CallRecorder Paint(EQSpectrum& eq)
{
    GLDrawing::CallRecorder recorder;
    // Records for as long as it lives. Declared after the recorder, it ends before the recorder
    // does, and every Paint starts with an empty record, so counts refer to one paint.
    GLDrawing::ScopedCallRecorder scoped(recorder);
    eq.PaintOpenGLOverlay();
    return recorder;
}
}

TEST(EQSpectrum, FeedbackModeSplitsItsParameters)
{
    EqRig rig;
    // The curve parameters have to be data parameters, as their values arrive as blocks of floats.
    for (int id : {2, 3})
    {
        rig.w.mGenerator.mParams[id].mDataParam = true;
        rig.w.mGenerator.mParams[id].mDataSize = 2000;
    }
    // The range 0 to 1000 makes the expected width easy to follow: 400 pixels are stored as 0.4.
    rig.w.mGenerator.mParams[4].mMapping = MappingDescriptor(0.0f, 1000.0f, 1, 0.0f);
    // The four untitled children are taken by position: one stream, two curves and then the
    // parameter that receives the width.
    ASSERT_TRUE(rig.Build("nb-spectrum-streams=\"1\" nb-filter-feedbacks=\"2\" filter-curve-type=\"feedback\" "
                          "filter-color-1=\"FF0000FF\" filter-color-2=\"FF00FF00\" filter-curve-thickness=\"3\" "
                          "filter-curve-thickness-2=\"6.5\" fill-between-filters=\"1,2\"",
                          Child(20, "") + Child(2, "") + Child(3, "") + Child(4, "")))
        << rig.Error();
    EQSpectrum& eq = *rig.eq;
    EXPECT_EQ(eq.GetMode(), EQSpectrum::kFeedback);
    EXPECT_EQ(eq.GetStreamCount(), 1u);
    EXPECT_EQ(eq.GetStream(0), &rig.stream);
    // Its one stream bound, the spectrum part pulls: the curves and the width are no streams.
    EXPECT_TRUE(eq.AllStreamsBound());
    EXPECT_EQ(eq.GetCurveParams(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(eq.GetWidthParam(), 4);
    // Attribute numbers start at 1 and indices at 0, so filter-color-2 is the colour of curve 1.
    EXPECT_EQ(eq.GetCurveColour(1).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(eq.GetCurveThickness(0), 3.0f);
    // The attribute without a number gives the thickness of curve 0, and the one ending in 2 that
    // of curve 1.
    EXPECT_EQ(eq.GetCurveThickness(1), 6.5f);
    // The document sets no range, so these are the defaults by which the curves are placed
    // vertically.
    EXPECT_EQ(eq.GetFilterMinDb(), -30.0f);
    EXPECT_EQ(eq.GetFilterMaxDb(), 20.0f);
    ASSERT_EQ(eq.GetFillPairs().size(), 1u);
    // The text 1,2 counts curves from 1, while the stored pair holds indices from 0.
    EXPECT_EQ(eq.GetFillPairs()[0], (std::pair<uint64_t, uint64_t>{0, 1}));
    // The width went to its parameter in its own units, without notifying.
    EXPECT_FLOAT_EQ(rig.w.mGenerator.mParams[4].mValue, 0.4f);
    const auto calls = rig.w.mGenerator.Take();
    // The recorded call reads as id, normalised value and notification flag.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "set 4 0.4 0"), calls.end());

    // A block longer than the width is kept but not drawn; one of the width is.
    SetCurve(rig, 2, std::vector<float>(512, -6.0f));
    EXPECT_EQ(eq.GetResponse(0).size(), 512u);
    EXPECT_EQ(StripsOfColour(Paint(eq), juce::Colour(0xFF0000FFu)), 0u);
    // The same curve goes from 512 to 400 values, so nothing but the length decides that it is
    // drawn now and was not before.
    SetCurve(rig, 2, std::vector<float>(400, -6.0f));
    SetCurve(rig, 3, std::vector<float>(400, 6.0f));
    // Both curves now have one value for each of the 400 columns. The fill between them joins
    // neighbouring columns, which makes 399 quads of four vertices, 1596 in one batch.
    GLDrawing::CallRecorder r = Paint(eq);
    EXPECT_EQ(StripsOfColour(r, juce::Colour(0xFF0000FFu)), 1u);
    EXPECT_EQ(StripsOfColour(r, juce::Colour(0xFF00FF00u)), 1u);
    // -6 dB on -30 .. 20 dB, 200 pixels high.
    EXPECT_EQ(std::count_if(r.mBatches.begin(), r.mBatches.end(),
                            [](const GLDrawing::Batch& b) { return b.mMode == juce::gl::GL_QUADS && b.VertexCount() == 4u * 399u; }),
              1)
        << "the fill between the two curves, one quad per column step";
    // A block averaging 60 dB or more is refused: the curve is hidden.
    SetCurve(rig, 3, std::vector<float>(400, 60.0f));
    EXPECT_FALSE(eq.IsCurveValid(1));
    EXPECT_EQ(StripsOfColour(Paint(eq), juce::Colour(0xFF00FF00u)), 0u);
    // Validity is decided anew with each block, so a refused curve comes back with the next block
    // that averages below 60 dB.
    SetCurve(rig, 3, std::vector<float>(400, 59.0f));
    EXPECT_TRUE(eq.IsCurveValid(1));
}

TEST(EQSpectrum, RefusesParameterListsItCannotUse)
{
    // One child short: a stream, two curves and the width parameter make four.
    const std::string feedbackThree = Child(20, "") + Child(2, "") + Child(3, "");
    std::string eqAll = Child(20, "Spectrum Stream 1");
    std::string eqShort = Child(20, "Spectrum Stream 1");
    // eqAll has all nine bands and eqShort stops after the eighth, so the two differ by the last
    // entry alone.
    for (int i = 0; i < 9; ++i)
    {
        eqAll += Child(i + 1, kEqNames[i]);
        if (i < 8)
            eqShort += Child(i + 1, kEqNames[i]);
    }
    std::string filterAll = Child(20, "Spectrum Stream 1");
    for (int i = 0; i < 4; ++i)
        filterAll += Child(i + 1, kFilterNames[i]);
    // The searched text has to be present. If find fails, replace throws out_of_range, so a
    // misspelt case cannot quietly test the unchanged, valid list.
    const auto replace = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    // Each case spoils one thing. Those that drop an entry run into the check of the count, and
    // those that keep the count but change a title get as far as the check of the names.
    const struct
    {
        const char* mWhat;
        std::string mAttributes;
        std::string mChildren;
        std::string mError;
    } cases[] = {
        {"feedback, three ids for 1 + 2 + 1", "nb-spectrum-streams=\"1\" nb-filter-feedbacks=\"2\" filter-curve-type=\"feedback\"",
         feedbackThree,
         "E: not enough stream/feedback parameters provided. nb-spectrum-streams = 1 . nb-filter-feedbacks = 2"},
        {"force-eq, eight bands", "nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\"", eqShort,
         "E: not enough spectrum stream + force EQ parameters provided."},
        {"force-filter, three", "nb-spectrum-streams=\"1\" filter-curve-type=\"force-filter\"",
         replace(filterAll, Child(4, kFilterNames[3]), ""),
         "E: not enough spectrum stream + force Filter parameters provided."},
        {"force-eq, an untitled entry", "nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\"",
         replace(eqAll, Child(9, kEqNames[8]), Child(9, "")), "E: Each parameter must be named."},
        {"force-eq, an unknown name", "nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\"",
         replace(eqAll, "Bell Q", "Bell Width"), "E: unknown parameter for force-eq mode."},
        {"force-eq, no blank before the stream number", "nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\"",
         replace(eqAll, "Spectrum Stream 1", "Spectrum Stream1"), "E: unknown parameter for force-eq mode."},
        {"force-filter, stream 2 of 1", "nb-spectrum-streams=\"1\" filter-curve-type=\"force-filter\"",
         replace(filterAll, "Spectrum Stream 1", "Spectrum Stream 2"), "E: unknown parameter for force-eq mode."},
        {"no stream count", "filter-curve-type=\"force-filter\"", filterAll, "nb-spectrum-streams must be given"},
    };
    for (const auto& c : cases)
    {
        // A new rig for each case, so no widget or error text is left from the one before.
        EqRig rig;
        EXPECT_FALSE(rig.Build(c.mAttributes, c.mChildren)) << c.mWhat;
        EXPECT_NE(rig.Error().find(c.mError), std::string::npos) << c.mWhat << ": " << rig.Error();
    }
    // No mode, or an unknown one: no widget.
    for (const char* type : {"", "filter-curve-type=\"eq\""})
    {
        // The children are a complete list for the forced filter, so the mode is the only reason
        // left to refuse.
        EqRig rig;
        EXPECT_FALSE(rig.Build(std::string("nb-spectrum-streams=\"1\" ") + type, filterAll)) << type;
        EXPECT_EQ(rig.eq, nullptr) << type;
    }
    // The forced filter with every name: built, bound to its four parameters in order.
    EqRig good;
    ASSERT_TRUE(good.Build("nb-spectrum-streams=\"1\" filter-curve-type=\"force-filter\"", filterAll)) << good.Error();
    EXPECT_EQ(good.eq->GetMode(), EQSpectrum::kForcedFilter);
    // The ids stand in the order of kFilterNames: low-pass frequency and resonance, then the same
    // for the high-pass.
    EXPECT_EQ(good.eq->GetFilterParams(), (std::array<int32_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(good.eq->HandleCount(), 2);
}

TEST(EQSpectrum, TheForcedEqResponse)
{
    // All gains 0 dB and both curves 0: flat.
    EqRig flat;
    ASSERT_TRUE(flat.BuildEq()) << flat.Error();
    EXPECT_EQ(flat.eq->GetEqParams(), (std::array<int32_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Building the widget does not compute the response. It is marked dirty and waits for the
    // first tick.
    EXPECT_TRUE(flat.eq->IsResponseDirty());
    // Called by hand in place of a running timer. Reading the response before this call would not
    // show the current parameters.
    flat.eq->timerCallback();
    EXPECT_FALSE(flat.eq->IsResponseDirty());
    const auto& response = flat.eq->GetResponse(0);
    // One value for each pixel column of the 400 wide widget.
    ASSERT_EQ(response.size(), 400u);
    for (float v : response)
        ASSERT_NEAR(v, 0.0f, 1e-4f);
    // A band change marks the response for the next tick only.
    flat.eq->UpdateViewFromModel(5);
    // Id 5 is the bell gain. The update sets the mark and leaves the computing to the next tick,
    // so several changes between two ticks cost one computation.
    EXPECT_TRUE(flat.eq->IsResponseDirty());

    // Low shelf +12 dB at 50 Hz, a narrow bell +6 dB at 1 kHz, high shelf -9 dB at 2 kHz.
    EqRig shaped;
    // Set before BuildEq, which fills in what is missing. Ids 3 and 9, the curves of the shelves,
    // are left out on purpose and become 0, so no dip is added to either shelf.
    auto& p = shaped.w.mGenerator.mParams;
    p[1] = Frequency(50.0f);
    p[2] = Gain(12.0f);
    p[4] = Frequency(1000.0f);
    p[5] = Gain(6.0f);
    p[6] = FakeParam(1.0f); // Q 12
    p[7] = Frequency(2000.0f);
    p[8] = Gain(-9.0f);
    ASSERT_TRUE(shaped.BuildEq()) << shaped.Error();
    shaped.eq->timerCallback();
    const auto& r = shaped.eq->GetResponse(0);
    // The lowest column lies far below 50 Hz, where the low shelf has reached its gain and the
    // other two bands add next to nothing.
    EXPECT_NEAR(r[0], 12.0f, 0.3f);
    // 21 kHz is more than three octaves above the high shelf's 2 kHz, so its -9 dB is nearly
    // complete there and the low shelf has died away.
    EXPECT_NEAR(r[shaped.ColumnOf(21000.0f)], -9.0f, 0.5f);
    // A difference is used because the shelves also act at both frequencies. With a Q of 12 the
    // bell hardly reaches 700 Hz, so most of its 6 dB has to appear between the two columns.
    EXPECT_GT(r[shaped.ColumnOf(1000.0f)] - r[shaped.ColumnOf(700.0f)], 3.0f);
    // A shelf's curve adds a dip of -0.9 times its gain at its frequency, where the shelf itself
    // gives half its gain whatever its Q.
    float atShelf[2] = {0.0f, 0.0f};
    // Runs once with the curve at 0 and once at 1, with the same frequency and gain, so the two
    // results differ by the curve alone.
    for (int curve = 0; curve < 2; ++curve)
    {
        EqRig rig;
        rig.w.mGenerator.mParams[1] = Frequency(200.0f);
        rig.w.mGenerator.mParams[2] = Gain(12.0f);
        rig.w.mGenerator.mParams[3] = FakeParam(static_cast<float>(curve));
        ASSERT_TRUE(rig.BuildEq()) << rig.Error();
        rig.eq->timerCallback();
        // The lower edge of a column is its frequency: evaluate where an edge sits on 200 Hz.
        const std::size_t c = rig.ColumnOf(200.0f);
        // The section is evaluated at the same frequency that the widget used for this column.
        // With 200 Hz itself, the distance to the edge would show up as an error.
        const float f = rig.eq->GetColumnEdges()[c];
        // The curve also changes the shelf's Q, from 0.4 to 0.4 + 0.307 = 0.707. The shelf has to
        // be computed with that Q, so that subtracting it leaves just the added dip.
        const float shelfHere = EQSpectrum::SectionDb({EQSpectrum::kLowShelf, 200.0f, 0.4f + 0.307f * curve, 12.0f}, f);
        atShelf[curve] = rig.eq->GetResponse(0)[c] - shelfHere;
    }
    EXPECT_NEAR(atShelf[0], 0.0f, 0.05f);
    // 0.9 times the gain of 12 dB is 10.8 dB, taken away at the shelf's frequency. With the curve
    // at 0 nothing remains.
    EXPECT_NEAR(atShelf[1], -10.8f, 0.3f);
    // Each section on its own: shelves reach their gain far from their frequency, the bell its
    // gain exactly at its centre.
    const EQSpectrum::EqSection low{EQSpectrum::kLowShelf, 200.0f, 0.4f, 12.0f};
    // A section is given as kind, frequency, Q and gain, and SectionDb needs no widget.
    const EQSpectrum::EqSection high{EQSpectrum::kHighShelf, 200.0f, 0.4f, 12.0f};
    const EQSpectrum::EqSection bell{EQSpectrum::kPeak, 1000.0f, 2.0f, -7.5f};
    // 2 Hz and 20 kHz are both a factor of 100 away from the shelf frequency, far enough for 0.01
    // dB to hold even with the low Q of 0.4.
    EXPECT_NEAR(EQSpectrum::SectionDb(low, 2.0f), 12.0f, 0.01f);
    EXPECT_NEAR(EQSpectrum::SectionDb(low, 20000.0f), 0.0f, 0.01f);
    EXPECT_NEAR(EQSpectrum::SectionDb(high, 2.0f), 0.0f, 0.01f);
    EXPECT_NEAR(EQSpectrum::SectionDb(high, 20000.0f), 12.0f, 0.01f);
    EXPECT_NEAR(EQSpectrum::SectionDb(bell, 1000.0f), -7.5f, 1e-4f);
    EXPECT_NEAR(EQSpectrum::SectionDb(bell, 10.0f), 0.0f, 0.01f);
}

TEST(EQSpectrum, TheForcedFilterResponse)
{
    EqRig rig;
    // A reference to the generator's map, so later assignments change the parameters the widget
    // reads. They take effect after an update and a tick.
    auto& p = rig.w.mGenerator.mParams;
    p[1] = Frequency(20000.0f); // low-pass at its maximum: off
    p[2] = FakeParam(0.0f);
    p[3] = Frequency(20.0f); // high-pass at its minimum: off
    p[4] = FakeParam(0.0f);
    std::string children = Child(20, "Spectrum Stream 1");
    for (int i = 0; i < 4; ++i)
        children += Child(i + 1, kFilterNames[i]);
    ASSERT_TRUE(rig.Build("nb-spectrum-streams=\"1\" filter-curve-type=\"force-filter\"", children)) << rig.Error();
    rig.eq->timerCallback();
    // Exactly zero, not nearly: a filter at the end of its range is left out of the sum. If it
    // were computed, a low-pass at 20 kHz would show in the highest columns.
    for (float v : rig.eq->GetResponse(0))
        ASSERT_EQ(v, 0.0f);
    // A low-pass at 1 kHz: two poles, 12 dB an octave well above it, nothing well below.
    p[1] = Frequency(1000.0f);
    rig.eq->UpdateViewFromModel(1);
    rig.eq->timerCallback();
    const auto& r = rig.eq->GetResponse(0);
    EXPECT_NEAR(r[rig.ColumnOf(100.0f)], 0.0f, 0.2f);
    // The expected figures fit a magnitude of 1 / (1 + (f/fc)^2) at resonance 0. From 8 to 16 kHz
    // that is 20 log10(257/65), about 11.9 dB.
    EXPECT_NEAR(r[rig.ColumnOf(8000.0f)] - r[rig.ColumnOf(16000.0f)], 12.0f, 0.5f);
    // 10 kHz is ten times the cutoff, where the same formula gives about -40 dB. The limit leaves
    // 2 dB for the position of the column.
    EXPECT_LT(r[rig.ColumnOf(10000.0f)], -38.0f);
    // And a high-pass at 100 Hz on top: the low end falls away too.
    p[3] = Frequency(100.0f);
    rig.eq->UpdateViewFromModel(3);
    rig.eq->timerCallback();
    // The mirror image of the low-pass check: 10 Hz is a tenth of the high-pass frequency and
    // again lies about 40 dB down.
    EXPECT_LT(rig.eq->GetResponse(0)[rig.ColumnOf(10.0f)], -38.0f);
    // Half way between (in octaves): each filter takes 0.83 dB there at resonance 0.
    EXPECT_NEAR(rig.eq->GetResponse(0)[rig.ColumnOf(316.0f)], -1.66f, 0.2f);
}

TEST(EQSpectrum, FillPairsAreUnorderedAndRemovingOneHidesTheFillAtOnce)
{
    EqRig rig;
    for (int id : {2, 3})
        rig.w.mGenerator.mParams[id].mDataParam = true;
    // The document asks for a fill colour and a fade but names no pair, so the fill begins hidden.
    ASSERT_TRUE(rig.Build("nb-spectrum-streams=\"1\" nb-filter-feedbacks=\"2\" filter-curve-type=\"feedback\" "
                          "fill-between-filters-color=\"80FF0000\" fill-between-filters-fadein=\"40\"",
                          Child(20, "") + Child(2, "") + Child(3, "") + Child(4, "")))
        << rig.Error();
    EQSpectrum& eq = *rig.eq;
    EXPECT_EQ(eq.GetFillFade().mStepCount, 4.0f) << "40 ms at a 10 ms pull period";
    // The hidden state keeps the red of the fill and takes away just the alpha, so the fade-in
    // does not pass through another colour.
    EXPECT_EQ(eq.GetFillFade().mShown, 0x00FF0000u) << "no pair yet: transparent";
    eq.FillBetweenFilters("1,2", 1);
    // The same pair in the other order adds nothing, since a pair is stored without regard to
    // order. A second entry would also survive a single removal.
    eq.FillBetweenFilters("2,1", 1);
    ASSERT_EQ(eq.GetFillPairs().size(), 1u);
    EXPECT_FALSE(eq.GetFillFade().IsIdle());
    // Adding the first pair sets the full colour as the target and leaves the way there to the
    // fade.
    EXPECT_EQ(eq.GetFillFade().mTarget, 0x80FF0000u);
    eq.FillBetweenFilters("2,1", 0);
    EXPECT_TRUE(eq.GetFillPairs().empty());
    // The removal in the middle of a fade does not fade back: the transparent colour is shown at
    // once and no step remains.
    EXPECT_TRUE(eq.GetFillFade().IsIdle());
    EXPECT_EQ(eq.GetFillFade().mShown, 0x00FF0000u);
    // Called directly, the function lets a malformed pair through as an exception, both for a
    // wrong separator and for a text that is not a number.
    EXPECT_THROW(eq.FillBetweenFilters("1;2", 1), std::invalid_argument);
    EXPECT_THROW(eq.FillBetweenFilters("a,2", 1), std::invalid_argument);
}

TEST(EQSpectrum, ColourFadeStepsWithAQuadraticEaseIn)
{
    ColourFade fade;
    // Four steps mean five calls, because step 0 still returns the starting colour.
    fade.mStepCount = 4.0f;
    fade.SetAtOnce(juce::Colour(0xFF000000u));
    // Step may be called when nothing is fading and then returns the colour already shown.
    EXPECT_EQ(fade.Step().getARGB(), 0xFF000000u);
    fade.StartTowards(juce::Colour(0xFFFFFFFFu));
    std::vector<int> reds;
    while (!fade.IsIdle())
        reds.push_back(fade.Step().getRed());
    // Steps 0 .. 4 of 4: x = 0, 1/16, 1/4, 9/16, 1.
    ASSERT_EQ(reds.size(), 5u);
    EXPECT_EQ(reds.front(), 0);
    // Step 1 of 4 gives (1/4)^2 = 1/16 of the way, about 15 of 255, and step 2 gives 1/4, about
    // 63. The tolerance of 1 allows for rounding of the colour channels.
    EXPECT_NEAR(reds[1], 255 / 16, 1);
    EXPECT_NEAR(reds[2], 255 / 4, 1);
    EXPECT_EQ(reds.back(), 255);
    EXPECT_EQ(fade.Step().getARGB(), 0xFFFFFFFFu);
    // Restarting towards the target it has reached changes nothing.
    fade.StartTowards(juce::Colour(0xFFFFFFFFu));
    // Without this check a repeated request for the same colour would run five more steps that all
    // look alike.
    EXPECT_TRUE(fade.IsIdle());
}

TEST(EQSpectrum, TheLegendLabelsOnlyTheInnerSteps)
{
    EqRig rig;
    for (int id : {2})
        rig.w.mGenerator.mParams[id].mDataParam = true;
    // A range of 0 to 24 dB with a line every 12 gives three steps, of which just the middle one
    // lies inside. Pure red for the legend and pure green for the highlighted grid let the pixels
    // be told apart by channel.
    ASSERT_TRUE(rig.Build("nb-spectrum-streams=\"1\" nb-filter-feedbacks=\"1\" filter-curve-type=\"feedback\" "
                          "filter-min-db=\"0\" filter-max-db=\"24\" db-lines-interval=\"12\" "
                          "filter-legend-color=\"FFFF0000\" grid-highlight-color=\"FF00FF00\"",
                          Child(20, "") + Child(2, "") + Child(4, ""), 300, 100))
        << rig.Error();
    EQSpectrum& eq = *rig.eq;
    // At a height of 10 the text centred on y 50 fits between 45 and 55, which are the limits
    // checked below.
    eq.SetFont(juce::Font(10.0f));
    ASSERT_FLOAT_EQ(eq.GetCurrentFont().getHeight(), 10.0f);
    // Starts fully transparent, so each visible pixel comes from the painting.
    juce::Image image(juce::Image::ARGB, 300, 100, true);
    {
        // The context is closed before the pixels are read.
        juce::Graphics g(image);
        eq.PaintBackground(g);
    }
    // The limits start outside the image, so the first matching pixel replaces all four. If bottom
    // is still -1 afterwards, nothing was painted.
    int top = 1000;
    int bottom = -1;
    int left = 1000;
    int right = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            // Anti-aliased edges of the text are fainter but still have no green, so they count as
            // text, while the green grid does not.
            if (c.getAlpha() > 0 && c.getRed() > 0 && c.getGreen() == 0)
            {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    // "12dB" alone: right-aligned in the last 30 pixels, centred on y 50 (0 and 24 dB skipped).
    ASSERT_GE(bottom, 0) << "no legend painted";
    EXPECT_GE(top, 45);
    EXPECT_LE(bottom, 55);
    EXPECT_NEAR((top + bottom) / 2.0, 50.0, 1.5);
    EXPECT_GE(left, 270);
    EXPECT_GE(right, 295);
    // A single character of this size would be narrower, so the width shows that the whole label
    // was painted.
    EXPECT_GT(right - left, 12) << "four characters, not one";
}

// The colour slots read eight hexadecimal digits, alpha first; a text that is no such number
// gives the default colour and never throws out of the slot into whoever emitted the signal.
TEST(EQSpectrum, ColourSlotsReadHexTextAndNeverThrow)
{
    using Velmora::VeziVarozedOra::DeclarativeUI::SignalType;
    EqRig rig;
    for (int id : {2, 3})
        rig.w.mGenerator.mParams[id].mDataParam = true;
    ASSERT_TRUE(rig.Build("nb-spectrum-streams=\"1\" nb-filter-feedbacks=\"2\" filter-curve-type=\"feedback\"",
                          Child(20, "") + Child(2, "") + Child(3, "") + Child(4, "")))
        << rig.Error();
    EQSpectrum& eq = *rig.eq;
    // The second argument of this slot is the curve number counted from 1, so the calls below with
    // 2 change curve 1.
    const auto curve = rig.w.Slot<SignalType::e_void_string_int>(eq, "SetFilterColor");
    const auto fill = rig.w.Slot<SignalType::e_void_string>(eq, "SetFillBetweenFiltersColor");
    const auto spectrum = rig.w.Slot<SignalType::e_void_string>(eq, "SetSpectrumColor");
    // A prefix, leading blanks and lower case are accepted. Fewer than eight digits fill from the
    // right, so 00ff00 has alpha 0, and nine digits that exceed 32 bits give the default.
    const struct
    {
        const char* mText;
        juce::uint32 mArgb;
    } cases[] = {
        {"FF00FF00", 0xFF00FF00u}, {"0x8000FF00", 0x8000FF00u}, {"  ff0000ff", 0xFF0000FFu},
        {"00ff00", 0x0000FF00u},   {"zz", VColour::kDefaultHexColour}, {"", VColour::kDefaultHexColour},
        {"1FFFFFFFF", VColour::kDefaultHexColour}, {"green", VColour::kDefaultHexColour},
    };
    // The cases run one after the other on the same widget, so an unreadable text has to replace
    // the colour left by the previous case and not merely keep it.
    for (const auto& c : cases)
    {
        EXPECT_NO_THROW(curve(c.mText, 2)) << c.mText;
        EXPECT_NO_THROW(fill(c.mText)) << c.mText;
        EXPECT_NO_THROW(spectrum(c.mText)) << c.mText;
        EXPECT_EQ(eq.GetCurveColour(1).getARGB(), c.mArgb) << c.mText;
        EXPECT_EQ(eq.GetFillColour().getARGB(), c.mArgb) << c.mText;
        EXPECT_EQ(eq.GetSpectrumColour(0).getARGB(), c.mArgb) << c.mText;
    }
}

// Numbers the attributes hold that do not convert refuse the widget with the conversion's text.
TEST(EQSpectrum, UnreadableNumbersRefuseTheWidgetWithTheirConversionText)
{
    const struct
    {
        const char* mAttributes;
        const char* mError;
    } cases[] = {
        {"filter-curve-thickness-2=\"thick\"", "invalid stof argument"},
        {"filter-curve-thickness-2=\"1e99\"", "stof argument out of range"},
        {"fill-between-filters=\"a,2\"", "invalid stoi argument"},
        {"fill-between-filters=\"1,99999999999\"", "stoi argument out of range"},
    };
    for (const auto& c : cases)
    {
        EqRig rig;
        // The curves are data parameters as in the documents that do build, so the appended
        // attribute is what the refusal comes from.
        for (int id : {2, 3})
            rig.w.mGenerator.mParams[id].mDataParam = true;
        EXPECT_FALSE(rig.Build(std::string("nb-spectrum-streams=\"1\" nb-filter-feedbacks=\"2\" "
                                           "filter-curve-type=\"feedback\" ") +
                                   c.mAttributes,
                               Child(20, "") + Child(2, "") + Child(3, "") + Child(4, "")))
            << c.mAttributes;
        // The conversion's message is searched for inside the error text, which may have more
        // around it.
        EXPECT_NE(rig.Error().find(c.mError), std::string::npos) << c.mAttributes << ": " << rig.Error();
    }
}
