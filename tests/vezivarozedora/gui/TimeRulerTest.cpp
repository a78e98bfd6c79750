// Time rulers, synced rulers, the graduation scale and the frequency axis, built from GUI
// documents by the builder: creation errors, zoom and scroll arithmetic, tick labels and levels.
#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "XTestPointer.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "vezivarozedora/src/widgets/GraduationComponent.h"
#include "vezivarozedora/src/widgets/LogFrequencyScale.h"
#include "vezivarozedora/src/widgets/SyncableTimeRuler.h"
#include "vezivarozedora/src/widgets/SyncedTimeRuler.h"
#include "vezivarozedora/src/widgets/SyncedTimeRulerControlled.h"
#include "vezivarozedora/src/widgets/TimeRuler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;

namespace
{
// Every "ZoomChanged" pair a ruler sends.
class ZoomRecorder
{
public:
    // Looks the signal up by name and checks its type before the cast, which throws if the handle
    // holds something else. The checks are non-fatal because googletest's ASSERT macros cannot be
    // used in a constructor.
    explicit ZoomRecorder(SmartComponent& ruler)
    {
        SignalSlotRecord record;
        EXPECT_TRUE(ruler.GetSignal("ZoomChanged", record));
        EXPECT_EQ(record.mType, e_void_double_double);
        // The slot keeps a pointer to this recorder, so the recorder must stay where it was built
        // for as long as the connection lives.
        mConnection = boost::any_cast<SignalOf<e_void_double_double>*>(record.mHandle)
                          ->connect(0, [this](double visible, double start) { mPairs.emplace_back(visible, start); });
    }
    // Visible share of the content first, start of the visible part second, both as fractions of
    // the full width, in order of arrival.
    std::vector<std::pair<double, double>> mPairs;

private:
    // Ends the connection when the recorder goes. Being declared after mPairs it is destroyed
    // first, so no pair can arrive for a list that is already gone.
    boost::signals2::scoped_connection mConnection;
};

// Returns the error without the document name in front, so the tables can hold the bare message. A
// document that builds against expectation gives "built", which matches no expected error and so
// fails with a readable text.
std::string BuildError(const std::string& components, std::map<std::string, int32_t> params = {})
{
    BuiltWidgets w;
    w.mBuilder.mParamNames = std::move(params);
    if (w.Build(components))
        return "built";
    return SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText());
}
}

TEST(TimeRulers, CreationErrors)
{
    struct Case
    {
        const char* element;
        const char* error;
    };
    const Case cases[] = {
        {R"(<timeruler title="R" x="0" y="0" w="400" h="40" ruler_height="20"/>)", "Time Ruler - undefined max time value"},
        {R"(<timeruler title="R" x="0" y="0" w="400" h="40" max_time="10"/>)", "Time Ruler - undefined ruler height"},
        {R"(<timeruler title="R" x="0" y="0" w="400" h="40" max_time="ten" ruler_height="20"/>)", "invalid stof argument"},
        {R"(<timeruler title="R" x="0" y="0" w="400" h="40" max_time="1e99" ruler_height="20"/>)",
         "stof argument out of range"},
        {R"(<timeruler title="R" x="0" y="0" w="400" h="40" max_time="10" ruler_height="20" max-zoom-factor="8" )"
         R"(min-time-interval="0.5"/>)",
         "TimeRuler 'R': max-zoom-factor and min-time-interval are mutually exclusive."},
        {R"(<syncedtimeruler title="S" x="0" y="0" w="400" h="40" length="64" resolution="16"/>)",
         "Time Ruler - undefined ruler height"},
        {R"(<syncedtimeruler title="S" x="0" y="0" w="400" h="40" ruler_height="20" resolution="16"/>)",
         "Synced Time Ruler - undefined length"},
        {R"(<syncedtimeruler title="S" x="0" y="0" w="400" h="40" ruler_height="20" length="64"/>)",
         "Synced Time Ruler - undefined resolution"},
        // Bound to a list without a resolution: refused, where its synced painting would divide by zero.
        {R"(<syncedtimeruler title="S" x="0" y="0" w="400" h="40" ruler_height="20" length="64">)"
         R"(<multiple_params param="Sync"/><multiple_params param="Rate"/></syncedtimeruler>)",
         "Synced Time Ruler 'S': resolution 0 is not usable (4 ticks per bar or more)."},
        {R"(<syncedtimeruler title="S" x="0" y="0" w="400" h="40" ruler_height="20" length="64" resolution="2"/>)",
         "Synced Time Ruler 'S': resolution 2 is not usable (4 ticks per bar or more)."},
        {R"(<graduation title="G" x="0" y="0" w="40" h="100" param="Sync" mapping-min="0"/>)",
         "Graduation component G: can't define mapping-type, mapping-min or mapping-max if param is defined."},
        {R"(<graduation title="G" x="0" y="0" w="40" h="100" style="upwards"/>)",
         "Graduation component G: unknown style 'upwards'."},
        // A step of nothing (or a billion steps) would keep the editor in the tick loop for good.
        {R"(<graduation title="G" x="0" y="0" w="40" h="100" graduation-step="0"/>)",
         "Graduation component G: graduation-step 0 gives no usable ticks over the range."},
        {R"(<graduation title="G" x="0" y="0" w="40" h="100" mapping-max="1000000000" graduation-step="1"/>)",
         "Graduation component G: graduation-step 1 gives no usable ticks over the range."},
    };
    // Both parameter names are known in each case, so the bound elements get past the name lookup
    // and fail for the reason in the table.
    for (const Case& c : cases)
        EXPECT_EQ(BuildError(c.element, {{"Sync", 3}, {"Rate", 4}}), c.error) << c.element;
}

TEST(TimeRulers, ZoomScrollAndSlots)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(R"(<smartcomponent title="Window" x="0" y="0" w="400" h="60">)"
                        R"(<timeruler title="R" x="0" y="0" w="400" h="40" max_time="10" ruler_height="20"/>)"
                        R"(</smartcomponent>)"))
        << w.mBuilder.GetErrorText();
    auto* ruler = w.Get<TimeRuler>("R");
    ASSERT_NE(ruler, nullptr);
    // Connected before the first zoom, so that the check for an empty list below covers the
    // \"NewZoom\" call.
    ZoomRecorder zoom(*ruler);
    EXPECT_EQ(ruler->GetBaseWidth(), 400);
    EXPECT_EQ(ruler->GetBandHeight(), 20);

    // "NewZoom" follows a pair without answering.
    BuiltWidgets::Slot<e_void_double_double>(*ruler, "NewZoom")(0.5, 0.25);
    // Half of the content visible means zoom 2 and a width of 2 x 400 = 800; a start of 0.25 puts
    // the left edge at -0.25 x 800 = -200.
    EXPECT_EQ(ruler->getWidth(), 800);
    EXPECT_EQ(ruler->getX(), -200);
    EXPECT_FLOAT_EQ(ruler->GetZoom(), 2.0f);
    // Silence matters where rulers are linked: a ruler that answered a pair with a pair of its own
    // could keep two of them calling each other.
    EXPECT_TRUE(zoom.mPairs.empty());

    // Scrolling clamps at both ends; the anchor moves by what was asked.
    ruler->ScrollBy(-1000);
    // The furthest left position is window width minus ruler width, 400 - 800 = -400; beyond it an
    // empty strip would show at the right.
    EXPECT_EQ(ruler->getX(), -400);
    ruler->ScrollBy(5000);
    EXPECT_EQ(ruler->getX(), 0);

    BuiltWidgets::Slot<e_void_double>(*ruler, "AutoZoom")(0.5);
    // The requested half is widened by 5 percent to 0.525 of the content, so the end of the range
    // does not touch the window edge.
    EXPECT_NEAR(ruler->GetZoom(), 1.0f / 0.525f, 1e-4);
    EXPECT_NEAR(ruler->GetZoom(), 1.905f, 1e-3);
    EXPECT_EQ(ruler->getX(), 0);
    // One pair in total: \"AutoZoom\" reports its result, while the two ScrollBy calls before it
    // sent nothing.
    ASSERT_EQ(zoom.mPairs.size(), 1u);
    EXPECT_NEAR(zoom.mPairs[0].first, 0.525, 1e-6);
    EXPECT_EQ(zoom.mPairs[0].second, 0.0);
    BuiltWidgets::Slot<e_void_double>(*ruler, "AutoZoom")(0.0);
    // A range of zero cannot be inverted into a zoom, so the ruler shows its whole length instead.
    EXPECT_FLOAT_EQ(ruler->GetZoom(), 1.0f);

    // The zoom stays within [1, maximum].
    ruler->ApplyZoomFactor(0.01f);
    EXPECT_FLOAT_EQ(ruler->GetZoom(), 1.0f);
    ruler->ApplyZoomFactor(1.0e6f);
    // 256 is the limit when the document gives neither max-zoom-factor nor min-time-interval.
    EXPECT_FLOAT_EQ(ruler->GetZoom(), 256.0f);
    EXPECT_EQ(ruler->getWidth(), 400 * 256);

    // A new window width becomes the new base at the same zoom.
    BuiltWidgets::Slot<e_void_double_double>(*ruler, "NewZoom")(0.25, 0.5);
    // Zoom 4 makes the ruler 1600 wide, and half of that lies left of the window.
    EXPECT_EQ(ruler->getX(), -800);
    w.Get<SmartComponent>("Window")->setSize(200, 60);
    EXPECT_EQ(ruler->GetBaseWidth(), 200);
    EXPECT_FLOAT_EQ(ruler->GetZoom(), 4.0f);
    // The zoom is kept and the width recomputed from the new base: 4 x 200 = 800.
    EXPECT_EQ(ruler->getWidth(), 800);
}

TEST(TimeRulers, AttributesLimitTheZoom)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build(
        R"(<timeruler title="A" x="0" y="0" w="400" h="40" max_time="10" ruler_height="20" default_zoom="0.5" )"
        R"(specific-zoom-levels="1, 2,5" display-mouse="0"/>)"
        R"(<timeruler title="B" x="0" y="50" w="400" h="40" max_time="10" ruler_height="20" min-time-interval="0.5" )"
        R"(default_zoom="4" specific-zoom-levels="1;2"/>)"
        R"(<timeruler title="C" x="0" y="100" w="400" h="40" max_time="10" ruler_height="20" max-zoom-factor="0"/>)"))
        << w.mBuilder.GetErrorText();
    auto* a = w.Get<TimeRuler>("A");
    auto* b = w.Get<TimeRuler>("B");
    auto* c = w.Get<TimeRuler>("C");
    // The document asks for 0.5, which is raised to the least zoom of 1.
    EXPECT_FLOAT_EQ(a->GetDefaultZoom(), 1.0f);
    EXPECT_EQ(a->GetZoomLevels(), (std::vector<float>{1.0f, 2.0f, 5.0f}));
    EXPECT_FALSE(a->GetDisplayMouse());
    EXPECT_EQ(a->GetMaxZoom(), 256);
    EXPECT_EQ(b->GetZoomLevels().size(), 10u) << "a list that is not one keeps the default levels";
    // The range divided by the shortest interval that may fill the window: 10 / 0.5 = 20.
    EXPECT_EQ(b->GetMaxZoom(), 20);
    EXPECT_FLOAT_EQ(b->GetZoom(), 4.0f);
    // A smaller range lowers the maximum below the zoom, which follows it.
    BuiltWidgets::Slot<e_void_int>(*b, "SetMaxValueInt")(1);
    // The interval of 0.5 still applies to the new range: 1 / 0.5 = 2.
    EXPECT_EQ(b->GetMaxZoom(), 2);
    EXPECT_FLOAT_EQ(b->GetZoom(), 2.0f);
    // A declared maximum of 0 still allows zoom 1 (and no zero-wide ruler).
    EXPECT_EQ(c->GetMaxZoom(), 1);
    EXPECT_EQ(c->getWidth(), 400);
}

TEST(TimeRulers, TickLabelsStepsAndZoomLevels)
{
    // Whole numbers stand alone, quarters take two decimals, and the other values here take three,
    // so 2.5 gives 2.50 but 0.1 gives 0.100.
    const std::pair<float, const char*> labels[] = {{2.0f, "2"}, {2.5f, "2.50"}, {0.125f, "0.125"},
                                                    {0.0f, "0"}, {10.75f, "10.75"}, {0.1f, "0.100"}};
    for (const auto& [t, text] : labels)
        EXPECT_EQ(TimeRuler::FormatTickLabel(t), text) << t;

    // Ascending order matters: the step is the first level whose ticks lie far enough apart, and
    // the major step is the level after it.
    const std::vector<float> defaults{0.125f, 0.25f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 100.0f, 500.0f, 1000.0f};
    // max_time 10 over 500 pixels with 60-pixel labels: step 1, major 5, labels on the fives only.
    TimeRuler::TickSteps steps = TimeRuler::ChooseTickSteps(defaults, 50.0f, 60);
    // At 50 pixels per unit a step of 0.5 would put ticks 25 pixels apart, which is too close; a
    // step of 1 gives 50.
    EXPECT_EQ(steps.mStep, 1.0f);
    EXPECT_EQ(steps.mMajor, 5.0f);
    // Labels 60 pixels wide do not fit between ticks 50 pixels apart, but they do between the
    // fives, which are 250 apart.
    EXPECT_TRUE(steps.mOnlyMajorLabels);
    steps = TimeRuler::ChooseTickSteps(defaults, 1000.0f, 60);
    // At 1000 pixels per unit even the finest level leaves 125 pixels between ticks, so each tick
    // has room for its label.
    EXPECT_EQ(steps.mStep, 0.125f);
    EXPECT_EQ(steps.mMajor, 0.25f);
    EXPECT_FALSE(steps.mOnlyMajorLabels);
    // No level is wide enough: 1 and 1; the last level is its own major step.
    steps = TimeRuler::ChooseTickSteps(defaults, 0.001f, 60);
    EXPECT_EQ(steps.mStep, 1.0f);
    EXPECT_EQ(steps.mMajor, 1.0f);
    steps = TimeRuler::ChooseTickSteps(defaults, 0.05f, 60);
    // 1000 x 0.05 gives 50 pixels and is accepted, while 500 would give only 25. No level follows,
    // so the major step equals the step.
    EXPECT_EQ(steps.mStep, 1000.0f);
    EXPECT_EQ(steps.mMajor, 1000.0f);

    // Starts with a value that is in none of the lists, so that a successful parse must replace
    // the content and a failed one must leave it.
    std::vector<float> levels{3.0f};
    EXPECT_TRUE(TimeRuler::ParseZoomLevels("1, 2, 5", levels));
    EXPECT_EQ(levels, (std::vector<float>{1.0f, 2.0f, 5.0f}));
    // A space may follow a comma but not precede it. Empty entries, a sign, a bare trailing point
    // and other separators are refused as well.
    for (const char* bad : {"1;2", "", "1,", ",1", "1.", "-1", "1, x", "1 ,2"})
    {
        // Filled again for each text, so an earlier failure cannot hide or cause a later one.
        levels = {3.0f};
        EXPECT_FALSE(TimeRuler::ParseZoomLevels(bad, levels)) << bad;
        EXPECT_EQ(levels, std::vector<float>{3.0f}) << bad;
    }
}

TEST(TimeRulers, SyncedLabelsLevelsAndAlphas)
{
    // Tick index, ticks per bar and the expected bar.beat.sixteenth text, each part counted from
    // 1.
    struct Label
    {
        int i;
        int r;
        const char* text;
    };
    // Tick 21 at 16 per bar: one full bar leaves 5, one full beat of 4 leaves 1, hence 2.2.2. Tick
    // 14 at 24: two beats of 6 leave 2, one step of two ticks, hence 1.3.2, while tick 13 falls
    // between such steps and gets no label.
    const Label labels[] = {{20, 16, "2.2"},  {21, 16, "2.2.2"}, {34, 32, "2.1.2"}, {0, 4, "1"},   {5, 4, "2.2"},
                            {7, 6, ""},       {6, 6, "2"},       {3, 8, ""},        {4, 8, "1.3"}, {13, 12, "2.1.2"},
                            {14, 24, "1.3.2"}, {13, 24, ""},     {5, 10, ""},       {0, 2, ""}};
    for (const Label& l : labels)
        EXPECT_EQ(SyncedTimeRuler::TickLabel(l.i, l.r), l.text) << l.i << " at " << l.r;

    // Levels: bar, beat, then by resolution; every resolution of the list and one outside it.
    EXPECT_EQ(SyncedTimeRuler::TickLevel(16, 16), 0);
    EXPECT_EQ(SyncedTimeRuler::TickLevel(4, 16), 1);
    EXPECT_EQ(SyncedTimeRuler::TickLevel(1, 8), 2);
    EXPECT_EQ(SyncedTimeRuler::TickLevel(1, 12), 3);
    EXPECT_EQ(SyncedTimeRuler::TickLevel(3, 16), 3);
    // With 24 ticks per bar the even ticks inside a beat rank above the odd ones, which is why
    // tick 2 gets level 3 and tick 1 level 4.
    EXPECT_EQ(SyncedTimeRuler::TickLevel(2, 24), 3);
    EXPECT_EQ(SyncedTimeRuler::TickLevel(1, 24), 4);
    EXPECT_EQ(SyncedTimeRuler::TickLevel(3, 32), 4);
    EXPECT_EQ(SyncedTimeRuler::TickLevel(1, 6), 1);
    EXPECT_EQ(SyncedTimeRuler::TickLevel(1, 10), 3) << "no division by zero off the list";
    // Finer levels are fainter: from about half of 255 for bar lines down to a fifth for the
    // finest ticks.
    const int alphas[] = {128, 102, 76, 64, 51};
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(SyncedTimeRuler::GridAlpha(level), alphas[level]) << level;

    // 400 pixels, 16 per bar over 4 bars, 20-pixel labels: bar numbers and bar marks only.
    using Levels = SyncedTimeRuler::Levels;
    EXPECT_EQ(SyncedTimeRuler::LabelLevelsFor(64, 16, 64.0f, 400, 20, 30), (Levels{true, false, false, false, false}));
    // A bar takes 100 pixels here, a beat 25 and a single tick 6.25, so only the bars have enough
    // room for marks.
    EXPECT_EQ(SyncedTimeRuler::MarkLevelsFor(64, 16, 400), (Levels{true, false, false, false, false}));
    // Wide enough for everything at 32 per bar over one bar.
    EXPECT_EQ(SyncedTimeRuler::LabelLevelsFor(32, 32, 32.0f, 4000, 20, 30), (Levels{true, true, false, true, true}));
    // Each tick has 125 pixels. Level 2 stays off in spite of the room, because no tick has that
    // level at this resolution.
    EXPECT_EQ(SyncedTimeRuler::MarkLevelsFor(32, 32, 4000), (Levels{true, true, false, true, true}));
    // Eighths: the odd ones are level 2.
    EXPECT_EQ(SyncedTimeRuler::LabelLevelsFor(8, 8, 8.0f, 1000, 20, 30), (Levels{true, true, true, false, false}));
    // Far too many bars: no bar labels at all.
    EXPECT_EQ(SyncedTimeRuler::LabelLevelsFor(4000, 4, 4000.0f, 400, 20, 30), Levels{});
}

// The same element yields three classes: a ruler of fixed resolution without parameters, one whose
// resolution follows a single param, and one that switches between plain and musical time when a
// multiple_params list is given.
TEST(TimeRulers, TheThreeSyncedKinds)
{
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"Division", 3}, {"Sync", 4}, {"Rate", 5}};
    // A parameter of 7 values is stored as index / 6, so 2/6 selects index 2.
    w.mGenerator.mParams[3] = SolvaneTest::FakeParam(2.0f / 6.0f, 7, 0.0, "Division");
    w.mGenerator.mParams[4] = SolvaneTest::FakeParam(0.0f, 2, 0.0, "Sync");
    w.mGenerator.mParams[5] = SolvaneTest::FakeParam(0.5f, 0, 0.0, "Rate");
    ASSERT_TRUE(
        w.Build(R"(<syncedtimeruler title="Fixed" x="0" y="0" w="400" h="40" ruler_height="20" length="64" resolution="16" )"
                R"(max-synced-zoom="abc"/>)"
                R"(<syncedtimeruler title="Division" x="0" y="50" w="400" h="40" ruler_height="20" length="64" param="Division"/>)"
                R"(<syncedtimeruler title="Syncable" x="0" y="100" w="400" h="40" ruler_height="20" length="16" resolution="4">)"
                R"(<multiple_params param="Sync"/><multiple_params param="Rate"/></syncedtimeruler>)"))
        << w.mBuilder.GetErrorText();
    auto* fixed = w.Get<SyncedTimeRuler>("Fixed");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->GetResolution(), 16);
    // With a fixed resolution the length is taken as the number of ticks itself, unlike in the
    // bound ruler below.
    EXPECT_FLOAT_EQ(fixed->GetMaxTime(), 64.0f);
    EXPECT_EQ(fixed->GetMaxZoom(), 1) << "text that is no number gives 0, kept at the least zoom";

    // Index 2 of the division: 16 ticks a bar over 64 thirty-seconds.
    auto* division = w.Get<SyncedTimeRulerControlled>("Division");
    ASSERT_NE(division, nullptr);
    EXPECT_EQ(division->GetResolution(), 16);
    // Here the length counts thirty-seconds: 64 x 16 / 32 = 32 ticks.
    EXPECT_FLOAT_EQ(division->GetMaxTime(), 32.0f);
    EXPECT_EQ(division->GetMaxZoom(), 32);
    w.mGenerator.mParams[3].mValue = 1.0f;
    // A changed parameter value has no effect until the ruler is told about it. 1.0 is index 6,
    // the last entry, with 4 ticks per bar.
    division->UpdateViewFromModel(3);
    EXPECT_EQ(division->GetResolution(), 4);
    // The same length at the coarser resolution: 64 x 4 / 32 = 8 ticks.
    EXPECT_FLOAT_EQ(division->GetMaxTime(), 8.0f);
    // An index outside the list is moved to its nearest end, 32 ticks at the front and 4 at the
    // back.
    EXPECT_EQ(SyncedTimeRulerControlled::ResolutionOfIndex(-3), 32);
    EXPECT_EQ(SyncedTimeRulerControlled::ResolutionOfIndex(9), 4);

    // The first parameter switches the syncable ruler; the others do nothing to it.
    auto* syncable = w.Get<SyncableTimeRuler>("Syncable");
    ASSERT_NE(syncable, nullptr);
    EXPECT_FALSE(syncable->IsSynced());
    w.mGenerator.mParams[4].mValue = 1.0f;
    // Sync is already on in the model at this point, so staying unsynced shows that a report for
    // another parameter does not make the ruler read it.
    syncable->UpdateViewFromModel(5);
    EXPECT_FALSE(syncable->IsSynced());
    syncable->UpdateViewFromModel(4);
    EXPECT_TRUE(syncable->IsSynced());
}

// Builds both kinds with equal size, range and colours and compares them pixel by pixel, so
// painting that differs between the two classes is noticed as long as the switch is off.
TEST(TimeRulers, PlainSyncablePaintsAsATimeRuler)
{
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"Sync", 4}};
    w.mGenerator.mParams[4] = SolvaneTest::FakeParam(0.0f, 2, 0.0, "Sync");
    ASSERT_TRUE(w.Build(R"(<syncedtimeruler title="S" x="0" y="0" w="400" h="40" ruler_height="20" length="16" )"
                        R"(resolution="4" bg-color="FF202020" fg-color="FFE0E0E0">)"
                        R"(<multiple_params param="Sync"/></syncedtimeruler>)"
                        R"(<timeruler title="T" x="0" y="50" w="400" h="40" ruler_height="20" max_time="16" )"
                        R"(bg-color="FF202020" fg-color="FFE0E0E0"/>)"))
        << w.mBuilder.GetErrorText();
    auto* syncable = w.Get<SyncableTimeRuler>("S");
    auto* plain = w.Get<TimeRuler>("T");
    // Paints into a fresh image of the component's own size, so the different positions of the
    // rulers in the document play no part.
    const auto picture = [](SmartComponent& c) {
        juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g(image);
        c.PaintBackground(g);
        return image;
    };
    const juce::Image a = picture(*syncable);
    const juce::Image b = picture(*plain);
    int differing = 0;
    // Counts bright pixels because two empty pictures would also be equal. The dark background is
    // far below 0.5 and the foreground far above it.
    int lit = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            differing += a.getPixelAt(x, y) != b.getPixelAt(x, y);
            lit += a.getPixelAt(x, y).getBrightness() > 0.5f;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, 20) << "ticks and labels were drawn";

    w.mGenerator.mParams[4].mValue = 1.0f;
    // Only the switch has changed since the first picture, so a difference from it comes from the
    // synced painting.
    syncable->UpdateViewFromModel(4);
    const juce::Image synced = picture(*syncable);
    differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += synced.getPixelAt(x, y) != a.getPixelAt(x, y);
    EXPECT_GT(differing, 0) << "musical time paints its own grid";
}

TEST(LogFrequencyScales, MapClampsToTheAxis)
{
    // The last two fields are the logarithm of the lowest frequency and the span in decades: from
    // 20 to 20000 Hz there are three.
    const LogFrequencyScale filter{20.0f, 20000.0f, std::log10(20.0f), 3.0f};
    // The middle of the axis is the geometric mean: 10^(1.30103 + 0.5 x 3) = 632.456 Hz. Positions
    // outside 0 to 1 stop at the ends, and one that is not a number gives the lowest frequency.
    const std::pair<float, float> cases[] = {{0.0f, 20.0f},   {1.0f, 20000.0f}, {0.5f, 632.456f},
                                             {-1.0f, 20.0f},  {2.0f, 20000.0f}, {std::nanf(""), 20.0f}};
    // The tolerance grows with the frequency, as the rounding error of a float power does.
    for (const auto& [x, f] : cases)
        EXPECT_NEAR(filter.Map(x), f, f * 1e-5f) << x;
    const LogFrequencyScale eq{10.0f, 30000.0f, 1.0f, 3.4771214f};
    EXPECT_NEAR(eq.Map(1.0f), 30000.0f, 1.0f);
}

TEST(Graduations, TicksFollowTheMapping)
{
    BuiltWidgets w;
    w.mBuilder.mParamNames = {{"Gain", 6}};
    w.mGenerator.mParams[6] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Gain");
    // Gives the parameter a linear range from -12 to 12, which the bound graduation has to take
    // over, since it may not define a mapping itself.
    w.mGenerator.mParams[6].mMapping = Velmora::MappingTools::MappingDescriptor(
        Velmora::MappingTools::CreatePotardMappingByName("linear"), -12.0f, 12.0f, -1, -1, false);
    ASSERT_TRUE(w.Build(
        R"(<graduation title="Up" x="0" y="0" w="40" h="100"/>)"
        R"(<graduation title="Down" x="50" y="0" w="40" h="100" style="top-to-bottom" mapping-min="1" mapping-max="0"/>)"
        R"(<graduation title="Wide" x="100" y="0" w="200" h="20" style="left-to-right" factor="100" padding="10"/>)"
        R"(<graduation title="Left" x="100" y="40" w="200" h="20" style="right-to-left" graduation-step="0.25" )"
        R"(min-distance="5"/>)"
        R"(<graduation title="Param" x="100" y="80" w="40" h="120" param="Gain" graduation-step="6"/>)"))
        << w.mBuilder.GetErrorText();
    using Ticks = std::vector<GraduationComponent::Tick>;
    // The first number of a tick is its pixel position along the scale, the second the value
    // shown. The size check is fatal so that the loop cannot index past the shorter list, but it
    // leaves only the lambda and the test goes on.
    const auto expect = [](const Ticks& actual, const Ticks& expected, const char* name) {
        ASSERT_EQ(actual.size(), expected.size()) << name;
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR(actual[i].first, expected[i].first, 1e-3) << name << " tick " << i;
            EXPECT_NEAR(actual[i].second, expected[i].second, 1e-4) << name << " tick " << i;
        }
    };
    // The ticks 10 pixels from the previous one are skipped.
    expect(w.Get<GraduationComponent>("Up")->GetTicks(), {{100, 0}, {80, 0.2f}, {60, 0.4f}, {40, 0.6f}, {20, 0.8f}, {0, 1}},
           "Up");
    // Downward values still end with the value at normalized 1 at the far end.
    expect(w.Get<GraduationComponent>("Down")->GetTicks(),
           {{0, 1}, {20, 0.8f}, {40, 0.6f}, {60, 0.4f}, {80, 0.2f}, {100, 0}}, "Down");
    // The factor relabels without moving; the padding is kept at both ends.
    expect(w.Get<GraduationComponent>("Wide")->GetTicks(),
           {{10, 0}, {28, 10}, {46, 20}, {64, 30}, {82, 40}, {100, 50}, {118, 60}, {136, 70}, {154, 80}, {172, 90},
            {190, 100}},
           "Wide");
    // Right to left puts value 0 at the full width of 200; each quarter moves 50 pixels towards 0,
    // well above the minimum distance of 5.
    expect(w.Get<GraduationComponent>("Left")->GetTicks(), {{200, 0}, {150, 0.25f}, {100, 0.5f}, {50, 0.75f}, {0, 1}},
           "Left");
    // The range of 24 over 120 pixels makes a step of 6 worth 30 pixels, and the lowest value sits
    // at the bottom.
    expect(w.Get<GraduationComponent>("Param")->GetTicks(), {{120, -12}, {90, -6}, {60, 0}, {30, 6}, {0, 12}}, "Param");

    // A resize moves the ticks with the new size.
    w.Get<GraduationComponent>("Up")->setSize(40, 200);
    // At 200 pixels a step of 0.1 is 20 pixels wide, so the values left out at height 100 come
    // back.
    expect(w.Get<GraduationComponent>("Up")->GetTicks(),
           {{200, 0}, {180, 0.1f}, {160, 0.2f}, {140, 0.3f}, {120, 0.4f}, {100, 0.5f}, {80, 0.6f}, {60, 0.7f}, {40, 0.8f},
            {20, 0.9f}, {0, 1}},
           "Up at 200");
}

namespace
{
// The ruler under the server's own pointer: drags through XTest as a user's hand would.
class TimeRulerWindow : public testing::Test
{
protected:
    // Builds two linked rulers and shows them in a real window. A skip or a fatal failure in here
    // keeps the test body from running, so the test may use the pointers without checking them.
    void SetUp() override
    {
        if (!SolvaneTest::XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own: ctest gives these one (SOLVANE_TEST_OWN_X=1)";
        mWidgets = std::make_unique<BuiltWidgets>();
        // Low in the root, so drags upwards stay on the screen. A second ruler of another width
        // follows the first through the document's connection, as a view under it would.
        mWidgets->mTree.Write(
            "Rulers_gui.xml",
            R"(<rootnode><components x="0" y="0" w="400" h="300">)"
            R"(<smartcomponent title="Follower Window" x="0" y="20" w="300" h="40">)"
            R"(<timeruler title="F" x="0" y="0" w="300" h="40" max_time="10" ruler_height="20"/></smartcomponent>)"
            R"(<smartcomponent title="Window" x="0" y="150" w="400" h="60">)"
            R"(<timeruler title="R" x="0" y="0" w="400" h="40" max_time="10" ruler_height="20" )"
            R"(bg-color="FF202020" fg-color="FFE0E0E0"/></smartcomponent></components>)"
            R"(<actions><connect title="follow" src="R" signal="ZoomChanged" dest="F" slot="NewZoom"/></actions>)"
            R"(</rootnode>)");
        // Uses the builder directly because the document carries an actions section next to its
        // components, and the link between the rulers is made there.
        ASSERT_TRUE(mWidgets->mBuilder.BuildUI(mWidgets->mTree.Root() + "Rulers_gui.xml", "", false))
            << mWidgets->mBuilder.GetErrorText();
        mRuler = mWidgets->Get<TimeRuler>("R");
        mFollower = mWidgets->Get<TimeRuler>("F");
        // Connected after the build, so only what the gestures cause is recorded.
        mZoom = std::make_unique<ZoomRecorder>(*mRuler);
        ASSERT_TRUE(mPointer.ShowWindow(mWidgets->mRoot));
    }
    // A point of the visible window (the ruler's parent) on the screen.
    juce::Point<int> Screen(int x, int y) const
    {
        // Measured from the window and not from the ruler, because the ruler itself moves and
        // grows during a gesture while the window stays in place.
        return mWidgets->Get<SmartComponent>("Window")->localPointToGlobal(juce::Point<int>(x, y));
    }
    // The content fraction under a window x.
    double FractionAt(int x) const { return static_cast<double>(x - mRuler->getX()) / mRuler->getWidth(); }

    SolvaneTest::XTestPointer mPointer;
    // Owns the root and thereby both rulers, so the two plain pointers below are valid only as
    // long as this lives.
    std::unique_ptr<BuiltWidgets> mWidgets;
    TimeRuler* mRuler = nullptr;
    TimeRuler* mFollower = nullptr;
    // Declared last, so it is destroyed first and lets go of the ruler's signal before the widgets
    // are deleted.
    std::unique_ptr<ZoomRecorder> mZoom;
};

// The follower shows the leader's visible range (to a pixel of its own width).
void ExpectSameRange(const TimeRuler& leader, const TimeRuler& follower)
{
    const auto start = [](const TimeRuler& r) { return -r.getX() / static_cast<double>(r.getWidth()); };
    const auto visible = [](const TimeRuler& r) { return r.GetBaseWidth() / static_cast<double>(r.getWidth()); };
    // Both rulers sit on whole pixels, so each start is rounded on its own; one pixel of the
    // follower is the closest agreement that can be asked for.
    EXPECT_NEAR(start(follower), start(leader), 1.0 / follower.getWidth() + 1e-6);
    EXPECT_NEAR(visible(follower), visible(leader), 1.0 / follower.GetBaseWidth());
}
}

TEST_F(TimeRulerWindow, VerticalDragsZoomAroundThePressAndSidewaysDragsScroll)
{
    // A first step smaller than half the band only re-emits the unchanged view.
    mPointer.MoveTo(Screen(100, 10));
    mPointer.Button(true);
    mPointer.MoveTo(Screen(100, 14));
    mPointer.Button(false);
    // The band is 20 pixels high, so a zoom needs a move of at least 10; this one is 4.
    EXPECT_FLOAT_EQ(mRuler->GetZoom(), 1.0f);
    ASSERT_FALSE(mZoom->mPairs.empty());
    EXPECT_EQ(mZoom->mPairs.back(), std::make_pair(1.0, 0.0));

    // 60 pixels down in steps of 10: the first starts the zoom, the others zoom by 1.1 each,
    // and the time under the press stays under it.
    mPointer.Pump(450);
    // Taken before the drag, as the content under window position 100 is the anchor that the zoom
    // must hold in place.
    const double pressed = FractionAt(100);
    mPointer.Drag(Screen(100, 10), 0, 60);
    // 1.1 to the fifth is about 1.611, which makes the ruler 644 pixels wide after cutting off the
    // fraction.
    EXPECT_NEAR(mRuler->GetZoom(), std::pow(1.1, 5), 1e-3);
    EXPECT_EQ(mRuler->getWidth(), static_cast<int>(400 * mRuler->GetZoom()));
    // The left edge is a whole pixel, so the anchor may slip by up to one pixel of the new width.
    EXPECT_NEAR(FractionAt(100), pressed, 1.0 / mRuler->getWidth());
    EXPECT_NEAR(mZoom->mPairs.back().first, 1.0 / mRuler->GetZoom(), 1e-6);
    EXPECT_NEAR(mZoom->mPairs.back().second, -mRuler->getX() / static_cast<double>(mRuler->getWidth()), 1e-9);
    ExpectSameRange(*mRuler, *mFollower);

    // Dragging up zooms out again, never below 1.
    mPointer.Pump(450);
    mPointer.Drag(Screen(100, 10), 0, -100);
    // The way up is longer than the way down was, so the zoom would fall below 1 without the
    // limit.
    EXPECT_FLOAT_EQ(mRuler->GetZoom(), 1.0f);
    mPointer.Pump(450);
    mPointer.Drag(Screen(300, 10), 0, 40);
    const float zoom = mRuler->GetZoom();
    // Fatal because scrolling needs a ruler wider than its window: at zoom 1 both ends are
    // position 0 and the checks below would prove nothing.
    ASSERT_GT(zoom, 1.2f);

    // Sideways: the content follows the pointer and stops at either end; the zoom stays.
    mPointer.Pump(450);
    const int before = mRuler->getX();
    mPointer.Drag(Screen(200, 10), -30, 0);
    // The move is 30 pixels unless the right end of the content arrives first; the larger of the
    // two positions covers both outcomes.
    EXPECT_EQ(mRuler->getX(), std::max(before - 30, 400 - mRuler->getWidth()));
    ExpectSameRange(*mRuler, *mFollower);
    mPointer.Pump(450);
    mPointer.Drag(Screen(390, 10), -380, 0);
    // The drag is longer than the hidden part of the ruler, so it has to stop with the right edges
    // aligned.
    EXPECT_EQ(mRuler->getX(), 400 - mRuler->getWidth());
    ExpectSameRange(*mRuler, *mFollower);
    mPointer.Pump(450);
    mPointer.Drag(Screen(10, 10), 380, 0);
    EXPECT_EQ(mRuler->getX(), 0);
    EXPECT_FLOAT_EQ(mRuler->GetZoom(), zoom);
    // Scrolling by hand also reports its position, with an unchanged visible share and, at the
    // left end, a start of 0.
    EXPECT_EQ(mZoom->mPairs.back(), std::make_pair(1.0 / zoom, 0.0));

    // A press below the band does nothing.
    mPointer.Pump(450);
    // Window height 30 is inside the 40-pixel ruler but below its 20-pixel band. The unchanged
    // count also rules out a repeat of the current view, which a press in the band would have
    // sent.
    const std::size_t sent = mZoom->mPairs.size();
    mPointer.Drag(Screen(200, 30), 0, 60);
    mPointer.Drag(Screen(200, 30), -100, 0);
    EXPECT_FLOAT_EQ(mRuler->GetZoom(), zoom);
    EXPECT_EQ(mRuler->getX(), 0);
    EXPECT_EQ(mZoom->mPairs.size(), sent);
}
