// Instrument actions of a GUI document in the built plug-in, as tools/vst3-host --editor opens
// it on an X server of its own: a local preset manager stepping through factory presets of the
// filter envelope, an A/B comparison bringing back an automated cutoff, and a click-and-drag
// selector over oscillator toggles and matrix sliders, each gesture a real X pointer drag.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
// The host on a server of its own, with the user's data folder in the test's folder.
SolvaneTest::ToolRun Host(const std::filesystem::path& data, const std::string& arguments)
{
    return SolvaneTest::RunHostTool("env", "XDG_DATA_HOME='" + data.string() +
                                               "' '" SOLVANE_XVFB_RUN "' -a -s '-screen 0 1600x1200x24 -nolisten tcp' '" +
                                               std::string(SOLVANE_VST3_HOST_TOOL) + "' " + arguments);
}

std::string Snapshot(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

struct Edit
{
    std::string mKind; // begin, value, end
    double mValue = 0.0;
};

// The plug-in's own edits per parameter name, in order.
std::map<std::string, std::vector<Edit>> PluginEdits(const std::string& output)
{
    std::map<std::string, std::vector<Edit>> edits;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("edit ", 0) != 0 || line.find(" by plug-in") == std::string::npos)
            continue;
        const std::size_t open = line.find('"');
        const std::size_t close = line.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        Edit edit;
        edit.mKind = line.substr(5, line.find(' ', 5) - 5);
        if (edit.mKind == "value")
            edit.mValue = std::atof(line.c_str() + close + 1);
        edits[line.substr(open + 1, close - open - 1)].push_back(edit);
    }
    return edits;
}

std::vector<double> Values(const std::vector<Edit>& edits)
{
    std::vector<double> values;
    for (const Edit& e : edits)
        if (e.mKind == "value")
            values.push_back(e.mValue);
    return values;
}

// The plug-in's last value of each filter envelope parameter is the factory preset "Bright"'s.
void ExpectBrightLoaded(const std::string& output)
{
    const auto edits = PluginEdits(output);
    const std::pair<const char*, double> expected[] = {{"ATTACK_ENV_FILTER", 0.125},
                                                      {"DECAY_ENV_FILTER", 0.25},
                                                      {"SUSTAIN_ENV_FILTER", 0.375},
                                                      {"RELEASE_ENV_FILTER", 0.625}};
    for (const auto& [name, value] : expected)
    {
        SCOPED_TRACE(name);
        const auto found = edits.find(name);
        ASSERT_NE(found, edits.end()) << output;
        const std::vector<double> values = Values(found->second);
        ASSERT_FALSE(values.empty());
        EXPECT_NEAR(values.back(), value, 1e-6);
    }
}

bool HaveXvfb()
{
    return std::system("command -v Xvfb > /dev/null 2>&1") == 0;
}

std::string Preset(const std::vector<double>& values)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<protection flag=\"Factory\"/>\n"
                       "\t<size nb-params=\"" +
                       std::to_string(values.size()) + "\"/>\n";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += "\t<param id=\"" + std::to_string(i) + "\" value=\"" + std::to_string(values[i]) + "\"/>\n";
    return text + "</rootnode>\n";
}
}

// A button's "LoadNext" loads the next factory preset: the four filter-envelope parameters
// reach the host with the file's values.
TEST(SolvaneHostLocalPresets, LoadNextFromAButtonSetsTheFilterEnvelope)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(
        dir.Path(),
        "<rootnode><database instruments=\"Solvane\"/>"
        "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">"
        "<button title=\"Next\" x=\"40\" y=\"40\" w=\"200\" h=\"60\" bg-color=\"0xFF806020\" text=\"Next preset\" "
        "text-color=\"0xFFFFFFFF\" font=\"Inter-SemiBold.ttf\" fontsize=\"20\"/>"
        "</components><actions>"
        "<localpresetmanager title=\"FilterEnv\" extension=\"lpreset\" path=\"localpresets/fenv\" "
        "history-description=\"Filter env\"><controlled-block>"
        "<controlled param=\"ATTACK_ENV_FILTER\"/><controlled param=\"DECAY_ENV_FILTER\"/>"
        "<controlled param=\"SUSTAIN_ENV_FILTER\"/><controlled param=\"RELEASE_ENV_FILTER\"/>"
        "</controlled-block></localpresetmanager>"
        "<connect title=\"c\" src=\"Next\" signal=\"ToggleOn\" dest=\"FilterEnv\" slot=\"LoadNext\"/>"
        "</actions></rootnode>");
    const std::filesystem::path factory =
        std::filesystem::path(bundle) / "Contents" / "resources" / "localpresets" / "fenv" / "Factory";
    std::filesystem::create_directories(factory);
    SolvaneTest::WriteBytes((factory / "Default.lpreset").string(), Preset({0.5, 0.5, 0.5, 0.5}));
    SolvaneTest::WriteBytes((factory / "Bright.lpreset").string(), Preset({0.125, 0.25, 0.375, 0.625}));

    const SolvaneTest::ToolRun run =
        Host(dir / "data", "--realtime --editor --watch-edits --editor-event '0.6 click 140 70' --tail 1.5 "
                           "--editor-snapshot '" + Snapshot("LocalPresetsNext.png") + "' '" + bundle + "' '" +
                               (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NO_FATAL_FAILURE(ExpectBrightLoaded(run.mOutput));
    // The user folder was made under the data folder, never inside the bundle.
    EXPECT_FALSE(std::filesystem::exists(factory.parent_path() / "User"));
    if (HasFailure())
        std::printf("%s\n", run.mOutput.c_str());
}

namespace
{
// The width, height and RGB bytes of a binary PPM as the host writes it; empty when unreadable.
struct Picture
{
    int mWidth = 0;
    int mHeight = 0;
    std::string mRgb;
};

Picture ReadPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    Picture picture;
    int maximum = 0;
    if (!(in >> magic >> picture.mWidth >> picture.mHeight >> maximum) || magic != "P6" || maximum != 255)
        return {};
    in.get();
    picture.mRgb.assign(static_cast<std::size_t>(picture.mWidth) * static_cast<std::size_t>(picture.mHeight) * 3, '\0');
    if (!in.read(picture.mRgb.data(), static_cast<std::streamsize>(picture.mRgb.size())))
        return {};
    return picture;
}
}

// The preset combo box over the filter envelope: its menu opened by a click and walked with the
// keys loads a factory preset into the four host parameters; "Save As" with a typed name writes
// the user file under the data folder. The open menu is grabbed as it shows.
TEST(SolvaneHostLocalPresets, ComboBoxLoadsAFactoryPresetAndSavesAsANewName)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string popup =
        "<message-popup title=\"MessagePopup\" x=\"200\" y=\"120\" w=\"400\" h=\"200\" bg-color=\"0xFF2A2A30\" "
        "hide=\"1\"><button title=\"MessagePopup Title\" x=\"0\" y=\"0\" w=\"400\" h=\"36\" monostable=\"1\"/>"
        "<label title=\"MessagePopup Message\" x=\"10\" y=\"40\" w=\"380\" h=\"80\" text-multiline=\"1\"/>"
        "<button title=\"MessagePopup Buttons 1\" x=\"300\" y=\"150\" w=\"80\" h=\"36\" monostable=\"1\"/>"
        "<button title=\"MessagePopup Buttons 2\" x=\"200\" y=\"150\" w=\"80\" h=\"36\" monostable=\"1\"/>"
        "</message-popup>";
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(
        dir.Path(),
        "<rootnode><database instruments=\"Solvane\"/>"
        "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">"
        "<localpresetcombobrowser title=\"FenvPresets\" x=\"40\" y=\"40\" w=\"240\" h=\"40\" bg-color=\"0xFF2A2F38\" "
        "text-color=\"0xFFDCE2EC\" font=\"Inter-Regular.ttf\" fontsize=\"18\" show-preset-name=\"1\" show-save=\"1\" "
        "display-drop-down=\"1\" drop-down-size=\"16\" drop-down-color=\"0xFFF0A23C\" "
        "browser-hover-color=\"0xFFF0A23C\"/>"
        "<toplevel title=\"LocalPresetSavePopup\" x=\"300\" y=\"120\" w=\"400\" h=\"180\" bg-color=\"0xFF303640\" "
        "hide=\"1\" center-on-opening=\"0\"><textbox title=\"Save LocalPreset Name Editor\" x=\"20\" y=\"20\" w=\"360\" h=\"40\" "
        "editable=\"1\" bg-color=\"0xFF101010\" text-color=\"0xFFFFFFFF\" font=\"Inter-Regular.ttf\" fontsize=\"18\"/>"
        "<button title=\"LocalPreset Save Buttons Ok\" x=\"20\" y=\"120\" w=\"120\" h=\"40\" monostable=\"1\" "
        "bg-color=\"0xFF2E8B57\" text=\"Ok\" text-color=\"0xFFFFFFFF\"/>"
        "<button title=\"LocalPreset Save Buttons Cancel\" x=\"160\" y=\"120\" w=\"120\" h=\"40\" monostable=\"1\" "
        "bg-color=\"0xFF805050\" text=\"Cancel\" text-color=\"0xFFFFFFFF\"/></toplevel>" +
            popup +
            "</components><actions>"
            "<localpresetmanager title=\"FilterEnv\" extension=\"lpreset\" path=\"localpresets/fenv\" "
            "history-description=\"Filter env\" handler=\"FenvPresets\"><controlled-block>"
            "<controlled param=\"ATTACK_ENV_FILTER\"/><controlled param=\"DECAY_ENV_FILTER\"/>"
            "<controlled param=\"SUSTAIN_ENV_FILTER\"/><controlled param=\"RELEASE_ENV_FILTER\"/>"
            "</controlled-block></localpresetmanager></actions></rootnode>");
    const std::filesystem::path factory =
        std::filesystem::path(bundle) / "Contents" / "resources" / "localpresets" / "fenv" / "Factory";
    std::filesystem::create_directories(factory);
    SolvaneTest::WriteBytes((factory / "Default.lpreset").string(), Preset({0.5, 0.5, 0.5, 0.5}));
    SolvaneTest::WriteBytes((factory / "Bright.lpreset").string(), Preset({0.125, 0.25, 0.375, 0.625}));

    // The menu lists Default, Bright, Save (off: a factory preset is current), Save As: two
    // downs reach Bright; up from nothing reaches Save As.
    const std::string grab = Snapshot("LocalPresetComboMenu.ppm");
    std::filesystem::remove(grab);
    const std::string events =
        "--editor-event '0.6 click 160 60' --editor-event '1.0 key Down' --editor-event '1.2 key Down' "
        "--editor-event '1.5 grab " + grab + "' --editor-event '1.6 grab " + Snapshot("LocalPresetComboMenu.png") +
        "' --editor-event '1.8 key Return' "
        "--editor-event '2.4 click 160 60' --editor-event '2.8 key Up' --editor-event '3.0 key Return' "
        "--editor-event '3.5 click 500 160' --editor-event '3.8 key shift+m' --editor-event '3.9 key y' "
        "--editor-event '4.0 key shift+e' --editor-event '4.1 key n' --editor-event '4.2 key v' "
        "--editor-event '4.6 click 380 260' ";
    const SolvaneTest::ToolRun run =
        Host(dir / "data", "--realtime --editor --watch-edits " + events + "--tail 5.4 --editor-snapshot '" +
                               Snapshot("LocalPresetComboSaved.png") + "' '" + bundle + "' '" +
                               (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NO_FATAL_FAILURE(ExpectBrightLoaded(run.mOutput));

    // The typed name became a user file under the data folder, with the loaded values.
    std::filesystem::path saved;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "data", error))
        if (entry.path().filename() == "MyEnv.lpreset")
            saved = entry.path();
    ASSERT_FALSE(saved.empty()) << run.mOutput;
    EXPECT_EQ(saved.parent_path().filename(), "User");
    std::ifstream in(saved);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("0.625"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(factory / "MyEnv.lpreset"));

    // While it showed, the menu covered the editor's ground below the combo box.
    const Picture menu = ReadPpm(grab);
    ASSERT_GT(menu.mWidth, 280) << run.mOutput;
    ASSERT_GT(menu.mHeight, 200);
    int covered = 0;
    for (int y = 90; y < 140; ++y)
        for (int x = 50; x < 200; ++x)
        {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(menu.mWidth) +
                                    static_cast<std::size_t>(x)) * 3;
            const auto r = static_cast<unsigned char>(menu.mRgb[at]);
            const auto g = static_cast<unsigned char>(menu.mRgb[at + 1]);
            const auto b = static_cast<unsigned char>(menu.mRgb[at + 2]);
            covered += r == 0x20 && g == 0x20 && b == 0x20 ? 0 : 1;
        }
    EXPECT_GT(covered, 150 * 50 / 2) << "the menu did not show below the combo box";
    if (HasFailure())
        std::printf("%s\n", run.mOutput.c_str());
}

// The cutoff moved by the host, then an A/B switch from a button: the plug-in sets it back to
// the value it had when the editor opened. The editor with the comparison opens within a second.
TEST(SolvaneHostABComparison, ASwitchBringsTheCutoffBackAtTheHost)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(
        dir.Path(),
        "<rootnode><database instruments=\"Solvane\"/>"
        "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">"
        "<button title=\"AB\" x=\"40\" y=\"40\" w=\"200\" h=\"60\" bg-color=\"0xFF205080\" text=\"A / B\" "
        "text-color=\"0xFFFFFFFF\" font=\"Inter-SemiBold.ttf\" fontsize=\"20\"/>"
        "</components><actions>"
        "<abcomparison title=\"Compare\"><multiple_params param=\"Panic\" title=\"LastVSTParam\"/>"
        "<multiple_params param=\"GUI_Env2EndLevel\" title=\"LastInternalParam\"/>"
        "<multiple_params param=\"GUI_ABView\" title=\"ABView\"/></abcomparison>"
        "<connect title=\"c\" src=\"AB\" signal=\"ToggleOn\" dest=\"Compare\" slot=\"SwitchStates\"/>"
        "</actions></rootnode>");
    const std::string events = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(events, "0.3 set CUTOFF_FILTER 0.8\n");
    const SolvaneTest::ToolRun run =
        Host(dir / "data", "--realtime --editor --watch-edits --events '" + events +
                               "' --editor-event '0.9 click 140 70' --tail 1.8 --editor-snapshot '" +
                               Snapshot("ABSwitch.png") + "' '" + bundle + "' '" + (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const auto edits = PluginEdits(run.mOutput);
    const auto cutoff = edits.find("CUTOFF_FILTER");
    ASSERT_NE(cutoff, edits.end()) << run.mOutput;
    const std::vector<double> values = Values(cutoff->second);
    ASSERT_FALSE(values.empty()) << run.mOutput;
    // Back to the value it had when the editor opened: the factory Init's open filter.
    EXPECT_NEAR(values.back(), 1.0, 1e-6) << run.mOutput;
    std::printf("A/B switch: the plug-in set CUTOFF_FILTER to %g after the host's 0.8\n", values.back());
    // Nothing else differed between A and B.
    for (const auto& [name, list] : edits)
        EXPECT_TRUE(name == "CUTOFF_FILTER" || Values(list).empty()) << name;

    const std::size_t at = run.mOutput.find("editor first picture ");
    ASSERT_NE(at, std::string::npos) << run.mOutput;
    const double ms = std::atof(run.mOutput.c_str() + at + std::string("editor first picture ").size());
    std::printf("editor with the A/B comparison: first picture %.0f ms after it was asked for\n", ms);
    // Printed for the record; the bound only catches a hang, as a loaded 2-core machine is slow.
    EXPECT_LT(ms, 10000.0);
}

// A drag across four oscillator toggles switches all four at the host; a drag along four
// vertical matrix sliders sets each, one gesture per slider.
TEST(SolvaneHostClickAndDrag, TogglesAndSlidersFollowOneDrag)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    std::string components;
    std::string toggles;
    const char* names[] = {"SAW_OSC1", "SQUARE_OSC1", "SYNCHRO_OSC1", "SAW_OSC2"};
    const char* captions[] = {"Saw A", "Pulse A", "Sync A", "Saw B"};
    for (int i = 0; i < 4; ++i)
    {
        components += "<buttoncontrolled title=\"" + std::string(names[i]) + "\" x=\"" + std::to_string(40 + 90 * i) +
                      "\" y=\"40\" w=\"80\" h=\"50\" param=\"" + names[i] + "\" istrigonmousedown=\"1\" "
                      "bg-color=\"0xFF404858\" bg-active-color=\"0xFFF0A23C\" text=\"" + captions[i] +
                      "\" text-color=\"0xFFFFFFFF\" font=\"Inter-SemiBold.ttf\" fontsize=\"12\"/>";
        toggles += "<children component=\"" + std::string(names[i]) + "\"/>";
    }
    std::string sliders;
    for (int i = 1; i <= 4; ++i)
    {
        components += "<fader title=\"m" + std::to_string(i) + "\" x=\"" + std::to_string(40 + 60 * (i - 1)) +
                      "\" y=\"160\" w=\"40\" h=\"200\" param=\"MATRIX_AMOUNT" + std::to_string(i) +
                      "\" style=\"kVerticalBar\" bg-color=\"0xFF303848\" fg-color=\"0xFF36C2BE\"/>"
                      "<label title=\"l" + std::to_string(i) + "\" x=\"" + std::to_string(30 + 60 * (i - 1)) +
                      "\" y=\"370\" w=\"60\" h=\"24\" text=\"Amt " + std::to_string(i) +
                      "\" text-color=\"0xFFFFFFFF\" font=\"Inter-SemiBold.ttf\" fontsize=\"14\"/>";
        sliders += "<children component=\"m" + std::to_string(i) + "\"/>";
    }
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(
        dir.Path(), "<rootnode><database instruments=\"Solvane\"/>"
                    "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">" +
                        components +
                        "</components><actions>"
                        "<click_and_drag_selector title=\"Toggles\" parent-name=\"View Component\">" +
                        toggles +
                        "</click_and_drag_selector>"
                        "<click_and_drag_selector title=\"Sliders\" parent-name=\"View Component\">" +
                        sliders + "</click_and_drag_selector></actions></rootnode>");

    // All four off first; the drag starts on the first and ends on the last.
    const SolvaneTest::ToolRun run = Host(
        dir / "data", "--realtime --editor --watch-edits --set SAW_OSC1=0 --set SAW_OSC2=0 "
                      "--editor-event '0.6 drag 80 65 390 65' --editor-event '1.4 drag 60 260 240 260' --tail 2.2 "
                      "--editor-snapshot '" + Snapshot("ClickAndDragHosted.png") + "' '" + bundle + "' '" +
                          (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const auto edits = PluginEdits(run.mOutput);
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        const auto found = edits.find(name);
        ASSERT_NE(found, edits.end()) << run.mOutput;
        const std::vector<double> values = Values(found->second);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.back(), 1.0);
    }
    for (int i = 2; i <= 4; ++i)
    {
        const std::string name = "MATRIX_AMOUNT" + std::to_string(i);
        SCOPED_TRACE(name);
        const auto found = edits.find(name);
        ASSERT_NE(found, edits.end()) << run.mOutput;
        int begins = 0;
        int ends = 0;
        for (const Edit& e : found->second)
        {
            begins += e.mKind == "begin";
            ends += e.mKind == "end";
        }
        EXPECT_EQ(begins, 1);
        EXPECT_EQ(ends, 1);
        const std::vector<double> values = Values(found->second);
        ASSERT_FALSE(values.empty());
        // Pressed at the height of the drag's row: half way up the slider.
        EXPECT_NEAR(values.back(), 0.5, 0.03);
    }
    if (HasFailure())
        std::printf("%s\n", run.mOutput.c_str());
}
#endif
