/*
 * Runs the reporting side of the performance logger. Creating a group also creates the logger if
 * needed, registers the group and starts the report thread when the group is the only one. That
 * thread repeats report passes, each of which flips the shared buffer index, waits, then prints
 * the retired buffers of the registered groups. The group list is guarded by mLock, while
 * mWakeLock and mStop serve to end the thread.
 */
#include "basictools/PerfLogger.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace Velmora
{
namespace
{
uint64_t ReadTimeStampCounter() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

int64_t ReadSteadyMicros() noexcept
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepMicros(int64_t micros)
{
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

std::mutex sTimeSourceLock;
// Initialised at compile time, so a logger built during another file's static initialisation
// already finds usable functions here.
constinit PerfLogger::TimeSource sTimeSource{&ReadTimeStampCounter, &ReadSteadyMicros, &SleepMicros, 2000};

PerfLogger::TimeSource CurrentTimeSource()
{
    std::lock_guard<std::mutex> lock(sTimeSourceLock);
    return sTimeSource;
}
}

PerfLogger::TimeSource PerfLogger::DefaultTimeSource()
{
    return TimeSource{&ReadTimeStampCounter, &ReadSteadyMicros, &SleepMicros, 2000};
}

void PerfLogger::SetTimeSource(const TimeSource& source)
{
    std::lock_guard<std::mutex> lock(sTimeSourceLock);
    sTimeSource = source;
}

PerfLogger::PerfLogger() : mTimeSource(CurrentTimeSource())
{
    mReportPeriodMs = mTimeSource.mReportPeriodMs;
    ApplyConf(ReadPerfConfFile(), std::cout);
}

PerfLogger::~PerfLogger()
{
    {
        // Setting the flag under mWakeLock keeps it from falling between the report thread's check
        // and its wait; the wake-up would then be lost and the join could last a full period.
        std::lock_guard<std::mutex> lock(mWakeLock);
        mStop.store(true);
    }
    mWake.notify_all();
    if (mReportThread.joinable())
        mReportThread.join();
}

std::unique_ptr<PerfLogger::MeasureGroup> PerfLogger::CreateMeasureGroup(const std::vector<std::string>& names)
{
    // Keeps the logger alive until the new group holds its own reference.
    const Ref hold;
    PerfLogger& logger = *CSingleton<PerfLogger>::GetInstance();

    int histogramColumn = -1;
    if (!logger.mHistoColumn.empty())
    {
        const auto it = std::find(names.begin(), names.end(), logger.mHistoColumn);
        if (it != names.end())
            histogramColumn = int(it - names.begin());
    }

    std::unique_ptr<MeasureGroup> group(new MeasureGroup(logger, names));

    std::lock_guard<std::mutex> lock(logger.mLock);
    logger.mGroups.push_back(group.get());
    if (logger.mGroups.size() == 1)
        logger.StartReportThread();
    // mLock is still held, so a report thread started just above cannot print the group before its
    // histogram is set.
    if (histogramColumn >= 0)
        group->EnableHistogram(histogramColumn, logger.mHisto);
    return group;
}

void PerfLogger::Unregister(MeasureGroup* group)
{
    std::lock_guard<std::mutex> lock(mLock);
    mGroups.erase(std::remove(mGroups.begin(), mGroups.end(), group), mGroups.end());
}

void PerfLogger::StartReportThread()
{
    if (mReportThread.joinable())
    {
        if (!mStop.load())
            return;
        // A stopped thread stays joinable until joined, and assigning a new one over it would
        // terminate the process.
        mReportThread.join();
    }
    if (mEnabled && mReportPeriodMs != 0)
    {
        mStop.store(false);
        mReportThread = std::thread([this] { ReportLoop(); });
    }
}

void PerfLogger::ReportLoop()
{
    while (!mStop.load())
    {
        ReportPass(std::cout);
        std::unique_lock<std::mutex> lock(mWakeLock);
        mWake.wait_for(lock, std::chrono::milliseconds(mReportPeriodMs), [this] { return mStop.load(); });
    }
}

void PerfLogger::ReportPass(std::ostream& out)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        const int32_t next = 1 - mCurrentBuffer.load();
        for (MeasureGroup* group : mGroups)
            group->ResetBuffer(next);
        mCurrentBuffer.exchange(next);
    }

    // An addition that read the old index just before the flip finishes within this wait.
    mTimeSource.mSleepMicros(1000);

    // The lock is free during the wait, so groups may come and go meanwhile; the list is read anew
    // here.
    std::lock_guard<std::mutex> lock(mLock);
    size_t width = 0;
    for (MeasureGroup* group : mGroups)
        width = std::max(width, group->GetLongestColumnName());
    // The report is put together first and written in one piece, so that neither other
    // output nor the stream's number format gets mixed into it.
    std::ostringstream report;
    bool printed = false;
    // The |= does not short-circuit, so later groups still print after an earlier one has.
    for (MeasureGroup* group : mGroups)
        printed |= group->PrintReport(report, mColor, width);
    if (printed)
        report << "\n";
    out << report.str() << std::flush;
}
}
