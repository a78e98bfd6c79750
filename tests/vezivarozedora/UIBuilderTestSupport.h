#pragma once

#include "basictools/XMLDocument.h"

#include <functional>
#include <string>

namespace SolvaneTest
{
// The message of what call threw, without the "(file:line)" a CException appends, or
// "<no error>".
inline std::string MessageOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        std::string text = error.what();
        const std::size_t open = text.rfind('(');
        if (!text.empty() && text.back() == ')' && open != std::string::npos &&
            text.find(':', open) != std::string::npos)
            text.erase(open);
        return text;
    }
    return "<no error>";
}
}
