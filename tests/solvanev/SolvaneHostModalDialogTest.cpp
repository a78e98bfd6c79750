// A modal dialog of a GUI document in the built plug-in, as JUCE's VST 3 hosting opens it
// (tools/vst3-host --editor), clicked through the X server. The shipped editor has no "dialog"
// element, so a test document gives one: a button opens it, a toggle inside it edits a parameter,
// Done closes it. Inside a host the dialog waits in no loop of its own: the host's own events go on
// while it is up (a nested loop would hold them until the dialog closed), the editor beneath takes
// no clicks, and the dialog's answers reach the host.
//
// The editor is 600 x 400 at (0, 0): Ask (20..160, 20..60), the editor's Chorus toggle
// (200..340, 20..60). The dialog's window, titled "Question", stands at (139..461, 106..294) with
// its title bar on top: its Chorus toggle at (21..161, 47..87) and Done at (181..301, 127..167) of
// the window.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr const char* kDialogDocument = R"(<rootnode><database instruments="Solvane"/>
  <components x="0" y="0" w="600" h="400" bg-color="0xFF101418">
    <button title="Ask" x="20" y="20" w="140" h="40" monostable="1" text="Ask" bg-color="0xFF3050A0"
            text-color="0xFFFFFFFF" font="Inter-SemiBold.ttf" fontsize="18"/>
    <buttoncontrolled title="Chorus Beside" x="200" y="20" w="140" h="40" param="ON_CHORUS" text="Chorus"
                      bg-color="0xFF2A3040" bg-active-color="0xFF7CC46A" text-color="0xFFFFFFFF"
                      font="Inter-SemiBold.ttf" fontsize="18"/>
    <dialog title="Question" window-title="Question" x="0" y="0" w="320" h="160" bg-color="0xFF202830"
            darkening-parent="1" hide="1">
      <buttoncontrolled title="Chorus In Dialog" x="20" y="20" w="140" h="40" param="ON_CHORUS" text="Chorus"
                        bg-color="0xFF2A3040" bg-active-color="0xFF7CC46A" text-color="0xFFFFFFFF"
                        font="Inter-SemiBold.ttf" fontsize="18"/>
      <button title="Done" x="180" y="100" w="120" h="40" monostable="1" text="Done" bg-color="0xFF3050A0"
              text-color="0xFFFFFFFF" font="Inter-SemiBold.ttf" fontsize="18"/>
    </dialog>
  </components>
  <actions>
    <connect title="Ask opens" src="Ask" signal="MouseUpVoid" dest="Question" slot="OpenComponentVoid"/>
    <connect title="Done closes" src="Done" signal="MouseUpVoid" dest="Question" slot="CloseComponentVoid"/>
  </actions>
</rootnode>)";

// The values the plug-in gave the host for ON_CHORUS, in order. (An event on a window of the
// plug-in may be printed after what it did, so the values are not told apart by event.)
std::vector<double> ChorusValues(const std::string& output)
{
    std::vector<double> values;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("edit value ", 0) == 0 && line.find(" by plug-in") != std::string::npos &&
            line.find("\"ON_CHORUS\"") != std::string::npos)
        {
            const std::size_t close = line.find('"', line.find("\"ON_CHORUS\"") + 1);
            values.push_back(std::atof(line.c_str() + close + 1));
        }
    return values;
}

std::string DialogShot(const char* name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (std::string("modal-dialog-") + name);
    std::filesystem::remove(file);
    return file.string();
}

std::string DialogEvent(const std::string& text)
{
    return " --editor-event '" + text + "'";
}
}

TEST(SolvaneHostModalDialog, TheHostGoesOnWhileItIsUpAndItsAnswersReachTheHost)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kDialogDocument);
    const std::string before = DialogShot("before.ppm");
    const std::string open = DialogShot("open.ppm");
    const std::string answered = DialogShot("answered.ppm");
    const std::string closed = DialogShot("closed.ppm");
    const std::string again = DialogShot("again.ppm");
    const std::string end = DialogShot("end.ppm");
    // A nested loop inside the click at 1.0 would hold every later event, and the run would end
    // at its time limit.
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostToolOnOwnScreen(
        SOLVANE_VST3_HOST_TOOL, 60,
        "--audio-thread --editor --watch-edits" + DialogEvent("0.6 grab-screen " + before) + DialogEvent("1.0 click 80 40") +
            DialogEvent("2.0 grab-screen " + open) + DialogEvent("2.2 click 270 40") + DialogEvent("3.0 [Question] click 91 67") +
            DialogEvent("3.8 grab-screen " + answered) + DialogEvent("4.2 [Question] click 241 147") +
            DialogEvent("5.0 grab-screen " + closed) + DialogEvent("5.4 click 270 40") + DialogEvent("6.0 click 80 40") +
            DialogEvent("7.0 grab-screen " + again) + DialogEvent("7.4 [Question] key Escape") + DialogEvent("8.2 grab-screen " + end) +
            " --tail 8.6 '" + bundle + "' '" + (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("editor event failed"), std::string::npos) << run.mOutput;
    for (const char* time : {"2.0", "2.2", "3.0", "3.8", "4.2", "5.0", "5.4", "6.0", "7.0", "7.4", "8.2"})
        EXPECT_NE(run.mOutput.find(std::string("editor event ") + time + " "), std::string::npos) << time;

    // The editor beneath takes no click while the dialog is up (2.2): the dialog's toggle turns
    // the chorus on (3.0), and once the dialog closed the editor's own toggle turns it off (5.4).
    // A click that went through at 2.2 would have made three edits.
    EXPECT_EQ(ChorusValues(run.mOutput), (std::vector<double>{1.0, 0.0})) << run.mOutput;

    // Up over the darkened editor, its toggle lit by the answer; gone after Done and after Escape.
    const SolvaneTest::Picture b = SolvaneTest::ReadPpm(before);
    const SolvaneTest::Picture o = SolvaneTest::ReadPpm(open);
    const SolvaneTest::Picture a = SolvaneTest::ReadPpm(answered);
    const SolvaneTest::Picture c = SolvaneTest::ReadPpm(closed);
    const SolvaneTest::Picture g = SolvaneTest::ReadPpm(again);
    const SolvaneTest::Picture e = SolvaneTest::ReadPpm(end);
    const int area = 320 * 186;
    EXPECT_GT(SolvaneTest::ChangedPixels(b, o, 139, 106, 461, 294), area / 2);
    EXPECT_NE(SolvaneTest::PixelAt(o, 500, 350), SolvaneTest::PixelAt(b, 500, 350)) << "the editor is darkened";
    EXPECT_EQ(SolvaneTest::PixelAt(a, 230, 160), 0x7CC46Au) << "the dialog's toggle is on";
    EXPECT_EQ(SolvaneTest::PixelAt(c, 270, 55), 0x7CC46Au) << "and so is the editor's, after the dialog closed";
    for (const SolvaneTest::Picture* gone : {&c, &e})
    {
        EXPECT_EQ(SolvaneTest::ChangedPixels(b, *gone, 139, 106, 461, 294), 0);
        EXPECT_EQ(SolvaneTest::PixelAt(*gone, 500, 350), SolvaneTest::PixelAt(b, 500, 350));
    }
    EXPECT_GT(SolvaneTest::ChangedPixels(b, g, 139, 106, 461, 294), area / 2) << "opened again";
}
#endif
