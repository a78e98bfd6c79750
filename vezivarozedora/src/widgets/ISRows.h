#pragma once

#include <string>

namespace Velmora::VeziVarozedOra
{
// The rows a ResultList shows. Message thread only.
class ISRows
{
public:
    virtual ~ISRows() = default;
    virtual int GetNbRows() const = 0;
    // UTF-8; an empty text for a row outside [0, count). Column 0 is the row's main text: a
    // row whose main text is empty is never selected by a plain click nor activated.
    virtual std::string GetCellText(int row, int column) const = 0;
    // Called by whoever filled the rows; the list shows them again.
    virtual void RowsChanged() = 0;
};
}
