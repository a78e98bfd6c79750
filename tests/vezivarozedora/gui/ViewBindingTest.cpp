// Widgets bound to parameters: notify flags, the active binding, the parameter slots the GUI
// document wires by name, id routing, and the checks widgets make on item-list parameters.
#include "vezivarozedora/src/DeclarativeUI/BuildParamListDescription.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include "ParamControllerFakes.h"
#include "common/LogCapture.h"
#include "vezivarozedora/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::FakeGenerator;
using SolvaneTest::LogCapture;
using SolvaneTest::MessageOf;

namespace
{
// A widget that is its own parameter view; refreshes are noted with the generator's calls.
class BoundWidget : public SmartComponent, public IViewControlled
{
public:
    // SmartComponent is the first base, so it is already constructed when IViewControlled receives
    // this as the owner. Swapping the bases would hand the binding code an owner whose constructor
    // has not yet run.
    BoundWidget(FakeGenerator& generator, const std::vector<int32_t>& ids, const std::string& name = "knob")
        : SmartComponent(name), IViewControlled(&generator, ids, this), mGenerator(generator)
    {
    }
    // Refreshes go into the same list as the generator's own calls, so a test can compare the
    // order of refreshes against writes and rebinds in one expectation.
    void UpdateViewFromModel(int32_t id) override { mGenerator.Note("update", id, ""); }

private:
    // Held by reference, so the generator has to outlive the widget. The tests get this by
    // declaring the generator first.
    FakeGenerator& mGenerator;
};

// Binds parameters through named roles rather than plain ids. Refreshes are dropped here because
// the role tests look only at ids, positions and error texts; the component name "editor" is what
// those texts show.
class RoleWidget : public SmartComponent, public IViewControlledWithParamList
{
public:
    RoleWidget(FakeGenerator& generator, ParamListDescription description)
        : SmartComponent("editor"), IViewControlledWithParamList(&generator, this, std::move(description))
    {
    }
    void UpdateViewFromModel(int32_t) override {}
};

// Notify flags in binding order, so position i matches position i of Ids.
std::vector<bool> Flags(const IViewControlled& view)
{
    std::vector<bool> flags;
    for (const ParamBinding& binding : view.GetBindings())
        flags.push_back(binding.mNotify);
    return flags;
}

std::vector<int32_t> Ids(const IViewControlled& view)
{
    std::vector<int32_t> ids;
    for (const ParamBinding& binding : view.GetBindings())
        ids.push_back(binding.mParamId);
    return ids;
}

// Fires a slot the way the GUI document does, by its name. K has to be given by the caller because
// the record holds the slot in a boost::any, which only gives it back as the exact type stored.
// The arguments must therefore suit SlotOf<K>.
template <SignalType K, typename... Args>
void Trigger(SmartComponent& widget, const std::string& name, Args... args)
{
    SignalSlotRecord record;
    ASSERT_TRUE(widget.GetSlot(name, record)) << name;
    // Compared before the cast, so a slot of another type fails with its name instead of a
    // bad_any_cast. A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(record.mType, K) << name;
    boost::any_cast<SlotOf<K>>(record.mHandle)(args...);
}

// Three bindings with distinct values, defaults, names and info texts, so that a result read from
// the wrong controller shows up in the comparison.
struct BoundFixture : testing::Test
{
    BoundFixture()
    {
        generator.mParams[5] = {0.1f, 0, 0.75, "Cutoff", "info5"};
        generator.mParams[9] = {0.2f, 0, 0.5, "Reso", "info9"};
        generator.mParams[12] = {0.3f, 0, 0.25, "Drive", "info12"};
        widget = std::make_unique<BoundWidget>(generator, std::vector<int32_t>{5, 9, 12});
        // Empties the note list after construction, so that a test sees only the calls it causes
        // itself.
        generator.Take();
    }
    // Declared before the widget, so it is destroyed after it. The widget refers to the generator
    // for its whole life.
    FakeGenerator generator;
    std::unique_ptr<BoundWidget> widget;
};
}

// The notify flag decides which bindings the GetAll calls and SetParamValue cover. Construction
// flags the first binding only and leaves no binding active, which is reported as -1.
TEST_F(BoundFixture, OnlyTheFirstBindingIsFlaggedUntilNotifyAll)
{
    EXPECT_EQ(Ids(*widget), (std::vector<int32_t>{5, 9, 12}));
    EXPECT_EQ(Flags(*widget), (std::vector<bool>{true, false, false}));
    // Three bindings exist, but only 5 is flagged, so one value comes back.
    EXPECT_EQ(widget->GetAllParamValues(), (std::vector<float>{0.1f}));
    EXPECT_EQ(widget->GetActiveParamIndex(), -1);

    Trigger<e_void_void>(*widget, "Parameter_NotifyAll");
    EXPECT_EQ(widget->GetAllParamValues(), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(widget->GetAllParamNames(), (std::vector<std::string>{"Cutoff", "Reso", "Drive"}));
    EXPECT_EQ(widget->GetAllParamValueTexts(), (std::vector<std::string>{"0.10", "0.20", "0.30"}));

    Trigger<e_void_void>(*widget, "Parameter_NotifyFirst");
    EXPECT_EQ(Flags(*widget), (std::vector<bool>{true, false, false}));
    // Changing flags causes no refresh as long as the active position is -1. Once a binding is
    // active, the same slots do refresh, as the SwitchParam and NotifyIdx case below shows.
    EXPECT_TRUE(generator.Take().empty());
}

// Each slot on a fresh view bound to 5, 9 and 12 (values 0.1, 0.2, 0.3; defaults 0.75, 0.5,
// 0.25): the controller calls and refreshes it makes, the flags, the active position, the ids
// and which controller an unbound id now reaches.
TEST(ViewBindingSlots, EachSlotOnAFreshView)
{
    struct Case
    {
        const char* what;
        std::function<void(BoundWidget&)> trigger;
        std::vector<std::string> calls;
        // Expected notify flags, by binding position.
        std::vector<bool> flags;
        // Expected active position: -1 before any switch, and 3 (the binding count) after a switch
        // past the end.
        int active;
        std::vector<int32_t> ids;
        // Id of the controller that GetController(-1) gives. No binding has id -1, so this shows
        // the fallback: the active binding if its position is valid, otherwise the first.
        int32_t reached;
    };
    const std::vector<int32_t> ids{5, 9, 12};
    // An out-of-range SwitchParam is limited rather than ignored. Index -3 ends at position 0 and
    // refreshes 5; index 7 ends at 3, one past the last binding, and refreshes with id -1. In both
    // cases no flag stays set. NotifyIdx with position 3, by contrast, changes nothing.
    const std::vector<Case> cases{
        {"SwitchParam 1", [](BoundWidget& w) { Trigger<e_void_int>(w, "SwitchParam", 1); },
         {"update 9"}, {false, true, false}, 1, ids, 9},
        {"SwitchParam -3", [](BoundWidget& w) { Trigger<e_void_int>(w, "SwitchParam", -3); },
         {"update 5"}, {false, false, false}, 0, ids, 5},
        {"SwitchParam past the end", [](BoundWidget& w) { Trigger<e_void_int>(w, "SwitchParam", 7); },
         {"update -1"}, {false, false, false}, 3, ids, 5},
        {"ResetParam", [](BoundWidget& w) { Trigger<e_void_string>(w, "ResetParam", std::string("ignored")); },
         {"set 5 0.75 1"}, {true, false, false}, -1, ids, 5},
        {"SetParamValue", [](BoundWidget& w) { Trigger<e_void_double>(w, "SetParamValue", 0.25); },
         {"set 5 0.25 1"}, {true, false, false}, -1, ids, 5},
        {"NotifyAll then SetParamValue",
         [](BoundWidget& w) {
             // With all three flags set, the one value is written to 5, 9 and 12 in binding order.
             // In the case before, only the first was flagged and only 5 was written.
             Trigger<e_void_void>(w, "Parameter_NotifyAll");
             Trigger<e_void_double>(w, "SetParamValue", 0.25);
         },
         {"set 5 0.25 1", "set 9 0.25 1", "set 12 0.25 1"}, {true, true, true}, -1, ids, 5},
        {"Parameter_NotifyIdx 2 on", [](BoundWidget& w) { Trigger<e_void_int_int>(w, "Parameter_NotifyIdx", 2, 1); },
         {}, {true, false, true}, -1, ids, 5},
        {"Parameter_NotifyIdx 0 off", [](BoundWidget& w) { Trigger<e_void_int_int>(w, "Parameter_NotifyIdx", 0, 0); },
         {}, {false, false, false}, -1, ids, 5},
        {"Parameter_NotifyIdx out of range", [](BoundWidget& w) { Trigger<e_void_int_int>(w, "Parameter_NotifyIdx", 3, 1); },
         {}, {true, false, false}, -1, ids, 5},
        {"SwitchParam 1 then NotifyIdx 1 off, 2 on",
         [](BoundWidget& w) {
             // Makes position 1 active with flags {0, 1, 0}, giving the first "update 9".
             Trigger<e_void_int>(w, "SwitchParam", 1);
             // The flags become {0, 1, 1}. The first flagged position is still 1, so 9 is
             // refreshed again although the active binding did not move.
             Trigger<e_void_int_int>(w, "Parameter_NotifyIdx", 2, 1);
             // The flags become {0, 0, 1}, so the active position moves to 2 and 12 is refreshed.
             Trigger<e_void_int_int>(w, "Parameter_NotifyIdx", 1, 0);
         },
         // The active position follows the first flagged binding on each change.
         {"update 9", "update 9", "update 12"}, {false, false, true}, 2, ids, 12},
        {"SwitchParam twice", 
         [](BoundWidget& w) {
             // The first switch starts from active position -1 and refreshes once. The second
             // starts with a binding already active and refreshes 5 twice, so a view has to
             // tolerate repeated refreshes for the same id.
             Trigger<e_void_int>(w, "SwitchParam", 2);
             Trigger<e_void_int>(w, "SwitchParam", 0);
         },
         {"update 12", "update 5", "update 5"}, {true, false, false}, 0, ids, 5},
        {"SetParamIdForIndex 1 40", [](BoundWidget& w) { Trigger<e_void_int_int>(w, "SetParamIdForIndex", 1, 40); },
         {"rebind 9 40", "update 40"}, {true, false, false}, -1, {5, 40, 12}, 5},
        {"SetParamIdForIndex past the end", [](BoundWidget& w) { Trigger<e_void_int_int>(w, "SetParamIdForIndex", 3, 40); },
         {"update 40"}, {true, false, false}, -1, ids, 5},
        {"UnselectControllerForAssignment", [](BoundWidget& w) { Trigger<e_void_void>(w, "UnselectControllerForAssignment"); },
         {"select 5 1 1", "select 9 1 1", "select 12 1 1"}, {true, false, false}, -1, ids, 5},
        {"SelectControllerForAssignment", [](BoundWidget& w) { Trigger<e_void_void>(w, "SelectControllerForAssignment"); },
         {"select 5 0 1", "select 9 0 1", "select 12 0 1"}, {true, false, false}, -1, ids, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // A new generator and widget for each case, since flags, active position and ids would
        // otherwise carry over from the previous one.
        FakeGenerator generator;
        generator.mParams[5] = {0.1f, 0, 0.75, "Cutoff"};
        generator.mParams[9] = {0.2f, 0, 0.5, "Reso"};
        generator.mParams[12] = {0.3f, 0, 0.25, "Drive"};
        BoundWidget widget(generator, ids);
        // Drops what construction noted, so the comparison below holds only the slot's own calls.
        generator.Take();
        c.trigger(widget);
        // The whole list is compared, so an extra, missing or reordered call fails the case.
        EXPECT_EQ(generator.Take(), c.calls);
        EXPECT_EQ(Flags(widget), c.flags);
        EXPECT_EQ(widget.GetActiveParamIndex(), c.active);
        EXPECT_EQ(Ids(widget), c.ids);
        EXPECT_EQ(widget.GetController(-1)->GetParamId(), c.reached);
    }
}

// While no binding is active, a bound id reaches its own controller and any other id falls back to
// the first binding. An active binding overrides both: the id passed in then no longer matters.
TEST_F(BoundFixture, UnboundIdsReachTheFirstBindingAndTheActiveOneWins)
{
    EXPECT_EQ(widget->GetParamName(9), "Reso");
    EXPECT_EQ(widget->GetParamName(77), "Cutoff");
    EXPECT_EQ(widget->GetParamName(-1), "Cutoff");
    // The expected numbers contain the id (112 for 12, 209 for 9), which proves that the call went
    // to the controller asked for and not to the first one.
    EXPECT_EQ(widget->GetParamDefaultIndex(12), 112);
    EXPECT_EQ(widget->GetParamMidiDefault(9), 209);
    EXPECT_EQ(widget->GetParamNormalizedText(9), "0.200000");
    EXPECT_EQ(*widget->GetParamInfoText(12), "info12");

    widget->SetActiveParamIndex(2);
    // Id 5 is bound, yet the active binding at position 2 answers with the name of 12.
    EXPECT_EQ(widget->GetParamName(5), "Drive");
    // Addressed to 9 but written to 12, again because of the active binding. The trailing 0 in the
    // expected note is the false notify argument.
    widget->SetParamNormalizedValue(9, 0.6, false);
    EXPECT_EQ(generator.Take(), (std::vector<std::string>{"update 12", "set 12 0.6 0"}));

    // The tooltip name replaces the display name once set.
    EXPECT_EQ(widget->GetTooltipName(-1), "Display Drive");
    widget->SetTooltipName("Filter drive");
    EXPECT_EQ(widget->GetTooltipName(-1), "Filter drive");
}

// Id and position lookups report a miss by returning -1 and logging an error; they do not throw.
// Callers must test for -1 before using the result as an index.
TEST_F(BoundFixture, LookupMissesLogAndGiveMinusOne)
{
    LogCapture log;
    EXPECT_EQ(widget->GetParamIdxFromId(77), -1);
    EXPECT_EQ(widget->GetParamIdxFromId(-2), -1);
    EXPECT_EQ(widget->GetParamIdFromIdx(5), -1);
    EXPECT_EQ(widget->GetParamIdFromIdx(-1), -1);
    EXPECT_EQ(widget->GetParamIdFromIdx(2u), 12);
    EXPECT_EQ(widget->GetParamIdxFromId(12), 2);
    const std::string where = "[ Velmora::VeziVarozedOra::DeclarativeUI::IViewControlled::";
    EXPECT_EQ(log.Count("gui", CLog::kError,
                        where + "GetParamIdxFromId ] Cannot find param id 77 on the parameter controller list (size:3)"),
              1);
    // The id is printed as an unsigned 32-bit number, so -2 appears as 4294967296 - 2 =
    // 4294967294. Positions are printed signed, as the index -1 message below shows.
    EXPECT_EQ(log.Count("gui", CLog::kError, "Cannot find param id 4294967294 on the parameter controller list"), 1);
    EXPECT_EQ(log.Count("gui", CLog::kError,
                        where + "GetParamIdFromIdx ] Cannot find index 5 on the parameter controller list (size:3)"),
              1);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Cannot find index -1 on"), 1);
}

// The written value is index / (items - 1). With 5 items, index 2 gives 2 / 4 = 0.5; with 3 items
// it gives 2 / 2 = 1. For one item or none that divisor would be zero or negative, and the value
// is 0 whatever the index.
TEST(ViewBindingDiscrete, IndexScalesByItemCountAndNeverGoesNegative)
{
    struct Case
    {
        int items;
        int index;
        const char* set;
    };
    const Case cases[]{{5, 2, "set 1 0.5 1"}, {3, 2, "set 1 1 1"}, {2, 1, "set 1 1 0"},
                       {1, 3, "set 1 0 1"},   {0, 3, "set 1 0 1"}, {0, 0, "set 1 0 0"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.items) + " items, index " + std::to_string(c.index));
        FakeGenerator generator;
        generator.mParams[1].mItems = c.items;
        BoundWidget widget(generator, {1});
        generator.Take();
        // The last character of the expected note is the notify flag, so it also serves as the
        // input for the call.
        const bool notify = std::string(c.set).back() == '1';
        // Id -1 is not bound, so the call falls back to the single binding, which has id 1.
        widget.SetParamDiscreteIndex(-1, c.index, notify);
        EXPECT_EQ(generator.Take(), (std::vector<std::string>{c.set}));
    }
}

// Both checks throw when the parameter does not suit the widget. CheckParamIsDiscrete returns the
// item count, which a widget can use directly, and fails for a parameter with 0 items.
// CheckNbValues fails when the item count differs from the number the component expects.
TEST(ViewBindingDiscrete, ChecksNameTheParameterTheWidgetAndBothCounts)
{
    FakeGenerator generator;
    generator.mParams[3] = {0.0f, 3, 0.0, "Wave"};
    generator.mParams[4] = {0.0f, 0, 0.0, "Cutoff"};
    BoundWidget widget(generator, {3, 4}, "waveSelector");

    EXPECT_EQ(widget.CheckParamIsDiscrete(3), 3);
    EXPECT_NO_THROW(widget.CheckNbValues(3, 3));
    EXPECT_EQ(MessageOf([&] { widget.CheckNbValues(3, 4); }),
              "IViewControlled - The parameter Wave(attached to waveSelector) have 3 discrete values but this not "
              "match to the component nb values (4)");
    EXPECT_EQ(MessageOf([&] { widget.CheckParamIsDiscrete(4); }),
              "IViewControlled - The parameter Cutoff(attached to waveSelector) should be discrete but isn't, maybe "
              "you forgot to assign an item list for this parameter.");
}

TEST(ViewBindingLifecycle, InitNeedsAGeneratorAndIds)
{
    FakeGenerator generator;
    SmartComponent owner("knob");
    // This view is separate from its owner, unlike BoundWidget. That allows it to be destroyed
    // while the component lives on, and to be built with no owner at all.
    struct View : IViewControlled
    {
        using IViewControlled::IViewControlled;
        void UpdateViewFromModel(int32_t) override {}
    };
    // The constructor throws, so a view never exists without a generator. The owner's name goes
    // into the message, to find the element concerned.
    EXPECT_EQ(MessageOf([&] { View view(nullptr, 3, &owner); }),
              "Init failed, ParameterController Generator is null for component knob");
    EXPECT_EQ(MessageOf([&] { View view(&generator, std::vector<int32_t>{}, &owner); }),
              "Init failed, no param id defined for componentknob");
    // A null owner is accepted by the error path too: the message simply ends without a name.
    EXPECT_EQ(MessageOf([&] { View view(&generator, std::vector<int32_t>{}, nullptr); }),
              "Init failed, no param id defined for component");

    // Without an owner the discrete checks name no widget.
    generator.mParams[3].mName = "Env";
    // Stays alive to the end of the test, so it accounts for one controller in the live counts
    // below.
    View ownerless(&generator, 3, nullptr);
    // 48 is the length of the expected text, up to and including the space after "attached to".
    // The next check covers the name that follows it.
    EXPECT_EQ(MessageOf([&] { ownerless.CheckParamIsDiscrete(3); }).substr(0, 48),
              "IViewControlled - The parameter Env(attached to ");
    EXPECT_NE(MessageOf([&] { ownerless.CheckParamIsDiscrete(3); }).find("(attached to None)"), std::string::npos);
    // Without a component there is nothing to register on, so even a known name gives false.
    EXPECT_FALSE(ownerless.RegisterSlots(nullptr, "SwitchParam"));
    EXPECT_FALSE(ownerless.RegisterSignals(nullptr, "ParameterValueChanged"));

    // A view that goes away takes its controllers and its slot provision with it.
    {
        View view(&generator, std::vector<int32_t>{3, 4}, &owner);
        // One controller of the ownerless view plus two of this one. The failed constructions
        // above left none behind.
        EXPECT_EQ(generator.mLive, 3);
        SignalSlotRecord record;
        EXPECT_TRUE(owner.GetSlot("SwitchParam", record));
    }
    EXPECT_EQ(generator.mLive, 1);
    SignalSlotRecord record;
    // This name was not requested while the view was alive, so the miss shows that the owner no
    // longer gets new slots from the destroyed view.
    EXPECT_FALSE(owner.GetSlot("Parameter_NotifyAll", record));
}

// A signal is made when its name is first asked for and kept after that. Asking again must return
// the same object, because receivers already connected to the first one would not hear a
// replacement.
TEST_F(BoundFixture, SignalsAreMadeOnceOnRequest)
{
    SignalSlotRecord first;
    SignalSlotRecord second;
    ASSERT_TRUE(widget->GetSignal("ParameterValueChanged", first));
    EXPECT_EQ(first.mType, e_void_double);
    // The cast makes the name lookup start in IViewControlled, so its registration is the one run
    // a second time. It returns true although the signal already exists.
    ASSERT_TRUE(static_cast<IViewControlled&>(*widget).RegisterSignals(widget.get(), "ParameterValueChanged"));
    ASSERT_TRUE(widget->GetSignal("ParameterValueChanged", second));
    // The records hold pointers, so equality here means the same signal object, not merely the
    // same type.
    EXPECT_EQ(boost::any_cast<SignalOf<e_void_double>*>(first.mHandle),
              boost::any_cast<SignalOf<e_void_double>*>(second.mHandle));

    ASSERT_TRUE(widget->GetSignal("ParameterValueChangedWithParamId", first));
    EXPECT_EQ(first.mType, e_void_int_float);
    ASSERT_TRUE(widget->GetSignal("DiscreteParameterValueChanged", first));
    EXPECT_EQ(first.mType, e_void_int);
    // Names have to match exactly; a shortened or extended form of a known name is refused.
    EXPECT_FALSE(widget->GetSignal("ParameterChanged", first));
    EXPECT_FALSE(widget->GetSlot("SwitchParameter", first));
}

// The function gets the binding position, not the id, and returns the amount to add. All rebinds
// happen first, in binding order; the refreshes follow in ascending id order. A refresh therefore
// never sees a half-moved set of ids.
TEST_F(BoundFixture, OffsetRebindsEveryBindingThenRefreshesByIdOrder)
{
    auto view = std::make_unique<BoundWidget>(generator, std::vector<int32_t>{30, 10, 20, 10});
    generator.Take();
    // Position 0 goes from 30 to 30 - 25 = 5; the others gain 2, so 10, 20, 10 become 12, 22, 12.
    // The duplicate id is kept as two bindings, and 12 is refreshed twice.
    view->OffsetParamIds([](std::size_t position) { return position == 0 ? -25 : 2; });
    EXPECT_EQ(Ids(*view), (std::vector<int32_t>{5, 12, 22, 12}));
    EXPECT_EQ(generator.Take(), (std::vector<std::string>{"rebind 30 5", "rebind 10 12", "rebind 20 22",
                                                          "rebind 10 12", "update 5", "update 12", "update 12",
                                                          "update 22"}));
    // Resets in binding order and covers all four bindings, not just the flagged first one. Id 22
    // was given no default, so 0 is written. The false argument appears as the trailing 0.
    view->ResetAllToDefault(false);
    EXPECT_EQ(generator.Take(),
              (std::vector<std::string>{"set 5 0.75 0", "set 12 0.25 0", "set 22 0 0", "set 12 0.25 0"}));
}

// Both calls replace the content of the list with a single entry instead of appending to it.
TEST_F(BoundFixture, MidiLearnDescriptionsOfTheFirstParameter)
{
    generator.mParams[5].mValue = 0.5f;
    // Starts with three entries, so that the size check below would notice leftovers.
    std::vector<MidiLearnDescription> list(3);
    widget->DescribeForMidiLearn(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mParamId, 5);
    EXPECT_EQ(list[0].mDisplayName, "Display Cutoff");
    EXPECT_EQ(list[0].mValueText, "0.50");
    EXPECT_EQ(list[0].mColour, 0x00FFFFFFu);
    EXPECT_EQ(list[0].mNormalizedText, "0.500000");
    EXPECT_EQ(list[0].mParamName, "Cutoff");

    // This form is not tied to a parameter: the id is -1, the info text takes the place of the
    // value text, and the normalized text and parameter name stay empty.
    widget->DescribeForMidiLearnAll(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mParamId, -1);
    EXPECT_EQ(list[0].mValueText, "info5");
    EXPECT_EQ(list[0].mNormalizedText, "");
    EXPECT_EQ(list[0].mParamName, "");
}

// Role ids are stored in the order of the supported names, whereas bindings keep the node's order.
// mRolePositions links the two by giving, for each role, the node position it came from.
TEST(ViewRoles, NodeNamesFillTheirRolesInSupportedOrder)
{
    FakeGenerator generator;
    RoleWidget widget(generator, {{"A", "B", "C", "D"}, {"D", "A"}, {40, 41}});
    // The node lists D = 40 and A = 41. In supported order A, B, C, D this gives 41, -1, -1, 40,
    // where -1 marks a role the node did not name.
    EXPECT_EQ(widget.mRoleIds, (std::vector<int32_t>{41, -1, -1, 40}));
    // A came from position 1 and D from position 0. B and C also hold 0, so the position alone
    // cannot tell whether a role is filled; the role id -1 does.
    EXPECT_EQ(widget.mRolePositions, (std::vector<uint64_t>{1, 0, 0, 0}));
    EXPECT_EQ(Ids(widget), (std::vector<int32_t>{40, 41}));

    // The number is an index into the supported names. Role 0 (A) has an id and passes; role 2 (C)
    // is -1 and throws.
    EXPECT_NO_THROW(widget.CheckRequiredParameter("Editor", 0));
    EXPECT_EQ(MessageOf([&] { widget.CheckRequiredParameter("Editor", 2); }),
              "Editor: Missing required parameter .");

    // Re-pointing node position 1 moves role A along.
    Trigger<e_void_int_int>(widget, "SetParamIdForIndex", 1, 77);
    EXPECT_EQ(widget.mRoleIds, (std::vector<int32_t>{77, -1, -1, 40}));
    EXPECT_EQ(Ids(widget), (std::vector<int32_t>{40, 77}));

    // A role named twice keeps its last id.
    RoleWidget twice(generator, {{"A", "B"}, {"B", "B"}, {1, 2}});
    EXPECT_EQ(twice.mRoleIds, (std::vector<int32_t>{-1, 2}));
}

// Both errors are thrown from the constructor and begin with the owner's name. With no owner, the
// class name IViewControlledWithParamList takes its place.
TEST(ViewRoles, UnsupportedNamesAndCountMismatchFailWithTheWidgetName)
{
    FakeGenerator generator;
    EXPECT_EQ(MessageOf([&] { RoleWidget widget(generator, {{"A", "B"}, {"A", "E"}, {1, 2}}); }),
              "editor : unsupported parameter E");
    SmartComponent owner("eq");
    struct View : IViewControlledWithParamList
    {
        using IViewControlledWithParamList::IViewControlledWithParamList;
        void UpdateViewFromModel(int32_t) override {}
    };
    EXPECT_EQ(MessageOf([&] { View view(&generator, &owner, 3, {"A", "B"}, {1}, {"A"}); }),
              "eq : param count and param name incompatible");
    EXPECT_EQ(MessageOf([&] { View view(&generator, nullptr, 2, {"A", "B"}, {1}, {"C"}); }),
              "IViewControlledWithParamList : unsupported parameter C");
    // Controllers made before a constructor throws have to be released as well, so none may be
    // left here.
    EXPECT_EQ(generator.mLive, 0);
}

// The class's own names come first; the node's names and ids are copied, the source stays.
TEST(ViewRoles, DescriptionBuiltFromClassNamesBindsTheGivenNamesByRole)
{
    FakeGenerator generator;
    const ParamListDescription source{{}, {"F"}, {42}};
    // The source brings no supported names of its own, so the result has just the class's G and F.
    // The node's F = 42 then fills role 1 and leaves role 0 at -1.
    const ParamListDescription built = BuildParamListDescription(source, {"G", "F"});
    EXPECT_EQ(built.mSupportedNames, (std::vector<std::string>{"G", "F"}));
    EXPECT_EQ(built.mNodeNames, std::vector<std::string>{"F"});
    EXPECT_EQ(built.mNodeIds, std::vector<int32_t>{42});
    EXPECT_TRUE(source.mSupportedNames.empty());
    RoleWidget widget(generator, built);
    EXPECT_EQ(widget.mRoleIds, (std::vector<int32_t>{-1, 42})) << "slot 1 bound, slot 0 not";
    EXPECT_EQ(Ids(widget), std::vector<int32_t>{42});

    // The source's own supported names follow the class's.
    const ParamListDescription more = BuildParamListDescription({{"X"}, {"X", "G"}, {7, 8}}, {"G"});
    EXPECT_EQ(more.mSupportedNames, (std::vector<std::string>{"G", "X"}));
    RoleWidget both(generator, more);
    EXPECT_EQ(both.mRoleIds, (std::vector<int32_t>{8, 7}));

    // H is in neither list of supported names. The "editor" prefix shows that the error comes from
    // binding the widget, not from building the description.
    EXPECT_EQ(MessageOf([&] { RoleWidget bad(generator, BuildParamListDescription({{}, {"F", "H"}, {1, 2}}, {"G", "F"})); }),
              "editor : unsupported parameter H");
}

// The highlight widgets' roles, listed by the element as (hover, on, edit): re-pointing a list
// position moves exactly the role that came from it.
TEST(ViewRoles, RebindingAPositionMovesItsRoleOnly)
{
    // Supported order is on, edit, hover, but the node lists hover = 31, on = 32, edit = 33. The
    // role ids therefore start as 32, 33, 31, with node positions 1, 2, 0.
    const std::vector<std::string> roles = {"highlight-on", "highlight-edit", "highlight-hover"};
    const struct
    {
        // Node position to re-point. Position 0 is hover, the last role, so 90 lands in the third
        // place. Positions 3 and -1 match no role and leave the ids as they were.
        int position;
        std::vector<int32_t> expected; // on, edit, hover
    } cases[] = {
        {0, {32, 33, 90}}, {1, {90, 33, 31}}, {2, {32, 90, 31}}, {3, {32, 33, 31}}, {-1, {32, 33, 31}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        FakeGenerator generator;
        RoleWidget widget(generator, {roles, {"highlight-hover", "highlight-on", "highlight-edit"}, {31, 32, 33}});
        EXPECT_EQ(widget.mRolePositions, (std::vector<uint64_t>{1, 2, 0}));
        widget.SetParamIdForIndex(c.position, 90);
        EXPECT_EQ(widget.mRoleIds, c.expected);
        // The hook changes the roles, not the bindings.
        EXPECT_EQ(Ids(widget), (std::vector<int32_t>{31, 32, 33}));
    }
    // Only on and edit given: the binding is made, the hover check then fails.
    FakeGenerator generator;
    // Hover, role 2, stays at -1. Construction accepts that; a widget that needs the role has to
    // call CheckRequiredParameter itself.
    RoleWidget partial(generator, {roles, {"highlight-on", "highlight-edit"}, {32, 33}});
    EXPECT_EQ(partial.mRoleIds, (std::vector<int32_t>{32, 33, -1}));
    EXPECT_EQ(MessageOf([&] { partial.CheckRequiredParameter("HC", 2); }), "HC: Missing required parameter .");
    EXPECT_NO_THROW(partial.CheckRequiredParameter("HC", 1));
    // A role the node did not give shares position 0 with the first one it did: only the
    // given role moves.
    RoleWidget late(generator, {roles, {"highlight-edit", "highlight-hover"}, {33, 31}});
    // Roles "on" and "edit" both hold position 0 here, but "on" has id -1 and must keep it.
    // Otherwise a role the node left out would suddenly seem to be bound to 90.
    late.SetParamIdForIndex(0, 90);
    EXPECT_EQ(late.mRoleIds, (std::vector<int32_t>{-1, 90, 31}));
}
