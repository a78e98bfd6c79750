#include "wrapperlib/src/VelmoraProcessor/VersionText.h"

#include "wrapperlib/src/VelmoraProcessor/ParamValueForms.h"

namespace Velmora::WrapperLib
{
std::array<int32_t, 3> ParseVersionText(const std::string& text)
{
    std::array<int32_t, 3> version{ParamValueForms::Integer(text), 0, 0};
    const std::size_t first = text.find('.');
    if (first == std::string::npos)
        return version;
    version[1] = ParamValueForms::Integer(text.substr(first + 1));
    const std::size_t second = text.find('.', first + 1);
    if (second != std::string::npos)
        version[2] = ParamValueForms::Integer(text.substr(second + 1));
    return version;
}
}
