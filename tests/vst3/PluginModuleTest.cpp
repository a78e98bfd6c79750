/*
 * Loads the built test synth as a shared object and checks what a host depends on: entry points,
 * factory, buses, parameters, sound, allocation and state. The tests share one path: a
 * LoadedModule yields the factory, the factory creates an instance, the instance is initialised
 * where the test needs that, and its other interfaces are queried from it. Ref objects hold the
 * references gained on the way. LoadedModule is declared first in every test, so it is destroyed
 * last; a Ref that outlived it would call release in code that dlclose may already have unmapped.
 */
#include "Vst3TestHost.h"

#include "common/AllocationCounter.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/common/memorystream.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
const std::string kModulePath = std::string(SOLVANE_TEST_SYNTH_BUNDLE) + "/Contents/x86_64-linux/Vst3TestSynth.so";

// The module as a Linux host opens it: dlopen, ModuleEntry, the factory; undone in reverse.
class LoadedModule
{
public:
    // Stops at the first step that fails and leaves the later members null, so a test asserts on
    // Handle() or Factory() before it goes on.
    LoadedModule()
    {
        // RTLD_NOW makes an unresolved symbol fail here instead of at some later call, and
        // RTLD_LOCAL keeps the module's symbols from serving libraries loaded after it.
        mHandle = ::dlopen(kModulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!mHandle)
        {
            // Copied at once, because the next dl call may overwrite or clear the text.
            mError = ::dlerror();
            return;
        }
        mEntry = reinterpret_cast<bool (*)(void*)>(::dlsym(mHandle, "ModuleEntry"));
        mExit = reinterpret_cast<bool (*)()>(::dlsym(mHandle, "ModuleExit"));
        mGetFactory = reinterpret_cast<GetFactoryProc>(::dlsym(mHandle, "GetPluginFactory"));
        // The order of the conditions matters: all three exports must exist before the entry runs,
        // and the factory is asked for only after the entry has succeeded.
        if (mEntry && mExit && mGetFactory && mEntry(mHandle))
            mFactory = mGetFactory();
    }
    ~LoadedModule()
    {
        // The factory's code lives in the module, so its reference goes first, then the module's
        // exit runs, and the library is closed last.
        if (mFactory)
            mFactory->release();
        if (mExit)
            mExit();
        if (mHandle)
            ::dlclose(mHandle);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    void* Handle() const { return mHandle; }
    IPluginFactory* Factory() const { return mFactory; }
    GetFactoryProc GetFactory() const { return mGetFactory; }
    // Calls straight through the looked-up pointer, so the module must have loaded. Each Exit() or
    // Enter() shifts the entry count that the destructor's own exit relies on; a test has to leave
    // it balanced.
    bool Exit() const { return mExit(); }
    bool Enter() const { return mEntry(mHandle); }
    // Empty unless dlopen failed: a missing export or a refused entry leaves Factory() null
    // without any text here.
    const std::string& Error() const { return mError; }

private:
    void* mHandle = nullptr;
    bool (*mEntry)(void*) = nullptr;
    bool (*mExit)() = nullptr;
    GetFactoryProc mGetFactory = nullptr;
    IPluginFactory* mFactory = nullptr;
    std::string mError;
};

// The instance of the module's one class, released at scope end.
template <typename T>
struct Ref
{
    // Public so that its address can go to queryInterface and createInstance as the out pointer.
    // The reference those calls hand back is taken over as it is, with no addRef; the destructor
    // gives back exactly that one.
    T* p = nullptr;
    ~Ref()
    {
        if (p)
            p->release();
    }
    // No null check: a test asserts that the call which filled the pointer succeeded before using
    // it.
    T* operator->() const { return p; }
};

TUID gSynthCid;

// Reads the class ID from the factory's entry 0 and creates that class, so the tests need no ID of
// their own. True only when the factory reports success and the pointer is set; the instance is
// not yet initialised.
bool CreateSynth(IPluginFactory& factory, Ref<IComponent>& out)
{
    PClassInfo info{};
    if (factory.getClassInfo(0, &info) != kResultOk)
        return false;
    std::memcpy(gSynthCid, info.cid, sizeof(TUID));
    return factory.createInstance(info.cid, IComponent::iid, reinterpret_cast<void**>(&out.p)) == kResultOk &&
           out.p;
}

// The module's synth made by its factory and initialised without a host context.
void InitializedSynth(LoadedModule& module, Ref<IComponent>& component)
{
    // A fatal gtest assertion returns only from the function it stands in. Callers therefore wrap
    // this helper in ASSERT_NO_FATAL_FAILURE; without it a test would carry on with a null
    // component.
    ASSERT_NE(module.Factory(), nullptr) << module.Error();
    ASSERT_TRUE(CreateSynth(*module.Factory(), component));
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
}

// The same, and its interface of that kind.
template <typename Interface>
void InitializedSynth(LoadedModule& module, Ref<IComponent>& component, Ref<Interface>& out)
{
    ASSERT_NO_FATAL_FAILURE(InitializedSynth(module, component));
    // The query adds a second reference to the instance, so component and out each release their
    // own.
    ASSERT_EQ(component->queryInterface(Interface::iid, reinterpret_cast<void**>(&out.p)), kResultOk);
}

// Keeps the low byte of each UTF-16 unit, which is exact for the ASCII names compared here. The
// text must end in a zero.
std::string Narrow(const TChar* text)
{
    std::string s;
    for (; *text; ++text)
        s += static_cast<char>(*text);
    return s;
}
}

TEST(Vst3Module, ExportsTheEntryPointsAHostLooksFor)
{
    LoadedModule module;
    ASSERT_NE(module.Handle(), nullptr) << module.Error();
    for (const char* name : {"ModuleEntry", "ModuleExit", "InitDll", "ExitDll", "GetPluginFactory"})
        EXPECT_NE(::dlsym(module.Handle(), name), nullptr) << name;
    auto initDll = reinterpret_cast<bool (*)()>(::dlsym(module.Handle(), "InitDll"));
    auto exitDll = reinterpret_cast<bool (*)()>(::dlsym(module.Handle(), "ExitDll"));
    EXPECT_TRUE(initDll());
    EXPECT_TRUE(exitDll());
    // Entry and exit nest; an exit without an entry is refused.
    EXPECT_TRUE(module.Enter());
    // The constructor's entry counts 1 and Enter() makes it 2; the two exits bring it to 1 and
    // then 0, so the next one has nothing left to undo and returns false.
    EXPECT_TRUE(module.Exit());
    EXPECT_TRUE(module.Exit());
    EXPECT_FALSE(module.Exit());
    EXPECT_TRUE(module.Enter()); // balance for the destructor
}

TEST(Vst3Module, FactoryDescribesTheOneInstrumentClass)
{
    LoadedModule module;
    ASSERT_NE(module.Factory(), nullptr) << module.Error();
    IPluginFactory& factory = *module.Factory();

    PFactoryInfo fi{};
    ASSERT_EQ(factory.getFactoryInfo(&fi), kResultOk);
    EXPECT_STREQ(fi.vendor, "Solvane Tests");
    EXPECT_STREQ(fi.email, "mailto:tests@solvane.invalid");
    EXPECT_EQ(fi.flags, PFactoryInfo::kUnicode);
    ASSERT_EQ(factory.countClasses(), 1);

    // A newer interface of the same factory object; the query adds a reference, which the count
    // further down includes.
    Ref<IPluginFactory3> f3;
    ASSERT_EQ(factory.queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&f3.p)), kResultOk);
    PClassInfo2 c2{};
    ASSERT_EQ(f3->getClassInfo2(0, &c2), kResultOk);
    EXPECT_STREQ(c2.category, "Audio Module Class");
    EXPECT_STREQ(c2.name, "Vst3 Test Synth");
    EXPECT_STREQ(c2.subCategories, "Instrument|Synth");
    EXPECT_STREQ(c2.version, "1.2.3.4");
    EXPECT_STREQ(c2.vendor, "");
    EXPECT_EQ(c2.cardinality, PClassInfo::kManyInstances);
    // The wide-character record must agree with the narrow one: same name, same version and the
    // same class ID byte for byte.
    PClassInfoW cw{};
    ASSERT_EQ(f3->getClassInfoUnicode(0, &cw), kResultOk);
    EXPECT_EQ(Narrow(cw.name), "Vst3 Test Synth");
    EXPECT_EQ(Narrow(cw.version), "1.2.3.4");
    EXPECT_EQ(std::memcmp(cw.cid, c2.cid, sizeof(TUID)), 0);
    PClassInfo c1{};
    // With one class, 0 is the only valid index; 1 and -1 probe both sides of it.
    EXPECT_EQ(factory.getClassInfo(1, &c1), kInvalidArgument);
    EXPECT_EQ(factory.getClassInfo(-1, &c1), kInvalidArgument);

    // Every GetPluginFactory call hands out the same object with one more reference.
    IPluginFactory* again = module.GetFactory()();
    EXPECT_EQ(again, module.Factory());
    // addRef returns the new count, here 4. The two releases below give back this reference and
    // the one from GetPluginFactory, which leaves 2: the module's and f3's, each released by its
    // owner.
    EXPECT_EQ(again->addRef(), 4u) << "module's, the query's, again's and this one";
    again->release();
    again->release();
}

TEST(Vst3Module, CreatesInstancesOnlyOfItsClassAndInterfaces)
{
    LoadedModule module;
    ASSERT_NE(module.Factory(), nullptr) << module.Error();
    IPluginFactory& factory = *module.Factory();
    PClassInfo info{};
    ASSERT_EQ(factory.getClassInfo(0, &info), kResultOk);

    // A non-null marker, so that the null check after the call proves that the failing
    // createInstance cleared the pointer itself. It is set again before the second call for the
    // same reason.
    void* obj = reinterpret_cast<void*>(1);
    TUID unknown = {};
    EXPECT_EQ(factory.createInstance(unknown, IComponent::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    obj = reinterpret_cast<void*>(1);
    // Here the class exists but does not offer the requested interface, unlike the call above,
    // where the class itself is not known.
    EXPECT_EQ(factory.createInstance(info.cid, IPluginFactory::iid, &obj), kNoInterface)
        << "the instance is released again (ASan would report it)";
    EXPECT_EQ(obj, nullptr);

    // Processor and controller are one object.
    Ref<IAudioProcessor> processor;
    ASSERT_EQ(factory.createInstance(info.cid, IAudioProcessor::iid, reinterpret_cast<void**>(&processor.p)), kResultOk);
    Ref<IEditController> controller;
    ASSERT_EQ(processor->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller.p)), kResultOk);
    Ref<FUnknown> a;
    Ref<FUnknown> b;
    ASSERT_EQ(processor->queryInterface(FUnknown::iid, reinterpret_cast<void**>(&a.p)), kResultOk);
    ASSERT_EQ(controller->queryInterface(FUnknown::iid, reinterpret_cast<void**>(&b.p)), kResultOk);
    // Two interface pointers to one object may differ in address, but a query for FUnknown must
    // give the same pointer for both; this is how COM-style objects are compared.
    EXPECT_EQ(a.p, b.p);
    TUID controllerCid = {};
    Ref<IComponent> component;
    ASSERT_EQ(processor->queryInterface(IComponent::iid, reinterpret_cast<void**>(&component.p)), kResultOk);
    // A failure here tells a host to query the component itself for its controller.
    EXPECT_NE(component->getControllerClassId(controllerCid), kResultOk) << "no separate controller class";
}

TEST(Vst3Module, InstrumentHasStereoOutMidiInAndItsParameters)
{
    LoadedModule module;
    Ref<IComponent> component;
    ASSERT_NO_FATAL_FAILURE(InitializedSynth(module, component));

    EXPECT_EQ(component->getBusCount(kAudio, kInput), 0);
    ASSERT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kOutput), 0);
    BusInfo bus{};
    ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(Narrow(bus.name), "Stereo Out");
    EXPECT_EQ(bus.busType, kMain);
    ASSERT_EQ(component->getBusInfo(kEvent, kInput, 0, bus), kResultOk);
    EXPECT_EQ(Narrow(bus.name), "Midi In");
    EXPECT_EQ(bus.mediaType, kEvent);
    EXPECT_EQ(bus.direction, kInput);
    // There is one output bus, so index 1 is the first that must be refused.
    EXPECT_NE(component->getBusInfo(kAudio, kOutput, 1, bus), kResultOk);

    Ref<IEditController> controller;
    ASSERT_EQ(component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller.p)), kResultOk);
    ASSERT_EQ(controller->getParameterCount(), 2);
    // Listed in parameter order: index, ID and title have to match, with 0 for Gain and 1 for
    // Tune. The other tests address the parameters by these IDs.
    const char* titles[] = {"Gain", "Tune"};
    for (int32 i = 0; i < 2; ++i)
    {
        ParameterInfo p{};
        ASSERT_EQ(controller->getParameterInfo(i, p), kResultOk);
        EXPECT_EQ(Narrow(p.title), titles[i]);
        EXPECT_EQ(p.id, static_cast<ParamID>(i));
        EXPECT_DOUBLE_EQ(p.defaultNormalizedValue, 0.5);
    }
    EXPECT_EQ(component->terminate(), kResultOk);
    // The object still exists after terminate, because the Refs hold it until the scope ends; that
    // is why it can still be asked for its buses.
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 0) << "terminate removes the buses";
}

TEST(Vst3Module, NotesSoundAtTheirPitchAndOffsetAndParametersAtTheirSample)
{
    LoadedModule module;
    Ref<IComponent> component;
    Ref<IAudioProcessor> processor;
    ASSERT_NO_FATAL_FAILURE(InitializedSynth(module, component, processor));

    constexpr double kRate = 48000.0;
    SolvaneTest::Vst3TestHost host(*component.p, *processor.p, kRate);
    ASSERT_TRUE(host.Ready());

    // Notes and parameter changes are queued for the next Block() call, and their offsets count
    // from that block's start.
    host.NoteOn(69, 100);
    host.Set(0, 0.25, 600); // gain 0.5 -> 0.25 at sample 600
    ASSERT_EQ(host.Block(1024), kResultOk);
    for (int i = 0; i < 4; ++i)
        host.Block(1024);
    // Five blocks have run by now, so the new tuning begins at sample 5 * 1024 = 5120. The four
    // blocks after it end at 9216, where the last block starts.
    host.Set(1, 1.0, 0); // tune +12 semitones
    host.Block(1024);
    for (int i = 0; i < 3; ++i)
        host.Block(1024);
    // Offset 10 in the last block is sample 9216 + 10 = 9226, from which the output must be
    // exactly zero: the synth has no release tail.
    host.NoteOff(69, 10);
    host.Block(256);

    const std::vector<float>& left = host.Left();
    EXPECT_EQ(SolvaneTest::Peak(left, 0, 100), 0.0f) << "nothing before the note's offset";
    // Looks one sample past the offset: a sine that starts at phase zero is still 0 at sample 100
    // itself.
    EXPECT_NE(left[101], 0.0f) << "the note starts at its offset";
    EXPECT_NEAR(SolvaneTest::Peak(left, 100, 600), 0.5f, 0.01f);
    // 424 samples at 48 kHz hold almost four periods of 440 Hz (about 109 samples each), enough
    // for the peak to reach the full gain.
    EXPECT_NEAR(SolvaneTest::Peak(left, 600, 1024), 0.25f, 0.01f);
    EXPECT_NEAR(SolvaneTest::MeasureFrequency(left, 1024, 5 * 1024, kRate), 440.0, 0.1);
    // One octave up doubles the frequency, from 440 to 880 Hz. The two windows meet at sample
    // 5120, so a late change of tuning would spoil this reading.
    EXPECT_NEAR(SolvaneTest::MeasureFrequency(left, 5 * 1024, 9 * 1024, kRate), 880.0, 0.2);
    EXPECT_EQ(SolvaneTest::Peak(left, 9 * 1024 + 10, 9 * 1024 + 256), 0.0f) << "note off at its offset";
    EXPECT_EQ(host.Left(), host.Right());
}

TEST(Vst3Module, ABlockAllocatesNothing)
{
    LoadedModule module;
    Ref<IComponent> component;
    Ref<IAudioProcessor> processor;
    ASSERT_NO_FATAL_FAILURE(InitializedSynth(module, component, processor));
    // The buffers, the change lists and the event list are all set up before the counter exists,
    // so their allocations stay out of the count.
    HostProcessData data;
    ASSERT_TRUE(data.prepare(*component.p, 512, kSample32));
    ParameterChanges changes(4, 4);
    EventList events(16);
    data.inputParameterChanges = &changes;
    data.inputEvents = &events;
    ProcessSetup setup{kRealtime, kSample32, 512, 44100.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    processor->setProcessing(true);

    // Counting starts here and covers the whole loop, including the calls that fill and clear the
    // lists, so these must not allocate either.
    SolvaneTest::AllocationCounter counter;
    for (int block = 0; block < 8; ++block)
    {
        Event e{};
        // Even blocks start the note and odd blocks end it, so both paths through the synth run
        // under the counter. Offsets go from 0 to 49, well inside the 512 samples.
        e.type = block % 2 ? Event::kNoteOffEvent : Event::kNoteOnEvent;
        e.sampleOffset = 7 * block;
        e.noteOn.pitch = 60;
        e.noteOn.velocity = 0.8f;
        events.addEvent(e);
        int32 index = 0;
        changes.addParameterData(0, index)->addPoint(block, 0.1 * block, index);
        data.numSamples = 512;
        processor->process(data);
        // Both lists are emptied after each block; otherwise the next block would receive the
        // earlier changes and notes again.
        changes.clearQueue();
        events.clear();
    }
    // Read before processing is switched off, so that call is not part of the count.
    EXPECT_EQ(counter.Count(), 0u);
    processor->setProcessing(false);
}

TEST(Vst3Module, StateRoundTripsAndABadStateChangesNothing)
{
    LoadedModule module;
    Ref<IComponent> component;
    Ref<IEditController> controller;
    ASSERT_NO_FATAL_FAILURE(InitializedSynth(module, component, controller));

    MemoryStream good;
    // The state is two raw doubles, gain and then tune, 16 bytes in all.
    const double values[2] = {0.125, 0.75};
    int32 written = 0;
    good.write(const_cast<double*>(values), sizeof values, &written);
    // Writing leaves the stream at its end; without going back to 0, setState would find nothing
    // to read.
    good.seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(component->setState(&good), kResultOk);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(0), 0.125);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(1), 0.75);

    MemoryStream out;
    // Set through the component and read back through the controller: both must reach the same
    // values and write the same 16 bytes.
    ASSERT_EQ(controller->getState(&out), kResultOk) << "one state for both interfaces";
    ASSERT_EQ(out.getSize(), static_cast<TSize>(sizeof values));
    EXPECT_EQ(std::memcmp(out.getData(), values, sizeof values), 0);

    // The first value is valid and only the second lies outside 0 to 1. Gain staying at 0.125
    // therefore shows that nothing is applied before both values are checked.
    const double outOfRange[2] = {0.5, 7.0};
    MemoryStream bad;
    bad.write(const_cast<double*>(outOfRange), sizeof outOfRange, &written);
    bad.seek(0, IBStream::kIBSeekSet, nullptr);
    MemoryStream shortOne;
    // Four bytes are only half of the first double, so the read comes up short.
    shortOne.write(const_cast<double*>(values), 4, &written);
    shortOne.seek(0, IBStream::kIBSeekSet, nullptr);
    for (MemoryStream* s : {&bad, &shortOne})
    {
        EXPECT_EQ(component->setState(s), kResultFalse);
        EXPECT_DOUBLE_EQ(controller->getParamNormalized(0), 0.125);
        EXPECT_DOUBLE_EQ(controller->getParamNormalized(1), 0.75);
    }
}

TEST(Vst3Module, TwoInstancesPlaySideBySide)
{
    LoadedModule module;
    ASSERT_NE(module.Factory(), nullptr) << module.Error();
    Ref<IComponent> c1;
    Ref<IComponent> c2;
    ASSERT_TRUE(CreateSynth(*module.Factory(), c1));
    ASSERT_TRUE(CreateSynth(*module.Factory(), c2));
    ASSERT_EQ(c1->initialize(nullptr), kResultOk);
    ASSERT_EQ(c2->initialize(nullptr), kResultOk);
    Ref<IAudioProcessor> p1;
    Ref<IAudioProcessor> p2;
    ASSERT_EQ(c1->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&p1.p)), kResultOk);
    ASSERT_EQ(c2->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&p2.p)), kResultOk);
    SolvaneTest::Vst3TestHost h1(*c1.p, *p1.p, 44100.0);
    SolvaneTest::Vst3TestHost h2(*c2.p, *p2.p, 44100.0);
    h1.NoteOn(57, 0);
    h2.NoteOn(81, 0);
    // The two instances take turns block by block, so a phase or note shared between them would
    // disturb the measured pitches.
    for (int i = 0; i < 8; ++i)
    {
        h1.Block(512);
        h2.Block(512);
    }
    // 8 blocks of 512 give the 4096 samples measured. Note 57 is an octave below 440 Hz, and note
    // 81 an octave above.
    EXPECT_NEAR(SolvaneTest::MeasureFrequency(h1.Left(), 0, 4096, 44100.0), 220.0, 0.1);
    EXPECT_NEAR(SolvaneTest::MeasureFrequency(h2.Left(), 0, 4096, 44100.0), 880.0, 0.2);
}
