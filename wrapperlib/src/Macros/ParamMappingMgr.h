#pragma once

#include "wrapperlib/src/Macros/MappingSnapshotExchange.h"
#include "wrapperlib/src/Macros/ParamMappingRecords.h"
#include "wrapperlib/src/Controller/IUndoMacroQueries.h"
#include "wrapperlib/src/Params/IParamListener.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class MidiConfigManager;
class PresetData;
namespace Preset
{
class IPresetManager;
}
}

namespace Velmora::WrapperLib
{
class IMacroPanelView;
class IMappingSelectorView;
class IParamManager;
class IUndoSystem;
class InstrumentParamDescProxy;
class ParameterDescriptor;

// The macro mapping manager: for each of the three part slots, which parameters are macros (or
// other mapping sources), which destinations each one drives through which selector, amount,
// curve and range parameters, and the base values of the destinations. It recomputes
// destinations when a source, a destination or a mapping parameter changes.
//
// Everything here runs on the message thread, except the audio-side queries at the end: those
// read an immutable snapshot of the tables that the message thread publishes whole after every
// change (MappingSnapshotExchange), so the audio thread never sees a table being edited, never
// allocates and never waits.
class ParamMappingMgr : public IParamListener, public IUndoMacroQueries
{
public:
    // One entry of a mapping list, as far as the name-range rule is concerned.
    struct MappingEntry
    {
        std::string mName;   // first parameter name of the run
        uint64_t mCount = 0; // consecutive numbered names covered; 0 or 1: the name alone
        int32_t mSlot = -1;  // negative: the manager's working slot
    };

    static constexpr std::size_t kSlotCount = 3;
    static constexpr int32_t kOwnInstrumentId = 6;
    // Chains of single mappings (a destination that is itself a source) are followed this deep.
    static constexpr int kMaxChainDepth = 16;

    ParamMappingMgr(IParamManager& paramManager, InstrumentParamDescProxy& paramDescriptors);
    // midiAssignments: the controller's MIDI assignments (which parameters a controller drives),
    // read for the selectors' hardware indicators; may be null.
    ParamMappingMgr(IParamManager& paramManager, const VeziVarozedOra::MidiConfigManager* midiAssignments,
                    InstrumentParamDescProxy& paramDescriptors);
    ~ParamMappingMgr() override;
    ParamMappingMgr(const ParamMappingMgr&) = delete;
    ParamMappingMgr& operator=(const ParamMappingMgr&) = delete;

    // ---- life cycle ----

    // Binds the preset manager (which may be null), collects slot 0's macros, reads the mapping
    // file from resourcesFolder (the process's resources folder when empty) and finds slot 0's
    // sources. A second call while bound does nothing. A malformed file throws its CException
    // and leaves every family and list as it was.
    bool Init(VeziVarozedOra::Preset::IPresetManager* presetManager, int32_t instrumentId,
              const std::string& resourcesFolder = {});
    void Shutdown();
    bool IsBound() const { return mBound; }

    // Reads the mapping file into the manager: the user's saved copy when there is one and it
    // reads (one that does not is logged and left as it is), else the one shipped in
    // resourcesFolder. On any error of the shipped file nothing changes and the error is thrown.
    // False when there is no file.
    bool LoadConfig(const std::string& resourcesFolder);
    // Writes the families and lists read from the file back as a mapping file (safely: a
    // temporary file, read back and compared, then renamed). Throws CException on failure.
    void SaveConfig(const std::string& path) const;
    // Where the user's copy of the mapping file lives (the instrument's data folder; empty:
    // nowhere). The installed resources may be read-only and are never written.
    void SetUserConfigFolder(const std::string& folder) { mUserConfigFolder = folder; }
    std::string GetUserConfigPath() const;
    // Keeps the mappings for the next run in the user's copy, only while they differ from the
    // shipped file (an unchanged install goes on following the shipped one and its updates): a
    // copy that now says what the shipped file says goes. True when the copy was written.
    // Throws CException when it cannot be written; the copy is then left as it was.
    bool SaveUserConfig() const;

    // ---- slot tables ----

    bool CollectMacroParameters(uint32_t slot);
    void InitMappableParameters(uint32_t slot);
    // Builds the slot's families (selectors and their amount, curve and range parameters) from
    // its descriptions. False for a slot above 2 or a failed count check.
    bool InitializeSlot(uint32_t slot, int32_t instrumentId);
    bool ClearSlotMappings(uint32_t slot);
    // Brings the working slot's selectors in line with the mapping families and re-applies every
    // mapping: after a preset load (no flags), when the editor is built (both flags: the
    // mappings read again from the mapping file, the instrument's default macros applied), or
    // for one macro (macroOverride: its default macro, in the given slot). sourceKind is the
    // edit kind the re-applied values are written with (2 from every caller).
    void LoadCurrentSlot(uint32_t sourceKind, bool reloadMappings, bool applyDefaultMacros, uint32_t slot = 0,
                         std::optional<int32_t> macroOverride = std::nullopt);
    // On around a rebuild of the editor view: labels and macro names are refreshed, part tab
    // changes and macro-name changes are ignored meanwhile.
    void SetReapplyMode(bool on);
    bool IsReapplyMode() const { return mReapplyMode; }

    // ---- listener ----

    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;
    void OnParamChanged(int32_t paramId, const ParamValue& value, uint32_t sourceKind);
    // After a preset was applied to the slot: the selector values it brought are checked (see
    // CheckStoredSelectors).
    void OnSlotChanged(uint32_t slot) { CheckStoredSelectors(slot); }
    // Clears, with an error log, every selector of the slot whose stored value names no parameter
    // of its destination slot or closes a loop of mappings: preset data is outside input.
    void CheckStoredSelectors(uint32_t slot);

    // ---- selectors ----

    // Stores d (a global id, or -1) in the selector as a local id of slot s (s = -2: unchanged).
    // Refused (logged, false) when d lies in another slot, or when the mapping would let its
    // source drive itself through a chain of mappings.
    bool SetSelectorDestination(int32_t selector, int32_t slot, int32_t destination);
    // The stored value, plus slot * 1,000,000 unless it is -1 or slot is -2.
    int32_t GetSelectorDestination(int32_t selector, int32_t slot) const;
    void ListenToParam(int32_t id);

    // ---- lookup ----

    bool FindMappingFamily(int32_t id, int32_t& destination) const;
    bool GetMappingDestination(int32_t id, int32_t& destination, int32_t mapping) const;
    std::vector<int32_t> GetMappablesOfMapped(int32_t destination) const;
    void GetAllMappablesAndAmountsForMapped(int32_t destination, std::vector<MappableAmount>& list) const;
    bool FindMappingForParam(const std::string& mappingParam, int32_t& source, uint32_t slot) const;
    // The destination of the mapping an amount, curve, minimum or maximum parameter belongs to.
    bool GetDestinationOfMappingParam(int32_t mappingParam, int32_t& destination) const;
    bool GetMappingRecord(int32_t source, int32_t mapping, int32_t& selector, MappableAmount& record) const;
    bool GetFirstTotalValueParam(int32_t source, int32_t& totalValueParam) const;
    bool IsMappedToMacro(int32_t source) const;
    bool IsMappedToNonMappable(int32_t source) const;
    // The undo recorder's questions, in its unsigned ids.
    bool IsMappedToNonMappable(uint32_t paramId) const override
    {
        return IsMappedToNonMappable(static_cast<int32_t>(paramId));
    }
    bool FindMappingFamily(uint32_t paramId, uint32_t& destination) const override
    {
        int32_t found = kNoMappingParam;
        const bool ok = FindMappingFamily(static_cast<int32_t>(paramId), found);
        if (ok)
            destination = static_cast<uint32_t>(found);
        return ok;
    }
    // Mapped, and its first destination has more than one value step (an item list).
    bool IsMappedToListParam(int32_t source) const;
    bool GetMacroNumber(int32_t id, int32_t& number) const;
    // Throws std::out_of_range for a kind other than 0, 1 and 2.
    int32_t GetCurrentMappingPage(int32_t kind) const;
    int32_t GetSelectedMacro() const;
    std::vector<HardwareMappingEntry> ListHardwareMappings() const;
    bool IsMacroMapped(int32_t macroIndex) const;
    bool IsMacroMappedToInternal(int32_t macroIndex) const;
    bool GetSelectedMacroFamily(SlotFamily& out) const;
    // The same family in slot 0, whatever part is shown.
    bool GetSelectedMacroFamilyOfMainSlot(SlotFamily& out) const;
    // The text that names a parameter as a mapping destination; with the prefix flag, the
    // part's prefix comes first. Throws std::out_of_range for a slot without a valid instrument.
    std::string GetMappingDisplayName(int32_t id, bool withPrefix) const;
    // The destinations the selector of a slot-0 source offers.
    std::vector<MappableDestinationEntry> GetMappableDestinations(const std::string& sourceName, bool withPrefix) const;
    // Prints the parameter's mapping state to standard output.
    void DumpParam(int32_t id) const;
    static bool PresetHasMacroMappings(const VeziVarozedOra::PresetData& preset, uint32_t slot);
    static bool PresetHasHardwareMappings(const VeziVarozedOra::PresetData& preset, uint32_t slot);
    // The target parameter name and envelope of a destination after its conditions, in a slot.
    std::pair<std::string, MappingEnvelope> ResolveConditions(const MappingDestination& destination,
                                                              uint32_t slot) const;

    // ---- propagation (message thread) ----

    float ComputeMappingContribution(const MappableAmount& column, int32_t destination) const;
    void ApplyMacroValue(uint32_t kind, int32_t destination, float base);
    void ApplyMacroChange(int32_t macro, float value);
    void SetMappedParamsFromSource(uint32_t kind, int32_t source, float value);
    void RebaseDestination(uint32_t kind, int32_t destination, float value);
    // The destination it recomputed, -1 when it applied nothing.
    int32_t UpdateMappingForParam(uint32_t kind, int32_t mappingParam);
    void ApplyParamLinks(int32_t param);
    // The controller's entry points for a stored parameter with mapping roles.
    void OnMappingParamEdited(uint32_t kind, int32_t paramId, const ParamValue& value);

    float FindOrAddBaseValue(int32_t id, float current);
    void SetBaseValue(int32_t id, float value);
    const std::vector<MappingBaseValue>& GetMessageThreadBaseValues() const { return mBaseValues; }
    // Before a whole preset loads: the destinations' bases are taken again from the values it
    // brings, not kept from the preset before.
    void ClearBaseValues();

    // ---- edits ----

    // Assigns (or, with -1, clears) column `mapping` of the source; -1 for a single-mapping
    // source. Undoable through the undo system when one is set.
    void AssignMapping(int32_t source, int32_t destination, int32_t mapping);
    // A neutral column: full amount, mirrors at rest, the identity curve.
    void ResetMappingParams(const MappableAmount& column);
    // Turns the column's minimum and maximum into amount and curve, keeping its destination
    // where it stands (macroIndex -1: the selected macro).
    void ApplyMappingRange(int32_t macroIndex, int32_t column);
    // Puts a middle point (x, y) on the curve; false when the curve already passes through it.
    // Throws std::out_of_range for a curve of fewer than two points.
    bool SetEnvelopeMidPoint(const MappingEnvelopeParams& curve, float x, float y);
    // The end of a map-assign gesture on a parameter: mapped onto the edited macro.
    void CompleteMapping(int32_t param);
    int32_t SelectMappingSource(int32_t param);
    int32_t GetSelectedSource() const { return mSelectedSource; }
    // The selector's assign step chooses the source itself (-1: none).
    void SetSelectedSource(int32_t source) { mSelectedSource = source; }
    // The parameter selector's choice by names; follow: how many single-mapping hops of the
    // destination are followed to what it drives. False when the destination is not found.
    bool AssignMappingByNames(const std::string& sourceName, const std::string& destinationName, int32_t mapping,
                              int32_t follow);
    // The default macros of a multi-part preset: parts 0 (both), 1 or 2; all macros, or one.
    bool GenerateDefaultMacros(int32_t parts, std::optional<int32_t> index = std::nullopt);
    int32_t FindPartMacroTarget(int32_t macroIndex);
    void SelectMacro(int32_t macroIndex);
    void RefreshDisplayNames(int32_t source);
    void RefreshMappingLabels(int32_t source, int32_t destination, int32_t mapping);
    void RefreshMappedIndicator(IMappingSelectorView& widget, const ParameterDescriptor& macro);
    void RefreshHardwareAssignIndicators();
    void OnMacroNameChanged(int32_t param);
    // The default macros' formulas: empty gives fallback; "$_CUR_" and other variables are
    // evaluated; -1 (logged) for a bad formula. Never throws.
    static float EvaluateMappingFormula(const std::string& text, float fallback,
                                        const std::map<std::string, double>& variables);
    // Writes {paramId, assigned} into the slot's "MacroAssignedParamIdChanged" with the edit kind.
    void NotifyMacroAssigned(int32_t paramId, bool assigned, uint32_t slot = 0, uint32_t kind = 2);
    // The default macro name of macro d (from 0): "Brightness", "Timbre", "Time", "Movement",
    // then "Macro " + (d + 1).
    static std::string DefaultMacroName(int32_t index);

    // Recorded through it when set (the controller's history); may be null.
    void SetUndoSystem(IUndoSystem* undo) { mUndoSystem = undo; }
    // The parameter the edited macro targets, exact (the reserved float parameter carries it
    // encoded, see MappingParamIdFloat).
    int32_t GetEditedTarget() const;

    // The editor's selectors register under the parameter they show, in an entry that the
    // slot's tables made for it (a parameter without one is no mapping source).
    void RegisterSelectorView(uint32_t slot, int32_t param, IMappingSelectorView* view);
    void UnregisterSelectorView(IMappingSelectorView* view);
    // The editor's macro page (null: none); it clears this itself when it goes.
    void SetMacroPanel(IMacroPanelView* panel) { mMacroPanel = panel; }
    IMacroPanelView* GetMacroPanel() const { return mMacroPanel; }
    // The preset manager the manager was bound with (null before Init).
    VeziVarozedOra::Preset::IPresetManager* GetPresetManager() const { return mPresetManager; }
    // The part last given to the preset manager as the edited one, as the macro page saw it.
    void SetEditedPartSeen(uint32_t part) { mEditedPart = part; }
    uint32_t GetEditedPartSeen() const { return mEditedPart; }
    // The parameter manager and descriptions the manager works on, for its views.
    IParamManager& GetParamManager() const { return mParamManager; }
    InstrumentParamDescProxy& GetParamDescriptors() const { return mParamDescriptors; }

    // ---- audio side ----

    // Rebuilds the audio tables from the current mappings and parameter values and publishes
    // them. The manager publishes by itself after each change of its mappings or base values;
    // the values it captures for the audio side (used where the engine host's arrays have none)
    // are refreshed only here and with those changes. Message thread.
    void PublishAudioTables();
    // Audio thread: holds the current snapshot until the reader goes out of scope.
    MappingSnapshotExchange::Reader AcquireAudioTables() noexcept { return mExchange.Acquire(); }
    // Audio thread, each on the current snapshot.
    void GetBaseValues(MappingAudioList<MappingBaseValue>& out) noexcept;
    void ApplyMacroToDestinations(int32_t source, float value, const MappingValueArrays& arrays,
                                  MappingAudioList<MappingParamUpdate>& updates,
                                  MappingAudioList<MappingBaseValue>& bases) noexcept;
    // For a source of one mapping: the destination GetMappingDestination (source, 0) named when
    // the current snapshot was published.
    bool GetAudioMappingDestination(int32_t source, int32_t& destination) noexcept;

    // ---- state ----

    uint32_t GetWorkingSlot() const { return mWorkingSlot; }
    void SetWorkingSlot(uint32_t slot) { mWorkingSlot = slot; }
    uint32_t GetCurrentSlot() const { return mCurrentSlot; }
    bool IsMappingInProgress() const { return mMappingInProgress; }
    // Bit i while edit state i (0-2) is on; bit 0: a mapping gesture is under way. Any thread.
    uint32_t GetEditStates() const noexcept { return mEditStates.load(std::memory_order_acquire); }
    void SetEditState(uint32_t index, bool on) noexcept;
    // The hardware part-select buttons (0 Live, 1 Part 1, 2 Part 2) held now.
    bool IsPartButtonHeld(uint32_t part) const { return part < kSlotCount && mSlots[part].hwSelectPressed; }
    // A held part button took part in a combination: its release selects nothing.
    void MarkPartButtonCombination() { mHwComboHeld = true; }
    bool IsPartButtonCombination() const { return mHwComboHeld; }
    bool MappingsChanged() const { return mMappingsChanged; }
    void ClearMappingsChanged() { mMappingsChanged = false; }
    void SetMappingInProgress(bool on);
    // Index or parameter id; written exactly (see MappingParamIdFloat).
    void SetEditedMacro(int32_t index);

    const std::vector<MappingFamily>& GetFamilies() const { return mFamilies; }
    const SlotMappings& GetSlot(uint32_t slot) const { return mSlots.at(slot); }
    const DefaultMacrosTable& GetDefaultMacros() const { return mDefaultMacros; }
    const InstrumentListsTable& GetInstrumentLists() const { return mInstrumentLists; }

private:
    // Publishes once the outermost of nested edits ends.
    class EditScope
    {
    public:
        explicit EditScope(ParamMappingMgr& manager) : mManager(manager) { ++mManager.mEditDepth; }
        ~EditScope();
        EditScope(const EditScope&) = delete;
        EditScope& operator=(const EditScope&) = delete;

    private:
        ParamMappingMgr& mManager;
    };

    // Publishes the tables (rebuilt when they changed) and the base values.
    void Publish();
    template <typename Visit>
    void ForEachDescription(uint32_t slot, Visit&& visit) const;
    const ParameterDescriptor& Descriptor(int32_t id) const;
    float Value(int32_t id) const;
    int32_t SelectorValue(int32_t selector) const;
    // Whether test holds for the stored value of any selector of the macro's family in the current slot.
    bool AnyMacroSelector(int32_t macroIndex, bool (*test)(int32_t stored)) const;
    // The value index of a discrete parameter: trunc(n * value) limited to 0..n-1; 0 without items.
    static int32_t ValueIndex(std::size_t n, float value);
    bool IsDiscreteToggle(int32_t id) const;
    bool IsMappable(int32_t id) const;
    int32_t NbMapping(int32_t id) const;
    int32_t ResolveName(const std::string& name, uint32_t slot) const;
    void Write(uint32_t kind, int32_t id, float value);
    int32_t ReservedId(const char* name) const;
    const MappingFamily* FindFamily(const std::string& name) const;
    const MappableSource* FindSource(int32_t id) const;
    bool ResolveColumn(int32_t id, const MappableSource& entry, int32_t mapping, int32_t& destination) const;
    bool WouldFormCycle(int32_t source, int32_t destination) const;
    void SyncDirectSources(const std::vector<MappableAmount>& list, int32_t destination, float base, float result);
    void SyncMappingMirrors(const std::vector<MappableAmount>& list, int32_t destination, float base, float result);
    // Whether a destination's new value moves its own destinations too.
    bool Chains(int32_t id) const;
    // The roots and every chained destination they reach, each once, each after the chained
    // parameters that feed it; excluded (the parameter being moved) is never among them.
    std::vector<int32_t> ChainOrder(const std::vector<int32_t>& roots, int32_t excluded) const;
    // Recomputes the destination from base, then what it chains to from their stored bases.
    void ApplyChained(uint32_t kind, int32_t destination, float base, int32_t excluded);
    void ApplyMacroValueOnce(uint32_t kind, int32_t destination, float base);
    void SetMappedParamsFromSourceAt(uint32_t kind, int32_t source, float value, std::set<int32_t>& visited);
    void AppendGeneratedFamilies();
    void OnHardwareButton(uint32_t button, float value);
    // False (logged) when the preset manager is bound but its browser is not made yet.
    bool BrowserReady() const;
    void DisplayName(int32_t id, std::string& name, std::string& prefix, int depth) const;
    void Listen(int32_t id);
    void Unlisten(int32_t id);
    // The steps of slot loading.
    struct MappingRow
    {
        int32_t source;
        int32_t destination;
        int32_t mapping;
    };
    void ApplyDefaultMacro(uint32_t workingSlot, const std::string& familyName, const MappingFamily& record,
                           std::size_t selectorIndex, int32_t destSlot, int32_t& destination,
                           std::vector<MappingRow>& rows);
    void ReapplyRows(uint32_t sourceKind, const std::vector<MappingRow>& rows);
    // The destination's value from a base and its columns' contributions, clamped.
    float ResultFromBase(int32_t destination, float base) const;
    void RefreshDisplayNamesAt(int32_t source, std::set<int32_t>& visited);
    std::size_t MacroCount() const;
    void WriteText(uint32_t kind, int32_t id, const std::string& text);
    std::string ValueText(int32_t id) const;
    void ForEachView(uint32_t slot, int32_t param, const std::function<void(IMappingSelectorView&)>& visit);

    IParamManager& mParamManager;
    VeziVarozedOra::Preset::IPresetManager* mPresetManager = nullptr;
    const VeziVarozedOra::MidiConfigManager* mMidiAssignments = nullptr;
    IUndoSystem* mUndoSystem = nullptr;
    IMacroPanelView* mMacroPanel = nullptr;
    uint32_t mEditedPart = 0;
    InstrumentParamDescProxy& mParamDescriptors;
    bool mBound = false;
    std::vector<MappingFamily> mFamilies;
    std::size_t mFileFamilyCount = 0; // the families read from the file come first
    int32_t mConfigInstrumentId = 0;
    std::string mConfigFolder;     // the resources folder of the last read
    std::string mUserConfigFolder;
    bool mUserConfigRead = false;  // the last read took the user's copy
    bool mMappingInProgress = false;
    int32_t mSelectedSource = -1;
    uint32_t mCurrentSlot = 0;
    uint32_t mWorkingSlot = 0;
    bool mReapplyMode = false;
    std::vector<MappingBaseValue> mBaseValues;
    std::array<SlotMappings, kSlotCount> mSlots;
    DefaultMacrosTable mDefaultMacros;
    InstrumentListsTable mInstrumentLists;
    bool mMappingsChanged = false;
    bool mHwComboHeld = false;
    std::atomic<uint32_t> mEditStates{0};
    std::vector<int32_t> mSubscribed; // reserved parameters listened to since Init

    int mEditDepth = 0;
    bool mTablesDirty = true;
    bool mBasesDirty = true;
    std::shared_ptr<const MappingSnapshot::Tables> mPublishedTables;
    MappingSnapshotExchange mExchange;
};
}
