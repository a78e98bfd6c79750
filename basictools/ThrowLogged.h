#pragma once

#include <string>
#include <string_view>

namespace Velmora
{
// Format errors are logged where they arise, with the throw site, before they travel up as
// CException: callers often turn them into a plain failed load, and the log keeps the why.
[[noreturn]] void ThrowLogged(std::string_view channel, const std::string& message, const char* file, int line,
                              const char* function);
}

// Logs the message as an error on the channel, then throws it as CException.
#define VELMORA_THROW_LOGGED(channel, message) \
    ::Velmora::ThrowLogged((channel), (message), __FILE__, __LINE__, __PRETTY_FUNCTION__)
