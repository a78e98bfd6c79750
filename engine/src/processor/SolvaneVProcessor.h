#pragma once

#include "engine/src/engine/CSynthEngine.h"
#include "engine/src/params/CEngineParameterTarget.h"
#include "engine/src/params/CParameterDispatch.h"
#include "engine/src/params/IValueTextRequester.h"
#include "engine/src/processor/ILegacyProcessor.h"
#include "engine/src/program/ProgramRecord.h"

#include <array>
#include <cstdint>

namespace Velmora::Processor
{
// One complete synthesizer behind the engine interface: a program record and an engine with its
// 32 voices. The host initialises it, sets the sample rate, then per block of 32 frames hands it
// parameter values by id, MIDI events and the tempo, lets it render and collects what it reports
// back: the foot switch's effect on hold and release, the current waves of the four wavetable
// oscillators, the value text asked for, and an echo of every note.
//
// Created by SolvaneVProcessorFactory; the host owns it and destroys it after Terminate. One
// thread at a time drives it; nothing per block allocates, locks or throws.
class SolvaneVProcessor final : public ILegacyProcessor<0, 2, kBlockFrames>
{
public:
    static constexpr int kWaveOscillators = 4;
    static constexpr double kMinTempo = 1.0;
    static constexpr double kMaxTempo = 350.0;
    static constexpr float kDefaultSampleRate = 44100.0f;

    SolvaneVProcessor() noexcept;
    ~SolvaneVProcessor() override;
    SolvaneVProcessor(const SolvaneVProcessor&) = delete;
    SolvaneVProcessor& operator=(const SolvaneVProcessor&) = delete;

    // ---- IProcessor ----
    bool SetUpProcessing(const float* sampleRate) override;
    bool GetParameter(std::uint32_t id, float* value) override;
    bool SetParameter(std::uint32_t id, float value) override;
    bool GetParameterData(std::uint32_t id, void* data, std::int32_t* size) override;
    bool SetParameterData(std::uint32_t id, const void* data, std::int32_t* size) override;
    bool GetParameterName(std::uint32_t index, ParameterInfo* info) override;

    // ---- IProcessor_V2 ----
    std::int32_t GetParameterCount() override;
    bool GetOutputParameterChanges(ParameterPacket** list, std::int32_t* count) override;
    bool GetOutputDataChanges(DataPacket** list, std::int32_t* count) override;

    // What tests and tools inside the library look at.
    float SampleRate() const noexcept { return mSampleRate; }
    double Tempo() const noexcept { return mDispatch.Tempo(); }
    const ProgramRecord& Program() const noexcept { return mProgram; }
    CSynthEngine& Engine() noexcept { return mEngine; }

private:
    // TOOLTIP_UPDATE asks for a value text through the parameter dispatch.
    class TooltipRequest final : public IValueTextRequester
    {
    public:
        explicit TooltipRequest(SolvaneVProcessor& processor) noexcept : mProcessor(processor) {}
        void RequestValueText(int id) noexcept override
        {
            mProcessor.RequestValueText(static_cast<std::uint32_t>(id));
        }

    private:
        SolvaneVProcessor& mProcessor;
    };

    // ---- ILegacyProcessor ----
    void RenderBlock(float** inputs, float** outputs, int frames, const TimeInfo& context) noexcept override;
    void ResetEngine() noexcept override;
    void ResetProgram() noexcept override;
    void GetProgramData(void*& record, std::size_t& size) noexcept override;
    void ApplyProgram() noexcept override;
    void NoteEvent(int key, int velocity, int channel, int port) noexcept override;
    void KeyPressure(int key, int pressure, int channel, int port) noexcept override;
    void BuildValueText(std::uint32_t id) noexcept override;

    void FollowTempo(float hostTempo) noexcept;
    static bool ValidId(std::uint32_t id) noexcept;

    ProgramRecord mProgram{};
    float mSampleRate = kDefaultSampleRate;
    CSynthEngine mEngine;
    CEngineParameterTarget mTarget{mEngine};
    CParameterDispatch mDispatch{mProgram, mTarget};
    TooltipRequest mTooltipRequest{*this};
    ParameterPacket mOutputParams[2];
    DataPacket mOutputData[kWaveOscillators + 1];
    std::array<int, kWaveOscillators> mLastWaveIndex{-1, -1, -1, -1};
};
}
