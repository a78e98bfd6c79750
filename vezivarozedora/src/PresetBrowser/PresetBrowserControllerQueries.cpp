// The browser controller's read-only lists: banks, types and sub-types for menus and combo
// boxes. Every value is bound; only fixed table and column names stand in the statements.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"

#include <algorithm>
#include <sstream>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
using SqlText::Placeholders;

// Presets of this instrument in this mode never make a factory bank show up in the lists.
constexpr int64_t kExcludedInstrument = 26;
constexpr int64_t kExcludedMode = 0;
// As a mode argument this value means no condition on Preset_Id.mode; other numbers are bound and
// compared as they are.
constexpr int kAnyMode = 2;

// "?, ?, ..." for count values.
void AppendUnique(std::vector<std::string>& names, const std::vector<std::string>& found)
{
    // Names already in the list keep their place and new ones follow in the order found, so a
    // query's ORDER BY survives. The comparison is exact: "Bass" and "bass" are two entries.
    for (const std::string& name : found)
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
}
}

// Kind 1 asks for user banks, 0 for factory banks, other values for both. The left join gives one
// row per preset of a bank, or a single row of NULLs for a bank without presets; a bank is listed
// as long as the conditions leave one of its rows.
std::vector<std::string> PresetBrowserController::GetPackNames(int kind)
{
    std::ostringstream sql;
    sql << "SELECT Packs.name FROM Packs LEFT OUTER JOIN Preset_Id ON Preset_Id.pack = Packs.key_id";
    // The conditions are a WHERE clause of their own: in the join's ON they would keep every bank.
    std::ostringstream where;
    SqlValues values;
    if (kind == 1)
        AppendSqlCondition(where, "Packs.factory = 0");
    else
    {
        // A bank with presets (26, 0) and (26, 1) keeps its second row and is listed; with (26, 0)
        // alone it has no row left and vanishes.
        if (kind == 0)
            AppendSqlCondition(where, "Packs.factory = 1");
        // A bank row without presets has NULLs here, and counts.
        AppendSqlCondition(where, "NOT (IFNULL(Preset_Id.instrument_key, -1) = ? AND IFNULL(Preset_Id.mode, -1) = ?)");
        values.emplace_back(kExcludedInstrument);
        values.emplace_back(kExcludedMode);
    }
    // The instrument test below is not true for NULL, so in an effect the banks without presets
    // drop out, for kind 1 as well. Its values are bound after the excluded pair, as the
    // conditions stand in the text.
    if (mIsEffect)
    {
        const std::vector<uint32_t> effects = Preset::InstrumentTable::GetEffectIds();
        AppendSqlCondition(where, "Preset_Id.instrument_key IN (" + Placeholders(effects.size()) + ")");
        for (const uint32_t id : effects)
            values.emplace_back(int64_t{id});
        if (mVariationKeyValid)
        {
            AppendSqlCondition(where, "Preset_Id.instrument_variation_key_id = ?");
            values.emplace_back(mVariationKey.load());
        }
    }
    // Grouping folds the rows of a bank's presets into one. It goes by key and not by name, so
    // equal names can still come out twice.
    sql << where.str() << " GROUP BY Packs.key_id ORDER BY Packs.key_id";
    std::vector<std::string> found;
    Db().Execute(sql.str(), values, CollectValues, &found);
    // A factory and a user bank of one name are one entry.
    std::vector<std::string> names;
    AppendUnique(names, found);
    return names;
}

// The column linkColumn of Preset_Id holds the key of the named table, and the inner join leaves
// out names that no preset uses. With an empty conditionColumn there is no extra condition and
// conditionValue is ignored.
std::vector<std::string> PresetBrowserController::QueryNamesUsedByPresets(const std::string& table, int mode,
                                                                          uint32_t instrument,
                                                                          const std::string& linkColumn,
                                                                          const std::string& conditionColumn,
                                                                          int64_t conditionValue)
{
    std::vector<std::string> names;
    // Table and column names cannot be bound and go into the text as they are, so each must first
    // pass as an identifier. If one fails, the list is empty and no query runs.
    if (!Database::IsIdentifier(table) || !Database::IsIdentifier(linkColumn) ||
        (!conditionColumn.empty() && !Database::IsIdentifier(conditionColumn)))
        return names;
    std::ostringstream sql;
    sql << "SELECT DISTINCT " << table << ".name FROM " << table << " JOIN Preset_Id ON Preset_Id." << linkColumn
        << " = " << table << ".key_id";
    if (instrument != Preset::InstrumentTable::kNoInstrumentId)
        sql << " JOIN Instruments ON Preset_Id.instrument_key = Instruments.key_id";
    std::ostringstream where;
    SqlValues values;
    if (mode != kAnyMode)
    {
        AppendSqlCondition(where, "Preset_Id.mode = ?");
        values.emplace_back(int64_t{mode});
    }
    if (instrument != Preset::InstrumentTable::kNoInstrumentId)
    {
        AppendSqlCondition(where, "Preset_Id.instrument_key = ?");
        values.emplace_back(int64_t{instrument});
    }
    if (!conditionColumn.empty())
    {
        AppendSqlCondition(where, table + "." + conditionColumn + " = ?");
        values.emplace_back(conditionValue);
    }
    sql << where.str() << " ORDER BY LOWER(" << table << ".name) ASC";
    Db().Execute(sql.str(), values, CollectValues, &names);
    return names;
}

std::vector<std::string> PresetBrowserController::GetPackNamesUsed(int kind, int mode, uint32_t instrument)
{
    // Kind and column count the other way round: kind 0 looks for factory = 1, kind 1 for factory
    // = 0.
    if (kind == 0 || kind == 1)
        return QueryNamesUsedByPresets("Packs", mode, instrument, "pack", "factory", kind == 0 ? 1 : 0);
    return QueryNamesUsedByPresets("Packs", mode, instrument, "pack", {}, 0);
}

const std::vector<PresetRow>& PresetBrowserController::GetResultRows()
{
    return GetModel().GetRows();
}

bool PresetBrowserController::HasTypeSelection()
{
    return !GetTypesController().GetSelectedValues().empty();
}

std::vector<std::string> PresetBrowserController::GetTypesOfPack(int mode, const std::string& pack, int kind,
                                                                 uint32_t instrument)
{
    std::ostringstream sql;
    sql << "SELECT DISTINCT Types_V2.name FROM Types_V2 JOIN Preset_Id ON Preset_Id.type_v2 = Types_V2.key_id "
           "JOIN Packs ON Preset_Id.pack = Packs.key_id";
    if (instrument != Preset::InstrumentTable::kNoInstrumentId)
        sql << " JOIN Instruments ON Preset_Id.instrument_key = Instruments.key_id";
    std::ostringstream where;
    SqlValues values;
    // An empty name stands for all banks. A factory and a user bank may share a name; then kind
    // decides which of them counts.
    if (!pack.empty())
    {
        AppendSqlCondition(where, "Packs.name = ?");
        values.emplace_back(pack);
    }
    // Here 2 alone means both sorts of bank, and a number other than 1 and 2 is read as factory.
    // In GetPackNames whatever is not 0 or 1 means both.
    if (kind == 1)
        AppendSqlCondition(where, "Packs.factory = 0");
    else if (kind != 2)
        AppendSqlCondition(where, "Packs.factory = 1");
    if (mode != kAnyMode)
    {
        AppendSqlCondition(where, "Preset_Id.mode = ?");
        values.emplace_back(int64_t{mode});
    }
    if (instrument != Preset::InstrumentTable::kNoInstrumentId)
    {
        AppendSqlCondition(where, "Preset_Id.instrument_key = ?");
        values.emplace_back(int64_t{instrument});
    }
    if (mVariationKeyValid)
    {
        AppendSqlCondition(where, "Preset_Id.instrument_variation_key_id = ?");
        values.emplace_back(mVariationKey.load());
    }
    sql << where.str() << " ORDER BY LOWER(Types_V2.name) ASC";
    std::vector<std::string> names;
    Db().Execute(sql.str(), values, CollectValues, &names);
    return names;
}

// Adds to the caller's list and does not clear it. With the sound design option the fixed
// sub-types go in as they are and the database is not asked; otherwise the names in use come
// first, sorted, and the fixed ones not among them follow.
void PresetBrowserController::GetSubtypesOfType(const std::string& type, std::vector<std::string>& subtypes)
{
    const std::vector<std::string> fixed = PresetTypes::GetSubtypes(type);
    if (mPresetManager && mPresetManager->GetSoundDesignOption())
    {
        subtypes.insert(subtypes.end(), fixed.begin(), fixed.end());
        return;
    }
    // A type without a key skips the query, but its fixed sub-types are still added below.
    const std::string typeKey = GetTypeKey(type);
    if (!typeKey.empty())
        Db().Execute(
            "SELECT DISTINCT Subtypes_V2.name FROM Subtypes_V2 JOIN Preset_Id ON Preset_Id.subtype_v2 = "
            "Subtypes_V2.key_id JOIN Types_V2 ON Subtypes_V2.type_key = Types_V2.key_id WHERE Types_V2.key_id = ? "
            "ORDER BY LOWER(Subtypes_V2.name) ASC",
            {typeKey}, CollectValues, &subtypes);
    subtypes.erase(std::remove(subtypes.begin(), subtypes.end(), std::string()), subtypes.end());
    AppendUnique(subtypes, fixed);
}

std::string PresetBrowserController::BuildNameSearchQuery(const std::string& pattern, const std::string& table,
                                                          const std::string& linkColumn, SqlValues& values,
                                                          bool literal) const
{
    // Cleared even when the names are refused, so that the values always belong to the returned
    // text.
    values.clear();
    if (!Database::IsIdentifier(table) || !Database::IsIdentifier(linkColumn))
        return {};
    std::ostringstream sql;
    sql << "SELECT DISTINCT " << table << ".name FROM " << table;
    // Characteristics are linked to presets through a table of their own, so here linkColumn is a
    // column of Preset_Characteristics and not of Preset_Id.
    if (table == "Characteristics")
        sql << " JOIN Preset_Characteristics ON Preset_Characteristics." << linkColumn << " = " << table
            << ".key_id LEFT JOIN Preset_Id ON Preset_Id.key_id = Preset_Characteristics.preset_key";
    else
        sql << " LEFT JOIN Preset_Id ON Preset_Id." << linkColumn << " = " << table << ".key_id";
    std::ostringstream where;
    // These conditions fail on the NULLs of the left joins, so a name without a visible preset of
    // the own instrument is not found.
    AppendSqlCondition(where, "Preset_Id.hide_in_browser = 0");
    AppendSqlCondition(where, "Preset_Id.instrument_key = ?");
    values.emplace_back(int64_t{Preset::InstrumentTable::kOwnInstrumentId});
    if (mVariationKeyValid)
    {
        AppendSqlCondition(where, "Preset_Id.instrument_variation_key_id = ?");
        values.emplace_back(mVariationKey.load());
    }
    // The stored name is compared in lower case and without spaces, "Warm Pad" as "warmpad", so a
    // pattern with a space in it finds nothing. With literal set, a backslash in the pattern makes
    // a following % or _ an ordinary character.
    AppendSqlCondition(where, "REPLACE(LOWER(" + table + ".name), ' ', '') LIKE ?" +
                                  std::string(literal ? " ESCAPE '\\'" : ""));
    values.emplace_back(pattern);
    sql << where.str();
    return sql.str();
}
}
