// Matrix rows of a GUI document in the built plug-in (tools/vst3-host --editor, Xvfb): X pointer
// clicks on the cells of a "matrixline" bound to MATRIX_LINE_1 write its bit set through the
// normalized path (the plug-in's own parameter; the host has none of that name); the state
// saved afterwards opens a second editor on the same bits, and the editor's picture shows the
// on and off cells and the hover cross of the "matrixhighlight" around them.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolidPng.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr uint32_t kOn = 0xF0F000;
constexpr uint32_t kOff = 0x2020C0;

uint32_t Red(uint32_t rgb)
{
    return rgb >> 16 & 0xFF;
}
}

TEST(SolvaneHostMatrix, CellClicksWriteTheBitSetAndTheGridShowsTheCross)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    std::filesystem::create_directories(dir / "mtx");
    SolvaneTest::WriteBytes((dir / "mtx" / "cell_On.png").string(), SolvaneTest::SolidPng(20, 20, kOn));
    SolvaneTest::WriteBytes((dir / "mtx" / "cell_Off.png").string(), SolvaneTest::SolidPng(20, 20, kOff));
    const std::string images = (dir / "mtx" / "cell_").string();
    // Five columns 50 px apart on rows of 220 x 20 at (120, 100): cell c of row r spans
    // x 120 + 50c .. + 20, y 100 + 20r .. + 20. The grid is 200 high: lines of 1 px, the cross 2.
    // The second row's mask leaves columns 3 and 4 empty, so the column lines show there.
    const std::string document =
        "<rootnode><database instruments=\"Solvane\"/>"
        "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">"
        "<matrixhighlight title=\"Grid\" x=\"100\" y=\"100\" w=\"240\" h=\"200\" columns=\"5\" color=\"0xFF606060\" "
        "hl-color=\"0xFFFFFFFF\">"
        "<matrixline title=\"Row1\" x=\"20\" y=\"0\" w=\"220\" h=\"20\" param=\"MATRIX_LINE_1\" nb-column=\"5\" "
        "mask=\"0x1F\" img-path=\"" + images + "\"/>"
        "<matrixline title=\"Row2\" x=\"20\" y=\"20\" w=\"220\" h=\"20\" param=\"MATRIX_LINE_2\" nb-column=\"5\" "
        "mask=\"0x07\" img-path=\"" + images + "\"/>"
        "</matrixhighlight></components></rootnode>";
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), document);
    const std::string snapshot = (dir / "matrix.ppm").string();
    const std::string state = (dir / "matrix.state").string();
    const auto cell = [](int column, int row) {
        return std::to_string(130 + 50 * column) + " " + std::to_string(110 + 20 * row);
    };
    // Columns 0 and 2 make 5; column 3 then makes 13. The pointer stays on that cell.
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --editor-event '1.0 click " + cell(0, 0) +
                        "' --editor-event '1.5 click " + cell(2, 0) + "' --editor-event '2.0 click " + cell(3, 0) +
                        "' --tail 3 --block 256 --editor-snapshot '" + snapshot + "' --save-state '" + state + "' '" +
                        bundle + "' '" + (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    if (const char* keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR"); keep != nullptr)
        std::filesystem::copy_file(snapshot, std::string(keep) + "/hosted-matrix.ppm",
                                   std::filesystem::copy_options::overwrite_existing);

    // The matrix lines are no host parameters: the host sees no edit of them.
    EXPECT_EQ(run.mOutput.find("\"MATRIX_LINE_1\""), std::string::npos) << run.mOutput;

    // The saved instance, in a second process: its editor opens on 13, cells 0, 2 and 3 on.
    const std::string reloaded = (dir / "reloaded.ppm").string();
    const SolvaneTest::ToolRun again = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --load-state '" + state + "' --tail 1 --block 256 --editor-snapshot '" +
                        reloaded + "' '" + bundle + "' '" + (dir / "again.wav").string() + "'");
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    const uint32_t first[] = {kOn, kOff, kOn, kOn, kOff};
    const SolvaneTest::Picture restored = SolvaneTest::ReadPpm(reloaded);
    ASSERT_GT(restored.mWidth, 0);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(SolvaneTest::PixelAt(restored, 125 + 50 * c, 105), first[c]) << "reloaded, column " << c;

    // The picture: cells 0, 2 and 3 of the first row on, 1 and 4 off; the second row off in
    // columns 0-2 and empty beyond; the cross white on column 3 and the first row.
    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(snapshot);
    ASSERT_GT(picture.mWidth, 0);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(SolvaneTest::PixelAt(picture, 125 + 50 * c, 105), first[c]) << "row 1 column " << c;
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(SolvaneTest::PixelAt(picture, 125 + 50 * c, 125), kOff) << "row 2 column " << c;
    // Column 3's line (x 280) below the first row is the cross; column 4's (x 330) a grid line.
    const uint32_t crossColumn = SolvaneTest::PixelAt(picture, 280, 125);
    const uint32_t gridColumn = SolvaneTest::PixelAt(picture, 330, 125);
    const uint32_t crossRow = SolvaneTest::PixelAt(picture, 205, 110);
    const uint32_t gridRow = SolvaneTest::PixelAt(picture, 205, 130);
    std::printf("cross column %06x, grid column %06x, cross row %06x, grid row %06x, empty %06x\n", crossColumn,
                gridColumn, crossRow, gridRow, SolvaneTest::PixelAt(picture, 305, 125));
    EXPECT_GE(Red(crossColumn), 0xE0u);
    EXPECT_GE(Red(crossRow), 0xE0u);
    // A 1 px line on a whole coordinate covers half of two pixels: between the background and
    // its grey.
    for (const uint32_t grid : {gridColumn, gridRow})
    {
        EXPECT_GT(Red(grid), 0x28u);
        EXPECT_LT(Red(grid), 0x68u);
    }
    EXPECT_EQ(SolvaneTest::PixelAt(picture, 305, 125), 0x202020u);
}
#endif
