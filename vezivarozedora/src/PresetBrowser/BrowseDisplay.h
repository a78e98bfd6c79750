#pragma once

#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// What a controller's display shows while the library is browsed: the highlighted entry (or
// the browsed preset), the node it belongs to, and whether that preset is the loaded one.
struct BrowseDisplay
{
    std::string value;
    std::string title;
    bool isCurrent = false;

    bool operator==(const BrowseDisplay&) const = default;
};
}
