// The edit path of the plug-in object: who may change a parameter from where, what is recorded
// for undo, what follows an edit, and where the value goes next (the host or the engine).
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Controller/UndoRecorder.h"
#include "wrapperlib/src/Controller/UndoRecordingGate.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PostMessageToMessageQueue.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Velmora::WrapperLib
{
using namespace Steinberg;

namespace
{
// Sources that store without any follow-up: the host state, a preset, and quiet system edits.
constexpr uint32_t kQuietSource = 8;
// Edits that always go on to the host or the engine, whatever the description says.
constexpr uint32_t kForcedSource = 9;
// Description flag: the value always goes on, whoever edits it.
constexpr uint32_t kAlwaysTransmitted = 1u << 7;
constexpr uint32_t kMarksPresetModified = ParameterDescriptor::kSavedInState | ParameterDescriptor::kSavedInPreset |
                                          ParameterDescriptor::kSavedInPreferencesFile;
constexpr uint32_t kKeyCount = 128;
// Edits run on the message thread only.
constexpr int kMaxLinkDepth = 4;
int gLinkDepth = 0;

// The message thread, or a thread holding its lock; without a message manager there is nowhere
// to post to, and the caller's thread is the one.
bool HasMessageThreadAccess()
{
    return juce::MessageManager::getInstanceWithoutCreating() == nullptr || VeziVarozedOra::MessageThread::HasAccess();
}

bool IsHostVisibleOfSlot0(uint32_t paramId)
{
    return !InternalParamIds::IsInternalParam(paramId) && ParamIds::GetSlot(paramId) == 0;
}

// While macros are being assigned (mode 1), a macro that drives no destination of its own stands
// for its mapping target: the host sees that target's gesture too.
bool MacroGestureTarget(ParamMappingMgr* macros, int32_t modeWord, const ParameterDescriptor& descriptor,
                        uint32_t paramId, uint32_t& target)
{
    constexpr int32_t kAssigningMode = 1;
    if (macros == nullptr || modeWord != kAssigningMode || !descriptor.HasMappingRole(ParameterDescriptor::kMappable))
        return false;
    const auto id = static_cast<int32_t>(paramId);
    int32_t found = -1;
    if (!macros->GetMappablesOfMapped(id).empty() || !macros->FindMappingFamily(id, found) || found == -1)
        return false;
    target = static_cast<uint32_t>(found);
    return IsHostVisibleOfSlot0(target);
}
}

void BaseController::PushParameterUndo(uint32_t source, uint32_t paramId, const ParamValue& value, bool forced)
{
    if (mUndoRecorder)
        mUndoRecorder->PushParameterUndo(source, paramId, value, forced);
}

void BaseController::SetUndoRecording(bool on)
{
    if (mUndoGate)
        mUndoGate->SetUndoRecording(on);
}

bool BaseController::ShouldRecordUndo(int32_t kind, uint32_t paramId) const
{
    return mUndoGate && mUndoGate->ShouldRecordUndo(kind, paramId);
}

bool BaseController::ExchangeLastUndoValue(uint32_t paramId, ParamValue& previous, const ParamValue& value)
{
    return mUndoGate && mUndoGate->ExchangeLastUndoValue(paramId, previous, value);
}

bool BaseController::IsApplyingUndoRedo() const
{
    return mUndoSystem && mUndoSystem->IsBusy();
}

bool BaseController::PostEditIfNotMessageThread(uint32_t source, uint32_t paramId, const ParamValue& value)
{
    // Without a message manager there is nowhere to post to: the edit is made here.
    if (HasMessageThreadAccess() || !mMessageListener)
        return false;
    mMessageListener->postMessage(new PostMessageToMessageQueue(PostMessageToMessageQueue::kPerformEdit,
                                                                static_cast<int32_t>(source),
                                                                static_cast<int32_t>(paramId), value));
    return true;
}

void BaseController::OpenHostGesture(uint32_t paramId)
{
    if (mOpenHostGestures[paramId]++ == 0)
        EditControllerEx1::beginEdit(paramId);
}

void BaseController::CloseHostGesture(uint32_t paramId)
{
    const auto it = mOpenHostGestures.find(paramId);
    if (it == mOpenHostGestures.end())
        return;
    if (--it->second > 0)
        return;
    mOpenHostGestures.erase(it);
    EditControllerEx1::endEdit(paramId);
}

void BaseController::SendHostEdit(uint32_t paramId, float normalized, const std::string& name, bool bracket)
{
    const bool alone = bracket && mOpenHostGestures.find(paramId) == mOpenHostGestures.end();
    if (alone)
    {
        OpenHostGesture(paramId);
        // Inside a gesture of the controller's (a drag on the macro page) the destination's
        // gesture lasts as long as that one; otherwise it brackets this value alone.
        if (mControllerGestures > 0)
            mFollowerGestures.push_back(paramId);
    }
    if (EditControllerEx1::performEdit(paramId, normalized) != kResultOk)
        CLog::GetInstance()->Log("message", CLog::kWarning, "could not send vst param perform edit : id ", paramId,
                                 " name ", name, " value ", normalized);
    if (alone && mControllerGestures == 0)
        CloseHostGesture(paramId);
}

void BaseController::EndControllerGesture(uint32_t source, uint32_t paramId)
{
    const auto key = mControllerGestureKeys.find(static_cast<uint64_t>(source) << 32 | paramId);
    if (key == mControllerGestureKeys.end())
        return;
    if (--key->second == 0)
        mControllerGestureKeys.erase(key);
    if (--mControllerGestures > 0)
        return;
    LetGoControllerGestures();
}

void BaseController::LetGoControllerGestures()
{
    mControllerGestureKeys.clear();
    mControllerGestures = 0;
    // The values the last gesture moved without an edit of the host's are read while the
    // gestures that moved them are still open.
    if (std::exchange(mHostReadAfterGestures, false))
    {
        if (HasMessageThreadAccess() && mIsInitialized && componentHandler != nullptr)
            componentHandler->restartComponent(Vst::kParamValuesChanged);
        else
            RequestHostValuesRefresh();
    }
    std::vector<uint32_t> followers;
    followers.swap(mFollowerGestures);
    for (uint32_t id : followers)
        CloseHostGesture(id);
}

void BaseController::BeginEdit(uint32_t source, uint32_t paramId)
{
    if (source != ChangeSource::kHost)
    {
        ++mControllerGestureKeys[static_cast<uint64_t>(source) << 32 | paramId];
        ++mControllerGestures;
    }
    if (IsHostVisibleOfSlot0(paramId) && source != ChangeSource::kHost)
        OpenHostGesture(paramId);
    uint32_t target = 0;
    if (FindParameter(paramId) != nullptr &&
        MacroGestureTarget(GetParamMappingMgr(), mModeWord, mDescriptors.GetDescriptor(paramId), paramId, target))
        OpenHostGesture(target);
    if (mUndoRecorder && mUndoRecorder->IsUndoableEdit(source, paramId))
        mUndoSystem->BeginGesture(paramId);
}

void BaseController::EndEdit(uint32_t source, uint32_t paramId)
{
    if (source != ChangeSource::kHost)
        EndControllerGesture(source, paramId);
    uint32_t target = 0;
    if (FindParameter(paramId) != nullptr &&
        MacroGestureTarget(GetParamMappingMgr(), mModeWord, mDescriptors.GetDescriptor(paramId), paramId, target))
        CloseHostGesture(target);
    if (IsHostVisibleOfSlot0(paramId) && source != ChangeSource::kHost)
        CloseHostGesture(paramId);
    if (mUndoRecorder && mUndoRecorder->IsUndoableEdit(source, paramId))
        mUndoSystem->EndGesture(paramId);
}

bool BaseController::performEdit(uint32_t source, uint32_t paramId, const ParamValue& value)
{
    // Only the message thread changes parameters, the undo history and the GUI.
    if (PostEditIfNotMessageThread(source, paramId, value))
        return true;

    BaseParameter* param = FindParameter(paramId);
    if (param == nullptr)
        return false;
    const ParameterDescriptor& descriptor = mDescriptors.GetDescriptor(paramId);
    const ParamValue* current = param->GetValue();
    if (current == nullptr || current->IsFloat() != value.IsFloat() ||
        descriptor.mDefaultValue.IsFloat() != value.IsFloat())
        return false;
    if (!value.IsFloat() && value.GetSize() > descriptor.mDefaultValue.GetSize() &&
        !descriptor.HasFlag(ParameterDescriptor::kVariableSize))
        return false;
    // A host state is outside input: what it holds beyond a parameter's range is neither played nor
    // saved back.
    if (source == ChangeSource::kHostState)
        if (const ParamValue fitted = FitHostStateValue(paramId, descriptor, value); !(fitted == value))
            return performEdit(source, paramId, fitted);
    // The engine reports a list value as its item's own position; when it names the item already
    // chosen, the value the host or a restored state gave (0.73 for "on") stays, or a later echo
    // would overwrite a state just restored.
    std::size_t items = 0;
    if (source == ChangeSource::kEngine && value.IsFloat() && descriptor.mHasItems &&
        ParamItemIndex(paramId, value.GetFloat(), items) == ParamItemIndex(paramId, current->GetFloat(), items))
        return true;

    // Before anything is stored, so the step holds the old value; a refused value is never
    // recorded, or undo would bring back a step that cannot be redone.
    const bool quiet = source == ChangeSource::kHostState || source == ChangeSource::kPreset || source == kQuietSource;
    if (!quiet && mUndoRecorder)
        mUndoRecorder->PushParameterUndo(source, paramId, value, false);
    uint32_t slot = 0;
    const bool slotFound = mDescriptors.GetSlotIdFromParamId(paramId, slot);

    const bool changed = !(value == *current);
    // Store.
    if (source == ChangeSource::kHostState || source == ChangeSource::kPreset)
        param->SetValue(ParamValue(value), source, NotifyPolicy::Never);
    else if (source == ChangeSource::kShowOnly)
    {
        // Shown by the listeners, never stored nor sent on.
        param->NotifyListenersWith(value, source);
        return true;
    }
    else
    {
        VeziVarozedOra::Preset::IPresetManager* presets = GetPresetManager();
        if (presets != nullptr && source != ChangeSource::kEngine && source != kQuietSource)
        {
            if (mUndoRecorder)
                mUndoRecorder->PushParameterUndo(source, paramId, value, false);
            bool buildingView = false;
            for (const SlotData& data : mSlots)
                buildingView = buildingView || data.mBuildingView;
            if ((descriptor.mFlags & kMarksPresetModified) != 0 &&
                !descriptor.HasFlag(ParameterDescriptor::kDoesNotSetModified) && !IsPresetLoading() &&
                !buildingView && changed)
                presets->NotifyPartPresetChanged(paramId, slotFound ? slot : 0, descriptor.mSingleId);
        }
        // A data value is only kept: its listeners are not told and it goes no further.
        if (source == ChangeSource::kData)
            param->SetValue(ParamValue(value), source, NotifyPolicy::Never);
        else
            param->SetValueCopy(value, source);
    }
    // What the parameter holds now: a listener (a polyphony limiter) may have changed it again.
    if (const ParamValue* stored = param->GetValue(); stored != nullptr && stored->IsFloat())
        MirrorValue(paramId, stored->GetFloat());
    if (value.IsFloat() && changed)
        FollowPlayingNote(paramId, value.GetFloat());
    // Linked parameters follow (a chain of links at most a few deep: a loop stops there).
    if (mParamLinks.Size() > 0 && gLinkDepth < kMaxLinkDepth)
    {
        std::array<int32_t, 16> links{};
        const std::size_t count = std::min(GetLinkedParamIds(paramId, links), links.size());
        ++gLinkDepth;
        for (std::size_t i = 0; i < count; ++i)
            if (links[i] >= 0 && static_cast<uint32_t>(links[i]) != paramId)
                performEdit(source, static_cast<uint32_t>(links[i]), value);
        --gLinkDepth;
    }

    // The host's controller parameters also move the parts' own, except while a part button is
    // held: a slot-0 control turned on the hardware then switches its transfer to that part (and
    // says so on the display) instead of moving the parts.
    ParamMappingMgr* macros = GetParamMappingMgr();
    if (macros == nullptr || !macros->IsMappingInProgress())
    {
        if (macros != nullptr && (macros->IsPartButtonHeld(1) || macros->IsPartButtonHeld(2)))
        {
            if (source == ChangeSource::kMidi && slotFound && slot == 0 && value.IsFloat())
                ToggleSlotTransferForHeldParts(paramId, value.GetFloat());
        }
        else
        {
            for (uint32_t target : mSlotTransferMap.GetTargets(paramId))
                performEdit(source, target, value);
        }
    }

    if (source >= ChangeSource::kFirstListener &&
        static_cast<int32_t>(paramId) == mReservedIds.GetInternal(ReservedIdTables::Internal::kMIDIChannel))
        ResetAfterMidiChannelChange();

    if (source == ChangeSource::kData)
        return false;

    if (macros != nullptr && source != ChangeSource::kHostState && source != ChangeSource::kPreset &&
        source != kQuietSource && source != kForcedSource)
        macros->OnMappingParamEdited(source, static_cast<int32_t>(paramId), value);

    const bool onward = source == ChangeSource::kSystem || source == kForcedSource ||
                        source >= ChangeSource::kFirstListener || (descriptor.mFlags & kAlwaysTransmitted) != 0;
    if (!onward)
    {
        // A macro moving its destinations makes no edit of the host's (the engine moves them
        // itself), yet the host's copy of their values has to follow or it saves stale ones. A
        // preset load has the host read every value once it ends.
        if (changed && source == kQuietSource && IsHostVisibleOfSlot0(paramId) && !IsPresetLoading())
            RequestHostValuesRefresh();
        return true;
    }

    if (slotFound && descriptor.HasFlag(ParameterDescriptor::kSavedInPreferencesFile) && changed)
        SchedulePreferencesSave(slot, paramId);

    if (!IsHostVisibleOfSlot0(paramId) || !slotFound)
    {
        if (slotFound && slot != 0 && source >= ChangeSource::kFirstListener && macros != nullptr)
        {
            // A part's macro drives its destinations itself.
            std::vector<MappableAmount> mappables;
            macros->GetAllMappablesAndAmountsForMapped(static_cast<int32_t>(paramId), mappables);
            if (!mappables.empty())
                return true;
        }
        if (mPlugInsManager && slotFound &&
            (slot >= mPlugInsManager->GetSlotCount() || !mPlugInsManager->GetPluginSlots()[slot].mHandler))
            return true;
        // The limiter may have brought the value down while its listeners were told: the engine
        // plays with what the limiter allows, not with the value asked for.
        float limited = 0.0f;
        if (slotFound && slot < kSlotCount && mPolyLimiters[slot] != nullptr &&
            mPolyLimiters[slot]->GetGovernedValue(paramId, limited))
            SendInternalParamDataToProcessor(paramId, ParamValue::FromFloat(limited));
        else
            SendInternalParamDataToProcessor(paramId, value);
        return true;
    }

    // The host follows as automation and hands the value back in the next process call.
    const float normalized = value.GetFloat();
    CLog::GetInstance()->Log("parameters", CLog::kInfo, "Controller::performEdit(", param->GetName(), ") ",
                             normalized);
    // While a macro is being learnt (mode 3), a lone macro's moves stay in the plug-in.
    constexpr int32_t kLearningMode = 3;
    if (macros != nullptr && mModeWord == kLearningMode && descriptor.HasMappingRole(ParameterDescriptor::kMappable) &&
        descriptor.mNbMappings == 1 && macros->GetMappablesOfMapped(static_cast<int32_t>(paramId)).empty())
        return true;
    // A destination a mapping moves is the plug-in's own edit: it comes in a gesture of its own.
    SendHostEdit(paramId, normalized, param->GetName(), source == kForcedSource);
    // A host may hand the plug-in only each block's last value: a Panic pressed and released
    // between two blocks (a quick click, a host playing between turns of its message loop) would
    // never reach the engine. The press goes to the engine at once too; a second one is harmless.
    if (normalized == 1.0f && static_cast<int32_t>(paramId) == mPanicParamId)
        SendInternalParamDataToProcessor(paramId, value);
    return true;
}

void BaseController::ResetAfterMidiChannelChange()
{
    const uint32_t allSoundsOff = GetSlotParamId(0, "VST3_CtrlAllSoundsOff");
    if (allSoundsOff == ParamIds::kNoParam)
        return;
    performEdit(ChangeSource::kSystem, allSoundsOff, ParamValue::FromFloat(1.0f));
    performEdit(ChangeSource::kSystem, allSoundsOff, ParamValue::FromFloat(0.0f));
    const int32_t firstKey = mReservedIds.GetGeneral(ReservedIdTables::General::kKeyboardNote1);
    // Internal ids carry bit 31: only -1 means absent.
    if (firstKey == -1)
        return;
    for (uint32_t key = 0; key < kKeyCount; ++key)
    {
        const uint32_t id = static_cast<uint32_t>(firstKey) + key;
        BaseParameter* note = FindParameter(id);
        const ParamValue* held = note != nullptr ? note->GetValue() : nullptr;
        if (held == nullptr || (held->IsFloat() && held->GetFloat() == 0.0f))
            continue;
        BeginEdit(ChangeSource::kSystem, id);
        performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(0.0f));
        EndEdit(ChangeSource::kSystem, id);
    }
}

void BaseController::SendInternalParamDataToProcessor(uint32_t paramId, const ParamValue& value)
{
    const void* data = value.GetData();
    const uint64_t size = value.GetSize();
    auto name = [&] {
        const BaseParameter* param = FindParameter(paramId);
        return param != nullptr ? param->GetName() : std::string();
    };
    if (!mPlugInsManager || !mProcessDataManager)
    {
        // Before the engines exist (the default macros are written while the parameters are
        // made) a value the engine never receives has nowhere to go and is not missed: the
        // processor reads the parameters when it is set up.
        if (!mDescriptors.GetDescriptor(paramId).mSendToEngine)
            return;
        CLog::GetInstance()->Log("parameters", CLog::kError, "Processor: could not process internal paramdata (id:",
                                 paramId, ", name:", name(), ") PluginManager or ProcessDataMgr not initialized");
        return;
    }
    std::array<ProcessDataManager::SlotEngine, kSlotCount> engines{};
    const uint32_t count = std::min<uint32_t>(mPlugInsManager->GetSlotCount(), kSlotCount);
    for (uint32_t slot = 0; slot < count; ++slot)
    {
        auto& record = mPlugInsManager->GetPluginSlots()[slot];
        engines[slot] = {record.mHandler.get(), record.mProcessorId, &mPlugInsManager->GetSlotState(slot)};
    }
    if (!mProcessDataManager->PushParamDataFromProcessorNotify(paramId, data, size,
                                                               ProcessDataManager::EngineList(engines.data(), count)))
        CLog::GetInstance()->Log("parameters", CLog::kError, "Processor: could not process internal paramdata (id:",
                                 paramId, ", name:", name(), ")");
}

// ---- messages ----

void BaseController::RequestHostValuesRefresh()
{
    // Inside a gesture, once when the last one ends.
    if (mControllerGestures > 0)
    {
        mHostReadAfterGestures = true;
        return;
    }
    // One refresh for however many destinations one move wrote, on the next turn of the message
    // loop: the host reads every value back.
    if (mHostValuesRefreshPending.exchange(true))
        return;
    if (mMessageListener)
        mMessageListener->postMessage(new PostMessageToMessageQueue(PostMessageToMessageQueue::kRestartComponent,
                                                                    Vst::kParamValuesChanged, -1, ParamValue()));
    else
    {
        mHostValuesRefreshPending.store(false);
        if (mIsInitialized && componentHandler != nullptr)
            componentHandler->restartComponent(Vst::kParamValuesChanged);
    }
}

void BaseController::PostControllerMessage(int32_t kind, int32_t argument, const ParamValue& value)
{
    if (kind == PostMessageToMessageQueue::kPresetLoaded)
    {
        NotifyPresetLoadedAsync(argument, 0);
        return;
    }
    if (!mMessageListener)
        return;
    if (HasMessageThreadAccess())
        HandleControllerMessage(kind, argument, -1, value);
    else
        mMessageListener->postMessage(new PostMessageToMessageQueue(kind, argument, -1, value));
}

void BaseController::NotifyPresetLoadedAsync(int32_t value, uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    mSlots[slot].mNeedsFullRefresh = true;
    if (slot == 0)
        for (SlotData& data : mSlots)
            data.mNeedsFullRefresh = true;
    const ParamValue none;
    if (HasMessageThreadAccess() || !mMessageListener)
        HandleControllerMessage(PostMessageToMessageQueue::kPresetLoaded, value, static_cast<int32_t>(slot), none);
    else
        mMessageListener->postMessage(new PostMessageToMessageQueue(PostMessageToMessageQueue::kPresetLoaded, value,
                                                                    static_cast<int32_t>(slot), none));
}

void BaseController::NotifySlotParameters(uint32_t slot, uint32_t source)
{
    if (slot >= kSlotCount)
        return;
    SlotData& data = mSlots[slot];
    data.mNeedsFullRefresh = false;
    if (data.mKind == 0 || mDescriptors.GetInstrumentIndexForSlot(slot) < 0)
        return;
    auto announce = [&](BaseParameter* param, bool hostVisible) {
        if (param == nullptr)
            return;
        const ParameterDescriptor& descriptor = mDescriptors.GetDescriptor(param->GetId());
        if (descriptor.HasFlag(ParameterDescriptor::kIgnoreOnLoad))
            return;
        if (source == ChangeSource::kPreset && !descriptor.HasFlag(ParameterDescriptor::kSavedInPreset))
            return;
        const bool onlyWhenChanged = hostVisible && descriptor.HasFlag(ParameterDescriptor::kOptimizeLoad) &&
                                     (source == ChangeSource::kPreset || source == ChangeSource::kHostState);
        if (onlyWhenChanged && !param->IsChanged())
            return;
        param->NotifyListeners(source);
    };
    for (auto& param : data.mInternalParameters)
        announce(param.get(), false);
    if (slot == 0)
    {
        for (int32_t i = 0; i < parameters.getParameterCount(); ++i)
            announce(dynamic_cast<VstParam*>(parameters.getParameterByIndex(i)), true);
    }
    for (auto& param : data.mVstParameters)
        announce(param.get(), true);
}
}
