#pragma once

#include "basictools/CLog.h"
#include "platform/aax/AAX.h"

#include <exception>

// Every call the AAX host makes into the wrapper ends here: an exception from the plug-in or
// from the wrapper is logged and answered with an error instead of unwinding into the host.
namespace AAXMantleEntry
{
inline void LogCaught(const char* where, const char* what) noexcept
{
    try
    {
        CLog::GetInstance()->Log("warning", CLog::kError, "Exception in ", where, " - ", what);
    }
    catch (...)
    {
    }
}

template <typename Body>
auto Guard(const char* where, Body&& body, decltype(body()) onFailure) noexcept -> decltype(body())
{
    try
    {
        return body();
    }
    catch (const std::exception& e)
    {
        LogCaught(where, e.what());
    }
    catch (...)
    {
        LogCaught(where, "unknown exception");
    }
    return onFailure;
}

template <typename Body>
AAX_Result Guard(const char* where, Body&& body) noexcept
{
    return Guard(where, static_cast<Body&&>(body), static_cast<AAX_Result>(AAX_ERROR_UNKNOWN_EXCEPTION));
}

template <typename Body>
void GuardVoid(const char* where, Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (const std::exception& e)
    {
        LogCaught(where, e.what());
    }
    catch (...)
    {
        LogCaught(where, "unknown exception");
    }
}
}
