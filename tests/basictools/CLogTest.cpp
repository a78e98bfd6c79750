/*
 * Drives the logger singleton through its public calls and compares what reaches the listener, the
 * captured std::cout, the standard error and the log files. Most tests write a small configuration
 * into a temporary home, load it with InitLog, log a few lines and then look at the result. The
 * logger is shared by the whole process, so the fixture destroys it before and after each test.
 * Tests that read a log file back as a whole destroy the logger first, so that its output is
 * complete. The last test needs no logger instance and checks the text helpers alone.
 */
#include "basictools/CLog.h"
#include "basictools/CLogTraceScope.h"
#include "common/CoutCapture.h"
#include "common/FileBytes.h"
#include "common/LogCollector.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "platform/ThreadId.h"

#include <atomic>
#include <iostream>
#include <chrono>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using SolvaneTest::ReadBytes;
using SolvaneTest::WriteBytes;
using SolvaneTest::ScopedEnv;
using ::testing::MatchesRegex;

// A line end at the very end of the text adds no empty entry, so the counts in the tests are
// counts of written lines. A last line without a line end is still returned.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

using Collector = SolvaneTest::LogCollector;

// A fresh logger per test, with the desktop inside a temporary home and std::cout captured.
class LogTest : public ::testing::Test
{
protected:
    // An instance left over from another test would bring its thresholds, listener and open file
    // along.
    void SetUp() override { CLog::DestroyInstance(); }
    void TearDown() override { CLog::DestroyInstance(); }

    // Tests that load a second configuration pass another name, so both files exist side by side.
    std::filesystem::path WriteConf(const std::string& text, const std::string& name = "log.conf")
    {
        const auto path = mTemp / name;
        WriteBytes(path, text);
        return path;
    }

    // Takes the existing logger if there is one, so a second call within a test reconfigures it;
    // call DestroyInstance first to get a fresh one.
    CLog* Configure(const std::string& text)
    {
        CLog* log = CLog::GetInstance();
        log->InitLog(WriteConf(text).string(), "");
        return log;
    }

    // Has to be declared before mHome, whose initialiser reads its path. The members also outlive
    // TearDown, so the logger is gone before std::cout loses its capture buffer.
    SolvaneTest::TempDir mTemp;
    ScopedEnv mHome{"HOME", mTemp.Path().string()};
    ScopedEnv mConfig{"XDG_CONFIG_HOME", std::nullopt};
    SolvaneTest::CoutCapture mCout;
};

// Counts how often it is written into a stream: proves that disabled messages build no text.
struct CountedPiece
{
    // A pointer, so copies made on the way to the stream still raise the test's own counter.
    int* count;
};
std::ostream& operator<<(std::ostream& out, const CountedPiece& piece)
{
    ++*piece.count;
    return out << "piece";
}
}

// With no InitLog call, even the highest level is off and the pieces of a message are never
// streamed. Write is tried separately because it takes a finished text and doesn't go through Log.
TEST_F(LogTest, SilentWithoutConfiguration)
{
    CLog* log = CLog::GetInstance();
    Collector listener;
    log->SetListener(&listener);
    int built = 0;
    for (int level = CLog::kDebug; level <= CLog::kAssert; ++level)
    {
        EXPECT_FALSE(log->IsEnabled("gui", level));
        log->Log("gui", level, "never ", CountedPiece{&built});
    }
    log->Write("gui", CLog::kError, "direct write");
    log->RemoveListener(&listener);
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(listener.Lines().empty());
    EXPECT_EQ(mCout.Text(), "");
}

// A channel without its own line lets warnings and above through: "other" fails at notice and
// passes at warning. Channel names are case-sensitive, so "Gui" doesn't get the debug threshold of
// "gui" and its info line is off.
TEST_F(LogTest, ThresholdsPerChannel)
{
    CLog* log = Configure("LogInRelease 1\ngui debug\nmidi error\n");
    struct Case
    {
        const char* channel;
        int level;
        bool enabled;
    };
    const Case cases[] = {
        {"gui", CLog::kDebug, true},     {"gui", CLog::kAssert, true},   {"midi", CLog::kWarning, false},
        {"midi", CLog::kError, true},    {"other", CLog::kNotice, false}, {"other", CLog::kWarning, true},
        {"other", CLog::kAssert, true},  {"Gui", CLog::kInfo, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(log->IsEnabled(c.channel, c.level), c.enabled) << c.channel << " " << c.level;

    int built = 0;
    // An info message on a channel set to error must not be streamed at all; the error message
    // after it is streamed exactly once, although it may have several destinations.
    log->Log("midi", CLog::kInfo, CountedPiece{&built});
    EXPECT_EQ(built, 0);
    log->Log("midi", CLog::kError, CountedPiece{&built});
    EXPECT_EQ(built, 1);
}

TEST_F(LogTest, LineFormat)
{
    CLog* log = Configure("LogInRelease 1\ngui debug\n");
    Collector listener;
    log->SetListener(&listener);
    // Pieces are joined without separators, so the blanks come from the pieces themselves: the
    // result is "hello 42 1.5 end".
    log->Log("gui", CLog::kNotice, "hello ", 42, ' ', 1.5, std::string(" end"));
    log->Log("averyveryverylongchannel", CLog::kError, "x");
    log->RemoveListener(&listener);

    const std::vector<std::string> lines = listener.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // "[LOG] " ms(6) " | " tid(5) " | " channel(15) " | " level(6) " | " message "\n"
    const std::string& line = lines[0];
    ASSERT_EQ(line.rfind("[LOG] ", 0), 0u) << line;
    // The prefix "[LOG] " is six characters long, so the millisecond field starts at index 6 and
    // ends at the next blank.
    const std::size_t msEnd = line.find(' ', 6);
    const std::string ms = line.substr(6, msEnd - 6);
    ASSERT_FALSE(ms.empty());
    EXPECT_EQ(ms.find_first_not_of("0123456789"), std::string::npos) << line;
    const std::string tid = std::to_string(Platform::CurrentThreadId());
    // Widens a short text with blanks and leaves a longer one whole, like the logger's columns.
    // The time can't be predicted, so the digits are taken from the line itself and the rest of
    // the expected line is built around them.
    const auto pad = [](const std::string& text, std::size_t width) {
        return text + std::string(text.size() < width ? width - text.size() : 0, ' ');
    };
    EXPECT_EQ(line, "[LOG] " + pad(ms, 6) + " | " + pad(tid, 5) + " | gui             | notice | hello 42 1.5 end\n");
    // A long channel word is written whole and shifts the rest of the line.
    EXPECT_NE(lines[1].find(" | averyveryverylongchannel | error  | x\n"), std::string::npos) << lines[1];
}

TEST_F(LogTest, ConsoleColoursByLevel)
{
    CLog* log = Configure("LogInRelease 1\ngui debug\n");
    struct Case
    {
        int level;
        const char* prefix;
    };
    // Only warning and error have a colour of their own; assert, though higher, is written without
    // one.
    const Case cases[] = {{CLog::kNotice, ""}, {CLog::kWarning, "\033[1;33m"}, {CLog::kError, "\033[1;31m"},
                          {CLog::kAssert, ""}};
    for (const Case& c : cases)
    {
        mCout.Clear();
        log->Log("gui", c.level, "coloured");
        const std::string text = mCout.Text();
        const std::string line = text.substr(std::string(c.prefix).size());
        EXPECT_EQ(text.rfind(std::string(c.prefix) + "[LOG] ", 0), 0u) << c.level << ": " << text;
        // The five characters are the line end and the four of the reset sequence. The reset
        // therefore follows the line end, and it is written for uncoloured levels too.
        EXPECT_EQ(line.size() >= 5 ? line.substr(line.size() - 5) : "", "\n\033[0m") << c.level;
    }
}

// A configuration that asks for the console announces "InitLog" on the debugger output (the
// standard error here), once per logger: loading it again does not, a file-only one never does,
// and a new logger after the last one went announces again.
TEST_F(LogTest, TheConsoleIsAnnouncedOncePerLogger)
{
    std::ostringstream err;
    // std::cerr is global, so the old buffer is kept and put back at the end; otherwise it would
    // point into a local stream that no longer exists.
    std::streambuf* const savedErr = std::cerr.rdbuf(err.rdbuf());
    struct Step
    {
        const char* conf;
        bool freshLogger;
        const char* announced;
    };
    const Step steps[] = {
        {"gui debug\n", false, ""},
        {"LogInRelease 1\n", false, "InitLog\n"},
        {"LogInRelease 1\ngui debug\n", false, ""},
        {"LogInRelease 0\n", false, ""},
        {"LogInRelease 1\n", true, "InitLog\n"},
    };
    for (const Step& step : steps)
    {
        // Without this the step reconfigures the logger of the step before, which is how the third
        // step shows that a repeated load stays quiet.
        if (step.freshLogger)
            CLog::DestroyInstance();
        err.str("");
        Configure(step.conf);
        EXPECT_EQ(err.str(), step.announced) << step.conf;
    }
    std::cerr.rdbuf(savedErr);
}

TEST_F(LogTest, BareFileNameGoesToDesktopAndWinsOverConsole)
{
    // With this folder present a bare name lands inside it. ExtendedFileNameCarriesStartTime
    // leaves it out, and there the file lands in the home folder itself.
    std::filesystem::create_directories(mTemp / "Desktop");
    CLog* log = Configure("OutputFile mylog.txt\nExtendedFilename 0\nLogInRelease 1\ngui info\n");
    // The keys are echoed before the output moves to the file, so they are still seen on the
    // console. Channel lines such as "gui info" are not echoed.
    EXPECT_EQ(mCout.Text(), "## OutputFile : mylog.txt\n## ExtendedFilename : 0\n## LogInRelease : 1\n");
    mCout.Clear();
    log->Log("gui", CLog::kInfo, "to the file");
    log->Log("gui", CLog::kDebug, "filtered");
    CLog::DestroyInstance();

    EXPECT_EQ(mCout.Text(), "");
    const auto path = mTemp / "Desktop" / "mylog.txt";
    const std::vector<std::string> lines = Lines(ReadBytes(path));
    // The header and the info line; the debug message lies below the channel's threshold.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "#### Stdout redirected to file " + path.string());
    EXPECT_NE(lines[1].find(" | gui             | info   | to the file"), std::string::npos) << lines[1];
}

// The log file is appended to: what the name points at keeps its bytes, and a second session
// (the next first plug-in instance, or a reconfiguration) adds to the first one's lines.
TEST_F(LogTest, TheLogFileIsAppendedToNeverTruncated)
{
    const auto path = mTemp / "kept.txt";
    WriteBytes(path, "bytes that were there\n");
    const std::string text = "OutputFile " + path.string() + "\nExtendedFilename 0\ngui info\n";
    for (const char* line : {"first session", "second session"})
    {
        CLog* log = Configure(text);
        log->Log("gui", CLog::kInfo, line);
        CLog::DestroyInstance();
    }
    const std::vector<std::string> lines = Lines(ReadBytes(path));
    // One old line plus two for each session, its header and its message: 1 + 2 * 2 = 5.
    ASSERT_EQ(lines.size(), 5u) << ReadBytes(path);
    EXPECT_EQ(lines[0], "bytes that were there");
    EXPECT_EQ(lines[1], "#### Stdout redirected to file " + path.string());
    EXPECT_NE(lines[2].find("| info   | first session"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "#### Stdout redirected to file " + path.string());
    EXPECT_NE(lines[4].find("| info   | second session"), std::string::npos) << lines[4];
}

TEST_F(LogTest, ExtendedFileNameCarriesStartTime)
{
    std::tm t{};
    // The tm fields count years from 1900 and months from 0, so 121 and 11 stand for December
    // 2021.
    t.tm_year = 2021 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 7;
    t.tm_wday = 2;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    // A one-digit day is filled up to two places with an underscore, hence two underscores before
    // the 7; day 17 below has just one. The time is added after the extension and the folder is
    // left untouched.
    EXPECT_EQ(CLog::ExtendedFileName("log.txt", t), "log.txt_2021_Dec__7_14-05-09");
    t.tm_mday = 17;
    t.tm_hour = 4;
    EXPECT_EQ(CLog::ExtendedFileName("/a/log.txt", t), "/a/log.txt_2021_Dec_17_04-05-09");

    // Default ExtendedFilename: the desktop file gets the logger's start date.
    CLog* log = Configure("OutputFile mylog.txt\n");
    log->Log("x", CLog::kError, "e");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mTemp.Path()))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 2u); // log.conf and the log file
    const std::string logName = names[0] == "log.conf" ? names[1] : names[0];
    // The real start time is unknown here, so the shape is matched. The day's first place may be
    // an underscore or a digit, as in the fixed examples above.
    EXPECT_THAT(logName, MatchesRegex("mylog\\.txt_[0-9]{4}_[A-Z][a-z]{2}_[_0-9][0-9]_[0-9]{2}-[0-9]{2}-[0-9]{2}"));
}

// While a file is open std::cout writes into that file's buffer. The logger has to move it on
// before the buffer goes away, or the next print would use a destroyed object.
TEST_F(LogTest, StdoutNeverKeepsAClosedFileBuffer)
{
    CLog* log = Configure("OutputFile " + (mTemp / "one.txt").string() + "\nExtendedFilename 0\n");
    std::cout << "into one" << std::flush;
    EXPECT_NE(std::cout.rdbuf(), mCout.Buffer());

    // Reconfiguring closes the first file: std::cout follows the second one.
    log->InitLog(WriteConf("OutputFile " + (mTemp / "two.txt").string() + "\nExtendedFilename 0\n", "b.conf").string(), "");
    std::cout << "into two" << std::flush;
    CLog::DestroyInstance();
    // Reading "two.txt" is not enough to show the way back: the buffer found before the first
    // redirection has to be in place again, not that of "one.txt".
    EXPECT_EQ(std::cout.rdbuf(), mCout.Buffer());
    std::cout << "after";

    EXPECT_NE(ReadBytes(mTemp / "one.txt").find("into one"), std::string::npos);
    EXPECT_EQ(ReadBytes(mTemp / "one.txt").find("into two"), std::string::npos);
    EXPECT_NE(ReadBytes(mTemp / "two.txt").find("into two"), std::string::npos);
    EXPECT_NE(mCout.Text().find("after"), std::string::npos);
}

// An empty path and a path that leads nowhere give different messages, and after both the logger
// stays off, even for asserts.
TEST_F(LogTest, InitLogReportsMissingConfiguration)
{
    CLog* log = CLog::GetInstance();
    log->InitLog("", "");
    EXPECT_EQ(mCout.Text(), "#### Log conf file empty.\n");
    mCout.Clear();
    const std::string missing = (mTemp / "absent.conf").string();
    log->InitLog(missing, "");
    EXPECT_EQ(mCout.Text(), "Conf file " + missing + " not found.\n");
    EXPECT_FALSE(log->IsEnabled("gui", CLog::kAssert));

    // An override output file still opens, and then warnings pass.
    log->InitLog(missing, (mTemp / "override.txt").string());
    EXPECT_TRUE(log->IsEnabled("gui", CLog::kWarning));
    CLog::DestroyInstance();
    // The override name gets the start time added as well, because ExtendedFilename is on by
    // default, so the file is searched for by its prefix.
    int overrides = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mTemp.Path()))
        overrides += entry.path().filename().string().rfind("override.txt_", 0) == 0 ? 1 : 0;
    EXPECT_EQ(overrides, 1);
}

// The bad file has to be read completely before any setting is replaced. If the old settings were
// cleared first, the failed load would leave "gui" without its debug threshold.
TEST_F(LogTest, BadDebugAllFlagKeepsPreviousConfiguration)
{
    CLog* log = Configure("LogInRelease 1\ngui debug\n");
    const std::string bad = WriteConf("DebugAllFlag yes\n", "bad.conf").string();
    try
    {
        log->InitLog(bad, "");
        FAIL() << "no error";
    }
    catch (const std::invalid_argument& e)
    {
        // The standard leaves the text of a std::stoi error to each library, so this pins the
        // exact words that InitLog must raise.
        EXPECT_STREQ(e.what(), "invalid stoi argument");
    }
    EXPECT_TRUE(log->IsEnabled("gui", CLog::kDebug));
}

TEST_F(LogTest, ConcurrentLinesStayWhole)
{
    const auto path = mTemp / "threads.txt";
    CLog* log = Configure("OutputFile " + path.string() + "\nExtendedFilename 0\nworker debug\n");
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([log, t] {
            for (int i = 0; i < kLines; ++i)
                log->Log("worker", CLog::kDebug, "thread ", t, " line ", i, " with a tail to widen the window");
        });
    }
    // The threads hold a plain pointer to the logger, so all of them must have ended before it is
    // destroyed.
    for (auto& th : threads)
        th.join();
    CLog::DestroyInstance();

    const std::vector<std::string> lines = Lines(ReadBytes(path));
    // The header plus 4 * 200 messages makes 801 lines; a lost or split line changes the count.
    ASSERT_EQ(lines.size(), 1u + kThreads * kLines);
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        // The pattern has to match the whole line, so text from another thread inside it fails
        // even when the number of lines is right. The loop starts at 1 to skip the header.
        ASSERT_THAT(lines[i], MatchesRegex("\\[LOG\\] [0-9]+ *\\| [0-9]+ *\\| worker +\\| debug  \\| "
                                           "thread [0-9] line [0-9]+ with a tail to widen the window"));
    }
}

TEST_F(LogTest, RemovingListenerWaitsForLineInDelivery)
{
    CLog* log = Configure("LogInRelease 1\n");
    struct SlowListener : CLog::Output
    {
        // Both flags are written by the writer thread and read by the test thread, so they have to
        // be atomic.
        std::atomic<bool> entered{false};
        std::atomic<bool> finished{false};
        void Append(const std::string&) override
        {
            entered = true;
            // Keeps the delivery running long enough for RemoveListener to be called in the middle
            // of it.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            finished = true;
        }
    };
    SlowListener slow;
    log->SetListener(&slow);
    std::thread writer([log] { log->Log("gui", CLog::kError, "slow"); });
    // Without this wait the listener could be removed before the line reaches it, and the test
    // would not meet the case it is about.
    while (!slow.entered)
        std::this_thread::yield();
    log->RemoveListener(&slow);
    // True only if RemoveListener blocked until Append was done. Callers rely on this to destroy a
    // listener as soon as the call returns, as with the local objects here.
    EXPECT_TRUE(slow.finished);
    writer.join();

    // Removing someone else's listener leaves the current one in place.
    Collector current;
    log->SetListener(&current);
    log->RemoveListener(&slow);
    log->Log("gui", CLog::kError, "still heard");
    log->RemoveListener(&current);
    EXPECT_EQ(current.Lines().size(), 1u);
}

TEST_F(LogTest, HelpersUseTheirLevelAndChannel)
{
    CLog* log = Configure("LogInRelease 1\ngui debug\ninternal debug\n");
    Collector listener;
    log->SetListener(&listener);
    // The string holds all 11 characters, including the zero byte; the channel is cut at that byte
    // and comes out as "gui".
    log->LogWarning(std::string("gui\0ignored", 11), "warned");
    log->LogString("gui", "failed");
    // Has to stay directly above the failing assertion, whose line number it predicts. The
    // assertion that holds must add no line.
    const int assertLine = __LINE__ + 1;
    VELMORA_ASSERT(1 + 1 == 3);
    VELMORA_ASSERT(1 + 1 == 2);
    int width = 7;
    VELMORA_LOG("gui", CLog::kInfo, "bad size", VELMORA_LOG_VALUE(width));
    {
        // The inner block ends the scope object, and so writes its "Out" line, while the listener
        // is still set.
        VELMORA_TRACE_SCOPE("gui");
    }
    log->RemoveListener(&listener);

    const std::vector<std::string> lines = listener.Lines();
    // Warning, error, failed assertion, message with value, "In" and "Out". A message with a line
    // break inside still reaches the listener as one entry, which is why entries 2 and 3 contain
    // "\n".
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[0].find(" | gui             | warning | warned\n"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" | gui             | error  | failed\n"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(" | internal        | error  | assert fail  => 1 + 1 == 3\nat file : CLogTest.cpp +" +
                            std::to_string(assertLine) + "\n"),
              std::string::npos)
        << lines[2];
    EXPECT_NE(lines[3].find("| CLogTest.cpp:"), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find(" [ LogTest_HelpersUseTheirLevelAndChannel_Test::TestBody ] bad size\n[LOG] ## width = 7\n"),
              std::string::npos)
        << lines[3];
    EXPECT_NE(lines[4].find("| In : CLogTest.cpp:"), std::string::npos) << lines[4];
    EXPECT_NE(lines[5].find("| Out : CLogTest.cpp:"), std::string::npos) << lines[5];
}

TEST(LogFunctionNames, QualifiedNameFromSignature)
{
    // The name can't be found by cutting at the first blank or bracket. A return type may hold
    // blanks and commas inside its angle brackets, constructors and main differ in what stands
    // before the name, and in "operator()" the first pair of brackets belongs to the name.
    const std::pair<const char*, const char*> cases[] = {
        {"void Velmora::Resources::FindFile(const string&, std::string&, bool)", "Velmora::Resources::FindFile"},
        {"Velmora::Resources::Resources()", "Velmora::Resources::Resources"},
        {"const char* Velmora::CException::what() const", "Velmora::CException::what"},
        {"std::map<int, std::pair<int, int> > A::B<int>::Get(int) [with T = int]", "A::B<int>::Get"},
        {"bool A::operator()(int) const", "A::operator()"},
        {"A& A::operator<<(int)", "A::operator<<"},
        {"int main()", "main"},
    };
    for (const auto& [pretty, expected] : cases)
        EXPECT_EQ(CLog::QualifiedFunctionName(pretty), expected) << pretty;
    EXPECT_EQ(CLog::SourcePosition("/src/a/b.cpp", 12, "void N::f()"), "b.cpp:12 [ N::f ] ");
}
