#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// A featured-list file: the element "rootnode" with one child per preset whose attribute
// "path" is "/" + instrument + "/" + origin + "/" + pack + "/" + name. The files travel between
// designers, so reading checks everything before anything is used.
class FeaturedListFile
{
public:
    static constexpr std::uintmax_t kMaxBytes = std::uintmax_t{1} << 20;

    // The "path" of every child element of the root element, in document order ("" when
    // absent). False with the reason (and items untouched) when the file is no regular file,
    // is larger than kMaxBytes, cannot be read, does not parse or has no root element.
    static bool Read(const std::string& file, std::vector<std::string>& items, std::string& error);
    // Writes the items through a temporary file beside file; false when it cannot.
    static bool Write(const std::string& file, const std::vector<std::string>& items);
    // The item path with "\" read as "/" (files written elsewhere); "" when one of its
    // components is "..", which would climb out of the presets folder.
    static std::string SafeItemPath(const std::string& item);
    // The file name an export proposes for a list of this title: one safe path component,
    // fallback when the title gives none.
    static std::string ProposedName(const std::string& title, const std::string& fallback);
    // The list title an imported file gives: its name after the last separator, up to its
    // last "." (all of it without one).
    static std::string TitleOfFile(const std::string& file);
};
}
