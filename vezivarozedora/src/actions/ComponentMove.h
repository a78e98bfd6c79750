#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// One timed move of a layout item from a start to a target position, linear in time, measured
// in whole milliseconds of the animation clock.
struct ComponentMove
{
    int32_t mStartX = 0;
    int32_t mStartY = 0;
    int32_t mTargetX = 0;
    int32_t mTargetY = 0;
    int32_t mStepCount = 0; // ticks done; -1 once finished
    int32_t mItemIndex = -1;
    int64_t mLastTick = 0; // clock nanoseconds of the previous tick, 0 before the first
    double mElapsed = 0.0; // milliseconds

    bool IsFinished() const { return mStepCount == -1; }
    bool IsStill() const { return mStartX == mTargetX && mStartY == mTargetY; }
    // Back the way it came, in the time spent so far.
    void Reverse(int32_t duration);
    void Finish();
    // Adds the whole milliseconds since the last tick.
    void Advance(int64_t now);
    // The position at the elapsed time, never beyond the target; the target itself for a
    // duration of 0 or less.
    void PositionAt(int32_t duration, int& x, int& y) const;
};
}
