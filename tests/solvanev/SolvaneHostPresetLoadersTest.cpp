// The preset widgets' document (tests/fixtures/gui/PresetLoaders_gui.xml) as the plug-in's own
// editor in JUCE's VST 3 hosting (tools/vst3-host --editor --realtime) on an X server of its own.
// The bundle's presets are the shipped factory bank and a bank "Layers" of three two-part presets
// made by presetdb, the first of which the instance starts with, so that the multi-part loader
// has two voices to show. Clicks and keys are the server's; what is checked is read from the
// window's pixels, the files written and the saved state.
//
// At 100 % the document is the window: the loader x 32 .. 420, y 60 .. 90 (its menu opens below
// it), the disabled loader y 126 .. 156; voice 1's loader x 540 .. 720, y 60 .. 90, its reset
// (849, 75); voice 2's loader y 100 .. 130, its group widget (519, 115), previous (741, 115),
// next (775, 115), save (811, 115); the undo history's rows from (470, 224), 24 pixels each. The
// save popup's name field (510, 126), its Save (632, 367); the message popup x 250 .. 650,
// y 150 .. 300, its Cancel (488, 275).
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "JuceStateChunk.h"
#include "PpmPicture.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_PRESETDB_TOOL) && defined(SOLVANE_PRESET_PRINT_TOOL)
namespace
{
namespace fs = std::filesystem;

struct Box
{
    int x0, y0, x1, y1;
};
constexpr Box kLoader{32, 60, 420, 90};
constexpr Box kBelowLoader{32, 92, 420, 160};
constexpr Box kBelowDisabled{32, 158, 420, 176};
constexpr Box kVoice1{540, 60, 720, 90};
constexpr Box kVoice2{540, 100, 720, 130};
constexpr Box kGroup2{504, 100, 534, 130};
constexpr Box kSavePopup{200, 60, 700, 400};
constexpr Box kMessage{250, 150, 650, 300};
// Where the save popup lies over the sound card, whose knob nothing turns.
constexpr Box kPopupOverSound{200, 184, 434, 400};

std::string At(double time, const std::string& what)
{
    std::ostringstream text;
    text << " --editor-event '" << time << " " << what << "'";
    return text.str();
}

int Changed(const SolvaneTest::Picture& a, const SolvaneTest::Picture& b, const Box& box)
{
    return SolvaneTest::ChangedPixels(a, b, box.x0, box.y0, box.x1, box.y1);
}

// Pixels by which voice 2's field differs from voice 1's, 40 pixels above it.
int VoicesApart(const SolvaneTest::Picture& picture)
{
    int count = 0;
    for (int y = kVoice2.y0; y < kVoice2.y1; ++y)
        for (int x = kVoice2.x0; x < kVoice2.x1; ++x)
            count += SolvaneTest::PixelAt(picture, x, y) != SolvaneTest::PixelAt(picture, x, y - 40) ? 1 : 0;
    return count;
}

// Rows of the undo history that hold text: pixels of a row's text band that stand out from the
// card by more than anti-aliasing does.
int HistoryRows(const SolvaneTest::Picture& picture)
{
    constexpr uint32_t kCard = 0x1E2229;
    int rows = 0;
    for (int row = 0; row < 8; ++row)
    {
        int marked = 0;
        for (int y = 224 + 24 * row + 5; y < 224 + 24 * row + 19; ++y)
            for (int x = 470; x < 700; ++x)
            {
                const uint32_t p = SolvaneTest::PixelAt(picture, x, y);
                for (int shift : {0, 8, 16})
                    if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((kCard >> shift) & 0xFF)) > 40)
                    {
                        ++marked;
                        break;
                    }
            }
        rows += marked > 40 ? 1 : 0;
    }
    return rows;
}

// The plug-in's own state chunks inside a state JUCE's hosting saved: an XML document whose
// elements hold each chunk as JUCE's base64 text ("size.chars", the bits taken from the lowest
// of each byte up). Answers the chunks' bytes one after the other.
std::string StateChunks(const std::string& saved)
{
    return SolvaneTest::JuceStateChunk(saved, "IComponent") + SolvaneTest::JuceStateChunk(saved, "IEditController");
}

// The fixture bundle with a presets tree of its own: the shipped factory bank, the bank
// "Layers" and a featured list that starts every fresh instance on "Layered".
class LoadersBundle
{
public:
    LoadersBundle()
    {
        const std::string document =
            SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/gui/PresetLoaders_gui.xml");
        EXPECT_FALSE(document.empty());
        mBundle = SolvaneTest::MakeFixtureDocumentBundle(mDir.Path(), document);
        const fs::path presets = fs::path(mBundle) / "Contents" / "preset";
        fs::remove(presets);
        const fs::path product = presets / "Solvane V3";
        const fs::path shipped = fs::path(SOLVANE_VST3_BUNDLE) / "Contents" / "preset" / "Solvane V3" / "Factory" / "Factory";
        fs::create_directories(product / "Factory" / "Layers");
        fs::create_directory_symlink(shipped, product / "Factory" / "Factory");
        const char* layers[][3] = {{"Layered", "Amber Keys", "Bell Garden"},
                                   {"Layered B", "Acid Glass", "Aurora Lead"},
                                   {"Layered C", "Celestial Keys", "Cello Dust"}};
        for (const auto& layer : layers)
        {
            const std::string command = "'" + std::string(SOLVANE_PRESETDB_TOOL) + "' layer '" +
                                        (product / "Factory" / "Layers" / layer[0]).string() + "' '" + layer[0] +
                                        "' '" + (shipped / layer[1]).string() + "' '" + (shipped / layer[2]).string() +
                                        "' > /dev/null";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
        SolvaneTest::WriteBytes(product / "presets.featured.xml",
                                "<featured><item path=\"Solvane V3/Factory/Layers/Layered\"/></featured>");
        fs::create_directories(DataFolder());
        // The plug-in's log goes to the output.
        SolvaneTest::WriteBytes(DataFolder() + "/log.conf", "LogInRelease 1\n");
    }
    std::string DataFolder() const { return (mDir.Path() / "data" / "Velmora" / "Solvane V3").string(); }
    std::string File(const std::string& name) const { return (mDir.Path() / name).string(); }
    // The editor's size, by the normalized "GUI Size" (60 % to 100 % in five steps: 0 is 60 %,
    // 1 is 100 %).
    void WriteGuiSize(const char* value) const { SolvaneTest::WriteGuiSize(DataFolder(), value); }
    SolvaneTest::ToolRun Host(const std::string& arguments, double tail) const
    {
        std::ostringstream length;
        length << tail;
        return SolvaneTest::RunHostToolOnOwnScreen(
            "env", 300,
            "XDG_DATA_HOME='" + (mDir.Path() / "data").string() + "' HOME='" + mDir.Path().string() + "' '" +
                SOLVANE_VST3_HOST_TOOL + "' --realtime --editor" + arguments + " --tail " + length.str() + " '" +
                mBundle + "' '" + File("out.wav") + "'");
    }
    // The window's pictures go to <build>/screenshots, to be looked at.
    static std::string Shot(const std::string& name)
    {
        const fs::path folder = fs::path(SOLVANE_BINARY_DIR) / "screenshots";
        fs::create_directories(folder);
        return (folder / ("PresetLoadersHosted_" + name)).string();
    }
    SolvaneTest::Picture Picture(const std::string& name) const { return SolvaneTest::ReadPpm(Shot(name)); }
    std::string Grab(double time, const std::string& name) const
    {
        fs::remove(Shot(name));
        return At(time, "grab " + Shot(name));
    }

private:
    SolvaneTest::TempDir mDir;
    std::string mBundle;
};

// Error lines of the plug-in's log, less those the setting explains: one engine for a two-part
// preset, and a part of a library preset loaded into another voice, whose values the
// instrument table has no part names to move by (counted apart).
std::vector<std::string> ErrorLines(const std::string& output, int& partMoves)
{
    std::vector<std::string> errors;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.find("[LOG]") == std::string::npos || line.find("| error ") == std::string::npos ||
            line.find("has no engine slot") != std::string::npos)
            continue;
        if (line.find("Cannot convert slot when no instrument specified") != std::string::npos)
            ++partMoves;
        else
            errors.push_back(line);
    }
    return errors;
}
}

TEST(SolvaneHostPresetLoaders, LoadersOpenTheirMenusStepVoicesOneUndoStepEachSaveAndAskBeforeAReset)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    // The closed menus are compared with pictures OpenGL drew; software paint differs by a few pixels.
    const SolvaneTest::OpenGLScreens openGL;
    LoadersBundle bundle;
    if (HasFailure())
        return;
    bundle.WriteGuiSize("1.000000");
    // Each step waits long: the machine may be loaded.
    std::string events = bundle.Grab(8, "start.ppm") + At(9, "click 226 141") + bundle.Grab(11, "disabled.ppm");
    // The loader's menu: "All Packs", its first sub-menu ("Filter": the browser's results, here
    // the factory bank), the second preset.
    events += At(12, "click 226 75") + bundle.Grab(14, "menu.ppm") + At(14.5, "key Down") + At(15, "key Right") +
              At(15.5, "key Right") + At(16, "key Down") + At(16.5, "key Return") + bundle.Grab(18, "chosen.ppm");
    // Voice 2's menu ("All Packs", "All Types": the voices' menus leave the results out) to
    // "Layered B", then its second part.
    events += At(19, "click 630 115") + At(20.5, "key Down") + At(21, "key Right") + At(21.5, "key Right") +
              At(22, "key Down") + At(22.5, "key Right") + At(23, "key Down") + At(23.5, "key Return") +
              bundle.Grab(25.5, "voice.ppm");
    events += At(26, "click 775 115") + bundle.Grab(28, "next.ppm") + At(29, "click 775 115") +
              bundle.Grab(31, "last.ppm") + At(32, "click 741 115") + bundle.Grab(34, "previous.ppm");
    events += At(35, "click 849 75") + bundle.Grab(37, "ask.ppm") + At(38, "click 488 275") +
              bundle.Grab(40, "cancelled.ppm");
    // Voice 2's group widget: "G1" puts it in voice 1's group; then voice 1's menu loads the
    // first part of "Layered C" into the whole group.
    events += At(41, "click 519 115") + At(42.5, "key Down") + At(43, "key Return") + bundle.Grab(45, "assigned.ppm");
    events += At(46, "click 630 75") + At(47.5, "key Down") + At(48, "key Right") + At(48.5, "key Right") +
              At(49, "key Down") + At(49.5, "key Down") + At(50, "key Right") + At(50.5, "key Return") +
              bundle.Grab(52.5, "grouped.ppm");
    // Save on voice 2: the popup on its preset, a new name, Save.
    events += At(53, "click 811 115") + bundle.Grab(55, "popup.ppm") + At(56, "click 510 126") +
              At(56.5, "key ctrl+a");
    double t = 57;
    for (const char* letter : {"s", "o", "l", "o"})
    {
        events += At(t, std::string("key ") + letter);
        t += 0.3;
    }
    events += At(59, "click 632 367") + bundle.Grab(62, "saved.ppm");
    const std::string state = bundle.File("state.bin");
    const SolvaneTest::ToolRun run = bundle.Host(events + " --save-state '" + state + "'", 1);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    int partMoves = 0;
    for (const std::string& line : ErrorLines(run.mOutput, partMoves))
        ADD_FAILURE() << line;
    std::printf("[ measured ] part moves the instrument table cannot name: %d\n", partMoves);

    const char* names[] = {"start.ppm", "disabled.ppm", "menu.ppm",      "chosen.ppm",   "voice.ppm",
                           "next.ppm",  "last.ppm",     "previous.ppm",  "ask.ppm",      "cancelled.ppm",
                           "popup.ppm", "saved.ppm",    "assigned.ppm",  "grouped.ppm"};
    std::vector<SolvaneTest::Picture> p;
    for (const char* name : names)
    {
        p.push_back(bundle.Picture(name));
        ASSERT_EQ(p.back().mWidth, 900) << name << "\n" << run.mOutput;
    }
    const auto& [start, disabled, menu, chosen, voice, next, last, previous, ask, cancelled, popup, saved] =
        std::tie(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11]);
    const SolvaneTest::Picture& assigned = p[12];
    const SolvaneTest::Picture& grouped = p[13];

    // The loader names the preset the instance started with; the disabled one opens nothing.
    EXPECT_GT(SolvaneTest::BrightPixels(start, kLoader.x0, kLoader.y0, kLoader.x1, kLoader.y1), 40);
    EXPECT_EQ(Changed(start, disabled, kBelowDisabled), 0) << "a menu opened below the disabled loader";
    EXPECT_EQ(Changed(start, disabled, kBelowLoader), 0);
    // A click opens the menu of banks below the loader; the choice shows in the field.
    EXPECT_GT(Changed(start, menu, kBelowLoader), 3000) << "no menu below the loader";
    EXPECT_GT(SolvaneTest::BrightPixels(menu, kBelowLoader.x0, kBelowLoader.y0, kBelowLoader.x1, kBelowLoader.y1), 60);
    EXPECT_EQ(Changed(start, chosen, kBelowLoader), 0) << "the menu closed";
    EXPECT_GT(Changed(start, chosen, kLoader), 100) << "the field shows the choice";

    // Voice 2 shows the part chosen, next the following multi, next at the last one nothing,
    // previous the one before; each load one step of the undo history.
    EXPECT_GT(Changed(chosen, voice, kVoice2), 100);
    // ("Layered B" and "Layered C" differ in their last letter.)
    EXPECT_GT(Changed(voice, next, kVoice2), 40);
    EXPECT_LT(Changed(next, last, kVoice2), 10) << "next at the last preset changed the voice";
    EXPECT_LT(Changed(voice, previous, kVoice2), 10) << "previous did not come back to the part chosen";
    EXPECT_EQ(HistoryRows(start), 1) << "Initial State";
    EXPECT_EQ(HistoryRows(voice), 2);
    EXPECT_EQ(HistoryRows(next), 3);
    EXPECT_EQ(HistoryRows(last), 3);
    EXPECT_EQ(HistoryRows(previous), 4);

    // Reset asks first; Cancel closes the question and leaves the voices.
    EXPECT_GT(Changed(previous, ask, kMessage), 5000) << "no question";
    EXPECT_GT(SolvaneTest::BrightPixels(ask, kMessage.x0, kMessage.y0, kMessage.x1, kMessage.y1), 200);
    EXPECT_EQ(Changed(previous, cancelled, kMessage), 0) << "the question stayed or something changed";
    EXPECT_EQ(HistoryRows(cancelled), 4);

    // Voice 2 joins voice 1's group and shows its preset; a load into the group fills both
    // voices, in one step.
    EXPECT_GT(Changed(cancelled, assigned, kGroup2), 20) << "the group widget still shows 2";
    EXPECT_GT(Changed(cancelled, assigned, kVoice2), 100);
    EXPECT_LT(VoicesApart(assigned), 30) << "voice 2 does not show voice 1's preset";
    EXPECT_GT(Changed(assigned, grouped, kVoice1), 100);
    EXPECT_LT(VoicesApart(grouped), 30) << "the load did not reach the whole group";
    EXPECT_EQ(HistoryRows(grouped), HistoryRows(assigned) + 1) << "a group load is one step";

    // Save opens the popup and writes a user preset that preset-print reads as a single.
    EXPECT_GT(Changed(cancelled, popup, kSavePopup), 20000) << "no save popup";
    EXPECT_EQ(Changed(previous, saved, kPopupOverSound), 0) << "the popup stayed open";
    std::string file;
    for (const auto& entry : fs::recursive_directory_iterator(bundle.DataFolder()))
        if (entry.is_regular_file() && entry.path().filename() == "solo")
            file = entry.path().string();
    ASSERT_FALSE(file.empty()) << "no user preset \"solo\" written\n" << run.mOutput;
    EXPECT_NE(file.find("/User/"), std::string::npos) << file;
    const SolvaneTest::ToolRun print = SolvaneTest::RunHostToolOnce(SOLVANE_PRESET_PRINT_TOOL, "'" + file + "'");
    ASSERT_EQ(print.mExit, 0) << print.mOutput;
    EXPECT_NE(print.mOutput.find("preset: p : solo "), std::string::npos) << print.mOutput;
    EXPECT_NE(print.mOutput.find(" m : Single"), std::string::npos) << print.mOutput;
    EXPECT_EQ(print.mOutput.find("\npart "), std::string::npos) << "a single has no parts\n" << print.mOutput;
    EXPECT_GT(Changed(previous, saved, kVoice2), 100) << "voice 2 shows the saved preset";

    // A new instance from the saved state shows the voices as they were saved.
    const SolvaneTest::ToolRun again = bundle.Host(bundle.Grab(8, "restored.ppm") + " --load-state '" + state + "'", 1);
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    const SolvaneTest::Picture restored = bundle.Picture("restored.ppm");
    ASSERT_EQ(restored.mWidth, 900) << again.mOutput;
    EXPECT_LT(Changed(saved, restored, kVoice2), 30) << "voice 2 lost its preset";
    EXPECT_LT(Changed(saved, restored, kVoice1), 30) << "voice 1, in the same group, lost it";
    EXPECT_GT(Changed(start, restored, kVoice2), 100);
    EXPECT_NE(StateChunks(SolvaneTest::ReadBytes(state)).find("solo"), std::string::npos)
        << "the state does not name the saved preset";
}

// A voice's choice loads into its part of the current preset: the host's state carries it and a
// new instance from that state shows it, in the chosen voice only.
TEST(SolvaneHostPresetLoaders, AVoiceChoiceSurvivesTheHostStateIntoANewInstance)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    LoadersBundle bundle;
    if (HasFailure())
        return;
    bundle.WriteGuiSize("1.000000");
    // Voice 2's menu to the second part of "Layered B", as in the walk above.
    const std::string events = bundle.Grab(8, "fresh.ppm") + At(9, "click 630 115") + At(10.5, "key Down") +
                               At(11, "key Right") + At(11.5, "key Right") + At(12, "key Down") +
                               At(12.5, "key Right") + At(13, "key Down") + At(13.5, "key Return") +
                               bundle.Grab(15.5, "picked.ppm");
    const std::string state = bundle.File("picked.bin");
    const SolvaneTest::ToolRun run = bundle.Host(events + " --save-state '" + state + "'", 1);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const SolvaneTest::Picture fresh = bundle.Picture("fresh.ppm");
    const SolvaneTest::Picture picked = bundle.Picture("picked.ppm");
    ASSERT_EQ(fresh.mWidth, 900) << run.mOutput;
    ASSERT_EQ(picked.mWidth, 900) << run.mOutput;
    ASSERT_GT(Changed(fresh, picked, kVoice2), 100) << "voice 2 does not show the choice";
    EXPECT_LT(Changed(fresh, picked, kVoice1), 10) << "the choice reached voice 1";

    // The state is a text archive of the current preset: it names the chosen preset.
    const std::string saved = StateChunks(SolvaneTest::ReadBytes(state));
    ASSERT_FALSE(saved.empty()) << run.mOutput;
    EXPECT_NE(saved.find("Layered B"), std::string::npos) << "the state does not carry the choice";
    EXPECT_EQ(saved.find("Layered C"), std::string::npos) << "a preset nobody chose";

    const SolvaneTest::ToolRun again = bundle.Host(bundle.Grab(8, "reopened.ppm") + " --load-state '" + state + "'", 1);
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    const SolvaneTest::Picture reopened = bundle.Picture("reopened.ppm");
    ASSERT_EQ(reopened.mWidth, 900) << again.mOutput;
    EXPECT_LT(Changed(picked, reopened, kVoice2), 30) << "the new instance lost voice 2's choice";
    EXPECT_LT(Changed(picked, reopened, kVoice1), 10);
    EXPECT_GT(Changed(fresh, reopened, kVoice2), 100) << "the new instance shows the start preset again";
    std::printf("[ measured ] voice 2 pixels changed: chosen %d, new instance against chosen %d\n",
                Changed(fresh, picked, kVoice2), Changed(picked, reopened, kVoice2));
}

// The loader's menu at 60 % and at 100 %.
TEST(SolvaneHostPresetLoaders, TheMenuOpensAtBothSizes)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    for (const int size : {60, 100})
    {
        LoadersBundle bundle;
        if (HasFailure())
            return;
        bundle.WriteGuiSize(size == 60 ? "0.000000" : "1.000000");
        const double scale = size / 100.0;
        const auto point = [&](int x, int y) {
            return std::to_string(static_cast<int>(x * scale)) + " " + std::to_string(static_cast<int>(y * scale));
        };
        const std::string label = std::to_string(size);
        // The loader's menu, "All Packs" and its first sub-menu open.
        const std::string events = bundle.Grab(8, label + "_closed.ppm") + At(9, "click " + point(226, 75)) +
                                   At(10.5, "key Down") + At(11, "key Right") + At(11.5, "key Right") +
                                   bundle.Grab(13, label + "_menu.ppm");
        const SolvaneTest::ToolRun run = bundle.Host(events, 1);
        ASSERT_EQ(run.mExit, 0) << run.mOutput;
        const SolvaneTest::Picture closed = bundle.Picture(label + "_closed.ppm");
        const SolvaneTest::Picture open = bundle.Picture(label + "_menu.ppm");
        ASSERT_EQ(open.mWidth, 9 * size) << size << "\n" << run.mOutput;
        ASSERT_EQ(closed.mWidth, 9 * size);
        const Box below{static_cast<int>(32 * scale), static_cast<int>(92 * scale), static_cast<int>(420 * scale),
                        static_cast<int>(160 * scale)};
        EXPECT_GT(Changed(closed, open, below), 1000 * scale * scale) << size;
        EXPECT_GT(SolvaneTest::BrightPixels(open, below.x0, below.y0, below.x1, below.y1), 40) << size;
    }
}
#endif
