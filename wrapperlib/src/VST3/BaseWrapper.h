#pragma once

#include "wrapperlib/src/Controller/MessageThreadTimer.h"
#include "platform/vst2/Vst2Abi.h"
#include "platform/vst3/EventList.h"
#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/ParameterChangeTransfer.h"
#include "platform/vst3/ParameterChanges.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"

#include "base/source/fobject.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Steinberg::Vst
{
class PlugInterfaceSupport;
}

namespace WrapperLib
{
// The format-neutral half of the VST 2 adapter: the VST 3 host of the instrument's component and
// controller, offering the VST 2 side initialisation, bus and parameter set-up, the host chunk,
// block processing with MIDI translation, and a 50 ms timer that hands parameter changes to the
// controller.
//
// The owner (the VST 2 effect) deletes the adapter when the host closes it, whatever its
// reference count: the plug-in keeps references to it as host context and component handler.
//
// Threads: the host's GUI thread runs set-up, chunks and the timer's hand-over; the audio thread
// runs processEvents and doProcess. They share only the change rings, each with one writer and
// one reader:
//   input  ring: host set-parameter requests        -> audio
//   edit   ring: the controller's own edits          -> audio
//   output ring: the processor's output changes      -> timer
//   gui    ring: host set-parameter requests        -> timer
//   midi   ring: MIDI controller / program changes  -> timer
// A chunk that replaces the state asks each ring's reader to drop what is waiting.
class BaseWrapper : public Steinberg::Vst::IHostApplication,
                    public Steinberg::Vst::IComponentHandler,
                    public Steinberg::Vst::IUnitHandler,
                    public Steinberg::FObject
{
public:
    static constexpr int kMaxEventBuses = 4;
    static constexpr int kMaxMidiChannels = 16;
    static constexpr int kMidiControllers = 130; // 0-127, 128 channel pressure, 129 pitch bend
    static constexpr Steinberg::int32 kMaxEvents = 2048;
    static constexpr int kTimerPeriodMilliseconds = 50;

    struct ParamMapEntry
    {
        Steinberg::Vst::ParamID mVst3ParamId = 0;
        Steinberg::int32 mVst3ParamIndex = 0;
    };

    BaseWrapper(Steinberg::IPluginFactory* factory, Steinberg::Vst::IAudioProcessor* processor,
                Steinberg::Vst::IEditController* controller, const Steinberg::TUID classId);
    ~BaseWrapper() override;

    // Set-up (GUI thread).
    virtual bool init();
    bool setupProcessing(Steinberg::int32 processModeOverwrite = -1);
    void setupBuses();
    void setupParameters();
    void initMidiCtrlerAssignment();

    // The host chunk. get answers the size and points `data` at the adapter's buffer (kept until
    // the next get or clearChunk). set answers 0 when the plug-in took the state, and
    // kChunkRefused when it did not: a chunk whose sizes do not fit its data is refused without
    // changing anything, a state the plug-in cannot read leaves it as it was.
    static constexpr Steinberg::int32 kChunkRefused = -1;
    Steinberg::int32 getChunk(void** data, bool isPreset);
    Steinberg::int32 setChunk(const void* data, Steinberg::int32 byteSize, bool isPreset);
    void clearChunk() { mChunk.clear(); mChunk.shrink_to_fit(); }
    const std::string& lastChunkError() const { return mLastChunkError; }

    // A change from the host (set-parameter, program, bypass): for the next block and for the
    // controller's timer.
    void addParameterChange(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value,
                            Steinberg::int32 sampleOffset);

    // Audio thread.
    Steinberg::int32 processEvents(const VstEvents* events);
    void doProcess(Steinberg::int32 numSamples);

    // The timer's work: output changes, then host and MIDI changes, to the controller.
    virtual void onTimer();
    // Stops the hand-over by the timer (closing does it too); onTimer may then be called directly.
    void stopTimer();

    void setSampleRate(double rate) { mSampleRate = rate; }
    void setBlockSize(Steinberg::int32 size) { mBlockSize = size; }
    double getSampleRate() const { return mSampleRate; }

    // What the set-up found.
    Steinberg::int32 getNumExportedParams() const { return static_cast<Steinberg::int32>(mParameterMap.size()); }
    const std::vector<ParamMapEntry>& getParameterMap() const { return mParameterMap; }
    // VST 2 index of a VST 3 id, or -1 when it is not exported.
    Steinberg::int32 getVst2Index(Steinberg::Vst::ParamID id) const;
    Steinberg::int32 getBypassParamId() const { return mBypassParamID; }
    Steinberg::int32 getProgramParamId() const { return mProgramParamID; }
    Steinberg::int32 getProgramParamIdOfChannel(int channel) const { return mProgramChangeParameterIDs[channel]; }
    Steinberg::int32 getNumPrograms() const { return mNumPrograms; }
    Steinberg::int32 getNumInputs() const { return mNumInputs; }
    Steinberg::int32 getNumOutputs() const { return mNumOutputs; }
    // An event list exists exactly while the component has event buses of that direction.
    bool hasEventInputBuses() const { return mInputEvents != nullptr; }
    bool hasEventOutputBuses() const { return mOutputEvents != nullptr; }
    Steinberg::int32 getMidiCtrlerAssignment(int bus, int channel, int controller) const;
    Steinberg::Vst::HostProcessData& getProcessData() { return mProcessData; }
    Steinberg::Vst::ProcessContext& getProcessContext() { return mProcessContext; }
    Steinberg::Vst::EventList* getInputEvents() { return mInputEvents.get(); }
    Steinberg::Vst::ParameterChanges& getInputChanges() { return mInputChanges; }
    NKSHostNotifier& getNKSHostNotifier() { return mNKSHostNotifier; }
    bool isProcessing() const { return mProcessing; }
    bool isTimerRunning() const { return mTimer != nullptr && mTimer->IsRunning(); }

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;

    // IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) SMTG_OVERRIDE;

    // IUnitHandler
    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID unitId) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID listId,
                                                          Steinberg::int32 programIndex) SMTG_OVERRIDE;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
    REFCOUNT_METHODS(FObject)

protected:
    // The controller no longer reaches the effect through the NKS notifier; done before the
    // effect's parts (its editor first) go.
    void ReleaseNotifier();
    // Hooks for the VST 2 half.
    virtual void setNumInputs(Steinberg::int32 inputs) { mNumInputs = inputs; }
    virtual void setNumOutputs(Steinberg::int32 outputs) { mNumOutputs = outputs; }
    virtual void setInitialDelay(Steinberg::int32 /*delay*/) {}
    virtual void setNoTail(bool /*state*/) {}
    virtual void canDoubleReplacing(bool /*state*/) {}
    virtual bool ioChanged() { return false; }
    virtual bool updateDisplay() { return false; }
    virtual bool sizeWindow(Steinberg::int32 /*width*/, Steinberg::int32 /*height*/) { return false; }
    // Fills the process context from the host's time, or points the process data at none.
    virtual void setupProcessTimeInfo() {}
    virtual void processOutputEvents() {}
    virtual void StartTimer();

    // VST 3 objects.
    Steinberg::IPtr<Steinberg::IPluginFactory> mFactory;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> mProcessor;
    Steinberg::IPtr<Steinberg::Vst::IComponent> mComponent;
    Steinberg::IPtr<Steinberg::Vst::IEditController> mController;
    Steinberg::IPtr<Steinberg::Vst::IUnitInfo> mUnitInfo;
    Steinberg::IPtr<Steinberg::Vst::IMidiMapping> mMidiMapping;
    Steinberg::IPtr<Steinberg::Vst::PlugInterfaceSupport> mPlugInterfaceSupport;

    // Class description, filled by the VST 2 half.
    char mVst3EffectClassID[16] = {};
    char mName[64] = {};
    char mVendor[64] = {};
    char mSubCategories[128] = {};
    Steinberg::int32 mVersion = 0;

    bool mUseExportedBypass = true;
    bool mUseIncIndex = true;
    bool mComponentInitialized = false;
    bool mProcessing = false;
    bool mActive = false;

    double mSampleRate = 44100.0;
    Steinberg::int32 mBlockSize = 256;
    Steinberg::int32 mVst3ProcessMode = 0;
    Steinberg::int32 mVst3SampleSize = 0;
    Steinberg::int32 mNumPrograms = 0;
    Steinberg::int32 mNumInputs = 0;
    Steinberg::int32 mNumOutputs = 0;
    Steinberg::uint64 mMainAudioInputBuses = 0;
    Steinberg::uint64 mMainAudioOutputBuses = 0;

    Steinberg::Vst::HostProcessData mProcessData;
    Steinberg::Vst::ProcessContext mProcessContext{};
    Steinberg::Vst::ParameterChanges mInputChanges;
    Steinberg::Vst::ParameterChanges mOutputChanges;
    std::unique_ptr<Steinberg::Vst::EventList> mInputEvents;
    std::unique_ptr<Steinberg::Vst::EventList> mOutputEvents;

    Steinberg::Vst::ParameterChangeTransfer mInputTransfer;
    Steinberg::Vst::ParameterChangeTransfer mEditTransfer;
    Steinberg::Vst::ParameterChangeTransfer mOutputTransfer;
    Steinberg::Vst::ParameterChangeTransfer mGuiTransfer;
    Steinberg::Vst::ParameterChangeTransfer mMidiGuiTransfer;
    // Set by a chunk, honoured by each ring's reader before it reads again.
    std::atomic<bool> mDiscardInputChanges{false};
    std::atomic<bool> mDiscardGuiChanges{false};

    std::vector<ParamMapEntry> mParameterMap;
    std::map<Steinberg::Vst::ParamID, Steinberg::int32> mParamIndexMap;
    Steinberg::int32 mBypassParamID = -1;
    Steinberg::int32 mProgramParamID = -1;
    Steinberg::int32 mProgramParamIdx = -1;
    std::array<Steinberg::int32, kMaxMidiChannels> mProgramChangeParameterIDs{};
    std::array<Steinberg::int32, kMaxMidiChannels> mProgramChangeParameterIdxs{};
    std::array<Steinberg::int32, kMaxMidiChannels> mProgramChangeStepCounts{};

    // Controller-number tables per event bus and channel; cells change while the audio thread
    // reads them, hence atomics.
    using MidiCCTable = std::array<std::atomic<Steinberg::int32>, kMidiControllers>;
    std::array<std::array<std::unique_ptr<MidiCCTable>, kMaxMidiChannels>, kMaxEventBuses> mMidiCCMapping;

    std::vector<char> mChunk;
    std::string mLastChunkError;
    std::unique_ptr<Velmora::WrapperLib::MessageThreadTimer> mTimer;
    NKSHostNotifier mNKSHostNotifier;

private:
    void SetupBusesOfDirection(Steinberg::Vst::BusDirection dir);
    void SetEventPositions();
    void TranslateMidiEvent(const VstMidiEvent& midi);
    void TranslateSysexEvent(const VstMidiSysexEvent& sysex);
    void AddControllerChange(Steinberg::int32 channel, Steinberg::int32 controller, double value,
                             Steinberg::int32 offset, Steinberg::int32 flags);
    void AddInputChange(Steinberg::Vst::ParamID id, double value, Steinberg::int32 offset);
    void GiveNotifierToController(NKSHostNotifier* notifier);
};
}
