/*
 * Maps a signal kind to printable text for log messages, through a table indexed by the enum
 * value.
 */
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"

#include <array>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
const char* SignalTypeName(SignalType type)
{
    // Entries follow the enum's values, so position 4 must stay "e_void_string"; a new kind needs
    // its name here.
    static constexpr std::array<const char*, kSignalTypeCount> kNames = {
        "e_void_void",          "e_void_int",          "e_void_int_int",        "e_void_int_float",
        "e_void_string",        "e_void_string_string", "e_void_string_int",    "e_void_string_int_int",
        "e_void_double",        "e_void_double_double", "e_void_double_int",
    };
    const int index = static_cast<int>(type);
    return index >= 0 && index < kSignalTypeCount ? kNames[static_cast<size_t>(index)] : "unknown";
}
}
