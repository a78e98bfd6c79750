/*
 * Packs two state blocks into one flat buffer and finds them again, whatever the machine's byte
 * order. Parse hands back pointers into the caller's data, so that data must outlive the Blocks. A
 * writer asks for the sizes first, where 0 means refuse, and then calls Write, which checks
 * nothing itself.
 */
#include "aaxmantle/src/vst3/AAXStateChunk.h"

#include <cstring>
#include <limits>

uint32_t AAXStateChunk::ReadUInt32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void AAXStateChunk::WriteUInt32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool AAXStateChunk::Parse(const void* data, size_t size, Blocks& out, std::string& error)
{
    if (!data || size < kHeaderBytes)
    {
        error = "chunk of " + std::to_string(size) + " bytes is shorter than its " + std::to_string(kHeaderBytes) +
                "-byte header";
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Compared against what is left, so no sum can wrap.
    const uint32_t n1 = ReadUInt32(bytes);
    // The header size counts both length fields, so passing this test also leaves room to read N2.
    // With 20 bytes of data, N1 may be 12 at most.
    if (n1 > size - kHeaderBytes)
    {
        error = "component state of " + std::to_string(n1) + " bytes runs past a chunk of " + std::to_string(size);
        return false;
    }
    const uint32_t n2 = ReadUInt32(bytes + 4 + n1);
    if (n2 > size - kHeaderBytes - n1)
    {
        error = "controller state of " + std::to_string(n2) + " bytes runs past a chunk of " + std::to_string(size);
        return false;
    }
    out.mComponent = bytes + 4;
    out.mComponentSize = n1;
    out.mController = bytes + kHeaderBytes + n1;
    out.mControllerSize = n2;
    return true;
}

uint64_t AAXStateChunk::WrittenSize(uint64_t componentSize, uint64_t controllerSize)
{
    const uint64_t declared = DeclaredSize(componentSize, controllerSize);
    // Blocks of 100 and 20 bytes declare 180 and write 128. The 0 for too large is passed on as it
    // is.
    return declared ? declared - kDeclaredExtra + kHeaderBytes : 0;
}

uint64_t AAXStateChunk::DeclaredSize(uint64_t componentSize, uint64_t controllerSize)
{
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    // Testing each size alone first keeps the sum from wrapping.
    if (componentSize > limit || controllerSize > limit || componentSize + controllerSize + kDeclaredExtra > limit)
        return 0;
    return componentSize + controllerSize + kDeclaredExtra;
}

void AAXStateChunk::Write(void* out, const void* component, uint32_t componentSize, const void* controller,
                          uint32_t controllerSize)
{
    auto* p = static_cast<uint8_t*>(out);
    WriteUInt32(p, componentSize);
    // An empty block may come with a null pointer, which memcpy must not be given.
    if (componentSize)
        std::memcpy(p + 4, component, componentSize);
    WriteUInt32(p + 4 + componentSize, controllerSize);
    if (controllerSize)
        std::memcpy(p + kHeaderBytes + componentSize, controller, controllerSize);
}
