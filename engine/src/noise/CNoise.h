#pragma once

#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CModuleOutput.h"
#include "engine/src/core/ModulationList.h"

#include <cstdint>

namespace Velmora::Processor
{
// White and pink noise from one 32-bit linear congruential generator. Pink is the white sequence
// through a bank of seven one-pole terms; the two outputs are different stretches of the same
// sequence, since both draw from one generator.
//
// The level is the product, per block, of the main level list and, for a group (the voice that
// played last), that group's list: each entry multiplies by its source's first sample times its
// amount. An empty list leaves the level at 1.
class CNoise
{
public:
    static constexpr int kGroupCount = 32;
    static constexpr std::int32_t kSeed = 10000000;
    static constexpr int kWhiteOutput = 0; // white, or pink with the pink switch set
    static constexpr int kPinkOutput = 1;
    using LevelList = CModulationList<4>; // three counted entries and the spare

    CNoise() noexcept;

    // Reseeds, zeroes the pink states and the output blocks there are, empties every level list.
    void Init(CBlockPool* pool) noexcept;

    // One block. group: the voice index whose level list also applies, or -1 for none.
    void Render(int group) noexcept;

    // Level entries. A group below 0 means the main list; groups beyond the last are ignored.
    void ConnectLevelInput(int group, const OutputSlot* source, std::int32_t key) noexcept;
    void SetLevelAmount(std::int32_t key, int group, float amount) noexcept;
    void RemoveLevelInput(std::int32_t key, int group) noexcept;
    const LevelList* Levels(int group) const noexcept;
    // The main list and the groups' lists, for the routing's global input.
    LevelList& MainLevels() noexcept { return mMainLevels; }
    LevelList (&GroupLevels() noexcept)[kGroupCount] { return mGroupLevels; }

    // Outputs 0 and 1. The first user of either makes the source in use; the pink output's block is
    // cleared and marked block-rate when first acquired.
    OutputSlot* AcquireOutput(int which) noexcept;
    void ReleaseOutput(int which) noexcept;
    CModuleOutput& Output(int which) noexcept { return mOutputs[which & 1]; }

    void SetPinkSwitch(bool on) noexcept { mPinkSwitch = on ? 1 : 0; }
    void RequestClear() noexcept { mClearPending = 1; }
    bool InUse() const noexcept { return mUsers != 0; }
    float Gain() const noexcept { return mGain; }

private:
    LevelList* ListFor(int group) noexcept;
    float ComputeGain(int group) const noexcept;
    std::int32_t Draw() noexcept;
    void RenderWhite(float* out) noexcept;
    void RenderPink(float* out) noexcept;

    CBlockPool* mPool = nullptr;
    CModuleOutput mOutputs[2];
    std::int32_t mUsers = 0;
    std::int32_t mClearPending = 0;
    std::int32_t mPinkSwitch = 0;
    std::int32_t mState = kSeed;
    float mB0 = 0.0f, mB1 = 0.0f, mB2 = 0.0f, mB3 = 0.0f, mB4 = 0.0f, mB5 = 0.0f, mB6 = 0.0f;
    float mGain = 1.0f;
    LevelList mMainLevels;
    LevelList mGroupLevels[kGroupCount];
};
}
