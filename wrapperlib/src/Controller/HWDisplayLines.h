#pragma once

#include <string>

namespace Velmora::WrapperLib
{
// The two texts of a hardware controller's two-line display (16 characters a line), and the one
// text the display output sends for them.
class HWDisplayLines
{
public:
    static constexpr std::size_t kLineWidth = 16;

    std::string mLowerText;
    std::string mUpperText;
    // The lower line gets a leading "*".
    bool mStarred = false;

    // Cut to width, then centred with the odd space on the right; not padded to the full width on
    // the right. Widths count bytes, as the display's character set has one byte a character.
    static std::string FormatCentred(const std::string& text, std::size_t width);

    // Upper line, "\n", lower line. While browsing the upper line sits between "<" and ">".
    std::string Format(bool browsing) const;
};
}
