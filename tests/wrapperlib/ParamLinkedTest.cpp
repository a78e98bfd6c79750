/*
 * Checks an action that keeps a group of parameters equal, or inverted for members marked as
 * reversed. The tests build it from XML on a fake manager, change one member and compare the
 * recorded calls with the expected writes, in the order the members are listed. An optional link
 * parameter switches the group on and off, and while a preset loads only members marked as master
 * pass their value on. Further tests cover which parameters each slot may link, the error
 * messages, and the removal of the subscriptions.
 */
#include "wrapperlib/src/actions/ParamLinked.h"

#include "ParamActionTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
using Calls = std::vector<FakeParamManager::Call>;

namespace
{
// Slot 0 holds internal parameters here, apart from one that the host can see and that the action
// must refuse. The two ids in slot 1 follow the looser rules for part slots.
constexpr uint32_t kA = ParamIds::MakeParamId(0, 1, true);
constexpr uint32_t kB = ParamIds::MakeParamId(0, 2, true);
constexpr uint32_t kC = ParamIds::MakeParamId(0, 3, true);
constexpr uint32_t kLink = ParamIds::MakeParamId(0, 4, true);
constexpr uint32_t kBlob = ParamIds::MakeParamId(0, 5, true);
constexpr uint32_t kHostVisible = ParamIds::MakeParamId(0, 6, false);
constexpr uint32_t kPartMaster = ParamIds::MakeParamId(1, 7, false);
constexpr uint32_t kPartReversed = ParamIds::MakeParamId(1, 8, false);

// The three writes of one linked parameter: gesture with source 2, the edit with the source
// of the change being passed on.
Calls Written(uint32_t source, uint32_t id, float value)
{
    return {Begin(2, id), Perform(source, id, value), End(2, id)};
}

Calls Join(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class LinkedTest : public testing::Test
{
protected:
    LinkedTest()
    {
        manager.AddFloat(kA, "A");
        manager.AddFloat(kB, "B");
        manager.AddFloat(kC, "C");
        manager.AddFloat(kLink, "Link");
        // A data parameter, there to show that the link switch has to be a float.
        manager.AddData(kBlob, "Blob", 4);
        manager.AddFloat(kHostVisible, "Visible");
        manager.AddFloat(kPartMaster, "PartMaster");
        manager.AddFloat(kPartReversed, "PartReversed");
        // A part slot's reversed parameter must be neither sent to the engine nor automatable.
        manager.Descriptor(kPartReversed).mSendToEngine = false;
        manager.Descriptor(kPartReversed).mHostFlags = 0;
    }

    // Puts the body and attributes into the element as they are, so a test can pass faulty XML.
    // The result is null when the action decides not to exist, and creation errors reach the
    // caller as exceptions.
    std::unique_ptr<ParamLinked> Make(const std::string& body, const std::string& attributes = "")
    {
        element = std::make_unique<ActionElement>("<param_linked " + attributes + ">" + body + "</param_linked>");
        return CreateAction<ParamLinked>(*element, manager, "param_linked");
    }

    FakeParamManager manager;
    std::unique_ptr<ActionElement> element;
};

// B is reversed without any master in the group, which is allowed for internal parameters; the
// need for a master applies to part slots.
constexpr const char* kGroup = R"(<param name="A"/><param name="B" reverse="1"/><param name="C"/>)";
}

TEST_F(LinkedTest, GroupsFollowEqualOrInvertedWithTheChangeSource)
{
    struct LinkCase
    {
        const char* name;
        uint32_t changed;
        float value;
        uint32_t source;
        Calls expected;
    };
    // The changed parameter is never written back. A change of the reversed B is first turned into
    // the group's value: 0.2 becomes 1 - 0.2 = 0.8 for A and C.
    const LinkCase table[] = {
        // B is reversed: it takes 1 - v, the others v; the echoes of these writes are ignored.
        {"FromA", kA, 0.3f, 10, Join({Written(10, kB, 0.7f), Written(10, kC, 0.3f)})},
        {"FromReversedB", kB, 0.2f, 5, Join({Written(5, kA, 0.8f), Written(5, kC, 0.8f)})},
        {"FromC", kC, 1.0f, 0, Join({Written(0, kA, 1.0f), Written(0, kB, 0.0f)})},
    };
    for (const LinkCase& c : table)
    {
        const auto linked = Make(kGroup);
        // Without a link attribute the group is on from the start.
        EXPECT_TRUE(linked->IsLinkOn());
        // The rows share one manager, so each starts with an empty log.
        manager.mCalls.clear();
        manager.Change(c.changed, c.value, c.source);
        EXPECT_EQ(manager.mCalls, c.expected) << c.name;
    }
}

TEST_F(LinkedTest, LinkSwitchCopiesTheFirstParameterWhenTurnedOn)
{
    const auto linked = Make(R"(<param name="A"/><param name="B"/><param name="C"/>)", R"(link="Link")");
    EXPECT_FALSE(linked->IsLinkOn());
    manager.Change(kA, 0.4f, 10);
    EXPECT_TRUE(manager.mCalls.empty());

    manager.Change(kLink, 1.0f, 10);
    // Turning the link on writes the first parameter's 0.4 to the whole group, A itself included,
    // with the source of the switch's own change.
    EXPECT_EQ(manager.mCalls, Join({Written(10, kA, 0.4f), Written(10, kB, 0.4f), Written(10, kC, 0.4f)}));
    EXPECT_TRUE(linked->IsLinkOn());

    // Still on: nothing is copied again; linked edits now follow.
    manager.mCalls.clear();
    // 0.5 still counts as on. The copy is made only on the step from off to on, so moving the
    // switch within the on range must not overwrite the group.
    manager.Change(kLink, 0.5f, 10);
    EXPECT_TRUE(manager.mCalls.empty());
    manager.Change(kB, 0.9f, 10);
    EXPECT_EQ(manager.mCalls, Join({Written(10, kA, 0.9f), Written(10, kC, 0.9f)}));

    manager.mCalls.clear();
    manager.Change(kLink, 0.0f, 10);
    manager.Change(kB, 0.1f, 10);
    EXPECT_TRUE(manager.mCalls.empty());
    EXPECT_FALSE(linked->IsLinkOn());
}

TEST_F(LinkedTest, WhileAPresetLoadsOnlyMastersPassTheirValueOn)
{
    const auto linked = Make(R"(<param name="A" master="1"/><param name="B"/><param name="C"/>)", R"(link="Link")");
    // During a load the parameters arrive one after another. If B, which is no master, passed on
    // its 0.6, it would overwrite A and C with a value the preset may not hold for them.
    manager.mBindingSlots = true; // the preset manager reports a load
    // The link follows its parameter without copying anything.
    manager.Change(kLink, 1.0f, ChangeSource::kPreset);
    EXPECT_TRUE(linked->IsLinkOn());
    manager.Change(kB, 0.6f, ChangeSource::kPreset);
    EXPECT_TRUE(manager.mCalls.empty());
    manager.Change(kA, 0.2f, ChangeSource::kPreset);
    // The writes to B and C carry source 4, the preset source of the change that caused them.
    EXPECT_EQ(manager.mCalls, Join({Written(4, kB, 0.2f), Written(4, kC, 0.2f)}));
}

TEST_F(LinkedTest, SlotRulesForHostVisibleAndReversedParameters)
{
    // In slot 0 a parameter that is not internal is refused outright, even when it is the only one
    // in the group.
    EXPECT_EQ(ErrorOf([&] { Make(R"(<param name="Visible"/>)"); }), "ParamLinked must be used with internal parameters only");
    // Part slots may link their VST parameters; a reversed one takes the nearest master before it.
    const auto linked = Make(R"(<param name="A"/><param name="PartMaster" master="1"/><param name="PartReversed" reverse="1"/>)");
    ASSERT_NE(linked, nullptr);
    // Creating the action also writes the master's id into the reversed parameter's descriptor. A
    // stands before it too but is not marked as master, so PartMaster is taken.
    EXPECT_EQ(manager.Descriptor(kPartReversed).mLinkedMasterId, static_cast<int32_t>(kPartMaster));

    struct ErrorCase
    {
        const char* body;
        const char* message;
    };
    const ErrorCase table[] = {
        {R"(<param name="PartMaster"/><param name="PartReversed" reverse="1"/>)",
         "Reversed ParamLinked must be associated with a master parameter"},
        {R"(<param name="A" master="1"/><param name="PartMaster" reverse="1"/>)",
         "Reversed ParamLinked must be used with vst non transmitted to processor only"},
    };
    for (const ErrorCase& c : table)
        EXPECT_EQ(ErrorOf([&] { Make(c.body); }), c.message) << c.body;
    // With the engine flag out of the way, the next check is reached. The parameter failed both
    // before, so this also fixes the order: engine first, then automation.
    manager.Descriptor(kPartMaster).mSendToEngine = false;
    EXPECT_EQ(ErrorOf([&] { Make(R"(<param name="A" master="1"/><param name="PartMaster" reverse="1"/>)"); }),
              "Reversed ParamLinked must be used with vst non automatable only");
}

TEST_F(LinkedTest, CreationChecks)
{
    struct ErrorCase
    {
        const char* body;
        const char* attributes;
        const char* message;
    };
    // The switch copies the first parameter when it turns on, and a reversed member is refused in
    // such a group, even if it is the only one.
    const ErrorCase table[] = {
        {"", "", "[ParamLinked] Found no parameters to link "},
        {"<other/>", "", "[ParamLinked] Unknown node other"},
        {"<param/>", "", "Attribute (name) required not defined"},
        {R"(<param name="Nope"/>)", "", "ParamInterface 4294967295 not found"},
        {R"(<param name="A" reverse="yes"/>)", "", "Invalid argument for attribute reverse in node param: required 0 or 1 instead of : yes"},
        {R"(<param name="A" reverse="1"/>)", R"(link="Link")", "[ParamLinked] reverse and link_param does not work well together"},
        {R"(<param name="A"/>)", R"(link="Blob")", "[ParamLinked] Link param must be a float param"},
        {R"(<param name="A"/>)", R"(link="Nope")", "ParamInterface 4294967295 not found"},
        {R"(<param name="A"/>)", R"(tonarium="2")", "Invalid argument for attribute tonarium in node param_linked: required 0 or 1 instead of : 2"},
    };
    for (const ErrorCase& c : table)
        EXPECT_EQ(ErrorOf([&] { Make(c.body, c.attributes); }), c.message) << c.body << c.attributes;
}

TEST_F(LinkedTest, TonariumMakesNothingEvenForAFaultyElement)
{
    // The attribute is looked at before the children and the link, so the unknown node and the
    // unknown link name raise no error. A caller must therefore expect null as well as an
    // exception.
    EXPECT_EQ(Make(R"(<bogus/>)", R"(tonarium="1")"), nullptr);
    EXPECT_EQ(Make(kGroup, R"(tonarium="1" link="Nope")"), nullptr);
    EXPECT_EQ(manager.Param(kA).GetListenerCount(), 0u);
}

TEST_F(LinkedTest, DestroyedActionLeavesNoSubscription)
{
    {
        const auto linked = Make(kGroup, "");
        // One subscription for each member; a second one would pass every change on twice.
        EXPECT_EQ(manager.Param(kB).GetListenerCount(), 1u);
    }
    for (const uint32_t id : {kA, kB, kC})
        EXPECT_EQ(manager.Param(id).GetListenerCount(), 0u);
    // Changing a former member must reach nobody: a subscription left behind would call into the
    // destroyed action.
    manager.Change(kA, 0.5f, 10);
    EXPECT_TRUE(manager.mCalls.empty());
}
