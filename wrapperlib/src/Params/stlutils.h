/*
 * Joins a range of texts into one string with a separator between neighbours; the overload for a
 * whole range forwards to the one for iterators.
 */
#pragma once

#include <iterator>
#include <stdexcept>
#include <string>

namespace stlutils
{
// The texts with the separator between them, nothing before the first or after the last.
template <typename Iterator>
std::string join(const std::string& separator, Iterator begin, Iterator end)
{
    if constexpr (std::is_base_of_v<std::random_access_iterator_tag,
                                    typename std::iterator_traits<Iterator>::iterator_category>)
    {
        // Only random access iterators can be ordered, so the test is compiled for them alone. A
        // reversed pair would never meet in the loop below.
        if (end < begin)
            throw std::invalid_argument("stlutils::join : end must be reachable from begin");
    }
    std::string text;
    for (Iterator it = begin; it != end; ++it)
    {
        if (it != begin)
            text += separator;
        text += *it;
    }
    return text;
}

template <typename Range>
std::string join(const std::string& separator, const Range& range)
{
    return join(separator, std::begin(range), std::end(range));
}
}
