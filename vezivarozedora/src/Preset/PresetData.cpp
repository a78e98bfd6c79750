/*
 * Reads preset records from text archives, repairs and normalizes them, and writes them back with
 * a check of what arrived on disk. A full read and an id-only read take the same route:
 * PresetFileReader fetches the bytes, ReadArchiveBytes parses them, then the location and a
 * factory preset's favorite mark are brought up to date. The conversion methods reshape a record
 * between a single instrument and the parts of a library preset by adding or removing a part's
 * name prefix. They must change mId, mSlotIds, mSlotIdLists and the prefixed names together, as
 * the same facts are held in several of them.
 */
#include "vezivarozedora/src/Preset/PresetData.h"

#include "basictools/CLog.h"
#include "basictools/ReadFloat.h"
#include "basictools/Resources.h"
#include "basictools/SafeFile.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"
#include "vezivarozedora/src/Preset/PresetFileReader.h"
#include "vezivarozedora/src/Preset/PresetIArchive.h"
#include "vezivarozedora/src/Preset/PresetValueFixUps.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
namespace
{
const char* const kChannel = "preset";
// Starts the name of a string value that holds a hardware mapping, after any part prefix.
const char* const kHardwareMappedPrefix = "__HW_Mapped__";
// The stored parameter id of a mapping that points to nothing; it must not be shifted, or it would
// turn into an ordinary id.
constexpr uint32_t kNoHardwareId = 0xFFFFFFFFu;
// Part 2's hardware mappings are stored this much higher than in a single preset.
constexpr uint32_t kPart2HardwareIdOffset = 20;
// Bounds of the names RemoveMacrosParameters builds. Macros, mapping slots and envelope points
// count from 1 in those names, hardware mappings from 0.
constexpr int32_t kMacroCount = 4;
constexpr int32_t kMacroMappingSlots = 36;
constexpr int32_t kMacroEnvelopePoints = 32;
constexpr int32_t kHardwareMappingCount = 20;

// Accepts ids 1 and 50 as well as the table's current library id, so records stored under any of
// the three can be taken apart.
bool IsLibraryInstrument(uint32_t id)
{
    return id == 1 || id == 50 || id == Preset::InstrumentTable::kLibraryInstrumentId;
}

// Asks for the library layout whatever instrument the record belongs to. Code that works on the
// layout of the record's own instrument calls GetSlotPartName itself.
std::string PartPrefix(uint32_t part)
{
    return Preset::InstrumentTable::GetSlotPartName(part, Preset::InstrumentTable::kLibraryInstrumentId).parameterPrefix;
}

// A text shorter than the prefix simply does not match, and an empty prefix matches every text.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Moves a hardware mapping's parameter id by delta; "none" and texts too short to hold an id
// stay as they are.
void ShiftHardwareId(std::string& text, int64_t delta)
{
    // With a delta of 20 a stored id 7 becomes 27, and a delta of -20 brings it back. The sum is
    // made in 64 bits so that a negative delta works on the unsigned id.
    const std::optional<uint32_t> id = PresetValueFixUps::ReadMappedId(text);
    if (id && *id != kNoHardwareId)
        PresetValueFixUps::WriteMappedId(text, static_cast<uint32_t>(static_cast<int64_t>(*id) + delta));
}

// Reads from the current position to the end and needs no seeking, unlike ReadWholeFile.
std::string ReadAll(std::istream& stream)
{
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// A stream over bytes held elsewhere, with positions, so that an archive reads a file's
// content in place instead of from a second copy.
class BytesViewBuffer : public std::streambuf
{
public:
    // setg wants a non-const pointer, but only a read area is set up and nothing is written
    // through it. The string must outlive the buffer and stay unchanged.
    explicit BytesViewBuffer(const std::string& bytes)
    {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }

protected:
    // The stream functions tellg and seekg end up here. In 10 bytes, -3 from the end gives
    // position 7; position 10 is allowed as the end, 11 and negative ones give -1 and leave the
    // read position as it was.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override
    {
        if ((which & std::ios_base::in) == 0)
            return pos_type(off_type(-1));
        const off_type size = egptr() - eback();
        const off_type base = direction == std::ios_base::beg ? 0 : direction == std::ios_base::cur ? gptr() - eback() : size;
        const off_type target = base + offset;
        if (target < 0 || target > size)
            return pos_type(off_type(-1));
        setg(eback(), eback() + target, egptr());
        return pos_type(target);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }
};

// Runs a read over the whole of the bytes with the guarded archive; archive errors become
// runtime errors that say the archive was refused.
template <typename Target>
void ReadArchiveBytes(const std::string& data, Target& target)
{
    // The buffer refers to data, so both live only for this call and the parsed target has to own
    // everything it keeps.
    BytesViewBuffer buffer(data);
    std::istream input(&buffer);
    // Only archive errors are reworded. Others, such as the version error from
    // SerializeVersionAndId, pass through with their own text.
    try
    {
        Preset::PresetIArchive archive(input, data.size());
        archive >> target;
    }
    catch (const boost::archive::archive_exception& error)
    {
        throw std::runtime_error(std::string("Invalid preset archive: ") + error.what());
    }
}

// For streams that come from outside: copies the rest of the stream first, because the archive is
// given the size of its input.
template <typename Target>
void ReadArchive(std::istream& stream, Target& target)
{
    ReadArchiveBytes(ReadAll(stream), target);
}

// A preset file's content, or false after the log line that says why there is none.
bool ReadPresetBytes(const std::string& path, std::string& bytes, Preset::PresetFileReader::Stamp& stamp)
{
    using Reader = Preset::PresetFileReader;
    std::string reason;
    // Only kRefused leaves the switch and reaches the log line with the reader's reason; the other
    // failures return from their own case.
    switch (Reader::Read(path, PresetData::kMaxFileBytes, bytes, stamp, reason))
    {
    case Reader::Result::kRead:
        return true;
    case Reader::Result::kMissing:
        VELMORA_LOG(kChannel, CLog::kError, "Could not read preset. File not found: ", path);
        return false;
    case Reader::Result::kRefusedBefore:
        // Said once already; the scan, the browser and the loader all ask for the same file.
        CLog::GetInstance()->Log(kChannel, CLog::kInfo, "Invalid preset : refused before, not read again ", path);
        return false;
    case Reader::Result::kRefused:
        break;
    }
    VELMORA_LOG(kChannel, CLog::kError, "Invalid preset : could not read data ", path, " with error : ", reason);
    return false;
}
}

namespace
{
namespace fs = std::filesystem;

// Takes the record by non-const reference because saving can change its values, see WriteToStream.
std::string WrittenArchive(PresetData& record)
{
    std::ostringstream out;
    PresetData::WriteToStream(out, record);
    return out.str();
}

// Gives an empty text for a null or empty message, so the log line does not end in a bare "with
// error".
std::string ErrorSuffix(const char* what)
{
    return what != nullptr && *what != '\0' ? std::string(" with error : ") + what : std::string();
}

bool SameIdentities(const std::vector<PresetDataId>& a, const std::vector<PresetDataId>& b)
{
    return a == b;
}

// What a write must give back: identities equal, values within 0.00001 in the same order,
// strings and part identities equal.
bool SameRecord(const PresetData& written, const PresetData& read)
{
    if (!(read.mId == written.mId) || read.mValues.size() != written.mValues.size())
        return false;
    // Both maps are sorted by name and equally long, so walking them in step pairs equal names and
    // r cannot run past its end.
    for (auto w = written.mValues.begin(), r = read.mValues.begin(); w != written.mValues.end(); ++w, ++r)
    {
        // Written as a negated "less than" so that NaN counts as different, since every comparison
        // with NaN is false. 0.5 against 0.500002 passes, 0.5 against 0.50002 does not.
        if (r->first != w->first || !(std::fabs(r->second - w->second) < 0.00001f))
        {
            CLog::GetInstance()->Log(kChannel, CLog::kInfo, "Preset are different ", r->first, " : ", r->second,
                                     " =/= ", w->first, " : ", w->second);
            return false;
        }
    }
    if (read.mStringValues != written.mStringValues || !SameIdentities(read.mSlotIds, written.mSlotIds) ||
        read.mSlotIdLists.size() != written.mSlotIdLists.size())
        return false;
    for (std::size_t i = 0; i < read.mSlotIdLists.size(); ++i)
    {
        if (!SameIdentities(read.mSlotIdLists[i], written.mSlotIdLists[i]))
            return false;
    }
    return true;
}
}

// Prefers an existing folder beside the resources, then an existing one in the program data, and
// falls back to a name if neither is there. The returned folder may therefore not exist.
std::string GetPresetsFolder(const std::string& resourcesFolder, const std::string& programDataFolder)
{
    // Without a resources folder its parent would be the file system's root.
    std::string beside;
    // The folder is a sibling of the resources folder: "/opt/app/res" gives "/opt/app/preset".
    if (!resourcesFolder.empty())
        beside = (fs::path(resourcesFolder).lexically_normal().parent_path() / "preset").string();
    // The calls with an error code do not throw; a folder that cannot be looked at counts as
    // absent.
    std::error_code error;
    std::string result;
    if (!beside.empty() && fs::is_directory(beside, error))
        result = beside;
    else if (const std::string data = programDataFolder.empty() ? std::string()
                                                                : (fs::path(programDataFolder) / "Velmora" / "Presets").string();
             !data.empty() && fs::is_directory(data, error))
        result = data;
    else
    {
        // The folder beside the resources is the bundle's, which is only read: it is never made here.
        result = !beside.empty() ? beside : (fs::path(programDataFolder) / "Velmora" / "Presets").string();
        // A failure to create the folder is not reported here; the path is returned all the same.
        if (beside.empty())
            fs::create_directories(result, error);
    }
    CLog::GetInstance()->Log("description", CLog::kInfo, "[CONF] Presets located on ", result);
    return result;
}

std::string GetPresetsFolder()
{
    Resources* resources = CSingleton<Resources>::GetInstance();
    return GetPresetsFolder(resources->GetResourcesFolder(), resources->GetProgramDataFolder());
}

// Measures the stream by seeking to its end, so it needs one that can seek. An empty stream and
// one whose size cannot be told both give an empty text; the read position does not matter on
// entry.
std::string ReadWholeFile(std::istream& stream)
{
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    if (size <= 0)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    constexpr std::size_t kChunk = 8192;
    // Reads in steps of 8192 bytes: 20000 bytes take 8192, 8192 and 3616.
    while (done < text.size() && stream.good())
    {
        const std::size_t want = std::min(kChunk, text.size() - done);
        stream.read(text.data() + done, static_cast<std::streamsize>(want));
        // A short read throws, so that a cut-off file is not passed on padded with zero bytes.
        if (static_cast<std::size_t>(stream.gcount()) < want)
            throw std::runtime_error("Failed to read file.");
        done += want;
    }
    return text;
}

// An info file holds this one mark and nothing else of the preset.
template <class Archive>
void PresetDataFactoryModified::serialize(Archive& archive, unsigned)
{
    archive & mIsFavorite;
}

// Does everything on a local record and moves it to the caller at the end, so record is unchanged
// when the read fails. The flags decide whether the location is repaired and whether values are
// normalized.
bool PresetData::ReadPresetFile(const std::string& path, PresetData& record, int flags)
{
    std::string bytes;
    Preset::PresetFileReader::Stamp stamp;
    if (!ReadPresetBytes(path, bytes, stamp))
        return false;
    // Separates two kinds of failure. Content that cannot be parsed is remembered by its stamp and
    // not tried again, while a later failure, such as a location that cannot be rewritten, may
    // succeed next time.
    bool archiveRead = false;
    try
    {
        PresetData read;
        ReadArchiveBytes(bytes, read);
        archiveRead = true;
        // Frees the file's bytes before the repair, which makes a copy of the record and a new
        // archive of it.
        bytes.clear();
        bytes.shrink_to_fit();
        // Has to come before the steps below: a repair writes the record back to disk, and it
        // should hold what the file held, not the computed and normalized values.
        if ((flags & kCheckLocation) != 0)
            RepairLocation(path, read.mId, &read);
        // For factory presets the mark in the info file replaces the one in the record, if that
        // file can be read.
        if (read.mId.mIsFactory)
            ReadInfoFile(path, read.mId);
        // -1 stands for an index that has not been computed; any other stored index is kept.
        if (read.mId.mVariantIndex == -1)
            read.ComputeVariantIndex();
        // A library record without either part id gets them from its slots. A slot that does not
        // exist gives instrument 0 and variation -1, the same pair RemoveSlot leaves behind.
        if (IsLibraryInstrument(read.mId.mInstrumentId) && read.mId.mInstrumentPart1 == 0 &&
            read.mId.mInstrumentPart2 == 0)
        {
            read.mId.mInstrumentPart1 = read.GetInstrumentIdOfSlot(1);
            read.mId.mInstrumentPart2 = read.GetInstrumentIdOfSlot(2);
            read.mId.mInstrumentPart1Variant = read.GetInstrumentVariantOfSlot(1);
            read.mId.mInstrumentPart2Variant = read.GetInstrumentVariantOfSlot(2);
        }
        if ((flags & kNormalize) != 0)
            read.NormalizeAfterLoad();
        record = std::move(read);
    }
    catch (const std::exception& error)
    {
        if (!archiveRead)
            Preset::PresetFileReader::Remember(stamp);
        VELMORA_LOG(kChannel, CLog::kError, "Invalid preset : could not read data ", path, ErrorSuffix(error.what()));
        return false;
    }
    catch (...)
    {
        if (!archiveRead)
            Preset::PresetFileReader::Remember(stamp);
        VELMORA_LOG(kChannel, CLog::kError, "Invalid preset : could not read data ", path);
        return false;
    }
    CLog::GetInstance()->Log(kChannel, CLog::kInfo, "+ preset ", record.mId.mName, " in bank ", record.mId.mPack,
                             " from file ", path);
    return true;
}

// Asks for the repair, so reading an id through this overload can rewrite the file.
bool PresetData::ReadPresetId(const std::string& path, PresetDataId& id)
{
    return ReadPresetId(path, id, true);
}

// Parses only the front of the archive, where the id stands, although the whole file is loaded. As
// in ReadPresetFile, id is set only on success.
bool PresetData::ReadPresetId(const std::string& path, PresetDataId& id, bool repairFile)
{
    std::string bytes;
    Preset::PresetFileReader::Stamp stamp;
    if (!ReadPresetBytes(path, bytes, stamp))
        return false;
    bool archiveRead = false;
    try
    {
        PresetDataParseHelper head;
        ReadArchiveBytes(bytes, head);
        archiveRead = true;
        PresetDataId read = std::move(head.mId);
        // With repairFile a wrong name or pack is corrected in the file too, and for that the full
        // record is parsed from the bytes already loaded. Without it only the returned id takes
        // the name and pack from the path, and the file stays as it is.
        if (repairFile)
            RepairLocation(path, read, nullptr, &bytes);
        else
        {
            read.mName = fs::path(path).filename().string();
            read.mPack = fs::path(path).parent_path().filename().string();
        }
        if (read.mIsFactory)
            ReadInfoFile(path, read);
        read.NormalizeTypes();
        id = std::move(read);
        return true;
    }
    catch (const std::exception& error)
    {
        if (!archiveRead)
            Preset::PresetFileReader::Remember(stamp);
        VELMORA_LOG(kChannel, CLog::kError, "Invalid preset : could not read data ", path, ErrorSuffix(error.what()));
    }
    catch (...)
    {
        if (!archiveRead)
            Preset::PresetFileReader::Remember(stamp);
        VELMORA_LOG(kChannel, CLog::kError, "Invalid preset : could not read data ", path);
    }
    return false;
}

// Passes neither a record nor bytes, so the file is read only if its name or pack disagrees with
// id. Throws when it cannot be read or rewritten.
void PresetData::CheckPresetDataAgainstFileSystem(const std::string& path, PresetDataId& id)
{
    RepairLocation(path, id, nullptr);
}

// The path decides: a file "Bass/Deep" whose record says otherwise is rewritten with the name
// "Deep" and the pack "Bass".
void PresetData::RepairLocation(const std::string& path, PresetDataId& id, const PresetData* whole,
                                const std::string* bytes)
{
    const fs::path file(path);
    const std::string name = file.filename().string();
    const std::string pack = file.parent_path().filename().string();
    // In the usual case the two agree, and neither parsing nor writing is needed.
    if (name == id.mName && pack == id.mPack)
        return;
    // The record as the file holds it: the one just read, else from the bytes just read, else
    // the file read again.
    PresetData record;
    if (whole != nullptr)
        record = *whole;
    else if (bytes != nullptr)
        ReadArchiveBytes(*bytes, record);
    else
    {
        std::string content;
        Preset::PresetFileReader::Stamp stamp;
        std::string reason;
        if (Preset::PresetFileReader::Read(path, kMaxFileBytes, content, stamp, reason) !=
            Preset::PresetFileReader::Result::kRead)
            throw std::runtime_error("cannot read " + path + ": " + reason);
        ReadArchiveBytes(content, record);
    }
    record.mId.mName = name;
    record.mId.mPack = pack;
    CLog::GetInstance()->Log(kChannel, CLog::kNotice, "save preset to file : ", path);
    std::string error;
    // The record goes out with everything else as it was read. A failed write throws, which makes
    // the calling read fail as well.
    if (!SafeFile::Write(path, WrittenArchive(record), error))
    {
        VELMORA_LOG(kChannel, CLog::kError, "could not reopen preset for save for error checking permissions: ", path,
                    " (", error, ")");
        throw std::runtime_error("could not rewrite " + path + ": " + error);
    }
    // Set only after the write, so id and file still agree with each other when it throws.
    id.mName = name;
    id.mPack = pack;
}

// Serializes first, then lets SafeFile write the bytes and have them checked by verify. The
// caller's pack and name are not compared with the path here.
bool PresetData::WritePresetFile(const std::string& path, PresetData& record)
{
    std::error_code code;
    if (fs::exists(fs::symlink_status(path, code)))
        CLog::GetInstance()->Log(kChannel, CLog::kInfo, "Writing preset to a file that already exists.", path);
    const fs::path parent = fs::path(path).parent_path();
    // A folder that cannot be made is not reported here; the write into it fails instead.
    if (!parent.empty() && !fs::is_directory(parent, code))
        fs::create_directories(parent, code);

    std::string bytes;
    try
    {
        // Done before the file is touched, so a record that cannot be serialized leaves an
        // existing file alone. It also sets non-finite values in record to 0, and verify later
        // compares against those same values.
        bytes = WrittenArchive(record);
    }
    catch (const std::exception& error)
    {
        VELMORA_LOG(kChannel, CLog::kError, "Failed to write data to ", path, ErrorSuffix(error.what()));
        return false;
    }
    bool different = false;
    // Reads the temporary file back through the normal loader and compares it with record.
    // Exceptions are turned into false and a message, so that none of them passes through
    // SafeFile.
    const auto verify = [&](const std::string& temporary, std::string& error) {
        try
        {
            std::ifstream in(temporary, std::ios::binary);
            if (!in.is_open())
            {
                VELMORA_LOG(kChannel, CLog::kError, "could not reopen preset after save for error checking: ", path);
                error = "cannot reopen";
                return false;
            }
            PresetData read;
            LoadFromStream(read, in);
            // Kept outside the lambda so that the log below can tell content that differs from a
            // file that could not be written or read.
            different = !SameRecord(record, read);
            if (different)
                error = "what was read back differs";
            return !different;
        }
        catch (const std::exception& failure)
        {
            VELMORA_LOG(kChannel, CLog::kError, "Failed to check for errors in file ", path, ErrorSuffix(failure.what()));
            error = failure.what();
            return false;
        }
    };
    CLog::GetInstance()->Log(kChannel, CLog::kNotice, "save preset to file : ", path);
    std::string error;
    if (SafeFile::Write(path, bytes, error, verify))
        return true;
    if (different)
        VELMORA_LOG(kChannel, CLog::kError, "error while writing preset ", record.mId.ToDebugString());
    else
        VELMORA_LOG(kChannel, CLog::kError, "could not reopen preset for save for error checking permissions: ", path,
                    " (", error, ")");
    return false;
}

// Pack and name become the folder and file name of the path, so neither may be empty.
bool PresetData::SaveToFile(PresetData& record, const std::string& baseFolder)
{
    if (record.mId.mName.empty() || record.mId.mPack.empty())
    {
        VELMORA_LOG(kChannel, CLog::kError, "can not save a preset that has no pack nor preset name : ",
                    record.mId.ToDebugString());
        return false;
    }
    return WritePresetFile(record.mId.GetFullPath(baseFolder), record);
}

// Uses path as given. If its last two components differ from the record's pack and name, a later
// read with the location check changes the record to match the path.
bool PresetData::SaveToFileFromFullPath(PresetData& record, const std::string& path)
{
    if (record.mId.mName.empty() || record.mId.mPack.empty())
    {
        VELMORA_LOG(kChannel, CLog::kError, "can not save a preset that has no pack nor preset name : ",
                    record.mId.ToDebugString());
        return false;
    }
    return WritePresetFile(path, record);
}

namespace
{
// A static inside a function is made on first use, so the lock exists even when another static
// object needs it during start-up.
std::mutex& FactoryEditsLock()
{
    static std::mutex lock;
    return lock;
}

std::string& FactoryEditsRoot()
{
    static std::string root;
    return root;
}
}

void PresetData::SetFactoryEditsRoot(const std::string& root)
{
    std::lock_guard<std::mutex> lock(FactoryEditsLock());
    FactoryEditsRoot() = root;
}

// Returns a copy made under the lock; a reference could be read while another thread sets a new
// root.
std::string PresetData::GetFactoryEditsRoot()
{
    std::lock_guard<std::mutex> lock(FactoryEditsLock());
    return FactoryEditsRoot();
}

// Mirrors the last four levels of the preset's path. "presets/Inst/Origin/Pack/Name" gives
// "presets/FactoryEdit/Inst/Origin/Pack/Name.info"; with the edits root set to "/data/edits" the
// path starts with "/data/edits/FactoryEdit" instead.
std::string PresetData::GetInfoFilePath(const std::string& presetPath)
{
    const fs::path file(presetPath);
    const fs::path pack = file.parent_path();
    const fs::path origin = pack.parent_path();
    const fs::path instrument = origin.parent_path();
    const std::string edits = GetFactoryEditsRoot();
    const fs::path presets = edits.empty() ? instrument.parent_path() : fs::path(edits);
    return (presets / "FactoryEdit" / instrument.filename() / origin.filename() / pack.filename() /
            (file.filename().string() + ".info"))
        .string();
}

// Returns false without a log line, as a preset that was never marked has no info file. The id
// then keeps the mark it had.
bool PresetData::ReadInfoFile(const std::string& presetPath, PresetDataId& id)
{
    try
    {
        std::string bytes;
        Preset::PresetFileReader::Stamp stamp;
        std::string reason;
        if (Preset::PresetFileReader::Read(GetInfoFilePath(presetPath), kMaxInfoFileBytes, bytes, stamp, reason) !=
            Preset::PresetFileReader::Result::kRead)
            return false;
        PresetDataFactoryModified info;
        ReadArchiveBytes(bytes, info);
        id.mIsFavorite = info.mIsFavorite;
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Writes only the mark, never the preset file. Folders are made with the throwing call, and the
// handler at the end turns that failure into false.
bool PresetData::SetFavoriteInInfoFile(const std::string& presetPath, const PresetDataId& id)
{
    try
    {
        const std::string path = GetInfoFilePath(presetPath);
        fs::create_directories(fs::path(path).parent_path());
        std::ostringstream out;
        {
            // The inner block ends the archive before out.str() is taken, because a text archive
            // writes its last characters when it is destroyed.
            boost::archive::text_oarchive archive(out);
            PresetDataFactoryModified info;
            info.mIsFavorite = id.mIsFavorite;
            archive << static_cast<const PresetDataFactoryModified&>(info);
        }
        std::string error;
        if (SafeFile::Write(path, out.str(), error))
            return true;
        VELMORA_LOG(kChannel, CLog::kError, "Could not write ", path, ": ", error);
        return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// The cast to const meets Boost's rule for saved objects, yet serialize still works on the
// caller's record: values that are not finite become 0 in it.
void PresetData::WriteToStream(std::ostream& stream, PresetData& record)
{
    boost::archive::text_oarchive archive(stream);
    archive << static_cast<const PresetData&>(record);
}

// Reads from the current position to the end. Nothing is repaired or normalized, which lets
// WritePresetFile compare the result with what it wrote; record is unchanged if the read throws.
void PresetData::LoadFromStream(PresetData& record, std::istream& stream)
{
    PresetData read;
    ReadArchive(stream, read);
    record = std::move(read);
}

// Stops after the id, so the values of the preset are not parsed.
PresetDataId PresetDataParseHelper::ReadId(std::istream& stream)
{
    PresetDataParseHelper head;
    ReadArchive(stream, head);
    return std::move(head.mId);
}

// Adds a missing value as 0, so asking for one changes the record. The reference ends when the
// entry is erased or a conversion replaces the map.
float& PresetData::GetValue(const std::string& name)
{
    return mValues.try_emplace(name, 0.0f).first->second;
}

// Does not add anything, so a missing value can be told from a stored 0.
std::optional<float> PresetData::FindValue(const std::string& name) const
{
    const auto it = mValues.find(name);
    return it != mValues.end() ? std::optional<float>(it->second) : std::nullopt;
}

// Slot 0 is the preset itself and slot n is entry n - 1 of mSlotIds. A slot that does not exist
// gives 0, the id that stands for no instrument.
uint32_t PresetData::GetInstrumentIdOfSlot(uint32_t slot) const
{
    if (slot == 0)
        return mId.mInstrumentId;
    if (slot <= mSlotIds.size())
        return mSlotIds[slot - 1].mInstrumentId;
    CLog::GetInstance()->Log(kChannel, CLog::kInfo, "Cannot get instrument on slot ", slot, " - only ",
                             mSlotIds.size(), " slots availables");
    return 0;
}

int32_t PresetData::GetInstrumentVariantOfSlot(uint32_t slot) const
{
    if (slot == 0)
        return mId.mVariantIndex;
    // An index of -1 in an existing slot is raised to 0, so for parts -1 in the result means that
    // the slot does not exist.
    if (slot <= mSlotIds.size())
        return std::max(mSlotIds[slot - 1].mVariantIndex, 0);
    CLog::GetInstance()->Log(kChannel, CLog::kInfo, "Cannot get instrument on slot ", slot, " - only ",
                             mSlotIds.size(), " slots availables");
    return -1;
}

// Part 0 is the preset, 1 and 2 are its parts. True also when the instrument has no variations and
// nothing was set; false leaves the old index in place.
bool PresetData::ComputePartVariantIndex(uint32_t part)
{
    if (part > 2)
        return false;
    const uint32_t instrument = part == 0 ? mId.mInstrumentId : part == 1 ? mId.mInstrumentPart1 : mId.mInstrumentPart2;
    const Preset::InstrumentVariation* row = Preset::InstrumentVariations::Find(instrument);
    if (row == nullptr)
        return true;
    const std::optional<float> value = FindValue(PartPrefix(part) + row->parameterName);
    if (!value)
        return false;
    // With 4 variations a value of 0.6 gives 2.4 and so index 2; a value of 1.0 gives 4, which is
    // limited to 3.
    const auto index = static_cast<int32_t>(Preset::InstrumentVariations::GetVariationIndex(instrument, value));
    if (part == 0)
        mId.mVariantIndex = index;
    else if (part == 1)
        mId.mInstrumentPart1Variant = index;
    else
        mId.mInstrumentPart2Variant = index;
    // The index is held in the slot's id as well, and CheckVariation refuses a library multi in
    // which the two differ.
    if (part > 0 && part <= mSlotIds.size())
        mSlotIds[part - 1].mVariantIndex = index;
    return true;
}

// Recomputes the index from the stored value and compares it with the stored index, without
// changing anything. An empty part and an instrument without variations pass.
bool PresetData::CheckVariation(uint32_t part) const
{
    if (part > 2)
        return false;
    const uint32_t instrument = part == 0 ? mId.mInstrumentId : part == 1 ? mId.mInstrumentPart1 : mId.mInstrumentPart2;
    const Preset::InstrumentVariation* row = instrument != 0 ? Preset::InstrumentVariations::Find(instrument) : nullptr;
    if (row == nullptr)
        return true;
    const bool libraryMulti = mId.mMode == 1 && (mId.mInstrumentId == 1 || mId.mInstrumentId == 60) &&
                              mId.mInstrumentPart1 != 0 && mId.mInstrumentPart2 != 0;
    const std::optional<float> value = FindValue(PartPrefix(part) + row->parameterName);
    // A missing value is accepted only for instrument 26 outside a library multi.
    if (!value)
        return instrument == 26 && !libraryMulti;
    if (std::isnan(*value))
        return false;
    // GetVariationIndex limits the product in floating point before it becomes an integer.
    const auto computed = static_cast<int32_t>(Preset::InstrumentVariations::GetVariationIndex(instrument, value));
    const auto count = static_cast<int32_t>(row->variationNames.size());
    const int32_t stored = part == 0 ? mId.mVariantIndex : part == 1 ? mId.mInstrumentPart1Variant : mId.mInstrumentPart2Variant;
    // The index must also be one the row has a name for; -1, meaning not computed, does not pass.
    if (stored != computed || stored == -1 || stored >= count)
        return false;
    if (part > 0 && libraryMulti)
        return part <= mSlotIds.size() && mSlotIds[part - 1].mVariantIndex == computed;
    return true;
}

bool PresetData::ComputeVariantIndex()
{
    // Set first, so that a missing value leaves index 0 and not -1 when the function returns
    // false.
    mId.mVariantIndex = 0;
    if (const Preset::InstrumentVariation* row = Preset::InstrumentVariations::Find(mId.mInstrumentId))
    {
        const std::optional<float> value = FindValue(row->parameterName);
        if (!value)
            return false;
        mId.mVariantIndex = static_cast<int32_t>(Preset::InstrumentVariations::GetVariationIndex(mId.mInstrumentId, value));
    }
    // For instrument 7 the mode follows the variation: index 0 gives mode 0, any other gives mode
    // 1. A missing value returns earlier and leaves the mode alone.
    if (mId.mInstrumentId == 7)
        mId.mMode = mId.mVariantIndex != 0 ? 1 : 0;
    return true;
}

// Ids are normalized before the values that belong to them: first the preset's id and values, then
// all part ids, then the values part by part. Index 0 means the preset and n means part n.
bool PresetData::NormalizeAfterLoad()
{
    mId.NormalizeTypes();
    FixValuesForVersion(0);
    for (PresetDataId& part : mSlotIds)
        part.NormalizeTypes();
    for (uint32_t n = 1; n <= mSlotIds.size(); ++n)
        FixValuesForVersion(n);
    return true;
}

bool PresetData::FixValuesForVersion(uint32_t index)
{
    PresetValueFixUps::Apply(*this, index);
    return true;
}

// Turns a single preset into a library preset that holds it as part 1 or 2.
// ConvertTonariumSlotToPluginSingle is the way back. Both checks come before the first change, so
// a refused call leaves the record whole.
bool PresetData::ConvertPresetToTonariumSlot(uint32_t part, int32_t mode)
{
    if (part == 0)
    {
        CLog::GetInstance()->Log(kChannel, CLog::kInfo, "Cannot load a preset on slot 0 ", mId.ToDebugString());
        return false;
    }
    if (part >= 3)
    {
        VELMORA_LOG(kChannel, CLog::kError, "Cannot convert on slot bigger than 2 (tonarium slots nb)",
                    mId.ToDebugString());
        return false;
    }
    // A copy, because mId lives on as the id of the library preset and keeps the fields that are
    // not set below, such as pack and name.
    PresetDataId single = mId;
    std::vector<PresetDataId> singleParts = std::move(mSlotIds);
    // There are always two slots afterwards; the one that is not filled holds a default id.
    mSlotIds.assign(2, PresetDataId());
    mSlotIdLists.assign(2, {});
    mSlotIds[part - 1] = single;
    // The part ids the single preset had move one level down, so that the way back can restore
    // them.
    mSlotIdLists[part - 1] = std::move(singleParts);

    if (part == 1)
    {
        mId.mInstrumentPart1 = single.mInstrumentId;
        mId.mInstrumentPart1Variant = single.mVariantIndex;
    }
    else
    {
        mId.mInstrumentPart2 = single.mInstrumentId;
        mId.mInstrumentPart2Variant = single.mVariantIndex;
    }
    mId.mInstrumentId = Preset::InstrumentTable::kLibraryInstrumentId;
    mId.mMode = mode;
    VELMORA_LOG(kChannel, CLog::kError, "VERSION_STRING not defined !");
    // The new outer id takes the library's version, while the id in the slot keeps the version of
    // the single preset.
    mId.mVersion = std::to_string(Preset::InstrumentTable::GetInfo(Preset::InstrumentTable::kLibraryInstrumentId).version);

    const std::string prefix = PartPrefix(part);
    std::map<std::string, float> values;
    for (auto& [name, value] : mValues)
        values.emplace(prefix + name, value);
    std::map<std::string, std::string> strings;
    for (auto& [name, text] : mStringValues)
    {
        std::string moved = std::move(text);
        // Tested on the name before the prefix is added. In part 2 a mapping to id 7 is stored as
        // 27, in part 1 it stays 7.
        if (part == 2 && StartsWith(name, kHardwareMappedPrefix))
            ShiftHardwareId(moved, kPart2HardwareIdOffset);
        strings.emplace(prefix + name, std::move(moved));
    }
    mValues = std::move(values);
    mStringValues = std::move(strings);
    return true;
}

// Takes one part out of a library preset and makes it the whole record. The other part and the
// values of the library preset itself are dropped.
bool PresetData::ConvertTonariumSlotToPluginSingle(uint32_t part)
{
    if (part == 0)
    {
        CLog::GetInstance()->Log(kChannel, CLog::kInfo, "Cannot convert slot 0 (Not supported) - ",
                                 mId.ToDebugString());
        return false;
    }
    if (!IsLibraryInstrument(mId.mInstrumentId))
    {
        VELMORA_LOG(kChannel, CLog::kError, "Can convert ONLY tonarium - ", mId.ToDebugString());
        return false;
    }
    // In mode 0 only part 1 is in use.
    if (mId.mMode == 0 && part != 1)
    {
        VELMORA_LOG(kChannel, CLog::kError, "Cannot convert slot ", part, " as the current slot is a Single - ",
                    mId.ToDebugString());
        return false;
    }
    if (mSlotIds.size() < part)
    {
        VELMORA_LOG(kChannel, CLog::kError, "Trying to extract slot ", part, " to single when preset only has ",
                    mSlotIds.size(), " children - ", mId.ToDebugString());
        return false;
    }
    // Taken out before mId and mSlotIds are replaced, as it lives inside mSlotIds.
    PresetDataId single = std::move(mSlotIds[part - 1]);
    // Records whose archive held no lists of part lists give the part no identities of its own.
    std::vector<PresetDataId> parts;
    if (part <= mSlotIdLists.size())
        parts = std::move(mSlotIdLists[part - 1]);
    mId = std::move(single);
    mSlotIds = std::move(parts);
    // Keeps one list for each part id.
    mSlotIdLists.resize(mSlotIds.size());

    const std::string prefix = PartPrefix(part);
    std::map<std::string, float> values;
    for (auto& [name, value] : mValues)
    {
        // Names without the part's prefix are not carried over; the others lose it.
        if (StartsWith(name, prefix))
            values.emplace(name.substr(prefix.size()), value);
    }
    std::map<std::string, std::string> strings;
    for (auto& [name, text] : mStringValues)
    {
        if (!StartsWith(name, prefix))
            continue;
        // The prefix is cut off first, since the test for a hardware mapping expects the name as a
        // single preset has it. A part 2 mapping stored as 27 goes back to 7.
        std::string single_name = name.substr(prefix.size());
        std::string moved = std::move(text);
        if (part == 2 && StartsWith(single_name, kHardwareMappedPrefix))
            ShiftHardwareId(moved, -static_cast<int64_t>(kPart2HardwareIdOffset));
        strings.emplace(std::move(single_name), std::move(moved));
    }
    mValues = std::move(values);
    mStringValues = std::move(strings);
    return true;
}

// Empties a part without shortening the lists, so that the other part keeps its number and its
// prefix. The mode is not changed.
bool PresetData::RemoveSlot(uint32_t part)
{
    if (part == 0)
    {
        VELMORA_LOG(kChannel, CLog::kError, "This preset is a Single - cannot remove slot - ", mId.ToDebugString());
        return false;
    }
    if (!IsLibraryInstrument(mId.mInstrumentId))
    {
        VELMORA_LOG(kChannel, CLog::kError, "Can remove slot ONLY on tonarium - ", mId.ToDebugString());
        return false;
    }
    if (mSlotIds.size() < part)
    {
        VELMORA_LOG(kChannel, CLog::kError, "Trying to remove slot ", part, " when preset only has ",
                    mSlotIds.size(), " children - ", mId.ToDebugString());
        return false;
    }
    if (part == 1)
    {
        // Instrument 0 and variation -1 together mark an empty part.
        mId.mInstrumentPart1 = 0;
        mId.mInstrumentPart1Variant = -1;
    }
    else if (part == 2)
    {
        mId.mInstrumentPart2 = 0;
        mId.mInstrumentPart2Variant = -1;
    }
    // The slot's id has to be reset along with the part fields above, because
    // GetInstrumentIdOfSlot reads the slot and CheckVariation the fields.
    mSlotIds[part - 1] = PresetDataId();
    if (part <= mSlotIdLists.size())
        mSlotIdLists[part - 1].clear();

    const std::string prefix = PartPrefix(part);
    std::erase_if(mValues, [&](const auto& entry) { return StartsWith(entry.first, prefix); });
    std::erase_if(mStringValues, [&](const auto& entry) { return StartsWith(entry.first, prefix); });
    return true;
}

// Builds the names of all values the macros may have and erases those that are there. True only if
// something was erased, so a preset without macros gives false.
bool PresetData::RemoveMacrosParameters(int32_t part, std::optional<int32_t> macroIndex)
{
    // Uses the layout of the record's own instrument; part 0 means the preset itself, whose names
    // have no prefix.
    const std::string prefix =
        part != 0 ? Preset::InstrumentTable::GetSlotPartName(static_cast<uint32_t>(part), mId.mInstrumentId).parameterPrefix
                  : std::string();
    if (macroIndex && (*macroIndex > kMacroCount - 1 || *macroIndex < 0))
    {
        VELMORA_LOG(kChannel, CLog::kError, "Cannot remove macro at index ", *macroIndex);
        return false;
    }
    // The index counts from 0 and the names from 1: index 2 gives only "Macro3", no index gives
    // "Macro1" to "Macro4".
    const int32_t first = macroIndex ? *macroIndex + 1 : 1;
    const int32_t last = macroIndex ? *macroIndex + 1 : kMacroCount;

    std::vector<std::string> values;
    std::vector<std::string> strings;
    for (int32_t m = first; m <= last; ++m)
    {
        const std::string macro = "Macro" + std::to_string(m);
        values.push_back(prefix + "__" + macro);
        strings.push_back(prefix + "__" + macro + "_Name");
        // One macro yields 1 + 36 * (5 + 1 + 64) = 2521 value names and 37 string names. The slot
        // number stands at the end, as in "Macro1_Amount5", but before the point in envelope
        // names, as in "Macro1_Env5_PointX2".
        for (int32_t s = 1; s <= kMacroMappingSlots; ++s)
        {
            const std::string slot = std::to_string(s);
            strings.push_back(prefix + macro + "_Mapped" + slot);
            for (const char* field : {"_Amount", "_MinValue", "_MaxValue", "_BaseValue", "_TotalValue"})
                values.push_back(prefix + macro + field + slot);
            const std::string envelope = prefix + macro + "_Env" + slot;
            values.push_back(envelope + "_LastActivePointIndex");
            for (int32_t k = 1; k <= kMacroEnvelopePoints; ++k)
            {
                values.push_back(envelope + "_PointX" + std::to_string(k));
                values.push_back(envelope + "_PointY" + std::to_string(k));
            }
        }
    }
    // Hardware mappings belong to no single macro, so they go only when all macros are removed.
    if (!macroIndex)
    {
        for (int32_t b = 0; b < kHardwareMappingCount; ++b)
        {
            strings.push_back(prefix + kHardwareMappedPrefix + std::to_string(b));
            strings.push_back(prefix + "__Mapped__" + std::to_string(b));
        }
    }
    return EraseValues(values, strings);
}

// Renames the values of one child to those of another. Children count from 0 here and slots from
// 1, hence the + 1 below. The ids in mSlotIds are not moved.
bool PresetData::ConvertPresetChildXToChildY(int32_t sourceChild, int32_t destinationChild)
{
    if (sourceChild == destinationChild)
    {
        CLog::GetInstance()->Log(kChannel, CLog::kInfo, "Do not convert when src and dest are identical");
        return false;
    }
    const uint32_t instrument = mId.mInstrumentId;
    // An instrument without a prefix for slot 0 is refused before any name is changed.
    if (Preset::InstrumentTable::GetSlotPartName(0, instrument).parameterPrefix.empty())
    {
        VELMORA_LOG(kChannel, CLog::kError, "Cannot convert slot when no instrument specified - ",
                    mId.ToDebugString());
        return false;
    }
    const std::string source =
        Preset::InstrumentTable::GetSlotPartName(static_cast<uint32_t>(sourceChild + 1), instrument).parameterPrefix;
    const std::string destination =
        Preset::InstrumentTable::GetSlotPartName(static_cast<uint32_t>(destinationChild + 1), instrument).parameterPrefix;

    std::map<std::string, float> values;
    for (const auto& [name, value] : mValues)
    {
        // Only the source child's values are carried over, so what the destination child held
        // before is gone, as is everything outside the source prefix.
        if (StartsWith(name, source))
            values.emplace(destination + name.substr(source.size()), value);
    }
    std::map<std::string, std::string> strings;
    for (auto& [name, text] : mStringValues)
    {
        if (StartsWith(name, source))
            strings.emplace(destination + name.substr(source.size()), std::move(text));
    }
    mValues = std::move(values);
    mStringValues = std::move(strings);
    return true;
}

// The instrument in the first slot decides both selectors, and values already stored are replaced.
// An effect index of 3 is stored as 3/12 = 0.25.
bool PresetData::FixFxSelectors()
{
    if (mSlotIds.empty() || mId.mInstrumentId != Preset::InstrumentTable::kLibraryInstrumentId)
        return false;
    const auto [fx1, fx2] = Preset::InstrumentVariations::GetLibraryFxSelectorValues(mSlotIds[0].mInstrumentId);
    mValues["FX1_SELECTOR"] = fx1;
    mValues["FX2_SELECTOR"] = fx2;
    return true;
}

bool PresetData::EraseValues(const std::vector<std::string>& valueNames, const std::vector<std::string>& stringValueNames)
{
    bool erased = false;
    // The erase stands before the || so that it runs for every name, also after one has been
    // found.
    for (const std::string& name : valueNames)
        erased = mValues.erase(name) > 0 || erased;
    for (const std::string& name : stringValueNames)
        erased = mStringValues.erase(name) > 0 || erased;
    return erased;
}

namespace
{
// The version check and the id, which version 0 wrote after three flag bytes, a mode and an unused
// flag of its own.
template <class Archive>
void SerializeVersionAndId(Archive& archive, unsigned version, PresetDataId& id)
{
    // Stops at a version that is too new before any field is read, since its layout is not known.
    if (version > PresetData::kMaxReadVersion)
        throw std::runtime_error("PresetData version " + std::to_string(version) + " is too high. Can't read preset.");
    uint8_t head[3] = {0, 0, 0};
    int32_t headMode = 0;
    bool headUnused = false;
    // Read for version 0 only, in exactly this order, because these fields stand before the id in
    // the archive.
    if (version == 0)
        archive & head[0] & head[1] & head[2] & headMode & headUnused;
    archive & id;
    // Has to follow the read of the id, which would overwrite both fields. The second stored byte
    // becomes the first flag, and modes of 2 and above become 1: a stored 3 gives 1, a stored 0
    // stays 0.
    if (Archive::is_loading::value && version == 0)
    {
        id.mLegacyFlags = {head[1], head[0], head[2]};
        id.mMode = headMode >= 2 ? 1 : headMode;
    }
}
}

// The order of the fields is the file format: id, part ids, lists of part ids, values, texts. A
// new field needs a new version and a condition like the one for version 3.
template <class Archive>
void PresetData::serialize(Archive& archive, unsigned version)
{
    SerializeVersionAndId(archive, version, mId);
    constexpr bool loading = Archive::is_loading::value;
    archive & mSlotIds;
    // Archives before version 3 have no such lists, so a freshly made record keeps an empty one;
    // code that uses mSlotIdLists checks its size first.
    if (version >= 3)
        archive & mSlotIdLists;
    // A text archive would write "nan" or "inf", which do not read back as numbers and would make
    // the whole file unreadable.
    if (!loading)
    {
        for (auto& entry : mValues)
        {
            if (!std::isfinite(entry.second))
                entry.second = 0.0f;
        }
    }
    archive & mValues & mStringValues;
    // In version 0 numbers can stand among the texts. Those that parse move to mValues, replacing
    // a value of the same name.
    if (loading && version == 0)
    {
        // The loop header has no increment because erase already returns the next entry.
        for (auto it = mStringValues.begin(); it != mStringValues.end();)
        {
            // Read the same in every host locale; a text that gives no finite number ("nan",
            // "inf", nothing parsed, beyond the float range) stays a text.
            float value = 0.0f;
            if (ReadFloat(it->second, value) && std::isfinite(value))
            {
                mValues[it->first] = value;
                it = mStringValues.erase(it);
            }
            else
                ++it;
        }
    }
}

// Works because the id comes first in the archive; whatever follows is not read. Sharing
// SerializeVersionAndId with PresetData keeps both reading the same front part.
template <class Archive>
void PresetDataParseHelper::serialize(Archive& archive, unsigned version)
{
    SerializeVersionAndId(archive, version, mId);
}

// The templates are defined only in this source file, so each archive type in use is listed here.
// The parse helper is only ever read and has no output version.
template void PresetData::serialize(boost::archive::text_oarchive&, unsigned);
template void PresetData::serialize(Preset::PresetIArchive&, unsigned);
template void PresetDataParseHelper::serialize(Preset::PresetIArchive&, unsigned);
template void PresetDataFactoryModified::serialize(boost::archive::text_oarchive&, unsigned);
template void PresetDataFactoryModified::serialize(Preset::PresetIArchive&, unsigned);
}
