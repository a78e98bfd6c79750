/*
 * Packs preset records into one ZIP archive and unpacks them again; a member is the record's text
 * archive, followed by a second archive of samples when the preset needs some. Export builds the
 * whole archive in memory and hands it to SafeFile in one write. Import runs twice over the
 * members: the first pass inflates and checks each one and parks its samples in a spool, the
 * second fetches them back, runs the callback and writes them to disk. Damage found in the first
 * pass therefore ends the import before any sample is restored. ImportIntoPresetsFolder runs
 * Import and then saves the returned records as preset files.
 */
#include "vezivarozedora/src/Preset/PresetBundle.h"

#include "basictools/CLog.h"
#include "basictools/SafeFile.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetIArchive.h"
#include "vezivarozedora/src/Preset/PresetPath.h"
#include "ziptool/src/ZipFile.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace Velmora::VeziVarozedOra
{
namespace
{
namespace fs = std::filesystem;
const char* const kChannel = "preset";

// Used for log texts and for the destination paths stored in a bundle, so "Samples\kick.wav" is
// stored as "Samples/kick.wav" and reads the same on every platform.
std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Removes only the space character, not tabs. A text made of spaces alone ends up empty, which
// ReadPresetMember then treats as a missing name.
void TrimTrailingSpaces(std::string& text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
}


// A name passes when the sanitizer would leave it exactly as it is, so checking a name and making
// one follow a single rule.
bool IsSafeComponent(const std::string& name)
{
    return !name.empty() && Preset::PresetPath::MakeSafeComponent(name) == name;
}
}

// Path first, then content. The same function saves and loads, so changing the order would make
// existing bundles unreadable.
template <class Archive>
void FileToImport::serialize(Archive& archive, unsigned)
{
    archive & mPath & mContent;
}

bool IsSafeMemberName(const std::string& name)
{
    // The ZIP tool's own check first (empty, absolute, drive, "..", control characters, either
    // separator); then every component must also be a name a preset file may carry.
    if (!zip::ZipFile::IsSafeMemberName(name))
        return false;
    std::size_t start = 0;
    // The bound includes size() so that a trailing slash is seen: for "a/" the second round starts
    // at 2, gets an empty component and refuses the name. For "a/b" start becomes 4 after the last
    // component and the loop ends.
    while (start <= name.size())
    {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (!IsSafeComponent(name.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// A file that cannot be opened or read is left out and the others still go in. Nothing is
// returned, so the caller cannot tell from the call that one is absent.
void AddFilesToStream(std::ostream& stream, const std::vector<FileToExport>& files)
{
    std::vector<FileToImport> collected;
    for (const FileToExport& file : files)
    {
        std::error_code error;
        if (!fs::exists(file.mSourcePath, error))
            VELMORA_LOG(kChannel, CLog::kError, "Couldn't find file to export: ", Slashes(file.mSourcePath));
        std::ifstream in(file.mSourcePath, std::ios::binary);
        if (!in.is_open())
            continue;
        try
        {
            collected.push_back({Slashes(file.mDestinationPath), ReadWholeFile(in)});
        }
        catch (const std::exception&)
        {
            VELMORA_LOG(kChannel, CLog::kError, "Failed to read file for export: ", Slashes(file.mSourcePath));
        }
    }
    // With no files nothing at all is appended, not even an empty archive; ReadPresetMember takes
    // a member that ends after its record as a preset without samples.
    if (collected.empty())
        return;
    // A second, independent archive with its own header, starting where the record's archive
    // stopped on the same stream.
    boost::archive::text_oarchive archive(stream);
    archive << static_cast<const std::vector<FileToImport>&>(collected);
}

// Resolves the target, checks that it lies inside the folder, compares with what is already there
// and only then writes. Each refusal sets or keeps the reason that the final log line reports.
bool RestoreAdditionalFile(const FileToImport& file, const std::string& extraFilesFolder)
{
    std::error_code error;
    fs::path target(file.mPath);
    // An absolute path is kept as it is and has to pass the inside check below on its own.
    if (target.is_relative() && !extraFilesFolder.empty())
        target = fs::path(extraFilesFolder) / target;
    // A path such as "samples/" has an empty file name and is refused here, because there would be
    // no file to write.
    if (!target.has_parent_path() || target.filename().empty())
    {
        VELMORA_LOG(kChannel, CLog::kError, "Additional file: ", Slashes(file.mPath), " has an empty parent directory");
        return false;
    }
    // Checked on the resolved path before any folder is made.
    std::string reason = "outside the import folder";
    // The normalized comparison catches ".." components in the text of the path, and
    // ResolvesInside catches links that lead out of the folder. An empty folder fails at once.
    bool written = !extraFilesFolder.empty() &&
                   Preset::PresetPath::IsInside(fs::path(extraFilesFolder).lexically_normal().string(),
                                                target.lexically_normal().string()) &&
                   Preset::PresetPath::ResolvesInside(extraFilesFolder, target);
    // symlink_status looks at the link itself, so even a link whose target is gone counts as
    // something being there and is not written through.
    if (written && fs::exists(fs::symlink_status(target, error)))
    {
        // The same file again is fine; another one of that name is the user's and stays.
        std::ifstream existing(target, std::ios::binary);
        // A link is refused even when it leads to the same bytes. Identical content in a regular
        // file counts as success, so importing one bundle twice does not fail on its samples.
        written = existing && fs::is_regular_file(fs::symlink_status(target, error)) &&
                  ReadWholeFile(existing) == file.mContent;
        if (!written)
            reason = "a different file of that name is there";
        else
            return true;
    }
    if (written)
    {
        fs::create_directories(target.parent_path(), error);
        // Checked once more now that the folders exist, since the path may resolve differently
        // than before they were made. If it fails, reason still holds its first text.
        written = Preset::PresetPath::ResolvesInside(extraFilesFolder, target) &&
                  SafeFile::Write(target.string(), file.mContent, reason);
    }
    if (!written)
        VELMORA_LOG(kChannel, CLog::kError, "Couldn't import additional file: ", Slashes(file.mPath), " (", reason, ")");
    return written;
}

// Hands out pointers into the caller's vector, so the conversions made during export happen in
// that vector.
bool Export(const std::string& destination, std::vector<PresetData>& records, const ExportCollector& collector)
{
    return Export(destination, records.size(), [&records](std::size_t index) { return &records[index]; }, collector);
}

bool Export(const std::string& destination, std::size_t count, const ExportSource& source,
            const ExportCollector& collector)
{
    std::error_code error;
    // Only logged; the export goes on and writes to the same destination.
    if (fs::exists(fs::symlink_status(destination, error)))
        VELMORA_LOG(kChannel, CLog::kError, "This file is already existing, delete it before exporting: ", destination);
    // Turns false when a preset is left out, while the bundle is still written with the remaining
    // ones.
    bool complete = true;
    std::string bytes;
    {
        // The members and the written archive are both held here at most: the archive is kept
        // once the members go.
        zip::ZipFile bundle;
        for (std::size_t index = 0; index < count; ++index)
        {
            PresetData* record = source(index);
            if (record == nullptr)
            {
                complete = false;
                continue;
            }
            PresetDataId& id = record->mId;
            // A library record in mode 0 holds one instrument in part 1. It is turned into that
            // instrument's own preset first, so that the member name below is built from the right
            // instrument. The reference id stays valid because the conversion assigns to mId in
            // place.
            if (id.mInstrumentId == Preset::InstrumentTable::kLibraryInstrumentId && id.mMode == 0)
                record->ConvertTonariumSlotToPluginSingle(1);
            // Done before the member name is built, so GetFullPath already sees a user preset, and
            // before the record is written, so the member carries the original pack and name.
            if (id.mIsFactory)
            {
                id.mOriginalPackName = id.mPack;
                id.mOriginalPresetName = id.mName;
                id.mIsFactory = false;
            }
            const std::string entry =
                id.GetFullPath(std::string(Preset::InstrumentTable::GetInstrumentDisplayName(id.mInstrumentId)));
            std::vector<FileToExport> files;
            // The collector runs before the record is serialized, so changes it makes to the
            // record end up in the member.
            if (collector)
                collector(*record, files);
            std::stringstream content;
            PresetData::WriteToStream(content, *record);
            AddFilesToStream(content, files);
            // A member an import would refuse is not written.
            if (const std::streamoff size = content.tellp(); size < 0 || uint64_t(size) > kMaxPresetMemberBytes)
            {
                VELMORA_LOG(kChannel, CLog::kError, "Couldn't export preset ", id.ToDebugString(), ": it takes ", size,
                            " bytes with its samples, more than the ", kMaxPresetMemberBytes, " a bundle member may");
                complete = false;
                continue;
            }
            content.seekg(0);
            // AddFile stands first in the expression so that it still runs after an earlier preset
            // has failed.
            complete = bundle.AddFile(entry, content) && complete;
        }
        std::ostringstream out;
        try
        {
            bundle.WriteTo(out);
        }
        catch (const std::exception& failure)
        {
            VELMORA_LOG(kChannel, CLog::kError, "Could not write bundle ", destination, ": ", failure.what());
            return false;
        }
        // Takes the buffer out of the stream instead of copying it; the end of the block then
        // frees the bundle before the file is written.
        bytes = std::move(out).str();
    }
    std::string reason;
    if (!SafeFile::Write(destination, bytes, reason))
    {
        VELMORA_LOG(kChannel, CLog::kError, "Could not write bundle ", destination, ": ", reason);
        return false;
    }
    return complete;
}

// Gives the same cap for every member; the name is a parameter only because the ZIP reader asks
// per member.
uint64_t PresetMemberCap(const std::string&)
{
    return kMaxPresetMemberBytes;
}

namespace
{
// The extra files of the members read so far, kept in an unnamed temporary file until every
// member has been read, so that an import holds one member's bytes at a time.
class ExtraFilesSpool
{
public:
    // Locates one file in the spool: mSize bytes starting at mOffset, together with the path it is
    // meant for.
    struct Entry
    {
        std::string mPath;
        long mOffset = 0;
        std::size_t mSize = 0;
    };

    ExtraFilesSpool() = default;
    // Closing a file made by tmpfile also deletes it, so nothing stays behind on any way out of
    // Import.
    ~ExtraFilesSpool()
    {
        if (mFile != nullptr)
            std::fclose(mFile);
    }
    // Not copyable, because two copies would close the same FILE twice.
    ExtraFilesSpool(const ExtraFilesSpool&) = delete;
    ExtraFilesSpool& operator=(const ExtraFilesSpool&) = delete;

    // Throws std::runtime_error when the temporary file cannot take the files.
    std::vector<Entry> Keep(const std::vector<FileToImport>& files)
    {
        std::vector<Entry> kept;
        if (files.empty())
            return kept;
        // Created with the first sample, so a bundle without samples needs no temporary file.
        if (mFile == nullptr && (mFile = std::tmpfile()) == nullptr)
            throw std::runtime_error(std::string("no temporary file for the samples: ") + std::strerror(errno));
        for (const FileToImport& file : files)
        {
            // Appends even if something was read in between; C streams also need a seek or a flush
            // when switching from reading to writing.
            if (std::fseek(mFile, 0, SEEK_END) != 0)
                throw std::runtime_error("the samples' temporary file cannot be written");
            const long offset = std::ftell(mFile);
            // The flush makes a full disk show up here, in the first pass, and not when Take reads
            // the bytes back.
            if (offset < 0 || std::fwrite(file.mContent.data(), 1, file.mContent.size(), mFile) != file.mContent.size() ||
                std::fflush(mFile) != 0)
                throw std::runtime_error(std::string("the samples' temporary file cannot be written: ") +
                                         std::strerror(errno));
            kept.push_back({file.mPath, offset, file.mContent.size()});
        }
        return kept;
    }

    // Returns the files in the order they were kept. For an empty list mFile is not touched, which
    // matters because it is still null when no member had samples.
    std::vector<FileToImport> Take(const std::vector<Entry>& kept)
    {
        std::vector<FileToImport> files;
        for (const Entry& entry : kept)
        {
            FileToImport file{entry.mPath, std::string(entry.mSize, '\0')};
            if (std::fseek(mFile, entry.mOffset, SEEK_SET) != 0 ||
                std::fread(file.mContent.data(), 1, entry.mSize, mFile) != entry.mSize)
                throw std::runtime_error("the samples' temporary file cannot be read back");
            files.push_back(std::move(file));
        }
        return files;
    }

private:
    std::FILE* mFile = nullptr;
};

// A member read and accepted: its record, and where its extra files wait.
struct AcceptedMember
{
    std::string mName;
    PresetData mRecord;
    std::vector<ExtraFilesSpool::Entry> mFiles;
};

// One member's record and extra files, checked; throws what makes the member refused.
void ReadPresetMember(const std::string& content, PresetData& record, std::vector<FileToImport>& files)
{
    // On return files holds the samples and the stream has been read up to the end of the second
    // archive, if there was one. The steps depend on their order: the record must be read first,
    // since the samples start where it stops.
    std::istringstream stream(content);
    {
        // Reads the record only; the extra files' archive, if any, follows it.
        Preset::PresetIArchive archive(stream, content.size());
        archive >> record;
    }
    // The position after the record is the record's own size. It is held to the limit of a plain
    // preset file, as the member cap also leaves room for samples. A position of -1 skips both
    // this check and the read of the samples.
    const std::streamoff at = stream.tellg();
    if (at >= 0 && static_cast<uint64_t>(at) > PresetData::kMaxFileBytes)
        throw std::runtime_error("the preset takes " + std::to_string(at) + " bytes, more than the " +
                                 std::to_string(PresetData::kMaxFileBytes) + " a preset may");
    record.mId.mPlaylistPreset = 0;
    TrimTrailingSpaces(record.mId.mPack);
    TrimTrailingSpaces(record.mId.mName);
    // A record without pack and name returns before its samples are read; Import then drops it
    // without counting a failure.
    if (record.mId.mPack.empty() && record.mId.mName.empty())
        return;
    // A hidden name is refused too: the scan never lists such a file, and our writers'
    // temporaries are hidden files.
    const auto hidden = [](const std::string& name) { return !name.empty() && name.front() == '.'; };
    if (Preset::PresetPath::MakeSafeComponent(record.mId.mPack) != record.mId.mPack ||
        Preset::PresetPath::MakeSafeComponent(record.mId.mName) != record.mId.mName || hidden(record.mId.mPack) ||
        hidden(record.mId.mName))
        throw std::runtime_error("the preset's pack or name cannot be a file name");
    // One leftover byte, such as the line end that closes a text archive, is not taken for a
    // second archive.
    if (stream.good() && at >= 0 && content.size() - static_cast<std::size_t>(at) > 1)
    {
        // A samples archive that cannot be read does not refuse the preset: the error is logged
        // and the record goes on.
        try
        {
            Preset::PresetIArchive archive(stream, content.size() - static_cast<std::size_t>(at));
            archive >> files;
        }
        catch (const std::exception& failure)
        {
            VELMORA_LOG(kChannel, CLog::kError, "Failed to read additional files in imported archive. With error : ",
                        failure.what());
        }
    }
    // The limit applies to the sum: two samples of 40 MiB each would pass alone but together
    // exceed 64 MiB.
    uint64_t samples = 0;
    for (const FileToImport& file : files)
        samples += file.mContent.size();
    if (samples > kMaxSampleFileBytes)
        throw std::runtime_error("the preset's samples take " + std::to_string(samples) + " bytes, more than the " +
                                 std::to_string(kMaxSampleFileBytes) + " they may");
}
}

bool Import(const std::string& bundlePath, std::vector<PresetData>& records, const ImportCallback& callback,
            const std::string& extraFilesFolder)
{
    std::error_code error;
    if (!fs::is_regular_file(bundlePath, error))
    {
        VELMORA_LOG(kChannel, CLog::kError, "can only import regular files : ", bundlePath);
        return false;
    }
    // The directory first: a member that declares more than a preset with its samples may take
    // refuses the bundle before anything of it is inflated. Then every member is inflated once,
    // in the order of their names, its record kept and its extra files set aside; a member that
    // cannot be inflated (damaged, a checksum that does not match) refuses the whole bundle before
    // any file is written.
    zip::ZipFile bundle;
    // Stays open through the first pass, because ReadMember inflates each member from this stream.
    std::ifstream in(bundlePath, std::ios::binary);
    try
    {
        bundle.OpenFrom(in, zip::ZipFile::kDefaultInflatedBudget, PresetMemberCap);
    }
    catch (const std::exception& failure)
    {
        VELMORA_LOG(kChannel, CLog::kError, "Couldn't import bundle: ", bundlePath, " With error : ", failure.what());
        return false;
    }
    // Names first: a bundle with one hostile member is not a bundle to take anything from.
    std::vector<size_t> order;
    for (size_t i = 0; i < bundle.GetDirectory().size(); ++i)
    {
        const std::string& name = bundle.GetDirectory()[i].mFileName;
        if (!IsSafeMemberName(name))
        {
            VELMORA_LOG(kChannel, CLog::kError, "Couldn't import bundle: ", bundlePath, " With error : unsafe member name ",
                        Slashes(name));
            return false;
        }
        order.push_back(i);
    }
    // Sorting by name makes the order of records and log lines independent of how the ZIP
    // directory is arranged. Indices are sorted, not entries, since ReadMember needs the position
    // in the directory.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return bundle.GetDirectory()[a].mFileName < bundle.GetDirectory()[b].mFileName;
    });

    bool result = true;
    ExtraFilesSpool spool;
    std::vector<AcceptedMember> accepted;
    for (const size_t index : order)
    {
        const std::string& name = bundle.GetDirectory()[index].mFileName;
        std::string content;
        try
        {
            content = bundle.ReadMember(in, index);
        }
        catch (const std::exception& failure)
        {
            VELMORA_LOG(kChannel, CLog::kError, "Couldn't import bundle: ", bundlePath, " With error : ", failure.what());
            return false;
        }
        // From here on a failure concerns only this member: it is logged, result becomes false and
        // the next member is read.
        try
        {
            AcceptedMember member{name, PresetData(), {}};
            std::vector<FileToImport> files;
            ReadPresetMember(content, member.mRecord, files);
            // Record and files hold their own data by now, so the inflated bytes are freed before
            // the samples are spooled.
            content.clear();
            content.shrink_to_fit();
            if (member.mRecord.mId.mPack.empty() && member.mRecord.mId.mName.empty())
                continue;
            // Has its own handler because a failing temporary file is no fault of the member; the
            // outer handler would log it and carry on with the next one.
            try
            {
                member.mFiles = spool.Keep(files);
            }
            catch (const std::exception& failure)
            {
                VELMORA_LOG(kChannel, CLog::kError, "Couldn't import bundle: ", bundlePath, " With error : ",
                            failure.what());
                return false;
            }
            accepted.push_back(std::move(member));
        }
        catch (const std::exception& failure)
        {
            VELMORA_LOG(kChannel, CLog::kError, "Couldn't import file: ", Slashes(name), " With error : ", failure.what());
            result = false;
        }
        catch (...)
        {
            VELMORA_LOG(kChannel, CLog::kError, "Couldn't import file: ", Slashes(name));
            result = false;
        }
    }

    records.reserve(records.size() + accepted.size());
    // Second pass: every member has been read by now, and one member's samples at a time are back
    // in memory.
    for (AcceptedMember& member : accepted)
    {
        try
        {
            std::vector<FileToImport> files = spool.Take(member.mFiles);
            // The callback may change the record and the list of files, for instance their paths,
            // before anything is written.
            if (callback)
                callback(member.mRecord, files);
            // Every file is tried even after one has failed. A refused sample makes the result
            // false, but its preset is still returned.
            for (const FileToImport& file : files)
                result = RestoreAdditionalFile(file, extraFilesFolder) && result;
            member.mRecord.mId.NormalizeTypes();
            records.push_back(std::move(member.mRecord));
        }
        catch (const std::exception& failure)
        {
            VELMORA_LOG(kChannel, CLog::kError, "Couldn't import file: ", Slashes(member.mName), " With error : ",
                        failure.what());
            result = false;
        }
        catch (...)
        {
            VELMORA_LOG(kChannel, CLog::kError, "Couldn't import file: ", Slashes(member.mName));
            result = false;
        }
    }
    return result;
}

// Samples are in place before the first preset file is written, because Import restores them.
// Existing entries in written are kept and new paths are added after them.
bool ImportIntoPresetsFolder(const std::string& bundlePath, const std::string& presetsFolder,
                             const std::string& extraFilesFolder, std::vector<std::string>* written)
{
    std::vector<PresetData> records;
    bool result = Import(bundlePath, records, {}, extraFilesFolder);
    std::set<std::string> taken;
    for (PresetData& record : records)
    {
        const std::string instrumentFolder =
            (fs::path(presetsFolder) / Preset::InstrumentTable::GetInstrumentNameById(record.mId.mInstrumentId)).string();
        const std::string path = record.mId.GetFullPath(instrumentFolder);
        std::error_code error;
        const bool inside = Preset::PresetPath::IsInside(presetsFolder, path) &&
                            Preset::PresetPath::ResolvesInside(presetsFolder, path);
        // The path is entered in taken only when the other tests pass. A second preset with the
        // same path is refused even if saving the first one failed and left no file there.
        if (!inside || fs::exists(fs::symlink_status(path, error)) || !taken.insert(path).second)
        {
            VELMORA_LOG(kChannel, CLog::kError, "Couldn't import preset ", record.mId.ToDebugString(), " to ", path,
                        inside ? ": a preset of that name exists" : ": outside the presets folder");
            result = false;
            continue;
        }
        if (!PresetData::SaveToFileFromFullPath(record, path))
        {
            result = false;
            continue;
        }
        if (written != nullptr)
            written->push_back(path);
    }
    return result;
}

// The template body is visible only here, so each archive type that saves or loads a FileToImport
// needs its own line.
template void FileToImport::serialize(boost::archive::text_oarchive&, unsigned);
template void FileToImport::serialize(Preset::PresetIArchive&, unsigned);
}
