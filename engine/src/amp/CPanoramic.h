#pragma once

#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CModuleOutput.h"
#include "engine/src/core/ModulationList.h"
#include "engine/src/core/ModuleInputs.h"

#include <cstdint>

namespace Velmora::Processor
{
// Linear panner: the first output carries input x p (right), the second input x (1 - p) (left), so
// the two always add up to the input. p follows base pan + the pan list's sum once per block with a
// 5 ms block-rate one-pole, and lands exactly on its target once within 1e-8.
class CPanoramic
{
public:
    using PanList = CModulationList<16>;
    static constexpr int kRightOutput = 0;
    static constexpr int kLeftOutput = 1;
    static constexpr float kSmoothingMs = 5.0f;
    static constexpr float kSnap = 1e-8f;

    CPanoramic() noexcept;

    // Base pan, target and position 0.5; smoothing for the current sample rate. Follows the
    // engine's re-link of its pool, so the outputs forget their users and blocks.
    void Init(CBlockPool* pool) noexcept;
    void UpdateRates() noexcept;

    void SetBasePan(float pan) noexcept { mBasePan = pan; } // 0 left, 0.5 centre, 1 right

    void ConnectInput(const OutputSlot* source) noexcept;
    void DisconnectInput() noexcept;
    // Kept for the routing; the panner applies no gain to its input.
    void SetInputGain(float gain) noexcept { mInputGain = gain; }
    float InputGain() const noexcept { return mInputGain; }
    const OutputSlot* InputSource() const noexcept { return mInput.mSource; }

    PanList& Pans() noexcept { return mPans; }
    void ConnectModulation(const OutputSlot* source, std::int32_t sourceId) noexcept { mPans.Connect(source, sourceId); }
    void SetModulationAmount(std::int32_t sourceId, float amount) noexcept { mPans.SetAmount(sourceId, amount); }
    void RemoveModulation(std::int32_t sourceId) noexcept { mPans.Remove(sourceId); }

    void Render() noexcept;

    OutputSlot* AcquireOutput(int which) noexcept;
    void ReleaseOutput(int which) noexcept;
    CModuleOutput& Output(int which) noexcept { return mOutputs[which & 1]; }

    float Position() const noexcept { return mPosition; }
    float Target() const noexcept { return mTarget; }
    float Smoothing() const noexcept { return mSmoothing; }

private:
    CBlockPool* mPool = nullptr;
    float mBasePan = 0.5f;
    float mTarget = 0.5f;
    float mPosition = 0.5f;
    float mSmoothing = 1.0f;
    CModuleOutput mOutputs[2];
    SingleInput mInput;
    std::int32_t mInputConnected = 0;
    float mInputGain = 0.0f;
    PanList mPans;
};
}
