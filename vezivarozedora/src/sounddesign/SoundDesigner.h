#pragma once

#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Preset/PresetDataId.h"
#include "vezivarozedora/src/sounddesign/MacroResetOptions.h"
#include "vezivarozedora/src/sounddesign/ObserverSoundDesigner.h"
#include "vezivarozedora/src/sounddesign/PresetValidator.h"
#include "vezivarozedora/src/SpellCheck/SpellChecker.h"
#include "vezivarozedora/src/sounddesign/StatusKind.h"
#include "vezivarozedora/src/sounddesign/TaskState.h"
#include "vezivarozedora/src/sounddesign/ValidationResult.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra::Preset
{
class IPresetManager;
}

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// The sound design window's core, shared by its tabs, toolbar and bottom bar: the selected pack
// and its presets, the two result lists of the last validation, the status line, the spell
// checker and one background task at a time.
//
// Threads: the message thread calls everything here. A task runs on the core's task thread and
// reaches the preset manager and its browser controller (message thread only) under JUCE's
// message-thread lock, taken so that a cancel or the core's destruction breaks the wait: the
// core's destructor waits for the task on the message thread.
class SoundDesigner
{
public:
    static constexpr const char* kResultList = "Result List";
    static constexpr const char* kBusyText = "A task is running. Wait or cancel it";

    SoundDesigner(Preset::IPresetManager* presetManager, int32_t instrumentId);
    ~SoundDesigner();
    SoundDesigner(const SoundDesigner&) = delete;
    SoundDesigner& operator=(const SoundDesigner&) = delete;

    // Selects a pack ("Result List": the browser's current rows); true when it holds presets.
    bool LoadPack(const std::string& name);
    // The presets of the selected pack. Throws std::runtime_error without a browser controller.
    std::vector<PresetDataId> GetPackPresets();

    // Tasks: run them through RunTask.
    void ValidatePack();
    void SelectPackPresets();

    // Exports of the selected pack into the export folder (tasks). Every file name made from a
    // pack, preset or sample name is one safe component, and every path stays in the folder.
    void ExportYaml();
    void ExportCsv();
    void ExportComments();
    void ExportSpellIssues();
    void ExportInApp();
    // The stored preference, else the desktop (with a failure status); cached in exportFolder.
    std::string GetExportFolder();
    // Where the window's file choosers open: the export folder when it is one, else the home
    // folder; never the host's working folder, which for a plug-in may be "/" or read-only.
    std::string GetChooserFolder();
    // The in-app export's run folder is named after this clock's local time.
    void SetClock(std::function<std::time_t()> clock) { mClock = std::move(clock); }

    // Bulk edits of the selected pack's presets (tasks, but ResetMacros and CheckPackInstrument,
    // which run on the message thread). A changed preset is saved first; its old file and rows
    // go only once the save succeeded, and only when it moved.
    void SetAffix(bool prefix, bool add, const std::string& text);
    void FormatNameCase();
    void ConvertToMulti();
    void ResetMacros(MacroResetOptions options);
    void ResetMacrosOfPreset(PresetData& record, MacroResetOptions options);
    void DuplicateFx(const std::string& basePresetName);
    void ConvertToVariation(const std::string& variationName);
    void SetInstrumentId(int instrumentId, const std::string& instrumentName);
    void CheckPackInstrument();
    void SetParameterOnAllPresets(const std::string& parameter, const std::string& valueText, bool createMissing);
    void FilterPresetsByParameter(const std::string& parameter, const int& mode, float value);

    // Saves a corrected result: the save first; the old file and its rows go only once the
    // save succeeded and the preset moved. Refused (busy) while a task runs: it writes the lists.
    bool FixResult(ValidationResult& result, bool report);
    // The automatic correction of the result's kind on its preset copy; true when complete.
    bool AutoFixResult(ValidationResult& result);
    // Starts the task on the task thread when idle; busy status while one runs; dropped while
    // a cancel is pending or the last task's end was not yet seen.
    void RunTask(std::function<void()> task);
    // Running -> CancelRequested; a task waiting for the message thread gives up at once.
    void CancelTask();

    void SetStatus(int32_t kind, const std::string& text);
    std::pair<std::string, int32_t> GetStatus() const;

    // Saves the record unchanged (its factory flag, versions and values) under the message
    // thread's lock. From the task thread the wait ends false once a cancel is requested.
    bool SavePreset(const PresetData& record);

    void AddObserver(ObserverSoundDesigner* observer) { mObservers.push_back(observer); }
    void NotifyPackLoaded();
    void NotifyStateChanged();

    // The result lists and the selection, written by a task under this lock.
    std::mutex& GetValidationLock() { return mValidationLock; }
    PresetValidator& GetErrors() { return mErrors; }
    PresetValidator& GetWarnings() { return mWarnings; }
    const std::string& GetSelectedPack() const { return mSelectedPack; }
    bool IsResultListMode() const { return mResultListMode; }
    SpellChecker* GetSpellChecker() const { return mSpellChecker.get(); }
    Preset::IPresetManager* GetPresetManager() const { return mPresetManager; }
    int32_t GetInstrumentId() const { return mInstrumentId; }
    // Whether a task thread exists now (running, or ended and not yet joined).
    bool HasTaskThread() const { return mTaskThread != nullptr; }

    // Read and written directly by the tabs and the bottom bar (message thread), and by tasks.
    std::atomic<int32_t> taskState{Idle};
    std::atomic<double> progress{0.0};
    int32_t currentTab = 0;
    std::vector<PresetDataId> selection;
    std::string exportFolder;
    bool allPresetsShareInstrument = false;
    bool sharedInstrumentIsHost = false;

private:
    // The stored export folder preference; empty when there is none.
    std::string StoredExportFolder();
    class TaskThread;

    // The presets folder the result paths are built under: where the manager saves.
    std::string PresetsFolder() const;
    // Validation of one preset of the run; false when the run must stop (cancelled).
    bool ValidateOne(const PresetDataId& id, const std::string& pack, int32_t index, int32_t count);
    bool IsTaskBusy() const;
    // Runs fn under the message thread's lock; false (fn not run) when a cancel broke the wait.
    bool WithMessageThread(const std::function<void()>& fn);
    // The resolved file of a listed preset; "" when none or cancelled. Throws without a browser.
    std::string FindPresetFile(const PresetDataId& id);
    // Reads a listed preset's file into record; false when it cannot be read.
    bool ReadListedPreset(const PresetDataId& id, PresetData& record, std::string* path = nullptr);
    // Saves the changed record, then deletes the preset at oldPath when it is another file.
    // False when the save failed: the old preset is untouched.
    bool ReplacePreset(const std::string& oldPath, const PresetData& record);
    // The folder joined with the name as one safe component; "" when it would leave the folder.
    static std::string PathInFolder(const std::string& folder, const std::string& name);
    // The export's opening steps under the message thread's lock: the bank's name (into pack), the
    // status made from it, the bank's presets and the folder. False when a cancel broke the wait.
    bool BeginExport(int32_t kind, const std::function<std::string(const std::string&)>& status, std::string& pack,
                     std::vector<PresetDataId>* presets, std::string& folder);
    // Writes text to the file through a temporary one; status "Error when trying to open file".
    bool WriteExportFile(const std::string& path, const std::string& text, bool endProgress);
    // The final status of a bulk edit when some presets could not be saved.
    bool ReportSaveFailures(int32_t failures);
    void ResetPackMacros(MacroResetOptions options);
    // A bulk edit of the pack's preset names: notice, rename each, replace it; done at the end.
    void RenamePackPresets(const std::string& notice, const std::string& done,
                           const std::function<void(const PresetDataId&, std::string&)>& rename);

    Preset::IPresetManager* mPresetManager;
    int32_t mInstrumentId;
    std::vector<ObserverSoundDesigner*> mObservers;
    bool mResultListMode = false;
    PresetValidator mErrors;
    PresetValidator mWarnings;
    mutable std::mutex mStatusLock;
    std::string mStatusMessage;
    int32_t mStatusKind = Failure;
    std::string mSelectedPack;
    std::unique_ptr<TaskThread> mTaskThread;
    std::mutex mValidationLock;
    std::unique_ptr<SpellChecker> mSpellChecker;
    std::function<std::time_t()> mClock;
};
}
