/*
 * Turns the characteristics linked to presets into one flat list and into groups by type name, and
 * turns a selection of them into an SQL condition. BuildValuesQuery makes a query for pairs of
 * name and type name; RebuildValueList runs the query it is given and fills mValues and
 * mNamesByType from the same rows. Typed views are served from mNamesByType, at once when they are
 * attached and again through PushValuesToComponents.
 */
#include "vezivarozedora/src/PresetBrowser/FilterCharacteristicsController.h"

#include "vezivarozedora/src/PresetBrowser/IFilterView.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
struct NameAndType
{
    std::string mName;
    std::optional<std::string> mType;
};

// Expects the name in column 0 and the type in column 1, the order both forms of BuildValuesQuery
// select. A row without a name is dropped; one without a type is kept, as it still belongs in the
// flat list.
int CollectNameAndOptionalType(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount >= 1 && values[0] != nullptr)
    {
        NameAndType row{values[0], std::nullopt};
        if (columnCount >= 2 && values[1] != nullptr)
            row.mType = values[1];
        static_cast<std::vector<NameAndType>*>(context)->push_back(std::move(row));
    }
    return 0;
}
}

void FilterCharacteristicsController::DetachComponents()
{
    SmartFilledController::DetachComponents();
    // Only the view pointers go; mNamesByType stays, so a view attached afterwards shows its
    // values without a new query.
    mTypedViews.clear();
}

// The form is chosen by the exact text " GROUP BY ", upper case with a space on both sides. The
// EXISTS form joins the links once more as pcx, apart from the pc0 of BuildWhereClause, so a
// listed characteristic need not be one of the selected ones.
std::string FilterCharacteristicsController::BuildValuesQuery(const std::string& joins, const std::string& where,
                                                              const std::string& alias,
                                                              const std::string& extraColumns, SqlValues& /*values*/)
{
    // A grouped condition (presets carrying every selected characteristic) selects few presets:
    // they are found first, then their links.
    if (where.find(" GROUP BY ") != std::string::npos)
        return "SELECT DISTINCT " + alias + ".name, ct.name FROM (SELECT pi.Name AS pName, pi.key_id AS pKey " +
               extraColumns + " FROM Preset_Id pi " + joins + where +
               ") AS res JOIN Preset_Characteristics pc ON res.pKey = pc.preset_key JOIN Characteristics " + alias +
               " ON pc.characteristic_key = " + alias + ".key_id JOIN Characteristics_Types ct ON ct.key_id = " +
               alias + ".type_key ORDER BY LOWER(" + alias + ".name) ASC";
    // Otherwise a characteristic is listed when one preset that joins and where select carries
    // it: an indexed look-up per characteristic, not a pass over every preset's links.
    return "SELECT DISTINCT " + alias + ".name, ct.name FROM Characteristics " + alias +
           " JOIN Characteristics_Types ct ON ct.key_id = " + alias + ".type_key WHERE EXISTS (SELECT 1 " +
           extraColumns + " FROM Preset_Id pi " + joins +
           " JOIN Preset_Characteristics pcx ON pcx.preset_key = pi.key_id AND pcx.characteristic_key = " + alias +
           ".key_id " + where + ") ORDER BY LOWER(" + alias + ".name) ASC";
}

void FilterCharacteristicsController::RebuildValueList(const std::string& query, const SqlValues& values)
{
    mValues.clear();
    if (mWithAll)
        mValues.emplace_back(kAllEntry);
    mNamesByType.clear();
    std::vector<NameAndType> rows;
    if (Database* database = GetDatabase())
        database->Execute(query, values, CollectNameAndOptionalType, &rows);
    // A row ("Warm", "Styles") goes into mValues and into the "Styles" group; a row without a type
    // goes into mValues alone. Both keep the order of the query.
    for (NameAndType& row : rows)
    {
        mValues.push_back(row.mName);
        if (row.mType)
            mNamesByType[*row.mType].push_back(row.mName);
    }
    SetMatchingValues(mValues);
}

// "Bass Styles" looks up "Styles", and a name without a space looks up itself. An unknown type
// gives an empty list.
std::vector<std::string> FilterCharacteristicsController::NamesOfTypeNamedBy(const std::string& name) const
{
    const size_t space = name.rfind(' ');
    const std::string type = space == std::string::npos ? name : name.substr(space + 1);
    const auto found = mNamesByType.find(type);
    return found == mNamesByType.end() ? std::vector<std::string>() : found->second;
}

void FilterCharacteristicsController::AttachTypedComponent(const std::string& name, IFilterView* view)
{
    if (view == nullptr)
        return;
    const std::string viewName = view->GetViewName();
    // Both the name and the view's own name must agree for a replacement, so views with different
    // view names can share one name.
    const auto same = std::find_if(mTypedViews.begin(), mTypedViews.end(), [&](const auto& entry) {
        return entry.first == name && entry.second != nullptr && entry.second->GetViewName() == viewName;
    });
    if (same != mTypedViews.end())
    {
        same->second->RemoveFromParent();
        mTypedViews.erase(same);
    }
    mTypedViews.emplace_back(name, view);
    view->FillWithNames(NamesOfTypeNamedBy(name));
}

void FilterCharacteristicsController::PushValuesToComponents()
{
    for (const auto& [type, names] : mNamesByType)
        for (auto& [typedName, view] : mTypedViews)
            if (typedName == type && view != nullptr && !view->IsBeingDeleted())
                view->FillWithNames(NamesOfTypeNamedBy(typedName));
}

// The condition is overwritten, while joins and values are appended to. Two selected names ask for
// two placeholders and add two values in the same order. A preset carrying both leaves these joins
// as two rows, one for each characteristic key.
void FilterCharacteristicsController::BuildWhereClause(const std::string& /*joiner*/, std::string& condition,
                                                       std::string& joins, SqlValues& values)
{
    condition.clear();
    if (mSelected.empty())
        return;
    joins += " JOIN Preset_Characteristics pc0 ON pi.key_id = pc0.preset_key JOIN Characteristics c0 ON "
             "pc0.characteristic_key = c0.key_id JOIN Characteristics_Types ct0 ON c0.type_key = ct0.key_id ";
    condition = "(c0.name IN (" + SqlText::Placeholders(mSelected.size()) + "))";
    values.insert(values.end(), mSelected.begin(), mSelected.end());
}
}
