#pragma once

#include <string>

namespace Velmora::VeziVarozedOra
{
// The rows a ResultList shows: their number and each row's text. Message thread only.
class ISRows
{
public:
    virtual ~ISRows() = default;
    virtual int GetNumRows() const = 0;
    // An empty text for a row outside [0, count).
    virtual std::string GetRowText(int row) const = 0;
};
}
