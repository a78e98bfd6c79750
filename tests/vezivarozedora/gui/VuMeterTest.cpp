// The VU meter: its law, its frames, its fall back to zero and its peak, ticked by a clock the
// test steps by hand, and how often it asks to be repainted.
#include "BuilderErrorText.h"
#include "ParamControllerFakes.h"
#include "SliderTestSupport.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/widgets/VuMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;

// A meter of 20 x 100 on fake parameter 5, ticked by the rig's clock.
struct MeterRig
{
    explicit MeterRig(const VuMeter::Settings& settings) : meter("meter", &generator, 5, settings)
    {
        meter.setBounds(0, 0, 20, 100);
        meter.SetClock(&clock);
        if (settings.mGoBackToZero || settings.mShowPeak)
            meter.Start(VuMeter::kTickMs);
    }
    ~MeterRig() { meter.SetClock(nullptr); }
    // A new parameter value, as the parameter's controller reports it.
    void Set(float value)
    {
        generator.mParams[5].mValue = value;
        meter.UpdateViewFromModel(5);
    }

    SolvaneTest::FakeGenerator generator;
    SolvaneTest::ManualClock clock;
    VuMeter meter;
};

VuMeter::Settings Steady()
{
    VuMeter::Settings s;
    s.mGoBackToZero = false;
    return s;
}
}

// The law at its joins, and outside the range.
TEST(VuMeter, LawTable)
{
    struct Case
    {
        float x;
        float y;
    };
    for (const Case& c : {Case{1.0f, 1.0f}, Case{0.1f, 0.5f}, Case{0.031622775f, 0.3f}, Case{0.01f, 0.15f},
                          Case{0.0031622776f, 0.075f}, Case{0.001f, 0.05f}, Case{0.00031622776f, 0.0f},
                          Case{0.0001f, 0.0f}, Case{0.0f, 0.0f}, Case{-1.0f, 0.0f}, Case{0.5f, 0.849485f}})
        EXPECT_NEAR(VuMeter::VuLaw(c.x), c.y, 1e-5f) << c.x;
    EXPECT_EQ(VuMeter::VuLaw(std::nanf("")), 0.0f);
}

// With 20 frames: 0.5 shows frame 11, full scale 20, silence 1; the meter's own frame follows the
// level of its parameter.
TEST(VuMeter, StripFrames)
{
    EXPECT_EQ(VuMeter::FrameForLevel(20, 0.5f), 11);
    EXPECT_EQ(VuMeter::FrameForLevel(20, 1.0f), 20);
    EXPECT_EQ(VuMeter::FrameForLevel(20, 0.0f), 1);
    VuMeter::Settings s = Steady();
    s.mImageCount = 20;
    MeterRig rig(s);
    // The frame is chosen before the level moves: it follows at the next report or tick.
    const auto show = [&rig](float value) {
        rig.Set(value);
        rig.Set(value);
        return rig.meter.GetImageIndex();
    };
    EXPECT_EQ(show(0.1f), 11); // -20 dB: level 0.5
    EXPECT_FLOAT_EQ(rig.meter.GetLevel(), 0.5f);
    EXPECT_EQ(show(1.0f), 20);
    EXPECT_EQ(show(0.0f), 1);
}

// With the defaults (400 ms to zero, 40 ms ticks), a drop from full scale to silence reaches zero
// at the tenth tick and stays there.
TEST(VuMeter, FallFromFullScaleTakesTenTicks)
{
    MeterRig rig(VuMeter::Settings{});
    EXPECT_EQ(rig.meter.GetFallTicks(), 10);
    rig.Set(1.0f);
    rig.Set(0.0f);
    std::vector<float> levels;
    for (int tick = 0; tick < 12; ++tick)
    {
        levels.push_back(rig.meter.GetLevel());
        rig.clock.Advance(VuMeter::kTickMs);
    }
    // The full-scale report and the silent one made the first two steps.
    for (int i = 0; i < 8; ++i)
        EXPECT_GT(levels[static_cast<std::size_t>(i)], 0.05f) << i;
    EXPECT_NEAR(levels[8], 0.0f, 1e-5f);
    EXPECT_EQ(levels[9], 0.0f);
    EXPECT_EQ(levels[11], 0.0f);
}

// 1,000 reports of an unchanged level after the first, with the ticks between them, ask for no
// repaint; a changed level does.
TEST(VuMeter, UnchangedLevelsCauseNoRepaint)
{
    for (bool goBack : {false, true})
    {
        SCOPED_TRACE(goBack ? "falling back to zero" : "steady");
        VuMeter::Settings s;
        s.mGoBackToZero = goBack;
        MeterRig rig(s);
        rig.Set(0.3f);
        rig.clock.Advance(VuMeter::kTickMs);
        const int after = rig.meter.GetRepaintCount();
        EXPECT_GT(after, 0);
        for (int i = 0; i < 1000; ++i)
        {
            rig.Set(0.3f);
            if (i % 10 == 0)
                rig.clock.Advance(VuMeter::kTickMs);
        }
        EXPECT_EQ(rig.meter.GetRepaintCount(), after);
        rig.Set(0.6f);
        EXPECT_GT(rig.meter.GetRepaintCount(), after);
    }
}

// The peak: held for "time-show-peak", then falling to the level within the fall time; drawn as
// a band of "bg-color" of "peak-cursor-size" pixels without a peak image.
TEST(VuMeter, PeakHoldsThenFallsAndShowsAsBand)
{
    VuMeter::Settings s;
    s.mShowPeak = true;
    s.mGoBackToZero = false;
    s.mTimeShowPeak = 200; // 5 ticks
    MeterRig rig(s);
    rig.meter.UpdateAfterChildrenLoading();
    rig.Set(1.0f);
    EXPECT_FLOAT_EQ(rig.meter.GetPeak(), 1.0f);
    rig.Set(0.01f); // level 0.15
    rig.clock.Advance(VuMeter::kTickMs * 2);
    EXPECT_NEAR(rig.meter.GetLevel(), 0.15f, 1e-4f);
    EXPECT_FLOAT_EQ(rig.meter.GetPeak(), 1.0f);
    const juce::Colour band(0xFF36C2BEu);
    rig.meter.SetBackgroundColour(band);
    juce::Image image(juce::Image::ARGB, 20, 100, true);
    {
        juce::Graphics g(image);
        rig.meter.PaintBackground(g);
    }
    int bandRows = 0;
    for (int y = 0; y < 85; ++y)
        bandRows += image.getPixelAt(10, y) == band ? 1 : 0;
    EXPECT_EQ(bandRows, 3);
    // Falling once the hold is over, down to the level.
    rig.clock.Advance(VuMeter::kTickMs * 2);
    EXPECT_LT(rig.meter.GetPeak(), 1.0f);
    EXPECT_GT(rig.meter.GetPeak(), 0.5f);
    rig.clock.Advance(VuMeter::kTickMs * 16);
    EXPECT_NEAR(rig.meter.GetPeak(), rig.meter.GetLevel(), 1e-3f);
}

// A peak strip of 5 frames with an overlap of 2: four entries, the last frame's on top, that
// fill the meter exactly.
TEST(VuMeter, PeakStripLayout)
{
    const std::vector<VuMeter::PeakImage> entries = VuMeter::LayoutPeakStrip({10.0f, 10.0f, 10.0f, 10.0f}, 2);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_FLOAT_EQ(entries[3].mOffset, 0.0f);
    EXPECT_FLOAT_EQ(entries[0].mOffset + entries[0].mSize, 1.0f);
    for (std::size_t j = 1; j < entries.size(); ++j)
        EXPECT_NEAR(entries[j].mOffset + entries[j].mSize - entries[j - 1].mOffset, 2.0f / 34.0f, 1e-6f) << j;
}

// The element: attributes read, and a missing image refused with the widget's name.
TEST(VuMeter, CreatedFromItsElement)
{
    SolvaneTest::TempDir temp;
    SolvaneTest::FakeGenerator generator;
    generator.mParams[3] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Level");
    DeclarativeUI::SmartComponent root("View Component");
    const auto build = [&](const std::string& element, std::string& error) {
        SolvaneTest::FakeBuilder builder(generator);
        builder.SetRootComponent(&root);
        builder.mParamNames["Level"] = 3;
        const std::string path = (temp.Path() / "Meter_gui.xml").string();
        SolvaneTest::WriteBytes(path, "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\">" + element +
                                          "</components></rootnode>");
        const bool built = builder.BuildUI(path, "", false);
        error = builder.GetErrorText();
        int fall = -1;
        if (auto* meter = dynamic_cast<VuMeter*>(builder.GetComponent("m")))
            fall = meter->GetFallTicks();
        return built ? fall : -2;
    };
    std::string error;
    EXPECT_EQ(build("<vumeter title=\"m\" x=\"0\" y=\"0\" w=\"10\" h=\"80\" param=\"Level\" time-to-zero=\"200+79\"/>",
                    error),
              6)
        << error;
    EXPECT_EQ(build("<vumeter title=\"m\" w=\"10\" h=\"80\" param=\"Level\" fg-image=\"nowhere/meter.png\"/>", error), -2);
    EXPECT_NE(error.find("Can't find image nowhere/meter.png for vumeter m"), std::string::npos) << error;
    EXPECT_EQ(build("<vumeter title=\"m\" w=\"10\" h=\"80\" param=\"Level\" fg-image=\"nowhere/meter.png\" "
                    "image-nb=\"20\"/>",
                    error),
              -2);
    EXPECT_NE(error.find("Can't find image strip nowhere/meter.png for vumeter m"), std::string::npos) << error;
}
