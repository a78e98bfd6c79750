#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Velmora::VeziVarozedOra
{
// A ring of floats from one producer thread (the audio thread) to one consumer thread (a display
// widget). One place always stays empty, so a FIFO of capacity n holds n - 1 floats.
class SampleFifo
{
public:
    explicit SampleFifo(std::size_t capacity);
    // Reads the FIFO empty before freeing it.
    ~SampleFifo();
    SampleFifo(const SampleFifo&) = delete;
    SampleFifo& operator=(const SampleFifo&) = delete;

    std::size_t Capacity() const noexcept { return mCapacity; }
    // Producer: floats that can be written now.
    std::size_t FreeRoom() const noexcept;
    // Producer: appends min(free room, n) floats; returns how many.
    std::size_t Write(const float* source, std::size_t n) noexcept;
    // Consumer: floats that can be read now.
    std::size_t Available() const noexcept;
    // Consumer: reads min(available, n) floats; returns how many.
    std::size_t Read(float* destination, std::size_t n) noexcept;

private:
    std::size_t mCapacity;
    std::unique_ptr<float[]> mData;
    std::atomic<uint64_t> mWrite{0};
    alignas(64) std::atomic<uint64_t> mRead{0};
};
}
