#pragma once

#include "basictools/SharedLibrary.h"
#include "processorinterface/ProcessorInterface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// An engine library loaded by path and one of its processors, driven the way the engine host
// drives it: only through the exported factory and the processor interface, blocks in the host's
// call order. Output lists are collected after every block.
class LoadedProcessor
{
public:
    LoadedProcessor() = default;
    ~LoadedProcessor();
    LoadedProcessor(const LoadedProcessor&) = delete;
    LoadedProcessor& operator=(const LoadedProcessor&) = delete;

    // Loads the library, makes a factory and a processor, initialises it and sets it up for the
    // rate. False with the reason on any failure.
    bool Open(const std::string& libraryPath, float sampleRate, std::string& error);

    const Velmora::Processor::IProcessorFactory& Factory() const { return *mFactory; }
    const Velmora::Processor::ProcessorInfo& Info() const { return mInfo; }
    Velmora::Processor::IProcessor_V5& Processor() { return *mProcessor; }
    int Latency() { return mProcessor->GetLatencySamples(); }

    // Parameter names as the processor reports them, by id; -1 for a name it does not know.
    int IdOf(const std::string& name) const;
    const std::vector<std::string>& Names() const { return mNames; }
    float Value(int id);
    // The value text the processor reports for an id ("" when it has none).
    std::string ValueText(int id);

    // The program record, whole.
    bool GetState(std::vector<std::uint8_t>& bytes);
    bool SetState(const std::vector<std::uint8_t>& bytes);

    // One engine block of Info().mBlockSize frames into left and right.
    void RenderBlock(const std::vector<Velmora::Processor::ParameterPacket>& params,
                     const std::vector<Velmora::Processor::VelmoraMIDIPacket>& midi, float tempo, float* left,
                     float* right);

    // Reported since Open: note echoes, parameter changes and data packets.
    std::uint64_t Echoes() const { return mEchoes; }
    std::uint64_t ParameterReports() const { return mParameterReports; }
    std::uint64_t DataReports() const { return mDataReports; }

private:
    class Handler final : public Velmora::Processor::IProcessorHandler
    {
    public:
        void LogMessage(const char* text, std::int32_t severity) override;
        void DumpData(const void*, std::uint64_t) override {}
    };

    void Close();

    SharedLibrary mLibrary;
    std::unique_ptr<Velmora::Processor::IProcessorFactory> mFactory;
    Velmora::Processor::IProcessor_V5* mProcessor = nullptr;
    Handler mHandler;
    Velmora::Processor::ProcessorInfo mInfo{};
    int mGeneration = 0;
    std::vector<std::string> mNames;
    std::map<std::string, int> mIds;
    std::uint64_t mEchoes = 0;
    std::uint64_t mParameterReports = 0;
    std::uint64_t mDataReports = 0;
};
