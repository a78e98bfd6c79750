#pragma once

#include <cstddef>

namespace Velmora::Processor
{
struct ProgramRecord;

// The text that describes a parameter's stored value to a user: a frequency, a time, semitones,
// a percentage, a switch state or a tempo division, in the units of the instrument the parameter
// belongs to. Built from the program record only, with the same tables the engine's conversions
// use, so a displayed time or rate is the one the engine plays.
//
// A stored position is read the way the engine reads it back from the record (not a number as 0,
// clamped to 0 .. 1), so a record loaded from anywhere shows what the engine does with it and
// never indexes outside a table.
class ValueText
{
public:
    static constexpr std::size_t kSize = 256;

    // Clears the whole buffer, then writes the text of the parameter, or nothing for an id
    // without a text (ids above 212 included).
    static void Build(const ProgramRecord& record, int id, char (&text)[kSize]) noexcept;
};
}
