/*
 * Does the arithmetic of one move: Advance gathers elapsed milliseconds, PositionAt turns them
 * into a point on the line, and Reverse and Finish change the record in place.
 */
#include "vezivarozedora/src/actions/ComponentMove.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <utility>

namespace Velmora::VeziVarozedOra
{
void ComponentMove::Reverse(int32_t duration)
{
    std::swap(mStartX, mTargetX);
    std::swap(mStartY, mTargetY);
    // The part covered becomes the part still to skip: 200 ms into 500 gives 300, and 0 to 100
    // stood at 40, just where 100 to 0 stands at 300 ms.
    mElapsed = static_cast<double>(duration) - mElapsed;
}

void ComponentMove::Finish()
{
    mStartX = mStartY = mTargetX = mTargetY = -1;
    mStepCount = -1;
    mItemIndex = -1;
    mElapsed = 0.0;
}

void ComponentMove::Advance(int64_t now)
{
    if (mLastTick == 0)
        mLastTick = now;
    mElapsed += static_cast<double>((now - mLastTick) / 1000000);
    mLastTick = now;
}

void ComponentMove::PositionAt(int32_t duration, int& x, int& y) const
{
    // No time to move in: the target at once, rather than a division by nothing.
    const double f = duration > 0 ? mElapsed / duration : 1.0;
    const auto along = [f](int start, int target) {
        const int v = DeclarativeUI::UIBuilderUtils::TruncateToCoordinate((target - start) * f + start);
        return target >= start ? std::min(v, target) : std::max(v, target);
    };
    x = along(mStartX, mTargetX);
    y = along(mStartY, mTargetY);
}
}
