/*
 * Turns PERF_ settings into the fields of PerfLoggerConf. One step reads a log.conf stream into a
 * table of raw texts, taking the first candidate file that opens; ApplyConf then looks each key
 * up, environment first, and converts it. Numbers, units and ranges are checked only in that
 * second step, so the table may hold unusable values. A bad value never stops the process of
 * applying: it is reported on the given stream and a fallback takes its place.
 */
#include "basictools/PerfLoggerConf.h"

#include "basictools/Resources.h"
#include "basictools/pathutils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <vector>

namespace Velmora
{
namespace
{
std::string LookUp(const std::string& key, const PerfConfTable& table)
{
    // A variable that is set but empty hides the table's value, so an empty PERF_HISTO in the
    // environment turns the histogram off.
    if (const char* env = std::getenv(key.c_str()))
        return env;
    const auto it = table.find(key);
    return it == table.end() ? std::string() : it->second;
}

// The integer at the start of the text, 0 when there is none.
int32_t LeadingInt(const std::string& text)
{
    // The value is narrowed by saturation: where long has 64 bits, 5000000000 becomes 2147483647
    // rather than wrapping to 705032704.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// A number immediately followed by its unit, the unit being the whole rest of the text.
void SplitNumberAndUnit(const std::string& text, double& value, std::string& unit)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // "1.9ms" splits into 1.9 and "ms". Text without a leading number gives 0 and is returned
    // whole as the unit.
    value = std::strtod(begin, &end);
    unit = std::string(end);
}

int32_t ClampSize(const char* key, int32_t value, int32_t most, std::ostream& out)
{
    // With a most of 20, a value of 0 becomes 1 and 50 becomes 20; both are reported.
    const int32_t clamped = std::clamp(value, 1, most);
    if (clamped != value)
        out << "PerfLogger error: " << key << " must be between 1 and " << most << ", " << clamped << " is used."
            << std::endl;
    return clamped;
}

void PrintTooBig(std::ostream& out, double value, const std::string& unit)
{
    out << "PerfLogger error: " << value << unit << " is too big for a measure duration." << std::endl;
}
}

PerfConfTable ReadPerfConf(std::istream& in)
{
    PerfConfTable table;
    std::string word;
    while (in >> word)
    {
        std::string rest;
        // Taking the rest of the line here makes the next extraction start on a new line, so only
        // the first word of a line can be a key.
        std::getline(in, rest);
        if (word[0] == '#' || word[0] == '/' || word.rfind("PERF_", 0) != 0)
            continue;

        const size_t start = rest.find_first_not_of(" \t");
        rest = start == std::string::npos ? std::string() : rest.substr(start);
        std::string value;
        if (!rest.empty() && rest[0] == '"')
            value = rest.substr(1, rest.find('"', 1) - 1);
        else
            // A carriage return ends the value too, so that files with Windows line ends work.
            value = rest.substr(0, rest.find_first_of(" \t#/\r"));
        // A key given twice keeps its last value.
        table[word] = value;
    }
    return table;
}

PerfConfTable ReadPerfConfFile()
{
    std::vector<std::string> candidates;
    std::string folder;
    if (CSingleton<Resources>::GetInstance()->FindFile("log.conf", folder, false))
        candidates.push_back(folder + "log.conf");
    const std::string libraryFolder = pathutils::GetParentFolder(Resources::GetDyLibFullPath());
    candidates.push_back(libraryFolder + "/log.conf");
    candidates.push_back(pathutils::GetParentFolder(pathutils::GetParentFolder(libraryFolder)) + "/log.conf");
    for (const std::string& path : candidates)
    {
        std::ifstream file(path);
        // The first file that opens settles it, even when it holds no PERF_ line; later candidates
        // are not merged in.
        if (file.is_open())
            return ReadPerfConf(file);
    }
    return {};
}

std::optional<int64_t> ParseDuration(double value, const std::string& unit, std::ostream& out)
{
    // Written as a negated comparison so that NaN, for which every ordered comparison is false, is
    // refused too.
    if (!(value <= 9.223372036854776e18))
    {
        PrintTooBig(out, value, unit);
        return std::nullopt;
    }
    int64_t multiplier = 0;
    if (unit == "ns")
        multiplier = 1;
    else if (unit == "us")
        multiplier = 1000;
    else if (unit == "ms")
        multiplier = 1000000;
    else if (unit == "s")
        multiplier = 1000000000;
    else
    {
        out << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have one of these units: %, ns, us, ms, s."
            << std::endl;
        return std::nullopt;
    }
    // Fractions are cut: 1.9ms counts as 1 ms.
    const double whole = std::trunc(value);
    // The limit is in the given unit: for "s" it is 9223372036, so 10000000000s is refused before
    // the multiplication could overflow.
    const double limit = double(std::numeric_limits<int64_t>::max() / multiplier);
    if (whole > limit || whole < -limit)
    {
        PrintTooBig(out, value, unit);
        return std::nullopt;
    }
    return int64_t(whole) * multiplier;
}

void PerfLoggerConf::ApplyConf(const PerfConfTable& table, std::ostream& out)
{
    mEnabled = LookUp("PERF_LOGGER", table) == "1";
    // Colour stays on unless the value is exactly "0", whereas the logger itself needs exactly
    // "1".
    mColor = LookUp("PERF_LOGGER_COLOR", table) != "0";
    mHistoColumn = LookUp("PERF_HISTO", table);
    // Without a column to draw, the other PERF_HISTO_ keys are not looked up and mHisto stays as
    // it was.
    if (mHistoColumn.empty())
        return;

    const std::string height = LookUp("PERF_HISTO_HEIGHT", table);
    mHisto.mHeight = ClampSize("PERF_HISTO_HEIGHT", height.empty() ? 4 : LeadingInt(height), kMaxHistoHeight, out);
    const std::string bars = LookUp("PERF_HISTO_NB_BARS", table);
    mHisto.mNbBars = ClampSize("PERF_HISTO_NB_BARS", bars.empty() ? 10 : LeadingInt(bars), kMaxHistoBars, out);

    const std::string charset = LookUp("PERF_HISTO_CHARSET", table);
    if (charset.empty() || charset == "FillBlock")
        mHisto.mCharset = kFillBlock;
    else if (charset == "Shaded")
        mHisto.mCharset = kShaded;
    else if (charset == "Ascii")
        mHisto.mCharset = kAscii;
    else
    {
        out << "PerfLogger error: unknown PERF_HISTO_CHARSET : " << charset << std::endl;
        mHisto.mCharset = kFillBlock;
    }

    const std::string minText = LookUp("PERF_HISTO_MIN", table);
    const std::string maxText = LookUp("PERF_HISTO_MAX", table);
    // One missing bound discards the other as well: both ranges are then set, to 0-100 % and to
    // 0-1 ms, so a relative or an absolute column can be drawn.
    if (minText.empty() || maxText.empty())
    {
        out << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO is not empty."
            << std::endl;
        mHisto.mMinFraction = 0.0f;
        mHisto.mMaxFraction = 1.0f;
        mHisto.mMinNs = 0;
        mHisto.mMaxNs = 1000000;
        return;
    }

    double minValue = 0, maxValue = 0;
    std::string minUnit, maxUnit;
    SplitNumberAndUnit(minText, minValue, minUnit);
    SplitNumberAndUnit(maxText, maxValue, maxUnit);
    // The unit of the lower bound decides which pair of fields is set; the other pair is left
    // alone. "10%" and "50%" give 0.1 and 0.5, and an upper bound in another unit counts as 100 %.
    if (minUnit == "%")
    {
        if (maxUnit != "%")
        {
            out << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have the same unit." << std::endl;
            maxValue = 100;
        }
        mHisto.mMinFraction = float(minValue * 0.01);
        mHisto.mMaxFraction = float(maxValue * 0.01);
    }
    else
    {
        // Time bounds may differ in unit: "100us" and "2ms" give 100000 and 2000000. Each refused
        // bound falls back by itself, and an upper bound in "%" is refused here, giving 1 ms.
        mHisto.mMinNs = ParseDuration(minValue, minUnit, out).value_or(0);
        mHisto.mMaxNs = ParseDuration(maxValue, maxUnit, out).value_or(1000000);
    }
}
}
