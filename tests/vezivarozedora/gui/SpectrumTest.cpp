// The spectrum analyser: its attributes and refusals, the analysis set-up at a rate (window,
// hop, smoothing, column edges, grid), the levels it measures from real sample streams (a sine
// in its column, silence decaying away) and what its overlay draws in each mode.
#include "StreamWidgetRig.h"
#include "common/AllocationCounter.h"

#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/Spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeParam;

namespace
{
// Stands for a parameter that carries a sample stream: mDataParam is what sets it apart from an
// ordinary value such as the Cutoff parameter in RefusesWhatItCannotShow, which the spectrum turns
// down.
FakeParam StreamParam()
{
    FakeParam p;
    p.mDataParam = true;
    p.mData.resize(16);
    p.mDataSize = 16;
    return p;
}

// Builds one spectrum titled S over one or two sample streams, which appear as parameters 20 and
// 21. The generator holds the addresses of the stream members, so a rig has to stay where it was
// constructed. At most two streams fit, because stream and mPhase have two elements.
struct SpectrumRig
{
    explicit SpectrumRig(const std::string& attributes, float rate = 48000.0f, int width = 400, int streams = 1)
    {
        std::string children;
        // Rates, parameters and stream pointers are in place before Build runs, because Build
        // itself checks that each parameter is stream data and sizes the analysis from the sample
        // rate.
        for (int s = 0; s < streams; ++s)
        {
            stream[s].SetSampleRate(rate);
            w.mGenerator.mParams[20 + s] = StreamParam();
            w.mGenerator.mStreamOf[20 + s] = &stream[s];
            children += "<multiple_params param=\"" + std::to_string(20 + s) + "\"/>";
        }
        // The result is kept rather than asserted, so the refusal tests can use the same rig.
        // Tests that go on to use spectrum assert built first.
        built = w.Build("<spectrum title=\"S\" x=\"0\" y=\"0\" w=\"" + std::to_string(width) + "\" h=\"200\" " +
                        attributes + ">" + children + "</spectrum>");
        spectrum = w.Get<Spectrum>("S");
    }
    // n samples of a sine (or silence for amplitude 0), written in FIFO-sized pieces and pulled.
    void Feed(std::size_t n, float frequency, float amplitude, int s = 0)
    {
        // The phase counter carries on across pieces and calls, silence included, so consecutive
        // feeds of one frequency join without a click that would spread energy over other columns.
        // It wraps at 480000 samples, which is 10 s at 48 kHz: a sine of a whole number of hertz
        // has then finished whole cycles, and the wrap causes no jump either.
        const float rate = stream[s].GetSampleRate();
        std::vector<float> piece(2048);
        while (n > 0)
        {
            const std::size_t k = std::min(n, piece.size());
            for (std::size_t i = 0; i < k; ++i, ++mPhase[s])
                piece[i] = amplitude * std::sin(2.0f * static_cast<float>(M_PI) * frequency *
                                                static_cast<float>(mPhase[s] % 480000) / rate);
            // A short write means the buffer was full, and the measured signal would have a gap.
            // Pulling after every piece empties the buffer before the next one. The assertion
            // leaves only Feed, not the calling test.
            ASSERT_EQ(stream[s].Write(piece.data(), k), k);
            spectrum->PullStreams();
            n -= k;
        }
    }
    // The column whose span holds f.
    std::size_t ColumnOf(float f) const
    {
        // Spans are half-open, so a frequency exactly on an edge belongs to the column on its
        // right and to no other.
        const auto& edges = spectrum->GetColumnEdges();
        for (std::size_t i = 0; i + 1 < edges.size(); ++i)
            if (edges[i] <= f && f < edges[i + 1])
                return i;
        // Outside all spans the result is the edge count, which is no valid column: with 1000
        // columns there are 1001 edges and the result is 1001. Check it before indexing levels
        // with a frequency that may lie off the axis.
        return edges.size();
    }
    SolvaneTest::StreamWidgets w;
    SampleHistoryBuffer stream[2];
    uint64_t mPhase[2] = {0, 0};
    bool built = false;
    Spectrum* spectrum = nullptr;
};

// Paints the overlay once with the recorder in scope and returns what that one paint issued.
// Painting also has effects the tests rely on: the automatic dB range, curve points and polygon
// are read from the widget after this call.
GLDrawing::CallRecorder PaintOverlay(Spectrum& s)
{
    GLDrawing::CallRecorder recorder;
    GLDrawing::ScopedCallRecorder scoped(recorder);
    s.PaintOpenGLOverlay();
    return recorder;
}

// Matches batches drawn in one single colour, such as grid lines. Shaded columns carry a colour
// for each vertex and are never counted here, even if one of those colours equals c.
std::size_t BatchesOfColour(const GLDrawing::CallRecorder& r, juce::Colour c)
{
    return static_cast<std::size_t>(std::count_if(r.mBatches.begin(), r.mBatches.end(), [c](const GLDrawing::Batch& b) {
        return b.mColours.size() == 1 && b.mColours[0] == c;
    }));
}
}

TEST(Spectrum, DefaultsAt48kHzAndTheLogGrid)
{
    SpectrumRig rig("", 48000.0f, 1000);
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    Spectrum& s = *rig.spectrum;
    EXPECT_TRUE(s.WantsOpenGLOverlay());
    EXPECT_EQ(s.GetSampleRate(), 48000.0f);
    // A window of 16384 samples at 48 kHz gives bins about 2.93 Hz apart. The default hop is half
    // a window, so successive frames overlap by 50 %.
    EXPECT_EQ(s.GetFftSize(), 16384u);
    EXPECT_EQ(s.GetHopSize(), 8192u);
    // The default maximum frequency sets the top here, since 48 kHz leaves usable bins up to
    // nearly 24 kHz. TheLastEdgeStopsAtTheHighestUsableBin covers the opposite case.
    EXPECT_FLOAT_EQ(s.GetTopFrequency(), 22050.0f);
    EXPECT_EQ(s.GetMinFrequency(), 1.0f);
    EXPECT_EQ(s.GetDisplayMode(), 0);
    EXPECT_EQ(s.GetMinDb(), -160.0f);
    EXPECT_EQ(s.GetMaxDb(), 0.0f);
    EXPECT_EQ(s.GetSpectrumColour(0).getARGB(), 0xFFFFE4C4u);

    const auto& lines = s.GetLinePositions();
    // The labelled decades 100 Hz, 1 kHz and 10 kHz are kept apart from these lines. Indexes 0 to
    // 8 are 10 to 90 Hz, 9 to 16 are 200 to 900 Hz, 17 to 24 are 2 to 9 kHz and 25 to 27 are 20,
    // 30 and 40 kHz: 9 + 8 + 8 + 3 = 28. Index 15 is therefore 800 Hz.
    ASSERT_EQ(lines.size(), 28u);
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    // 10 Hz sits a decade above 1 Hz: a quarter-and-a-bit of the way on a 4.34-decade axis.
    EXPECT_NEAR(lines[0], 999.0f * 1.0f / std::log10(22050.0f), 1.5f);
    // 20 kHz inside, 30 and 40 kHz beyond the right edge.
    EXPECT_LT(lines[25], 999.0f);
    EXPECT_GT(lines[26], 999.0f);
    EXPECT_GT(lines[27], lines[26]);
    // Shortened: 80, 90, 800, 900, 8000 and 9000 Hz, just below the labels.
    const auto& shortened = s.GetLineShortened();
    std::vector<std::size_t> shortIndexes;
    for (std::size_t i = 0; i < shortened.size(); ++i)
        if (shortened[i] == 1.0f)
            shortIndexes.push_back(i);
    EXPECT_EQ(shortIndexes, (std::vector<std::size_t>{7, 8, 15, 16, 23, 24}));
    EXPECT_EQ(s.GetLabelTexts(), (std::vector<std::string>{"100Hz", "1kHz", "10kHz"}));
    ASSERT_EQ(s.GetLabelPositions().size(), 3u);
    EXPECT_NEAR(s.GetLabelPositions()[1], s.FrequencyToX(1000.0f), 0.01f);
    // Edges: W + 1 of them, rising, half a column beyond the first and last centres.
    const auto& edges = s.GetColumnEdges();
    ASSERT_EQ(edges.size(), 1001u);
    EXPECT_TRUE(std::is_sorted(edges.begin(), edges.end()));
    EXPECT_LT(edges.front(), 1.0f);
    EXPECT_GT(edges.back(), 22050.0f);
    // This edge is free of the limit at the highest usable bin. One column spans a factor of
    // 22050^(1/999), about 1.01, so half a column past 22050 Hz ends near 22161 Hz, well under
    // 23997 Hz.
    EXPECT_LT(edges.back(), 24000.0f - 3.0f);
    const auto& centres = s.GetColumnCentres();
    EXPECT_FLOAT_EQ(centres.front(), 1.0f);
    EXPECT_NEAR(centres.back(), 22050.0f, 1.0f);
    for (std::size_t i : {0u, 500u, 999u})
        EXPECT_TRUE(edges[i] < centres[i] && centres[i] < edges[i + 1]) << i;
}

TEST(Spectrum, TheLastEdgeStopsAtTheHighestUsableBin)
{
    // 44.1 kHz: usable up to 22050 - 3 Hz, the maximum 22050 Hz lies beyond.
    SpectrumRig rig("", 44100.0f, 500);
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    EXPECT_FLOAT_EQ(rig.spectrum->GetTopFrequency(), 22050.0f - 3.0f);
    EXPECT_FLOAT_EQ(rig.spectrum->GetColumnEdges().back(), 22050.0f - 3.0f);
    // The axis is scaled to the lowered top frequency, not to the requested maximum, so 22047 Hz
    // lands on the centre of the last of the 500 columns.
    EXPECT_NEAR(rig.spectrum->FrequencyToX(22047.0f), 499.0f, 0.05f);
}

TEST(Spectrum, TheLinearGridLabelsEveryFiveKilohertz)
{
    SpectrumRig rig("frequency-axis=\"lin\"", 48000.0f, 1000);
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    Spectrum& s = *rig.spectrum;
    EXPECT_EQ(s.GetFrequencyAxis(), 0);
    EXPECT_EQ(s.GetLabelTexts(), (std::vector<std::string>{"5kHz", "10kHz", "15kHz", "20kHz"}));
    const auto& lines = s.GetLinePositions();
    ASSERT_EQ(lines.size(), 18u);
    // 1 .. 22 kHz without the multiples of 5 kHz, placed linearly.
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // Turns a line position back into a frequency by inverting x = (f - 1) * 1000 / 22049. For
        // 1 kHz, x is 45.31, and 45.31 * 22.049 + 1 gives 1000 Hz again.
        const float khz = (lines[i] * (22050.0f - 1.0f) / 1000.0f + 1.0f) / 1000.0f;
        // Multiples of 5 kHz are labelled and must not be drawn a second time as plain lines: 22
        // whole kilohertz less 4 labelled ones leave the 18 counted above.
        EXPECT_NE(std::lround(khz) % 5, 0) << i;
        EXPECT_NEAR(khz, std::round(khz), 0.01f) << i;
    }
    EXPECT_NEAR(s.GetLabelPositions()[0], (5000.0f - 1.0f) * 1000.0f / (22050.0f - 1.0f), 0.01f);
    // The first edge cannot go below 0 Hz.
    EXPECT_EQ(s.GetColumnEdges().front(), 0.0f);
}

TEST(Spectrum, AttributesSetTheAnalysis)
{
    // Hop cases follow from the rate or the window: 10 ms at 48 kHz is 480 samples, an overlap
    // factor of 4 gives 16384 / 4 = 4096, and without either attribute the hop is half the window.
    // Following the sample rate doubles the window at 96 kHz but does not shrink it at 32 kHz.
    const struct
    {
        const char* mAttributes;
        float mRate;
        uint64_t mFft;
        uint64_t mHop;
        float mSmoothing; // < 0: not checked
    } cases[] = {
        {"time-avg-ms=\"70\" hop-size-ms=\"10\"", 48000.0f, 16384, 480, 0.2697f},
        {"overlap-factor=\"4\"", 48000.0f, 16384, 4096, -1.0f},
        {"window-size-follows-sample-rate=\"1\"", 96000.0f, 32768, 16384, -1.0f},
        {"window-size-follows-sample-rate=\"1\"", 32000.0f, 16384, 8192, -1.0f},
        {"window-size-samples=\"1024\"", 44100.0f, 1024, 512, -1.0f},
        // A hop of 0 ms would never advance: one sample at least.
        {"hop-size-ms=\"0\"", 48000.0f, 16384, 1, -1.0f},
    };
    for (const auto& c : cases)
    {
        SpectrumRig rig(c.mAttributes, c.mRate);
        ASSERT_TRUE(rig.built) << c.mAttributes << ": " << rig.w.mBuilder.GetErrorText();
        EXPECT_EQ(rig.spectrum->GetFftSize(), c.mFft) << c.mAttributes;
        EXPECT_EQ(rig.spectrum->GetHopSize(), c.mHop) << c.mAttributes;
        if (c.mSmoothing >= 0.0f)
        {
            EXPECT_NEAR(rig.spectrum->GetSmoothing(), c.mSmoothing, 0.0001f) << c.mAttributes;
        }
    }
    SpectrumRig range("min-frequency=\"0\" max-frequency=\"30000\" display-mode=\"plain-curve-outlined\" "
                      "spectrum-color=\"FF102030\" grid-color=\"FF405060\" db-lines-interval=\"6\"");
    ASSERT_TRUE(range.built) << range.w.mBuilder.GetErrorText();
    // Out-of-range frequencies are pulled into range instead of being refused. The lower limit has
    // to stay above 0 Hz because a logarithmic axis has no place for zero. The upper one stops at
    // 22050 Hz although this rate would allow more.
    EXPECT_EQ(range.spectrum->GetMinFrequency(), 1.0f);
    EXPECT_EQ(range.spectrum->GetMaxFrequency(), 22050.0f);
    EXPECT_EQ(range.spectrum->GetDisplayMode(), 4);
    EXPECT_EQ(range.spectrum->GetSpectrumColour(0).getARGB(), 0xFF102030u);
    EXPECT_EQ(range.spectrum->GetDbLinesInterval(), 6);
    // Two streams name their colours by number.
    SpectrumRig two("spectrum-color-1=\"FF000001\" spectrum-color-2=\"FF000002\"", 48000.0f, 400, 2);
    ASSERT_TRUE(two.built) << two.w.mBuilder.GetErrorText();
    EXPECT_EQ(two.spectrum->GetStreamCount(), 2u);
    EXPECT_EQ(two.spectrum->GetSpectrumColour(1).getARGB(), 0xFF000002u);
}

TEST(Spectrum, RefusesWhatItCannotShow)
{
    // Each message is searched for inside the builder's text, so anything around it may change but
    // its own wording, spaces included, is fixed. The window of 0 needs a case of its own because
    // the common test n & (n - 1) yields 0 for it, just as for a real power of two.
    const struct
    {
        std::string mAttributes;
        std::string mError;
    } cases[] = {
        {"window-size-samples=\"1000\"", "S: Parameter window-size-samples must be a power of two."},
        {"window-size-samples=\"0\"", "S: Parameter window-size-samples must be a power of two."},
        {"hop-size-ms=\"10\" overlap-factor=\"2\"", "S: hop-size and overlap-factor are exclusive."},
        {"frequency-axis=\"mel\"", "S: Parameter frequency-axis has unknown value: mel. Can only be log or lin"},
        {"display-mode=\"bars\"",
         "S: Parameter display-mode has unknown value: bars. Can only be curve, curve-gradient or gradient"},
        {"db-lines-interval=\"0\"", "S: Attribute db-lines-interval has value: 0. Should be > 0 "},
        {"alpha-mapping-order=\"0\"", "S: Exponential mapping can't have 0 order (not defined)"},
    };
    for (const auto& c : cases)
    {
        SpectrumRig rig(c.mAttributes);
        EXPECT_FALSE(rig.built) << c.mAttributes;
        EXPECT_NE(rig.w.mBuilder.GetErrorText().find(c.mError), std::string::npos)
            << c.mAttributes << ": " << rig.w.mBuilder.GetErrorText();
    }
    // Without a multiple_params child there is no stream to analyse, and the build fails rather
    // than giving an empty widget.
    SolvaneTest::StreamWidgets none;
    EXPECT_FALSE(none.Build("<spectrum title=\"S\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"));
    EXPECT_NE(none.mBuilder.GetErrorText().find("S: Stream parameter ID is mandatory."), std::string::npos)
        << none.mBuilder.GetErrorText();
    SolvaneTest::StreamWidgets plain;
    // Parameter 20 exists here but holds a plain value, so the refusal comes from its kind and not
    // from a missing ID. The message names the parameter, not the widget's title.
    plain.mGenerator.mParams[20] = FakeParam(0.5f, 0, 0.0, "Cutoff");
    EXPECT_FALSE(plain.Build("<spectrum title=\"S\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"><multiple_params param=\"20\"/></spectrum>"));
    EXPECT_NE(plain.mBuilder.GetErrorText().find("Spectrum : Cutoff param must be a stream data."), std::string::npos)
        << plain.mBuilder.GetErrorText();
}

TEST(Spectrum, AFullScaleSineReadsZeroDecibelsInItsColumn)
{
    for (const char* axis : {"log", "lin"})
    {
        SpectrumRig rig(std::string("frequency-axis=\"") + axis + "\"", 48000.0f, 1000);
        ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
        Spectrum& s = *rig.spectrum;
        EXPECT_FALSE(s.HasData(0));
        // One second of signal covers the 16384-sample window and several hops after it, so the
        // smoothed levels have had more than one frame to settle.
        rig.Feed(48000, 1000.0f, 1.0f);
        ASSERT_TRUE(s.HasData(0)) << axis;
        const auto& levels = s.GetLevelsDb(0);
        const std::size_t column = rig.ColumnOf(1000.0f);
        ASSERT_LT(column, levels.size()) << axis;
        // A Hann window reads a sine up to 1.42 dB low when it falls midway between two bins. At
        // 2.93 Hz per bin 1000 Hz sits at bin 341.33, so an exact 0 dB cannot be expected and the
        // tolerance covers the worst case.
        EXPECT_NEAR(levels[column], 0.0f, 1.5f) << axis;
        const auto loudest = static_cast<std::size_t>(std::max_element(levels.begin(), levels.end()) - levels.begin());
        // The indexes are made signed before subtracting, since an unsigned difference of -1 would
        // wrap to a huge number.
        EXPECT_LE(std::abs(static_cast<long>(loudest) - static_cast<long>(column)), 1) << axis;
        // Far from the sine the Hann window's leakage is long gone.
        EXPECT_LT(levels[rig.ColumnOf(5000.0f)], -90.0f) << axis;
        EXPECT_LT(levels[rig.ColumnOf(200.0f)], -90.0f) << axis;
    }
    // Half amplitude: 6 dB lower; a tilt of 3 dB per octave lifts 4 kHz by 6 dB about 1 kHz.
    SpectrumRig half("tilt-amount=\"3\"", 48000.0f, 1000);
    ASSERT_TRUE(half.built) << half.w.mBuilder.GetErrorText();
    half.Feed(48000, 4000.0f, 0.5f);
    // 1 kHz to 4 kHz is two octaves, so the tilt adds 2 * 3 dB and nearly cancels the -6.02 dB of
    // half amplitude.
    EXPECT_NEAR(half.spectrum->GetLevelsDb(0)[half.ColumnOf(4000.0f)], -6.02f + 6.0f, 1.5f);
}

TEST(Spectrum, SilenceDecaysEveryFrameUntilNothingIsLeft)
{
    // The short window and hop keep the arithmetic simple: 1024 samples empty the window and 480
    // samples make one hop.
    SpectrumRig rig("window-size-samples=\"1024\" time-avg-ms=\"70\" hop-size-ms=\"10\"");
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    Spectrum& s = *rig.spectrum;
    rig.Feed(4800, 3000.0f, 1.0f);
    ASSERT_TRUE(s.HasData(0));
    const std::size_t column = rig.ColumnOf(3000.0f);
    const float before = s.GetMagnitudes(0)[column];
    // One hop of silence after the window has emptied of the sine: exactly one decay step.
    rig.Feed(1024, 0.0f, 0.0f);
    // After 1024 zeros the window holds no trace of the sine. Any 480 further samples complete
    // exactly one frame, wherever the hop boundary lies, and its new magnitude is 0. The smoothed
    // value thus keeps the share 1 - smoothing, about 0.7303 with these settings.
    const float settled = s.GetMagnitudes(0)[column];
    rig.Feed(480, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(s.GetMagnitudes(0)[column], settled * (1.0f - s.GetSmoothing()));
    EXPECT_LT(settled, before);
    EXPECT_TRUE(s.HasData(0));
    // 400 more steps multiply the magnitude by 0.7303^400, around 10^-55, which is below what a
    // float can hold. The levels must then be the silence constant itself, so they are compared
    // exactly, and HasData turns false although samples have kept arriving.
    rig.Feed(480 * 400, 0.0f, 0.0f);
    const auto& levels = s.GetLevelsDb(0);
    EXPECT_TRUE(std::all_of(levels.begin(), levels.end(), [](float v) { return v == Spectrum::kSilenceDb; }));
    EXPECT_FALSE(s.HasData(0));
    // Nothing drawn for a stream without data.
    const auto recorder = PaintOverlay(s);
    EXPECT_EQ(BatchesOfColour(recorder, s.GetSpectrumColour(0)), 0u);
}

TEST(Spectrum, EachDisplayModeDrawsItsCurve)
{
    // Four different colours let each recorded batch be traced to the curve, the outline, the
    // plain grid or the labelled lines.
    const juce::Colour colour(0xFF102030u);
    const juce::Colour outline(0xFF405060u);
    const juce::Colour grid(0xFF111111u);
    const juce::Colour highlight(0xFF222222u);
    for (int mode = 0; mode < 5; ++mode)
    {
        // The position of a name is the number GetDisplayMode reports, which the conditions on
        // mode below depend on.
        static const char* const kNames[] = {"curve", "gradient", "plain-curve", "curve-gradient", "plain-curve-outlined"};
        SpectrumRig rig(std::string("display-mode=\"") + kNames[mode] +
                            "\" spectrum-color=\"FF102030\" spectrum-outline-color=\"FF405060\" "
                            "grid-color=\"FF111111\" grid-highlight-color=\"FF222222\" min-db=\"-100\"",
                        48000.0f, 500);
        ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
        Spectrum& s = *rig.spectrum;
        rig.Feed(40000, 1000.0f, 1.0f);
        const GLDrawing::CallRecorder r = PaintOverlay(s);
        // Grid: 28 thin lines, 3 labelled ones; dB lines -12 .. -96 (8; not the top one) except in mode 1.
        EXPECT_EQ(BatchesOfColour(r, highlight), 3u) << kNames[mode];
        // All 28 positions are drawn as batches, including the 30 and 40 kHz lines that lie past
        // the right edge.
        EXPECT_EQ(BatchesOfColour(r, grid), 28u + (mode == 1 ? 0u : 8u)) << kNames[mode];
        const bool stencil = std::find(r.mCalls.begin(), r.mCalls.end(), "stencil begin") != r.mCalls.end();
        EXPECT_EQ(stencil, mode >= 2) << kNames[mode];
        // The strip: one vertex array of the curve in the spectrum (or outline) colour.
        const auto strip = std::find_if(r.mBatches.begin(), r.mBatches.end(), [](const GLDrawing::Batch& b) {
            return b.mMode == juce::gl::GL_TRIANGLE_STRIP && b.mVertexArray;
        });
        if (mode == 0 || mode == 4)
        {
            ASSERT_NE(strip, r.mBatches.end()) << kNames[mode];
            EXPECT_EQ(strip->mColours.at(0), mode == 0 ? colour : outline) << kNames[mode];
            // A strip that gives the curve its thickness needs at least two vertices for each of
            // the 500 columns.
            EXPECT_GE(strip->VertexCount(), 2u * 500u) << kNames[mode];
        }
        else
        {
            EXPECT_EQ(strip, r.mBatches.end()) << kNames[mode];
        }
        // Shaded columns: one quad per column, the alpha from the level, the colour's own alpha unused.
        const auto shaded = std::find_if(r.mBatches.begin(), r.mBatches.end(), [](const GLDrawing::Batch& b) {
            return b.mColours.size() == 4u * 500u;
        });
        EXPECT_EQ(shaded != r.mBatches.end(), mode == 1 || mode == 3) << kNames[mode];
        if (shaded != r.mBatches.end())
        {
            // Each column owns four consecutive colours, one for each corner of its quad, so 4 *
            // column is the first corner.
            const std::size_t column = rig.ColumnOf(1000.0f);
            EXPECT_GE(shaded->mColours[4 * column].getAlpha(), 250) << "0 dB is the top";
            EXPECT_EQ(shaded->mColours[4 * rig.ColumnOf(8000.0f)].getAlpha(), 0) << "below -100 dB";
            // Alpha carries the level, so it is set to 255 before comparing and just red, green
            // and blue are tested.
            EXPECT_EQ(shaded->mColours[4 * column].withAlpha(static_cast<juce::uint8>(255)), colour);
        }
        // The curve itself: the sine's column near the top, clipped columns at the bottom.
        if (mode != 1)
        {
            // Heights count upwards from the bottom. With 100 dB over 200 pixels, a level 1.5 dB
            // off moves the point by 3 pixels, and anything under -100 dB is clipped to exactly 0.
            const auto& points = s.GetCurvePoints(0);
            EXPECT_NEAR(points[rig.ColumnOf(1000.0f)].y, 200.0f, 200.0f * 1.5f / 100.0f);
            EXPECT_EQ(points[rig.ColumnOf(8000.0f)].y, 0.0f);
        }
        if (mode >= 2)
        {
            // Coordinates are stored as x, y pairs: 500 curve points take 1000 floats and two
            // closing corners take the last four. Index 1000 is the x of the first corner, at the
            // right edge, and 1003 the y of the last, on the bottom line.
            const auto& polygon = s.GetPolygon(0);
            ASSERT_EQ(polygon.size(), 2u * 500u + 4u);
            EXPECT_EQ(polygon[1000], 500.0f);
            EXPECT_EQ(polygon[1003], 0.0f);
        }
    }
}

TEST(Spectrum, AutomaticRangeWidensWithTheLevelsDrawn)
{
    SpectrumRig rig("db-auto-scale=\"1\" flip-curve=\"1\"", 48000.0f, 300);
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    Spectrum& s = *rig.spectrum;
    // Not known yet: the grid falls back to -220 .. -180 dB.
    const GLDrawing::CallRecorder before = PaintOverlay(s);
    EXPECT_EQ(std::count(before.mCalls.begin(), before.mCalls.end(), "ortho flipped"), 1);
    rig.Feed(40000, 1000.0f, 1.0f);
    // The range follows the levels drawn, so it is read after a paint, not straight after feeding.
    PaintOverlay(s);
    EXPECT_NEAR(s.GetMaxDb(), 0.0f, 1.5f);
    EXPECT_GE(s.GetMinDb(), -280.0f);
    EXPECT_LT(s.GetMinDb(), -100.0f);
    const float low = s.GetMinDb();
    // A quieter signal later does not narrow the range.
    rig.Feed(40000, 1000.0f, 0.01f);
    // Amplitude 0.01 is -40 dB, yet the upper limit must stay near 0 dB from the louder signal.
    // The lower limit may still fall but must not rise.
    PaintOverlay(s);
    EXPECT_NEAR(s.GetMaxDb(), 0.0f, 1.5f);
    EXPECT_LE(s.GetMinDb(), low);
}

TEST(Spectrum, AFrameOfTwoStreamsAllocatesNothing)
{
    SpectrumRig rig("", 48000.0f, 1000, 2);
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    Spectrum& s = *rig.spectrum;
    // Both streams analyse at least one full window beforehand, so work done for a first frame is
    // not counted. 20000 samples also leave 3616 towards the next hop, and the 8192 written below
    // therefore complete exactly one more frame for each stream.
    rig.Feed(20000, 440.0f, 0.5f, 0);
    rig.Feed(20000, 660.0f, 0.5f, 1);
    std::vector<float> hop(8192);
    for (std::size_t i = 0; i < hop.size(); ++i)
        hop[i] = std::sin(0.05f * static_cast<float>(i));
    for (auto& stream : rig.stream)
        ASSERT_EQ(stream.Write(hop.data(), hop.size()), hop.size());
    bool frame = false;
    std::size_t allocations = 0;
    {
        // Nothing but the pull happens while the counter is alive. The results are copied out and
        // checked after the block, because the test macros may allocate themselves.
        SolvaneTest::AllocationCounter counter;
        frame = s.PullStreams();
        allocations = counter.Count();
    }
    EXPECT_TRUE(frame);
    EXPECT_EQ(allocations, 0u);
    // The pull takes everything waiting, including the samples beyond the finished hop, which
    // count towards the following frame.
    EXPECT_EQ(rig.stream[0].Available(), 0u);
    EXPECT_TRUE(s.HasData(1));
}
