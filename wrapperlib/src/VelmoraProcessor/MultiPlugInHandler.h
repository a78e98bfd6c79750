#pragma once

#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

namespace Velmora::WrapperLib
{
// Two processors of one engine library behind one handler: the processor proper and the one its
// pre-processor factory makes. They share one parameter index space: the second processor's
// indexes follow the first's (raised by the index offset). Both re-blockers are set up from the
// first processor's description; blocks go through the first processor only, unless a caller
// asks for the second one with ProcessSecondary.
class MultiPlugInHandler : public PlugInHandler
{
public:
    MultiPlugInHandler(std::string name, Processor::IProcessorFactory* factory,
                       Processor::IProcessorFactory* secondFactory, std::string libraryPath = {});
    ~MultiPlugInHandler() override;

    void ResetRebufferizer() override;
    bool Initialize(void* context, bool legacyInfo) override;
    bool Process(Processor::VelmoraProcessData* data) override;
    // Runs the record through the second processor as generation 5; the parameter packets' ids
    // are lowered by the index offset in place.
    bool ProcessSecondary(Processor::VelmoraProcessData* data) override;
    bool SetUpProcessing(const float* sampleRate) override;
    bool SetHostBlockSize(std::optional<std::uint32_t> frames) override;
    bool Terminate() override;
    bool SetParameter(std::uint32_t index, float value) override;
    bool GetParameter(std::uint32_t index, float* value) override;
    bool SetParameterData(std::uint32_t index, const void* data, std::int32_t* size) override;
    bool GetParameterData(std::uint32_t index, void* data, std::int32_t* size) override;

    bool HasSecondProcessor() const { return mSecondProcessor != nullptr; }

private:
    // The processor an index belongs to, with the index as that processor knows it; null when
    // there is none to ask.
    Processor::IProcessor* Route(std::uint32_t& index) const;

    std::unique_ptr<Processor::IProcessor> mSecondProcessor;
    Rebufferizer mSecondRebufferizer;
};
}
