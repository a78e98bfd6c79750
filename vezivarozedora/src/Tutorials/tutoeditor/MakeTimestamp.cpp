/*
 * Formats a calendar time as text fit for a folder name; the overload without arguments passes in
 * the current local time.
 */
#include "vezivarozedora/src/Tutorials/tutoeditor/MakeTimestamp.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace Velmora::VeziVarozedOra::TutoEditor
{
std::string MakeTimestamp(const std::tm& time)
{
    std::ostringstream text;
    // Folder names must not change with the user's language.
    text.imbue(std::locale::classic());
    text << std::put_time(&time, "%d-%B_%H-%M-%S");
    return text.str();
}

std::string MakeTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct instead of a static buffer shared between threads.
    localtime_r(&now, &local);
    return MakeTimestamp(local);
}
}
