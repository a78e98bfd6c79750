// The processor side of the instrument as a host drives it: processing set-up (what is refused
// and what a refusal leaves in place), bus arrangements, blocks without samples that carry
// automation, silence whenever nothing was rendered, the reported latency against the measured
// delay, pitch at the common rates, and a warmed-up block path that neither allocates nor locks.
#include "SolvanePluginHost.h"

#include "common/AllocationCounter.h"
#include "engine/LockCounter.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace SolvaneTest;

namespace
{
double Cents(double measured, double expected)
{
    return 1200.0 * std::log2(measured / expected);
}

double KeyHz(int key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

ParamID ParamByName(IEditController& controller, const std::string& name)
{
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        ParameterInfo info{};
        controller.getParameterInfo(i, info);
        std::string title;
        for (const TChar* c = info.shortTitle; *c != 0; ++c)
            title += static_cast<char>(*c);
        if (title == name)
            return info.id;
    }
    return kNoParamId;
}

ProcessSetup HostSetup(double rate, int32 block, int32 sampleSize = kSample32)
{
    return ProcessSetup{kRealtime, sampleSize, block, rate};
}

// One note at 0.1 s held for 0.8 s, rendered at the rate in blocks of `block`; the left channel.
std::vector<float> RenderNote(SolvaneInstance& instance, double rate, int key, int block)
{
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, rate);
    EXPECT_TRUE(host.Ready());
    if (!host.Ready())
        return {};
    const int total = static_cast<int>(rate);
    const int on = static_cast<int>(rate * 0.1);
    const int off = static_cast<int>(rate * 0.9);
    for (int frame = 0; frame < total; frame += block)
    {
        const int frames = std::min(block, total - frame);
        if (on >= frame && on < frame + frames)
            host.NoteOn(key, on - frame, 0.8f);
        if (off >= frame && off < frame + frames)
            host.NoteOff(key, off - frame);
        EXPECT_EQ(host.Block(frames), kResultOk);
    }
    return host.Left();
}
}

TEST(SolvaneProcessing, SetUpRefusesRatesAndBlocksTheEngineCannotTake)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double rate;
        int32 block;
        int32 sampleSize;
        tresult expected;
    } cases[] = {
        {44100.0, 512, kSample32, kResultOk},   {48000.0, 1, kSample32, kResultOk},
        {96000.0, 4096, kSample32, kResultOk},  {192000.0, 64, kSample32, kResultOk},
        {8000.0, 256, kSample32, kResultOk},    {384000.0, 256, kSample32, kResultOk},
        {7999.0, 256, kSample32, kResultFalse}, {384001.0, 256, kSample32, kResultFalse},
        {0.0, 256, kSample32, kResultFalse},    {-48000.0, 256, kSample32, kResultFalse},
        {nan, 256, kSample32, kResultFalse},    {inf, 256, kSample32, kResultFalse},
        {48000.0, 0, kSample32, kResultFalse},  {48000.0, -1, kSample32, kResultFalse},
        {48000.0, 4097, kSample32, kResultOk},  {48000.0, 16384, kSample32, kResultOk},
        {48000.0, 512, kSample64, kResultFalse},
    };
    for (const Case& c : cases)
    {
        ProcessSetup setup = HostSetup(c.rate, c.block, c.sampleSize);
        EXPECT_EQ(instance.mProcessor->setupProcessing(setup), c.expected)
            << c.rate << " Hz, " << c.block << " frames, sample size " << c.sampleSize;
    }
    EXPECT_EQ(instance.mProcessor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(instance.mProcessor->canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(instance.mProcessor->getTailSamples(), 0u);
    EXPECT_EQ(instance.mProcessor->setProcessing(true), kResultOk);
}

TEST(SolvaneProcessing, ARefusedSetUpLeavesThePreviousRatePlaying)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    // The host sets 48 kHz (inside the test host), then tries rates and blocks that are refused:
    // the engine must keep playing in tune at 48 kHz.
    for (ProcessSetup bad : {HostSetup(0.0, 512), HostSetup(1.0e6, 512), HostSetup(22050.0, 0)})
    {
        Vst3TestHost host(*instance.mComponent, *instance.mProcessor, 48000.0);
        ASSERT_TRUE(host.Ready());
        instance.mComponent->setActive(false);
        ASSERT_EQ(instance.mProcessor->setupProcessing(bad), kResultFalse);
        instance.mComponent->setActive(true);
        const int on = 2400;
        for (int frame = 0; frame < 48000; frame += 480)
        {
            if (frame == 2400)
                host.NoteOn(69, on - frame, 0.8f);
            ASSERT_EQ(host.Block(480), kResultOk);
        }
        const double hz = PreciseFundamental(host.Left(), 9600, 40000, 48000.0);
        EXPECT_NEAR(Cents(hz, 440.0), 0.0, 1.0) << "after refusing " << bad.sampleRate << " Hz / "
                                                << bad.maxSamplesPerBlock;
        host.NoteOff(69, 0);
        host.Block(480);
    }
}

TEST(SolvaneProcessing, NotesPlayInTuneAtTheCommonRates)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    struct Case
    {
        double rate;
        int block;
        int key;
    } cases[] = {{44100.0, 441, 57}, {44100.0, 64, 69}, {48000.0, 512, 69}, {48000.0, 100, 76},
                 {96000.0, 1024, 69}, {96000.0, 37, 64}};
    for (const Case& c : cases)
    {
        const std::vector<float> left = RenderNote(instance, c.rate, c.key, c.block);
        ASSERT_EQ(left.size(), static_cast<std::size_t>(c.rate));
        const auto from = static_cast<std::size_t>(c.rate * 0.25);
        const auto to = static_cast<std::size_t>(c.rate * 0.85);
        ASSERT_GT(Rms(left, from, to), 0.02) << c.rate;
        const double hz = PreciseFundamental(left, from, to, c.rate);
        EXPECT_NEAR(Cents(hz, KeyHz(c.key)), 0.0, 1.0)
            << "key " << c.key << " at " << c.rate << " Hz in blocks of " << c.block << ": " << hz << " Hz";
    }
}

TEST(SolvaneProcessing, TheReportedLatencyIsOneEngineBlockWhateverTheHostBlocks)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    const uint32 latency = instance.mProcessor->getLatencySamples();
    EXPECT_EQ(latency, 32u) << "one engine block";
    // (The plug-in's stream against the engine library's own is held in SolvaneHostTool.)

    // A note anywhere inside one engine block of 32 frames starts sounding at the same frame,
    // whatever the host's block size: the shell re-blocks with a fixed delay and keeps the
    // engine's grid. (Oscillators run free, so two renders are not the same sample for sample.)
    const auto render = [&](int on, int block) {
        Vst3TestHost host(*instance.mComponent, *instance.mProcessor, 48000.0);
        EXPECT_TRUE(host.Ready());
        for (int frame = 0; frame < 9600; frame += block)
        {
            const int frames = std::min(block, 9600 - frame);
            if (on >= frame && on < frame + frames)
                host.NoteOn(60, on - frame, 1.0f);
            EXPECT_EQ(host.Block(frames), kResultOk);
        }
        std::vector<float> left = host.Left();
        // The release dies away before the next render starts.
        host.NoteOff(60, 0);
        for (int frame = 0; frame < 48000; frame += 480)
            host.Block(480);
        return left;
    };
    const auto firstSound = [](const std::vector<float>& left) {
        std::size_t first = 0;
        while (first < left.size() && left[first] == 0.0f)
            ++first;
        return first;
    };
    const std::vector<float> reference = render(4800, 96);
    const std::size_t first = firstSound(reference);
    ASSERT_LT(first, reference.size());
    EXPECT_GE(first, 4800u + latency);
    for (int on : {4801, 4817, 4831})
        EXPECT_EQ(firstSound(render(on, 96)), first) << "note at " << on;
    EXPECT_EQ(firstSound(render(4832, 96)), first + 32) << "one engine block later";
    for (int block : {37, 512, 1})
        EXPECT_EQ(firstSound(render(4800, block)), first) << "blocks of " << block;
}

TEST(SolvaneProcessing, BusArrangementsAreStereoOnly)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    using namespace SpeakerArr;
    struct Case
    {
        std::vector<SpeakerArrangement> inputs;
        std::vector<SpeakerArrangement> outputs;
        tresult expected;
    } cases[] = {
        {{}, {kStereo}, kResultOk},
        {{kStereo}, {kStereo}, kResultOk},
        {{}, {kStereo, kMono}, kResultOk}, // only the first bus of each list counts
        {{kStereo, k51}, {kStereo}, kResultOk},
        {{}, {kMono}, kResultFalse},
        {{}, {k51}, kResultFalse},
        {{}, {}, kResultFalse},
        {{kMono}, {kStereo}, kResultFalse},
        {{k51}, {kStereo}, kResultFalse},
    };
    for (Case& c : cases)
    {
        EXPECT_EQ(instance.mProcessor->setBusArrangements(c.inputs.data(), static_cast<int32>(c.inputs.size()),
                                                          c.outputs.data(), static_cast<int32>(c.outputs.size())),
                  c.expected)
            << c.inputs.size() << " inputs, " << c.outputs.size() << " outputs";
    }
    // The bus keeps the arrangement it was made with.
    SpeakerArrangement mono = kMono;
    instance.mProcessor->setBusArrangements(nullptr, 0, &mono, 1);
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(instance.mProcessor->getBusArrangement(kOutput, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, kStereo);
}

TEST(SolvaneProcessing, BlocksWithoutAudioStillCarryAutomationToTheEngine)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    const ParamID volume = ParamByName(*instance.mController, "VOLUME_GENERAL");
    ASSERT_NE(volume, kNoParamId);
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, 48000.0);
    ASSERT_TRUE(host.Ready());

    const auto play = [&]() {
        // The engine glides its master gain to a new value: 0.3 s to settle before the note.
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ(host.Block(480), kResultOk);
        const std::size_t start = host.Left().size();
        host.NoteOn(69, 0, 0.8f);
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(host.Block(480), kResultOk);
        host.NoteOff(69, 0);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(host.Block(480), kResultOk);
        return Rms(host.Left(), start + 4800, start + 24000);
    };
    const double loud = play();
    ASSERT_GT(loud, 0.02);

    // The volume goes to 0 in a block of no samples, then in a block with samples but no
    // output bus: either way the next note is silent. The blocks themselves render nothing.
    struct Case
    {
        int32 samples;
        int32 outputs;
    } cases[] = {{0, 1}, {480, 0}};
    for (const Case& c : cases)
    {
        for (double value : {0.0, instance.mController->getParamNormalized(volume)})
        {
            HostProcessData& data = host.Data();
            data.numSamples = c.samples;
            const int32 outputs = data.numOutputs;
            data.numOutputs = c.outputs;
            std::fill_n(data.outputs[0].channelBuffers32[0], 480, 7.0f);
            host.Set(volume, value, 0);
            EXPECT_EQ(instance.mProcessor->process(data), kResultOk);
            data.numOutputs = outputs;
            EXPECT_EQ(data.outputs[0].channelBuffers32[0][0], 7.0f) << "nothing written";
            ParameterChanges& changes = static_cast<ParameterChanges&>(*data.inputParameterChanges);
            changes.clearQueue();
            if (value == 0.0)
            {
                EXPECT_LT(play(), loud * 0.01) << c.samples << " samples, " << c.outputs << " outputs";
            }
        }
        EXPECT_NEAR(play(), loud, loud * 0.05) << "volume restored the same way";
    }
}

TEST(SolvaneProcessing, NothingRenderedMeansZerosAndSilenceFlags)
{
    TestHostApplication context;
    // An instance that was never initialised has no engine: its blocks are silent.
    void* object = nullptr;
    ASSERT_EQ(SolvaneModule::Get().Factory()->createInstance(SolvaneInstance::kClassId, IComponent::iid, &object),
              kResultOk);
    auto* bare = static_cast<IComponent*>(object);
    IAudioProcessor* bareProcessor = nullptr;
    ASSERT_EQ(bare->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&bareProcessor)), kResultOk);

    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, 48000.0);
    ASSERT_TRUE(host.Ready());
    host.NoteOn(69, 0, 1.0f);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(host.Block(480), kResultOk);
    ASSERT_GT(Rms(host.Left(), 4800, 9600), 0.02) << "a note is sounding";

    std::vector<float> left(8192);
    std::vector<float> right(8192);
    std::vector<double> left64(8192);
    std::vector<double> right64(8192);
    float* channels[2] = {left.data(), right.data()};
    double* channels64[2] = {left64.data(), right64.data()};
    AudioBusBuffers bus{};
    bus.numChannels = 2;
    ProcessData data{};
    data.numOutputs = 1;
    data.outputs = &bus;
    struct Case
    {
        const char* what;
        IAudioProcessor* processor;
        int32 samples;
        int32 sampleSize;
    } cases[] = {
        {"no engine yet", bareProcessor, 256, kSample32},
        {"64-bit samples", instance.mProcessor, 256, kSample64},
    };
    for (const Case& c : cases)
    {
        std::fill(left.begin(), left.end(), std::numeric_limits<float>::quiet_NaN());
        std::fill(right.begin(), right.end(), 5.0f);
        std::fill(left64.begin(), left64.end(), std::numeric_limits<double>::quiet_NaN());
        std::fill(right64.begin(), right64.end(), 5.0);
        bus.silenceFlags = 0;
        if (c.sampleSize == kSample64)
            bus.channelBuffers64 = channels64;
        else
            bus.channelBuffers32 = channels;
        data.numSamples = c.samples;
        data.symbolicSampleSize = c.sampleSize;
        EXPECT_EQ(c.processor->process(data), kResultOk) << c.what;
        bool zero = true;
        for (int32 i = 0; i < c.samples; ++i)
            zero = zero && (c.sampleSize == kSample64 ? left64[i] == 0.0 && right64[i] == 0.0
                                                      : left[i] == 0.0f && right[i] == 0.0f);
        EXPECT_TRUE(zero) << c.what;
        EXPECT_EQ(bus.silenceFlags, 3u) << c.what;
    }

    // A rendered block clears flags the host left set.
    bus.channelBuffers32 = channels;
    data.symbolicSampleSize = kSample32;
    data.numSamples = 256;
    bus.silenceFlags = 3;
    ASSERT_EQ(instance.mProcessor->process(data), kResultOk);
    EXPECT_EQ(bus.silenceFlags, 0u);
    EXPECT_GT(Rms(left, 0, 256), 0.01);

    bareProcessor->release();
    bare->release();
}

TEST(SolvaneProcessing, SwitchingProcessingOffAndOnKeepsPlaying)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    for (int round = 0; round < 3; ++round)
    {
        // Each host object switches the instance on, and off again when it goes.
        const std::vector<float> left = RenderNote(instance, 48000.0, 69, 480);
        ASSERT_EQ(left.size(), 48000u);
        EXPECT_GT(Rms(left, 12000, 40000), 0.02) << "round " << round;
        EXPECT_NEAR(Cents(PreciseFundamental(left, 12000, 40000, 48000.0), 440.0), 0.0, 1.0);
    }
}

// Host blocks processed with the allocations and locks they make counted, and their peak on the
// first output channel; the block's input changes and events are cleared after each.
struct MeasuredBlocks
{
    std::size_t mAllocations = 0;
    std::size_t mLocks = 0;
    float mPeak = 0.0f;

    tresult Process(IAudioProcessor& processor, HostProcessData& data, bool counted = true)
    {
        tresult result = kResultFalse;
        {
            AllocationCounter allocations;
            LockCounter locks;
            result = processor.process(data);
            if (counted)
            {
                mAllocations += allocations.Count();
                mLocks += locks.Count();
            }
        }
        for (int32 i = 0; i < data.numSamples; ++i)
            mPeak = std::max(mPeak, std::fabs(data.outputs[0].channelBuffers32[0][i]));
        static_cast<ParameterChanges&>(*data.inputParameterChanges).clearQueue();
        static_cast<EventList&>(*data.inputEvents).clear();
        return result;
    }
};

TEST(SolvaneProcessing, AWarmedUpBlockNeitherAllocatesNorLocks)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    const ParamID volume = ParamByName(*instance.mController, "VOLUME_GENERAL");
    ASSERT_NE(volume, kNoParamId);

    // The counters see what the instrument's module does: its set-up allocates and locks.
    {
        AllocationCounter allocations;
        LockCounter locks;
        ProcessSetup setup = HostSetup(48000.0, 512);
        ASSERT_EQ(instance.mProcessor->setupProcessing(setup), kResultOk);
        EXPECT_GT(allocations.Count(), 0u);
        EXPECT_GT(locks.Count(), 0u);
    }

    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, 48000.0);
    ASSERT_TRUE(host.Ready());
    // Warm-up: notes, automation and a block without samples, as the measured blocks will have.
    const auto feed = [&](int block) {
        if (block % 40 == 0)
            for (int k = 0; k < 8; ++k)
                host.NoteOn(48 + 3 * k, k * 7, 0.7f);
        if (block % 40 == 30)
            for (int k = 0; k < 8; ++k)
                host.NoteOff(48 + 3 * k, k * 5);
        host.Set(volume, 0.5 + 0.01 * (block % 10), block % 64);
    };
    for (int block = 0; block < 200; ++block)
    {
        feed(block);
        ASSERT_EQ(host.Block(block % 3 == 0 ? 64 : 512), kResultOk);
    }

    HostProcessData& data = host.Data();
    MeasuredBlocks measured;
    for (int block = 200; block < 600; ++block)
    {
        feed(block);
        data.numSamples = block % 7 == 0 ? 0 : (block % 3 == 0 ? 64 : 512);
        ASSERT_EQ(measured.Process(*instance.mProcessor, data), kResultOk);
    }
    EXPECT_EQ(measured.mAllocations, 0u);
    EXPECT_EQ(measured.mLocks, 0u);
    EXPECT_GT(measured.mPeak, 0.05f) << "the measured blocks played";
}

// A host that sets up long blocks hears what a host of short blocks hears: the shell renders a
// long block in runs of 4,096 frames, each with its own notes and parameter points.
TEST(SolvaneProcessing, LongHostBlocksPlayWhatShortOnesPlay)
{
    constexpr double kRate = 48000.0;
    constexpr int kTotal = 3 * 16384;
    struct Note
    {
        int mFrame;
        int mKey;
        bool mOn;
    };
    // Notes on either side of the 4,096-frame cuts and inside the runs.
    const Note notes[] = {{1000, 57, true},   {4095, 64, true},  {4096, 60, true},  {9000, 57, false},
                          {12287, 67, true},  {16383, 64, false}, {16384, 69, true}, {20480, 60, false},
                          {30001, 72, true},  {36863, 67, false}, {40000, 69, false}, {41000, 72, false}};
    // Volume steps: the old value on the frame before, the new one on the frame, as hosts write a
    // jump; one pair straddles nothing, each lies inside one 512-frame block.
    struct Step
    {
        int mFrame;
        double mFrom;
        double mTo;
    };
    const Step steps[] = {{3000, 0.6, 0.3}, {8191, 0.3, 0.7}, {24577, 0.7, 0.5}, {33001, 0.5, 0.8}};

    const auto render = [&](int block) {
        TestHostApplication context;
        SolvaneInstance instance(&context);
        EXPECT_TRUE(instance.Ready());
        const ParamID volume = ParamByName(*instance.mController, "VOLUME_GENERAL");
        EXPECT_NE(volume, kNoParamId);
        Vst3TestHost host(*instance.mComponent, *instance.mProcessor, kRate, block);
        EXPECT_TRUE(host.Ready()) << "maximum block " << block;
        if (!host.Ready())
            return std::vector<float>{};
        host.Set(volume, 0.6, 0);
        for (int frame = 0; frame < kTotal; frame += block)
        {
            const int frames = std::min(block, kTotal - frame);
            for (const Note& n : notes)
                if (n.mFrame >= frame && n.mFrame < frame + frames)
                {
                    if (n.mOn)
                        host.NoteOn(n.mKey, n.mFrame - frame, 0.8f);
                    else
                        host.NoteOff(n.mKey, n.mFrame - frame);
                }
            for (const Step& st : steps)
                if (st.mFrame >= frame && st.mFrame < frame + frames)
                {
                    host.Set(volume, st.mFrom, st.mFrame - 1 - frame);
                    host.Set(volume, st.mTo, st.mFrame - frame);
                }
            EXPECT_EQ(host.Block(frames), kResultOk);
        }
        std::vector<float> both = host.Left();
        both.insert(both.end(), host.Right().begin(), host.Right().end());
        return both;
    };

    const std::vector<float> reference = render(512);
    ASSERT_EQ(reference.size(), 2u * kTotal);
    ASSERT_GT(Rms(reference, 2000, 40000), 0.01) << "the phrase is heard";
    for (int block : {4096, 8192, 16384})
    {
        const std::vector<float> output = render(block);
        ASSERT_EQ(output.size(), reference.size()) << "maximum block " << block;
        std::size_t differing = 0;
        double worst = 0.0;
        for (std::size_t i = 0; i < output.size(); ++i)
        {
            const double d = std::fabs(static_cast<double>(output[i]) - reference[i]);
            differing += d != 0.0 ? 1 : 0;
            worst = std::max(worst, d);
        }
        EXPECT_EQ(differing, 0u) << "maximum block " << block << ", largest difference " << worst;
    }
}

// A warmed-up long block is cut into runs without allocating or locking.
TEST(SolvaneProcessing, ALongBlockNeitherAllocatesNorLocks)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    const ParamID volume = ParamByName(*instance.mController, "VOLUME_GENERAL");
    ASSERT_NE(volume, kNoParamId);
    constexpr int kBlock = 16384;
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, 48000.0, kBlock);
    ASSERT_TRUE(host.Ready());
    HostProcessData& data = host.Data();
    MeasuredBlocks measured;
    for (int block = 0; block < 12; ++block)
    {
        for (int k = 0; k < 4; ++k)
            host.NoteOn(48 + 5 * k, 3000 * k + block, 0.7f);
        for (int k = 0; k < 4; ++k)
            host.NoteOff(48 + 5 * k, 12000 + 900 * k);
        host.Set(volume, 0.4 + 0.02 * block, 100);
        host.Set(volume, 0.6, 9000 + block);
        data.numSamples = block % 3 == 0 ? kBlock : 5000 + block;
        // The first blocks warm up.
        ASSERT_EQ(measured.Process(*instance.mProcessor, data, block >= 4), kResultOk);
    }
    EXPECT_EQ(measured.mAllocations, 0u);
    EXPECT_EQ(measured.mLocks, 0u);
    EXPECT_GT(measured.mPeak, 0.05f) << "the long blocks played";
}

namespace
{
// The number a value text begins with ("-6.02 dB" is -6.02, "-inf dB" minus infinity).
double LeadingNumber(IEditController& controller, ParamID id, double value)
{
    String128 text{};
    EXPECT_EQ(controller.getParamStringByValue(id, value, text), kResultOk);
    std::string narrow;
    for (const TChar* c = text; *c != 0; ++c)
        narrow += static_cast<char>(*c);
    if (narrow.rfind("-inf", 0) == 0)
        return -std::numeric_limits<double>::infinity();
    return std::stod(narrow.front() == '+' ? narrow.substr(1) : narrow);
}

// A4 played for 0.6 s after the parameter has settled (the engine glides its master gain), in a
// host of its own: the left channel from 0.15 s into the note to its end.
std::vector<float> PlayWith(SolvaneInstance& instance, ParamID id, double value)
{
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, 48000.0);
    EXPECT_TRUE(host.Ready());
    if (!host.Ready())
        return {};
    host.Set(id, value, 0);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(host.Block(480), kResultOk);
    const std::size_t start = host.Left().size();
    host.NoteOn(69, 0, 0.8f);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(host.Block(480), kResultOk);
    host.NoteOff(69, 0);
    EXPECT_EQ(host.Block(480), kResultOk);
    return std::vector<float>(host.Left().begin() + static_cast<std::ptrdiff_t>(start + 7200),
                              host.Left().begin() + static_cast<std::ptrdiff_t>(start + 28800));
}
}

// What the host reads for the master volume is the level the engine plays at: the same note at
// each volume, measured against unity gain (0 dB), differs by the text's dB; at 0 it is silent.
TEST(SolvaneProcessing, TheVolumesTextIsTheLevelTheEnginePlaysAt)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    const ParamID volume = ParamByName(*instance.mController, "VOLUME_GENERAL");
    ASSERT_NE(volume, kNoParamId);
    const std::vector<float> unity = PlayWith(instance, volume, 0.75);
    ASSERT_GT(Rms(unity, 0, unity.size()), 0.02);
    EXPECT_EQ(LeadingNumber(*instance.mController, volume, 0.75), 0.0);
    for (const double value : {0.1, 0.25, 0.5, 0.625, 0.9, 1.0})
    {
        const std::vector<float> played = PlayWith(instance, volume, value);
        const double measured = 20.0 * std::log10(Rms(played, 0, played.size()) / Rms(unity, 0, unity.size()));
        const double shown = LeadingNumber(*instance.mController, volume, value);
        EXPECT_NEAR(measured, shown, 0.05) << "volume " << value;
    }
    // The gain glides to 0 and never quite gets there: more than 100 dB down.
    const std::vector<float> silent = PlayWith(instance, volume, 0.0);
    EXPECT_LT(Rms(silent, 0, silent.size()), 1e-5 * Rms(unity, 0, unity.size()));
    EXPECT_EQ(LeadingNumber(*instance.mController, volume, 0.0), -std::numeric_limits<double>::infinity());
}

// The master tuning's text is the detune it plays, in cents: between two settings A4 moves by
// the difference of their texts (the engine's own pitch, a cent or so sharp, is the same in both).
TEST(SolvaneProcessing, TheTuningsTextIsTheDetuneTheEnginePlays)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    const ParamID tune = ParamByName(*instance.mController, "TUNE_GENERAL");
    ASSERT_NE(tune, kNoParamId);
    const auto pitch = [&](double value) {
        const std::vector<float> played = PlayWith(instance, tune, value);
        EXPECT_GT(Rms(played, 0, played.size()), 0.02);
        return Cents(PreciseFundamental(played, 0, played.size(), 48000.0), 440.0);
    };
    const double middle = pitch(0.5);
    const double middleText = LeadingNumber(*instance.mController, tune, 0.5);
    for (const double value : {0.0, 0.2, 0.4, 0.75, 1.0})
    {
        const double moved = pitch(value) - middle;
        EXPECT_NEAR(moved, LeadingNumber(*instance.mController, tune, value) - middleText, 0.3) << "tune " << value;
    }
}
