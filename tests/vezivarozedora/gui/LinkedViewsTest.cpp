// The linked parameter views: a list of parameters kept equal or ordered while one is edited,
// its link switched by a slot or by a parameter of its own, and parameters linked by group
// numbers, copied or moved by the same step, with a modifier key that suspends the link.
#include "InstrumentActionsSupport.h"

#include "vezivarozedora/src/actions/ViewLinked.h"
#include "vezivarozedora/src/actions/ViewLinkedControlled.h"
#include "vezivarozedora/src/actions/ViewLinkedGroup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest::IA;
using SolvaneTest::FakeParam;

namespace
{
// Parameters 1, 2, 3 named A, B, C.
void Abc(Rig& rig, float a, float b, float c, int items = 0, double defaultValue = 0.0)
{
    // With items at 0 the parameters are continuous; a positive number makes them discrete with
    // that many values. The tests use the default value where a link resets its parameters.
    for (const auto& [id, name, value] : {std::tuple{1, "A", a}, std::tuple{2, "B", b}, std::tuple{3, "C", c}})
        rig.Param(id, name, value, items).mDefault = defaultValue;
}

// The order here fixes the positions 0, 1 and 2. Slots and rst-on-unlink take these positions,
// while the recorded writes name the parameter ids 1, 2 and 3, so position 2 is the parameter with
// id 3.
const std::string kAbc =
    "<multiple_params param=\"A\"/><multiple_params param=\"B\"/><multiple_params param=\"C\"/>";

// Builds one action titled "vl", the name under which the tests look it up. The element name
// selects the plain, controlled or grouped view, and the attributes go in unchanged.
std::string Linked(const std::string& attributes, const std::string& element = "view_linked")
{
    return "<" + element + " title=\"vl\" " + attributes + ">" + kAbc + "</" + element + ">";
}

float Value(Rig& rig, int32_t id)
{
    // Reads the generator's value, so it shows what the parameter really holds and not what the
    // view believes.
    return rig.generator.mParams[id].mValue;
}

// Holds modifier keys for the scope, as JUCE records them from the last input event.
struct HeldKeys
{
    // The modifier state is a static of JUCE, shared by the whole process. The destructor sets it
    // to no keys instead of restoring the former state, so these scopes must not be nested.
    explicit HeldKeys(int flags) { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(flags); }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};
}

TEST(ViewLinked, FollowsTheEditedParameterByMode)
{
    // One edit and the exact writes it must cause. A write reads "set", id, value and a last
    // number that is 0 for an unrefreshed write.
    struct Step
    {
        int32_t id;
        float value;
        Calls writes;
    };
    // The values are those of A, B and C before the first step. Steps of one case run on the same
    // rig, so a later step starts from what the earlier ones left behind.
    struct Case
    {
        const char* name;
        std::string attributes;
        std::vector<float> values;
        int items;
        std::vector<Step> steps;
    };
    // In increasing mode a neighbour moves only if the order would break: with 0.2, 0.5, 0.8,
    // raising B to 0.9 pulls C up and leaves A alone. In discrete mode B at 1/3 of four values is
    // index 1, so A, which stood higher, is written as 1 / 4 = 0.25.
    const std::vector<Case> cases = {
        {"notified copies to the others", "", {0.1f, 0.2f, 0.3f}, 0,
         {{1, 0.5f, {"set 2 0.5 1", "set 3 0.5 1"}}, {3, 0.25f, {"set 1 0.25 1", "set 2 0.25 1"}}}},
        {"increasing raises the later ones", "mode=\"increasing\"", {0.2f, 0.5f, 0.8f}, 0, {{2, 0.9f, {"set 3 0.9 1"}}}},
        {"increasing lowers the earlier ones", "mode=\"increasing\"", {0.2f, 0.5f, 0.8f}, 0, {{2, 0.1f, {"set 1 0.1 1"}}}},
        {"increasing inside its neighbours changes nothing", "mode=\"increasing\"", {0.2f, 0.5f, 0.8f}, 0,
         {{2, 0.6f, {}}}},
        // Index 3 of four values is written as 3 / 4, not 3 / 3.
        {"discrete-increasing writes index over count", "mode=\"discrete-increasing\"", {0.0f, 0.0f, 0.0f}, 4,
         {{2, 1.0f, {"set 3 0.75 1"}}, {2, 0.0f, {}}}},
        {"discrete-increasing lowers the earlier ones", "mode=\"discrete-increasing\"", {1.0f, 1.0f, 1.0f}, 4,
         {{2, 1.0f / 3.0f, {"set 1 0.25 1"}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        Abc(rig, c.values[0], c.values[1], c.values[2], c.items);
        ASSERT_TRUE(rig.Build(Linked(c.attributes))) << rig.Error();
        // Writes hands over the recorded writes and empties the record. This call drops what the
        // building wrote, so the steps below see only their own.
        rig.Writes();
        for (const Step& step : c.steps)
        {
            rig.Move("vl", step.id, step.value);
            EXPECT_EQ(rig.Writes(), step.writes);
        }
    }
}

// A target with fewer values than the source's index is held at 1.
TEST(ViewLinked, DiscreteIncreasingClampsAtTheTop)
{
    Rig rig;
    rig.Param(1, "A", 0.0f, 8);
    rig.Param(2, "B", 0.0f, 4);
    ASSERT_TRUE(rig.Build("<view_linked title=\"vl\" mode=\"discrete-increasing\"><multiple_params param=\"A\"/>"
                          "<multiple_params param=\"B\"/></view_linked>"))
        << rig.Error();
    rig.Writes();
    rig.Move("vl", 1, 1.0f); // index 7 of 8
    // Index 7 over the target's four values would be 7 / 4 = 1.75, which is cut to 1.
    EXPECT_EQ(rig.Writes(), Calls{"set 2 1 1"});
}

// A disabled position neither follows nor leads; the action's own writes, echoed back by the
// parameters, are not propagated again.
TEST(ViewLinked, DisabledPositionsStayOutOfTheLink)
{
    Rig rig;
    Abc(rig, 0.1f, 0.2f, 0.3f);
    // Every write comes back to the action as a change. If such an echo were taken for an edit,
    // additional writes would appear in the lists below.
    rig.generator.mEchoEveryChange = true;
    ASSERT_TRUE(rig.Build(Linked(""))) << rig.Error();
    // The first number is the position, so this takes out C, the parameter with id 3; the second
    // switches it off.
    ASSERT_TRUE((CallSlot<DUI::e_void_int_int>(rig.Action("vl"), "Parameter_NotifyIdx", 2, 0)));
    rig.Writes();
    rig.Move("vl", 1, 0.7f);
    EXPECT_EQ(rig.Writes(), Calls{"set 2 0.7 1"});
    rig.Move("vl", 3, 0.9f);
    EXPECT_EQ(rig.Writes(), Calls{});
    // C went to 0.9 while disabled, and A still holds the value of its own last move.
    EXPECT_FLOAT_EQ(Value(rig, 1), 0.7f);
    // Enabled again it leads.
    ASSERT_TRUE((CallSlot<DUI::e_void_int_int>(rig.Action("vl"), "Parameter_NotifyIdx", 2, 1)));
    rig.Move("vl", 3, 0.4f);
    EXPECT_EQ(rig.Writes(), (Calls{"set 1 0.4 1", "set 2 0.4 1"}));
}

TEST(ViewLinked, SwitchingResetsAndAppliesTheAffinity)
{
    struct Case
    {
        const char* name;
        std::string attributes;
        Calls off; // writes when the link goes off
        Calls on;  // and when it comes on again
    };
    // Values 0.2, 0.7, 0.4; every default 0.5.
    const std::vector<Case> cases = {
        {"no affinity: the first value wins when linked", "", {}, {"set 2 0.2 1", "set 3 0.2 1"}},
        {"rst-on-unlink resets only the listed position, unrefreshed", "rst-on-unlink=\"1\"", {"set 2 0.5 0"},
         {"set 2 0.2 1", "set 3 0.2 1"}},
        {"affinity max", "link-affinity=\"max\"", {}, {"set 1 0.7 1", "set 3 0.7 1"}},
        {"affinity min", "link-affinity=\"min\"", {}, {"set 2 0.2 1", "set 3 0.2 1"}},
        {"affinity reset both ways", "link-affinity=\"reset\"", {"set 1 0.5 1", "set 2 0.5 1", "set 3 0.5 1"},
         {"set 1 0.5 1", "set 2 0.5 1", "set 3 0.5 1"}},
        {"an empty piece is position 0", "rst-on-unlink=\"2;\"", {"set 1 0.5 0", "set 3 0.5 0"},
         {"set 2 0.5 1"}},
    };
    // For max the winner is B with 0.7, for min A with 0.2; the winner itself is not written.
    // Copying also skips a target that already has the value: after "2;" reset A and C to 0.5,
    // linking again writes only B. The reset affinity writes the whole list regardless.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        Abc(rig, 0.2f, 0.7f, 0.4f, 0, 0.5);
        ASSERT_TRUE(rig.Build(Linked(c.attributes))) << rig.Error();
        rig.Writes();
        ASSERT_TRUE(CallSlot<DUI::e_void_int>(rig.Action("vl"), "ToggleLinkedViewActive", 0));
        EXPECT_FALSE(rig.As<ViewLinked>("vl")->IsActive());
        EXPECT_EQ(rig.Writes(), c.off);
        // Off, nothing follows.
        rig.Move("vl", 2, 0.7f);
        // This move also puts B back to 0.7 where a reset had changed it, so the writes expected
        // on linking start from that value.
        EXPECT_EQ(rig.Writes(), Calls{});
        // The same state again does nothing.
        ASSERT_TRUE(CallSlot<DUI::e_void_int>(rig.Action("vl"), "ToggleLinkedViewActive", 0));
        // No second reset and no second copy may come from repeating a state, even in the cases
        // with a reset on unlinking.
        EXPECT_EQ(rig.Writes(), Calls{});
        ASSERT_TRUE(CallSlot<DUI::e_void_int>(rig.Action("vl"), "ToggleLinkedViewActive", 1));
        EXPECT_EQ(rig.Writes(), c.on);
    }
}

TEST(ViewLinked, StartsUnlinkedWithoutTouchingAnything)
{
    Rig rig;
    Abc(rig, 0.2f, 0.7f, 0.4f, 0, 0.5);
    // Both an affinity and a reset position are set, to show that starting unlinked is not handled
    // like switching off: neither may write during the build.
    ASSERT_TRUE(rig.Build(Linked("start-as-unlinked=\"1\" link-affinity=\"max\" rst-on-unlink=\"0\""))) << rig.Error();
    EXPECT_FALSE(rig.As<ViewLinked>("vl")->IsActive());
    EXPECT_EQ(rig.Writes(), Calls{});
    ASSERT_TRUE(CallSlot<DUI::e_void_int>(rig.Action("vl"), "ToggleLinkedViewActive", 1));
    // The affinity was kept for the first real linking: B has the maximum of 0.7, so A and C
    // follow it.
    EXPECT_EQ(rig.Writes(), (Calls{"set 1 0.7 1", "set 3 0.7 1"}));
}

TEST(ViewLinked, NothingPropagatesWhileAPresetLoads)
{
    Rig rig;
    Abc(rig, 0.1f, 0.2f, 0.3f);
    ASSERT_TRUE(rig.Build(Linked(""))) << rig.Error();
    rig.Writes();
    // While this flag is set, changes come from the preset, which brings its own value for each
    // parameter. Copying them would overwrite loaded values.
    rig.presets.mLoading = true;
    rig.Move("vl", 1, 0.6f);
    EXPECT_EQ(rig.Writes(), Calls{});
    rig.presets.mLoading = false;
    // The same value is moved again on purpose. The ignored move must not be remembered as already
    // passed on, or this one would be taken for no change.
    rig.Move("vl", 1, 0.6f);
    EXPECT_EQ(rig.Writes(), (Calls{"set 2 0.6 1", "set 3 0.6 1"}));
}

// "CheckLink" for the condition index blocks the link; every switch announces the index.
TEST(ViewLinked, ConditionBlocksWhileLinkedElsewhere)
{
    Rig rig;
    Abc(rig, 0.1f, 0.2f, 0.3f);
    // The connection leads the signal to the recorder "r", so an announcement of index 4 shows up
    // as "r.Int(4)".
    ASSERT_TRUE(rig.Build(Linked("ignore-updates-condition=\"1\" idx=\"4\"") +
                          "<connect title=\"k\" src=\"vl\" signal=\"IsLinkedAlready\" dest=\"r\" slot=\"Int\"/>"))
        << rig.Error();
    rig.Writes();
    // Index 3 is not this view's condition index, so the link stays open and the next move still
    // writes B and C.
    ASSERT_TRUE((CallSlot<DUI::e_void_int_int>(rig.Action("vl"), "CheckLink", 3, 1)));
    rig.Move("vl", 1, 0.5f);
    EXPECT_EQ(rig.Writes().size(), 2u);
    // Index 4 is its own: the link is blocked although the view itself was not switched off.
    ASSERT_TRUE((CallSlot<DUI::e_void_int_int>(rig.Action("vl"), "CheckLink", 4, 1)));
    rig.Move("vl", 1, 0.6f);
    EXPECT_EQ(rig.Writes(), Calls{});
    ASSERT_TRUE(CallSlot<DUI::e_void_int>(rig.Action("vl"), "ToggleLinkedViewActive", 0));
    EXPECT_EQ(rig.Take(), Calls{"r.Int(4)"});
    // The block must be lifted before linking again, otherwise the copy expected below could not
    // happen.
    ASSERT_TRUE((CallSlot<DUI::e_void_int_int>(rig.Action("vl"), "CheckLink", 4, 0)));
    ASSERT_TRUE(CallSlot<DUI::e_void_int>(rig.Action("vl"), "ToggleLinkedViewActive", 1));
    EXPECT_EQ(rig.Take(), Calls{"r.Int(4)"});
    // A was moved to 0.6 while blocked and kept that value, so linking now hands 0.6 to B and C.
    EXPECT_EQ(rig.Writes(), (Calls{"set 2 0.6 1", "set 3 0.6 1"}));
}

// The control parameter switches the link and is never copied to the linked ones.
TEST(ViewLinkedControlled, ItsParameterSwitchesTheLink)
{
    Rig rig;
    Abc(rig, 0.1f, 0.2f, 0.3f);
    // Two values make the control a switch: 0 is unlinked, 1 is linked.
    rig.Param(9, "Link", 0.0f, 2);
    ASSERT_TRUE(rig.Build(Linked("param=\"Link\" start-as-unlinked=\"1\"", "view_linked_controlled"))) << rig.Error();
    auto* action = rig.As<ViewLinkedControlled>("vl");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetControlParam(), 9);
    EXPECT_EQ(action->GetLinkedIds(), (std::vector<unsigned>{1, 2, 3}));
    // The control counts as a parameter of the action, 3 + 1, but it is absent from the linked ids
    // above.
    EXPECT_EQ(action->GetNbParams(), 4u);
    rig.Writes();
    rig.Move("vl", 2, 0.5f);
    EXPECT_EQ(rig.Writes(), Calls{});
    rig.Move("vl", 9, 1.0f);
    EXPECT_TRUE(action->IsActive());
    // With no affinity the first parameter wins, so A's 0.1 replaces even the 0.5 that B was given
    // while unlinked.
    EXPECT_EQ(rig.Writes(), (Calls{"set 2 0.1 1", "set 3 0.1 1"}));
    rig.Move("vl", 3, 0.8f);
    EXPECT_EQ(rig.Writes(), (Calls{"set 1 0.8 1", "set 2 0.8 1"}));
    // The control still holds 1. Had it been copied to like a linked parameter, it would now be
    // 0.8.
    EXPECT_FLOAT_EQ(Value(rig, 9), 1.0f);
    rig.Move("vl", 9, 0.0f);
    EXPECT_FALSE(action->IsActive());
    rig.Move("vl", 1, 0.3f);
    EXPECT_EQ(rig.Writes(), Calls{});
}

TEST(ViewLinked, DocumentErrors)
{
    // One document that must not build. An empty error text means that some message is required
    // but its wording is left open.
    struct Case
    {
        const char* name;
        std::string actions;
        std::string error;
        int items = 0; // of A, B and C
    };
    const std::vector<Case> cases = {
        {"unknown mode", Linked("mode=\"Notified\""), "Unknown mode Notified for ViewLinked"},
        {"unknown affinity", Linked("link-affinity=\"median\""), "Unknown affinity median for ViewLinked"},
        {"continuous parameters in discrete mode", Linked("mode=\"discrete-increasing\""),
         "Trying to use the discrete inscreasing mode with non discrete parameters"},
        {"reset position past the list", Linked("rst-on-unlink=\"0;3\""),
         "[ViewLinked] Resettable idx bigger than param list size."},
        {"condition without idx", Linked("ignore-updates-condition=\"1\""),
         "[ViewLinked] vl have ignore-updates-condition attribute set to 1 but no idx is set. "},
        {"start-as-unlinked not 0/1", Linked("start-as-unlinked=\"yes\""), ""},
        {"controlled without its own parameter", Linked("", "view_linked_controlled"),
         "ViewLinkedControlled requires a paramId"},
        {"controlled with a continuous control in discrete mode",
         Linked("param=\"Cont\" mode=\"discrete-increasing\"", "view_linked_controlled"),
         "Trying to use the discrete inscreasing mode with non discrete parameters", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        Abc(rig, 0.0f, 0.0f, 0.0f, c.items);
        // Present in every case but named only by the last one. There A, B and C are discrete, so
        // the continuous control alone must cause the refusal.
        rig.Param(8, "Cont", 0.0f);
        EXPECT_FALSE(rig.Build(c.actions));
        // A refused action must not stay reachable under its title.
        EXPECT_EQ(rig.Action("vl"), nullptr);
        if (c.error.empty())
            EXPECT_FALSE(rig.Error().empty());
        else
            EXPECT_NE(rig.Error().find(c.error), std::string::npos) << rig.Error();
    }
    // The same discrete list with a discrete control builds.
    Rig rig;
    Abc(rig, 0.0f, 0.0f, 0.0f, 4);
    // Differs from the refused case above only in the control, which has two values here and so
    // satisfies the discrete mode.
    rig.Param(8, "Sel", 0.0f, 2);
    EXPECT_TRUE(rig.Build(Linked("param=\"Sel\" mode=\"discrete-increasing\"", "view_linked_controlled")))
        << rig.Error();
}

namespace
{
// Puts the parameter at a position into a group. It returns void because ASSERT_TRUE needs that,
// and a failed assertion leaves only this helper, not the calling test.
void Group(Rig& rig, int position, int group)
{
    ASSERT_TRUE((CallSlot<DUI::e_void_int_int>(rig.Action("vl"), "ChangeGroupValue", position, group)));
}
}

// Copy mode: members of the edited one's group take its value; group 0 neither follows nor leads.
TEST(ViewLinkedGroup, CopiesWithinTheGroup)
{
    Rig rig;
    Abc(rig, 0.1f, 0.2f, 0.3f);
    ASSERT_TRUE(rig.Build(Linked("", "view_linked_group"))) << rig.Error();
    // A and C share group 1, while B is never assigned and stays in group 0.
    Group(rig, 0, 1);
    Group(rig, 2, 1);
    Group(rig, 7, 1); // past the list: ignored
    rig.Writes();
    rig.Move("vl", 1, 0.6f);
    EXPECT_EQ(rig.Writes(), Calls{"set 3 0.6 1"});
    rig.Move("vl", 2, 0.9f);
    // B is in group 0, so its own edit leads nobody.
    EXPECT_EQ(rig.Writes(), Calls{});
    Group(rig, 2, 2);
    rig.Move("vl", 1, 0.4f);
    // C has moved to group 2, so A is now alone in group 1 and there is nothing to copy to.
    EXPECT_EQ(rig.Writes(), Calls{});
    ASSERT_TRUE(CallSlot<DUI::e_void_int>(rig.Action("vl"), "SuspendLinks", 1));
    // C rejoins group 1 while the links are suspended. The change of group is accepted, but it
    // takes effect on moves only once the suspension ends.
    Group(rig, 2, 1);
    rig.Move("vl", 1, 0.45f);
    EXPECT_EQ(rig.Writes(), Calls{});
    ASSERT_TRUE(CallSlot<DUI::e_void_int>(rig.Action("vl"), "SuspendLinks", 0));
    rig.Move("vl", 1, 0.5f);
    EXPECT_EQ(rig.Writes(), Calls{"set 3 0.5 1"});
}

// Offset mode keeps remembered positions beyond 0..1, so the clamp loses no offset.
TEST(ViewLinkedGroup, OffsetModeMovesByTheSameStep)
{
    Rig rig;
    // The distance of 0.3 between A and B is what the offset mode has to preserve.
    rig.Param(1, "A", 0.3f);
    rig.Param(2, "B", 0.6f);
    ASSERT_TRUE(rig.Build("<view_linked_group title=\"vl\" mode=\"offset\"><multiple_params param=\"A\"/>"
                          "<multiple_params param=\"B\"/></view_linked_group>"))
        << rig.Error();
    Group(rig, 0, 1);
    Group(rig, 1, 1);
    auto* group = rig.As<ViewLinkedGroup>("vl");
    // Moving A from 0.5 to 0.9 is a step of 0.4, so B is remembered at 0.8 + 0.4 = 1.2 and written
    // as 1.0. The way back subtracts 0.4 from 1.2 and returns to 0.8; starting from the written
    // 1.0 it would end at 0.6.
    const struct
    {
        float a;
        float b;
        float remembered;
    } steps[] = {{0.5f, 0.8f, 0.8f}, {0.9f, 1.0f, 1.2f}, {0.5f, 0.8f, 0.8f}};
    for (const auto& step : steps)
    {
        rig.Move("vl", 1, step.a);
        EXPECT_NEAR(Value(rig, 2), step.b, 1e-5);
        float remembered = 0.0f;
        // Takes the parameter id, here B's, and not its position in the list. The call returns
        // false if it has no position to give.
        ASSERT_TRUE(group->GetRememberedPosition(2, remembered));
        EXPECT_NEAR(remembered, step.remembered, 1e-5);
    }
    // The same value again is no step.
    rig.Writes();
    rig.Move("vl", 1, 0.5f);
    EXPECT_EQ(rig.Writes(), Calls{});
}

// With the suspend key held a member moves alone; in offset mode it keeps its new distance.
TEST(ViewLinkedGroup, HeldKeySuspendsTheLink)
{
    // A key named in the document, the key actually held, and whether the two together suspend the
    // link.
    struct Case
    {
        const char* attribute;
        int held;
        bool suspends;
    };
    // The fourth case holds a key other than the configured one, and the fifth configures a name
    // that stands for no key. Both must leave the link working.
    const Case cases[] = {
        {"shift", juce::ModifierKeys::shiftModifier, true},
        {"alt", juce::ModifierKeys::altModifier, true},
        {"ctrlcmd", juce::ModifierKeys::ctrlModifier, true},
        {"shift", juce::ModifierKeys::altModifier, false},
        {"other", juce::ModifierKeys::shiftModifier, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attribute) + " " + std::to_string(c.held));
        Rig rig;
        rig.Param(1, "A", 0.3f);
        rig.Param(2, "B", 0.6f);
        ASSERT_TRUE(rig.Build(std::string("<view_linked_group title=\"vl\" mode=\"offset\" suspend-link=\"") +
                              c.attribute +
                              "\"><multiple_params param=\"A\"/><multiple_params param=\"B\"/></view_linked_group>"))
            << rig.Error();
        Group(rig, 0, 1);
        Group(rig, 1, 1);
        rig.Writes();
        {
            // The keys are held for this one move. They are released at the end of the block, so
            // the move after it is linked again.
            HeldKeys keys(c.held);
            rig.Move("vl", 1, 0.5f);
        }
        // A rose by 0.2. A suspended B stays at 0.6, a linked one follows to 0.8.
        EXPECT_NEAR(Value(rig, 2), c.suspends ? 0.6f : 0.8f, 1e-5);
        // The step is measured from A's last value, 0.5, even though that move was suspended. B
        // therefore rises by 0.1 and not by the 0.3 since the start.
        rig.Move("vl", 1, 0.6f);
        // Held: B keeps 0.1 above A (0.7); else its 0.3 (0.9).
        EXPECT_NEAR(Value(rig, 2), c.suspends ? 0.7f : 0.9f, 1e-5);
    }
}
