#pragma once

#include "aaxmantle/src/COwnerCallQueue.h"
#include "platform/vst3/EventList.h"
#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/ParameterChangeTransfer.h"
#include "platform/vst3/ParameterChanges.h"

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
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IFakeHostOwner;

// The host side of the loaded plug-in: creates, initialises and connects its processor and
// controller, owns every block's process data, and answers the plug-in's calls back. Its
// reference counting is inert; its fake host deletes it.
class CVST3Loader : public Steinberg::Vst::IHostApplication,
                    public Steinberg::Vst::IComponentHandler,
                    public Steinberg::Vst::IUnitHandler
{
public:
    static constexpr const char* kHostName = "Velmora AAX Mantle";
    static constexpr int kMaxBlock = 256;
    static constexpr int kMidiTables = 16;
    static constexpr int kMidiEntries = 130;

    // Takes over one reference of the factory, dropped once the plug-in objects exist.
    // `valuesChanged` runs on the main thread, in turn with the calls to the owner, after the
    // plug-in reported new parameter values; without it they are not passed on.
    CVST3Loader(Steinberg::IPluginFactory* factory, const Steinberg::PClassInfo& classInfo, IFakeHostOwner* owner,
                std::function<void()> valuesChanged);
    virtual ~CVST3Loader();
    CVST3Loader(const CVST3Loader&) = delete;
    CVST3Loader& operator=(const CVST3Loader&) = delete;

    // Longest block the bus binding can serve: channels the host does not give are bound to
    // buffers of this length.
    static constexpr int kMaxFrames = 8192;

    bool setupProcessing();
    // Audio thread, per block: BeginBlock, then the MIDI of the block into the input events and
    // changes, BindBuffers, ProcessBlock, EndBlock. BeginBlock answers false (and the block is
    // skipped, EndBlock not called) while there are no plug-in objects or the main thread is
    // rebuilding the buses; it drops the changes queued before a state was restored.
    bool BeginBlock();
    void BindBuffers(float* const* inputs, float* const* outputs, const int32_t* sideChainIndex, int32_t frames);
    // The processor's latency to the owner; once per host block, however many blocks it is cut into.
    void ReportLatency();
    void ProcessBlock(int32_t frames, bool playing);
    void EndBlock();
    // Main thread: makes the plug-in's calls to the AAX side that wait, and hands the processor's
    // output changes to the controller.
    void onTimer();

    Steinberg::Vst::IAudioProcessor* GetProcessor() const { return mProcessor; }
    Steinberg::Vst::IComponent* GetComponent() const { return mComponent; }
    Steinberg::Vst::IEditController* GetController() const { return mController; }
    Steinberg::Vst::ProcessContext& GetProcessContext() { return mContext; }
    int32_t GetChannelMode() const { return mChannelMode.load(std::memory_order_relaxed); }
    void SetChannelMode(int32_t mode) { mChannelMode.store(mode, std::memory_order_relaxed); }
    int32_t GetMeterParameterId() const { return mMeterId; }
    int32_t GetBypassParameterId() const { return mBypassId; }
    const std::string& GetBypassParameterIdText() const { return mBypassText; }
    // Per MIDI channel 0-15: the program-change parameter of the channel's unit (-1 when none)
    // and its step count.
    int32_t GetProgramChangeParameter(int channel) const;
    int32_t GetProgramChangeStepCount(int channel) const;
    // Whether the controller maps MIDI controllers at all, and the parameter of controller
    // 0-127, channel pressure (128) or pitch bend (129) on a channel; -1 where nothing is mapped.
    bool HasMidiControllerMap() const { return mHasMidiControllerMap.load(std::memory_order_acquire); }
    int32_t GetMidiControllerParameter(int channel, int controller) const;
    // The block's input events (null while the plug-in has no event input) and changes.
    Steinberg::Vst::EventList* GetInputEvents() const { return mInputEvents.get(); }
    Steinberg::Vst::ParameterChanges& GetInputChanges() { return mInputChanges; }
    // The host's automation for the next block (AAX main thread only).
    bool PushToProcessor(int32_t id, double value, int32_t sampleOffset);
    void DiscardPendingChanges() { mDiscardChanges.store(true, std::memory_order_release); }

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;
    // IComponentHandler: from the plug-in's editor, on whichever of its threads. The edit reaches
    // the next block at once; the AAX side hears of it on its main thread, in gesture order.
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
    // IUnitHandler
    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID, Steinberg::int32) override
    {
        return Steinberg::kResultOk;
    }
    // FUnknown
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    void Initialize();
    void DescribeParameters();
    void SetupBuses();
    void BuildMidiControllerMap();
    void RebuildBuses();

    IFakeHostOwner* mOwner;
    std::function<void()> mValuesChanged;
    Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
    Steinberg::Vst::IComponent* mComponent = nullptr;
    Steinberg::Vst::IEditController* mController = nullptr;
    Steinberg::Vst::IUnitInfo* mUnitInfo = nullptr;
    Steinberg::Vst::IMidiMapping* mMidiMapping = nullptr;
    Steinberg::Vst::IConnectionPoint* mProcessorConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* mControllerConnection = nullptr;
    bool mComponentInitialized = false;
    bool mControllerInitialized = false;
    bool mConnected = false;
    bool mActive = false;
    bool mProcessing = false;
    bool mWasPlaying = false;
    std::atomic<bool> mDiscardChanges{false};
    // 0 idle, 1 a block runs (audio thread), 2 the main thread rebuilds the buses.
    std::atomic<int> mBlockState{0};
    std::atomic<bool> mIoChangePending{false};
    std::atomic<bool> mValuesChangedPending{false};
    std::atomic<bool> mTitlesChangedPending{false};
    std::atomic<std::thread::id> mBlockThread{};

    Steinberg::Vst::HostProcessData mData;
    Steinberg::Vst::ProcessContext mContext{};
    Steinberg::Vst::ParameterChanges mInputChanges;
    Steinberg::Vst::ParameterChanges mOutputChanges;
    std::unique_ptr<Steinberg::Vst::EventList> mInputEvents;
    std::unique_ptr<Steinberg::Vst::EventList> mOutputEvents;
    // One ring per writer: the host's automation, and the plug-in's own edits (whose callers take
    // mEditLock, as the plug-in may edit from more than one thread). A block takes the host's
    // first, so an edit at the same offset wins.
    Steinberg::Vst::ParameterChangeTransfer mHostToProcessor;
    Steinberg::Vst::ParameterChangeTransfer mEditToProcessor;
    std::mutex mEditLock;
    COwnerCallQueue mOwnerCalls;
    Steinberg::Vst::ParameterChangeTransfer mToController;

    uint32_t mMainInputs = 0;
    uint32_t mAuxInputs = 0;
    uint32_t mMainOutputs = 0;
    std::atomic<int32_t> mChannelMode{1};
    int32_t mMeterId = -1;
    int32_t mBypassId = -1;
    std::string mBypassText;
    std::array<int32_t, 16> mProgramChangeIds{};
    std::array<int32_t, 16> mProgramChangeSteps{};
    // [channel * kMidiEntries + controller]; rebuilt on the main thread while blocks read it.
    std::array<std::atomic<int32_t>, kMidiTables * kMidiEntries> mMidiControllerMap;
    std::atomic<bool> mHasMidiControllerMap{false};
    // Bound to bus channels the host's layout leaves without a buffer: silence to read, a
    // buffer to write that nobody reads.
    std::vector<float> mSilentInput;
    std::vector<float> mDiscardedOutput;
};
