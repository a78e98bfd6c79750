/*
 * Checks a float value that keeps its reciprocal in step and passes its id to listeners when
 * either side is set. The recording listener appends each id it gets, so the length of its list is
 * the number of notifications. The tests go through both setters, removal, the fixed size of the
 * listener list and the shared sample rate, which they only read.
 */
#include "engine/src/global/CGlobalVR.h"
#include "engine/src/global/IGlobalValueListener.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora::Processor;

namespace
{
struct Listener final : IGlobalValueListener
{
    std::vector<int> ids;
    void OnGlobalValueChanged(int id) noexcept override { ids.push_back(id); }
};
}

TEST(GlobalValue, ValueAndReciprocalFollowEachOther)
{
    // Powers of two have exact float reciprocals, so the comparisons below need no tolerance.
    CGlobalVR value(7, 4.0f);
    EXPECT_EQ(value.Reciprocal(), 0.25f);
    Listener a, b;
    ASSERT_TRUE(value.AddListener(&a));
    ASSERT_TRUE(value.AddListener(&b));

    value.SetReciprocal(0.5f);
    EXPECT_EQ(value.Value(), 2.0f);
    EXPECT_EQ(a.ids, std::vector<int>{7});
    EXPECT_EQ(b.ids, std::vector<int>{7});

    value.SetValue(8.0f);
    EXPECT_EQ(value.Reciprocal(), 0.125f);
    EXPECT_EQ(a.ids.size(), 2u);

    value.RemoveListener(&a);
    value.SetValue(1.0f);
    EXPECT_EQ(a.ids.size(), 2u);
    EXPECT_EQ(b.ids.size(), 3u);
}

TEST(GlobalValue, ListenerListIsBounded)
{
    CGlobalVR value(1, 1.0f);
    Listener listeners[CGlobalValue::kCapacity + 1];
    for (int i = 0; i < CGlobalValue::kCapacity; ++i)
        EXPECT_TRUE(value.AddListener(&listeners[i]));
    EXPECT_FALSE(value.AddListener(&listeners[CGlobalValue::kCapacity]));
    EXPECT_FALSE(value.AddListener(&listeners[0])); // already listed
    EXPECT_FALSE(value.AddListener(nullptr));

    value.RemoveListener(&listeners[3]);
    EXPECT_TRUE(value.AddListener(&listeners[CGlobalValue::kCapacity])); // takes the free place
    value.SetValue(2.0f);
    // Listener 3 left before the only write, so it alone hears nothing. Listener 0 hears it once,
    // although it was offered twice.
    for (int i = 0; i <= CGlobalValue::kCapacity; ++i)
        EXPECT_EQ(listeners[i].ids.size(), i == 3 ? 0u : 1u) << i;
}

TEST(GlobalValue, TheLibrarySampleRate)
{
    const CGlobalVR& rate = CGlobalVR::SampleRate();
    EXPECT_EQ(rate.Id(), 0);
    EXPECT_EQ(rate.Value(), 44100.0f);
    EXPECT_EQ(rate.Reciprocal(), 1.0f / 44100.0f);
    EXPECT_EQ(rate.ListenerCount(), 0);
}
