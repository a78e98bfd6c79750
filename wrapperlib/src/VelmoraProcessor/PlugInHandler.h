#pragma once

#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "processorinterface/ProcessorInterface.h"
#include "wrapperlib/src/VelmoraProcessor/Rebufferizer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmora::WrapperLib
{
class AudioThreadEvents;

// One engine processor as the rest of the main library sees it: the handler the processor talks
// back to, its parameters by name and index, its description, value scaling between plug-in
// parameters and engine values, and the run of each host block down the path of the processor's
// interface generation (directly for generations 1 and 2, cut into engine blocks by the
// re-blocker for 3 to 5).
//
// Set-up calls (Initialize, SetUpProcessing, SetHostBlockSize, Terminate) come from one thread
// while the slot is not processed; Process and the parameter packets come from the thread that
// renders the slot. No operation throws.
class PlugInHandler : public Processor::IProcessorHandler
{
public:
    // Creates the processor with the factory (none when the factory is null or makes none). The
    // library path, when given, names the file in errors about the processor.
    PlugInHandler(std::string name, Processor::IProcessorFactory* factory, std::string libraryPath = {});
    ~PlugInHandler() override;
    PlugInHandler(const PlugInHandler&) = delete;
    PlugInHandler& operator=(const PlugInHandler&) = delete;

    // The processor's log lines, on "external": severity 1 warning, 2 error, others notice.
    void LogMessage(const char* text, std::int32_t severity) override;
    // Writes the bytes to "<ctime text without blanks>.dumplog" in the current folder.
    void DumpData(const void* data, std::uint64_t size) override;

    virtual void ResetRebufferizer();
    // Initialises the processor and learns its parameters. Legacy info drives a processor of any
    // generation as generation 1. The context is unused (callers pass null).
    virtual bool Initialize(void* context, bool legacyInfo);
    virtual bool Process(Processor::VelmoraProcessData* data);
    // Where Process records what it refuses when it runs on the audio thread (the mixer's table);
    // without one it logs, as off the audio path.
    void SetAudioEvents(AudioThreadEvents* events) noexcept { mAudioEvents = events; }
    virtual bool ProcessSecondary(Processor::VelmoraProcessData* data);
    virtual bool SetUpProcessing(const float* sampleRate);
    // A host block size of 4,096 or more is refused and clears the fixed size.
    virtual bool SetHostBlockSize(std::optional<std::uint32_t> frames);
    virtual bool Terminate();
    virtual bool SetParameter(std::uint32_t index, float value);
    virtual bool GetParameter(std::uint32_t index, float* value);
    virtual bool SetParameterData(std::uint32_t index, const void* data, std::int32_t* size);
    virtual bool GetParameterData(std::uint32_t index, void* data, std::int32_t* size);
    virtual const Processor::ProcessorInfo* GetProcessorInfo() const;

    // The packet that carries a normalised plug-in value to the engine. False (logged) when the
    // handler is not initialised or the engine has no such parameter; a value that cannot be
    // mapped travels as -1.0. On the audio thread the caller gives its events and the parameter's
    // id: nothing is logged then, an unmapped value is counted there and a refusal left to the
    // caller to count.
    bool CreateParameterPacket(const ParameterDescriptor& descriptor, float normalised,
                               Processor::ParameterPacket& packet, AudioThreadEvents* audioEvents = nullptr,
                               std::uint32_t paramId = 0) const;
    // Normalised plug-in value to engine value; item parameters go through their item's
    // processor value. Writes out only on success; quiet logs nothing.
    bool ScaleParamValueToIProcessor(const ParameterDescriptor& descriptor, float x,
                                     const Processor::ParameterInfo& info, float& out, bool quiet = false) const;
    // Engine value back to the normalised plug-in value; 0.0 when it cannot be mapped. With
    // audio events the failure is counted there instead of logged.
    float ScaleIProcessorValueToParam(const ParameterDescriptor& descriptor, float x,
                                      AudioThreadEvents* audioEvents = nullptr, std::uint32_t paramId = 0) const;

    const std::string& GetName() const { return mName; }
    bool IsInitialized() const { return mInitialized; }
    bool HasProcessor() const { return mProcessor != nullptr; }
    // For calls the host makes past the handler (the warm-up block after a binding).
    Processor::IProcessor* GetProcessor() const { return mProcessor.get(); }
    // The engine index of a parameter name, or none.
    std::optional<std::uint32_t> FindParameterIndex(const std::string& name) const;
    // What the engine told about the parameter at that index, or null.
    const Processor::ParameterInfo* FindParameterInfo(std::uint32_t index) const;
    std::size_t GetParameterCount() const { return mIndexMap.size(); }
    std::int32_t GetIndexOffset() const { return mIndexOffset; }
    // The latency the plug-in reports to its host: a processor of generation 4 or above says
    // itself, older ones lag one engine block.
    std::int32_t GetLatencySamples() const;
    // Feedback buffers the block set-up puts into the record: one of 4,096 floats per channel.
    float** GetFeedbackBuffers() { return mFeedbackPointers.empty() ? nullptr : mFeedbackPointers.data(); }
    std::int32_t GetFeedbackCount() const { return static_cast<std::int32_t>(mFeedbackPointers.size()); }
    const Rebufferizer& GetRebufferizer() const { return mRebufferizer; }

    static constexpr std::uint32_t kFeedbackBufferSize = 4096;

protected:
    // The step both handlers share: initialise p, learn its parameters into the maps (their
    // indexes raised by the entries already there unless the maps are cleared), copy the first
    // processor's description and set up the re-blocker r.
    bool InitProcessor(Processor::IProcessor* p, Rebufferizer& r, bool legacyInfo, bool clearMaps);
    // One host block of a processor of generation 3 or above through r.
    bool ProcessGenerations3To5(Processor::IProcessor* p, Rebufferizer& r, Processor::VelmoraProcessData* data);
    bool TerminateProcessorAndMaps();
    // The generation to drive p at; 0 when p cannot be driven (logged).
    int CheckedGeneration(Processor::IProcessor* p) const;
    std::string Origin() const;

    std::unique_ptr<Processor::IProcessor> mProcessor;
    std::string mName;
    std::unordered_map<std::uint32_t, Processor::ParameterInfo> mIndexMap;
    std::unordered_map<std::string, std::uint32_t> mNameMap;
    bool mInitialized = false;
    Processor::ProcessorInfo mInfo{};
    Rebufferizer mRebufferizer;
    std::vector<std::vector<float>> mFeedbackBuffers;
    std::vector<float*> mFeedbackPointers;
    std::int32_t mIndexOffset = 0;
    std::string mLibraryPath;
    // The generation the first processor is driven at (after legacy info), 0 before Initialize.
    int mGeneration = 0;
    AudioThreadEvents* mAudioEvents = nullptr;
};
}
