#pragma once

#include "vezivarozedora/src/PresetBrowser/SmartFilledController.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The tags filter, linked through Preset_Tags; a preset matches with any selected tag.
class FilterTagsController : public SmartFilledController
{
public:
    std::string BuildValuesQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                 const std::string& extraColumns, SqlValues& values) override;
    void BuildWhereClause(const std::string& joiner, std::string& condition, std::string& joins,
                          SqlValues& values) override;
};
}
