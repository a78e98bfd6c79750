#pragma once

#include <cstddef>
#include <vector>

namespace Velmora::WrapperLib
{
// A list of fixed capacity for the audio thread: the storage is reserved when the list is made
// (off the audio thread) and Push never allocates; what does not fit is dropped and remembered.
template <typename T>
class MappingAudioList
{
public:
    explicit MappingAudioList(std::size_t capacity) : mCapacity(capacity) { mItems.reserve(capacity); }

    bool Push(const T& item) noexcept
    {
        if (mItems.size() >= mCapacity)
        {
            mOverflowed = true;
            return false;
        }
        mItems.push_back(item);
        return true;
    }

    void Clear() noexcept
    {
        mItems.clear();
        mOverflowed = false;
    }

    std::size_t Size() const noexcept { return mItems.size(); }
    std::size_t Capacity() const noexcept { return mCapacity; }
    bool Overflowed() const noexcept { return mOverflowed; }
    T& operator[](std::size_t i) noexcept { return mItems[i]; }
    const T& operator[](std::size_t i) const noexcept { return mItems[i]; }
    auto begin() const noexcept { return mItems.begin(); }
    auto end() const noexcept { return mItems.end(); }
    auto begin() noexcept { return mItems.begin(); }
    auto end() noexcept { return mItems.end(); }

private:
    std::vector<T> mItems;
    std::size_t mCapacity;
    bool mOverflowed = false;
};
}
