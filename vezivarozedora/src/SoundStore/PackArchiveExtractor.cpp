/*
 * Unpacks a pack's archive in two phases, so that a bad one leaves the existing download folder as
 * it was. The first phase reads the ZIP directory alone and checks each name, kind and clash
 * before anything is written. The second inflates the members one by one into a staging folder,
 * then removes the old download folder and renames the staging folder into its place. The archive
 * stream must stay open and seekable throughout, since members are read from it after the
 * directory.
 */
#include "vezivarozedora/src/SoundStore/PackArchiveExtractor.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/SoundStore/PackLayout.h"
#include "ziptool/src/ZipFile.h"

#include <fstream>
#include <map>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::SoundStore
{
namespace
{
constexpr uint16_t kUnixHost = 3;
constexpr uint32_t kTypeMask = 0170000;
constexpr uint32_t kRegular = 0100000;
constexpr uint32_t kFolder = 0040000;

// Archives made on Unix keep the member's file type in the high half of the external
// attributes; a link stored there must not become a file of ours.
bool IsPlainKind(const zip::DirectoryEntry& entry, bool isFolder)
{
    // The high byte of the version field names the system the archive was made on; for others the
    // upper attribute bits are not read as a Unix mode.
    if ((entry.mVersionMadeBy >> 8) != kUnixHost)
        return true;
    const uint32_t type = (entry.mExternalAttributes >> 16) & kTypeMask;
    // Attributes of 0xA1FF0000 give 0xA1FF, masked 0120000, a symbolic link, which is refused. A
    // type of 0 means that none was recorded and is accepted.
    return type == 0 || type == (isFolder ? kFolder : kRegular);
}

void RemoveQuietly(const fs::path& path)
{
    std::error_code error;
    fs::remove_all(path, error);
}
}

// The final rename needs this folder on the same volume as the download folder.
fs::path PackArchiveExtractor::StagingFolder(const fs::path& workFolder) { return workFolder / "unpacked.partial"; }

bool PackArchiveExtractor::Extract(std::istream& archive, const std::string& packName, const fs::path& downloadFolder,
                                   const fs::path& workFolder, std::string& failure)
{
    zip::ZipFile zip;
    try
    {
        // Its directory only: the members are inflated one at a time as they are written.
        zip.OpenFrom(archive);
    }
    catch (const std::exception& error)
    {
        failure = std::string("not a readable ZIP archive: ") + error.what();
        return false;
    }
    if (zip.GetDirectory().empty())
    {
        failure = "not a ZIP archive, or an empty one";
        return false;
    }

    // Member path (without a folder's trailing "/") to whether it is a folder.
    std::map<std::string, bool> members;
    // Member path to its index in the directory.
    std::map<std::string, size_t> indices;
    for (size_t index = 0; index < zip.GetDirectory().size(); ++index)
    {
        const zip::DirectoryEntry& entry = zip.GetDirectory()[index];
        std::string name = entry.mFileName;
        const bool isFolder = !name.empty() && name.back() == '/';
        if (isFolder)
            name.pop_back();
        if (!PackLayout::CheckEntry(name, isFolder, packName, failure))
            return false;
        if (!IsPlainKind(entry, isFolder))
        {
            failure = "\"" + entry.mFileName + "\": a link or another special file";
            return false;
        }
        // Both maps keep the first of two members with the same name, so the kind checked and the
        // bytes written belong to the same one.
        indices.emplace(name, index);
        const auto [where, added] = members.emplace(name, isFolder);
        // With the trailing "/" removed, "Presets/a/" and "Presets/a" share one key, which is how
        // this clash shows up.
        if (!added && where->second != isFolder)
        {
            failure = "\"" + name + "\": both a file and a folder";
            return false;
        }
    }
    // Every parent of a member is a folder: a file there would stand where the folder must be.
    for (const auto& [name, isFolder] : members)
        for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        {
            // For "Presets/a/b.json" this looks up "Presets", then "Presets/a". A parent the
            // archive does not list is fine, as it is made when the file is written.
            const auto parent = members.find(name.substr(0, slash));
            if (parent != members.end() && !parent->second)
            {
                failure = "\"" + parent->first + "\": a file where \"" + name + "\" needs a folder";
                return false;
            }
        }
    const auto json = members.find("Presets/" + packName + ".json");
    if (json == members.end() || json->second)
    {
        failure = "the archive has no \"Presets/" + packName + ".json\"";
        return false;
    }

    const fs::path staging = StagingFolder(workFolder);
    RemoveQuietly(staging);
    std::error_code error;
    // Noted before the folder is created, so that only a work folder made here is removed again;
    // one the caller had made stays.
    const bool workFolderMade = !fs::exists(workFolder, error);
    fs::create_directories(staging, error);
    for (auto member = members.begin(); !error && member != members.end(); ++member)
    {
        const fs::path target = staging / member->first;
        if (member->second)
        {
            fs::create_directories(target, error);
            continue;
        }
        fs::create_directories(target.parent_path(), error);
        if (error)
            break;
        std::string bytes;
        try
        {
            bytes = zip.ReadMember(archive, indices.at(member->first));
        }
        catch (const std::exception& damaged)
        {
            failure = std::string("not a readable ZIP archive: ") + damaged.what();
            RemoveQuietly(staging);
            if (workFolderMade)
                fs::remove(workFolder, error);
            return false;
        }
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing writes out the buffer, so a full disk may show only now; the stream is tested
        // after it.
        out.close();
        if (!out)
            error = std::make_error_code(std::errc::io_error);
    }
    if (!error)
    {
        // The old folder goes only after every member has been written. It has to go first,
        // because a rename onto a folder with files in it fails. The work folder must therefore
        // lie outside the download folder, or the staged files would be deleted here.
        RemoveQuietly(downloadFolder);
        fs::create_directories(downloadFolder.parent_path(), error);
        if (!error)
            fs::rename(staging, downloadFolder, error);
        if (!error && workFolderMade)
            fs::remove(workFolder, error);
    }
    if (error)
    {
        // The message is taken before the clean-up below, which reuses error.
        failure = "cannot write the pack's files: " + error.message();
        RemoveQuietly(staging);
        if (workFolderMade)
            fs::remove(workFolder, error);
        return false;
    }
    return true;
}
}
