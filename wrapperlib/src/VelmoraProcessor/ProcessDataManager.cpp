/*
 * Moves parameter values, data blocks and notes between the controller and the engine slots
 * through per-slot queues, and keeps a mirror table of current values for each slot. SetUp has to
 * come first, then SetUpSlot builds a slot's table and parks it as pending until AdoptMirrorTables
 * swaps it in; the replaced table goes back through a retired place to be deleted. Incoming edits
 * go to the engine directly before the host has started processing, otherwise into the slot's
 * input queues. What the engines send back is drained by a periodic timer, which passes it to the
 * controller as edits and frees returned data blocks.
 */
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include "basictools/CLog.h"
#include "wrapperlib/src/Controller/IPeriodicTimer.h"
#include "wrapperlib/src/Controller/IProcessDataController.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Velmora::WrapperLib
{
using Processor::DataPacket;
using Processor::ParameterPacket;
using Processor::VelmoraMIDIPacket;

namespace
{
// Before the host's first process call values go straight to the engine; the slot's state word
// is taken for the call so that an audio thread that starts meanwhile cannot render the engine at
// the same time. When the word is busy the value takes the queue instead.
class DirectCall
{
public:
    // Tries once to take the slot's state word and never waits. Callers must test Taken() and fall
    // back to the queue when it is false.
    DirectCall(ProcessDataManager::EngineList engines, uint32_t slot)
        : mState(slot < engines.size() ? engines[slot].mState : nullptr)
    {
        if (mState == nullptr)
        {
            // With no state word there is nothing to contend for, so the call may go ahead. mOwned
            // stays false, which keeps the destructor from writing through the null pointer.
            mTaken = true;
            return;
        }
        int32_t idle = ProcessDataManager::kSlotIdle;
        // The strong form cannot fail spuriously, so a failure means that the word really was not
        // idle and somebody else holds the engine or waits for it.
        mTaken = mState->compare_exchange_strong(idle, ProcessDataManager::kSlotLocked, std::memory_order_acq_rel);
        mOwned = mTaken;
    }
    ~DirectCall()
    {
        // Given back only by the object that took it: storing idle after a failed attempt would
        // release another thread's hold on the engine.
        if (mOwned)
            mState->store(ProcessDataManager::kSlotIdle, std::memory_order_release);
    }
    // A copy would set the word back to idle a second time, possibly after another thread had
    // taken it.
    DirectCall(const DirectCall&) = delete;
    DirectCall& operator=(const DirectCall&) = delete;
    bool Taken() const { return mTaken; }

private:
    std::atomic<int32_t>* mState;
    bool mTaken = false;
    bool mOwned = false;
};
}

ProcessDataManager::ProcessDataManager(std::unique_ptr<IPeriodicTimer> timer)
    : mQueues(std::make_unique<ProcessDataQueues>()), mTimer(std::move(timer))
{
    mQueues->SetAudioEvents(&mAudioEvents);
    // Capacity is reserved here so that filling these vectors up to their limits later needs no
    // allocation.
    mPairs.reserve(kMaxPointsPerChange);
    mLinks.resize(kMaxLinks);
    mMacroTargets.reserve(kMaxMacroTargets);
    for (auto& entry : mKeyboardEcho)
        entry = ParameterPacket{-1, 0, 0.0f};
    // 255 lies outside the MIDI note range of 0 to 127, so an untouched entry cannot be mistaken
    // for note 0.
    for (auto& map : mNoteMaps)
        map.fill(255);
    for (auto& keys : mEchoKeys)
        keys.fill(255);
    // Each slot owns a table from the start, if only an empty one, because MirrorEntry and
    // TakeMirrorWrites dereference it without a null check. In an empty table every index is out
    // of range, so look-ups find no entry until SetUpSlot's table is adopted.
    for (auto& table : mMirrors)
        table = new MirrorTable();
    // Started last, since the callback uses the queues and tables prepared above.
    if (mTimer)
        mTimer->Start(kTimerPeriodMs, [this] { timerCallback(); });
}

ProcessDataManager::~ProcessDataManager()
{
    VELMORA_LOG("exit", CLog::kDebug, "In : ", __func__);
    // Stopped before anything is freed, because the callback drains the queues and deletes retired
    // tables.
    if (mTimer)
        mTimer->Stop();
    for (uint32_t set = 0; set < ProcessDataQueues::kSetCount; ++set)
        mQueues->ClearSlotQueues(set, true);
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        // A slot can own up to three tables at once: the current one, one waiting to be adopted
        // and one waiting to be collected. Deleting an empty place is harmless.
        delete mMirrors[slot];
        delete mPendingMirrors[slot].exchange(nullptr);
        delete mRetiredMirrors[slot].exchange(nullptr);
    }
    VELMORA_LOG("exit", CLog::kDebug, "Out : ", __func__);
}

void ProcessDataManager::SetUp(IProcessDataController* controller)
{
    // A second call is logged but still carried out: the controller and its MIDI queue are
    // replaced.
    if (mSetUp.load(std::memory_order_acquire))
        VELMORA_LOG("internal", CLog::kError, "second call to this function processDataManager::SetUp should not happen");
    mController = controller;
    mOutputMidi = controller != nullptr ? controller->GetOutputMidiQueue() : nullptr;
    // Set after the two pointers, so a thread that sees the flag with an acquire load also sees
    // them.
    mSetUp.exchange(true, std::memory_order_acq_rel);
}

// Builds a fresh table from the controller's values and leaves it as pending, without touching the
// table in use. Does nothing for an unknown slot or one without an instrument.
void ProcessDataManager::SetUpSlot(uint32_t slot)
{
    if (mController == nullptr || slot >= kSlotCount)
        return;
    InstrumentParamDescProxy& descriptions = mController->GetParamDescriptors();
    if (descriptions.GetInstrumentIndexForSlot(slot) < 0)
        return;
    const std::size_t vstCount = descriptions.GetVstParamCount(slot);
    const std::size_t internalCount = descriptions.GetInternalParamCount(slot);
    auto table = std::make_unique<MirrorTable>();
    {
        // The number is taken before the values are read. Writes numbered below it are skipped for
        // this table, those from it onwards are applied on top. With the next number at 10, queued
        // write 9 is dropped as older than the snapshot, while write 10 still lands.
        std::lock_guard<std::mutex> lock(mMirrorWriteMutex);
        table->mFirstWrite = mNextMirrorWrite;
    }
    table->mVst.assign(vstCount, 0.0f);
    table->mInternal.assign(internalCount, 0.0f);
    for (std::size_t i = 0; i < vstCount; ++i)
    {
        float value = 0.0f;
        // A value the controller cannot supply stays at 0, as assigned above.
        if (mController->GetParamValue(ParamIds::MakeParamId(slot, static_cast<uint32_t>(i), false), value))
            table->mVst[i] = value;
    }
    for (std::size_t i = 0; i < internalCount; ++i)
    {
        ParamValue value;
        // Only four-byte values fit the mirror and their bits are taken over as a float. Internal
        // parameters of another size stay at 0.
        if (mController->GetInternalParamData(ParamIds::MakeParamId(slot, static_cast<uint32_t>(i), true), value) &&
            value.GetSize() == 4)
        {
            uint32_t bits = 0;
            std::memcpy(&bits, value.GetData(), 4);
            table->mInternal[i] = std::bit_cast<float>(bits);
        }
    }
    // Empties the retired places first, since AdoptMirrorTables refuses to swap while a slot's
    // place is still occupied.
    CollectRetiredMirrorTables();
    // A table the audio side has not taken yet was never seen by it and goes at once.
    delete mPendingMirrors[slot].exchange(table.release(), std::memory_order_acq_rel);
    // Returns -1 when the instrument has no parameter of that name. Other negative results can be
    // valid ids, because internal ids have the top bit set.
    auto idOf = [&](uint32_t inSlot, const char* name) -> int32_t {
        uint32_t localId = 0;
        if (!descriptions.FindParamIdByName(inSlot, name, localId))
            return -1;
        return static_cast<int32_t>(ParamIds::LocalIdToParamId(inSlot, localId));
    };
    // These three are looked up in slot 0 whichever slot is being set up, whereas the first
    // keyboard note is kept per slot.
    mAllSoundsOffId = idOf(0, "VST3_CtrlAllSoundsOff");
    mAllNotesOffId = idOf(0, "VST3_CtrlAllNotesOff");
    mMidiChannelId = static_cast<uint32_t>(idOf(0, "MIDI Channel"));
    mFirstKeyboardNoteId[slot] = idOf(slot, "KeyboardNote1");
}

void ProcessDataManager::AdoptMirrorTables() noexcept
{
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        // The old table needs a free place on its way back; until the message thread has
        // collected the previous one, the slot keeps its current table.
        if (mPendingMirrors[slot].load(std::memory_order_acquire) == nullptr ||
            mRetiredMirrors[slot].load(std::memory_order_acquire) != nullptr)
            continue;
        // Exchanged rather than reusing the pointer loaded above: SetUpSlot may have replaced and
        // deleted that table in between.
        MirrorTable* fresh = mPendingMirrors[slot].exchange(nullptr, std::memory_order_acq_rel);
        if (fresh == nullptr)
            continue;
        // The old table is handed back instead of deleted, which keeps the deallocation off this
        // thread. The place was checked to be free, so no earlier table is overwritten and lost.
        mRetiredMirrors[slot].store(mMirrors[slot], std::memory_order_release);
        mMirrors[slot] = fresh;
    }
    // After the swap, so that queued writes land in the new tables.
    TakeMirrorWrites();
}

void ProcessDataManager::CollectRetiredMirrorTables() noexcept
{
    for (auto& retired : mRetiredMirrors)
        delete retired.exchange(nullptr, std::memory_order_acq_rel);
}

// Looks only in the table in use, not in a pending one. The pointer is good until
// AdoptMirrorTables swaps that slot's table, so it must not be kept.
float* ProcessDataManager::MirrorEntry(uint32_t paramId) noexcept
{
    const uint32_t slot = ParamIds::GetSlot(paramId);
    if (slot >= kSlotCount)
        return nullptr;
    auto& mirror = InternalParamIds::IsInternalParam(paramId) ? mMirrors[slot]->mInternal : mMirrors[slot]->mVst;
    const uint32_t index = ParamIds::GetIndex(paramId);
    return index < mirror.size() ? &mirror[index] : nullptr;
}

// Returns -1 for a parameter without an entry. The const_cast is needed only to share MirrorEntry;
// nothing is written through it.
float ProcessDataManager::AudioMirrorValue(uint32_t paramId) const noexcept
{
    const float* entry = const_cast<ProcessDataManager*>(this)->MirrorEntry(paramId);
    return entry != nullptr ? *entry : -1.0f;
}

// Prefers the pending table, which holds the newer snapshot while it waits to be adopted. A value
// passed to SetMirrorValue shows up only once TakeMirrorWrites has applied it.
float ProcessDataManager::GetMirrorValue(uint32_t paramId) const noexcept
{
    const uint32_t slot = ParamIds::GetSlot(paramId);
    if (slot >= kSlotCount)
        return -1.0f;
    const MirrorTable* pending = mPendingMirrors[slot].load(std::memory_order_acquire);
    if (pending == nullptr)
        return AudioMirrorValue(paramId);
    const auto& mirror = InternalParamIds::IsInternalParam(paramId) ? pending->mInternal : pending->mVst;
    const uint32_t index = ParamIds::GetIndex(paramId);
    return index < mirror.size() ? mirror[index] : -1.0f;
}

// Queues the write instead of touching the table, which belongs to the audio side. True means
// accepted, possibly into the backlog; false means no controller, no instrument in the slot or an
// index out of range.
bool ProcessDataManager::SetMirrorValue(uint32_t paramId, float value)
{
    const uint32_t slot = ParamIds::GetSlot(paramId);
    if (mController == nullptr || slot >= kSlotCount)
        return false;
    const InstrumentParamDescProxy& descriptions = mController->GetParamDescriptors();
    if (descriptions.GetInstrumentIndexForSlot(slot) < 0)
        return false;
    const std::size_t count = InternalParamIds::IsInternalParam(paramId) ? descriptions.GetInternalParamCount(slot)
                                                                         : descriptions.GetVstParamCount(slot);
    if (ParamIds::GetIndex(paramId) >= count)
        return false;
    std::lock_guard<std::mutex> lock(mMirrorWriteMutex);
    // Numbered under the same lock that guards pushing, so numbers rise in queue order.
    const MirrorWrite write{mNextMirrorWrite++, paramId, value};
    FlushMirrorBacklog();
    if (mMirrorBacklog.empty() && mMirrorWrites.Push(write))
        return true;
    // Behind the backlog, so that nothing overtakes an older write; an older write of the same
    // parameter is superseded.
    const auto same = std::find_if(mMirrorBacklog.begin(), mMirrorBacklog.end(),
                                   [&](const MirrorWrite& w) { return w.mParamId == paramId; });
    // Keeps at most one backlog entry per parameter, which bounds its size. With writes 5 (A) and
    // 6 (B) waiting, a new write 7 for A leaves 6 (B), 7 (A): the order still rises.
    if (same != mMirrorBacklog.end())
        mMirrorBacklog.erase(same);
    mMirrorBacklog.push_back(write);
    return true;
}

// The caller must hold mMirrorWriteMutex. Moves the oldest writes until the queue is full and
// erases just those; if two of three fit, the third stays at the front for the next attempt.
void ProcessDataManager::FlushMirrorBacklog()
{
    std::size_t moved = 0;
    while (moved < mMirrorBacklog.size() && mMirrorWrites.Push(mMirrorBacklog[moved]))
        ++moved;
    mMirrorBacklog.erase(mMirrorBacklog.begin(), mMirrorBacklog.begin() + static_cast<std::ptrdiff_t>(moved));
}

void ProcessDataManager::TakeMirrorWrites() noexcept
{
    // A write is looked at in place and dropped only once handled, so stopping early leaves it at
    // the head. Stopping holds back the writes of all slots behind it, which preserves their
    // order.
    while (const MirrorWrite* write = mMirrorWrites.Front())
    {
        const uint32_t slot = ParamIds::GetSlot(write->mParamId);
        // A table still waiting to be taken over (its way back is not free yet) would lose what
        // is written into the current one: the writes wait for it.
        if (slot < kSlotCount && mPendingMirrors[slot].load(std::memory_order_acquire) != nullptr)
            break;
        // Writes older than the table, or without an entry in it, are dropped without effect.
        if (slot < kSlotCount && write->mNumber >= mMirrors[slot]->mFirstWrite)
            if (float* entry = MirrorEntry(write->mParamId))
                *entry = write->mValue;
        mMirrorWrites.DropFront();
    }
}

MappingValueArrays ProcessDataManager::MirrorArrays() const noexcept
{
    MappingValueArrays arrays;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        arrays.vst[slot] = mMirrors[slot]->mVst;
        arrays.internal[slot] = mMirrors[slot]->mInternal;
    }
    return arrays;
}

// Returns null without a controller, for an id out of range and for a description without a name.
const ParameterDescriptor* ProcessDataManager::Describe(uint32_t paramId) const noexcept
{
    if (mController == nullptr)
        return nullptr;
    // Checked here, quietly: the description's own look-up logs an id out of range, and this
    // runs on the audio thread.
    const InstrumentParamDescProxy& descriptions = mController->GetParamDescriptors();
    const uint32_t slot = ParamIds::GetSlot(paramId);
    const uint32_t index = ParamIds::GetIndex(paramId);
    const std::size_t count = InternalParamIds::IsInternalParam(paramId) ? descriptions.GetInternalParamCount(slot)
                                                                 : descriptions.GetVstParamCount(slot);
    if (slot >= ParamIds::kSlotCount || index >= count)
        return nullptr;
    const ParameterDescriptor& descriptor = mController->GetParamDescriptors().GetDescriptor(paramId);
    return descriptor.mName.empty() ? nullptr : &descriptor;
}

PlugInHandler* ProcessDataManager::HandlerOf(uint32_t slot, EngineList engines) const noexcept
{
    return slot < engines.size() ? engines[slot].mHandler : nullptr;
}

// Takes a controller edit to its engine: a keyboard note becomes a MIDI packet, a float a
// parameter packet, anything else a data block. True means that it was delivered, queued or needed
// no delivery.
bool ProcessDataManager::PushParamDataFromProcessorNotify(uint32_t paramId, const void* bytes, uint64_t size,
                                                          EngineList engines)
{
    if (!IsSetUp() || mController == nullptr)
    {
        VELMORA_LOG("message", CLog::kError, "you need to call setup first to use the base processor ptr");
        if (mController == nullptr)
            return false;
    }
    InstrumentParamDescProxy& descriptions = mController->GetParamDescriptors();
    uint32_t slot = 0;
    if (!descriptions.GetSlotIdFromParamId(paramId, slot))
    {
        VELMORA_LOG("internal", CLog::kError, "out of range param id ", paramId, " slot ", slot);
        return false;
    }
    const ParameterDescriptor& descriptor = descriptions.GetDescriptor(paramId);
    const std::string& name = descriptor.mName;
    if (name.empty())
    {
        VELMORA_LOG("internal", CLog::kError,
                    "message could not be delivered because descriptor does not exist for param ", paramId);
        return false;
    }
    if (!descriptor.mSendToEngine)
    {
        // Internal ids carry bit 31, so the instrument's keyboard notes read as negative: only
        // -1 means absent.
        const int32_t first = slot < kSlotCount ? mFirstKeyboardNoteId[slot].load(std::memory_order_relaxed) : -1;
        // The lower bound is tested first so that the unsigned subtraction cannot wrap. With the
        // first key at 0x80000010, id 0x8000004C gives 0x3C, note 60.
        if (first != -1 && paramId >= static_cast<uint32_t>(first) && paramId - static_cast<uint32_t>(first) < 128u &&
            bytes != nullptr && size >= sizeof(float))
        {
            float value = 0.0f;
            std::memcpy(&value, bytes, sizeof(float));
            // Truncated, so the result decides between note on and note off: 0.5 gives 63 and a
            // note on, 0.005 gives 0 and a note off. The clamp below turns 1.2, which gives 152,
            // into 127.
            const int velocity = static_cast<int>(value * 127.0f);
            VelmoraMIDIPacket packet{};
            packet.mStatus = velocity > 0 ? 0x90 : 0x80;
            packet.mData1 = static_cast<uint8_t>(paramId - static_cast<uint32_t>(first));
            packet.mData2 = static_cast<uint8_t>(velocity < 0 ? 0 : (velocity > 127 ? 127 : velocity));
            packet.mSampleOffset = 0;
            packet.mLength = 3;
            // Slot 0's keys reach every slot, or none: a note never starts in one part only.
            const bool taken = slot == 0 ? PushToEverySlot(packet) : mQueues->Set(slot).mMidiInputQueue.Push(packet);
            if (!taken)
                VELMORA_LOG("process", CLog::kWarning, "the MIDI input is full: keyboard note ",
                            static_cast<int>(packet.mData1), " dropped");
            return taken;
        }
        VELMORA_LOG("internal", CLog::kInfo, "this message is not handled yet for param ", name);
        return true;
    }
    // Fewer bytes than the default value are let through here; more are accepted only for
    // parameters of variable size.
    if (size > descriptor.mDefaultValue.GetSize() && !descriptor.HasFlag(ParameterDescriptor::kVariableSize))
    {
        VELMORA_LOG("internal", CLog::kError, "message and data size are not coherent for param ", name);
        return false;
    }
    if (slot > 3)
    {
        VELMORA_LOG("process", CLog::kError, "Slot id not defined ", slot);
        return false;
    }
    PlugInHandler* handler = HandlerOf(slot, engines);
    if (descriptor.mDefaultValue.IsFloat())
    {
        // Stays 0 when fewer than four bytes were passed.
        float value = 0.0f;
        if (bytes != nullptr && size >= sizeof(float))
            std::memcpy(&value, bytes, sizeof(float));
        ParameterPacket packet{};
        // The handler turns the value into the engine's own id and value, so the direct call and
        // the queue both use the packet, not the arguments.
        if (handler == nullptr || !handler->CreateParameterPacket(descriptor, value, packet))
        {
            VELMORA_LOG("message", CLog::kError, " CreateParamPacket failed for param ", name);
            return false;
        }
        VELMORA_LOG("parameters", CLog::kInfo, "Controller::pushToProcessQueue (", name, ") ", value);
        // A value queued earlier (the slot was busy) must not be overtaken by this one.
        if (!mController->WasProcessCalled() && mQueues->Set(slot).mParamInputQueue.Empty())
        {
            DirectCall direct(engines, slot);
            // If the word was busy, control falls through to the queue below.
            if (direct.Taken())
                return handler->SetParameter(static_cast<uint32_t>(packet.mId), packet.mValue);
        }
        packet.mSampleOffset = 0;
        VELMORA_LOG("message", CLog::kDebug, " Push on param queue ");
        if (!mQueues->Set(slot).mParamInputQueue.Push(packet))
        {
            VELMORA_LOG("message", CLog::kError, " Push failed in mParamInputQueue for param ", name);
            return false;
        }
        return true;
    }
    VELMORA_LOG("parameters", CLog::kInfo, "Controller::pushToProcessQueue Data (", name, ")");
    if (handler == nullptr || descriptor.mEngineParamIndex < 0)
    {
        VELMORA_LOG("message", CLog::kError, " CreateParamPacket failed for param ", name);
        return false;
    }
    const auto engineIndex = static_cast<uint32_t>(descriptor.mEngineParamIndex);
    // As for floats, blocks already queued go first, so a direct call is tried only on an empty
    // queue.
    if (!mController->WasProcessCalled() && mQueues->Set(slot).mMessageInputQueue.Empty())
    {
        DirectCall direct(engines, slot);
        if (direct.Taken())
        {
            std::int32_t size32 = static_cast<std::int32_t>(size);
            return handler->SetParameterData(engineIndex, bytes, &size32);
        }
    }
    // At least one byte is requested, because malloc(0) may return null and would look like a
    // failure. The copy is needed since the caller's bytes may be gone when the queue is read.
    void* copy = std::malloc(size == 0 ? 1 : size);
    if (copy == nullptr)
        return false;
    if (size > 0)
        std::memcpy(copy, bytes, size);
    VELMORA_LOG("message", CLog::kDebug, " Push on message queue ", name, " : data ");
    // From a successful push on, the copy belongs to the queue; blocks that come back through the
    // release queue are freed in DrainSlot. After a failed push it is freed here.
    if (!mQueues->Set(slot).mMessageInputQueue.Push(DataPacket{descriptor.mEngineParamIndex, size, copy}))
    {
        VELMORA_LOG("message", CLog::kError, " Push failed in mMessageInputQueue for param ", name);
        std::free(copy);
        return false;
    }
    return true;
}

void ProcessDataManager::ReportAudioThreadEvents()
{
    // Names are looked up only now, at reporting time; a parameter without a description is
    // reported by its number.
    mAudioEvents.ReportRecorded([this](uint32_t paramId) {
        const ParameterDescriptor* descriptor = Describe(paramId);
        return descriptor != nullptr ? descriptor->mName : std::to_string(paramId);
    });
}

void ProcessDataManager::timerCallback()
{
    const bool setUp = IsSetUp();
    if (!setUp)
        VELMORA_LOG("message", CLog::kError, "you need to call setup first");
    VELMORA_LOG("message", CLog::kDebug, "run ProcessDataManager::timerCallback");
    ReportAudioThreadEvents();
    if (mController == nullptr)
        return;
    // Done on each tick too, so a retired place is freed without waiting for another SetUpSlot,
    // and a pending table can be adopted.
    CollectRetiredMirrorTables();
    {
        std::lock_guard<std::mutex> lock(mMirrorWriteMutex);
        // Retried here because the last write in the backlog might not be followed by another
        // SetMirrorValue call that would push it.
        FlushMirrorBacklog();
    }
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        // Caught per slot, so a failing edit in one slot does not keep the others from being
        // drained. The overflow count is then left as it is, since the reset comes after a
        // complete drain.
        try
        {
            DrainSlot(slot);
            mOutputOverflow[slot].store(0, std::memory_order_release);
        }
        catch (...)
        {
            VELMORA_LOG("message", CLog::kError, "ProcessDataManager::timerCallback working quit unexpectedly");
        }
    }
    // Comes after the drain, so the controller has seen this tick's engine output first.
    if (setUp)
        mController->ServiceEngineSlots();
}

void ProcessDataManager::DrainSlot(uint32_t slot)
{
    ProcessDataQueues::QueueSet& set = mQueues->Set(slot);
    const bool setUp = IsSetUp();
    DataPacket data{};
    // The limit is tested before Pop; the other way round, a block would be taken off the queue
    // and leaked when the limit is reached.
    for (int i = 0; i < kMaxReleasesPerTick && set.mDataReleaseQueue.Pop(data); ++i)
        std::free(const_cast<void*>(data.mData));

    OutputMessage message;
    for (int n = 0;; ++n)
    {
        // Tested before popping, so no message is taken and then left unreleased.
        if (n == kMaxMessagesPerTick)
        {
            // The rest waits for the next tick.
            if (set.mMessageOutputQueue.Size() > 0)
                CLog::GetInstance()->LogAssertFailure("message", "nb_messages_max >= 0", __FILE__, __LINE__,
                                                      "too many messages pushed on mMessageOutputQueue by audioengine");
            break;
        }
        if (!set.mMessageOutputQueue.Pop(message))
            break;
        if (!setUp)
        {
            set.mMessageOutputQueue.Release(message);
            break;
        }
        // Released whatever performEdit does, so a refused value never holds the pool.
        ParamValue value;
        value.SetData(message.mData, message.mSize);
        try
        {
            mController->performEdit(ChangeSource::kEngine, static_cast<uint32_t>(message.mParamId), value);
        }
        catch (...)
        {
            // Released before rethrowing, as the exception leaves the loop. The slot's remaining
            // messages and values wait for the next tick.
            set.mMessageOutputQueue.Release(message);
            throw;
        }
        set.mMessageOutputQueue.Release(message);
    }

    ParameterPacket packet{};
    // Values follow the messages, and the limit again comes before Pop so that none is lost when
    // it is reached.
    for (int i = 0; i < kMaxValuesPerTick && set.mParamOutputQueue.Pop(packet); ++i)
    {
        if (!setUp)
            break;
        mController->performEdit(ChangeSource::kEngine, static_cast<uint32_t>(packet.mId),
                                 ParamValue::FromFloat(packet.mValue));
    }
}
}
