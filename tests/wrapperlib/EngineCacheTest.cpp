/*
 * Writes small XML fragments to a temporary file, runs the actions reader over them and checks the
 * engine limits or the error text that come out. The fixture rebuilds the shared processor
 * registry around each test, so instrument names resolve against three known libraries. Within one
 * test, successive reads share the same parameter manager and the same slot actions, which are
 * cleared before each read.
 */
#include "ProcessorRegistryGuard.h"
#include "ParamActionTestSupport.h"

#include "basictools/Resources.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/ParamActionsReader.h"

#include <gtest/gtest.h>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;

namespace
{
// A registry of three engine libraries, and an actions file around the element under test.
class EngineCacheTest : public testing::Test
{
protected:
    // Declared first, so it is built before the constructor body replaces the registry and
    // destroyed after the destructor body has dropped it.
    SolvaneTest::ProcessorRegistryGuard mRegistryGuard;
    EngineCacheTest()
    {
        ProcessorDescriptors::DestroyInstance();
        auto* registry = ProcessorDescriptors::GetInstance();
        registry->AddDescriptor("./solvanevProcessor.so", "Solvane", true);
        registry->AddDescriptor("./otherProcessor.so", "Other", false);
        registry->AddDescriptor("./thirdProcessor.so", "Third", false);
    }

    ~EngineCacheTest() override { ProcessorDescriptors::DestroyInstance(); }

    // The slot's actions after reading rootnode with these children; the error text, if any.
    std::string Read(const std::string& children)
    {
        const std::string path = (temp / "cache_actions.xml").string();
        WriteBytes(path, "<rootnode>" + children + "</rootnode>");
        actions.Clear();
        // Success comes back as "<no error>", not as an empty string, which leaves the empty
        // string free for another meaning in the case table.
        return ErrorOf([&] { ParamActionsReader(0, &manager, ResolverOf(manager), actions).ReadFile(path); });
    }

    TempDir temp;
    FakeParamManager manager;
    SlotParamActions actions;
};
}

TEST_F(EngineCacheTest, ReadsLimitsPerProcessorAndInAll)
{
    // Counts can be expressions: '2+3' gives 5 and '4/2' gives 2. Both 'other' and
    // 'otherProcessor' name the second library, so three elements make two entries, and the third
    // library, which no element names, gets none.
    ASSERT_EQ(Read("<engine_cache max_count='2+3' smooth_transition='1'>"
                   "  <instrument name='solvanev' min_count='1' max_count='2'/>"
                   "  <instrument name='other' max_count='4/2'/>"
                   "  <instrument name='otherProcessor' min_count='1'/>"
                   "</engine_cache>"),
              "<no error>");
    ASSERT_NE(actions.mEngineCache, nullptr);
    const EngineCache& cache = *actions.mEngineCache;
    EXPECT_EQ(cache.GetTotalLimit(), 5u);
    EXPECT_TRUE(cache.GetSmoothTransition());
    ASSERT_EQ(cache.GetLimits().size(), 2u);
    EXPECT_EQ(cache.GetLimits().at(0).mMinCount, 1u);
    EXPECT_EQ(cache.GetLimits().at(0).mMaxCount, 2u);
    // Two elements of one processor update one entry; what the second leaves out stays.
    EXPECT_EQ(cache.GetLimits().at(1).mMinCount, 1u);
    EXPECT_EQ(cache.GetLimits().at(1).mMaxCount, 2u);
    EXPECT_TRUE(actions.mActions.empty());
}

TEST_F(EngineCacheTest, ElementCases)
{
    struct Case
    {
        const char* mName;
        std::string mElement;
        // The exact text expected from Read; an empty string accepts any error but not success.
        std::string mError;
        // Compared, like mSmooth, only in rows that expect no error; the failing rows hold
        // fillers.
        uint32_t mTotal;
        bool mSmooth;
    };
    // -1 ends up as the largest 32-bit unsigned value, and of two elements with 1 and 4 the total
    // is 4, not 5.
    const Case cases[] = {
        {"-1 is no limit", "<engine_cache max_count='-1'/>", "<no error>", 0xFFFFFFFFu, false},
        {"the last element replaces", "<engine_cache max_count='1'/><engine_cache max_count='4'/>", "<no error>", 4u,
         false},
        {"max_count is required", "<engine_cache/>", "engine_cache: Attribute (max_count) required not defined", 0u,
         false},
        {"an instrument no library holds", "<engine_cache max_count='2'><instrument name='nowhere'/></engine_cache>",
         "Instrument name 'nowhere' not linked to an audio processor.", 0u, false},
        {"smooth_transition is 0 or 1", "<engine_cache max_count='2' smooth_transition='yes'/>", "", 0u, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const std::string error = Read(c.mElement);
        if (c.mError.empty())
        {
            EXPECT_NE(error, "<no error>");
            continue;
        }
        EXPECT_EQ(error, c.mError);
        if (c.mError == "<no error>")
        {
            ASSERT_NE(actions.mEngineCache, nullptr);
            EXPECT_EQ(actions.mEngineCache->GetTotalLimit(), c.mTotal);
            EXPECT_EQ(actions.mEngineCache->GetSmoothTransition(), c.mSmooth);
        }
    }
}
