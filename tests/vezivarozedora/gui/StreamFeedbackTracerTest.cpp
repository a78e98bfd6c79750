// The stream feedback tracer: its attributes and refusals, pulls of whole pixel columns from
// real sample streams, the envelope and line geometry (bipolar, unipolar, inverted, a history
// shorter than the width) and what its OpenGL overlay draws.
#include "StreamWidgetRig.h"

#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/StreamFeedbackTracer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeParam;

namespace
{
FakeParam StreamParam()
{
    FakeParam p;
    p.mDataParam = true;
    p.mData.resize(16);
    p.mDataSize = 16;
    return p;
}

// One overlay frame, recorded: the scrolled columns are rebuilt and the scroll consumed.
void Paint(StreamFeedbackTracer& t)
{
    GLDrawing::CallRecorder recorder;
    GLDrawing::ScopedCallRecorder scoped(recorder);
    t.PaintOpenGLOverlay();
}

struct TracerRig
{
    // Audio stream 0 on parameter 20, value stream 0 on parameter 21.
    explicit TracerRig(const std::string& attributes, int width = 300, bool valueStream = true)
    {
        audio.SetSampleRate(44100.0f);
        value.SetSampleRate(44100.0f);
        w.mGenerator.mParams[20] = StreamParam();
        w.mGenerator.mParams[21] = StreamParam();
        w.mGenerator.mStreamOf[20] = &audio;
        w.mGenerator.mStreamOf[21] = &value;
        const std::string children = std::string("<multiple_params title=\"AudioStream0\" param=\"20\"/>") +
                                     (valueStream ? "<multiple_params title=\"ValStream0\" param=\"21\"/>" : "");
        built = w.Build("<streamfeedbacktracer title=\"T\" x=\"0\" y=\"0\" w=\"" + std::to_string(width) +
                        "\" h=\"100\" nb-audio-streams=\"1\" nb-val-streams=\"" + (valueStream ? "1" : "0") + "\" " +
                        attributes + ">" + children + "</streamfeedbacktracer>");
        tracer = w.Get<StreamFeedbackTracer>("T");
    }
    void Write(SampleHistoryBuffer& stream, std::size_t n, float v)
    {
        const std::vector<float> samples(n, v);
        ASSERT_EQ(stream.Write(samples.data(), n), n);
    }
    SolvaneTest::StreamWidgets w;
    SampleHistoryBuffer audio;
    SampleHistoryBuffer value;
    bool built = false;
    StreamFeedbackTracer* tracer = nullptr;
};

TEST(StreamFeedbackTracer, ReadsItsAttributes)
{
    TracerRig rig("bipolar=\"1\" nb-seconds-shown=\"2\" y-relative-padding=\"0.1\" AudioStream0-color=\"FF102030\" "
                  "AudioStream0-line-color=\"FF405060\" AudioStream0-line-thickness=\"3\" AudioStream0-invert=\"1\" "
                  "ValStream0-default=\"0.25\" grid-lines-thickness=\"2\" x-grid-lines=\"0.5, 1,1.5\" "
                  "y-grid-lines=\"-0.5,0.5\"");
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    StreamFeedbackTracer& t = *rig.tracer;
    EXPECT_TRUE(t.IsBipolar());
    EXPECT_TRUE(t.WantsOpenGLOverlay());
    EXPECT_FLOAT_EQ(t.GetRelativeMargin(), 0.1f);
    EXPECT_FLOAT_EQ(t.GetUsableHeight(), 80.0f);
    EXPECT_EQ(t.GetFillColour(0).getARGB(), 0xFF102030u);
    EXPECT_EQ(t.GetLineColour(0).getARGB(), 0xFF405060u);
    EXPECT_EQ(t.GetLineThickness(0), 3.0f);
    EXPECT_TRUE(t.IsInverted(0));
    EXPECT_FALSE(t.IsInverted(1));
    EXPECT_EQ(t.GetDefault(1), 0.25f);
    EXPECT_EQ(t.GetFillColour(1).getARGB(), 0xFFFF0000u) << "a value stream's default colour";
    EXPECT_EQ(t.GetXGridLines(), (std::vector<float>{0.5f, 1.0f, 1.5f}));
    EXPECT_EQ(t.GetYGridLines(), (std::vector<float>{-0.5f, 0.5f}));
    EXPECT_EQ(t.GetGridThickness(), 2.0f);

    TracerRig defaults("");
    ASSERT_TRUE(defaults.built) << defaults.w.mBuilder.GetErrorText();
    EXPECT_FALSE(defaults.tracer->IsBipolar());
    EXPECT_FLOAT_EQ(defaults.tracer->GetRelativeMargin(), 0.05f);
    EXPECT_EQ(defaults.tracer->GetFillColour(0).getARGB(), 0xFFFFE4C4u);
    EXPECT_EQ(defaults.tracer->GetLineColour(0).getARGB(), 0x00FFFFFFu);
    EXPECT_EQ(defaults.tracer->GetGridColour().getARGB(), 0xFFFFE4C4u);
    EXPECT_EQ(defaults.tracer->GetLineThickness(1), 2.0f);
}

TEST(StreamFeedbackTracer, RefusesWhatItCannotShow)
{
    SampleHistoryBuffer stream;
    const struct
    {
        const char* mWhat;
        std::string mElement;
        bool mStream;
        std::string mError;
    } cases[] = {
        {"no stream", "nb-audio-streams=\"0\" nb-val-streams=\"0\"", true, "T: You must specify at least one stream"},
        {"padding 0.5", "nb-audio-streams=\"1\" y-relative-padding=\"0.5\"", true,
         "StreamFeedbackTracer: y-relative-padding attribute's value must be 0 <= x < 0.5, but is 0.5"},
        {"padding -0.1", "nb-audio-streams=\"1\" y-relative-padding=\"-0.1\"", true,
         "StreamFeedbackTracer: y-relative-padding attribute's value must be 0 <= x < 0.5, but is -0.1"},
        {"a grid token that is no number", "nb-audio-streams=\"1\" x-grid-lines=\"0.5,abc\"", true,
         "Cannot convert abc to float in attribute x-grid-lines"},
        {"a parameter without stream", "nb-audio-streams=\"1\"", false,
         "StreamFeedbackTracer : AudioStream0 param must be a stream data."},
    };
    for (const auto& c : cases)
    {
        SolvaneTest::StreamWidgets w;
        w.mGenerator.mParams[20] = c.mStream ? StreamParam() : FakeParam(0.5f);
        if (c.mStream)
            w.mGenerator.mStreamOf[20] = &stream;
        EXPECT_FALSE(w.Build("<streamfeedbacktracer title=\"T\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" " + c.mElement +
                             "><multiple_params title=\"AudioStream0\" param=\"20\"/></streamfeedbacktracer>"))
            << c.mWhat;
        EXPECT_NE(w.mBuilder.GetErrorText().find(c.mError), std::string::npos) << c.mWhat << ": " << w.mBuilder.GetErrorText();
    }
    // A stream read by a tracer has no second reader.
    SolvaneTest::StreamWidgets w;
    w.mGenerator.mParams[20] = StreamParam();
    w.mGenerator.mStreamOf[20] = &stream;
    const std::string one = "<streamfeedbacktracer title=\"A\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" nb-audio-streams=\"1\">"
                            "<multiple_params title=\"AudioStream0\" param=\"20\"/></streamfeedbacktracer>";
    EXPECT_FALSE(w.Build(one + one));
    EXPECT_NE(w.mBuilder.GetErrorText().find("already has a reader"), std::string::npos) << w.mBuilder.GetErrorText();
}

TEST(StreamFeedbackTracer, PullsWholeColumnsAndScrollsByThem)
{
    // 3 s at 44100 Hz over 300 pixels: 441 samples a column.
    TracerRig rig("");
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    StreamFeedbackTracer& t = *rig.tracer;
    ASSERT_NE(t.GetHistory(0), nullptr);
    EXPECT_EQ(t.GetHistory(0)->Capacity(), 132300u);
    EXPECT_EQ(t.SamplesPerColumn(), 441u);
    GLDrawing::CallRecorder recorder;
    {
        GLDrawing::ScopedCallRecorder scoped(recorder);
        t.PaintOpenGLOverlay();
    }
    EXPECT_EQ(t.GetPendingColumns(), 0u);

    rig.Write(rig.audio, 1000, 0.5f);
    rig.Write(rig.value, 1500, 0.8f);
    t.Pull();
    // The least of the two, in whole columns: 882 samples, 2 columns.
    EXPECT_EQ(t.GetPendingColumns(), 2u);
    EXPECT_EQ(rig.audio.Available(), 1000u - 882u);
    EXPECT_EQ(rig.value.Available(), 1500u - 882u);
    EXPECT_EQ((*t.GetHistory(0))[132300 - 1], 0.5f);
    EXPECT_EQ((*t.GetHistory(0))[132300 - 883], 0.0f) << "the default before";
    EXPECT_EQ((*t.GetHistory(1))[132300 - 1], 0.8f);
    t.BuildTraces();
    // Unipolar, usable height 90: the newest two columns show the samples.
    const auto& audio = t.GetPoints(0);
    ASSERT_EQ(audio.size(), 600u);
    EXPECT_FLOAT_EQ(audio[299].y, 0.5f * 90.0f);
    EXPECT_FLOAT_EQ(audio[298].y, 0.5f * 90.0f);
    EXPECT_FLOAT_EQ(audio[297].y, 0.0f) << "the default";
    EXPECT_FLOAT_EQ(audio[600 - 1 - 299].y, 0.0f);
    EXPECT_FLOAT_EQ(audio[600 - 1 - 297].y, 0.0f - 2.0f) << "the bottom stays a line thickness below the top";
    EXPECT_EQ(audio[299].x, 299.0f);
    EXPECT_FLOAT_EQ(t.GetPoints(1)[299].y, 0.8f * 90.0f);
    EXPECT_FALSE(t.GetVertices(1).empty());
    EXPECT_EQ(t.GetVertices(0).size(), 2u * 600u + 2u) << "a closed polygon";

    // A large pull scrolls by at most the width.
    rig.Write(rig.audio, 8000, 0.1f);
    rig.Write(rig.value, 8000, 0.1f);
    t.Pull();
    t.Pull();
    EXPECT_LE(t.GetPendingColumns(), 300u);
}

TEST(StreamFeedbackTracer, ScrollsEarlierColumnsInsteadOfRebuildingThem)
{
    TracerRig rig("bipolar=\"1\"", 300, false);
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    StreamFeedbackTracer& t = *rig.tracer;
    Paint(t);
    // Silence in bipolar mode: an envelope a line thickness high just below the middle.
    const auto& p = t.GetPoints(0);
    EXPECT_FLOAT_EQ(p[10].y, 50.0f);
    EXPECT_FLOAT_EQ(p[600 - 1 - 10].y, 48.0f);
    rig.Write(rig.audio, 441, 0.9f);
    t.Pull();
    Paint(t);
    const float top = 50.0f + 0.9f * 45.0f;
    EXPECT_FLOAT_EQ(p[299].y, top);
    EXPECT_FLOAT_EQ(p[298].y, 50.0f);
    rig.Write(rig.audio, 441 * 3, -0.4f);
    t.Pull();
    Paint(t);
    // The 0.9 column moved 3 to the left with its bottom; the new ones reach below the middle.
    EXPECT_FLOAT_EQ(p[296].y, top);
    EXPECT_EQ(p[296].x, 296.0f);
    EXPECT_FLOAT_EQ(p[600 - 1 - 296].y, 50.0f) << "bottom of the 0.9 column";
    EXPECT_FLOAT_EQ(p[600 - 1 - 299].y, std::min(50.0f - 0.4f * 45.0f, 50.0f - 2.0f));
    EXPECT_FLOAT_EQ(p[299].y, 50.0f);
}

TEST(StreamFeedbackTracer, InvertsAndInterpolatesAShortHistory)
{
    // 0.005 s at 44100 Hz is 220 samples on 300 pixels: fewer than one a column.
    TracerRig rig("nb-seconds-shown=\"0.005\" ValStream0-invert=\"1\"");
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    StreamFeedbackTracer& t = *rig.tracer;
    EXPECT_EQ(t.SamplesPerColumn(), 1u) << "at least one sample a column";
    Paint(t);
    rig.Write(rig.audio, 50, 0.25f);
    rig.Write(rig.value, 50, 0.25f);
    t.Pull();
    EXPECT_EQ(t.GetPendingColumns(), 50u);
    EXPECT_EQ((*t.GetHistory(1))[219], 0.75f) << "1 - 0.25";
    EXPECT_EQ((*t.GetHistory(0))[219], 0.25f);
    Paint(t);
    // Interpolated between samples of 0.75 (the inverted value stream): 0.75 on flat stretches.
    EXPECT_NEAR(t.GetPoints(1)[290].y, 0.75f * 90.0f, 1e-3f);
    // The last column reads past the history's end as 0.
    EXPECT_LT(t.GetPoints(1)[299].y, 0.75f * 90.0f);
}

TEST(StreamFeedbackTracer, DrawsItsBarShadedEnvelopesAndLines)
{
    TracerRig rig("AudioStream0-color=\"FF00FF00\" AudioStream0-line-color=\"FFFFFFFF\" border-color=\"FF0000FF\"");
    ASSERT_TRUE(rig.built) << rig.w.mBuilder.GetErrorText();
    StreamFeedbackTracer& t = *rig.tracer;
    rig.Write(rig.audio, 441, 0.5f);
    rig.Write(rig.value, 441, 0.5f);
    t.Pull();
    GLDrawing::CallRecorder recorder;
    {
        GLDrawing::ScopedCallRecorder scoped(recorder);
        t.PaintOpenGLOverlay();
    }
    // Bar, shading quad strip (through the stencil), outline, value line.
    ASSERT_GE(recorder.mBatches.size(), 4u);
    const GLDrawing::Batch& bar = recorder.mBatches[0];
    EXPECT_EQ(bar.mVertices, (GLDrawing::FloatArray{0.0f, 2.0f, 300.0f, 2.0f, 300.0f, 0.0f, 0.0f, 0.0f}));
    const auto fill = std::find_if(recorder.mBatches.begin(), recorder.mBatches.end(),
                                   [](const GLDrawing::Batch& b) { return b.mColours.size() == 4 && b.mVertices.size() == 8 && b.mVertices[5] == 100.0f; });
    ASSERT_NE(fill, recorder.mBatches.end());
    const juce::uint8 alphas[4] = {128, 255, 102, 204}; // 127.5 rounds to even
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fill->mColours[static_cast<std::size_t>(i)].getAlpha(), alphas[i]) << i;
    EXPECT_EQ(fill->mColours[0].withAlpha(static_cast<juce::uint8>(255)).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(StreamFeedbackTracer::ScaleAlpha(juce::Colour(0x99FFFFFFu), 0.5f).getAlpha(), 76) << "76.5 to even";
    EXPECT_EQ(recorder.mBatches.back().mColours.front().getARGB(), 0xFFFF0000u) << "the value line";
    EXPECT_FALSE(t.GetOutlineVertices(0).empty());
}
}
