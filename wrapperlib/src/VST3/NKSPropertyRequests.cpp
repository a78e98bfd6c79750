/*
 * Answers the vendor-specific property requests of an NKS host. The upper half of the index
 * chooses between reading, describing and setting, the lower half is the property number, and
 * Answer splits the two and dispatches. A result of 1 means handled, 0 means refused. A set writes
 * a line to the given stream.
 */
#include "wrapperlib/src/VST3/NKSPropertyRequests.h"

#include <array>
#include <cstring>
#include <ostream>

namespace WrapperLib
{
namespace
{
// The sizes are in bytes and are what Describe reports; for the numbers Read answers, they must
// match the type it stores.
constexpr std::array<NKSPropertyRequests::Property, 5> kProperties{{
    {.mNumber = 12, .mSize = 4, .mSettable = false},
    {.mNumber = 13, .mSize = 4, .mSettable = true}, // view mode
    {.mNumber = 22, .mSize = 1, .mSettable = false},
    {.mNumber = 28, .mSize = 1, .mSettable = false},
    {.mNumber = 32, .mSize = 8, .mSettable = true}, // host version
}};

// The cast comes before the shift, since shifting a negative index would fill the upper bits with
// ones and no prefix would match.
constexpr std::uint32_t Prefix(VstInt32 index)
{
    return static_cast<std::uint32_t>(index) >> 16;
}

// Host memory carries no alignment promise.
template <typename T>
void Store(void* ptr, T value)
{
    std::memcpy(ptr, &value, sizeof value);
}
}

bool NKSPropertyRequests::IsPropertyRequest(VstInt32 index)
{
    const std::uint32_t prefix = Prefix(index);
    return prefix == kNksReadPropertyPrefix || prefix == kNksDescribePropertyPrefix ||
           prefix == kNksSetPropertyPrefix;
}

// The pointer leads into the constant table, so it stays valid and nobody has to free it.
const NKSPropertyRequests::Property* NKSPropertyRequests::Find(std::int32_t number)
{
    for (const Property& property : kProperties)
        if (property.mNumber == number)
            return &property;
    return nullptr;
}

VstIntPtr NKSPropertyRequests::Answer(VstInt32 index, VstIntPtr value, void* ptr, std::ostream& out)
{
    // An index whose lower half is 0x000D asks for property 13, whatever its prefix.
    const auto number = static_cast<std::int32_t>(static_cast<std::uint32_t>(index) & 0xFFFFu);
    switch (Prefix(index))
    {
    case kNksReadPropertyPrefix:
        return Read(number, ptr);
    case kNksDescribePropertyPrefix:
        return Describe(number, ptr);
    case kNksSetPropertyPrefix:
        return Set(number, value, ptr, out);
    default:
        return 0;
    }
}

VstIntPtr NKSPropertyRequests::Read(std::int32_t number, void* ptr)
{
    if (ptr == nullptr)
        return 0;
    switch (number)
    {
    case 12:
        Store<std::int32_t>(ptr, 3);
        return 1;
    case 13:
        Store<std::int32_t>(ptr, 0);
        return 1;
    case 28:
        Store<std::uint8_t>(ptr, 1);
        return 1;
    case 32:
        Store<std::int64_t>(ptr, 1);
        return 1;
    default:
        return 0;
    }
}

VstIntPtr NKSPropertyRequests::Describe(std::int32_t number, void* ptr)
{
    const Property* property = Find(number);
    if (property == nullptr)
        return 0;
    // A null pointer is allowed here, unlike in Read and Set: the host then learns only whether
    // the property exists.
    if (ptr != nullptr)
    {
        // The answer takes 9 bytes without padding: the size in bytes 0-7 and the settable flag in
        // byte 8. The host's buffer must hold them all.
        Store<std::int64_t>(ptr, property->mSize);
        Store<std::uint8_t>(static_cast<char*>(ptr) + 8, property->mSettable ? 1 : 0);
    }
    return 1;
}

VstIntPtr NKSPropertyRequests::Set(std::int32_t number, VstIntPtr value, void* ptr, std::ostream& out)
{
    if (ptr == nullptr)
        return 0;
    // Here the value is the byte count of the data, and it must equal the property's size exactly;
    // 13 with a count of 8 falls through to 0.
    if (number == 13 && value == 4)
    {
        std::int32_t mode = 0;
        std::memcpy(&mode, ptr, sizeof mode);
        // Any mode other than 1 and 2, negative ones included, reads as not embedded.
        const char* word = mode == 2 ? "compact" : mode == 1 ? "big" : "not embedded";
        out << "Set the plugin to " << word << " view" << std::endl;
        return 1;
    }
    if (number == 32 && value == 8)
    {
        std::uint64_t version = 0;
        std::memcpy(&version, ptr, sizeof version);
        out << "Current host version is: " << version << std::endl;
        return 1;
    }
    return 0;
}
}
