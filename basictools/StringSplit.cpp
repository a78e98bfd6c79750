/*
 * Cuts a text into pieces in one loop, SplitWith, which applies the options; Split and SplitAtAny
 * differ just in the search they hand to it.
 */
#include "basictools/StringSplit.h"

#include <algorithm>

namespace Velmora::StringSplit
{
namespace
{
std::string_view Trimmed(std::string_view piece)
{
    constexpr std::string_view kBlanks = " \t";
    const std::size_t first = piece.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return piece.substr(first, piece.find_last_not_of(kBlanks) - first + 1);
}

template <typename FindSeparator>
std::vector<std::string> SplitWith(std::string_view text, unsigned options, const FindSeparator& find)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true)
    {
        // A search that finds nothing returns npos, which is cut to the text's length and so marks
        // the last piece.
        const std::size_t end = std::min(find(start), text.size());
        const bool last = end == text.size();
        std::string_view piece = text.substr(start, end - start);
        if ((options & kTrim) != 0)
            piece = Trimmed(piece);
        // With kDropLastEmpty alone "a;;" gives "a" and "": the middle piece stays and the last
        // one goes.
        const bool skipped = (options & kSkipEmpty) != 0 || (last && (options & kDropLastEmpty) != 0);
        if (!piece.empty() || !skipped)
            pieces.emplace_back(piece);
        if (last)
            return pieces;
        // After a trailing separator start equals the text's length, which substr still accepts,
        // giving an empty last piece.
        start = end + 1;
    }
}
}

std::vector<std::string> Split(std::string_view text, char separator, unsigned options)
{
    return SplitWith(text, options, [&](std::size_t from) { return text.find(separator, from); });
}

std::vector<std::string> SplitAtAny(std::string_view text, std::string_view separators, unsigned options)
{
    return SplitWith(text, options, [&](std::size_t from) { return text.find_first_of(separators, from); });
}
}
