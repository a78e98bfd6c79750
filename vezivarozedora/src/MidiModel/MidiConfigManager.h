#pragma once

#include "vezivarozedora/src/MidiModel/MidiAssignment.h"
#include "vezivarozedora/src/MidiModel/MidiAssignmentConfig.h"
#include "vezivarozedora/src/MidiModel/MidiAssignmentSnapshot.h"
#include "vezivarozedora/src/MidiModel/MidiConfig.h"
#include "vezivarozedora/src/MidiModel/MidiConfigXml.h"
#include "vezivarozedora/src/MidiModel/TakeoverCell.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The MIDI controller configurations of one plug-in instance: the user configurations (picked,
// edited by MIDI learn and in the assignment list, saved, imported, exported), the read-only
// controller configurations of the known hardware, the current one of each, and the takeover
// state of every controller cell.
//
// Threads. Everything but the audio section below belongs to the message thread. The audio
// thread never reads the configurations themselves: after every change the message thread
// builds a snapshot of every cell's resolved assignment and publishes it through an atomic
// pointer. The audio thread announces the snapshot it reads in a hazard pointer, so the message
// thread frees a replaced snapshot only once the audio thread has let go of it; the audio side
// takes no lock, allocates nothing and logs nothing.
//
// Takeover table 0 belongs to the message thread and table 1 to the audio thread. A thread
// never writes the other's table: resets the message thread wants for table 1 travel inside the
// next snapshot (as counters), and the audio thread's transport-start reset of table 0 is an
// atomic request counter that the message thread honours before it next uses table 0.
//
// The audio side serves one audio thread at a time (the host's process call). Per host block:
//
//     manager.UpdateTransportOnAudioThread(playing, offline);
//     MidiConfigManager::AudioThreadScope scope(manager);
//     for each changed controller cell parameter (controller, channel, normalized value v):
//         const MidiAssignment& assignment = scope.LookupAssignment(controller, channel);
//         int32_t paramId = -1;
//         float value = 0.0f;
//         if (assignment.IsAssigned() &&
//             scope.ApplyControllerValue(controller, channel, v, <current value of assignment.paramId>,
//                                        paramId, value))
//             <set paramId to value>;
//
class MidiConfigManager
{
public:
    // Told on the message thread.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnMidiConfigChanged() = 0;
        virtual void OnParamSelectedForAssignment(int32_t paramId) = 0;
        virtual void OnAssignmentChanged(int32_t paramId, int32_t controller, int32_t channel, float min,
                                         float max) = 0;
        virtual void OnAssignmentRangeChanged(int32_t controller, int32_t channel, float min, float max) = 0;
    };

    using ConfigList = std::vector<MidiConfig>;

    static constexpr int32_t kMessageThreadTable = 0;
    static constexpr int32_t kAudioThreadTable = 1;

    // Reserved user configuration names.
    static constexpr const char* kDefaultConfigName = "Default";
    static constexpr const char* kEmptyConfigName = "Empty";

    MidiConfigManager();
    virtual ~MidiConfigManager();
    MidiConfigManager(const MidiConfigManager&) = delete;
    MidiConfigManager& operator=(const MidiConfigManager&) = delete;

    // ---- Message thread ----

    virtual int32_t DeleteConfig(const std::string& name);
    virtual void StoreConfigInList(const std::string& name, MidiConfig& config, ConfigList& list);
    virtual void StoreConfig(const std::string& name, MidiConfig& config, bool toControllerList);
    virtual bool HasConfigInList(const std::string& name, const ConfigList& list) const;
    virtual bool HasConfig(const std::string& name) const;
    virtual const MidiConfig& FindConfigInList(const std::string& name, const ConfigList& list) const;
    virtual const MidiConfig& FindConfig(const std::string& name) const;
    virtual std::vector<std::string> GetConfigNames() const;
    virtual int32_t GetConfigCount() const;
    // true: the current controller configuration (the empty one when none); false: the edited
    // copy of the current user configuration.
    virtual const MidiConfig& GetCurrentOrEditedConfig(bool controller) const;
    virtual const std::string& GetCurrentConfigName() const;
    virtual void SetCurrentConfig(const std::string& name);
    virtual bool SaveMIDIConfigs(const std::string& path);
    virtual bool LoadMIDIConfigs(const std::string& path, bool toControllerList, ParamNameResolver resolver);
    virtual bool LoadUserMIDIConfigs(const std::string& path);
    // The user's own saved file: one that exists but cannot be read is first kept beside itself
    // as "<path>.bad" (".bad2".. when taken), so the save at exit cannot lose it. Returns the
    // load's result; the kept copy's path, if any, is in keptAside.
    bool LoadSavedMIDIConfigs(const std::string& path, std::string& keptAside);
    virtual bool ExportCurrentMIDIConfigOnFile(const std::string& path, const std::string& name);
    virtual bool ImportMIDIConfigFromFile(const std::string& path);
    virtual void SetCurrentControllerConfig(const std::string& name);
    virtual std::string GetCurrentControllerConfigName() const;
    // Throws CException when the file cannot be loaded.
    virtual bool LoadControllerMIDIConfigs(const std::string& path, ParamNameResolver resolver);
    virtual bool HasControllerConfig(const std::string& name) const;
    virtual void SetAssignmentRelative(bool relative, int32_t controller, int32_t channel, bool fromControllerConfig);
    virtual void SetAssignmentRange(float min, float max, int32_t controller, int32_t channel,
                                    bool fromControllerConfig);
    // controller -1 removes the parameter's controller assignment.
    virtual bool SetMIDICCAssigned(int32_t paramId, int32_t controller, int32_t channel, bool fromControllerConfig,
                                   bool notifyHost);
    virtual int32_t IndexOfConfigInList(const std::string& name, const ConfigList& list) const;

    const ConfigList& GetUserConfigs() const { return mUserConfigs; }
    const ConfigList& GetControllerConfigs() const { return mControllerConfigs; }

    void MarkCurrentConfigModified(bool skip);
    void CommitEditedConfig();
    std::string MakeNewUserConfigName() const;
    bool FindControllerForParam(int32_t paramId, bool fromControllerConfig, int32_t& controller,
                                int32_t& channel) const;
    // controller + channel * 130; out-of-range numbers are reported and give -1.
    int32_t GetTakeoverCellIndex(int32_t controller, int32_t channel) const;
    void ResetTakeoverCell(int32_t controller, int32_t channel);
    // Every cell of both takeover tables back to its start state (the audio table's through the
    // next snapshot, published here).
    void ResetPickUpState();
    void NotifyAssignmentChanged(int32_t paramId, int32_t controller, int32_t channel, float max);
    void NotifyMidiConfigChanged();
    void NotifyParamSelectedForAssignment(int32_t paramId);

    // Listeners add and remove themselves here; they are not owned.
    std::set<IListener*>& GetListeners() { return mListeners; }

    // Reads the configurations as they stand; the audio thread uses AudioThreadScope instead.
    MidiAssignment LookupAssignment(int32_t controller, int32_t channel, bool useControllerConfig) const;

    TakeoverMode GetGlobalTakeoverMode() const { return mGlobalTakeoverMode; }
    bool IsTransportRunning() const { return mTransportRunning.load(std::memory_order_acquire); }

    // ---- Either thread, each with its own table ----

    // Table 0 on the message thread, table 1 on the audio thread. value is the parameter's
    // current value in and the value to set out; false: leave the parameter alone.
    bool ApplyTakeoverMode(int32_t table, int32_t controller, int32_t channel, TakeoverMode mode, float incoming,
                           float& value);

    // The whole path of an incoming controller value once its assignment is known: scales the
    // cell value (0..1) into the range, then relative increment, legacy relative conversion or
    // takeover. False: the parameter stays as it is.
    bool ApplyControllerValue(int32_t table, const MidiAssignment& assignment, int32_t controller, int32_t channel,
                              float cellValue, float currentValue, float& newValue);

    // The cell state of a table, for inspection on that table's own thread.
    TakeoverCell GetTakeoverCell(int32_t table, int32_t controller, int32_t channel);

    // ---- Audio thread ----

    // Holds the published assignments for its lifetime, typically one host block. Scopes nest.
    // Nothing here locks, allocates, logs or throws.
    class AudioThreadScope
    {
    public:
        explicit AudioThreadScope(MidiConfigManager& manager) noexcept;
        ~AudioThreadScope();
        AudioThreadScope(const AudioThreadScope&) = delete;
        AudioThreadScope& operator=(const AudioThreadScope&) = delete;

        // Resolved as LookupAssignment(controller, channel, true) was when the snapshot was
        // published; unassigned for numbers out of range.
        const MidiAssignment& LookupAssignment(int32_t controller, int32_t channel) const noexcept;

        // ApplyControllerValue on table 1 with this scope's assignment of the cell. The
        // parameter id to set comes back in paramId (-1: none, newValue untouched).
        bool ApplyControllerValue(int32_t controller, int32_t channel, float cellValue, float currentValue,
                                  int32_t& paramId, float& newValue) noexcept;

    private:
        MidiConfigManager& mManager;
        const MidiAssignmentSnapshot& mSnapshot;
    };

    // Once per host block: the transport start (or offline processing) resets every takeover
    // cell of both tables.
    void UpdateTransportOnAudioThread(bool playing, bool offline) noexcept;

private:
    using TakeoverTable = std::array<TakeoverCell, MidiAssignmentConfig::kNbAssignableControllers>;

    ConfigList& ListFor(bool controller) { return controller ? mControllerConfigs : mUserConfigs; }

    // Builds and publishes the snapshot of the configurations as they now stand.
    void PublishAssignments();
    void CollectRetiredSnapshots();
    // Takeover resets of both tables, from the message thread.
    void ResetAllTakeoverCells();

    TakeoverCell& MessageThreadCell(int32_t cellIndex);
    TakeoverCell& AudioThreadCell(const MidiAssignmentSnapshot& snapshot, int32_t cellIndex) noexcept;
    bool ApplyTakeoverOnCell(TakeoverCell& cell, TakeoverMode mode, float incoming, float& value) const noexcept;
    bool ApplyControllerValueWith(int32_t table, const MidiAssignment& assignment, int32_t controller,
                                  int32_t channel, float cellValue, float currentValue, float& newValue) noexcept;

    const MidiAssignmentSnapshot& AcquireAudioSnapshot() noexcept;
    void ReleaseAudioSnapshot() noexcept;

    // Configurations (message thread).
    MidiConfig mEmptyConfig;
    std::string mCurrentConfigName;
    ConfigList mUserConfigs;
    MidiConfig mEditedConfig;
    std::string mCurrentControllerConfigName;
    ConfigList mControllerConfigs;
    TakeoverMode mGlobalTakeoverMode = TakeoverMode::None; // never changed
    std::atomic<bool> mTransportRunning{false};
    std::set<IListener*> mListeners;

    // Takeover table 0 and its reset requests from the audio thread.
    TakeoverTable mMessageTable{};
    std::atomic<uint32_t> mMessageTableResetRequests{0};
    uint32_t mMessageTableResetsDone = 0;

    // Table 1 resets asked for by the message thread, copied into each snapshot.
    uint32_t mAudioTableResets = 0;
    MidiAssignmentSnapshot::ResetCounts mAudioCellResets{};

    // Publication.
    std::unique_ptr<const MidiAssignmentSnapshot> mSnapshot;
    std::vector<std::unique_ptr<const MidiAssignmentSnapshot>> mRetiredSnapshots;
    std::atomic<const MidiAssignmentSnapshot*> mPublished{nullptr};
    std::atomic<const MidiAssignmentSnapshot*> mAudioHazard{nullptr};

    // Audio thread only.
    TakeoverTable mAudioTable{};
    const MidiAssignmentSnapshot* mAudioHeld = nullptr;
    int32_t mAudioScopeDepth = 0;
    uint32_t mAudioTableResetsSeen = 0;
    MidiAssignmentSnapshot::ResetCounts mAudioCellResetsSeen{};
};
}
