#pragma once

#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Preset/PresetDataId.h"
#include "vezivarozedora/src/sounddesign/ObserverSoundDesigner.h"
#include "vezivarozedora/src/sounddesign/PresetValidator.h"
#include "vezivarozedora/src/sounddesign/SpellChecker.h"
#include "vezivarozedora/src/sounddesign/StatusKind.h"
#include "vezivarozedora/src/sounddesign/TaskState.h"
#include "vezivarozedora/src/sounddesign/ValidationResult.h"

#include <atomic>
#include <cstdint>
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
    class TaskThread;

    // The presets folder the result paths are built under: where the manager saves.
    std::string PresetsFolder() const;
    // Validation of one preset of the run; false when the run must stop (cancelled).
    bool ValidateOne(const PresetDataId& id, const std::string& pack, int32_t index, int32_t count);
    bool IsTaskBusy() const;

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
};
}
