/*
 * Traces entry to and exit from a scope at the debug level of a channel. CLogTraceScope does both
 * from its constructor and destructor, so an early return or a caught exception still gives the
 * "Out : " line; VELMORA_TRACE_IN and VELMORA_TRACE_OUT are the single halves, placed by hand.
 */
#pragma once

#include "basictools/CLog.h"

#include <string_view>

// Traces "In : " when a scope starts and "Out : " when it ends, at level debug.
class CLogTraceScope
{
public:
    CLogTraceScope(std::string_view channel, const char* file, int line, const char* function)
        : mChannel(channel), mFile(file), mLine(line), mFunction(function)
    {
        Trace("In : ");
    }
    ~CLogTraceScope() { Trace("Out : "); }
    // A copy would trace a second "Out : " for the same scope.
    CLogTraceScope(const CLogTraceScope&) = delete;
    CLogTraceScope& operator=(const CLogTraceScope&) = delete;

private:
    void Trace(const char* what)
    {
        CLog* log = CLog::GetInstance();
        // Checked before Log, which checks again, so that SourcePosition builds no text for a
        // silent channel.
        if (log->IsEnabled(mChannel, CLog::kDebug))
            log->Log(mChannel, CLog::kDebug, what, CLog::SourcePosition(mFile, mLine, mFunction));
    }

    // A view, not a copy: the channel's characters must outlive the scope, as those of a literal
    // do.
    std::string_view mChannel;
    const char* mFile;
    int mLine;
    const char* mFunction;
};

#define VELMORA_TRACE_CONCAT2(a, b) a##b
#define VELMORA_TRACE_CONCAT(a, b) VELMORA_TRACE_CONCAT2(a, b)

// Traces entry now and exit at the end of the enclosing scope.
#define VELMORA_TRACE_SCOPE(channel) \
    CLogTraceScope VELMORA_TRACE_CONCAT(velmoraTrace, __LINE__)((channel), __FILE__, __LINE__, __PRETTY_FUNCTION__)

#define VELMORA_TRACE_IN(channel)                                                                   \
    do                                                                                              \
    {                                                                                               \
        CLog* velmoraLog = CLog::GetInstance();                                                     \
        if (velmoraLog->IsEnabled((channel), CLog::kDebug))                                         \
            velmoraLog->Log((channel), CLog::kDebug, "In : ",                                       \
                            CLog::SourcePosition(__FILE__, __LINE__, __PRETTY_FUNCTION__));         \
    } while (false)

// Reports its own line, while the "Out : " of a trace scope repeats the line where the scope was
// opened.
#define VELMORA_TRACE_OUT(channel)                                                                  \
    do                                                                                              \
    {                                                                                               \
        CLog* velmoraLog = CLog::GetInstance();                                                     \
        if (velmoraLog->IsEnabled((channel), CLog::kDebug))                                         \
            velmoraLog->Log((channel), CLog::kDebug, "Out : ",                                      \
                            CLog::SourcePosition(__FILE__, __LINE__, __PRETTY_FUNCTION__));         \
    } while (false)
