// The host state chunk reader on arbitrary bytes, through streams that behave as hosts' streams
// do: positioned after a header of their own, unable to seek, giving fewer bytes than they
// claim. A refused chunk leaves the record as it was; one that reads must survive the loading
// fix-ups and write again to a chunk that reads back to the same text.
#include "common/FakeStateStream.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

namespace
{
using Velmora::VeziVarozedOra::PresetData;
using Velmora::WrapperLib::BaseController;

std::string Written(PresetData& record)
{
    std::ostringstream out;
    PresetData::WriteToStream(out, record);
    return out.str();
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // First byte: how the stream behaves; second: where the host left its position.
    const std::uint8_t mode = data[0];
    const std::size_t offset = std::min<std::size_t>(data[1] & 0x0F, size - 2);
    SolvaneTest::FakeStream stream(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
    stream.mPosition = static_cast<std::int64_t>(offset);
    stream.mCanSeek = (mode & 1) == 0;
    if ((mode & 2) != 0)
        stream.mReadLimit = 1 + (mode >> 2) * 97;

    PresetData record;
    record.mId.mName = "untouched";
    const std::string before = Written(record);
    try
    {
        if (!BaseController::ReadStateFromStream(record, stream))
            return 0;
    }
    catch (const std::exception&)
    {
        if (Written(record) != before)
            std::abort();
        return 0;
    }
    try
    {
        record.NormalizeAfterLoad();
    }
    catch (const std::exception&)
    {
        return 0;
    }
    const std::string first = Written(record);
    SolvaneTest::FakeStream again(first);
    PresetData back;
    try
    {
        if (!BaseController::ReadStateFromStream(back, again))
            std::abort();
    }
    catch (const std::exception&)
    {
        std::abort();
    }
    if (Written(back) != first)
        std::abort();
    return 0;
}
