/*
 * Builds and checks preset paths as text, with both slash kinds taken as separators. Names are
 * first made into single components and appended; IsInside then compares two paths component by
 * component after "." and ".." are resolved. ResolvesInside does the same comparison after
 * following links on disk.
 */
#include "vezivarozedora/src/Preset/PresetPath.h"

#include <vector>

namespace Velmora::VeziVarozedOra::Preset::PresetPath
{
namespace
{
bool IsControl(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20. The cast
    // keeps non-ASCII names out of the control range.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// The components of a path after resolving "." and ".."; a ".." above the root stays, so
// that it can never look like a folder inside.
std::vector<std::string> LexicalComponents(std::string_view path, bool& absolute)
{
    absolute = !path.empty() && (path.front() == '/' || path.front() == '\\');
    std::vector<std::string> parts;
    std::string piece;
    // Ends one component. "a/./b/../c" gives a and c; "../x" keeps its "..", since there is no
    // earlier folder to remove.
    const auto flush = [&] {
        if (piece.empty() || piece == ".")
        {
        }
        else if (piece == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else
            parts.push_back(piece);
        piece.clear();
    };
    for (const char c : path)
    {
        if (c == '/' || c == '\\')
            flush();
        else
            piece += c;
    }
    flush();
    return parts;
}
}

std::string MakeSafeComponent(std::string_view name)
{
    std::string safe(name);
    bool onlyDots = !safe.empty();
    for (char& c : safe)
    {
        if (c == '/' || c == '\\' || IsControl(c))
            c = '_';
        // Tests the character after its replacement, so "./." becomes "._." and does not count as
        // dots only.
        onlyDots = onlyDots && c == '.';
    }
    if (onlyDots)
        safe.assign(safe.size(), '_');
    return safe;
}

void AppendComponent(std::string& path, std::string_view component)
{
    if (component.empty())
        return;
    if (!path.empty() && path.back() != ':' && path.back() != '/' && path.back() != '\\')
        path += '\\';
    path += component;
}

bool IsInside(std::string_view folder, std::string_view path)
{
    bool folderAbsolute = false;
    bool pathAbsolute = false;
    const std::vector<std::string> base = LexicalComponents(folder, folderAbsolute);
    const std::vector<std::string> inner = LexicalComponents(path, pathAbsolute);
    // An inner path with no more components than the folder is at best the folder itself, which is
    // not strictly inside. A relative and an absolute path have no common start to compare.
    if (folderAbsolute != pathAbsolute || inner.size() <= base.size())
        return false;
    for (const std::string& part : base)
    {
        if (part == "..")
            return false; // a base that climbs is not a place to compare against
    }
    for (std::size_t i = 0; i < inner.size(); ++i)
    {
        // Goes through all of inner, not just the part that base covers. Whole components are
        // compared, so "presets2/a" is not inside "presets".
        if (inner[i] == "..")
            return false;
        if (i < base.size() && inner[i] != base[i])
            return false;
    }
    return true;
}

bool ResolvesInside(const std::filesystem::path& folder, const std::filesystem::path& target)
{
    // The error_code overloads report a failed lookup here instead of throwing, and both failures
    // end as not inside.
    std::error_code error;
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return false;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
    if (error)
        return false;
    return IsInside(base.string(), resolved.string());
}
}
