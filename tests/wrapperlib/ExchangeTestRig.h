/*
 * Builds the surroundings the exchange needs and records what comes out of it. The rig describes
 * three slots, gives each an engine through a factory and handler, and connects the process data
 * manager to a recording controller. The host block supplies audio buffers, parameter points and
 * note events, and the fixture at the end joins both with one process record. Tests either call
 * the manager's tick themselves or pass in a timer that ticks on its own thread. The controller
 * therefore splits its state: values and edits lie behind a mutex, and what the audio side reads
 * is atomic or set beforehand.
 */
#pragma once

// An instrument of three slots, an engine per slot that names its parameters "e0", "e1", ...,
// a controller that records what the exchange tells it, and the exchange itself, for the tests
// of the engine host's queues, block set-up and tear-down.

#include "platform/vst3/EventList.h"
#include "platform/vst3/ParameterChanges.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"
#include "wrapperlib/src/Controller/IProcessDataController.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SolvaneTest
{
using namespace Velmora::WrapperLib;
namespace VeziVarozedOra = Velmora::VeziVarozedOra;
namespace Proc = Velmora::Processor;

// A generation-1 engine with n float parameters named "e<i>"; it renders nothing.
class NamedParamsEngine : public Proc::IProcessor
{
public:
    // Fills in the info the engine reports: the parameter count decides which engine indices
    // exist, and the block size of 64 equals the frames of ExchangeHostBlock.
    explicit NamedParamsEngine(int count)
    {
        mInfo.mParameterNumber = count;
        mInfo.mOutputsNb = 2;
        mInfo.mVersion = 1;
        mInfo.mBlockSize = 64;
    }
    const Proc::ProcessorInfo* GetInfo() override { return &mInfo; }
    // Leaves the data as it is. Tests write the engine's output into the record themselves.
    bool Process(Proc::VelmoraProcessData*) override { return true; }
    bool SetUpProcessing(const float*) override { return true; }
    bool Init(Proc::IProcessorHandler* handler) override
    {
        mHandler = handler;
        return true;
    }
    bool Terminate() override { return true; }
    bool GetParameter(std::uint32_t, float* value) override
    {
        *value = 0.0f;
        return true;
    }
    bool SetParameter(std::uint32_t id, float value) override
    {
        // Keeps calls that reach the engine directly, so a test can tell them from values that
        // travel in a block's record.
        mDirect.push_back({static_cast<std::int32_t>(id), value});
        return true;
    }
    bool SetParameterData(std::uint32_t id, const void*, std::int32_t* size) override
    {
        // Only the size is kept, stored as a float in the same kind of pair; the bytes are
        // ignored.
        mDirectData.push_back({static_cast<std::int32_t>(id), static_cast<float>(*size)});
        return true;
    }
    bool GetParameterName(std::uint32_t index, Proc::ParameterInfo* info) override
    {
        const std::string name = "e" + std::to_string(index);
        // strncpy fills the rest of the buffer with zeros, so these short names are always
        // terminated.
        std::strncpy(info->mName, name.c_str(), sizeof(info->mName) - 1);
        return true;
    }

    Proc::ProcessorInfo mInfo{};
    std::vector<std::pair<std::int32_t, float>> mDirect;
    std::vector<std::pair<std::int32_t, float>> mDirectData;
};

// Makes the engines and remembers the latest one, so tests can look into an engine that the
// handler owns.
class NamedParamsFactory : public Proc::IProcessorFactory
{
public:
    explicit NamedParamsFactory(int count) : mCount(count) {}
    std::int32_t GetVersion() override { return 1; }
    Proc::IProcessor* CreateProcessor() override
    {
        // The caller gets the raw pointer and has to dispose of it; mLast is only a second view
        // and lasts as long as the engine does.
        auto* engine = new NamedParamsEngine(mCount);
        mLast = engine;
        return engine;
    }
    int mCount;
    // Null until the first engine has been made, so ExchangeRig::Engine may be used only after
    // that.
    NamedParamsEngine* mLast = nullptr;
};

class RecordingOutputMidi : public IOutputMidiQueue
{
public:
    bool AddParameterPacketOnAudioMidiOutputQueue(const Proc::ParameterPacket& packet) noexcept override
    {
        // Packets beyond 512 are counted nowhere and the answer stays true, so the caller never
        // sees a full queue.
        if (mCount < mPackets.size())
            mPackets[mCount++] = packet;
        return true;
    }
    bool IsControllerOutputEnabled() const noexcept override { return mEnabled; }
    bool HasQueuedPackets() const noexcept override { return mCount > 0; }
    void WakeSender() noexcept override { ++mWakes; }

    std::array<Proc::ParameterPacket, 512> mPackets{};
    // Never reset: packets of later blocks are added behind the earlier ones.
    std::size_t mCount = 0;
    int mWakes = 0;
    bool mEnabled = false;
};

// The message thread's timer as the shell gives it, on a test thread of its own: once Run is
// called (after the exchange is set up, as the message thread would have done it before its
// first tick), ticks every period until stopped, and counts the ticks that have begun.
class ThreadTimer : public IPeriodicTimer
{
public:
    // A std::thread destroyed while still joinable ends the program, so the thread is joined here
    // even if a test returns early.
    ~ThreadTimer() override { Stop(); }
    void Start(int periodMs, std::function<void()> tick) override
    {
        // Only stores the tick; no thread exists yet. The exchange can therefore finish its own
        // set-up before the first tick.
        mPeriodMs = periodMs;
        mTick = std::move(tick);
    }
    void Run()
    {
        // Start has to come first: the thread reads the period and the tick without a lock,
        // relying on both being written before it was created.
        mThread = std::thread([this] {
            while (!mStop.load())
            {
                // Counted before the tick runs, so the number says how many have begun, not ended.
                // A test that reads 5 and waits for 7 knows that tick 6 ran completely in between.
                ++mBegun;
                mTick();
                // The pause comes after the tick, so the real distance is the period plus the time
                // the tick took.
                std::this_thread::sleep_for(std::chrono::milliseconds(mPeriodMs));
            }
        });
    }
    void Stop() override
    {
        // The flag is not taken back, so a timer that was stopped does not tick again after
        // another Run.
        mStop = true;
        // Covers a timer that never ran and a second Stop, such as the one from the destructor.
        // Stop waits for a running tick and its pause, so the tick itself must not call it.
        if (mThread.joinable())
            mThread.join();
    }

    std::atomic<int> mBegun{0};
    int mPeriodMs = 0;

private:
    std::function<void()> mTick;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// The plug-in object as the exchange sees it. Values and edits are kept under a mutex that only
// the message-thread side of the tests takes; the audio side reads atomics.
class ExchangeController : public IProcessDataController
{
public:
    // -1 stands for no parameter; the rig later enters the part settings in their places.
    explicit ExchangeController(InstrumentParamDescProxy& proxy) : mProxy(proxy) { mReserved.fill(-1); }

    bool GetParamValue(uint32_t paramId, float& value) const override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto it = mValues.find(paramId);
        // An unknown id leaves the caller's value untouched.
        if (it == mValues.end())
            return false;
        value = it->second;
        return true;
    }
    bool GetInternalParamData(uint32_t paramId, ParamValue& value) const override
    {
        float v = 0.0f;
        // The lock is taken inside GetParamValue. Taking it here too would deadlock, as the mutex
        // is not recursive.
        if (!GetParamValue(paramId, v))
            return false;
        value.SetData(&v, sizeof(v));
        return true;
    }
    // Records the edit and nothing more: mValues is not changed, so GetParamValue does not reflect
    // edits.
    bool performEdit(uint32_t source, uint32_t paramId, const ParamValue& value) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        Edit edit{source, paramId, value.IsFloat() ? value.GetFloat() : 0.0f, {}};
        if (!value.IsFloat())
        {
            const auto* bytes = static_cast<const unsigned char*>(value.GetData());
            // The bytes are copied, as the sender may release or reuse its block once the call
            // returns.
            edit.mBytes.assign(bytes, bytes + value.GetSize());
        }
        mEdits.push_back(std::move(edit));
        // Called with the mutex held, after the edit was stored. The callback must not use Edits,
        // ClearEdits, SetValue or GetParamValue, which would wait for the same mutex.
        if (mOnEdit)
            mOnEdit();
        return true;
    }
    void ServiceEngineSlots() override { ++mServiced; }

    InstrumentParamDescProxy& GetParamDescriptors() noexcept override { return mProxy; }
    bool WasProcessCalled() const noexcept override { return mProcessCalled.load(); }
    int32_t GetReservedParamId(uint32_t index) const noexcept override
    {
        // An index past the table gives the same -1 as an unused place.
        return index < mReserved.size() ? mReserved[index] : -1;
    }
    float GetNormalizedValue(uint32_t paramId) const noexcept override
    {
        // A plain scan over 16 entries without a lock, as the audio thread calls this. An id that
        // was never registered gives -1, which lies outside the range of normalized values.
        for (const auto& [id, value] : mAudioValues)
            if (id == paramId)
                return value.load();
        return -1.0f;
    }
    VeziVarozedOra::MidiConfigManager* GetMidiAssignmentManager() noexcept override { return &mMidi; }
    ParamMappingMgr* GetParamMappingMgr() noexcept override { return mMapping; }
    uint32_t GetMappingEditStates() const noexcept override { return mEditStates.load(); }
    // Returns the full number of links even if the span is shorter. With three links and room for
    // two, two are written and 3 is returned, so the caller has to limit its own loop.
    std::size_t GetLinkedParamIds(uint32_t paramId, std::span<int32_t> out) const noexcept override
    {
        for (const auto& [id, linked] : mLinks)
        {
            if (id != paramId)
                continue;
            for (std::size_t i = 0; i < linked.size() && i < out.size(); ++i)
                out[i] = linked[i];
            return linked.size();
        }
        return 0;
    }
    IOutputMidiQueue* GetOutputMidiQueue() noexcept override { return &mOutputMidi; }
    bool GetSmoothTransition() const noexcept override { return false; }

    // Parameter values as the controller holds them.
    void SetValue(uint32_t id, float value)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mValues[id] = value;
        }
        // Only updates an id that SetAudioValue has registered; others are not added here. It runs
        // after the lock is released, since these values are atomic.
        for (auto& [audioId, audioValue] : mAudioValues)
            if (audioId == id)
                audioValue.store(value);
    }
    // A value the audio side may read (reserved part settings), at most 16 of them.
    void SetAudioValue(uint32_t id, float value)
    {
        for (auto& [audioId, audioValue] : mAudioValues)
        {
            // Takes the place of the same id, or else the first free one. Places fill from the
            // front and are never freed, so an id cannot end up in two of them. The id is a plain
            // integer, so new ids have to be registered before the audio side runs.
            if (audioId == id || audioId == ParamIds::kNoParam)
            {
                audioId = id;
                audioValue.store(value);
                return;
            }
        }
    }

    // One call of performEdit. For a float, mBytes stays empty; for data, mValue is 0.
    struct Edit
    {
        uint32_t mSource;
        uint32_t mId;
        float mValue;
        std::vector<unsigned char> mBytes;
    };
    std::vector<Edit> Edits() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Returns a copy made under the lock, so a test can walk through it while the timer thread
        // adds more.
        return mEdits;
    }
    void ClearEdits()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEdits.clear();
    }

    InstrumentParamDescProxy& mProxy;
    VeziVarozedOra::MidiConfigManager mMidi;
    RecordingOutputMidi mOutputMidi;
    std::atomic<bool> mProcessCalled{false};
    std::array<int32_t, ProcessDataManager::kReservedIdCount> mReserved{};
    // Ten places are enough for the part settings: five each for slots 1 and 2.
    std::array<std::pair<uint32_t, std::atomic<float>>, 16> mAudioValues;
    std::atomic<int> mServiced{0};
    std::function<void()> mOnEdit;
    // Set before the audio side runs.
    ParamMappingMgr* mMapping = nullptr;
    std::atomic<uint32_t> mEditStates{0};
    std::vector<std::pair<uint32_t, std::vector<int32_t>>> mLinks;

private:
    // Mutable because the const getters lock it too.
    mutable std::mutex mMutex;
    std::map<uint32_t, float> mValues;
    std::vector<Edit> mEdits;
};

// Three slots of the same small instrument: host-visible parameters bound to the engine
// ("P0".."P7" to e0..e7), one data parameter, the triggers, a reversed-link pair, the
// controller helpers and the keyboard notes.
class ExchangeRig
{
public:
    static constexpr uint32_t kFloatParams = 8;
    // e0 to e7 belong to P0 to P7, 8 and 9 to the two triggers, 10 to Master and 11 to Blob.
    static constexpr int kEngineParams = 12;

    // With a timer, the exchange starts it; without, the tests call the tick themselves.
    explicit ExchangeRig(std::unique_ptr<IPeriodicTimer> timer = nullptr)
        : mController(mProxy), mManager(std::move(timer))
    {
        // SetAudioValue takes kNoParam as the sign of a free place. Without this, the places would
        // hold id 0, which is a valid parameter.
        for (auto& id : mController.mAudioValues)
            id.first = ParamIds::kNoParam;
        for (uint32_t slot = 0; slot < 3; ++slot)
        {
            InstrumentParamDesc& desc = mDescriptions.EnsureEntry(slot);
            Build(desc, slot);
            mProxy.SetInstrumentIndexForSlot(slot, static_cast<int32_t>(slot));
            mFactories[slot] = std::make_unique<NamedParamsFactory>(kEngineParams);
            // The handler works with a raw pointer to the factory, so the factory has to live
            // longer; the order of the members below sees to that.
            mHandlers[slot] = std::make_unique<PlugInHandler>("engine" + std::to_string(slot), mFactories[slot].get());
            mHandlers[slot]->Initialize(nullptr, false);
            // The 7 equals the processor index that Build gives to the descriptors bound to the
            // engine, which is how a parameter and its engine belong together.
            mEngines[slot] = ProcessDataManager::SlotEngine{mHandlers[slot].get(), 7, &mStates[slot]};
        }
        // Comes after the loop, so descriptors, reserved ids and engines are all in place when the
        // manager first sees the controller.
        mManager.SetUp(&mController);
        for (uint32_t slot = 0; slot < 3; ++slot)
            mManager.SetUpSlot(slot);
    }

    // A part's key range, channel setting (0 all, else 1-16) and transposition, as the
    // controller holds them (item k of n at k / (n - 1)).
    void SetPart(uint32_t slot, int low, int high, int channel, int semitones, int octaves)
    {
        // Only slots 1 and 2 have part settings; a different slot would be treated as slot 2.
        const uint32_t first = slot == 1 ? ProcessDataManager::kSlot1LowNote : ProcessDataManager::kSlot2LowNote;
        // Each pair is an item and the number of items. Four semitones up are item 16 of 25,
        // stored as 16 / 24, or about 0.667; octave 0 is item 4 of 9, stored as 4 / 8 = 0.5.
        // Semitones run from -12 to 12 and octaves from -4 to 4.
        const std::pair<int, int> values[] = {{low, 128}, {high, 128}, {channel, 17}, {semitones + 12, 25},
                                              {octaves + 4, 9}};
        for (uint32_t i = 0; i < 5; ++i)
            mController.SetAudioValue(static_cast<uint32_t>(mController.mReserved[first + i]),
                                      static_cast<float>(values[i].first) / static_cast<float>(values[i].second - 1));
    }

    // Refers to the rig's own array, so the list is valid only as long as the rig.
    ProcessDataManager::EngineList Engines() const { return {mEngines.data(), mEngines.size()}; }
    NamedParamsEngine& Engine(uint32_t slot) { return *mFactories[slot]->mLast; }

    static uint32_t Id(uint32_t slot, uint32_t index, bool internal = false)
    {
        return ParamIds::MakeParamId(slot, index, internal);
    }
    uint32_t Named(uint32_t slot, const std::string& name)
    {
        uint32_t local = 0;
        // An unknown name fails the test but does not stop it; the id returned then is the one for
        // local id 0.
        EXPECT_TRUE(mProxy.FindParamIdByName(slot, name, local)) << name;
        return ParamIds::LocalIdToParamId(slot, local);
    }

    // The order of the members matters: the proxy points to the descriptions, the controller to
    // the proxy, the handlers to the factories. mManager comes after them all and so is destroyed
    // before the things it uses.
    InstrumentParamDescArray mDescriptions;
    InstrumentParamDescProxy mProxy{&mDescriptions};
    ExchangeController mController;
    std::array<std::unique_ptr<NamedParamsFactory>, 3> mFactories;
    std::array<std::unique_ptr<PlugInHandler>, 3> mHandlers;
    std::array<std::atomic<int32_t>, 3> mStates{};
    std::array<ProcessDataManager::SlotEngine, 3> mEngines{};
    ProcessDataManager mManager;
    uint32_t mCcBase = 0;

private:
    void Build(InstrumentParamDesc& desc, uint32_t slot)
    {
        // Host-visible and internal parameters are numbered separately, in the order they are
        // added. P0 to P7 get 0 to 7, the triggers 8 and 9, Master 10 and Reversed 11. Tests use
        // these numbers directly through Id, so a new parameter must not be put in front of them.
        uint32_t vst = 0;
        uint32_t internal = 0;
        auto add = [&](ParameterDescriptor d, bool isInternal) {
            const uint32_t local = isInternal ? ParamIds::MakeLocalId(internal++, true) : vst++;
            desc.AddDescriptor(isInternal ? InstrumentParamDesc::Kind::Internal : InstrumentParamDesc::Kind::Vst, d,
                               local);
            return local;
        };
        auto engineFloat = [&](const std::string& name, int engineIndex) {
            ParameterDescriptor d;
            d.mName = name;
            d.mDefaultValue = ParamValue::FromFloat(0.0f);
            d.mProcessorIndex = 7;
            d.mEngineParamIndex = engineIndex;
            d.mEngineParamName = "e" + std::to_string(engineIndex);
            const uint32_t local = add(d, false);
            // Done after add, as the binding needs the local id that add hands out.
            desc.SetDescriptorPlugInsBinding(local, engineIndex);
            return local;
        };
        for (uint32_t i = 0; i < kFloatParams; ++i)
            engineFloat("P" + std::to_string(i), static_cast<int>(i));
        engineFloat("VST3_CtrlAllSoundsOff", 8);
        engineFloat("VST3_CtrlAllNotesOff", 9);
        const uint32_t master = engineFloat("Master", 10);
        {
            ParameterDescriptor d;
            d.mName = "Reversed";
            d.mDefaultValue = ParamValue::FromFloat(0.0f);
            d.mSendToEngine = false;
            // The link holds the id of the whole instrument, not the local one, so each slot's
            // Reversed points to the Master of its own slot.
            d.mLinkedMasterId = static_cast<int32_t>(ParamIds::LocalIdToParamId(slot, master));
            add(d, false);
        }
        {
            ParameterDescriptor d;
            d.mName = "Blob";
            const char bytes[8] = {};
            // A default made of bytes, not a float, is what makes this a data parameter.
            d.mDefaultValue.SetData(bytes, sizeof(bytes));
            d.mProcessorIndex = 7;
            d.mEngineParamIndex = 11;
            desc.SetDescriptorPlugInsBinding(add(d, true), 11);
        }
        // The helpers start at 12 in each slot, right behind Reversed.
        const uint32_t firstHelper = vst;
        for (uint32_t h = 0; h < ParamIds::kMidiCCHelperCount; ++h)
        {
            ParameterDescriptor d;
            d.mName = "CC" + std::to_string(h);
            d.mDefaultValue = ParamValue::FromFloat(0.0f);
            d.mSendToEngine = false;
            add(d, false);
        }
        // Only the first index is stored, so the helpers have to follow each other without a gap.
        desc.SetFirstMIDICCHelperVstIndex(firstHelper);
        if (slot == 0)
            mCcBase = firstHelper;
        if (slot == 0)
        {
            // The part settings the MIDI routing reads, at their reserved-table places.
            uint32_t place = ProcessDataManager::kSlot1LowNote;
            // The settings go into consecutive places, five for Slot1_ and then five for Slot2_.
            // SetPart finds the second group through kSlot2LowNote, so that constant has to lie
            // five places after kSlot1LowNote.
            for (const char* part : {"Slot1_", "Slot2_"})
            {
                // The order and the numbers of items have to match the table in SetPart, which
                // divides by the number of items less one.
                const std::pair<const char*, std::size_t> settings[] = {
                    {"LowNote", 128}, {"HighNote", 128}, {"MidiChannel", 17}, {"Transpose", 25}, {"TransposeOctave", 9}};
                for (const auto& [name, items] : settings)
                {
                    ParameterDescriptor d;
                    d.mName = std::string(part) + name;
                    d.mDefaultValue = ParamValue::FromFloat(0.0f);
                    d.mSendToEngine = false;
                    // The list is attached to d before add passes the descriptor on, as the loop
                    // fills it under the same descriptor.
                    ParamItemList& list = desc.NewItemList(d);
                    for (std::size_t i = 0; i < items; ++i)
                        list.AddItem(std::to_string(i), static_cast<int32_t>(i));
                    d.mHasItems = true;
                    mController.mReserved[place++] = static_cast<int32_t>(add(d, false));
                }
            }
            ParameterDescriptor channel;
            channel.mName = "MIDI Channel";
            channel.mDefaultValue = ParamValue::FromFloat(0.0f);
            channel.mSendToEngine = false;
            add(channel, true);
        }
        // Counted from 1, so KeyboardNote1 is key 0 and KeyboardNote128 is key 127. Each slot gets
        // its own set, since a key of a part lights there and in slot 0.
        for (uint32_t k = 1; k <= 128; ++k)
        {
            ParameterDescriptor d;
            d.mName = "KeyboardNote" + std::to_string(k);
            d.mDefaultValue = ParamValue::FromFloat(0.0f);
            d.mSendToEngine = false;
            add(d, false);
        }
    }
};

using Steinberg::Vst::AudioBusBuffers;
using Steinberg::Vst::Event;
using Steinberg::Vst::EventList;
using Steinberg::Vst::IParamValueQueue;
using Steinberg::Vst::ParameterChanges;
using Steinberg::Vst::ProcessData;

// One host block of 64 frames, stereo out, with its changes and events.
struct ExchangeHostBlock
{
    // The host data points into this very object, so a copied block would still use the buffers
    // and lists of the original.
    ExchangeHostBlock()
    {
        for (int c = 0; c < 2; ++c)
            mPointers[c] = mBuffers[c].data();
        mOutBus.numChannels = 2;
        mOutBus.channelBuffers32 = mPointers.data();
        mData.numSamples = 64;
        mData.numOutputs = 1;
        mData.outputs = &mOutBus;
        mData.inputParameterChanges = &mChanges;
        mData.inputEvents = &mEvents;
        mData.outputEvents = &mOutEvents;
    }
    void Point(uint32_t id, int32_t offset, double value)
    {
        Steinberg::int32 index = 0;
        // The index is only an output: first the place of the queue, then that of the point.
        // Neither is used afterwards.
        IParamValueQueue* queue = mChanges.addParameterData(id, index);
        ASSERT_NE(queue, nullptr);
        queue->addPoint(offset, value, index);
    }
    void NoteOn(int16_t channel, int16_t pitch, float velocity, int32_t offset = 0)
    {
        // Zeroed first, so the members not set below have a defined value.
        Event e{};
        e.type = Event::kNoteOnEvent;
        e.sampleOffset = offset;
        e.noteOn.channel = channel;
        e.noteOn.pitch = pitch;
        // Velocity runs from 0 to 1 here, unlike the 0 to 127 of the MIDI packets; tests write
        // 100.0f / 127.0f to get 100.
        e.noteOn.velocity = velocity;
        mEvents.addEvent(e);
    }
    void NoteOff(int16_t channel, int16_t pitch, int32_t offset = 0)
    {
        Event e{};
        e.type = Event::kNoteOffEvent;
        e.sampleOffset = offset;
        e.noteOff.channel = channel;
        e.noteOff.pitch = pitch;
        mEvents.addEvent(e);
    }
    void Clear()
    {
        // Empties the lists but keeps the objects, so the pointers in mData stay valid. The audio
        // buffers are left as they are.
        mChanges.clearQueue();
        mEvents.clear();
        mOutEvents.clear();
    }

    std::array<std::array<float, 64>, 2> mBuffers{};
    std::array<float*, 2> mPointers{};
    AudioBusBuffers mOutBus{};
    ParameterChanges mChanges{64, 16};
    EventList mEvents{2048};
    EventList mOutEvents{256};
    ProcessData mData{};
};

// Joins a rig, a host block and one record that stays in place from set-up to tear-down. The
// record is a member so that tests can inspect or change it between the two.
struct ExchangeBlock : ::testing::Test
{
    // One row's set-up, as the mixer runs it for the slot's first engine.
    bool SetUp(uint32_t slot, uint32_t gate = ProcessDataManager::kGatePass)
    {
        mGate = gate;
        // A new record for each block: whatever a test put into the old one is gone, so extra
        // members such as feedback streams have to be set after this call.
        mRecord = Proc::MakeProcessData();
        return rig.mManager.SetUpVelmoraProcessData(host.mData, mRecord, slot, rig.Engines(),
                                                    rig.mHandlers[slot].get(), true, mGate);
    }
    std::vector<Proc::ParameterPacket> Params() const
    {
        // Copies the packets out, so a result stays as it was when the next block replaces the
        // record.
        return {mRecord.mParams, mRecord.mParams + mRecord.mParamCount};
    }
    std::vector<Proc::VelmoraMIDIPacket> Midi() const { return {mRecord.mMidi, mRecord.mMidi + mRecord.mMidiCount}; }
    void Push(uint32_t id, float value)
    {
        // Sends a single float the way the controller side does, as raw bytes with their size. The
        // value is a local copy, so its address is valid only during the call.
        ASSERT_TRUE(rig.mManager.PushParamDataFromProcessorNotify(id, &value, sizeof(value), rig.Engines()));
    }

    ExchangeRig rig;
    ExchangeHostBlock host;
    Proc::VelmoraProcessData mRecord{};
    uint32_t mGate = 0;
};

}
