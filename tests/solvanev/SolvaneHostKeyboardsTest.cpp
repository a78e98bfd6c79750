// The keyboard selector as a playing keyboard over the instrument's KeyboardNote1..128, in the
// built plug-in as JUCE's own VST 3 hosting opens it (tools/vst3-host --editor): key 60 held by
// the X server's pointer is heard at its pitch, and the release stops it. The bundle is a private
// one whose GUI document is a fixture.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
// 128 keys from note 0 over 750 pixels: 75 white keys of 10 pixels, note 60 the 36th.
constexpr const char* kFixtureDocument =
    "<rootnode><database instruments=\"Solvane\"/>"
    "<components x=\"0\" y=\"0\" w=\"800\" h=\"300\" bg-color=\"0xFF202020\">"
    "<keyboardselector title=\"Play\" x=\"20\" y=\"100\" w=\"750\" h=\"80\" nb-keys=\"128\" first-key=\"0\" "
    "is-real-kbd=\"1\" white-inactive=\"FF8C95A8\" white-active=\"FFF0F0F0\" black-inactive=\"FF202020\" "
    "black-active=\"FF36C2BE\" bg-color=\"FF15171C\">"
    "<multiple_params title=\"NotePressed\" param=\"KeyboardNote1\"/></keyboardselector>"
    "</components></rootnode>";
}

TEST(SolvaneHostKeyboards, AKeyHeldOnTheSelectorIsHeardAtItsPitchAndItsReleaseStopsIt)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kFixtureDocument);
    const std::string snapshot = (dir / "editor.png").string();
    const std::string wav = (dir / "out.wav").string();
    // Key 60's white part, near its bottom: pressed at 1 s, released at 2.5 s.
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --editor-event '1.0 press 375 170' "
                        "--editor-event '2.5 release 375 170' --tail 4.5 --block 256 --editor-snapshot '" +
                        snapshot + "' '" + bundle + "' '" + wav + "'");
    EXPECT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_TRUE(std::filesystem::exists(snapshot)) << run.mOutput;
    if (const char* keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR"); keep != nullptr && std::filesystem::exists(snapshot))
        std::filesystem::copy_file(snapshot, std::string(keep) + "/hosted-keyboard-selector.png",
                                   std::filesystem::copy_options::overwrite_existing);

    const SolvaneTest::Wav sound = SolvaneTest::ReadWav(wav);
    ASSERT_GT(sound.mLeft.size(), static_cast<std::size_t>(4.4 * 48000)) << run.mOutput;
    const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * 48000); };
    const double before = SolvaneTest::Rms(sound.mLeft, at(0.2), at(0.9));
    const double held = SolvaneTest::Rms(sound.mLeft, at(1.6), at(2.3));
    const double after = SolvaneTest::Rms(sound.mLeft, at(4.0), at(4.4));
    RecordProperty("rms_before", std::to_string(before));
    RecordProperty("rms_held", std::to_string(held));
    RecordProperty("rms_after", std::to_string(after));
    EXPECT_LT(before, 1e-4) << "silent before the press";
    EXPECT_GT(held, 0.01) << "the held key sounds";
    EXPECT_LT(after, held * 0.01) << "the release stopped it";
    // Middle C: 261.63 Hz, within 10 cents.
    const double pitch = SolvaneTest::PreciseFundamental(sound.mLeft, at(1.6), at(2.3), 48000.0);
    EXPECT_NEAR(1200.0 * std::log2(pitch / 261.6256), 0.0, 10.0) << pitch << " Hz";
}
#endif

#ifdef SOLVANE_VST3_HOST_TOOL
// The host closes the editor while the pointer still holds key 60: no release comes from the X
// server, and the note ends as if it had.
TEST(SolvaneHostKeyboards, AKeyHeldWhenTheHostClosesTheEditorStops)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kFixtureDocument);
    const std::string wav = (dir / "out.wav").string();
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --editor-event '1.0 press 375 170' --editor-event '2.0 close' "
                        "--tail 4.0 --block 256 '" + bundle + "' '" + wav + "'");
    EXPECT_EQ(run.mExit, 0) << run.mOutput;
    const SolvaneTest::Wav sound = SolvaneTest::ReadWav(wav);
    ASSERT_GT(sound.mLeft.size(), static_cast<std::size_t>(3.9 * 48000)) << run.mOutput;
    const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * 48000); };
    const double held = SolvaneTest::Rms(sound.mLeft, at(1.3), at(1.9));
    const double after = SolvaneTest::Rms(sound.mLeft, at(3.5), at(3.9));
    RecordProperty("rms_held", std::to_string(held));
    RecordProperty("rms_after_close", std::to_string(after));
    EXPECT_GT(held, 0.01) << "the held key sounds";
    EXPECT_LT(after, held * 0.01) << "closing the editor released the key";
}
#endif

#ifdef SOLVANE_VST3_HOST_TOOL
// The shipped editor's keyboard at 100 %: a note the host plays and releases while Hold is on
// goes on sounding, and its key stays lit until Hold is switched off; a note released before Hold
// was on goes dark at its release. C4's white key is at (557, 890), E4's at (609, 890); Hold's
// button at (1156, 907). A lit key is the accent orange, a dark one near white.
TEST(SolvaneHostKeyboards, ANoteHoldKeepsStaysLitUntilHoldLetsItGo)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "1.000000");
    const std::string events = bundle.File("notes.txt");
    std::ofstream(events) << "0.5 note 64 0.3 100\n1.5 note 60 0.5 100\n";
    const std::string held = bundle.File("held.ppm");
    const std::string released = bundle.File("released.ppm");
    const std::string wav = bundle.File("out.wav");
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1920x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --events '" + events +
                        "' --editor-event '1.2 click 1156 907' --editor-event '3 grab " + held +
                        "' --editor-event '3.5 click 1156 907' --editor-event '5 grab " + released + "' --tail 4 '" +
                        bundle.Path() + "' '" + wav + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1500 x 975"), std::string::npos) << run.mOutput;
    // Hold went on, then off, through the host's parameter.
    const std::size_t on = run.mOutput.find("\"KEYBOARD_HOLD\" 1 by plug-in");
    ASSERT_NE(on, std::string::npos) << run.mOutput;
    EXPECT_NE(run.mOutput.find("\"KEYBOARD_HOLD\" 0 by plug-in", on), std::string::npos) << run.mOutput;

    const auto lit = [](uint32_t rgb) {
        const int r = static_cast<int>(rgb >> 16 & 0xFF);
        const int b = static_cast<int>(rgb & 0xFF);
        return r > 0xC0 && r - b > 0x60;
    };
    const SolvaneTest::Picture whileHeld = SolvaneTest::ReadPpm(held);
    const SolvaneTest::Picture afterHold = SolvaneTest::ReadPpm(released);
    SolvaneTest::KeepPicture(held, "hosted-keyboard-hold-latched.ppm");
    const uint32_t c4Held = SolvaneTest::PixelAt(whileHeld, 557, 890);
    const uint32_t e4Held = SolvaneTest::PixelAt(whileHeld, 609, 890);
    const uint32_t c4After = SolvaneTest::PixelAt(afterHold, 557, 890);
    EXPECT_TRUE(lit(c4Held)) << std::hex << c4Held << ": C4, released under Hold, stays lit";
    EXPECT_FALSE(lit(e4Held)) << std::hex << e4Held << ": E4, released before Hold, is dark";
    EXPECT_FALSE(lit(c4After)) << std::hex << c4After << ": Hold off lets C4 go";
    EXPECT_EQ(SolvaneTest::PixelAt(afterHold, 557, 890), SolvaneTest::PixelAt(afterHold, 609, 890))
        << "both keys look alike once nothing sounds";

    // What the keys show is what sounds: C4 rings on after its release until Hold goes off.
    const SolvaneTest::Wav sound = SolvaneTest::ReadWav(wav);
    ASSERT_GT(sound.mLeft.size(), static_cast<std::size_t>(5.5 * 48000)) << run.mOutput;
    const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * 48000); };
    const double latched = SolvaneTest::Rms(sound.mLeft, at(2.4), at(3.3));
    const double after = SolvaneTest::Rms(sound.mLeft, at(4.6), at(5.4));
    RecordProperty("rms_latched", std::to_string(latched));
    RecordProperty("rms_after_hold", std::to_string(after));
    EXPECT_GT(latched, 0.01) << "the released C4 sounds while Hold keeps it";
    EXPECT_LT(after, latched * 0.01) << "Hold off let it go";
}
#endif

#ifdef SOLVANE_VST3_HOST_TOOL
// The shipped editor's keyboard at 100 %: C4 held by the pointer sounds and is lit; dragged up off
// the keys with the button still held, it stops there and goes dark, well before the button is
// let go. The keys span y 788..920; (557, 775) lies above them.
TEST(SolvaneHostKeyboards, AKeyDraggedOffTheKeysStopsThere)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "1.000000");
    const std::string held = bundle.File("held.ppm");
    const std::string off = bundle.File("off.ppm");
    const std::string wav = bundle.File("out.wav");
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1920x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --editor-event '1.0 press 557 890' --editor-event '1.8 grab " + held +
                        "' --editor-event '2.2 move 557 775' --editor-event '3.2 grab " + off +
                        "' --editor-event '4.0 release 557 775' --tail 4.5 '" + bundle.Path() + "' '" + wav + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1500 x 975"), std::string::npos) << run.mOutput;

    const auto lit = [](uint32_t rgb) {
        const int r = static_cast<int>(rgb >> 16 & 0xFF);
        const int b = static_cast<int>(rgb & 0xFF);
        return r > 0xC0 && r - b > 0x60;
    };
    SolvaneTest::KeepPicture(off, "hosted-keyboard-dragged-off.ppm");
    const uint32_t whileHeld = SolvaneTest::PixelAt(SolvaneTest::ReadPpm(held), 557, 890);
    const uint32_t draggedOff = SolvaneTest::PixelAt(SolvaneTest::ReadPpm(off), 557, 890);
    EXPECT_TRUE(lit(whileHeld)) << std::hex << whileHeld << ": C4 held is lit";
    EXPECT_FALSE(lit(draggedOff)) << std::hex << draggedOff << ": C4 dragged off is dark";

    const SolvaneTest::Wav sound = SolvaneTest::ReadWav(wav);
    ASSERT_GT(sound.mLeft.size(), static_cast<std::size_t>(3.9 * 48000)) << run.mOutput;
    const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * 48000); };
    const double sounding = SolvaneTest::Rms(sound.mLeft, at(1.3), at(2.0));
    const double afterDrag = SolvaneTest::Rms(sound.mLeft, at(3.4), at(3.9));
    RecordProperty("rms_held", std::to_string(sounding));
    RecordProperty("rms_dragged_off", std::to_string(afterDrag));
    EXPECT_GT(sounding, 0.01) << "the held key sounds";
    EXPECT_LT(afterDrag, sounding * 0.01) << "leaving the keys ended the note before the release";
}
#endif
