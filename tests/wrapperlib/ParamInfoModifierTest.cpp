/*
 * Checks an action that rewrites what one parameter shows (name, unit, mapping, default) whenever
 * another, stepped parameter changes. The fixture's fake manager holds both parameters: a test
 * builds the action from XML, changes the source through the manager, then reads the destination's
 * descriptor and the calls the manager recorded. The source value picks a child by position, so
 * the order of the children in the XML matters. The action listens to the source for as long as it
 * lives, so it has to be destroyed before the manager.
 */
#include "wrapperlib/src/actions/ParamInfoModifier.h"

#include "ParamActionTestSupport.h"

#include "wrapperlib/src/Params/ChangeSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;

namespace
{
constexpr uint32_t kType = 1;   // four items
constexpr uint32_t kCutoff = 2; // what it shows follows the type
constexpr uint32_t kOther = 3;

// The children stand for source items 0 to 3 in order. The first has its default in mapped units:
// (1010 - 20) / (2000 - 20) = 0.5 normalized.
const char* kElement = R"(<param_info_modifier src="Filter Type" dest="Cutoff">
    <child name="Low Cut" mapping="linear" mapping-min="20" mapping-max="2000" unit="Hz"
           defaultvalmapped="1010" reset_on_change="0"/>
    <child name=""/>
    <child name="Peak" defaultvalnorm="0.25" unit="dB"/>
    <child name="$HIGH" defaultvalnorm="0.75" reset_on_change="1"/>
    </param_info_modifier>)";

class ParamInfoModifierTest : public ::testing::Test
{
protected:
    ParamInfoModifierTest()
    {
        manager.AddFloat(kType, "Filter Type", 4);
        manager.AddFloat(kCutoff, "Cutoff", 0, 0.3f);
        // The name shown when the chosen child's own name is empty.
        manager.Descriptor(kCutoff).mDisplayName = "Cutoff Frequency";
        manager.AddFloat(kOther, "Other");
    }

    std::unique_ptr<ParamInfoModifier> Create(const std::string& xml)
    {
        // The element lives only for this call while the modifier lives on. The text constant must
        // be set before the action is created, or "$HIGH" could not resolve to "High Cut".
        ActionElement element(xml);
        element.context.mTextConstants["$HIGH"] = "High Cut";
        return CreateAction<ParamInfoModifier>(element, manager, "param_info_modifier");
    }

    void Choose(float value) { manager.Change(kType, value, ChangeSource::kPreset); }

    const std::string& Shown() { return manager.Param(kCutoff).GetName(); }

    FakeParamManager manager;
};
}

TEST_F(ParamInfoModifierTest, DestinationFollowsTheSourceItem)
{
    auto modifier = Create(kElement);
    ASSERT_EQ(modifier->GetEntries().size(), 4u);

    Choose(1.0f); // the last item
    EXPECT_EQ(Shown(), "High Cut");
    EXPECT_EQ(manager.Param(kCutoff).GetDefaultValue(), 0.75f);
    // The reset is sent as a system change, not with the preset source that triggered it.
    EXPECT_EQ(manager.Performs(), (std::vector<FakeParamManager::Call>{Perform(ChangeSource::kSystem, kCutoff, 0.75f)}));

    manager.mCalls.clear();
    Choose(0.74f); // trunc(3 * 0.74) = 2
    EXPECT_EQ(Shown(), "Peak");
    EXPECT_EQ(manager.Descriptor(kCutoff).mUnit, "dB");
    EXPECT_EQ(manager.Param(kCutoff).GetDefaultValue(), 0.25f);
    EXPECT_TRUE(manager.Performs().empty()); // no reset_on_change

    // Any value of reset_on_change resets; the mapped default goes through the child's mapping.
    Choose(0.0f);
    EXPECT_EQ(Shown(), "Low Cut");
    EXPECT_EQ(manager.Descriptor(kCutoff).mUnit, "Hz");
    EXPECT_EQ(manager.Descriptor(kCutoff).mMapping.GetMaxValue(), 2000.0f);
    // One call is expected although the log was not cleared since the "Peak" step: that step
    // performed nothing.
    EXPECT_EQ(manager.Performs(), (std::vector<FakeParamManager::Call>{Perform(ChangeSource::kSystem, kCutoff, 0.5f)}));

    // A child with a name only: the name changes (empty: back to the description's display
    // name), what an earlier item set stays.
    Choose(0.5f);
    EXPECT_EQ(Shown(), "Cutoff Frequency");
    EXPECT_EQ(manager.Descriptor(kCutoff).mUnit, "Hz");
    EXPECT_EQ(manager.Descriptor(kCutoff).mMapping.GetMinValue(), 20.0f);
    // Still the 0.5 left by "Low Cut", as the unnamed child brings no default of its own.
    EXPECT_EQ(manager.Param(kCutoff).GetDefaultValue(), 0.5f);

    // Other parameters are not followed.
    manager.Change(kOther, 1.0f, ChangeSource::kHost);
    EXPECT_EQ(Shown(), "Cutoff Frequency");
}

TEST_F(ParamInfoModifierTest, MissingEntriesAreSkipped)
{
    auto modifier = Create(R"(<param_info_modifier src="Filter Type" dest="Cutoff">
        <child name="First"/><child name="Second" defaultvalnorm="0.1" reset_on_change=""/></param_info_modifier>)");
    // The index comes from the source's four items, not from the two children: trunc(3 * 0.4) = 1
    // picks "Second", while counting children would give trunc(1 * 0.4) = 0, "First".
    Choose(0.4f);
    EXPECT_EQ(Shown(), "Second");
    // Drops what choosing "Second" recorded, so that the check below sees the missing item alone.
    manager.mCalls.clear();
    Choose(1.0f); // item 3 has no child
    EXPECT_EQ(Shown(), "Second");
    EXPECT_TRUE(manager.Performs().empty());
}

TEST_F(ParamInfoModifierTest, EntryIndices)
{
    struct Case
    {
        float value;
        std::size_t items;
        std::size_t index;
    };
    // The index is trunc(value * (items - 1)), held within the list: 0.5 of 4 gives trunc(1.5) =
    // 1, and 0.99 of 2 still gives 0. Values outside 0 to 1 go to the nearest end; NaN and an
    // empty list give 0.
    const Case cases[] = {{1.0f, 4, 3},  {0.74f, 4, 2}, {0.5f, 4, 1}, {0.0f, 4, 0},  {-0.5f, 4, 0},
                          {5.0f, 4, 3},  {1.0f, 1, 0},  {1.0f, 0, 0}, {0.99f, 2, 0}, {std::nanf(""), 4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ParamInfoModifier::EntryIndex(c.value, c.items), c.index) << c.value << " of " << c.items;
}

TEST_F(ParamInfoModifierTest, CreationErrors)
{
    const auto element = [](const std::string& children) {
        return R"(<param_info_modifier src="Filter Type" dest="Cutoff">)" + children + "</param_info_modifier>";
    };
    struct Case
    {
        std::string xml;
        std::string message;
    };
    // Messages are compared whole, so their wording is part of the contract. An unknown parameter
    // name is reported as id 4294967295, which is 0xFFFFFFFF, and 1e999 is refused because it
    // overflows to infinity.
    const Case cases[] = {
        {element(R"(<child name="A" defaultvalmapped="3"/>)"), "Param A: can't defaultvalmapped without a mapping."},
        {element(R"(<child name="A" defaultvalnorm="0.1" defaultvalmapped="3"/>)"),
         "Param A: can't have both defaultvalnorm and defaultvalmapped."},
        {element(R"(<child name="A" mapping-table="Steps"/>)"), "mapping-table 'Steps' not found."},
        {element(R"(<child name="A" defaultvalnorm="nan"/>)"), "Param A: defaultvalnorm: nan is not a finite number"},
        {element(R"(<child name="A" defaultvalnorm="1e999"/>)"), "Param A: defaultvalnorm: 1e999 is not a finite number"},
        {element(R"(<child unit="Hz"/>)"), "Attribute (name) required not defined"},
        {element(R"(<item name="A"/>)"), "[DISCRETE PARAM CONVERTER] Unknown node item"},
        {R"(<param_info_modifier src="Nothing" dest="Cutoff"/>)", "ParamInterface 4294967295 not found"},
        {R"(<param_info_modifier src="Filter Type" dest="Nothing"/>)", "ParamInterface 4294967295 not found"},
        {R"(<param_info_modifier dest="Cutoff"/>)", "Attribute (src) required not defined"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { Create(c.xml); }), c.message) << c.xml;
    // A creation that fails must leave no listener behind, or the next change of the source would
    // call an object that no longer exists.
    EXPECT_EQ(manager.Param(kType).GetListenerCount(), 0u);

    auto modifier = Create(kElement);
    EXPECT_EQ(manager.Param(kType).GetListenerCount(), 1u);
    modifier.reset();
    EXPECT_EQ(manager.Param(kType).GetListenerCount(), 0u);
}
