#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Velmora::WrapperLib
{
// What the controller remembers between messages of a hardware controller's browse controls.
// Nothing of it is saved. Message thread only.
struct HardwareBrowseState
{
    // Split learning with the Live button held.
    bool mSplitOn = false;
    int32_t mLastSplitNote = -1;
    float mLastSplitVelocity = -1.0f;

    float mLastMpeEnabled = 0.0f;
    bool mLatencyUpdatedHigh = false;
    // 0-2, for the MIDI configuration's take-over.
    int32_t mMidiTakeOverMode = 0;

    bool mActiveFilterPresetHeld = false;
    bool mActiveFilterCategoryHeld = false;

    // The speech settings on the controller's display.
    bool mSpeechSettingsOpen = false;
    bool mSpeechValueShown = false;
    // Steady-clock nanoseconds of the last press of the like control.
    int64_t mLikePressNs = 0;
    bool mLikePressed = false;

    // The controls whose slot transfer was toggled during the current hold of the part buttons.
    std::vector<uint32_t> mTransferToggledIds;
};
}
