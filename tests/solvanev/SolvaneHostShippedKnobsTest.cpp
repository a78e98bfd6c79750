// The shipped editor's knobs in JUCE's VST 3 hosting (tools/vst3-host --editor --realtime
// --watch-edits --watch-texts) on an X server of its own, with pointer and key events the server
// generates: on the first page a drag of the cutoff knob, a value typed into its value text, a
// wheel turn of oscillator A's tune knob and a double click on it each reach the host inside a
// gesture, with the text the host shows.
//
// At 80% on a 1600 x 1200 screen the cutoff knob's centre lies at (650, 328), its value text at
// (650, 365) and oscillator A's tune knob at (130, 149) (the document's coordinates times 0.8).
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
struct Gestures
{
    int withValues = 0; // gestures that carried at least one value
    bool balanced = true;
    std::vector<double> values;
    std::vector<std::string> texts;
};

// The plug-in's edits of one parameter, with the texts the host shows for its values.
Gestures GesturesOf(const std::string& output, const std::string& name)
{
    Gestures g;
    int depth = 0;
    bool carried = false;
    std::istringstream in(output);
    const std::string quoted = "\"" + name + "\"";
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t at = line.find(quoted);
        if (at == std::string::npos)
            continue;
        if (line.rfind("value text ", 0) == 0)
        {
            const std::size_t open = line.find('"', at + quoted.size());
            const std::size_t close = line.rfind('"');
            if (open != std::string::npos && close > open)
                g.texts.push_back(line.substr(open + 1, close - open - 1));
            continue;
        }
        if (line.find(" by plug-in") == std::string::npos)
            continue;
        if (line.rfind("edit begin ", 0) == 0)
        {
            g.balanced = g.balanced && ++depth == 1;
            carried = false;
        }
        else if (line.rfind("edit end ", 0) == 0)
        {
            g.balanced = g.balanced && --depth == 0;
            g.withValues += carried ? 1 : 0;
        }
        else if (line.rfind("edit value ", 0) == 0)
        {
            g.balanced = g.balanced && depth == 1;
            carried = true;
            g.values.push_back(std::atof(line.c_str() + at + quoted.size()));
        }
    }
    g.balanced = g.balanced && depth == 0;
    return g;
}
}

TEST(SolvaneHostShippedKnobs, DragTypingWheelAndDoubleClickEachReachTheHostInAGesture)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    // The cutoff starts half way, so that the drag up moves it (the factory Init opens it fully).
    std::string events = "--set CUTOFF_FILTER=0.5 --editor-event '1.5 drag 650 328 650 288' --editor-event '2.5 click 650 365'";
    double t = 3.0;
    for (const char* key : {"1", "2", "0", "0", "Return"})
    {
        events += " --editor-event '" + std::to_string(t) + " key " + key + "'";
        t += 0.2;
    }
    events += " --editor-event '4.5 wheel 130 149 3' --editor-event '6 doubleclick 130 149'";
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --watch-texts " + events + " --tail 7.5 '" +
                        bundle.Path() + "' '" + bundle.File("out.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;

    // The drag, then the typed value: 1200 Hz, as the host writes it.
    const Gestures cutoff = GesturesOf(run.mOutput, "CUTOFF_FILTER");
    EXPECT_TRUE(cutoff.balanced) << "a value outside its gesture or a gesture left open\n" << run.mOutput;
    EXPECT_EQ(cutoff.withValues, 2) << run.mOutput;
    ASSERT_GE(cutoff.values.size(), 2u);
    EXPECT_GT(cutoff.values.front(), 0.5);
    ASSERT_FALSE(cutoff.texts.empty());
    EXPECT_EQ(cutoff.texts.back(), "1.20 kHz");

    // The wheel turn up, then the double click back to the default (0 semitones, in the middle).
    const Gestures tune = GesturesOf(run.mOutput, "COARSE_TUNE_OSC1");
    EXPECT_TRUE(tune.balanced) << "a value outside its gesture or a gesture left open\n" << run.mOutput;
    // Three wheel clicks are one gesture, or more when a loaded machine delivers them further
    // apart than the wheel's rest time; the double click is the last.
    EXPECT_GE(tune.withValues, 2) << run.mOutput;
    EXPECT_LE(tune.withValues, 4) << run.mOutput;
    ASSERT_GE(tune.values.size(), 2u);
    EXPECT_GT(tune.values.front(), 0.5);
    EXPECT_DOUBLE_EQ(tune.values.back(), 0.5);
}
#endif

#ifdef SOLVANE_VST3_HOST_TOOL
// What a new user meets first: one wheel notch over a knob is one gesture that moves it (+1 st on
// oscillator A's tune), and a click on the cutoff's value text as the first press in the window
// takes the typed value, its field showing from the first key in place of the value.
TEST(SolvaneHostShippedKnobs, TheFirstWheelNotchCountsAndTheFirstClickTakesTyping)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    const std::string armed = bundle.File("armed.ppm"), typing = bundle.File("typing.ppm");
    std::string events = "--editor-event '1.5 wheel 130 149 1' --editor-event '3.0 click 650 365' "
                         "--editor-event '3.4 grab " + armed + "' --editor-event '3.6 key 1' "
                         "--editor-event '3.61 await 600 355 700 376 100' --editor-event '3.7 grab " + typing + "'";
    double t = 4.0;
    for (const char* key : {"2", "0", "0", "Return"})
    {
        events += " --editor-event '" + std::to_string(t) + " key " + key + "'";
        t += 0.2;
    }
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --watch-texts " + events + " --tail 5.5 '" +
                        bundle.Path() + "' '" + bundle.File("out.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;

    const Gestures tune = GesturesOf(run.mOutput, "COARSE_TUNE_OSC1");
    EXPECT_TRUE(tune.balanced) << run.mOutput;
    EXPECT_EQ(tune.withValues, 1) << "the notch's gesture carries no value\n" << run.mOutput;
    ASSERT_FALSE(tune.texts.empty()) << run.mOutput;
    EXPECT_EQ(tune.texts.back(), "+1 st");

    const Gestures cutoff = GesturesOf(run.mOutput, "CUTOFF_FILTER");
    EXPECT_TRUE(cutoff.balanced) << run.mOutput;
    EXPECT_EQ(cutoff.withValues, 1) << "the typed value did not reach the host\n" << run.mOutput;
    ASSERT_FALSE(cutoff.texts.empty()) << run.mOutput;
    EXPECT_EQ(cutoff.texts.back(), "1.20 kHz");

    // With the first key the value text gives way to the field: the area of "8.50 kHz" changed.
    const SolvaneTest::Picture a = SolvaneTest::ReadPpm(armed), k = SolvaneTest::ReadPpm(typing);
    ASSERT_EQ(a.mWidth, 1200) << run.mOutput;
    ASSERT_EQ(k.mWidth, 1200) << run.mOutput;
    EXPECT_GT(SolvaneTest::ChangedPixels(a, k, 620, 357, 680, 374), 40) << "no field after the first key";
}
#endif

#ifdef SOLVANE_VST3_HOST_TOOL
// The performance strip's Pitch strip bends a held C4 while it is held up and springs back to the
// centre when let go, inside gestures; the Mod strip stays where it is left. At 80 % the Pitch
// strip's centre lies at (36, 683), the Mod strip's at (76, 683).
TEST(SolvaneHostShippedKnobs, ThePitchStripSpringsBackToTheCentreAndTheModStripStays)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    const std::string held = bundle.File("held.ppm"), back = bundle.File("back.ppm"), before = bundle.File("before.ppm");
    const std::string events = "--editor-event '1.0 grab " + before + "' --editor-event '1.5 press 36 683' "
                               "--editor-event '2.0 move 36 643' --editor-event '2.6 grab " + held + "' "
                               "--editor-event '3.5 release 36 643' --editor-event '4.5 grab " + back + "' "
                               "--editor-event '5.0 drag 76 683 76 643'";
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits " + events + " --note 0.5,60,5.0,100 --tail 6.5 '" +
                        bundle.Path() + "' '" + bundle.File("out.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;

    const Gestures pitch = GesturesOf(run.mOutput, "VST3_PitchBend");
    EXPECT_TRUE(pitch.balanced) << "a value outside its gesture or a gesture left open\n" << run.mOutput;
    ASSERT_FALSE(pitch.values.empty()) << run.mOutput;
    EXPECT_GT(*std::max_element(pitch.values.begin(), pitch.values.end()), 0.6) << run.mOutput;
    EXPECT_DOUBLE_EQ(pitch.values.back(), 0.5) << "back at the centre";
    const Gestures mod = GesturesOf(run.mOutput, "VST3_CtrlModWheel");
    EXPECT_TRUE(mod.balanced) << run.mOutput;
    ASSERT_FALSE(mod.values.empty()) << run.mOutput;
    EXPECT_GT(mod.values.back(), 0.1) << "the Mod strip stays up";

    // Middle C bent up while the strip is held, at its pitch again once let go.
    const SolvaneTest::Wav sound = SolvaneTest::ReadWav(bundle.File("out.wav"));
    const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * 48000); };
    ASSERT_GT(sound.mLeft.size(), at(5.4)) << run.mOutput;
    const double bent = SolvaneTest::PreciseFundamental(sound.mLeft, at(2.4), at(3.3), 48000.0);
    const double released = SolvaneTest::PreciseFundamental(sound.mLeft, at(4.0), at(4.9), 48000.0);
    EXPECT_GT(1200.0 * std::log2(bent / 261.6256), 30.0) << bent << " Hz";
    EXPECT_NEAR(1200.0 * std::log2(released / 261.6256), 0.0, 10.0) << released << " Hz";

    // Drawn from the centre: at rest the strip looks as before the bend; held up, it differs.
    const SolvaneTest::Picture a = SolvaneTest::ReadPpm(before), h = SolvaneTest::ReadPpm(held), b = SolvaneTest::ReadPpm(back);
    ASSERT_EQ(a.mWidth, 1200) << run.mOutput;
    EXPECT_GT(SolvaneTest::ChangedPixels(a, h, 26, 630, 47, 736), 100) << "the held bend is drawn";
    EXPECT_LT(SolvaneTest::ChangedPixels(a, b, 26, 630, 47, 736), 20) << "at rest again";
}
#endif

#ifdef SOLVANE_VST3_HOST_TOOL
// The values the new user met without a unit, edited with the pointer in the shipped editor (at
// 80 %, S5 + VS), as the host reads them: the toolbar's volume (440, 25) in dB, the first macro
// value in the strip (947, 638) in percent; on FX & PLAY the chorus rate (74, 267) in Hz, the
// master tune (951, 429) in cents, the glide's Fingered step (303, 410) and the legato switch
// beside the play modes (1031, 248); on SYNTH B the first wave knob (35, 224) by the wave's name
// and the pad's X knob (951, 397) in percent.
TEST(SolvaneHostShippedKnobs, TheValuesReadWithTheirUnitsAndAWaveByItsName)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    const std::string fx = bundle.File("fx.ppm"), synthB = bundle.File("synth-b.ppm");
    const std::string events =
        "--set SYNTH_MODE=1 --editor-event '1.5 drag 440 25 440 55' --editor-event '2.3 drag 947 638 947 668' "
        "--editor-event '3.1 click 444 59' --editor-event '4.0 drag 74 267 74 227' "
        "--editor-event '4.8 drag 951 429 951 389' --editor-event '5.6 click 303 410' "
        "--editor-event '6.2 click 1031 248' --editor-event '6.6 move 600 700' --editor-event '7.2 grab " + fx + "' "
        "--editor-event '7.6 click 194 59' --editor-event '8.5 drag 35 224 35 184' "
        "--editor-event '9.3 drag 951 397 951 357' --editor-event '9.9 move 600 700' "
        "--editor-event '10.5 grab " + synthB + "'";
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --watch-texts " + events + " --tail 11 '" +
                        bundle.Path() + "' '" + bundle.File("out.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;
    if (const char* keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR"); keep != nullptr)
        for (const std::string& file : {fx, synthB})
            std::system(("cp '" + file + "' '" + keep + "/units-" + file.substr(file.rfind('/') + 1) + "'").c_str());

    const struct
    {
        const char* param;
        const char* unit; // the text's end; empty: a name, no number
    } cases[] = {{"VOLUME_GENERAL", " dB"}, {"Brightness", " %"},    {"RATE_CHORUS", " Hz"},
                 {"TUNE_GENERAL", " cents"}, {"WIDTH_OSC_TABLE1", ""}, {"PAD_X", " %"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.param);
        const Gestures g = GesturesOf(run.mOutput, c.param);
        EXPECT_TRUE(g.balanced) << run.mOutput;
        EXPECT_EQ(g.withValues, 1) << run.mOutput;
        ASSERT_FALSE(g.texts.empty()) << run.mOutput;
        const std::string& text = g.texts.back();
        if (*c.unit != 0)
        {
            EXPECT_TRUE(text.ends_with(c.unit)) << text;
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[text[0] == '-' || text[0] == '+' ? 1 : 0])))
                << text;
        }
        else
        {
            // Dragged up from the middle (wave 48): a later wave, by its name.
            EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(text[0]))) << text;
            EXPECT_NE(text, "Pulse 37.5 %");
        }
    }
    // Dragged down from -6.02 dB; the tuning up from the middle.
    const Gestures volume = GesturesOf(run.mOutput, "VOLUME_GENERAL");
    ASSERT_FALSE(volume.texts.empty());
    EXPECT_LT(std::atof(volume.texts.back().c_str()), -6.02) << volume.texts.back();
    const Gestures tune = GesturesOf(run.mOutput, "TUNE_GENERAL");
    ASSERT_FALSE(tune.texts.empty());
    EXPECT_EQ(tune.texts.back().front(), '+') << tune.texts.back();

    // The glide's third step and the legato switch are each one click of their own parameter.
    const Gestures glide = GesturesOf(run.mOutput, "PORTAMENTO_ON");
    ASSERT_FALSE(glide.texts.empty()) << run.mOutput;
    EXPECT_EQ(glide.texts.back(), "Fingered");
    const Gestures legato = GesturesOf(run.mOutput, "LEGATO_ON");
    ASSERT_FALSE(legato.texts.empty()) << run.mOutput;
    EXPECT_EQ(legato.texts.back(), "On");

    const SolvaneTest::Picture page = SolvaneTest::ReadPpm(synthB);
    ASSERT_EQ(page.mWidth, 1200) << run.mOutput;
}
#endif
