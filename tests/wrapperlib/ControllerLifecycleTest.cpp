// The plug-in object's start and end as hosts and wrappers drive them: a repeated initialize,
// parameters kept in the preferences reaching their file while the instance still runs, the
// hardware display emptied at the end, and an engine host that cannot start.
#include "ControllerTestRig.h"
#include "ProcessorRegistryGuard.h"

#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/WaitFor.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VST3/ReservedIdTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;

TEST(ControllerLifecycle, ASecondInitializeChangesNothingWhateverTheHostName)
{
    // The rig sets the resources up and keeps one instance of its own in the GUI layer.
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    const int32_t users = BaseController::GetGuiLayerUserCount();
    struct Case
    {
        const char16_t* host;
        Steinberg::tresult again;
    };
    // A wrapper's name makes the call run again, and refuse: the host is held already.
    const Case cases[] = {{u"VST2 Wrapper", kResultFalse}, {u"VST3-AU Wrapper", kResultFalse}, {u"Some DAW", kResultOk}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::string(k.host, k.host + std::char_traits<char16_t>::length(k.host)));
        NamedHost host(k.host);
        auto* c = new TestController;
        c->LoadInstrumentResources("Solvane V3");
        ASSERT_EQ(c->initialize(&host), kResultOk);
        EXPECT_EQ(BaseController::GetGuiLayerUserCount(), users + 1);
        EXPECT_EQ(c->initialize(&host), k.again);
        EXPECT_EQ(BaseController::GetGuiLayerUserCount(), users + 1);
        // The instance still works and ends cleanly, leaving no user behind.
        const uint32_t volume = c->GetSlotParamId(0, "VOLUME_GENERAL");
        rig.OnMessageThread([&] { EXPECT_EQ(c->setParamNormalized(volume, 0.375), kResultOk); });
        EXPECT_FLOAT_EQ(c->GetParamValue(volume), 0.375f);
        rig.OnMessageThread([&] { c->terminate(); });
        EXPECT_EQ(BaseController::GetGuiLayerUserCount(), users);
        static_cast<Steinberg::Vst::IEditController*>(c)->release();
    }
}

// The first instance of the process makes the instrument's look-and-feel JUCE's default; later
// ones find it made; only the last one's end gives JUCE its own look back (and frees ours).
TEST(ControllerLifecycle, TheGuiLayersLookAndFeelIsTheDefaultWhileAnyInstanceUsesIt)
{
    LogCapture log("LogInRelease 1\ngui notice\n");
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    ASSERT_EQ(BaseController::GetGuiLayerUserCount(), 1);
    const auto defaultIsOurs = [&rig] {
        bool ours = false;
        rig.OnMessageThread([&ours] {
            ours = dynamic_cast<Velmora::VeziVarozedOra::VLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()) !=
                   nullptr;
        });
        return ours;
    };
    EXPECT_EQ(log.Count("gui", CLog::kNotice, "JUCE INITIALIZE GUI"), 1);
    EXPECT_TRUE(defaultIsOurs());

    auto* second = new TestController;
    second->LoadInstrumentResources("Solvane V3");
    ASSERT_EQ(second->initialize(nullptr), kResultOk);
    EXPECT_EQ(log.Count("gui", CLog::kError, "JUCE already initialized, 1 running."), 1);
    rig.OnMessageThread([&] { second->terminate(); });
    static_cast<Steinberg::Vst::IEditController*>(second)->release();
    EXPECT_EQ(log.Count("gui", CLog::kError, "JUCE shutdowned asked, still 1 running."), 1);
    EXPECT_TRUE(defaultIsOurs()) << "one instance still uses it";

    rig.OnMessageThread([&] { rig.Controller().terminate(); });
    EXPECT_EQ(log.Count("gui", CLog::kNotice, "JUCE SHUTDOWN GUI 0 instance"), 1);
    EXPECT_FALSE(defaultIsOurs());
}

TEST(ControllerLifecycle, AnEditedPersistentParameterReachesThePreferencesWhileTheInstanceRuns)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    // "MIDI Channel" is kept in the preferences; 17 items, item k at k / 16.
    const uint32_t channel = rig.Id("MIDI Channel");
    ASSERT_NE(channel, ParamIds::kNoParam);
    const std::filesystem::path file = rig.DataFolder() / "tmp" / "plugin.pref.xml";
    const auto stored = [&](const std::string& value) {
        return ReadBytes(file).find("<param name=\"MIDI Channel\" value=\"" + value + "\"/>") != std::string::npos;
    };
    ASSERT_FALSE(stored("0.250000"));

    // A drag from the editor; the host is never asked to end the instance.
    const uint32_t widget = c.TakeListenerSourceId();
    rig.OnMessageThread([&] {
        for (int item = 1; item <= 4; ++item)
            c.performEdit(widget, channel, ParamValue::FromFloat(static_cast<float>(item) / 16.0f));
    });
    EXPECT_TRUE(WaitFor([&] { return stored("0.250000"); })) << ReadBytes(file);

    // A change the system makes (undo, an action) is kept the same way.
    rig.OnMessageThread([&] { c.performEdit(ChangeSource::kSystem, channel, ParamValue::FromFloat(0.5f)); });
    EXPECT_TRUE(WaitFor([&] { return stored("0.500000"); })) << ReadBytes(file);
}

// The process's descriptions may be released and made anew (as a module unload does, or a suite
// that reads descriptions of its own): the next instance reads its file again instead of taking
// the earlier read's word for a description that is gone.
TEST(ControllerLifecycle, AnInstanceAfterTheDescriptionsWereReleasedReadsItsFileAgain)
{
    {
        ControllerRig first;
        ASSERT_TRUE(first.Ready());
    }
    Velmora::WrapperLib::InstrumentParamDescArray::DestroyInstance();
    ControllerRig second;
    ASSERT_TRUE(second.Ready());
    EXPECT_NE(second.Id("CUTOFF_FILTER"), Velmora::WrapperLib::ParamIds::kNoParam);
}

namespace
{
std::string BusName(Steinberg::Vst::BusInfo& info)
{
    std::string name;
    for (const Steinberg::Vst::TChar* c = info.name; *c != 0; ++c)
        name += static_cast<char>(*c);
    return name;
}
}

// The instrument's buses: a stereo output, a MIDI input that gives no channel count, and the
// audio inputs only an engine that declares them gets.
TEST(ControllerLifecycle, TheBusesFollowWhatTheEngineDeclares)
{
    using namespace Steinberg::Vst;
    SolvaneTest::ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    SolvaneTest::TestController& c = rig.Controller();
    BusInfo info{};
    ASSERT_EQ(c.getBusInfo(kEvent, kInput, 0, info), Steinberg::kResultOk);
    EXPECT_EQ(BusName(info), "Midi In");
    EXPECT_EQ(info.channelCount, 0);
    EXPECT_EQ(c.getBusCount(kAudio, kInput), 0) << "this engine has no audio input";

    Velmora::Processor::ProcessorInfo engine{};
    engine.mInputsNb = 2;
    engine.mAuxInputsNb = 2;
    c.AddEngineInputBuses(&engine);
    ASSERT_EQ(c.getBusCount(kAudio, kInput), 2);
    ASSERT_EQ(c.getBusInfo(kAudio, kInput, 0, info), Steinberg::kResultOk);
    EXPECT_EQ(BusName(info), "Stereo In");
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.busType, kMain);
    ASSERT_EQ(c.getBusInfo(kAudio, kInput, 1, info), Steinberg::kResultOk);
    EXPECT_EQ(BusName(info), "Sidechain");
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.busType, kAux) << "a VST 3 host feeds a side chain as an auxiliary bus";
    c.AddEngineInputBuses(nullptr);
    EXPECT_EQ(c.getBusCount(kAudio, kInput), 2);
}

namespace
{
// Every text the hardware display parameter takes, in order.
class DisplayTexts : public IParamListener
{
public:
    void ParamChangedNotification(uint32_t, const ParamValue* value, uint32_t) override
    {
        if (value == nullptr || value->IsFloat())
            return;
        const auto* bytes = static_cast<const char*>(value->GetData());
        mTexts.emplace_back(bytes == nullptr ? std::string()
                                             : std::string(bytes, strnlen(bytes, static_cast<std::size_t>(value->GetSize()))));
    }
    std::vector<std::string> mTexts;
};
}

// At its end the instance leaves the hardware controller's display with nothing of its own: the
// display text is emptied first thing in terminate, while the controller and its outputs still run.
TEST(ControllerLifecycle, TerminateEmptiesTheHardwareDisplayFirst)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    auto* c = new TestController;
    c->LoadInstrumentResources("Solvane V3");
    ASSERT_EQ(c->initialize(nullptr), kResultOk);
    const int32_t display = c->GetReservedIds().GetInternal(ReservedIdTables::Internal::kHardwareDisplay);
    ASSERT_NE(display, -1);
    DisplayTexts texts;
    rig.OnMessageThread([&] {
        c->AddParamListener(static_cast<uint32_t>(display), &texts);
        c->ShowHardwareDisplayText("Preset:\nWarm Pad");
    });
    ASSERT_EQ(texts.mTexts, std::vector<std::string>{"Preset:\nWarm Pad"});
    rig.OnMessageThread([&] { c->terminate(); });
    EXPECT_EQ(texts.mTexts, (std::vector<std::string>{"Preset:\nWarm Pad", ""}));
    static_cast<Steinberg::Vst::IEditController*>(c)->release();
}

// An engine library that cannot be loaded fails the processing set-up, and the log says where.
TEST(ControllerLifecycle, AnEngineHostThatCannotStartIsLoggedWithItsPlace)
{
    ControllerRig rig; // the description read, its engines in the registry
    ASSERT_TRUE(rig.Ready());
    ProcessorRegistryGuard registry;
    ASSERT_TRUE(ProcessorDescriptors::GetInstance()->AddDescriptor("/nonexistent/ghost-engine.so", "Ghost", false));
    LogCapture log;
    auto* c = new TestController;
    c->LoadInstrumentResources("Solvane V3");
    EXPECT_EQ(c->initialize(nullptr), kResultFalse);
    const std::string place = " [ Velmora::WrapperLib::BaseController::InitProcessing ] ";
    int found = 0;
    for (const std::string& line : log.Lines())
    {
        const std::size_t at = line.find("mPlugInsManager->LoadPlugInsFactories() failed: BaseControllerInit.cpp:");
        if (at == std::string::npos)
            continue;
        ++found;
        EXPECT_NE(line.find(place, at), std::string::npos) << line;
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(log.Count("init", CLog::kError, "mPlugInsManager->LoadPlugInsFactories() failed: "), 1);
    rig.OnMessageThread([&] { c->terminate(); });
    static_cast<Steinberg::Vst::IEditController*>(c)->release();
}
