#pragma once

#include <array>
#include <string_view>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The stored format of the preset database "db.db3": its tables in creation order and the
// schema version kept in the file's user_version.
class PresetDatabaseSchema
{
public:
    static constexpr int kVersion = 35;
    static constexpr std::string_view kFileName = "db.db3";

    struct Table
    {
        std::string_view name;
        std::string_view create; // may hold more than one statement (Booleans fills its rows)
    };

    static constexpr size_t kTableCount = 26;
    static const std::array<Table, kTableCount>& GetTables();

    // Indexes on the keys the browser's queries join and select by. Made when missing; they hold
    // no data of their own, so a file with or without them has the same version.
    static constexpr size_t kIndexCount = 8;
    static const std::array<std::string_view, kIndexCount>& GetIndexes();
};
}
