#pragma once

#include <string>

namespace SolvaneTest
{
// A builder error without the source location its throw appended ("(file:line)").
inline std::string WithoutSource(std::string text)
{
    const std::size_t open = text.rfind('(');
    if (!text.empty() && text.back() == ')' && open != std::string::npos && text.find(':', open) != std::string::npos)
        text.erase(open);
    return text;
}

// The error after the document's name ("[XML] Error on parse file <path> : "), without its
// source location.
inline std::string AfterDocumentName(const std::string& text)
{
    const std::size_t colon = text.find(" : ");
    return WithoutSource(colon != std::string::npos ? text.substr(colon + 3) : text);
}
}
