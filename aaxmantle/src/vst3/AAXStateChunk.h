#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The chunk data that holds the plug-in state: N1 (uint32 little-endian), the component state,
// N2, the controller state. The size declared for it is N1 + N2 + kDeclaredExtra: 52 bytes more
// than are written, which readers ignore.
class AAXStateChunk
{
public:
    static constexpr uint32_t kHeaderBytes = 8;
    static constexpr uint32_t kDeclaredExtra = 60;

    struct Blocks
    {
        const uint8_t* mComponent = nullptr;
        uint32_t mComponentSize = 0;
        const uint8_t* mController = nullptr;
        uint32_t mControllerSize = 0;
    };

    // Splits chunk data of `size` bytes into its two blocks; false, with the reason, when the data
    // is shorter than its header or its blocks reach past its end.
    static bool Parse(const void* data, size_t size, Blocks& out, std::string& error);

    // Bytes written for blocks of these sizes, and the size declared for them; 0 when too large.
    static uint64_t WrittenSize(uint64_t componentSize, uint64_t controllerSize);
    static uint64_t DeclaredSize(uint64_t componentSize, uint64_t controllerSize);

    // Writes both blocks to `out`, which has room for WrittenSize bytes.
    static void Write(void* out, const void* component, uint32_t componentSize, const void* controller,
                      uint32_t controllerSize);

    static uint32_t ReadUInt32(const uint8_t* p);
    static void WriteUInt32(uint8_t* p, uint32_t value);
};
