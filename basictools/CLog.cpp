/*
 * Formats log lines and sends them to the log file or, without one, to the console, then to one
 * listener. A message given to Log passes IsEnabled, which compares its level with the channel's
 * threshold, and then Write, which formats and outputs it. InitLog and OpenOutputFile change the
 * target, and std::cout is redirected into the log file while that is open. mLock guards the
 * configuration and mWriteMutex the output; code that needs both takes mLock first. mActive
 * mirrors whether there is a target, so a silent logger costs one atomic read.
 */
#include "basictools/CLog.h"

#include "basictools/pathutils.h"
#include "platform/ThreadId.h"

#include <chrono>
#include <cstdio>
#include <iomanip>
#include <iostream>

namespace
{
// Indexed by level, so the order must match kDebug = 0 to kAssert = 6 in the header.
constexpr const char* kLevelNames[] = {"debug", "info", "notice", "warning", "error", "except", "assert"};
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerMillisecond = 10'000;

std::int64_t NowTicks()
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string_view BaseName(std::string_view path)
{
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The channel word as a C string would carry it: up to the first NUL.
std::string_view UpToNul(const std::string& text)
{
    return std::string_view(text.c_str());
}
}

CLog::CLog() : mStartTicks(NowTicks())
{
    std::cout.clear();
}

CLog::~CLog()
{
    std::lock_guard<std::mutex> lock(mLock);
    std::lock_guard<std::recursive_mutex> writeLock(mWriteMutex);
    // The file's buffer dies with this object, so std::cout gets its former buffer back before the
    // file closes.
    RestoreStdout();
    if (mConf.mFile.is_open())
        mConf.mFile.close();
}

std::string CLog::LevelName(int level)
{
    if (level >= 0 && level < static_cast<int>(std::size(kLevelNames)))
        return kLevelNames[level];
    return std::to_string(level);
}

bool CLog::IsEnabled(std::string_view channel, int level)
{
    // Unconfigured (the usual case, and always in the engine's copy): no lock, no lookup.
    if (!mActive.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> lock(mLock);
    if (!mConf.mLogInRelease && !mConf.mFileOpen)
        return false;
    if (const auto it = mConf.mChannels.find(channel); it != mConf.mChannels.end())
        return it->second <= level;
    // A channel the configuration does not name enters the table at the warning threshold, so
    // later calls find it and answer as this one does.
    mConf.mChannels.emplace(std::string(channel), kWarning);
    return level >= kWarning;
}

void CLog::LogWarning(const std::string& channel, const std::string& message)
{
    Log(UpToNul(channel), kWarning, message);
}

void CLog::LogString(const std::string& channel, const std::string& message)
{
    Log(UpToNul(channel), kError, message);
}

void CLog::LogAssertFailure(std::string_view channel, const char* expression, const char* file, int line,
                            std::string_view message)
{
    Log(channel, kError, "assert fail  => ", expression ? expression : "", "\nat file : ",
        BaseName(file ? file : ""), " +", line, "\n", message);
}

void CLog::Write(std::string_view channel, int level, const std::ostringstream& message)
{
    Write(channel, level, message.view());
}

void CLog::Write(std::string_view channel, int level, std::string_view message)
{
    if (!mActive.load(std::memory_order_acquire))
        return;
    // Formatted before the lock is taken, so other threads wait only for the output itself.
    const std::string line = FormatLine(channel, level, message);

    std::lock_guard<std::recursive_mutex> lock(mWriteMutex);
    if (mConf.mFileOpen)
    {
        mConf.mFile << line;
        mConf.mFile.flush();
    }
    else if (mConf.mLogInRelease)
    {
        // Colour goes to the console only: the file and the listener get the plain line. Levels
        // other than warning and error keep the default colour.
        if (level == kWarning)
            std::cout << "\033[1;33m";
        else if (level == kError)
            std::cout << "\033[1;31m";
        std::cout << line;
        std::cout << "\033[0m";
        std::cout.flush();
    }
    else
    {
        // The target went away between the first check and the lock; the listener gets nothing
        // either.
        return;
    }
    if (mListener)
        mListener->Append(line);
}

std::string CLog::FormatLine(std::string_view channel, int level, std::string_view message) const
{
    const auto elapsedMs = static_cast<std::int32_t>((NowTicks() - mStartTicks) / kTicksPerMillisecond);
    std::ostringstream line;
    // setw sets a least width for the next piece only and cuts nothing: 42 is padded to six
    // places, while "warning", with seven letters, overruns its column of six.
    line << std::left << "[LOG] " << std::setw(6) << elapsedMs << " | " << std::setw(5)
         << Platform::CurrentThreadId() << " | " << std::setw(15) << channel << " | " << std::setw(6)
         << LevelName(level) << " | " << message << '\n';
    return line.str();
}

void CLog::InitLog(const std::string& confPath, const std::string& outputFileOverride)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (confPath.empty())
    {
        std::cout << "#### Log conf file empty." << std::endl;
    }
    else
    {
        std::cout << std::left;
        std::ifstream probe(confPath);
        if (!probe)
        {
            std::cout << "Conf file " << confPath << " not found." << std::endl;
        }
        else
        {
            probe.close();
            LogConf conf = ReadLogConf(confPath); // a bad file throws here and changes nothing
            std::lock_guard<std::recursive_mutex> writeLock(mWriteMutex);
            // The old file is about to close: std::cout must not keep its buffer.
            RestoreStdout();
            mConf = std::move(conf);
            mOpenFileName.clear();
            UpdateActive();
            AttachConsole();
        }
    }

    // Reached without a readable conf file too, so an override still takes effect. It stays in
    // mConf until another configuration or override replaces it. With no name at all,
    // OpenOutputFileLocked closes the file that is open.
    std::lock_guard<std::recursive_mutex> writeLock(mWriteMutex);
    if (!outputFileOverride.empty())
        mConf.mOutputFile = outputFileOverride;
    OpenOutputFileLocked(mConf.mOutputFile, mConf.mExtendedFilename);
    UpdateActive();
}

void CLog::AttachConsole()
{
    if (!mConf.mLogInRelease || mConsoleOwned)
        return;
    // The standard output is the console here: it is there already, so attaching always
    // succeeds. The debugger output of this platform is the standard error.
    std::cerr << "InitLog" << std::endl;
    mConsoleOwned = true;
}

void CLog::OpenOutputFile(const std::string& name, bool extended)
{
    std::lock_guard<std::mutex> lock(mLock);
    std::lock_guard<std::recursive_mutex> writeLock(mWriteMutex);
    OpenOutputFileLocked(name, extended);
    UpdateActive();
}

// Both mutexes must be held, and the caller runs UpdateActive afterwards. A bare "run.log" goes
// into the desktop folder, a name with a separator is used as given, and an empty name just closes
// the current file.
void CLog::OpenOutputFileLocked(const std::string& name, bool extended)
{
    std::string path = name;
    if (!path.empty())
    {
        if (path.find_first_of("/\\") == std::string::npos)
        {
            std::string desktop;
            pathutils::GetKnownFolderPath(pathutils::KnownFolderId::Desktop, desktop);
            path = desktop + "/" + path;
        }
        if (extended)
        {
            // The start time, not the current one, so that a repeated request gives the same name
            // and meets the test for the open file below.
            const std::time_t seconds = static_cast<std::time_t>(mStartTicks / kTicksPerSecond);
            std::tm local{};
            localtime_r(&seconds, &local);
            path = ExtendedFileName(path, local);
        }
    }

    // The file that is already open stays as it is, without a second redirection line.
    if (mConf.mFileOpen && path == mOpenFileName)
        return;

    // Must precede the next redirection, or mSavedStdout would be overwritten with the log file's
    // own buffer.
    RestoreStdout();
    if (mConf.mFile.is_open())
        mConf.mFile.close();
    mConf.mFileOpen = false;
    mOpenFileName.clear();
    if (path.empty())
        return;

    // Appended to, never truncated: whatever the name points at keeps what it held, and a log
    // of an earlier session stays readable.
    mConf.mFile.clear();
    mConf.mFile.open(path, std::ios::out | std::ios::app);
    if (!mConf.mFile.is_open())
    {
        // After a failed open the logger has no file: std::cout is already restored, and Write
        // falls back to the console if mLogInRelease is set.
        mConf.mFile.clear();
        return;
    }
    mConf.mFileOpen = true;
    mOpenFileName = path;
    mSavedStdout = std::cout.rdbuf(mConf.mFile.rdbuf());
    std::cout << "#### Stdout redirected to file " << path << std::endl;
}

void CLog::RestoreStdout()
{
    if (!mSavedStdout)
        return;
    // Only undo our own redirection; someone may have taken std::cout over since.
    if (std::cout.rdbuf() == mConf.mFile.rdbuf())
        std::cout.rdbuf(mSavedStdout);
    mSavedStdout = nullptr;
}

void CLog::UpdateActive()
{
    // Has to run after a change of either flag, since IsEnabled and Write look at mActive first
    // and stop when it is false.
    mActive.store(mConf.mLogInRelease || mConf.mFileOpen, std::memory_order_release);
}

void CLog::SetListener(Output* listener)
{
    std::lock_guard<std::recursive_mutex> lock(mWriteMutex);
    mListener = listener;
}

void CLog::RemoveListener(Output* listener)
{
    std::lock_guard<std::recursive_mutex> lock(mWriteMutex);
    if (mListener == listener)
        mListener = nullptr;
}

std::string CLog::ExtendedFileName(const std::string& name, const std::tm& localTime)
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The classic ctime text, e.g. "Tue Dec  7 14:05:09 2021".
    char text[64];
    // %3d pads the day to three places, hence the double blank before a one-digit day. The
    // remainders keep the table index in range: a tm_wday of -1 gives (-1 + 7) % 7 = 6, "Sat".
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[(localTime.tm_wday % 7 + 7) % 7],
                  kMonths[(localTime.tm_mon % 12 + 12) % 12], localTime.tm_mday, localTime.tm_hour,
                  localTime.tm_min, localTime.tm_sec, localTime.tm_year + 1900);
    std::string stamp = text;
    for (char& c : stamp)
    {
        if (c == ' ')
            c = '_';
        else if (c == ':')
            c = '-';
    }
    // "Tue_Dec__7_14-05-09_2021" -> "_2021" + "_Dec__7_14-05-09"
    const std::string year = stamp.substr(stamp.rfind('_') + 1);
    // Five characters are the separator and a four-digit year; the next step drops the weekday, up
    // to the first underscore.
    const std::string head = stamp.substr(0, stamp.size() - 5);
    const std::string rest = head.substr(head.find('_'));
    return name + "_" + year + rest;
}

std::string CLog::SourcePosition(const char* file, int line, const char* prettyFunction)
{
    std::string text(BaseName(file ? file : ""));
    text += ':';
    text += std::to_string(line);
    text += " [ ";
    text += QualifiedFunctionName(prettyFunction ? prettyFunction : "");
    text += " ] ";
    return text;
}

// Cuts the parameter list off the end and the return type off the front: "std::map<int, int>
// ns::Pool::Get(int)" becomes "ns::Pool::Get". A signature without a return type, as of a
// constructor, keeps its start.
std::string CLog::QualifiedFunctionName(std::string_view pretty)
{
    if (const std::size_t with = pretty.find(" [with "); with != std::string_view::npos)
        pretty = pretty.substr(0, with);

    // The parameter list starts at the first "(" outside template arguments; an operator's
    // own symbol is skipped.
    std::size_t paren = std::string_view::npos;
    std::size_t operatorAt = std::string_view::npos;
    int depth = 0;
    for (std::size_t i = 0; i < pretty.size(); ++i)
    {
        const char c = pretty[i];
        if (depth == 0 && pretty.compare(i, 8, "operator") == 0)
        {
            operatorAt = i;
            i += 8;
            // The call operator's own "()" would otherwise pass for the parameter list.
            if (pretty.compare(i, 2, "()") == 0)
                i += 2;
            while (i < pretty.size() && pretty[i] != '(')
                ++i;
            paren = i;
            break;
        }
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (c == '(' && depth == 0)
        {
            paren = i;
            break;
        }
    }
    std::string_view head = pretty.substr(0, paren);

    // Drop the return type: the name starts after the last blank outside template arguments.
    const std::size_t limit = operatorAt == std::string_view::npos ? head.size() : operatorAt;
    std::size_t start = 0;
    depth = 0;
    for (std::size_t i = 0; i < limit; ++i)
    {
        const char c = head[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (c == ' ' && depth == 0)
            start = i + 1;
    }
    return std::string(head.substr(start));
}
