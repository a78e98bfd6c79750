/*
 * Times columns of work and reports them. A sample runs from StartTimer through StopTimer to
 * AddSample, which writes without a lock into the buffer that the logger's index selects.
 * PrintReport reads the other buffer, so it sees finished figures only once the logger has flipped
 * the index, which this code only reads. A column with a positive period keeps fractions of that
 * period, any other keeps nanoseconds. mLock covers column names and printing, not the measuring
 * path.
 */
#include "basictools/PerfLogger.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iomanip>
#include <limits>

namespace Velmora
{
namespace
{
// Fields shared between the measuring threads and the report thread are read and written
// through these, so that a late addition racing a flip stays a defined (if misplaced) write.
template <typename T>
T Load(const T& field) noexcept
{
    // Fails the build for a type whose atomic access would take a hidden lock, which would stall a
    // measuring thread.
    static_assert(std::atomic_ref<T>::is_always_lock_free);
    // atomic_ref needs a non-const object, hence the cast; the field is only read. Relaxed order
    // makes each field whole by itself but promises nothing between two fields.
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <typename T>
void Store(T& field, T value) noexcept
{
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// Stops at the largest int32_t, since a wrapped, negative count would fail the "> 0" tests in
// PrintReport and hide the column. Load and store are separate steps, so the count is exact only
// with one writer at a time.
void Increment(int32_t& count) noexcept
{
    const int32_t value = Load(count);
    if (value < std::numeric_limits<int32_t>::max())
        Store(count, value + 1);
}

// Signed overflow needs two operands of the same sign, so the sign of b alone tells which limit
// was passed: the maximum plus 1 stays at the maximum.
int64_t SaturatingAdd(int64_t a, int64_t b) noexcept
{
    int64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

// Atomic field by field, not as a whole: a reader running at the same time can get a mix of old
// and new fields.
void StoreStats(PerfLogger::ColumnStats& entry, const PerfLogger::ColumnStats& value) noexcept
{
    Store(entry.mRelative, value.mRelative);
    Store(entry.mMinNs, value.mMinNs);
    Store(entry.mMaxNs, value.mMaxNs);
    Store(entry.mTotalNs, value.mTotalNs);
    Store(entry.mMinFraction, value.mMinFraction);
    Store(entry.mMaxFraction, value.mMaxFraction);
    Store(entry.mTotalFraction, value.mTotalFraction);
    Store(entry.mCountA, value.mCountA);
    Store(entry.mCountB, value.mCountB);
}

// Gives the report a private copy, so the count it tests for zero is the same one it divides by.
PerfLogger::ColumnStats LoadStats(const PerfLogger::ColumnStats& entry) noexcept
{
    PerfLogger::ColumnStats value;
    value.mRelative = Load(entry.mRelative);
    value.mMinNs = Load(entry.mMinNs);
    value.mMaxNs = Load(entry.mMaxNs);
    value.mTotalNs = Load(entry.mTotalNs);
    value.mMinFraction = Load(entry.mMinFraction);
    value.mMaxFraction = Load(entry.mMaxFraction);
    value.mTotalFraction = Load(entry.mTotalFraction);
    value.mCountA = Load(entry.mCountA);
    value.mCountB = Load(entry.mCountB);
    return value;
}

// Indexed by mDisplayUnit, which is also how many times nanoseconds are divided by 1000: 0 gives
// ns, 2 gives ms.
const char* const kUnitNames[] = {"ns", "us", "ms"};

// Glyphs from empty to full, per charset.
const std::vector<std::string>& Glyphs(int32_t charset)
{
    // Strings rather than chars, because a block glyph takes three bytes in UTF-8. Being static,
    // the lists outlive the references handed out. An unknown charset falls back to this one.
    static const std::vector<std::string> fillBlock = {" ",      "\u2581", "\u2582", "\u2583", "\u2584",
                                                       "\u2585", "\u2586", "\u2587", "\u2588"};
    static const std::vector<std::string> shaded = {" ", "\u2591", "\u2592", "\u2593", "\u2588"};
    static const std::vector<std::string> ascii = {" ", "_", ".", ":", "!", "|"};
    switch (charset)
    {
    case PerfLoggerConf::kShaded:
        return shaded;
    case PerfLoggerConf::kAscii:
        return ascii;
    default:
        return fillBlock;
    }
}

// An odd space goes to the left: "5" in a width of 4 has 3 spaces to share and becomes two spaces,
// "5", one space. Text that is too long is returned uncut.
std::string Centred(const std::string& text, size_t width)
{
    if (text.size() >= width)
        return text;
    const size_t pad = width - text.size();
    return std::string(pad - pad / 2, ' ') + text + std::string(pad / 2, ' ');
}

std::string PercentLabel(double value)
{
    return std::to_string(std::lround(value));
}
}

PerfLogger::ColumnStats PerfLogger::ColumnStats::NewRelative()
{
    ColumnStats entry;
    entry.mRelative = true;
    entry.mMinNs = 0;
    // Starts at the top so that the first fraction measured replaces it.
    entry.mMinFraction = DBL_MAX;
    return entry;
}

// Holds pointers into the logger, which must therefore outlive the group. Blocks for about 10 ms
// while it calibrates.
PerfLogger::MeasureGroup::MeasureGroup(PerfLogger& logger, const std::vector<std::string>& names)
    : mCurrentBuffer(&logger.mCurrentBuffer),
      mEnabled(logger.mEnabled),
      mTimeSource(logger.mTimeSource),
      mLogger(&logger)
{
    for (const std::string& name : names)
        mColumns.push_back(Column{name});
    // Both the statistics and the columns are indexed by column number, so each buffer needs
    // exactly one entry per column. The absolute kind is only a start: AddSample replaces it when
    // the column has a period.
    for (auto& stats : mStats)
        stats.assign(mColumns.size(), ColumnStats::NewAbsolute());

    // Calibrate the time-stamp counter against the steady clock.
    const uint64_t ticks0 = mTimeSource.mReadTicks();
    const int64_t micros0 = mTimeSource.mReadMicros();
    mTimeSource.mSleepMicros(10000);
    const uint64_t ticks1 = mTimeSource.mReadTicks();
    const int64_t micros1 = mTimeSource.mReadMicros();
    // Skipped when either clock stood still or ran backwards, which would give a zero or
    // meaningless rate; mMicrosPerTick then keeps its initial value. With 30,000,000 ticks in
    // 10,000 us the rate is 1/3000 us, so 3000 ticks count as 1000 ns.
    if (ticks1 > ticks0 && micros1 > micros0)
        mMicrosPerTick = double(micros1 - micros0) / double(ticks1 - ticks0);
}

PerfLogger::MeasureGroup::~MeasureGroup()
{
    // Done in the destructor's body, while all members still exist, so the logger can still use
    // the group during this call.
    mLogger->Unregister(this);
}

int64_t PerfLogger::MeasureGroup::TicksToNs(uint64_t ticks) const noexcept
{
    const double ns = double(ticks) * mMicrosPerTick * 1000.0;
    // Converting a double beyond the int64_t range is undefined, and 9.2e18 lies just under that
    // limit. The negated test also sends NaN to the maximum.
    if (!(ns < 9.2e18))
        return std::numeric_limits<int64_t>::max();
    return int64_t(ns);
}

void PerfLogger::MeasureGroup::StartTimer(int column) noexcept
{
    // Replaces any earlier start. A value of 0 is how StopTimer recognises a timer that was not
    // started.
    if (IsColumn(column))
        mColumns[size_t(column)].mStartTicks = mTimeSource.mReadTicks();
}

void PerfLogger::MeasureGroup::StopTimer(int column) noexcept
{
    if (!IsColumn(column))
        return;
    // Read ahead of the bookkeeping, so that work is not counted in the sample.
    const uint64_t now = mTimeSource.mReadTicks();
    const Column& c = mColumns[size_t(column)];
    if (c.mStartTicks == 0)
    {
        // Without a start, time already accumulated still makes one sample; with none accumulated,
        // nothing is recorded.
        if (c.mAccumulatedNs != 0)
            AddSample(column, c.mAccumulatedNs);
        return;
    }
    // A counter read on another core may lag the start slightly: count that as no time.
    const uint64_t elapsed = now > c.mStartTicks ? now - c.mStartTicks : 0;
    // Accumulated time and the last stretch form a single sample: 500 ns plus 1200 ns is recorded
    // once, as 1700 ns.
    AddSample(column, SaturatingAdd(c.mAccumulatedNs, TicksToNs(elapsed)));
}

// The bars share the half-open range from lower up to, but not including, upper; the rest goes to
// the two outer slots. With 10 bars over 0 to 1000 ns, 250 gives 250 * 10 / 1000 = bar 2, while
// 1000 itself goes to kOverSlot.
int PerfLogger::MeasureGroup::HistogramSlot(int64_t valueNs, double fraction, bool relative) const noexcept
{
    const int bars = mHistogram.mNbBars;
    if (relative)
    {
        const double lower = mHistogram.mMinFraction;
        const double upper = mHistogram.mMaxFraction;
        if (fraction < lower)
            return kUnderSlot;
        if (fraction >= upper)
            return kOverSlot;
        const double bar = (fraction - lower) * bars / (upper - lower);
        // Rounding in the double arithmetic can turn a fraction just below upper into bar number
        // "bars", so it is held to the last bar.
        return bar < bars ? int(bar) : bars - 1;
    }
    const int64_t lower = mHistogram.mMinNs;
    const int64_t upper = mHistogram.mMaxNs;
    if (valueNs < lower)
        return kUnderSlot;
    // EnableHistogram lets the two ns bounds be equal. Every value then leaves through one of
    // these two tests, so the zero width is never a divisor.
    if (valueNs >= upper)
        return kOverSlot;
    // 128 bits: (value - lower) × bars would overflow 64 bits for bounds near the int64 range.
    const __int128 bar = (__int128(valueNs) - lower) * bars / (__int128(upper) - lower);
    return bar < bars ? int(bar) : bars - 1;
}

// Adds one finished sample. With a period, mCountB counts the samples and mCountA those longer
// than the period; without one, mCountA counts the samples. PrintReport relies on the same
// meaning. For a period of 1,000,000 ns, a sample of 250,000 ns is kept as 0.25.
void PerfLogger::MeasureGroup::AddSample(int column, int64_t valueNs) noexcept
{
    if (!IsColumn(column))
        return;
    Column& c = mColumns[size_t(column)];
    if (mEnabled)
    {
        // Read once, so the statistics and the histogram counter of this sample land in the same
        // buffer even if the logger flips in between.
        const int32_t buffer = mCurrentBuffer->load(std::memory_order_acquire);
        ColumnStats& entry = mStats[size_t(buffer)][size_t(column)];
        const bool histogram = mHistogramEnabled && column == mHistogramColumn;
        // One reading serves both the check of the kind and the branch below; two could disagree
        // during a SetPeriod.
        const int64_t period = Load(c.mPeriodNs);
        // The statistics' kind follows the period here, on the measuring side: a report pass that
        // reset this buffer while the period was being changed may have chosen the other kind.
        if (Load(entry.mRelative) != (period > 0))
            StoreStats(entry, period > 0 ? ColumnStats::NewRelative() : ColumnStats::NewAbsolute());
        // Stays negative when this column has no histogram, which skips the counter below.
        int slot = -1;
        if (period > 0)
        {
            // A sample exactly as long as the period is not counted as over it.
            if (valueNs > period)
                Increment(entry.mCountA);
            const double fraction = double(valueNs) / double(period);
            Store(entry.mTotalFraction, Load(entry.mTotalFraction) + fraction);
            if (fraction < Load(entry.mMinFraction))
                Store(entry.mMinFraction, fraction);
            if (fraction > Load(entry.mMaxFraction))
                Store(entry.mMaxFraction, fraction);
            Increment(entry.mCountB);
            if (histogram)
                slot = HistogramSlot(valueNs, fraction, true);
        }
        else
        {
            if (valueNs < Load(entry.mMinNs))
                Store(entry.mMinNs, valueNs);
            if (valueNs > Load(entry.mMaxNs))
                Store(entry.mMaxNs, valueNs);
            // A saturated total only makes the average too low; a wrapped one could make it
            // negative.
            Store(entry.mTotalNs, SaturatingAdd(Load(entry.mTotalNs), valueNs));
            Increment(entry.mCountA);
            if (histogram)
                slot = HistogramSlot(valueNs, 0.0, false);
        }
        if (slot >= 0)
            Increment(mHistogramCounters[size_t(buffer)][size_t(slot)]);
    }
    // Cleared even when measuring is disabled, so an old start or accumulated time cannot leak
    // into a later sample.
    c.mStartTicks = 0;
    c.mAccumulatedNs = 0;
}

// A period of zero or less selects plain nanoseconds. Going from one positive period to another
// keeps the statistics, so fractions of both periods share one average until the buffer is reset.
void PerfLogger::MeasureGroup::SetPeriod(int column, int64_t periodNs) noexcept
{
    if (!IsColumn(column))
        return;
    // A change of kind starts the current buffer's statistics of the column afresh, so what was
    // gathered in the other kind is never reported in this one.
    Column& c = mColumns[size_t(column)];
    const bool wasRelative = Load(c.mPeriodNs) > 0;
    if (wasRelative != (periodNs > 0))
    {
        const int32_t buffer = mCurrentBuffer->load(std::memory_order_acquire);
        StoreStats(mStats[size_t(buffer)][size_t(column)],
                   periodNs > 0 ? ColumnStats::NewRelative() : ColumnStats::NewAbsolute());
    }
    Store(c.mPeriodNs, periodNs);
}

void PerfLogger::MeasureGroup::SetColumnName(int column, const std::string& name)
{
    // Keeps the report from reading a name while it is being replaced.
    std::lock_guard<std::mutex> lock(mLock);
    if (IsColumn(column))
        mColumns[size_t(column)].mName = name;
}

// Length in bytes. PrintReport takes the width as an argument, so a caller can align several
// groups. Both methods lock mLock, which is not recursive, so neither may call the other.
size_t PerfLogger::MeasureGroup::GetLongestColumnName()
{
    std::lock_guard<std::mutex> lock(mLock);
    size_t longest = 0;
    for (const Column& c : mColumns)
        longest = std::max(longest, c.mName.size());
    return longest;
}

void PerfLogger::MeasureGroup::EnableHistogram(int column, const PerfLoggerConf::Histogram& settings)
{
    if (!IsColumn(column))
        return;
    mHistogramColumn = column;
    mHistogramEnabled = true;
    mHistogram = settings;

    // Settings come from outside: never more bars than counters, never zero rows to divide by.
    mHistogram.mNbBars = std::clamp(mHistogram.mNbBars, 1, PerfLoggerConf::kMaxHistoBars);
    mHistogram.mHeight = std::clamp(mHistogram.mHeight, 1, PerfLoggerConf::kMaxHistoHeight);
    // One bad bound discards both, leaving 0 to 100%.
    if (!std::isfinite(mHistogram.mMinFraction) || !std::isfinite(mHistogram.mMaxFraction))
    {
        mHistogram.mMinFraction = 0.0f;
        mHistogram.mMaxFraction = 1.0f;
    }

    // HistogramSlot divides by the width of this range. Reversed bounds are swapped and equal ones
    // spread: 0.5 and 0.5 become 0.5 and 1.5.
    if (mHistogram.mMinFraction > mHistogram.mMaxFraction)
        std::swap(mHistogram.mMinFraction, mHistogram.mMaxFraction);
    else if (mHistogram.mMinFraction == mHistogram.mMaxFraction)
        mHistogram.mMaxFraction = mHistogram.mMinFraction + 1.0f;
    if (mHistogram.mMaxNs < mHistogram.mMinNs)
        std::swap(mHistogram.mMinNs, mHistogram.mMaxNs);

    // Counts gathered under earlier bounds would otherwise be drawn against the new ones.
    for (int32_t& count : mHistogramCounters[size_t(mCurrentBuffer->load())])
        Store(count, 0);
    // A Linux console takes UTF-8 as it is: the block glyphs need no console switch.
}

// Picks each column's kind from its present period, so the next sample normally finds the right
// one; AddSample puts it right if the period changes in between.
void PerfLogger::MeasureGroup::ResetBuffer(int buffer) noexcept
{
    for (size_t c = 0; c < mColumns.size(); ++c)
        StoreStats(mStats[size_t(buffer)][c],
                   Load(mColumns[c].mPeriodNs) > 0 ? ColumnStats::NewRelative() : ColumnStats::NewAbsolute());
    for (int32_t& count : mHistogramCounters[size_t(buffer)])
        Store(count, 0);
}

// Prints the columns that have samples, then the histogram, and tells whether anything was
// written.
bool PerfLogger::MeasureGroup::PrintReport(std::ostream& out, bool colour, size_t nameWidth)
{
    std::lock_guard<std::mutex> lock(mLock);
    // Two buffers, 0 and 1: this is the one that is not being filled.
    const size_t buffer = size_t(1 - mCurrentBuffer->load());
    const std::string red = colour ? "\033[1;31m" : "";
    const std::string yellow = colour ? "\033[1;33m" : "";
    const std::string green = colour ? "\033[1;32m" : "";
    const std::string reset = colour ? "\033[0m" : "";
    const std::string none;
    const char* unit = kUnitNames[mDisplayUnit];
    auto inUnit = [this](int64_t ns) {
        // Integer steps drop the remainder: 1,999,999 ns shows as 1 ms.
        for (int step = 0; step < mDisplayUnit; ++step)
            ns /= 1000;
        return ns;
    };

    // These settings stay on the caller's stream after the return.
    out << std::setfill(' ') << std::fixed << std::setprecision(1);
    const int width = int(nameWidth);
    bool printed = false;
    for (size_t c = 0; c < mColumns.size(); ++c)
    {
        const ColumnStats e = LoadStats(mStats[buffer][c]);
        const std::string& name = mColumns[c].mName;
        // The kind decides which count holds the samples, and the test for zero protects the
        // division below.
        if (e.mRelative && e.mCountB > 0)
        {
            const double max = e.mMaxFraction * 100;
            // Coloured by the worst sample, not the average: a maximum fraction of 0.45 is 45% and
            // turns yellow.
            const std::string& tint = max >= 100 ? red : max >= 40 ? yellow : max >= 10 ? green : none;
            out << tint << std::left << std::setw(width) << name << reset << std::right << "| Avg: " << std::setw(4)
                << e.mTotalFraction / e.mCountB * 100 << "%, Min: " << std::setw(4) << e.mMinFraction * 100
                << "%, Max: " << tint << std::setw(4) << max << reset << "%. >100%: " << e.mCountA
                << ", N: " << e.mCountB << ".\n";
            printed = true;
        }
        else if (!e.mRelative && e.mCountA > 0)
        {
            out << std::left << std::setw(width) << name << std::right << "| Avg: " << inUnit(e.mTotalNs / e.mCountA)
                << unit << ", Min: " << inUnit(e.mMinNs) << unit << ", Max: " << inUnit(e.mMaxNs) << unit
                << ", N: " << e.mCountA << ".\n";
            printed = true;
        }
    }

    if (mHistogramEnabled)
    {
        // Copied first, so the peak and all cells are worked out from the same numbers.
        HistogramCounters counters;
        for (size_t slot = 0; slot < counters.size(); ++slot)
            counters[slot] = Load(mHistogramCounters[buffer][slot]);
        // Taken from the reported statistics, not from the column's period, which may have changed
        // since they were gathered.
        const bool relative = Load(mStats[buffer][size_t(mHistogramColumn)].mRelative);
        // The "|=" always makes the call; a short-circuit "||" would drop the histogram whenever a
        // column had been printed.
        printed |= PrintHistogram(out, counters, mHistogramColumn, relative);
    }
    return printed;
}

// Reads a column name, so the caller must hold mLock, as PrintReport does.
bool PerfLogger::MeasureGroup::PrintHistogram(std::ostream& out, const HistogramCounters& counters, int column,
                                              bool relative) const
{
    const std::vector<std::string>& glyphs = Glyphs(mHistogram.mCharset);
    const int64_t glyphCount = int64_t(glyphs.size());
    // The two outer slots count too, so samples outside the range can set the scale.
    const int64_t peak = *std::max_element(counters.begin(), counters.end());
    if (peak <= 0)
        return false;

    const std::string& name = mColumns[size_t(column)].mName;
    if (!name.empty())
        out << name << ":\n";

    const int bars = mHistogram.mNbBars;
    // No more rows than the peak, so perRow is at least 1 and can be divided by. A peak of 25 with
    // a height of 10 gives 10 rows of 2.
    const int64_t rows = std::min<int64_t>(peak, mHistogram.mHeight);
    const int64_t perRow = peak / rows;

    auto inUnit = [this](int64_t ns) {
        for (int step = 0; step < mDisplayUnit; ++step)
            ns /= 1000;
        return ns;
    };
    const float lowerFraction = mHistogram.mMinFraction;
    const float upperFraction = mHistogram.mMaxFraction;
    const int64_t lowerNs = mHistogram.mMinNs;
    const int64_t upperNs = mHistogram.mMaxNs;
    std::string unit;
    std::string lowerLabel, upperLabel;
    if (relative)
    {
        unit = "%";
        lowerLabel = PercentLabel(double(lowerFraction) * 100);
        upperLabel = PercentLabel(double(upperFraction) * 100);
    }
    else
    {
        unit = kUnitNames[mDisplayUnit];
        lowerLabel = std::to_string(inUnit(lowerNs));
        upperLabel = std::to_string(inUnit(upperNs));
    }
    const size_t labelWidth = std::max(lowerLabel.size(), upperLabel.size());
    // Room for the wider of the two things printed there: the peak with its "|", or the unit with
    // " |".
    const int margin = int(std::max(std::to_string(peak).size() + 1, unit.size() + 2));

    // Picks the glyph for one row of a bar. With perRow 8, nine glyphs and a count of 12, row 0 is
    // full and row 1 has 4 left: 4 * 9 / 8 = glyph 4, half height. In the bottom row any count
    // above zero gets at least glyph 1, so a rare value stays visible.
    auto cell = [&](int64_t count, int64_t row) {
        const int64_t rest = count - perRow * row;
        int64_t glyph = 0;
        if (rest >= perRow)
            glyph = glyphCount - 1;
        else if (rest > 0)
            glyph = std::max<int64_t>(rest * glyphCount / perRow, row == 0 ? 1 : 0);
        std::string text;
        for (size_t i = 0; i < labelWidth; ++i)
            text += glyphs[size_t(glyph)];
        return text;
    };

    // The highest row is printed first and is the only one labelled with the peak.
    for (int64_t row = rows - 1; row >= 0; --row)
    {
        out << std::right << std::setw(margin) << (row == rows - 1 ? std::to_string(peak) + "|" : std::string("|"));
        out << cell(counters[kUnderSlot], row);
        for (int bar = 0; bar < bars; ++bar)
            out << ' ' << cell(counters[size_t(bar)], row);
        out << ' ' << cell(counters[kOverSlot], row) << "|\n";
    }

    out << std::right << std::setw(margin) << unit + " |";
    // Moves the labels so that each sits under the gap before its bar, where the edge is. For a
    // label width of 3 the gap is at column 3, and 2 spaces put the label on columns 2 to 4.
    out << std::string(labelWidth % 2 == 0 ? labelWidth / 2 + 1 : (labelWidth + 1) / 2, ' ');
    for (int bar = 0; bar < bars; ++bar)
    {
        std::string label;
        if (relative)
        {
            const float edge = (lowerFraction + (upperFraction - lowerFraction) * float(bar) / float(bars)) * 100.0f;
            label = PercentLabel(edge);
        }
        else
        {
            // Widened for the same reason as in HistogramSlot. The edge lies between the two
            // bounds, so it fits int64_t again.
            const __int128 edge = lowerNs + (__int128(upperNs) - lowerNs) * bar / bars;
            label = std::to_string(inUnit(int64_t(edge)));
        }
        out << Centred(label, labelWidth) << ' ';
    }
    // The upper bound goes under the gap before the last outer slot, and the padding brings the
    // closing "|" under that of the rows.
    out << Centred(upperLabel, labelWidth) << std::string((labelWidth + 1) / 2, ' ') << "|\n";
    return true;
}
}
