#pragma once

#include <ctime>
#include <string>

namespace Velmora::VeziVarozedOra::TutoEditor
{
// "03-March_14-05-09": day, English month name, hours, minutes and seconds, whatever the
// global locale; names the editor's backup and export folders.
std::string MakeTimestamp(const std::tm& time);
// The same for the current local time.
std::string MakeTimestamp();
}
