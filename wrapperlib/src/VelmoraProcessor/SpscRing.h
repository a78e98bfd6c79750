#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace Velmora::WrapperLib
{
// A lock-free ring for exactly one producer thread and one consumer thread, with N places and
// room for N - 1 elements (one place always stays free, so full and empty differ). The storage
// is allocated once by the constructor; Push and Pop never allocate, lock or throw. A refused
// push leaves the ring as it was.
template <typename T>
class SpscRing
{
    static_assert(std::is_trivially_copyable_v<T>, "ring elements are copied byte for byte");

public:
    explicit SpscRing(std::size_t places) : mPlaces(places < 2 ? 2 : places), mItems(new T[mPlaces]()) {}
    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    std::size_t Capacity() const noexcept { return mPlaces - 1; }

    // Producer thread.
    bool Push(const T& item) noexcept
    {
        const std::size_t write = mWrite.load(std::memory_order_relaxed);
        const std::size_t next = Next(write);
        if (next == mRead.load(std::memory_order_acquire))
            return false;
        mItems[write] = item;
        mWrite.store(next, std::memory_order_release);
        return true;
    }

    // Producer thread: whether one more push would be taken.
    bool HasRoom() const noexcept
    {
        return Next(mWrite.load(std::memory_order_relaxed)) != mRead.load(std::memory_order_acquire);
    }

    // Consumer thread.
    bool Pop(T& item) noexcept
    {
        const std::size_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
            return false;
        item = mItems[read];
        mRead.store(Next(read), std::memory_order_release);
        return true;
    }

    // Consumer thread: the element Pop would return, left in place.
    const T* Front() const noexcept
    {
        const std::size_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
            return nullptr;
        return &mItems[read];
    }

    // Consumer thread: drops the front element (after Front).
    void DropFront() noexcept
    {
        const std::size_t read = mRead.load(std::memory_order_relaxed);
        if (read != mWrite.load(std::memory_order_acquire))
            mRead.store(Next(read), std::memory_order_release);
    }

    // Either thread; exact only when the other side is idle.
    std::size_t Size() const noexcept
    {
        const std::size_t write = mWrite.load(std::memory_order_acquire);
        const std::size_t read = mRead.load(std::memory_order_acquire);
        return write >= read ? write - read : write + mPlaces - read;
    }
    bool Empty() const noexcept { return Size() == 0; }

private:
    std::size_t Next(std::size_t index) const noexcept { return index + 1 == mPlaces ? 0 : index + 1; }

    const std::size_t mPlaces;
    std::unique_ptr<T[]> mItems;
    alignas(64) std::atomic<std::size_t> mWrite{0};
    alignas(64) std::atomic<std::size_t> mRead{0};
};
}
