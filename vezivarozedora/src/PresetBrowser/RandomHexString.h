#pragma once

#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The pattern with every "%" replaced by a random lower-case hexadecimal digit.
std::string MakeRandomHexString(const std::string& pattern);
}
