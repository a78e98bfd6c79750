// The level meters of the engine's output: the soft and image VU meters (law, release, peak
// hold, frames, segments) and the clip lamp with its reset modes, ticked by a clock the test
// steps by hand. Repaints are counted on meters that are on screen.
#include "ParamControllerFakes.h"
#include "SliderTestSupport.h"
#include "basictools/CException.h"
#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/widgets/ImageVuMeter.h"
#include "vezivarozedora/src/widgets/SoftVuMeter.h"
#include "vezivarozedora/src/widgets/VuMeterClip.h"

#include <gtest/gtest.h>

#include <rapidxml.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;

// A meter of type T, 20 x 100, on fake parameter 5, read from an element and on screen.
template <typename T>
struct MeterRig
{
    explicit MeterRig(const std::string& element, int w = 20, int h = 100) : text(element)
    {
        document.parse<0>(text.data());
        meter = std::make_unique<T>("m", &generator, 5);
        meter->setBounds(0, 0, w, h);
        meter->SetClock(&clock);
        meter->InitFromAttributes(document.first_node(), context);
        meter->addToDesktop(0);
        meter->setVisible(true);
        meter->UpdateAfterChildrenLoading();
    }
    ~MeterRig()
    {
        meter->SetClock(nullptr);
        meter->removeFromDesktop();
    }
    void Set(float value)
    {
        generator.mParams[5].mValue = value;
        meter->UpdateViewFromModel(5);
    }
    void Tick(int n = 1) { clock.Advance(IVuMeter::kTickMs * n); }

    std::string text;
    rapidxml::xml_document<char> document;
    XMLReadContext context;
    SolvaneTest::FakeGenerator generator;
    SolvaneTest::ManualClock clock;
    std::unique_ptr<T> meter;
};

juce::Image Paint(juce::Component& c, const std::function<void(juce::Graphics&)>& paint)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    paint(g);
    return image;
}
}

// The ppm law at the levels that matter, and an amplitude above full scale.
TEST(LevelMeters, PpmLaw)
{
    MeterRig<SoftVuMeter> rig("<softvumeter/>");
    struct Case
    {
        float amplitude;
        float level;
    };
    for (const Case& c : {Case{1.0f, 1.0f}, Case{0.1f, 0.5f}, Case{0.01f, 0.15f}, Case{0.001f, 0.05f},
                          Case{0.0002f, 0.0f}, Case{2.0f, 1.1505f}})
        EXPECT_NEAR(rig.meter->MapLevel(c.amplitude), c.level, 1e-4f) << c.amplitude;
    EXPECT_EQ(rig.meter->GetMapping(), IVuMeter::kPpm);
}

// Attributes to ticks, and a bad mapping refused with the meter's text.
TEST(LevelMeters, AttributesAndBadMapping)
{
    MeterRig<SoftVuMeter> rig("<softvumeter release-time=\"410\" peak-hold-time=\"80\" peak-cursor-size=\"4\"/>");
    EXPECT_EQ(rig.meter->GetReleaseTicks(), 10);
    EXPECT_EQ(rig.meter->GetPeakReleaseTicks(), 10); // release ticks x 40 ms
    EXPECT_EQ(rig.meter->GetPeakHoldTicks(), 2);
    EXPECT_TRUE(rig.meter->ShowsPeak());
    MeterRig<SoftVuMeter> noCursor("<softvumeter/>");
    EXPECT_FALSE(noCursor.meter->ShowsPeak());
    MeterRig<ImageVuMeter> image("<imagevumeter/>");
    EXPECT_TRUE(image.meter->ShowsPeak()); // whatever the cursor size
    try
    {
        MeterRig<SoftVuMeter> bad("<softvumeter vu-mapping=\"dbfs\"/>");
        FAIL() << "accepted";
    }
    catch (const Velmora::CException& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("vu-mappingargument for component mis not a valid vu-meter mapping.", 0), 0u)
            << e.what();
    }
}

// Release 400 ms: a drop from full scale falls 0.1 per 40 ms tick; a rise shows at once.
TEST(LevelMeters, ReleaseFallsAndRisesAtOnce)
{
    MeterRig<SoftVuMeter> rig("<softvumeter/>");
    rig.Set(1.0f);
    rig.Tick();
    EXPECT_FLOAT_EQ(rig.meter->GetLevel(), 1.0f);
    rig.Set(0.0f);
    for (int tick = 1; tick <= 10; ++tick)
    {
        rig.Tick();
        EXPECT_NEAR(rig.meter->GetLevel(), 1.0f - 0.1f * static_cast<float>(tick), 1e-5f) << tick;
    }
    rig.Tick(3);
    EXPECT_NEAR(rig.meter->GetLevel(), 0.0f, 1e-5f);
    rig.Set(0.1f);
    rig.Tick();
    EXPECT_FLOAT_EQ(rig.meter->GetLevel(), 0.5f);
}

// Hold 400 ms and no peak release given: the peak stays 10 ticks, then falls at the release rate.
TEST(LevelMeters, PeakHoldsThenFalls)
{
    MeterRig<SoftVuMeter> rig("<softvumeter peak-cursor-size=\"3\" release-time=\"200\"/>");
    rig.Set(1.0f);
    rig.Tick();
    rig.Set(0.0f);
    for (int tick = 0; tick < 10; ++tick)
    {
        rig.Tick();
        EXPECT_FLOAT_EQ(rig.meter->GetPeakLevel(), 1.0f) << tick;
    }
    rig.Tick();
    EXPECT_NEAR(rig.meter->GetPeakLevel(), 0.8f, 1e-5f); // 5 ticks to fall a full scale
    rig.Tick(4);
    EXPECT_NEAR(rig.meter->GetPeakLevel(), 0.0f, 1e-5f);
}

// No release and no cursor: no timer, every change drawn at once; unchanged levels ask for no
// repaint, so 1,000 equal reports after a change cost one repaint in all.
TEST(LevelMeters, RepaintsOnlyWhenTheDrawingChanges)
{
    MeterRig<SoftVuMeter> rig("<softvumeter release-time=\"0\"/>");
    EXPECT_FALSE(rig.meter->IsRunning());
    rig.Set(0.1f);
    EXPECT_FLOAT_EQ(rig.meter->GetLevel(), 0.5f);
    EXPECT_EQ(rig.meter->GetRepaintCount(), 1);
    for (int i = 0; i < 1000; ++i)
        rig.Set(0.1f);
    EXPECT_EQ(rig.meter->GetRepaintCount(), 1);
    // Less than a pixel of 100: no repaint; back to silence: always.
    rig.Set(0.1005f);
    EXPECT_EQ(rig.meter->GetRepaintCount(), 1);
    rig.Set(0.0f);
    EXPECT_EQ(rig.meter->GetRepaintCount(), 2);

    MeterRig<SoftVuMeter> ticking("<softvumeter peak-cursor-size=\"3\"/>");
    ticking.Set(0.1f);
    ticking.Tick();
    const int after = ticking.meter->GetRepaintCount();
    EXPECT_GE(after, 1);
    for (int i = 0; i < 1000; ++i)
    {
        ticking.Set(0.1f);
        if (i % 2 == 0)
            ticking.Tick();
    }
    EXPECT_EQ(ticking.meter->GetRepaintCount(), after);
}

// The repaint step is a pixel along the bar: a horizontal bar 200 long and 8 high repaints for
// a rise of two pixels, as a vertical one 200 high does; less than a pixel of its length
// repaints neither.
TEST(LevelMeters, RepaintStepFollowsTheBarsLength)
{
    const struct
    {
        const char* what;
        const char* element;
        int w, h;
        float to; // amplitude, from 0.1 (level 0.5)
        bool repaints;
    } cases[] = {
        // -19.5 dB: level 0.5125, two pixels more of 200.
        {"horizontal 200 x 8", "<softvumeter release-time=\"0\" horizontal=\"1\"/>", 200, 8, 0.10593f, true},
        {"vertical 8 x 200", "<softvumeter release-time=\"0\"/>", 8, 200, 0.10593f, true},
        // Less than a pixel of 200.
        {"horizontal, under a pixel", "<softvumeter release-time=\"0\" horizontal=\"1\"/>", 200, 8, 0.1005f, false},
        // The same rise is under a pixel of a vertical bar 8 high.
        {"vertical 200 x 8", "<softvumeter release-time=\"0\"/>", 200, 8, 0.10593f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MeterRig<SoftVuMeter> rig(c.element, c.w, c.h);
        rig.Set(0.1f);
        const int before = rig.meter->GetRepaintCount();
        rig.Set(c.to);
        EXPECT_EQ(rig.meter->GetRepaintCount() - before, c.repaints ? 1 : 0) << "level " << rig.meter->GetLevel();
    }
}

// Zones at -20 and -6 dB with a level above both: three segments in fg-color, the first zone's
// and the second zone's colours; a full-scale peak with a 0 dB clip child paints them all in the
// clip colour. A zone without a colour is refused.
TEST(LevelMeters, SoftSegmentsAndClipColour)
{
    const std::string zones = "<optionnalcolor color=\"FF00FF00\" threshold=\"-20\"/>"
                              "<optionnalcolor color=\"FF0000FF\" threshold=\"-6\"/>";
    const auto column = [](const juce::Image& image, int y) { return image.getPixelAt(10, y).getARGB(); };
    {
        MeterRig<SoftVuMeter> rig("<softvumeter release-time=\"0\" separation-thickness=\"0\">" + zones +
                                  "</softvumeter>");
        rig.meter->SetForegroundColour(juce::Colour(0xFFFF0000u));
        ASSERT_EQ(rig.meter->GetZones().size(), 2u);
        EXPECT_FLOAT_EQ(rig.meter->GetZones()[0].mThreshold, 0.5f);
        rig.Set(1.0f);
        const juce::Image image = Paint(*rig.meter, [&](juce::Graphics& g) { rig.meter->PaintBackground(g); });
        EXPECT_EQ(column(image, 95), 0xFFFF0000u); // bottom half: fg-color
        EXPECT_EQ(column(image, 30), 0xFF00FF00u); // -20 .. -6 dB (0.5 .. 0.85)
        EXPECT_EQ(column(image, 5), 0xFF0000FFu);  // above -6 dB
    }
    {
        MeterRig<SoftVuMeter> rig("<softvumeter release-time=\"0\" separation-thickness=\"0\" peak-cursor-size=\"2\">" +
                                  zones + "<optionnalclippingcolor color=\"FFFFFF00\" threshold=\"0\"/></softvumeter>");
        rig.meter->SetForegroundColour(juce::Colour(0xFFFF0000u));
        rig.Set(1.0f);
        rig.Tick();
        const auto paint = [&rig] { return Paint(*rig.meter, [&](juce::Graphics& g) { rig.meter->PaintBackground(g); }); };
        const juce::Image image = paint();
        for (int y : {95, 30, 5})
            EXPECT_EQ(column(image, y), 0xFFFFFF00u) << y;
        // Half scale while the full-scale peak is held: still the clip colour, the top empty but
        // for the peak cursor in the top row.
        rig.Set(0.1f);
        rig.Tick();
        const juce::Image held = paint();
        EXPECT_EQ(column(held, 95), 0xFFFFFF00u);
        EXPECT_EQ(juce::Colour(column(held, 20)).getAlpha(), 0);
        EXPECT_EQ(column(held, 0), 0xFF0000FFu);
        // Once the hold is over the peak drops to the level (no peak release): no clip.
        rig.Tick(11);
        EXPECT_NEAR(rig.meter->GetPeakLevel(), 0.5f, 1e-5f);
        EXPECT_EQ(column(paint(), 95), 0xFFFF0000u);
    }
    EXPECT_THROW(MeterRig<SoftVuMeter>("<softvumeter><optionnalcolor threshold=\"-6\"/></softvumeter>"),
                 Velmora::CException);
}

// Ten frames: level 0.55 shows frame 6; a peak of 0.95 goes to slot 9 of 9 (peak frame 8). A
// repaint is asked for only when a frame changes.
TEST(LevelMeters, ImageStripFrames)
{
    MeterRig<ImageVuMeter> rig("<imagevumeter image-nb=\"10\" release-time=\"0\"/>");
    const auto show = [&rig](float level) {
        rig.Set(std::pow(10.0f, (level - 1.0f) / 0.5f)); // the amplitude of that level
        rig.Tick();
    };
    show(0.55f);
    EXPECT_NEAR(rig.meter->GetLevel(), 0.55f, 1e-4f);
    EXPECT_EQ(rig.meter->GetValueFrame(), 6);
    show(0.95f);
    EXPECT_EQ(rig.meter->GetPeakFrame(), 8);
    EXPECT_EQ(rig.meter->GetValueFrame(), 10);
    const int repaints = rig.meter->GetRepaintCount();
    show(0.96f); // the same frames
    EXPECT_EQ(rig.meter->GetRepaintCount(), repaints);
    show(0.5f);
    EXPECT_EQ(rig.meter->GetValueFrame(), 6);
    EXPECT_EQ(rig.meter->GetRepaintCount(), repaints + 1); // the peak is held
}

namespace
{
// A clip lamp on "Peak" (7) and "Reset Mode" (8, four items), ticked by the rig's clock.
struct ClipRig
{
    ClipRig() : clip("clip", &generator, {7, 8}, 7, 8)
    {
        generator.mParams[7] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Peak");
        generator.mParams[8] = SolvaneTest::FakeParam(0.0f, 4, 0.0, "Reset Mode");
        clip.SetClock(&clock);
    }
    ~ClipRig() { clip.SetClock(nullptr); }
    void Peak(float value)
    {
        generator.mParams[7].mValue = value;
        clip.UpdateViewFromModel(7);
    }
    void Mode(int index)
    {
        generator.mParams[8].mValue = static_cast<float>(index) / 3.0f;
        clip.UpdateViewFromModel(8);
    }

    SolvaneTest::FakeGenerator generator;
    SolvaneTest::ManualClock clock;
    VuMeterClip clip;
};
}

// The reset times by mode, and the lamp lit by a clip and switched off 1500 ms after the peak
// fell back in mode 2; in mode 1 it stays on.
TEST(LevelMeters, ClipLampResetModes)
{
    EXPECT_EQ(VuMeterClip::ResetTimeForMode(0), 200);
    EXPECT_EQ(VuMeterClip::ResetTimeForMode(1), 0);
    EXPECT_EQ(VuMeterClip::ResetTimeForMode(2), 1500);
    EXPECT_EQ(VuMeterClip::ResetTimeForMode(3), 3000);
    ClipRig rig;
    rig.Mode(2);
    EXPECT_TRUE(rig.clip.IsAutoReset());
    EXPECT_EQ(rig.clip.GetResetTimeMs(), 1500);
    rig.clock.Advance(5); // the mode change's own short timer
    rig.Peak(0.5f);
    EXPECT_FALSE(rig.clip.IsLit());
    rig.Peak(0.9995f);
    EXPECT_TRUE(rig.clip.IsLit());
    EXPECT_TRUE(rig.clip.GetToggleState());
    rig.clock.Advance(5000); // still clipping: no reset runs
    EXPECT_TRUE(rig.clip.IsLit());
    rig.Peak(0.2f);
    rig.clock.Advance(1499);
    EXPECT_TRUE(rig.clip.IsLit());
    rig.clock.Advance(1);
    EXPECT_FALSE(rig.clip.IsLit());
    EXPECT_FALSE(rig.clip.GetToggleState());
    EXPECT_FALSE(rig.clip.IsRunning());

    rig.Mode(1);
    EXPECT_FALSE(rig.clip.IsAutoReset());
    EXPECT_EQ(rig.clip.GetResetTimeMs(), 0);
    rig.Peak(1.0f);
    rig.Peak(0.0f);
    rig.clock.Advance(60000);
    EXPECT_TRUE(rig.clip.IsLit());
}
