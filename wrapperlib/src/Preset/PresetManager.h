#pragma once

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "wrapperlib/src/Preset/PresetParamWrapper.h"
#include "wrapperlib/src/Preset/PresetSampleChecker.h"
#include "wrapperlib/src/Preset/PresetUndoTarget.h"
#include "wrapperlib/src/actions/SampleExportInfo.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class PresetValidator;
}

namespace Velmora::WrapperLib
{
class BaseController;

// The plug-in's preset manager: loads a record into the engine slots (handing the engines over
// or fading the slot out, applying the values through the edit path with the slots' processing
// held, binding the engines again and telling the host once), keeps the loading flag and the
// reserved parameters that mirror the preset state, records a load as one undo step, and keeps
// the developer flags and the session's usage records. Message thread only.
class PresetManager : public VeziVarozedOra::Preset::IPresetManager
{
public:
    // How long a load waits for the audio thread to take a swap or finish a fade; a stalled
    // audio thread must not hang the user interface.
    static constexpr std::chrono::milliseconds kAudioWaitBound{100};

    struct UsageRecord
    {
        std::string mGroup;
        std::string mKey;
        int32_t mKind = 0; // 0 no value, 1 text, 2 nested table
        std::map<std::string, std::string> mTable;
        std::string mText;
        int32_t mFlag = 0;
    };

    explicit PresetManager(BaseController& controller);
    ~PresetManager() override;
    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

    PresetParamWrapper& GetParamWrapper() { return *mWrapper; }

    WrapperLib::IUndoSystem* GetUndoSystem() override;
    bool IsStoreInstrumentHidden(uint32_t id) override { return id == 172 || id == 431; }
    bool IsStoreInstrumentIconless(uint32_t id) override { return id == 155; }
    void AddUsageTable(const std::string& group, const std::string& key, std::map<std::string, std::string> table,
                       int32_t flag) override;
    void AddUsageText(const std::string& group, const std::string& key, const std::string& text,
                      int32_t flag) override;
    void AddUsageKey(const std::string& group, const std::string& key, int32_t flag) override;
    const std::vector<UsageRecord>& GetUsageRecords() const { return mUsageRecords; }

    // The editor's stored values (the browser's column and orders among them) live where the
    // controller keeps its preferences, in the data folder; without a store nothing is kept.
    using StoredValueGetter = std::function<bool(const std::string& name, float& value)>;
    using StoredValueSetter = std::function<void(const std::string& name, float value, bool save)>;
    void SetStoredValueStore(StoredValueGetter get, StoredValueSetter set)
    {
        mGetStoredValue = std::move(get);
        mSetStoredValue = std::move(set);
    }
    using StoredTextGetter = std::function<bool(const std::string& name, std::string& value)>;
    using StoredTextSetter = std::function<void(const std::string& name, const std::string& value, bool save)>;
    void SetStoredTextStore(StoredTextGetter get, StoredTextSetter set)
    {
        mGetStoredText = std::move(get);
        mSetStoredText = std::move(set);
    }
    bool GetStoredText(const std::string& name, std::string& value) override
    {
        return mGetStoredText && mGetStoredText(name, value);
    }
    void SetStoredText(const std::string& name, const std::string& value, bool save) override
    {
        if (mSetStoredText)
            mSetStoredText(name, value, save);
    }
    bool GetStoredValue(const std::string& name, float& value) override
    {
        return mGetStoredValue && mGetStoredValue(name, value);
    }
    void SetStoredValue(const std::string& name, float value, bool save) override
    {
        if (mSetStoredValue)
            mSetStoredValue(name, value, save);
    }

    // The sound design tool's check of a preset's sample files: each one missing from the
    // instrument's samples folder becomes a finding of kind 22 in errors. Only instruments that
    // play samples are checked.
    void CheckPresetSamples(VeziVarozedOra::SoundDesignManager::PresetValidator& errors,
                            const VeziVarozedOra::PresetData& record, int32_t index) override
    {
        mSampleChecker.Check(errors, record, index);
    }

    // Counted per category and action: a long session of edits keeps one number each.
    void ReportEdit(const std::string& category, const std::string& action, int32_t count) override
    {
        mEditCounts[{category, action}] += count;
    }
    int64_t GetEditCount(const std::string& category, const std::string& action) const
    {
        const auto found = mEditCounts.find({category, action});
        return found != mEditCounts.end() ? found->second : 0;
    }
    // The session's date and duration, added when the controller terminates.
    void FinishUsageRecords() { FinishUsageRecords(NowTicks()); }
    void FinishUsageRecords(int64_t nowTicks);
    // 100 ns units of the system clock.
    static int64_t NowTicks();
    int64_t GetStartTicks() const { return mStartTicks; }

    bool GetSoundDesignOption() override { return mSoundDesignOptionFlag; }
    // Also kept in the program data's marker file for the next run.
    void SetSoundDesignOption(bool on) override;
    // "1" or "0" into the marker file of the program data folder; false when it cannot be written.
    static bool WriteSoundDesignMarker(const std::string& programDataFolder, bool on);
    bool IsSoundDesignMode() override { return mSoundDesignModeFlag; }
    bool IsValidatorMode() override { return mValidatorModeFlag; }

    // While the controller restores a host state only the parameters kept in the state are
    // applied, and nothing is faded, recorded for undo or announced to the host.
    bool IsRestoringHostState() override;
    bool IsPresetLoading() override;
    bool IsBusy() override { return IsRestoringHostState() || IsPresetLoading(); }
    // The controller's flag, the "PresetLoading" parameter, and the undo snapshot before a load
    // or the one undo step after it.
    void SetPresetLoading(bool loading, uint32_t part) override;
    // "PresetMode" of the part's row follows the mode of the part's identity.
    void UpdateModeParam(uint32_t part) override;
    void SetCurrentPreset(const VeziVarozedOra::PresetData& record, uint32_t part) override;
    void SetSelectedPart(uint32_t part) override;
    // Editing a slot-0 parameter that a single preset of the library host's container cannot
    // keep per part (not mappable, or mapped four ways) makes that preset one of several parts.
    void NotifyPartPresetChanged(uint32_t paramId, uint32_t part, int32_t child) override;
    // The first slot-0 parameter shown under that name; empty when none.
    std::string GetParamNameFromDisplayName(const std::string& text) override;
    // The part leaves the current preset, when that preset is a named one.
    void RemovePart(uint32_t part);
    void ConvertCurrentEditedPresetFromSingleToMulti(bool copyPartOne) override;
    // Refused while the browser's loader holds a preset for a coming load; afterwards that
    // pending preset no longer fits and is dropped.
    bool ConvertSingleOnSlot1ToMulti() override;
    bool TurnMultiToSingle(uint32_t removedPart) override;

    // Loads the record into the engine slots (part 0: the whole preset, else that part): live
    // swap or fade, values applied with the slots held, engines bound again, the host told once
    // (not while a host state is restored). False when the record is refused or an engine was
    // not bound; the values applied stay.
    bool Load(VeziVarozedOra::PresetData& record, uint32_t part) override;
    bool RestoreAsHostState(const VeziVarozedOra::PresetData& record) override;
    bool GenerateDefaultMacros(uint32_t part, std::optional<int32_t> macroIndex) override;
    bool LoadMacroMappings(uint32_t part, std::optional<int32_t> macroIndex) override;
    VeziVarozedOra::PresetData GetCurrentPresetSnapshot() override { return SnapshotCurrentPreset(); }

    // The controller's undo history records a preset load as one step.
    bool CanRecordUndo() override;
    void OpenUndoTransaction(const std::string& name) override;
    bool IsUndoTransactionOpen() override;
    void CloseUndoTransaction() override;
    void BeginPresetUndo(int32_t part) override;
    void PushPresetUndo() override;
    void DropPresetUndo() override;
    PresetUndoTarget& GetUndoTarget() { return mUndoTarget; }

    // Reserved parameters set through the edit path; silent when the description lacks them.
    void SetHardwareFilterMode(float value) override;
    // The item of that index among the display's value names.
    void SetHardwareFilterDisplay(float index) override;
    void SetMapControllerTab(float value) override;
    float GetMapControllerTab() override;
    bool IsMidiAssignOn() override;
    // Nothing when there is no engine exchange; false for an id of no slot.
    void SetSlotParamValueDirect(uint32_t paramId, float value) override;
    // The browser's hardware display texts, through the controller's display output.
    void ShowHardwareDisplayText(const std::string& title, const std::string& value, bool current,
                                 bool browsing) override;
    void SendHardwareDisplayText(const std::string& text) override;
    // The browse mode is "Hardware KeyvaneMk2 Filter Mode" (0 category, 1 preset).
    void SetBrowseModeParameter(float value) override { SetHardwareFilterMode(value); }
    // Set by the information panel while it edits the current preset.
    void SetPresetInfoBeingEdited(bool editing) { mPresetInfoBeingEdited = editing; }
    bool IsPresetInfoBeingEdited() override
    {
        return mPresetInfoBeingEdited || IPresetManager::IsPresetInfoBeingEdited();
    }

    // The kind of the preset being edited (1, 50 and 60 are made of several parts); with no part
    // selected, such a preset keeps its per-part parameters out of the host's controller mapping.
    int32_t GetCurrentKind() const { return mCurrentKind; }
    void SetCurrentKind(int32_t kind) { mCurrentKind = kind; }
    bool IsEditingMultiPartWithoutSelection() const
    {
        return (mCurrentKind == 1 || mCurrentKind == 50 || mCurrentKind == 60) && GetSelectedPart() == 0;
    }

    // Bundles carry the samples of their presets: the controller knows which parameters hold them.
    void CollectSamplesForExport(VeziVarozedOra::PresetData& preset, std::vector<VeziVarozedOra::FileToExport>& files,
                                 bool inAppExport) override;
    void ImportSamplesFromArchive(VeziVarozedOra::PresetData& preset,
                                  std::vector<VeziVarozedOra::FileToImport>& files) override;
    // The program-data samples folder that holds every instrument's samples folder.
    std::string GetSamplesImportFolder() const override;

    const std::string& GetPresetsFolder() const { return mPresetsFolder; }
    // Also the folder user presets are saved under.
    void SetPresetsFolder(std::string folder);

private:
    // Waits (1 ms polls) while the word holds the value, at most kAudioWaitBound.
    static void WaitWhile(const std::atomic<int32_t>& word, int32_t value);
    void HandOverEngines(const VeziVarozedOra::PresetData& record, uint32_t part, bool liveSwap);
    void KeepLockedParameters(uint32_t part);
    void PreloadEngines(const VeziVarozedOra::PresetData& record, uint32_t part, bool liveSwap);
    void RestartHostParamValues();
    // After a load: the hardware display shows it and the browser's speech names it.
    void AnnounceLoad(uint32_t part);

    BaseController& mController;
    bool mPresetInfoBeingEdited = false;
    PresetParamWrapper* mWrapper; // owned by the base
    PresetUndoTarget mUndoTarget{*this};
    std::string mPresetsFolder;
    int32_t mCurrentKind = 6;
    int64_t mStartTicks = 0; // 100 ns units of the system clock
    bool mSoundDesignModeFlag = false;
    bool mSoundDesignOptionFlag = false;
    bool mValidatorModeFlag = false;
    std::vector<UsageRecord> mUsageRecords;
    std::map<std::pair<std::string, std::string>, int64_t> mEditCounts;
    PresetSampleChecker mSampleChecker;
    StoredValueGetter mGetStoredValue;
    StoredValueSetter mSetStoredValue;
    StoredTextGetter mGetStoredText;
    StoredTextSetter mSetStoredText;
};
}
