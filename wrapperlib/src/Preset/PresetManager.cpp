/*
 * Ties the preset layer it derives from to the plug-in's controller: loads, part selection and
 * mode changes become edits of reserved parameters, undo steps, engine changes and display texts.
 * Load is the main path: it hands over the engines, raises the loading flag, locks the slots, lets
 * the base class apply the record, binds the slots and unlocks them. SetPresetLoading takes the
 * undo snapshot when the flag goes up, and pushes the step and tells the listeners when it goes
 * down. A reserved id below zero means there is no such parameter, so ids are tested before an
 * edit.
 */
#include "wrapperlib/src/Preset/PresetManager.h"

#include "platform/KnownFolders.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/Controller/HWDisplayLines.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Controller/UndoRecorder.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

namespace Velmora::WrapperLib
{
namespace
{
using VeziVarozedOra::PresetData;
using VeziVarozedOra::Preset::InstrumentTable::IsContainerId;

// One tick is 100 nanoseconds, the unit NowTicks returns.
constexpr int64_t kTicksPerSecond = 10000000;

// A missing value and one that is not a float both read as 0, which the switches tested here take
// as off.
float FloatOf(const ParamValue* value)
{
    return value != nullptr && value->IsFloat() ? value->GetFloat() : 0.0f;
}
}

PresetManager::PresetManager(BaseController& controller) : mController(controller)
{
    auto wrapper = std::make_unique<PresetParamWrapper>(controller, controller.GetParamDescriptors(), this);
    // The base class takes ownership in the next statement; this raw pointer keeps the derived
    // type within reach for Load.
    mWrapper = wrapper.get();
    SetPresetParamWrapper(std::move(wrapper));
    const VeziVarozedOra::Preset::DeveloperModes modes = VeziVarozedOra::Preset::ReadDeveloperModes();
    mSoundDesignModeFlag = modes.mSoundDesignMode;
    mSoundDesignOptionFlag = modes.mSoundDesignOption;
    mValidatorModeFlag = modes.mValidatorMode;
    // Until a preset is loaded, the current one names the plug-in's own instrument.
    mCurrentPreset.mId.mInstrumentId = static_cast<uint32_t>(BaseController::kOwnInstrumentKind);
    mStartTicks = NowTicks();
    // The recorder keeps the address of a member, so the destructor has to take it back.
    mController.GetUndoRecorder().SetPresetTarget(&mUndoTarget);
}

PresetManager::~PresetManager()
{
    // mUndoTarget is destroyed right after this body; the recorder must not point to it any
    // longer.
    mController.GetUndoRecorder().SetPresetTarget(nullptr);
}

// ---- flags and usage records ----

void PresetManager::CollectSamplesForExport(VeziVarozedOra::PresetData& preset,
                                            std::vector<VeziVarozedOra::FileToExport>& files, bool inAppExport)
{
    mController.CollectSamplesForExport(preset, files, inAppExport);
}

bool PresetManager::GenerateDefaultMacros(uint32_t part, std::optional<int32_t> macroIndex)
{
    ParamMappingMgr* mappings = mController.GetParamMappingMgr();
    return mappings != nullptr && mappings->GenerateDefaultMacros(static_cast<int32_t>(part), macroIndex);
}

bool PresetManager::LoadMacroMappings(uint32_t part, std::optional<int32_t> macroIndex)
{
    ParamMappingMgr* mappings = mController.GetParamMappingMgr();
    if (mappings == nullptr)
        return false;
    // All macros: the instrument's defaults applied with every mapping; one: that macro's
    // default only.
    mappings->LoadCurrentSlot(2, false, !macroIndex, part, macroIndex);
    // True says only that a mapping manager was there to ask, not that a mapping was found.
    return true;
}

void PresetManager::ImportSamplesFromArchive(VeziVarozedOra::PresetData& preset,
                                             std::vector<VeziVarozedOra::FileToImport>& files)
{
    mController.ImportSamplesFromArchive(preset, files);
}

std::string PresetManager::GetSamplesImportFolder() const
{
    const std::string programData = Platform::KnownFolders::ProgramData();
    // Tested first, because an unknown folder would otherwise give a path that starts at the root.
    return programData.empty() ? std::string() : programData + "/Velmora/Samples";
}

void PresetManager::AddUsageTable(const std::string& group, const std::string& key,
                                  std::map<std::string, std::string> table, int32_t flag)
{
    // The number marks the kind of record: 2 carries a table, 1 a text and 0 only its key. The
    // field that is not used stays empty.
    mUsageRecords.push_back({group, key, 2, std::move(table), {}, flag});
}

void PresetManager::AddUsageText(const std::string& group, const std::string& key, const std::string& text,
                                 int32_t flag)
{
    mUsageRecords.push_back({group, key, 1, {}, text, flag});
}

void PresetManager::AddUsageKey(const std::string& group, const std::string& key, int32_t flag)
{
    mUsageRecords.push_back({group, key, 0, {}, {}, flag});
}

int64_t PresetManager::NowTicks()
{
    // Nanoseconds since the clock's epoch divided by 100. The constructor keeps one such reading
    // as the start of the session.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() /
           100;
}

void PresetManager::FinishUsageRecords(int64_t now)
{
    const std::time_t seconds = static_cast<std::time_t>(now / kTicksPerSecond);
    char text[64] = {};
    std::string date;
    // If either conversion fails, the date stays empty and the record is still added.
    if (std::tm local{}; localtime_r(&seconds, &local) != nullptr && asctime_r(&local, text) != nullptr)
        date = text;
    // asctime_r ends its text with a line break, which is not wanted in the record.
    std::erase(date, '\n');
    AddUsageText("session_data", "Date", date, 1);
    // Whole seconds only: 125000000 ticks give 12.
    AddUsageText("session_data", "duration_s", std::to_string((now - mStartTicks) / kTicksPerSecond), 1);
}

void PresetManager::SetSoundDesignOption(bool on)
{
    // The flag changes even when the marker file cannot be written; that result is not passed on.
    mSoundDesignOptionFlag = on;
    WriteSoundDesignMarker(Resources::GetInstance()->GetProgramDataFolder(), on);
}

bool PresetManager::WriteSoundDesignMarker(const std::string& programDataFolder, bool on)
{
    // Written beside the marker and renamed over it; a folder that cannot take it is skipped.
    const std::filesystem::path folder = std::filesystem::path(programDataFolder) / "Velmora";
    const std::filesystem::path target = folder / "sounddesignmode.txt";
    const std::filesystem::path temporary = folder / "sounddesignmode.txt.tmp";
    // The folder is not created here: when it is missing, the open fails and the function returns
    // false.
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fputc(on ? '1' : '0', file) != EOF;
    // Closing flushes the buffered character, so a full disk may show only here. The rename waits
    // for both results, and the old marker stays until the new one is complete.
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed)
        std::filesystem::rename(temporary, target, error);
    if (!written || !closed || error)
    {
        // Clears away the temporary file after a failed write or rename. The error of the removal
        // itself is ignored.
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

// ---- loading flag and reserved parameters ----

bool PresetManager::IsRestoringHostState()
{
    return mController.IsApplyingState();
}

bool PresetManager::IsPresetLoading()
{
    return mController.IsPresetLoading();
}

void PresetManager::SetPresetLoading(bool loading, uint32_t part)
{
    // Set before the edit and the listeners below, so whatever they call already sees the new
    // state.
    mController.SetPresetLoadingFlag(loading);
    const bool restoring = IsRestoringHostState();
    const int32_t id = mController.GetReservedIds().GetGeneral(ReservedIdTables::General::kPresetLoading, 0);
    // The parameter belongs to slot 0 and follows loads of the whole preset only. While a host
    // state is being restored no edit is made.
    if (part == 0 && !restoring && id >= 0)
    {
        CLog::GetInstance()->Log("audio_engine", CLog::kNotice, "[Controller] set param PresetLoading to ",
                                 loading ? 1 : 0);
        mController.performEdit(ChangeSource::kSystem, static_cast<uint32_t>(id),
                                ParamValue::FromFloat(loading ? 1.0f : 0.0f));
    }
    // Raising the flag ends here, after the snapshot of the values before the load. Pushing the
    // step and telling the listeners belong to lowering it.
    if (loading)
    {
        if (!restoring)
            BeginPresetUndo(0);
        return;
    }
    PushPresetUndo();
    // A copy: a listener may remove itself.
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        listener->OnPresetLoadFinished();
}

void PresetManager::UpdateModeParam(uint32_t part)
{
    if (part >= BaseController::kSlotCount)
        return;
    const int32_t id = mController.GetReservedIds().GetGeneral(ReservedIdTables::General::kPresetMode, part);
    if (id < 0)
        return;
    // Part 0 stands for the whole preset, and part n for entry n - 1 of the slot ids. A part
    // without an entry falls back to the whole preset's identity.
    const VeziVarozedOra::PresetDataId* identity = &mCurrentPreset.mId;
    if (part >= 1 && part - 1 < mCurrentPreset.mSlotIds.size())
        identity = &mCurrentPreset.mSlotIds[part - 1];
    mController.performEdit(ChangeSource::kSystem, static_cast<uint32_t>(id),
                            ParamValue::FromFloat(identity->mMode == 1 ? 1.0f : 0.0f));
}

void PresetManager::SetCurrentPreset(const PresetData& record, uint32_t part)
{
    // The base class has to store the record first, because UpdateModeParam reads its mode from
    // mCurrentPreset.
    IPresetManager::SetCurrentPreset(record, part);
    const bool container = IsContainerId(mCurrentPreset.mId.mInstrumentId);
    // A container in mode 0 loaded as a whole updates the mode parameter of part 1 instead of part
    // 0, with the mode taken from the first slot id.
    UpdateModeParam(container && part == 0 && mCurrentPreset.mId.mMode == 0 ? 1 : part);
}

void PresetManager::SetSelectedPart(uint32_t part)
{
    mSelectedPart = part;
    if (part != 0)
    {
        // A view that fails to build is only logged, so the selection stands and the mappings
        // below still learn of the new part.
        try
        {
            mController.BuildGui(part);
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance()->Log("gui", CLog::kError, "The view of part ", part, " was not built: ", e.what());
        }
    }
    // The macros edit the part shown; back on the whole preset a mapping under way ends.
    if (ParamMappingMgr* mappings = mController.GetParamMappingMgr())
    {
        mappings->SetEditedPartSeen(part);
        if (part == 0 && mappings->IsMappingInProgress())
            mappings->SetMappingInProgress(false);
    }
}

void PresetManager::NotifyPartPresetChanged(uint32_t paramId, uint32_t part, int32_t child)
{
    IPresetManager::NotifyPartPresetChanged(paramId, part, child);
    // Goes on only for the library instrument in mode 0 and for low parameter ids. The mask drops
    // the top bit before the comparison, so 0x80000005 counts as 5.
    if (mCurrentPreset.mId.mInstrumentId != VeziVarozedOra::Preset::InstrumentTable::kLibraryInstrumentId ||
        mCurrentPreset.mId.mMode != 0 || (paramId & 0x7fffffffu) >= 1000000u)
        return;
    const ParameterDescriptor& descriptor = mController.GetParamDescriptor(paramId);
    // A parameter without the mappable role leads to the conversion, and so does one whose
    // mNbMappings is 4.
    if (!descriptor.HasMappingRole(ParameterDescriptor::kMappable) || descriptor.mNbMappings == 4)
        ConvertSingleOnSlot1ToMulti();
}

std::string PresetManager::GetParamNameFromDisplayName(const std::string& text)
{
    InstrumentParamDescProxy& descriptions = mController.GetParamDescriptors();
    // Without an instrument in slot 0 there are no descriptions to search.
    if (descriptions.GetInstrumentIndexForSlot(0) < 0)
        return {};
    const auto& slot0 = descriptions.GetInstrumentParamDesc(0);
    // The host's parameters are searched before the internal ones, so they win when both lists
    // hold the same display name. An unknown text gives an empty name.
    for (const auto* list : {&slot0.GetVstDescriptors(), &slot0.GetInternalDescriptors()})
        for (const ParameterDescriptor& descriptor : *list)
            if (descriptor.mDisplayName == text)
                return descriptor.mName;
    return {};
}

void PresetManager::RemovePart(uint32_t part)
{
    // A current preset that lacks a name or a pack is left as it is.
    if (!mCurrentPreset.mId.mName.empty() && !mCurrentPreset.mId.mPack.empty())
        mCurrentPreset.RemoveSlot(part);
}

void PresetManager::ConvertCurrentEditedPresetFromSingleToMulti(bool copyPartOne)
{
    IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti(copyPartOne);
    // Runs after the base class has changed the preset, so the parameter shows the new mode.
    UpdateModeParam(mSelectedPart);
}

bool PresetManager::ConvertSingleOnSlot1ToMulti()
{
    // A pending load still has to land in the preset as it is now. Refusing here leaves everything
    // unchanged, and the caller learns it from the false result.
    if (mLoader.HasPendingPreset())
    {
        CLog::GetInstance()->Log("preset", CLog::kWarning, "Cannot convert to multi during a preset load");
        return false;
    }
    IPresetManager::ConvertSingleOnSlot1ToMulti();
    mLoader.ResetPendingPreset();
    return true;
}

bool PresetManager::TurnMultiToSingle(uint32_t removedPart)
{
    // The same guard as for the way to multi: nothing is changed while a preset is pending.
    if (mLoader.HasPendingPreset())
    {
        CLog::GetInstance()->Log("preset", CLog::kWarning, "Cannot come back to single during a preset load");
        return false;
    }
    IPresetManager::TurnMultiToSingle(removedPart);
    mLoader.ResetPendingPreset();
    return true;
}

void PresetManager::SetHardwareFilterMode(float value)
{
    const int32_t id =
        mController.GetReservedIds().GetInternal(ReservedIdTables::Internal::kHardwareKeyvaneMk2FilterMode, 0);
    if (id >= 0)
        mController.performEdit(ChangeSource::kSystem, static_cast<uint32_t>(id), ParamValue::FromFloat(value));
}

void PresetManager::ShowHardwareDisplayText(const std::string& title, const std::string& value, bool current,
                                            bool browsing)
{
    HWDisplayLines lines;
    lines.mUpperText = title;
    lines.mLowerText = value;
    lines.mStarred = current;
    mController.ShowHardwareDisplayText(lines.Format(browsing));
}

void PresetManager::SendHardwareDisplayText(const std::string& text)
{
    mController.ShowHardwareDisplayText(text);
}

void PresetManager::SetHardwareFilterDisplay(float index)
{
    const int32_t id =
        mController.GetReservedIds().GetInternal(ReservedIdTables::Internal::kHardwareKeyvaneMk2FilterDisplay, 0);
    if (id < 0)
        return;
    const std::size_t names = mController.GetParamDescriptor(static_cast<uint32_t>(id)).GetItemCount();
    // The fraction of the index is dropped and the rest scaled to 0..1: index 2.7 with five names
    // gives 2 / 4 = 0.5. With one name or none the value is 0, which also avoids dividing by zero.
    const float value = names > 1 ? std::trunc(index) / static_cast<float>(names - 1) : 0.0f;
    mController.performEdit(ChangeSource::kSystem, static_cast<uint32_t>(id), ParamValue::FromFloat(value));
}

void PresetManager::SetMapControllerTab(float value)
{
    const int32_t id = mController.GetReservedIds().GetGeneral(ReservedIdTables::General::kMapControllerTab, 0);
    if (id >= 0)
        mController.performEdit(ChangeSource::kSystem, static_cast<uint32_t>(id), ParamValue::FromFloat(value));
}

void PresetManager::SetSlotParamValueDirect(uint32_t paramId, float value)
{
    // Goes past performEdit and sets only the mirrored value; without process data it does
    // nothing.
    if (ProcessDataManager* data = mController.GetProcessDataManager())
        data->SetMirrorValue(paramId, value);
}

float PresetManager::GetMapControllerTab()
{
    const int32_t id = mController.GetReservedIds().GetGeneral(ReservedIdTables::General::kMapControllerTab, 0);
    if (id < 0)
        return 0.0f;
    const ParamInterface* param = mController.GetParamInterface(static_cast<uint32_t>(id));
    // Two different answers for a missing parameter: 0 when the id is not reserved, -1 when the id
    // exists but has no parameter behind it.
    return param != nullptr ? FloatOf(param->GetValue()) : -1.0f;
}

bool PresetManager::IsMidiAssignOn()
{
    const ParamInterface& assign =
        mController.GetReservedInternalParamInterface(ReservedIdTables::Internal::kMIDIAssign, 0);
    return FloatOf(assign.GetValue()) > 0.0f;
}

// ---- undo ----

WrapperLib::IUndoSystem* PresetManager::GetUndoSystem()
{
    return &mController.GetUndoSystem();
}

bool PresetManager::CanRecordUndo()
{
    const UndoSystem& undo = mController.GetUndoSystem();
    return undo.IsEnabled() && !undo.IsBusy();
}

void PresetManager::OpenUndoTransaction(const std::string& name)
{
    mController.GetUndoSystem().BeginTransaction(name, false);
}

bool PresetManager::IsUndoTransactionOpen()
{
    return mController.GetUndoSystem().IsTransactionOpen();
}

void PresetManager::CloseUndoTransaction()
{
    mController.GetUndoSystem().EndTransaction(false);
}

void PresetManager::BeginPresetUndo(int32_t part)
{
    // Without the browser no preset can be replayed: the load then records no step.
    if (FindBrowserController() != nullptr)
        mController.GetUndoRecorder().TakeParamSnapshot(part);
}

void PresetManager::PushPresetUndo()
{
    mController.GetUndoRecorder().PushPresetUndo();
}

void PresetManager::DropPresetUndo()
{
    mController.GetUndoRecorder().DropPresetSnapshot();
}

// ---- loading ----

void PresetManager::WaitWhile(const std::atomic<int32_t>& word, int32_t value)
{
    // Polls once a millisecond until another thread changes the word or kAudioWaitBound has
    // passed. It does not tell which of the two happened, so callers carry on either way and a
    // stalled audio thread cannot block a load for good. The steady clock keeps the bound correct
    // when the system time is changed.
    const auto start = std::chrono::steady_clock::now();
    while (word.load() == value && std::chrono::steady_clock::now() - start <= kAudioWaitBound)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Works in one of two ways. A live swap posts the next instrument of each slot, requests the
// exchange and waits for it to be taken up. Otherwise the slot is faded out first and its current
// instrument is then written directly. Both run before Load raises the loading flag.
void PresetManager::HandOverEngines(const PresetData& record, uint32_t part, bool liveSwap)
{
    // The instrument each changed slot holds after the load: the part alone, or every slot.
    const uint32_t main = record.mId.mInstrumentId;
    const bool container = IsContainerId(main);
    const uint32_t first = part;
    const uint32_t last = part > 0 ? part : BaseController::kSlotCount - 1;
    // The addressed slot takes the record's main instrument. When part is 0, the other slots take
    // their own ids from a container, or 0 from a single preset, which empties them of the
    // previous preset's instruments.
    const auto instrumentOf = [&](uint32_t s) {
        return static_cast<int32_t>(s == part ? main : container ? record.GetInstrumentIdOfSlot(s) : 0);
    };
    BaseController::SlotData& slot = mController.GetSlot(part);
    if (liveSwap)
    {
        mController.UnloadPendingSlots();
        for (uint32_t s = first; s <= last; ++s)
            mController.GetSlot(s).mNextInstrument = instrumentOf(s);
        // The ids above are handed over by this exchange.
        slot.mSwapState.exchange(BaseController::kSwapRequested);
        mController.StartUnloadingSlots();
        WaitWhile(slot.mSwapState, BaseController::kSwapRequested);
        mController.UnloadPendingSlots();
        return;
    }

    // Only a slot that is playing starts a fade; one in another state is left alone. During the
    // restore of a host state no fade is started.
    if (slot.mFadeState.load() == BaseController::kFadePlaying && !IsRestoringHostState())
        slot.mFadeState.exchange(BaseController::kFadeFadingOut);
    // Without running audio nothing would finish the fade, and the wait would use up its whole
    // bound.
    if (mController.IsProcessStarted())
        WaitWhile(slot.mFadeState, BaseController::kFadeFadingOut);
    // The slot is silent now, or the audio thread does not run.
    for (uint32_t s = first; s <= last; ++s)
    {
        BaseController::SlotData& data = mController.GetSlot(s);
        // Remembered before the next line overwrites it.
        data.mPreviousInstrument = data.mCurrentInstrument;
        data.mCurrentInstrument = instrumentOf(s);
    }
}

void PresetManager::PreloadEngines(const PresetData& record, uint32_t part, bool liveSwap)
{
    // A record that is not a container has no slot list to preload from.
    if (!IsContainerId(record.mId.mInstrumentId))
        return;
    if (part > 0)
    {
        mController.PreloadEngine(part, record.GetInstrumentIdOfSlot(part));
        return;
    }
    // In a live swap the engine for slot 0 is preloaded too, under the plug-in's own instrument
    // kind.
    if (liveSwap)
        mController.PreloadEngine(0, static_cast<uint32_t>(BaseController::kOwnInstrumentKind));
    // Slot 0 has no entry, so slot s uses entry s - 1: three entries fill slots 1 to 3. A shorter
    // record ends the loop early.
    for (uint32_t s = 1; s < BaseController::kSlotCount && s - 1 < record.mSlotIds.size(); ++s)
        mController.PreloadEngine(s, record.mSlotIds[s - 1].mInstrumentId);
}

void PresetManager::KeepLockedParameters(uint32_t part)
{
    // Has to run after the record's values are applied: it writes the remembered values back over
    // them for each lock that is switched on.
    for (const auto& action : mController.GetSlot(part).mActions.mActions)
    {
        // The list holds actions of several types; those that are not locks give null and are
        // skipped.
        const auto* lock = dynamic_cast<const PresetParametersLock*>(action.get());
        if (lock == nullptr)
            continue;
        const ParamInterface* lockParam = mController.GetParamInterface(lock->GetLockId());
        if (lockParam == nullptr || FloatOf(lockParam->GetValue()) <= 0.5f)
            continue;
        for (const auto& [id, value] : lock->GetRememberedValues())
            mController.performEdit(ChangeSource::kPreset, id, ParamValue::FromFloat(value));
    }
}

void PresetManager::RestartHostParamValues()
{
    // Asks the host to read all parameter values again. Before the host has set its handler there
    // is nobody to ask.
    if (Steinberg::Vst::IComponentHandler* handler = mController.getComponentHandler())
        handler->restartComponent(Steinberg::Vst::kParamValuesChanged);
}

void PresetManager::AnnounceLoad(uint32_t part)
{
    VeziVarozedOra::PresetBrowser::PresetBrowserController* browser = FindBrowserController();
    // A scan rewrites the rows the texts come from.
    if (browser == nullptr || browser->IsScanRunning())
        return;
    // With either of these flags set the name is spoken bare; otherwise "Loaded " comes before it.
    const bool firstOrSecond = browser->GetHardwareFlag(0) || browser->GetHardwareFlag(1);
    // When the hardware is not browsing results, it gets the preset's text at once. Speech and the
    // browse display then follow only if one of the first three flags is set.
    if (!browser->DoesHardwareBrowseResults())
    {
        mController.ShowHardwareDisplayText(browser->GetCurrentPresetDisplayText());
        if (!firstOrSecond && !browser->GetHardwareFlag(2))
            return;
    }
    const PresetData& current = GetCurrentPreset();
    // The whole preset's name is the fallback. A load into a part uses that part's name, and a
    // container loaded as a whole uses the name of the part now selected. An index beyond the list
    // keeps the fallback.
    std::string name = current.mId.mName;
    if (part > 0)
    {
        const std::vector<VeziVarozedOra::PresetDataId>& parts = GetFocusedPartIds();
        if (part - 1 < parts.size())
            name = parts[part - 1].mName;
    }
    else if (IsContainerId(current.mId.mInstrumentId) && mSelectedPart >= 1 &&
             mSelectedPart <= current.mSlotIds.size())
    {
        name = current.mSlotIds[mSelectedPart - 1].mName;
    }
    browser->GetTextToSpeech().Speak(firstOrSecond ? name : "Loaded " + name);
    const VeziVarozedOra::PresetBrowser::BrowseDisplay display = browser->GetBrowseDisplay();
    // An incomplete pair is not sent, so the display keeps what it showed.
    if (!display.title.empty() && !display.value.empty())
    {
        HWDisplayLines lines;
        lines.mUpperText = display.title;
        lines.mLowerText = display.value;
        lines.mStarred = display.isCurrent;
        mController.ShowHardwareDisplayText(lines.Format(true));
    }
}

bool PresetManager::Load(PresetData& record, uint32_t part)
{
    CTiming timing("PresetManager::Load");
    // Checked before anything is touched, because part is used as a slot index from here on.
    if (part >= BaseController::kSlotCount)
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "no engine slot ", part, " to load a preset into");
        return false;
    }
    const PlugInsManager* engines = mController.GetPlugInsManager();
    // A live swap needs running audio to take up the request; otherwise the slot goes through the
    // fade.
    const bool liveSwap = engines != nullptr && engines->GetSmoothTransition() && mController.IsProcessStarted();
    HandOverEngines(record, part, liveSwap);

    BaseController::SlotData& slot = mController.GetSlot(part);
    // These record how far the load got: the handler unlocks only what is still locked, and the
    // result combines applied and bound.
    bool locked = false;
    bool released = false;
    bool applied = false;
    bool bound = false;
    try
    {
        SetPresetLoading(true, part);
        // Only a load of the whole preset clears the mappings' base values; a load into one part
        // keeps them.
        if (ParamMappingMgr* mappings = part == 0 ? mController.GetParamMappingMgr() : nullptr)
            mappings->ClearBaseValues();
        mController.LockSlotProcessing(true, part);
        locked = true;
        // The fade left the slot silent. It is set back to playing while still locked, so it
        // sounds again once it is released.
        if (!liveSwap)
            slot.mFadeState.exchange(BaseController::kFadePlaying);
        PreloadEngines(record, part, liveSwap);
        // A false result does not stop the load: binding and unlocking below still have to happen,
        // and the caller gets the failure at the end.
        applied = IPresetManager::Load(record, part);
        mWrapper->SelectNone();
        // Must come after the base class has applied the record, or the preset would overwrite the
        // locked values again.
        KeepLockedParameters(part);
        bound = mController.BindSlotsToEngines(part);
        mController.LockSlotProcessing(false, part);
        released = true;
        // Sent after the slots are released. This function lowers the loading flag itself only in
        // the handler below.
        mController.NotifyPresetLoadedAsync(static_cast<int32_t>(ChangeSource::kPreset), part);
    }
    catch (...)
    {
        // Whatever failed, the slots play again and the load ends: the values applied so far
        // stay and can be undone.
        mWrapper->SelectNone();
        if (locked && !released)
            mController.LockSlotProcessing(false, part);
        if (!liveSwap)
            slot.mFadeState.exchange(BaseController::kFadePlaying);
        if (mController.IsPresetLoading())
        {
            // Lowering the flag also pushes the undo step and calls listeners, which may throw in
            // turn. Then the bare flag is cleared and the snapshot dropped, so that no load seems
            // to be under way for ever.
            try
            {
                SetPresetLoading(false, part);
            }
            catch (...)
            {
                mController.SetPresetLoadingFlag(false);
                DropPresetUndo();
            }
        }
        // Passes on the exception that stopped the load, not one caught while cleaning up.
        throw;
    }

    // A host state is also restored before the browser exists (the default preset at start).
    if (IsRestoringHostState())
        return applied && bound;
    // The result is not used. AnnounceLoad looks the browser up again and returns when it finds
    // none.
    GetBrowserController();
    AnnounceLoad(part);
    RestartHostParamValues();
    return applied && bound;
}

bool PresetManager::RestoreAsHostState(const PresetData& record)
{
    // The restore gets a copy it may change; the caller's record stays as it was.
    PresetData copy = record;
    return mController.setStateFromPresetData(copy, true);
}

void PresetManager::SetPresetsFolder(std::string folder)
{
    // The base class is given the folder first, because the next line moves the text out of the
    // parameter.
    SetRelativeFolder(folder);
    mPresetsFolder = std::move(folder);
}
}
