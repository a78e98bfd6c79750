#pragma once

#include "vezivarozedora/src/Drawing/SampleFifo.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Velmora::VeziVarozedOra
{
// A display's feed of one engine feedback stream: 0.2 s of samples in a FIFO that the audio
// thread fills and a widget reads. The FIFO is replaced on the message thread when the sample
// rate changes; the spin word keeps the audio thread off a FIFO being replaced (the audio side
// only tries it and skips the block when busy).
class SampleHistoryBuffer
{
public:
    SampleHistoryBuffer() = default;
    SampleHistoryBuffer(const SampleHistoryBuffer&) = delete;
    SampleHistoryBuffer& operator=(const SampleHistoryBuffer&) = delete;

    // Message thread: a new empty FIFO of int(rate * 0.2) + 1 floats when the rate changed.
    void SetSampleRate(float rate);
    float GetSampleRate() const noexcept { return mSampleRate; }

    // Audio thread: appends what fits; 0 when there is no FIFO or it is being replaced.
    std::size_t Write(const float* samples, std::size_t n) noexcept;
    // Message thread.
    std::size_t Read(float* destination, std::size_t n) noexcept;
    // Message thread: Read under the spin word, waiting 1 ms between tries (the audio side holds
    // it only for one block's copy).
    std::size_t ReadLocked(float* destination, std::size_t n) noexcept;
    // Message thread: floats readable now.
    std::size_t Available() const noexcept;
    bool HasFifo() const noexcept { return mFifo.load(std::memory_order_acquire) != nullptr; }
    std::size_t FreeRoom() const noexcept;

    ~SampleHistoryBuffer();

private:
    std::atomic<int32_t> mSpin{0};
    std::atomic<SampleFifo*> mFifo{nullptr};
    float mSampleRate = 0.0f;
};
}
