#include "wrapperlib/src/Macros/ParamNameRangeMatcher.h"

#include "FakeParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include <gtest/gtest.h>

using Velmora::WrapperLib::ParamMappingMgr;
using Velmora::WrapperLib::ParamNameRangeMatcher;

namespace
{
// A manager over no parameters: the rule reads only its working slot.
struct BareManager
{
    SolvaneTest::FakeParamManager params;
    Velmora::WrapperLib::InstrumentParamDescArray descriptions;
    Velmora::WrapperLib::InstrumentParamDescProxy proxy{&descriptions};
    ParamMappingMgr manager{params, proxy};
};

struct NameCase
{
    const char* entryName;
    uint64_t count;
    const char* queryName;
    bool covered;
};

const NameCase kNameCases[] = {
    // A numbered run and the names around it.
    {"Macro1", 4, "Macro1", true},
    {"Macro1", 4, "Macro2", true},
    {"Macro1", 4, "Macro4", true},
    {"Macro1", 4, "Macro02", true},
    {"Macro1", 4, "Macro0", false},
    {"Macro1", 4, "Macro5", false},
    {"Macro1", 4, "Macro", false},
    {"Macro1", 4, "macro2", false},
    {"Macro1", 4, "MacroX2", false},
    // A name without a number starts the run at 0.
    {"Cutoff", 3, "Cutoff", true},
    {"Cutoff", 3, "Cutoff0", true},
    {"Cutoff", 3, "Cutoff2", true},
    {"Cutoff", 3, "Cutoff3", false},
    // Only trailing digits count; inner digits are part of the stem.
    {"Osc2Level1", 2, "Osc2Level2", true},
    {"Osc2Level1", 2, "Osc3Level1", false},
    {"Osc2Level1", 2, "Osc2Level3", false},
    // An all-digit name is all stem.
    {"12", 5, "12", true},
    {"12", 5, "13", false},
    // Count 0 or 1: the name alone.
    {"Macro1", 1, "Macro1", true},
    {"Macro1", 1, "Macro2", false},
    {"Macro1", 0, "Macro1", true},
    {"Macro1", 0, "Macro2", false},
    // A run that does not start at 1, and numbers too large for 32 bits.
    {"Env10", 3, "Env12", true},
    {"Env10", 3, "Env9", false},
    {"Env10", 3, "Env99999999999", false},
    {"Env99999999999", 3, "Env99999999999", true},
};
}

TEST(ParamNameRangeMatcher, CoversTheNumberedRunOfItsName)
{
    BareManager bare;
    ParamMappingMgr& manager = bare.manager;
    for (const NameCase& c : kNameCases)
    {
        const std::string query = c.queryName;
        const ParamNameRangeMatcher matcher(query, 0, manager);
        const ParamMappingMgr::MappingEntry entry{c.entryName, c.count, 0};
        EXPECT_EQ(matcher.Matches(entry), c.covered)
            << c.entryName << " x" << c.count << " asked for " << c.queryName;
    }
}

TEST(ParamNameRangeMatcher, SlotMustMatchAndNegativeMeansWorkingSlot)
{
    BareManager bare;
    ParamMappingMgr& manager = bare.manager;
    const std::string name = "Macro1";
    const ParamNameRangeMatcher slot0(name, 0, manager);
    const ParamNameRangeMatcher slot1(name, 1, manager);

    const ParamMappingMgr::MappingEntry forSlot1{"Macro1", 4, 1};
    EXPECT_FALSE(slot0.Matches(forSlot1));
    EXPECT_TRUE(slot1.Matches(forSlot1));

    const ParamMappingMgr::MappingEntry current{"Macro1", 4, -1};
    manager.SetWorkingSlot(1);
    EXPECT_FALSE(slot0.Matches(current));
    EXPECT_TRUE(slot1.Matches(current));
    manager.SetWorkingSlot(0);
    EXPECT_TRUE(slot0.Matches(current));
    EXPECT_FALSE(slot1.Matches(current));
}
