/*
 * Owns the current FIFO through an atomic raw pointer and swaps it whole when the rate changes.
 * Write and ReadLocked hold mSpin while they use the FIFO, and SetSampleRate takes it for the
 * swap. The other accessors only load the pointer and give 0 while it is null.
 */
#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"

#include <chrono>
#include <thread>

namespace Velmora::VeziVarozedOra
{
SampleHistoryBuffer::~SampleHistoryBuffer()
{
    delete mFifo.load();
}

void SampleHistoryBuffer::SetSampleRate(float rate)
{
    if (rate == mSampleRate)
        return;
    // At 48000 this is 9600 + 1 places; one stays empty, so the ring holds 9600 floats.
    auto* fresh = new SampleFifo(static_cast<std::size_t>(rate * 0.2f) + 1);
    int32_t idle = 0;
    while (!mSpin.compare_exchange_weak(idle, 1, std::memory_order_acquire))
    {
        // A failed exchange puts the value it found into idle; without the reset the next try
        // would expect 1 and take a held word.
        idle = 0;
        std::this_thread::yield();
    }
    SampleFifo* old = mFifo.exchange(fresh, std::memory_order_acq_rel);
    mSpin.store(0, std::memory_order_release);
    mSampleRate = rate;
    delete old;
}

std::size_t SampleHistoryBuffer::Write(const float* samples, std::size_t n) noexcept
{
    // The strong form, as the weak one may fail on a free word and drop a block.
    int32_t idle = 0;
    if (!mSpin.compare_exchange_strong(idle, 1, std::memory_order_acquire))
        return 0;
    SampleFifo* fifo = mFifo.load(std::memory_order_acquire);
    const std::size_t written = fifo != nullptr ? fifo->Write(samples, n) : 0;
    mSpin.store(0, std::memory_order_release);
    return written;
}

std::size_t SampleHistoryBuffer::Read(float* destination, std::size_t n) noexcept
{
    SampleFifo* fifo = mFifo.load(std::memory_order_acquire);
    return fifo != nullptr ? fifo->Read(destination, n) : 0;
}

std::size_t SampleHistoryBuffer::ReadLocked(float* destination, std::size_t n) noexcept
{
    while (mSpin.exchange(1, std::memory_order_acquire) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::size_t count = Read(destination, n);
    mSpin.store(0, std::memory_order_release);
    return count;
}

std::size_t SampleHistoryBuffer::Available() const noexcept
{
    SampleFifo* fifo = mFifo.load(std::memory_order_acquire);
    return fifo != nullptr ? fifo->Available() : 0;
}

std::size_t SampleHistoryBuffer::FreeRoom() const noexcept
{
    SampleFifo* fifo = mFifo.load(std::memory_order_acquire);
    return fifo != nullptr ? fifo->FreeRoom() : 0;
}
}
