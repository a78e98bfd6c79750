#pragma once

#include "basictools/CSingleton.h"
#include "basictools/PerfLoggerConf.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace Velmora
{
// Measures how long recurring steps take and, when PERF_LOGGER is 1, prints statistics every
// two seconds on the standard output.
//
// How the two sides meet: a measuring thread (the audio thread, the engine host's workers)
// writes its samples into one of two buffers of its group, chosen by the logger's current
// buffer index, without any lock and without allocating. The report thread resets the other
// buffer, flips the index with one atomic exchange, waits 1 ms so that an addition that was
// already under way when the buffer flipped can finish, and then prints the retired buffer.
// Every field both sides touch is accessed atomically (relaxed): on x86 that costs no more
// than a plain access, and the occasional sample that lands on the wrong side of a flip is
// only counted in the next report.
//
// The logger lives while at least one CRefCountedSingleton<PerfLogger>::Ref exists; each group
// holds one, so in practice the first group creates it (reading the PERF_ settings) and the
// last one destroys it.
class PerfLogger : public CRefCountedSingleton<PerfLogger>, public PerfLoggerConf
{
public:
    // Where time comes from. Tests replace it to measure and draw deterministic durations.
    struct TimeSource
    {
        uint64_t (*mReadTicks)() noexcept;      // the processor's time-stamp counter
        int64_t (*mReadMicros)() noexcept;      // a steady clock, to calibrate the counter
        void (*mSleepMicros)(int64_t micros);   // the calibration and settling waits
        int64_t mReportPeriodMs = 2000;         // 0: no report thread
    };
    static TimeSource DefaultTimeSource();
    // Takes effect for the next logger created; the current one keeps what it was built with.
    static void SetTimeSource(const TimeSource& source);

    enum DisplayUnit : uint8_t
    {
        kNs = 0,
        kUs = 1,
        kMs = 2
    };

    struct Column
    {
        std::string mName;
        uint64_t mStartTicks = 0;  // 0: not running
        int64_t mAccumulatedNs = 0;
        int64_t mPeriodNs = 0;     // > 0: durations are reported relative to it
    };

    // The statistics of one column in one buffer. Absolute entries use the Ns fields, relative
    // entries the Fraction fields (1.0 = one period).
    struct ColumnStats
    {
        bool mRelative = false;
        int64_t mMinNs = INT64_MAX;
        int64_t mMaxNs = 0;
        int64_t mTotalNs = 0;
        double mMinFraction = 0.0;
        double mMaxFraction = 0.0;
        double mTotalFraction = 0.0;
        int32_t mCountA = 0; // absolute: samples; relative: samples longer than the period
        int32_t mCountB = 0; // relative: samples

        static ColumnStats NewAbsolute() { return ColumnStats{}; }
        static ColumnStats NewRelative();
    };

    // Slots 0-19 of the histogram counters are bars, 20 counts samples at or above the upper
    // bound, 21 samples below the lower bound.
    static constexpr int kOverSlot = 20;
    static constexpr int kUnderSlot = 21;
    static constexpr int kHistogramSlots = 22;
    using HistogramCounters = std::array<int32_t, kHistogramSlots>;

    // A set of named columns measured together (the engine host has one for its audio
    // processing). Column indexes follow the order of the names given at creation; an index
    // outside the columns is ignored rather than written past the arrays.
    class MeasureGroup
    {
    public:
        ~MeasureGroup();
        MeasureGroup(const MeasureGroup&) = delete;
        MeasureGroup& operator=(const MeasureGroup&) = delete;

        // Measuring side: real-time safe (no lock, no allocation, no output).
        void StartTimer(int column) noexcept;
        void StopTimer(int column) noexcept;
        void AddSample(int column, int64_t valueNs) noexcept;
        uint64_t ReadTicks() const noexcept { return mTimeSource.mReadTicks(); }
        int64_t TicksToNs(uint64_t ticks) const noexcept;

        // Makes the column relative to a period (> 0) or absolute again (<= 0).
        void SetPeriod(int column, int64_t periodNs) noexcept;

        // Renames a column under the group's lock; allocates, so never on the audio thread.
        void SetColumnName(int column, const std::string& name);

        // Draws the column as a text histogram in every report. Bar count and height are
        // clamped to what the counters hold (1-20 bars, 1-kMaxHistoHeight rows).
        void EnableHistogram(int column, const PerfLoggerConf::Histogram& settings);

        // Writes the report of the buffer that is not current; true when it wrote anything.
        bool PrintReport(std::ostream& out, bool colour, size_t nameWidth);

        size_t GetColumnCount() const { return mColumns.size(); }
        size_t GetLongestColumnName();
        bool IsEnabled() const { return mEnabled; }
        double GetMicrosPerTick() const { return mMicrosPerTick; }
        bool IsHistogramEnabled() const { return mHistogramEnabled; }
        int32_t GetHistogramColumn() const { return mHistogramColumn; }
        const PerfLoggerConf::Histogram& GetHistogramSettings() const { return mHistogram; }

    private:
        friend class PerfLogger;
        MeasureGroup(PerfLogger& logger, const std::vector<std::string>& names);

        bool IsColumn(int column) const noexcept { return column >= 0 && size_t(column) < mColumns.size(); }
        int HistogramSlot(int64_t valueNs, double fraction, bool relative) const noexcept;
        void ResetBuffer(int buffer) noexcept;
        bool PrintHistogram(std::ostream& out, const HistogramCounters& counters, int column, bool relative) const;

        DisplayUnit mDisplayUnit = kUs;
        const std::atomic<int32_t>* mCurrentBuffer;
        std::array<std::vector<ColumnStats>, 2> mStats;
        std::vector<Column> mColumns;
        std::mutex mLock;
        double mMicrosPerTick = 1.0;
        bool mEnabled = false;
        std::array<HistogramCounters, 2> mHistogramCounters{};
        int32_t mHistogramColumn = -1;
        bool mHistogramEnabled = false;
        PerfLoggerConf::Histogram mHistogram;
        TimeSource mTimeSource;
        PerfLogger* mLogger;
        Ref mKeepAlive;
    };

    // Stops a column's timer at the end of a scope; column -1 stops nothing. The timer itself
    // is started by the owner (StartTimer) when the measured step begins.
    struct ScopedTimer
    {
        MeasureGroup& mGroup;
        int mColumn;
        ~ScopedTimer()
        {
            if (mColumn != -1)
                mGroup.StopTimer(mColumn);
        }
    };

    ~PerfLogger() override;
    PerfLogger(const PerfLogger&) = delete;
    PerfLogger& operator=(const PerfLogger&) = delete;

    // A new group of columns, reported by this process's logger (created on first use).
    static std::unique_ptr<MeasureGroup> CreateMeasureGroup(const std::vector<std::string>& names);

    // One pass of the report thread: retire the current buffers, let late additions finish,
    // print them on out. The report thread passes the standard output.
    void ReportPass(std::ostream& out);

    bool IsReportThreadRunning()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mReportThread.joinable() && !mStop.load();
    }
    int64_t GetReportPeriodMs() const { return mReportPeriodMs; }

private:
    friend class CSingleton<PerfLogger>;
    PerfLogger();

    void StartReportThread();
    void ReportLoop();
    void Unregister(MeasureGroup* group);

    int64_t mReportPeriodMs = 2000;
    std::thread mReportThread;
    std::atomic<bool> mStop{false};
    std::atomic<int32_t> mCurrentBuffer{0};
    std::mutex mLock;
    std::vector<MeasureGroup*> mGroups;

    TimeSource mTimeSource;
    std::mutex mWakeLock; // lets the destructor cut the report thread's sleep short
    std::condition_variable mWake;
};
}
