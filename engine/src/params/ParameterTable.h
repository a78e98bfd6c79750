#pragma once

#include "engine/src/params/ParameterId.h"

#include <cstdint>

namespace Velmora::Processor
{
// One row per engine parameter: its name, the program-record field that stores its value and,
// for discrete parameters, the number of steps.
struct ParameterRow
{
    // What the value that arrives for the id is; decides how the entry check treats it.
    enum class Kind : std::uint8_t
    {
        Position,         // normalised 0 .. 1
        Mask,             // a matrix line's destination mask, sent as a float
        ParameterIdValue, // another parameter's id, sent as a float
        Flag,             // zero or non-zero
    };

    Param::Id mId;
    const char* mName;
    std::int16_t mRecordOffset; // byte offset in the program record, -1 without a field
    std::uint8_t mSteps;        // 0 for continuous values
    Kind mKind;
};

class ParameterTable
{
public:
    // The row of an id 0-217, or null.
    static const ParameterRow* Row(int id) noexcept;
    // The name of an id 0-217, or null.
    static const char* Name(int id) noexcept;
    // The id of a name, or -1.
    static int IdOf(const char* name) noexcept;
    // Record offsets of the three unnamed values readable as ids 219-221.
    static int ExtraOffset(int id) noexcept;
};
}
