// The peak text display with its hold modes, the live clock's unwrapped trail and the feedback
// tracer's compressed history, on fake parameters and a clock the test steps by hand.
#include "BuilderErrorText.h"
#include "ParamControllerFakes.h"
#include "SliderTestSupport.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/widgets/FeedbackTracer.h"
#include "vezivarozedora/src/widgets/LiveClock.h"
#include "vezivarozedora/src/widgets/VuMeterPeakDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;

// Meters 1 and 2 and the hold mode 3 (four items).
struct PeakRig
{
    PeakRig() : display("peak", &generator, {1, 2, 3}, 3)
    {
        generator.mParams[3] = SolvaneTest::FakeParam(0.0f, 4);
        display.SetClock(&clock);
    }
    ~PeakRig() { display.SetClock(nullptr); }
    void Meter(int32_t id, float value)
    {
        generator.mParams[id].mValue = value;
        display.UpdateViewFromModel(id);
    }
    void Mode(int index)
    {
        generator.mParams[3].mValue = static_cast<float>(index) / 3.0f;
        display.UpdateViewFromModel(3);
    }

    SolvaneTest::FakeGenerator generator;
    SolvaneTest::ManualClock clock;
    VuMeterPeakDisplay display;
};
}

TEST(LevelDisplays, PeakText)
{
    struct Case
    {
        float peak;
        bool db;
        const char* text;
    };
    for (const Case& c : {Case{0.0f, true, "-inf"}, Case{1.0f, true, "CLIP"}, Case{0.5f, false, "-6.0\n"},
                          Case{0.5f, true, "-6.0 dB\n"}, Case{0.999f, true, "-0.0 dB\n"}, Case{0.1f, true, "-20.0 dB\n"}})
        EXPECT_EQ(VuMeterPeakDisplay::FormatPeak(c.peak, c.db), c.text) << c.peak;
    PeakRig rig;
    EXPECT_EQ(rig.display.GetShownText(), "-inf");
    EXPECT_EQ(rig.display.GetMeterParams(), (std::vector<int32_t>{1, 2}));
}

// A -10 dBFS note from 50 ms on both meters, a -6 dB burst on the right one from 1.4 to 1.55 s,
// the meters reporting every 50 ms: each mode's text at given times. 1.5 s and 3 s read the
// loudest meter once per hold time (the first timer starts with the first level) and keep that
// text for the hold time: 1.5 s catches the burst and holds it to 3 s; 3 s misses it. Off and
// Manual never move the text below 0.999. Manual while a hold runs lets that one fire once.
// A level of 0.999 or more shows at once in every mode and stops the timer.
TEST(LevelDisplays, PeakHoldModes)
{
    const std::string note = "-10.0 dB\n";
    const std::string burst = "-6.0 dB\n";
    struct Case
    {
        int mode;
        int at;
        const char* text;
        // Manual from this time on (-1: never).
        int manualFrom = -1;
    };
    const Case cases[] = {
        {2, 0, "-inf"},      {2, 1450, "-inf"},   {2, 1500, "burst"}, {2, 2950, "burst"},  {2, 3000, "note"},
        {2, 4450, "note"},   {3, 2950, "-inf"},   {3, 3000, "note"},  {3, 5950, "note"},   {0, 1500, "-inf"},
        {0, 3000, "-inf"},   {1, 3000, "-inf"},   {2, 1450, "-inf", 700}, {2, 1500, "burst", 700},
        {2, 4500, "burst", 700},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + std::to_string(c.at) + " ms, manual from " +
                     std::to_string(c.manualFrom));
        PeakRig rig;
        rig.Mode(c.mode);
        EXPECT_EQ(rig.display.IsHoldOn(), c.mode >= 2);
        EXPECT_EQ(rig.display.GetHoldTime(), c.mode == 2 ? 1500 : (c.mode == 3 ? 3000 : (c.mode == 0 ? 0 : 1500)));
        for (int t = 0; t <= c.at; t += 50)
        {
            if (t > 0)
                rig.clock.Advance(50);
            if (t == c.manualFrom)
            {
                rig.Mode(1);
                EXPECT_FALSE(rig.display.IsHoldOn());
                EXPECT_EQ(rig.display.GetHoldTime(), 1500) << "Manual keeps the hold time";
            }
            const float level = t == 0 ? 0.0f : std::pow(10.0f, -0.5f);
            rig.Meter(1, level);
            rig.Meter(2, t >= 1400 && t <= 1550 ? 0.5f : level);
        }
        const std::string expected = std::string(c.text) == "note" ? note : (std::string(c.text) == "burst" ? burst : c.text);
        EXPECT_EQ(rig.display.GetShownText(), expected);
        const bool holding = c.mode >= 2 && c.manualFrom < 0;
        // The hold that ran when Manual came fires at 1.5 s.
        EXPECT_EQ(rig.display.IsRunning(), holding || (c.manualFrom >= 0 && c.at < 1500));

        // A double click reads the meters now, whatever the mode.
        rig.generator.mParams[2].mValue = 0.25f;
        rig.display.RecomputePeak();
        EXPECT_EQ(rig.display.GetShownText(), c.at == 0 ? "-12.0 dB\n" : note);
        // At 0.999 and more at once, from that one meter, and the timer stops.
        rig.Meter(1, 0.999f);
        EXPECT_EQ(rig.display.GetShownText(), "-0.0 dB\n");
        EXPECT_FALSE(rig.display.IsRunning());
        rig.Meter(2, 1.0f);
        EXPECT_EQ(rig.display.GetShownText(), "CLIP");
        // Back below: a hold starts again and reads the meters when it fires; else the text stays.
        rig.Meter(1, 0.5f);
        rig.Meter(2, 0.5f);
        EXPECT_EQ(rig.display.IsRunning(), holding);
        rig.clock.Advance(3000);
        EXPECT_EQ(rig.display.GetShownText(), holding ? burst : "CLIP");
    }

    // Off stops a running hold: it never fires.
    PeakRig off;
    off.Mode(2);
    off.Meter(1, 0.5f);
    ASSERT_TRUE(off.display.IsRunning());
    off.Mode(0);
    EXPECT_FALSE(off.display.IsRunning());
    off.clock.Advance(3000);
    EXPECT_EQ(off.display.GetShownText(), "-inf");

    // A hold mode standing at 1.5 s from the start, never announced, is read with the first level.
    PeakRig fresh;
    fresh.generator.mParams[3].mValue = 2.0f / 3.0f;
    fresh.Meter(1, 0.5f);
    EXPECT_TRUE(fresh.display.IsHoldOn());
    EXPECT_EQ(fresh.display.GetShownText(), "-inf");
    fresh.clock.Advance(1499);
    EXPECT_EQ(fresh.display.GetShownText(), "-inf");
    fresh.clock.Advance(1);
    EXPECT_EQ(fresh.display.GetShownText(), burst);
}

// "hold-highest" against the widget's own reading, one timeline: -6 dB from 0 ms, a gap of
// silence from 1000 to 1550 ms (the host pausing), -12 dB from 1600 ms with one -0.9 dB report
// at 2000 ms, silence from 3100 ms, -6 dB again at 6200 ms; the meters report every 50 ms, the
// 1.5 s hold runs. Its own reading shows the meters when the hold fires (in the gap: "-inf",
// held to the next hold); hold-highest shows the loudest since the last reading, and a sound
// ends an "-inf" at once. Off keeps the text still either way; a double click reads the meters.
TEST(LevelDisplays, HoldHighestShowsTheLoudestSinceTheLastReading)
{
    const auto level = [](int t) {
        if (t >= 1000 && t < 1600)
            return 0.0f;
        if (t == 2000)
            return 0.9f;
        if (t >= 1600 && t < 3100)
            return 0.25f;
        if (t >= 3100 && t < 6200)
            return 0.0f;
        return 0.5f;
    };
    struct Case
    {
        bool highest;
        int mode;
        int at;
        const char* text;
    };
    const Case cases[] = {
        {false, 2, 0, "-inf"},          {true, 2, 0, "-6.0 dB\n"},     {false, 2, 1500, "-inf"},
        {true, 2, 1500, "-6.0 dB\n"},   {false, 2, 2950, "-inf"},      {true, 2, 2950, "-6.0 dB\n"},
        {false, 2, 3000, "-12.0 dB\n"}, {true, 2, 3000, "-0.9 dB\n"},  {false, 2, 4500, "-inf"},
        {true, 2, 4500, "-12.0 dB\n"},  {false, 2, 6000, "-inf"},      {true, 2, 6000, "-inf"},
        {false, 2, 6200, "-inf"},       {true, 2, 6200, "-6.0 dB\n"},  {false, 0, 0, "-inf"},
        {true, 0, 0, "-inf"},           {true, 0, 6200, "-inf"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.highest ? "hold-highest" : "own reading") + ", mode " + std::to_string(c.mode) +
                     ", at " + std::to_string(c.at) + " ms");
        PeakRig rig;
        rig.display.SetHoldHighest(c.highest);
        rig.Mode(c.mode);
        for (int t = 0; t <= c.at; t += 50)
        {
            if (t > 0)
                rig.clock.Advance(50);
            rig.Meter(1, level(t));
            rig.Meter(2, level(t) * 0.5f);
        }
        EXPECT_EQ(rig.display.GetShownText(), c.text);
        // A double click reads the meters now, not the loudest since the last reading.
        rig.display.RecomputePeak();
        EXPECT_EQ(rig.display.GetShownText(), VuMeterPeakDisplay::FormatPeak(level(c.at), true));
    }
}

// The element: a single parameter other than the list's first is the hold mode; the same one
// is none. reset-time and display-dB from the element itself.
TEST(LevelDisplays, PeakDisplayFromElement)
{
    SolvaneTest::TempDir temp;
    SolvaneTest::FakeGenerator generator;
    generator.mParams[1] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "LevelL");
    generator.mParams[2] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "LevelR");
    generator.mParams[3] = SolvaneTest::FakeParam(0.0f, 4, 0.0, "Hold");
    DeclarativeUI::SmartComponent root("View Component");
    struct Built
    {
        int32_t hold = -2;
        std::size_t meters = 0;
        int time = 0;
        bool db = false;
        bool highest = false;
        std::string error;
    };
    // Each build names its display anew: the root keeps the ones built before.
    int built = 0;
    const auto build = [&](std::string element) {
        const std::string title = "p" + std::to_string(++built);
        element.replace(element.find("title=\"p\""), 9, "title=\"" + title + "\"");
        SolvaneTest::FakeBuilder builder(generator);
        builder.SetRootComponent(&root);
        builder.mParamNames = {{"LevelL", 1}, {"LevelR", 2}, {"Hold", 3}};
        const std::string path = (temp.Path() / "Peak_gui.xml").string();
        SolvaneTest::WriteBytes(path, "<rootnode><predefined-styles><predefined-style title=\"Held\" "
                                      "hold-highest=\"1\"/></predefined-styles>"
                                      "<components x=\"0\" y=\"0\" w=\"100\" h=\"100\">" +
                                          element + "</components></rootnode>");
        Built out;
        builder.BuildUI(path, "", false);
        out.error = builder.GetErrorText();
        if (auto* display = dynamic_cast<VuMeterPeakDisplay*>(builder.GetComponent(title)))
        {
            out.hold = display->GetHoldModeParam();
            out.meters = display->GetMeterParams().size();
            out.time = display->GetHoldTime();
            out.db = display->GetDisplayDb();
            out.highest = display->GetHoldHighest();
        }
        return out;
    };
    const std::string list = "<multiple_params param=\"LevelL\"/><multiple_params param=\"LevelR\"/>";
    Built b = build("<vumeterpeak title=\"p\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" param=\"Hold\">" + list + "</vumeterpeak>");
    ASSERT_EQ(b.hold, 3) << b.error;
    EXPECT_EQ(b.meters, 2u);
    EXPECT_EQ(b.time, 1500);
    EXPECT_TRUE(b.db);
    EXPECT_FALSE(b.highest) << "the meters' own reading unless the document asks";
    b = build("<vumeterpeak title=\"p\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" param=\"LevelL\" reset-time=\"soon\" display-dB=\"0\">" + list +
              "</vumeterpeak>");
    EXPECT_EQ(b.hold, -1) << b.error;
    EXPECT_EQ(b.meters, 2u);
    EXPECT_EQ(b.time, 0);
    EXPECT_FALSE(b.db);
    b = build("<vumeterpeak title=\"p\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" param=\"LevelL\" display-dB=\"yes\"/>");
    EXPECT_EQ(b.hold, -2);
    EXPECT_NE(b.error.find("display-dB"), std::string::npos) << b.error;
    // hold-highest from the element, else from its predefined style; 0 and 1 only.
    b = build("<vumeterpeak title=\"p\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" param=\"Hold\" hold-highest=\"1\">" + list +
              "</vumeterpeak>");
    EXPECT_TRUE(b.highest) << b.error;
    b = build("<vumeterpeak title=\"p\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" param=\"Hold\" predefined-style=\"Held\">" +
              list + "</vumeterpeak>");
    EXPECT_TRUE(b.highest) << b.error;
    b = build("<vumeterpeak title=\"p\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" param=\"Hold\" predefined-style=\"Held\" "
              "hold-highest=\"0\">" + list + "</vumeterpeak>");
    EXPECT_FALSE(b.highest) << b.error;
    b = build("<vumeterpeak title=\"p\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" param=\"Hold\" hold-highest=\"2\">" + list +
              "</vumeterpeak>");
    EXPECT_EQ(b.hold, -2);
    EXPECT_NE(b.error.find("hold-highest"), std::string::npos) << b.error;
}

// 0.9 then 0.1: the older angle is unwrapped below 0 so the trail runs forward across twelve
// o'clock; a small step back unwraps too; seventeen updates keep the sixteen newest.
TEST(LevelDisplays, LiveClockTrail)
{
    constexpr float turn = LiveClock::kTurn;
    SolvaneTest::FakeGenerator generator;
    LiveClock clock("clock", &generator, 4);
    const auto set = [&](float value) {
        generator.mParams[4].mValue = value;
        clock.UpdateViewFromModel(4);
    };
    set(0.9f);
    set(0.1f);
    ASSERT_EQ(clock.GetAngles().size(), 2u);
    EXPECT_FLOAT_EQ(clock.GetAngles()[0], 0.1f * turn);
    EXPECT_FLOAT_EQ(clock.GetAngles()[1], 0.9f * turn - turn);
    set(0.5f);
    set(0.49f);
    EXPECT_FLOAT_EQ(clock.GetAngles()[1], 0.5f * turn - turn);
    EXPECT_LT(clock.GetAngles()[1], clock.GetAngles()[0]);
    for (int i = 0; i < 17; ++i)
        set(0.01f * static_cast<float>(i + 1));
    ASSERT_EQ(clock.GetAngles().size(), LiveClock::kHistory);
    EXPECT_FLOAT_EQ(clock.GetAngles()[0], 0.17f * turn);
    EXPECT_FLOAT_EQ(clock.GetAngles()[15], 0.02f * turn);

    // One entry: dial, stroke and hand only; the hand at 3 o'clock is fg-color, the dial's far
    // side is not.
    LiveClock fresh("clock", &generator, 4);
    fresh.setBounds(0, 0, 100, 100);
    fresh.SetBackgroundColour(juce::Colour(0xFF303030u));
    fresh.SetForegroundColour(juce::Colour(0xFFFF8000u));
    generator.mParams[4].mValue = 0.25f;
    fresh.UpdateViewFromModel(4);
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g(image);
        fresh.PaintBackground(g);
    }
    EXPECT_EQ(image.getPixelAt(75, 50).getARGB(), 0xFFFF8000u);
    EXPECT_EQ(image.getPixelAt(50, 80).getARGB(), 0xFF303030u);
    EXPECT_EQ(image.getPixelAt(25, 50).getARGB(), 0xFF303030u);
}

namespace
{
struct TracerRig
{
    explicit TracerRig(uint64_t history) : tracer("t", &generator, 9)
    {
        tracer.SetHistorySize(history);
        tracer.setBounds(0, 0, 110, 50);
    }
    void Feed(const std::vector<float>& values) { tracer.Append(values.data(), values.size()); }
    std::vector<std::pair<float, float>> Vertices() const
    {
        std::vector<std::pair<float, float>> out;
        for (const FeedbackTracer::Vertex& v : tracer.GetVertices())
            out.emplace_back(v.mCount, v.mValue);
        return out;
    }
    float Samples() const
    {
        float sum = 0.0f;
        for (const FeedbackTracer::Vertex& v : tracer.GetVertices())
            sum += v.mCount;
        return sum;
    }

    SolvaneTest::FakeGenerator generator;
    FeedbackTracer tracer;
};
}

// 0.1 .. 0.4 into an empty history: (0, 0.1), (1, 0.1), then (1, 0.2) extended to (3, 0.4). A
// long ramp is cut into vertices of 8 samples.
TEST(LevelDisplays, TracerCompression)
{
    TracerRig rig(100);
    rig.Feed({0.1f, 0.2f, 0.3f, 0.4f});
    const auto v = rig.Vertices();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], std::make_pair(0.0f, 0.1f));
    EXPECT_EQ(v[1], std::make_pair(1.0f, 0.1f));
    EXPECT_FLOAT_EQ(v[2].first, 3.0f);
    EXPECT_FLOAT_EQ(v[2].second, 0.4f);
    EXPECT_EQ(rig.tracer.GetReceivedCount(), 4u);

    TracerRig ramp(100);
    std::vector<float> values;
    for (int i = 0; i < 41; ++i)
        values.push_back(0.01f * static_cast<float>(i));
    ramp.Feed(values);
    const auto r = ramp.Vertices();
    ASSERT_EQ(r.size(), 7u); // start, the first sample, then 5 x 8 samples
    for (std::size_t i = 2; i < r.size(); ++i)
        EXPECT_FLOAT_EQ(r[i].first, 8.0f) << i;
    EXPECT_FLOAT_EQ(ramp.Samples(), 41.0f);
}

// A full history of 100 ramp samples takes 20 more: 20 sample steps leave the front (the front
// vertex moved along its segment), the count stays 100.
TEST(LevelDisplays, TracerTrimsTheFront)
{
    TracerRig rig(100);
    std::vector<float> ramp;
    for (int i = 0; i < 100; ++i)
        ramp.push_back(0.005f * static_cast<float>(i));
    rig.Feed(ramp);
    EXPECT_EQ(rig.tracer.GetReceivedCount(), 100u);
    rig.Feed(std::vector<float>(20, 0.5f));
    EXPECT_EQ(rig.tracer.GetReceivedCount(), 100u);
    const auto v = rig.Vertices();
    EXPECT_FLOAT_EQ(v.front().first, 0.0f);
    EXPECT_NEAR(v.front().second, 0.005f * 19.0f, 1e-4f); // the 21st sample is now the oldest
    EXPECT_NEAR(rig.Samples(), 100.0f, 1e-3f);
}

// A full flat history repaints the update that makes it flat, not the next identical one;
// hiding clears it and a second hide changes nothing.
TEST(LevelDisplays, TracerFlatHistoryAndShowing)
{
    TracerRig rig(64);
    rig.Feed(std::vector<float>(64, 0.5f));
    const int repaints = rig.tracer.GetRepaintCount();
    EXPECT_FLOAT_EQ(rig.tracer.GetFlatValue(), 0.5f);
    rig.Feed(std::vector<float>(16, 0.5f));
    EXPECT_EQ(rig.tracer.GetRepaintCount(), repaints);
    rig.Feed(std::vector<float>(16, 0.6f));
    EXPECT_EQ(rig.tracer.GetRepaintCount(), repaints + 1);
    EXPECT_FLOAT_EQ(rig.tracer.GetFlatValue(), -1.0f);

    rig.tracer.ShowFeedback(false);
    EXPECT_EQ(rig.tracer.GetReceivedCount(), 0u);
    EXPECT_TRUE(rig.tracer.GetVertices().empty());
    const int hidden = rig.tracer.GetRepaintCount();
    rig.tracer.ShowFeedback(false);
    EXPECT_EQ(rig.tracer.GetRepaintCount(), hidden);
    rig.Feed({0.1f, 0.2f});
    EXPECT_TRUE(rig.tracer.GetVertices().empty());
}

// Points: the empty part of the history on the left, unipolar values below 0.5 on the bottom
// line. No history size, or a widget too small for its margins, draws no trace.
TEST(LevelDisplays, TracerGeometryAndGuards)
{
    TracerRig rig(100);
    rig.tracer.UpdateAfterChildrenLoading(); // thickness 1 of 110 pixels: a 1-pixel margin
    rig.Feed({0.2f, 0.2f, 1.0f}); // vertices (0, 0.2), (2, 0.2), (1, 1)
    const auto points = rig.tracer.TracePoints();
    ASSERT_EQ(points.size(), 3u);
    // 97 of 100 samples are still empty: floor(97 / (100 / 108)) = 104.
    EXPECT_FLOAT_EQ(points[0].x, 105.0f);
    EXPECT_FLOAT_EQ(points[0].y, 49.0f); // 0.2: the bottom line (1 x 48 + 1)
    EXPECT_NEAR(points[1].x, 107.16f, 1e-3f);
    EXPECT_FLOAT_EQ(points.back().y, 1.0f);

    TracerRig none(0);
    none.Feed({0.1f, 0.2f, 0.3f});
    EXPECT_TRUE(none.tracer.TracePoints().empty());
    TracerRig small(100);
    small.tracer.setBounds(0, 0, 10, 1);
    small.tracer.UpdateAfterChildrenLoading();
    small.Feed({0.1f, 0.9f, 0.3f});
    EXPECT_TRUE(small.tracer.TracePoints().empty());
    for (FeedbackTracer* t : {&none.tracer, &small.tracer})
    {
        juce::Image image(juce::Image::ARGB, 10, 10, true);
        juce::Graphics g(image);
        t->PaintBackground(g);
    }
}
