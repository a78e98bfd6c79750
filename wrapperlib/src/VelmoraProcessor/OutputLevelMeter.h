#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Velmora::WrapperLib
{
// The peak of each output channel of each engine slot since the message thread last took it:
// the engine reports no level of its own, and the editor's meters need one. The audio thread
// raises the peaks without locking or allocating; the message thread takes and clears them.
class OutputLevelMeter
{
public:
    static constexpr std::size_t kSlots = 3;
    static constexpr std::size_t kChannels = 2;

    // Audio thread: the block's absolute peaks raise the slot's. Channels past kChannels and
    // null channel pointers are skipped.
    void Note(uint32_t slot, const float* const* outputs, int32_t channels, int32_t frames) noexcept;
    // Message thread: the peak since the last call (0 after silence or no block), then cleared.
    float Take(uint32_t slot, std::size_t channel) noexcept;
    // How many blocks the slot has noted so far (wrapping): a reader that sees no new block
    // knows its tick fell between two of the host's blocks rather than on silence.
    uint32_t Blocks(uint32_t slot) const noexcept;

private:
    std::array<std::array<std::atomic<float>, kChannels>, kSlots> mPeaks{};
    std::array<std::atomic<uint32_t>, kSlots> mBlocks{};
};
}
