#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace WrapperLib
{
// The VST 2 host chunk: int64 component state size C, int64 controller state size K (both
// little-endian), then C bytes of component state and K bytes of controller state.
class Vst2ChunkLayout
{
public:
    static constexpr std::int64_t kHeaderSize = 16;

    struct Parts
    {
        const char* mComponent = nullptr;
        std::int64_t mComponentSize = 0;
        const char* mController = nullptr;
        std::int64_t mControllerSize = 0;
    };

    // The two parts of a chunk the host gives, or nothing (with the reason) when the chunk is
    // shorter than its header, a size is negative or the parts run past the chunk's end.
    static std::optional<Parts> Parse(const void* data, std::int64_t size, std::string* error = nullptr);

    // Lays the two states out as a chunk, replacing what `out` held.
    static void Write(std::vector<char>& out, const char* component, std::int64_t componentSize,
                      const char* controller, std::int64_t controllerSize);
};
}
