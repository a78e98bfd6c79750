// The preset drop target built from a document: which drags it takes (one preset, from a
// preset source), what a drop announces and logs, the start-of-drag flash step by step, the
// drop groups around it, and a drag-only target that only reports.
#include "ButtonWidgetTestSupport.h"
#include "common/LogCapture.h"

#include "vezivarozedora/src/DeclarativeUI/DropComponentMouseGroup.h"
#include "vezivarozedora/src/PresetBrowser/DropPresetComponent.h"
#include "vezivarozedora/src/widgets/IPresetDragSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;

namespace
{
// A list the presets are dragged from: its selected rows, or a payload when one is given.
class FakeDragSource : public juce::Component, public IPresetDragSource
{
public:
    // A path comes back for exactly one entry. Two paths, none, or a single empty path give an
    // empty string, and the last case is how a preset without a path is played.
    std::string GetFirstDraggedPresetPath() const override { return mPaths.size() == 1 ? mPaths[0] : std::string(); }
    std::vector<PresetRow> GetSelectedPresets() override
    {
        // The rows are value-initialised and get nothing but their file path, so the target can
        // rely on no other field of a row here.
        std::vector<PresetRow> rows(mPaths.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].mFilePath = mPaths[i];
        return rows;
    }
    std::size_t CountSelectedEntries() const override { return mPaths.size(); }
    // Answers every query of the source, so a test changes what is being dragged by assigning it
    // between two calls.
    std::vector<std::string> mPaths;
};

// Every signal of a target, as it arrives.
struct Heard
{
    // One list shared by the target and its groups, so a comparison checks the order across
    // components too.
    std::vector<std::string> mEvents;
    // Scoped, so the handlers, which capture this, are disconnected when the object goes. Declared
    // after mEvents, the connections are also gone before the list they write to.
    std::vector<boost::signals2::scoped_connection> mConnections;

    // Signature has to be the signal's exact type, because the handle is a boost::any holding a
    // pointer to it and any_cast throws on any other type.
    template <typename Signature, typename Handler>
    void Listen(DeclarativeUI::SmartComponent& from, const std::string& name, Handler handler)
    {
        DeclarativeUI::SignalSlotRecord record;
        // A failed ASSERT returns from this function alone. The calling test runs on without that
        // connection, and the name in the message tells which signal was absent.
        ASSERT_TRUE(from.GetSignal(name, record)) << name;
        mConnections.emplace_back(
            boost::any_cast<boost::signals2::signal<Signature>*>(record.mHandle)->connect(handler));
    }
    void ListenAll(DeclarativeUI::SmartComponent& target)
    {
        Listen<void(const std::string&, int)>(target, "SlotToLoad", [this](const std::string& path, int slot) {
            mEvents.push_back("SlotToLoad " + path + " " + std::to_string(slot));
        });
        Listen<void(int)>(target, "DragEnteredOnDragOnly",
                          [this](int v) { mEvents.push_back("DragEnteredOnDragOnly " + std::to_string(v)); });
        Listen<void()>(target, "DragEnter", [this] { mEvents.push_back("DragEnter"); });
        Listen<void()>(target, "DragExit", [this] { mEvents.push_back("DragExit"); });
        Listen<void(int)>(target, "DragIsOver", [this](int v) { mEvents.push_back("DragIsOver " + std::to_string(v)); });
    }
    void ListenGroup(DeclarativeUI::SmartComponent& group, const std::string& label)
    {
        // The label is captured by value, since the handler outlives this call. It tells the two
        // groups apart in the shared list.
        Listen<void()>(group, "ItemDragEnterVoid", [this, label] { mEvents.push_back(label + " enter"); });
        Listen<void()>(group, "ItemDragExitVoid", [this, label] { mEvents.push_back(label + " exit"); });
    }
};

// Slot2 sits inside two nested groups and has both colours, Plain has neither a slot nor a colour,
// and OnlyDrag carries the drag-only attribute with an opaque drag colour.
const std::string kDocument =
    "<dropcomponentmousegroup title=\"Outer\" x=\"0\" y=\"0\" w=\"300\" h=\"100\">"
    "<dropcomponentmousegroup title=\"Inner\" x=\"0\" y=\"0\" w=\"300\" h=\"100\">"
    "<droppresetcomponent title=\"Slot2\" x=\"10\" y=\"10\" w=\"200\" h=\"30\" slot=\"2\" fg_drag_color=\"0xC03080C0\""
    " fg-color=\"0x10203040\"/>"
    "</dropcomponentmousegroup></dropcomponentmousegroup>"
    "<droppresetcomponent title=\"Plain\" x=\"10\" y=\"150\" w=\"200\" h=\"30\"/>"
    "<droppresetcomponent title=\"OnlyDrag\" x=\"10\" y=\"200\" w=\"200\" h=\"30\" drag_only=\"0\" fg_drag_color=\"0xFF3080C0\"/>";

// The default position is deliberately not the origin, because an exit at {0, 0} is treated
// differently from an exit anywhere else.
juce::DragAndDropTarget::SourceDetails Drag(juce::Component& source, juce::Point<int> at = {5, 5})
{
    return {juce::var("ROW_PRESET_DRAG"), &source, at};
}
}

TEST(DropPresetComponent, OnePresetDroppedAsksForItsSlotAndLogsIt)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ngui notice\n");
    SolvaneTest::BuiltWidgets w;
    ASSERT_TRUE(w.Build(kDocument)) << w.mBuilder.GetErrorText();
    DropPresetComponent& slot2 = *w.Get<DropPresetComponent>("Slot2");
    DropPresetComponent& plain = *w.Get<DropPresetComponent>("Plain");
    EXPECT_EQ(slot2.GetSlot(), 2);
    EXPECT_EQ(plain.GetSlot(), 0) << "without \"slot\"";
    EXPECT_FALSE(slot2.IsDragOnly());
    Heard heard;
    heard.ListenAll(slot2);
    heard.ListenGroup(*w.Get<DeclarativeUI::SmartComponent>("Outer"), "outer");
    heard.ListenGroup(*w.Get<DeclarativeUI::SmartComponent>("Inner"), "inner");

    FakeDragSource list;
    juce::Component stranger;
    // Not a preset source, or two presets: no highlight, no signal.
    list.mPaths = {"/p/A", "/p/B"};
    for (juce::Component* source : {static_cast<juce::Component*>(&stranger), static_cast<juce::Component*>(&list)})
    {
        // Enter and drop are called even after the refusal, so each handler has to check the
        // source for itself instead of relying on having been asked first.
        EXPECT_FALSE(slot2.isInterestedInDragSource(Drag(*source)));
        slot2.itemDragEnter(Drag(*source));
        slot2.itemDropped(Drag(*source));
    }
    EXPECT_TRUE(heard.mEvents.empty());
    EXPECT_EQ(slot2.GetCurrentColour().getARGB(), 0x00FFFFFFu);

    // One preset: enter (the groups once, even when it comes back), exit only at the origin.
    list.mPaths = {"/p/Brass 1"};
    slot2.itemDragEnter(Drag(list));
    EXPECT_EQ(slot2.GetCurrentColour().getARGB(), 0xC03080C0u);
    // An exit at (40, 3) restores the colour and emits the target's own signals, but the groups
    // hear nothing and still count the drag as inside.
    slot2.itemDragExit(Drag(list, {40, 3}));
    EXPECT_EQ(slot2.GetCurrentColour().getARGB(), 0x10203040u) << "back to its own fg-color";
    slot2.itemDragEnter(Drag(list));
    slot2.itemDropped(Drag(list));
    // Four events come from the first enter, two from the exit away from the origin, two from the
    // second enter, and one from the drop. The groups are missing from the second enter because
    // they were not told of an exit. The drop itself emits no DragExit.
    EXPECT_EQ(heard.mEvents, (std::vector<std::string>{"DragEnter", "DragIsOver 1", "inner enter", "outer enter", "DragExit",
                                                        "DragIsOver 0", "DragEnter", "DragIsOver 1",
                                                        "SlotToLoad /p/Brass 1 2"}));
    EXPECT_EQ(log.Count("gui", CLog::kNotice, "drop on slot 2 preset /p/Brass 1"), 1);
    heard.mEvents.clear();
    // At the origin the exit reaches the groups as well, the inner one before the outer one, in
    // the same order as the enter.
    slot2.itemDragExit(Drag(list, {0, 0}));
    EXPECT_EQ(heard.mEvents, (std::vector<std::string>{"DragExit", "DragIsOver 0", "inner exit", "outer exit"}));

    // A source with no path for its one preset: logged, nothing to load.
    heard.mEvents.clear();
    list.mPaths = {""};
    slot2.itemDropped(Drag(list));
    EXPECT_TRUE(heard.mEvents.empty());
    // The text is a common beginning of both log lines, so the earlier drop of Brass 1 counts
    // again: one line from then and one now with an empty path make 2.
    EXPECT_EQ(log.Count("gui", CLog::kNotice, "drop on slot 2 preset "), 2);
}

TEST(DropPresetComponent, TheFlashFadesInTenStepsAHundredMillisecondsApart)
{
    SolvaneTest::BuiltWidgets w;
    ASSERT_TRUE(w.Build(kDocument)) << w.mBuilder.GetErrorText();
    DropPresetComponent& slot2 = *w.Get<DropPresetComponent>("Slot2");
    slot2.StartFlash();
    EXPECT_TRUE(slot2.isTimerRunning());
    EXPECT_EQ(slot2.getTimerInterval(), DropPresetComponent::kFirstStepMs);
    std::vector<int> alphas, intervals;
    // The ticks are made by hand, so the test does not wait in real time. The limit on the number
    // of alphas ends the loop should the timer fail to stop.
    while (slot2.isTimerRunning())
    {
        slot2.timerCallback();
        alphas.push_back(slot2.GetCurrentColour().getAlpha());
        intervals.push_back(slot2.isTimerRunning() ? slot2.getTimerInterval() : 0);
        // With the alpha masked out the colour stays the same at every tick, so the fade changes
        // alpha and not red, green or blue.
        EXPECT_EQ(slot2.GetCurrentColour().withAlpha(juce::uint8(0)).getARGB(), 0x003080C0u);
        ASSERT_LT(alphas.size(), 20u);
    }
    // 0xC0 = 192 of the drag colour's alpha, at 10/10 down to 0/10; the tick after 0/10 ends it.
    EXPECT_EQ(alphas, (std::vector<int>{192, 173, 154, 134, 115, 96, 77, 58, 38, 19, 0, 0}));
    // Twelve ticks in all: eleven leave the timer at 100 ms and the twelfth stops it, recorded as
    // 0. The wait before the first tick, kFirstStepMs, was checked above and is not in this list.
    EXPECT_EQ(intervals, (std::vector<int>{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 0}));

    // A drag entering during a flash ends it and shows the whole drag colour.
    FakeDragSource list;
    list.mPaths = {"/p/A"};
    slot2.StartFlash();
    slot2.timerCallback();
    slot2.timerCallback();
    // Two ticks have brought the alpha from 192 to 173 (192 * 9/10 = 172.8), so a full 0xC0
    // afterwards shows that the enter replaced the faded colour.
    slot2.itemDragEnter(Drag(list));
    EXPECT_FALSE(slot2.isTimerRunning());
    EXPECT_EQ(slot2.GetCurrentColour().getARGB(), 0xC03080C0u);

    // Without "fg_drag_color" the flash paints nothing.
    DropPresetComponent& plain = *w.Get<DropPresetComponent>("Plain");
    plain.StartFlash();
    while (plain.isTimerRunning())
    {
        plain.timerCallback();
        EXPECT_EQ(plain.GetCurrentColour().getAlpha(), 0);
    }
}

TEST(DropPresetComponent, ADragOnlyTargetReportsDragsAndTakesNoDrop)
{
    SolvaneTest::BuiltWidgets w;
    ASSERT_TRUE(w.Build(kDocument)) << w.mBuilder.GetErrorText();
    DropPresetComponent& onlyDrag = *w.Get<DropPresetComponent>("OnlyDrag");
    EXPECT_TRUE(onlyDrag.IsDragOnly()) << "drag_only=\"0\" is there, so it counts";
    Heard heard;
    heard.ListenAll(onlyDrag);
    FakeDragSource list;
    list.mPaths = {"/p/A", "/p/B", "/p/C"};
    EXPECT_TRUE(onlyDrag.isInterestedInDragSource(Drag(list))) << "any number of presets";
    onlyDrag.StartFlash();
    // StartFlash returns without starting the timer on a drag-only target, although this one has a
    // drag colour.
    EXPECT_FALSE(onlyDrag.isTimerRunning());
    onlyDrag.itemDragEnter(Drag(list));
    onlyDrag.itemDropped(Drag(list));
    // One preset would be a valid drop elsewhere, so this second drop shows that the refusal comes
    // from the drag-only state and not from the count.
    list.mPaths = {"/p/A"};
    onlyDrag.itemDropped(Drag(list));
    // The enter adds DragEnteredOnDragOnly after the usual pair, and neither drop leaves an event.
    EXPECT_EQ(heard.mEvents, (std::vector<std::string>{"DragEnter", "DragIsOver 1", "DragEnteredOnDragOnly 1"}));
    EXPECT_EQ(onlyDrag.GetCurrentColour().getARGB(), 0x00FFFFFFu) << "never changes colour";
}
