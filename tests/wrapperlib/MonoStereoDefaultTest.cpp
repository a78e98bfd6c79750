// Controller message 4: the mono or mono-to-stereo default preset, unless a host state was read.
#include "ControllerTestRig.h"

#include "common/FakeStateStream.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/VST3/PostMessageToMessageQueue.h"

#include <gtest/gtest.h>

using namespace SolvaneTest;
using Velmora::WrapperLib::ParamValue;
using Velmora::WrapperLib::PostMessageToMessageQueue;

TEST(MonoStereoDefault, OnlyTheTwoValuesLoadAndAHostStateWins)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const auto message = [&](float value) {
        rig.OnMessageThread([&] {
            c.HandleControllerMessage(PostMessageToMessageQueue::kLoadMonoStereoDefaultPreset, 0, -1,
                                      ParamValue::FromFloat(value));
        });
    };
    message(0.7f);
    EXPECT_EQ(c.GetMonoStereoDefault(), 0.0f) << "an unknown value loads nothing";
    message(1.0f);
    EXPECT_EQ(c.GetMonoStereoDefault(), 1.0f);
    message(0.5f);
    EXPECT_EQ(c.GetMonoStereoDefault(), 0.5f);
    // A data value is no choice either.
    rig.OnMessageThread([&] {
        ParamValue data;
        data.SetData("x", 1);
        c.HandleControllerMessage(PostMessageToMessageQueue::kLoadMonoStereoDefaultPreset, 0, -1, data);
    });
    EXPECT_EQ(c.GetMonoStereoDefault(), 0.5f);

    // Once the host's own state is read, the message changes nothing.
    FakeStream saved;
    ASSERT_EQ(c.getState(&saved), Steinberg::kResultOk);
    FakeStream restored(saved.mBytes);
    ASSERT_EQ(c.setState(&restored), Steinberg::kResultOk);
    ASSERT_TRUE(c.IsStateLoaded());
    message(1.0f);
    EXPECT_EQ(c.GetMonoStereoDefault(), 0.5f);
}
