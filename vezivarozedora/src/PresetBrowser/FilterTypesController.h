#pragma once

#include "vezivarozedora/src/PresetBrowser/SmartFilledController.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class FilterSubtypesController;

// The types filter; with the sub-types filter it is one two-level filter: a type whose
// sub-type is selected is narrowed to that sub-type.
class FilterTypesController : public SmartFilledController
{
public:
    void SetSubtypesController(FilterSubtypesController* subtypes) { mSubtypes = subtypes; }

    // Only the built-in types, in their display order.
    void ArrangeValues(std::vector<std::string>& values) override;
    void PushValuesToComponents() override;
    void BuildWhereClause(const std::string& joiner, std::string& condition, std::string& joins,
                          SqlValues& values) override;
    // A new single selection of a type also drops the chosen sub-types.
    void ClearDependentSelection() override;

private:
    FilterSubtypesController* mSubtypes = nullptr;
};
}
