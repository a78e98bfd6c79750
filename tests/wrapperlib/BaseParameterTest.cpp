/*
 * Checks how a parameter stores values, decides whether to tell its listeners, and keeps the link
 * to them. A recording listener is attached to an InternalParam, values go in under the different
 * notify policies, and the recorded list is compared with the stored value and the changed flag.
 * The link is held at both ends, as the parameter's listener count and the listener's own set of
 * parameters, so tests look at both. Later tests remove, destroy or copy one end, even in the
 * middle of a notification, and expect the other end to follow.
 */
#include "wrapperlib/src/Params/InternalParam.h"

#include "common/LogCapture.h"
#include "wrapperlib/src/Params/IParamListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using Velmora::WrapperLib::InternalParam;
using Velmora::WrapperLib::IParamListener;
using Velmora::WrapperLib::NotifyPolicy;
using Velmora::WrapperLib::ParamValue;

namespace
{
struct Notification
{
    uint32_t id;
    float value;
    uint32_t source;
};

// Records each notification and then runs an optional callback, which lets a test change the
// listener set while a notification is still under way.
class RecordingListener : public IParamListener
{
public:
    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override
    {
        // GetFloat is called for float values alone; a data block is recorded as -1.0.
        mSeen.push_back({id, value->IsFloat() ? value->GetFloat() : -1.0f, source});
        if (mOnNotify)
            mOnNotify();
    }
    std::vector<Notification> mSeen;
    std::function<void()> mOnNotify;
};

InternalParam MakeParam(uint32_t id = 0x80000007u)
{
    // The empty ParamValue as default leaves the parameter holding the float 0.0, which the policy
    // table below starts from.
    return InternalParam(id, "Drive", false, nullptr, "dB", 0.0f, ParamValue());
}
}

// The steps share one parameter and must run in order, because each result depends on the value
// and the flag left by the step before.
TEST(BaseParameter, NotifyPolicyFollowsTheChangedFlag)
{
    struct Step
    {
        float value;
        NotifyPolicy policy;
        bool notifies;
    };
    // From a fresh parameter holding 0.0.
    const Step steps[] = {
        {0.0f, NotifyPolicy::IfChanged, false}, // same value
        {0.3f, NotifyPolicy::IfChanged, true},
        {0.3f, NotifyPolicy::IfChanged, false}, // notified already
        {0.5f, NotifyPolicy::Never, false},     // leaves the flag set...
        {0.5f, NotifyPolicy::IfChanged, true},  // ...so the same value now notifies
        {0.5f, NotifyPolicy::Always, true},
        {0.5f, NotifyPolicy::IfChanged, false},
    };
    InternalParam param = MakeParam();
    RecordingListener listener;
    param.AddListener(&listener);
    std::size_t expected = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "value " << step.value << " policy " << static_cast<int>(step.policy));
        ParamValue value = ParamValue::FromFloat(step.value);
        param.SetValue(std::move(value), 4, step.policy);
        // SetValue takes the contents by move, and the source must stay a float reset to 0.0.
        EXPECT_TRUE(value.IsFloat());
        EXPECT_EQ(value.GetFloat(), 0.0f); // moved from
        expected += step.notifies ? 1 : 0;
        // A running total also catches a notification from a step that should be silent. The
        // assertion stops the test before back() could be called on an empty list.
        ASSERT_EQ(listener.mSeen.size(), expected);
        EXPECT_FLOAT_EQ(param.GetValue()->GetFloat(), step.value);
        if (step.notifies)
        {
            EXPECT_EQ(listener.mSeen.back().id, 0x80000007u);
            EXPECT_FLOAT_EQ(listener.mSeen.back().value, step.value);
            EXPECT_EQ(listener.mSeen.back().source, 4u);
            // Telling the listeners clears the flag. That is why 0.3 stored a second time is
            // silent, while 0.5 stored under Never notifies at the next IfChanged.
            EXPECT_FALSE(param.IsChanged());
        }
    }
}

TEST(BaseParameter, DataValuesAlwaysCountAsChangedAndCopiesAlwaysNotify)
{
    InternalParam param = MakeParam();
    RecordingListener listener;
    param.AddListener(&listener);

    const unsigned char bytes[20] = {1, 2, 3};
    ParamValue data;
    data.SetData(bytes, sizeof(bytes));
    // A temporary copy is handed over, so that data keeps its bytes for the second store and for
    // the comparison.
    param.SetValue(ParamValue(data), 2, NotifyPolicy::IfChanged);
    param.SetValue(ParamValue(data), 2, NotifyPolicy::IfChanged); // same bytes: still a change
    EXPECT_EQ(listener.mSeen.size(), 2u);
    EXPECT_TRUE(*param.GetValue() == data);

    param.SetValueCopy(ParamValue::FromFloat(0.0f), 3);
    // The value equals the stored 0.0, yet it notifies, bringing the total from 2 to 4.
    param.SetValueCopy(ParamValue::FromFloat(0.0f), 3);
    EXPECT_EQ(listener.mSeen.size(), 4u);

    // Storing the stored object itself keeps it.
    param.SetValue(std::move(const_cast<ParamValue&>(*param.GetValue())), 3, NotifyPolicy::Never);
    EXPECT_EQ(param.GetValue()->GetFloat(), 0.0f);
}

TEST(BaseParameter, NotifyWithAValueLeavesTheStoredValueAlone)
{
    InternalParam param = MakeParam();
    // Stored silently, so the changed flag is still set when the listener arrives.
    param.SetValue(ParamValue::FromFloat(0.25f), 0, NotifyPolicy::Never);
    RecordingListener listener;
    param.AddListener(&listener);
    param.NotifyListenersWith(ParamValue::FromFloat(0.9f), 6);
    ASSERT_EQ(listener.mSeen.size(), 1u);
    EXPECT_FLOAT_EQ(listener.mSeen[0].value, 0.9f);
    EXPECT_EQ(listener.mSeen[0].source, 6u);
    EXPECT_FLOAT_EQ(param.GetValue()->GetFloat(), 0.25f);
    // The listeners heard 0.9 and not the stored 0.25, so the flag stays set.
    EXPECT_TRUE(param.IsChanged());
    EXPECT_FALSE(param.IsNotifying());
}

TEST(BaseParameter, InternalParamStartsFromTheDescriptorsDefault)
{
    ParamValue block;
    block.SetData(nullptr, 256);
    const InternalParam param(0x80000001u, "TOOLTIP_TEXT", false, nullptr, "", 0.0f, block);
    // The block passed as the last argument becomes the start value, not the float 0.0 before it.
    EXPECT_EQ(param.GetValue()->GetSize(), 256u);
    EXPECT_FALSE(param.GetValue()->IsFloat());
    EXPECT_EQ(param.GetItemCount(), 0u);
    EXPECT_EQ(param.GetUnit(), "");
}

TEST(BaseParameter, RegistrationIsMirroredOnBothSides)
{
    SolvaneTest::LogCapture log;
    InternalParam a = MakeParam(1);
    InternalParam b = MakeParam(2);
    RecordingListener listener;
    a.AddListener(&listener);
    a.RegisterListener(&listener); // duplicates are ignored
    b.AddListener(&listener);
    EXPECT_EQ(a.GetListenerCount(), 1u);
    EXPECT_EQ(listener.GetParams().size(), 2u);

    EXPECT_TRUE(a.RemoveListener(&listener));
    EXPECT_EQ(listener.GetParams().size(), 1u);
    EXPECT_FALSE(a.RemoveListener(&listener));
    // One line of each kind in total means that the successful removal above logged neither.
    EXPECT_EQ(log.Count("internal", CLog::kWarning, "Param Drive :could not find listener to remove "), 1);
    EXPECT_EQ(log.Count("internal", CLog::kWarning, "BaseParameter::RemoveListener"), 1);
}

TEST(BaseParameter, WhicheverSideDiesFirstUnregisters)
{
    auto param = std::make_unique<InternalParam>(MakeParam());
    {
        RecordingListener shortLived;
        param->AddListener(&shortLived);
        EXPECT_EQ(param->GetListenerCount(), 1u);
    }
    // The listener's destructor took it off the parameter's list; a pointer left there would
    // dangle at the next notification.
    EXPECT_EQ(param->GetListenerCount(), 0u);

    RecordingListener listener;
    param->AddListener(&listener);
    param.reset();
    EXPECT_TRUE(listener.GetParams().empty());
}

TEST(BaseParameter, CopyKeepsListenersAndTheyLearnOfIt)
{
    RecordingListener listener;
    std::vector<InternalParam> params;
    params.push_back(MakeParam(5));
    params[0].AddListener(&listener);
    params.reserve(8); // moves the parameter by copying it
    // Still one entry: the copy has been added and the destroyed original removed.
    EXPECT_EQ(listener.GetParams().size(), 1u);
    params[0].NotifyListeners(2);
    ASSERT_EQ(listener.mSeen.size(), 1u);
    EXPECT_EQ(listener.mSeen[0].id, 5u);
    params.clear();
    EXPECT_TRUE(listener.GetParams().empty());
}

TEST(BaseParameter, ListenersMayLeaveDuringANotification)
{
    InternalParam param = MakeParam();
    auto second = std::make_unique<RecordingListener>();
    RecordingListener first;
    RecordingListener* secondRaw = second.get();
    // Whoever runs first destroys the other; the other must then not be called.
    first.mOnNotify = [&] { second.reset(); };
    secondRaw->mOnNotify = [&] { param.RemoveListener(&first); };
    param.AddListener(&first);
    param.AddListener(secondRaw);
    param.NotifyListeners(2);
    // If first runs first, second is gone and first has one call. If second runs first, it removes
    // first and has the one call itself.
    const std::size_t calls = first.mSeen.size() + (second ? second->mSeen.size() : 0);
    EXPECT_EQ(calls, 1u);
    EXPECT_LE(param.GetListenerCount(), 1u);
}
