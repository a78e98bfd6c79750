#pragma once

#include "vezivarozedora/src/Preset/PresetData.h"

#include <boost/serialization/version.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// Preset bundles: one ZIP file, one member per preset, each member a preset archive optionally
// followed by an archive of the files the preset needs (its samples).
namespace Velmora::VeziVarozedOra
{
// An extra file inside a bundle: where it goes ("/" separators) and its bytes.
class FileToImport
{
public:
    std::string mPath;
    std::string mContent;

    template <class Archive>
    void serialize(Archive& archive, unsigned version);
};

// An extra file the exporter reads from mSourcePath and stores for mDestinationPath.
struct FileToExport
{
    std::string mSourcePath;
    std::string mDestinationPath;
};

using ExportCollector = std::function<void(PresetData&, std::vector<FileToExport>&)>;
using ImportCallback = std::function<void(PresetData&, std::vector<FileToImport>&)>;

// Writes the bundle through a temporary file beside destination. Factory presets go out as
// user presets that remember their factory pack and name (the caller's records change too).
// False when the destination could not be written or a preset was left out (two presets of
// one instrument, pack and name: the first is kept).
bool Export(const std::string& destination, std::vector<PresetData>& records, const ExportCollector& collector);
// The same for records handed over one at a time: source(i) for i below count gives the record
// to write (it may change it as above), or null for one that is left out (the result is then
// false). Only one record need exist at a time.
using ExportSource = std::function<PresetData*(std::size_t index)>;
bool Export(const std::string& destination, std::size_t count, const ExportSource& source,
            const ExportCollector& collector);

// Writes an extra file under extraFilesFolder (a relative path is taken from there): never
// outside it (links resolved), never over a different file of that name. False, logged, when
// the file was not written.
bool RestoreAdditionalFile(const FileToImport& file, const std::string& extraFilesFolder);

// Appends the readable files of the list, as one archive, to a bundle member's stream.
void AddFilesToStream(std::ostream& stream, const std::vector<FileToExport>& files);

// Reads a bundle's presets, normalised, after the records already in the list, and writes
// their extra files. Every member name and declared size is checked before anything is read or
// written: an absolute name, a "..", "." or empty component, a backslash or a control
// character, or a member declaring more than kMaxPresetMemberBytes refuses the whole bundle.
// Each member is then inflated once; one that is damaged refuses the whole bundle before any
// extra file is written. Presets whose pack or name could not be one folder or file name are
// refused. Extra files are written only inside extraFilesFolder (relative paths are taken
// from there; an empty folder admits none). False when the bundle is not a regular file or is
// damaged, or when anything was refused or failed.
bool Import(const std::string& bundlePath, std::vector<PresetData>& records, const ImportCallback& callback,
            const std::string& extraFilesFolder);

// What the samples of one preset may take together: as much as one sample of a playlist bundle.
constexpr uint64_t kMaxSampleFileBytes = 64ull << 20;
// The most one member may take once inflated: a preset (as much as a preset file may hold)
// with the samples it needs.
constexpr uint64_t kMaxPresetMemberBytes = PresetData::kMaxFileBytes + kMaxSampleFileBytes;
// The cap the ZIP reader checks each member's declared size against.
uint64_t PresetMemberCap(const std::string& memberName);

// Imports a bundle into a presets folder: each preset is written to its file under the
// instrument's folder, never over an existing file and never outside presetsFolder (links
// resolved). Paths of the written preset files go to written. False when anything was
// refused or failed.
bool ImportIntoPresetsFolder(const std::string& bundlePath, const std::string& presetsFolder,
                             const std::string& extraFilesFolder, std::vector<std::string>* written = nullptr);

// True when the name is a relative "/"-separated path whose components are ordinary names.
bool IsSafeMemberName(const std::string& name);
}

BOOST_CLASS_VERSION(Velmora::VeziVarozedOra::FileToImport, 1)
