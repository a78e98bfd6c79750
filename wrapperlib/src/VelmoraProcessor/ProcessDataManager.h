#pragma once

#include "wrapperlib/src/Controller/IPeriodicTimer.h"
#include "wrapperlib/src/Macros/MappingAudioList.h"
#include "wrapperlib/src/Macros/MappingValueArrays.h"
#include "wrapperlib/src/Macros/ParamMappingRecords.h"
#include "wrapperlib/src/VelmoraProcessor/AudioThreadEvents.h"
#include "wrapperlib/src/VelmoraProcessor/OutputLevelMeter.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataQueues.h"
#include "processorinterface/ProcessorInterface.h"
#include "wrapperlib/src/VelmoraProcessor/SampleStreamHandle.h"
#include "wrapperlib/src/VelmoraProcessor/SpscRing.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <utility>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace Velmora::WrapperLib
{
class IPeriodicTimer;
class IProcessDataController;
class IOutputMidiQueue;
class ParameterDescriptor;
class PlugInHandler;

// The plug-in instance's exchange point between the controller (message thread) and the engine
// slots (host audio thread). The message thread turns parameter values and keyboard notes into
// packets for the engines; before each engine block the audio thread gathers them with the
// host's changes and events into the slot's process record, and after the block it hands back
// what the engine produced. A 20 ms timer drains that into the controller. The rings of the
// exchange each have one producer and one consumer thread; the audio side never locks, and
// allocates only for an engine data change that finds no room in its pool.
class ProcessDataManager
{
public:
    static constexpr uint32_t kSlotCount = 3;
    static constexpr int kTimerPeriodMs = 20;
    static constexpr int kMaxReleasesPerTick = 4098;
    static constexpr int kMaxMessagesPerTick = 514;
    static constexpr int kMaxValuesPerTick = 514;
    static constexpr uint32_t kReservedIdCount = 47;
    static constexpr uint32_t kMaxPointsPerChange = 128;
    static constexpr uint32_t kMaxLinks = 100;
    static constexpr uint32_t kMaxMacroTargets = 100;
    static constexpr uint32_t kMaxMacroBaseValues = 1024;

    // Reserved-id table indexes of the part settings.
    enum ReservedIndex : uint32_t
    {
        kSlot1LowNote = 29,
        kSlot1HighNote = 30,
        kSlot1MidiChannel = 31,
        kSlot1Transpose = 32,
        kSlot1TransposeOctave = 33,
        kSlot2LowNote = 34,
    };

    // MIDI gate words of a row and block.
    enum MidiGate : uint32_t
    {
        kGatePass = 0,
        kGateHoldFromFirstNote = 1,
        kGateHold = 2,
        kGatePassCrossing = 3,
    };

    // One engine of the slot list the mixer passes in: its handler and processor id.
    struct SlotEngine
    {
        PlugInHandler* mHandler = nullptr;
        int32_t mProcessorId = -1;
        // The slot's state word (0 idle, 1 rendered, 2 locked), when the caller has one.
        std::atomic<int32_t>* mState = nullptr;
    };
    static constexpr int32_t kSlotIdle = 0;
    static constexpr int32_t kSlotRendering = 1;
    static constexpr int32_t kSlotLocked = 2;
    using EngineList = std::span<const SlotEngine>;

    // Starts the timer with a 20 ms period when one is given.
    explicit ProcessDataManager(std::unique_ptr<IPeriodicTimer> timer = nullptr);
    virtual ~ProcessDataManager();
    ProcessDataManager(const ProcessDataManager&) = delete;
    ProcessDataManager& operator=(const ProcessDataManager&) = delete;

    // ---- message thread ----
    void SetUp(IProcessDataController* controller);
    IProcessDataController* GetController() const noexcept { return mController; }
    bool IsSetUp() const noexcept { return mSetUp.load(std::memory_order_acquire); }
    // Sizes and fills the slot's value mirrors and finds the slot's reserved ids.
    void SetUpSlot(uint32_t slot);
    bool PushParamDataFromProcessorNotify(uint32_t paramId, const void* bytes, uint64_t size, EngineList engines);
    virtual void timerCallback();
    // Logs what the audio thread recorded since the last call (the timer calls it every tick).
    void ReportAudioThreadEvents();

    // ---- audio thread ----
    bool SetUpVelmoraProcessData(Steinberg::Vst::ProcessData& host, Processor::VelmoraProcessData& record,
                                 uint32_t slot, EngineList engines, PlugInHandler* handler, bool doParams,
                                 uint32_t& midiGate) noexcept;
    // The slot picks the row's own channel pointer arrays.
    void SetUpAudio(Steinberg::Vst::ProcessData& host, Processor::VelmoraProcessData& record,
                    PlugInHandler* handler, uint32_t slot = 0) noexcept;
    // Adopts new value mirrors first, as the parameters are mirrored into them.
    bool SetUpParams(Steinberg::Vst::IParameterChanges* changes, Processor::VelmoraProcessData& record, uint32_t slot,
                     EngineList engines) noexcept;
    // Empties every list of the record, in and out.
    static void ClearListCounts(Processor::VelmoraProcessData& record) noexcept;
    bool AddParameterPacketOnAudioEngineQueue(Processor::VelmoraProcessData& record, EngineList engines,
                                              uint32_t paramId, float value, int32_t offset, bool deferred) noexcept;
    void SetUpMidi(Steinberg::Vst::ProcessData& host, Processor::VelmoraProcessData& record, uint32_t slot,
                   uint32_t& midiGate) noexcept;
    // A note-on of velocity 0 ends the note.
    static bool IsNoteOn(const Processor::VelmoraMIDIPacket& p) noexcept
    {
        return (p.mStatus & 0xF0) == 0x90 && p.mData2 > 0;
    }
    static bool IsNoteOff(const Processor::VelmoraMIDIPacket& p) noexcept
    {
        return (p.mStatus & 0xF0) == 0x80 || ((p.mStatus & 0xF0) == 0x90 && p.mData2 == 0);
    }
    static bool SteinbergToVelmoraMIDIPacket(const Steinberg::Vst::Event& event,
                                             Processor::VelmoraMIDIPacket& packet) noexcept;
    bool ProcessMidiEventInSlots(uint32_t slot, Processor::VelmoraProcessData& record,
                                 const Processor::VelmoraMIDIPacket& packet, bool fromController,
                                 uint32_t midiGate) noexcept;
    virtual void GetReservedParamIndex(int32_t& out, uint32_t reservedIndex, bool centred) const noexcept;
    bool TearDownVelmoraProcessData(Processor::VelmoraProcessData& record, Steinberg::Vst::ProcessData& host,
                                    uint32_t slot, EngineList engines, bool firstEngine) noexcept;

    // Message thread, while the set is not rendered: n sample streams for the set at the sample
    // rate. The engine's feedback channels come first; streams past them carry the slot's
    // rendered output, left, right, left... Buffers are never freed before the manager, so a
    // widget that still holds one reads an idle stream, never freed memory; a change of the count
    // starts a new generation, which stales every handle made before.
    void ResizeSampleBuffers(uint32_t set, std::size_t n, float sampleRate);
    static constexpr std::size_t kMaxSampleStreams = 32;
    std::size_t GetSampleStreamCount(uint32_t set) const noexcept
    {
        return set < ProcessDataQueues::kSetCount ? mStreamCount[set].load(std::memory_order_acquire) : 0;
    }
    // Message thread: the handle of a published stream (generation 0 when there is none).
    SampleStreamHandle MakeSampleStreamHandle(uint32_t slot, uint32_t index) const noexcept;
    // Message thread: the stream a parameter value names, or null when the value is not a current
    // handle of a published stream of a slot.
    VeziVarozedOra::SampleHistoryBuffer* ResolveSampleStream(const void* data, std::size_t size) const noexcept;
    // Message thread: one reader per stream. False when another reader holds it.
    bool ClaimSampleStream(uint32_t slot, uint32_t index, const void* reader);
    void ReleaseSampleStream(uint32_t slot, uint32_t index, const void* reader);

    // The mirror of a parameter (the last value the audio side saw, or the value a table not yet
    // taken over by the audio side holds); -1 when out of range. While the audio side is idle.
    float GetMirrorValue(uint32_t paramId) const noexcept;
    // Audio thread: the mirror value, -1 when out of range.
    float AudioMirrorValue(uint32_t paramId) const noexcept;
    // Message thread: the mirror of a parameter takes a value outside the host's changes, the
    // controller's current value of it. The audio side owns the mirrors, so the value waits in a
    // ring and is taken at the start of its next block; the writes of one parameter arrive in
    // the order made. False for an id of no slot or past the slot's parameters.
    bool SetMirrorValue(uint32_t paramId, float value);
    // Set while the slot's output values are dropped after a full output ring.
    bool IsOutputLatched(uint32_t slot) const noexcept { return mOutputOverflow[slot].load() != 0; }
    void SetSendMidiToHost(bool on) noexcept { mSendMidiToHost = on; }

    ProcessDataQueues& GetQueues() noexcept { return *mQueues; }
    // Message thread: a channel message for every slot's input, played as a host event would be
    // (the "MIDI Channel" filter applies). False, nothing queued, when any slot's input is full.
    bool PushHostMidi(const Processor::VelmoraMIDIPacket& packet) noexcept;
    // Audio thread, once a block: the MIDI input of the sets no engine reads now (the slots past
    // the first SLOTS, and the set of a releasing engine, which hears only its partner's notes)
    // is let go, so that what is pushed for every slot never fills them for good.
    void DropUnheardMidi(uint32_t slots) noexcept;
    // Message thread: into every slot's MIDI input, or, when one of them is full, into none.
    bool PushToEverySlot(const Processor::VelmoraMIDIPacket& packet) noexcept;
    // The mark such a packet carries in its spare byte until the audio side takes it.
    static constexpr uint8_t kHostEventMark = 1;
    // The peaks of the slots' rendered output since the message thread last took them.
    OutputLevelMeter& GetOutputLevels() noexcept { return mOutputLevels; }
    // Problems met on the audio thread, logged by the timer: the audio side never logs.
    AudioThreadEvents& GetAudioEvents() noexcept { return mAudioEvents; }
    uint8_t GetNoteMap(uint32_t set, uint8_t note) const noexcept { return mNoteMaps[set][note]; }
    uint32_t GetHeldNoteCount(uint32_t set) const noexcept { return mHeldNotes[set]; }

private:
    // SetUpParams without adopting the mirrors, for a caller that has just adopted them.
    bool GatherParams(Steinberg::Vst::IParameterChanges* changes, Processor::VelmoraProcessData& record, uint32_t slot,
                      EngineList engines) noexcept;
    float* MirrorEntry(uint32_t paramId) noexcept;
    const ParameterDescriptor* Describe(uint32_t paramId) const noexcept;
    PlugInHandler* HandlerOf(uint32_t slot, EngineList engines) const noexcept;
    bool AppendMidi(Processor::VelmoraProcessData& record, const Processor::VelmoraMIDIPacket& packet) noexcept;
    void ExpandMacro(Processor::VelmoraProcessData& record, EngineList engines, uint32_t slot, uint32_t handledId,
                     uint32_t pairCount) noexcept;
    void CollectMacroTargets(uint32_t slot, uint32_t source, float value) noexcept;
    // Records a cap that bit, once per block and kind.
    void RecordCapOnce(AudioThreadEvents::Kind kind, uint32_t paramId) noexcept;
    void MirrorSingleMappingDestination(uint32_t paramId, const ParameterDescriptor& descriptor, float value) noexcept;
    void DrainSlot(uint32_t slot);
    void SendKeyboardEcho(Processor::VelmoraProcessData& record, uint32_t slot) noexcept;
    MappingValueArrays MirrorArrays() const noexcept;

    // A part slot's key range, MIDI channel and transposition, read once per block.
    struct PartKeySettings
    {
        bool mRefuses = true; // no instrument, or the mapping is being edited
        int32_t mLow = 0;
        int32_t mHigh = 127;
        int32_t mChannel = 0;
        int32_t mSemitones = 0;
        int32_t mOctaves = 0;
    };
    PartKeySettings ReadPartKeySettings(uint32_t slot) const noexcept;
    bool ProcessMidiEventInSlots(uint32_t slot, Processor::VelmoraProcessData& record,
                                 const Processor::VelmoraMIDIPacket& packet, bool fromController, uint32_t midiGate,
                                 const PartKeySettings& part) noexcept;

    std::atomic<bool> mSetUp{false};
    IProcessDataController* mController = nullptr;
    AudioThreadEvents mAudioEvents;
    OutputLevelMeter mOutputLevels;
    std::unique_ptr<ProcessDataQueues> mQueues;
    std::array<std::atomic<uint8_t>, kSlotCount> mOutputOverflow{};
    std::array<std::atomic<std::size_t>, ProcessDataQueues::kSetCount> mStreamCount{};
    std::array<uint64_t, ProcessDataQueues::kSetCount> mStreamGeneration{1, 1, 1, 1};
    std::map<std::pair<uint32_t, uint32_t>, const void*> mStreamReaders;

    struct ValuePoint
    {
        float mValue;
        int32_t mOffset;
    };
    std::vector<ValuePoint> mPairs;
    std::vector<int32_t> mLinks;
    MappingAudioList<MappingParamUpdate> mMacroUpdates{kMaxMacroTargets};
    // The manager's base values are copied here whole, so this list has more room than the others.
    MappingAudioList<MappingBaseValue> mMacroBases{kMaxMacroBaseValues};
    std::vector<MappingParamUpdate> mMacroTargets;
    uint32_t mCapsRecorded = 0; // kinds recorded in this block's parameter pass, one bit each

    // A slot's value mirrors. SetUpSlot builds a new table on the message thread and hands it
    // over whole; the audio thread adopts it before its next set-up and hands the old one back
    // for the message thread to free, so a table is never resized or freed under the audio side
    // (whose pass of one slot may write the mirrors of another through links and macros).
    struct MirrorTable
    {
        std::vector<float> mVst;
        std::vector<float> mInternal;
        // Mirror writes numbered below this were made before the table was filled from the
        // controller's values, which already hold them.
        uint64_t mFirstWrite = 0;
    };
    // Takes the new tables, then the mirror writes made since.
    void AdoptMirrorTables() noexcept;
    void TakeMirrorWrites() noexcept;
    // Message thread, under mMirrorWriteMutex: moves what the ring has room for out of the backlog.
    void FlushMirrorBacklog();
    struct MirrorWrite
    {
        uint64_t mNumber;
        uint32_t mParamId;
        float mValue;
    };
    static constexpr std::size_t kMirrorWritePlaces = 1024;
    SpscRing<MirrorWrite> mMirrorWrites{kMirrorWritePlaces};
    std::mutex mMirrorWriteMutex; // message-thread side only
    // Writes the full ring did not take, at most one per parameter (the last), oldest first.
    std::vector<MirrorWrite> mMirrorBacklog;
    uint64_t mNextMirrorWrite = 0;
    void CollectRetiredMirrorTables() noexcept;
    std::array<MirrorTable*, kSlotCount> mMirrors{};                    // audio thread once processing
    std::array<std::atomic<MirrorTable*>, kSlotCount> mPendingMirrors{}; // message thread -> audio
    std::array<std::atomic<MirrorTable*>, kSlotCount> mRetiredMirrors{}; // audio -> message thread
    std::atomic<int32_t> mAllSoundsOffId{-1};
    std::atomic<int32_t> mAllNotesOffId{-1};
    std::array<std::atomic<int32_t>, kSlotCount> mFirstKeyboardNoteId{-1, -1, -1};
    std::atomic<uint32_t> mMidiChannelId{0xFFFFFFFFu}; // internal: bit 31 set
    bool mSendMidiToHost = true;
    IOutputMidiQueue* mOutputMidi = nullptr;
    std::array<Processor::ParameterPacket, 128> mKeyboardEcho{};
    std::array<std::array<uint8_t, 128>, ProcessDataQueues::kSetCount> mNoteMaps{};
    std::array<uint32_t, ProcessDataQueues::kSetCount> mHeldNotes{};
    // Per set: the incoming key that last played or ended each note (255 none), for the echo.
    std::array<std::array<uint8_t, 128>, ProcessDataQueues::kSetCount> mEchoKeys{};
    // Per slot: the keys whose note the engine's own echo says is sounding (1) or not (0). The
    // engine echoes a release only once its note ends (a key the hold keeps stays on): the
    // host's release of such a key must not unlight it.
    std::array<std::array<uint8_t, 128>, kSlotCount> mEngineSounding{};
    struct AudioPointers
    {
        std::array<float*, 2> mInputs{};
        std::array<float*, 2> mOutputs{};
        std::array<float*, 2> mAux{};
    };
    std::array<AudioPointers, ProcessDataQueues::kSetCount> mAudioPointers{};
    std::unique_ptr<IPeriodicTimer> mTimer;
};
}
