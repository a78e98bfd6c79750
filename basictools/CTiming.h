#pragma once

#include "basictools/CLog.h"

#include <cstdint>
#include <string>

// Measures a scope and logs "label : elapsed unit" on the channel "timing" when it ends.
// Only levels 1 (info) to 3 (warning) produce a line.
class CTiming
{
public:
    explicit CTiming(std::string label, int level = CLog::kNotice, bool milliseconds = true);
    virtual ~CTiming();
    CTiming(const CTiming&) = delete;
    CTiming& operator=(const CTiming&) = delete;

    // Sets the end time to now and answers the time since the start in the chosen unit.
    virtual std::int64_t GetElapsed();
    virtual std::string GetUnitName() const;

    // 100-ns ticks of a steady clock.
    static std::int64_t NowTicks();
    // Ticks in milliseconds or microseconds, truncated towards zero.
    static std::int64_t TicksToUnit(std::int64_t ticks, bool milliseconds);

protected:
    std::string mLabel;
    int mLevel;
    bool mMilliseconds;
    std::int64_t mStartTime;
    std::int64_t mEndTime = 0;
};
