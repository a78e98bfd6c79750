#pragma once

#include "vezivarozedora/src/PresetBrowser/SmartFilledController.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The instruments filter over the variations; "Multi" stands for the library host product's
// presets that play two instruments.
class FilterVariationsController : public SmartFilledController
{
public:
    static constexpr const char* kMultiEntry = "Multi";

    std::string BuildValuesQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                 const std::string& extraColumns, SqlValues& values) override;
    void BuildWhereClause(const std::string& joiner, std::string& condition, std::string& joins,
                          SqlValues& values) override;
};
}
