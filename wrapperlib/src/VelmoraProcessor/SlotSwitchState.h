#pragma once

#include <array>
#include <cstdint>

namespace Velmora::WrapperLib
{
// The controller's record of program-change crossings, as the slot mixer reads and updates it.
// The controller's process path writes it on the audio thread before and after each mixer block;
// nothing else touches it, so it needs no synchronisation. After each block the controller lowers
// every fading slot's gain by frames × step and moves the states on when a gain reaches 0.
struct SlotSwitchState
{
    static constexpr uint32_t kSlots = 3;
    static constexpr uint8_t kNoNote = 255;

    enum Mode : int32_t
    {
        kNoSwitch = 0,
        kModeFadeOnNote = 1,
        kModeCrossOnNote = 2,
    };
    enum State : int32_t
    {
        kNormal = 0,
        kSwitching = 1,
        kCrossing = 2, // both engines of the slot are heard
    };
    enum Direction : int32_t
    {
        kNoFade = 0,
        kFadeFirstStep = 1,
        kFadeSecondStep = 2,
    };

    SlotSwitchState() { mNotes.fill(kNoNote); }

    int32_t mMode = kNoSwitch;
    std::array<int32_t, kSlots> mState{};
    std::array<float, kSlots> mGain{};
    std::array<int32_t, kSlots> mDirection{};
    // Each slot's fade word as the block began: the loader may change the word during the block,
    // and such a change is taken at the next block.
    std::array<int32_t, kSlots> mFadeAtStart{};
    // Per-frame gain decrements for directions 1 and 2.
    std::array<float, 2> mStep{};
    bool mMultiCore = false;
    bool mPromote = false;
    // Whether the slot's engine could be taken for the block.
    std::array<bool, kSlots> mTaken{};
    // Notes the releasing engine of a part slot still holds (kNoNote when not held).
    std::array<uint8_t, 128> mNotes{};
    uint32_t mHeldNotes = 0;
};
}
