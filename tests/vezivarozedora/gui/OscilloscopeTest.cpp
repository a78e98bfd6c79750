// The oscilloscopes: the period a chord is shown with, the trigger, the fifth-order resampling,
// the sampling cycle over a real sample stream (one period of a saw, silence shown once, a rate
// change), the trace as painted, the OpenGL band's geometry and the refusals.
#include "StreamWidgetRig.h"

#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/OpenGLOscilloscope.h"
#include "vezivarozedora/src/widgets/Oscilloscope.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeParam;

namespace
{
constexpr int32_t kStream = 10;
constexpr int32_t kFrequencies = 11;

int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

FakeParam StreamParam()
{
    FakeParam p;
    p.mDataParam = true;
    p.mData.resize(16);
    p.mDataSize = 16;
    return p;
}

FakeParam FrequencyParam(const std::vector<float>& hz)
{
    FakeParam p;
    p.mDataParam = true;
    p.mData.resize(64, 0);
    if (!hz.empty())
        std::memcpy(p.mData.data(), hz.data(), std::min<std::size_t>(hz.size(), 16) * 4);
    p.mDataSize = 64;
    return p;
}

const std::string kParams = "<multiple_params param=\"10\"/><multiple_params param=\"11\"/>";

struct ScopeRig
{
    explicit ScopeRig(const std::string& element = "oscilloscope", int width = 200)
    {
        stream.SetSampleRate(44100.0f);
        w.mGenerator.mParams[kStream] = StreamParam();
        w.mGenerator.mStreamOf[kStream] = &stream;
        w.mGenerator.mParams[kFrequencies] = FrequencyParam({440.0f});
        built = w.Build("<" + element + " title=\"S\" x=\"0\" y=\"0\" w=\"" + std::to_string(width) +
                        "\" h=\"100\">" + kParams + "</" + element + ">");
        scope = w.Get<Oscilloscope>("S");
        if (scope != nullptr)
        {
            scope->SetAssumeShowing(true);
            scope->UpdateViewFromModel(kFrequencies);
            scope->UpdateViewFromModel(kStream);
            time = Now();
        }
    }
    // Writes the samples, then one tick as far after the last as they last at the rate.
    void Feed(const std::vector<float>& samples)
    {
        ASSERT_EQ(stream.Write(samples.data(), samples.size()), samples.size());
        time += static_cast<int64_t>(static_cast<double>(samples.size()) / 44100.0 * 1e9) + 1000;
        scope->SamplingTick(time);
    }
    SolvaneTest::StreamWidgets w;
    SampleHistoryBuffer stream;
    bool built = false;
    Oscilloscope* scope = nullptr;
    int64_t time = 0;
};

std::vector<float> Saw(double hz, std::size_t n, double phase = 0.0)
{
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double p = std::fmod(phase + hz * static_cast<double>(i) / 44100.0, 1.0);
        out[i] = static_cast<float>(2.0 * p - 1.0);
    }
    return out;
}

TEST(OscilloscopeMath, ThePeriodFitsEveryNoteOfAChord)
{
    const struct
    {
        std::vector<float> mHz;
        int mSamples;
    } cases[] = {
        {{440.0f}, 100},
        {{440.0f, 440.0f}, 100},
        {{440.0f, 880.0f}, 100},
        {{880.0f, 440.0f}, 100},
        {{440.0f, 550.0f}, 420},
        {{10.0f}, 3528}, // 0.08 s, the product rounded in single precision
        {{0.0f, -5.0f, 440.0f}, 100},
    };
    for (const auto& c : cases)
    {
        const float period = Oscilloscope::ComputeDisplayPeriod(c.mHz, 0.02f);
        EXPECT_EQ(Oscilloscope::PeriodInSamples(period, 44100.0f), c.mSamples) << c.mHz.size() << " " << c.mHz[0];
    }
    EXPECT_NEAR(Oscilloscope::ComputeDisplayPeriod({440.0f, 550.0f}, 0.0f), 1.0f / 440.0f + 4.0f / 550.0f, 1e-7f);
    EXPECT_EQ(Oscilloscope::ComputeDisplayPeriod({10.0f}, 0.0f), Oscilloscope::kLongestPeriod);
    // Nothing playing: the period stays.
    EXPECT_EQ(Oscilloscope::ComputeDisplayPeriod({0.0f, -5.0f}, 0.0123f), 0.0123f);
    EXPECT_EQ(Oscilloscope::ComputeDisplayPeriod({}, 0.0123f), 0.0123f);
}

TEST(OscilloscopeMath, TheTriggerIsTheFirstMidLevelCrossingFromTheExpectedPlace)
{
    const std::vector<float> rising{-1.0f, -0.5f, 0.5f, 1.0f, -1.0f, 0.0f, 1.0f, -1.0f};
    const std::vector<float> constant(16, 0.5f);
    // All below zero: the level is the middle of the range, crossed falling.
    const std::vector<float> negative{-0.1f, -0.2f, -0.9f, -0.1f, -0.8f};
    // Rising through 0 only before the expected place: the crossing at 0 is taken.
    const std::vector<float> early{-0.5f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f};
    const struct
    {
        const char* mWhat;
        const std::vector<float>* mSamples;
        uint64_t mExpected;
        float mTrigger;
    } cases[] = {
        {"first rising crossing of 0", &rising, 0, 1.5f},
        {"from the expected index on", &rising, 2, 4.0f + 1.0f},
        {"a constant never crosses", &constant, 0, 0.0f},
        {"falling through the middle of a negative signal", &negative, 0, 1.0f + 0.3f / 0.7f},
        {"none after the expected: the one at 0", &early, 3, 0.5f},
        {"none at all", &constant, 5, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Oscilloscope::FindTrigger(c.mSamples->data(), c.mSamples->size(), c.mExpected), c.mTrigger, 1e-6f)
            << c.mWhat;
    EXPECT_EQ(Oscilloscope::FindTrigger(rising.data(), 1, 0), 0.0f);
}

TEST(OscilloscopeMath, TheInterpolatorMeetsTheSamplesAndFollowsALine)
{
    const struct
    {
        float ym1, y0, y1, y2, t, value;
    } cases[] = {
        {-1.0f, 0.0f, 1.0f, 2.0f, 0.25f, 0.25f}, // a line stays a line
        {-1.0f, 0.0f, 1.0f, 2.0f, 0.5f, 0.5f},
        {0.3f, -0.7f, 0.9f, 0.1f, 0.0f, -0.7f}, // meets y0 at 0
        {0.3f, -0.7f, 0.9f, 0.1f, 1.0f, 0.9f},  // and y1 at 1
        {0.0f, 1.0f, 1.0f, 0.0f, 0.5f, 1.125f}, // symmetric: the peak between the two
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Oscilloscope::Interpolate(c.ym1, c.y0, c.y1, c.y2, c.t), c.value, 1e-5f)
            << c.y0 << " " << c.y1 << " at " << c.t;

    // One period onto 4 columns, from the trigger; samples at or past period + trigger count as
    // 0, whatever the ring holds there.
    std::vector<float> s{0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    std::vector<float> out(4);
    Oscilloscope::ResamplePeriod(s.data(), s.size(), 1.0f, 2.0f, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[2], 2.0f);
    EXPECT_NEAR(out[1], Oscilloscope::Interpolate(0.0f, 1.0f, 2.0f, 0.0f, 0.5f), 1e-6f);
    s[3] = 100.0f;
    s[4] = -100.0f;
    std::vector<float> again(4);
    Oscilloscope::ResamplePeriod(s.data(), s.size(), 1.0f, 2.0f, again);
    EXPECT_EQ(again, out);
    // Before the ring's start counts as 0 too.
    Oscilloscope::ResamplePeriod(s.data(), s.size(), 0.0f, 2.0f, out);
    EXPECT_NEAR(out[1], Oscilloscope::Interpolate(0.0f, 0.0f, 1.0f, 0.0f, 0.5f), 1e-6f);
}

TEST(Oscilloscope, ShowsOnePeriodOfASawStreamedAtA4)
{
    ScopeRig rig;
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    ASSERT_NE(rig.scope, nullptr);
    EXPECT_EQ(rig.scope->GetSampleRate(), 44100.0f);
    EXPECT_EQ(rig.scope->GetPeriodInSamples(), 100);
    rig.Feed(Saw(440.0, 2205, 0.3));
    ASSERT_EQ(rig.scope->GetAnalysedFrames(), 1u);
    const std::vector<float>& shown = rig.scope->GetDisplayBuffer();
    ASSERT_EQ(shown.size(), 200u);
    // Triggered on the rising edge through 0: the period starts and ends there, with the saw's
    // one reset in between.
    EXPECT_NEAR(shown.front(), 0.0f, 0.03f);
    int resets = 0;
    bool falling = false;
    for (std::size_t i = 1; i < shown.size(); ++i)
    {
        const bool drop = shown[i] - shown[i - 1] < -0.3f;
        resets += drop && !falling ? 1 : 0;
        falling = drop;
    }
    EXPECT_EQ(resets, 1);
    // The ramp rises by 2 over 100.227 samples, 2 columns a sample.
    EXPECT_NEAR(shown[41] - shown[21], 2.0f * 10.0f / 100.227f, 0.01f);
    // The samples ahead of the next trigger are consumed at the next tick, and the next period
    // is found on a rising edge again.
    const std::size_t before = rig.scope->GetSampleRing().size();
    rig.Feed(Saw(440.0, 882, std::fmod(0.3 + 440.0 * 2205 / 44100.0, 1.0)));
    EXPECT_LT(rig.scope->GetSampleRing().size(), before + 882);
    EXPECT_EQ(rig.scope->GetAnalysedFrames(), 2u);
    EXPECT_NEAR(rig.scope->GetDisplayBuffer().front(), 0.0f, 0.03f);
}

TEST(Oscilloscope, ShowsSilenceOnceAndFollowsARateChange)
{
    ScopeRig rig;
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    const std::vector<float> silence(882, 0.0f);
    for (int i = 0; i < 4; ++i)
        rig.Feed(silence);
    EXPECT_EQ(rig.scope->GetAnalysedFrames(), 1u) << "silence is drawn once";
    rig.scope->NotifyVisibilityChanged(true);
    rig.Feed(silence);
    EXPECT_EQ(rig.scope->GetAnalysedFrames(), 2u) << "shown again: drawn again";
    rig.Feed(silence);
    EXPECT_EQ(rig.scope->GetAnalysedFrames(), 2u);
    rig.Feed(Saw(440.0, 882));
    EXPECT_EQ(rig.scope->GetAnalysedFrames(), 3u);

    // The engine host replaces the stream's FIFO at a new rate: the scope starts over there.
    rig.stream.SetSampleRate(48000.0f);
    rig.Feed(Saw(440.0, 960));
    EXPECT_EQ(rig.scope->GetSampleRate(), 48000.0f);
    EXPECT_EQ(rig.scope->GetPeriodInSamples(), 109);
}

TEST(Oscilloscope, ANewChordChangesThePeriodOnlyWhileShowing)
{
    ScopeRig rig;
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    rig.w.mGenerator.mParams[kFrequencies] = FrequencyParam({440.0f, 550.0f});
    rig.scope->UpdateViewFromModel(kFrequencies);
    EXPECT_EQ(rig.scope->GetPeriodInSamples(), 100) << "nothing before the next tick";
    rig.scope->SetAssumeShowing(false);
    rig.Feed(std::vector<float>(100, 0.0f));
    EXPECT_EQ(rig.scope->GetPeriodInSamples(), 100) << "not on screen";
    rig.scope->SetAssumeShowing(true);
    rig.Feed(std::vector<float>(100, 0.0f));
    EXPECT_EQ(rig.scope->GetPeriodInSamples(), 420);
}

TEST(Oscilloscope, PaintsTheTraceInItsColourTwoPixelsWide)
{
    ScopeRig rig;
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    rig.Feed(std::vector<float>(882, -0.5f));
    ASSERT_EQ(rig.scope->GetAnalysedFrames(), 1u);
    EXPECT_EQ(rig.scope->GetTriggerPosition(), 0.0f) << "a constant has no crossing";
    juce::Image image(juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g(image);
        rig.scope->PaintBackground(g);
    }
    // Half the half height below the middle: row 75, the stroke covering rows 74 and 75 (below
    // the texts).
    EXPECT_EQ(image.getPixelAt(120, 74).getARGB(), Oscilloscope::kTraceColour);
    EXPECT_EQ(image.getPixelAt(120, 75).getARGB(), Oscilloscope::kTraceColour);
    EXPECT_EQ(image.getPixelAt(120, 72).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(120, 77).getAlpha(), 0);
    EXPECT_EQ(Oscilloscope::kTraceThickness, 2.0f);
    EXPECT_EQ(rig.scope->GetEnabledTextColour().getARGB(), 0xFFAAAAAAu);

    // One point per column but the last, after the start at the middle.
    const juce::Path path = rig.scope->BuildTracePath();
    int points = 0;
    for (juce::Path::Iterator it(path); it.next();)
        ++points;
    EXPECT_EQ(points, 1 + 199);
}

TEST(Oscilloscope, AOnePixelScopeDrawsOnlyItsStartPoint)
{
    ScopeRig rig("oscilloscope", 1);
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    rig.Feed(Saw(440.0, 882));
    const juce::Path path = rig.scope->BuildTracePath();
    int points = 0;
    for (juce::Path::Iterator it(path); it.next();)
        ++points;
    EXPECT_EQ(points, 1);
}

TEST(Oscilloscope, RefusesParametersThatCarryNoStreamOrNoFrequenciesAndASecondReader)
{
    SampleHistoryBuffer stream;
    const struct
    {
        const char* mWhat;
        bool mIsStream;
        FakeParam mFrequencies;
        std::string mChildren;
        std::string mError;
    } cases[] = {
        {"frequencies not a data", true, FakeParam(0.5f), kParams,
         "[Oscilloscope] Paremeter used for frequencies data is not a data."},
        {"stream not a stream", false, FrequencyParam({}), kParams, "the first parameter must be a stream data"},
        {"one parameter only", true, FrequencyParam({}), "<multiple_params param=\"10\"/>",
         "two parameters are needed"},
        {"two readers of one stream", true, FrequencyParam({}),
         kParams + "</oscilloscope><oscilloscope title=\"T\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">" + kParams,
         "already has a reader"},
    };
    for (const auto& c : cases)
    {
        SolvaneTest::StreamWidgets w;
        w.mGenerator.mParams[kStream] = StreamParam();
        if (c.mIsStream)
            w.mGenerator.mStreamOf[kStream] = &stream;
        w.mGenerator.mParams[kFrequencies] = c.mFrequencies;
        EXPECT_FALSE(w.Build("<oscilloscope title=\"S\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">" + c.mChildren +
                             "</oscilloscope>"))
            << c.mWhat;
        EXPECT_NE(w.mBuilder.GetErrorText().find(c.mError), std::string::npos) << c.mWhat << ": " << w.mBuilder.GetErrorText();
    }
    // The claim ends with the widget: a new editor may read the stream again.
    SolvaneTest::StreamWidgets w;
    w.mGenerator.mParams[kStream] = StreamParam();
    w.mGenerator.mStreamOf[kStream] = &stream;
    w.mGenerator.mParams[kFrequencies] = FrequencyParam({});
    ASSERT_TRUE(w.Build("<oscilloscope title=\"S\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" zoom=\"2.5\">" + kParams +
                        "</oscilloscope>")) << w.mBuilder.GetErrorText();
    EXPECT_EQ(w.Get<Oscilloscope>("S")->GetZoom(), 2.5f);
    w.mRoot.DeleteAllSmartChildren();
    EXPECT_EQ(w.mGenerator.mStreamReaders[kStream], 0);
}

TEST(Oscilloscope, WaitsForTheStreamWithoutDrawing)
{
    SolvaneTest::StreamWidgets w;
    w.mGenerator.mParams[kStream] = StreamParam();
    w.mGenerator.mStreamOf[kStream] = nullptr;
    w.mGenerator.mParams[kFrequencies] = FrequencyParam({440.0f});
    ASSERT_TRUE(w.Build("<oscilloscope title=\"S\" x=\"0\" y=\"0\" w=\"100\" h=\"50\">" + kParams + "</oscilloscope>"));
    auto* scope = w.Get<Oscilloscope>("S");
    scope->SetAssumeShowing(true);
    scope->UpdateViewFromModel(kStream);
    scope->SamplingTick(Now() + 100'000'000);
    EXPECT_EQ(scope->GetStream(), nullptr);
    EXPECT_EQ(scope->GetAnalysedFrames(), 0u);
    EXPECT_FALSE(scope->isTimerRunning());
}

TEST(OpenGLOscilloscope, BuildsTheGlowBandAroundAFlatTrace)
{
    const int width = 60;
    const std::vector<float> flat(width, 0.0f);
    const auto g = OpenGLOscilloscope::BuildGeometry(flat, width, 100, 1.0f, 1.0f);
    ASSERT_EQ(g.mCentre.size(), static_cast<std::size_t>(width - 1));
    const float d = 3.4f;
    for (std::size_t i = 0; i < g.mCentre.size(); ++i)
    {
        EXPECT_EQ(g.mCentre[i].y, 50.0f);
        EXPECT_EQ(g.mUpper[i].y, 55.0f);
        EXPECT_EQ(g.mLower[i].y, 45.0f);
        EXPECT_FLOAT_EQ(g.mEdgeUp[i].y, 50.0f + d);
        EXPECT_FLOAT_EQ(g.mEdgeDown[i].y, 50.0f - d);
    }
    // Markers every 60 / 15 = 4 columns, plus the first and closing points.
    ASSERT_EQ(g.mGlowTop.size(), 1u + 14u + 1u);
    EXPECT_EQ(g.mGlowTop[1].x, 1.0f);
    EXPECT_EQ(g.mGlowTop.back().x, 59.0f);
    for (const auto& p : g.mGlowTop)
        EXPECT_EQ(p.y, 65.0f);
    for (const auto& p : g.mGlowBottom)
        EXPECT_EQ(p.y, 35.0f);
    EXPECT_EQ(OpenGLOscilloscope::LineHalfWidth(0.25f), 1.5f);
    EXPECT_FLOAT_EQ(OpenGLOscilloscope::LineHalfWidth(2.0f), 6.8f);
}

TEST(OpenGLOscilloscope, NarrowWidthsKeepOnlyTheClosingPoints)
{
    for (int width : {0, 1, 2, 14})
    {
        const auto g = OpenGLOscilloscope::BuildGeometry(std::vector<float>(static_cast<std::size_t>(width), 0.3f), width,
                                                         40, 1.0f, 1.0f);
        EXPECT_EQ(g.mGlowTop.size(), 2u) << width;
        EXPECT_EQ(g.mMarkers.size(), 2u) << width;
        EXPECT_EQ(g.mCentre.size(), static_cast<std::size_t>(std::max(width - 1, 1))) << width;
    }
}

TEST(OpenGLOscilloscope, DrawsSixGradedStripsWithoutTexts)
{
    ScopeRig rig("opengl_oscilloscope", 90);
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    auto* scope = dynamic_cast<OpenGLOscilloscope*>(rig.scope);
    ASSERT_NE(scope, nullptr);
    EXPECT_TRUE(scope->WantsOpenGLOverlay());
    rig.Feed(Saw(440.0, 882));
    GLDrawing::CallRecorder recorder;
    {
        GLDrawing::ScopedCallRecorder scoped(recorder);
        scope->PaintOpenGLOverlay();
    }
    ASSERT_EQ(recorder.mBatches.size(), 6u);
    const juce::uint8 alphas[6][2] = {{0, 20}, {0, 20}, {0, 51}, {0, 51}, {13, 255}, {13, 255}};
    for (std::size_t s = 0; s < 6; ++s)
    {
        const GLDrawing::Batch& b = recorder.mBatches[s];
        ASSERT_GE(b.mColours.size(), 4u);
        EXPECT_EQ(b.mColours.size(), b.VertexCount());
        EXPECT_EQ(b.mColours[0].getAlpha(), alphas[s][0]) << "strip " << s;
        EXPECT_EQ(b.mColours[2].getAlpha(), alphas[s][1]) << "strip " << s;
        EXPECT_EQ(b.mColours[0].withAlpha(static_cast<juce::uint8>(255)).getARGB(), 0xFF46FFC6u);
    }
    // The body strips run along the whole trace: one quad per column pair.
    EXPECT_EQ(recorder.mBatches[4].VertexCount(), 4u * (90u - 2u));
    juce::Image image(juce::Image::ARGB, 90, 100, true);
    {
        juce::Graphics g(image);
        scope->PaintBackground(g);
    }
    bool drawn = false;
    for (int y = 0; y < 100 && !drawn; ++y)
        for (int x = 0; x < 90 && !drawn; ++x)
            drawn = image.getPixelAt(x, y).getAlpha() != 0;
    EXPECT_FALSE(drawn) << "no software trace, no texts";
}
}
