#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
// The sample manager seen from parameters and presets. So far only the sample record and its
// byte string, the default data of a sample parameter; the manager's operations come with the
// samples subsystem.
class ISamplesManager
{
public:
    // A sample: a path relative to one node of one indexer, or absolute when the node is -1.
    struct AudioSample
    {
        static constexpr std::size_t kPathSize = 256;

        std::array<char, kPathSize> mPath{}; // NUL-terminated, at most 255 bytes of text
        uint64_t mLength = 0;
        int32_t mIndexerId = -1;
        int32_t mNodeIndex = -1;

        // The portable binary archive of the record.
        std::string SaveToString() const;
    };

    virtual ~ISamplesManager() = default;

protected:
    ISamplesManager() = default;
    ISamplesManager(const ISamplesManager&) = default;
    ISamplesManager& operator=(const ISamplesManager&) = default;
};
}
