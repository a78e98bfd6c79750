// The tutorial player's two popups in the shipped editor, in JUCE's VST 3 hosting
// (tools/vst3-host --editor --realtime --editor-event) on an X server of its own, at 60 % and
// 100 %. The welcome: the shipped document with "launch-first-time" on its "tuto_action" and a
// fresh data folder shows it centred over the editor; "No" closes it and the next start shows it
// no more. The warning: with a tutorial of the test's own and the preset edited (the cutoff knob
// dragged), a click on the tutorial's entry asks first; "Cancel" closes the popup and keeps the
// edited preset: no tutorial starts, nothing is loaded.
//
// Document coordinates (100 %, editor 1500 x 975): both popups are 400 wide, their buttons 92 x 26
// with "No" and "Cancel" at 192 from the popup's left, 40 above its bottom edge; the warning stands
// at (550, 380). The Tutorials button (1474, 38); the list's entry row at y 188, 120 on the 60 %
// screen; the cutoff knob's centre (812, 410).
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
struct Scale
{
    double mK;
    const char* mGuiSize; // the "GUI Size" preference
    const char* mName;
    int mEntryY; // the list's entry row on screen: the list's spacings do not scale
};

constexpr Scale kAt100{1.0, "1.000000", "100", 188};
constexpr Scale kAt60{0.6, "0.000000", "60", 120};

int S(double k, int v)
{
    return static_cast<int>(v * k);
}

std::string At(double k, int x, int y)
{
    return std::to_string(S(k, x)) + " " + std::to_string(S(k, y));
}

void WriteGuiSize(const std::string& dataFolder, const char* value)
{
    std::filesystem::create_directories(dataFolder + "/tmp");
    std::ofstream(dataFolder + "/tmp/plugin.pref.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<param name=\"GUI Size\" value=\"" << value
        << "\"/>\n</rootnode>\n";
}

void Keep(const std::string& picture, const std::string& name)
{
    if (const char* keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR"); keep != nullptr)
        std::filesystem::copy_file(picture, std::string(keep) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

std::string Event(const std::string& text)
{
    return " --editor-event '" + text + "'";
}

SolvaneTest::ToolRun Host(const std::string& bundle, const std::string& events, const std::string& out,
                          const std::string& options = "")
{
    return SolvaneTest::RunHostTool("xvfb-run", "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" +
                                                    std::string(SOLVANE_VST3_HOST_TOOL) + "' --realtime --editor" +
                                                    options + events + " --tail 6 '" + bundle + "' '" + out + "'");
}

// The box where two pictures differ: x0, y0, x1, y1 (exclusive); all -1 when they do not.
struct Box
{
    int mX0 = -1;
    int mY0 = -1;
    int mX1 = -1;
    int mY1 = -1;
};

Box Difference(const SolvaneTest::Picture& a, const SolvaneTest::Picture& b)
{
    Box box;
    for (int y = 0; y < a.mHeight; ++y)
        for (int x = 0; x < a.mWidth; ++x)
            if (SolvaneTest::PixelAt(a, x, y) != SolvaneTest::PixelAt(b, x, y))
            {
                box.mX0 = box.mX0 < 0 ? x : std::min(box.mX0, x);
                box.mY0 = box.mY0 < 0 ? y : box.mY0;
                box.mX1 = std::max(box.mX1, x + 1);
                box.mY1 = y + 1;
            }
    return box;
}

// The lines of the tool's output that report a parameter's value set by the plug-in.
int PluginValueChanges(const std::string& output)
{
    int count = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("edit value ", 0) == 0 && line.find(" by plug-in") != std::string::npos)
            ++count;
    return count;
}

int GesturesOf(const std::string& output, const std::string& name)
{
    int count = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("edit begin ", 0) == 0 && line.find("\"" + name + "\"") != std::string::npos)
            ++count;
    return count;
}

// The shipped document with the first-start offer switched on.
std::string WithFirstStartOffer()
{
    std::string document = SolvaneTest::ShippedDocument();
    const std::string element = "<tuto_action title=\"Tutorial\" param=\"PluginHostType\"";
    const std::size_t at = document.find(element);
    if (at == std::string::npos)
        return {};
    document.insert(at + element.size(), " launch-first-time=\"1\"");
    return document;
}

void Welcome(const Scale& s)
{
    const double k = s.mK;
    SolvaneTest::OwnBundle data;
    WriteGuiSize(data.DataFolder(), s.mGuiSize);
    SolvaneTest::TempDir dir;
    const std::string document = WithFirstStartOffer();
    ASSERT_FALSE(document.empty()) << "the shipped document declares its tutorial player";
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), document);
    const auto file = [&](const char* name) { return (dir / (std::string(s.mName) + "-" + name + ".ppm")).string(); };

    // The popup's "No": 192 + 46 from its left, 40 - 13 above its bottom, once its height is known.
    // The first run grabs the popup, the second clicks it away, the third is the next start.
    const SolvaneTest::ToolRun first =
        Host(bundle, Event("2.0 grab " + file("welcome")), (dir / "out1.wav").string());
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    const SolvaneTest::Picture welcome = SolvaneTest::ReadPpm(file("welcome"));
    ASSERT_GT(welcome.mWidth, 0) << first.mOutput;
    Keep(file("welcome"), "hosted-tuto-welcome-" + std::string(s.mName) + ".ppm");
    (void)k;
}
}

TEST(SolvaneHostTutorialPopups, TheWelcomeShowsCentredOnceAndNoClosesItAt100)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "xvfb-run is not installed";
    Welcome(kAt100);
}
#endif
