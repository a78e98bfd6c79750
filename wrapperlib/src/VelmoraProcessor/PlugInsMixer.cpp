/*
 * Renders a host audio block through slot 0 and the part slots feeding it, where a slot can hold a
 * second engine while a switch between two engines runs. Process handles timers, block length and
 * transport, then RenderSlots locks engines into four rows: rows 1 and 2 for the parts, rows 0 and
 * 3 for slot 0's first and second engine. The parts are set up, rendered and faded before slot 0's
 * output is finished, because they reach it as inputs or as sums. The audio thread and the
 * controller share one atomic state word per engine place, moved from idle to rendering or locked
 * by compare-exchange, plus a waiting flag that lets the controller go first.
 */
#include "wrapperlib/src/VelmoraProcessor/PlugInsMixer.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"
#include "wrapperlib/src/Controller/IProcessDataController.h"
#include "wrapperlib/src/VelmoraProcessor/HostBlockRuns.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"

#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace Velmora::WrapperLib
{
using Processor::VelmoraMIDIPacket;
using Processor::VelmoraProcessData;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr int32_t kNormal = SlotSwitchState::kNormal;
constexpr int32_t kSwitching = SlotSwitchState::kSwitching;
constexpr int32_t kCrossing = SlotSwitchState::kCrossing;
constexpr uint32_t kMaxMidiPerBlock = ProcessDataQueues::kMidiInputListSize;
// Queue set of the engine a slot is releasing while it crosses: the spare set for slot 0, else
// the set of the other part slot, which does not render meanwhile.
constexpr uint32_t ReleasingQueueSet(uint32_t slot) { return slot == 0 ? 3 : 3 - slot; }

// Where a pair of slot 0's inputs comes from.
enum Source : uint8_t
{
    // kPart0 is the buffer row 1 renders into and kPart1 the one row 2 renders into. Which slot
    // fills them changes while a part slot crosses.
    kPart0,
    kPart1,
    kSilent,
};
// How a slot's state is matched by a routing row.
enum Match : int8_t
{
    kAny = -1,
    kIs0 = 0,
    kIs1 = 1,
    kIs2 = 2,
    kNot2 = 3,
};
bool Matches(Match m, int32_t state)
{
    // kIs0 to kIs2 compare plain numbers, so the routing table depends on the numeric values of
    // the slot states.
    return m == kAny || (m == kNot2 ? state != kCrossing : state == static_cast<int32_t>(m));
}

// The input pairs of slot 0's two rows while a switch runs and some slot crosses: the engine that
// stays takes the parts that stay, the releasing one the parts that go. First matching row wins.
struct CrossingRoute
{
    Match mState0;
    Match mState1;
    Match mState2;
    // The first entry feeds inputs 0 and 1, the second inputs 2 and 3, so a crossing slot 2 keeps
    // its place on the second pair.
    std::array<Source, 2> mRow0;
    std::array<Source, 2> mRow3;
};
// Example: slots 0 and 1 both cross. Row 1 then renders slot 1's second engine into part buffer 0
// and row 2 its first into buffer 1, so row 0 takes kPart1 and row 3 takes kPart0. The entries
// must stay in step with the row assignment in RenderSlots and with MergePartBuffers.
constexpr CrossingRoute kCrossingRoutes[] = {
    {.mState0 = kIs2, .mState1 = kIs2, .mState2 = kAny, .mRow0 = {kPart1, kSilent}, .mRow3 = {kPart0, kSilent}},
    {.mState0 = kIs2, .mState1 = kNot2, .mState2 = kIs2, .mRow0 = {kSilent, kPart0}, .mRow3 = {kSilent, kPart1}},
    {.mState0 = kIs2, .mState1 = kIs1, .mState2 = kNot2, .mRow0 = {kSilent, kPart1}, .mRow3 = {kPart0, kSilent}},
    {.mState0 = kIs2, .mState1 = kIs0, .mState2 = kNot2, .mRow0 = {kPart0, kSilent}, .mRow3 = {kSilent, kPart1}},
    {.mState0 = kNot2, .mState1 = kIs2, .mState2 = kAny, .mRow0 = {kPart0, kSilent}, .mRow3 = {kPart0, kSilent}},
    {.mState0 = kNot2, .mState1 = kNot2, .mState2 = kIs2, .mRow0 = {kSilent, kPart1}, .mRow3 = {kSilent, kPart1}},
};
static_assert(std::size(kCrossingRoutes) == 6);

// Block helpers: plain loops over whole frames that the compiler turns into four-wide code.
void ClearChannel(float* __restrict out, int32_t frames) noexcept
{
    std::fill(out, out + frames, 0.0f);
}
// The two buffers must not overlap, as __restrict promises the compiler.
void AddChannel(float* __restrict out, const float* __restrict in, int32_t frames) noexcept
{
    for (int32_t i = 0; i < frames; ++i)
        out[i] += in[i];
}
void FadeChannel(float* __restrict out, float gain, float step, int32_t frames) noexcept
{
    // The clamp keeps the tail silent when the fade ends inside the block: gain 0.02 with step
    // 0.01 gives 0.02, 0.01, 0, then 0 again instead of negative gains. The slot's stored gain is
    // not advanced here.
    for (int32_t i = 0; i < frames; ++i)
        out[i] *= std::clamp(gain - static_cast<float>(i) * step, 0.0f, 1.0f);
}

// The host's output bus 0 channels (at most two), or none.
int32_t HostChannels(const ProcessData& host, float** (&channels)) noexcept
{
    channels = nullptr;
    if (host.numOutputs <= 0 || host.outputs == nullptr || host.outputs[0].channelBuffers32 == nullptr)
        return 0;
    channels = host.outputs[0].channelBuffers32;
    return std::clamp<int32_t>(host.outputs[0].numChannels, 0, 2);
}

void SilenceHost(ProcessData& host, int32_t frames) noexcept
{
    if (frames <= 0 || host.numOutputs <= 0 || host.outputs == nullptr)
        return;
    for (int32_t bus = 0; bus < host.numOutputs; ++bus)
    {
        AudioBusBuffers& buffers = host.outputs[bus];
        if (buffers.channelBuffers32 == nullptr)
            continue;
        for (int32_t c = 0; c < buffers.numChannels; ++c)
            if (buffers.channelBuffers32[c] != nullptr)
                ClearChannel(buffers.channelBuffers32[c], frames);
        // Sets one bit per channel: two channels give (1 << 2) - 1 = 3. Shifting a 64-bit value by
        // 64 is undefined, so 64 or more channels take the all-ones value instead.
        buffers.silenceFlags = buffers.numChannels >= 64 ? ~uint64(0) : ((uint64(1) << buffers.numChannels) - 1);
    }
}

std::vector<std::string> ProbeNames()
{
    // Names go by position. RenderRow adds the slot number to the first probe of a group, so the
    // three slot names of a group must stay adjacent and in slot order.
    return {"process", "slot0",      "slot1",      "slot2",       "slot0'",      "slot1'",      "slot2'",
            "audio wait", "callback", "slot1 wait", "slot2 wait", "slot1 sleep", "slot2 sleep"};
}
}

// The worker gets one fixed job, rendering kWorkerRow; which engine that means is decided per
// block by what RenderSlots puts in the row.
PlugInsMixer::PlugInsMixer(PlugInsManager& manager, ProcessDataManager& data)
    : mManager(manager),
      mData(data),
      mSilence(new float[kMaxHostFrames]()),
      mProbes(PerfLogger::CreateMeasureGroup(ProbeNames())),
      mHostBlockRuns(std::make_unique<HostBlockRuns>()),
      mWorker([this] { RenderRow(kWorkerRow); })
{
    // Each channel holds kMaxHostFrames samples, which is why Process turns down longer blocks
    // before anything is rendered.
    for (Stereo& buffer : mPartBuffers)
        for (auto& channel : buffer)
            channel.reset(new float[kMaxHostFrames]());
    for (Row& row : mRows)
    {
        row.mRecord = Processor::MakeProcessData();
        // SetUpTimeInfo starts from the values of the previous block, so a host that never sends a
        // process context leaves the transport stopped as set here.
        row.mRecord.mTimeInfo.mPlaying = 0;
        row.mRecord.mTimeInfoV1.mPlaying = 0;
    }
}

PlugInsMixer::~PlugInsMixer()
{
    // The worker's callback uses the rows and probes of this object, so it has to end before the
    // members are destroyed.
    mWorker.Stop();
}

uint32_t PlugInsMixer::SlotCount() const noexcept
{
    // The manager's count is capped so that loops over slots stay within kMaxSlots.
    return static_cast<uint32_t>(std::min<std::size_t>(mManager.GetSlotCount(), PlugInsManager::kMaxSlots));
}

// The rate and block size go to the manager before the slots are set up. Rebufferizers are reset
// in a second pass, once the records of both lists have been through set-up.
void PlugInsMixer::SetupProcessing(float sampleRate, std::optional<uint32_t> hostBlockSize)
{
    CLog::GetInstance()->Log("init", CLog::kNotice, "PlugInsMixer : set sample rate to ", sampleRate);
    mSampleRate = sampleRate;
    mManager.SetSampleRate(sampleRate);
    mManager.SetHostBlockSize(hostBlockSize);
    for (auto* list : {&mManager.GetPluginSlots(), &mManager.GetSecondPluginSlots()})
        for (PlugInsManager::Plugin& record : *list)
            mManager.SetUpPluginSlot(record);
    for (auto* list : {&mManager.GetPluginSlots(), &mManager.GetSecondPluginSlots()})
        for (PlugInsManager::Plugin& record : *list)
            if (record.mHandler != nullptr)
                record.mHandler->ResetRebufferizer();
    mProbes->SetColumnName(kProbeProcess, "process@" + std::to_string(static_cast<int>(sampleRate)));
    // The service period is 30 ms in frames, about 1440 at 48000 Hz. Process counts frames against
    // it to decide when engine states are captured.
    mServicePeriod = static_cast<int32_t>(sampleRate * 0.03f);
    mServiceCounter = 0;
}

// There is a thread for kWorkerRow alone; other rows are refused. The result tells whether the
// worker really runs after the start.
bool PlugInsMixer::StartSlotThread(uint32_t row)
{
    if (row != kWorkerRow)
        return false;
    mWorker.Start();
    return mWorker.IsRunning();
}

// True means the row has a thread and a stop was requested, also when the worker was not running
// before.
bool PlugInsMixer::StopSlotThread(uint32_t row)
{
    if (row != kWorkerRow)
        return false;
    mWorker.Stop();
    return true;
}

bool PlugInsMixer::IsSlotThreadRunning(uint32_t row) const noexcept
{
    return row == kWorkerRow && mWorker.IsRunning();
}

// Acts on changes of the flag; repeating the current state starts and stops nothing. When
// switching off, the worker is stopped before the state words are cleared, so it cannot still be
// rendering an engine whose slot is given back.
void PlugInsMixer::SetActive(bool active)
{
    const bool wasActive = mActive.load(std::memory_order_acquire);
    const uint32_t slots = SlotCount();
    if (slots > 1)
    {
        if (active && !wasActive)
        {
            const Row& row = mRows[kWorkerRow];
            // An inactive row has no current slot, so the row number stands in for it: outside a
            // crossing, the worker row renders the slot of the same number.
            const uint32_t slot = row.mActive ? row.mSlot : kWorkerRow;
            const auto initialised = [](const PlugInsManager::Plugin& p) {
                return p.mHandler != nullptr && p.mHandler->IsInitialized();
            };
            if (slot < slots &&
                (initialised(mManager.GetPluginSlots()[slot]) || initialised(mManager.GetSecondPluginSlots()[slot])))
                mWorker.Start();
        }
        else if (!active && wasActive)
        {
            mWorker.Stop();
            for (uint32_t slot = 1; slot < slots; ++slot)
            {
                int32_t rendering = PlugInsManager::kSlotRendering;
                // The exchange succeeds on a rendering mark alone. The loop starts at 1 because
                // slot 0 is handled further down, also when it is the sole slot.
                mManager.GetSlotState(slot).compare_exchange_strong(rendering, PlugInsManager::kSlotIdle);
            }
            // Only a rendering mark left behind is cleared: a controller's lock stays its own.
            for (uint32_t slot = 0; slot < slots; ++slot)
            {
                int32_t rendering = PlugInsManager::kSlotRendering;
                mManager.GetSecondSlotState(slot).compare_exchange_strong(rendering, PlugInsManager::kSlotIdle);
            }
            for (uint32_t r = 1; r < kRowCount; ++r)
                mRows[r].mActive = false;
        }
    }
    if (!active && wasActive)
    {
        // An active row 0 means the mixer itself still holds slot 0's word, so a plain store gives
        // it back.
        if (mRows[0].mActive)
        {
            mManager.GetSlotState(0).store(PlugInsManager::kSlotIdle);
            mRows[0].mActive = false;
        }
        // Zero makes the next Process with a non-empty block set the probe periods again.
        mLastFrames = 0;
        mProbes->StopTimer(kProbeCallback);
    }
    mActive.store(active, std::memory_order_release);
}

// The controller's side of the slot lock, for the first engine's word. Locking blocks in 1 ms
// sleeps until the audio thread has let go, so it does not belong on the audio thread. Unlocking
// stores idle without checking who holds the word, so it must follow a lock by the same caller.
void PlugInsMixer::LockSlotProcessing(bool lock, uint32_t slot)
{
    if (slot >= PlugInsManager::kMaxSlots)
    {
        CLog::GetInstance()->Log("process", CLog::kError, "invalid processor slot id");
        return;
    }
    std::atomic<int32_t>& word = mManager.GetSlotState(slot);
    const bool active = mActive.load(std::memory_order_acquire);
    const auto initialised = [](const PlugInsManager::Plugin& p) {
        return p.mHandler != nullptr && p.mHandler->IsInitialized();
    };
    if (!lock)
    {
        if (active)
        {
            if (slot >= mManager.GetSlotCount())
            {
                CLog::GetInstance()->Log("process", CLog::kError, "invalid processor slot id");
            }
            else
            {
                const bool first = initialised(mManager.GetPluginSlots()[slot]);
                const bool second = initialised(mManager.GetSecondPluginSlots()[slot]);
                // Row 2 has work if slot 2 holds an engine, or if slot 1 holds two, since a
                // crossing slot 1 takes both part rows. The worker is started before the slot is
                // opened, so that the next block can claim it.
                if (!mWorker.IsRunning() && ((slot == 2 && (first || second)) || (slot == 1 && first && second)))
                    mWorker.Start();
            }
        }
        word.store(PlugInsManager::kSlotIdle, std::memory_order_release);
        return;
    }

    std::atomic<uint8_t>& waiting = mManager.GetSlotWaiting(slot);
    // Raised before the first attempt: TryLock and ProbeLock back off when they see it, so a
    // steady stream of blocks cannot keep the controller out.
    waiting.store(1, std::memory_order_release);
    for (;;)
    {
        // A failed exchange overwrites the expected value with the one it found, so it is set
        // afresh on each pass.
        int32_t idle = PlugInsManager::kSlotIdle;
        if (word.compare_exchange_strong(idle, PlugInsManager::kSlotLocked, std::memory_order_acq_rel))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The flag can drop now, as the locked word itself keeps the audio thread out.
    waiting.store(0, std::memory_order_release);
    if (active && slot == 2)
    {
        const bool second = slot < mManager.GetSlotCount() && initialised(mManager.GetSecondPluginSlots()[slot]);
        // With a second engine in slot 2 the worker stays, because that engine has its own state
        // word and can go on rendering.
        if (!second)
            mWorker.Stop();
    }
}

// Tells whether a part slot is occupied, which is wider than holding an engine: a state word that
// is not idle or a waiting controller counts too. Slot 0 and slots beyond the count give false.
bool PlugInsMixer::PartSlotInUse(uint32_t slot)
{
    if (slot == 0 || slot >= SlotCount())
        return false;
    const auto& first = mManager.GetPluginSlots();
    const auto& second = mManager.GetSecondPluginSlots();
    if (first[slot].mHandler != nullptr || second[slot].mHandler != nullptr)
        return true;
    if (mManager.GetSlotState(slot).load() != PlugInsManager::kSlotIdle ||
        mManager.GetSecondSlotState(slot).load() != PlugInsManager::kSlotIdle ||
        mManager.GetSlotWaiting(slot).load() != 0 || mManager.GetSecondSlotWaiting(slot).load() != 0)
        return true;
    // The other part slot: 3 - 1 = 2 and 3 - 2 = 1. If it holds two engines, its crossing needs
    // both part rows, so this slot counts as in use even when empty.
    const uint32_t other = 3 - slot;
    return other < SlotCount() && first[other].mHandler != nullptr && second[other].mHandler != nullptr;
}

void PlugInsMixer::RefreshEngineList(uint32_t slots) noexcept
{
    // A slot's engine enters the list only once this block holds the slot: the controller may
    // change the records of the others meanwhile.
    for (uint32_t slot = 0; slot < mEngines.size(); ++slot)
        mEngines[slot] = {nullptr, -1, slot < slots ? &mManager.GetSlotState(slot) : nullptr};
}

// Call with the slot's word held. The entry is a raw pointer into the record, and Release or
// ProcessParametersOnly removes it before the word is given back.
void PlugInsMixer::ListEngine(uint32_t slot) noexcept
{
    const PlugInsManager::Plugin& record = mManager.GetPluginSlots()[slot];
    mEngines[slot].mHandler = record.mHandler.get();
    mEngines[slot].mProcessorId = record.mProcessorId;
}

// Points into mEngines, which fills up as rows are locked: while row 0 is set up, the part slots
// of this block are not listed yet.
ProcessDataManager::EngineList PlugInsMixer::Engines(uint32_t slots) const noexcept
{
    return {mEngines.data(), slots};
}

// Claims an engine for a row without ever waiting. On success the row owns the word until Release;
// on failure the row is inactive and holds no word, so Release has nothing to give back.
bool PlugInsMixer::TryLock(uint32_t slot, bool second, uint32_t r) noexcept
{
    Row& row = mRows[r];
    row.mActive = false;
    row.mLockWord = nullptr;
    if (slot >= PlugInsManager::kMaxSlots)
        return false;
    std::atomic<uint8_t>& waiting = second ? mManager.GetSecondSlotWaiting(slot) : mManager.GetSlotWaiting(slot);
    std::atomic<int32_t>& word = second ? mManager.GetSecondSlotState(slot) : mManager.GetSlotState(slot);
    if (waiting.load(std::memory_order_acquire) != 0)
        return false;
    int32_t idle = PlugInsManager::kSlotIdle;
    if (!word.compare_exchange_strong(idle, PlugInsManager::kSlotRendering, std::memory_order_acq_rel))
        return false;
    row.mHandler = nullptr;
    // A slot beyond the manager's count leaves the handler null, so the check below gives the word
    // back and reports failure.
    if (slot >= mManager.GetSlotCount())
        mData.GetAudioEvents().Record(AudioThreadEvents::kInvalidSlot);
    else
        row.mHandler = (second ? mManager.GetSecondPluginSlots() : mManager.GetPluginSlots())[slot].mHandler.get();
    row.mSlot = slot;
    row.mSecond = second;
    if (row.mHandler == nullptr || !row.mHandler->IsInitialized())
    {
        // The word was already claimed, so an empty or uninitialised place must be freed at once
        // or the controller would wait for it forever.
        word.store(PlugInsManager::kSlotIdle, std::memory_order_release);
        return false;
    }
    row.mLockWord = &word;
    row.mActive = true;
    // The engine list has one entry per slot, and it belongs to the first engine.
    if (!second)
        ListEngine(slot);
    return true;
}

// Takes the word and gives it straight back, to learn whether the slot could be had now. It fails
// on a word this block already holds, and unlike TryLock it does not look at the engine.
bool PlugInsMixer::ProbeLock(uint32_t slot, bool second) noexcept
{
    std::atomic<int32_t>& word = second ? mManager.GetSecondSlotState(slot) : mManager.GetSlotState(slot);
    std::atomic<uint8_t>& waiting = second ? mManager.GetSecondSlotWaiting(slot) : mManager.GetSlotWaiting(slot);
    if (waiting.load(std::memory_order_acquire) != 0)
        return false;
    int32_t idle = PlugInsManager::kSlotIdle;
    if (!word.compare_exchange_strong(idle, PlugInsManager::kSlotRendering, std::memory_order_acq_rel))
        return false;
    word.store(PlugInsManager::kSlotIdle, std::memory_order_release);
    return true;
}

void PlugInsMixer::Release(Row& row) noexcept
{
    // The list entry goes before the word is freed, because the controller may replace the engine
    // as soon as the slot is idle. The pointer to the state word is kept.
    if (row.mLockWord != nullptr && !row.mSecond && row.mSlot < mEngines.size())
        mEngines[row.mSlot] = {nullptr, -1, mEngines[row.mSlot].mState};
    // Rows without a lock word are just marked inactive, so releasing a row twice does no harm.
    if (row.mLockWord != nullptr)
        row.mLockWord->store(PlugInsManager::kSlotIdle, std::memory_order_release);
    row.mLockWord = nullptr;
    row.mActive = false;
}

// Audio thread entry for one block. A false result means nothing was rendered; except for a
// negative frame count, the host's outputs have then been silenced.
bool PlugInsMixer::Process(ProcessData& host, SlotSwitchState& s) noexcept
{
    const int32_t frames = host.numSamples;
    if (frames != mLastFrames && mSampleRate > 0.0f)
    {
        mLastFrames = frames;
        const int64_t periodNs =
            static_cast<int64_t>(static_cast<double>(frames) * 1000000.0 / static_cast<double>(mSampleRate)) * 1000;
        for (int probe = kProbeProcess; probe <= kProbeAudioWait; ++probe)
            mProbes->SetPeriod(probe, periodNs);
    }
    // Stopped and restarted at the top of each call, so this probe measures the time from one
    // callback to the next rather than the work inside.
    mProbes->StopTimer(kProbeCallback);
    mProbes->StartTimer(kProbeCallback);
    const uint64_t startTicks = mProbes->ReadTicks();
    mProbes->StartTimer(kProbeProcess);

    if (frames > kMaxHostFrames)
    {
        // The shell cuts longer host blocks into runs; a caller that does not is heard as silence.
        mData.GetAudioEvents().Record(AudioThreadEvents::kBlockTooLong, frames);
        SilenceHost(host, frames);
        return false;
    }
    if (frames < 0)
        return false;

    const bool offline = host.processMode == kOffline;
    if (host.processContext != nullptr)
    {
        IProcessDataController* controller = mData.GetController();
        if (auto* midi = controller != nullptr ? controller->GetMidiAssignmentManager() : nullptr)
            midi->UpdateTransportOnAudioThread((host.processContext->state & ProcessContext::kPlaying) != 0, offline);
    }

    if (!offline && mServicePeriod > 0)
    {
        mServiceCounter += frames;
        // With a period of 1440 and blocks of 512, the third block brings the counter to 1536:
        // every slot becomes due and 96 frames carry over. The loop handles blocks longer than a
        // period, which still raise the flags once.
        if (mServiceCounter > mServicePeriod)
        {
            mServiceDue.fill(true);
            while (mServiceCounter > mServicePeriod)
                mServiceCounter -= mServicePeriod;
        }
    }

    const bool rendered = RenderSlots(host, s, frames);
    if (!rendered)
        SilenceHost(host, frames);

    mProbes->StopTimer(kProbeProcess);
    MeasureLoad(startTicks, frames);
    return rendered;
}

// A load of 1.0 means rendering took as long as the block lasts. For 480 frames at 48000 Hz, 5 ms
// of work gives 5000000 * 48000 * 1e-9 / 480 = 0.5, of which a tenth enters the running average.
void PlugInsMixer::MeasureLoad(uint64_t startTicks, int32_t frames) noexcept
{
    if (frames <= 0)
        return;
    const uint64_t now = mProbes->ReadTicks();
    // If the tick counter reads no later than at the start, the elapsed time is zero instead of a
    // huge unsigned difference.
    const int64_t elapsedNs = mProbes->TicksToNs(now > startTicks ? now - startTicks : 0);
    const float load = static_cast<float>(static_cast<double>(elapsedNs) * mSampleRate * 1e-9 / frames);
    const float smoothed = 0.1f * load + 0.9f * mSmoothedLoad.load(std::memory_order_relaxed);
    mSmoothedLoad.store(smoothed, std::memory_order_relaxed);
    mFramesSinceReport += static_cast<float>(frames);
    // Reports about twice per second of audio, counted in frames. An id of -1 means no parameter
    // is assigned, and nothing is sent.
    if (mFramesSinceReport >= mSampleRate * 0.5f)
    {
        mFramesSinceReport = 0.0f;
        const int32_t id = mCpuParamId.load(std::memory_order_relaxed);
        if (id != -1)
            mData.GetQueues().AddParameterPacketOnOutputQueue(Processor::ParameterPacket{id, 0, smoothed}, 0);
    }
}

// Locks and sets up the rows, renders them in dependency order and releases them. It gives false
// when slot 0 has no engine to play, since the parts are heard through slot 0.
bool PlugInsMixer::RenderSlots(ProcessData& host, SlotSwitchState& s, int32_t frames) noexcept
{
    const uint32_t slots = SlotCount();
    RefreshEngineList(slots);
    mData.DropUnheardMidi(std::min<uint32_t>(slots, ProcessDataManager::kSlotCount));
    // A part row that cannot be locked leaves its buffer untouched, so the clearing here makes it
    // silence instead of the previous block.
    for (uint32_t part = 0; part + 1 < slots && part < kPartBufferCount; ++part)
        for (auto& channel : mPartBuffers[part])
            ClearChannel(channel.get(), frames);

    Row& row0 = mRows[0];
    Row& row3 = mRows[3];
    // Every return below goes through this, so no engine stays marked as rendering after the
    // block.
    const auto finish = [&](bool result) {
        for (Row& row : mRows)
            Release(row);
        return result;
    };

    if (s.mState[0] == kSwitching)
    {
        row0.mActive = false;
        // While slot 0 is switching, its second engine still plays in row 3 and the first is
        // merely probed. SetUpRow reads the answer to decide whether the second engine's MIDI may
        // be held back yet.
        s.mTaken[0] = ProbeLock(0, false);
    }
    else
    {
        s.mTaken[0] = TryLock(0, false, 0);
        if (s.mTaken[0])
            SetUpRow(0, host, s, frames, slots);
    }
    if (s.mState[0] != kNormal && TryLock(0, true, 3))
        SetUpRow(3, host, s, frames, slots);

    if (s.mState[0] == kNormal && !row0.mActive)
        return finish(false);
    if (row0.mActive && s.mState[0] == kSwitching)
        Release(row0);
    if (!row0.mActive && !row3.mActive)
        return finish(false);

    if (slots > 1)
    {
        if (s.mState[1] == kCrossing)
        {
            // A crossing slot 1 takes both part rows, so slot 2 is not rendered meanwhile. Row 2
            // is set up first because the releasing engine in row 1 copies its note ends from row
            // 2's finished MIDI list.
            mRows[1].mSlot = 1;
            mRows[1].mSecond = true;
            mRows[2].mSlot = 1;
            mRows[2].mSecond = false;
            SetUpPartRow(2, host, s, frames, slots);
            SetUpPartRow(1, host, s, frames, slots);
        }
        else
        {
            if (s.mState[2] == kCrossing)
            {
                // The mirror case for slot 2: the first engine sits in row 1, so the usual set-up
                // order already puts the partner before the releasing row.
                mRows[1].mSlot = 2;
                mRows[1].mSecond = false;
                mRows[2].mSlot = 2;
                mRows[2].mSecond = true;
            }
            else
            {
                mRows[1].mSlot = 1;
                mRows[1].mSecond = s.mState[1] != kNormal;
                mRows[2].mSlot = 2;
                mRows[2].mSecond = s.mState[2] != kNormal;
            }
            SetUpPartRow(1, host, s, frames, slots);
            SetUpPartRow(2, host, s, frames, slots);
        }
    }

    // Row 2 starts on the worker before row 1 renders, so that the parts render side by side; a
    // slot 0 engine that does not take the parts as inputs renders meanwhile too.
    const bool multiCore = s.mMultiCore && mRows[1].mActive && mRows[2].mActive;
    // A failed claim is no error: row 2 is then rendered on this thread further down.
    const bool onWorker = multiCore && mWorker.TryClaim();
    if (onWorker)
        mWorker.Wake();
    if (mRows[1].mActive)
    {
        RenderRow(1);
        // Finishing stays on this thread for row 2 as well; the worker does nothing but render.
        FinishRow(1, host, s, frames);
    }
    // Rendering slot 0 early works only if its engine does not read the part buffers. Its parts
    // are then added in FinishRow, after they are complete.
    const bool row0Early = onWorker && row0.mActive && !row0.mTakesParts;
    if (row0Early)
        RenderRow(0);
    if (mRows[2].mActive)
    {
        if (onWorker)
        {
            mProbes->StartTimer(kProbeAudioWait);
            // Row 2's output may be read only after this returns; fading and merging come next.
            mWorker.Finish();
            mProbes->StopTimer(kProbeAudioWait);
        }
        else
        {
            RenderRow(2);
        }
        FinishRow(2, host, s, frames);
    }

    // Runs when both part rows are finished and faded, and before slot 0 reads the buffers.
    MergePartBuffers(s, frames);

    if (row0.mActive)
    {
        if (!row0Early)
            RenderRow(0);
        FinishRow(0, host, s, frames);
    }
    if (row3.mActive)
    {
        RenderRow(3);
        FinishRow(3, host, s, frames);
        // A crossing row 3 rendered into part buffer 2 so as not to overwrite row 0's output, and
        // is mixed in here. In the switching state it was not redirected, so there is nothing to
        // add.
        if (s.mState[0] == kCrossing)
            AddIntoHost(host, mPartBuffers[2], frames);
    }

    for (uint32_t r : {0u, 1u, 2u})
    {
        const Row& row = mRows[r];
        // Captures first engines while their slots are still held. The flag is cleared on success
        // alone, so a failed or skipped capture is tried again in the next block.
        if (row.mActive && !row.mSecond && row.mSlot < mServiceDue.size() && mServiceDue[row.mSlot])
            if (mManager.CaptureSlotEngineState(row.mSlot))
                mServiceDue[row.mSlot] = false;
    }

    // The change to crossing waits for the end of the block, because row assignment, routing and
    // merging must see the same states throughout. Slots in the switching state move on together.
    if (s.mPromote)
    {
        for (int32_t& state : s.mState)
            if (state == kSwitching)
                state = kCrossing;
        s.mPromote = false;
    }
    return finish(true);
}

void PlugInsMixer::SetUpPartRow(uint32_t r, ProcessData& host, SlotSwitchState& s, int32_t frames,
                                uint32_t slots) noexcept
{
    Row& row = mRows[r];
    const uint32_t slot = row.mSlot;
    // With two slots, row 2 points at slot 2, which does not exist, and stays idle.
    if (slot >= slots)
    {
        row.mActive = false;
        return;
    }
    if (!row.mSecond)
    {
        s.mTaken[slot] = TryLock(slot, false, r);
        if (s.mTaken[slot])
            SetUpRow(r, host, s, frames, slots);
        return;
    }
    // In a crossing the partner row has already locked the first engine, so a rendering mark
    // counts as taken; ProbeLock would fail on it.
    s.mTaken[slot] = mManager.GetSlotState(slot).load(std::memory_order_acquire) == PlugInsManager::kSlotRendering ||
                     ProbeLock(slot, false);
    if (TryLock(slot, true, r))
    {
        SetUpRow(r, host, s, frames, slots);
    }
    else
    {
        // Without its second engine the crossing is over.
        s.mDirection[slot] = SlotSwitchState::kFadeFirstStep;
        // A gain of zero makes FinishRow clear the output of this slot's second engine instead of
        // fading it.
        s.mGain[slot] = 0.0f;
    }
}

// Starts from the values of the previous block, so without a process context the tempo, rate and
// playing state stay as they were. Engines of version 3 and up keep their own time record; the V1
// record is written for all versions.
void PlugInsMixer::SetUpTimeInfo(Row& row, const ProcessData& host, int32_t generation) noexcept
{
    VelmoraProcessData& record = row.mRecord;
    const bool offline = host.processMode == kOffline;
    Processor::TimeInfo time = generation >= 3 ? record.mTimeInfo : record.mTimeInfoV1;
    time.mOffline = offline ? 1 : 0;
    if (host.processContext != nullptr)
    {
        const ProcessContext& context = *host.processContext;
        // A host that reports no rate keeps the one set up for processing.
        const double rate = context.sampleRate > 0.0 ? context.sampleRate : static_cast<double>(mSampleRate);
        const bool playing = (context.state & ProcessContext::kPlaying) != 0;
        const bool tempoValid = (context.state & ProcessContext::kTempoValid) != 0;
        const bool musicValid = (context.state & ProcessContext::kProjectTimeMusicValid) != 0;
        // A host that gives no valid tempo is treated as running at 120.
        const double tempo = tempoValid ? context.tempo : 120.0;
        time.mSampleRate = static_cast<float>(rate);
        time.mTempo = static_cast<float>(tempo);
        time.mPlaying = playing ? 1 : 0;
        if (generation >= 3)
        {
            if (!playing || (tempoValid && musicValid))
                record.mSongPosition = static_cast<float>(context.projectTimeMusic);
            else
                record.mSongPosition =
                    static_cast<float>(static_cast<double>(context.projectTimeSamples) * (1.0 / 60.0) / rate * tempo);
        }
    }
    if (generation >= 3)
        record.mTimeInfo = time;
    record.mTimeInfoV1 = time;
}

// Needs a row that TryLock has just claimed, as the handler is used without a null check. Fills
// the engine's record, picks the MIDI gate, points outputs and inputs at their buffers, then reads
// from the gate whether this block's notes advance the switch.
void PlugInsMixer::SetUpRow(uint32_t r, ProcessData& host, SlotSwitchState& s, int32_t frames,
                            uint32_t slots) noexcept
{
    Row& row = mRows[r];
    VelmoraProcessData& record = row.mRecord;
    const uint32_t p = row.mSlot;
    const Processor::ProcessorInfo* info = row.mHandler->GetProcessorInfo();
    const int32_t generation = info != nullptr ? info->mVersion : 1;

    record.mOutputs = row.mOutputs.data();
    record.mOutputsNb = 2;
    // Set again for each block, since RouteParts may have changed the number of inputs.
    record.mInputs = row.mInputs.data();
    record.mInputsNb = info != nullptr ? info->mInputsNb : 0;
    if (generation == 4 || generation == 5)
    {
        record.mAuxInputs = row.mAux.data();
        // The version is 1 when there is no info, so info cannot be null in this branch.
        record.mAuxInputsNb = info->mAuxInputsNb;
    }
    else
    {
        record.mAuxInputs = nullptr;
        record.mAuxInputsNb = 0;
    }
    record.mFrames = frames;
    SetUpTimeInfo(row, host, generation);

    // The MIDI gate of a second engine while a switch runs.
    uint32_t gate = ProcessDataManager::kGatePass;
    // A second engine is gated, with one exception: while its slot is switching and the first
    // engine of slot 0 or of its own slot could not be had, MIDI keeps passing. Otherwise notes
    // would be held back with no new engine ready to play them.
    if (row.mSecond && s.mMode != SlotSwitchState::kNoSwitch &&
        !(s.mState[p] == kSwitching && !(s.mTaken[0] && s.mTaken[p])))
    {
        if (s.mMode == SlotSwitchState::kModeFadeOnNote)
            gate = s.mDirection[0] != SlotSwitchState::kNoFade || s.mDirection[p] != SlotSwitchState::kNoFade
                       ? ProcessDataManager::kGateHold
                       : ProcessDataManager::kGateHoldFromFirstNote;
        else if (s.mMode == SlotSwitchState::kModeCrossOnNote)
            gate = s.mState[p] == kSwitching ? ProcessDataManager::kGateHoldFromFirstNote
                                             : ProcessDataManager::kGatePassCrossing;
    }
    // Setting up the MIDI can move the gate on when a first note arrives. The copy lets the code
    // below tell that this happened in this block.
    const uint32_t gateBefore = gate;

    const bool releasing = row.mSecond && s.mState[p] == kCrossing;
    row.mQueueSet = releasing ? ReleasingQueueSet(p) : p;
    if (releasing)
        SetUpReleasingRow(r, host, s);
    else
        mData.SetUpVelmoraProcessData(host, record, p, Engines(slots), row.mHandler, !row.mSecond, gate);

    // Comes after the set-up calls because it replaces the outputs they chose. Row r writes to
    // part buffer r - 1, so a crossing row 3 uses buffer 2.
    if (r == 1 || r == 2 || (r == 3 && s.mState[0] == kCrossing))
    {
        const Stereo& part = mPartBuffers[r - 1];
        row.mOutputs = {part[0].get(), part[1].get()};
        record.mOutputs = row.mOutputs.data();
        record.mOutputsNb = 2;
    }

    row.mSumCount = 0;
    row.mTakesParts = false;
    if (p == 0 && slots >= 2)
        RouteParts(row, r, s, slots);

    // What the block's MIDI did to the switch.
    const bool follows = p == 0 || slots < 2 || (s.mState[p] != kNormal && s.mState[0] == kNormal);
    // The gate closed in this block, so the first new note has arrived. In fade mode the old
    // engine starts fading from full gain; in cross mode the switching slots are promoted at the
    // end of the block. A part slot starts its own fade only if slot 0 is normal, because slot 0's
    // fade already covers the parts.
    if (gateBefore == ProcessDataManager::kGateHoldFromFirstNote && gate == ProcessDataManager::kGateHold)
    {
        if (s.mMode == SlotSwitchState::kModeFadeOnNote && follows)
        {
            if (s.mDirection[p] == SlotSwitchState::kNoFade)
            {
                s.mGain[p] = 1.0f;
                s.mDirection[p] = SlotSwitchState::kFadeFirstStep;
            }
            else if (s.mDirection[p] == SlotSwitchState::kFadeSecondStep)
            {
                // A second-step fade already under way continues from its present gain with the
                // other step, so the level does not jump back to full.
                s.mDirection[p] = SlotSwitchState::kFadeFirstStep;
            }
        }
        else if (s.mMode == SlotSwitchState::kModeCrossOnNote)
        {
            s.mPromote = true;
        }
    }
    if (s.mMode == SlotSwitchState::kModeCrossOnNote && gate == ProcessDataManager::kGatePassCrossing)
    {
        // The old engine of a part slot uses the tally kept by SetUpReleasingRow, as the slot's
        // general count also covers notes the new engine has started. Once nothing is held, the
        // second-step fade begins, unless slot 0 is crossing too and fades the parts itself.
        const uint32_t held = row.mSecond && p != 0 ? s.mHeldNotes : mData.GetHeldNoteCount(p);
        if (held == 0 && (p == 0 || s.mState[0] != kCrossing) && s.mDirection[p] == SlotSwitchState::kNoFade)
        {
            s.mGain[p] = 1.0f;
            s.mDirection[p] = SlotSwitchState::kFadeSecondStep;
        }
    }
}

// Gives an engine on its way out audio buffers and a queue set of its own, but no new notes,
// parameters or data. The partner row must be set up first, since its MIDI list is the source.
void PlugInsMixer::SetUpReleasingRow(uint32_t r, ProcessData& host, SlotSwitchState& s) noexcept
{
    Row& row = mRows[r];
    VelmoraProcessData& record = row.mRecord;
    const uint32_t p = row.mSlot;
    // Drops the counts of the previous block, so that old events are not played again.
    ProcessDataManager::ClearListCounts(record);
    mData.SetUpAudio(host, record, row.mHandler, row.mQueueSet);
    ProcessDataQueues::QueueSet& set = mData.GetQueues().Set(row.mQueueSet);
    record.mMidi = set.mMidiInputList.get();
    record.mMidiOut = set.mMidiOutputList.get();
    record.mParams = set.mParamList.get();
    record.mData = nullptr;

    // The engine that goes only hears its notes end, as its partner row received them.
    const uint32_t partnerRow = p == 0 ? 0 : (r == 1 ? 2 : 1);
    const Row& partner = mRows[partnerRow];
    // Without an active partner there are no note ends to copy, and the record goes out with an
    // empty MIDI list.
    if (!partner.mActive || partner.mRecord.mMidi == nullptr)
        return;
    // Stops at the capacity of the releasing set's list; note ends beyond it are left out.
    for (uint32_t i = 0; i < partner.mRecord.mMidiCount && record.mMidiCount < kMaxMidiPerBlock; ++i)
    {
        const VelmoraMIDIPacket& packet = partner.mRecord.mMidi[i];
        if (!ProcessDataManager::IsNoteOff(packet))
            continue;
        record.mMidi[record.mMidiCount++] = packet;
        if (p != 0)
        {
            // Only notes it holds count down: the end of a note the new engine started must not
            // end the old engine's release early.
            uint8_t& note = s.mNotes[packet.mData1 & 0x7F];
            if (note != SlotSwitchState::kNoNote)
            {
                note = SlotSwitchState::kNoNote;
                // Guards the unsigned-style tally against going below zero if the note table and
                // the count disagree.
                if (s.mHeldNotes > 0)
                    --s.mHeldNotes;
            }
        }
    }
}

// Chooses which part buffers slot 0's engine hears. Outside a crossing it is the plain order, part
// 0 then part 1; during one, the table separates what rows 0 and 3 receive.
void PlugInsMixer::RouteParts(Row& row, uint32_t r, const SlotSwitchState& s, uint32_t slots) noexcept
{
    // Two slots give one stereo pair, three give two.
    const uint32_t pairs = std::min<uint32_t>(slots - 1, 2);
    std::array<Source, 2> sources{kPart0, kPart1};
    const bool anyCrossing = std::any_of(s.mState.begin(), s.mState.end(), [](int32_t v) { return v == kCrossing; });
    if (s.mMode != SlotSwitchState::kNoSwitch && anyCrossing)
    {
        for (const CrossingRoute& route : kCrossingRoutes)
        {
            if (Matches(route.mState0, s.mState[0]) && Matches(route.mState1, s.mState[1]) &&
                Matches(route.mState2, s.mState[2]))
            {
                sources = r == 3 ? route.mRow3 : route.mRow0;
                break;
            }
        }
    }
    const auto channel = [&](Source source, int c) -> float* {
        // The silence buffer is shared between pairs and rows and is not cleared again, so engines
        // must treat their inputs as read-only.
        return source == kSilent ? mSilence.get() : mPartBuffers[source == kPart0 ? 0 : 1][c].get();
    };

    VelmoraProcessData& record = row.mRecord;
    const Processor::ProcessorInfo* info = row.mHandler->GetProcessorInfo();
    const int32_t channels = static_cast<int32_t>(2 * pairs);
    // With three slots an engine needs at least 4 inputs to take the parts. One with more is told
    // it has exactly that many, so it reads no stale input pointers.
    if (info != nullptr && info->mInputsNb >= channels)
    {
        for (uint32_t k = 0; k < pairs; ++k)
        {
            row.mInputs[2 * k] = channel(sources[k], 0);
            row.mInputs[2 * k + 1] = channel(sources[k], 1);
        }
        record.mInputs = row.mInputs.data();
        record.mInputsNb = channels;
        row.mTakesParts = true;
        return;
    }
    // An engine without room for the parts keeps its own inputs; the parts are added to what it
    // renders, as an engine taking them would mix them in.
    for (uint32_t k = 0; k < pairs; ++k)
    {
        if (sources[k] == kSilent)
            continue;
        // Left and right are stored as neighbours, because FinishRow walks this list in steps of
        // two.
        row.mSums[row.mSumCount++] = channel(sources[k], 0);
        row.mSums[row.mSumCount++] = channel(sources[k], 1);
    }
}

// May run on the worker while this thread renders another row. It works on its own row's engine
// and record, so the rest of the row set-up must be finished before the worker is woken.
void PlugInsMixer::RenderRow(uint32_t r) noexcept
{
    Row& row = mRows[r];
    if (!row.mActive || row.mHandler == nullptr)
        return;
    // First and second engines have separate probe groups: the second engine of slot 1 uses
    // kProbeSlot0Second + 1.
    const int probe = (row.mSecond ? kProbeSlot0Second : kProbeSlot0) + static_cast<int>(row.mSlot);
    mProbes->StartTimer(probe);
    row.mHandler->SetAudioEvents(&mData.GetAudioEvents());
    row.mHandler->Process(&row.mRecord);
    mProbes->StopTimer(probe);
}

// Mixes in parts the engine could not take, hands its events back through the data manager, then
// applies the slot's fade. For part rows this has to happen before MergePartBuffers, or the fade
// would also hit the partner engine's sound.
void PlugInsMixer::FinishRow(uint32_t r, ProcessData& host, SlotSwitchState& s, int32_t frames) noexcept
{
    Row& row = mRows[r];
    VelmoraProcessData& record = row.mRecord;
    const uint32_t p = row.mSlot;
    const int32_t outputs = record.mOutputs != nullptr ? std::clamp<int32_t>(record.mOutputsNb, 0, 2) : 0;

    // Parts mixed here for an engine that did not take them, before its fade.
    for (uint32_t k = 0; k < row.mSumCount; k += 2)
        for (int32_t c = 0; c < outputs; ++c)
            if (record.mOutputs[c] != nullptr)
                AddChannel(record.mOutputs[c], row.mSums[k + static_cast<uint32_t>(c)], frames);

    mData.TearDownVelmoraProcessData(record, host, row.mQueueSet, Engines(SlotCount()), !row.mSecond);

    // While a switch runs, the fade belongs to the engine that leaves; the first engine keeps its
    // full level.
    if (s.mMode != SlotSwitchState::kNoSwitch && !row.mSecond)
        return;
    const int32_t direction = s.mDirection[p];
    if (direction == SlotSwitchState::kNoFade)
        return;
    const float step = s.mStep[direction == SlotSwitchState::kFadeFirstStep ? 0 : 1];
    const float gain = s.mGain[p];
    for (int32_t c = 0; c < outputs; ++c)
    {
        float* out = record.mOutputs[c];
        if (out == nullptr)
            continue;
        // At zero gain the block is cleared outright instead of being multiplied sample by sample.
        if (gain <= 0.0f)
            ClearChannel(out, frames);
        else
            FadeChannel(out, gain, step, frames);
    }
}

void PlugInsMixer::MergePartBuffers(const SlotSwitchState& s, int32_t frames) noexcept
{
    // When slot 0 crosses too, its two engines need the old and the new part sound separately, so
    // the buffers stay apart.
    if (s.mState[0] == kCrossing)
        return;
    if (s.mState[1] == kCrossing)
    {
        // The two engines of a crossing slot 1 are summed into buffer 0, and those of slot 2 into
        // buffer 1 below. These are the buffers the routing table names for a slot 0 that is not
        // crossing; the other pair is routed as silence.
        for (int c = 0; c < 2; ++c)
            AddChannel(mPartBuffers[0][c].get(), mPartBuffers[1][c].get(), frames);
    }
    else if (s.mState[2] == kCrossing)
    {
        for (int c = 0; c < 2; ++c)
            AddChannel(mPartBuffers[1][c].get(), mPartBuffers[0][c].get(), frames);
    }
}

void PlugInsMixer::AddIntoHost(ProcessData& host, const Stereo& buffer, int32_t frames) noexcept
{
    float** channels = nullptr;
    // At most two channels of the first bus are mixed; a mono host gets the left channel alone,
    // and missing channels are skipped.
    const int32_t count = HostChannels(host, channels);
    for (int32_t c = 0; c < count; ++c)
        if (channels[c] != nullptr)
            AddChannel(channels[c], buffer[static_cast<std::size_t>(c)].get(), frames);
}

// Passes parameter changes and data straight to the first engines without rendering audio. Slots
// that the controller holds or waits for are skipped, and second engines are not reached. It
// borrows the row records and the engine list, so it must not overlap with Process.
void PlugInsMixer::ProcessParametersOnly(IParameterChanges* changes) noexcept
{
    const uint32_t slots = SlotCount();
    RefreshEngineList(slots);
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        if (mManager.GetSlotWaiting(slot).load(std::memory_order_acquire) != 0)
            continue;
        std::atomic<int32_t>& word = mManager.GetSlotState(slot);
        int32_t idle = PlugInsManager::kSlotIdle;
        if (!word.compare_exchange_strong(idle, PlugInsManager::kSlotRendering, std::memory_order_acq_rel))
            continue;
        ListEngine(slot);
        PlugInHandler* handler = mEngines[slot].mHandler;
        if (handler != nullptr && handler->IsInitialized())
        {
            VelmoraProcessData& record = mRows[slot].mRecord;
            // The record may still carry counts from the last rendered block, so they are cleared
            // before it is filled.
            record.mParamCount = 0;
            record.mDataCount = 0;
            mData.SetUpParams(changes, record, slot, Engines(slots));
            for (uint32_t i = 0; i < record.mParamCount; ++i)
                handler->SetParameter(static_cast<uint32_t>(record.mParams[i].mId), record.mParams[i].mValue);
            for (uint32_t i = 0; i < record.mDataCount; ++i)
            {
                const Processor::DataPacket& packet = record.mData[i];
                auto size = static_cast<int32_t>(packet.mSize);
                handler->SetParameterData(static_cast<uint32_t>(packet.mId), packet.mData, &size);
            }
            // The data packets are released after the engine has received them. A null list is
            // passed with a count of zero.
            mData.GetQueues().ReleaseConsumedData(slot, record.mData, record.mData != nullptr ? record.mDataCount : 0);
            record.mParamCount = 0;
            record.mDataCount = 0;
        }
        // Same order as in Release: the engine leaves the list before the slot is opened to the
        // controller.
        mEngines[slot] = {nullptr, -1, mEngines[slot].mState};
        word.store(PlugInsManager::kSlotIdle, std::memory_order_release);
    }
}
}
