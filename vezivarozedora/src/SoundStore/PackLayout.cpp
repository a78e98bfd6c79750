/*
 * Decides whether the content of a downloaded sound pack may be installed, going by names, levels
 * and kinds of entry alone. CheckTree walks the download folder and hands each entry's
 * "/"-separated relative path to CheckEntry, which can also judge an archive's member names before
 * anything is unpacked. The first refusal ends the check and leaves its reason in the caller's
 * failure string. Nothing is kept between calls, so the pack name has to be passed and is judged
 * again with each entry.
 */
#include "vezivarozedora/src/SoundStore/PackLayout.h"

#include "basictools/StringSplit.h"
#include "ziptool/src/ZipFile.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::SoundStore
{
namespace
{
// Presets and samples of a pack lie in "<top>/<instrument>/<Factory or User>/<pack>/".
constexpr size_t kPackLevel = 3;

// Folders of the user's own and of the layout: a pack of that name would be given them.
bool IsReservedName(std::string_view name)
{
    // Compared without regard to case, so "shared" is refused just like "Shared"; on a file system
    // that ignores case both are the same folder.
    static const char* const kReserved[] = {"User", "Factory", "Presets", "Samples", "Shared", "tmp"};
    for (const char* reserved : kReserved)
    {
        const std::string_view r(reserved);
        // The sizes must be compared first: this form of std::equal takes the second range's
        // length on trust and would read past a shorter name. The casts matter too, since
        // std::tolower is undefined for negative char values.
        if (r.size() == name.size() && std::equal(r.begin(), r.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return true;
    }
    return false;
}

// The result is false on every call, so a check can store its reason and leave in one return
// statement.
bool Refuse(std::string& failure, std::string_view path, const std::string& why)
{
    failure = "\"" + std::string(path) + "\": " + why;
    return false;
}
}

bool PackLayout::IsCodeFolderName(std::string_view name)
{
    // The sample-file library is looked for in the shared folder's "x64".
    return name == "x64";
}

bool PackLayout::CheckEntry(std::string_view path, bool isFolder, const std::string& packName, std::string& failure)
{
    std::string reason;
    // Windows also takes a backslash as a separator, while the split below knows only "/".
    // "Presets\a/b" would count as two levels here and be three on disk.
    if (path.find('\\') != std::string_view::npos)
        return Refuse(failure, path, "backslash in the name");
    if (!zip::ZipFile::IsSafeMemberName(path, &reason))
        return Refuse(failure, path, reason);
    // The name is later compared with single path parts, so an empty name or one holding a "/"
    // could not stand for one folder.
    if (packName.empty() || packName.find('/') != std::string::npos || IsCodeFolderName(packName) ||
        IsReservedName(packName))
        return Refuse(failure, path, "the pack's name \"" + packName + "\" cannot be a folder of its own");
    const std::vector<std::string> parts = StringSplit::Split(path, '/');
    // A pack named after an instrument folder would own that folder's siblings once installed.
    if ((parts.front() == "Presets" || parts.front() == "Samples") && parts.size() > 2 && parts[1] == packName)
        return Refuse(failure, path, "the pack's name \"" + packName + "\" is an instrument folder's");
    const std::string_view top = parts.front();
    if (top != "Presets" && top != "Samples" && top != "Shared")
        return Refuse(failure, path, "not in \"Presets\", \"Samples\" or \"Shared\"");
    // Past this block parts[1] exists, which the checks below rely on.
    if (parts.size() == 1)
    {
        if (!isFolder)
            return Refuse(failure, path, "a file where a folder belongs");
        return true;
    }
    // Below "Shared/<pack>" files and folders may lie at any depth; only the second part is
    // compared with the pack's name.
    if (top == "Shared")
    {
        if (parts[1] != packName)
            return Refuse(failure, path, "shared files belong in \"Shared/" + packName + "\"");
        if (parts.size() == 2 && !isFolder)
            return Refuse(failure, path, "a file where the pack's shared folder belongs");
        return true;
    }
    if (top == "Presets" && parts.size() == 2 && !isFolder)
    {
        if (parts[1] == packName + ".json")
            return true;
        return Refuse(failure, path, "only the pack's own JSON file may sit beside the preset database");
    }
    // Folders pass without a level check because the parents come up as entries of their own:
    // "Presets/Piano" and "Presets/Piano/Factory" must be accepted before the pack's folder is
    // reached.
    if (isFolder)
        return true;
    // A file: it must lie in the pack's own folder, at its fixed level (instrument, then
    // "Factory" or "User", then the pack), never in a folder that merely shares its name.
    if (parts.size() > kPackLevel + 1 && parts[kPackLevel] == packName)
        return true;
    return Refuse(failure, path, "not below a folder named after the pack");
}

bool PackLayout::CheckTree(const fs::path& downloadFolder, const std::string& packName, std::string& failure)
{
    std::error_code error;
    bool jsonFound = false;
    // With the error_code forms a failure to open or advance does not throw; it ends the loop and
    // is reported after it, so a folder read only in part does not pass as complete.
    fs::recursive_directory_iterator entry(downloadFolder, fs::directory_options::none, error), end;
    for (; !error && entry != end; entry.increment(error))
    {
        // generic_string uses "/" on Windows as well, which is the form CheckEntry expects.
        const std::string relative = entry->path().lexically_relative(downloadFolder).generic_string();
        std::error_code statusError;
        // symlink_status describes a link itself and not its target, so a link is neither a folder
        // nor a regular file and is refused below.
        const fs::file_status status = entry->symlink_status(statusError);
        if (statusError)
            return Refuse(failure, relative, statusError.message());
        const bool folder = fs::is_directory(status);
        if (!folder && !fs::is_regular_file(status))
            return Refuse(failure, relative, "neither a plain file nor a folder");
        if (!CheckEntry(relative, folder, packName, failure))
            return false;
        if (relative == "Presets/" + packName + ".json")
            jsonFound = true;
    }
    if (error)
        return Refuse(failure, downloadFolder.generic_string(), error.message());
    if (!jsonFound)
        return Refuse(failure, "Presets/" + packName + ".json", "missing");
    return true;
}
}
