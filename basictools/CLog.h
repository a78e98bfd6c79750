#pragma once

#include "basictools/CSingleton.h"
#include "basictools/LogConf.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

// The process-wide logger. Silent until a configuration (log.conf) switches it on; then each
// channel word logs from its threshold level up, to the log file or to the console, and to
// one optional listener. Any thread may log.
class CLog : public CSingleton<CLog>
{
public:
    static constexpr int kDebug = 0;
    static constexpr int kInfo = 1;
    static constexpr int kNotice = 2;
    static constexpr int kWarning = 3;
    static constexpr int kError = 4;
    static constexpr int kExcept = 5;
    static constexpr int kAssert = 6;

    // Receives every written line, on the logging thread.
    class Output
    {
    public:
        virtual void Append(const std::string& line) = 0;
        virtual ~Output() = default;
    };

    ~CLog() override;
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // Destroys the process-wide logger; the next GetInstance makes a fresh, silent one.
    static void ReleaseInstance() { DestroyInstance(); }

    // "debug" ... "assert"; the number itself for a level outside the table.
    static std::string LevelName(int level);

    bool IsEnabled(std::string_view channel, int level);

    // Writes one line made of the pieces, inserted in order as a standard stream writes them.
    // Builds no text when the channel does not log this level.
    template <typename... Pieces>
    void Log(std::string_view channel, int level, const Pieces&... pieces)
    {
        if (!IsEnabled(channel, level))
            return;
        std::ostringstream message;
        ((message << pieces), ...);
        Write(channel, level, message);
    }

    // As Log, with the source position "file:line [ function ] " before the pieces.
    template <typename... Pieces>
    void LogWithSource(std::string_view channel, int level, const char* file, int line,
                       const char* function, const Pieces&... pieces)
    {
        if (!IsEnabled(channel, level))
            return;
        std::ostringstream message;
        message << SourcePosition(file, line, function);
        ((message << pieces), ...);
        Write(channel, level, message);
    }

    void LogWarning(const std::string& channel, const std::string& message);
    void LogString(const std::string& channel, const std::string& message);
    void LogError(const std::string& channel, const std::string& message) { LogString(channel, message); }

    // "assert fail  => expression", "at file : name +line" and the optional message, at error.
    void LogAssertFailure(std::string_view channel, const char* expression, const char* file, int line,
                          std::string_view message = {});

    // Formats one line and sends it to the file or the console, then to the listener.
    // Nothing happens while the logger is not configured.
    void Write(std::string_view channel, int level, const std::ostringstream& message);
    void Write(std::string_view channel, int level, std::string_view message);

    std::string FormatLine(std::string_view channel, int level, std::string_view message) const;

    // Loads a configuration file, replacing the current one; a non-empty override replaces
    // its output file. Throws what ReadLogConf throws, keeping the previous configuration.
    void InitLog(const std::string& confPath, const std::string& outputFileOverride);

    // Opens the log file (a bare name goes to the desktop folder; extended appends the
    // logger's start date) and sends the standard output stream into it.
    void OpenOutputFile(const std::string& name, bool extended);

    // One listener at a time. Removing it waits for a line being delivered to it, so the
    // owner may destroy it right after. RemoveListener clears only that listener.
    void SetListener(Output* listener);
    void RemoveListener(Output* listener);

    // name + "_" + year + "_" + "Mon_dd_hh-mm-ss" of the given local time, as the log file's
    // extended name.
    static std::string ExtendedFileName(const std::string& name, const std::tm& localTime);

    // "file:line [ qualified::Function ] " with the file's base name.
    static std::string SourcePosition(const char* file, int line, const char* prettyFunction);

    // "ns::Class::Method" from a compiler's full function signature.
    static std::string QualifiedFunctionName(std::string_view prettyFunction);

protected:
    CLog();

private:
    friend class CSingleton<CLog>;

    void OpenOutputFileLocked(const std::string& name, bool extended);
    // A configuration that asks for the console announces it once per logger.
    void AttachConsole();
    void RestoreStdout();
    void UpdateActive();

    bool mConsoleOwned = false; // the console was attached for LogInRelease
    LogConf mConf;
    Output* mListener = nullptr;
    std::int64_t mStartTicks = 0;           // 100-ns ticks since 1970, system clock
    std::string mOpenFileName;
    std::streambuf* mSavedStdout = nullptr; // std::cout's buffer before the file took over
    std::atomic<bool> mActive{false};       // file open or console output: anything may pass
    mutable std::mutex mLock;               // configuration and channel table
    std::recursive_mutex mWriteMutex;       // one line at a time; guards output and listener
};

// Source-positioned logging at the call site.
#define VELMORA_LOG(channel, level, ...) \
    CLog::GetInstance()->LogWithSource((channel), (level), __FILE__, __LINE__, __PRETTY_FUNCTION__, __VA_ARGS__)

// A reported value inside a log call's pieces: "\n[LOG] ## expr = value".
#define VELMORA_LOG_VALUE(x) "\n[LOG] ## " #x " = ", (x)

// Logs a failed condition on the channel "internal" and goes on.
#define VELMORA_ASSERT(condition)                                                                 \
    do                                                                                            \
    {                                                                                             \
        if (!(condition))                                                                         \
            CLog::GetInstance()->LogAssertFailure("internal", #condition, __FILE__, __LINE__);    \
    } while (false)

#define VELMORA_ASSERT_MSG(condition, channel, message)                                                 \
    do                                                                                                  \
    {                                                                                                   \
        if (!(condition))                                                                               \
            CLog::GetInstance()->LogAssertFailure((channel), #condition, __FILE__, __LINE__, (message)); \
    } while (false)
