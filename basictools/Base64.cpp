#include "basictools/Base64.h"

#include <array>
#include <cstdint>

namespace base64
{
namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kNotInAlphabet = -1;

constexpr std::array<int8_t, 256> MakeDecodeTable()
{
    std::array<int8_t, 256> table{};
    for (auto& entry : table)
        entry = kNotInAlphabet;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

// The whole bytes held by the first count (0-3) characters of a group, 6 bits each.
void KeepWholeBytes(uint32_t group, int count, std::vector<unsigned char>& bytes)
{
    if (count == 2)
        bytes.push_back(static_cast<unsigned char>(group >> 4));
    else if (count == 3)
    {
        bytes.push_back(static_cast<unsigned char>(group >> 10));
        bytes.push_back(static_cast<unsigned char>(group >> 2));
    }
}
}

std::string Encode(const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3)
    {
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    const std::size_t rest = length - i;
    if (rest > 0)
    {
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (rest == 2 ? uint32_t{bytes[i + 1]} << 8 : 0u);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

bool Decode(std::string_view text, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int count = 0;   // characters of the current group taken so far
    int padding = 0; // "=" seen in the current group
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        const char c = text[at];
        if (c == '=')
        {
            // Padding stands only for the last one or two places of a group.
            if (count + padding < 2)
                return false;
            ++padding;
            if (count + padding == 4)
            {
                // A padded group ends the data.
                KeepWholeBytes(group, count, bytes);
                return at + 1 == text.size();
            }
            continue;
        }
        const int8_t value = kDecode[static_cast<unsigned char>(c)];
        if (value == kNotInAlphabet || padding > 0)
        {
            KeepWholeBytes(group, count, bytes);
            return false;
        }
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++count == 4)
        {
            bytes.push_back(static_cast<unsigned char>(group >> 16));
            bytes.push_back(static_cast<unsigned char>(group >> 8));
            bytes.push_back(static_cast<unsigned char>(group));
            group = 0;
            count = 0;
        }
    }
    // A group cut short.
    KeepWholeBytes(group, count, bytes);
    return count + padding == 0;
}
}
