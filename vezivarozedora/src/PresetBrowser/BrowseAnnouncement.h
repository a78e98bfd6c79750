#pragma once

#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// What hardware browsing asks to have spoken: the current item and the category it is in.
struct BrowseAnnouncement
{
    std::string mText;
    std::string mCategory;
};
}
