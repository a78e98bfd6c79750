#pragma once

#include "pluginterfaces/base/ibstream.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace SolvaneTest
{
// A stream over bytes that may take only part of a write, give only part of a read, or claim an
// end beyond what it holds.
class FakeStream : public Steinberg::IBStream
{
public:
    using int32 = Steinberg::int32;
    using int64 = Steinberg::int64;
    using uint32 = Steinberg::uint32;
    using tresult = Steinberg::tresult;
    using TUID = Steinberg::TUID;

    explicit FakeStream(std::string bytes = {}) : mBytes(std::move(bytes)) {}
    virtual ~FakeStream() = default;

    int32 mWriteLimit = -1;      // bytes a write takes at most; -1 all
    int32 mReadLimit = -1;       // bytes a read gives at most; -1 all
    int64 mClaimedEnd = -1;      // what seeking to the end answers; -1 the real end
    bool mCanSeek = true;
    std::string mBytes;
    int64 mPosition = 0;

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        int64 n = std::min<int64>(numBytes, static_cast<int64>(mBytes.size()) - mPosition);
        if (mReadLimit >= 0)
            n = std::min<int64>(n, mReadLimit);
        n = std::max<int64>(n, 0);
        std::memcpy(buffer, mBytes.data() + mPosition, static_cast<std::size_t>(n));
        mPosition += n;
        if (numBytesRead)
            *numBytesRead = static_cast<int32>(n);
        return Steinberg::kResultOk;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const int32 n = mWriteLimit >= 0 ? std::min(numBytes, mWriteLimit) : numBytes;
        mBytes.append(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
        if (numBytesWritten)
            *numBytesWritten = n;
        return Steinberg::kResultOk;
    }
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
    {
        if (!mCanSeek)
            return Steinberg::kNotImplemented;
        const int64 end = mClaimedEnd >= 0 ? mClaimedEnd : static_cast<int64>(mBytes.size());
        mPosition = mode == kIBSeekEnd ? end + pos : mode == kIBSeekCur ? mPosition + pos : pos;
        if (result)
            *result = mPosition;
        return Steinberg::kResultOk;
    }
    tresult PLUGIN_API tell(int64* pos) override
    {
        if (!mCanSeek)
            return Steinberg::kNotImplemented;
        *pos = mPosition;
        return Steinberg::kResultOk;
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};
}
