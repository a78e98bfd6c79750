#pragma once

#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/sounddesign/PresetValidator.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// Dravella's five effect slots: "FX <k>" holds the selector of the effect in slot k, and each
// effect has an on/off parameter of its own, named as the effect.
class DravellaFxSlots
{
public:
    struct Effect
    {
        std::string_view name; // also the effect's on/off parameter
        float selector = 0.0f;
    };
    static constexpr int32_t kSlotCount = 5;
    static constexpr std::array<Effect, 5> kEffects{{{"Flanger On/Off", 0.0f},
                                                     {"Phaser On/Off", 0.25f},
                                                     {"Chorus On/Off", 0.5f},
                                                     {"Delay On/Off", 0.75f},
                                                     {"Overdrive On/Off", 1.0f}}};

    static std::string SlotParameter(int32_t slot);
    // The first effect whose selector is the slot's value; null when none is.
    static const Effect* GetSlotEffect(PresetData& preset, int32_t slot);
    // The names of the effects switched on, slots 1 to 5 in order.
    static std::vector<std::string> GetActiveEffects(PresetData& preset);
    // Whether slot k's effect is on. A selector of no effect records kind 31 on the warnings
    // list and counts as off.
    static bool IsSlotActive(PresetValidator& warnings, PresetData& preset, int32_t slot, int32_t index);
};
}
