/*
 * Checks how the timer turns 100-ns ticks into a number and which levels make it log. The timer
 * writes its line when it is destroyed, so each case creates one in a block of its own and then
 * looks at the lines that were added. To have a known elapsed time without sleeping, a derived
 * class moves the start back.
 */
#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "common/ScopedLog.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// A timer that started the given number of 100-ns ticks ago.
class StartedEarlier : public CTiming
{
public:
    StartedEarlier(const std::string& label, int level, bool milliseconds, std::int64_t ticksAgo)
        : CTiming(label, level, milliseconds)
    {
        // An earlier start makes the elapsed time longer by the same amount: 250'000 ticks of 100
        // ns are 25 ms.
        mStartTime -= ticksAgo;
    }
};
}

TEST(CTiming, TickConversion)
{
    struct Case
    {
        std::int64_t ticks;
        std::int64_t ms;
        std::int64_t micros;
    };
    // Fractions are dropped, not rounded: 9'999 ticks are 0 ms and 999 microseconds, 25'000 are 2
    // ms. A negative time gives 0.
    const Case cases[] = {{25'000, 2, 2'500}, {-5, 0, 0}, {9'999, 0, 999}, {10'000, 1, 1'000}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(CTiming::TicksToUnit(c.ticks, true), c.ms) << c.ticks;
        EXPECT_EQ(CTiming::TicksToUnit(c.ticks, false), c.micros) << c.ticks;
    }
}

TEST(CTiming, LogsLabelElapsedAndUnitAtItsLevel)
{
    SolvaneTest::ScopedLog log("LogInRelease 1\ntiming debug\n");

    struct Case
    {
        int level;
        bool milliseconds;
        const char* prefix; // nullptr when nothing may be logged
    };
    // The channel is set to debug, so the threshold hides none of these. The silent rows show that
    // the timer itself writes nothing at debug, at error or at a level outside the known ones.
    const Case cases[] = {
        {CLog::kInfo, true, "| timing          | info   | Create View : "},
        {CLog::kNotice, false, "| timing          | notice | Create View : "},
        {CLog::kWarning, true, "| timing          | warning | Create View : "},
        {CLog::kDebug, true, nullptr},
        {CLog::kError, true, nullptr},
        {7, true, nullptr},
    };
    for (const Case& c : cases)
    {
        // The log keeps growing over the cases, so the lines of this case are those after the old
        // count.
        const std::size_t before = log.Lines().size();
        {
            StartedEarlier timer("Create View", c.level, c.milliseconds, 250'000); // 25 ms
        }
        const std::vector<std::string> all = log.Lines();
        const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        if (!c.prefix)
        {
            EXPECT_TRUE(lines.empty()) << c.level;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.level;
        const std::string& line = lines[0];
        const std::size_t at = line.find(c.prefix);
        ASSERT_NE(at, std::string::npos) << line;
        std::size_t digits = 0;
        // The second argument receives the number of characters read, so the rest of the line is
        // the unit with its line end.
        const long long elapsed = std::stoll(line.substr(at + std::string(c.prefix).size()), &digits);
        const std::string unit = line.substr(at + std::string(c.prefix).size() + digits);
        EXPECT_EQ(unit, c.milliseconds ? " ms\n" : " micros\n") << line;
        // At least the 25 ms it was started early, and not wildly more.
        const long long perMs = c.milliseconds ? 1 : 1000;
        // The upper bound is wide because a busy machine may add time, yet it still catches a
        // value reported in the wrong unit.
        EXPECT_GE(elapsed, 25 * perMs) << line;
        EXPECT_LT(elapsed, 5000 * perMs) << line;
    }
}
