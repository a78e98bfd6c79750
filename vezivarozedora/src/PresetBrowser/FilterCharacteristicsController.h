#pragma once

#include "vezivarozedora/src/PresetBrowser/SmartFilledController.h"

#include <map>
#include <utility>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The characteristics filter, linked through Preset_Characteristics: one view per
// characteristic type ("Styles", "Genres", "Characteristics"), each showing that type's
// values. Several may be selected; a preset matches with any of them.
class FilterCharacteristicsController : public SmartFilledController
{
public:
    // The characteristic key of the joined rows the selection's condition is on; the result query
    // counts these to keep presets that carry every selected characteristic.
    static constexpr const char* kSelectedKeyColumn = "pc0.characteristic_key";

    void DetachComponents() override;
    std::string BuildValuesQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                 const std::string& extraColumns, SqlValues& values) override;
    // The selection is kept whole.
    void RebuildValueList(const std::string& query, const SqlValues& values) override;
    // Only the typed views are filled.
    void PushValuesToComponents() override;
    void BuildWhereClause(const std::string& joiner, std::string& condition, std::string& joins,
                          SqlValues& values) override;

    // The view shows the values of the type its name ends with (its last word); a view of the
    // same name attached before under that name leaves its parent.
    void AttachTypedComponent(const std::string& name, IFilterView* view);
    const std::map<std::string, std::vector<std::string>>& GetNamesByType() const { return mNamesByType; }
    std::vector<IFilterView*> GetTypedViews() const
    {
        std::vector<IFilterView*> views;
        for (const auto& entry : mTypedViews)
            views.push_back(entry.second);
        return views;
    }

private:
    std::vector<std::string> NamesOfTypeNamedBy(const std::string& name) const;

    std::vector<std::pair<std::string, IFilterView*>> mTypedViews;
    std::map<std::string, std::vector<std::string>> mNamesByType;
};
}
