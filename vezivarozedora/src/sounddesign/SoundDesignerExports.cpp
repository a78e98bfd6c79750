// The bank exports of the sound design core: the pack's YAML description, CSV table, comments,
// spelling issues and the in-app bundle with its archive.
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include "basictools/CLog.h"
#include "basictools/SafeFile.h"
#include "platform/KnownFolders.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "vezivarozedora/src/Preset/PresetPath.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"
#include "ziptool/src/ZipFile.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace fs = std::filesystem;
namespace Table = Preset::InstrumentTable;

namespace
{
// The preset manager stores the chosen export folder under this key, so changing the string would
// make folders that users already saved look unset.
constexpr const char* kExportFolderKey = "SoundDesign_export_folder_path";
// Shared by a missing target folder and a failed write, so the log rather than the status tells
// the two write failures apart.
constexpr const char* kOpenError = "Error when trying to open file";
// The files handed over are read on the maker's side as they always were: CR LF.
constexpr const char* kEol = "\r\n";

// The web name can be empty, and ExportInApp then leaves out the instrument level of the sample
// folder.
std::string Slug(uint32_t instrumentId)
{
    return std::string(Table::GetInfo(instrumentId).webName);
}

// Touches only A to Z and does not depend on the locale, so the bytes of accented UTF-8 letters
// pass through unchanged.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// CSV cells are written without quotes, so a comma inside a comment would push the later columns
// along: "warm, wide" becomes "warm wide".
std::string WithoutCommas(std::string text)
{
    std::erase(text, ',');
    return text;
}

// The separator goes before every text but the first, so "a" and "b" joined with "," give "a,b"
// and an empty list gives an empty string.
std::string Join(const std::vector<std::string>& texts, const std::string& separator)
{
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i)
        joined += (i == 0 ? "" : separator) + texts[i];
    return joined;
}

// year, month, day "_" hour "h" minute, all but the year on two digits.
std::string RunStamp(std::time_t time)
{
    // Uses the local time zone. tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 2
    // prints as 03. With minutes as the finest unit, two runs in the same minute get the same name
    // and share a folder.
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%d%02d%02d_%02dh%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min);
    return text;
}

// A copy that is never made over an existing file.
bool CopyIfMissing(const std::string& from, const std::string& to)
{
    // An existing target counts as success whatever it contains, so the first file copied under a
    // name wins. symlink_status looks at the link itself, so even a link pointing nowhere counts
    // as present.
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error)))
        return true;
    // skip_existing upholds the rule if the target appears between the check above and this call.
    fs::copy_file(from, to, fs::copy_options::skip_existing, error);
    if (error)
        CLog::GetInstance()->Log("preset", CLog::kError, "Could not copy ", from, " to ", to, ": ", error.message());
    return !error;
}

// The instrument a sample belongs to, from the name of its place in the bundle.
uint32_t InstrumentOfSample(const FileToExport& file)
{
    // The stem drops the folders and the last extension, so "x/Bass.wav" is compared as "Bass"
    // with the display names.
    const std::string stem = fs::path(file.mDestinationPath).stem().string();
    for (uint32_t id = 0; id < Table::kInstrumentCount; ++id)
        if (Table::GetInstrumentDisplayName(id) == stem)
            return id;
    // Zero means no instrument matched. ExportInApp then files the sample under the preset's own
    // instrument.
    return 0;
}
}

// An empty result stands for both no preset manager and no stored value. Clearing discards
// anything a failed lookup may have put in the string.
std::string SoundDesigner::StoredExportFolder()
{
    std::string folder;
    if (mPresetManager == nullptr || !mPresetManager->GetTextValue(kExportFolderKey, folder))
        folder.clear();
    return folder;
}

// Caches its answer in exportFolder, which GetChooserFolder prefers over the stored value. Falling
// back to the desktop is reported as a Failure status, yet the export goes on with that folder.
std::string SoundDesigner::GetExportFolder()
{
    std::string folder = StoredExportFolder();
    if (folder.empty())
    {
        SetStatus(Failure, "Can't set export path ! Desktop by default");
        folder = Platform::KnownFolders::Desktop();
    }
    exportFolder = folder;
    return folder;
}

// Takes the cached folder first, then the stored one, then the desktop. The choice is returned
// only if it is an absolute path to an existing directory; otherwise the home folder is used. The
// error_code overload keeps an unreadable path from throwing here.
std::string SoundDesigner::GetChooserFolder()
{
    // Only looks: opening a dialog neither caches the folder nor sets the status.
    std::string current = exportFolder.empty() ? StoredExportFolder() : exportFolder;
    if (current.empty())
        current = Platform::KnownFolders::Desktop();
    std::error_code error;
    if (fs::path(current).is_absolute() && fs::is_directory(current, error))
        return current;
    return Platform::KnownFolders::Home();
}

// Each export starts here and returns without writing anything if the result is false. presets may
// be null for an export that needs no preset list, as in ExportSpellIssues.
bool SoundDesigner::BeginExport(int32_t kind, const std::function<std::string(const std::string&)>& status,
                                std::string& pack, std::vector<PresetDataId>* presets, std::string& folder)
{
    // The bank combo changes the bank on the message thread: its name is taken once, with the
    // presets, and only this copy names the files.
    return WithMessageThread([&] {
        pack = mSelectedPack;
        SetStatus(kind, status(pack));
        if (presets != nullptr)
            *presets = GetPackPresets();
        // Comes after the start status, so the desktop warning is set later than the "Exporting"
        // text. It belongs inside this block because it also changes exportFolder and the status.
        folder = GetExportFolder();
    });
}

// Reports the failure itself through log and status, so callers only have to return. An empty path
// is treated as a failed write and never reaches SafeFile, in which case the logged reason is
// empty too.
bool SoundDesigner::WriteExportFile(const std::string& path, const std::string& text, bool endProgress)
{
    std::string reason;
    if (!path.empty() && SafeFile::Write(path, text, reason))
        return true;
    CLog::GetInstance()->Log("preset", CLog::kError, "Export to ", path, " failed: ", reason);
    // Callers pass true when a failure should also finish the progress bar.
    if (endProgress)
        progress.store(1.0);
    SetStatus(Failure, kOpenError);
    return false;
}

void SoundDesigner::ExportYaml()
{
    std::string pack;
    std::vector<PresetDataId> presets;
    std::string folder;
    if (!BeginExport(Notice, [](const std::string&) { return "Exporting to .Yaml"; }, pack, &presets, folder))
        return;
    // Four loops below each advance once per preset, and each covers a quarter of the bar. With 4
    // presets a step is 0.0625, and 16 steps make 1.0. Adding or removing such a loop means
    // changing the 0.25. The empty case avoids dividing by zero.
    const double step = presets.empty() ? 0.0 : 0.25 / static_cast<double>(presets.size());
    const auto advance = [&] { progress.store(progress.load() + step); };

    // A designer already found inside the text (even as part of a longer name) is not added.
    std::string designers;
    for (const PresetDataId& id : presets)
    {
        // Designers "Ann" and "Bob" give "Ann , Bob , ", with the separator also after the last.
        // An empty designer name is found in any text and so adds nothing.
        if (designers.find(id.mSoundDesigner) == std::string::npos)
            designers += id.mSoundDesigner + " , ";
        advance();
    }

    std::string out;
    const auto line = [&out](const std::string& text) { out += text + kEol; };
    // Adds the two-space indent of the top-level keys. A list entry passed as "  - x" therefore
    // ends up with four spaces before its dash.
    const auto field = [&line](const std::string& text) { line("  " + text); };
    line("---");
    field("product_id: TBD");
    field("slug: TBD");
    field("is_inapp: true");
    field("name: " + pack);
    field("baseline: TBD");
    field("intro_phrase: TBD");
    field("sound_designer: " + designers);
    field("preset_count: " + std::to_string(presets.size()));
    field("price: 500");
    field("title_color: 0xFFFF0000");
    field("bg_color: 0xFFFF0000");
    field("description: TBD");
    line("");
    field("previewable: ");
    for (int i = 0; i < 5; ++i)
        field("  - ");
    line("");
    field("all_presets: ");
    for (const PresetDataId& id : presets)
    {
        field("  - " + id.mName);
        advance();
    }
    line("");
    field("sounds_distribution: ");
    // The map puts the rows in key order rather than preset order. Types are counted by their
    // stored spelling and lowered only when printed.
    std::map<std::string, int32_t> types;
    for (const PresetDataId& id : presets)
    {
        ++types[id.mType];
        advance();
    }
    for (const auto& [type, count] : types)
    {
        field("  - type: " + LowerAscii(type));
        field("    nb: " + std::to_string(count));
    }
    line("");
    field("plugins_distribution: ");
    // Keyed by instrument id, so the rows follow the ids and not the slugs that are printed.
    std::map<uint32_t, int32_t> instruments;
    for (const PresetDataId& id : presets)
    {
        ++instruments[id.mInstrumentId];
        advance();
    }
    for (const auto& [instrument, count] : instruments)
    {
        field("  - slug: " + Slug(instrument));
        field("    nb: " + std::to_string(count));
    }
    line("");
    field("demo_songs: ");
    field("  - title:");
    field("    file:");

    if (!WriteExportFile(PathInFolder(folder, pack + "_info.yml"), out, true))
        return;
    progress.store(1.0);
    SetStatus(Success, "Successfully exported " + pack + " to .YAML");
}

// The table is built in memory and written in one go, either at the end or when a cancel request
// is seen between presets.
void SoundDesigner::ExportCsv()
{
    std::string pack;
    std::vector<PresetDataId> presets;
    std::string folder;
    if (!BeginExport(Success, [](const std::string& name) { return "Exporting " + name + " to CSV"; }, pack, &presets,
                     folder))
        return;
    const std::string path = PathInFolder(folder, pack + ".csv");
    if (path.empty() || !fs::is_directory(folder))
    {
        SetStatus(Failure, kOpenError);
        return;
    }
    std::string out = std::string("Preset,Designer,Bank,Instrument,Type,Comment,Styles") + kEol;
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (const PresetDataId& id : presets)
    {
        // The record is read only for its characteristics; the other columns come from the listed
        // id. A preset that can't be read gets no row.
        PresetData record;
        if (!ReadListedPreset(id, record))
            continue;
        if (taskState.load() == CancelRequested)
        {
            // What was written so far is kept.
            if (WriteExportFile(path, out, true))
            {
                progress.store(1.0);
                SetStatus(Notice, "Export cancelled");
            }
            return;
        }
        out += id.mName + "," + id.mSoundDesigner + "," + id.mPack + "," + Table::GetInstrumentNameById(id.mInstrumentId) +
               "," + id.mType + "," + WithoutCommas(id.mComment);
        // Each category is appended after the comment, its values split by plain commas.
        // Categories holding "a","b" and "c" add ", a,b, c", so the length of a row depends on its
        // preset.
        for (const auto& [category, values] : record.mId.mCharacteristics)
            out += ", " + Join(values, ",");
        out += kEol;
        progress.store(progress.load() + step);
    }
    if (WriteExportFile(path, out, false))
        SetStatus(Success, "Successfully exported to CSV");
}

void SoundDesigner::ExportComments()
{
    std::string pack;
    std::vector<PresetDataId> presets;
    std::string folder;
    if (!BeginExport(Success, [](const std::string&) { return "Exporting comments to text"; }, pack, &presets, folder))
        return;
    std::string out;
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (const PresetDataId& id : presets)
    {
        // The two line ends leave a blank line between entries. A preset without a comment still
        // gets its bracketed name.
        out += "[" + id.mName + "] " + id.mComment + kEol + kEol;
        progress.store(progress.load() + step);
    }
    if (!WriteExportFile(PathInFolder(folder, pack + "_COMMENTS.txt"), out, true))
        return;
    progress.store(1.0);
    SetStatus(Success, "Successfully exported comments to text");
}

// The file name is fixed and does not contain the pack, so exports of different packs to one
// folder target the same file. With no issues found, an empty text is written.
void SoundDesigner::ExportSpellIssues()
{
    std::string pack;
    std::string folder;
    if (!BeginExport(Success, [](const std::string&) { return "Exporting spell issues to text"; }, pack, nullptr, folder))
        return;
    std::vector<ValidationResult> issues;
    {
        // The issues are copied under the lock and written after it is released, so validation
        // does not wait for the disk.
        std::lock_guard<std::mutex> lock(mValidationLock);
        const auto found = mWarnings.GetResults().find(ResultKinds::kCommentSpelling);
        if (found != mWarnings.GetResults().end())
            issues = found->second;
    }
    std::string out;
    for (const ValidationResult& issue : issues)
        out += issue.message + kEol;
    if (!WriteExportFile(PathInFolder(folder, "preset_spell_issues.txt"), out, true))
        return;
    progress.store(1.0);
    SetStatus(Success, "Successfully exported spell issues to text");
}

// Works in stages that depend on each other: create the run folder, check and copy presets and
// samples, write the .tonx file from the accepted presets, then zip the bundle folder. Unreadable
// presets are recorded and skipped, while a missing sample ends the export.
void SoundDesigner::ExportInApp()
{
    std::string pack;
    std::vector<PresetDataId> presets;
    std::string folder;
    if (!BeginExport(Notice, [](const std::string&) { return "Exporting to In App"; }, pack, &presets, folder))
        return;
    const auto fail = [this](const std::string& text) {
        progress.store(1.0);
        SetStatus(Failure, text);
    };
    const std::string bundleFolder = PathInFolder(folder, pack + "_InApp");
    std::error_code error;
    if (bundleFolder.empty() || !fs::is_directory(folder, error))
        return fail(kOpenError);
    fs::create_directory(bundleFolder, error);
    // mClock replaces the system time when it is set, which makes the folder name predictable.
    const std::string runFolder = PathInFolder(bundleFolder, RunStamp(mClock ? mClock() : std::time(nullptr)));
    fs::create_directories(runFolder, error);
    if (error || !fs::is_directory(runFolder))
        return fail(kOpenError);

    // Takes mValidationLock itself, so it must not be called with that lock held: std::mutex is
    // not recursive and the thread would block on itself.
    const auto addError = [this](const std::string& message, const PresetData& record, int32_t index) {
        std::lock_guard<std::mutex> lock(mValidationLock);
        mErrors.AddResult(ResultKinds::kUnreadablePresetData, message, record, index);
    };
    // Used for the sample copies here and handed to Export as well, so both gather samples in the
    // same way. Without a preset manager the list is left as it was.
    const auto collect = [this](PresetData& record, std::vector<FileToExport>& files) {
        WithMessageThread([&] {
            if (mPresetManager != nullptr)
                mPresetManager->CollectSamplesForExport(record, files, true);
        });
    };
    // The bundle's presets by file: read again one at a time when the bundle is written.
    std::vector<std::string> bundle;
    // The preset loop fills half of the bar, 0.05 per preset for 10 presets. Export adds 0.25, and
    // the end of the zip stage sets 1.0.
    const double step = presets.empty() ? 0.0 : 0.5 / static_cast<double>(presets.size());
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        if (taskState.load() == CancelRequested)
            return;
        const PresetDataId& id = presets[i];
        const auto index = static_cast<int32_t>(i);
        PresetData record;
        std::string file;
        if (!ReadListedPreset(id, record, &file))
        {
            // Nothing usable was read, so the error carries a record holding just the listed id.
            // The entry in mErrors also turns the final status into a Failure.
            PresetData listed;
            listed.mId = id;
            addError(id.GetFullPath(""), listed, index);
            continue;
        }
        // Must be taken before the conversion below, because the version upgrade writes this
        // unconverted record back.
        const PresetData asRead = record;
        if (record.mId.mInstrumentId == Table::kLibraryInstrumentId && record.mId.mMode == 0)
            record.ConvertTonariumSlotToPluginSingle(1);
        std::optional<int32_t> version;
        {
            std::lock_guard<std::mutex> lock(mValidationLock);
            version = mErrors.ReadArchiveVersion(file, index);
        }
        // An old file is brought to the current version as it was read: its library row still
        // describes that record, not the single preset the bundle takes from it.
        if (version && (*version == 8 || *version == 9))
        {
            // Rewrites the preset's source file. This has to happen before the file is copied and
            // before it is read again for the .tonx file, so that both get the current version. If
            // the write fails, the preset is left out of both.
            PresetData upgraded = asRead;
            if (!PresetData::WritePresetFile(file, upgraded))
            {
                addError(id.GetFullPath("") + " - write failed", record, index);
                continue;
            }
        }
        bundle.push_back(file);

        // Uses the instrument id the record has after any conversion. If no folder path results
        // for the slug, the preset goes straight into "presets".
        const std::string presetsFolder = PathInFolder(PathInFolder(runFolder, "presets"), Slug(record.mId.mInstrumentId));
        const std::string presetsTarget = presetsFolder.empty()
                                              ? (fs::path(runFolder) / "presets").string()
                                              : presetsFolder;
        fs::create_directories(presetsTarget, error);
        // Two presets with the same name and instrument share this target, and the first one
        // copied stays.
        const std::string copy = PathInFolder(presetsTarget, record.mId.mName);
        if (!copy.empty())
            CopyIfMissing(file, copy);

        std::vector<FileToExport> samples;
        collect(record, samples);
        for (const FileToExport& sample : samples)
        {
            const uint32_t owner = InstrumentOfSample(sample);
            const std::string slug = Slug(owner == 0 ? record.mId.mInstrumentId : owner);
            const std::string samplesRoot = PathInFolder(runFolder, "samples");
            const std::string samplesFolder = slug.empty() ? samplesRoot : PathInFolder(samplesRoot, slug);
            // Tested before the name check below, so even the two samples that are never copied
            // must exist on disk.
            if (!fs::exists(sample.mSourcePath, error))
                return fail("Error ! The sample " + sample.mSourcePath + " doesn't exist");
            const std::string name = fs::path(sample.mSourcePath).filename().string();
            if (name == "Sine.wav" || name == "Square.wav")
                continue;
            fs::create_directories(samplesFolder, error);
            const std::string target = PathInFolder(samplesFolder, name);
            if (!target.empty())
                CopyIfMissing(sample.mSourcePath, target);
        }
        progress.store(progress.load() + step);
    }

    SetStatus(Notice, "Exporting to tonx... (may take some time)");
    // Holds the one record that next hands out by pointer. Each call overwrites it, so Export must
    // finish with a preset before asking for the following one.
    PresetData current;
    const auto next = [&](std::size_t index) -> PresetData* {
        current = PresetData();
        if (!PresetData::ReadPresetFile(bundle[index], current, PresetData::kNormalize))
            return nullptr;
        // The files hold the unconverted record, so the conversion made in the loop above has to
        // be repeated here.
        if (current.mId.mInstrumentId == Table::kLibraryInstrumentId && current.mId.mMode == 0)
            current.ConvertTonariumSlotToPluginSingle(1);
        return &current;
    };
    const bool exported = Export(PathInFolder(runFolder, pack + ".tonx"), bundle.size(), next, collect);
    progress.store(progress.load() + 0.25);
    if (taskState.load() == CancelRequested)
    {
        progress.store(1.0);
        SetStatus(Notice, "...");
        return;
    }

    SetStatus(Notice, "Compressing to zip... (may take some time)");
    const std::string archive = PathInFolder(folder, pack + "_InApp.zip");
    std::string archiveError;
    try
    {
        zip::ZipFile zip;
        // Walks the whole bundle folder, not just this run's, so folders left by earlier runs go
        // into the archive too. The archive itself lies beside the bundle folder and so is never
        // picked up.
        for (auto it = fs::recursive_directory_iterator(bundleFolder); it != fs::recursive_directory_iterator(); ++it)
        {
            // Links are not followed: the archive holds what the export wrote.
            if (!it->is_regular_file() || it->is_symlink())
                continue;
            std::ifstream input(it->path(), std::ios::binary);
            // Names are relative to the bundle folder and use forward slashes, so each one starts
            // with the time stamp of its run.
            const std::string name = fs::relative(it->path(), bundleFolder).generic_string();
            if (!input || !zip.AddFile(name, input))
                throw std::runtime_error("member " + name + " could not be added");
        }
        if (archive.empty())
            throw std::runtime_error("no archive name for " + pack);
        // The archive gets its real name only once it is fully written, so a failure before the
        // rename leaves an earlier archive as it was.
        const std::string temporary = archive + ".part";
        {
            std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
            if (!output)
                throw std::runtime_error("cannot create " + temporary);
            zip.WriteTo(output);
            // Flushing first brings out write errors that buffering would hide, such as a full
            // disk. The inner block then closes the stream before the rename.
            output.flush();
            if (!output)
                throw std::runtime_error("cannot write " + temporary);
        }
        fs::rename(temporary, archive);
    }
    catch (const std::exception& failure)
    {
        archiveError = failure.what();
        // The error_code overload keeps the cleanup from throwing, and a temporary file that was
        // never created is no error.
        fs::remove(archive + ".part", error);
    }
    progress.store(1.0);
    if (taskState.load() == CancelRequested)
    {
        SetStatus(Notice, "Cancelling...");
        return;
    }
    if (!archiveError.empty())
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "In-app archive ", archive, ": ", archiveError);
        SetStatus(Failure, "Error " + pack + ": the archive could not be written");
        return;
    }
    bool clean = false;
    {
        std::lock_guard<std::mutex> lock(mValidationLock);
        // Looks at everything held in mErrors, so one skipped preset is enough for the Failure
        // status below even though the archive has been written.
        clean = mErrors.IsEmpty();
    }
    if (exported && clean)
        SetStatus(Success, "Successfully exported " + pack + " to InApp");
    else
        SetStatus(Failure, "Error " + pack + "Check _CONVERSION_INVALID.txt");
}
}
