#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
// "3" gives 3.0.0, "3.2" 3.2.0, "3.2.1" 3.2.1: each part is read like atoi (no error; a part
// without a number is 0; parts beyond the 32-bit range are clamped to it).
std::array<int32_t, 3> ParseVersionText(const std::string& text);
}
