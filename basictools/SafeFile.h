#pragma once

#include <functional>
#include <string>

namespace Velmora::SafeFile
{
// Writes bytes to a temporary file beside path, flushes it to disk, lets check read the
// temporary file (when given) and only then renames it over path. Any failure removes the
// temporary file, keeps what path held and returns false with a reason in error.
bool Write(const std::string& path, const std::string& bytes, std::string& error,
           const std::function<bool(const std::string& temporaryPath, std::string& error)>& check = {});
}
