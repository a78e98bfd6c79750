/*
 * Drives the performance logger from its settings to its printed report. A test places the
 * settings in the environment, creates a measure group, feeds it samples or timed spans and
 * compares the text of a report pass. The logger is created with the first group, reads its
 * settings then and ends with the last group, so the settings must be in place before a group is
 * made. Apart from the report thread test, time comes from counters the tests move by hand, which
 * makes the expected numbers exact.
 */
#include "basictools/PerfLogger.h"

#include "basictools/Resources.h"
#include "common/AllocationCounter.h"
#include "common/CoutCapture.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <list>
#include <map>
#include <sstream>
#include <streambuf>

using Velmora::PerfLogger;
using Velmora::PerfLoggerConf;
using SolvaneTest::ScopedEnv;

namespace
{
// A counter that runs at 2048 ticks per microsecond, moved only by the test and by sleeps.
std::atomic<uint64_t> gTicks{1};
// Fake wall time in microseconds; it moves in FakeSleep alone, while the tests also push gTicks
// forward by themselves.
std::atomic<int64_t> gMicros{0};
// A power of two, so the length of a tick, 1/2048 microsecond, is exact in a double and
// conversions bring no rounding of their own.
constexpr uint64_t kTicksPerMicro = 2048;

uint64_t FakeTicks() noexcept { return gTicks.load(); }
int64_t FakeMicros() noexcept { return gMicros.load(); }
// Returns at once but advances both clocks in step: a sleep of 10 microseconds adds 20480 ticks.
// Calibrating the counter against the wall clock across such a sleep gives exactly kTicksPerMicro.
void FakeSleep(int64_t micros)
{
    gMicros += micros;
    gTicks += uint64_t(micros) * kTicksPerMicro;
}

const char* const kKeys[] = {"PERF_LOGGER",       "PERF_LOGGER_COLOR", "PERF_HISTO",     "PERF_HISTO_NB_BARS",
                             "PERF_HISTO_HEIGHT", "PERF_HISTO_MIN",    "PERF_HISTO_MAX", "PERF_HISTO_CHARSET"};

using Settings = std::map<std::string, std::string>;

// Every PERF_ key set in the environment (empty unless given), so no log.conf lying around
// can change what a test sees; a fake clock and, unless asked, no report thread.
class PerfLoggerTest : public ::testing::Test
{
protected:
    // The time source is shared by the process, so the real one is put back for whatever test runs
    // next.
    void TearDown() override { PerfLogger::SetTimeSource(PerfLogger::DefaultTimeSource()); }

    // A period of 0 means no report thread, which leaves the test as the one that asks for
    // reports.
    void Configure(const Settings& settings, int64_t reportPeriodMs = 0)
    {
        // The old guards must end before new ones are made; ending later, they would put earlier
        // values back over the new settings.
        mEnv.clear();
        for (const char* key : kKeys)
        {
            const auto it = settings.find(key);
            // Set to empty rather than left unset, because a set variable takes precedence over a
            // log.conf and an unset one does not.
            mEnv.emplace_back(key, it == settings.end() ? std::string() : it->second);
        }
        PerfLogger::TimeSource source{&FakeTicks, &FakeMicros, &FakeSleep, reportPeriodMs};
        PerfLogger::SetTimeSource(source);
    }

    // One report pass of the process's logger.
    static std::string Report()
    {
        // A pass also uses up what it prints: a second call without new samples gives an empty
        // string.
        std::ostringstream out;
        CSingleton<PerfLogger>::GetInstance()->ReportPass(out);
        return out.str();
    }

    std::list<ScopedEnv> mEnv;
};

// An output stream that blocks its writer until released, to hold a report in mid-print.
class BlockingBuffer : public std::streambuf
{
public:
    // Returns once a writer is inside xsputn; it would block for ever if the report had nothing to
    // print.
    void WaitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mEntered; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReleased = true;
        mChanged.notify_all();
    }

protected:
    // Announces the writer, then holds it until Release. The released flag stays set, so later
    // writes of the same report pass straight through.
    std::streamsize xsputn(const char*, std::streamsize count) override
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mEntered = true;
        mChanged.notify_all();
        mChanged.wait(lock, [this] { return mReleased; });
        return count;
    }
    // The buffer has no storage, so single characters arrive here and are held in the same way as
    // longer writes.
    int_type overflow(int_type c) override
    {
        char ch = char(c);
        xsputn(&ch, 1);
        return c;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    // Both flags are guarded by mMutex and are not reset, so a buffer serves for one report.
    bool mEntered = false;
    bool mReleased = false;
};
}

TEST_F(PerfLoggerTest, OnlyExactlyOneStartsTheReportThread)
{
    for (const char* value : {"", "0", "yes", " 1", "11", "1"})
    {
        SCOPED_TRACE(value);
        SolvaneTest::CoutCapture console;
        // A period above 0 allows a report thread, so whether one runs depends on the value of
        // PERF_LOGGER alone.
        Configure({{"PERF_LOGGER", value}}, 2000);
        {
            auto group = PerfLogger::CreateMeasureGroup({"process"});
            const bool enabled = std::string(value) == "1";
            EXPECT_EQ(group->IsEnabled(), enabled);
            EXPECT_EQ(CSingleton<PerfLogger>::GetInstance()->IsReportThreadRunning(), enabled);
            if (!enabled)
            {
                // A disabled group is still fed; it just keeps nothing.
                group->StartTimer(0);
                gTicks += 5000;
                group->StopTimer(0);
                group->AddSample(0, 1000);
                EXPECT_EQ(Report(), "");
            }

            // Dropping the last group ends the logger without waiting out its two-second sleep.
            const auto before = std::chrono::steady_clock::now();
            group.reset();
            // Measured with the real clock. An end that waited out the 2000 ms period would exceed
            // this limit.
            EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
        }
        // The enabled round is silent as well, because its group received no samples.
        EXPECT_EQ(console.Text(), "");
    }
}

TEST_F(PerfLoggerTest, LastGroupEndsTheLoggerAndTheNextReadsSettingsAgain)
{
    Configure({{"PERF_LOGGER", "1"}});
    auto first = PerfLogger::CreateMeasureGroup({"a"});
    auto second = PerfLogger::CreateMeasureGroup({"b"});
    PerfLogger* logger = CSingleton<PerfLogger>::GetInstance();
    first.reset();
    // One group is still alive, so the logger must be the same object as before.
    EXPECT_EQ(CSingleton<PerfLogger>::GetInstance(), logger);
    EXPECT_TRUE(second->IsEnabled());
    second.reset();

    // Comes after the last group is gone, so the logger made for the third group is a new one and
    // finds the value 0.
    Configure({{"PERF_LOGGER", "0"}});
    auto third = PerfLogger::CreateMeasureGroup({"c"});
    EXPECT_FALSE(third->IsEnabled());
    EXPECT_FALSE(CSingleton<PerfLogger>::GetInstance()->mEnabled);
}

TEST_F(PerfLoggerTest, SettingsComeFromLogConfFoundThroughTheResources)
{
    SolvaneTest::TempDir dir;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the logger looks for it.
    std::ofstream(dir / "log.conf") << "# performance\nPERF_LOGGER 1\nPERF_LOGGER_COLOR 0\nDebugAllFlag 0\n";
    std::list<ScopedEnv> env;
    // Unset this time, not empty as in Configure: an empty variable would hide the values of the
    // file.
    for (const char* key : kKeys)
        env.emplace_back(key, std::nullopt);
    PerfLogger::SetTimeSource({&FakeTicks, &FakeMicros, &FakeSleep, 0});
    CSingleton<Velmora::Resources>::GetInstance()->AddNewResourcesPath(dir.Path().string());
    {
        auto group = PerfLogger::CreateMeasureGroup({"a"});
        EXPECT_TRUE(group->IsEnabled());
        EXPECT_FALSE(CSingleton<PerfLogger>::GetInstance()->mColor);
    }
    // Drops the added path, so that later tests do not search a directory that is about to be
    // removed.
    CSingleton<Velmora::Resources>::DestroyInstance();
}

namespace
{
struct LineCase
{
    const char* what;
    bool colour;
    int64_t period;                // 0: an absolute column
    std::vector<int64_t> samples;  // ns
    std::string line;
};

// The colour follows the maximum, not the average: 400 and 100 over a period of 1000 average 25%
// but are yellow for the 40% peak. The count above 100% is strict, so samples equal to the period
// add nothing to it. Absolute values are cut to whole microseconds: 1500 and 2500999 ns average
// 1251249 ns and print as 1251us.
const LineCase kLineCases[] = {
    {"at its period: red 100 %", true, 1000000, {1000000, 1000000, 1000000},
     "\033[1;31mprocess\033[0m| Avg: 100.0%, Min: 100.0%, Max: \033[1;31m100.0\033[0m%. >100%: 0, N: 3.\n"},
    {"over its period", true, 1000, {500, 1500, 2500},
     "\033[1;31mprocess\033[0m| Avg: 150.0%, Min: 50.0%, Max: \033[1;31m250.0\033[0m%. >100%: 2, N: 3.\n"},
    {"yellow from 40 %", true, 1000, {400, 100},
     "\033[1;33mprocess\033[0m| Avg: 25.0%, Min: 10.0%, Max: \033[1;33m40.0\033[0m%. >100%: 0, N: 2.\n"},
    {"green from 10 %", true, 1000, {100, 20},
     "\033[1;32mprocess\033[0m| Avg:  6.0%, Min:  2.0%, Max: \033[1;32m10.0\033[0m%. >100%: 0, N: 2.\n"},
    {"no colour below 10 %", true, 1000, {99},
     "process\033[0m| Avg:  9.9%, Min:  9.9%, Max:  9.9\033[0m%. >100%: 0, N: 1.\n"},
    {"colour off", false, 1000000, {1000000},
     "process| Avg: 100.0%, Min: 100.0%, Max: 100.0%. >100%: 0, N: 1.\n"},
    {"absolute in microseconds", true, 0, {1500, 2500999},
     "process| Avg: 1251us, Min: 1us, Max: 2500us, N: 2.\n"},
};
}

TEST_F(PerfLoggerTest, ColumnLines)
{
    for (const LineCase& c : kLineCases)
    {
        SCOPED_TRACE(c.what);
        Configure({{"PERF_LOGGER", "1"}, {"PERF_LOGGER_COLOR", c.colour ? "1" : "0"}});
        // The second column receives no samples and therefore gets no line; its shorter name adds
        // no padding either.
        auto group = PerfLogger::CreateMeasureGroup({"process", "idle"});
        group->SetPeriod(0, c.period);
        for (int64_t sample : c.samples)
            group->AddSample(0, sample);
        // A report closes with an empty line after its last column.
        EXPECT_EQ(Report(), c.line + "\n");
    }
}

TEST_F(PerfLoggerTest, EachReportShowsOnlyWhatCameSinceTheLastOne)
{
    Configure({{"PERF_LOGGER", "1"}, {"PERF_LOGGER_COLOR", "0"}});
    auto audio = PerfLogger::CreateMeasureGroup({"render", "callback"});
    auto other = PerfLogger::CreateMeasureGroup({"longer name"});

    audio->AddSample(0, 4000);
    other->AddSample(0, 9000);
    // Names are padded to the longest name of all groups.
    EXPECT_EQ(Report(), "render     | Avg: 4us, Min: 4us, Max: 4us, N: 1.\n"
                        "longer name| Avg: 9us, Min: 9us, Max: 9us, N: 1.\n\n");

    audio->AddSample(1, 7000);
    // The new name also applies to the sample added just before; the padding still follows "longer
    // name", although that group has nothing to report.
    audio->SetColumnName(1, "cb");
    EXPECT_EQ(Report(), "cb         | Avg: 7us, Min: 7us, Max: 7us, N: 1.\n\n");
    EXPECT_EQ(Report(), "");

    // A column turned relative starts its statistics afresh, and so does one turned back.
    audio->AddSample(0, 1000);
    // Going from absolute to relative drops the first 1000 ns, so the report has N: 1 and 1000 /
    // 2000 = 50%.
    audio->SetPeriod(0, 2000);
    audio->AddSample(0, 1000);
    EXPECT_EQ(Report(), "render     | Avg: 50.0%, Min: 50.0%, Max: 50.0%. >100%: 0, N: 1.\n\n");
    audio->AddSample(0, 1000);
    audio->SetPeriod(0, 0);
    audio->AddSample(0, 3000);
    EXPECT_EQ(Report(), "render     | Avg: 3us, Min: 3us, Max: 3us, N: 1.\n\n");

    // The change of kind itself drops what the column gathered in the other kind, even when no
    // sample follows before the report; a new period of the same kind keeps it.
    audio->AddSample(0, 5000);
    audio->SetPeriod(0, 2000);
    EXPECT_EQ(Report(), "");
    audio->AddSample(0, 1000);
    // The share is worked out when the sample is added: 1000 over the old period of 2000 stays
    // 50%, although the period is 4000 by the time of the report.
    audio->SetPeriod(0, 4000);
    EXPECT_EQ(Report(), "render     | Avg: 50.0%, Min: 50.0%, Max: 50.0%. >100%: 0, N: 1.\n\n");
    audio->AddSample(0, 1000);
    // A negative period counts as a change back to absolute, so the relative sample is dropped.
    audio->SetPeriod(0, -1);
    EXPECT_EQ(Report(), "");
}

TEST_F(PerfLoggerTest, TimersUseTheCalibratedCounter)
{
    Configure({{"PERF_LOGGER", "1"}, {"PERF_LOGGER_COLOR", "0"}});
    auto group = PerfLogger::CreateMeasureGroup({"step"});
    EXPECT_DOUBLE_EQ(group->GetMicrosPerTick(), 1.0 / double(kTicksPerMicro));
    // 3 * 2048 ticks are 3 microseconds.
    EXPECT_EQ(group->TicksToNs(3 * kTicksPerMicro), 3000);

    // 3074 ticks are 1500.98 ns: cut to 1500, exactly the period, so not above it.
    group->SetPeriod(0, 1500);
    group->StartTimer(0);
    gTicks += 3074;
    group->StopTimer(0);
    // Stopping a timer that was not started adds nothing.
    group->StopTimer(0);
    {
        // Stops column 0 when the scope ends, which adds 1536 / 2048 microsecond, or 750 ns, half
        // of the period.
        PerfLogger::ScopedTimer timer{*group, 0};
        group->StartTimer(0);
        gTicks += 1536; // 750 ns
    }
    {
        // Index -1 stops no column, so the timer started below keeps running past the end of this
        // scope.
        PerfLogger::ScopedTimer none{*group, -1};
        group->StartTimer(0);
        gTicks += 99999;
    }
    group->AddSample(0, 1500); // the sample also clears the running timer
    // The timer is already cleared, so the 99999 ticks do not become a fourth sample. The three
    // that count are 100%, 50% and 100%, averaging 83.3%.
    group->StopTimer(0);
    EXPECT_EQ(Report(), "step| Avg: 83.3%, Min: 50.0%, Max: 100.0%. >100%: 0, N: 3.\n\n");

    // Indexes outside the columns are ignored.
    group->StartTimer(5);
    // The group has one column, so index 0 is the one valid index; the calls here lie on both
    // sides of it.
    group->StopTimer(-2);
    group->AddSample(1, 10);
    group->SetPeriod(7, 10);
    EXPECT_EQ(Report(), "");
}

namespace
{
struct HistogramCase
{
    const char* what;
    Settings settings;
    int64_t period;
    std::vector<int64_t> samples;
    // Messages about the settings appear here, on the console, and not in the report.
    std::string printed; // by the logger's creation
    std::string report;
};

const std::string kBlock = "\u2588";

// The outer bars take what falls outside the range and a bar includes its lower edge. In the first
// case bars are 25% wide: 12.5% goes to the first inner bar, 25% and 37.5% to the second, 62.5% to
// the third, and 100%, 112.5% and 125% to the right outer bar, giving heights 1, 2, 1, 0 and 3. In
// the second case the peak of 4 is spread over 2 rows, so a count of 1 fills half a cell.
std::vector<HistogramCase> HistogramCases()
{
    return {
        {"ascii, relative, one row per count",
         {{"PERF_HISTO", "render"}, {"PERF_HISTO_MIN", "0%"}, {"PERF_HISTO_MAX", "100%"}, {"PERF_HISTO_NB_BARS", "4"},
          {"PERF_HISTO_HEIGHT", "3"}, {"PERF_HISTO_CHARSET", "Ascii"}},
         1000,
         {125, 250, 375, 625, 1000, 1250, 1125},
         "",
         "render| Avg: 67.9%, Min: 12.5%, Max: 125.0%. >100%: 2, N: 7.\n"
         "render:\n"
         " 3|                    ||||\n"
         "  |        |||         ||||\n"
         "  |    ||| ||| |||     ||||\n"
         "% |   0   25  50  75 100  |\n"
         "\n"},
        {"fill blocks, absolute, partial bottom cell",
         {{"PERF_HISTO", "wait"}, {"PERF_HISTO_MIN", "1us"}, {"PERF_HISTO_MAX", "5us"}, {"PERF_HISTO_NB_BARS", "2"},
          {"PERF_HISTO_HEIGHT", "2"}},
         0,
         {500, 1000, 2999, 3000, 4999, 5000, 7000, 1500, 2000},
         "",
         "wait| Avg: 3us, Min: 0us, Max: 7us, N: 9.\n"
         "wait:\n"
         "  4|  " + kBlock + "    |\n"
         "   |\u2584 " + kBlock + " " + kBlock + " " + kBlock + "|\n"
         "us | 1 3 5 |\n"
         "\n"},
        {"shaded, default range after the missing-bound error, fewer rows than counts",
         {{"PERF_HISTO", "wait"}, {"PERF_HISTO_NB_BARS", "1"}, {"PERF_HISTO_HEIGHT", "1"},
          {"PERF_HISTO_MAX", "2ms"}, {"PERF_HISTO_CHARSET", "Shaded"}},
         0,
         {100000, 100000, 100000, 100000, 100000, 100000, 100000, 100000, 100000, 100000, 2000000, 2000000, 2000000,
          2000000},
         "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO is not empty.\n",
         "wait| Avg: 642us, Min: 100us, Max: 2000us, N: 14.\n"
         "wait:\n"
         " 10|     " + kBlock + kBlock + kBlock + kBlock + " \u2592\u2592\u2592\u2592|\n"
         "us |     0  1000  |\n"
         "\n"},
        {"peak below the height gives as many rows as the peak",
         {{"PERF_HISTO", "wait"}, {"PERF_HISTO_MIN", "0ns"}, {"PERF_HISTO_MAX", "100ns"}, {"PERF_HISTO_NB_BARS", "1"},
          {"PERF_HISTO_HEIGHT", "10"}, {"PERF_HISTO_CHARSET", "Ascii"}},
         0,
         {10, 20},
         "",
         "wait| Avg: 0us, Min: 0us, Max: 0us, N: 2.\n"
         "wait:\n"
         "  2|  |  |\n"
         "   |  |  |\n"
         "us | 0 0 |\n"
         "\n"},
    };
}
}

TEST_F(PerfLoggerTest, HistogramDrawing)
{
    for (const HistogramCase& c : HistogramCases())
    {
        SCOPED_TRACE(c.what);
        Settings settings = c.settings;
        settings["PERF_LOGGER"] = "1";
        settings["PERF_LOGGER_COLOR"] = "0";
        Configure(settings);
        // Must be in place before the group, whose creation prints the messages about the
        // settings.
        SolvaneTest::CoutCapture console;
        // The histogram belongs to the column whose name equals PERF_HISTO, so the group takes its
        // column name from there.
        auto group = PerfLogger::CreateMeasureGroup({c.settings.at("PERF_HISTO")});
        EXPECT_EQ(console.Text(), c.printed);
        ASSERT_TRUE(group->IsHistogramEnabled());
        group->SetPeriod(0, c.period);
        // Timed through the counter, as the audio thread would.
        for (int64_t sample : c.samples)
        {
            group->StartTimer(0);
            // The division cuts to whole ticks, but 125 ns are exactly 256 ticks, so samples lying
            // on a bar edge stay on it. 2999 ns become 6141 ticks, still short of the edge at
            // 3000.
            gTicks += uint64_t(sample) * kTicksPerMicro / 1000;
            group->StopTimer(0);
        }
        EXPECT_EQ(Report(), c.report);
    }
}

TEST_F(PerfLoggerTest, MeasuringAllocatesNothing)
{
    for (const char* enabled : {"1", "0"})
    {
        SCOPED_TRACE(enabled);
        Configure({{"PERF_LOGGER", enabled}, {"PERF_HISTO", "process"}, {"PERF_HISTO_MIN", "0%"},
                   {"PERF_HISTO_MAX", "150%"}});
        SolvaneTest::CoutCapture console;
        auto group = PerfLogger::CreateMeasureGroup({"process", "slot0", "callback"});
        group->SetPeriod(0, 1000);
        Report();

        // Counts from its construction, so the group and the report above, which may allocate, are
        // left out.
        SolvaneTest::AllocationCounter allocations;
        for (int i = 0; i < 1000; ++i)
        {
            // Alternates between 1000 and 1001: the period changes while the column stays
            // relative, so its samples are kept.
            group->SetPeriod(0, 1000 + i % 2);
            group->StartTimer(1);
            {
                PerfLogger::ScopedTimer timer{*group, 0};
                group->StartTimer(0);
                gTicks += uint64_t(i);
            }
            group->StopTimer(1);
            // Stopping comes before starting here, so the first pass stops a timer that is not
            // running and later passes stop the one left from the pass before.
            group->StopTimer(2);
            group->StartTimer(2);
            group->AddSample(1, group->TicksToNs(group->ReadTicks() % 100000));
        }
        // Read before the next report, since building its text allocates.
        EXPECT_EQ(allocations.Count(), 0u);
        if (std::string(enabled) == "1")
        {
            EXPECT_NE(Report().find("process:\n"), std::string::npos);
        }
    }
}

// The measuring side shares no lock with the report: while a report is stuck writing (holding
// the logger's lock), samples still go in and are reported next time.
TEST_F(PerfLoggerTest, MeasuringNeverWaitsForTheReport)
{
    Configure({{"PERF_LOGGER", "1"}, {"PERF_LOGGER_COLOR", "0"}});
    auto group = PerfLogger::CreateMeasureGroup({"render"});
    PerfLogger* logger = CSingleton<PerfLogger>::GetInstance();
    // Gives the first report something to write; with no sample nothing would reach the buffer and
    // the wait below would not end.
    group->AddSample(0, 1000);

    BlockingBuffer blocking;
    std::ostream stuck(&blocking);
    std::thread reporter([&] { logger->ReportPass(stuck); });
    // From here the reporter is stuck in its first write while it holds the logger's lock.
    blocking.WaitUntilEntered();

    auto measuring = std::async(std::launch::async, [&] {
        for (int i = 0; i < 100; ++i)
        {
            group->SetPeriod(0, 0);
            group->StartTimer(0);
            gTicks += 2048;
            group->StopTimer(0);
        }
    });
    const bool finished = measuring.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Done whether or not the measuring finished; otherwise the join below could hang instead of
    // letting the test fail.
    blocking.Release();
    reporter.join();
    measuring.wait();
    EXPECT_TRUE(finished) << "a sample waited for the report";
    // 100 spans of 2048 ticks are 100 samples of 1 microsecond. The sample from the start is not
    // among them, as the stuck report had taken it.
    EXPECT_EQ(Report(), "render| Avg: 1us, Min: 1us, Max: 1us, N: 100.\n\n");
}

// With the real clock, the report thread prints on its own at every period while samples
// keep coming from another thread.
TEST_F(PerfLoggerTest, ReportThreadPrintsEveryPeriod)
{
    // Sets the variables directly because Configure would also install the fake clock.
    std::list<ScopedEnv> env;
    for (const char* key : kKeys)
        env.emplace_back(key, std::string(std::string(key) == "PERF_LOGGER" ? "1" : ""));
    PerfLogger::TimeSource source = PerfLogger::DefaultTimeSource();
    source.mReportPeriodMs = 50;
    PerfLogger::SetTimeSource(source);

    SolvaneTest::CoutCapture console;
    {
        auto group = PerfLogger::CreateMeasureGroup({"tick"});
        EXPECT_EQ(CSingleton<PerfLogger>::GetInstance()->GetReportPeriodMs(), 50);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < end)
        {
            group->StartTimer(0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            group->StopTimer(0);
        }
    }
    // Read after the group's scope, when the logger has ended and its thread can add nothing more.
    const std::string text = console.Text();
    size_t reports = 0;
    for (size_t at = text.find("tick| Avg: "); at != std::string::npos; at = text.find("tick| Avg: ", at + 1))
        ++reports;
    // 400 ms hold eight periods of 50 ms; the limits leave room for a slow machine and for one or
    // two passes more.
    EXPECT_GE(reports, 3u) << text;
    EXPECT_LE(reports, 10u) << text;
}

namespace
{
struct SettingsCase
{
    const char* what;
    PerfLoggerConf::Histogram given;
    PerfLoggerConf::Histogram kept;
};

// The character set is not a parameter and keeps its default.
PerfLoggerConf::Histogram Histo(int32_t bars, int32_t height, int64_t minNs, int64_t maxNs, float minFraction,
                                float maxFraction)
{
    PerfLoggerConf::Histogram h;
    h.mNbBars = bars;
    h.mHeight = height;
    h.mMinNs = minNs;
    h.mMaxNs = maxNs;
    h.mMinFraction = minFraction;
    h.mMaxFraction = maxFraction;
    return h;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Reversed bounds are swapped. Equal fractions get a width of 1, so 0.5 and 0.5 become 0.5 and
// 1.5, while equal durations are left as they are. Fractions that are not finite fall back to 0
// and 1.
const SettingsCase kSettingsCases[] = {
    {"as given", Histo(10, 4, 0, 1000000, 0.0f, 1.0f), Histo(10, 4, 0, 1000000, 0.0f, 1.0f)},
    {"durations swapped", Histo(10, 4, 5000000, 1000000, 0.0f, 1.0f), Histo(10, 4, 1000000, 5000000, 0.0f, 1.0f)},
    {"equal durations stay", Histo(10, 4, 7, 7, 0.0f, 1.0f), Histo(10, 4, 7, 7, 0.0f, 1.0f)},
    {"fractions swapped", Histo(10, 4, 0, 1, 0.9f, 0.1f), Histo(10, 4, 0, 1, 0.1f, 0.9f)},
    {"equal fractions widen", Histo(10, 4, 0, 1, 0.5f, 0.5f), Histo(10, 4, 0, 1, 0.5f, 1.5f)},
    {"no bars, no rows", Histo(0, 0, 0, 1, 0.0f, 1.0f), Histo(1, 1, 0, 1, 0.0f, 1.0f)},
    {"negative sizes", Histo(-4, -9, 0, 1, 0.0f, 1.0f), Histo(1, 1, 0, 1, 0.0f, 1.0f)},
    {"more bars than counters", Histo(21, 1000, 0, 1, 0.0f, 1.0f), Histo(20, 100, 0, 1, 0.0f, 1.0f)},
    {"fractions that are no numbers", Histo(10, 4, 0, 1, kNaN, kInf), Histo(10, 4, 0, 1, 0.0f, 1.0f)},
};
}

// Whatever the settings, the histogram stays inside its counters and never divides by zero.
TEST_F(PerfLoggerTest, HistogramSettingsAreMadeDrawable)
{
    Configure({{"PERF_LOGGER", "1"}, {"PERF_LOGGER_COLOR", "0"}});
    for (const SettingsCase& c : kSettingsCases)
    {
        SCOPED_TRACE(c.what);
        auto group = PerfLogger::CreateMeasureGroup({"abs", "rel"});
        group->SetPeriod(1, 1000);
        // The group has two columns, so index 7 is ignored and no histogram is switched on.
        group->EnableHistogram(7, c.given);
        EXPECT_FALSE(group->IsHistogramEnabled());
        for (int column : {0, 1})
        {
            // The second round moves the histogram of the same group from the absolute to the
            // relative column, so both ways of placing a sample meet the same settings.
            group->EnableHistogram(column, c.given);
            const PerfLoggerConf::Histogram& kept = group->GetHistogramSettings();
            EXPECT_EQ(kept.mNbBars, c.kept.mNbBars);
            EXPECT_EQ(kept.mHeight, c.kept.mHeight);
            EXPECT_EQ(kept.mMinNs, c.kept.mMinNs);
            EXPECT_EQ(kept.mMaxNs, c.kept.mMaxNs);
            EXPECT_FLOAT_EQ(kept.mMinFraction, c.kept.mMinFraction);
            EXPECT_FLOAT_EQ(kept.mMaxFraction, c.kept.mMaxFraction);

            // Includes a negative value, both sides of the equal bounds at 7 and the largest
            // int64, where a careless bar index would overflow or leave the counters.
            for (int64_t sample : {int64_t(-5), int64_t(0), int64_t(1), int64_t(6), int64_t(7), int64_t(499),
                                   int64_t(1000), int64_t(4000000), std::numeric_limits<int64_t>::max()})
                group->AddSample(column, sample);
            const std::string report = Report();
            const std::string name = column == 0 ? "abs" : "rel";
            ASSERT_NE(report.find(name + ":\n"), std::string::npos) << report;
            // Rows of the histogram: at most the height, and at least one.
            const size_t first = report.find(name + ":\n") + name.size() + 2;
            // The axis line starts with the unit, which depends on the kind of column: us for
            // absolute, % for relative.
            const size_t axis = report.find(column == 0 ? "us |" : "% |", first);
            ASSERT_NE(axis, std::string::npos) << report;
            // Counts line ends between the title and the axis line, one for each row drawn.
            const auto rows = std::count(report.begin() + long(first), report.begin() + long(axis), '\n');
            EXPECT_GE(rows, 1);
            EXPECT_LE(rows, c.kept.mHeight);
        }
    }
}
