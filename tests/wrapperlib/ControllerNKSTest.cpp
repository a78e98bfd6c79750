// The controller inside a host with the NKS integration: it keeps the adapter's notifier, and an
// editor opened there has slot 0's parameters announce themselves again half a second later.
#include "ControllerTestRig.h"
#include "NksHostEffect.h"

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/AudioEffectX.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace Velmora::WrapperLib;
using ::WrapperLib::NKSHostNotifier;
using namespace SolvaneTest;

namespace
{
class SourceCounter : public IParamListener
{
public:
    void ParamChangedNotification(uint32_t, const ParamValue*, uint32_t source) override
    {
        if (source == 2)
            ++mRefreshes;
    }
    std::atomic<int> mRefreshes{0};
};
}

TEST(ControllerNKS, AnEditorOpenedInAnNksHostRefreshesSlotZeroOnce)
{
    struct Case
    {
        const char* name;
        VstIntPtr capabilityAnswer;
        bool effectHasEditor;
        bool refreshExpected;
    };
    const Case cases[] = {
        {"NKS host, effect with editor", 1, true, true},
        {"host without the integration", 0, true, false},
        {"effect without an editor", 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gNksCapabilityAnswer = c.capabilityAnswer;
        ControllerRig rig;
        ASSERT_TRUE(rig.Ready());
        NksHostEffect effect;
        if (c.effectHasEditor)
            effect.setEditor(new AEffEditor(&effect));
        NKSHostNotifier notifier;
        notifier.SetEffect(&effect, &NksHostCallback);

        TestController& controller = rig.Controller();
        EXPECT_FALSE(controller.RunsInNKSHost()) << "no notifier yet";
        controller.SetNKSHostNotifier(&notifier);
        EXPECT_EQ(controller.GetNKSHostNotifier(), &notifier);
        EXPECT_EQ(controller.RunsInNKSHost(), c.refreshExpected);

        const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
        ASSERT_NE(cutoff, ParamIds::kNoParam);
        SourceCounter listener;
        Steinberg::IPlugView* view = nullptr;
        rig.OnMessageThread([&] {
            controller.AddParamListener(cutoff, &listener);
            view = controller.createView(Steinberg::Vst::ViewType::kEditor);
            // Opening the editor announces every value once, NKS host or not; the count is the
            // colour timer's from here.
            listener.mRefreshes = 0;
        });
        ASSERT_NE(view, nullptr);

        // The refresh comes after 500 ms; give it ample time, then make sure it came only once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.refreshExpected ? 5000 : 1200);
        while (std::chrono::steady_clock::now() < deadline && listener.mRefreshes.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (c.refreshExpected)
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
        EXPECT_EQ(listener.mRefreshes.load(), c.refreshExpected ? 1 : 0);

        rig.OnMessageThread([&] {
            view->release();
            controller.RemoveParamListener(cutoff, &listener);
        });
        // The adapter takes its notifier back before it goes.
        controller.SetNKSHostNotifier(nullptr);
        EXPECT_FALSE(controller.RunsInNKSHost());
    }
}

TEST(ControllerNKS, TerminatingWithTheRefreshPendingIsSafe)
{
    gNksCapabilityAnswer = 1;
    NksHostEffect effect;
    effect.setEditor(new AEffEditor(&effect));
    NKSHostNotifier notifier;
    notifier.SetEffect(&effect, &NksHostCallback);
    {
        ControllerRig rig;
        ASSERT_TRUE(rig.Ready());
        rig.Controller().SetNKSHostNotifier(&notifier);
        Steinberg::IPlugView* view = nullptr;
        rig.OnMessageThread([&] { view = rig.Controller().createView(Steinberg::Vst::ViewType::kEditor); });
        ASSERT_NE(view, nullptr);
        rig.OnMessageThread([&] { view->release(); });
        // The rig terminates here, long before the 500 ms refresh would run.
    }
    // Had the timer outlived the instance, its tick would now touch freed parameters (ASan).
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
}
