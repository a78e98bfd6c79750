// The factory bank by type on the BROWSE page, as a musician meets it in JUCE's VST 3 hosting
// (tools/vst3-host --editor) with the bundle's own presets: each type clicked on the right lists as
// many rows as resources/presets/factory.txt gives that type.
//
// At 80 % on a 1600 x 1200 screen the BROWSE tab is at (569, 59); the types' buttons sit in three
// rows at y 126, 154 and 183; the result list spans x 240 .. 790, y 185 .. 590, the names from x 270.
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_FIXTURES_DIR)
namespace FactoryTypes
{
struct TypeButton
{
    const char* type;
    int x, y;
};
constexpr TypeButton kButtons[] = {
    {"Bass", 846, 126},    {"Keys", 898, 126},          {"Lead", 950, 126},     {"Pad", 1002, 126},
    {"Electric Piano", 1077, 126}, {"Organ", 847, 154}, {"Strings", 904, 154},  {"Brass & Winds", 985, 154},
    {"Sequence", 1075, 154}, {"Sound Effects", 870, 183}, {"Template", 958, 183},
};
// Rows the list shows whole without scrolling.
constexpr int kVisibleRows = 17;

// Presets per type ("type TYPE / SUB-TYPE") in the bank's source table.
std::map<std::string, int> TableCounts()
{
    std::map<std::string, int> counts;
    std::ifstream table(std::filesystem::path(SOLVANE_FIXTURES_DIR) / ".." / ".." / "resources" / "presets" /
                        "factory.txt");
    for (std::string line; std::getline(table, line);)
        if (line.rfind("  type ", 0) == 0)
        {
            std::string type = line.substr(7, line.find(" /") == std::string::npos ? std::string::npos
                                                                                    : line.find(" /") - 7);
            while (!type.empty() && (type.back() == ' ' || type.back() == '\r'))
                type.pop_back();
            ++counts[type];
        }
    return counts;
}

int Luminance(uint32_t p) { return static_cast<int>(((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)); }

// Rows with a name: runs of at least five pixel lines where the name column holds a pixel that
// stands out from the row's own background (x 245), light text on a row or dark text on the
// selected one; the lines between rows are one colour across.
int NamedRows(const SolvaneTest::Picture& picture)
{
    int rows = 0;
    int run = 0;
    for (int y = 185; y <= 590; ++y)
    {
        const int background = Luminance(SolvaneTest::PixelAt(picture, 245, y));
        bool text = false;
        for (int x = 270; x < 395 && !text; ++x)
            text = std::abs(Luminance(SolvaneTest::PixelAt(picture, x, y)) - background) > 600;
        if (text)
            ++run;
        else
        {
            rows += run >= 5 ? 1 : 0;
            run = 0;
        }
    }
    return rows + (run >= 5 ? 1 : 0);
}
}

TEST(SolvaneHostFactoryTypes, EachTypeListsAsManyPresetsAsTheTableGivesIt)
{
    namespace ft = FactoryTypes;
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    const std::map<std::string, int> counts = ft::TableCounts();
    ASSERT_EQ(counts.size(), std::size(ft::kButtons)) << "a type of the table has no button here";

    SolvaneTest::OwnBundle bundle;
    std::string events = " --editor-event '1 click 569 59'";
    double t = 8.0;
    // A grab's file name holds no blank: the types are numbered.
    const auto grab = [&bundle](std::size_t i) { return bundle.File("type" + std::to_string(i) + ".ppm"); };
    for (std::size_t i = 0; i < std::size(ft::kButtons); ++i)
    {
        events += " --editor-event '" + std::to_string(t) + " click " + std::to_string(ft::kButtons[i].x) + " " +
                  std::to_string(ft::kButtons[i].y) + "'";
        events += " --editor-event '" + std::to_string(t + 3.0) + " grab " + grab(i) + "'";
        t += 4.0;
    }
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostToolOnOwnScreen(
        SOLVANE_VST3_HOST_TOOL, 240,
        "--realtime --editor" + events + " --tail " + std::to_string(t) + " '" + bundle.Path() + "' '" +
            bundle.File("types.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;

    for (std::size_t i = 0; i < std::size(ft::kButtons); ++i)
    {
        const ft::TypeButton& button = ft::kButtons[i];
        SCOPED_TRACE(button.type);
        const auto count = counts.find(button.type);
        ASSERT_NE(count, counts.end());
        const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(grab(i));
        ASSERT_EQ(picture.mWidth, 1200) << run.mOutput;
        // A type with more presets than the list shows at once fills it.
        EXPECT_EQ(ft::NamedRows(picture), std::min(count->second, ft::kVisibleRows));
    }
}
#endif
