/*
 * Times a scope on the steady clock, which changes of the system time do not affect, and logs the
 * result from the destructor.
 */
#include "basictools/CTiming.h"

#include <chrono>
#include <utility>

CTiming::CTiming(std::string label, int level, bool milliseconds)
    : mLabel(std::move(label)), mLevel(level), mMilliseconds(milliseconds), mStartTime(NowTicks())
{
}

CTiming::~CTiming()
{
    // Taken first, so the cost of logging is not measured; inside the destructor this virtual call
    // reaches CTiming's own version.
    const std::int64_t elapsed = GetElapsed();
    if (mLevel < CLog::kInfo || mLevel > CLog::kWarning)
        return;
    try
    {
        CLog::GetInstance()->Log("timing", mLevel, mLabel, " : ", elapsed, " ", GetUnitName());
    }
    catch (...)
    {
        // A timer going out of scope must never throw.
    }
}

std::int64_t CTiming::GetElapsed()
{
    mEndTime = NowTicks();
    return TicksToUnit(mEndTime - mStartTime, mMilliseconds);
}

std::string CTiming::GetUnitName() const
{
    return mMilliseconds ? "ms" : "micros";
}

std::int64_t CTiming::NowTicks()
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t CTiming::TicksToUnit(std::int64_t ticks, bool milliseconds)
{
    // 25,000 ticks give 2 ms or 2,500 micros.
    return milliseconds ? ticks / 10'000 : ticks / 10;
}
