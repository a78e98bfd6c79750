/*
 * Runs a table of settings through ReadPerfConf and ApplyConf and compares the resulting fields
 * and the printed messages. A case gives the text of a conf file, environment variables to lay
 * over it and the expected outcome. Cases builds the table from a literal list, then adds rows for
 * sizes and character sets. The test clears the logger's keys from the environment before a case
 * applies its own, so the machine it runs on has no say in the result.
 */
#include "basictools/PerfLoggerConf.h"

#include "common/ScopedEnv.h"

#include <gtest/gtest.h>

#include <list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using Velmora::PerfLoggerConf;
using SolvaneTest::ScopedEnv;

namespace
{
// A key used by a case must be listed here too, or a value from the surrounding shell would win
// over the file text.
const char* const kKeys[] = {"PERF_LOGGER",        "PERF_LOGGER_COLOR", "PERF_HISTO",     "PERF_HISTO_NB_BARS",
                             "PERF_HISTO_HEIGHT",  "PERF_HISTO_MIN",    "PERF_HISTO_MAX", "PERF_HISTO_CHARSET"};

// The initial values are what an untouched configuration holds, so a case states just what differs
// from them.
struct Expected
{
    bool enabled = false;
    bool color = true;
    std::string column;
    int32_t bars = 10;
    int32_t height = 4;
    int64_t minNs = 0;
    int64_t maxNs = 1000000;
    float minFraction = 0.0f;
    // A fraction, not a percentage: 250% is stored as 2.5. Bounds given as durations leave this at
    // 100, whereas a missing bound or mixed units set it to 1.
    float maxFraction = 100.0f;
    int32_t charset = PerfLoggerConf::kFillBlock;
    // Compared as a whole, so an unexpected message fails the case just as a missing one does.
    std::string printed;
};

struct ConfCase
{
    const char* what;
    std::string file;
    // An empty string here means a variable that is set but empty. It still overrides the file:
    // PERF_LOGGER 1 with an empty variable ends up disabled.
    std::vector<std::pair<const char*, std::string>> env;
    Expected expected;
};

// Settings for a histogram over a column, with everything else as given.
Expected Histo(std::string column, int64_t minNs, int64_t maxNs, float minFraction, float maxFraction,
               std::string printed = "")
{
    // Leaves enabled at false: the histogram keys are read even though these cases do not switch
    // the logger on.
    Expected e;
    e.column = std::move(column);
    e.minNs = minNs;
    e.maxNs = maxNs;
    e.minFraction = minFraction;
    e.maxFraction = maxFraction;
    e.printed = std::move(printed);
    return e;
}

Expected Enabled(bool enabled, bool color = true)
{
    Expected e;
    e.enabled = enabled;
    e.color = color;
    return e;
}

const std::string kRequired =
    "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO is not empty.\n";
const std::string kSameUnit = "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have the same unit.\n";
// Printed once per bad bound, so a case with two bad bounds expects the text twice.
const std::string kUnits =
    "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have one of these units: %, ns, us, ms, s.\n";

// Bounds are cut to a whole number before the unit is applied: 1.9ms becomes 1 and then 1000000
// ns. A bound with an unknown unit keeps its default while the other is still taken, so 100us with
// 10min gives 100000 and 1000000.
std::vector<ConfCase> Cases()
{
    // The two seconds cases sit on either side of the int64 limit of 9223372036854775807 ns:
    // 9223372036s still fits, one second more does not. The value 1e19ns is over the limit before
    // any multiplication.
    std::vector<ConfCase> cases = {
        {"nothing set", "", {}, Enabled(false)},
        {"file enables", "PERF_LOGGER 1\n", {}, Enabled(true)},
        {"only exactly 1 enables", "PERF_LOGGER 11\n", {}, Enabled(false)},
        {"environment enables over file", "PERF_LOGGER 0\n", {{"PERF_LOGGER", "1"}}, Enabled(true)},
        {"empty environment disables over file", "PERF_LOGGER 1\n", {{"PERF_LOGGER", ""}}, Enabled(false)},
        {"environment is taken as it is", "", {{"PERF_LOGGER", " 1"}}, Enabled(false)},
        {"later line wins", "PERF_LOGGER 1\nPERF_LOGGER 0\n", {}, Enabled(false)},
        {"comments and other keys skipped",
         "# PERF_LOGGER 1\n//PERF_LOGGER 1\nOutputFile PERF_LOGGER\n  \n",
         {},
         Enabled(false)},
        {"leading blanks and trailing comment", "   PERF_LOGGER \t1 # on\n", {}, Enabled(true)},
        {"windows line ends", "PERF_LOGGER 1\r\nPERF_LOGGER_COLOR 0\r\n", {}, Enabled(true, false)},
        {"colour off only with 0", "PERF_LOGGER_COLOR 0\n", {}, Enabled(false, false)},
        {"colour other values keep it", "PERF_LOGGER_COLOR off\n", {}, Enabled(false, true)},
        {"histogram without minimum", "PERF_HISTO render\nPERF_HISTO_MAX 2ms\n", {},
         Histo("render", 0, 1000000, 0.0f, 1.0f, kRequired)},
        {"percent bounds", "PERF_HISTO render\nPERF_HISTO_MIN 10%\nPERF_HISTO_MAX 250%\n", {},
         Histo("render", 0, 1000000, 0.1f, 2.5f)},
        {"percent with a duration", "PERF_HISTO render\nPERF_HISTO_MIN 10%\nPERF_HISTO_MAX 2ms\n", {},
         Histo("render", 0, 1000000, 0.1f, 1.0f, kSameUnit)},
        {"durations kept as given", "PERF_HISTO render\nPERF_HISTO_MIN 5ms\nPERF_HISTO_MAX 1ms\n", {},
         Histo("render", 5000000, 1000000, 0.0f, 100.0f)},
        {"all duration units", "PERF_HISTO x\nPERF_HISTO_MIN 250ns\nPERF_HISTO_MAX 2s\n", {},
         Histo("x", 250, 2000000000, 0.0f, 100.0f)},
        {"microseconds", "PERF_HISTO x\nPERF_HISTO_MIN 3us\nPERF_HISTO_MAX 40us\n", {},
         Histo("x", 3000, 40000, 0.0f, 100.0f)},
        {"fractions of a unit are cut", "PERF_HISTO x\nPERF_HISTO_MIN 1.9ms\nPERF_HISTO_MAX 2.5s\n", {},
         Histo("x", 1000000, 2000000000, 0.0f, 100.0f)},
        {"unknown unit", "PERF_HISTO x\nPERF_HISTO_MIN 100us\nPERF_HISTO_MAX 10min\n", {},
         Histo("x", 100000, 1000000, 0.0f, 100.0f, kUnits)},
        {"blank before percent is no percent",
         "PERF_HISTO x\nPERF_HISTO_MIN \"10 %\"\nPERF_HISTO_MAX \"90 %\"\n", {},
         Histo("x", 0, 1000000, 0.0f, 100.0f, kUnits + kUnits)},
        {"too big for a double check", "PERF_HISTO x\nPERF_HISTO_MIN 0ns\nPERF_HISTO_MAX 1e19ns\n", {},
         Histo("x", 0, 1000000, 0.0f, 100.0f,
               "PerfLogger error: 1e+19ns is too big for a measure duration.\n")},
        {"too big once multiplied", "PERF_HISTO x\nPERF_HISTO_MIN 0ns\nPERF_HISTO_MAX 9223372037s\n", {},
         Histo("x", 0, 1000000, 0.0f, 100.0f,
               "PerfLogger error: 9.22337e+09s is too big for a measure duration.\n")},
        {"largest seconds value fits", "PERF_HISTO x\nPERF_HISTO_MIN 0ns\nPERF_HISTO_MAX 9223372036s\n", {},
         Histo("x", 0, 9223372036000000000, 0.0f, 100.0f)},
        {"unquoted slash cuts the value", "PERF_HISTO a/b\nPERF_HISTO_MIN 1ms\nPERF_HISTO_MAX 2ms\n", {},
         Histo("a", 1000000, 2000000, 0.0f, 100.0f)},
        {"quotes keep slashes and blanks", "PERF_HISTO \"slot 1/a\" trailing\nPERF_HISTO_MIN 1ms\nPERF_HISTO_MAX 2ms\n",
         {}, Histo("slot 1/a", 1000000, 2000000, 0.0f, 100.0f)},
        {"unclosed quote runs to the line end", "PERF_HISTO \"open ended\nPERF_HISTO_MIN 1ms\nPERF_HISTO_MAX 2ms\n",
         {}, Histo("open ended", 1000000, 2000000, 0.0f, 100.0f)},
        {"environment bounds override file",
         "PERF_HISTO x\nPERF_HISTO_MIN 1ms\nPERF_HISTO_MAX 2ms\n",
         {{"PERF_HISTO_MIN", "20%"}, {"PERF_HISTO_MAX", "80%"}},
         Histo("x", 0, 1000000, 0.2f, 0.8f)},
        {"histogram settings need a column", "PERF_HISTO_MIN 5%\nPERF_HISTO_NB_BARS 3\nPERF_HISTO_CHARSET Bad\n", {},
         Expected{}},
    };

    // Sizes are the leading integer of the value; what the histogram cannot draw (no rows, more
    // bars than counters) is clamped into range and said.
    struct SizeCase
    {
        const char* what;
        const char* bars;
        // Written between quotes in the conf text, unlike the bars, so a value with a blank such
        // as "12 rows" arrives whole.
        const char* height;
        int32_t expectedBars;
        int32_t expectedHeight;
        std::string printed;
    };
    // A height without digits ends at the lower limit, as zero or a negative number would. The
    // huge height does not fit in 32 bits, yet must end at 100 rather than wrap round to some
    // other number.
    const SizeCase sizeCases[] = {
        {"leading integers of sizes", "7bars", "12 rows", 7, 12, ""},
        {"largest sizes", "20", "100", 20, 100, ""},
        {"height without a number", "7", "tall", 7, 1,
         "PerfLogger error: PERF_HISTO_HEIGHT must be between 1 and 100, 1 is used.\n"},
        {"negative height", "7", "-3", 7, 1,
         "PerfLogger error: PERF_HISTO_HEIGHT must be between 1 and 100, 1 is used.\n"},
        {"huge height", "7", "99999999999", 7, 100,
         "PerfLogger error: PERF_HISTO_HEIGHT must be between 1 and 100, 100 is used.\n"},
        {"no bars", "0", "4", 1, 4, "PerfLogger error: PERF_HISTO_NB_BARS must be between 1 and 20, 1 is used.\n"},
        {"more bars than counters", "21", "4", 20, 4,
         "PerfLogger error: PERF_HISTO_NB_BARS must be between 1 and 20, 20 is used.\n"},
    };
    for (const SizeCase& s : sizeCases)
    {
        // The bounds are valid, so a message can come from the sizes alone.
        Expected sized = Histo("x", 1000000, 2000000, 0.0f, 100.0f, s.printed);
        sized.bars = s.expectedBars;
        sized.height = s.expectedHeight;
        cases.push_back({s.what,
                         "PERF_HISTO x\nPERF_HISTO_MIN 1ms\nPERF_HISTO_MAX 2ms\nPERF_HISTO_NB_BARS " +
                             std::string(s.bars) + "\nPERF_HISTO_HEIGHT \"" + s.height + "\"\n",
                         {},
                         sized});
    }

    // The names come through the environment here, while the unknown name below comes from the
    // file, so both ways in are used.
    for (const auto& [name, value] : {std::pair<const char*, int32_t>{"Shaded", PerfLoggerConf::kShaded},
                                      {"Ascii", PerfLoggerConf::kAscii},
                                      {"FillBlock", PerfLoggerConf::kFillBlock}})
    {
        Expected e = Histo("x", 1000000, 2000000, 0.0f, 100.0f);
        e.charset = value;
        cases.push_back({name, "PERF_HISTO x\nPERF_HISTO_MIN 1ms\nPERF_HISTO_MAX 2ms\n",
                         {{"PERF_HISTO_CHARSET", name}}, e});
    }
    // An unknown name is reported and the default kFillBlock stays.
    cases.push_back({"unknown charset", "PERF_HISTO x\nPERF_HISTO_MIN 1ms\nPERF_HISTO_MAX 2ms\nPERF_HISTO_CHARSET Dots\n",
                     {},
                     Histo("x", 1000000, 2000000, 0.0f, 100.0f, "PerfLogger error: unknown PERF_HISTO_CHARSET : Dots\n")});
    return cases;
}
}

TEST(PerfLoggerConf, KeysFromFileAndEnvironment)
{
    for (const ConfCase& c : Cases())
    {
        // A list builds its elements in place and does not move them when it grows, so a guard
        // stays where it was made.
        std::list<ScopedEnv> env;
        // Has to come before the case's own variables, because the reverse order would remove them
        // again.
        for (const char* key : kKeys)
            env.emplace_back(key, std::nullopt);
        for (const auto& [key, value] : c.env)
            env.emplace_back(key, value);

        // Made after the environment is ready, since the variables must be in place by the time
        // the settings are read and applied.
        std::istringstream file(c.file);
        PerfLoggerConf conf;
        std::ostringstream printed;
        conf.ApplyConf(Velmora::ReadPerfConf(file), printed);

        const Expected& e = c.expected;
        // Adds the case's description to a failure message; without it a failed comparison in this
        // loop would not say which row it belongs to.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(conf.mEnabled, e.enabled);
        EXPECT_EQ(conf.mColor, e.color);
        EXPECT_EQ(conf.mHistoColumn, e.column);
        EXPECT_EQ(conf.mHisto.mNbBars, e.bars);
        EXPECT_EQ(conf.mHisto.mHeight, e.height);
        EXPECT_EQ(conf.mHisto.mMinNs, e.minNs);
        EXPECT_EQ(conf.mHisto.mMaxNs, e.maxNs);
        // A percentage is divided by 100, which may round differently from the literal in the
        // table, so the fractions are compared with a few float steps of slack.
        EXPECT_FLOAT_EQ(conf.mHisto.mMinFraction, e.minFraction);
        EXPECT_FLOAT_EQ(conf.mHisto.mMaxFraction, e.maxFraction);
        EXPECT_EQ(conf.mHisto.mCharset, e.charset);
        EXPECT_EQ(printed.str(), e.printed);
    }
}
