// The copy selector over a row of copy icons, the group dispatcher over labels and the group
// voice manager over combo boxes and buttons, each built from a small document over fake
// parameters. Clicks reach the actions through the widgets' own mouse-up path.
#include "InstrumentActionsSupport.h"

#include "common/LogCapture.h"
#include "vezivarozedora/src/DeclarativeUI/AttributeValue.h"
#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"
#include "vezivarozedora/src/actions/CopySelector.h"
#include "vezivarozedora/src/actions/GroupDispatcher.h"
#include "vezivarozedora/src/actions/GroupVoiceManager.h"
#include "vezivarozedora/src/graphics/AttributeTable.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/Combobox.h"
#include "vezivarozedora/src/widgets/CopyIcon.h"
#include "wrapperlib/src/Controller/UndoSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest::IA;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
// A left click released over the widget, as JUCE hands it to the widget.
void Click(DUI::SmartComponent* widget)
{
    // In a void helper a failed ASSERT leaves only this function, so the test that called it
    // carries on. A null widget therefore shows up as this failure, followed by whatever the
    // missing click causes.
    ASSERT_NE(widget, nullptr);
    const juce::Point<float> at(2.0f, 2.0f);
    // The widget is both the event component and the originator, so the position (2, 2) is in its
    // own coordinates. The last two arguments make it a single click that was not dragged.
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, widget, widget, juce::Time::getCurrentTime(),
                                 at, juce::Time::getCurrentTime(), 1, false);
    // The pointer is over the widget, as a real release would be.
    widget->SetForcedHover(true);
    // Called directly with no mouseDown before it, so whatever the tests observe comes from the
    // release alone.
    widget->mouseUp(event);
    widget->SetForcedHover(false);
}

// --- copy selector ---------------------------------------------------------------------------

constexpr int32_t kIndex = 10;
constexpr int32_t kSelected = 11; // 11..14
constexpr int32_t kFlags = 21;    // 21..24

// Fixture for the copy selector: one index parameter, four selected parameters and four flag
// parameters behind the icons c1 to c4. Icons count from 1, parameter offsets from 0, so icon 3
// goes with kSelected + 2 and kFlags + 2.
struct CopyRig : Rig
{
    CopyRig()
    {
        // Five values for four icons, because index 0 stands for no icon. Normalised, icon i is i
        // / 4: icon 2 is 0.5, icon 3 is 0.75 and icon 4 is 1.
        Param(kIndex, "Idx", 0.0f, 5);
        for (int i = 0; i < 4; ++i)
        {
            Param(kSelected + i, "Sel" + std::to_string(i + 1), 0.0f);
            Param(kFlags + i, "Flag" + std::to_string(i + 1), 0.0f);
        }
    }
    // The two signals go to different receivers, so the call log tells them apart: "q.Void()" is a
    // copy trigger and "r.Void()" a paste trigger. The attributes argument extends the selector
    // element, iconAttributes each of the icons.
    bool BuildSelector(const std::string& attributes, const std::string& iconAttributes = "")
    {
        std::string icons;
        std::string children;
        for (int i = 1; i <= 4; ++i)
        {
            icons += "<copyicon title=\"c" + std::to_string(i) + "\" index=\"" + std::to_string(i) + "\" x=\"" +
                     std::to_string(40 * i) + "\" y=\"40\" w=\"30\" h=\"30\" " + iconAttributes + "/>";
            children += "<component name=\"c" + std::to_string(i) + "\"/>";
        }
        // The order of this list carries meaning: the index first, then the N selected parameters,
        // then the N flags. For four icons that makes 1 + 2 * 4 = 9 entries.
        std::string params = "<multiple_params param=\"Idx\"/>";
        for (const char* prefix : {"Sel", "Flag"})
            for (int i = 1; i <= 4; ++i)
                params += std::string("<multiple_params param=\"") + prefix + std::to_string(i) + "\"/>";
        return Build("<copyselector title=\"cs\" nb-components=\"4\" transaction_name=\"Paste to @\" copy-text=\"C\" "
                     "copied-text=\"S\" paste-text=\"P\" " +
                         attributes + ">" + params + children + "</copyselector>"
                     "<connect title=\"k1\" src=\"cs\" signal=\"TrigCopy\" dest=\"q\" slot=\"Void\"/>"
                     "<connect title=\"k2\" src=\"cs\" signal=\"TrigPaste\" dest=\"r\" slot=\"Void\"/>",
                     icons);
    }
    // Null when the document was not built or the component is of another type. Captions, Flashing
    // and EndFlashes use the result directly, so they need a successful BuildSelector first.
    CopyIcon* Icon(int i) const { return dynamic_cast<CopyIcon*>(builder.GetComponent("c" + std::to_string(i))); }
    std::string Captions() const
    {
        std::string text;
        for (int i = 1; i <= 4; ++i)
            text += Icon(i)->GetText();
        return text;
    }
    // The flashing icons as "1" / "0".
    std::string Flashing() const
    {
        std::string text;
        for (int i = 1; i <= 4; ++i)
            text += Icon(i)->IsFlashing() ? "1" : "0";
        return text;
    }
    // Runs the flashes out by hand, without a timer. The limit of 80 ticks per icon keeps the test
    // from hanging should a flash never finish; such an icon would then still show up as "1" in
    // Flashing.
    void EndFlashes()
    {
        for (int i = 1; i <= 4; ++i)
            for (int step = 0; step < 80 && Icon(i)->IsFlashing(); ++step)
                Icon(i)->TickFlash();
    }
    // The test plays the receiver of the paste here: the selector keeps its transaction open until
    // this slot is called.
    bool PasteDone() { return CallSlot<DUI::e_void_void>(Action("cs"), "PasteDone"); }
};

// The writes expected for one selection, in order: the index, then one write for each selected
// parameter, changed or not. An index of 0.5 with {0, 1, 0, 0} gives "set 10 0.5 1", "set 11 0 1",
// "set 12 1 1", "set 13 0 1" and "set 14 0 1".
Calls SelectionWrites(double index, const std::vector<int>& selected)
{
    Calls writes{"set " + std::to_string(kIndex) + " " + Num(index) + " 1"};
    for (std::size_t i = 0; i < selected.size(); ++i)
        writes.push_back("set " + std::to_string(kSelected + static_cast<int>(i)) + " " + std::to_string(selected[i]) + " 1");
    return writes;
}
}

// Walks one full cycle: the first click picks the source, the second the destination, and
// "PasteDone" closes the transaction and returns the selector to copy mode.
TEST(CopySelector, CopyThenPasteIsOneTransaction)
{
    CopyRig rig;
    ASSERT_TRUE(rig.BuildSelector("")) << rig.Error();
    auto* selector = rig.As<CopySelector>("cs");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(rig.Captions(), "CCCC");
    // Both logs are emptied so that the checks below see only what the clicks cause, not what
    // building the document caused.
    rig.Writes();
    rig.Take();

    // Source: icon 2 (index 2 of five items is 0.5).
    Click(rig.Icon(2));
    EXPECT_EQ(rig.Writes(), SelectionWrites(0.5, {0, 1, 0, 0}));
    EXPECT_EQ(rig.Take(), Calls{"q.Void()"});
    EXPECT_EQ(selector->GetMode(), CopySelector::kPaste);
    EXPECT_EQ(rig.Captions(), "PSPP");
    EXPECT_EQ(rig.Flashing(), "0100");
    // The source icon is in paste mode as well, although its caption differs from the other three.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(rig.Icon(i)->GetMode(), CopyIcon::kPaste) << i;
    // Without this the source could still be flashing when the destination's flash is checked, and
    // "0001" would read "0101".
    rig.EndFlashes();

    // Destination: icon 4 opens the transaction named after it.
    Click(rig.Icon(4));
    EXPECT_EQ(rig.Writes(), SelectionWrites(1.0, {0, 0, 0, 1}));
    // The order matters: the transaction is begun before the paste signal goes out, so changes
    // made by the signal's receiver fall inside it.
    EXPECT_EQ(rig.Take(), (Calls{"begin Paste to 4 1", "r.Void()"}));
    EXPECT_TRUE(selector->IsTransactionOpen());

    ASSERT_TRUE(rig.PasteDone());
    // Signals and transaction calls are in one log and parameter writes in the other. The test
    // therefore does not fix whether the transaction ends before or after the clearing writes
    // checked below.
    EXPECT_EQ(rig.Take(), Calls{"end 0"});
    EXPECT_FALSE(selector->IsTransactionOpen());
    EXPECT_EQ(selector->GetMode(), CopySelector::kCopy);
    EXPECT_EQ(rig.Flashing(), "0001");
    // Back to the first index: every selected flag cleared.
    EXPECT_EQ(rig.Writes(), SelectionWrites(0.0, {0, 0, 0, 0}));
    EXPECT_EQ(rig.Captions(), "CCCC");
}

// A second destination before "PasteDone" joins the open transaction: no second one is begun,
// the open flag stays, and only "PasteDone" ends it.
TEST(CopySelector, SecondDestinationJoinsTheOpenTransaction)
{
    CopyRig rig;
    ASSERT_TRUE(rig.BuildSelector("")) << rig.Error();
    auto* selector = rig.As<CopySelector>("cs");
    ASSERT_NE(selector, nullptr);
    rig.Take();
    // The first click is the source; the two after it are both destinations, because the selector
    // stays in paste mode until "PasteDone".
    Click(rig.Icon(1));
    Click(rig.Icon(3));
    Click(rig.Icon(2));
    // The transaction keeps the name of the first destination, 3, although 2 is pasted onto as
    // well. Each destination still sends its own paste signal.
    EXPECT_EQ(rig.Take(), (Calls{"q.Void()", "begin Paste to 3 1", "r.Void()", "r.Void()"}));
    EXPECT_TRUE(selector->IsTransactionOpen());
    ASSERT_TRUE(rig.PasteDone());
    EXPECT_EQ(rig.Take(), Calls{"end 0"});
    // The slot call itself still succeeds when no transaction is open.
    ASSERT_TRUE(rig.PasteDone());
    EXPECT_EQ(rig.Take(), Calls{}) << "nothing open: nothing ended";
}

// Flags on icons 1 and 3: a paste onto 3 selects both and flashes both; the flags are read
// from the parameters whenever they change, also while idle.
TEST(CopySelector, FlaggedIconsPasteTogether)
{
    CopyRig rig;
    // With the reset off, "PasteDone" writes nothing, so the index and the selection of the last
    // destination can still be read afterwards.
    ASSERT_TRUE(rig.BuildSelector("reset-to-first-index=\"0\"")) << rig.Error();
    auto* selector = rig.As<CopySelector>("cs");
    ASSERT_NE(selector, nullptr);
    // Parameter offsets count from 0 and icons from 1: these two moves set the flags of icons 1
    // and 3.
    rig.Move("cs", kFlags + 0, 1.0f);
    rig.Move("cs", kFlags + 2, 1.0f);
    EXPECT_TRUE(selector->GetGroupFlag(1));
    EXPECT_FALSE(selector->GetGroupFlag(2));
    EXPECT_TRUE(selector->GetGroupFlag(3));
    // The source is an icon without a flag, so the group selected below can come only from the
    // destination.
    Click(rig.Icon(4));
    // Ends the flash of icon 4, so that "1010" below holds the two destinations alone.
    rig.EndFlashes();
    rig.Writes();
    Click(rig.Icon(3));
    // The index names only the clicked icon, 3 / 4 = 0.75. Icon 1 joins through its selected
    // parameter.
    EXPECT_EQ(rig.Writes(), SelectionWrites(0.75, {1, 0, 1, 0}));
    ASSERT_TRUE(rig.PasteDone());
    EXPECT_EQ(rig.Flashing(), "1010");
    // reset-to-first-index off: the selection stays on the destination.
    EXPECT_EQ(rig.Writes(), Calls{});
    EXPECT_EQ(selector->GetSource(), 3);

    // The flag of icon 1 dropped while idle: the next paste onto 3 is icon 3 alone.
    rig.Move("cs", kFlags + 0, 0.0f);
    // "PasteDone" brought the selector back to copy mode, so this click picks a new source. Its
    // writes are dropped on the next line and only those of the destination are compared.
    Click(rig.Icon(2));
    rig.Writes();
    Click(rig.Icon(3));
    EXPECT_EQ(rig.Writes(), SelectionWrites(0.75, {0, 0, 1, 0}));
}

// On the controller's real history: a copy, two destinations and "PasteDone" make one step
// with the copier's writes in it; an edit right after is a step of its own.
TEST(CopySelector, APasteIsOneStepOfTheRealUndoHistory)
{
    // A clock moved by hand: merging of neighbouring edits depends on time, and this keeps it
    // independent of how fast the test runs.
    int64_t now = 10'000'000'000;
    // The second function runs its argument at once instead of queueing it, so the effect of an
    // Undo can be checked right after the call.
    Velmora::WrapperLib::UndoSystem history{[&now] { return now; }, [](std::function<void()> fn) { fn(); }};
    int undone = 0; // changes taken back
    const auto change = [&](const std::string& name) {
        // The first lambda is the redo and the second the undo. Pushing runs neither, so the
        // counter stays at 0 until Undo is called and then equals the number of changes taken
        // back.
        history.PushLambda([&undone] { --undone; return true; }, [&undone] { ++undone; return true; }, name);
        now += 1'000'000;
    };
    CopyRig rig;
    TestPresets presets(&history);
    // Put in place before the document is built, so that the selector opens its transactions on
    // this history.
    rig.builder.mPresetManager = &presets;
    ASSERT_TRUE(rig.BuildSelector("")) << rig.Error();
    auto* selector = rig.As<CopySelector>("cs");
    ASSERT_NE(selector, nullptr);

    Click(rig.Icon(1));
    Click(rig.Icon(2));
    ASSERT_TRUE(history.IsTransactionOpen());
    change("paste a");
    Click(rig.Icon(4));
    change("paste b");
    ASSERT_TRUE(rig.PasteDone());
    EXPECT_FALSE(selector->IsTransactionOpen());
    // Two destinations and two changes make a single entry. Entries count from 1, and the name is
    // that of the first destination.
    ASSERT_EQ(history.GetHistorySize(), 1u);
    EXPECT_EQ(history.GetTransactionName(1), "Paste to 2");

    // Inside the merge window, yet its own step: the paste's transaction is closed.
    change("later edit");
    EXPECT_EQ(history.GetHistorySize(), 2u);
    history.Undo();
    EXPECT_EQ(undone, 1) << "the later edit alone was undone";
    history.Undo();
    // One from the later edit plus the two of the paste: 1 + 2 = 3.
    EXPECT_EQ(undone, 3) << "one undo takes back both changes of the paste";
}

TEST(CopySelector, CreationErrors)
{
    struct Case
    {
        const char* name;
        std::string components;
        std::string children;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"missing", "", "<component name=\"nope\"/>", "[Copy Selector] Component nope does not exist."},
        {"not an icon", "", "<component name=\"e0\"/>", "[Copy Selector] Component e0 is not an CopyIcon."},
    };
    for (const Case& c : cases)
    {
        CopyRig rig;
        rig.Param(kIndex, "Idx", 0.0f, 2);
        // With nb-components at 0 the expected parameter count is 1 + 2 * 0 = 1, which the single
        // "Idx" satisfies. The build thus gets past the count check and fails on the component,
        // which is what these cases are about.
        EXPECT_FALSE(rig.Build("<copyselector title=\"cs\" nb-components=\"0\" param=\"Idx\">" + c.children +
                               "</copyselector>",
                               c.components))
            << c.name;
        // Looks for the message inside the error text, so anything the builder puts around it does
        // not matter.
        EXPECT_NE(rig.Error().find(c.error), std::string::npos) << c.name << ": " << rig.Error();
    }
    // A parameter list that is not 1 + 2N long is refused rather than written out of range.
    CopyRig rig;
    // Here the count itself is wrong: four components need 1 + 2 * 4 = 9 parameters and one is
    // given.
    EXPECT_FALSE(rig.Build("<copyselector title=\"cs\" nb-components=\"4\" param=\"Idx\"/>"));
    EXPECT_NE(rig.Error().find("1 parameters given, 9 expected"), std::string::npos) << rig.Error();
}

// --- group dispatcher ------------------------------------------------------------------------

namespace
{
constexpr int32_t kItem = 30; // 30..33, five values each

// Fixture for the group dispatcher: four items, each with a parameter holding its group number,
// where 0 means no group.
struct GroupRig : Rig
{
    explicit GroupRig(const std::vector<int>& groups = {0, 0, 0, 0}, int items = 5)
    {
        // A group number becomes a normalised value by dividing by items - 1. With five values
        // group 3 is 3 / 4 = 0.75; with eight values group 5 is 5 / 7, which is how a test reaches
        // a number above 4.
        for (int i = 0; i < 4; ++i)
            Param(kItem + i, "Item" + std::to_string(i),
                  static_cast<float>(groups[static_cast<std::size_t>(i)]) / static_cast<float>(items - 1), items);
    }
    bool BuildDispatcher()
    {
        std::string nodes;
        for (int i = 0; i < 4; ++i)
            nodes += "<node name=\"n" + std::to_string(i) + "\" param=\"Item" + std::to_string(i) +
                     "\"><component name=\"e" + std::to_string(i) + "\"/></node>";
        // Two signals share each receiver: "r.Int" logs both GroupIsNonEmpty and SelectGroup, and
        // "q.Int" logs GroupIsEmpty. An "r.Int(0)" must be read from its context: a first member
        // of group 0 after a click, no group selected after a clear. GroupChanged has its own
        // form, "q.IntInt(item,group)".
        return Build("<group_dispatcher title=\"gd\">" + nodes + "</group_dispatcher>"
                     "<connect title=\"k1\" src=\"gd\" signal=\"GroupIsNonEmpty\" dest=\"r\" slot=\"Int\"/>"
                     "<connect title=\"k2\" src=\"gd\" signal=\"GroupIsEmpty\" dest=\"q\" slot=\"Int\"/>"
                     "<connect title=\"k3\" src=\"gd\" signal=\"SelectGroup\" dest=\"r\" slot=\"Int\"/>"
                     "<connect title=\"k4\" src=\"gd\" signal=\"GroupChanged\" dest=\"q\" slot=\"IntInt\"/>");
    }
    bool Int(const std::string& slot, int value) { return CallSlot<DUI::e_void_int>(Action("gd"), slot, value); }
    bool Void(const std::string& slot) { return CallSlot<DUI::e_void_void>(Action("gd"), slot); }
    DUI::SmartComponent* Item(int i) const { return builder.GetComponent("e" + std::to_string(i)); }
    // Reads the colour through the widget's attribute table, so nothing has to be painted for the
    // check.
    juce::uint32 Border(int i) const
    {
        DUI::SmartComponent* w = Item(i);
        return w->RegisterAttributes().GetAttribute("border-color").getter(*w).AsColour().getARGB();
    }
};
}

// Starts with item 1 alone in group 3 and the others in none. That gives one group that can become
// empty and three items that can fill another.
TEST(GroupDispatcher, ClicksMoveItemsInAndOutOfTheCurrentGroup)
{
    GroupRig rig({0, 3, 0, 0});
    ASSERT_TRUE(rig.BuildDispatcher()) << rig.Error();
    ASSERT_NE(rig.As<GroupDispatcher>("gd"), nullptr);
    ASSERT_TRUE(rig.Void("RefreshEmptyness"));
    // Exactly four signals, one per group 1..4.
    EXPECT_EQ(rig.Take(), (Calls{"q.Int(1)", "q.Int(2)", "r.Int(3)", "q.Int(4)"}));

    // Outside edit mode the item widgets are disabled: a click does nothing.
    ASSERT_TRUE(rig.Int("CurrentGroupNumberChanged", 2));
    // Drops earlier writes, so that the empty log below can only mean that the click wrote
    // nothing.
    rig.Writes();
    Click(rig.Item(0));
    EXPECT_EQ(rig.Writes(), Calls{});
    EXPECT_EQ(rig.Take(), Calls{});

    ASSERT_TRUE(rig.Int("EditModeChanged", 1));
    // The current group is sent again once edit mode is on; the click is tried only after both
    // slots have run.
    ASSERT_TRUE(rig.Int("CurrentGroupNumberChanged", 2));
    Click(rig.Item(0));
    // Group 2 of five values is 2 / 4 = 0.5. Only the clicked item is written.
    EXPECT_EQ(rig.Writes(), Calls{"set 30 0.5 1"});
    EXPECT_EQ(rig.Take(), Calls{"r.Int(2)"});
    // Again: back to group 0 (its first member is announced too), group 2 empty again.
    Click(rig.Item(0));
    // Clicking an item that is already in the current group takes it out again, so the same click
    // works as a toggle.
    EXPECT_EQ(rig.Writes(), Calls{"set 30 0 1"});
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(0)", "q.Int(2)"}));

    // Current group 1: item 1 leaves group 3, which it was alone in.
    ASSERT_TRUE(rig.Int("CurrentGroupNumberChanged", 1));
    Click(rig.Item(1));
    // The item goes from group 3 straight to group 1 in one write, 1 / 4 = 0.25, without passing
    // through group 0. The signals report the group it joined before the one it left empty.
    EXPECT_EQ(rig.Writes(), Calls{"set 31 0.25 1"});
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(1)", "q.Int(3)"}));
}

TEST(GroupDispatcher, ClearGroupEmptiesItThenSelectsNone)
{
    GroupRig rig({3, 1, 3, 0});
    ASSERT_TRUE(rig.BuildDispatcher()) << rig.Error();
    rig.Writes();
    rig.Take();
    ASSERT_TRUE(rig.Int("ClearGroupInt", 3));
    // Only the members of group 3 are written, in item order: items 0 and 2. Item 1 belongs to
    // another group and keeps its value.
    EXPECT_EQ(rig.Writes(), (Calls{"set 30 0 1", "set 32 0 1"}));
    // The empty signal comes first and the selection of group 0 last, so a listener hears that the
    // group is gone before the selection changes.
    EXPECT_EQ(rig.Take(), (Calls{"q.Int(3)", "r.Int(0)"}));

    // "ClearGroup" clears the current one.
    ASSERT_TRUE(rig.Int("CurrentGroupNumberChanged", 1));
    ASSERT_TRUE(rig.Void("ClearGroup"));
    EXPECT_EQ(rig.Writes(), Calls{"set 31 0 1"});
    EXPECT_EQ(rig.Take(), (Calls{"q.Int(1)", "r.Int(0)"}));

    // "RefreshGroup" reports an item's group; items outside the list say nothing.
    ASSERT_TRUE(rig.Int("RefreshGroup", 3));
    ASSERT_TRUE(rig.Int("RefreshGroup", 4));
    ASSERT_TRUE(rig.Int("RefreshGroup", -1));
    // The items are 0 to 3, so 4 and -1 lie just outside on either side. Their slot calls succeed,
    // yet only item 3, in group 0, is reported.
    EXPECT_EQ(rig.Take(), Calls{"q.IntInt(3,0)"});
}

// Group numbers outside 0..4 (an item parameter with more values, a clear of group 7) are
// logged and never counted, coloured or signalled.
TEST(GroupDispatcher, GroupsOutsideZeroToFourAreLoggedAndIgnored)
{
    // Started before the document is built, so that errors logged during the build are caught as
    // well.
    SolvaneTest::LogCapture log;
    GroupRig rig({5, 0, 0, 0}, 8);
    ASSERT_TRUE(rig.BuildDispatcher()) << rig.Error();
    auto* dispatcher = rig.As<GroupDispatcher>("gd");
    ASSERT_NE(dispatcher, nullptr);
    const juce::uint32 before = rig.Border(0);
    rig.Take();
    // With eight values 5 / 7 reads back as group 5, the first number past the palette.
    rig.Move("gd", kItem, 5.0f / 7.0f);
    EXPECT_EQ(rig.Border(0), before) << "no palette entry for group 5";
    // The change is still reported with its raw number, 5. After it groups 1 to 4 are all
    // announced as empty, because the other three items are in group 0, which has no announcement
    // here.
    EXPECT_EQ(rig.Take(), (Calls{"q.IntInt(0,5)", "q.Int(1)", "q.Int(2)", "q.Int(3)", "q.Int(4)"}));
    for (int g = 0; g < 5; ++g)
        EXPECT_LE(dispatcher->GetGroupCount(g), 0) << g;

    ASSERT_TRUE(rig.Int("ClearGroupInt", 7));
    ASSERT_TRUE(rig.Int("ClearGroupInt", -1));
    EXPECT_EQ(rig.Take(), Calls{});
    rig.Writes();
    EXPECT_EQ(rig.Writes(), Calls{});
    // A lower bound, not an exact count: the test does not pin how often one bad group number is
    // logged.
    EXPECT_GE(log.Count("gui", CLog::kError, "outside 0..4"), 3);
}

TEST(GroupDispatcher, BordersTakeThePaletteColourOfTheirGroup)
{
    GroupRig rig({1, 2, 3, 4});
    ASSERT_TRUE(rig.BuildDispatcher()) << rig.Error();
    // Indexed by group number; entry 0 is the grey of items without a group.
    const juce::uint32 palette[] = {0xFF5E5E62u, 0xFF28C897u, 0xFFEC9CF9u, 0xFF46C6F5u, 0xFFFF9187u};
    for (int i = 0; i < 4; ++i)
    {
        // Sends each parameter its present value again, so the dispatcher is told of it and
        // colours the border. The check does not rely on building having done so.
        rig.Move("gd", kItem + i, rig.generator.mParams[kItem + i].mValue);
        EXPECT_EQ(rig.Border(i), palette[i + 1]) << i;
    }
    // Group 0: grey, and white once edit mode is on and the widgets refreshed.
    rig.Move("gd", kItem, 0.0f);
    EXPECT_EQ(rig.Border(0), palette[0]);
    ASSERT_TRUE(rig.Int("EditModeChanged", 1));
    ASSERT_TRUE(rig.Int("CurrentGroupNumberChanged", 1));
    EXPECT_EQ(rig.Border(0), 0xFFFFFFFFu);
    EXPECT_TRUE(rig.Item(0)->isEnabled());
    EXPECT_EQ(rig.Border(1), palette[2]) << "grouped colours are left alone by a refresh";
    ASSERT_TRUE(rig.Int("EditModeChanged", 0));
    // Leaving edit mode takes effect at once: here no group number has to be sent after it for the
    // grey and the disabled state to return.
    EXPECT_EQ(rig.Border(0), palette[0]);
    EXPECT_FALSE(rig.Item(0)->isEnabled());
}

TEST(GroupDispatcher, CreationErrors)
{
    GroupRig rig;
    EXPECT_FALSE(rig.Build("<group_dispatcher title=\"gd\"><node name=\"n0\"/></group_dispatcher>"));
    EXPECT_NE(rig.Error().find("[Group Dispatcher] gd : The node n0 does not have a parameter "), std::string::npos)
        << rig.Error();
    // A second rig, so that the error text of the first build cannot satisfy the check on the
    // second.
    GroupRig other;
    EXPECT_FALSE(other.Build("<group_dispatcher title=\"gd\"><node name=\"n0\" param=\"Item0\">"
                             "<component name=\"zz\"/></node></group_dispatcher>"));
    EXPECT_NE(other.Error().find("[Group Dispatcher] gd : Child component zz of node n0 does not exist."),
              std::string::npos)
        << other.Error();
}

// --- group voice manager ---------------------------------------------------------------------

namespace
{
constexpr int32_t kEdited = 40;
constexpr int32_t kVoiceGroup = 41; // 41..44

// Two parameters per group, ids 2g and 2g + 1: a copy of a group applies the other group's pair.
class GroupWrapper : public Preset::IPresetParamWrapper
{
public:
    explicit GroupWrapper(Preset::IPresetManager* manager) : mManager(manager) {}
    // Records the id instead of touching the preset. The log then shows which parameters a group
    // copy wrote to, and in what order.
    void ApplyParamValue(PresetData&, uint32_t id) override { mApplied.push_back(id); }
    void StoreParamValue(PresetData&, uint32_t) override {}
    std::string GetParamDisplayName(uint32_t id) override { return "p" + std::to_string(id); }
    std::string GetParamName(uint32_t id) override { return "p" + std::to_string(id); }
    // Ids 2 and 3 give 1, ids 4 and 5 give 2: the integer division puts each pair of ids under one
    // group.
    int32_t GetParamChildIndex(uint32_t id) override { return static_cast<int32_t>(id / 2); }
    std::vector<uint32_t> GetParamIds(uint32_t) override { return {0, 1, 2, 3, 4, 5, 6, 7}; }
    std::vector<uint32_t> mApplied;

protected:
    Preset::IPresetManager* GetManager() const override { return mManager; }

private:
    // Not owned. It points at the rig's preset manager, which in turn owns this wrapper.
    Preset::IPresetManager* mManager;
};

// Fixture for the voice manager: four voices, each with a combo box g0 to g3 for its group and a
// button b0 to b3 for editing it. Groups are 0 to 3 in code and "1" to "4" on screen.
struct VoiceRig : Rig
{
    explicit VoiceRig(const std::vector<int>& groups = {0, 0, 2, 2})
    {
        Param(kEdited, "Edited", 0.0f, 4);
        for (int v = 0; v < 4; ++v)
        {
            // Four values, so group g is stored as g / 3: group 2 is 0.666667.
            SolvaneTest::FakeParam& p = Param(kVoiceGroup + v, "VG" + std::to_string(v),
                                 static_cast<float>(groups[static_cast<std::size_t>(v)]) / 3.0f, 4);
            p.mValueNames = {"1", "2", "3", "4"};
        }
        auto wrapper = std::make_unique<GroupWrapper>(&presets);
        // The pointer is taken before ownership moves to the preset manager, and is valid only as
        // long as that keeps the wrapper.
        mWrapper = wrapper.get();
        presets.SetPresetParamWrapper(std::move(wrapper));
    }
    bool BuildManager(const std::string& attributes, int rows = 4, int voices = 4)
    {
        std::string components;
        std::string children;
        for (int v = 0; v < 4; ++v)
            components += "<combobox title=\"g" + std::to_string(v) + "\" x=\"0\" y=\"" + std::to_string(20 * v) +
                          "\" w=\"60\" h=\"18\" param=\"VG" + std::to_string(v) + "\"/><button title=\"b" +
                          std::to_string(v) + "\" x=\"70\" y=\"" + std::to_string(20 * v) + "\" w=\"30\" h=\"18\"/>";
        // The modulo reuses existing widgets for rows past the fourth. A document with five rows
        // then fails for having too many children and not for an unknown component.
        for (int v = 0; v < rows; ++v)
            children += "<children group_component=\"g" + std::to_string(v % 4) + "\" edit_component=\"b" +
                        std::to_string(v % 4) + "\"/>";
        return Build("<groupvoicemanager title=\"gv\" nb-voices=\"" + std::to_string(voices) + "\" param=\"Edited\" " +
                         attributes + ">" + children + "</groupvoicemanager>"
                     "<connect title=\"k1\" src=\"gv\" signal=\"CurrentEditedGroupChanged\" dest=\"r\" slot=\"Int\"/>",
                     components);
    }
    Combobox* Box(int v) const { return dynamic_cast<Combobox*>(builder.GetComponent("g" + std::to_string(v))); }
    Button* Edit(int v) const { return dynamic_cast<Button*>(builder.GetComponent("b" + std::to_string(v))); }
    std::string Lit() const
    {
        std::string text;
        for (int v = 0; v < 4; ++v)
            text += Edit(v)->GetToggleState() ? "1" : "0";
        return text;
    }
    // The manager's menus are answered here: the items are kept, the choice is made later.
    void Seam()
    {
        // Call this after BuildManager, since it looks the manager up. The lambda keeps a pointer
        // to this rig, so the rig must stay in place while menus are opened.
        As<GroupVoiceManager>("gv")->SetMenuShower(
            [this](const juce::PopupMenu& menu, juce::Component* target, std::function<void(int)> done) {
                mItems.clear();
                for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                {
                    const juce::PopupMenu::Item& item = it.getItem();
                    // Writes an entry down by its kind: "---" for a separator, brackets around a
                    // header, and the text followed by its id for a choice.
                    mItems.push_back(item.isSeparator      ? std::string("---")
                                     : item.isSectionHeader ? "[" + item.text.toStdString() + "]"
                                                            : item.text.toStdString() + "(" + std::to_string(item.itemID) + ")");
                }
                mTarget = target;
                mDone = std::move(done);
            });
    }
    void Choose(int id)
    {
        ASSERT_TRUE(mDone);
        // The callback is moved out and the member cleared before it runs. A menu opened from
        // within it could then store its own callback without losing it, and one menu cannot be
        // answered twice.
        auto done = std::move(mDone);
        mDone = nullptr;
        done(id);
    }

    GroupWrapper* mWrapper = nullptr;
    std::vector<std::string> mItems;
    juce::Component* mTarget = nullptr;
    std::function<void(int)> mDone;
};
}

TEST(GroupVoiceManager, AssignMenuListsGroupsInUseAndANewOne)
{
    VoiceRig rig;
    ASSERT_TRUE(rig.BuildManager("")) << rig.Error();
    auto* manager = rig.As<GroupVoiceManager>("gv");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->ISmartComponentListener::GetName(), "gv_Listener");
    rig.Seam();
    // After loading, voice 0's group is under edit.
    EXPECT_EQ(manager->GetGroupUnderEdit(), 0);
    // Voices 0 and 1 are both in group 0, the one under edit, so both of their buttons are lit.
    EXPECT_EQ(rig.Lit(), "1100");
    EXPECT_EQ(rig.Take(), Calls{"r.Int(0)"});

    Click(rig.Box(1));
    EXPECT_EQ(rig.mTarget, rig.Box(1));
    // Item ids are the group number plus 1, because a popup menu returns 0 when it is dismissed.
    // Groups 0 and 2 appear as 1 and 3, and the new group takes 5, the first id past the four
    // groups.
    EXPECT_EQ(rig.mItems, (std::vector<std::string>{"[Assign To]", "G1(1)", "G3(3)", "---", "Create New group(5)"}));
    rig.Writes();
    rig.Choose(5);
    // Group 0 (under edit) copied into group 1, the lowest free one, before voice 1 moves there.
    EXPECT_EQ(rig.mWrapper->mApplied, (std::vector<uint32_t>{2, 3}));
    // Parameter 42 belongs to voice 1, and group 1 of four values is 1 / 3.
    EXPECT_EQ(rig.Writes(), Calls{"set 42 0.333333 1"});
    EXPECT_EQ(manager->GetGroupUnderEdit(), 1);
    EXPECT_EQ(rig.Lit(), "0100");
    EXPECT_EQ(rig.Take(), Calls{"r.Int(1)"});

    // An existing group: no copy.
    Click(rig.Box(0));
    // Forgets the ids of the earlier copy, so that an empty list after the choice proves there was
    // none this time.
    rig.mWrapper->mApplied.clear();
    rig.Choose(3);
    EXPECT_TRUE(rig.mWrapper->mApplied.empty());
    EXPECT_EQ(manager->GetGroupUnderEdit(), 2);
    // Item 3 is group 2, where voice 0 joins voices 2 and 3. Voice 1 stays in group 1 and its
    // button goes dark.
    EXPECT_EQ(rig.Lit(), "1011");
    // Dismissed: nothing.
    Click(rig.Box(0));
    rig.Take();
    rig.Choose(0);
    EXPECT_EQ(rig.Take(), Calls{});
}

TEST(GroupVoiceManager, MenuTextsAndEditButtons)
{
    // All four groups in use: no new group; the prefix as given.
    VoiceRig rig({0, 1, 2, 3});
    ASSERT_TRUE(rig.BuildManager("group-prefix=\"Layer \"")) << rig.Error();
    rig.Seam();
    Click(rig.Box(2));
    // With no free group the separator goes too, not just the last entry. Numbers shown to the
    // user start at 1.
    EXPECT_EQ(rig.mItems,
              (std::vector<std::string>{"[Assign To]", "Layer 1(1)", "Layer 2(2)", "Layer 3(3)", "Layer 4(4)"}));

    // Voice 2's edit button in group 2 lights the voices of group 2.
    VoiceRig edit;
    ASSERT_TRUE(edit.BuildManager("")) << edit.Error();
    edit.Take();
    Click(edit.Edit(2));
    EXPECT_EQ(edit.As<GroupVoiceManager>("gv")->GetGroupUnderEdit(), 2);
    EXPECT_EQ(edit.Lit(), "0011");
    EXPECT_EQ(edit.Take(), Calls{"r.Int(2)"});
    // The group-under-edit parameter moved from outside.
    edit.Move("gv", kEdited, 0.0f);
    // Only the parameter moved and no button was clicked, yet the lights follow to the voices of
    // group 0.
    EXPECT_EQ(edit.Lit(), "1100");
}

TEST(GroupVoiceManager, BadSelectionsReadAsGroupZero)
{
    SolvaneTest::LogCapture log;
    VoiceRig rig;
    ASSERT_TRUE(rig.BuildManager("")) << rig.Error();
    auto* manager = rig.As<GroupVoiceManager>("gv");
    // Puts the selection past the four groups directly on the combo box, without a click or a
    // menu.
    rig.Box(2)->SetDisplayValue(7);
    EXPECT_EQ(manager->GetVoiceGroupIdx(2), 0);
    EXPECT_EQ(log.Count("parameters", CLog::kError,
                        "GroupVoiceManager : Invalid Value for GroupID recorded for combobox g2 : 7"),
              1);
    // Voices are 0 to 3, so 4 is the first index out of range. It too falls back to group 0 and is
    // logged once.
    EXPECT_EQ(manager->GetVoiceGroupIdx(4), 0);
    EXPECT_EQ(log.Count("parameters", CLog::kError, "GroupVoiceManager : Invalid Voice Idx : 4"), 1);
    // The edit buttons compare the boxes' selections as they stand: 7 is not group 0.
    Click(rig.Edit(0));
    EXPECT_EQ(manager->GetGroupUnderEdit(), 0);
    // Voice 2 stays dark although GetVoiceGroupIdx reads it as group 0. Had the buttons used that
    // fallback, this would be "1110".
    EXPECT_EQ(rig.Lit(), "1100");
}

TEST(GroupVoiceManager, CreationErrors)
{
    struct Case
    {
        const char* name;
        std::string element;
        std::string error;
    };
    // The opening tag shared by the cases with children; each case adds its child and the closing
    // tag. The first case writes its own tag because it leaves out nb-voices.
    const std::string head = "<groupvoicemanager title=\"gv\" nb-voices=\"4\" param=\"Edited\">";
    const std::vector<Case> cases = {
        {"no count", "<groupvoicemanager title=\"gv\" param=\"Edited\"/>", "Attribute (nb-voices) required not defined"},
        {"no group", head + "<children edit_component=\"b0\"/></groupvoicemanager>",
         "Attribute (group_component) required not defined"},
        {"unknown", head + "<children group_component=\"zz\" edit_component=\"b0\"/></groupvoicemanager>",
         "Child component zz not found for GroupVoiceManager gv"},
        {"not a combo box", head + "<children group_component=\"b0\" edit_component=\"b0\"/></groupvoicemanager>",
         "Child component b0 should be a combobox for GroupVoiceManager gv"},
        {"not a button", head + "<children group_component=\"g0\" edit_component=\"g1\"/></groupvoicemanager>",
         "Child component g1 should be a button for GroupVoiceManager gv"},
    };
    for (const Case& c : cases)
    {
        // A rig per case, so that an error left by one case cannot pass for the next.
        VoiceRig rig;
        std::string components;
        for (int v = 0; v < 2; ++v)
            components += "<combobox title=\"g" + std::to_string(v) + "\" x=\"0\" y=\"0\" w=\"60\" h=\"18\" param=\"VG" +
                          std::to_string(v) + "\"/><button title=\"b" + std::to_string(v) +
                          "\" x=\"70\" y=\"0\" w=\"30\" h=\"18\"/>";
        EXPECT_FALSE(rig.Build(c.element, components)) << c.name;
        EXPECT_NE(rig.Error().find(c.error), std::string::npos) << c.name << ": " << rig.Error();
    }
    VoiceRig rig;
    // Five rows against four voices. The message names the manager by its listener name,
    // "gv_Listener", and not by its title.
    EXPECT_FALSE(rig.BuildManager("", 5, 4));
    EXPECT_NE(rig.Error().find("Too many children [5] for component gv_Listener[Max=4]"), std::string::npos)
        << rig.Error();
}

// --- snapshots -------------------------------------------------------------------------------

namespace
{
juce::Image Snapshot(DUI::SmartComponent& root, const std::string& file)
{
    // Painted off screen at scale 1, so one pixel of the image is one unit of the layout and tests
    // can sample it with widget coordinates.
    const juce::Image image = root.createComponentSnapshot(root.getLocalBounds(), true, 1.0f);
    juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(file);
    // A JUCE file stream continues at the end of an existing file, so without this a second run
    // would append its picture to the old one.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return image;
}

// Compares red, green and blue separately, each less than 24 apart, which leaves room for blending
// at edges. Alpha is not compared.
bool Near(juce::Colour a, juce::uint32 b)
{
    const juce::Colour c(b);
    return std::abs(a.getRed() - c.getRed()) < 24 && std::abs(a.getGreen() - c.getGreen()) < 24 &&
           std::abs(a.getBlue() - c.getBlue()) < 24;
}
}

// Edit mode with items in groups 1, 2, 3 and none: each label framed in its group's colour, the
// ungrouped one in white ("GroupDispatcherEditMode.png" beside the suite's working folder).
TEST(CopyAndGroupSnapshot, EditModeBordersAndIconsMidCopy)
{
    GroupRig rig({1, 2, 3, 0});
    // A dark ground, so that the white frame of edit mode shows.
    std::string labels = "<label title=\"ground\" x=\"0\" y=\"0\" w=\"400\" h=\"200\" bg-color=\"FF101010\"/>";
    std::string nodes;
    for (int i = 0; i < 4; ++i)
    {
        labels += "<label title=\"L" + std::to_string(i) + "\" x=\"" + std::to_string(20 + 90 * i) +
                  "\" y=\"40\" w=\"70\" h=\"50\" bg-color=\"FF202020\" border=\"1\" border-thickness=\"4\" "
                  "border-color=\"FF000000\" text=\"Item " + std::to_string(i) + "\" text-color=\"FFFFFFFF\"/>";
        nodes += "<node name=\"n" + std::to_string(i) + "\" param=\"Item" + std::to_string(i) +
                 "\"><component name=\"L" + std::to_string(i) + "\"/></node>";
    }
    ASSERT_TRUE(rig.Build("<group_dispatcher title=\"gd\">" + nodes + "</group_dispatcher>", labels)) << rig.Error();
    ASSERT_TRUE(rig.Int("EditModeChanged", 1));
    ASSERT_TRUE(rig.Int("CurrentGroupNumberChanged", 1));
    // Sends every item's present value again with edit mode already on, so that each frame is
    // coloured before the picture is taken.
    for (int i = 0; i < 4; ++i)
        rig.Move("gd", kItem + i, rig.generator.mParams[kItem + i].mValue);
    // The snapshot covers the root's local bounds, so the size must be set first. It must also
    // span the last label, which ends at 20 + 90 * 3 + 70 = 360.
    rig.root.setSize(400, 200);
    const juce::Image groups = Snapshot(rig.root, "GroupDispatcherEditMode.png");
    // Palette colours of groups 1, 2 and 3, then white: the last item has no group, and edit mode
    // shows that in white instead of grey.
    const juce::uint32 expected[] = {0xFF28C897u, 0xFFEC9CF9u, 0xFF46C6F5u, 0xFFFFFFFFu};
    for (int i = 0; i < 4; ++i)
    {
        // The middle of the label's left edge, just inside.
        const juce::Colour edge = groups.getPixelAt(20 + 90 * i + 1, 65);
        // One pixel in from the left lies within the frame, which is 4 thick. Height 65 is the
        // middle of a label running from 40 to 90.
        EXPECT_TRUE(Near(edge, expected[i])) << i << ": " << edge.toDisplayString(true);
        // Half the width across and 5 below the top, just past the 4 of the frame. This shows that
        // the colour is a border and does not fill the label.
        EXPECT_TRUE(Near(groups.getPixelAt(20 + 90 * i + 35, 45), 0xFF202020u)) << i << ": the fill inside";
    }

    // Icon 2 chosen as the source: the others wait for a destination, captions "P", the source "S".
    CopyRig copy;
    ASSERT_TRUE(copy.BuildSelector("", "default-color=\"FFE0E0E0\" selected-color=\"FFFFD040\" active-color=\"FFFFFFFF\" "
                                       "default-circle-color=\"FF404850\" active-circle-color=\"FF30A0FF\""))
        << copy.Error();
    Click(copy.Icon(2));
    // Twelve ticks stop part of the way through the flash, where the source icon still looks
    // different from the waiting ones.
    for (int step = 0; step < 12; ++step)
        copy.Icon(2)->TickFlash();
    copy.root.setSize(400, 200);
    // Icon i starts at x = 40 * i and y = 40 and is 30 square. The points compared below, (84, 55)
    // and (124, 55), therefore lie at the same place within icons 2 and 3, so only their state can
    // make them differ.
    const juce::Image icons = Snapshot(copy.root, "CopySelectorMidCopy.png");
    EXPECT_EQ(copy.Captions(), "PSPP");
    // Mid-flash the source is drawn apart from the waiting ones.
    EXPECT_NE(icons.getPixelAt(80 + 4, 55), icons.getPixelAt(120 + 4, 55));
}
