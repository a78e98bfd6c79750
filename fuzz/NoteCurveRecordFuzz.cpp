// The note curve record on arbitrary bytes (the curve parameter's data from presets and host
// states): only a 384-byte block is read; once repaired its count lies in [2, the limit], every
// position is finite, and it writes and reads back unchanged.
#include "vezivarozedora/src/widgets/NoteCurveRecord.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using Velmora::VeziVarozedOra::NoteCurveRecord;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NoteCurveRecord record;
    const bool read = NoteCurveRecord::Decode(data, size, record);
    if (read != (size == NoteCurveRecord::kSize))
        std::abort();
    if (!read)
        return 0;
    // The element's own limit comes from the first byte: 0..255 points.
    const int limit = static_cast<int>(data[0]);
    record.Repair(limit);
    const int expectedMax = std::max(2, std::min(NoteCurveRecord::kMaxPoints, limit));
    if (record.mCount < 2 || record.mCount > expectedMax)
        std::abort();
    for (int i = 0; i < NoteCurveRecord::kMaxPoints; ++i)
        if (!std::isfinite(record.mX[static_cast<std::size_t>(i)]) || !std::isfinite(record.mY[static_cast<std::size_t>(i)]))
            std::abort();
    const auto bytes = record.Encode();
    NoteCurveRecord again;
    if (!NoteCurveRecord::Decode(bytes.data(), bytes.size(), again) || again.Encode() != bytes || !again.Repair(limit))
        std::abort();
    return 0;
}
