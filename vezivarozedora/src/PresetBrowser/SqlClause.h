#pragma once

#include "vezivarozedora/src/PresetBrowser/Database.h"

#include <string>
#include <utility>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// A piece of SQL with the values its placeholders take, in order: pieces put together keep
// their values in the order their texts come, so no value ever has to stand in the text.
struct SqlClause
{
    std::string mText;
    SqlValues mValues;

    SqlClause() = default;
    SqlClause(std::string text, SqlValues values = {}) : mText(std::move(text)), mValues(std::move(values)) {}

    bool IsEmpty() const { return mText.empty(); }

    // Text and values as they stand.
    void Append(const SqlClause& piece)
    {
        mText += piece.mText;
        mValues.insert(mValues.end(), piece.mValues.begin(), piece.mValues.end());
    }
    // " WHERE " before the first condition, " AND " before the others; an empty one adds nothing.
    void AppendCondition(const SqlClause& condition)
    {
        if (condition.IsEmpty())
            return;
        mText += mText.empty() ? " WHERE " : " AND ";
        Append(condition);
    }
};
}
