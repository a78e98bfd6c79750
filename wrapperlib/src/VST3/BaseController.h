#pragma once

#include "platform/vst3/SingleComponentEffect.h"
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Controller/ParamLinkTable.h"
#include "wrapperlib/src/Controller/IParametersModifier.h"
#include "wrapperlib/src/Controller/IProcessDataController.h"
#include "wrapperlib/src/Midi/IMidiOutputController.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Services/PlayableSampleRates.h"
#include "vezivarozedora/src/Services/StandaloneHostNotifier.h"
#include "vezivarozedora/src/Midi/MidiRPN.h"
#include "wrapperlib/src/VST3/BrowseEncoder.h"
#include "wrapperlib/src/VST3/ControllerMidiAssignmentManager.h"
#include "wrapperlib/src/VST3/HardwareBrowseState.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"
#include "wrapperlib/src/VST3/ReservedIdTables.h"
#include "wrapperlib/src/VST3/SlotTransferMap.h"
#include "processorinterface/ProcessorInterface.h"
#include "wrapperlib/src/VelmoraProcessor/SlotSwitchState.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/SampleExportInfo.h"
#include "wrapperlib/src/actions/SlotParamActions.h"

#include <array>
#include <chrono>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundStore
{
class HttpCatalogueSource;
class HttpPackTransport;
}

namespace Velmora::VeziVarozedOra
{
class SampleMissingPopup;
}

namespace Velmora::WrapperLib
{
class BaseControllerMessageListener;
class ContentLoader;
class BaseParameter;
class ControllerHardwareDisplay;
class HostMidiOutput;
class HostRunLoopDriver;
class HardwareBrowserLink;
class MessageThreadTimer;
class OutputHWDisplay;
class OutputMidiManager;
class InternalParam;
class NKSColorUpdaterTimer;
class PersistentParamSaver;
class PlugInHandler;
class PlugInsManager;
class PlugInsMixer;
class PresetManager;
class ProcessDataManager;
class RemoteConsole;
class UndoRecorder;
class UndoRecordingGate;
class UndoSystem;
class VstParam;
class ZirovBaseView;
class ZirovUIBuilder;
class ZirovViewComp;

// The one object a host creates through the module's factory: the VST 3 audio processor and
// edit controller at once, and the hub of the main library. It owns the parameters of up to three
// engine slots, the engine host and the message-thread side of the exchange with it.
//
// Host calls never let an exception out: every entry point catches, logs and answers
// kResultFalse (or no view).
//
// The standalone application, when one hosts the plug-in, listens to the controller (its
// StandaloneHostNotifier part) and the controller to it (IStandaloneHostListener). The preset
// manager tells the controller of a change of the current preset (IPresetManager::IListener).
class BaseController : public Steinberg::Vst::SingleComponentEffect,
                       public IParamManager,
                       public IParamListener,
                       public IParametersModifier,
                       public IProcessDataController,
                       public IMidiOutputController,
                       public ::WrapperLib::INKSHostNotifierHolder,
                       public Steinberg::Vst::IMidiMapping,
                       public VeziVarozedOra::StandaloneHostNotifier,
                       public VeziVarozedOra::IStandaloneHostListener,
                       public VeziVarozedOra::Preset::IPresetManager::IListener
{
public:
    static constexpr uint32_t kSlotCount = 3;
    static constexpr int32_t kOwnInstrumentKind = 6;
    // What the engine takes: host rates outside this range are refused when processing is set
    // up. Host blocks above kMaxBlockSize (the mixer's limit) are rendered in runs of that size.
    static constexpr double kMinSampleRate = VeziVarozedOra::PlayableSampleRates::kMin;
    static constexpr double kMaxSampleRate = VeziVarozedOra::PlayableSampleRates::kMax;
    static constexpr int32_t kMaxBlockSize = 4096;
    // Above this rate the editor warns once, until a rate at or below it is set again.
    static constexpr double kWarnAboveSampleRate = 96000.0;

    enum FadeState : int32_t
    {
        kFadePlaying = 0,
        kFadeFadingOut = 1,
        kFadeSilent = 2,
    };
    enum SwapState : int32_t
    {
        kSwapIdle = 0,
        kSwapRequested = 1,
        kSwapTaken = 2,
        kSwapUnloading = 3,
    };

    // One engine slot's parameter model.
    struct SlotData
    {
        int32_t mKind = 0; // 0: empty; slot 0 holds this instrument (6) once initialised
        // The instrument table's name of the slot's instrument; empty for none.
        std::string mInstrumentName;
        std::vector<std::unique_ptr<InternalParam>> mInternalParameters;
        // Slots 1 and 2 only: slot 0's host-visible parameters live in the parameter container.
        std::vector<std::unique_ptr<VstParam>> mVstParameters;
        SlotParamActions mActions;
        Preferences mPreferences;
        bool mNeedsFullRefresh = false;
        bool mBusy = false;

        // Live swap of the slot's engine. The two words change only by atomic exchange; the
        // instrument ids are handed over by the order of those exchanges (the loader writes
        // mNextInstrument before it requests a swap, the audio thread moves the ids before it
        // marks the swap taken).
        std::atomic<int32_t> mFadeState{kFadePlaying};
        std::atomic<int32_t> mSwapState{kSwapIdle};
        int32_t mPreviousInstrument = 0;
        int32_t mCurrentInstrument = 0;
        int32_t mNextInstrument = 0;
        // Set while the editor builds the slot's views: edits then mark no preset modified.
        bool mBuildingView = false;
    };

    BaseController();
    ~BaseController() override;
    BaseController(const BaseController&) = delete;
    BaseController& operator=(const BaseController&) = delete;

    // The factory's create function: a new controller through its IEditController face, or null
    // (logged) when construction fails.
    static Steinberg::FUnknown* CreateInstance(void* context);

    // ---- IPluginBase ----
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // ---- IAudioProcessor / IComponent ----
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override { return 0; }
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;

    // ---- IEditController ----
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) override;
    // The editor's timers run on the plug-in's own message thread and send edits through the
    // handler: the host's change of handler waits for them.
    Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
    Steinberg::tresult PLUGIN_API setKnobMode(Steinberg::Vst::KnobMode) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API openHelp(Steinberg::TBool) override { return Steinberg::kResultFalse; }
    // With an editor open and onlyCheck false, the editor opens its about panel.
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool onlyCheck) override;
    void editorDestroyed(Steinberg::Vst::EditorView* editor) override;
    void editorAttached(Steinberg::Vst::EditorView* editor) override;
    void editorRemoved(Steinberg::Vst::EditorView* editor) override;
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType, Steinberg::Vst::BusDirection,
                                               Steinberg::int32, Steinberg::int32,
                                               Steinberg::Vst::UnitID& unitId) override
    {
        unitId = 1;
        return Steinberg::kResultTrue;
    }
    // Empties the unit list and the program-list list.
    virtual void ClearUnitsAndProgramLists();

    // ---- IParamManager ----
    uint32_t AddParamListener(uint32_t paramId, IParamListener* listener) override;
    void RemoveParamListener(uint32_t paramId, IParamListener* listener) override;
    void BeginEdit(uint32_t source, uint32_t paramId) override;
    void EndEdit(uint32_t source, uint32_t paramId) override;
    bool performEdit(uint32_t source, uint32_t paramId, const ParamValue& value) override;
    // The edit controller's own form (id, normalized value) stays callable beside ours.
    using SingleComponentEffect::performEdit;
    ParamInterface* GetParamInterface(uint32_t paramId) override;
    ParamInterface& RequireParamInterface(uint32_t paramId) override;
    const ParameterDescriptor& GetParamDescriptor(uint32_t paramId) const override;
    void SetParamLinkedMaster(uint32_t paramId, uint32_t masterId) override;
    bool IsAnySlotFlagged() const override;
    bool IsApplyingState() const override { return mApplyingState != 0; }
    bool IsApplyingUndoRedo() const override;
    bool IsPresetLoading() const override { return mPresetLoading.load(std::memory_order_acquire); }
    // Set by the preset manager from the start of a load until its notice has been handled.
    void SetPresetLoadingFlag(bool loading) { mPresetLoading.store(loading, std::memory_order_release); }
    uint32_t GetSlotParamId(uint32_t slot, const std::string& name) const override;
    uint32_t TakeListenerSourceId() override;
    int32_t SetParamName(uint32_t paramId, const std::string& name) override;
    void SetParamDefaultValue(uint32_t paramId, float normalizedDefault) override;
    void SetParamMapping(uint32_t paramId, const MappingTools::MappingDescriptor& mapping) override;
    void SetParamUnit(uint32_t paramId, const std::string& unit) override;
    VeziVarozedOra::Preset::IPresetManager* GetPresetManager() override;
    VeziVarozedOra::SampleHistoryBuffer* ResolveSampleStream(const ParamValue& value) override;
    bool ClaimSampleStream(uint32_t paramId, const void* reader) override;
    void ReleaseSampleStream(uint32_t paramId, const void* reader) override;
    bool ReplaceParamListener(IParamListener* listener, uint32_t oldParamId, uint32_t newParamId) override;
    int32_t GetReservedTableId(uint32_t table, uint32_t index, uint32_t slot) const override
    {
        return mReservedIds.Get(static_cast<ReservedIdTables::Table>(table), index, slot);
    }

    // ---- IParamListener: the controller's reaction to its reserved parameters ----
    // ParameterChanged, whose errors are logged here: none reaches the host.
    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;

    // ---- hardware browse controls and part labels (message thread) ----
    // The listener of slot 0's reserved parameters: browsing, filters, part octaves, split
    // learning, display texts and speech, NKS key colours and a few settings. Throws
    // std::runtime_error for a browse control without a preset browser.
    void ParameterChanged(uint32_t id, const ParamValue* value, uint32_t source);
    // The encoder arithmetic, with the current controller definition and host.
    BrowseEncoder::Steps ComputeBrowseEncoderSteps(int32_t relativeStep);
    BrowseEncoder::Steps ReadBrowseEncoder(uint32_t id, float value);
    float ReadValidateButton(uint32_t id, float value);
    // The text on the hardware controller's display, cut to its length.
    void ShowHardwareDisplayText(const std::string& text);
    // Part 1 or 2 a step of octaves up (+1) or down (-1), shown and spoken.
    void ShiftPartOctave(uint32_t part, int32_t delta);
    // A slot-0 control moved while part buttons are held: its "SlotTransfer<n>_" switch toggled
    // once per hold.
    void ToggleSlotTransferForHeldParts(uint32_t id, float value);
    // The maker's standalone application listens: it is told which MIDI input the hardware
    // controller uses (at once, and whenever the controller changes).
    void SetListener(VeziVarozedOra::IStandaloneHostListener* host) override;
    void SetStandaloneHost(VeziVarozedOra::IStandaloneHostListener* host) { SetListener(host); }
    VeziVarozedOra::IStandaloneHostListener* GetStandaloneHost() const { return GetListener(); }
    // From the application. Kind 1: the remote console (again); kind 0: a MIDI input device it
    // opened.
    void HandleStandaloneHostNotice(int32_t kind, const std::string& text) override;
    // The speech setting and the like control driven from the hardware controller.
    void EnterSpeechSettings();
    void LeaveSpeechSettings();
    void TurnSpeechSetting(int32_t delta);
    void ShowSpeechSetting();
    void OnLikeControl(float value);
    // The browser's current browsing text on the display, spoken by the browser.
    void ShowBrowsingText();
    const HardwareBrowseState& GetHardwareBrowseState() const { return mHardwareBrowse; }
    // Steady-clock nanoseconds of the like control; tests give their own.
    void SetHardwareClock(std::function<int64_t()> nowNs) { mHardwareClock = std::move(nowNs); }
    int32_t GetMidiTakeOverMode() const { return mHardwareBrowse.mMidiTakeOverMode; }
    // The host detection's kind (0 unknown), set at initialize.
    int32_t GetHostKind() const { return mHostKind; }
    static constexpr int64_t kLikeHoldNs = 1'000'000'000;

    // ---- IParametersModifier ----
    float GetParamValueWithFlag(uint32_t id, bool& changed) override;
    float GetParamValue(uint32_t id) override;
    void GetInternalParamData(uint32_t id, uint64_t& size, const void*& data, bool& changed) override;
    void GetInternalParamData(uint32_t id, uint64_t& size, const void*& data) override;
    // Whether the slot's view is shown: its engine's data values are then read back too.
    bool IsSlotStateFlagSet(uint32_t slot) override;

    // ---- IProcessDataController ----
    bool GetParamValue(uint32_t paramId, float& value) const override;
    bool GetInternalParamData(uint32_t paramId, ParamValue& value) const override;
    void ServiceEngineSlots() override;
    // Message thread, every tick of the exchange timer: each slot's output peaks since the last
    // tick to its "OutputLevelL" and "OutputLevelR" parameters (linear, at most 1) and their larger
    // one to "OutputLevelHistory" (one float per tick), where the slot's description has them.
    // A tick that falls between two of the host's blocks (large buffers, a late audio thread)
    // leaves the levels as they are, so a steady sound reads steady; once no block has come for
    // kLevelHoldSeconds the host has stopped processing and the levels fall to 0.
    void PublishOutputLevels();
    static constexpr double kLevelHoldSeconds = 0.25;
    // An engine's value for a parameter of the slot, into the parameter when it differs (data
    // values always); a parameter the slot does not know is logged and dropped.
    void SendEngineValueToController(PlugInHandler& handler, uint32_t slot, int32_t localId, const ParamValue& value);
    InstrumentParamDescProxy& GetParamDescriptors() noexcept override { return mDescriptors; }
    bool WasProcessCalled() const noexcept override { return mProcessCalled.load(std::memory_order_acquire); }
    int32_t GetReservedParamId(uint32_t index) const noexcept override;
    float GetNormalizedValue(uint32_t paramId) const noexcept override;
    VeziVarozedOra::MidiConfigManager* GetMidiAssignmentManager() noexcept override { return &mMidiConfig; }
    // Made at initialize, before the first parameters, and gone at terminate once the engines are.
    ParamMappingMgr* GetParamMappingMgr() noexcept override { return mParamMappingMgr.get(); }
    // The macro mapping manager's edit states; 0 without one.
    uint32_t GetMappingEditStates() const noexcept override;
    // The enabled links of the id whose condition holds (a condition parameter without a value
    // the audio thread can read passes).
    std::size_t GetLinkedParamIds(uint32_t paramId, std::span<int32_t> out) const noexcept override;
    IOutputMidiQueue* GetOutputMidiQueue() noexcept override;
    bool GetSmoothTransition() const noexcept override;
    // The links GetLinkedParamIds reads (message thread for changes).
    ParamLinkTable& GetParamLinkTable() { return mParamLinks; }

    // ---- controller services ----
    // Kind 2 (preset loaded) is handled at once; other kinds go to the message listener, at once
    // on the message thread, else posted there.
    virtual void PostControllerMessage(int32_t kind, int32_t argument, const ParamValue& value);
    // Runs a message of the listener (message thread).
    void HandleControllerMessage(int32_t kind, int32_t first, int32_t second, const ParamValue& value);
    // Queues a value for the engine slot that owns the id (any id but a host-visible one of slot
    // 0, which reaches the engine through the host); a refusal is logged.
    virtual void SendInternalParamDataToProcessor(uint32_t paramId, const ParamValue& value);
    // Flags the slot (slot 0: every slot) for a full announcement, then has it made on the
    // message thread.
    void NotifyPresetLoadedAsync(int32_t value, uint32_t slot);
    // Every parameter of the slot announces its value to its listeners, as the source allows.
    void NotifySlotParameters(uint32_t slot, uint32_t source);

    // ---- parameter look-ups by reserved role ----
    // Null when the role, the slot or the entry is missing.
    ParamInterface* GetReservedParamInterface(uint32_t role, uint32_t slot);
    // Throw std::out_of_range naming the role when it is missing.
    ParamInterface& GetReservedVstParamInterface(uint32_t role, uint32_t slot);
    ParamInterface& GetReservedInternalParamInterface(uint32_t role, uint32_t slot);
    bool HasReservedVstParam(uint32_t role, uint32_t slot) const;
    bool HasReservedInternalParam(uint32_t role, uint32_t slot) const;
    // Moves a registered listener from one parameter to another.
    void ChangeRegisteredController(IParamListener* listener, uint32_t oldParamId, uint32_t newParamId);
    // A host-visible parameter's list flag, item count and name; false for an internal or
    // unknown id (outputs untouched).
    bool GetParamDisplayInfo(uint32_t paramId, bool& isList, std::size_t& itemCount, std::string& name) const;
    const SlotTransferMap& GetSlotTransferMap() const { return mSlotTransferMap; }
    SlotTransferMap& GetSlotTransferMap() { return mSlotTransferMap; }
    UndoSystem& GetUndoSystem() { return *mUndoSystem; }
    UndoRecorder& GetUndoRecorder() { return *mUndoRecorder; }
    // Shows every value a hardware control moves on the hardware display, whether or not the
    // controller definition asks for it.
    void SetHardwareDisplayFlag(bool on) { mHardwareDisplayFlag = on; }
    bool GetHardwareDisplayFlag() const { return mHardwareDisplayFlag; }
    // ---- undo recording gate (message thread) ----
    // Off: the history is cleared at once and no edit is recorded until it is on again.
    void SetUndoRecording(bool on);
    // Whether an edit of that kind (change source) of the parameter enters the history.
    bool ShouldRecordUndo(int32_t kind, uint32_t paramId) const;
    // The parameter's last recorded value into previous (false for its first), value kept.
    bool ExchangeLastUndoValue(uint32_t paramId, ParamValue& previous, const ParamValue& value);
    // What the controller is doing with macros (1: assigning, 3: learning); other values change
    // nothing in the edit path.
    void SetModeWord(int32_t mode) { mModeWord = mode; }
    // Fills the four resource paths from the instrument name (the module's file name).
    void LoadInstrumentResources(const std::string& name);
    virtual void OnInitialized() {}
    // A preset (or a part of one) went into the slot: the slot's preferences again, the MIDI
    // pick-up state reset (slot 0) and a part that holds an instrument shown.
    virtual void OnPresetLoadedInSlot(uint32_t slot);

    // ---- controller services: editor, standalone host, products and developer aids ----
    // "Mono" (1.0 when both flags are set, else 0.0), "MonoInput" and "MonoOutput" (1.0 or 0.0 by
    // their flag) of slot 0, each where the description has it, edited as engine-reported values
    // (source 3); true when any of the three exists.
    bool SetMonoMode(bool monoInput, bool monoOutput);
    // "MIDI Controller" of slot 0 back to its first item.
    void ResetMidiController();
    // Whether a macro of the mapping manager's current slot has a mapped parameter (A), or one
    // mapped to an internal parameter (B); false without the manager.
    bool HasMappingA() const;
    bool HasMappingB() const;
    // The slot's default macros generated again (all, or the one of that index); its mappings
    // re-applied from what the presets hold (all macros, or that one's default). False without
    // the mapping manager.
    bool GenerateDefaultMacros(uint32_t slot, std::optional<int32_t> macroIndex);
    bool ReloadSlotMappings(uint32_t slot, std::optional<int32_t> macroIndex);
    // The current preset as the preset manager would save it; an empty record without one.
    VeziVarozedOra::PresetData GetCurrentPresetSnapshot();
    ZirovUIBuilder* GetMainUIBuilder() const { return GetUIBuilder(0); }
    // The id of slot 0's parameter of that name; -1 when slot 0 has none.
    int32_t GetParamIdByName(const std::string& name) const;
    // Switched off, the undo history is emptied too.
    void SetUndoEnabled(bool on);
    bool IsUndoEnabled() const { return mUndoEnabled; }
    // Developer aid: writes ParamNamesFilePath (slot), one "[VST] " line per host-visible
    // parameter, then one "[Internal] " line per internal one. False for a slot beyond the
    // table; a file that cannot be written is skipped (logged) and the answer is still true.
    bool DumpParamNames(uint32_t slot);
    // The desktop folder + "/" + the table name of the slot's instrument + "_ParamNames.txt".
    std::string ParamNamesFilePath(uint32_t slot) const;
    // The preset record of the slot's live values under the current identities; an empty record
    // without a preset manager (or its parameter wrapper) and for a slot beyond the table.
    VeziVarozedOra::PresetData GetPresetRecord(uint32_t slot);
    // The description flag ("optimizesave", "savedinstate", "savedinpreset", "resetonload") of
    // the named parameter ("_Slot<n>_" prefix for a part's); defaultValue takes the parameter's
    // default when that is a float. False, defaultValue untouched, for an unknown name.
    bool IsOptimizeSaveParam(const std::string& name, float& defaultValue) const;
    bool IsSavedInStateParam(const std::string& name, float& defaultValue) const;
    bool IsSavedInPresetParam(const std::string& name, float& defaultValue) const;
    bool IsResetOnLoadParam(const std::string& name) const;
    // The parameter's float value; -1.0 for an id without a parameter or a data value.
    float GetParamFloatValue(uint32_t paramId) const;
    // Two display lines: name + ":" (names above 14 characters: their first 16, no colon), then
    // the value text (above 14 characters: its first 15), joined by "\n ".
    static std::string FormatHardwareDisplayText(const std::string& name, const std::string& value);
    // Called by getState once the record is written to the host's stream.
    virtual void OnStateWritten(const VeziVarozedOra::PresetData&) {}
    // The preset manager's current preset changed (a product's hook; nothing here).
    virtual void OnPresetManagerNotification() {}
    // ---- IPresetManager::IListener: only a change of the current preset goes to the hook ----
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override { OnPresetManagerNotification(); }
    // Hooks a product built on this controller may answer; this instrument keeps the defaults.
    virtual bool ProductHookA() { return false; }
    virtual int32_t ProductHookB() { return 0; }
    virtual std::string ProductHookC() { return {}; }
    virtual bool ProductHookD() { return false; }
    virtual void* ProductHookE() { return nullptr; }
    // A product's own callbacks on the slot's GUI; this instrument connects none.
    virtual void ConnectSlotCallback(uint32_t) {}
    virtual void ProductHookF() {}
    virtual void ProductHookG() {}
    // A new description loader for the instrument index, bound to its description when the
    // process-wide array holds one; the caller owns it.
    virtual std::unique_ptr<ContentLoader> CreateContentLoader(uint32_t instrumentIndex,
                                                               std::vector<std::string> controllerNames);
    // A new hardware output manager in place of the previous one. Refused (logged, the previous
    // one kept) once the engine host holds the previous one's queue, which the audio thread
    // writes to.
    virtual OutputMidiManager* CreateOutputMidiManager();
    // Part slots 1 and 2: the pieces a slot view lent to the main GUI go back to it, then its
    // builder goes.
    void ReleasePartGuis();

    // ---- engine preloading and slot activation (message thread) ----
    // Makes the slot run the instrument (instrument table id, 0 empties the slot): its
    // description, parameters, parameter actions, engine, MIDI helpers and preferences. Slot 0
    // only takes a fresh engine in live-swap mode. A caller may hold the slot's processing lock
    // already; otherwise it is taken around the engine change.
    void PreloadEngine(uint32_t slot, uint32_t instrumentId);
    // "SlotActive1" (slot 1) or the parameter after it (slot 2) to 1.0 for an instrument, else
    // 0.0; false when the instrument has no such parameter or the slot is not a part slot.
    bool SlotActive(uint32_t slot, uint32_t instrumentId);
    // The part slot's table of MIDI-controller helper parameters, by name in its own
    // description, else through the controller slot 0 binds it to and the part instrument's
    // MIDI configuration.
    void ResolveMidiHelperParams(uint32_t slot, const std::string& instrumentName);
    // Sizes the slot's sample streams (the engine's feedback channels, then as many of the
    // slot's output as its stream parameters name) and writes each stream parameter's handle.
    void PublishSampleStreams(uint32_t slot, std::size_t engineStreams, float sampleRate);
    // A key of a part's keyboard echo went down or up: the part's scope frequencies follow.
    void FollowPlayingNote(uint32_t paramId, float velocity);
    // The editor's warning about rates above 96 kHz: disarmed until the rate comes down again,
    // and the host asked to read the latency again.
    void ShowSampleRateWarning();
    // ---- host state chunk ----
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    // Reads a chunk from the stream's position to its end into the record. kInvalidArgument for
    // no stream or no bytes; kResultFalse (logged, the record unchanged) for a chunk that cannot
    // be read whole or is refused.
    Steinberg::tresult readState(Steinberg::IBStream* state, VeziVarozedOra::PresetData& record);
    // The read host state, applied on the message thread.
    virtual bool ApplyLoadedState();
    // Loads the record into the slots as a host state; false when refused.
    bool setStateFromPresetData(VeziVarozedOra::PresetData& record, bool setModified);
    // The chunk's bytes: the record's archive, written in one call. False (logged) when the
    // stream took fewer bytes.
    static bool WriteStateToStream(Steinberg::IBStream& stream, VeziVarozedOra::PresetData& record);
    // Reads the chunk from the stream's position to its end; false when there are no bytes.
    // Throws std::runtime_error (the record unchanged) for a short read, a chunk above
    // kMaxStateSize or a refused archive.
    static bool ReadStateFromStream(VeziVarozedOra::PresetData& record, Steinberg::IBStream& stream);
    static constexpr int64_t kMaxStateSize = 64ll << 20;
    static constexpr const char* kStateModifiedKey = "__STATE__RESERVED__MODIFIED";
    // The editor's page count, 0 without its page parameter.
    int EditorPageCount() const;
    // A state's page number made to name the same page in this editor.
    void KeepEditorPage(VeziVarozedOra::PresetData& record) const;
    bool IsStateLoaded() const { return mStateLoaded; }
    // Kind 4 of the controller messages: 1.0 mono, 0.5 mono-to-stereo; 0 before one came.
    float GetMonoStereoDefault() const { return mMonoStereoDefault; }
    int32_t GetSetStateCount() const { return mSetStateCount; }

    // ---- default presets ----
    static constexpr const char* kProductName = "Solvane V3";
    static constexpr const char* kFeaturedPresetsFile = "presets.featured.xml";
    // Loads the default preset of the variant ("" any, "Mono", "MonoToStereo", "Stereo",
    // "Factory") into the default preset record.
    bool LoadDefaultPreset(const std::string& variant);
    // The featured preset of the product and variant, else the first file of the factory
    // variant folder; a path relative to the presets folder, or empty.
    static std::string ResolveDefaultPresetPath(const std::string& product, const std::string& presetsFolder,
                                                const std::string& fileName, const std::string& variant);
    static bool LoadPresetRecordFromFile(const std::string& relativePath, const std::string& presetsFolder,
                                         VeziVarozedOra::PresetData& record);
    const VeziVarozedOra::PresetData& GetDefaultPresetRecord() const { return mDefaultPresetRecord; }
    bool WasInitialPresetApplied() const { return mInitialPresetApplied; }

    // ---- parameters kept in the preferences ----
    bool ApplyPreferencesToParameters(uint32_t slot);
    // With a parameter id only that parameter, else every parameter of the slot's preference
    // list; then the file is saved.
    bool SaveParamsToPreferences(uint32_t slot, std::optional<uint32_t> paramId = std::nullopt);
    Preferences& GetSlotPreferences(uint32_t slot) { return mSlots.at(slot).mPreferences; }

    // ---- preset database ----
    // Which instruments the browser shows, from the GUI document's "database" element, and the
    // browser controller made over the database in the presets folder. False (logged) without a
    // readable GUI document; throws for an unknown instrument name.
    bool PrepareDatabase(std::vector<int32_t>& instrumentIds);
    void CreatePresetBrowserController(const std::string& databasePath, const std::vector<std::string>& names,
                                       bool storeBrowser);
    // The sound store's browser only for products that offer packs; this one does not.
    virtual bool WantsSoundStoreController() const { return false; }
    // Whether slot 0's parameter actions may make a samples manager. This instrument has no
    // sample parameters, so the shipped module refuses one; a build that declares them (the
    // test module) answers true and gets a manager made as for instrument 0.
    virtual bool WantsSamplesManager() const { return false; }
    // Gives the store's browser its catalogue source and pack transport when slot 0's
    // preferences name a catalogue URL (the data entry HttpCatalogueSource::kUrlPreference).
    void ConnectSoundStore();
    // The browser's lists fill from the preset folders on the browser's own task; terminate waits
    // for it before the preset manager goes.
    void StartBrowserFill();
    // With the store's browser, every slot's samples manager (or only that slot's) also looks
    // where the store installs the packs' samples.
    void UpdateSamplesFolders(int32_t onlySlot = -1);
    void WaitForBrowserFill();
    const std::vector<int32_t>& GetBrowserInstrumentIds() const { return mBrowserInstrumentIds; }
    PresetManager* GetPlugInPresetManager() const { return mPresetManager.get(); }

    // ---- samples in preset bundles ----
    // The export record for presets of that instrument: this instrument's (6) from slot 0's
    // samples manager, another's from a slot running it, else from the samplesmanager element
    // of its parameter actions file. False when nothing is to be exported or imported.
    bool GetSampleExportInfo(uint32_t instrumentId, SampleExportInfo& info);
    void CollectSamplesForExport(VeziVarozedOra::PresetData& preset, std::vector<VeziVarozedOra::FileToExport>& files,
                                 bool inAppExport);
    void ImportSamplesFromArchive(VeziVarozedOra::PresetData& preset, std::vector<VeziVarozedOra::FileToImport>& files);

    // Binds the slots to their engines (slot 0: every slot), each while the audio thread is
    // kept out of it.
    bool BindSlotsToEnginesLocked(uint32_t slot);
    // Message thread: engines that a swap left behind go back to the engine cache (the
    // listener's timer 0 calls it until no slot has work pending).
    virtual void UnloadPendingSlots();
    // Message thread: starts that timer once a swap is requested (every 10 ms).
    void StartUnloadingSlots();
    // Message thread: takes (true) or gives back the processing lock of a slot; slot 0 stands for
    // every slot.
    void LockSlotProcessing(bool lock, uint32_t slot);

    const std::string& GetParamXML() const { return mParamXML; }
    const std::string& GetActionsXML() const { return mActionsXML; }
    const std::string& GetMidiControllersXML() const { return mMidiControllersXML; }
    const std::string& GetGUIXML() const { return mGUIXML; }
    const std::string& GetInstrumentName() const { return mInstrumentName; }
    const std::string& GetHostName() const { return mHostName; }
    int32_t GetHostFamily() const { return mHostFamily; }
    bool IsInitialized() const { return mIsInitialized; }
    const SlotData& GetSlot(uint32_t slot) const { return mSlots.at(slot); }
    SlotData& GetSlot(uint32_t slot) { return mSlots.at(slot); }
    PlugInsMixer* GetPlugInsMixer() const { return mPlugInsMixer.get(); }
    // Whether the host has called process once (never cleared).
    bool IsProcessStarted() const noexcept { return WasProcessCalled(); }
    bool IsSampleRateWarningArmed() const noexcept { return mSampleRateWarningArmed.load(); }
    // The editor's sample-rate warning has been shown: it stays quiet until a rate at or below
    // the limit is set again.
    void DisarmSampleRateWarning() noexcept { mSampleRateWarningArmed.store(false); }
    const ReservedIdTables& GetReservedIds() const { return mReservedIds; }
    int32_t GetPanicParamId() const { return mPanicParamId; }
    ProcessDataManager* GetProcessDataManager() const { return mProcessDataManager.get(); }
    PlugInsManager* GetPlugInsManager() const { return mPlugInsManager.get(); }
    BaseControllerMessageListener* GetMessageListener() const { return mMessageListener.get(); }
    // From initialize to terminate, in every host; null when it could not be made.
    RemoteConsole* GetRemoteConsole() const { return mRemoteConsole.get(); }
    // Whether the host's run loop drives the message thread for this instance.
    bool IsDrivenByHostRunLoop() const { return mRunLoopDriver != nullptr; }
    // ---- editor creation and GUI description (message thread) ----
    // The build version the resources must match.
    static constexpr const char* kBuildVersion = "3.9.1.1843";
    // The builders' options: strict parameter names, and in a rebuild that keeps its pictures
    // the used element names recorded too.
    static constexpr int kBuildMode = 2;
    static constexpr int kBuildModeKeepImages = 6;
    // Builds slot 0's GUI into a new root view and builder; true when the document built.
    bool LoadGuiDescription(bool keepImages);
    // The open editor's GUI rebuilt from its document; false without an editor.
    bool RebuildEditorView();
    // The slot builder's text about its last build; std::runtime_error without a builder.
    std::string GetGuiBuildMessage(uint32_t slot) const;
    // A new root view, replacing (and destroying) the previous one and the builders made on it.
    virtual void CreateViewComp();
    // A new UI builder of the slot on the root, replacing the slot's previous one.
    virtual ZirovUIBuilder* CreateUIBuilder(uint32_t slot, const std::string& unused, ZirovViewComp* root);
    ZirovViewComp* GetRootView() const { return mRootView.get(); }
    ZirovUIBuilder* GetUIBuilder(uint32_t slot) const { return slot < kSlotCount ? mUIBuilders[slot].get() : nullptr; }
    // The editor's window became visible or hidden: "GUI Visible" of slot 0 (and of the selected
    // part's slot) follows.
    virtual void SetGuiVisible(bool visible);
    bool IsGuiVisible(uint32_t slot) const { return slot < kSlotCount && mGuiVisible[slot].load(); }
    // ---- slot views of part slots 1 and 2 ----
    // Builds the instrument's GUI document into the main GUI's "Slot n View" and lends its toolbar
    // and settings pieces to the main GUI; true when it built and its toolbars fitted.
    virtual bool OpenInstrumentView(uint32_t slot, const std::string& instrumentName, bool keepImages);
    // Gives the lent pieces back and drops the slot's builder and view.
    virtual void CloseInstrumentView(uint32_t slot);
    // After a part was loaded: the slot's view rebuilt when its instrument changed (slot 1-3).
    // With an editor the splash shows at once and the build follows from the message loop
    // (kSplashPaintMs later), so the splash paints without a loop run inside the host's call.
    void BuildGui(uint32_t slot);
    // The builds BuildGui left to the message loop, done now (the listener's timer calls it).
    void FinishPendingGuiBuilds();
    bool HasPendingGuiBuild() const { return mPendingGuiBuilds != 0; }
    static constexpr int kSplashPaintMs = 100;
    const std::string& GetSlotViewName(uint32_t slot) const { return mSlotViewNames.at(slot); }
    // Where a slot's own top toolbar sits in its container: right-aligned, a quarter of its height
    // from the edge, centred vertically.
    // {x, y, width, height}.
    static std::array<int, 4> SpecificToolbarBounds(int containerWidth, int containerHeight, int toolbarWidth,
                                                    int toolbarHeight);
    // The instrument's variation x (0..1): slot 0's "Variations" parameter takes it, and the current
    // preset's identity the variation it names (x = 0 the first, 1 the last).
    void SetVariation(float x);
    // The version mismatch message for a resources version.
    static std::string VersionMismatchMessage(const std::string& resourcesVersion);
    // ---- the editor's slot listener hub: the sample-missing popup of slot 0's GUI ----
    // Null without a GUI or without such a popup in it.
    VeziVarozedOra::SampleMissingPopup* GetSlotListenerHub() const;
    // Every slot's samples manager reports to the hub, and tells its listeners every sample.
    void ConnectSamplesManagersToGui();
    // Before the slot's samples manager goes: the hub stops listening to it.
    void DisconnectSamplesManagerFromGui(uint32_t slot);
    // The open editor view, or null.
    ZirovBaseView* GetPlugView() const { return mPlugView; }
    // The view tells the controller it exists (createView) or is gone.
    void SetPlugView(ZirovBaseView* view) { mPlugView = view; }
    // ---- NKS host integration (only under the VST 2 adapter, which hands its notifier over and
    // takes it back before the notifier goes) ----
    void SetNKSHostNotifier(::WrapperLib::NKSHostNotifier* notifier) override { mNKSHostNotifier = notifier; }
    ::WrapperLib::NKSHostNotifier* GetNKSHostNotifier() const { return mNKSHostNotifier; }
    // A notifier whose effect has an editor, in a host that answers the NKS capability query.
    bool RunsInNKSHost() const;
    // Process-wide: instances constructed and not yet destroyed; instances using the GUI layer.
    static int32_t GetInstanceCount();
    static int32_t GetGuiLayerUserCount();

    // Wrapper host names that make a repeated initialize run again.
    static bool IsWrapperHostName(const std::string& name);
    bool IsHostedByVst2Wrapper() const { return mHostName == "VST2 Wrapper"; }
    bool IsHostedByAuWrapper() const { return mHostName == "VST3-AU Wrapper"; }
    bool IsStandaloneHost() const { return mHostName == "Standalone Velmora"; }
    virtual bool IsHostedThroughAax() const { return mHostName == "Velmora AAX Mantle"; }

    // ---- host MIDI mapping and MIDI learn ----
    // Every controller on every channel maps to a parameter: the description's own controller
    // parameters, else a hidden helper per channel and controller.
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber controller,
                                                              Steinberg::Vst::ParamID& id) override;
    // The parameter assigned to (controller, channel) in the current (false) or the selected
    // controller's (true) configuration; -1 when none.
    int32_t GetMidiAssignedParam(int32_t controller, int32_t channel, bool controllerConfig) const;
    virtual bool AcceptsMidiLearnFor(int32_t controller, int32_t channel);
    // While learn is on, the selected parameter takes (controller, channel) over.
    void HandleMidiLearnEvent(int32_t controller, int32_t channel);
    // The editor's click on a parameter: learn target, removal or learn mode toggled.
    void SetLastSelectedParameterId(uint32_t id, bool remove, bool toggleLearnMode) override;
    void ClearMidiAssignmentSelection() override { SetCurrentParamForMidiAssignment(-1); }
    // The parameter selected for MIDI learn, or -1.
    int32_t MIDICCAssignmentParamChanged() const override;
    void SetCurrentParamForMidiAssignment(int32_t id);
    bool SetMIDICCAssigned(int32_t paramId, int32_t controller, int32_t channel, bool keepUnmodified,
                           bool notifyHost);
    void SetAssignmentRelative(bool relative, int32_t controller, int32_t channel, bool keepUnmodified);
    void SetAssignmentRange(float min, float max, int32_t controller, int32_t channel, bool keepUnmodified);
    void DeleteConfig(const std::string& name) { mMidiConfig.DeleteConfig(name); }
    bool IsMidiAssignModeOn() const override;
    void PushParameterUndo(uint32_t source, uint32_t paramId, const ParamValue& value, bool forced) override;
    void SetMidiAssignMode(bool on);
    int32_t GetMidiAssignParamId() const;
    int32_t GetMidiAssignmentChangedParamId() const;
    ControllerMidiAssignmentManager& GetMidiConfig() { return mMidiConfig; }
    // The configuration changed for a parameter: the record of it to the editor, and the host
    // asked to read the mapping again.
    void OnMidiAssignmentChanged(int32_t paramId, int32_t controller, int32_t channel, bool keepUnmodified,
                                 bool notifyHost);
    // Slot 0's parameter of that name, its normalized value; -1.0 when it does not exist or holds
    // data.
    float GetSlot0ValueByName(std::string_view name) const;
    // A multi-part preset is edited with no part selected and (controller, channel) drives a slot 0
    // parameter that such a preset keeps per part.
    bool IsControllerRefusedByMultiPartPreset(int32_t controller, int32_t channel) const;

    // ---- host parameter changes ----
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
    // The VstParam of a host-visible id of slot 0, 1 or 2, or null.
    VstParam* GetVstParam(uint32_t id) const;
    // A program change parameter moved: the preset of that number in the live playlist.
    bool HandleProgramChange(uint32_t id, float value, int32_t channelFilterItem);
    // Plays the program of the live playlists from that bank (message thread).
    void LoadProgram(int32_t program, int32_t bank);
    // The parameter and normalized value an assembled RPN/NRPN message stands for.
    bool ApplyRpnMessage(const VeziVarozedOra::MidiRPN::Message& message, uint32_t& id, float& value);
    // 0: signed values through the parameter's RPN scale and mapping; 1: unsigned over 14 bits.
    int32_t GetRpnValueMode() const { return mRpnValueMode; }
    void SetRpnValueMode(int32_t mode) { mRpnValueMode = mode; }
    const VeziVarozedOra::MidiRPN& GetMidiRPN() const { return mMidiRPN; }

    // ---- hardware controller output ----
    // The controller's key-to-text store (IMidiOutputController).
    bool GetTextValue(const std::string& key, std::string& text) override;
    void SetTextValue(const std::string& key, const std::string& text) override;
    // From initialize to terminate; null before.
    OutputMidiManager* GetOutputMidiManager() const { return mOutputMidiManager.get(); }
    OutputHWDisplay* GetHWDisplay() const { return mHWDisplay.get(); }
    // The host's MIDI output, the only device the controller definitions reach here.
    HostMidiOutput& GetHostMidiOutput() const { return *mHostMidiOutput; }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    REFCOUNT_METHODS(SingleComponentEffect)

    OBJ_METHODS(BaseController, SingleComponentEffect)

protected:
    // The preset loader binds the slots while it holds their processing locks.
    friend class PresetManager;

    // Process-wide list of the instances using the GUI layer (message thread only).
    static void StartGuiLayer(BaseController* controller);
    static void StopGuiLayer(BaseController* controller);

    // Builds the slot's parameters from its description (slots 1-2 are first bound to the
    // instrument, none = empty); false for a slot beyond the table.
    bool CreateAndAddAllParameters(uint32_t slot, std::optional<int32_t> instrument = std::nullopt);
    // Reads the slot's actions file: slot 0's found at construction, a part's from the
    // instrument name. A fault is logged and thrown on; actions read before it stay.
    void CreateAndAddAllParamActions(uint32_t slot, const std::string& instrumentName = {});
    void ResolveReservedParamIds(uint32_t slot);
    void UpdateSlotTransferMap(uint32_t slot);
    // Slot 0's part macros of the slot back to their defaults.
    void ApplyPartDefaults(uint32_t slot);
    bool InitProcessing();
    // The audio inputs slot 0's engine declares: "Stereo In", and its side chain "Sidechain".
    void AddEngineInputBuses(const Processor::ProcessorInfo* info);
    bool BindSlotsToEngines(uint32_t slot);
    // The engine host objects, each replacing and destroying its predecessor (mixer first, as it
    // uses the other two).
    void ReplaceEngineHost(std::unique_ptr<PlugInsManager> manager, std::unique_ptr<ProcessDataManager> data,
                           std::unique_ptr<PlugInsMixer> mixer);

    // ---- audio thread ----
    void ProcessBlock(Steinberg::Vst::ProcessData& data);
    // Takes the engines that the preset loader prepared into their slots.
    void TakePendingSlotSwaps(SlotSwitchState& state);
    // Moves every fading slot's start gain on by the block and ends the fades that reached 0.
    void AdvanceSlotFades(SlotSwitchState& state, int32_t numSamples);
    const SlotSwitchState& GetSlotSwitchState() const { return mSlotSwitchState; }
    void CreateUnitsAndProgramList();
    void SubscribeReservedParameters(bool subscribe);
    BaseParameter* FindParameter(uint32_t paramId) const;
    void MirrorValue(uint32_t paramId, float value);
    void DestroySlotParameters(uint32_t slot);
    // The controller definitions read, followed and one of them selected (initialize), and left
    // again (terminate).
    void StartMidiOutput(const std::vector<std::string>& controllerNames);
    void StopMidiOutput();
    // The reserved parameters of the hardware controller: "MIDI Controller", "MidiControllerName"
    // and "SendValuesToMIDIController". False for other ids.
    bool HandleMidiOutputParamChange(uint32_t id, const ParamValue* value, uint32_t source);
    // A hardware control moved the parameter: shown on the display when the definition or the
    // plug-in's own hardware-display flag asks, after the editors' pending tooltips are let go.
    void ShowHardwareChange(uint32_t id, const ParamValue& value);
    // Audio thread: host changes of parameters the hardware controller mirrors go to its queue.
    void QueueMirroredHostChanges(Steinberg::Vst::ProcessData& data) noexcept;

private:
    // The process-wide instance count: the first instance reads log.conf, the last destroys the
    // logger. The first member, so the count covers everything the instance builds and destroys:
    // the logger never goes while another instance is being made or taken down.
    class FirstCtorLastDtor
    {
    public:
        FirstCtorLastDtor();
        ~FirstCtorLastDtor();
        FirstCtorLastDtor(const FirstCtorLastDtor&) = delete;
        FirstCtorLastDtor& operator=(const FirstCtorLastDtor&) = delete;
    };
    FirstCtorLastDtor mInstanceCount;

    // The JUCE GUI layer and its message thread, from the first instance to the last: the first
    // member, so it outlives every JUCE object of the controller.
    VeziVarozedOra::MessageThread::Ref mMessageThread;

    // tookHost: set once the host context is held, so that a failure after it lets the host go.
    Steinberg::tresult DoInitialize(Steinberg::FUnknown* context, bool& tookHost);
    Steinberg::tresult DoTerminate();
    // State and exit steps: the macro mappings kept in the data folder; the MIDI controller a
    // restored state names, selected again.
    void SaveMacroMappings();
    void ResetMidiControllerForState();
    // A value of a host state, brought into the range of its parameter (host state chunks are
    // outside input).
    ParamValue FitHostStateValue(uint32_t paramId, const ParameterDescriptor& descriptor, const ParamValue& value) const;
    // An edited parameter kept in the preferences is written a moment later, with whatever else
    // was edited meanwhile; values that came from the preferences are not written back.
    void SchedulePreferencesSave(uint32_t slot, uint32_t paramId);
    bool SavePreferencesOf(uint32_t slot, const std::vector<uint32_t>& paramIds);

    std::string mParamXML;
    std::string mActionsXML;
    std::string mMidiControllersXML;
    std::string mGUIXML;
    int32_t mApplyingState = 0;
    ZirovBaseView* mPlugView = nullptr;
    // The editor's GUI: the root outlives editor views; one builder per engine slot.
    std::unique_ptr<ZirovViewComp> mRootView;
    std::array<std::unique_ptr<ZirovUIBuilder>, kSlotCount> mUIBuilders;
    std::array<std::atomic<bool>, kSlotCount> mGuiVisible{};
    std::array<std::string, kSlotCount> mSlotViewNames;
    // Bit n: slot n's build waits for the message loop (BuildGui).
    uint32_t mPendingGuiBuilds = 0;
    void BuildSlotGui(uint32_t slot);
    bool mCreatingEditor = false;
    bool LendSlotToolbars(uint32_t slot, ZirovUIBuilder& builder);
    bool mRebuildingGui = false;
    // The editor settings of the reserved parameters, from source 2.
    void HandleEditorSettingChange(uint32_t id, const ParamValue* value, uint32_t source);
    // Drops the root view and every builder (terminate and destruction).
    void DestroyGui();
    uint32_t mNextListenerSourceId = 10;
    std::array<SlotData, kSlotCount> mSlots;
    int64_t mCreationTimeNs = 0;
    ControllerMidiAssignmentManager mMidiConfig{*this};
    VeziVarozedOra::MidiRPN mMidiRPN;
    int32_t mRpnValueMode = 1;
    std::map<std::string, std::string> mTextValues;
    std::shared_ptr<HostMidiOutput> mHostMidiOutput;
    std::unique_ptr<OutputMidiManager> mOutputMidiManager;
    std::unique_ptr<ControllerHardwareDisplay> mHWDisplayLink;
    std::unique_ptr<OutputHWDisplay> mHWDisplay;
    bool mHardwareDisplayFlag = false;
    // Reports the refusals of the audio thread's queues on the message thread.
    std::unique_ptr<MessageThreadTimer> mMidiOutputReportTimer;
    // The host is to read every value again: one request waits on the message queue at most.
    std::atomic<bool> mHostValuesRefreshPending{false};
    std::unique_ptr<BaseControllerMessageListener> mMessageListener;
    // Its commands run on the message thread against this controller.
    std::unique_ptr<RemoteConsole> mRemoteConsole;
    std::unique_ptr<HostRunLoopDriver> mRunLoopDriver;
    ::WrapperLib::NKSHostNotifier* mNKSHostNotifier = nullptr;
    std::unique_ptr<NKSColorUpdaterTimer> mNKSColorUpdater;
    std::string mHostName;
    // Where this instance writes (see InstrumentDataFolder); a session folder of its own, removed
    // at terminate, when the user's data folder cannot be used, and why.
    std::string mDataFolder;
    std::string mSessionDataFolder;
    std::string mDataFolderProblem;
    bool mDataFolderProblemShown = false;
    void SetUpDataFolder(const std::string& resourcesFolder);
    void ShowDataFolderProblem();
    int32_t mHostFamily = 0;
    int32_t mHostKind = 0;
    // The hardware browse controls.
    HardwareBrowseState mHardwareBrowse;
    BrowseEncoder mBrowseEncoder;
    std::function<int64_t()> mHardwareClock;
    ParamLinkTable mParamLinks;
    int64_t HardwareNowNs() const;
    // The preset browser's controller; std::runtime_error without one.
    HardwareBrowserLink RequireBrowserLink();
    bool HasBrowser();
    // The steps of ParameterChanged after the gates; true when the change reached steps 4-8.
    bool HandleKeyboardNote(uint32_t id, float value);
    void LearnSplitPoint(int32_t note, float velocity);
    // role: the control id acts as (a filter control as the preset control on some controllers).
    bool HandleHardwareControl(uint32_t id, uint32_t role, float value);
    void HandleOtherReservedParam(uint32_t id, float value);
    void UpdateKeyColours(uint32_t id, float value);
    // Controller selection ("MIDI Controller").
    void HandleControllerSelection(uint32_t source);
    // The name of the current controller definition's input device, else empty.
    std::string CurrentControllerInputDevice() const;
    uint32_t CurrentControllerFlags() const;
    std::string CurrentControllerName() const;
    // The spoken text through the browser, when there is one.
    void SpeakHardwareText(const std::string& text);
    void AddHardwareUsageKey(const std::string& key);
    // The value names of a parameter, with the item index of its value.
    std::size_t ParamItemIndex(uint32_t id, float value, std::size_t& count) const;
    int32_t mPanicParamId = -1;
    std::string mInstrumentName;
    std::unique_ptr<PlugInsManager> mPlugInsManager;
    std::unique_ptr<ProcessDataManager> mProcessDataManager;
    // Per part: the first key of its keyboard echo, its scope frequency list, the keys held.
    struct ScopeNotes
    {
        uint32_t mFirstKey = 0xFFFFFFFFu;
        uint32_t mFrequencies = 0xFFFFFFFFu;
        std::array<bool, 128> mHeld{};
    };
    std::array<ScopeNotes, 3> mScopeNotes;
    std::unique_ptr<PlugInsMixer> mPlugInsMixer;
    bool mBindingSlots = false;
    bool mIsInitialized = false;
    bool mIsTerminating = false;

    // After a MIDI-channel change from the editor: all sounds off, held keys released.
    void ResetAfterMidiChannelChange();
    // Has the host read every parameter value again, once per message-loop turn at most.
    void RequestHostValuesRefresh();
    // The two kinds of host parameter change.
    Steinberg::tresult HandleMidiHelperChange(uint32_t id, double value, int32_t channelFilterItem);
    Steinberg::tresult HandleHostParamChange(uint32_t id, double value, int32_t channelFilterItem);
    // Posts an edit to the message thread; true when the caller is elsewhere.
    bool PostEditIfNotMessageThread(uint32_t source, uint32_t paramId, const ParamValue& value);

    // Host gestures: a mapping's destination edit (bracket) that comes without a gesture of its
    // parameter gets one of its own, held open until the controller's last open gesture ends;
    // while one is open, the host reads changed values once, at that end, instead of after every
    // step.
    void OpenHostGesture(uint32_t paramId);
    void CloseHostGesture(uint32_t paramId);
    void SendHostEdit(uint32_t paramId, float normalized, const std::string& name, bool bracket);
    void EndControllerGesture(uint32_t source, uint32_t paramId);
    // The editor went away mid-gesture: what its gestures held back goes to the host now.
    void LetGoControllerGestures();
    std::map<uint32_t, int> mOpenHostGestures;
    std::vector<uint32_t> mFollowerGestures;
    // Open gestures of the controller by source and id; an end without its begin counts for none.
    std::map<uint64_t, int> mControllerGestureKeys;
    int mControllerGestures = 0;
    bool mHostReadAfterGestures = false;

    InstrumentParamDescProxy mDescriptors;
    // After the descriptions it reads, so it goes first.
    std::unique_ptr<ParamMappingMgr> mParamMappingMgr;
    ReservedIdTables mReservedIds;
    SlotTransferMap mSlotTransferMap;
    PolyLimiterSlots mPolyLimiters;
    int32_t mModeWord = 0;
    // The undo history and what feeds it (message thread).
    std::unique_ptr<UndoSystem> mUndoSystem;
    std::unique_ptr<UndoRecordingGate> mUndoGate;
    std::unique_ptr<UndoRecorder> mUndoRecorder;
    // Normalised values the audio thread may read: slot 0's host-visible parameters, then its
    // internal ones.
    std::unique_ptr<std::atomic<float>[]> mAudioValues;
    std::size_t mAudioVstCount = 0;
    std::size_t mAudioValueCount = 0;

    // Host state and presets.
    std::unique_ptr<PresetManager> mPresetManager;
    // They report to the store's browser inside the preset manager: they go before it.
    std::unique_ptr<VeziVarozedOra::SoundStore::HttpCatalogueSource> mStoreCatalogue;
    std::unique_ptr<VeziVarozedOra::SoundStore::HttpPackTransport> mStoreTransport;
    VeziVarozedOra::PresetData mStateRecord;
    VeziVarozedOra::PresetData mComponentStateRecord;
    VeziVarozedOra::PresetData mDefaultPresetRecord;
    bool mStateLoaded = false;
    float mMonoStereoDefault = 0.0f;
    void LoadMonoStereoDefaultPreset(const ParamValue& value);
    bool mInitialPresetApplied = false;
    bool mUndoEnabled = true;
    int32_t mSetStateCount = 0;
    std::vector<int32_t> mBrowserInstrumentIds;
    // After the slots and parameters its ticks read, so it stops first.
    std::unique_ptr<PersistentParamSaver> mPreferencesSaver;
    bool mApplyingPreferences = false;

    // Audio thread.
    std::atomic<bool> mProcessCalled{false};
    std::atomic<bool> mPresetLoading{false};
    std::atomic<bool> mActive{false};
    SlotSwitchState mSlotSwitchState = MakeSlotSwitchState();
    // Slot 0's "MultiCore" setting, refreshed whenever slot 0's processing lock is released.
    std::atomic<bool> mMultiCore{false};
    std::atomic<bool> mSampleRateWarningArmed{true};
    // Message thread: per slot, the block count the levels were last taken at, and when.
    std::array<uint32_t, kSlotCount> mLevelBlocksSeen{};
    std::array<std::chrono::steady_clock::time_point, kSlotCount> mLevelBlockTime{};

    static SlotSwitchState MakeSlotSwitchState();
    // Message thread (or while processing is off): the fade rates of the rate.
    void SetFadeRates(double sampleRate);
    // Zeroes every output channel of the block and flags it silent.
    static void Silence(Steinberg::Vst::ProcessData& data);
};
}
