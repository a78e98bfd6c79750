/*
 * Reads, checks, unpacks and packs ZIP archives whose contents sit below one top folder. Read
 * loads the directory and remembers the path; the member calls then open that file again and use
 * the directory held in mZip, so the file must stay unchanged between them. CheckMembers has to
 * accept the archive before UnpackInto turns member names into paths. Pack is independent of this
 * state and builds a new archive from a folder. Failures are reported as false with a reason, and
 * exceptions of the ZIP library are caught and turned into that form.
 */
#include "vezivarozedora/src/PresetBrowser/BundleArchive.h"

#include "basictools/SafeFile.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
constexpr unsigned kSymlinkMode = 0120000;
constexpr unsigned kFileTypeMask = 0170000;
// A playlists folder's file, whose dated copies sit beside it.
constexpr const char* kPlaylistFileName = "plugin.concert.xml";

// Both separators count, because archives from other systems may use backslashes.
bool IsFolderName(const std::string& name)
{
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// On Linux a backslash is an ordinary character of a file name: without this, "Set\a.xml" would
// unpack as one oddly named file instead of a file in the folder Set.
std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
}

// Handed to OpenFrom as the limit per member. The playlist test comes first and matches by prefix,
// so dated copies with something after the name are included. "Set/Kick.WAV" is lowered to ".wav"
// and may take 64 MiB; a name with an unlisted extension falls to the 1 MiB of a preset.
uint64_t BundleArchive::MemberCap(const std::string& name)
{
    const std::string slashed = Slashes(name);
    // With no slash in the name rfind gives npos, and npos + 1 wraps to 0: the whole name is the
    // file name.
    const std::string file = slashed.substr(slashed.rfind('/') + 1);
    if (file.rfind(kPlaylistFileName, 0) == 0)
        return kMaxPlaylistFileBytes;
    std::string extension = fs::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".sampleexport")
        return kMaxPresetMemberBytes;
    for (const char* sample : {".wav", ".aif", ".aiff", ".flac"})
        if (extension == sample)
            return kMaxSampleBytes;
    return kMaxPresetBytes;
}

// Compares byte for byte, so case and separators must match; of several equal names the first
// wins. The index is valid until the next Read.
std::optional<std::size_t> BundleArchive::FindMember(const std::string& name) const
{
    const std::vector<zip::DirectoryEntry>& directory = mZip.GetDirectory();
    for (std::size_t i = 0; i < directory.size(); ++i)
        if (directory[i].mFileName == name)
            return i;
    return std::nullopt;
}

// Opens the archive anew for each call. After a failed Read the path is empty, and the call ends
// with "cannot be opened".
bool BundleArchive::ReadMember(std::size_t index, std::string& bytes, std::string& reason) const
{
    std::ifstream in(mPath, std::ios::binary);
    if (!in)
    {
        reason = "cannot be opened";
        return false;
    }
    try
    {
        bytes = mZip.ReadMember(in, index);
    }
    catch (const std::exception& e)
    {
        reason = e.what();
        return false;
    }
    return true;
}

bool BundleArchive::Read(const std::string& path, std::string& reason)
{
    // The old state goes first and mPath is set last, so a failed Read leaves an empty object
    // rather than the previous archive's directory.
    mZip = zip::ZipFile();
    mPath.clear();
    std::error_code error;
    if (!fs::is_regular_file(path, error))
    {
        reason = "no such file";
        return false;
    }
    try
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            reason = "cannot be opened";
            return false;
        }
        mZip.OpenFrom(in, zip::ZipFile::kDefaultInflatedBudget, MemberCap);
    }
    catch (const std::exception& e)
    {
        // OpenFrom may have thrown halfway; a partly filled directory is not kept.
        mZip = zip::ZipFile();
        reason = e.what();
        return false;
    }
    mPath = path;
    return true;
}

// Stops at the first member that breaks a rule and names it in reason. top is carried from member
// to member: the first one sets it and the later ones must match it. After a failure top may hold
// the folder seen so far, so use it on success only.
bool BundleArchive::CheckMembers(const std::string& requiredTop, std::string& top, std::string& reason) const
{
    top.clear();
    if (mZip.GetDirectory().empty())
    {
        reason = "the archive is empty";
        return false;
    }
    for (const zip::DirectoryEntry& entry : mZip.GetDirectory())
    {
        // "Set/" is checked as "Set", whose top is "Set" too. A file "Set" looks the same at this
        // point, which is why the last test asks the unstripped name again.
        const std::string& name = entry.mFileName;
        // A folder's own entry ends with its separator.
        const std::string checked = IsFolderName(name) ? name.substr(0, name.size() - 1) : name;
        const std::string memberTop = checked.substr(0, checked.find_first_of("/\\"));
        std::string why;
        bool safe = zip::ZipFile::IsSafeMemberName(checked, &why);
        // Archives made on Unix keep the file mode in the upper 16 bits of the external
        // attributes. A mode of 0120777 masked with 0170000 leaves 0120000, a symbolic link.
        if (safe && ((entry.mExternalAttributes >> 16) & kFileTypeMask) == kSymlinkMode)
        {
            why = "the member is a link";
            safe = false;
        }
        if (safe && !requiredTop.empty() && memberTop != requiredTop)
        {
            why = "the member lies outside the folder " + requiredTop;
            safe = false;
        }
        if (safe && !top.empty() && memberTop != top)
        {
            why = "the archive holds more than one top folder";
            safe = false;
        }
        // A lone file at the top is no folder.
        if (safe && checked == memberTop && !IsFolderName(name))
        {
            why = "the member is not inside a folder";
            safe = false;
        }
        if (!safe)
        {
            reason = "member " + name + ": " + why;
            return false;
        }
        top = memberTop;
    }
    return true;
}

// Whatever the folder held is deleted first, so nothing from an earlier unpacking mixes with the
// new members. After a failure the folder may hold part of them.
bool BundleArchive::UnpackInto(const std::string& folder, std::string& reason) const
{
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder))
    {
        reason = "cannot create " + folder + (error ? ": " + error.message() : "");
        return false;
    }
    // One member inflated and written at a time; one that does not read back as its directory
    // says fails the whole unpacking (the folder is a scratch one, thrown away).
    std::ifstream in(mPath, std::ios::binary);
    if (!in)
    {
        reason = "cannot be opened";
        return false;
    }
    const std::vector<zip::DirectoryEntry>& directory = mZip.GetDirectory();
    for (size_t i = 0; i < directory.size(); ++i)
    {
        const std::string& name = directory[i].mFileName;
        const fs::path target = fs::path(folder) / Slashes(name);
        if (IsFolderName(name))
        {
            fs::create_directories(target, error);
            continue;
        }
        std::string bytes;
        try
        {
            bytes = mZip.ReadMember(in, i);
        }
        catch (const std::exception& e)
        {
            reason = e.what();
            return false;
        }
        // A scratch folder, thrown away on failure: no need to sync each member to disk.
        fs::create_directories(target.parent_path(), error);
        // The folder of the file was made just above because an archive need not list its folders
        // as entries. The stream is tested after close, since buffered bytes may fail to reach the
        // disk only then.
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
        {
            reason = "cannot write " + target.string();
            return false;
        }
    }
    return true;
}

// Collects the paths, sorts them and adds them as members. Folders get entries of their own, so
// empty ones survive the round trip.
bool BundleArchive::Pack(const std::string& folder, const std::string& top, const std::string& archivePath,
                         std::string& reason)
{
    zip::ZipFile zip;
    std::stringstream empty;
    if (!zip.AddFile(top + "/", empty))
    {
        reason = "cannot add " + top;
        return false;
    }
    std::error_code error;
    std::vector<fs::path> items;
    // An error ends the walk and is examined after the loop; packing what was found so far would
    // yield an incomplete archive.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        items.push_back(it->path());
    if (error)
    {
        reason = error.message();
        return false;
    }
    // A stable member order: the same folder always packs to the same archive.
    std::sort(items.begin(), items.end());
    for (const fs::path& item : items)
    {
        // With top "Set", the item a/b.xml below the folder becomes "Set/a/b.xml".
        const std::string name = top + "/" + Slashes(fs::relative(item, folder, error).generic_string());
        if (error)
        {
            reason = error.message();
            return false;
        }
        if (fs::is_directory(item, error))
        {
            std::stringstream none;
            if (!zip.AddFile(name + "/", none))
            {
                reason = "cannot add " + name;
                return false;
            }
            continue;
        }
        std::ifstream in(item, std::ios::binary);
        if (!in || !zip.AddFile(name, in))
        {
            reason = "cannot add " + item.string();
            return false;
        }
    }
    // The archive is built in memory in full, so a failure of WriteTo leaves an existing file at
    // archivePath untouched.
    std::ostringstream out;
    try
    {
        zip.WriteTo(out);
    }
    catch (const std::exception& e)
    {
        reason = e.what();
        return false;
    }
    return SafeFile::Write(archivePath, out.str(), reason);
}
}
