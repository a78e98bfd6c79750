/*
 * Builds the SQL that filters presets by tag. The value query lists tag names that at least one
 * preset carries under the given joins and where clause, and the where clause keeps presets that
 * carry a selected tag. Each goes from preset to tag through Preset_Tags, under separate aliases
 * (ptx there, pt0 and t0 here).
 */
#include "vezivarozedora/src/PresetBrowser/FilterTagsController.h"

#include "vezivarozedora/src/PresetBrowser/SqlText.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
std::string FilterTagsController::BuildValuesQuery(const std::string& joins, const std::string& where,
                                                   const std::string& alias, const std::string& extraColumns,
                                                   SqlValues& /*values*/)
{
    // As the characteristics: one indexed look-up per tag. The alias must differ from the joins'.
    return "SELECT DISTINCT " + alias + ".name FROM Tags " + alias + " WHERE EXISTS (SELECT 1 " + extraColumns +
           " FROM Preset_Id pi " + joins + " JOIN Preset_Tags ptx ON ptx.preset_key = pi.key_id AND ptx.tag_key = " +
           alias + ".key_id " + where + ") ORDER BY LOWER(" + alias + ".name) ASC";
}

void FilterTagsController::BuildWhereClause(const std::string& /*joiner*/, std::string& condition, std::string& joins,
                                            SqlValues& values)
{
    condition.clear();
    // No selection must leave joins alone: the inner joins would drop every preset without tags.
    if (mSelected.empty())
        return;
    joins += " JOIN Preset_Tags pt0 ON pi.key_id = pt0.preset_key JOIN Tags t0 ON pt0.tag_key = t0.key_id ";
    condition = "(t0.name IN (" + SqlText::Placeholders(mSelected.size()) + "))";
    // One value per placeholder, in the set's order, appended behind those already bound.
    values.insert(values.end(), mSelected.begin(), mSelected.end());
}
}
