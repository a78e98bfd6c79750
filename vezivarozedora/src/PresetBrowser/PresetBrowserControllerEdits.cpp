// The browser controller's changes of preset files together with their rows: likes, edits of a
// preset's information, deleting presets and banks, renaming banks. Every file written or
// removed lies inside the presets root, and every name that becomes a path component passes
// the name check first.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/pathutils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/CopyDirectory.h"
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
using SqlText::ParseNumber;

using SqlText::NowSeconds;

// Gives the file's write time in whole seconds since 1970, or nothing when the file can't be read,
// so the caller can choose its own fallback. A time before 1970 becomes 0, because the result is
// unsigned and a negative count would wrap to a huge value.
std::optional<uint64_t> LastWriteSeconds(const std::string& path)
{
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    if (error)
        return std::nullopt;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(written).time_since_epoch())
            .count();
    return seconds < 0 ? 0 : static_cast<uint64_t>(seconds);
}

// True when path, with its links resolved, lies strictly below root.
bool IsInside(const std::string& root, const std::string& path)
{
    if (root.empty() || path.empty())
        return false;
    std::error_code error;
    // weakly_canonical resolves links in the part of the path that exists and normalises the rest
    // as text. A target that is still to be created can therefore be checked, and a link inside
    // the root that leads elsewhere is judged by where it leads.
    const fs::path base = fs::weakly_canonical(root, error);
    if (error)
        return false;
    const fs::path target = fs::weakly_canonical(path, error);
    if (error)
        return false;
    // With base "/p", the target "/p/X/Pad" gives "X/Pad" and passes, "/q/Pad" gives "../q/Pad"
    // and fails, and "/p" itself gives "." and fails. The first component is compared as a whole,
    // so a folder named "..x" isn't mistaken for a step upwards.
    const fs::path relative = target.lexically_relative(base);
    if (relative.empty() || relative == ".")
        return false;
    return *relative.begin() != "..";
}

// A stored path names its file as it stands, or relative to the presets root.
std::string ResolveStoredPath(const std::string& root, const std::string& stored)
{
    // With root "/p", a stored "/X/User/B/Pad" that doesn't exist as it stands is tried as
    // "/p/X/User/B/Pad". The unchanged path is tried first and wins when both exist. An empty
    // result means no file was found, and the callers test for that instead of an error.
    std::error_code error;
    if (stored.empty() || fs::exists(stored, error))
        return stored;
    if (!root.empty() && stored.front() == '/' && fs::exists(root + stored, error))
        return root + stored;
    return {};
}

// Row callback for Database::Execute that appends the columns of a row to one flat list of strings
// passed as context.
int CollectTexts(void* context, int columnCount, char** values, char** /*names*/)
{
    auto* texts = static_cast<std::vector<std::string>*>(context);
    // A NULL column adds nothing, so later values would move down one place. A caller that reads
    // by position must check the number of values first, as updatePreset does. Returning 0 lets
    // the query go on.
    for (int i = 0; i < columnCount; ++i)
        if (values[i])
            texts->emplace_back(values[i]);
    return 0;
}

// Every regular file below source has a file of the same size at the same place below
// destination: what a copy must show before the originals go.
bool SameFiles(const fs::path& source, const fs::path& destination)
{
    // Files are compared by presence and size, not by content. Folders and other entries that
    // aren't regular files are passed over, so an empty folder missing from the copy doesn't count
    // as a difference.
    std::error_code error;
    for (fs::recursive_directory_iterator entry(source, error), end; !error && entry != end; entry.increment(error))
    {
        if (!entry->is_regular_file(error))
            continue;
        // The path relative to source is put below destination: for source "/a/Old" and entry
        // "/a/Old/sub/Pad", the copy is looked for at "sub/Pad" below destination.
        const fs::path copy = destination / entry->path().lexically_relative(source);
        std::error_code sizeError;
        if (!fs::is_regular_file(copy, sizeError) || fs::file_size(copy, sizeError) != entry->file_size(error))
            return false;
    }
    // A walk that breaks off with an error counts as a difference, since the files it didn't reach
    // were never compared.
    return !error;
}

// Removes the files below folder that a verified copy holds, then every folder left empty.
void RemoveCopiedTree(const fs::path& folder)
{
    // The walk notes a folder before the folders inside it, so going through this list backwards
    // removes the deepest first and the top folder last. Each must be empty by then, because
    // fs::remove doesn't delete a folder with content.
    std::vector<fs::path> folders{folder};
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        if (entry->is_directory(error))
            folders.push_back(entry->path());
        else
            fs::remove(entry->path(), error);
        // One entry that can't be removed must not end the walk, whose condition tests this same
        // error variable.
        error.clear();
    }
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        fs::remove(*it, error); // a folder that still holds something stays
}

// Moves a bank folder to a destination that does not exist; a copy, checked, then the
// originals removed when the destination lies on another file system.
void MoveFolder(const fs::path& from, const fs::path& to)
{
    // A rename within one file system moves the whole tree in one step. Only the cross-device
    // error leads to the copy below; any other failure is thrown, and RenameBank catches it to put
    // back the folders it had already moved.
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return;
    if (error != std::errc::cross_device_link)
        throw fs::filesystem_error("cannot move the bank folder", from, to, error);
    CopyDirectory(from, to);
    // This check must stay between the copy and the removal: if it throws, the originals are all
    // still in place.
    if (!SameFiles(from, to))
        throw std::runtime_error("the copy of " + from.string() + " differs from the original");
    RemoveCopiedTree(from);
}
}

// The presets root is the folder that holds the database file. The containment checks and the
// paths built in this code start from it, so they follow the database's location.
std::string PresetBrowserController::GetPresetsRoot() const
{
    return pathutils::GetParentFolder(mDatabasePath);
}

// ---------------------------------------------------------------------------------------------
// Likes

void PresetBrowserController::SetFavorite(const std::string& presetKey, bool liked, bool isCurrent)
{
    // Changes a like in four places: the database row, the preset file or its side file, the rows
    // of the shown results, and the preset manager when the preset is the current one. The key
    // comes as text, and text that isn't a number ends the call with nothing changed.
    CTiming timing("SetFavorite");
    const std::optional<int64_t> key = ParseNumber(presetKey);
    if (!key)
        return;
    // The write may be put off until after this method has returned, so the key and the flag are
    // captured by value. A reference to a local variable would be dangling by then.
    RunOrDeferWrite([this, key = *key, liked] {
        Db().Execute("UPDATE Preset_Id SET favorite = ? WHERE key_id IN (?)", {int64_t{liked ? 1 : 0}, key});
    });

    const std::string stored = GetPresetFilePath(presetKey);
    const std::string path = ResolveStoredPath(GetPresetsRoot(), stored);
    PresetData record;
    // Read as it stands: the only change written back is the liked flag.
    if (path.empty() || !PresetData::ReadPresetFile(path, record, 0))
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "[PresetBrowserController::SetFavorite] Cannot read preset ",
                                 path.empty() ? stored : path);
        return;
    }
    // The record was read from the file just before, so writing it back keeps all its other fields
    // as they are on disk.
    record.mId.mIsFavorite = liked;
    // Factory content is never rewritten: its like lives in the side file.
    const bool written = record.mId.mIsFactory ? PresetData::SetFavoriteInInfoFile(path, record.mId)
                                               : PresetData::WritePresetFile(path, record);
    if (!written)
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "[PresetBrowserController::SetFavorite] Cannot write preset ",
                                 path);
        return;
    }
    // The rows already loaded are changed in place, so the view shows the new like without a new
    // query.
    for (PresetRow& row : GetModel().GetRows())
        if (row.mPresetKey == *key)
            row.mId.mIsFavorite = liked;
    if (isCurrent && mPresetManager)
        mPresetManager->SetCurrentPresetLiked(liked);
    // When likes decide the order or the selection, the change can move the row or drop it from
    // the results, so the query runs again. Otherwise the same rows stay and the view is just told
    // to show them anew.
    if (mFilterRequest.mFavoritesFirst || mFilterRequest.mLikedOnly)
        RefreshResults(true, true);
    else if (mResultsShown)
        mResultsShown(false);
}

void PresetBrowserController::SetCurrentPresetFavorite(bool liked)
{
    if (!mPresetManager)
        return;
    // A copy, because it may be replaced by the identity of a slot in the next step.
    PresetDataId id = mPresetManager->GetCurrentPreset().mId;
    // For a container preset in mode 0 that has slots, the like belongs to the preset in its first
    // slot, not to the container. RefreshCurrentPresetLiked makes the same choice; the two must
    // stay alike, or the like shown would be read from another preset than the one that was
    // changed.
    if (Preset::InstrumentTable::IsContainerId(id.mInstrumentId) && id.mMode == 0 &&
        !mPresetManager->GetCurrentPreset().mSlotIds.empty())
        id = mPresetManager->GetCurrentPreset().mSlotIds.front();
    const std::string path = FindPresetFilePath(id, true);
    if (path.empty())
        return;
    // A result of 0 or less is taken as no row for this path, and the call then ends without a
    // change. Passing true as the last argument makes SetFavorite update the manager too.
    const int32_t key = QueryKey("SELECT key_id FROM Preset_Id WHERE file_path = ?", {path});
    if (key > 0)
        SetFavorite(std::to_string(key), liked, true);
}

// Brings the manager's like flag in line with the database and returns the flag in force. The
// database wins when it has a row for the preset; without a path, a row or a working query the
// manager's own flag is returned unchanged.
bool PresetBrowserController::RefreshCurrentPresetLiked()
{
    if (!mPresetManager)
        return false;
    const PresetData& current = mPresetManager->GetCurrentPreset();
    PresetDataId id = current.mId;
    if (Preset::InstrumentTable::IsContainerId(id.mInstrumentId) && id.mMode == 0 && !current.mSlotIds.empty())
        id = current.mSlotIds.front();
    const std::string path = FindPresetFilePath(id, true);
    std::string favorite;
    if (path.empty() ||
        Db().ExecuteCollect("SELECT favorite FROM Preset_Id WHERE file_path = ?", {path}, favorite) != Database::kOk ||
        favorite.empty())
        return current.mId.mIsFavorite;
    const bool liked = ParseNumber(favorite).value_or(0) != 0;
    // The manager is called only on a real difference, so a refresh that finds nothing new has no
    // effect on it.
    if (liked != current.mId.mIsFavorite)
        mPresetManager->SetCurrentPresetLiked(liked);
    return liked;
}

void PresetBrowserController::OnResultLikeToggled(int32_t row, bool liked)
{
    // The row number comes from the view and may no longer fit the rows now in the model, so one
    // out of range is ignored. The model's key, not the position, then identifies the preset for
    // SetFavorite.
    const std::vector<PresetRow>& rows = GetModel().GetRows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return;
    SetFavorite(std::to_string(rows[static_cast<size_t>(row)].mPresetKey), liked,
                row == GetModel().GetCurrentPresetIndex());
}

// ---------------------------------------------------------------------------------------------
// Edits of one preset

bool PresetBrowserController::updatePreset(const PresetEditRequest& request, const std::string& presetKey,
                                           bool applyComment, bool characteristicsFromDatabase, bool tagsFromDatabase)
{
    // Works in a fixed order: load the row and the file, check the names and the target, change
    // the record in memory, write the new file, remove the old one, then update the model and the
    // row. The file goes before the row so that a failed write returns while the row still names
    // the old file.
    CLog* log = CLog::GetInstance();
    const std::optional<int64_t> key = ParseNumber(presetKey);
    // Holds the columns in the order of the query: 0 path, 1 designer, 2 type, 3 subtype, 4 pack,
    // 5 variation, 6 hidden flag. They serve below as defaults for what the request leaves empty,
    // so a change to the query must keep these positions.
    std::vector<std::string> stored;
    if (key)
        Db().Execute("SELECT file_path, sound_designer, type_v2, subtype_v2, pack, instrument_variation_key_id, "
                     "hide_in_browser FROM Preset_Id WHERE key_id = ?",
                     {*key}, CollectTexts, &stored);
    if (stored.size() != 7)
    {
        VELMORA_LOG("preset", CLog::kError, "Preset not found in DB. key_id=", presetKey);
        return false;
    }
    const std::string root = GetPresetsRoot();
    const std::string found = ResolveStoredPath(root, stored[0]);
    if (found.empty())
    {
        VELMORA_LOG("preset", CLog::kError, "Preset path not exiting. key_id=", presetKey);
        return false;
    }
    const std::string fullPath = pathutils::ToUtf8Path(found, true);

    PresetData record;
    if (!PresetData::ReadPresetFile(fullPath, record, 0))
    {
        VELMORA_LOG("Preset", CLog::kError, "Error Can't read preset File ", fullPath);
        return false;
    }
    PresetDataId& id = record.mId;
    // With the sound design option on, the preset is handled as factory content: the flag is saved
    // with the record and leads a change of bank to the "Factory" folder instead of "User".
    if (mPresetManager && mPresetManager->GetSoundDesignOption())
        id.mIsFactory = true;

    // Every check runs before anything is written.
    const std::string fileName = fs::path(fullPath).filename().string();
    // An empty new name means no rename, and so does a name equal to the file's. The comparison
    // uses the name on disk, not the one in the record, because the two can differ.
    const bool renamed = !request.mNewName.empty() && request.mNewName != fileName;
    if (renamed)
        if (const int32_t code = ValidateName(request.mNewName); code != NameValidation::kValid)
        {
            log->Log("preset", CLog::kError, GetNameValidationError("preset", code), " ", request.mNewName);
            return false;
        }
    const bool packChanged = !request.mPackName.empty() && request.mPackName != id.mPack;
    if (packChanged)
        if (const int32_t code = ValidateName(request.mPackName); code != NameValidation::kValid)
        {
            log->Log("preset", CLog::kError, GetNameValidationError("bank", code), " ", request.mPackName);
            return false;
        }
    std::string folder = fs::path(fullPath).parent_path().string();
    if (packChanged)
    {
        // A new bank puts the preset at root, instrument, origin, bank: for a user preset of
        // instrument "X" and bank "B" that is "X/User/B" below the root. Each step depends on the
        // one before, so a part that MakeChildPath refuses leaves bank empty and the edit ends
        // here.
        const std::string instrument = Preset::InstrumentTable::GetInstrumentNameById(id.mInstrumentId);
        const std::optional<std::string> product = MakeChildPath(root, instrument);
        const std::optional<std::string> origin =
            product ? MakeChildPath(*product, id.mIsFactory ? "Factory" : "User") : std::nullopt;
        const std::optional<std::string> bank = origin ? MakeChildPath(*origin, request.mPackName) : std::nullopt;
        if (!bank)
        {
            log->Log("preset", CLog::kError, "The preset ", fullPath, " cannot move to the bank ", request.mPackName);
            return false;
        }
        folder = *bank;
    }
    // The folder is the new bank's or the one the file is in now. The second test resolves links,
    // which the check of single names can't do, and it also covers a preset that was found outside
    // the root and keeps its folder.
    const std::optional<std::string> target = MakeChildPath(folder, renamed ? request.mNewName : fileName);
    if (!target || !IsInside(root, *target))
    {
        log->Log("preset", CLog::kError, "The preset ", fullPath, " is not written outside the presets folder ", root);
        return false;
    }
    std::error_code error;
    // False when the target already is the preset's own file, which also happens when a new name
    // differs only in case on a file system that ignores case. Such an edit is neither a clash nor
    // followed by a removal, which would delete the file just written.
    const bool moves = !fs::exists(*target, error) || !fs::equivalent(*target, fullPath, error);
    const std::string targetStored = pathutils::ToUtf8Path(*target, false);
    // Both the disk and the database are asked: a row of another preset can claim the path
    // although its file is absent, and a file can lie there without a row.
    if (moves && (fs::exists(*target, error) ||
                  QueryKey("SELECT key_id FROM Preset_Id WHERE file_path = ? AND key_id <> ?", {targetStored, *key}) > 0))
    {
        log->Log("preset", CLog::kError, GetNameValidationError("preset", NameValidation::kAlreadyExists), " ", *target);
        return false;
    }

    // The current preset is followed when it gets a new name or bank.
    // A hidden preset has no row the model could point at: it is the current one when the
    // manager's current identity is hidden too and names the same file.
    bool isCurrent = false;
    if (id.mHideInBrowser || stored[6] == "1")
    {
        if (mPresetManager != nullptr)
        {
            const PresetDataId& current = mPresetManager->GetCurrentPreset().mId;
            // Both identities are turned into paths from the same base, so only their own parts
            // can make them differ. This has to happen before the edits below reach id, because
            // the manager still holds the old name and bank.
            const std::string base = root + "/" + Preset::InstrumentTable::GetInstrumentNameById(id.mInstrumentId);
            isCurrent = current.mHideInBrowser && current.GetFullPath(base) == id.GetFullPath(base);
        }
    }
    else
    {
        const std::string& currentPath = GetModel().GetCurrentPresetPath();
        if (!currentPath.empty() && fs::exists(currentPath, error))
            isCurrent = pathutils::ToUtf8Path(currentPath, true) == fullPath;
    }

    // The stored designer stays unless the request names one; EnsureSoundDesigner then supplies
    // the key for that name.
    int64_t designerKey = ParseNumber(stored[1]).value_or(0);
    if (!request.mDesignerName.empty())
        designerKey = EnsureSoundDesigner(request.mDesignerName);
    // These two groups are taken from the preset's row instead of the file, each on its own flag.
    // The row is read once for both, and not at all when neither is asked for.
    if (characteristicsFromDatabase || tagsFromDatabase)
    {
        const PresetDataId fromDatabase = GetPresetIdByKey(*key);
        if (characteristicsFromDatabase)
            id.mCharacteristics = fromDatabase.mCharacteristics;
        if (tagsFromDatabase)
            id.mTags = fromDatabase.mTags;
    }
    // From here on an empty text in the request means that the record keeps its value. The comment
    // is different: applyComment decides, so that a comment can also be emptied.
    if (renamed)
        id.mName = request.mNewName;
    if (!request.mDesignerName.empty())
        id.mSoundDesigner = request.mDesignerName;
    if (!request.mTypeName.empty())
        id.mType = request.mTypeName;
    if (!request.mSubtypeName.empty())
        id.mSubtype = request.mSubtypeName;
    id.mLastSaveTime = NowSeconds();
    if (applyComment)
        id.mComment = request.mComment;
    if (!request.mPackName.empty())
        id.mPack = request.mPackName;
    // The file's name is its preset's name: one without a new name keeps the file's.
    if (!renamed)
        id.mName = fileName;

    if (packChanged)
    {
        // A folder that already exists is no error here. If it can't be created, the message gives
        // the cause and the write that follows decides whether the edit fails.
        fs::create_directories(folder, error);
        if (error)
            log->Log("preset", CLog::kError, "Cannot create the bank folder ", folder, ": ", error.message());
    }
    if (!PresetData::WritePresetFile(*target, record))
    {
        log->Log("preset", CLog::kError, "The edited preset could not be written to ", *target,
                 "; the preset and its row stay as they were");
        return false;
    }
    const std::string written = pathutils::ToUtf8Path(*target, true);
    // The old file goes only after the new one is written, so at any moment at least one of them
    // exists. fs::remove also returns false for a file that is already gone, hence the extra test
    // of error before the message.
    if (moves && !fs::remove(fullPath, error) && error)
        log->Log("preset", CLog::kError, "Cannot remove the old preset file ", fullPath, ": ", error.message());

    if (isCurrent && id.mInstrumentId != 0)
    {
        // The model gets the edited identity and the new path together, so a later edit still
        // recognises this preset as the current one by its path.
        GetModel().SetCurrentPreset(id, written, -1);
        if (GetBrowserView() != nullptr && mEditedIdentityShown)
            mEditedIdentityShown(id);
    }

    PresetRowValues row;
    row.mDesignerKey = designerKey;
    row.mFavorite = request.mFavorite == "1";
    row.mComment = request.mComment;
    // The time is read back from the file, so the row agrees with what is on disk; the save time
    // set above stands in when it can't be read.
    row.mTime = LastWriteSeconds(written).value_or(id.mLastSaveTime);
    row.mMode = id.mMode;
    row.mTypeKey = ParseNumber(request.mTypeKey.empty() ? stored[2] : request.mTypeKey).value_or(0);
    row.mSubtypeKey = ParseNumber(request.mSubtypeKey.empty() ? stored[3] : request.mSubtypeKey).value_or(0);
    // A key in the request comes first. Without one, a change of bank gets the key for the new
    // name from EnsurePack, and an edit that stays in its bank keeps the stored key.
    if (!request.mPackKey.empty())
        row.mPackKey = ParseNumber(request.mPackKey).value_or(0);
    else if (packChanged)
        row.mPackKey = EnsurePack(request.mPackName, id.mIsFactory);
    else
        row.mPackKey = ParseNumber(stored[4]).value_or(0);
    row.mVariationKey = ParseNumber(request.mVariationKey.empty() ? stored[5] : request.mVariationKey).value_or(0);
    row.mHidden = stored[6] == "1";
    row.mInstrumentId = id.mInstrumentId;
    row.mPart1InstrumentId = id.mInstrumentPart1;
    row.mPart2InstrumentId = id.mInstrumentPart2;
    row.mPart1VariationKey = GetVariationKey(id.mInstrumentPart1Variant, id.mInstrumentPart1, false);
    row.mPart2VariationKey = GetVariationKey(id.mInstrumentPart2Variant, id.mInstrumentPart2, false);
    // The new name is passed only for a rename; otherwise the empty optional says that the request
    // brought none, even if the record took its name from the file.
    UpdatePresetRow(*key, row, renamed ? std::optional<std::string>(request.mNewName) : std::nullopt, written,
                    applyComment, {}, false);
    BumpUpdateCounter();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Deleting presets

bool PresetBrowserController::DeletePreset(const std::string& presetKey, const std::string& path)
{
    // Works from a key, a path or both. A given path is used as it is, and without one the key's
    // stored path is looked up. If no file turns up, the rows of the key are still deleted.
    const std::string root = GetPresetsRoot();
    const std::optional<int64_t> key = ParseNumber(presetKey);
    const std::string file = path.empty() ? ResolveStoredPath(root, GetPresetFilePath(presetKey)) : path;
    if (!file.empty() && !IsInside(root, file))
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "The preset ", file,
                                 " lies outside the presets folder and is not deleted");
        return false;
    }
    Database& database = Db();
    // While a scan runs, no transaction is opened here and the pointer stays null, so each later
    // use has to test it.
    auto transaction = mScanRunning.load() ? nullptr : std::make_unique<Database::Transaction>(database);
    try
    {
        std::string listed;
        // The join returns a path only if the preset is in a playlist. The second query asks the
        // same by path, for a call whose key is missing or matched nothing.
        if (key)
            database.ExecuteCollect("SELECT pi.file_path FROM Preset_Id pi JOIN Preset_Playlists pp ON pp.preset_key = "
                                    "pi.key_id WHERE pi.key_id = ?",
                                    {*key}, listed);
        if (listed.empty() && !file.empty())
            database.ExecuteCollect("SELECT pi.file_path FROM Preset_Id pi JOIN Preset_Playlists pp ON pp.preset_key = "
                                    "pi.key_id WHERE pi.file_path = ?",
                                    {pathutils::ToUtf8Path(file, true)}, listed);
        if (!listed.empty() && mPlaylists)
        {
            // The playlist removes its entry and the preset; nothing of this transaction.
            transaction.reset();
            mPlaylists->RemovePresetsFromPlaylists({listed});
            return true;
        }
        if (key)
        {
            // The rows that refer to the preset go before the preset's own row. A failing
            // statement throws, so the file isn't touched after it.
            for (const char* sql : {"DELETE FROM Preset_Characteristics WHERE preset_key = ?",
                                    "DELETE FROM Preset_ProductIds WHERE preset_key = ?",
                                    "DELETE FROM Preset_Id WHERE key_id = ?"})
                if (database.Execute(sql, {*key}) != Database::kOk)
                    throw std::runtime_error(std::string("the statement failed: ") + sql);
        }
        // The file is removed after the statements and before the commit: if it can't be deleted,
        // the exception drops the open transaction uncommitted. A file that is already gone is no
        // error, so its rows can still be cleared.
        std::error_code error;
        if (!file.empty() && !fs::remove(file, error) && error)
            throw std::runtime_error(error.message());
        if (transaction && transaction->Commit() != Database::kOk)
            throw std::runtime_error("the deletion could not be committed");
    }
    catch (const std::runtime_error& e)
    {
        transaction.reset();
        VELMORA_LOG("preset", CLog::kError, "Failed to remove preset ", presetKey, " with error : ", e.what());
        return false;
    }
    BumpUpdateCounter();
    return true;
}

bool PresetBrowserController::DeletePresetByPath(const std::string& path)
{
    // Stays empty when no row has this path. DeletePreset then still has the path to work with, so
    // a file without a row can be deleted too.
    std::string key;
    Db().ExecuteCollect("SELECT key_id FROM Preset_Id WHERE file_path = ?", {pathutils::ToUtf8Path(path, true)}, key);
    return DeletePreset(key, path);
}

// ---------------------------------------------------------------------------------------------
// Banks

bool PresetBrowserController::DeleteBank(const std::string& pack, uint32_t instrumentId)
{
    // Deletes the listed presets one by one, then the bank's folders, its ".json" file and its
    // folder in "Shared". Going through DeletePresetByPath gives each preset the same handling of
    // playlists and rows as a single deletion.
    CLog* log = CLog::GetInstance();
    const std::string root = GetPresetsRoot();
    if (const int32_t code = ValidateName(pack); code != NameValidation::kValid || root.empty())
    {
        log->Log("preset", CLog::kError, "The bank \"", pack, "\" is not deleted: ", GetNameValidationError("bank", code));
        return false;
    }
    std::vector<std::string> instruments;
    for (const PresetDataId& id : GetPresetIdsByPackAndType(2, pack, 2, {}, Preset::InstrumentTable::kNoInstrumentId))
    {
        // The library's instrument id stands for all instruments; any other id limits the deletion
        // to presets of that instrument.
        if (id.mInstrumentId != instrumentId && instrumentId != Preset::InstrumentTable::kLibraryInstrumentId)
            continue;
        const std::string name = Preset::InstrumentTable::GetInstrumentNameById(id.mInstrumentId);
        // Each instrument is noted once, before its preset is deleted, because the folders to
        // clear afterwards are derived from these names.
        if (std::find(instruments.begin(), instruments.end(), name) == instruments.end())
            instruments.push_back(name);
        const std::string path = ResolveStoredPath(root, FindPresetPath(id, true));
        if (!path.empty())
            DeletePresetByPath(path);
    }
    std::error_code error;
    for (const std::string& instrument : instruments)
        for (const char* origin : {"Factory", "User"})
        {
            const std::optional<std::string> product = MakeChildPath(root, instrument);
            const std::optional<std::string> originFolder = product ? MakeChildPath(*product, origin) : std::nullopt;
            const std::optional<std::string> folder = originFolder ? MakeChildPath(*originFolder, pack) : std::nullopt;
            // Not recursive: a folder that still holds a file no listed preset had stays.
            if (folder && fs::is_directory(*folder, error) && !fs::remove(*folder, error) && error)
                log->Log("preset", CLog::kWarning, "The bank folder ", *folder, " stays: ", error.message());
        }
    // For a bank "Deep" this is the file "Deep.json" directly in the presets root.
    if (const std::optional<std::string> json = MakeChildPath(root, pack + ".json");
        json && fs::is_regular_file(*json, error))
        fs::remove(*json, error);
    // "Shared" lies beside the presets root, so its path starts from the root's parent.
    // symlink_status doesn't follow links: a link with the bank's name isn't taken for a folder,
    // and remove_all runs on a real folder only.
    const std::string shared = pathutils::GetParentFolder(root);
    if (const std::optional<std::string> sharedFolder = shared.empty() ? std::nullopt : MakeChildPath(shared, "Shared"))
        if (const std::optional<std::string> folder = MakeChildPath(*sharedFolder, pack);
            folder && fs::is_directory(fs::symlink_status(*folder, error)))
            fs::remove_all(*folder, error);
    BumpUpdateCounter();
    return true;
}

bool PresetBrowserController::RenameBank(const std::string& oldName, const std::string& newName)
{
    // Plans all moves first, then moves the folders, then rewrites paths and the bank's name in
    // the database. Refusals come in the planning phase, while nothing has changed on disk or in
    // the rows.
    CLog* log = CLog::GetInstance();
    for (const auto& [name, label] : {std::pair{&oldName, "old"}, std::pair{&newName, "new"}})
        if (const int32_t code = ValidateName(*name); code != NameValidation::kValid)
        {
            log->Log("preset", CLog::kError, "The ", label, " bank name \"", *name,
                     "\" is refused: ", GetNameValidationError("bank", code));
            return false;
        }
    // Equal names count as success. Without this test the next check would find the bank's own
    // name and refuse it as taken.
    if (oldName == newName)
        return true;
    const std::string root = GetPresetsRoot();
    if (root.empty())
        return false;
    if (PackNameExists(newName))
    {
        log->Log("preset", CLog::kError, GetNameValidationError("bank", NameValidation::kAlreadyExists), " ", newName);
        return false;
    }
    try
    {
        const std::vector<PresetDataId> presets =
            GetPresetIdsByPackAndType(2, oldName, 1, {}, Preset::InstrumentTable::kNoInstrumentId);
        struct Move
        {
            fs::path mFrom;
            fs::path mTo;
        };
        std::vector<Move> moves;
        std::error_code error;
        for (const PresetDataId& id : presets)
        {
            const std::string instrument = Preset::InstrumentTable::GetInstrumentNameById(id.mInstrumentId);
            const std::optional<std::string> product = MakeChildPath(root, instrument);
            const std::optional<std::string> user = product ? MakeChildPath(*product, "User") : std::nullopt;
            if (!user)
                continue;
            const fs::path from = *user + "/" + oldName;
            // Presets of one instrument share a bank folder, so ten presets of two instruments
            // give two moves. A second move of the same folder would find its source gone.
            if (std::any_of(moves.begin(), moves.end(), [&](const Move& move) { return move.mFrom == from; }))
                continue;
            // The link itself is examined, not what it points to, so even a link to a missing
            // target counts as taken.
            const fs::path to = *user + "/" + newName;
            // A folder of the new name would mix two banks: refused before anything moves.
            if (fs::exists(fs::symlink_status(to, error)))
            {
                log->Log("preset", CLog::kError, GetNameValidationError("bank", NameValidation::kAlreadyExists), " ",
                         to.string());
                return false;
            }
            moves.push_back({from, to});
        }
        // Points into moves, which must not grow from here on, or the pointers could become
        // invalid.
        std::vector<const Move*> done;
        for (const Move& move : moves)
        {
            // A folder missing on disk is skipped without an error, but its move stays in the
            // list, so the rows that name it still get the new path.
            if (!fs::is_directory(move.mFrom, error))
                continue;
            try
            {
                MoveFolder(move.mFrom, move.mTo);
                done.push_back(&move);
            }
            catch (...)
            {
                // The folders moved before are put back, so files and rows stay together.
                for (const Move* back : done)
                    fs::rename(back->mTo, back->mFrom, error);
                throw;
            }
        }

        Database& database = Db();
        auto transaction = mScanRunning.load() ? nullptr : std::make_unique<Database::Transaction>(database);
        // By folder: a file named otherwise than its record (renamed on disk, a "/" saved as "_")
        // keeps its row.
        for (const Move& move : moves)
        {
            // With "/p/X/User/Old/" as ?1, which is 14 characters, the row "/p/X/User/Old/Pad"
            // keeps "Pad" from position 15 and becomes "/p/X/User/New/Pad". The closing slash
            // keeps a bank "Old2" from matching. Comparing with substr instead of LIKE means that
            // "%" and "_" in a name are plain characters.
            const std::string oldPrefix = pathutils::ToUtf8Path(move.mFrom.string(), false) + "/";
            const std::string newPrefix = pathutils::ToUtf8Path(move.mTo.string(), true) + "/";
            if (database.Execute("UPDATE Preset_Id SET file_path = ?2 || substr(file_path, length(?1) + 1) "
                                 "WHERE substr(file_path, 1, length(?1)) = ?1",
                                 {oldPrefix, newPrefix}) != Database::kOk)
                throw std::runtime_error("the paths of the bank's presets could not be changed");
        }
        // The presets refer to their bank by key, so changing the name here is enough and their
        // pack column stays as it is.
        database.Execute("UPDATE Packs SET name = ? WHERE name = ?", {newName, oldName});
        if (transaction)
            transaction->Commit();
        // Only an emptied folder goes: anything else in it is the user's.
        fs::remove(fs::path(root) / kOwnProductFolder / "User" / oldName, error);
    }
    catch (const std::exception& e)
    {
        const std::string& inOldPackName = oldName;
        const std::string& inNewPackName = newName;
        log->Log("common", CLog::kError, "Exception when trying to rename pack", VELMORA_LOG_VALUE(inOldPackName),
                 VELMORA_LOG_VALUE(inNewPackName), e.what());
        return false;
    }
    catch (...)
    {
        const std::string& inOldPackName = oldName;
        const std::string& inNewPackName = newName;
        log->Log("common", CLog::kError, "Exception when trying to rename pack", VELMORA_LOG_VALUE(inOldPackName),
                 VELMORA_LOG_VALUE(inNewPackName));
        return false;
    }
    BumpUpdateCounter();
    return true;
}
}
