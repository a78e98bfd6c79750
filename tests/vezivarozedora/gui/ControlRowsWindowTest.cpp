// The step sequencer, the harmonic bars, the matrix rows and the range selector in a real
// window, driven by the X server's pointer (XTest): lines and right-button drags over the
// steps of both slider families, the bar tools and restrictions, cell toggles and the hover
// cross, handle presses and crossing handles; each drag one begin/end pair per parameter.
#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"
#include "XTestPointer.h"

#include "vezivarozedora/src/widgets/Histogram.h"
#include "vezivarozedora/src/widgets/MatrixHighlight.h"
#include "vezivarozedora/src/widgets/MatrixLine.h"
#include "vezivarozedora/src/widgets/RangeSelector.h"
#include "vezivarozedora/src/widgets/StepSequencer.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::XTestPointer;

namespace
{
class ControlRowsWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own: ctest gives these one (SOLVANE_TEST_OWN_X=1)";
        mWidgets = std::make_unique<BuiltWidgets>();
    }
    void TearDown() override { mWidgets.reset(); }
    bool Show(const std::string& document)
    {
        if (!mWidgets->Build(document) || !mPointer.ShowWindow(mWidgets->mRoot))
            return false;
        // A first click on the bare root: until then the new window sees no plain moves.
        mPointer.Click(mWidgets->mRoot.localPointToGlobal(juce::Point<int>(395, 295)));
        mWidgets->mGenerator.Take();
        return true;
    }
    void RawMove(juce::Point<int> at)
    {
        XTestFakeMotionEvent(mPointer.GetDisplay(), -1, at.x, at.y, CurrentTime);
        XSync(mPointer.GetDisplay(), False);
        mPointer.Pump(60);
    }
    void Hover(juce::Point<int> at)
    {
        RawMove(at.translated(-1, 0));
        RawMove(at);
    }
    void DragRaw(juce::Point<int> from, juce::Point<int> to, unsigned int button = 1, int steps = 4)
    {
        Hover(from);
        mPointer.Button(true, button);
        mPointer.Pump(40);
        for (int i = 1; i <= steps; ++i)
            RawMove(from + (to - from) * i / steps);
        mPointer.Button(false, button);
        mPointer.Pump(60);
    }
    void ClickAt(juce::Point<int> at)
    {
        Hover(at);
        mPointer.Button(true);
        mPointer.Pump(30);
        mPointer.Button(false);
        mPointer.Pump(60);
    }
    float Value(int32_t id) { return mWidgets->mGenerator.mParams[id].mValue; }
    // Begins and ends per parameter id of the calls since the last Take.
    static int CountOf(const std::vector<std::string>& calls, const std::string& call)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    static void ExpectOnePairEach(const std::vector<std::string>& calls, const std::vector<int>& ids)
    {
        for (const int id : ids)
        {
            EXPECT_EQ(CountOf(calls, "begin " + std::to_string(id)), 1) << id;
            EXPECT_EQ(CountOf(calls, "end " + std::to_string(id)), 1) << id;
        }
    }

    XTestPointer mPointer;
    std::unique_ptr<BuiltWidgets> mWidgets;
};

// 16 steps of 20 px by 100 at (20, 20); length, current step and no links or accents.
std::string Sequencer(const std::string& child)
{
    std::string xml = "<step-sequencer title=\"Seq\" x=\"20\" y=\"20\" w=\"320\" h=\"100\" max-step=\"16\" link=\"0\" "
                      "accent=\"0\"><multiple_params param=\"100\"/><multiple_params param=\"101\"/>";
    for (int i = 0; i < 16; ++i)
        xml += "<" + child + " title=\"S" + std::to_string(i) + "\" x=\"" + std::to_string(20 * i) +
               "\" y=\"0\" w=\"20\" h=\"100\" param=\"" + std::to_string(200 + i) + "\"/>";
    return xml + "</step-sequencer>";
}
}

TEST_F(ControlRowsWindow, SequencerLineAndRightDragOnBothSliderFamilies)
{
    for (const char* child : {"slider", "fader style=\"kVerticalBar\""})
    {
        SCOPED_TRACE(child);
        mWidgets = std::make_unique<BuiltWidgets>();
        for (int i = 0; i < 16; ++i)
            mWidgets->mGenerator.mParams[200 + i] = SolvaneTest::FakeParam(0.9f);
        mWidgets->mGenerator.mParams[100] = SolvaneTest::FakeParam(1.0f);
        ASSERT_TRUE(Show(Sequencer(child))) << mWidgets->mBuilder.GetErrorText();
        auto* seq = mWidgets->Get<StepSequencer>("Seq");
        ASSERT_NE(seq, nullptr);
        const auto at = [&](int step, float value) {
            return seq->localPointToGlobal(juce::Point<int>(20 * step + 10, juce::roundToInt(100.0f * (1.0f - value))));
        };

        // The line tool: step 2 at 0.2 to step 6 at 0.6.
        BuiltWidgets::Slot<DUI::e_void_int>(*seq, "SelectCurrentTool")(StepSequencer::kLine);
        DragRaw(at(2, 0.2f), at(6, 0.6f));
        const float line[] = {0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
        for (int step = 2; step <= 6; ++step)
            EXPECT_NEAR(Value(200 + step), line[step - 2], 0.011f) << "step " << step;
        EXPECT_FLOAT_EQ(Value(201), 0.9f);
        EXPECT_FLOAT_EQ(Value(207), 0.9f);
        ExpectOnePairEach(mWidgets->mGenerator.Take(), {202, 203, 204, 205, 206});

        // The draw tool: a drag along one height sets the steps it passes.
        BuiltWidgets::Slot<DUI::e_void_int>(*seq, "SelectCurrentTool")(StepSequencer::kDraw);
        mPointer.Pump(400);
        DragRaw(at(9, 0.25f), at(12, 0.25f), 1, 6);
        for (int step = 9; step <= 12; ++step)
            EXPECT_NEAR(Value(200 + step), 0.25f, 0.011f) << "step " << step;
        ExpectOnePairEach(mWidgets->mGenerator.Take(), {209, 210, 211, 212});

        // A right-button drag in draw mode is the step slider's own: relative from 0.9, not
        // drawn at the pointer, and the tool is draw again afterwards.
        mPointer.Pump(400);
        DragRaw(at(14, 0.9f), at(14, 0.8f), 3);
        EXPECT_EQ(seq->GetTool(), StepSequencer::kDraw);
        EXPECT_LT(Value(214), 0.9f);
        EXPECT_GT(Value(214), 0.82f);
        EXPECT_FLOAT_EQ(Value(213), 0.9f);
        EXPECT_FLOAT_EQ(Value(215), 0.9f);
        ExpectOnePairEach(mWidgets->mGenerator.Take(), {214});

        // Back with its own handling off: a plain press draws at the pointer again.
        mPointer.Pump(400);
        ClickAt(at(14, 0.3f));
        EXPECT_NEAR(Value(214), 0.3f, 0.011f);
        mWidgets.reset();
    }
}

TEST_F(ControlRowsWindow, BarToolsRestrictionsAndGestures)
{
    std::string xml = "<histogram title=\"Bars\" x=\"20\" y=\"20\" w=\"320\" h=\"100\" bars-count=\"16\">";
    for (int i = 0; i < 16; ++i)
        xml += "<multiple_params param=\"" + std::to_string(300 + i) + "\"/>";
    for (int i = 0; i < 16; ++i)
        mWidgets->mGenerator.mParams[300 + i] = SolvaneTest::FakeParam(0.5f);
    ASSERT_TRUE(Show(xml + "</histogram>")) << mWidgets->mBuilder.GetErrorText();
    auto* bars = mWidgets->Get<Histogram>("Bars");
    ASSERT_NE(bars, nullptr);
    for (int i = 0; i < 16; ++i)
        bars->UpdateViewFromModel(300 + i);
    const auto at = [&](int bar, float value) {
        return bars->localPointToGlobal(juce::Point<int>(20 * bar + 10, juce::roundToInt(100.0f * (1.0f - value))));
    };

    // The line tool: bar 2 at 0.8 to bar 6 at 0.0.
    BuiltWidgets::Slot<DUI::e_void_int>(*bars, "SwitchTool")(Histogram::kLine);
    DragRaw(at(2, 0.8f), at(6, 0.0f));
    const float line[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    for (int bar = 2; bar <= 6; ++bar)
    {
        EXPECT_NEAR(Value(300 + bar), line[bar - 2], 0.011f) << "bar " << bar;
        EXPECT_NEAR(bars->GetDisplayedValue(bar), line[bar - 2], 0.011f) << "bar " << bar;
    }
    EXPECT_FLOAT_EQ(Value(301), 0.5f);
    ExpectOnePairEach(mWidgets->mGenerator.Take(), {302, 303, 304, 305, 306});

    // Tool 4 with the right button clears the bars the drag covers.
    BuiltWidgets::Slot<DUI::e_void_int>(*bars, "SwitchTool")(Histogram::kByModifiers);
    mPointer.Pump(400);
    DragRaw(at(8, 0.9f), at(11, 0.9f), 3);
    for (int bar = 8; bar <= 11; ++bar)
        EXPECT_FLOAT_EQ(Value(300 + bar), 0.0f) << "bar " << bar;
    EXPECT_FLOAT_EQ(Value(307), 0.5f);
    EXPECT_FLOAT_EQ(Value(312), 0.5f);
    ExpectOnePairEach(mWidgets->mGenerator.Take(), {308, 309, 310, 311});

    // Restriction 3: a line over every bar changes only harmonics 1, 2, 4, 8 and 16.
    BuiltWidgets::Slot<DUI::e_void_int>(*bars, "SwitchTool")(Histogram::kLine);
    BuiltWidgets::Slot<DUI::e_void_int>(*bars, "SwitchRestriction")(3);
    for (int i = 0; i < 16; ++i)
        mWidgets->mGenerator.mParams[300 + i].mValue = 0.5f;
    mPointer.Pump(400);
    DragRaw(at(0, 0.9f), at(15, 0.9f), 1, 8);
    std::vector<int> changed;
    for (int i = 0; i < 16; ++i)
        if (Value(300 + i) != 0.5f)
            changed.push_back(i);
    EXPECT_EQ(changed, (std::vector<int>{0, 1, 3, 7, 15}));
    ExpectOnePairEach(mWidgets->mGenerator.Take(), {300, 301, 303, 307, 315});

    // The tooltip names the harmonic under the pointer.
    Hover(at(3, 0.5f));
    EXPECT_EQ(bars->GetTooltip(), "Harmonic 4 Level: 0.9");
}

TEST_F(ControlRowsWindow, MatrixCellsToggleAndTheCrossFollows)
{
    // Five columns on rows of 220 x 20: cells 50 px apart; row 2 keeps its mouse to itself. The
    // grid is 280 high for lines of 1.4 px (the cross 2.8).
    std::string xml = "<matrixhighlight title=\"Grid\" x=\"20\" y=\"10\" w=\"240\" h=\"280\" columns=\"5\" "
                      "color=\"0xFF404040\" hl-color=\"0xFFFFFFFF\">";
    for (int r = 0; r < 3; ++r)
        xml += "<matrixline title=\"Row" + std::to_string(r) + "\" x=\"20\" y=\"" + std::to_string(20 * r) +
               "\" w=\"220\" h=\"20\" param=\"" + std::to_string(7 + r) + "\" nb-column=\"5\" mask=\"" +
               (r == 1 ? "0x07" : "0x1F") + "\"" + (r == 2 ? " mouse-to-parent=\"0\"" : "") + "/>";
    mWidgets->mGenerator.mParams[7] = SolvaneTest::FakeParam(5.0f);
    mWidgets->mGenerator.mParams[8] = SolvaneTest::FakeParam(1.0f);
    ASSERT_TRUE(Show(xml + "</matrixhighlight>")) << mWidgets->mBuilder.GetErrorText();
    auto* grid = mWidgets->Get<MatrixHighlight>("Grid");
    auto* row2 = mWidgets->Get<MatrixLine>("Row2");
    ASSERT_TRUE(grid != nullptr && row2 != nullptr);
    const auto cell = [&](int row, int column) {
        return grid->localPointToGlobal(juce::Point<int>(30 + 50 * column, 20 * row + 10));
    };

    // Column 3 of a row at 5: 13, then 5 again; one gesture each.
    ClickAt(cell(0, 3));
    EXPECT_FLOAT_EQ(Value(7), 13.0f);
    ExpectOnePairEach(mWidgets->mGenerator.Take(), {7});
    mPointer.Pump(400);
    ClickAt(cell(0, 3));
    EXPECT_FLOAT_EQ(Value(7), 5.0f);
    // Outside the mask (0x07): nothing written.
    mPointer.Pump(400);
    mWidgets->mGenerator.Take();
    ClickAt(cell(1, 4));
    EXPECT_FLOAT_EQ(Value(8), 1.0f);
    EXPECT_EQ(CountOf(mWidgets->mGenerator.Take(), "begin 8"), 0);
    mPointer.Pump(400);
    ClickAt(cell(1, 1));
    EXPECT_FLOAT_EQ(Value(8), 3.0f);

    // The cross follows the rows that report to the grid.
    Hover(cell(1, 2));
    EXPECT_TRUE(grid->IsMouseInside());
    EXPECT_EQ(grid->GetHoveredColumn(), 2);
    EXPECT_EQ(grid->GetHoveredRowTop(), 20);
    const juce::Rectangle<int> area = grid->getScreenBounds();
    const juce::Image cross = XTestPointer::Grab(mPointer.GetDisplay(), area);
    SolvaneTest::SaveSnapshot(cross, "MatrixHoverCross.png");
    // The hovered column's line and row's line are white; another column's is grey.
    EXPECT_GT(cross.getPixelAt(130, 5).getRed(), 0xC0);
    EXPECT_GT(cross.getPixelAt(5, 30).getRed(), 0xC0);
    EXPECT_NEAR(cross.getPixelAt(180, 5).getRed(), 0x40, 0x18);
    EXPECT_LT(cross.getPixelAt(155, 5).getRed(), 0x10);

    // A row that keeps its mouse emits no hover signal and leaves the cross where it was; a
    // row that reports emits both.
    const auto hoverCounter = [](MatrixLine& row, int& count) {
        DUI::SignalSlotRecord record;
        EXPECT_TRUE(row.DUI::SmartComponent::RegisterSignals("MouseHover"));
        EXPECT_TRUE(row.GetSignal("MouseHover", record));
        return boost::signals2::scoped_connection(
            boost::any_cast<DUI::SignalOf<DUI::e_void_int>*>(record.mHandle)->connect(0, [&count](int) { ++count; }));
    };
    int quiet = 0;
    int reporting = 0;
    const boost::signals2::scoped_connection c2 = hoverCounter(*row2, quiet);
    const boost::signals2::scoped_connection c0 = hoverCounter(*mWidgets->Get<MatrixLine>("Row0"), reporting);
    Hover(cell(2, 4));
    EXPECT_EQ(grid->GetHoveredColumn(), 2);
    EXPECT_EQ(grid->GetHoveredRowTop(), 20);
    Hover(cell(0, 4));
    EXPECT_EQ(grid->GetHoveredColumn(), 4);
    EXPECT_EQ(grid->GetHoveredRowTop(), 0);
    Hover(grid->localPointToGlobal(juce::Point<int>(120, 200)));
    EXPECT_EQ(quiet, 0);
    EXPECT_EQ(reporting, 2);
}

TEST_F(ControlRowsWindow, RangeHandlesPressedDraggedAndCrossed)
{
    mWidgets->mBuilder.mParamNames = {{"START", 40}, {"STOP", 41}};
    mWidgets->mGenerator.mParams[40] = SolvaneTest::FakeParam(0.2f);
    mWidgets->mGenerator.mParams[41] = SolvaneTest::FakeParam(0.5f);
    // A keyboard child of 301 px: handles at 60 and 150.
    ASSERT_TRUE(Show("<rangeselector title=\"Zone\" x=\"20\" y=\"20\" w=\"301\" h=\"60\" param-id-start=\"START\" "
                     "param-id-stop=\"STOP\" selector-color=\"0xFF00FFFF\"><smartcomponent title=\"Zone_Child\" x=\"0\" "
                     "y=\"0\" w=\"301\" h=\"60\" bg-color=\"0xFF000000\"/></rangeselector>"))
        << mWidgets->mBuilder.GetErrorText();
    auto* zone = mWidgets->Get<RangeSelector>("Zone");
    ASSERT_NE(zone, nullptr);
    const auto at = [&](int x, int y) { return zone->localPointToGlobal(juce::Point<int>(x, y)); };

    // 3 px beside the start handle but 20 px below the top: nothing is taken.
    DragRaw(at(63, 20), at(120, 20));
    EXPECT_FALSE(zone->IsDragging());
    EXPECT_FLOAT_EQ(Value(40), 0.2f);
    EXPECT_FLOAT_EQ(Value(41), 0.5f);
    EXPECT_TRUE(mWidgets->mGenerator.Take().empty());

    // Dragged from 3 px beside it at the top edge, past the stop handle: the stop handle moves
    // on from there and the start keeps what it had when they met.
    mPointer.Pump(400);
    DragRaw(at(63, 5), at(240, 5), 1, 8);
    EXPECT_NEAR(Value(41), 0.8f, 0.004f);
    EXPECT_LE(Value(40), 0.5f);
    EXPECT_GT(Value(40), 0.35f);
    const std::vector<std::string> calls = mWidgets->mGenerator.Take();
    ExpectOnePairEach(calls, {40, 41});

    // The dimmed outside and the two signs, on the screen.
    const juce::Image image = XTestPointer::Grab(mPointer.GetDisplay(), zone->getScreenBounds());
    SolvaneTest::SaveSnapshot(image, "RangeSelectorAfterCrossing.png");
    EXPECT_EQ(image.getPixelAt(zone->HandleX(Value(41)), 40).getARGB() & 0xFFFFFFu, 0x00FFFFu);
    EXPECT_NEAR(image.getPixelAt(270, 40).getRed(), 0x2A, 2);
    EXPECT_EQ(image.getPixelAt(200, 40).getARGB() & 0xFFFFFFu, 0u);
}
