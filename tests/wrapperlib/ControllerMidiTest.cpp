// The plug-in object's MIDI side as a host and the editor reach it: the controller mapping the
// host reads, host parameter changes of helpers and ordinary parameters, RPN/NRPN, bank and
// program changes, MIDI learn and its persistence in the host state.
#include "ControllerTestRig.h"
#include "common/FakeStateStream.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "common/WaitFor.h"

#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/widgets/MessageManager.h"
#include "vezivarozedora/src/widgets/ParamTooltipManager.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/GUI/ZirovViewComp.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/ReservedIdTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace Velmora;
using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;

namespace
{
// Counts what the host is asked to re-read.
class RestartRecorder : public RecordingComponentHandler
{
public:
    // Keeps the flags and answers kResultOk without calling the base class, so a test with this
    // handler reads mRestarts and not the base's own Restarts() list.
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        mRestarts.push_back(flags);
        return kResultOk;
    }
    // One entry per request, in order of arrival. No lock guards it, so the tests read it on the
    // message thread or after a Flush.
    std::vector<Steinberg::int32> mRestarts;
};

// A host that waits on itself when the plug-in calls back into it from inside its own
// setParamNormalized: what arrives during that call is noted.
class ReentryWatchingHost : public RecordingComponentHandler
{
public:
    // Like the other three overrides, this notes the call first and then forwards it, so the
    // base's recorded calls and restarts stay usable beside the notes.
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override
    {
        Note("beginEdit " + std::to_string(id));
        return RecordingComponentHandler::beginEdit(id);
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        Note("performEdit " + std::to_string(id));
        return RecordingComponentHandler::performEdit(id, value);
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override
    {
        Note("endEdit " + std::to_string(id));
        return RecordingComponentHandler::endEdit(id);
    }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        Note("restartComponent " + std::to_string(flags));
        return RecordingComponentHandler::restartComponent(flags);
    }

    // The host's own call.
    Steinberg::tresult Set(Steinberg::Vst::IEditController& controller, Steinberg::Vst::ParamID id, double value)
    {
        // The flag is up exactly while setParamNormalized runs. A callback that arrives in that
        // window, from whichever thread, counts as re-entry; work that runs after the return does
        // not.
        mInside.store(true);
        const Steinberg::tresult result = controller.setParamNormalized(id, value);
        mInside.store(false);
        return result;
    }
    // Hands out a copy made under the lock, so the caller can compare it while further notes
    // arrive.
    std::vector<std::string> Reentered()
    {
        std::lock_guard<std::mutex> lock(mNotesMutex);
        return mReentered;
    }
    // Empties both records, the base's calls and the notes here, so that each round of a loop
    // counts its own callbacks from zero.
    void Forget()
    {
        Clear();
        std::lock_guard<std::mutex> lock(mNotesMutex);
        mReentered.clear();
    }

private:
    // Drops what arrives outside Set. The flag is tested before the lock is taken, so ordinary
    // callbacks cost no locking.
    void Note(const std::string& call)
    {
        if (!mInside.load())
            return;
        std::lock_guard<std::mutex> lock(mNotesMutex);
        mReentered.push_back(call);
    }

    // Atomic because Set writes it on the calling thread while a callback may read it on another.
    std::atomic<bool> mInside{false};
    std::mutex mNotesMutex;
    std::vector<std::string> mReentered;
};

// Keeps the source and value of each notification at the same index of two vectors, so a test can
// check how often, in what order and on whose behalf a parameter was changed.
class CountingListener : public IParamListener
{
public:
    void ParamChangedNotification(uint32_t, const ParamValue* value, uint32_t source) override
    {
        mSources.push_back(source);
        // A missing or non-float value is recorded as -2, which cannot be mistaken for a
        // normalized value or for the -1 that a reset helper holds.
        mValues.push_back(value != nullptr && value->IsFloat() ? value->GetFloat() : -2.0f);
    }
    std::vector<uint32_t> mSources;
    std::vector<float> mValues;
};

// Channel first, then controller, both counted from 0. GetMidiAssignedParam takes them the other
// way round, so Helper(c, 2, 21) belongs with GetMidiAssignedParam(21, 2, ...).
uint32_t Helper(TestController& c, uint32_t channel, uint32_t controller)
{
    return ParamIds::GetMidiCCHelperId(c.GetParamDescriptors().GetFirstMIDICCHelperVstIndex(), channel, controller);
}

// A controller value as the host hands it over.
double Cc(int value)
{
    // 127 becomes 1.0 and 0 becomes 0.0. 64 gives 0.5039, not exactly one half, which matters when
    // a value is compared with a midpoint.
    return static_cast<double>(value) / 127.0;
}

// Puts the integer together from four little-endian bytes, so the address needs no alignment: 15
// 00 00 00 in hex reads as 21. The caller must make sure that four bytes are there.
int32_t ReadInt(const uint8_t* at)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

// The bits go through ReadInt and are then copied into the float, which avoids reading the buffer
// through a float pointer of the wrong alignment or type.
float ReadFloat(const uint8_t* at)
{
    const int32_t bits = ReadInt(at);
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// A controller configuration selected as the connected hardware's, holding what the test puts in.
VeziVarozedOra::MidiConfig& SelectControllerConfig(TestController& c, VeziVarozedOra::MidiConfig config)
{
    // The configuration is stored before it is selected, because the selection passes nothing but
    // its name. The argument came in by value, so the caller's own object stays independent of the
    // stored one.
    c.GetMidiConfig().StoreConfig(config.GetName(), config, true);
    c.GetMidiConfig().SetCurrentControllerConfig(config.GetName());
    return const_cast<VeziVarozedOra::MidiConfig&>(c.GetMidiConfig().GetCurrentOrEditedConfig(true));
}
}

// Asks through IMidiMapping, as a host would, which parameter stands for a bus, channel and
// controller. The table covers controllers with a described parameter, those that fall back to a
// helper, and refusals; the channel filter is then set and some questions are asked again.
TEST(ControllerMidi, TheHostMappingReachesDescribedControllersAndHelpers)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    Steinberg::Vst::IMidiMapping* mapping = nullptr;
    // queryInterface hands out a counted reference, which the release at the end of the test gives
    // back.
    ASSERT_EQ(static_cast<Steinberg::Vst::IEditController&>(c).queryInterface(Steinberg::Vst::IMidiMapping::iid,
                                                                               reinterpret_cast<void**>(&mapping)),
              kResultOk);
    ASSERT_NE(mapping, nullptr);

    struct Case
    {
        Steinberg::int32 bus;
        Steinberg::int16 channel;
        Steinberg::int16 controller;
        Steinberg::tresult result;
        uint32_t id;
    };
    const uint32_t sustain = rig.Id("VST3_CtrlSustainOnOff");
    const uint32_t bend = rig.Id("VST3_PitchBend");
    ASSERT_NE(sustain, ParamIds::kNoParam);
    // Controller 64 on bus 0 has a described parameter, but the same controller on bus 1 yields
    // the helper. 128 and 129 are VST3's aftertouch and pitch bend; 130 is the first number past
    // them and is refused, as are channel 16 and a negative channel.
    const Case open[] = {
        {0, 0, 64, kResultOk, sustain},     {0, 11, 129, kResultOk, bend},   {0, 2, 7, kResultOk, Helper(c, 2, 7)},
        {1, 0, 64, kResultOk, Helper(c, 0, 64)}, {0, 15, 128, kResultOk, rig.Id("VST3_AfterTouch")},
        {0, 0, 130, kResultFalse, 0},       {0, 16, 7, kResultFalse, 0},     {1, -3, 7, kResultFalse, 0},
    };
    for (const Case& k : open)
    {
        // Starts from 0 for each case, so the refused ones, which expect 0, also show that a
        // refusal leaves the output argument alone.
        Steinberg::Vst::ParamID id = 0;
        EXPECT_EQ(mapping->getMidiControllerAssignment(k.bus, k.channel, k.controller, id), k.result)
            << k.bus << "/" << k.channel << "/" << k.controller;
        EXPECT_EQ(id, k.id) << k.bus << "/" << k.channel << "/" << k.controller;
    }

    // "MIDI Channel" on item 3: only channel 2 passes.
    const uint32_t channelFilter = rig.Id("MIDI Channel");
    // 3.5/17 is about 0.206, the middle of the slot from 3/17 to 4/17. Aiming at the middle keeps
    // rounding from landing on a neighbouring item. Item 3 lets channel 2 through, so the item
    // number is one above the channel counted from 0.
    rig.OnMessageThread([&] { c.performEdit(ChangeSource::kSystem, channelFilter, ParamValue::FromFloat(3.5f / 17.0f)); });
    Steinberg::Vst::ParamID id = 0;
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 2, 7, id), kResultOk);
    EXPECT_EQ(id, Helper(c, 2, 7));
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 5, 7, id), kResultFalse);
    // Controller 64 has a described parameter on bus 0, so this shows that the filter covers
    // described parameters as well as helpers.
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 5, 64, id), kResultFalse);
    mapping->release();
}

// Sends each odd value twice, once to an ordinary parameter and once to a helper with a controller
// assignment, and checks both the answer and that the volume stays put.
TEST(ControllerMidi, HostValuesOutsideTheNormalizedRangeAreAnsweredAndChangeNothing)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t volume = rig.Id("VOLUME_GENERAL");
    const uint32_t helper = Helper(c, 0, 21);
    // Without this assignment the helper would move nothing anyway, and an unchanged volume would
    // prove nothing about its cases.
    rig.OnMessageThread([&] { c.GetMidiConfig().SetMIDICCAssigned(static_cast<int32_t>(volume), 21, 0, false, false); });
    const float before = rig.Value(volume);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        Steinberg::tresult result;
    };
    // Exactly -1 is accepted, though it moves nothing; it is the value a reset helper holds. The
    // neighbours -1.0000001 and 1.0000001 are refused, so the limits hold to within 1e-7, and NaN
    // and both infinities are refused too.
    const Case cases[] = {{-1.0, kResultOk}, {-0.5, kResultFalse}, {-1.0000001, kResultFalse}, {1.5, kResultFalse},
                          {1.0000001, kResultFalse}, {nan, kResultFalse}, {inf, kResultFalse}, {-inf, kResultFalse}};
    for (uint32_t id : {volume, helper})
    {
        for (const Case& k : cases)
        {
            Steinberg::tresult result = kResultOk;
            rig.OnMessageThread([&] { result = c.setParamNormalized(id, k.value); });
            EXPECT_EQ(result, k.result) << id << " " << k.value;
            EXPECT_FLOAT_EQ(rig.Value(volume), before) << id << " " << k.value;
        }
    }
    // The helper itself never shows the host anything outside 0..1, nor does its default.
    Steinberg::Vst::ParameterInfo info{};
    // getParameterInfo takes an index, not an id. Passing the helper's id works as long as the two
    // are equal for helpers, which the check of info.id confirms.
    ASSERT_EQ(c.getParameterInfo(static_cast<Steinberg::int32>(helper), info), kResultOk);
    EXPECT_EQ(info.id, helper);
    EXPECT_EQ(info.defaultNormalizedValue, 0.0);
    // The edit path, unlike the host's call, can store -1 in a helper. The host still reads 0.0
    // for it.
    rig.OnMessageThread([&] { c.performEdit(ChangeSource::kHost, helper, ParamValue::FromFloat(-1.0f)); });
    EXPECT_EQ(c.getParamNormalized(helper), 0.0);

    // An id the plug-in does not have, and ids that are not host-visible.
    Steinberg::tresult unknown = kResultOk;
    // The result starts as kResultOk, so the refusal expected below has to come from the call
    // itself.
    rig.OnMessageThread([&] { unknown = c.setParamNormalized(0x7FFFFFF0u, 0.5); });
    EXPECT_EQ(unknown, kResultFalse);
    // NBR_VOICES is an internal parameter: it exists, but it has no host-side object and reads as
    // 0.0, the same as an id that does not exist.
    EXPECT_EQ(c.getParamNormalized(rig.Id("NBR_VOICES")), 0.0);
    EXPECT_EQ(c.getParamNormalized(0x7FFFFFF0u), 0.0);
    EXPECT_EQ(c.GetVstParam(rig.Id("NBR_VOICES")), nullptr);
    EXPECT_NE(c.GetVstParam(volume), nullptr);
}

TEST(ControllerMidi, HostValuesAreRefusedWhileAPresetLoadsAndLoggedAtInfoLevel)
{
    // The logger is replaced before the rig's threads start and outlives them.
    LogCapture log("LogInRelease 1\nparameters debug\nmidi debug\n");
    // Declared after the log capture, so it is destroyed first and the rig's threads end while the
    // capture is still in place.
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t volume = rig.Id("VOLUME_GENERAL");
    const uint32_t helper = Helper(c, 0, 21);
    rig.OnMessageThread([&] { c.GetMidiConfig().SetMIDICCAssigned(static_cast<int32_t>(volume), 21, 0, false, false); });
    PresetManager& presets = *c.GetPlugInPresetManager();
    const float before = rig.Value(volume);
    const std::string refused = "Preset is loading : do not process host event.";

    // While the preset manager applies a preset, neither automation nor a mapped controller
    // gets through.
    rig.OnMessageThread([&] { presets.SetPresetLoading(true, 0); });
    // Both routes to the volume are tried: direct automation and the controller assigned to it
    // above.
    for (uint32_t id : {volume, helper})
    {
        Steinberg::tresult result = kResultOk;
        rig.OnMessageThread([&] { result = c.setParamNormalized(id, 0.75); });
        EXPECT_EQ(result, kResultFalse) << id;
        EXPECT_FLOAT_EQ(rig.Value(volume), before) << id;
    }
    // Two refusals, one for each id in the loop. The count is taken again after the accepted call
    // and must still be 2.
    EXPECT_EQ(log.Count("parameters", CLog::kWarning, refused), 2);
    rig.OnMessageThread([&] { presets.SetPresetLoading(false, 0); });

    Steinberg::tresult result = kResultFalse;
    rig.OnMessageThread([&] { result = c.setParamNormalized(volume, 0.75); });
    EXPECT_EQ(result, kResultOk);
    EXPECT_FLOAT_EQ(rig.Value(volume), 0.75f);
    EXPECT_EQ(log.Count("parameters", CLog::kWarning, refused), 2);

    // One line per host value, at info level; the controller path's lines likewise.
    rig.OnMessageThread([&] { c.setParamNormalized(helper, Cc(20)); });
    const std::string line = "Controller::setParamNormalized(cc:" + std::to_string(volume) + ") ";
    // The volume was set directly twice, once refused and once accepted, and then moved once
    // through its helper, yet exactly one info line carries its id.
    EXPECT_EQ(log.Count("parameters", CLog::kInfo, line), 1);
    // The matching count at debug level must be zero: a line logged at the wrong level, or at
    // both, fails here.
    EXPECT_EQ(log.Count("parameters", CLog::kDebug, "Controller::setParamNormalized("), 0);
    EXPECT_EQ(log.Count("midi", CLog::kInfo, "MidiAssignment Parameter: midi cc 21 chan 0"), 1);
    const uint32_t unassigned = Helper(c, 0, 22);
    rig.OnMessageThread([&] { c.setParamNormalized(unassigned, Cc(20)); });
    EXPECT_EQ(log.Count("midi", CLog::kInfo, " Param midi " + std::to_string(unassigned) + " not assigned"), 1);
    EXPECT_EQ(log.Count("midi", CLog::kDebug, "MidiAssignment Parameter"), 0);
}

// Counts notifications to show that a repeated host value is stored once, then follows the helper:
// it holds the controller's position until automation moves the parameter, and drops to -1
// afterwards.
TEST(ControllerMidi, HostAutomationStoresOnceAndResetsTheAssignedHelper)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t volume = rig.Id("VOLUME_GENERAL");
    const uint32_t helper = Helper(c, 3, 21);
    CountingListener listener;
    rig.OnMessageThread([&] {
        c.AddParamListener(volume, &listener);
        EXPECT_EQ(c.setParamNormalized(volume, 0.3), kResultOk);
        // The same value again does not reach the edit path.
        EXPECT_EQ(c.setParamNormalized(volume, static_cast<float>(0.3)), kResultOk);
    });
    EXPECT_FLOAT_EQ(rig.Value(volume), 0.3f);
    EXPECT_NEAR(c.getParamNormalized(volume), 0.3, 1e-7);
    // The second call passed 0.3 rounded to float, about 0.300000012, which differs from the first
    // as a double but is the same float. One notification for two calls shows that the two count
    // as equal.
    ASSERT_EQ(listener.mSources.size(), 1u);
    EXPECT_EQ(listener.mSources[0], ChangeSource::kHost);

    // With controller 21 of channel 3 on the parameter, the host's automation resets its helper.
    rig.OnMessageThread([&] {
        c.GetMidiConfig().SetMIDICCAssigned(static_cast<int32_t>(volume), 21, 3, false, false);
        EXPECT_EQ(c.setParamNormalized(helper, Cc(100)), kResultOk);
    });
    EXPECT_NEAR(rig.Value(volume), 100.0f / 127.0f, 1e-6);
    // The helper keeps the controller's own position, 100/127 or about 0.787, next to the value it
    // gave the volume.
    EXPECT_NEAR(c.GetParamValue(helper), 100.0f / 127.0f, 1e-6);
    rig.OnMessageThread([&] { EXPECT_EQ(c.setParamNormalized(volume, 0.2), kResultOk); });
    EXPECT_FLOAT_EQ(rig.Value(volume), 0.2f);
    // -1 lies outside 0..1, so it cannot be read as a controller position. It marks the helper as
    // no longer describing the volume after the host moved that directly.
    EXPECT_FLOAT_EQ(c.GetParamValue(helper), -1.0f);
    // The listener was declared after the rig and is destroyed before it, so it has to be taken
    // off the controller first.
    rig.OnMessageThread([&] { c.RemoveParamListener(volume, &listener); });
}

// Drives one parameter through three kinds of assignment: absolute with a range, relative steps,
// and a hardware configuration that waits for the controller to catch the value. Each stage starts
// from the value it sets or from what the stage before left.
TEST(ControllerMidi, AssignedControllersMoveTheirParameterAbsoluteRelativeAndByTakeover)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t volume = rig.Id("VOLUME_GENERAL");
    const uint32_t helper = Helper(c, 0, 21);
    CountingListener listener;
    rig.OnMessageThread([&] {
        c.AddParamListener(volume, &listener);
        // Unassigned: accepted, nothing moves.
        EXPECT_EQ(c.setParamNormalized(helper, Cc(90)), kResultOk);
    });
    EXPECT_FLOAT_EQ(rig.Value(volume), 0.5f);
    EXPECT_TRUE(listener.mSources.empty());

    rig.OnMessageThread([&] {
        c.SetMIDICCAssigned(static_cast<int32_t>(volume), 21, 0, false, false);
        c.SetAssignmentRange(0.25f, 0.75f, 21, 0, false);
        EXPECT_EQ(c.setParamNormalized(helper, 1.0), kResultOk);
    });
    // The range is kept in 7-bit steps: 0.75 is stored as 95/127.
    EXPECT_NEAR(rig.Value(volume), 95.0f / 127.0f, 1e-6) << "scaled into the range";
    // Shown where the controller is, then stored as a MIDI value.
    ASSERT_EQ(listener.mSources.size(), 2u);
    // The order matters: the show-only notification comes before the one that stores the value.
    EXPECT_EQ(listener.mSources[0], ChangeSource::kShowOnly);
    EXPECT_EQ(listener.mSources[1], ChangeSource::kMidi);

    // Relative over 0..1: 64 is no movement, 66 two steps up, 62 two down, clamped at the ends.
    rig.OnMessageThread([&] {
        // The full range makes one relative step 1/127. The edit to 0.5 below gives the steps a
        // known start, since the absolute test left the volume at 95/127.
        c.SetAssignmentRange(0.0f, 1.0f, 21, 0, false);
        c.SetAssignmentRelative(true, 21, 0, false);
        c.performEdit(ChangeSource::kSystem, volume, ParamValue::FromFloat(0.5f));
    });
    struct Step
    {
        int value;
        float expected;
    };
    // Each step starts where the one before ended. 66 adds 2/127 and gives 0.5157, 64 leaves it,
    // 62 returns to 0.5. Then 0 means 64 steps down, which would give -0.004 and is clamped to 0,
    // and 127 means 63 steps up from there, 0.496.
    const Step steps[] = {{66, 0.5f + 2.0f / 127.0f}, {64, 0.5f + 2.0f / 127.0f}, {62, 0.5f}, {0, 0.0f}, {127, 63.0f / 127.0f}};
    for (const Step& s : steps)
    {
        rig.OnMessageThread([&] { EXPECT_EQ(c.setParamNormalized(helper, Cc(s.value)), kResultOk); });
        EXPECT_NEAR(rig.Value(volume), s.expected, 1e-5) << s.value;
    }

    // A hardware configuration's hook takeover: the parameter waits until the controller reaches it.
    VeziVarozedOra::MidiConfig hardware("Pads");
    hardware.AssignController(22, 0, static_cast<int32_t>(volume));
    hardware.SetAssignmentRange(22, 0, 0.0f, 1.0f);
    hardware.SetTakeoverMode(22, 0, VeziVarozedOra::TakeoverMode::Hook);
    rig.OnMessageThread([&] {
        SelectControllerConfig(c, hardware);
        c.performEdit(ChangeSource::kSystem, volume, ParamValue::FromFloat(0.8f));
        // 20/127 is about 0.157, well below the 0.8 just set, so the controller has not reached
        // the parameter yet.
        EXPECT_EQ(c.setParamNormalized(Helper(c, 0, 22), Cc(20)), kResultOk);
    });
    EXPECT_FLOAT_EQ(rig.Value(volume), 0.8f) << "not caught yet";
    // 60 and 90 give 0.472 and 0.709, still below 0.8. 110 gives 0.866 and so passes it, which is
    // when the parameter starts to follow.
    for (int v : {60, 90, 110})
        rig.OnMessageThread([&] { c.setParamNormalized(Helper(c, 0, 22), Cc(v)); });
    EXPECT_NEAR(rig.Value(volume), 110.0f / 127.0f, 1e-6) << "caught on the way past";
    rig.OnMessageThread([&] { c.RemoveParamListener(volume, &listener); });
}

// Sends messages one controller at a time, as a host delivers them: 101 and 100 carry an RPN's
// number, 99 and 98 an NRPN's, 6 and 38 the high and low seven bits of the data. The steps depend
// on each other, because bytes left over from one are still pending in the next.
TEST(ControllerMidi, RpnAndNrpnMessagesAreAssembledAndApplied)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t volume = rig.Id("VOLUME_GENERAL");
    const uint32_t tune = rig.Id("TUNE_GENERAL");
    const uint32_t width = rig.Id("WIDTH_OSC1");
    // One assignment per parameter.
    VeziVarozedOra::MidiConfig hardware("Pads");
    // Number 0 is assigned on channel 0 and again on channel 1 to another parameter, so the
    // channel is part of what is looked up. The last argument is true for the NRPN.
    hardware.AssignRpn(0, 0, static_cast<int32_t>(volume), false, false);
    hardware.AssignRpn(130, 0, static_cast<int32_t>(width), false, true);
    hardware.AssignRpn(0, 1, static_cast<int32_t>(tune), false, false);
    // A parameter over 0..100: signed values below 0 are beyond it.
    const uint32_t fine = rig.Id("FINE_TUNE_OSC2");
    hardware.AssignRpn(5, 0, static_cast<int32_t>(fine), false, false);
    rig.OnMessageThread([&] { SelectControllerConfig(c, hardware); });

    // Each entry is channel, controller, value. The whole list goes out in one visit to the
    // message thread, and only the last call's result is returned, which for a complete message is
    // the result of its final data byte.
    auto send = [&](std::initializer_list<std::tuple<int, int, int>> messages) {
        Steinberg::tresult last = kResultOk;
        rig.OnMessageThread([&] {
            for (const auto& [channel, controller, value] : messages)
                last = c.setParamNormalized(Helper(c, static_cast<uint32_t>(channel), static_cast<uint32_t>(controller)),
                                            Cc(value));
        });
        return last;
    };

    // RPN 0 with data 2 and 5: 2 * 128 + 5 = 261 out of 16383, or about 0.016.
    EXPECT_EQ(send({{0, 101, 0}, {0, 100, 0}, {0, 6, 2}, {0, 38, 5}}), kResultOk);
    EXPECT_NEAR(rig.Value(volume), 261.0f / 16383.0f, 1e-7);
    // Decoding emptied all four bytes: a lone data entry assembles nothing.
    rig.OnMessageThread([&] { c.performEdit(ChangeSource::kSystem, volume, ParamValue::FromFloat(0.5f)); });
    // If the number bytes of the first message were still held, this data, 9 * 128 + 1 = 1153,
    // would move the volume to about 0.07.
    send({{0, 6, 9}, {0, 38, 1}});
    EXPECT_FLOAT_EQ(rig.Value(volume), 0.5f);
    // Without the data LSB nothing is complete.
    send({{0, 101, 0}, {0, 100, 0}, {0, 6, 2}});
    EXPECT_FLOAT_EQ(rig.Value(volume), 0.5f);
    // The incomplete message is still pending here with its high data byte. The next step relies
    // on that and supplies just the low byte.
    EXPECT_EQ(c.GetMidiRPN().mDataMSB, 2);
    // A data byte from another channel starts the data afresh, on that channel: RPN 0 of channel 1.
    send({{0, 38, 5}}); // completes channel 0's message first
    EXPECT_NEAR(rig.Value(volume), 261.0f / 16383.0f, 1e-7);
    // The 7 received on channel 0 is discarded when channel 1 sends its data byte. The number
    // bytes stay, so channel 1 needs just its own low byte to complete RPN 0.
    send({{0, 101, 0}, {0, 100, 0}, {0, 38, 7}, {1, 6, 127}});
    EXPECT_EQ(c.GetMidiRPN().mDataLSB, VeziVarozedOra::MidiRPN::kNotReceived);
    // 127 * 128 + 127 = 16383, full scale, hence exactly 1.0. It goes to the parameter assigned on
    // channel 1, although the number bytes came in on channel 0.
    EXPECT_EQ(send({{1, 38, 127}}), kResultOk);
    EXPECT_FLOAT_EQ(rig.Value(tune), 1.0f) << "RPN 0 of channel 1";

    // NRPN 130 (1 * 128 + 2), full scale.
    EXPECT_EQ(send({{0, 99, 1}, {0, 98, 2}, {0, 6, 64}, {0, 38, 0}}), kResultOk);
    // 64 * 128 + 0 = 8192, a hair above the middle of 0..16383.
    EXPECT_NEAR(rig.Value(width), 8192.0f / 16383.0f, 1e-7);
    // An unassigned number is refused.
    EXPECT_EQ(send({{0, 101, 0}, {0, 100, 9}, {0, 6, 64}, {0, 38, 0}}), kResultFalse);

    // Signed values: 261 is +261/8192 through the parameter's mapping; a negative value is
    // below what 0..100 can take.
    c.SetRpnValueMode(0);
    EXPECT_EQ(send({{0, 101, 0}, {0, 100, 5}, {0, 6, 2}, {0, 38, 5}}), kResultOk);
    // In this mode the data is scaled by 8192, giving about 0.032, and then converted by the
    // parameter's own mapping, so the expected value is computed with that mapping.
    const float expected = c.GetParamDescriptor(fine).mMapping.ToNormalized(261.0f / 8192.0f);
    // Makes sure the next comparison means something: with an expected value of 0, a parameter
    // stuck at its lower end would pass.
    EXPECT_GT(expected, 0.0f);
    EXPECT_NEAR(rig.Value(fine), expected, 1e-6);
    // 127 * 128 = 16256, which as a signed 14-bit number is 16256 - 16384 = -128. That is below
    // the parameter's 0..100, so the message is refused and the value from before stays.
    EXPECT_EQ(send({{0, 101, 0}, {0, 100, 5}, {0, 6, 127}, {0, 38, 0}}), kResultFalse);
    EXPECT_NEAR(rig.Value(fine), expected, 1e-6);
    // With this mode set, the very message that moved the volume at the start of the test is
    // refused.
    c.SetRpnValueMode(7);
    EXPECT_EQ(send({{0, 101, 0}, {0, 100, 0}, {0, 6, 2}, {0, 38, 5}}), kResultFalse);
}

// Replaces the preset loader with one that notes paths, then checks which entry a bank and program
// pick. The bank index changes inside the host's call, but the load waits until the message thread
// gets to it, so the loaded list is read after a Flush.
TEST(ControllerMidi, BankSelectAndProgramChangeDriveTheLivePlaylist)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    PresetManager* presets = c.GetPlugInPresetManager();
    ASSERT_NE(presets, nullptr);

    // Without a browser controller there is nothing to select in: refused, nothing thrown at the host.
    rig.OnMessageThread([&] {
        presets->SetBrowserController(nullptr);
        // The result must be a plain refusal. The host's call has to return normally even with
        // nothing there to select a bank in.
        EXPECT_EQ(c.setParamNormalized(Helper(c, 0, 0), Cc(1)), kResultFalse);
    });

    using Entry = VeziVarozedOra::PresetBrowser::PlaylistController::LiveEntry;
    std::vector<std::string> loaded;
    rig.OnMessageThread([&] {
        presets->SetBrowserController(
            std::make_unique<VeziVarozedOra::PresetBrowser::PresetBrowserController>("db.db3", std::vector<std::string>{}));
        presets->FindBrowserController()->SetPlaylistController(
            std::make_unique<VeziVarozedOra::PresetBrowser::PlaylistController>());
        auto& playlist = presets->FindBrowserController()->GetPlaylistController();
        // An entry with an empty path and true opens a bank, and the presets after it belong to
        // that bank. This makes bank 0 with a0 and a1, bank 1 with b0, and bank 2 with c0 to c7,
        // which are added in the loop.
        std::vector<Entry> entries = {{"", true}, {"a0", false}, {"a1", false}, {"", true}, {"b0", false},
                                      {"", true}};
        for (int i = 0; i < 8; ++i)
            entries.push_back({"c" + std::to_string(i), false});
        playlist.SetEntries(entries);
        playlist.SetLoader([&](const Entry& entry) {
            loaded.push_back(entry.mPresetPath);
            return true;
        });
    });
    auto& playlist = presets->FindBrowserController()->GetPlaylistController();

    const uint32_t programChange3 = rig.Id("VST_ProgramChange_3");
    ASSERT_NE(programChange3, ParamIds::kNoParam);
    rig.OnMessageThread([&] {
        // Controller 0 picks the bank. It comes in on channel 4 and the program change below on
        // channel 3, so the selected bank is shared by the channels and not kept for each one.
        EXPECT_EQ(c.setParamNormalized(Helper(c, 4, 0), Cc(2)), kResultOk);
        EXPECT_EQ(playlist.GetSelectedBankIndex(), 2);
        EXPECT_EQ(c.setParamNormalized(Helper(c, 4, 0), Cc(3)), kResultOk) << "no fourth bank";
        EXPECT_EQ(playlist.GetSelectedBankIndex(), 2);
        // Controller 32, the low half of bank select, is accepted but leaves the bank where it
        // was.
        EXPECT_EQ(c.setParamNormalized(Helper(c, 4, 32), Cc(1)), kResultOk);
        EXPECT_EQ(playlist.GetSelectedBankIndex(), 2);
        // Program 5 of bank 2 is c5, since programs count from 0 within the bank.
        EXPECT_EQ(c.setParamNormalized(programChange3, Cc(5)), kResultOk);
        EXPECT_TRUE(loaded.empty()) << "loaded once the host's call has returned";
    });
    rig.Flush();
    EXPECT_EQ(loaded, std::vector<std::string>{"c5"});

    // Listening on channel 2 only: channel 4's bank select and channel 3's program change pass by.
    rig.OnMessageThread([&] {
        c.performEdit(ChangeSource::kSystem, rig.Id("MIDI Channel"), ParamValue::FromFloat(3.5f / 17.0f));
        EXPECT_EQ(c.setParamNormalized(Helper(c, 4, 0), Cc(0)), kResultOk);
        EXPECT_EQ(c.setParamNormalized(programChange3, Cc(6)), kResultOk);
        EXPECT_EQ(c.setParamNormalized(Helper(c, 2, 0), Cc(1)), kResultOk);
        EXPECT_EQ(c.setParamNormalized(rig.Id("VST_ProgramChange_2"), Cc(0)), kResultOk);
    });
    rig.Flush();
    EXPECT_EQ(playlist.GetSelectedBankIndex(), 1);
    // Had channel 3's program 6 got through, a third entry would stand here. Program 0 on channel
    // 2 plays b0, the single preset of bank 1.
    EXPECT_EQ(loaded, (std::vector<std::string>{"c5", "b0"}));

    // Bank and program changes the host sends in one go: each program plays from the bank
    // selected before it, and the bank selected last stays.
    rig.OnMessageThread([&] {
        EXPECT_EQ(c.setParamNormalized(Helper(c, 2, 0), Cc(0)), kResultOk);
        EXPECT_EQ(c.setParamNormalized(rig.Id("VST_ProgramChange_2"), Cc(1)), kResultOk);
        EXPECT_EQ(c.setParamNormalized(Helper(c, 2, 0), Cc(2)), kResultOk);
        EXPECT_EQ(c.setParamNormalized(rig.Id("VST_ProgramChange_2"), Cc(7)), kResultOk);
        EXPECT_EQ(c.setParamNormalized(Helper(c, 2, 0), Cc(1)), kResultOk);
    });
    rig.Flush();
    // Program 1 came while bank 0 was selected and program 7 while bank 2 was, hence a1 and c7. If
    // the bank were looked up when the load runs, both would look in bank 1, which has no such
    // programs.
    EXPECT_EQ(loaded, (std::vector<std::string>{"c5", "b0", "a1", "c7"}));
    EXPECT_EQ(playlist.GetSelectedBankIndex(), 1);
}

// Uses real preset files and a host that notes callbacks made during its own call. The call must
// return with no callback noted; after that the preset's tune must be in place and the host asked
// exactly once to re-read the values.
TEST(ControllerMidi, AProgramChangeLoadsItsPresetOnceTheHostsCallHasReturned)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    PresetManager* presets = c.GetPlugInPresetManager();
    ASSERT_NE(presets, nullptr);
    ReentryWatchingHost host;
    c.setComponentHandler(&host);
    TempDir dir;
    const uint32_t tune = rig.Id("TUNE_GENERAL");
    const uint32_t program = rig.Id("VST_ProgramChange_0");
    ASSERT_NE(program, ParamIds::kNoParam);

    // Two presets of the instrument at their own master tune, programs 0 and 1 of the one bank,
    // loaded through the browser as the plug-in loads them.
    VeziVarozedOra::PresetData snapshot;
    rig.OnMessageThread([&] {
        c.CreatePresetBrowserController((dir.Path() / "db.db3").string(), {"Solvane"}, false);
        snapshot = presets->SnapshotCurrentPreset();
    });
    // Writing the tune into the map below would add the key if it were missing, so the test first
    // makes sure the instrument really saves it under this name.
    ASSERT_TRUE(snapshot.mValues.count("TUNE_GENERAL") != 0);
    const float tunes[] = {0.3f, 0.7f};
    std::vector<VeziVarozedOra::PresetBrowser::PlaylistController::LiveEntry> entries = {{"", true}};
    for (int i = 0; i < 2; ++i)
    {
        // Each preset is a full copy of the snapshot. The two differ in name and tune alone, so
        // the tune tells which one was loaded.
        VeziVarozedOra::PresetData record = snapshot;
        record.mId.mName = "Tune " + std::to_string(i);
        record.mId.mPack = "Tests";
        record.mValues["TUNE_GENERAL"] = tunes[i];
        const std::string file = (dir.Path() / record.mId.mName).string();
        ASSERT_TRUE(VeziVarozedOra::PresetData::WritePresetFile(file, record)) << file;
        entries.push_back({file, false});
    }
    rig.OnMessageThread([&] { presets->FindBrowserController()->GetPlaylistController().SetEntries(entries); });

    // The second round has to bring the tune back from 0.7 to 0.3, so a load that did nothing
    // cannot pass by finding the right value already there.
    for (const int chosen : {1, 0})
    {
        host.Forget();
        rig.OnMessageThread([&] { EXPECT_EQ(host.Set(c, program, Cc(chosen)), kResultOk); });
        EXPECT_EQ(host.Reentered(), std::vector<std::string>{}) << "program " << chosen;
        rig.Flush();
        // A second round lets work that was queued during the first run before the values are
        // checked.
        rig.Flush();
        EXPECT_FLOAT_EQ(rig.Value(tune), tunes[chosen]) << "program " << chosen;
        int valueRestarts = 0;
        // The flags are bits that can be combined in one request, so the bit is masked out instead
        // of comparing the whole word.
        for (const Steinberg::int32 flags : host.Restarts())
            valueRestarts += (flags & Steinberg::Vst::kParamValuesChanged) != 0 ? 1 : 0;
        EXPECT_EQ(valueRestarts, 1) << "program " << chosen;
    }
    // The watching host was declared after the rig and is destroyed before it, so the rig's own
    // handler goes back in first.
    c.setComponentHandler(&rig.Handler());
}

// Walks through learning with the toggle, takeover by a second parameter, selections that are
// refused or cleared, and removal. The restart count runs on through the test and shows which
// steps the host is told about.
TEST(ControllerMidi, MidiLearnAssignsTheNextControllerAndTellsHostAndEditor)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    RestartRecorder handler;
    c.setComponentHandler(&handler);
    const uint32_t volume = rig.Id("VOLUME_GENERAL");
    const uint32_t tune = rig.Id("TUNE_GENERAL");
    const uint32_t record = static_cast<uint32_t>(c.GetMidiAssignmentChangedParamId());
    // An id of -1 turns into the largest unsigned value when stored as uint32_t, so it is cast
    // back for this check.
    ASSERT_NE(static_cast<int32_t>(record), -1);

    rig.OnMessageThread([&] {
        // Learn off: a selection is not taken.
        c.SetLastSelectedParameterId(volume, false, false);
        EXPECT_EQ(c.MIDICCAssignmentParamChanged(), -1);
        // The toggle turns learn on and selects.
        c.SetLastSelectedParameterId(volume, false, true);
        EXPECT_TRUE(c.IsMidiAssignModeOn());
        EXPECT_EQ(c.MIDICCAssignmentParamChanged(), static_cast<int32_t>(volume));
        EXPECT_EQ(c.setParamNormalized(Helper(c, 2, 21), Cc(40)), kResultOk);
        // Not from inside the host's own call: a host holding its mapping lock there would wait
        // on itself when it reads the new mapping back.
        EXPECT_TRUE(handler.mRestarts.empty());
    });
    EXPECT_EQ(c.GetMidiAssignedParam(21, 2, false), static_cast<int32_t>(volume));
    EXPECT_NEAR(rig.Value(volume), 40.0f / 127.0f, 1e-6) << "the learning controller moves it at once";
    rig.Flush();
    ASSERT_EQ(handler.mRestarts.size(), 1u);
    EXPECT_EQ(handler.mRestarts[0], Steinberg::Vst::kMidiCCAssignmentChanged);
    const ParamValue* written = c.GetParamInterface(record)->GetValue();
    // The record holds the parameter id at byte 0, the controller at 4, the channel at 8, the two
    // ends of the range as floats at 12 and 16, and a flag byte each at 20 and 21. The last two
    // bytes are not checked.
    ASSERT_EQ(written->GetSize(), 24u);
    const auto* bytes = static_cast<const uint8_t*>(written->GetData());
    EXPECT_EQ(ReadInt(bytes), static_cast<int32_t>(volume));
    EXPECT_EQ(ReadInt(bytes + 4), 21);
    EXPECT_EQ(ReadInt(bytes + 8), 2);
    EXPECT_EQ(ReadFloat(bytes + 12), 0.0f);
    EXPECT_EQ(ReadFloat(bytes + 16), 1.0f);
    EXPECT_EQ(bytes[20], 0);
    EXPECT_EQ(bytes[21], 0);

    // The same controller again changes nothing and asks the host for nothing.
    rig.OnMessageThread([&] { c.setParamNormalized(Helper(c, 2, 21), Cc(41)); });
    rig.Flush();
    EXPECT_EQ(handler.mRestarts.size(), 1u);

    // Another parameter takes the controller over; the first one is freed.
    rig.OnMessageThread([&] {
        // Learning stays on after a controller is taken, so selecting another parameter is enough
        // to learn again.
        c.SetLastSelectedParameterId(tune, false, false);
        c.setParamNormalized(Helper(c, 2, 21), Cc(50));
    });
    EXPECT_EQ(c.GetMidiAssignedParam(21, 2, false), static_cast<int32_t>(tune));
    const VeziVarozedOra::ParamAssignmentRef* old =
        c.GetMidiConfig().GetCurrentOrEditedConfig(false).FindParamAssignment(static_cast<int32_t>(volume));
    // The parameter that lost the controller has no assignment left at all, so one controller and
    // channel never move both parameters here.
    EXPECT_EQ(old, nullptr);

    // An internal parameter cannot be learned: the selection stays.
    rig.OnMessageThread([&] { c.SetLastSelectedParameterId(rig.Id("NBR_VOICES"), false, false); });
    EXPECT_EQ(c.MIDICCAssignmentParamChanged(), static_cast<int32_t>(tune));
    // Clicking "MIDI Assign" while learning clears the selection.
    rig.OnMessageThread([&] { c.SetLastSelectedParameterId(static_cast<uint32_t>(c.GetMidiAssignParamId()), false, false); });
    EXPECT_EQ(c.MIDICCAssignmentParamChanged(), -1);
    // Removal while learning frees the controller and tells the host; the toggle ends learning.
    rig.OnMessageThread([&] { c.SetLastSelectedParameterId(tune, true, false); });
    EXPECT_EQ(c.GetMidiAssignedParam(21, 2, false), -1);
    // The host hears of it once its own call has returned.
    rig.Flush();
    // Three requests in all: the first learn, the takeover by the other parameter, and the
    // removal. The refused internal parameter and the cleared selection add none.
    EXPECT_EQ(handler.mRestarts.size(), 3u);
    // After a removal the controller field of the record is -1.
    EXPECT_EQ(ReadInt(static_cast<const uint8_t*>(c.GetParamInterface(record)->GetValue()->GetData()) + 4), -1);
    rig.OnMessageThread([&] { c.SetLastSelectedParameterId(tune, true, true); });
    EXPECT_FALSE(c.IsMidiAssignModeOn());
    c.setComponentHandler(&rig.Handler());
}

// The plug-in object is asked before MIDI learn takes a controller: a controller it refuses
// leaves the selected parameter unassigned, the next one is learned.
TEST(ControllerMidi, MidiLearnAsksThePlugInWhetherItTakesTheController)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    c.mUnlearnableController = 21;
    const uint32_t volume = rig.Id("VOLUME_GENERAL");
    rig.OnMessageThread([&] {
        c.SetLastSelectedParameterId(volume, false, true);
        // A failed ASSERT in here leaves just the lambda, and the test body carries on after
        // OnMessageThread.
        ASSERT_EQ(c.MIDICCAssignmentParamChanged(), static_cast<int32_t>(volume));
        c.setParamNormalized(Helper(c, 0, 21), Cc(40));
    });
    EXPECT_EQ(c.GetMidiAssignedParam(21, 0, false), -1) << "refused by the plug-in";
    // Neither the mode nor the selection was touched after the refusal, so the next controller is
    // learned for the same parameter.
    rig.OnMessageThread([&] { c.setParamNormalized(Helper(c, 0, 22), Cc(40)); });
    EXPECT_EQ(c.GetMidiAssignedParam(22, 0, false), static_cast<int32_t>(volume));
    rig.OnMessageThread([&] { c.SetLastSelectedParameterId(volume, true, true); });
}

// Learns a controller in one instance, saves that instance's state, restores it there and then in
// a second instance. It ends by moving the controller, which shows the assignment works and is not
// just listed.
TEST(ControllerMidi, ALearnedControllerSurvivesTheHostStateAndANewInstance)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    const uint32_t volume = rig.Id("VOLUME_GENERAL");
    std::string chunk;
    {
        // An instance of its own, so that it ends (and saves its configurations) within the test.
        auto* first = new TestController;
        first->LoadInstrumentResources("Solvane V3");
        ASSERT_EQ(first->initialize(nullptr), kResultOk);
        rig.OnMessageThread([&] {
            first->SetMidiAssignMode(true);
            first->SetLastSelectedParameterId(volume, false, false);
            first->setParamNormalized(Helper(*first, 5, 23), Cc(10));
            // Learning is switched off before the state is saved, so the assignment checked below
            // has to outlast the mode that made it.
            first->SetMidiAssignMode(false);
        });
        ASSERT_EQ(first->GetMidiAssignedParam(23, 5, false), static_cast<int32_t>(volume));
        FakeStream saved;
        rig.OnMessageThread([&] {
            ASSERT_EQ(first->getState(&saved), kResultOk);
            // The same instance restored from its own state keeps the assignment.
            FakeStream again(saved.mBytes);
            ASSERT_EQ(first->setState(&again), kResultOk);
        });
        rig.Flush();
        EXPECT_EQ(first->GetMidiAssignedParam(23, 5, false), static_cast<int32_t>(volume));
        // Copies the bytes out, because the stream ends with this block while the second instance
        // still needs them.
        chunk = saved.mBytes;
        // Terminated on the message thread, as the edits were made there, and before the last
        // reference is released.
        rig.OnMessageThread([&] { first->terminate(); });
        static_cast<Steinberg::Vst::IEditController*>(first)->release();
    }

    auto* second = new TestController;
    second->LoadInstrumentResources("Solvane V3");
    ASSERT_EQ(second->initialize(nullptr), kResultOk);
    FakeStream stream(chunk);
    rig.OnMessageThread([&] { EXPECT_EQ(second->setState(&stream), kResultOk); });
    rig.Flush();
    EXPECT_EQ(second->GetMidiAssignedParam(23, 5, false), static_cast<int32_t>(volume));
    // Controller 23 at 127 must take the volume to exactly 1.0.
    rig.OnMessageThread([&] { EXPECT_EQ(second->setParamNormalized(Helper(*second, 5, 23), Cc(127)), kResultOk); });
    EXPECT_FLOAT_EQ(second->GetParamValue(volume), 1.0f);
    rig.OnMessageThread([&] { second->terminate(); });
    static_cast<Steinberg::Vst::IEditController*>(second)->release();
}

TEST(ControllerMidi, BankSelectAndProgramChangeAreCountedAsPresetUsage)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    PresetManager* presets = c.GetPlugInPresetManager();
    ASSERT_NE(presets, nullptr);
    rig.OnMessageThread([&] {
        // The playlist gets no entries here, so the counts below do not depend on the bank or the
        // program existing.
        presets->SetBrowserController(
            std::make_unique<VeziVarozedOra::PresetBrowser::PresetBrowserController>("db.db3", std::vector<std::string>{}));
        presets->FindBrowserController()->SetPlaylistController(
            std::make_unique<VeziVarozedOra::PresetBrowser::PlaylistController>());
    });
    // Counts the records that match the group, the key and a flag of 1; other usage records do not
    // disturb the result.
    auto count = [&](const std::string& key) {
        int n = 0;
        for (const auto& record : presets->GetUsageRecords())
            n += record.mGroup == "Preset" && record.mKey == key && record.mFlag == 1 ? 1 : 0;
        return n;
    };
    const uint32_t programChange2 = rig.Id("VST_ProgramChange_2");
    rig.OnMessageThread([&] {
        EXPECT_EQ(c.setParamNormalized(Helper(c, 2, 0), Cc(1)), kResultOk);
        EXPECT_EQ(c.setParamNormalized(programChange2, Cc(4)), kResultOk);
        EXPECT_EQ(c.setParamNormalized(Helper(c, 2, 32), Cc(1)), kResultOk) << "the LSB counts for nothing";
    });
    EXPECT_EQ(count("CC MSB"), 1);
    EXPECT_EQ(count("CC Program Change"), 1);

    // Filtered out by the channel setting: not used, not counted.
    rig.OnMessageThread([&] {
        c.performEdit(ChangeSource::kSystem, rig.Id("MIDI Channel"), ParamValue::FromFloat(3.5f / 17.0f));
        EXPECT_EQ(c.setParamNormalized(Helper(c, 4, 0), Cc(1)), kResultOk);
        EXPECT_EQ(c.setParamNormalized(rig.Id("VST_ProgramChange_4"), Cc(1)), kResultOk);
        EXPECT_EQ(c.setParamNormalized(Helper(c, 2, 0), Cc(0)), kResultOk);
    });
    rig.Flush();
    // Of the three calls above, just the bank select on channel 2 passes the filter: that count
    // goes from 1 to 2 and the program change count stays at 1.
    EXPECT_EQ(count("CC MSB"), 2);
    EXPECT_EQ(count("CC Program Change"), 1);
}

namespace
{
// An editor whose message area shows the parameter tooltips: a hovered widget's tooltip stays
// pending there, refreshed on its timer.
const char* const kTooltipDocument = R"(<rootnode>
  <sharedcomponents>
    <messagemanager parent="Status" x="4" y="2" w="290" h="20" popup-active="0" fontsize="12"/>
  </sharedcomponents>
  <components x="0" y="0" w="300" h="100" bg-color="0xFF15171C">
    <fader title="Cutoff" x="10" y="10" w="20" h="60" param="CUTOFF_FILTER" style="kVerticalBar"
           param-tooltip-name="Cutoff" bg-color="0xFF2C323C" fg-color="0xFFF0A23C"/>
    <smartcomponent title="Status" x="0" y="76" w="300" h="24"/>
  </components>
</rootnode>)";

// Builds the event JUCE would deliver for a pointer resting 2 pixels inside the widget, with one
// click and no drag. It is passed straight to mouseEnter, so the test does not depend on where the
// real mouse is.
juce::MouseEvent HoverOver(juce::Component& widget)
{
    const juce::Point<float> at(2.0f, 2.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &widget, &widget, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}

// Reads back what the display wrote into its internal parameter. A missing parameter, a failed
// read, a float value or a null pointer all give an empty string.
std::string DisplayParamText(TestController& c)
{
    const int32_t id = c.GetReservedIds().GetInternal(ReservedIdTables::Internal::kHardwareDisplay);
    ParamValue value;
    // The order of the tests matters: -1 is ruled out before the cast to an unsigned id, and the
    // value is filled in before its type and data are looked at.
    if (id == -1 || !c.GetInternalParamData(static_cast<uint32_t>(id), value) || value.IsFloat() ||
        value.GetData() == nullptr)
        return {};
    const auto* bytes = static_cast<const char*>(value.GetData());
    // The length search stops at the value's size, so text that fills the buffer without a
    // terminating zero is not read past its end.
    return std::string(bytes, strnlen(bytes, static_cast<std::size_t>(value.GetSize())));
}
}

// A controller's value goes to the hardware display when the controller definition asks for it
// or when the plug-in's own flag does: the parameter's name and its value text on the two lines,
// the same on the editor's message area, which first lets go of the tooltip it was showing (or
// the tooltip's next refresh would write over the value).
TEST(ControllerMidi, AssignedControllerValuesReachTheHardwareDisplayWhenFlagged)
{
    ControllerRig rig(std::vector<std::pair<std::string, std::string>>{{"Solvane V3_gui.xml", kTooltipDocument}});
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    ASSERT_NE(c.GetHWDisplay(), nullptr);
    // "S5 Osc A Saw", Off or On: its value text comes from its items, not from the engine.
    const uint32_t saw = rig.Id("SAW_OSC1");
    rig.OnMessageThread([&] { c.SetMIDICCAssigned(static_cast<int32_t>(saw), 21, 0, false, false); });
    // Both texts are taken before the first controller value: this one to show that nothing
    // changes while the flag is off, the other for the failure message.
    const std::string before = c.GetHWDisplay()->GetDisplayText();
    const std::string shownBefore = DisplayParamText(c);

    Steinberg::IPlugView* view = nullptr;
    Velmora::VeziVarozedOra::ParamTooltipManager* tooltips = nullptr;
    Velmora::VeziVarozedOra::MessageManager* area = nullptr;
    rig.OnMessageThread([&] {
        view = c.createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        ZirovUIBuilder* builder = c.GetUIBuilder(0);
        ASSERT_NE(builder, nullptr);
        // An empty build message means that the document given to the rig was built without a
        // complaint, so the lookups below can expect its parts.
        ASSERT_EQ(c.GetGuiBuildMessage(0), "");
        tooltips = builder->mContext.mParamTooltipManager;
        // The component is found by name and its type checked by the cast. A missing one or one of
        // another type gives null, which the assertion below catches.
        area = dynamic_cast<Velmora::VeziVarozedOra::MessageManager*>(
            builder->GetComponent(VeziVarozedOra::DeclarativeUI::UIBuilder::kMessageAreaName));
        ASSERT_NE(tooltips, nullptr);
        ASSERT_NE(area, nullptr);
    });
    // Checked again out here because a failed ASSERT inside the lambda ends the lambda alone, and
    // the rest of the test would go on with a null view.
    ASSERT_NE(view, nullptr);
    // Call this on the message thread, since it touches the editor's components. It also checks
    // that the tooltip manager took the widget, without which the later checks on the tooltip
    // would mean nothing.
    const auto hover = [&] {
        VeziVarozedOra::DeclarativeUI::SmartComponent* cutoff = c.GetRootView()->FindChild("Cutoff", true);
        ASSERT_NE(cutoff, nullptr);
        cutoff->mouseEnter(HoverOver(*cutoff));
        ASSERT_EQ(tooltips->GetCurrentWidget(), cutoff);
    };

    // The definition shows no values: the tooltip stays, the display keeps its text.
    rig.OnMessageThread([&] {
        hover();
        EXPECT_EQ(c.setParamNormalized(Helper(c, 0, 21), Cc(40)), kResultOk);
        // The parameter moves even though nothing is displayed: the flag decides on the display
        // and not on the assignment.
        EXPECT_NEAR(rig.Value(saw), 40.0f / 127.0f, 1e-6);
        EXPECT_NE(tooltips->GetCurrentWidget(), nullptr);
    });
    EXPECT_EQ(c.GetHWDisplay()->GetDisplayText(), before) << "the definition shows no values";

    rig.OnMessageThread([&] {
        // The widget is not hovered again. The tooltip that must go is the one from the step
        // before, still pending.
        c.SetHardwareDisplayFlag(true);
        EXPECT_EQ(c.setParamNormalized(Helper(c, 0, 21), Cc(90)), kResultOk);
        EXPECT_NEAR(rig.Value(saw), 90.0f / 127.0f, 1e-6);
        EXPECT_EQ(tooltips->GetCurrentWidget(), nullptr) << "the pending tooltip was handed on";
    });
    // 90/127 is about 0.71, which the two-item parameter shows as "On". The display separates name
    // and value by a line break, the one-line tooltip text by a space.
    EXPECT_EQ(c.GetHWDisplay()->GetDisplayText(), "S5 Osc A Saw:\nOn");
    EXPECT_EQ(c.GetHWDisplay()->GetTooltipText(), "S5 Osc A Saw On");
    // The display and the message area take it on the display's timer.
    EXPECT_TRUE(WaitFor([&] {
        bool shown = false;
        // Each poll visits the message thread briefly and leaves it again, so the timer can run
        // between polls. Waiting on the message thread itself would hold the update up.
        rig.OnMessageThread([&] { shown = DisplayParamText(c) == "S5 Osc A Saw:\nOn"; });
        return shown;
    })) << DisplayParamText(c) << " (before: " << shownBefore << ")";
    rig.OnMessageThread([&] {
        EXPECT_EQ(area->GetNotification().GetText(), "S5 Osc A Saw On");
        c.SetHardwareDisplayFlag(false);
        // The view is released on the message thread, where it was created, and before the rig
        // goes away.
        view->release();
    });
}
