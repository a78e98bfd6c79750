#pragma once

#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The two lines that describe a browsed entry: instrument and preset name in the result list,
// playlist and entry name in playlist mode.
struct BrowseLines
{
    std::string first;
    std::string second;

    bool operator==(const BrowseLines&) const = default;
};
}
