#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// The kind of an attribute as its table declares it. An owned and a borrowed string are both
// String.
enum class AttributeKind : int32_t
{
    Bool = 0,
    Int = 1,
    Unsigned = 2,
    Float = 3,
    String = 4,
    Colour = 5,
};
}
