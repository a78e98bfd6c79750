#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"

#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// Moves the element at from: to index to when to > from, to index to + 1 when to < from; the
// elements between shift by one place. With to = row - 1 an element dropped on a row lands
// before the element that was there. A from outside the list does nothing; to is clamped.
void MovePresetInList(std::vector<PresetDataId>& list, int from, int to);
}
