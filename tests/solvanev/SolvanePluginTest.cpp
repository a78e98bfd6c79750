// The instrument's bundle loaded by path as a Linux host loads it: its exports and factory, the
// instance's buses and parameters, notes played at their pitch, several instances at once, and
// instances made and destroyed over and over on two threads.
#include "SolvanePluginHost.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace SolvaneTest;

namespace
{
// Reading stops at the first zero or after size bytes, whichever comes first, so a fixed-size
// field filled to its last byte, with no terminator, is not read past its end.
std::string Text(const char8* text, std::size_t size)
{
    return std::string(text, strnlen(text, size));
}

// There is no size bound here, so the text must end in a zero. Each unit is cut down to one char,
// which keeps ASCII intact and would garble anything wider.
std::string Text(const TChar* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

// Plays one note from 0.1 s to 0.9 s at 48 kHz in blocks of 480 frames (after a first block of
// 100, so block and engine boundaries do not line up) and returns the left channel.
std::vector<float> PlayNote(SolvaneInstance& instance, int key, float velocity = 0.8f)
{
    // A new host per call means the returned channel holds this note alone, even when the same
    // instance has played before.
    Vst3TestHost host(*instance.mComponent, *instance.mProcessor, 48000.0);
    // An ASSERT would not compile in a function that returns a value, so a host that is not ready
    // is recorded here and an empty vector goes back.
    EXPECT_TRUE(host.Ready());
    if (!host.Ready())
        return {};
    int frame = 0;
    // Event offsets count from the start of the block. The half-open range puts an event in
    // exactly one block: the one starting at frame 4420 covers 4800, so the note-on goes in at
    // offset 380.
    auto block = [&](int frames) {
        const int on = 4800 - frame;
        const int off = 43200 - frame;
        if (on >= 0 && on < frames)
            host.NoteOn(key, on, velocity);
        if (off >= 0 && off < frames)
            host.NoteOff(key, off);
        EXPECT_EQ(host.Block(frames), kResultOk);
        frame += frames;
    };
    block(100);
    // After the first 100 frames, 99 full blocks reach frame 47620 and the last one is cut to 380,
    // which makes exactly 48000.
    while (frame < 48000)
        block(std::min(480, 48000 - frame));
    return host.Left();
}
}

TEST(SolvanePlugin, ExportsTheModuleEntryPointsAndOneInstrumentClass)
{
    SolvaneModule& module = SolvaneModule::Get();
    ASSERT_NE(module.Factory(), nullptr) << module.Error();
    for (const char* name : {"GetPluginFactory", "InitDll", "ExitDll", "ModuleEntry", "ModuleExit"})
        EXPECT_NE(module.Symbol(name), nullptr) << name;
    // This pair is called while the module is in use, and the factory must still answer everything
    // below.
    EXPECT_TRUE(reinterpret_cast<bool (*)()>(module.Symbol("InitDll"))());
    EXPECT_TRUE(reinterpret_cast<bool (*)()>(module.Symbol("ExitDll"))());

    PFactoryInfo info{};
    ASSERT_EQ(module.Factory()->getFactoryInfo(&info), kResultOk);
    EXPECT_EQ(Text(info.vendor, sizeof info.vendor), "Velmora");
    // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the field open.
    EXPECT_EQ(std::string(info.email).rfind("mailto:", 0), 0u);
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);

    ASSERT_EQ(module.Factory()->countClasses(), 1);
    // The smart pointer queries the factory for the newer interface and is null if it has none; it
    // also gives back that reference by itself.
    FUnknownPtr<IPluginFactory2> factory2(module.Factory());
    ASSERT_TRUE(factory2);
    PClassInfo2 c{};
    ASSERT_EQ(factory2->getClassInfo2(0, &c), kResultOk);
    // A class id is 16 raw bytes without a terminator, so it is compared as memory and not as
    // text.
    EXPECT_EQ(std::memcmp(c.cid, "mleVVASISOL3Proc", 16), 0);
    EXPECT_EQ(c.cardinality, PClassInfo::kManyInstances);
    EXPECT_EQ(Text(c.category, sizeof c.category), "Audio Module Class");
    EXPECT_EQ(Text(c.name, sizeof c.name), "Solvane V3");
    // Zero leaves out kDistributable: the host is not told that the controller may run apart from
    // the processor.
    EXPECT_EQ(c.classFlags, 0u);
    EXPECT_EQ(Text(c.subCategories, sizeof c.subCategories), "Instrument|Synth");
    EXPECT_EQ(Text(c.vendor, sizeof c.vendor), "");
    EXPECT_EQ(Text(c.version, sizeof c.version), "3.9.1.1843");
    EXPECT_EQ(Text(c.sdkVersion, sizeof c.sdkVersion), "VST 3.6.13");
    // The same factory for every caller.
    auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(module.Symbol("GetPluginFactory"));
    // The call hands out a counted reference, which the release below gives back.
    IPluginFactory* again = getFactory();
    EXPECT_EQ(again, module.Factory());
    again->release();
}

TEST(SolvanePlugin, AnInstanceHasAStereoOutputMidiInputAndTheDescriptionsParameters)
{
    // Declared before the instance, so it is destroyed after the instance that was given its
    // address.
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    EXPECT_EQ(instance.mComponent->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(instance.mComponent->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(instance.mComponent->getBusCount(kEvent, kInput), 1);
    BusInfo bus{};
    ASSERT_EQ(instance.mComponent->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(Text(bus.name), "Stereo Out");
    ASSERT_EQ(instance.mComponent->getBusInfo(kEvent, kInput, 0, bus), kResultOk);
    EXPECT_EQ(Text(bus.name), "Midi In");
    // The hardware controller's messages go out to the host.
    ASSERT_EQ(instance.mComponent->getBusCount(kEvent, kOutput), 1);
    ASSERT_EQ(instance.mComponent->getBusInfo(kEvent, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(Text(bus.name), "Midi Out");
    // One component object is also the controller and the processor.
    FUnknownPtr<FUnknown> fromComponent(instance.mComponent);
    FUnknownPtr<FUnknown> fromController(instance.mController);
    EXPECT_EQ(fromComponent.get(), fromController.get());

    // Parameters in id order, with the description's names (spot checks across the list), at
    // their defaults.
    const int32 count = instance.mController->getParameterCount();
    EXPECT_GT(count, 300);
    struct Expected
    {
        const char* name;
        bool found;
    } expected[] = {{"SYNTH_MODE", false}, {"VOLUME_GENERAL", false}, {"TUNE_GENERAL", false},
                    {"KEYBOARD_HOLD", false}, {"VST3_PitchBend", false}, {"VST3_CtrlModWheel", false}};
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        ASSERT_EQ(instance.mController->getParameterInfo(i, info), kResultOk);
        EXPECT_EQ(info.id, static_cast<ParamID>(i)) << "host-visible ids are their positions";
        // Named by their short titles; the titles are the display names.
        const std::string title = Text(info.shortTitle);
        for (Expected& e : expected)
            if (title == e.name)
            {
                e.found = true;
                EXPECT_DOUBLE_EQ(instance.mController->getParamNormalized(info.id), info.defaultNormalizedValue)
                    << title;
            }
    }
    // A name that never turned up is reported here; without this pass the default check above
    // would be skipped unnoticed.
    for (const Expected& e : expected)
        EXPECT_TRUE(e.found) << e.name;
    EXPECT_GT(instance.mProcessor->getLatencySamples(), 0u) << "the engine lags one engine block";
}

TEST(SolvanePlugin, NotesPlayAtTheirPitchAndStopAfterTheirRelease)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    struct Case
    {
        int key;
        double hz;
    } cases[] = {{57, 220.0}, {69, 440.0}, {76, 659.255}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        // One instance plays all three keys in turn, so the silence check below also catches a
        // tail left by the note before.
        const std::vector<float> left = PlayNote(instance, c.key);
        ASSERT_EQ(left.size(), 48000u);
        EXPECT_LT(Rms(left, 0, 4800), 1e-6) << "silence before the note";
        // 0.2 s to 0.8 s lies past the attack and ends before the note-off at frame 43200.
        const double level = Rms(left, 9600, 38400);
        EXPECT_GT(level, 0.02) << "the note is heard";
        EXPECT_LT(level, 1.0);
        // Half a percent is 2.2 Hz at 440 Hz, about 9 cents, while a neighbouring semitone is
        // about 6 percent away.
        EXPECT_NEAR(FundamentalByAutocorrelation(left, 9600, 38400, 48000.0), c.hz, c.hz * 0.005);
        // The window opens 3800 frames, about 79 ms, after the note-off; by then the level must be
        // at least 20 dB down.
        EXPECT_LT(Rms(left, 47000, 48000), level * 0.1) << "released well before the end";
    }
}

TEST(SolvanePlugin, TwoInstancesPlaySideBySide)
{
    TestHostApplication context;
    SolvaneInstance low(&context);
    SolvaneInstance high(&context);
    ASSERT_TRUE(low.Ready());
    ASSERT_TRUE(high.Ready());
    Vst3TestHost lowHost(*low.mComponent, *low.mProcessor, 48000.0);
    Vst3TestHost highHost(*high.mComponent, *high.mProcessor, 48000.0);
    ASSERT_TRUE(lowHost.Ready() && highHost.Ready());
    // The keys lie three octaves apart, 110 and 880 Hz, so notes landing in the wrong instance
    // would show up clearly as a wrong pitch.
    lowHost.NoteOn(45, 0);
    highHost.NoteOn(81, 0);
    // 60 blocks of 512 make 30720 frames, just enough for the window that ends at 30000.
    for (int b = 0; b < 60; ++b)
    {
        // Interleaved blocks, as a host with two tracks plays them.
        ASSERT_EQ(lowHost.Block(512), kResultOk);
        ASSERT_EQ(highHost.Block(512), kResultOk);
    }
    EXPECT_NEAR(FundamentalByAutocorrelation(lowHost.Left(), 4800, 30000, 48000.0), 110.0, 0.6);
    EXPECT_NEAR(FundamentalByAutocorrelation(highHost.Left(), 4800, 30000, 48000.0), 880.0, 4.4);
}

TEST(SolvanePlugin, InstancesMadeAndDestroyedOnTwoThreadsLeaveNothingBehind)
{
    TestHostApplication context;
    // Both threads add to this count. Two times 50 rounds must give 100, so a single failed
    // instance shows in the total.
    std::atomic<int> ready{0};
    auto churn = [&] {
        for (int i = 0; i < 50; ++i)
        {
            // Destroyed at the end of each round, so creation on one thread can overlap
            // destruction on the other.
            SolvaneInstance instance(&context);
            if (instance.Ready())
                ++ready;
        }
    };
    std::thread a(churn);
    std::thread b(churn);
    a.join();
    b.join();
    EXPECT_EQ(ready.load(), 100);
    // Still fully usable afterwards.
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    const std::vector<float> left = PlayNote(instance, 69);
    EXPECT_NEAR(FundamentalByAutocorrelation(left, 9600, 38400, 48000.0), 440.0, 2.2);
}

TEST(SolvanePlugin, ASecondInitializeChangesNothingAndTerminateAllowsANewOne)
{
    TestHostApplication context;
    SolvaneInstance instance(&context);
    ASSERT_TRUE(instance.Ready());
    const int32 count = instance.mController->getParameterCount();
    // The host reaches initialize through the controller face as well.
    EXPECT_EQ(instance.mController->initialize(&context), kResultOk);
    EXPECT_EQ(instance.mController->getParameterCount(), count);
    // terminate is called through the component, yet the controller's list must empty too, since
    // both are faces of one object. The pointers stay usable because terminate releases no
    // reference.
    EXPECT_EQ(instance.mComponent->terminate(), kResultOk);
    EXPECT_EQ(instance.mController->getParameterCount(), 0);
    ASSERT_EQ(instance.mComponent->initialize(&context), kResultOk);
    EXPECT_EQ(instance.mController->getParameterCount(), count);
    // The parameter count alone would not show that sound is back, so a note is rendered after the
    // new initialize.
    const std::vector<float> left = PlayNote(instance, 69);
    EXPECT_NEAR(FundamentalByAutocorrelation(left, 9600, 38400, 48000.0), 440.0, 2.2);
}
