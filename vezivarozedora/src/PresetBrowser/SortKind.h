#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The sort kinds of the result list; any other value sorts by nothing.
enum SortKind : int32_t
{
    kSortNone = 0,
    kSortName = 1,
    kSortType = 2,
    kSortDesigner = 3,
    kSortInstrument = 4,
    kSortBank = 5,
    kSortFeatured = 6,
};
}
