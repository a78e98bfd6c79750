#pragma once

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// What binds one filter of the browser to its dictionary table. Table, columns and alias are
// the schema's fixed identifiers; the generated SQL never takes them from elsewhere.
struct FilterDescriptor
{
    std::string mTable;
    std::string mLinkColumn; // in Preset_Id; empty for filters linked through a table of their own
    std::string mTitle;
    std::string mAlias;
    std::string mConditionColumn;
    std::string mConditionValue;
    int32_t mOperator = 0; // 0 equality, 1 inequality
    bool mSorted = false;   // values by lower-cased name
    bool mMultiple = false; // several values may be selected
};
}
