#pragma once

#include <string_view>

namespace Velmora
{
// A float read as the standard string-to-float conversion reads it (leading blanks skipped, an
// optional sign, the longest decimal prefix taken, the rest ignored), but the same in every
// locale: a host running with a decimal comma must not change how our files read. False when no
// number starts the text or it lies beyond the float range. "nan" and "inf" read as such;
// callers that want a finite number check for it.
bool ReadFloat(std::string_view text, float& value);
}
