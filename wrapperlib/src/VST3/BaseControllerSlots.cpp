// Live engine swaps of the slots: the audio thread takes the engines the preset loader prepared
// and fades the replaced ones out; the message thread sends the replaced engines back to the
// cache. Processing locks around a load. Once per exchange tick, the engines' values reach the
// controller.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CLog.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

namespace Velmora::WrapperLib
{
void BaseController::ReplaceEngineHost(std::unique_ptr<PlugInsManager> manager,
                                       std::unique_ptr<ProcessDataManager> data, std::unique_ptr<PlugInsMixer> mixer)
{
    // The mixer renders with the other two, and the exchange's timer reads the manager.
    mPlugInsMixer.reset();
    mProcessDataManager.reset();
    mPlugInsManager.reset();
    mPlugInsManager = std::move(manager);
    mProcessDataManager = std::move(data);
    mPlugInsMixer = std::move(mixer);
}

void BaseController::TakePendingSlotSwaps(SlotSwitchState& s)
{
    const uint32_t slots = static_cast<uint32_t>(std::min<std::size_t>(mPlugInsManager->GetSlotCount(), kSlotCount));
    for (uint32_t i = 0; i < slots; ++i)
    {
        if (mSlots[i].mSwapState.load() != kSwapRequested)
            continue;

        // An engine replaced earlier and still heard must fall silent first, quickly.
        for (uint32_t j = 0; j < slots; ++j)
        {
            if (s.mState[j] != SlotSwitchState::kCrossing)
                continue;
            if (s.mDirection[j] == SlotSwitchState::kFadeFirstStep)
                return;
            mSlots[j].mFadeState.exchange(kFadeFadingOut);
            if (s.mDirection[j] == SlotSwitchState::kNoFade)
            {
                s.mGain[j] = 1.0f;
                s.mDirection[j] = SlotSwitchState::kFadeFirstStep;
            }
            else if (s.mDirection[j] == SlotSwitchState::kFadeSecondStep)
            {
                s.mDirection[j] = SlotSwitchState::kFadeFirstStep;
            }
            return;
        }

        // Slot 0 swaps every slot at once (a preset of one part or of several), a part slot itself.
        const uint32_t first = i == 0 ? 0 : i;
        const uint32_t last = i == 0 ? slots - 1 : i;
        if (s.mState[i] != SlotSwitchState::kNormal)
        {
            for (uint32_t k = first; k <= last; ++k)
                mSlots[k].mCurrentInstrument = mSlots[k].mNextInstrument;
        }
        else
        {
            // Every slot of the swap is taken in the same block or none is: a swap left half
            // done would later be taken again and swap the first slots back. The audio thread
            // never waits: a slot being unloaded, or held, leaves the whole swap for a later block.
            std::array<bool, kSlotCount> took{};
            bool free = true;
            for (uint32_t k = first; k <= last && free; ++k)
            {
                std::atomic<int32_t>& lock = mPlugInsManager->GetSecondSlotState(k);
                if (mPlugInsManager->GetSecondSlotWaiting(k).load(std::memory_order_acquire) != 0)
                    free = false;
                else if (lock.load(std::memory_order_acquire) != PlugInsManager::kSlotRendering)
                {
                    int32_t idle = PlugInsManager::kSlotIdle;
                    took[k] = lock.compare_exchange_strong(idle, PlugInsManager::kSlotRendering,
                                                           std::memory_order_acq_rel);
                    free = took[k];
                }
            }
            if (free)
            {
                for (uint32_t k = first; k <= last; ++k)
                {
                    mPlugInsManager->SwapSlotEngine(k);
                    mSlots[k].mPreviousInstrument = mSlots[k].mCurrentInstrument;
                    mSlots[k].mCurrentInstrument = mSlots[k].mNextInstrument;
                }
            }
            for (uint32_t k = first; k <= last; ++k)
                if (took[k])
                    mPlugInsManager->GetSecondSlotState(k).store(PlugInsManager::kSlotIdle, std::memory_order_release);
            if (!free)
                continue;
        }

        // A swap between presets that fill all three slots crosses every slot at once.
        int previous = 0;
        int current = 0;
        for (const SlotData& slot : mSlots)
        {
            previous += slot.mPreviousInstrument != 0 ? 1 : 0;
            current += slot.mCurrentInstrument != 0 ? 1 : 0;
        }
        s.mMode = previous == 3 || current == 3 ? SlotSwitchState::kModeFadeOnNote : SlotSwitchState::kModeCrossOnNote;

        for (uint32_t k = first; k <= last; ++k)
        {
            mSlots[k].mSwapState.exchange(kSwapTaken);
            s.mState[k] = SlotSwitchState::kSwitching;
        }
        if (s.mMode == SlotSwitchState::kModeCrossOnNote && mProcessDataManager)
        {
            // The replaced engine of a part slot hears only the ends of the notes held now.
            const bool anyPart = i != 0 || std::any_of(mSlots.begin() + 1, mSlots.begin() + slots,
                                                       [](const SlotData& d) { return d.mPreviousInstrument != 0; });
            if (anyPart)
            {
                const uint32_t from = i;
                for (uint8_t note = 0; note < 128; ++note)
                    s.mNotes[note] = mProcessDataManager->GetNoteMap(from, note);
                s.mHeldNotes = mProcessDataManager->GetHeldNoteCount(from);
            }
        }
    }
}

void BaseController::AdvanceSlotFades(SlotSwitchState& s, int32_t numSamples)
{
    const uint32_t slots = static_cast<uint32_t>(std::min<std::size_t>(mPlugInsManager->GetSlotCount(), kSlotCount));
    for (uint32_t i = 0; i < slots; ++i)
    {
        SlotData& slot = mSlots[i];
        // A fade asked for during this block was not applied to it: it starts with the next one.
        if (s.mDirection[i] == SlotSwitchState::kNoFade)
            continue;
        // The mixer starts fades of its own (a replaced engine whose notes have all ended). Only
        // the word seen at the block's start is moved on: a loader that has set it meanwhile (a
        // load that has ended and lets the slot play) keeps its value.
        int32_t state = s.mFadeAtStart[i];
        if (state != kFadeFadingOut && !slot.mFadeState.compare_exchange_strong(state, kFadeFadingOut))
            continue;
        const float rate = s.mDirection[i] == SlotSwitchState::kFadeFirstStep ? s.mStep[0] : s.mStep[1];
        s.mGain[i] = std::max(s.mGain[i] - static_cast<float>(numSamples) * rate, 0.0f);
        if (s.mGain[i] != 0.0f)
            continue;
        int32_t fading = kFadeFadingOut;
        if (!slot.mFadeState.compare_exchange_strong(fading, kFadeSilent))
            continue;
        if (s.mMode == SlotSwitchState::kNoSwitch)
            continue;
        // The fade of a swap has ended: the replaced engine can go, unless a new swap waits.
        if (i == 0)
        {
            const bool requested = mSlots[0].mSwapState.load() == kSwapRequested;
            for (uint32_t j = 0; j < slots; ++j)
            {
                s.mState[j] = SlotSwitchState::kNormal;
                s.mDirection[j] = SlotSwitchState::kNoFade;
                if (!requested)
                    mSlots[j].mSwapState.exchange(kSwapUnloading);
            }
        }
        else
        {
            s.mState[i] = SlotSwitchState::kNormal;
            s.mDirection[i] = SlotSwitchState::kNoFade;
            if (slot.mSwapState.load() != kSwapRequested && mSlots[0].mSwapState.load() != kSwapRequested)
                slot.mSwapState.exchange(kSwapUnloading);
        }
    }
}

void BaseController::StartUnloadingSlots()
{
    constexpr int kPeriodMs = 10;
    if (mMessageListener)
        mMessageListener->startTimer(BaseControllerMessageListener::kUnloadSlotsTimer, kPeriodMs);
}

void BaseController::UnloadPendingSlots()
{
    if (!mPlugInsManager)
        return;
    bool pending = false;
    const uint32_t slots = static_cast<uint32_t>(std::min<std::size_t>(mPlugInsManager->GetSlotCount(), kSlotCount));
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        const int32_t state = mSlots[slot].mSwapState.load();
        if (state == kSwapIdle)
            continue;
        if (state != kSwapUnloading)
        {
            pending = true;
            continue;
        }
        // Raised before waiting, so that the audio thread skips the slot instead of competing.
        std::atomic<uint8_t>& waiting = mPlugInsManager->GetSecondSlotWaiting(slot);
        std::atomic<int32_t>& lock = mPlugInsManager->GetSecondSlotState(slot);
        waiting.store(1, std::memory_order_release);
        for (;;)
        {
            int32_t idle = PlugInsManager::kSlotIdle;
            if (lock.compare_exchange_strong(idle, PlugInsManager::kSlotLocked, std::memory_order_acq_rel))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        waiting.store(0, std::memory_order_release);
        PlugInsManager::Plugin& spare = mPlugInsManager->GetSecondPluginSlots()[slot];
        if (spare.mHandler)
            mPlugInsManager->ReturnEngineToCache(std::move(spare));
        lock.store(PlugInsManager::kSlotIdle, std::memory_order_release);
        if (slot > 0 && mPlugInsMixer && !mPlugInsMixer->PartSlotInUse(slot))
            mPlugInsMixer->StopSlotThread(PlugInsMixer::kWorkerRow);
        mSlots[slot].mSwapState.exchange(kSwapIdle);
    }
    if (!pending && mMessageListener)
        mMessageListener->stopTimer(BaseControllerMessageListener::kUnloadSlotsTimer);
}

void BaseController::LockSlotProcessing(bool lock, uint32_t slot)
{
    if (!lock && slot == 0)
    {
        const int32_t id = mReservedIds.GetGeneral(ReservedIdTables::General::kMultiCore);
        mMultiCore.store(id >= 0 && GetParamValue(static_cast<uint32_t>(id)) > 0.5f, std::memory_order_relaxed);
    }
    if (!mPlugInsMixer || !mPlugInsManager)
        return;
    mPlugInsMixer->LockSlotProcessing(lock, slot);
    if (slot == 0)
        for (uint32_t other = 1; other < mPlugInsManager->GetSlotCount(); ++other)
            mPlugInsMixer->LockSlotProcessing(lock, other);
}

void BaseController::SendEngineValueToController(PlugInHandler& handler, uint32_t slot, int32_t localId,
                                                 const ParamValue& value)
{
    const auto local = static_cast<uint32_t>(localId);
    const bool internal = InternalParamIds::IsInternalParam(local);
    if (mDescriptors.IsParamIndexOutOfRange(slot, ParamIds::GetIndex(local), internal))
    {
        CLog::GetInstance()->Log("parameters", CLog::kError, "Can't send engine value to controller: param ", local,
                                 " doesn't exist in slot ", slot);
        return;
    }
    const uint32_t id = ParamIds::LocalIdToParamId(slot, local);
    if (!value.IsFloat())
    {
        performEdit(ChangeSource::kEngine, id, value);
        return;
    }
    float normalized = value.GetFloat();
    const ParameterDescriptor& descriptor = mDescriptors.GetDescriptor(id);
    if (descriptor.mHasItems)
        normalized = handler.ScaleIProcessorValueToParam(descriptor, normalized);
    BaseParameter* param = FindParameter(id);
    const ParamValue* current = param != nullptr ? param->GetValue() : nullptr;
    if (current == nullptr || !current->IsFloat())
        return;
    // Only a change is sent: the engine reports its values whether they moved or not.
    if (current->GetFloat() != normalized)
        performEdit(ChangeSource::kEngine, id, ParamValue::FromFloat(normalized));
}

void BaseController::ServiceEngineSlots()
{
    PublishOutputLevels();
    if (IsPresetLoading() || !mPlugInsManager)
        return;
    // While a live swap is requested the audio thread may exchange the slots' engines at any
    // block; only this thread requests one, so once none is requested the engines stay put.
    for (const SlotData& data : mSlots)
        if (data.mSwapState.load() == kSwapRequested)
            return;
    if (!mPlugInsManager->SwapEngineSnapshots())
        return;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (mSlots[slot].mKind == 0)
            continue;
        if (slot >= mPlugInsManager->GetSlotCount())
        {
            CLog::GetInstance()->Log("process", CLog::kError, "invalid processor slot id");
            continue;
        }
        PlugInHandler* handler = mPlugInsManager->GetPluginSlots()[slot].mHandler.get();
        if (handler == nullptr)
            continue;
        const auto& snapshot = mPlugInsManager->GetReadSnapshots()[slot];
        for (const auto& entry : snapshot.mSaved)
            SendEngineValueToController(*handler, slot, entry.mLocalId, entry.Value());
        if (IsSlotStateFlagSet(slot))
            for (const auto& entry : snapshot.mOther)
                SendEngineValueToController(*handler, slot, entry.mLocalId, entry.Value());
    }
}
}
