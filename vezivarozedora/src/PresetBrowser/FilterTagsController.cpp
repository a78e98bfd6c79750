#include "vezivarozedora/src/PresetBrowser/FilterTagsController.h"

#include "vezivarozedora/src/PresetBrowser/SqlText.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
std::string FilterTagsController::BuildValuesQuery(const std::string& joins, const std::string& where,
                                                   const std::string& alias, const std::string& extraColumns,
                                                   SqlValues& /*values*/)
{
    return "SELECT DISTINCT " + alias + ".name FROM (SELECT pi.Name AS pName, pi.key_id AS pKey " + extraColumns +
           " FROM Preset_Id pi " + joins + where + ") AS res JOIN Preset_Tags pt ON res.pKey = pt.preset_key JOIN Tags " +
           alias + " ON pt.tag_key = " + alias + ".key_id ORDER BY LOWER(" + alias + ".name) ASC";
}

void FilterTagsController::BuildWhereClause(const std::string& /*joiner*/, std::string& condition, std::string& joins,
                                            SqlValues& values)
{
    condition.clear();
    if (mSelected.empty())
        return;
    joins += " JOIN Preset_Tags pt0 ON pi.key_id = pt0.preset_key JOIN Tags t0 ON pt0.tag_key = t0.key_id ";
    condition = "(t0.name IN (" + SqlText::Placeholders(mSelected.size()) + "))";
    values.insert(values.end(), mSelected.begin(), mSelected.end());
}
}
