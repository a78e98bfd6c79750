/*
 * Turns the selected types and their sub-types into one SQL condition and keeps the two filters in
 * step. Values pushed to the views and a cleared selection are passed on to the sub-types
 * controller, which is optional: each use checks for null. The where clause first decides which
 * types still count as a whole, then merges in what the sub-types controller adds.
 */
#include "vezivarozedora/src/PresetBrowser/FilterTypesController.h"

#include "vezivarozedora/src/PresetBrowser/FilterSubtypesController.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
void FilterTypesController::ArrangeValues(std::vector<std::string>& values)
{
    values = PresetTypes::OrderTypesForDisplay(values);
}

void FilterTypesController::PushValuesToComponents()
{
    SmartFilledController::PushValuesToComponents();
    if (mSubtypes != nullptr)
        mSubtypes->PushValuesToComponents();
}

void FilterTypesController::ClearDependentSelection()
{
    if (mSubtypes != nullptr)
        mSubtypes->SetSelectedValues({}, false);
}

void FilterTypesController::BuildWhereClause(const std::string& joiner, std::string& condition, std::string& joins,
                                             SqlValues& values)
{
    condition.clear();
    // A type narrowed to some of its sub-types is asked for through those alone.
    std::set<std::string> types = mSelected;
    if (mSubtypes != nullptr)
    {
        const std::set<std::string>& selectedSubtypes = mSubtypes->GetSelectedValues();
        for (const std::string& type : mSelected)
        {
            // With types Bass and Lead and one sub-type of Bass selected, only Lead stays in the
            // set. Were Bass kept, its other sub-types would match too.
            const std::vector<std::string> subtypes = mSubtypes->SubtypesOfType(type);
            if (std::any_of(subtypes.begin(), subtypes.end(),
                            [&](const std::string& s) { return selectedSubtypes.count(s) != 0; }))
                types.erase(type);
        }
    }
    BuildKeyCondition(joiner, types, condition);

    std::string subtypeCondition;
    if (mSubtypes != nullptr)
        mSubtypes->BuildWhereClause(" OR ", subtypeCondition, joins, values);
    // Merges two parenthesised conditions into one group: "(A)" and "(B)" become "(A OR B)". Both
    // must start and end with their own parentheses.
    if (!condition.empty() && !subtypeCondition.empty())
        condition = condition.substr(0, condition.size() - 1) + " OR " + subtypeCondition.substr(1);
    else if (condition.empty())
        condition = subtypeCondition;
}
}
