#pragma once

// Header-only: the basic tools use parameter values too, and they must not link the parameter
// model's library.

#include "basictools/CLog.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace Velmora::WrapperLib
{
enum class ParamValueKind : int32_t
{
    Float = 1,
    HeapData = 2,   // a byte block on the heap, owned by the value
    InlineData = 3, // a byte block of at most 16 bytes held in the value itself
};

// The value of a parameter: a float, or a block of bytes. Values of up to 16 bytes never
// allocate; a heap block is reused while its capacity stays within one to two times the size
// stored into it.
class ParamValue
{
public:
    static constexpr uint64_t kInlineCapacity = 16;

    // The float 0.0.
    ParamValue() noexcept { mPayload.mFloat = 0.0f; }

    static ParamValue FromFloat(float v) noexcept
    {
        ParamValue value;
        value.mPayload.mFloat = v;
        return value;
    }

    ParamValue(const ParamValue& other) : ParamValue() { CopyFrom(other); }

    ParamValue(ParamValue&& other) noexcept : ParamValue() { TakeFrom(other); }

    ParamValue& operator=(const ParamValue& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }

    ParamValue& operator=(ParamValue&& other) noexcept
    {
        if (this != &other)
        {
            ReleaseHeap();
            TakeFrom(other);
        }
        return *this;
    }

    ~ParamValue() { ReleaseHeap(); }

    ParamValueKind GetKind() const { return mKind; }
    bool IsFloat() const { return mKind == ParamValueKind::Float; }

    void SetFloat(float v) noexcept
    {
        ReleaseHeap();
        mKind = ParamValueKind::Float;
        std::memset(&mPayload, 0, sizeof(mPayload));
        mPayload.mFloat = v;
        mSize = sizeof(float);
    }

    // The float; a byte block logs an error and reads as 0.
    float GetFloat() const
    {
        if (mKind == ParamValueKind::Float)
            return mPayload.mFloat;
        CLog::GetInstance()->Log("internal", CLog::kError,
                                 "GetFloat called on a ParamValue containing data.");
        return 0.0f;
    }

    // Stores length bytes from source, or zeros when source is null. The source may lie inside
    // this value. On allocation failure the value keeps its previous content.
    void SetData(const void* source, uint64_t length)
    {
        if (length <= kInlineCapacity)
        {
            // Through a copy, so that a source inside our own block survives its release.
            unsigned char bytes[kInlineCapacity] = {};
            if (source != nullptr && length > 0)
                std::memcpy(bytes, source, static_cast<std::size_t>(length));
            ReleaseHeap();
            mKind = ParamValueKind::InlineData;
            std::memcpy(mPayload.mInline, bytes, sizeof(bytes));
        }
        else if (mKind == ParamValueKind::HeapData && length <= mPayload.mHeap.mCapacity &&
                 mPayload.mHeap.mCapacity <= 2 * length)
        {
            if (source != nullptr)
                std::memmove(mPayload.mHeap.mData, source, static_cast<std::size_t>(length));
            else
                std::memset(mPayload.mHeap.mData, 0, static_cast<std::size_t>(length));
        }
        else
        {
            // The new block first: a failed allocation leaves the value as it was.
            auto* block = new unsigned char[static_cast<std::size_t>(length)]();
            if (source != nullptr)
                std::memcpy(block, source, static_cast<std::size_t>(length));
            ReleaseHeap();
            mKind = ParamValueKind::HeapData;
            mPayload.mHeap.mData = block;
            mPayload.mHeap.mCapacity = length;
        }
        mSize = length;
    }

    // The bytes of the value: the block, or the four bytes of the float.
    const void* GetData() const
    {
        switch (mKind)
        {
        case ParamValueKind::HeapData:
            return mPayload.mHeap.mData;
        case ParamValueKind::InlineData:
            return mPayload.mInline;
        case ParamValueKind::Float:
            break;
        }
        return &mPayload.mFloat;
    }

    void* GetData() { return const_cast<void*>(std::as_const(*this).GetData()); }

    uint64_t GetSize() const { return mSize; }

    // Bytes the heap block can hold; the inline capacity for the other kinds.
    uint64_t GetCapacity() const
    {
        if (mKind == ParamValueKind::HeapData)
            return mPayload.mHeap.mCapacity;
        return mKind == ParamValueKind::InlineData ? kInlineCapacity : sizeof(float);
    }

    // A float never equals a byte block, even with the same bits; byte blocks compare by size
    // and content wherever they are stored.
    bool operator==(const ParamValue& other) const
    {
        const bool floatHere = IsFloat();
        const bool floatThere = other.IsFloat();
        if (floatHere != floatThere)
            return false;
        if (floatHere)
            return mPayload.mFloat == other.mPayload.mFloat;
        return mSize == other.mSize &&
               std::memcmp(GetData(), other.GetData(), static_cast<std::size_t>(mSize)) == 0;
    }

private:
    void ReleaseHeap() noexcept
    {
        if (mKind == ParamValueKind::HeapData)
        {
            delete[] mPayload.mHeap.mData;
            mPayload.mHeap.mData = nullptr;
            mPayload.mHeap.mCapacity = 0;
            mKind = ParamValueKind::Float;
            mPayload.mFloat = 0.0f;
            mSize = sizeof(float);
        }
    }

    void CopyFrom(const ParamValue& other)
    {
        if (other.IsFloat())
            SetFloat(other.mPayload.mFloat);
        else
            SetData(other.GetData(), other.mSize);
    }

    // Takes other's content; other becomes the float 0.0. The own heap block is released.
    void TakeFrom(ParamValue& other) noexcept
    {
        mKind = other.mKind;
        mPayload = other.mPayload;
        mSize = other.mSize;
        other.mKind = ParamValueKind::Float;
        std::memset(&other.mPayload, 0, sizeof(other.mPayload));
        other.mPayload.mFloat = 0.0f;
        other.mSize = sizeof(float);
    }

    union Payload
    {
        float mFloat;
        struct
        {
            unsigned char* mData;
            uint64_t mCapacity;
        } mHeap;
        unsigned char mInline[kInlineCapacity];
    };
    static_assert(sizeof(Payload) == 16);

    ParamValueKind mKind = ParamValueKind::Float;
    Payload mPayload{};
    uint64_t mSize = sizeof(float);
};
}
