// The step sequencer, the harmonic bars, the matrix rows and the range selector built from the
// document: their construction errors, parameter positions, slots, restriction patterns, the
// grow-in animation and what they paint. The mouse reaches them in ControlRowsWindowTest.cpp.
#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"

#include "vezivarozedora/src/widgets/Histogram.h"
#include "vezivarozedora/src/widgets/MatrixHighlight.h"
#include "vezivarozedora/src/widgets/MatrixLine.h"
#include "vezivarozedora/src/widgets/RangeSelector.h"
#include "vezivarozedora/src/widgets/StepSequencer.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;

namespace
{
// A sequencer of steps child sliders 20 px wide (ids 200 + i) and params bound ids 100 + position.
std::string Sequencer(int steps, int params, const std::string& attributes, const std::string& child = "slider",
                      int children = -1, int width = 20)
{
    // The frame takes 20 px per step whatever width the children get, so a child narrower than 20
    // leaves a gap before its neighbour. "max-step" comes from steps alone and can therefore
    // disagree with the sliders added below.
    std::string xml = "<step-sequencer title=\"Seq\" x=\"10\" y=\"10\" w=\"" + std::to_string(20 * steps) +
                      "\" h=\"100\" max-step=\"" + std::to_string(steps) + "\" " + attributes + ">";
    // A parameter's place in this list is what the sequencer goes by: position 0 is the length, 1
    // the playing step, and the links and accents follow. Id 100 + p keeps that position readable
    // in the tests.
    for (int p = 0; p < params; ++p)
        xml += "<multiple_params param=\"" + std::to_string(100 + p) + "\"/>";
    // A negative children count means one slider per step. The child text goes straight behind the
    // opening bracket, so it may bring attributes along, as "fader style=..." does; the tag closes
    // itself, so no closing name has to match. The opaque red "disable-color" is the pixel the
    // length test looks for.
    for (int i = 0; i < (children < 0 ? steps : children); ++i)
        xml += "<" + child + " title=\"S" + std::to_string(i) + "\" x=\"" + std::to_string(20 * i) +
               "\" y=\"0\" w=\"" + std::to_string(width) + "\" h=\"100\" param=\"" + std::to_string(200 + i) +
               "\" bg-color=\"0xFF000080\" disable-color=\"0xFFFF0000\"/>";
    return xml + "</step-sequencer>";
}

// A row of bars 10 px wide, bound to ids 300 + bar. The number of parameters is separate from the
// number of bars so that a test can make them disagree.
std::string Bars(int bars, int params, const std::string& attributes)
{
    // With 10 px per bar, bar i has its middle near x = 10 i + 5, which is where the snapshot
    // tests sample it; the height of 100 makes one pixel one hundredth of the value range.
    std::string xml = "<histogram title=\"Bars\" x=\"0\" y=\"0\" w=\"" + std::to_string(10 * bars) +
                      "\" h=\"100\" bars-count=\"" + std::to_string(bars) + "\" " + attributes + ">";
    for (int p = 0; p < params; ++p)
        xml += "<multiple_params param=\"" + std::to_string(300 + p) + "\"/>";
    return xml + "</histogram>";
}

// Matches part of the error text, so the words the builder puts around a message don't matter.
bool HasError(BuiltWidgets& w, const std::string& text)
{
    return w.mBuilder.GetErrorText().find(text) != std::string::npos;
}
}

// How many parameters are enough depends on the two switches. Sixteen steps with links and accents
// take 2 + 16 + 16 = 34; with accents off 2 + 16 = 18 will do; with links off the accents start
// one position earlier, at 17, and 33 are enough. With both off only the first two remain.
TEST(StepSequencer, BuiltWithEnoughParametersOrRefused)
{
    const struct
    {
        int steps;
        int params;
        const char* attributes;
        // -1 gives one slider per step. The last row passes 3 for four steps while its 10
        // parameters (2 + 4 + 4) are enough, so the slider count is the one thing wrong with it.
        int children;
        const char* error; // null: built
    } cases[] = {
        {16, 34, "", -1, nullptr},
        {16, 33, "", -1, "[StepSequencer] Not enough accent parameters given"},
        {16, 17, "", -1, "[StepSequencer] Not enough link parameters given"},
        {16, 33, "link=\"0\"", -1, nullptr},
        {16, 32, "link=\"0\"", -1, "[StepSequencer] Not enough accent parameters given"},
        {16, 18, "accent=\"0\"", -1, nullptr},
        {4, 2, "link=\"0\" accent=\"0\"", -1, nullptr},
        {4, 1, "link=\"0\" accent=\"0\"", -1, "[StepSequencer] Not enough parameters given"},
        {1, 4, "", -1, "Invalid number of steps, must be at least 2"},
        {4, 10, "", 3, "Incompatible number of steps and sliders in sequencer"},
    };
    for (const auto& c : cases)
    {
        // Each row gets its own builder and generator, so neither an error text nor a widget from
        // an earlier row can satisfy a check.
        BuiltWidgets w;
        const std::string xml = Sequencer(c.steps, c.params, c.attributes, "slider", c.children);
        // The document with sixteen sliders is long; its first 120 characters already hold the
        // attributes that tell the rows apart.
        SCOPED_TRACE(xml.substr(0, 120));
        const bool built = w.Build(xml);
        if (c.error == nullptr)
        {
            // This has to stop the test on failure, since the lookup and the calls below need a
            // built sequencer.
            ASSERT_TRUE(built) << w.mBuilder.GetErrorText();
            auto* seq = w.Get<StepSequencer>("Seq");
            ASSERT_NE(seq, nullptr);
            EXPECT_EQ(seq->GetStepCount(), c.steps);
        }
        else
        {
            EXPECT_TRUE(HasError(w, c.error)) << w.mBuilder.GetErrorText();
            // Where the parameters or the step count are refused, no sequencer may be left to
            // find. The row with a missing slider checks its message only and says nothing about
            // what can still be looked up.
            if (c.children < 0)
            {
                EXPECT_EQ(w.Get<StepSequencer>("Seq"), nullptr);
            }
        }
    }
}

TEST(StepSequencer, AccentLinkAndCurrentStepPositions)
{
    const juce::Colour accent(0xFFFF8000u);
    const juce::Colour current(0xFF00FF00u);
    for (const bool link : {false, true})
    {
        SCOPED_TRACE(link ? "link on" : "link off");
        BuiltWidgets w;
        // Position of step 0's accent: 18 with links on, behind length, playing step and sixteen
        // links, and 17 with links off. Adding the sixteen accents gives the 34 or 33 parameters
        // passed to Sequencer below.
        const int accentBase = link ? 16 + 2 : 16 + 1;
        // The playing step is 15 (0.99 x 16).
        w.mGenerator.mParams[101] = SolvaneTest::FakeParam(0.99f);
        // Accent of step 0, since the offset from the base is the step index.
        w.mGenerator.mParams[100 + accentBase] = SolvaneTest::FakeParam(1.0f);
        if (link)
            w.mGenerator.mParams[100 + 2 + 3] = SolvaneTest::FakeParam(1.0f); // step 3 linked
        // Steps 15 px wide, 20 apart: a linked one reaches its neighbour.
        ASSERT_TRUE(w.Build(Sequencer(16, 16 + accentBase,
                                      std::string(link ? "" : "link=\"0\" ") +
                                          "accent-color=\"0xFFFF8000\" current-color=\"0xFF00FF00\"",
                                      "slider", -1, 15)))
            << w.mBuilder.GetErrorText();
        auto* seq = w.Get<StepSequencer>("Seq");
        ASSERT_NE(seq, nullptr);
        // Only the playing step is announced. The accent and link values were stored before Build
        // and have to show without an update of their own.
        seq->UpdateViewFromModel(101);
        EXPECT_EQ(seq->GetAccentBase(), accentBase);
        EXPECT_EQ(seq->GetCurrentStep(), 15);
        EXPECT_EQ(seq->GetStep(0)->GetForegroundColour(), accent);
        // Step 15 has no accent set, so its colour comes from the playing position alone.
        EXPECT_EQ(seq->GetStep(15)->GetForegroundColour(), current);
        // A step that is neither accented nor playing keeps another colour, which shows that the
        // accent isn't spread over the whole row.
        EXPECT_NE(seq->GetStep(1)->GetForegroundColour(), accent);
        // A linked step reaches its right neighbour; unlinking gives its width back. Without
        // "link" the position of step 3's link is another step's accent.
        EXPECT_EQ(seq->GetStep(3)->getWidth(), link ? 20 : 15);
        // The step behind the linked one keeps its 15 px: a link widens the step it belongs to,
        // from 15 to the 20 px distance between steps, and not its neighbour.
        EXPECT_EQ(seq->GetStep(4)->getWidth(), 15);
        if (link)
        {
            // Ids 105 and 106 are the links of steps 3 and 4 (100 + 2 + step).
            w.mGenerator.mParams[105].mValue = 0.0f;
            w.mGenerator.mParams[106].mValue = 1.0f;
            // Just 106 is announced although 105 changed as well. Step 3 must shrink all the same,
            // so an update for one link has to bring the other steps' widths up to date too.
            seq->UpdateViewFromModel(106);
            EXPECT_EQ(seq->GetStep(3)->getWidth(), 15);
            EXPECT_EQ(seq->GetStep(4)->getWidth(), 20);
            // The last step has no neighbour to reach.
            w.mGenerator.mParams[100 + 2 + 15].mValue = 1.0f;
            // 117 is the link of step 15 (100 + 2 + 15). Its value is 1 and its width still has to
            // stay at 15.
            seq->UpdateViewFromModel(117);
            EXPECT_EQ(seq->GetStep(15)->getWidth(), 15);
        }
    }
}

// Runs once with sliders and once with vertical bar faders as children, because the greying and
// the slots must work the same for both. The later parts build on the earlier ones: Randomize is
// judged against the 0.5 that EraseAll leaves behind.
TEST(StepSequencer, LengthGreysTheInactiveStepsAndSlotsWriteEveryStep)
{
    for (const char* child : {"slider", "fader style=\"kVerticalBar\""})
    {
        SCOPED_TRACE(child);
        BuiltWidgets w;
        // Length 0 with "min-step" 4: four active steps of sixteen.
        ASSERT_TRUE(w.Build(Sequencer(16, 34, "min-step=\"4\" draw-gradient=\"0\"", child))) << w.mBuilder.GetErrorText();
        auto* seq = w.Get<StepSequencer>("Seq");
        ASSERT_NE(seq, nullptr);
        EXPECT_EQ(seq->GetActiveLength(), 4);
        // The snapshot is painted from the current state without a window, so it can be read pixel
        // by pixel at once.
        const juce::Image image = seq->createComponentSnapshot(seq->getLocalBounds());
        // The child's first letter picks the file name, which keeps the second round from
        // overwriting the picture of the first.
        SolvaneTest::SaveSnapshot(image, std::string("StepSequencerLength_") + (child[0] == 's' ? "slider" : "fader") + ".png");
        for (int step = 0; step < 16; ++step)
        {
            // Samples the middle of each 20 px step near its top: step 4, the first inactive one,
            // is read at x = 90.
            const juce::Colour pixel = image.getPixelAt(20 * step + 10, 10);
            if (step >= 4)
                EXPECT_EQ(pixel.getARGB(), 0xFFFF0000u) << "step " << step;
            else
                EXPECT_NE(pixel.getARGB(), 0xFFFF0000u) << "step " << step;
        }
        // Full length: nothing greyed.
        w.mGenerator.mParams[100].mValue = 1.0f;
        // Position 0 holds the length. The value in the generator alone isn't enough; the
        // sequencer takes it over when it is told that the parameter changed.
        seq->UpdateViewFromModel(100);
        EXPECT_EQ(seq->GetActiveLength(), 16);
        // x = 310 is the middle of step 15 (20 x 15 + 10), the last to become active.
        EXPECT_NE(seq->createComponentSnapshot(seq->getLocalBounds()).getPixelAt(310, 10).getARGB(), 0xFFFF0000u);

        // "EraseAll" puts every step at the middle, one gesture per step closed by the release.
        w.mGenerator.Take();
        // The slot is looked up by name and signature on the widget and then called, the way a
        // connection made in a document would reach it.
        BuiltWidgets::Slot<DUI::e_void_void>(*seq, "EraseAll")();
        for (int step = 0; step < 16; ++step)
            EXPECT_NEAR(w.mGenerator.mParams[200 + step].mValue, 0.5f, 1e-6f) << step;
        const std::vector<std::string> calls = w.mGenerator.Take();
        // Parameter 207 belongs to step 7 and stands for the rest: one "begin" means the step was
        // written in a single gesture.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 207"), 1);
        BuiltWidgets::Slot<DUI::e_void_void>(*seq, "Randomize")();
        int changed = 0;
        for (int step = 0; step < 16; ++step)
        {
            const float v = w.mGenerator.mParams[200 + step].mValue;
            // The upper end is excluded, so a random value of exactly 1 would fail.
            EXPECT_TRUE(v >= 0.0f && v < 1.0f) << v;
            changed += v != 0.5f ? 1 : 0;
        }
        // EraseAll left 0.5 in every step, so a value other than 0.5 shows that Randomize wrote
        // it. More than half is asked for and not all sixteen, since a draw may land on 0.5 by
        // chance.
        EXPECT_GT(changed, 8);
        // Tools outside 0..2 are ignored; out-of-range steps change nothing.
        BuiltWidgets::Slot<DUI::e_void_int>(*seq, "SelectCurrentTool")(2);
        // 2 was accepted just before; 3 must leave that choice standing and neither clear it nor
        // wrap round.
        BuiltWidgets::Slot<DUI::e_void_int>(*seq, "SelectCurrentTool")(3);
        EXPECT_EQ(seq->GetTool(), StepSequencer::kErase);
        // With sixteen steps the valid indices are 0 to 15, so 16 and -1 lie just outside at
        // either end.
        seq->SetStepValue(16, 0.1f);
        seq->SetStepValue(-1, 0.1f);
        // Here the index is valid and the value is not: 7 is limited to 1 and still written.
        seq->SetStepValue(0, 7.0f);
        EXPECT_FLOAT_EQ(w.mGenerator.mParams[200].mValue, 1.0f);
    }
}

// The bar count must equal the parameter count, and "shift" must parse as a float. "abc" has no
// number in it, and 1e99 is beyond the largest float, about 3.4e38; both end in the message of
// std::stof and leave no widget.
TEST(Histogram, BuiltOrRefused)
{
    const struct
    {
        std::string xml;
        const char* error;
    } cases[] = {
        {Bars(4, 4, ""), nullptr},
        {Bars(4, 3, ""), "Histogram: The number of bars is different from the number of parameters"},
        {Bars(4, 4, "shift=\"abc\""), "invalid stof argument"},
        {Bars(4, 4, "shift=\"1e99\""), "stof argument out of range"},
        {Bars(4, 4, "shift=\"0.5\" signed=\"2\""), nullptr},
    };
    for (const auto& c : cases)
    {
        BuiltWidgets w;
        SCOPED_TRACE(c.xml);
        const bool built = w.Build(c.xml);
        // A row without an expected message has to build, and its bars are unsigned: three rows
        // leave the attribute out, and "2" doesn't count as set.
        if (c.error == nullptr)
        {
            ASSERT_TRUE(built) << w.mBuilder.GetErrorText();
            ASSERT_NE(w.Get<Histogram>("Bars"), nullptr);
            EXPECT_FALSE(w.Get<Histogram>("Bars")->IsSigned()); // only exactly 1 is true
        }
        else
        {
            EXPECT_EQ(w.Get<Histogram>("Bars"), nullptr);
            EXPECT_TRUE(HasError(w, c.error)) << w.mBuilder.GetErrorText();
        }
    }
}

// Bar i stands for harmonic i + 1, which explains the patterns: mode 1 leaves the odd harmonics
// editable, mode 2 the even ones, mode 3 the powers of two (1, 2, 4, 8, 16) and mode 4 three times
// a power of two (3, 6, 12). An unknown mode such as 9 lifts the restriction.
TEST(Histogram, RestrictionPatternsAndWaveSlots)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Bars(16, 16, ""))) << w.mBuilder.GetErrorText();
    auto* bars = w.Get<Histogram>("Bars");
    ASSERT_NE(bars, nullptr);
    const struct
    {
        int mode;
        std::vector<int> editable;
    } patterns[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {1, {0, 2, 4, 6, 8, 10, 12, 14}},
        {2, {1, 3, 5, 7, 9, 11, 13, 15}},
        {3, {0, 1, 3, 7, 15}},
        {4, {2, 5, 11}},
        {9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    // The same widget goes through the modes in turn, so each switch must replace the pattern
    // before it. Mode 9 comes right after mode 4, which leaves just three bars editable, so
    // keeping the old pattern would be noticed.
    for (const auto& p : patterns)
    {
        BuiltWidgets::Slot<DUI::e_void_int>(*bars, "SwitchRestriction")(p.mode);
        std::vector<int> editable;
        for (int i = 0; i < 16; ++i)
            if (!bars->IsRestricted(i))
                editable.push_back(i);
        EXPECT_EQ(editable, p.editable) << "mode " << p.mode;
    }
    // Restricted bars are drawn half transparent.
    bars->SetForegroundColour(juce::Colour(0xFFFFFFFFu));
    // White bars on black make the red channel a direct measure of how opaque a bar is drawn.
    bars->SetBackgroundColour(juce::Colour(0xFF000000u));
    // Mode 3 restricts bar 2 and leaves bar 0 free. The sawtooth then gives them heights of 1 and
    // 1/3, so both reach the sampled row at y 98, close to the bottom.
    BuiltWidgets::Slot<DUI::e_void_int>(*bars, "SwitchRestriction")(3);
    BuiltWidgets::Slot<DUI::e_void_void>(*bars, "SawtoothHarmonics")();
    const juce::Image image = bars->createComponentSnapshot(bars->getLocalBounds());
    EXPECT_EQ(image.getPixelAt(5, 98).getRed(), 255);        // bar 0, editable
    // Bar 2, restricted: half white over its faint column.
    EXPECT_NEAR(image.getPixelAt(25, 98).getRed(), 141, 3);

    // A second, shorter set of bars keeps the expected tables small; it has its own generator and
    // so its own parameter values.
    BuiltWidgets eight;
    ASSERT_TRUE(eight.Build(Bars(8, 8, ""))) << eight.mBuilder.GetErrorText();
    auto* few = eight.Get<Histogram>("Bars");
    ASSERT_NE(few, nullptr);
    // With n = i + 1, the triangle is 1/n² and the square 1/n, both for odd n with zero for even
    // n, and the sawtooth is 1/n for every n. The triangle's amplitudes are all positive; the sign
    // that changes from one odd harmonic to the next sits in its phases as half a turn, at n = 3
    // and n = 7.
    const struct
    {
        const char* slot;
        std::vector<float> values;
    } waves[] = {
        {"TriangleHarmonics", {1.0f, 0.0f, 1.0f / 9, 0.0f, 1.0f / 25, 0.0f, 1.0f / 49, 0.0f}},
        {"SineHarmonics", {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"SquareHarmonics", {1.0f, 0.0f, 1.0f / 3, 0.0f, 1.0f / 5, 0.0f, 1.0f / 7, 0.0f}},
        {"SawtoothHarmonics", {1.0f, 0.5f, 1.0f / 3, 0.25f, 0.2f, 1.0f / 6, 1.0f / 7, 0.125f}},
        {"TrianglePhases", {0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f}},
        {"Reset", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    // Restricted bars take the wave too.
    BuiltWidgets::Slot<DUI::e_void_int>(*few, "SwitchRestriction")(1);
    // The waves follow one another on the same bars, so each zero in the table must really be
    // written over what the wave before left there.
    for (const auto& wave : waves)
    {
        // Drops the calls of the wave before, so the counts below belong to one slot call.
        eight.mGenerator.Take();
        BuiltWidgets::Slot<DUI::e_void_void>(*few, wave.slot)();
        const std::vector<std::string> calls = eight.mGenerator.Take();
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_NEAR(eight.mGenerator.mParams[300 + i].mValue, wave.values[static_cast<std::size_t>(i)], 1e-6f)
                << wave.slot << " bar " << i;
            // Without a shift a bar shows the parameter's own value, so the same table serves for
            // both.
            EXPECT_NEAR(few->GetDisplayedValue(i), wave.values[static_cast<std::size_t>(i)], 1e-6f) << wave.slot;
            // One "begin" and one "end" for each bar, the zero ones and the restricted ones
            // included: a gesture must neither be left open nor be opened twice.
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin " + std::to_string(300 + i)), 1) << wave.slot;
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "end " + std::to_string(300 + i)), 1) << wave.slot;
        }
    }
}

// What is drawn, what the parameter gets and what the bar shows can be three different numbers.
// With a shift of 0.5, drawing 0.25 stores 0.75 and shows 0.25; drawing 0.5 would store 1.0, which
// wraps to 0. Discrete parameters are turned by half their range even with shift 0.
TEST(Histogram, BarValuesShiftedAndRotated)
{
    const struct
    {
        const char* shift;
        int items; // 0: continuous
        // The old value is drawn first to give the bar a known state; only the second value is
        // judged.
        float old, drawn;
        float param, displayed;
        // Whether the write is flagged as notifying. The rows expect this for discrete parameters
        // and not for continuous ones.
        bool notify;
    } cases[] = {
        // Without a shift a bar drawn to 0 shows 0, whatever it showed before.
        {"0", 0, 0.5f, 0.0f, 0.0f, 0.0f, false},
        {"0", 0, 0.0f, 0.3f, 0.3f, 0.3f, false},
        // Shifted by half: the parameter is half a turn on, the bar shows what was drawn.
        {"0.5", 0, 0.1f, 0.25f, 0.75f, 0.25f, false},
        {"0.5", 0, 0.1f, 0.5f, 0.0f, 0.5f, false},
        // A bar that wraps to exactly 0 stays full.
        {"0.5", 0, 0.1f, 0.0f, 0.5f, 1.0f, false},
        // Discrete: the index turned by half the range; an odd count's turn is clamped to 1.
        {"0", 4, 0.0f, 0.0f, 2.0f / 3.0f, 2.0f / 3.0f, true},
        {"0", 4, 0.0f, 0.6f, 0.0f, 0.0f, true},
        {"0", 5, 0.0f, 0.9f, 0.5f, 0.5f, true},
        {"0", 5, 0.0f, 0.5f, 1.0f, 1.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("shift ") + c.shift + ", " + std::to_string(c.items) + " items, drawn " +
                     std::to_string(c.drawn));
        BuiltWidgets w;
        // The second argument is the item count. With 4 items the values are index / 3: drawing 0
        // means index 0, turned by 2 gives index 2 and so 2/3, while 0.6 means index 2 and wraps
        // to index 0. The parameter is set up before Build so that the bars find it there.
        w.mGenerator.mParams[300] = SolvaneTest::FakeParam(0.0f, c.items);
        ASSERT_TRUE(w.Build(Bars(1, 1, std::string("shift=\"") + c.shift + "\""))) << w.mBuilder.GetErrorText();
        auto* bars = w.Get<Histogram>("Bars");
        ASSERT_NE(bars, nullptr);
        bars->SetBarValue(0, c.old);
        // Forgets the calls made for the old value, so the last call looked at below comes from
        // the drawn one.
        w.mGenerator.Take();
        bars->SetBarValue(0, c.drawn);
        EXPECT_NEAR(w.mGenerator.mParams[300].mValue, c.param, 1e-6f);
        // For discrete rows the table's displayed value isn't checked, only the parameter.
        if (c.items == 0)
        {
            EXPECT_NEAR(bars->GetDisplayedValue(0), c.displayed, 1e-6f);
        }
        const std::vector<std::string> calls = w.mGenerator.Take();
        // The next line takes the last element, which an empty list doesn't have.
        ASSERT_FALSE(calls.empty());
        // A recorded write ends in its notify flag, as in "set 300 0.3 0", so the last character
        // is enough to compare.
        EXPECT_EQ(calls.back().substr(calls.back().size() - 1), c.notify ? "1" : "0") << calls.back();
    }
}

// The animation is stepped by hand, which makes the number of ticks exact and the test independent
// of timers. It concerns the drawn heights: the parameters hold their final values from the start.
TEST(Histogram, AnimateTwiceStartsOneGrowIn)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(Bars(4, 4, ""))) << w.mBuilder.GetErrorText();
    auto* bars = w.Get<Histogram>("Bars");
    ASSERT_NE(bars, nullptr);
    DUI::SignalSlotRecord record;
    // The record hands out the signal as a pointer inside a boost::any. The cast below must name
    // exactly the stored pointer type, otherwise it throws.
    ASSERT_TRUE(bars->GetSignal("AnimationTriggered", record));
    int triggered = 0;
    // The connection is declared after the counter it refers to and is therefore ended before the
    // counter goes away.
    boost::signals2::scoped_connection connection =
        boost::any_cast<DUI::SignalOf<DUI::e_void_void>*>(record.mHandle)->connect(0, [&] { ++triggered; });
    // Gives the bars something to grow to: 1, 1/2, 1/3 and 1/4.
    BuiltWidgets::Slot<DUI::e_void_void>(*bars, "SawtoothHarmonics")();
    // Drops the sawtooth's own writes. The last check of the test relies on the list being empty
    // at this point.
    w.mGenerator.Take();

    BuiltWidgets::Slot<DUI::e_void_void>(*bars, "Animate")();
    EXPECT_TRUE(bars->IsAnimating());
    // Growth starts from zero at once, before any tick, although the parameter of bar 0 is already
    // 1.
    EXPECT_FLOAT_EQ(bars->GetDisplayedValue(0), 0.0f);
    for (int tick = 0; tick < 6; ++tick)
        bars->StepAnimation();
    // After six ticks bar 0 is between empty and full, which is what makes a restart visible: it
    // would put the bar back to 0.
    const float midway = bars->GetDisplayedValue(0);
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    // The second press while it runs starts nothing again.
    BuiltWidgets::Slot<DUI::e_void_void>(*bars, "Animate")();
    EXPECT_FLOAT_EQ(bars->GetDisplayedValue(0), midway);
    EXPECT_EQ(triggered, 1);
    // Goes on from the six ticks already made, so the limit below counts the whole animation.
    int ticks = 6;
    // The bound of 30 ends the loop if the animation never does, and the check after it then fails
    // instead of the test hanging.
    while (bars->IsAnimating() && ticks < 30)
    {
        bars->StepAnimation();
        ++ticks;
    }
    EXPECT_FALSE(bars->IsAnimating());
    EXPECT_LE(ticks, 12);
    // The growth must land on the exact heights and not just stop near them.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(bars->GetDisplayedValue(i), 1.0f / static_cast<float>(i + 1));
    // Only the drawing moved.
    EXPECT_TRUE(w.mGenerator.Take().empty());
}

// A signed bar starts from the middle, so the parameter value 0.5 means zero and draws nothing.
// The second bar at 0.9 is the counterpart that shows where a bar with a value is painted: 100 px
// high, it reaches from y 50 up to y 10.
TEST(Histogram, ASignedBarAtTheMiddleHasNoHeight)
{
    for (const bool feedback : {false, true})
    {
        SCOPED_TRACE(feedback ? "feedback mode" : "bars");
        BuiltWidgets w;
        w.mGenerator.mParams[300] = SolvaneTest::FakeParam(0.5f);
        w.mGenerator.mParams[301] = SolvaneTest::FakeParam(0.9f);
        ASSERT_TRUE(w.Build(Bars(2, 2, feedback ? "signed=\"1\" feedback-mode=\"1\"" : "signed=\"1\"")))
            << w.mBuilder.GetErrorText();
        auto* bars = w.Get<Histogram>("Bars");
        ASSERT_NE(bars, nullptr);
        // Both values are announced so that the bars hold them before the picture is taken.
        bars->UpdateViewFromModel(300);
        bars->UpdateViewFromModel(301);
        bars->SetForegroundColour(juce::Colour(0xFFFFFFFFu));
        bars->SetBackgroundColour(juce::Colour(0xFF000000u));
        const juce::Image image = bars->createComponentSnapshot(bars->getLocalBounds());
        SolvaneTest::SaveSnapshot(image, feedback ? "HistogramSignedFeedback.png" : "HistogramSigned.png");
        // Bar 0 (x 1..8): in feedback mode nothing at all, else only its faint column.
        for (const int y : {20, 45, 55, 80})
        {
            // The rows lie on both sides of the middle at y 50. 45 and 55 are close enough to
            // catch a short bar left there, 20 and 80 a long one.
            const int red = image.getPixelAt(4, y).getRed();
            if (feedback)
                EXPECT_EQ(red, 0) << y;
            else
                EXPECT_NEAR(red, 26, 2) << y;
        }
        // Bar 1 at 0.9 rises from the middle: full colour at y 20, in feedback mode only its 4 px end.
        EXPECT_EQ(image.getPixelAt(14, 30).getRed(), feedback ? 0 : 255);
        // y 9 is just above the bar's top edge at y 10. The normal bar has ended there and the
        // faint column shows, while in feedback mode the end mark covers it.
        EXPECT_EQ(image.getPixelAt(14, 9).getRed(), feedback ? 255 : 26);
    }
}

// The mask is read with its prefix: 0x is hexadecimal, a leading 0 octal (017 is 15), anything
// else decimal, and text that is no number gives 0. Bits beyond the columns are dropped, so 0x1FF
// with 8 columns becomes 0xFF. Without "nb-column" a row has 24.
TEST(MatrixLine, ImagesMasksAndColumnCounts)
{
    const struct
    {
        const char* attributes;
        const char* error;
        uint32_t mask;
        int columns;
    } cases[] = {
        {"img-path=\"ROOTmtx_\" mask=\"0x0F\" nb-column=\"8\"", nullptr, 0x0Fu, 8},
        {"img-path=\"ROOTmtx_\" mask=\"0x1FF\" nb-column=\"8\"", nullptr, 0xFFu, 8},
        {"img-path=\"ROOTmtx_\" mask=\"017\"", nullptr, 017u, 24},
        {"img-path=\"ROOTmtx_\" mask=\"16777215\" nb-column=\"24\"", nullptr, 0xFFFFFFu, 24},
        {"img-path=\"ROOTmtx_\" mask=\"zz\" nb-column=\"4\"", nullptr, 0u, 4},
        {"img-path=\"ROOTmtx_\" mask=\"3\" nb-column=\"1\"", "a matrixline has 2 to 24 columns (\"nb-column\" 1)", 0, 0},
        {"img-path=\"ROOTmtx_\" mask=\"3\" nb-column=\"25\"", "a matrixline has 2 to 24 columns (\"nb-column\" 25)", 0, 0},
        {"img-path=\"ROOTnone_\" mask=\"3\"", "Can't find image ROOTnone_On.png for matrixline Row", 0, 0},
        {"img-path=\"ROOTmtx_\" img-off=\"ROOTgone.png\" mask=\"3\"", "Can't find image ROOTgone.png for matrixline Row", 0, 0},
    };
    for (const auto& c : cases)
    {
        BuiltWidgets w;
        // "img-path" is a prefix: "On.png" and "Off.png" are added to it, and "img-off" can name
        // another file in place of the second.
        w.mTree.WriteImage("mtx_On.png", 20, 20, juce::Colours::yellow);
        w.mTree.WriteImage("mtx_Off.png", 20, 20, juce::Colours::blue);
        std::string xml = "<matrixline title=\"Row\" x=\"0\" y=\"0\" w=\"180\" h=\"20\" param=\"7\" " +
                          std::string(c.attributes) + "/>";
        // A std::string can't be made from a null pointer, so rows without an error get an empty
        // text.
        std::string error = c.error != nullptr ? c.error : "";
        // The test tree's directory is known only at run time, so ROOT stands for it in the table.
        // The expected message needs the same replacement because it quotes the path.
        for (std::string* text : {&xml, &error})
            for (std::size_t at = text->find("ROOT"); at != std::string::npos; at = text->find("ROOT"))
                text->replace(at, 4, w.mTree.Root());
        SCOPED_TRACE(xml);
        const bool built = w.Build(xml);
        // Looked up before the result is judged, since a refused row must not leave a widget
        // either.
        auto* row = w.Get<MatrixLine>("Row");
        if (c.error != nullptr)
        {
            EXPECT_EQ(row, nullptr);
            EXPECT_TRUE(HasError(w, error)) << w.mBuilder.GetErrorText();
            continue;
        }
        ASSERT_TRUE(built) << w.mBuilder.GetErrorText();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetMask(), c.mask);
        EXPECT_EQ(row->GetColumns(), c.columns);
        // Shows that the prefix was turned into full paths for both states.
        EXPECT_EQ(row->GetStateImagePath("img-on"), w.mTree.Root() + "mtx_On.png");
        EXPECT_EQ(row->GetStateImagePath("img-off"), w.mTree.Root() + "mtx_Off.png");
    }
}

// The parameter's value is a set of bits: 5 is binary 101, so cells 0 and 2 show the "on" image.
// The mask 0x0F lets cells 0 to 3 be drawn; cells 4 to 7 stay transparent and not even show "off".
TEST(MatrixLine, OnlyTheMaskedCellsAreDrawn)
{
    BuiltWidgets w;
    w.mTree.WriteImage("mtx_On.png", 20, 20, juce::Colour(0xFFFFFF00u));
    w.mTree.WriteImage("mtx_Off.png", 20, 20, juce::Colour(0xFF0000FFu));
    // 8 columns on 180 px by 20: spacing (180 - 20) / 7; bits 0 and 2 set.
    w.mGenerator.mParams[7] = SolvaneTest::FakeParam(5.0f);
    ASSERT_TRUE(w.Build("<matrixline title=\"Row\" x=\"0\" y=\"0\" w=\"180\" h=\"20\" param=\"7\" img-path=\"" +
                        w.mTree.Root() + "mtx_\" mask=\"0x0F\" nb-column=\"8\"/>"))
        << w.mBuilder.GetErrorText();
    auto* row = w.Get<MatrixLine>("Row");
    ASSERT_NE(row, nullptr);
    const juce::Image image = row->createComponentSnapshot(row->getLocalBounds());
    SolvaneTest::SaveSnapshot(image, "MatrixLineMask.png");
    // The first cell starts at x 0 and the last ends at x 180, which leaves 160 px for seven gaps,
    // about 22.86 each.
    const float spacing = 160.0f / 7.0f;
    // 0 marks a cell where nothing may be drawn.
    const juce::uint32 expected[] = {0xFFFFFF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF0000FFu, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
    {
        // The cell's left edge is cut to a whole pixel and 10 added to reach its middle: cell 3
        // starts at 68.57 and is read at x 78.
        const juce::Colour pixel = image.getPixelAt(static_cast<int>(static_cast<float>(i) * spacing) + 10, 10);
        if (expected[i] != 0)
            EXPECT_EQ(pixel.getARGB(), expected[i]) << "cell " << i;
        else
            EXPECT_EQ(pixel.getAlpha(), 0) << "cell " << i;
    }
}

// The centres are in the grid's coordinates. The rows start at x 20 inside the grid and their
// cells are 20 px wide, so each centre gets the row's offset and half a cell on top of the
// spacing.
TEST(MatrixHighlight, ColumnCentresFromTheFirstRow)
{
    BuiltWidgets w;
    std::string xml = "<matrixhighlight title=\"Grid\" x=\"10\" y=\"10\" w=\"240\" h=\"60\" columns=\"5\" "
                      "color=\"0xFF404040\" hl-color=\"0xFFFFFFFF\">";
    // Row 2 is the exception with "mouse-to-parent" off; it still counts as a row of the grid.
    for (int r = 0; r < 3; ++r)
        xml += "<matrixline title=\"Row" + std::to_string(r) + "\" x=\"20\" y=\"" + std::to_string(20 * r) +
               "\" w=\"220\" h=\"20\" param=\"" + std::to_string(7 + r) + "\" nb-column=\"5\" mask=\"0x1F\"" +
               (r == 2 ? " mouse-to-parent=\"0\"" : "") + "/>";
    ASSERT_TRUE(w.Build(xml + "</matrixhighlight>")) << w.mBuilder.GetErrorText();
    auto* grid = w.Get<MatrixHighlight>("Grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetRowCount(), 3);
    // Spacing (220 - 20) / 4 = 50; centres 10 + 50 i + 20.
    EXPECT_EQ(grid->GetColumnCentres(), (std::vector<int>{30, 80, 130, 180, 230}));
    // Rows report to the grid unless they say otherwise.
    EXPECT_TRUE(w.Get<MatrixLine>("Row0")->HasListener(grid));
    // Row 2 is a child of the grid like the others, so being inside it is not enough to be
    // listened to.
    EXPECT_FALSE(w.Get<MatrixLine>("Row2")->HasListener(grid));
    EXPECT_FALSE(w.Get<MatrixLine>("Row2")->GetMouseToParent());
}

// Both ends must lie within 0 to 1, the start may not be above the stop, and the keyboard is found
// by its title, which has to be the selector's own title followed by "_Child".
TEST(RangeSelector, BuiltOrRefused)
{
    const struct
    {
        std::string attributes;
        std::string child;
        float start, stop;
        const char* error;
        // Counts the handle images loaded. Path2 on its own also gives 1: the list has no empty
        // place for the missing first image.
        std::size_t images;
    } cases[] = {
        {"", "Zone_Child", 0.2f, 0.8f, nullptr, 0},
        {"selector-img-path1=\"ROOTh1.png\"", "Zone_Child", 0.2f, 0.8f, nullptr, 1},
        {"selector-img-path2=\"ROOTh2.png\"", "Zone_Child", 0.2f, 0.8f, nullptr, 1},
        {"selector-img-path1=\"ROOTh1.png\" selector-img-path2=\"ROOTh2.png\"", "Zone_Child", 0.2f, 0.8f, nullptr, 2},
        {"", "Zone_Child", 0.8f, 0.2f, "Value param 41 is lower than value param 40", 0},
        {"", "Zone_Child", 0.2f, 1.5f, "Param Value should be normalized 1.500000", 0},
        {"", "Other", 0.2f, 0.8f, "Midi Zone should have a keyboard child name Zone_Child", 0},
    };
    for (const auto& c : cases)
    {
        BuiltWidgets w;
        w.mTree.WriteImage("h1.png", 8, 60, juce::Colours::red);
        w.mTree.WriteImage("h2.png", 8, 60, juce::Colours::green);
        // The document names its parameters, and the builder turns START and STOP into ids 40 and
        // 41. The error messages speak of the ids.
        w.mBuilder.mParamNames = {{"START", 40}, {"STOP", 41}};
        // The values are in place before Build because a bad pair has to be refused while the
        // widget is built.
        w.mGenerator.mParams[40] = SolvaneTest::FakeParam(c.start);
        w.mGenerator.mParams[41] = SolvaneTest::FakeParam(c.stop);
        std::string xml = "<rangeselector title=\"Zone\" x=\"20\" y=\"20\" w=\"300\" h=\"60\" param-id-start=\"START\" "
                          "param-id-stop=\"STOP\" " + c.attributes + "><smartcomponent title=\"" + c.child +
                          "\" x=\"0\" y=\"0\" w=\"300\" h=\"60\"/></rangeselector>";
        for (std::size_t at = xml.find("ROOT"); at != std::string::npos; at = xml.find("ROOT"))
            xml.replace(at, 4, w.mTree.Root());
        SCOPED_TRACE(xml);
        const bool built = w.Build(xml);
        // A refused row is judged by its message, and the checks on the finished selector are
        // skipped.
        if (c.error != nullptr)
        {
            EXPECT_TRUE(HasError(w, c.error)) << w.mBuilder.GetErrorText();
            continue;
        }
        ASSERT_TRUE(built) << w.mBuilder.GetErrorText();
        auto* zone = w.Get<RangeSelector>("Zone");
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->GetHandleImageCount(), c.images);
        EXPECT_NE(zone->GetKeyboard(), nullptr);
    }
    // A separate case without "param-id-stop": the attribute is required and has no default.
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"START", 40}};
    EXPECT_FALSE(w.Build("<rangeselector title=\"Zone\" x=\"0\" y=\"0\" w=\"300\" h=\"60\" param-id-start=\"START\"/>"));
    EXPECT_TRUE(HasError(w, "Attribute (param-id-stop) required not defined")) << w.mBuilder.GetErrorText();
}

TEST(RangeSelector, HandlesDrawnWithTheirImagesOrASign)
{
    // Start 0.2, stop 0.8 over a keyboard of 301 px: handles at x 60 and 240.
    const struct
    {
        const char* attributes;
        juce::uint32 startLeft, startRight, stopLeft, stopRight; // just left and right of each handle, at y 30
    } cases[] = {
        // Without images: a 1 px line in "selector-color" at each handle.
        {"", 0, 0, 0, 0},
        // Only path1: the start handle is its image (red, right of x), the stop handle a line.
        {"selector-img-path1=\"ROOTh1.png\"", 0, 0xFFFF0000u, 0, 0},
        // Only path2: the list's one entry is the start handle's image.
        {"selector-img-path2=\"ROOTh2.png\"", 0, 0xFF008000u, 0, 0},
        // Both: the stop image ends at the handle.
        {"selector-img-path1=\"ROOTh1.png\" selector-img-path2=\"ROOTh2.png\"", 0, 0xFFFF0000u, 0xFF008000u, 0},
    };
    // Each combination of images builds its own selector, since the images are chosen by the
    // document's attributes.
    for (const auto& c : cases)
    {
        BuiltWidgets w;
        w.mTree.WriteImage("h1.png", 8, 60, juce::Colour(0xFFFF0000u));
        w.mTree.WriteImage("h2.png", 8, 60, juce::Colour(0xFF008000u));
        w.mBuilder.mParamNames = {{"START", 40}, {"STOP", 41}};
        w.mGenerator.mParams[40] = SolvaneTest::FakeParam(0.2f);
        w.mGenerator.mParams[41] = SolvaneTest::FakeParam(0.8f);
        std::string xml = "<rangeselector title=\"Zone\" x=\"0\" y=\"0\" w=\"301\" h=\"60\" param-id-start=\"START\" "
                          "param-id-stop=\"STOP\" selector-color=\"0xFF00FFFF\" " + std::string(c.attributes) +
                          "><smartcomponent title=\"Zone_Child\" x=\"0\" y=\"0\" w=\"301\" h=\"60\" "
                          "bg-color=\"0xFF000000\"/></rangeselector>";
        for (std::size_t at = xml.find("ROOT"); at != std::string::npos; at = xml.find("ROOT"))
            xml.replace(at, 4, w.mTree.Root());
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(w.Build(xml)) << w.mBuilder.GetErrorText();
        auto* zone = w.Get<RangeSelector>("Zone");
        ASSERT_NE(zone, nullptr);
        // A handle's x is its value times the width less one: 0.2 x 300 = 60. The width of 301 is
        // what makes both positions whole numbers.
        EXPECT_EQ(zone->HandleX(0.2f), 60);
        EXPECT_EQ(zone->HandleX(0.8f), 240);
        const juce::Image image = zone->createComponentSnapshot(zone->getLocalBounds());
        // c refers to the element in the table itself, so the difference of the addresses is the
        // row's index and gives each picture its own name.
        SolvaneTest::SaveSnapshot(image, "RangeSelector" + std::to_string(&c - cases) + ".png");
        // Outside the zone the black keyboard is dimmed to grey; inside it stays black.
        EXPECT_NEAR(image.getPixelAt(20, 40).getRed(), 0x55 / 2, 3);
        // x 150 lies between the handles at 60 and 240.
        EXPECT_EQ(image.getPixelAt(150, 40).getARGB(), 0xFF000000u);
        // Tells a sign from an image by the selector's colour, which neither image contains. Row
        // 40 is below the triangle, so only the 1 px line can match there.
        const auto isSign = [&](int x) { return image.getPixelAt(x, 40).getARGB() == 0xFF00FFFFu; };
        // A zero in the table means that no image is expected on that side of the handle; the
        // images themselves are opaque, so their colours are never 0.
        const bool startImage = c.startRight != 0;
        const bool stopImage = c.stopLeft != 0;
        EXPECT_EQ(isSign(60), !startImage);
        EXPECT_EQ(isSign(240), !stopImage);
        if (startImage)
        {
            // The start image is 8 px wide and begins at the handle, so x 63 is inside it.
            EXPECT_EQ(image.getPixelAt(63, 40).getARGB(), c.startRight);
        }
        if (stopImage)
        {
            // The stop image ends at x 240, so x 236 is inside it.
            EXPECT_EQ(image.getPixelAt(236, 40).getARGB(), c.stopLeft);
        }
        else
        {
            // The sign's triangle: 14 px wide at the top.
            EXPECT_EQ(image.getPixelAt(235, 1).getARGB(), 0xFF00FFFFu);
        }
    }
}

// Each handle can be tied to a second parameter. When that one changes, the selector copies its
// value to the handle's parameter as one complete gesture and selects the handle: 42 drives the
// stop handle (41), 43 the start handle (40).
TEST(RangeSelector, HandlesFollowTheirSplitPoints)
{
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"START", 40}, {"STOP", 41}, {"SPLIT_HIGH", 42}, {"SPLIT_LOW", 43}};
    w.mGenerator.mParams[40] = SolvaneTest::FakeParam(0.2f);
    w.mGenerator.mParams[41] = SolvaneTest::FakeParam(0.8f);
    ASSERT_TRUE(w.Build("<rangeselector title=\"Zone\" x=\"0\" y=\"0\" w=\"301\" h=\"60\" param-id-start=\"START\" "
                        "param-id-stop=\"STOP\" split-param-stop=\"SPLIT_HIGH\" split-param-start=\"SPLIT_LOW\">"
                        "<smartcomponent title=\"Zone_Child\" x=\"0\" y=\"0\" w=\"301\" h=\"60\"/></rangeselector>"))
        << w.mBuilder.GetErrorText();
    auto* zone = w.Get<RangeSelector>("Zone");
    ASSERT_NE(zone, nullptr);
    // Leaves out whatever building recorded, so the comparisons below see the whole list of calls
    // for one update.
    w.mGenerator.Take();
    const struct
    {
        int32_t split;
        float value;
        int32_t moved;
        int selected;
    } cases[] = {{42, 0.6f, 41, RangeSelector::kStop}, {43, 0.3f, 40, RangeSelector::kStart}};
    for (const auto& c : cases)
    {
        // The value is changed in the generator first and announced afterwards, since the update
        // passes an id and no value.
        w.mGenerator.mParams[c.split].mValue = c.value;
        zone->UpdateViewFromModel(c.split);
        EXPECT_FLOAT_EQ(w.mGenerator.mParams[c.moved].mValue, c.value);
        EXPECT_EQ(zone->GetSelected(), c.selected);
        const std::string id = std::to_string(c.moved);
        char set[32];
        // %g writes the short form, "set 41 0.6 0", where more digits would show the float's
        // rounding. The final 0 is the notify flag.
        std::snprintf(set, sizeof(set), "set %s %g 0", id.c_str(), static_cast<double>(c.value));
        // The whole list is compared, so an extra write or a gesture on the other handle would
        // fail as well.
        EXPECT_EQ(w.mGenerator.Take(), (std::vector<std::string>{"begin " + id, set, "end " + id}));
    }
    // Another parameter moves no handle.
    zone->UpdateViewFromModel(40);
    // Announcing the start parameter itself must write nothing back, or a change of a handle would
    // cause another one.
    EXPECT_TRUE(w.mGenerator.Take().empty());
}
