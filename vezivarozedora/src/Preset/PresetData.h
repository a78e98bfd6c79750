#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"

#include <boost/serialization/version.hpp>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// One complete preset: parameter values and string values by name, the main identity and,
// for a multi-part preset, one identity per part. The content of preset files, bundles, undo
// entries and the host state. Archived by value; written with class version 7, read from
// version 0 to 9.
//
// Multi-part records of the preset-library host (instrument ids 1, 50 and 60) keep part n's
// values under "_Slot" + n + "_" in front of the single-preset name; unprefixed names belong
// to the multi-part record itself.
class PresetData
{
public:
    static constexpr unsigned kWriteVersion = 7;
    static constexpr unsigned kMaxReadVersion = 9;

    std::map<std::string, float> mValues;
    std::map<std::string, std::string> mStringValues;
    PresetDataId mId;
    std::vector<PresetDataId> mSlotIds;                  // part n at n - 1
    std::vector<std::vector<PresetDataId>> mSlotIdLists; // the identities part n itself held

    // Writes the record as a Boost text archive (with its header). NaN and infinite values
    // are stored as 0, in the record too; the metadata maps of the identities are refreshed.
    static void WriteToStream(std::ostream& stream, PresetData& record);

    // Reads a record written by WriteToStream or by any earlier or later version up to class
    // version 9. Throws std::runtime_error (or the standard errors of a bad metadata number)
    // with a text that says why the archive was refused; the record is then left unchanged.
    static void LoadFromStream(PresetData& record, std::istream& stream);

    // ---- Preset files (one archive per file, no extension) ----
    static constexpr int kCheckLocation = 1; // repair name and pack from the file's place
    static constexpr int kNormalize = 2;     // run NormalizeAfterLoad

    // The most a preset file may hold, as a preset entry of a playlist bundle may. A record
    // holds named values and short texts: this instrument has about 2,850 parameters per part
    // at some 45 bytes each, so three parts all away from their defaults stay near 0.4 MiB,
    // and the factory presets take 10 KB. Larger files are refused unread.
    static constexpr uint64_t kMaxFileBytes = uint64_t{16} << 20;
    // A ".info" side file holds one flag.
    static constexpr uint64_t kMaxInfoFileBytes = uint64_t{64} << 10;

    // Reads a preset file into the record; false (logged) when the file is missing or refused,
    // the record then unchanged. Only a regular file of at most kMaxFileBytes is read (never a
    // FIFO or a device, also through a link); one whose archive was refused is not read again
    // in this process until it changes (Preset::PresetFileReader).
    static bool ReadPresetFile(const std::string& path, PresetData& record, int flags);
    // Reads only the main identity of a preset file, checked against its place and normalised.
    static bool ReadPresetId(const std::string& path, PresetDataId& id);
    // Without repairFile a file whose name or folder differ from its identity is left as it
    // is (factory content is never written); the identity still takes its place's names.
    static bool ReadPresetId(const std::string& path, PresetDataId& id, bool repairFile);
    // Writes the record to a temporary file beside path, reads it back and compares, then
    // replaces path; any failure keeps the previous file and returns false.
    static bool WritePresetFile(const std::string& path, PresetData& record);
    // WritePresetFile to the identity's full path under baseFolder, or to path; refused
    // without a name and a pack.
    static bool SaveToFile(PresetData& record, const std::string& baseFolder);
    static bool SaveToFileFromFullPath(PresetData& record, const std::string& path);
    // When the file's name or folder differ from the identity's name or pack, the file is
    // rewritten with them and the identity takes them. Throws when the file cannot be read
    // or rewritten.
    static void CheckPresetDataAgainstFileSystem(const std::string& path, PresetDataId& id);
    // The liked flag of a factory preset lives in a side file under "FactoryEdit".
    static std::string GetInfoFilePath(const std::string& presetPath);
    // Where likes of factory presets are kept when the factory presets lie in a read-only bundle:
    // the user's presets root. "" keeps them beside the preset's own root.
    static void SetFactoryEditsRoot(const std::string& root);
    static std::string GetFactoryEditsRoot();
    static bool ReadInfoFile(const std::string& presetPath, PresetDataId& id);
    static bool SetFavoriteInInfoFile(const std::string& presetPath, const PresetDataId& id);

    // The value of a parameter; a missing name is added with 0.
    float& GetValue(const std::string& name);
    // The value of a parameter without adding it.
    std::optional<float> FindValue(const std::string& name) const;

    // Instrument of part n (0 = the record itself); 0, with an info log, for a part it lacks.
    uint32_t GetInstrumentIdOfSlot(uint32_t slot) const;
    // Variant of part n: the main variant as stored, a part's variant raised to 0; -1 for a
    // part the record lacks.
    int32_t GetInstrumentVariantOfSlot(uint32_t slot) const;
    // Derives the variant of the record (0) or of part 1 or 2 from the value that selects it.
    bool ComputePartVariantIndex(uint32_t part);

    // Whether the stored variant of the record (0) or of part 1 or 2 agrees with the value
    // that selects it. Without a variation row: consistent. Without the value: consistent only
    // for instrument 26 outside a library multi-part preset. A value that is NaN selects no
    // variant and is never consistent; others are limited to the row in floating point.
    bool CheckVariation(uint32_t part) const;

    // Sets the main identity's variant from the value that selects it (0 first); false when
    // the instrument has a variant row and the record lacks its value.
    bool ComputeVariantIndex();

    // Brings a freshly read record up to date: types and value repairs of the main identity,
    // then of every part. Returns true; the errors of damaged records propagate.
    bool NormalizeAfterLoad();
    // The value repairs for the main identity (0) or part n. Returns true.
    bool FixValuesForVersion(uint32_t index);

    // Multi-part conversions; each returns false and changes nothing when it refuses.
    bool ConvertPresetToTonariumSlot(uint32_t part, int32_t mode);
    bool ConvertTonariumSlotToPluginSingle(uint32_t part);
    bool RemoveSlot(uint32_t part);
    bool RemoveMacrosParameters(int32_t part, std::optional<int32_t> macroIndex = std::nullopt);
    bool ConvertPresetChildXToChildY(int32_t sourceChild, int32_t destinationChild);
    bool FixFxSelectors();
    bool EraseValues(const std::vector<std::string>& valueNames, const std::vector<std::string>& stringValueNames);

    template <class Archive>
    void serialize(Archive& archive, unsigned version);

private:
    // CheckPresetDataAgainstFileSystem, taking the record from whole or from the file's bytes
    // when the caller has just read them, else reading the file again.
    static void RepairLocation(const std::string& path, PresetDataId& id, const PresetData* whole,
                               const std::string* bytes = nullptr);
};

// The side file of a factory preset: its liked flag.
class PresetDataFactoryModified
{
public:
    bool mIsFavorite = false;

    template <class Archive>
    void serialize(Archive& archive, unsigned version);
};

// The presets folder: "preset" beside the resources folder, else the program-data folder's
// "Velmora/Presets", else the first, created.
std::string GetPresetsFolder();
std::string GetPresetsFolder(const std::string& resourcesFolder, const std::string& programDataFolder);

// The whole content of a stream; throws std::runtime_error "Failed to read file." on a short
// read.
std::string ReadWholeFile(std::istream& stream);

// Reads only the head of a preset archive, up to and including the main identity.
class PresetDataParseHelper
{
public:
    PresetDataId mId;

    // The main identity of the archive in the stream; throws as PresetData::LoadFromStream.
    static PresetDataId ReadId(std::istream& stream);

    template <class Archive>
    void serialize(Archive& archive, unsigned version);
};
}

BOOST_CLASS_VERSION(Velmora::VeziVarozedOra::PresetData, Velmora::VeziVarozedOra::PresetData::kWriteVersion)
BOOST_CLASS_VERSION(Velmora::VeziVarozedOra::PresetDataFactoryModified, 7)
BOOST_CLASS_VERSION(Velmora::VeziVarozedOra::PresetDataParseHelper, Velmora::VeziVarozedOra::PresetData::kWriteVersion)
