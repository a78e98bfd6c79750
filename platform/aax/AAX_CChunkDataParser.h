#pragma once

#include "platform/aax/AAX.h"

#include <string>
#include <utility>
#include <vector>

// Named values as the data of a chunk: a count, then per value its identifier (length byte and
// text) and the value as 8 bytes. Reading checks every length against the chunk.
class AAX_CChunkDataParser
{
public:
    static constexpr int32_t kChunkVersion = 1;

    void Clear() { mValues.clear(); }
    void AddDouble(const std::string& identifier, double value) { mValues.emplace_back(identifier, value); }
    bool FindDouble(const std::string& identifier, double* value) const;
    const std::vector<std::pair<std::string, double>>& Values() const { return mValues; }

    int32_t GetChunkDataSize() const;
    int32_t GetChunkVersion() const { return kChunkVersion; }
    // Writes the data into the chunk and sets its size; the chunk must have GetChunkDataSize bytes.
    void WriteChunk(AAX_SPlugInChunk* chunk) const;
    // Replaces the values with the chunk's; false (values cleared) when the data is not whole.
    bool LoadChunk(const AAX_SPlugInChunk* chunk);

private:
    std::vector<std::pair<std::string, double>> mValues;
};
