// The store's catalogue in the preset database: one row per pack and instrument, with its
// preview and preset names, written by the catalogue source and by the local test pack.
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"
#include "vezivarozedora/src/SoundStore/ISoundStoreView.h"
#include "vezivarozedora/src/SoundStore/PackLayout.h"
#include "vezivarozedora/src/SoundStore/PackPropertiesReader.h"

#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::SoundStore
{
using PresetBrowser::SqlColumns;
using PresetBrowser::SqlValues;

namespace
{
// The database columns take integers, so a flag is bound as 1 or 0.
int64_t Bool(bool value) { return value ? 1 : 0; }
}

// The name is joined to folder paths as a single component, here and in the download code, so
// anything that would add a level or climb out of one is refused. "Soft Keys" and "..a" pass; "",
// "..", "a/b" and a name with a tab do not.
bool SoundStoreController::IsPlainPackName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 letter, such as 0xC3
    // 0xA9, would be negative there and count as control characters below 0x20.
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

// Writes the pack's row for the current instrument, then replaces its preview and preset names as
// a whole, and refreshes the pack's state last, when all its rows are in place. A name that is not
// plain leaves the database untouched.
void SoundStoreController::StorePackRecord(const PackInfo& record)
{
    if (!IsPlainPackName(record.mName))
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "SoundStoreController: refused the pack ", record.mProductId,
                                 ": its name is no plain folder name");
        return;
    }
    if (mStoreView != nullptr)
        mStoreView->EmitSignal("StoreInitializing", 0);
    const int64_t id = record.mProductId;
    const int64_t instrument = mInstrumentId;
    // The first list holds the key columns, the second what is written for that key, so the same
    // product can have one row per instrument.
    Db().Upsert("Purchasable_Packs", SqlColumns{{"product_id", id}, {"instrument_id", instrument}},
                SqlColumns{{"name", record.mName},
                           {"buy_url", std::string()},
                           {"baseline", record.mBaseline},
                           {"description", record.mDescription},
                           {"price", record.mPrice},
                           {"base_price", record.mBasePrice},
                           {"is_free", Bool(record.mIsFree)},
                           {"is_currently_free", Bool(record.mIsCurrentlyFree)},
                           {"offer_label", record.mOfferLabel},
                           {"preset_count", int64_t{record.mPresetCount}},
                           {"icons_folder", record.mIconsFolder},
                           {"parents", PackInfo::FormatParents(record.mParents)},
                           {"title_color", std::string()},
                           {"bg_color", std::string()},
                           {"discount", record.mDiscount},
                           {"sound_designer", record.mSoundDesigner}});
    // Deleting first drops names the new record no longer has. INSERT OR IGNORE then passes over a
    // row that would break a uniqueness rule of the table instead of failing on it.
    Db().Execute("DELETE FROM Purchasable_Packs_Preview WHERE product_id = ? AND instrument_id = ?", {id, instrument});
    for (const std::string& name : record.mPreviewNames)
        Db().Execute("INSERT OR IGNORE INTO Purchasable_Packs_Preview (product_id, instrument_id, name) VALUES (?, ?, ?)",
                     {id, instrument, name});
    // Preset names are kept per product, without the instrument, so this replaces the list for the
    // product under whichever instrument it was stored.
    Db().Execute("DELETE FROM Purchasable_Packs_Presets WHERE product_id = ?", {id});
    for (const std::string& name : record.mPresetNames)
        Db().Execute("INSERT OR IGNORE INTO Purchasable_Packs_Presets (product_id, name) VALUES (?, ?)", {id, name});
    RefreshPackState(record.mProductId);
}

// Rewrites a row that already exists, found by product id alone: a row stored under another
// instrument is moved to the current one. Unlike StorePackRecord it sends no signal, leaves the
// preset names as they are and does not refresh the pack's state.
void SoundStoreController::UpdatePackRecord(const PackInfo& record)
{
    if (!IsPlainPackName(record.mName))
        return;
    const int64_t id = record.mProductId;
    const int64_t instrument = mInstrumentId;
    // The placeholders are bound by position, so a column added here needs its value at the same
    // place in the list below. The id is given twice: first for SET, last for WHERE.
    Db().Execute("UPDATE Purchasable_Packs SET product_id = ?, instrument_id = ?, name = ?, baseline = ?, "
                 "description = ?, price = ?, base_price = ?, is_free = ?, is_currently_free = ?, offer_label = ?, "
                 "preset_count = ?, icons_folder = ?, parents = ?, title_color = '', bg_color = '', discount = ?, "
                 "sound_designer = ? WHERE product_id = ?",
                 SqlValues{id, instrument, record.mName, record.mBaseline, record.mDescription, record.mPrice,
                           record.mBasePrice, Bool(record.mIsFree), Bool(record.mIsCurrentlyFree), record.mOfferLabel,
                           int64_t{record.mPresetCount}, record.mIconsFolder, PackInfo::FormatParents(record.mParents),
                           record.mDiscount, record.mSoundDesigner, id});
    Db().Execute("DELETE FROM Purchasable_Packs_Preview WHERE product_id = ? AND instrument_id = ?", {id, instrument});
    for (const std::string& name : record.mPreviewNames)
        Db().Execute("INSERT OR IGNORE INTO Purchasable_Packs_Preview (product_id, instrument_id, name) VALUES (?, ?, ?)",
                     {id, instrument, name});
}

// Removes this instrument's rows whose product id is not in the list; with 5, 7 and 9 stored and 5
// and 9 given, 7 goes. An empty list clears the instrument's catalogue, after which the local test
// pack is loaded again.
void SoundStoreController::PruneCatalogue(const std::vector<int32_t>& productIds)
{
    // The difference is taken here, so a long catalogue never meets the bound-value limit.
    std::vector<std::string> stored;
    Db().Execute("SELECT product_id FROM Purchasable_Packs WHERE instrument_id = ?", {int64_t{mInstrumentId}},
                 PresetBrowser::CollectValues, &stored);
    const std::set<int32_t> keep(productIds.begin(), productIds.end());
    for (const std::string& text : stored)
    {
        // The ids come back as text; one that does not parse as a whole number is passed over and
        // its row stays.
        const auto id = PresetBrowser::SqlText::ParseWhole<int64_t>(text);
        if (!id || keep.count(static_cast<int32_t>(*id)) != 0)
            continue;
        Db().Execute("DELETE FROM Purchasable_Packs WHERE instrument_id = ? AND product_id = ?",
                     {int64_t{mInstrumentId}, *id});
    }
    // DeliverCatalogue never lets the test pack's id into the list, so the loop has just deleted
    // its row if there was one. Loading it again from its folder puts it back.
    LoadTestPack();
}

// Takes a whole catalogue, not a part of one: what is missing from the entries is pruned. A
// refused entry does not count as delivered, so an older row with its id goes too, unless an
// accepted entry has the same id.
void SoundStoreController::DeliverCatalogue(const std::vector<PackInfo>& entries)
{
    std::vector<int32_t> delivered;
    std::set<std::string> names;
    for (const PackInfo& entry : entries)
    {
        // The first reason that applies wins. The duplicate check stands last because it also
        // records the name: an entry refused for another reason does not take the name from a
        // later one.
        const char* refusal = nullptr;
        if (!IsPlainPackName(entry.mName))
            refusal = "its name is no plain folder name";
        else if (PackLayout::IsCodeFolderName(entry.mName))
            refusal = "its name is that of a folder code is loaded from";
        else if (entry.mProductId <= 0)
            refusal = "its product id is not positive";
        else if (entry.mName == PackInfo::kTestPackName || entry.mProductId == PackInfo::kTestPackId)
            refusal = "it takes the local test pack's name or id";
        else if (!names.insert(entry.mName).second)
            refusal = "another entry has its name";
        if (refusal != nullptr)
        {
            CLog::GetInstance()->Log("gui", CLog::kError, "SoundStoreController: refused the catalogue entry ",
                                     entry.mProductId, " \"", entry.mName, "\": ", refusal);
            continue;
        }
        StorePackRecord(entry);
        delivered.push_back(entry.mProductId);
    }
    PruneCatalogue(delivered);
    RefreshPackLists();
    // An open store shows what came: those packs are seen, as the ones listed when it opened
    // (else the next session marks a first catalogue as new).
    if (mStoreOpen && mStoreView != nullptr)
    {
        // DISTINCT counts a pack once even when it has rows for several instruments.
        uint64_t count = 0;
        Db().Execute("SELECT COUNT(DISTINCT product_id) FROM Purchasable_Packs", SqlValues{},
                     PresetBrowser::CollectCount, &count);
        mStoreView->SetBrowserSetting(kPacksViewedSetting, static_cast<float>(count));
    }
    // A current pack was chosen before these records came, so its next step is looked at again
    // with them stored.
    if (mCurrentPackStage != CurrentPackStage::None)
        AdvanceCurrentPack();
}

// Enters a pack lying unpacked in the shared folder, as if it had been delivered and downloaded.
// Having no such pack is the normal case and ends quietly; a properties file that cannot be read
// is logged and leaves the database as it was.
void SoundStoreController::LoadTestPack()
{
    const fs::path folder = GetSharedFolder() / PackInfo::kTestPackName;
    const fs::path file = folder / "properties.json";
    std::error_code error;
    const bool exists = fs::exists(file, error);
    if (error)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "filesystem::exists failed: ", error.message());
        return;
    }
    if (!exists)
        return;

    PackInfo record;
    record.mProductId = PackInfo::kTestPackId;
    record.mName = PackInfo::kTestPackName;
    record.mIconsFolder = folder.generic_string();
    std::string failure;
    if (!PackPropertiesReader::ReadFile(file.generic_string(), record, failure))
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "Failed to read ", file.generic_string(), ": ", failure);
        return;
    }

    std::string found;
    // Looked up by name under any instrument, which fits UpdatePackRecord: it too finds the row
    // without regard to the instrument.
    Db().ExecuteCollect("SELECT name FROM Purchasable_Packs WHERE name = ? LIMIT 1",
                        {std::string(PackInfo::kTestPackName)}, found);
    if (!found.empty())
        UpdatePackRecord(record);
    else
        StorePackRecord(record);

    const fs::path copy = mTemporaryDirectory / PackInfo::kTestPackName;
    // With no temporary directory the path above would be relative to the working directory of the
    // process, so nothing is made or copied; the catalogue row written before stays.
    if (mTemporaryDirectory.empty() || !fs::is_directory(mTemporaryDirectory, error))
        return;
    // A folder left from an earlier load is no error here, so repeated loads reuse it.
    fs::create_directory(copy, error);
    if (error)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "SoundStoreController: cannot make ", copy.generic_string(), ": ",
                                 error.message());
        return;
    }
    // CopyRecursive keeps the source's own name, so the presets land in "Presets" below the copy,
    // where AddPackPresetsToDB looks for a pack that is not installed. A part the pack lacks is
    // skipped.
    for (const char* part : {"Presets", "Samples"})
        if (fs::is_directory(folder / part, error))
            CopyRecursive(folder / part, copy);
    AddPackPresetsToDB(PackInfo::kTestPackId, true);
}
}
