#pragma once

#include "vezivarozedora/src/widgets/ISRows.h"

#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// Rows kept in a vector. Row maps a column to one of its texts:
// std::string Row::GetCellText(int column) const.
template <typename Row>
class SRows : public ISRows
{
public:
    int GetNbRows() const override { return static_cast<int>(mRows.size()); }
    std::string GetCellText(int row, int column) const override
    {
        if (row < 0 || row >= GetNbRows())
            return {};
        return mRows[static_cast<std::size_t>(row)].GetCellText(column);
    }

    std::vector<Row> mRows;
};
}
