// The hardware controller output: what a parameter change sends (and when it is held back), the
// selection of a definition and its device, the audio thread's queue and its sender thread.
#include "common/AllocationCounter.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "common/WaitFor.h"
#include "engine/LockCounter.h"

#include "vezivarozedora/src/MessageThread.h"
#include "wrapperlib/src/Midi/HardwareMessages.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Velmora::WrapperLib;
using SolvaneTest::LogCapture;
using Velmora::VeziVarozedOra::MessageThread;

constexpr int64_t kMs = 1'000'000;

// A parameter its listeners hear about, as the controller's parameters do.
class Param : public ParamInterface
{
public:
    explicit Param(uint32_t id) : mId(id) {}
    void AddListener(IParamListener* listener) override { mListeners.push_back(listener); }
    bool RemoveListener(IParamListener* listener) override
    {
        std::erase(mListeners, listener);
        return true;
    }
    const ParamValue* GetValue() const override { return &mValue; }
    const std::string& GetName() const override { return mName; }
    uint32_t GetId() const override { return mId; }
    float GetDefaultValue() const override { return 0.0f; }
    bool IsList() const override { return false; }
    std::size_t GetItemCount() const override { return 0; }

    void Set(float value, uint32_t source)
    {
        mValue = ParamValue::FromFloat(value);
        for (IParamListener* listener : mListeners)
            listener->ParamChangedNotification(mId, &mValue, source);
    }

    std::vector<IParamListener*> mListeners;

private:
    uint32_t mId;
    ParamValue mValue;
    std::string mName = "p";
};

class Controller : public IMidiOutputController
{
public:
    ParamInterface* GetParamInterface(uint32_t paramId) override
    {
        const auto it = mParams.find(paramId);
        return it == mParams.end() ? nullptr : &it->second;
    }
    bool GetTextValue(const std::string& key, std::string& text) override
    {
        const auto it = mTexts.find(key);
        if (it == mTexts.end())
            return false;
        text = it->second;
        return true;
    }
    void SetTextValue(const std::string& key, const std::string& text) override { mTexts[key] = text; }

    Param& At(uint32_t id) { return mParams.at(id); }

    std::map<uint32_t, Param> mParams{{7, Param(7)}, {8, Param(8)}, {9, Param(9)}};
    std::map<std::string, std::string> mTexts;
};

// One open device: every message it gets, and "|" for each 1 ms pause it was asked for.
class RecordingPort : public IMidiOutputPort
{
public:
    void SendMessageNow(std::span<const uint8_t> message) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mText += HardwareMessages::HexBytes(message);
    }
    void SpaceAfterAction() override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mText += "| ";
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mText;
    }

private:
    std::mutex mMutex;
    std::string mText;
};

class Devices : public IMidiOutputDevices
{
public:
    std::vector<std::string> GetDeviceNames() override { return mNames; }
    std::shared_ptr<IMidiOutputPort> OpenDevice(int32_t index) override
    {
        mOpened.push_back(index);
        if (index == mFailing)
            return nullptr;
        mPorts[index] = std::make_shared<RecordingPort>();
        return mPorts[index];
    }
    int32_t GetFallbackDeviceIndex() const override { return mFallback; }

    std::vector<std::string> mNames{"Pad 1", "Pad 2", "Keys"};
    std::vector<int32_t> mOpened;
    std::map<int32_t, std::shared_ptr<RecordingPort>> mPorts;
    int32_t mFailing = -1;
    int32_t mFallback = -1;
};

// Parameter 7 as an LED, 8 sent back from the hardware too, 9 only from the hardware.
const char* const kDefinitions = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <defaultcontroller name="Pad"/>
  <controller name="Pad" midiname="Pad" substr="1">
    <action type="set_led" version="1" param="A" itemid="51" onvalue="0x7F"/>
    <action type="set_value" version="1" param="B" itemid="21" transmitfromcc="1"/>
    <action type="set_value" version="1" param="C" itemid="22" onlyfromcc="1"/>
    <action type="set_led" version="1" itemid="70" init="1" onvalue="1"/>
  </controller>
  <controller name="Silent" midiname="Keys" openoutput="0">
    <action type="set_led" version="1" param="A" itemid="52"/>
  </controller>
  <controller name="Keys" midiname="Keys"/>
</rootnode>
)";

int32_t Resolve(const std::string& name)
{
    return name == "A" ? 7 : name == "B" ? 8 : name == "C" ? 9 : -1;
}

class OutputMidi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto path = mTemp / "controllers.prefmidi.xml";
        SolvaneTest::WriteBytes(path, kDefinitions);
        mManager.SetClock([this] { return mNow.load(); });
        // Selections are made with the message thread's access.
        MessageThread::ScopedAccess access;
        ASSERT_TRUE(mManager.ParseControllerXmlFile(path.string(), Resolve));
        mManager.ListenToControllerParameters();
    }

    std::string Sent(int32_t device = 0) { return mDevices.mPorts.count(device) ? mDevices.mPorts[device]->Text() : "-"; }

    // What the encoders make of an action of "Pad" (they are tested on their own), and its pause.
    std::string Expected(const MidiOutputAction& action, float value)
    {
        RecordingPort port;
        HardwareMessages::FindSender(action.type, action.version)(port, action, ParamValue::FromFloat(value));
        return port.Text();
    }
    std::string Expected(uint32_t param, float value)
    {
        return Expected(*mManager.FindController("Pad").FindAction(static_cast<int32_t>(param)), value) + "| ";
    }
    std::string Init() { return Expected(mManager.FindController("Pad").initActions.at(0), 1.0f); }

    MessageThread::Ref mMessageThread;
    SolvaneTest::TempDir mTemp;
    Controller mController;
    Devices mDevices;
    std::atomic<int64_t> mNow{1000 * kMs};
    OutputMidiManager mManager{&mController, &mDevices};
};
}

TEST_F(OutputMidi, LoadingSelectsTheDefaultAndSendsItsInitActions)
{
    EXPECT_EQ(mManager.GetCurrentName(), "Pad");
    EXPECT_EQ(mController.mTexts[OutputMidiManager::kControllerKey], "Pad");
    // "Pad 1" is the first device whose name holds "Pad".
    EXPECT_EQ(mDevices.mOpened, (std::vector<int32_t>{0}));
    EXPECT_EQ(mManager.GetOutputDeviceName(), "Pad 1");
    EXPECT_EQ(Sent(), Init());
    EXPECT_FALSE(Init().empty());
}

TEST_F(OutputMidi, ChangesFromTheHardwareAreHeldOffFiftyMilliseconds)
{
    struct Step
    {
        uint32_t param;
        int64_t atMs;
        uint32_t source;
        bool sent;
    };
    // One table per action kind: Default (7) echoes nothing and holds the others off, transmitfromcc
    // (8) sends both, onlyfromcc (9) sends only the hardware's.
    const std::vector<Step> steps = {
        {7, 0, ChangeSource::kMidi, false},   {7, 10, ChangeSource::kSystem, false},
        {7, 50, ChangeSource::kSystem, false}, {7, 51, ChangeSource::kSystem, true},
        {7, 60, ChangeSource::kEngine, true},  {7, 61, ChangeSource::kHost, false},
        {7, 62, ChangeSource::kShowOnly, false},
        {8, 100, ChangeSource::kMidi, true},  {8, 101, ChangeSource::kSystem, true},
        {9, 200, ChangeSource::kSystem, false}, {9, 201, ChangeSource::kMidi, true},
        {9, 202, ChangeSource::kEngine, false},
    };
    const int64_t start = mNow.load();
    for (const Step& step : steps)
    {
        const std::string before = Sent();
        mNow = start + step.atMs * kMs;
        mController.At(step.param).Set(1.0f, step.source);
        EXPECT_EQ(Sent().substr(before.size()), step.sent ? Expected(step.param, 1.0f) : "")
            << "param " << step.param << " at " << step.atMs << " ms, source " << step.source;
    }
}

TEST_F(OutputMidi, SelectionOfDefinitionsAndDevices)
{
    MessageThread::ScopedAccess access;
    // Only the message thread selects.
    std::thread other([this] { mManager.SelectControllerByName("Keys"); });
    other.join();
    EXPECT_EQ(mManager.GetCurrentName(), "Pad");

    // Not open: refused, no device, but remembered.
    EXPECT_FALSE(mManager.SetCurrentController(mManager.FindController("Silent"), mDevices.mNames, "", ""));
    EXPECT_EQ(mController.mTexts[OutputMidiManager::kControllerKey], "Silent");
    EXPECT_FALSE(mManager.HasOpenDevice());
    mController.At(7).Set(1.0f, ChangeSource::kSystem);

    // A name without a definition: the built-in empty one, no device, nothing sent.
    mManager.SelectControllerByName("Nobody");
    EXPECT_EQ(mManager.GetCurrentName(), "") << "the built-in definition has no name";
    EXPECT_EQ(mController.mTexts[OutputMidiManager::kControllerKey], "");
    EXPECT_FALSE(mManager.HasOpenDevice());
    mController.At(7).Set(0.0f, ChangeSource::kSystem);
    EXPECT_EQ(Sent(), Init()) << "only the init action of the first selection";

    // The standalone input match: the device named at the same position opens.
    // With substr the output is the input device itself, which no output device is named.
    ASSERT_TRUE(mManager.SelectControllerForDevice("Pad 2 In"));
    EXPECT_EQ(mManager.GetCurrentName(), "Pad");
    EXPECT_FALSE(mManager.HasOpenDevice());
    EXPECT_FALSE(mManager.SelectControllerForDevice("Drums"));
    ASSERT_TRUE(mManager.SetCurrentController(mManager.FindController("Pad"), mDevices.mNames, "", "Pad 2"));
    EXPECT_EQ(mDevices.mOpened.back(), 1);
    // Re-selecting keeps the device in use while it is listed after the first.
    mManager.SelectControllerByName("Pad");
    EXPECT_EQ(mDevices.mOpened.back(), 1);
    EXPECT_EQ(mManager.GetOutputDeviceName(), "Pad 2");
    // Once it is the first listed, the scan finds it again (the first match).
    mDevices.mNames = {"Pad 2", "Pad 1"};
    mManager.SelectControllerByName("Pad");
    EXPECT_EQ(mDevices.mOpened.back(), 0);

    // A device that does not open: the selection stays, nothing is sent.
    mDevices.mFailing = 0;
    EXPECT_TRUE(mManager.SetCurrentController(mManager.FindController("Pad"), mDevices.mNames, "", ""));
    EXPECT_FALSE(mManager.HasOpenDevice());
    EXPECT_EQ(mManager.GetCurrentName(), "Pad");

    std::vector<std::string> found;
    mDevices.mNames = {"Pad 1", "Keys", "Pad 2"};
    mManager.ScanMidiDevices(found);
    EXPECT_EQ(found, (std::vector<std::string>{"Pad", "Pad", "Silent", "Keys"}));
}

TEST_F(OutputMidi, AHostOutputIsTheDeviceOfEveryDefinition)
{
    MessageThread::ScopedAccess access;
    mDevices.mNames.clear();
    mDevices.mFallback = 0;
    mManager.SelectControllerByName("Keys");
    EXPECT_TRUE(mManager.HasOpenDevice());
    EXPECT_EQ(mManager.GetOutputDeviceName(), "Keys");
    // Still not for a definition that opens nothing.
    mManager.SelectControllerByName("Silent");
    EXPECT_FALSE(mManager.HasOpenDevice());
    std::vector<std::string> found;
    mManager.ScanMidiDevices(found);
    EXPECT_TRUE(found.empty()) << "no device is listed to be found";
}

TEST_F(OutputMidi, QueueTakes512PacketsAndReportsTheRefusalOnce)
{
    LogCapture log;
    // No sender wake-up: the queue is only filled.
    std::size_t accepted = 0;
    std::size_t allocations = 0;
    std::size_t locks = 0;
    {
        SolvaneTest::LockCounter lockCount;
        SolvaneTest::AllocationCounter allocationCount;
        for (int i = 0; i < 513; ++i)
            accepted += mManager.AddParameterPacketOnAudioMidiOutputQueue({7, i, 0.5f}) ? 1 : 0;
        allocations = allocationCount.Count();
        locks = lockCount.Count();
    }
    EXPECT_EQ(accepted, 512u);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u);
    EXPECT_FALSE(mManager.AddParameterPacketOnAudioMidiOutputQueue({7, 0, 0.5f}));
    EXPECT_EQ(log.Count("parameters", CLog::kError, OutputMidiManager::kQueueFullMessage), 0)
        << "the audio thread does not log";
    EXPECT_TRUE(mManager.ReportDroppedPackets());
    EXPECT_FALSE(mManager.ReportDroppedPackets());
    EXPECT_EQ(log.Count("parameters", CLog::kError, OutputMidiManager::kQueueFullMessage), 1);
}

TEST_F(OutputMidi, QueuedPacketsReachTheHardwareFromTheSenderThread)
{
    const std::string before = Sent();
    // Queued values bypass the source filter, but not the hold-off after a hardware move.
    std::thread audio([this] {
        SolvaneTest::AllocationCounter allocations;
        SolvaneTest::LockCounter locks;
        mManager.AddParameterPacketOnAudioMidiOutputQueue({7, 0, 1.0f});
        mManager.AddParameterPacketOnAudioMidiOutputQueue({8, 5, 0.0f});
        mManager.AddParameterPacketOnAudioMidiOutputQueue({9, 6, 1.0f}); // onlyfromcc: not sent
        mManager.WakeSender();
        EXPECT_EQ(allocations.Count(), 0u);
        EXPECT_EQ(locks.Count(), 0u);
    });
    audio.join();
    const std::string expected = Expected(7, 1.0f) + Expected(8, 0.0f);
    ASSERT_TRUE(SolvaneTest::WaitFor([&] { return Sent().size() >= before.size() + expected.size(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Sent().substr(before.size()), expected) << "the onlyfromcc packet is not sent";
    EXPECT_FALSE(mManager.HasQueuedPackets());
}
