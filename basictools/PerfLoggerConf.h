#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace Velmora
{
// PERF_ key -> value, as read from log.conf.
using PerfConfTable = std::map<std::string, std::string>;

// Reads the PERF_ lines of a log.conf stream; every other line is skipped. A value is the text
// after the key up to a blank, "#" or "/", or the text between double quotes.
PerfConfTable ReadPerfConf(std::istream& in);

// The PERF_ lines of the first log.conf that exists of: the one found through the resource
// search list, the one beside this library, the one two folders above that. Empty when none.
PerfConfTable ReadPerfConfFile();

// The nanoseconds of a histogram bound written as a number and a unit ("ns", "us", "ms", "s").
// Prints the "PerfLogger error: " reason on out and gives nothing when it cannot be used.
std::optional<int64_t> ParseDuration(double value, const std::string& unit, std::ostream& out);

// Settings of the performance logger, from the PERF_ keys of log.conf, each overridden by an
// environment variable of the same name.
struct PerfLoggerConf
{
    enum Charset : int32_t
    {
        kFillBlock = 0,
        kShaded = 1,
        kAscii = 2
    };

    // The histogram counters hold 20 bars; the height only bounds the rows printed.
    static constexpr int32_t kMaxHistoBars = 20;
    static constexpr int32_t kMaxHistoHeight = 100;

    // How one column is drawn as a text histogram.
    struct Histogram
    {
        int32_t mNbBars = 10;
        int32_t mHeight = 4;
        int64_t mMinNs = 0;
        int64_t mMaxNs = 1000000;
        float mMinFraction = 0.0f; // of the column's period, 1.0 = 100 %
        float mMaxFraction = 100.0f;
        int32_t mCharset = kFillBlock;
    };

    bool mEnabled = false;     // PERF_LOGGER
    bool mColor = true;        // PERF_LOGGER_COLOR
    std::string mHistoColumn;  // PERF_HISTO
    Histogram mHisto;          // PERF_HISTO_NB_BARS, _HEIGHT, _MIN, _MAX, _CHARSET

    // Applies the keys: an environment variable wins over the table, even when empty. Errors
    // are printed on out and replaced by the documented fallbacks; a bar count or height that
    // the histogram cannot draw is clamped into range.
    void ApplyConf(const PerfConfTable& table, std::ostream& out);
};
}
