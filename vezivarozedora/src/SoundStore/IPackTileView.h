#pragma once

#include <string>

namespace Velmora::VeziVarozedOra::SoundStore
{
// A pack grid's part that shows one pack's state on its tile. A filter view attached to a
// store list implements it when it has tiles with buttons; plain views are left alone.
class IPackTileView
{
public:
    virtual ~IPackTileView() = default;

    virtual void ApplyPackState(const std::string& packName, int state) = 0;
    virtual void ShowPackProgress(const std::string& packName, double fraction) = 0;
    virtual void UpdateDownloadControls(const std::string& packName) = 0;
};
}
