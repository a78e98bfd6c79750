/*
 * Exercises ParamReseter by parsing small param_reseter elements, creating the action against a
 * FakeParamManager and comparing the calls that the manager records. A change made with
 * manager.Change reaches the reseter through its subscription on the source parameter, and the
 * resets come back as Perform calls carrying the change's source number. The reseter listens for
 * as long as it lives, so the tests hold it in a local even when they do not name it again.
 * Recorded calls pile up in manager.mCalls, so a test that makes several changes clears the list
 * between them. Creation errors are compared by their text.
 */
#include "wrapperlib/src/actions/ParamReseter.h"

#include "ParamActionTestSupport.h"

#include "basictools/math/mapping/LinearPotardMapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
using Calls = std::vector<FakeParamManager::Call>;

namespace
{
constexpr uint32_t kMode = ParamIds::MakeParamId(0, 0, true);
constexpr uint32_t kP0 = ParamIds::MakeParamId(0, 1, true); // P0 ... P3 follow each other
// Leaves the indexes 5 to 9 without a parameter, so a run that goes past P3 lands on a missing id
// instead of on Level.
constexpr uint32_t kLevel = ParamIds::MakeParamId(0, 10, true);
constexpr uint32_t kBlob = ParamIds::MakeParamId(0, 11, true);
constexpr uint32_t kBlob6 = ParamIds::MakeParamId(0, 12, true);
constexpr uint32_t kLast = ParamIds::MakeParamId(0, 13, true);

// Builds the expected record of a data write, the counterpart of Perform for float writes. The
// float field stays at 0 and the bytes carry the value.
FakeParamManager::Call PerformData(uint32_t source, uint32_t id, std::vector<unsigned char> bytes)
{
    return {FakeParamManager::Call::Perform, source, id, 0.f, std::move(bytes)};
}

// Gives the bytes of the floats as they lie in memory, four for each, so expectations follow the
// machine's byte order. Two floats make the 8 bytes of Blob.
std::vector<unsigned char> Floats(std::initializer_list<float> values)
{
    std::vector<unsigned char> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// A mode selector (Saw, Square, Noise), P0 with 5 items, P1-P3, a level mapped over 0..100 and
// two byte blocks of 8 and 6 bytes.
class ReseterTest : public testing::Test
{
protected:
    // The parameters must be registered before a reseter is made, because creation looks up names
    // and item counts and refuses what it does not find.
    ReseterTest()
    {
        manager.AddList(kMode, "Mode", {"Saw", "Square", "Noise"});
        // Five items lie 0.25 apart in normalised values, so default_item 2 is written as 2/4 =
        // 0.5.
        manager.AddFloat(kP0, "P0", 5);
        // Added without an item count, which makes P1 to P3 continuous: a default_item on them is
        // refused with "0 discrete values".
        for (uint32_t i = 1; i <= 3; ++i)
            manager.AddFloat(kP0 + i, "P" + std::to_string(i));
        manager.AddFloat(kLevel, "Level");
        // Gives Level a plain range, so that defaultvalmapped has something to convert from: 25 in
        // 0..100 becomes 0.25.
        manager.Descriptor(kLevel).mMapping = Velmora::MappingTools::MappingDescriptor(
            Velmora::MappingTools::PotardMappingVariant(Velmora::MappingTools::LinearPotardMapping()), 0.f, 100.f, -1,
            -1, false);
        manager.AddData(kBlob, "Blob", 8);
        manager.AddData(kBlob6, "Blob6", 6);
        manager.AddFloat(kLast, "Last");
        // The value a reset falls back on when its param element gives none, as the Last entry in
        // kModes does.
        manager.Descriptor(kLast).mResetValue = 0.125f;
    }

    // Parses and creates in one step and lets creation errors pass to the caller. The element is
    // kept in the fixture, so a second call replaces the element of the first even if the first
    // reseter is still in use.
    std::unique_ptr<ParamReseter> Make(const std::string& children, const std::string& attributes = R"(src="Mode")")
    {
        element = std::make_unique<ActionElement>("<param_reseter " + attributes + ">" + children + "</param_reseter>");
        return CreateAction<ParamReseter>(*element, manager, "param_reseter");
    }

    // One case per mode item around the given resets of one item.
    std::string CreateError(const std::string& params)
    {
        // Square and Noise get empty cases so that the number of children equals the three items
        // of Mode. Otherwise the count check could report its own error in place of the one under
        // test.
        return ErrorOf([&] { Make(R"(<child name="Saw">)" + params + R"(</child><child name="Square"/><child name="Noise"/>)"); });
    }

    // Outlives the reseters, which are locals of the test bodies, so they can still unsubscribe
    // from its parameters when they are destroyed.
    FakeParamManager manager;
    std::unique_ptr<ActionElement> element;
};

// Covers the ways to give a reset value: normalised, by item, by run of names, as data, in mapped
// units and from the descriptor. The resets under "all" follow those of whichever case was chosen.
constexpr const char* kModes = R"(
    <child name="Saw"><param name="P0" defaultvalnorm="0.1"/></child>
    <child name="Square"><param name="P0" default_item="2"/></child>
    <child name="Noise"><param first="P1" nb="3" defaultvalnorm="0.7"/><param name="Blob" datainitval="0.5"/></child>
    <all><param name="Level" defaultvalmapped="25"/><param name="Last"/></all>)";
}

TEST_F(ReseterTest, NewItemWritesItsCaseThenTheCommonResetsWithTheSameSource)
{
    const auto reseter = Make(kModes);
    // With three items, 1.0 is item 2, Noise. The expected list is ordered: the floats of the
    // case, its data, then the common resets.
    manager.Change(kMode, 1.0f, 11);
    EXPECT_EQ(manager.mCalls, (Calls{Perform(11, kP0 + 1, 0.7f), Perform(11, kP0 + 2, 0.7f), Perform(11, kP0 + 3, 0.7f),
                                     PerformData(11, kBlob, Floats({0.5f, 0.5f})), Perform(11, kLevel, 0.25f),
                                     Perform(11, kLast, 0.125f)}));

    // The same value again writes nothing; another item writes its own case.
    manager.mCalls.clear();
    manager.Change(kMode, 1.0f, 11);
    EXPECT_TRUE(manager.mCalls.empty());
    // 0.5 is item 1 of three, Square, whose default_item 2 among the five of P0 is again 0.5.
    manager.Change(kMode, 0.5f, 2);
    EXPECT_EQ(manager.mCalls, (Calls{Perform(2, kP0, 0.5f), Perform(2, kLevel, 0.25f), Perform(2, kLast, 0.125f)}));
}

// A change that is ignored still updates the remembered value. If it did not, the next ordinary
// change to that same value would count as new and write the resets.
TEST_F(ReseterTest, IgnoredChangesAreRememberedAsTheLastValue)
{
    const auto reseter = Make(kModes);
    for (const uint32_t source : {ChangeSource::kPreset, ChangeSource::kHostState})
    {
        manager.Change(kMode, source == ChangeSource::kPreset ? 0.5f : 0.0f, source);
        EXPECT_TRUE(manager.mCalls.empty());
    }
    // 0.0 was remembered from the host state: arriving again from the editor it writes nothing.
    manager.Change(kMode, 0.0f, 10);
    EXPECT_TRUE(manager.mCalls.empty());

    // Sends the value twice, first with the flag raised and then with it lowered. The second
    // change is an ordinary one and stays silent because the first was remembered.
    const auto ignoredWhile = [&](bool& flag, float value) {
        flag = true;
        manager.Change(kMode, value, 10);
        flag = false;
        manager.Change(kMode, value, 10);
    };
    // Each value differs from the one remembered before it (0.0, then 0.5, 1.0 and 0.0), so the
    // silence of the first change in each pair is due to the flag and not to an unchanged value.
    ignoredWhile(manager.mBindingSlots, 0.5f);
    ignoredWhile(manager.mApplyingState, 1.0f);
    ignoredWhile(manager.mSlotBusy, 0.0f);
    EXPECT_TRUE(manager.mCalls.empty());
}

TEST_F(ReseterTest, UndoAndRedoAreBypassedOnlyWhenAsked)
{
    for (const char* bypass : {"0", "1"})
    {
        // Both passes share the manager, so the writes of the "0" pass must not be counted in the
        // "1" pass.
        manager.mCalls.clear();
        const auto reseter = Make(kModes, std::string(R"(src="Mode" bypass-on-undo-redo=")") + bypass + "\"");
        manager.mApplyingUndoRedo = true;
        manager.Change(kMode, 0.5f, 2);
        manager.mApplyingUndoRedo = false;
        EXPECT_EQ(manager.mCalls.empty(), std::string(bypass) == "1") << bypass;
    }
}

TEST_F(ReseterTest, SourceValuesOutsideTheRangeUseTheNearestItem)
{
    const auto reseter = Make(kModes);
    manager.Change(kMode, 7.0f, 10);
    // Stops the test when nothing was written, since front() on an empty vector is undefined.
    ASSERT_FALSE(manager.mCalls.empty());
    EXPECT_EQ(manager.mCalls.front(), Perform(10, kP0 + 1, 0.7f)); // Noise
    manager.mCalls.clear();
    manager.Change(kMode, -3.0f, 10);
    EXPECT_EQ(manager.mCalls.front(), Perform(10, kP0, 0.1f)); // Saw
}

TEST_F(ReseterTest, DataResetsFillTheDescribedSize)
{
    struct DataCase
    {
        const char* attributes;
        std::vector<unsigned char> bytes;
    };
    // Blob holds 8 bytes. A float value, the type taken when none is given, is repeated twice, a
    // byte value eight times, and an unknown type leaves zeros.
    const DataCase table[] = {
        {R"(datainitval="0.5")", Floats({0.5f, 0.5f})},
        {R"(datainitval="-2" datainitype="float")", Floats({-2.f, -2.f})},
        {R"(datainitval="7" datainitype="byte")", std::vector<unsigned char>(8, 7)},
        {R"(datainitval="7" datainitype="other")", std::vector<unsigned char>(8, 0)},
    };
    for (const DataCase& c : table)
    {
        // No source change is needed here: the bytes are prepared at creation and can be read from
        // the reseter directly.
        const auto reseter = Make(std::string(R"(<child name="Saw"/><child name="Square"/><child name="Noise"/><all><param name="Blob" )") +
                                  c.attributes + "/></all>");
        ASSERT_EQ(reseter->GetCommonDataResets().size(), 1u);
        EXPECT_EQ(reseter->GetCommonDataResets()[0].mBytes, c.bytes) << c.attributes;
    }
}

TEST_F(ReseterTest, ChildrenMayComeFromMacrosWithNumericConstants)
{
    // The loop variable is replaced both inside the name and inside the expression: I = 3 turns
    // "PI" into P3 and "I/10" into 0.3.
    const auto reseter = Make(R"(<child name="Saw"/><child name="Square"/><child name="Noise"/>
        <all><for src="I" from="1" to="3"><param name="PI" defaultvalnorm="I/10"/></for></all>)");
    ASSERT_EQ(reseter->GetCommonFloatResets().size(), 3u);
    EXPECT_EQ(reseter->GetCommonFloatResets()[2].mId, kP0 + 3);
    EXPECT_EQ(reseter->GetCommonFloatResets()[2].mValue, 0.3f);
}

TEST_F(ReseterTest, CreationChecks)
{
    struct ErrorCase
    {
        const char* params;
        const char* message;
    };
    // An item must lie in 0..count-1, so 5 is refused for the five items of P0. An unknown name is
    // reported as 4294967295, the largest uint32_t. The run of three from P2 covers indexes 3, 4
    // and 5, and index 5 has no parameter, which gives 2147483653 (2^31 + 5).
    const ErrorCase table[] = {
        {R"(<param name="P0" default_item="5"/>)", "[ParamReseter] P0: default_item 5 invalid. Parameter has 5 discrete values."},
        {R"(<param name="P0" default_item="-1"/>)", "[ParamReseter] P0: default_item -1 invalid. Parameter has 5 discrete values."},
        {R"(<param name="P1" default_item="0"/>)", "[ParamReseter] P1: default_item 0 invalid. Parameter has 0 discrete values."},
        {R"(<param name="P0" defaultvalnorm="0" default_item="1"/>)",
         "[ParamReseter] param P0: \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" are exclusive."},
        {R"(<param name="P0" defaultvalmapped="0" default_item="1"/>)",
         "[ParamReseter] param P0: \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" are exclusive."},
        {R"(<param name="P0" first="P1"/>)",
         "[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" and \"nb\" attributes."},
        {R"(<param first="P1"/>)",
         "[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" and \"nb\" attributes."},
        {R"(<param name="Blob"/>)", "[ParamReseter] When using data, you must provide a data reset value."},
        {R"(<param name="Blob6" datainitval="1"/>)", "When using datainitval, the datasize should be a multiple of 4"},
        {R"(<param name="Blob" datainitval="300" datainitype="byte"/>)", "byte datainitval must be between 0 and 255."},
        {R"(<param name="Blob" datainitval="-1" datainitype="byte"/>)", "byte datainitval must be between 0 and 255."},
        // Resets must land on parameters of the slot.
        {R"(<param name="Nope"/>)", "ParamInterface 4294967295 not found"},
        {R"(<param first="P2" nb="3"/>)", "ParamInterface 2147483653 not found"},
        {R"(<param first="P2" nb="x"/>)", "[ParamReseter] nb must be a decimal integer: x"},
        {R"(<param name="P1" defaultvalnorm="1+"/>)", "Unexpected end of expression 1+"},
        {R"(<param name="P1" defaultvalnorm="1/0"/>)", "[ParamReseter] param P1: default value: 1/0 is not a finite number"},
        {R"(<param name="Blob" datainitval="inf"/>)", "[ParamReseter] param Blob: datainitval: inf is not a finite number"},
    };
    for (const ErrorCase& c : table)
        EXPECT_EQ(CreateError(c.params), c.message) << c.params;

    EXPECT_EQ(ErrorOf([&] { Make(R"(<child name="Saw"/><child name="Square"/>)"); }),
              "[ParamReseter] Number of child:  2 != Numbers of param values: 3");
    // One child is also too few for three items, yet the name is what gets reported: names are
    // checked before the count.
    EXPECT_EQ(ErrorOf([&] { Make(R"(<child name="Sine"/>)"); }), "[ParamReseter] Child name:  Sine not in params names.");
    EXPECT_EQ(ErrorOf([&] { Make(R"(<child/>)"); }), "Attribute (name) required not defined");
    EXPECT_EQ(ErrorOf([&] { Make(R"(<foo/>)"); }), "[ParamReseter] Unknown node foo");
    EXPECT_EQ(ErrorOf([&] { Make("", R"(src="Level")"); }), "[ParamReseter] SrcParam must be discrete: Level [param_reseter]");
    EXPECT_EQ(ErrorOf([&] { Make("", ""); }), "Attribute (src) required not defined");
    EXPECT_EQ(ErrorOf([&] { Make(kModes, R"(src="Mode" bypass-on-undo-redo="2")"); }),
              "Invalid argument for attribute bypass-on-undo-redo in node param_reseter: required 0 or 1 instead of : 2");
    // No creation in this test succeeded, so none may have left a listener on the source.
    EXPECT_EQ(manager.Param(kMode).GetListenerCount(), 0u);
}

TEST_F(ReseterTest, NbZeroOrLessResetsNothing)
{
    // An empty or negative run is accepted and adds no reset, rather than being refused.
    const auto reseter = Make(R"(<child name="Saw"><param first="P1" nb="0"/><param first="P1" nb="-2"/></child>
                                 <child name="Square"/><child name="Noise"/>)");
    EXPECT_TRUE(reseter->GetCases()[0].mFloatResets.empty());
}

// A case that resets its own source, or two reseters resetting each other's sources, reset again
// inside the reset without end until the stack overflowed. A source change resets once; the
// value it led to is remembered, so that arriving again it resets nothing.
TEST_F(ReseterTest, ACaseLeadingBackToItsSourceResetsOnce)
{
    auto self = Make(R"(
        <child name="Saw"><param name="Mode" default_item="1"/></child>
        <child name="Square"><param name="Mode" default_item="2"/></child>
        <child name="Noise"><param name="Mode" default_item="0"/></child>)");
    // Saw writes item 1 of Mode, 0.5. That write notifies the reseter again from inside its own
    // reset, where it is remembered but not followed to the Square case.
    manager.Change(kMode, 0.0f, 10);
    EXPECT_EQ(manager.Performs(), (Calls{Perform(10, kMode, 0.5f)}));
    EXPECT_EQ(manager.Value(kMode), 0.5f);
    manager.mCalls.clear();
    manager.Change(kMode, 0.5f, 10);
    EXPECT_TRUE(manager.mCalls.empty());
    manager.Change(kMode, 1.0f, 10);
    EXPECT_EQ(manager.Performs(), (Calls{Perform(10, kMode, 0.0f)}));

    // Two reseters, each writing the other's source with values that keep changing: Mode's change
    // reaches P0 and comes back once.
    self.reset();
    auto forward = Make(R"(<child name="Saw"><param name="P0" default_item="4"/></child><child name="Square"/>
                           <child name="Noise"><param name="P0" default_item="0"/></child>)");
    auto backward = Make(R"(<child name="i0"><param name="Mode" default_item="0"/></child><child name="i1"/>
                            <child name="i2"/><child name="i3"/>
                            <child name="i4"><param name="Mode" default_item="2"/></child>)",
                         R"(src="P0")");
    manager.mCalls.clear();
    // Mode at Saw writes P0 item 4 (1.0). This selects i4 in the second reseter, which writes Mode
    // item 2 (1.0). The chain ends there: Noise would set P0 back to 0, but the first reseter is
    // still inside its reset, so P0 keeps 1.0.
    manager.Change(kMode, 0.0f, 10);
    EXPECT_EQ(manager.Performs(), (Calls{Perform(10, kP0, 1.0f), Perform(10, kMode, 1.0f)}));
    EXPECT_EQ(manager.Value(kMode), 1.0f);
    EXPECT_EQ(manager.Value(kP0), 1.0f);
}
