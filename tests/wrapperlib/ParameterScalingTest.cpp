/*
 * Checks the conversion between the host's normalised values and the values an engine expects, in
 * both directions. For a parameter with items, the normalised value selects an item, and that
 * item's processor value is scaled by the engine's number of values: value 1 of 4 becomes 1/3. The
 * way back looks for the item that carries the engine's value and scales its position in the list.
 * A continuous parameter passes through unchanged.
 */
#include "FakeEngineLibrary.h"

#include "common/LogCapture.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

#include <gtest/gtest.h>

using namespace Velmora::Processor;
using namespace Velmora::WrapperLib;
using SolvaneTest::FakeEngineLibrary;
using SolvaneTest::LogCapture;

namespace
{
// A description parameter bound to engine index `index`, with items carrying those processor
// values (none: a continuous parameter).
struct Bound
{
    Bound(const char* name, std::int32_t index, std::vector<std::int32_t> values, bool hasItems = true)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            mItems.AddItem("item" + std::to_string(i), values[i]);
        mDescriptor.mName = name;
        mDescriptor.mEngineParamIndex = index;
        mDescriptor.mHasItems = hasItems;
        // Points into this same object, so a copied Bound would still refer to the list of the
        // original. Without values the pointer is null even if hasItems is true, which gives the
        // case of items without a list.
        mDescriptor.mItemList = values.empty() ? nullptr : &mItems;
    }
    ParamItemList mItems;
    ParameterDescriptor mDescriptor;
};

// Engine parameters: P1 continuous, P2 with 4 values, P3 with 1 value, P4 with 4 values.
struct ScalingRig
{
    // The value counts have to be set before Initialize(), which asks the engine for its parameter
    // descriptions. P1 keeps count 0, and the item count then stands in for it.
    ScalingRig()
    {
        engine.Settings().mValuesNb[2] = 4;
        engine.Settings().mValuesNb[3] = 1;
        engine.Settings().mValuesNb[4] = 4;
        handler = std::make_unique<PlugInHandler>("Fake", engine.Factory());
        ok = handler->Initialize(nullptr, false);
    }
    // Declared before the handler, so the handler is destroyed while the engine it uses still
    // exists.
    FakeEngineLibrary engine;
    std::unique_ptr<PlugInHandler> handler;
    bool ok = false;
};
}

TEST(ParameterScaling, NormalisedValuesBecomeEngineValues)
{
    struct Case
    {
        const char* mName;
        std::int32_t mIndex;
        std::vector<std::int32_t> mValues;
        bool mHasItems;
        float mNormalised;
        float mEngine;
        bool mMapped;
    };
    // In the reordered list 0.5 selects item 2, which carries processor value 1, and 1 / (4 - 1)
    // is 1/3. With engine count 0 and three items, 0.9 selects the last one: 2 / (3 - 1) is 1.0. A
    // single engine value would divide by zero and therefore gives 0.
    const Case cases[] = {
        {"continuous passes through", 1, {}, false, 0.37f, 0.37f, true},
        {"item 2 of reordered items", 2, {0, 2, 1, 3}, true, 0.5f, 1.0f / 3.0f, true},
        {"1.0 selects the last item, not one past it", 2, {0, 1, 2, 3}, true, 1.0f, 1.0f, true},
        {"0.0 selects the first", 2, {3, 2, 1, 0}, true, 0.0f, 1.0f, true},
        {"below 0 clamps to the first", 2, {0, 1, 2, 3}, true, -0.5f, 0.0f, true},
        {"engine count 0 uses the item count", 1, {0, 1, 2}, true, 0.9f, 1.0f, true},
        {"a single engine value maps to 0", 3, {0}, true, 0.8f, 0.0f, true},
        {"a processor value past the engine's", 4, {0, 5}, true, 0.9f, -1.0f, false},
        {"items without a list", 2, {}, true, 0.5f, -1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        LogCapture log;
        ScalingRig rig;
        ASSERT_TRUE(rig.ok);
        Bound bound("Param", c.mIndex, c.mValues, c.mHasItems);
        ParameterPacket packet{};
        // Succeeds even if the value cannot be mapped: the packet is then made with -1.0, and the
        // two errors below are the sign of it.
        EXPECT_TRUE(rig.handler->CreateParameterPacket(bound.mDescriptor, c.mNormalised, packet));
        EXPECT_EQ(packet.mId, c.mIndex);
        EXPECT_EQ(packet.mSampleOffset, 0);
        EXPECT_FLOAT_EQ(packet.mValue, c.mEngine);
        EXPECT_EQ(log.Count("parameters", CLog::kError, "couldnot map"), c.mMapped ? 0 : 1);
        EXPECT_EQ(log.Count("parameters", CLog::kError, "wrong value to map"), c.mMapped ? 0 : 1);
    }
}

TEST(ParameterScaling, EngineValuesComeBackAsNormalisedValues)
{
    struct Case
    {
        const char* mName;
        std::int32_t mIndex;
        std::vector<std::int32_t> mValues;
        float mEngine;
        float mNormalised;
        bool mMapped;
    };
    // Engine 1/3 with 4 values is processor value 1, found at position 2 of {0, 2, 1, 3}, so the
    // result is 2/3. In the last case 1.0 means processor value 3, which neither item carries; the
    // answer falls back to 0.
    const Case cases[] = {
        {"engine 1/3 of reordered items is item 2", 2, {0, 2, 1, 3}, 1.0f / 3.0f, 2.0f / 3.0f, true},
        {"engine 1.0 is the last engine value", 2, {0, 2, 1, 3}, 1.0f, 1.0f, true},
        {"engine count 0 uses the item count", 1, {0, 1, 2}, 0.5f, 0.5f, true},
        {"one item maps to 0", 1, {0}, 0.7f, 0.0f, true},
        {"no item carries the engine value", 2, {0, 1}, 1.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        LogCapture log;
        ScalingRig rig;
        ASSERT_TRUE(rig.ok);
        Bound bound("Param", c.mIndex, c.mValues);
        EXPECT_FLOAT_EQ(rig.handler->ScaleIProcessorValueToParam(bound.mDescriptor, c.mEngine), c.mNormalised);
        EXPECT_EQ(log.Count("parameters", CLog::kError, "wrong value to map"), c.mMapped ? 0 : 1);
    }
    // Round trip of every item through the engine.
    ScalingRig rig;
    ASSERT_TRUE(rig.ok);
    // The order {0, 2, 1, 3} makes position and processor value differ: item 1 is sent as 2/3 and
    // must come back as 1/3.
    Bound bound("Param", 2, {0, 2, 1, 3});
    for (int item = 0; item < 4; ++item)
    {
        const float normalised = static_cast<float>(item) / 3.0f;
        ParameterPacket packet{};
        ASSERT_TRUE(rig.handler->CreateParameterPacket(bound.mDescriptor, normalised, packet));
        // Thirds are not exact in binary, so the comparison allows for rounding.
        EXPECT_FLOAT_EQ(rig.handler->ScaleIProcessorValueToParam(bound.mDescriptor, packet.mValue), normalised) << item;
    }
}

TEST(ParameterScaling, PacketsNeedAnInitialisedHandlerAndAKnownParameter)
{
    LogCapture log;
    FakeEngineLibrary engine;
    PlugInHandler handler("Fake", engine.Factory());
    Bound known("Cutoff", 1, {}, false);
    ParameterPacket packet{};
    // The parameter itself is valid here; the refusal comes from the missing initialisation.
    EXPECT_FALSE(handler.CreateParameterPacket(known.mDescriptor, 0.5f, packet));
    EXPECT_EQ(log.Count("internal", CLog::kError, " The Pluginhandler is not initialized "), 1);

    ASSERT_TRUE(handler.Initialize(nullptr, false));
    Bound unknown("Resonance", 99, {}, false);
    EXPECT_FALSE(handler.CreateParameterPacket(unknown.mDescriptor, 0.5f, packet));
    EXPECT_EQ(log.Count("internal", CLog::kError, "processor param id 99 (Resonance) not found on audio engine"), 1);
    // Has items, so the conversion needs the engine's value count and has to look up index 99.
    // With no such parameter it logs the error and returns 0.
    Bound itemsUnknown("Mode", 99, {0, 1});
    EXPECT_EQ(handler.ScaleIProcessorValueToParam(itemsUnknown.mDescriptor, 1.0f), 0.0f);
    EXPECT_EQ(log.Count("internal", CLog::kError, "processor param id 99 (Mode) not found on audio engine"), 1);
}
