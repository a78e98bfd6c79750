#pragma once

#include "ziptool/src/ZipFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

    // The member of that exact name, if the archive holds one.
    std::optional<std::size_t> FindMember(const std::string& name) const;
    // One member inflated and checked, into memory. False with the reason otherwise.
    bool ReadMember(std::size_t index, std::string& bytes, std::string& reason) const;

    // What one member may take once inflated, by what it is: a preset copy (any member of no
    // other kind) what a preset file can be; the playlist file (and its dated copies) what the
    // playlists of a set can list; a preset's side file what a preset with the samples it needs
    // can take (as a preset bundle's member); a sample file what a sample can be. Read refuses an
    // archive declaring more for any member, before any member is inflated.
    static constexpr uint64_t kMaxPresetBytes = uint64_t{1} << 20;
    static constexpr uint64_t kMaxPlaylistFileBytes = uint64_t{16} << 20;
    static constexpr uint64_t kMaxSampleBytes = uint64_t{64} << 20;
    static uint64_t MemberCap(const std::string& name);

private:
    zip::ZipFile mZip;
    std::string mPath;
};
}
