/*
 * A ring of floats shared without a lock by one writing and one reading thread: Write moves only
 * mWrite, Read moves only mRead. Each side loads the other's index with acquire, pairing with the
 * release store made after the copy. Equal indices mean empty, so one slot stays unused.
 */
#include "vezivarozedora/src/Drawing/SampleFifo.h"

#include <algorithm>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A single slot could hold nothing, as one is kept free, hence the minimum of two.
SampleFifo::SampleFifo(std::size_t capacity)
    : mCapacity(capacity < 2 ? 2 : capacity), mData(new float[mCapacity]())
{
}

SampleFifo::~SampleFifo()
{
    float scratch[256];
    while (Read(scratch, 256) > 0) {}
}

std::size_t SampleFifo::FreeRoom() const noexcept
{
    const uint64_t write = mWrite.load(std::memory_order_relaxed);
    const uint64_t read = mRead.load(std::memory_order_acquire);
    // With capacity 8, write 6 and read 2 this gives 2 + 8 - 6 - 1 = 3.
    return static_cast<std::size_t>(read <= write ? read + mCapacity - write - 1 : read - write - 1);
}

std::size_t SampleFifo::Write(const float* source, std::size_t n) noexcept
{
    const std::size_t count = std::min(FreeRoom(), n);
    uint64_t write = mWrite.load(std::memory_order_relaxed);
    // The copy splits at the buffer's end: with capacity 8, write 6 and count 3, two samples go to
    // 6 and 7, one to 0.
    const std::size_t first = std::min<std::size_t>(count, mCapacity - write);
    std::copy(source, source + first, mData.get() + write);
    std::copy(source + first, source + count, mData.get());
    write += count;
    if (write >= mCapacity)
        write -= mCapacity;
    mWrite.store(write, std::memory_order_release);
    return count;
}

std::size_t SampleFifo::Available() const noexcept
{
    const uint64_t write = mWrite.load(std::memory_order_acquire);
    const uint64_t read = mRead.load(std::memory_order_relaxed);
    return static_cast<std::size_t>(write >= read ? write - read : write + mCapacity - read);
}

std::size_t SampleFifo::Read(float* destination, std::size_t n) noexcept
{
    const uint64_t write = mWrite.load(std::memory_order_acquire);
    uint64_t read = mRead.load(std::memory_order_relaxed);
    const std::size_t available = static_cast<std::size_t>(write >= read ? write - read : write + mCapacity - read);
    const std::size_t count = std::min(available, n);
    const std::size_t first = std::min<std::size_t>(count, mCapacity - read);
    std::copy(mData.get() + read, mData.get() + read + first, destination);
    std::copy(mData.get(), mData.get() + (count - first), destination + first);
    read += count;
    if (read >= mCapacity)
        read -= mCapacity;
    // Stored only after the copy, or the writer could overwrite samples still being read.
    mRead.store(read, std::memory_order_release);
    return count;
}
}
