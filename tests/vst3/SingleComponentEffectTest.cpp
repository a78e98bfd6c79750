/*
 * Tests the synth class directly, created with new in the test process instead of through a module
 * and its factory. The calls go through the different interfaces of one object and check that bad
 * arguments are refused without changing what was set, that all interfaces share one identity and
 * one initialisation, and that messages come from the host context. Each test follows the same
 * life cycle: create, initialize, terminate, release.
 */
#include "testsynth/TestSynth.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/pluginterfacesupport.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
struct Instance
{
    // The new object starts with one reference, which this struct owns; the release in the
    // destructor gives it back after terminate.
    Instance() : synth(new SolvaneTest::TestSynth) { synth->initialize(nullptr); }
    ~Instance()
    {
        synth->terminate();
        synth->release();
    }
    SolvaneTest::TestSynth* synth;
};
}

TEST(SingleComponentEffect, AcceptsOnlyArrangementsThatNameItsBuses)
{
    Instance in;
    IAudioProcessor& p = *in.synth;
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement mono = SpeakerArr::kMono;
    struct Case
    {
        const char* name;
        int32 numIns;
        int32 numOuts;
        SpeakerArrangement* outs;
        // Only the first case is accepted, and it sets mono. The refused ones that pass an array
        // name stereo, so if one of them were stored after all, the mono check after the loop
        // would fail.
        tresult expected;
    } cases[] = {
        {"one output bus", 0, 1, &mono, kResultTrue},
        {"two output buses", 0, 2, &stereo, kResultFalse},
        {"an input we do not have", 1, 1, &stereo, kResultFalse},
        {"no output named", 0, 0, nullptr, kResultFalse},
        {"count without array", 0, 1, nullptr, kResultFalse},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The input pointer is null exactly when the input count is 0, so the one case with an
        // input passes a valid array and is refused for its count alone.
        EXPECT_EQ(p.setBusArrangements(c.numIns ? &stereo : nullptr, c.numIns, c.outs, c.numOuts), c.expected);
    }
    SpeakerArrangement arr = 0;
    ASSERT_EQ(p.getBusArrangement(kOutput, 0, arr), kResultTrue);
    EXPECT_EQ(arr, SpeakerArr::kMono) << "the accepted arrangement holds";
    BusInfo info{};
    ASSERT_EQ(in.synth->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    EXPECT_EQ(info.channelCount, 1);
    // With a single output and no inputs, output 1 and input 0 are the nearest indices that do not
    // exist.
    EXPECT_EQ(p.getBusArrangement(kOutput, 1, arr), kInvalidArgument);
    EXPECT_EQ(p.getBusArrangement(kInput, 0, arr), kInvalidArgument);
}

TEST(SingleComponentEffect, RefusesBusesAndSampleSizesItDoesNotHave)
{
    Instance in;
    SolvaneTest::TestSynth& s = *in.synth;
    EXPECT_EQ(s.activateBus(kAudio, kOutput, 0, false), kResultTrue);
    BusInfo info{};
    ASSERT_EQ(s.getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    // This flag says how the bus starts out, not how it is now, so switching the bus off above
    // must leave it set.
    EXPECT_EQ(info.flags & BusInfo::kDefaultActive, static_cast<uint32>(BusInfo::kDefaultActive));
    // Index 0 is the only valid one; these lie just below it, just above it and far beyond.
    for (int32 index : {-1, 1, 1000})
    {
        EXPECT_EQ(s.activateBus(kAudio, kOutput, index, true), kInvalidArgument) << index;
        EXPECT_EQ(s.getBusInfo(kEvent, kInput, index, info), kInvalidArgument) << index;
    }
    // kNumMediaTypes is one past the last real media type, so it must be turned down before it
    // selects a bus list.
    EXPECT_EQ(s.getBusCount(kNumMediaTypes, kInput), 0);
    EXPECT_EQ(s.activateBus(kNumMediaTypes, kInput, 0, true), kInvalidArgument);

    EXPECT_EQ(s.canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(s.canProcessSampleSize(kSample64), kResultFalse);
    ProcessSetup setup{kRealtime, kSample64, 256, 48000.0};
    EXPECT_EQ(s.setupProcessing(setup), kResultFalse);
    // Only the sample size changes between the two calls, so the refusal above was due to 64-bit
    // samples and nothing else.
    setup.symbolicSampleSize = kSample32;
    EXPECT_EQ(s.setupProcessing(setup), kResultOk);
}

TEST(SingleComponentEffect, AnswersEveryFaceOfTheOneObject)
{
    Instance in;
    FUnknown* self = nullptr;
    ASSERT_EQ(static_cast<IAudioProcessor*>(in.synth)->queryInterface(FUnknown::iid, reinterpret_cast<void**>(&self)),
              kResultOk);
    // The pointer stays valid after this release because the Instance still holds its own
    // reference; from here on it serves as the identity to compare with.
    self->release();
    const FUID* faces[] = {&IComponent::iid, &IAudioProcessor::iid, &IEditController::iid, &IEditController2::iid,
                           &IUnitInfo::iid, &IConnectionPoint::iid, &IPluginBase::iid, &FUnknown::iid};
    for (const FUID* iid : faces)
    {
        FUnknown* face = nullptr;
        // Each turn takes two references, one for the face and one for its identity, and gives
        // both back, so the count ends where it began.
        ASSERT_EQ(self->queryInterface(iid->toTUID(), reinterpret_cast<void**>(&face)), kResultOk);
        FUnknown* identity = nullptr;
        ASSERT_EQ(face->queryInterface(FUnknown::iid, reinterpret_cast<void**>(&identity)), kResultOk);
        EXPECT_EQ(identity, self) << "every face leads to one identity";
        identity->release();
        face->release();
    }
    // The host may initialize through both faces: the second call changes nothing.
    struct Context : FUnknown
    {
        tresult PLUGIN_API queryInterface(const TUID, void** obj) override
        {
            *obj = nullptr;
            return kNoInterface;
        }
        // The context lives on the stack, so the counts are fixed and release never deletes it.
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }
    } context;
    // Made without Instance, whose constructor would already have initialised it.
    auto* fresh = new SolvaneTest::TestSynth;
    IComponent* component = fresh;
    IEditController* controller = fresh;
    EXPECT_EQ(component->initialize(&context), kResultOk);
    EXPECT_EQ(controller->initialize(&context), kResultFalse);
    // A second initialisation that ran in full would have added the bus and the parameters again,
    // giving 2 and 4 instead of 1 and 2.
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(controller->getParameterCount(), 2);
    // One terminate is enough for both faces, since only one initialize took effect.
    EXPECT_EQ(controller->terminate(), kResultOk);
    fresh->release();
}

TEST(SingleComponentEffect, SendsMessagesMadeByTheHostContext)
{
    // The SDK's host classes serve as the host context: the effect asks it for its messages.
    // The host application's reference counting is inert: it lives where its host puts it.
    HostApplication host;
    auto* synth = new SolvaneTest::TestSynth;
    ASSERT_EQ(static_cast<IComponent*>(synth)->initialize(&host), kResultOk);
    // allocateMessage hands over a reference; owned() adopts it without adding another, and the
    // IPtr releases it when the test ends.
    IPtr<IMessage> message = owned(synth->allocateMessage());
    ASSERT_TRUE(message);
    message->setMessageID("note");
    ASSERT_NE(message->getAttributes(), nullptr);
    EXPECT_EQ(message->getAttributes()->setInt("key", 69), kResultOk);
    int64 key = 0;
    EXPECT_EQ(message->getAttributes()->getInt("key", key), kResultOk);
    EXPECT_EQ(key, 69);
    EXPECT_STREQ(message->getMessageID(), "note");
    // The message itself is complete; sending fails only because no connection point was attached
    // to the synth.
    EXPECT_EQ(synth->sendMessage(message), kResultFalse) << "no peer connected";
    String128 name{};
    EXPECT_EQ(host.getName(name), kResultOk);
    EXPECT_EQ(host.getPlugInterfaceSupport()->isPlugInterfaceSupported(IComponent::iid), kResultTrue);
    synth->terminate();
    synth->release();
}
