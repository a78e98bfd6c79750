#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra::Preset
{
// The preset manager as the parameter model sees it. The manager itself (loading presets into
// slots, the current identities, the listeners) comes with the preset layer; so far this is
// the one operation the parameter actions call.
class IPresetManager
{
public:
    virtual ~IPresetManager() = default;

    // Flags the current preset of the parameter's part as modified and tells the manager's
    // listeners.
    virtual void SetPresetModified(uint32_t paramId, uint32_t slot, int32_t singleId) = 0;

protected:
    IPresetManager() = default;
    IPresetManager(const IPresetManager&) = default;
    IPresetManager& operator=(const IPresetManager&) = default;
};
}
