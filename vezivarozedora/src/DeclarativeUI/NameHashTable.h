#pragma once

#include "basictools/CException.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// The rows of a factory of GUI document elements: one creator per element name, found by the
// 64-bit hash of the name, so matching is exact and case-sensitive. Two names of one hash are
// refused when a row is added.
template <typename Creator>
class NameHashTable
{
public:
    // h = 5381, then h = h * 33 + b for each byte taken as a signed 8-bit value, modulo 2^64.
    static constexpr uint64_t Hash(std::string_view name)
    {
        uint64_t hash = 5381;
        for (const char c : name)
            hash = hash * 33u + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
        return hash;
    }

    // kind names the table's elements in the clash error ("Widget", "Action").
    explicit NameHashTable(std::string kind) : mKind(std::move(kind)) {}

    // Throws CException when a row of the same hash exists.
    void Register(std::string_view name, Creator creator)
    {
        const auto [at, added] = mRows.try_emplace(Hash(name), Row{std::string(name), creator});
        if (!added)
            VELMORA_THROW(mKind + " names " + at->second.mName + " and " + std::string(name) + " share one hash");
    }

    // The creator of the row whose name has this hash; null without one.
    Creator Find(uint64_t hash) const
    {
        const auto found = mRows.find(hash);
        return found != mRows.end() ? found->second.mCreator : nullptr;
    }

    // Every registered name, sorted.
    std::vector<std::string> GetNames() const
    {
        std::vector<std::string> names;
        names.reserve(mRows.size());
        for (const auto& [hash, row] : mRows)
            names.push_back(row.mName);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    struct Row
    {
        std::string mName;
        Creator mCreator = nullptr;
    };
    std::string mKind;
    std::unordered_map<uint64_t, Row> mRows;
};
}
