/*
 * Checks names that become file or folder names, words the error for each code and joins a name to
 * its folder. ValidateName gives a code, which GetNameValidationError turns into text.
 * MakeChildPath runs the same check before it builds a path, then confirms the result by its
 * structure.
 */
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// Device names a Windows file system reserves; names stay portable between machines.
constexpr std::array<std::string_view, 22> kReservedSystemNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

bool IsForbidden(char c)
{
    // Plain char may be signed: the UTF-8 byte 0xC3 would then be -61 and count as a control
    // character, below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
}
}

int32_t ValidateName(const std::string& name)
{
    if (name.empty())
        return NameValidation::kEmpty;

    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The whole name is compared, in upper case: "con" is refused and "Console" passes.
    for (const std::string_view reserved : kReservedSystemNames)
    {
        if (upper == reserved)
            return NameValidation::kReserved;
    }

    // front() and back() need the check for an empty name above.
    const char first = name.front();
    const char last = name.back();
    if (first == ' ' || last == ' ')
        return NameValidation::kSpaceAtEdge;
    if (first == '.' || last == '.')
        return NameValidation::kDotAtEdge;

    // A name is one path component: no separators, and nothing a terminal or a file list
    // would show as something else.
    for (const char c : name)
    {
        if (IsForbidden(c))
            return NameValidation::kForbiddenCharacter;
    }
    return NameValidation::kValid;
}

std::string GetNameValidationError(const std::string& kind, int32_t code)
{
    // For the kind "bank" the duplicate code reads "This bank already exists."
    const std::string head = "This " + kind;
    switch (code)
    {
    case NameValidation::kValid:
        return {};
    case NameValidation::kEmpty:
        return head + " name cannot be empty.";
    case NameValidation::kSpaceAtEdge:
        return head + " name cannot start or end with a space.";
    case NameValidation::kDotAtEdge:
        return head + " name cannot start or end with a dot.";
    case NameValidation::kReserved:
        return head + " name cannot be used because it's reserved by the system.";
    case NameValidation::kAlreadyExists:
        return head + " already exists.";
    case NameValidation::kForbiddenCharacter:
        return head + " name cannot contain \"/\", \"\\\" or control characters.";
    default:
        return head + " name is not allowed.";
    }
}

std::optional<std::string> MakeChildPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || ValidateName(name) != NameValidation::kValid)
        return std::nullopt;
    std::string base = folder;
    // "/banks//" becomes "/banks", but a lone "/" is kept, as an empty base would no longer mean
    // the root.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    // The root already ends in a slash, so "/" and "A" give "/A" and not "//A".
    const std::string path = (base == "/" ? base : base + "/") + name;

    // Checked on the result as well, so that no later change of the rules above can let a
    // name climb out of its folder.
    const std::filesystem::path result = std::filesystem::path(path).lexically_normal();
    // Normalising works on the text alone: nothing has to exist on disk and links are not
    // followed. Both sides are normalised, so a folder such as "/a/./b" still equals the parent
    // "/a/b".
    const std::filesystem::path parent = std::filesystem::path(base).lexically_normal();
    if (result.parent_path() != parent || result.filename() != name)
        return std::nullopt;
    // The path as joined, not its normalised form.
    return path;
}
}
