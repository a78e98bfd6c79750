#pragma once

#include <string>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// A bound widget that tells, beside its parameter's name in the message area, how it is used
// where that is not plain to see (a value text takes typing after a click).
class ITooltipHint
{
public:
    virtual ~ITooltipHint() = default;
    // Appended to the parameter's name as it stands, empty for none.
    virtual std::string GetTooltipHint() const = 0;
};
}
