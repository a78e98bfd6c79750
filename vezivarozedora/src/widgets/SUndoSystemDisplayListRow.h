#pragma once

#include <string>

namespace Velmora::VeziVarozedOra
{
// One position of the undo history: the name of the step that leads there.
struct SUndoSystemDisplayListRow
{
    std::string mName;
    std::string GetCellText(int column) const { return column == 0 ? mName : std::string(); }
};
}
