/*
 * Lays out both display lines: the upper text is cut, then framed by browsing arrows or centred
 * alone, and the lower one is starred, cut and centred.
 */
#include "wrapperlib/src/Controller/HWDisplayLines.h"

#include <utility>

namespace Velmora::WrapperLib
{
namespace
{
// Room for the upper text between the browsing arrows.
constexpr std::size_t kBrowsingWidth = HWDisplayLines::kLineWidth - 2;
}

std::string HWDisplayLines::FormatCentred(const std::string& text, std::size_t width)
{
    std::string result = text.size() > width ? text.substr(0, width) : text;
    // Cannot wrap below zero, as the text was just cut to width. For "ABC" in 16, room is 13: six
    // spaces go left and one right, giving 10 characters.
    const std::size_t room = width - result.size();
    result.insert(0, room / 2, ' ');
    if (room % 2 != 0)
        result.push_back(' ');
    return result;
}

std::string HWDisplayLines::Format(bool browsing) const
{
    std::string upper = mUpperText.size() > kBrowsingWidth ? mUpperText.substr(0, kBrowsingWidth) : mUpperText;
    if (browsing)
    {
        // Appended rather than prefixed: GCC 12 warns falsely on a literal + string at -O3.
        std::string framed(1, '<');
        framed.append(FormatCentred(upper, kBrowsingWidth)).push_back('>');
        upper = std::move(framed);
    }
    else
        upper = FormatCentred(upper, kLineWidth);

    // The star takes one of the 16 places, leaving 15 for the text.
    std::string lower = mStarred ? std::string(1, '*') : std::string();
    lower.append(mLowerText);
    if (lower.size() > kLineWidth)
        lower.resize(kLineWidth);
    return upper + "\n" + FormatCentred(lower, kLineWidth);
}
}
