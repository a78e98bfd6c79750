// The preset strip's menus as a musician meets them in JUCE's VST 3 hosting (tools/vst3-host
// --editor) on an X server of its own, with a home folder of the test's own: a bank exported
// through the settings menu into the documents folder, its presets deleted, then imported
// through the same menu comes back byte for byte and is listed after a restart; a SysEx dump
// says it cannot be converted; a result row dropped on the preset's name loads it; a preset
// exported in one instance is imported and loaded in a second.
//
// At 80 % on a 1600 x 1200 screen the strip spans y 48 .. 70: the name x 672 .. 925, its
// actions (943, 59), the settings (1174, 59); the BROWSE tab is at (569, 59), the first result
// row (400, 195).
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"
#include "common/FileBytes.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_PRESETDB_TOOL)
namespace
{
using SolvaneTest::OwnBundle;

SolvaneTest::ToolRun RunMenusHost(const OwnBundle& bundle, const std::string& arguments, const std::string& wav)
{
    return SolvaneTest::RunHostToolOnOwnScreen(SOLVANE_VST3_HOST_TOOL, 240, "--realtime " + arguments + " '" +
                                                                          bundle.Path() + "' '" + wav + "'");
}

std::string Event(double time, const std::string& what)
{
    return " --editor-event '" + std::to_string(time) + " " + what + "'";
}

// The bundle's Init as the user preset NAME of the user bank BANK; its file's path.
std::string WriteMenuPreset(const std::string& presets, const std::string& bank, const std::string& name)
{
    std::ifstream in(std::string(SOLVANE_VST3_BUNDLE) + "/Contents/preset/Solvane V3/Factory/Factory/Init");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto swap = [&](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    swap(" 4 Init 7 Factory ", " " + std::to_string(name.size()) + " " + name + " " + std::to_string(bank.size()) + " " +
                                   bank + " ");
    swap(" 0 0 0 0 1 0 ", " 0 0 0 0 0 0 ");
    // The variant as the plug-in writes it once it has read the file (the factory file leaves
    // it to be computed).
    swap(" 0 0 0 0 -1 ", " 0 0 0 0 0 ");
    const std::string path = presets + "/Solvane V3/User/" + bank + "/" + name;
    std::filesystem::create_directories(presets + "/Solvane V3/User/" + bank);
    std::ofstream(path) << text;
    return path;
}

std::string Query(const std::string& presets, const std::string& options)
{
    const std::string out = presets + "/../query.txt";
    const std::string command =
        "'" + std::string(SOLVANE_PRESETDB_TOOL) + "' query '" + presets + "' " + options + " > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << SolvaneTest::ReadBytes(out);
    return SolvaneTest::ReadBytes(out);
}
}

// Session 1 exports the bank "Mine" through the gear's menu (Export at (1060, 150), Export Bank
// (930, 172), "Mine" (813, 172)); Return takes the proposed name in the documents folder. The
// presets are then deleted; session 2 imports the archive through Import... (1060, 128), a
// double click on the chooser's only file (600, 445). Session 3, a restart, lists them, says a
// SysEx dump cannot be converted and loads a result row dropped on the preset's name.
TEST(SolvaneHostPresetMenus, ABankExportedDeletedAndImportedComesBackAfterARestart)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const std::filesystem::path home = bundle.File("home");
    const std::filesystem::path documents = home / "Documents";
    std::filesystem::create_directories(documents);
    SolvaneTest::ScopedEnv homeEnv("HOME", home.string());
    const std::string presets = bundle.DataFolder() + "/preset";
    const std::string alpha = WriteMenuPreset(presets, "Mine", "Alpha"), beta = WriteMenuPreset(presets, "Mine", "Beta");
    SolvaneTest::WriteBytes(bundle.DataFolder() + "/log.conf", "LogInRelease 1\ngui notice\n");
    if (HasFatalFailure())
        return;
    const std::string alphaBytes = SolvaneTest::ReadBytes(alpha), betaBytes = SolvaneTest::ReadBytes(beta);
    const auto grab = [&](double time, const char* name) { return Event(time, "grab " + bundle.File(name)); };
    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };

    const std::string exportEvents = Event(1, "click 569 59") + Event(10, "click 1174 59") + grab(12, "menu.ppm") +
                                     Event(12.5, "move 1060 150") + Event(13.5, "move 930 150") +
                                     Event(14, "move 930 172") + grab(15.5, "banks.ppm") + Event(16, "click 813 172") +
                                     grab(19, "chooser.ppm") + Event(20, "key Return") + grab(23, "exported.ppm") +
                                     Event(24, "click 943 59") + grab(26, "actions.ppm") + Event(27, "key Escape");
    const SolvaneTest::ToolRun first =
        RunMenusHost(bundle, "--editor" + exportEvents + " --note 0.1,45,28,1 --tail 0.2", bundle.File("export.wav"));
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    std::vector<std::filesystem::path> archives;
    for (const auto& entry : std::filesystem::directory_iterator(documents))
        archives.push_back(entry.path());
    ASSERT_EQ(archives.size(), 1u) << first.mOutput;
    const std::string archive = archives[0].filename().string();
    EXPECT_EQ(archive.rfind("Solvane V3_Bank_Mine_", 0), 0u) << archive;
    const SolvaneTest::Picture menu = picture("menu.ppm"), banks = picture("banks.ppm"), exported = picture("exported.ppm");
    for (const SolvaneTest::Picture* p : {&menu, &banks, &exported})
        ASSERT_EQ(p->mWidth, 1200) << p->mPath << "\n" << first.mOutput;
    EXPECT_GT(SolvaneTest::BrightPixels(menu, 1021, 70, 1192, 270), 300) << "the menu's entries read";
    EXPECT_GT(SolvaneTest::ChangedPixels(menu, banks, 760, 130, 1020, 185), 1000) << "the submenus opened";
    EXPECT_LT(SolvaneTest::ChangedPixels(exported, menu, 0, 300, 400, 780), 50) << "nothing stays open over the page";

    // Lost from the presets folder; brought back from the archive.
    std::filesystem::remove(alpha);
    std::filesystem::remove(beta);
    const std::string importEvents = Event(1, "click 569 59") + Event(10, "click 1174 59") + Event(11.5, "click 1060 128") +
                                     grab(14, "import.ppm") + Event(15, "doubleclick 600 445") + grab(19, "imported.ppm");
    const SolvaneTest::ToolRun second =
        RunMenusHost(bundle, "--editor" + importEvents + " --note 0.1,45,20,1 --tail 0.2", bundle.File("import.wav"));
    ASSERT_EQ(second.mExit, 0) << second.mOutput;
    ASSERT_TRUE(std::filesystem::exists(alpha)) << second.mOutput;
    EXPECT_EQ(SolvaneTest::ReadBytes(alpha), alphaBytes) << "byte for byte";
    EXPECT_EQ(SolvaneTest::ReadBytes(beta), betaBytes);
    const SolvaneTest::Picture imported = picture("imported.ppm");
    ASSERT_EQ(imported.mWidth, 1200) << second.mOutput;
    EXPECT_GT(SolvaneTest::BrightPixels(imported, 440, 300, 760, 450), 300) << "the success message reads";

    // A restart lists them; a SysEx dump is refused with its message; a dropped row loads.
    std::filesystem::rename(archives[0], bundle.File("kept.bank"));
    SolvaneTest::WriteBytes(documents / "dump.SYX", std::string("\xF0\x43\x00\xF7", 4));
    const std::string restartEvents = Event(1, "click 569 59") + grab(12, "listed.ppm") + Event(13, "click 1174 59") +
                                      Event(14.5, "click 1060 128") + Event(17, "doubleclick 600 445") +
                                      grab(20, "sysex.ppm") + Event(21, "click 711 390") + Event(23, "press 300 295") +
                                      Event(23.4, "move 310 290") + Event(23.8, "move 400 250") +
                                      Event(24.2, "move 600 120") + Event(24.6, "move 790 62") + Event(25, "move 800 59") +
                                      grab(25.5, "dragging.ppm") + Event(26, "release 800 59") + grab(30, "dropped.ppm");
    const SolvaneTest::ToolRun third =
        RunMenusHost(bundle, "--editor" + restartEvents + " --note 0.1,45,31,1 --tail 0.2", bundle.File("restart.wav"));
    ASSERT_EQ(third.mExit, 0) << third.mOutput;
    const std::string listed = Query(presets, "--bank Mine");
    EXPECT_NE(listed.find("Alpha\t"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Beta\t"), std::string::npos) << listed;
    const SolvaneTest::Picture listedPicture = picture("listed.ppm"), sysex = picture("sysex.ppm"),
                               dragging = picture("dragging.ppm"), dropped = picture("dropped.ppm");
    ASSERT_EQ(sysex.mWidth, 1200) << third.mOutput;
    EXPECT_GT(SolvaneTest::ChangedPixels(listedPicture, sysex, 440, 300, 760, 450), 3000) << "the SysEx message shows";
    EXPECT_GT(SolvaneTest::BrightPixels(sysex, 440, 300, 760, 450), 200) << "and reads";
    // The drop target's colour over the name while the row is over it, then the row's preset.
    EXPECT_GT(SolvaneTest::ChangedPixels(listedPicture, dragging, 680, 50, 920, 68), 1000) << "no highlight";
    EXPECT_GT(SolvaneTest::ChangedPixels(listedPicture, dropped, 680, 50, 920, 68), 100) << "the name did not change";
    const std::size_t drop = third.mOutput.find("drop on slot 0 preset ");
    ASSERT_NE(drop, std::string::npos) << third.mOutput;
    const std::string line = third.mOutput.substr(drop, third.mOutput.find('\n', drop) - drop);
    EXPECT_NE(line.find("/Factory/Factory/Iron Choir"), std::string::npos) << "the row's file was dropped: " << line;
}
// Export Preset... (930, 150) writes the current preset, with its live values, into the
// documents folder; a second instance with a data folder of its own imports it (the factory
// bank's name is taken there, so it comes in as "Factory_1", which the browser selects) and
// loads it from its first row (400, 195).
TEST(SolvaneHostPresetMenus, AnExportedPresetOpensInASecondInstance)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir homeDir;
    const std::filesystem::path documents = homeDir.Path() / "Documents";
    std::filesystem::create_directories(documents);
    SolvaneTest::ScopedEnv homeEnv("HOME", homeDir.Path().string());
    std::string archive;
    {
        OwnBundle first;
        const SolvaneTest::ToolRun run = RunMenusHost(
            first,
            "--editor" + Event(1, "click 569 59") + Event(10, "click 1174 59") + Event(12, "move 1060 150") +
                Event(13.5, "click 930 150") + Event(16.5, "key Return") + " --note 0.1,45,19,1 --tail 0.2",
            first.File("first.wav"));
        ASSERT_EQ(run.mExit, 0) << run.mOutput;
        for (const auto& entry : std::filesystem::directory_iterator(documents))
            archive = entry.path().filename().string();
        ASSERT_EQ(archive.rfind("Solvane V3_Preset_Init_", 0), 0u) << archive << run.mOutput;
    }
    OwnBundle second;
    SolvaneTest::WriteBytes(second.DataFolder() + "/log.conf", "LogInRelease 1\npreset notice\n");
    const auto grab = [&](double time, const char* name) { return Event(time, "grab " + second.File(name)); };
    const SolvaneTest::ToolRun run = RunMenusHost(
        second,
        "--editor" + Event(1, "click 569 59") + Event(10, "click 1174 59") + Event(11.5, "click 1060 128") +
            Event(15, "doubleclick 600 445") + grab(19, "imported.ppm") + Event(20, "click 711 390") +
            grab(21, "closed.ppm") + Event(21.5, "doubleclick 400 195") + grab(25, "loaded.ppm") + " --note 0.1,45,26,1 --tail 0.2",
        second.File("second.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const std::string presets = second.DataFolder() + "/preset";
    EXPECT_TRUE(std::filesystem::exists(presets + "/Solvane V3/User/Factory_1/Init")) << run.mOutput;
    const std::string listed = Query(presets, "--bank Factory_1");
    EXPECT_NE(listed.find("Init\t"), std::string::npos) << listed;
    const SolvaneTest::Picture imported = SolvaneTest::ReadPpm(second.File("imported.ppm"));
    ASSERT_EQ(imported.mWidth, 1200) << run.mOutput;
    EXPECT_GT(SolvaneTest::BrightPixels(imported, 440, 300, 760, 450), 300) << "the success message reads";
    // Loaded: the panel of the current preset names its new bank (x 900 .. 1160, y 444 .. 464),
    // where the factory Init showed "Factory".
    const SolvaneTest::Picture closed = SolvaneTest::ReadPpm(second.File("closed.ppm")),
                               loaded = SolvaneTest::ReadPpm(second.File("loaded.ppm"));
    ASSERT_EQ(loaded.mWidth, 1200) << run.mOutput;
    EXPECT_GT(SolvaneTest::ChangedPixels(closed, loaded, 900, 444, 1160, 464), 30) << "the bank field names no new bank";
    SolvaneTest::KeepPicture(second.File("loaded.ppm"), "second-instance-loaded.ppm");
}

// The settings menu's Export > Export Bank > banks cascade at 60 % and at 100 %, opened with the
// keys a musician may use instead of the pointer: Down past the greyed "Save Preset" to "Save
// Preset As...", "Import..." and "Export", Right into its submenu, Down to "Export Bank", Right.
// Three looks a second apart: the one the cascade changed most is judged.
TEST(SolvaneHostPresetMenus, TheExportBankCascadeReadsAtBothSizes)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    for (const int size : {60, 100})
    {
        OwnBundle bundle;
        SolvaneTest::WriteGuiSize(bundle.DataFolder(), size == 60 ? "0.000000" : "1.000000");
        WriteMenuPreset(bundle.DataFolder() + "/preset", "Mine", "Alpha");
        if (HasFatalFailure())
            return;
        const double scale = size / 80.0;
        const auto at = [&](int x, int y) {
            return std::to_string(static_cast<int>(x * scale)) + " " + std::to_string(static_cast<int>(y * scale));
        };
        const std::string label = std::to_string(size);
        const auto grab = [&](double time, const std::string& name) { return Event(time, "grab " + bundle.File(name)); };
        const std::string events = grab(9, "closed.ppm") + Event(10, "click " + at(1174, 59)) + Event(11.2, "key Down") +
                                   Event(11.6, "key Down") + Event(12, "key Down") + Event(12.5, "key Right") +
                                   Event(13, "key Down") + Event(13.5, "key Right") + grab(15, "open1.ppm") + grab(16, "open2.ppm") +
                                   grab(17, "open3.ppm") + Event(18, "key Escape") + Event(18.3, "key Escape") +
                                   Event(18.6, "key Escape");
        const SolvaneTest::ToolRun run =
            RunMenusHost(bundle, "--editor" + events + " --note 0.1,45,19,1 --tail 0.2", bundle.File("cascade.wav"));
        ASSERT_EQ(run.mExit, 0) << run.mOutput;
        const SolvaneTest::Picture closed = SolvaneTest::ReadPpm(bundle.File("closed.ppm"));
        ASSERT_EQ(closed.mWidth, 15 * size) << run.mOutput;
        // The three menus stand left of the gear, from the bank list to the settings menu.
        const int x0 = static_cast<int>(700 * scale), y0 = static_cast<int>(70 * scale);
        const int x1 = static_cast<int>(1192 * scale), y1 = static_cast<int>(200 * scale);
        int best = 0;
        std::string bestName;
        for (const char* name : {"open1.ppm", "open2.ppm", "open3.ppm"})
        {
            const SolvaneTest::Picture open = SolvaneTest::ReadPpm(bundle.File(name));
            ASSERT_EQ(open.mWidth, closed.mWidth) << name;
            const int changed = SolvaneTest::ChangedPixels(closed, open, x0, y0, x1, y1);
            if (changed > best)
                best = changed, bestName = name;
        }
        std::printf("[ measured ] %d %%: %d pixels changed by the cascade\n", size, best);
        EXPECT_GT(best, 8000 * scale * scale) << size;
        // Menus keep the desktop's size at every editor size, hung from the gear: the bank list,
        // leftmost, ends about 310 px left of it, its one row 80 to 140 px below it.
        const SolvaneTest::Picture open = SolvaneTest::ReadPpm(bundle.File(bestName));
        const int gearX = static_cast<int>(1174 * scale), gearY = static_cast<int>(59 * scale);
        const int bx0 = gearX - 430, bx1 = gearX - 325, by0 = gearY + 80, by1 = gearY + 140;
        std::printf("[ measured ] %d %%: bank list %d pixels changed, %d bright\n", size,
                    SolvaneTest::ChangedPixels(closed, open, bx0, by0, bx1, by1),
                    SolvaneTest::BrightPixels(open, bx0, by0, bx1, by1));
        EXPECT_GT(SolvaneTest::ChangedPixels(closed, open, bx0, by0, bx1, by1), 800) << size << ": no bank list";
        EXPECT_GT(SolvaneTest::BrightPixels(open, bx0, by0, bx1, by1), 40) << size << ": the bank's name does not read";
        SolvaneTest::KeepPicture(bundle.File(bestName), "export-bank-cascade-" + label + ".ppm");
    }
}
#endif
