/*
 * Stores named doubles in a chunk and restores them in the same order, using the machine's own
 * byte order. The size calculation, writer and reader share one layout, so a change to it must
 * reach all three.
 */
#include "platform/aax/AAX_CChunkDataParser.h"

#include <algorithm>
#include <cstring>

bool AAX_CChunkDataParser::FindDouble(const std::string& identifier, double* value) const
{
    // With duplicate identifiers the first one added wins; a null value pointer just tests for
    // presence.
    for (const auto& entry : mValues)
        if (entry.first == identifier)
        {
            if (value)
                *value = entry.second;
            return true;
        }
    return false;
}

int32_t AAX_CChunkDataParser::GetChunkDataSize() const
{
    size_t size = sizeof(uint32_t);
    // One value named "gain" takes 4 + 1 + 4 + 8 = 17 bytes.
    for (const auto& entry : mValues)
        size += 1 + std::min<size_t>(entry.first.size(), 255) + sizeof(double);
    return static_cast<int32_t>(size);
}

void AAX_CChunkDataParser::WriteChunk(AAX_SPlugInChunk* chunk) const
{
    char* out = chunk->fData;
    const uint32_t count = static_cast<uint32_t>(mValues.size());
    std::memcpy(out, &count, sizeof count);
    out += sizeof count;
    for (const auto& entry : mValues)
    {
        // The length has to fit one byte, so longer identifiers are cut to 255, matching the size
        // calculation.
        const uint8_t length = static_cast<uint8_t>(std::min<size_t>(entry.first.size(), 255));
        *out++ = static_cast<char>(length);
        std::memcpy(out, entry.first.data(), length);
        out += length;
        std::memcpy(out, &entry.second, sizeof(double));
        out += sizeof(double);
    }
    chunk->fSize = GetChunkDataSize();
}

bool AAX_CChunkDataParser::LoadChunk(const AAX_SPlugInChunk* chunk)
{
    // Cleared first, so a refused chunk leaves no earlier values behind.
    mValues.clear();
    if (!chunk || chunk->fSize < static_cast<int32_t>(sizeof(uint32_t)))
        return false;
    const char* in = chunk->fData;
    size_t left = static_cast<size_t>(chunk->fSize);
    uint32_t count = 0;
    std::memcpy(&count, in, sizeof count);
    in += sizeof count;
    left -= sizeof count;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (left < 1)
            break;
        const size_t length = static_cast<uint8_t>(*in);
        // Checked before the text and value are read, so neither runs past fSize.
        if (left < 1 + length + sizeof(double))
            break;
        std::string identifier(in + 1, length);
        double value = 0.0;
        // Copied bytewise because the value may sit at an unaligned offset.
        std::memcpy(&value, in + 1 + length, sizeof value);
        mValues.emplace_back(std::move(identifier), value);
        in += 1 + length + sizeof(double);
        left -= 1 + length + sizeof(double);
    }
    // Both a missing entry and leftover bytes reject the whole chunk.
    if (mValues.size() != count || left != 0)
    {
        mValues.clear();
        return false;
    }
    return true;
}
