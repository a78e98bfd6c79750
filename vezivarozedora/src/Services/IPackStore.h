#pragma once

#include <string>

namespace Velmora::VeziVarozedOra
{
// What the preset browser's views ask of the sound store when the browser controller they show
// is the store's: the packs for sale, chosen from the active filters or the search results.
class IPackStore
{
public:
    virtual ~IPackStore() = default;

    // The store shows the pack of that name.
    virtual void OnPackButtonClicked(const std::string& packName) = 0;
    // The pack for sale that holds the preset of that name; empty when none does.
    virtual std::string FindPackOfStorePreset(const std::string& presetName) = 0;
};
}
