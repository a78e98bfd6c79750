// The instrument's module opened as a VST 2.4 plug-in by a small host of our own: the three entry
// points, the effect record, the answers to the host's requests, a note played at its pitch and
// the host chunk.
#include "SolvanePluginHost.h"
#include "Vst2TestHost.h"
#include "common/ScopedEnv.h"
#include "common/WaitFor.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace SolvaneTest;

namespace
{
const std::string kVst2Module = PrivateBundle::Get().Module();
}

TEST(SolvaneVst2, EachEntryPointMakesTheEffectAndAHostWithoutVersionGetsNone)
{
    for (const char* entry : {"VSTPluginMain", "MAIN", "main"})
    {
        Vst2TestHost host(kVst2Module);
        ASSERT_NE(host.Symbol(entry), nullptr) << entry << " " << host.Error();
        AEffect* effect = host.Open(entry);
        ASSERT_NE(effect, nullptr) << entry;
        EXPECT_EQ(effect->magic, kEffectMagic);
        EXPECT_EQ(effect->uniqueID, 0x534F4C33) << "SOL3";
    }

    Vst2TestHost oldHost(kVst2Module);
    oldHost.mVersion = 0;
    EXPECT_EQ(oldHost.Open(), nullptr);
    const auto calls = oldHost.Calls();
    ASSERT_EQ(calls.size(), 1u) << "nothing is made after the version answer";
    EXPECT_EQ(calls[0].opcode, audioMasterVersion);
}

// A host application that counts the references the plug-in holds on it.
class CountingHostApplication : public TestHostApplication
{
public:
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }
    std::atomic<int> mRefs{0};
};

TEST(SolvaneVst2, AModuleAwayFromItsBundleRefusesToStartAndLetsItsHostGo)
{
    // The module alone in a folder finds no description, so it cannot start; nor may it find the
    // data folder of an install on this machine.
    TempDir dir;
    const ScopedEnv data("XDG_DATA_HOME", (dir.Path() / "data").string());
    const std::string lone = (dir.Path() / "Solvane V3.so").string();
    PrivateBundle::LinkModule(kVst2Module, lone);

    // VST 2: no effect. The adapter it was refused to is deleted at once; had the instrument kept
    // it as its host, its last release would reach the deleted adapter (AddressSanitizer sees it).
    {
        Vst2TestHost host(lone);
        ASSERT_NE(host.Symbol("VSTPluginMain"), nullptr) << host.Error();
        EXPECT_EQ(host.Open(), nullptr);
    }

    // VST 3: initialize fails and returns every reference to the host, without a terminate.
    void* handle = ::dlopen(lone.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    auto entry = reinterpret_cast<bool (*)(void*)>(::dlsym(handle, "ModuleEntry"));
    auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(::dlsym(handle, "GetPluginFactory"));
    ASSERT_TRUE(entry != nullptr && getFactory != nullptr && entry(handle));
    Steinberg::IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance(SolvaneInstance::kClassId, Steinberg::Vst::IComponent::iid, &object),
              Steinberg::kResultOk);
    auto* component = static_cast<Steinberg::Vst::IComponent*>(object);
    CountingHostApplication application;
    EXPECT_NE(component->initialize(&application), Steinberg::kResultOk);
    EXPECT_EQ(application.mRefs.load(), 0) << "the refused instance still holds its host";
    component->release();
    EXPECT_EQ(application.mRefs.load(), 0);
    factory->release();
}

TEST(SolvaneVst2, TheEffectRecordAndTheRequestsDescribeTheInstrument)
{
    Vst2TestHost host(kVst2Module);
    AEffect* effect = host.Open();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_EQ(effect->numOutputs, 2);
    const VstInt32 wanted = effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth | effFlagsHasEditor;
    EXPECT_EQ(effect->flags & wanted, wanted);
    EXPECT_EQ(effect->flags & effFlagsNoSoundInStop, effFlagsNoSoundInStop) << "the instrument reports no tail";
    EXPECT_GT(effect->numParams, 300);
    EXPECT_EQ(effect->numPrograms, 0);
    EXPECT_GT(effect->initialDelay, 0) << "the engine's latency";
    EXPECT_FLOAT_EQ(effect->ioRatio, 1.0f);
    EXPECT_EQ(effect->version, 1);
    EXPECT_NE(effect->processReplacing, nullptr);

    struct Case
    {
        const char* name;
        VstInt32 opcode;
        VstIntPtr answer;
    } cases[] = {
        {"VST version", effGetVstVersion, 2400},
        {"category: synth", effGetPlugCategory, kPlugCategSynth},
        {"vendor version 3.9.1.1843", effGetVendorVersion, 0x03090133},
        {"identify", effIdentify, 0x4E764566},
        {"MIDI input channels", effGetNumMidiInputChannels, 16},
        {"MIDI output channels (the hardware controller's)", effGetNumMidiOutputChannels, 16},
        {"no product string", effGetProductString, 0},
        {"MIDI programs changed", effHasMidiProgramsChanged, 0},
        {"begin set program", effBeginSetProgram, 0},
        {"total samples echoed", effSetTotalSampleToProcess, 0},
        {"bypass without a bypass parameter", effSetBypass, 0},
        {"unknown process precision", effSetProcessPrecision, 0},
    };
    for (const Case& c : cases)
    {
        char text[256] = {};
        const VstIntPtr value = c.opcode == effSetProcessPrecision ? 7 : 0;
        EXPECT_EQ(host.Dispatch(c.opcode, 0, value, text), c.answer) << c.name;
    }
    EXPECT_EQ(host.Dispatch(effSetTotalSampleToProcess, 0, 4321), 4321);
    EXPECT_EQ(host.Dispatch(effSetProcessPrecision, 0, kVstProcessPrecision32), 1);

    EXPECT_EQ(host.Text(effGetEffectName), "Solvane V3");
    EXPECT_EQ(host.Text(effGetVendorString), "Velmora");
    for (VstInt32 i = 0; i < effect->numParams; ++i)
    {
        const std::string name = host.Text(effGetParamName, i);
        ASSERT_FALSE(name.empty()) << i;
        ASSERT_LE(name.size(), 32u) << i;
        VstParameterProperties properties{};
        ASSERT_EQ(host.Dispatch(effGetParameterProperties, i, 0, &properties), 1) << i;
    }
    EXPECT_EQ(host.Text(effGetParamName, effect->numParams), "");

    // Two output pins of one stereo bus, no input pin.
    for (VstInt32 pin = 0; pin < 3; ++pin)
    {
        VstPinProperties properties{};
        const VstIntPtr found = host.Dispatch(effGetOutputProperties, pin, 0, &properties);
        EXPECT_EQ(found, pin < 2 ? 1 : 0) << pin;
        if (found == 1)
        {
            EXPECT_EQ(properties.flags, kVstPinIsActive | kVstPinIsStereo | kVstPinUseSpeaker);
            EXPECT_EQ(properties.arrangementType, kSpeakerArrStereo);
            EXPECT_STREQ(properties.label, "Stereo Out");
        }
    }
    VstPinProperties input{};
    EXPECT_EQ(host.Dispatch(effGetInputProperties, 0, 0, &input), 0);

    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    ASSERT_EQ(host.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 1);
    EXPECT_EQ(out->type, kSpeakerArrStereo);
    ASSERT_EQ(out->numChannels, 2);
    EXPECT_STREQ(out->speakers[0].name, "L");
    EXPECT_STREQ(out->speakers[1].name, "R");
    EXPECT_EQ(in->numChannels, 0);

    // The host was asked what the adapter needs to know, and the NKS probe made no view.
    EXPECT_FALSE(host.CallsOf(audioMasterGetProductString).empty());
    bool askedNks = false;
    for (const auto& call : host.CallsOf(audioMasterCanDo))
        askedNks = askedNks || call.text == "NIMKPIVendorSpecificCallbacks";
    EXPECT_TRUE(askedNks);
}

TEST(SolvaneVst2, CapabilitiesAreAnsweredByTheTable)
{
    Vst2TestHost host(kVst2Module);
    ASSERT_NE(host.Open(), nullptr);
    struct Case
    {
        const char* text;
        VstIntPtr answer;
    } cases[] = {
        {"sendVstEvents", -1},       {"sendVstMidiEvent", 1}, {"receiveVstEvents", -1},
        {"receiveVstMidiEvent", 1},  {"RECEIVEVSTMIDIEVENT", 1}, {"receiveVstTimeInfo", 1},
        {"offline", 1},              {"midiProgramNames", 1}, {"bypass", -1},
        {"NKSCallbacks", 1},         {"nkscallbacks", 0},      {"plugAsChannelInsert", 0},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        text.resize(64);
        EXPECT_EQ(host.Dispatch(effCanDo, 0, 0, text.data()), c.answer) << c.text;
    }
    // While processing, offline cannot be tried.
    host.Start(48000.0f, 512);
    char offline[] = "offline";
    EXPECT_EQ(host.Dispatch(effCanDo, 0, 0, offline), 0);
    host.Stop();
}

TEST(SolvaneVst2, NotesPlayAtTheirPitchThroughTheVst2Face)
{
    Vst2TestHost host(kVst2Module);
    ASSERT_NE(host.Open(), nullptr);
    host.mTime.sampleRate = 48000.0;
    host.mTime.tempo = 120.0;
    host.mTime.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
    host.Start(48000.0f, 480);
    EXPECT_FALSE(host.CallsOf(audioMasterWantMidi).empty()) << "a synth asks for MIDI when resumed";

    struct Case
    {
        int key;
        double hz;
    } cases[] = {{57, 220.0}, {69, 440.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        host.mRecordedLeft.clear();
        // 0.1 s of silence, the note for 0.8 s (on and off inside blocks), then 0.1 s.
        for (int block = 0; block < 100; ++block)
        {
            if (block == 10)
                host.SendMidi({{100, 0x90, c.key, 100}});
            if (block == 90)
                host.SendMidi({{200, 0x80, c.key, 0}});
            host.mTime.samplePos = block * 480.0;
            host.Process(480);
        }
        const std::vector<float>& left = host.mRecordedLeft;
        ASSERT_EQ(left.size(), 48000u);
        EXPECT_LT(Rms(left, 0, 4800), 1e-6) << "silence before the note (and the host's buffer overwritten)";
        const double level = Rms(left, 9600, 38400);
        EXPECT_GT(level, 0.02) << "the note is heard";
        EXPECT_NEAR(FundamentalByAutocorrelation(left, 9600, 38400, 48000.0), c.hz, c.hz * 0.005);
        // Let the release die away before the next note.
        for (int block = 0; block < 100; ++block)
            host.Process(480);
        EXPECT_LT(Rms(host.mRecordedLeft, host.mRecordedLeft.size() - 4800, host.mRecordedLeft.size()), level * 0.01);
    }
    EXPECT_FALSE(host.CallsOf(audioMasterGetTime).empty());
    host.Stop();
}

TEST(SolvaneVst2, TheChunkRestoresEveryParameter)
{
    Vst2TestHost host(kVst2Module);
    AEffect* effect = host.Open();
    ASSERT_NE(effect, nullptr);
    host.Start(48000.0f, 512);
    const VstInt32 count = effect->numParams;

    // Values away from the defaults, through the host's own set-parameter.
    for (VstInt32 i = 0; i < count; ++i)
        effect->setParameter(effect, i, static_cast<float>((i * 37) % 101) / 100.0f);
    host.Process(512);
    ASSERT_TRUE(WaitFor([&] { return std::fabs(effect->getParameter(effect, count - 1) -
                                               static_cast<float>(((count - 1) * 37) % 101) / 100.0f) < 0.02f; }));
    // The last value arriving first does not mean the others are in (under load the wrapper's
    // refresh can reach them in any order): wait until two readings 100 ms apart agree.
    const auto reading = [&] {
        std::vector<float> values(static_cast<std::size_t>(count));
        for (VstInt32 i = 0; i < count; ++i)
            values[static_cast<std::size_t>(i)] = effect->getParameter(effect, i);
        return values;
    };
    std::vector<float> before = reading();
    for (int tries = 0; tries < 20; ++tries)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<float> now = reading();
        if (now == before)
            break;
        before = std::move(now);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    std::vector<float> saved(static_cast<std::size_t>(count));
    for (VstInt32 i = 0; i < count; ++i)
        saved[static_cast<std::size_t>(i)] = effect->getParameter(effect, i);

    void* data = nullptr;
    const VstIntPtr size = host.Dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    ASSERT_NE(data, nullptr);
    const std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);

    for (VstInt32 i = 0; i < count; ++i)
        effect->setParameter(effect, i, 1.0f - saved[static_cast<std::size_t>(i)]);
    host.Process(512);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    std::vector<char> copy = chunk;
    EXPECT_EQ(host.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data()), 0);
    host.Process(512);
    // The instrument's own parameters (those a host may automate) are the state; the MIDI
    // controller stand-ins after them are live input, not kept.
    const auto compare = [&] {
        int differing = 0;
        int compared = 0;
        for (VstInt32 i = 0; i < count; ++i)
        {
            if (host.Dispatch(effCanBeAutomated, i) != 1)
                continue;
            ++compared;
            if (std::fabs(effect->getParameter(effect, i) - saved[static_cast<std::size_t>(i)]) > 1e-6f)
            {
                ++differing;
                ADD_FAILURE() << "parameter " << i << " (" << host.Text(effGetParamName, i) << ") is "
                              << effect->getParameter(effect, i) << ", saved " << saved[static_cast<std::size_t>(i)];
                if (differing > 10)
                    break;
            }
        }
        EXPECT_GT(compared, 150);
    };
    {
        SCOPED_TRACE("read back at once");
        compare();
    }
    // What the engine reports back once it has the state (its on/off switches as 0 or 1) does
    // not overwrite it: several timer periods and blocks later the host reads the same values.
    for (int block = 0; block < 6; ++block)
    {
        host.Process(512);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    {
        SCOPED_TRACE("read back after the engine's reports");
        compare();
    }
    host.Stop();
}
