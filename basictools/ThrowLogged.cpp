/*
 * Logs the message with the caller's source position, then throws CException with the same
 * message, file and line.
 */
#include "basictools/ThrowLogged.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"

namespace Velmora
{
void ThrowLogged(std::string_view channel, const std::string& message, const char* file, int line,
                 const char* function)
{
    CLog::GetInstance()->LogWithSource(channel, CLog::kError, file, line, function, message);
    throw CException(message, file, line);
}
}
