/*
 * Serves reads straight from the caller's bytes, without a copy, through one position that read
 * and seek move and keep between 0 and mSize.
 */
#include "platform/vst3/ReadOnlyStateStream.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <algorithm>
#include <cstring>

namespace Steinberg::Vst
{
// Null data counts as size 0 whatever size was passed, so read never copies from a null pointer.
ReadOnlyStateStream::ReadOnlyStateStream(const void* data, int64 size)
    : mData(static_cast<const char*>(data)), mSize(data != nullptr ? std::max<int64>(size, 0) : 0),
      mAttributes(new HostAttributeList)
{
}

ReadOnlyStateStream::~ReadOnlyStateStream()
{
    // Gives back the reference that came with the constructor's new. getAttributes adds none, so a
    // caller that keeps the list longer than the stream needs its own.
    mAttributes->release();
}

tresult PLUGIN_API ReadOnlyStateStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead)
        *numBytesRead = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;
    // With 10 bytes and position 8, a request for 4 copies 2 and reports 2. At the end it reports
    // 0 and still answers kResultTrue, so callers must look at the count to notice the end.
    const int64 count = std::min<int64>(numBytes, mSize - mPosition);
    if (count > 0)
    {
        std::memcpy(buffer, mData + mPosition, static_cast<size_t>(count));
        mPosition += count;
    }
    if (numBytesRead)
        *numBytesRead = static_cast<int32>(std::max<int64>(count, 0));
    return kResultTrue;
}

tresult PLUGIN_API ReadOnlyStateStream::write(void*, int32, int32* numBytesWritten)
{
    if (numBytesWritten)
        *numBytesWritten = 0;
    return kNotImplemented;
}

tresult PLUGIN_API ReadOnlyStateStream::seek(int64 pos, int32 mode, int64* result)
{
    int64 target = pos;
    if (mode == kIBSeekCur)
        target = mPosition + pos;
    else if (mode == kIBSeekEnd)
        target = mSize + pos;
    else if (mode != kIBSeekSet)
        return kInvalidArgument;
    // Position mSize itself is allowed, as the end. A refused seek leaves both the position and
    // the result untouched.
    if (target < 0 || target > mSize)
        return kResultFalse;
    mPosition = target;
    if (result)
        *result = mPosition;
    return kResultTrue;
}

tresult PLUGIN_API ReadOnlyStateStream::tell(int64* pos)
{
    if (!pos)
        return kInvalidArgument;
    *pos = mPosition;
    return kResultTrue;
}

tresult PLUGIN_API ReadOnlyStateStream::getFileName(String128 name)
{
    if (name)
        name[0] = 0;
    return kResultFalse;
}
}
