/*
 * Splits a host chunk into its two states and joins two states into a chunk. Parse copies nothing:
 * it checks the sizes and returns pointers into the caller's buffer, which must outlive the
 * result. Write produces the layout that Parse reads.
 */
#include "wrapperlib/src/VST3/Vst2ChunkLayout.h"

#include <cstring>

namespace WrapperLib
{
namespace
{
std::int64_t ReadInt64LE(const unsigned char* p)
{
    // Built byte by byte from the highest down, so neither the pointer's alignment nor the
    // machine's byte order matters; the hex bytes 10 01 followed by six zeros give 0x0110 = 272.
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return static_cast<std::int64_t>(v);
}

void AppendInt64LE(std::vector<char>& out, std::int64_t value)
{
    const auto v = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

void Fail(std::string* error, const char* text)
{
    if (error != nullptr)
        *error = text;
}
}

std::optional<Vst2ChunkLayout::Parts> Vst2ChunkLayout::Parse(const void* data, std::int64_t size, std::string* error)
{
    if (data == nullptr || size < kHeaderSize)
    {
        Fail(error, "chunk shorter than its header");
        return std::nullopt;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    Parts parts;
    parts.mComponentSize = ReadInt64LE(bytes);
    parts.mControllerSize = ReadInt64LE(bytes + 8);
    if (parts.mComponentSize < 0 || parts.mControllerSize < 0)
    {
        Fail(error, "chunk with a negative state size");
        return std::nullopt;
    }
    // Compared by subtraction so that huge sizes cannot wrap around.
    const std::int64_t room = size - kHeaderSize;
    // With size 100 the room is 84; a component of 60 then leaves at most 24 for the controller.
    if (parts.mComponentSize > room || parts.mControllerSize > room - parts.mComponentSize)
    {
        Fail(error, "chunk states run past the end of the chunk");
        return std::nullopt;
    }
    parts.mComponent = reinterpret_cast<const char*>(bytes + kHeaderSize);
    parts.mController = parts.mComponent + parts.mComponentSize;
    return parts;
}

void Vst2ChunkLayout::Write(std::vector<char>& out, const char* component, std::int64_t componentSize,
                            const char* controller, std::int64_t controllerSize)
{
    // Clearing comes first, so neither input may point into `out`.
    out.clear();
    out.reserve(static_cast<size_t>(kHeaderSize + componentSize + controllerSize));
    AppendInt64LE(out, componentSize);
    AppendInt64LE(out, controllerSize);
    out.insert(out.end(), component, component + componentSize);
    out.insert(out.end(), controller, controller + controllerSize);
}
}
