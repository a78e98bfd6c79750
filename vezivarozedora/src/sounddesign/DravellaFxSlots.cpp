/*
 * Works out which effects a preset has switched on, in two lookups: the slot parameter's value
 * picks an entry of kEffects, and that entry's name is then read as a parameter itself. An unknown
 * selector is passed over silently by GetActiveEffects but reported by IsSlotActive.
 */
#include "vezivarozedora/src/sounddesign/DravellaFxSlots.h"

#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
std::string DravellaFxSlots::SlotParameter(int32_t slot)
{
    return "FX " + std::to_string(slot);
}

const DravellaFxSlots::Effect* DravellaFxSlots::GetSlotEffect(PresetData& preset, int32_t slot)
{
    const float selector = preset.GetValue(SlotParameter(slot));
    for (const Effect& effect : kEffects)
    {
        // Exact comparison works because the selectors are multiples of 0.25, which a float holds
        // exactly: 0.5 finds the chorus, 0.3 finds nothing.
        if (effect.selector == selector)
            return &effect;
    }
    return nullptr;
}

std::vector<std::string> DravellaFxSlots::GetActiveEffects(PresetData& preset)
{
    std::vector<std::string> active;
    // Slots count from 1. An effect chosen in two slots is listed twice.
    for (int32_t slot = 1; slot <= kSlotCount; ++slot)
    {
        const Effect* effect = GetSlotEffect(preset, slot);
        if (effect != nullptr && preset.GetValue(std::string(effect->name)) != 0.0f)
            active.emplace_back(effect->name);
    }
    return active;
}

bool DravellaFxSlots::IsSlotActive(PresetValidator& warnings, PresetData& preset, int32_t slot, int32_t index)
{
    const Effect* effect = GetSlotEffect(preset, slot);
    if (effect == nullptr)
    {
        const std::string tag(Preset::InstrumentTable::GetInstrumentDisplayName(preset.mId.mInstrumentId));
        warnings.AddResult(ResultKinds::kUnknownEffectSelector, "[" + tag + "] " + preset.mId.mName, preset, index);
        return false;
    }
    return preset.GetValue(std::string(effect->name)) > 0.0f;
}
}
