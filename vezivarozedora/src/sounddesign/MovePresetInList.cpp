#include "vezivarozedora/src/sounddesign/MovePresetInList.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
void MovePresetInList(std::vector<PresetDataId>& list, int from, int to)
{
    const int size = static_cast<int>(list.size());
    if (from < 0 || from >= size || from == to)
        return;
    const auto at = [&list](int index) { return list.begin() + index; };
    if (to > from)
    {
        to = std::min(to, size - 1);
        std::rotate(at(from), at(from + 1), at(to + 1));
    }
    else
    {
        to = std::max(to, -1);
        std::rotate(at(to + 1), at(from), at(from + 1));
    }
}
}
