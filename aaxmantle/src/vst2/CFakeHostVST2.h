#pragma once

#include "aaxmantle/src/COwnerCallQueue.h"
#include "aaxmantle/src/IFakeHost.h"
#include "platform/vst2/Vst2Abi.h"
#include "platform/vst3/ParameterChangeTransfer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct AAX_CMidiStream;
class AAX_IMIDINode;

// Hosts a plug-in built as a VST 2 library, as the AAX side's fake host: loads the library, takes
// the effect from its entry point, answers the effect's calls to the host and maps each fake-host
// operation onto the effect's dispatcher and callbacks. Without an effect every call is inert.
class CFakeHostVST2 : public IFakeHost
{
public:
    // The state chunk declares this many bytes more than the plug-in's own chunk holds.
    static constexpr uint32_t kChunkExtra = 60;
    // The block size the plug-in is promised; longer host blocks are rendered in parts.
    static constexpr int32_t kMaxBlock = 1024;
    static constexpr int32_t kMaxFrames = 8192;
    // MIDI messages handed over per part of a block in one list; more go in further lists.
    static constexpr int32_t kMaxEvents = 512;
    // Channels of the AAX layout: a stereo input stem, the main output and 16 stereo stems.
    static constexpr int32_t kHostInputChannels = 2;
    static constexpr int32_t kHostOutputChannels = 34;
    // Channels of the plug-in that get a buffer; the effect's counts are clamped to them.
    static constexpr int32_t kMaxPluginChannels = 64;

    CFakeHostVST2(IFakeHostOwner* owner, const std::string& path);
    ~CFakeHostVST2() override;

    void Init() override;
    void Setup() override;
    void Quit() override;
    std::string GetVendor() override;
    std::string GetVersion() override;
    int32_t GetUniqueId() override;
    int32_t GetParameterCount() override;
    bool GetParameterInfo(int32_t index, std::string& outName, float& outValue, bool& outAutomatable) override;
    void Process(AAXMantle_AlgorithmContext& context) override;
    void AddInputChangeForProcessing(int32_t index, double value) override;
    void SetControllerParameter(int32_t /*index*/, double /*value*/) override {}
    void CloseGUI() override;
    void CreateGUI(AAX_IViewContainer* container) override;
    void GetViewSize(float& width, float& height) override;
    int32_t TimerWakeup() override;
    AAX_Result GetState(int32_t& ioSize, void* data) override;
    AAX_Result SetState(uint32_t size, const void* data) override;

    AEffect* GetEffect() const { return mEffect; }
    const std::string& GetLoadError() const { return mErrorText; }
    double GetSampleRate() const { return mSampleRate; }

    // "V" and the bytes of the version from its highest non-zero one down, joined by "."; "" for 0.
    static std::string VersionText(uint32_t version);
    // Bytes of the MIDI message a status byte begins; 0 for a system exclusive message, its end,
    // a data byte and the undefined system statuses.
    static uint32_t MidiMessageLength(unsigned char status);

    // The name the wrapper gives itself to the plug-in.
    static constexpr const char* kHostName = "Velmora AAX Mantle";

private:
    static VstIntPtr HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt);
    VstIntPtr Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    // The plug-in's editor rectangle, or null.
    ERect* EditorRect();
    void InitCheckSequence();
    void FillTimeInfo(const AAXMantle_AlgorithmContext& context);
    // The block's MIDI from `firstFrame` on, as lists of events for this part of the block.
    void SendMidiIn(const AAX_CMidiStream* stream, int32_t firstFrame, int32_t frames, bool lastPart);
    void FlushEvents(int32_t count);
    void RenderPart(const AAXMantle_AlgorithmContext& context, int32_t firstFrame, int32_t frames);
    void PostMidiOut(const VstEvents* events);

    // The effect's event list of up to kMaxEvents, laid out as the interface's list.
    struct EventList
    {
        VstInt32 numEvents = 0;
        VstIntPtr reserved = 0;
        VstEvent* events[kMaxEvents] = {};
    };

    void* mLibrary = nullptr;
    std::string mErrorText;
    AEffect* mEffect = nullptr;
    bool mOpened = false;
    VstTimeInfo mTimeInfo{};
    double mSampleRate = 44100.0;
    std::array<VstMidiEvent, kMaxEvents> mMidiEvents{};
    EventList mEventList;
    // Stand-ins for channels the AAX layout lacks, one block long each.
    std::vector<float> mSpareInput;
    std::vector<float> mSpareOutput;
    std::array<float*, kMaxPluginChannels> mInputs{};
    std::array<float*, kMaxPluginChannels> mOutputs{};
    AAX_IViewContainer* mContainer = nullptr;
    bool mEditorJustOpened = false;
    // The thread inside Process and the node its block's MIDI output goes to; the plug-in's MIDI
    // is posted only from that thread, while the block runs.
    std::atomic<std::thread::id> mProcessingThread{};
    AAX_IMIDINode* mMidiOut = nullptr;
    // The plug-in's automation reaches the AAX side on its main thread: from the plug-in's other
    // threads through the queue, from inside a block through a lock-free ring (the block's
    // thread its one writer), both taken at the timer wake-up.
    COwnerCallQueue mOwnerCalls;
    Steinberg::Vst::ParameterChangeTransfer mAutomatedInBlock;
};
