/*
 * Lists the variation names for the instruments filter and builds its condition. The base class
 * handles the ordinary selection first; when the "Multi" entry is selected too, an alternative for
 * presets with two instrument keys is added to what the base produced.
 */
#include "vezivarozedora/src/PresetBrowser/FilterVariationsController.h"

#include "vezivarozedora/src/Preset/InstrumentTable.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
std::string FilterVariationsController::BuildValuesQuery(const std::string& joins, const std::string& where,
                                                         const std::string& alias, const std::string& extraColumns,
                                                         SqlValues& /*values*/)
{
    std::string query =
        "SELECT DISTINCT " + alias + ".name AS variation_name " + extraColumns + " FROM Preset_Id pi " + joins + where;
    if (mSortByName)
        query += " ORDER BY LOWER(variation_name) ASC";
    return query;
}

void FilterVariationsController::BuildWhereClause(const std::string& joiner, std::string& condition,
                                                  std::string& joins, SqlValues& values)
{
    SmartFilledController::BuildWhereClause(joiner, condition, joins, values);
    if (mSelected.count(kMultiEntry) == 0)
        return;
    // The alias v has to come from the joins. With a base condition "(A)" and the joiner " OR "
    // the result is "((A) OR (v.name=? AND ...))".
    const std::string multi = "(v.name=? AND pi.instrument_key_part1 != 0 AND pi.instrument_key_part2 != 0)";
    // The alternatives stay together: the result query joins the clause to the others with AND.
    condition = condition.empty() ? multi : "(" + condition + joiner + multi + ")";
    // Bound after the base's values, because this placeholder stands last in the condition.
    values.emplace_back(
        std::string(Preset::InstrumentTable::GetInfo(Preset::InstrumentTable::kLibraryInstrumentId).name));
}
}
