#pragma once

// Small text helpers the preset database's statements and its read-back columns share.

#include <algorithm>
#include <charconv>
#include <chrono>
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

inline std::optional<int64_t> ParseNumber(const std::string& text) { return ParseWhole<int64_t>(text); }

// The wall clock in whole seconds since 1970, as the database's time columns hold it.
inline uint64_t NowSeconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// Optional blanks and sign, then digits, as a number (clamped to the int32 range); 0 without a
// digit, and what follows the digits is ignored.
inline int32_t ReadLeadingDecimal(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), INT32_MAX);
    return static_cast<int32_t>(negative ? -value : value);
}
}
