#pragma once

#include "ziptool/src/ZipFile.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// A ZIP archive of one top folder (playlist bundles, projects): its directory read and every
// member's name and size checked before anything is written, then unpacked into an emptied
// folder one member at a time; and the packing of a
// folder into such an archive, written atomically.
class BundleArchive
{
public:
    // False with the reason when the file cannot be read or is not a sound archive.
    bool Read(const std::string& path, std::string& reason);

    // Every member is a plain relative name (no "..", no absolute path, no link) below one and
    // the same top folder; requiredTop, when given, must be that folder's name. top receives it.
    bool CheckMembers(const std::string& requiredTop, std::string& top, std::string& reason) const;

    // Empties folder, then writes every member below it (a scratch folder: not synced to disk).
    // Call CheckMembers first.
    bool UnpackInto(const std::string& folder, std::string& reason) const;

    // Packs everything below folder under the top folder entry top + "/" into archivePath,
    // replacing the file only once the whole archive is written.
    static bool Pack(const std::string& folder, const std::string& top, const std::string& archivePath,
                     std::string& reason);

    const zip::ZipFile& GetZip() const { return mZip; }

    // The most a member may take once inflated, by its kind: a sample file 64 MiB; a preset
    // entry, the playlists' file or any other 16 MiB. Read refuses an archive declaring more.
    static uint64_t MemberCap(const std::string& name);

private:
    zip::ZipFile mZip;
    std::string mPath;
};
}
