#include "wrapperlib/src/VelmoraProcessor/VersionText.h"

#include <cstdlib>
#include <limits>

namespace Velmora::WrapperLib
{
namespace
{
// atoi without its undefined behaviour on overflow.
int32_t LeadingNumber(const char* text)
{
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
}

std::array<int32_t, 3> ParseVersionText(const std::string& text)
{
    std::array<int32_t, 3> version{LeadingNumber(text.c_str()), 0, 0};
    const std::size_t first = text.find('.');
    if (first == std::string::npos)
        return version;
    version[1] = LeadingNumber(text.c_str() + first + 1);
    const std::size_t second = text.find('.', first + 1);
    if (second != std::string::npos)
        version[2] = LeadingNumber(text.c_str() + second + 1);
    return version;
}
}
