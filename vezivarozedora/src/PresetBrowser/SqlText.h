#pragma once

// Small text helpers the preset database's statements and its read-back columns share.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace Velmora::VeziVarozedOra::PresetBrowser::SqlText
{
// "?, ?, ?" for an IN list of count bound values.
inline std::string Placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? "?" : ", ?";
    return text;
}

// A whole column text as a number; anything else (empty, trailing text, out of range) is none.
template <typename T>
std::optional<T> ParseWhole(const std::string& text)
{
    T value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
}
