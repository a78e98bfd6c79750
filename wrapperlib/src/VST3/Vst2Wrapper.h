#pragma once

#include "platform/vst2/AudioEffectX.h"
#include "wrapperlib/src/VST3/BaseWrapper.h"

#include "pluginterfaces/vst/ivsthostapplication.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace WrapperLib
{
class Vst2EditorWrapper;

// The VST 2.4 face of the instrument: a VST 2 effect that hosts the module's one VST 3 class
// through BaseWrapper and answers the host's requests by calls on it. The host's close request
// deletes it.
//
// Threads: the dispatcher and the editor on the host's GUI thread, the process callbacks on its
// audio thread. set-parameter may come from either; a change made on the thread that processes
// goes straight to the next block, one made elsewhere goes through the rings under a writer
// lock that the audio thread never takes.
class Vst2Wrapper : public BaseWrapper, public AudioEffectX, public Steinberg::Vst::IVst3ToVst2Wrapper
{
public:
    static constexpr VstInt32 kUniqueId = Vst2FourCC('S', 'O', 'L', '3');
    static constexpr VstInt32 kIdentify = Vst2FourCC('N', 'v', 'E', 'f');
    static constexpr const char* kHostName = "VST2 Wrapper";
    static constexpr int kMaxOutputEvents = 2048;

    // The entry's work: the class `classId` of the factory as a VST 2 effect, or none. The
    // factory is released in every case.
    static AudioEffect* create(Steinberg::IPluginFactory* factory, const Steinberg::TUID classId, VstInt32 uniqueId,
                               audioMasterCallback hostCallback);

    Vst2Wrapper(Steinberg::IPluginFactory* factory, Steinberg::Vst::IAudioProcessor* processor,
                Steinberg::Vst::IEditController* controller, audioMasterCallback hostCallback,
                const Steinberg::TUID classId, VstInt32 uniqueId);
    ~Vst2Wrapper() override;

    bool init() override;

    // "%d.%d.%d.%d" packed one byte each below the first number; none parsed counts as 1.
    static VstInt32 PackVersion(const char* text);
    // The host category of a sub-category text.
    static VstPlugCategory CategoryOf(const char* subCategories);

    // AudioEffect / AudioEffectX
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    void suspend() override;
    void resume() override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) override;
    void setProgram(VstInt32 program) override;
    void getProgramName(char* name) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    void setSampleRate(float newSamplerate) override;
    void setBlockSize(VstInt32 newBlockSize) override;
    VstInt32 processEvents(VstEvents* events) override;
    bool canParameterBeAutomated(VstInt32 index) override;
    bool string2parameter(VstInt32 index, char* text) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    VstPlugCategory getPlugCategory() override;
    bool setBypass(bool onOff) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    VstInt32 canDo(char* text) override;
    VstInt32 getTailSize() override;
    VstInt32 startProcess() override;
    VstInt32 stopProcess() override;
    bool setProcessPrecision(VstInt32 precision) override;
    VstInt32 getNumMidiInputChannels() override;
    VstInt32 getNumMidiOutputChannels() override;

    bool getInputProperties(VstInt32 index, VstPinProperties* properties);
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties);
    bool getParameterProperties(VstInt32 index, VstParameterProperties* properties);
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output);
    bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output);
    VstInt32 getMidiProgramName(VstInt32 channel, MidiProgramName* name);
    VstInt32 getCurrentMidiProgram(VstInt32 channel, MidiProgramName* name);
    VstInt32 getMidiProgramCategory(VstInt32 channel, MidiProgramCategory* category);
    bool getMidiKeyName(VstInt32 channel, MidiKeyName* keyName);

    // IHostApplication: the controller learns from this name that it runs under this adapter.
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) SMTG_OVERRIDE;
    // IComponentHandler: the controller's gestures and edits become the host's automation.
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return BaseWrapper::addRef(); }
    Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE { return BaseWrapper::release(); }

    void onTimer() override;

    const std::string& getHostProductText() const { return mHostProductText; }
    VstInt32 getCurrentProcessLevelStored() const { return mCurrentProcessLevel; }

protected:
    // BaseWrapper hooks.
    void setNumInputs(Steinberg::int32 inputs) override;
    void setNumOutputs(Steinberg::int32 outputs) override;
    void setInitialDelay(Steinberg::int32 delay) override;
    void setNoTail(bool state) override;
    void canDoubleReplacing(bool state) override;
    bool ioChanged() override;
    bool updateDisplay() override;
    bool sizeWindow(Steinberg::int32 width, Steinberg::int32 height) override;
    void setupProcessTimeInfo() override;
    void processOutputEvents() override;
    // The timer reads the pending values: it waits until they exist.
    void StartTimer() override;

private:
    struct Category
    {
        std::u16string mPath; // up to 128 characters
        char mName[kVstMaxNameLen] = {};
        VstInt32 mParent = -1;
    };

    bool GetParameterInfo(VstInt32 index, Steinberg::Vst::ParameterInfo& info) const;
    bool IsNKSHost();
    void QueueHostChange(Steinberg::Vst::ParamID id, double value, Steinberg::int32 sampleOffset);
    void UpdateProcessLevel();
    bool DealChannels(void** inputs, void** outputs, bool is64);
    template <typename Sample>
    void ProcessBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames);
    void SyncOutputEventBlock();
    bool GetPinProperties(Steinberg::Vst::BusDirection dir, VstInt32 index, VstPinProperties* properties);
    bool GetProgramListAndUnit(VstInt32 channel, Steinberg::Vst::ProgramListID& listId,
                               Steinberg::Vst::UnitID& unitId, Steinberg::int32& programCount);
    void FillMidiProgramName(Steinberg::Vst::ProgramListID listId, VstInt32 channel, MidiProgramName* name);
    VstInt32 FindOrAddCategory(VstInt32 channel, const std::u16string& path);
    void RebuildMidiProgramCategories();
    void ReadLatency();

    VstInt32 mCurrentProcessLevel = kVstProcessLevelRealtime;
    std::string mHostProductText;

    // The events handed to the host after a block: the list record with its pointers, and the
    // slots they point at.
    std::vector<std::uint64_t> mVst2OutputEventList;
    std::vector<VstMidiSysexEvent> mVst2OutputEventSlots;

    std::vector<std::uint64_t> mInputArrangement;
    std::vector<std::uint64_t> mOutputArrangement;

    std::array<std::vector<Category>, kMaxMidiChannels> mMidiProgramCategories;

    // The newest value the host set per exported parameter, until the timer hands it over; NaN
    // when none waits.
    std::unique_ptr<std::atomic<float>[]> mPendingValues;
    Steinberg::int32 mPendingCount = 0;
    // The controller's value of each exported parameter, for the host's reads from any thread:
    // the controller's own values change on the message thread.
    std::unique_ptr<std::atomic<float>[]> mHostValues;
    // Copies the controller's values into mHostValues, with the message thread's access.
    void RefreshHostValues();

    std::atomic<std::thread::id> mAudioThread{};
    std::mutex mHostWriteMutex;
};
}
