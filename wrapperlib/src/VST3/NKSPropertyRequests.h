#pragma once

#include "platform/vst2/Vst2Abi.h"

#include <cstdint>
#include <iosfwd>

namespace WrapperLib
{
// The NKS property requests a host sends through the plug-in's vendor-specific dispatcher call:
// the index holds "NI" (read), "Ni" (describe) or "ni" (set) in its high 16 bits and the property
// number in its low 16 bits. Unknown properties and missing pointers answer 0 and change nothing.
class NKSPropertyRequests
{
public:
    struct Property
    {
        std::int32_t mNumber;
        std::int64_t mSize;
        bool mSettable;
    };

    // True when the index carries one of the three request prefixes.
    static bool IsPropertyRequest(VstInt32 index);
    // Answers one request; lines the set requests produce go to `out`.
    static VstIntPtr Answer(VstInt32 index, VstIntPtr value, void* ptr, std::ostream& out);
    // The property's row, or null for a number without one.
    static const Property* Find(std::int32_t number);

private:
    static VstIntPtr Read(std::int32_t number, void* ptr);
    static VstIntPtr Describe(std::int32_t number, void* ptr);
    static VstIntPtr Set(std::int32_t number, VstIntPtr value, void* ptr, std::ostream& out);
};
}
