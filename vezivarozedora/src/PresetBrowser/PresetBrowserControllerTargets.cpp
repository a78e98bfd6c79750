// The browser controller's name lookups for the remote console and the rules an edited preset
// name and bank must pass before they are applied.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include "basictools/pathutils.h"
#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// Bank text that stands for "leave the banks as they are" when several rows are selected;
// ValidateSaveTarget compares the edited bank with it.
constexpr const char* kMultipleSelection = "Multiple Selection";
// Starts with a line break because it is appended to a message as its second line.
constexpr const char* kNotPermitted = "\nOperation not permitted.";

// Row callback for CollectNames. The cast is unchecked, so context must point to a vector of
// strings. Each non-empty column is appended, not just the first; null and empty ones are skipped.
int CollectNonEmpty(void* context, int columnCount, char** values, char** /*names*/)
{
    auto* names = static_cast<std::vector<std::string>*>(context);
    for (int i = 0; i < columnCount; ++i)
        if (values[i] && values[i][0] != '\0')
            names->emplace_back(values[i]);
    return 0;
}

// Row callback for FindPresetFiles, which must select the path first and the instrument key
// second. Rows with a null in either column are skipped.
int CollectPathAndKey(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount < 2 || !values[0] || !values[1])
        return 0;
    const std::optional<int64_t> key = SqlText::ParseWhole<int64_t>(values[1]);
    // The key is parsed as 64 bits and range-checked before it is narrowed: 3000000000 is above
    // INT32_MAX, so that row is dropped instead of turning into a different key.
    if (key && *key >= INT32_MIN && *key <= INT32_MAX)
        static_cast<std::vector<std::pair<std::string, int>>*>(context)->emplace_back(values[0],
                                                                                      static_cast<int>(*key));
    return 0;
}
}

// Compares decimal text, because the keys are kept as strings: 7 matches "7" but not "07".
bool PresetBrowserController::IsRegisteredInstrument(int instrument) const
{
    const std::vector<std::string> keys = RegisteredInstrumentKeys();
    return std::find(keys.begin(), keys.end(), std::to_string(instrument)) != keys.end();
}

// The model's keys take precedence, and mInstrumentKey is used just while there are none, with 0
// meaning that it is not set. The result can be empty, so the queries built from it must cope with
// an empty key list.
std::vector<std::string> PresetBrowserController::RegisteredInstrumentKeys() const
{
    std::vector<std::string> keys;
    if (mModel)
        keys = mModel->GetInstrumentKeys();
    // Before the model registered the shown instruments: the one this browser shows first.
    if (keys.empty() && mInstrumentKey != 0)
        keys.push_back(std::to_string(mInstrumentKey));
    return keys;
}

// Replaces whatever names held. The values must be in the order of the question marks in sql, one
// for each.
void PresetBrowserController::CollectNames(std::vector<std::string>& names, const std::string& sql,
                                           const SqlValues& values)
{
    names.clear();
    Db().Execute(sql, values, CollectNonEmpty, &names);
}

// Looks for an exact preset name. An empty pack matches all packs, and instrument 0 stands for all
// registered instruments; an instrument that is not registered gives an empty result without a
// query.
void PresetBrowserController::FindPresetFiles(std::vector<std::pair<std::string, int>>& files, const std::string& name,
                                              const std::string& pack, int instrument)
{
    files.clear();
    if (instrument != 0 && !IsRegisteredInstrument(instrument))
        return;
    std::string sql = "SELECT pi.file_path, pi.instrument_key FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack "
                      "WHERE pi.name = ?";
    SqlValues values{name};
    if (!pack.empty())
    {
        sql += " AND p.name = ?";
        values.emplace_back(pack);
    }
    const std::vector<std::string> keys =
        instrument != 0 ? std::vector<std::string>{std::to_string(instrument)} : RegisteredInstrumentKeys();
    // The key placeholders come last in the text, so the keys are bound last too. For name "Lead",
    // no pack and keys 3 and 7, the values are "Lead", 3, 7.
    sql += " AND pi.instrument_key IN (" + SqlText::Placeholders(keys.size()) + ")";
    for (const std::string& key : keys)
        values.emplace_back(SqlText::ParseWhole<int64_t>(key).value_or(0));
    Db().Execute(sql, values, CollectPathAndKey, &files);
}

// The prefix is bound with a trailing "%", so an empty prefix offers every name the other filters
// let through. An unregistered instrument leaves the list empty, not filled with earlier results.
void PresetBrowserController::CompletePresetNames(std::vector<std::string>& names, const std::string& prefix,
                                                  const std::string& pack, int instrument)
{
    names.clear();
    if (instrument != 0 && !IsRegisteredInstrument(instrument))
        return;
    std::string sql = "SELECT DISTINCT pi.name FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE pi.name LIKE ?";
    SqlValues values{prefix + "%"};
    if (!pack.empty())
    {
        sql += " AND p.name = ?";
        values.emplace_back(pack);
    }
    const std::vector<std::string> keys =
        instrument != 0 ? std::vector<std::string>{std::to_string(instrument)} : RegisteredInstrumentKeys();
    // The clause builder receives the keys itself, so nothing is added to values for them here,
    // unlike in FindPresetFiles.
    sql += " AND " + BuildInstrumentClause(keys, true) + " ORDER BY pi.name";
    CollectNames(names, sql, values);
}

// Joining the presets limits the packs to those holding at least one preset for the chosen
// instruments, and DISTINCT folds the repeated rows which that join produces.
void PresetBrowserController::CompletePackNames(std::vector<std::string>& names, const std::string& prefix,
                                                const std::string& presetName, int instrument)
{
    names.clear();
    if (instrument != 0 && !IsRegisteredInstrument(instrument))
        return;
    std::string sql = "SELECT DISTINCT p.name FROM Packs p JOIN Preset_Id pi ON p.key_id = pi.pack WHERE p.name LIKE ?";
    SqlValues values{prefix + "%"};
    if (!presetName.empty())
    {
        sql += " AND pi.name = ?";
        values.emplace_back(presetName);
    }
    const std::vector<std::string> keys =
        instrument != 0 ? std::vector<std::string>{std::to_string(instrument)} : RegisteredInstrumentKeys();
    sql += " AND " + BuildInstrumentClause(keys, true) + " ORDER BY p.name";
    CollectNames(names, sql, values);
}

// Takes no instrument filter and always searches the registered ones.
void PresetBrowserController::CompleteInstrumentNames(std::vector<std::string>& names, const std::string& prefix,
                                                      const std::string& presetName, const std::string& pack)
{
    names.clear();
    std::string sql = "SELECT DISTINCT i.name FROM Instruments i JOIN Preset_Id pi ON i.key_id = pi.instrument_key "
                      "JOIN Packs p ON p.key_id = pi.pack WHERE i.name LIKE ?";
    // Values follow the order in which the conditions are added. Prefix "Ba", preset "Lead", pack
    // "Live" and key 3 bind as "Ba%", "Lead", "Live", 3.
    SqlValues values{prefix + "%"};
    if (!presetName.empty())
    {
        sql += " AND pi.name = ?";
        values.emplace_back(presetName);
    }
    if (!pack.empty())
    {
        sql += " AND p.name = ?";
        values.emplace_back(pack);
    }
    const std::vector<std::string> keys = RegisteredInstrumentKeys();
    sql += " AND pi.instrument_key IN (" + SqlText::Placeholders(keys.size()) + ") ORDER BY i.name";
    for (const std::string& key : keys)
        values.emplace_back(SqlText::ParseWhole<int64_t>(key).value_or(0));
    CollectNames(names, sql, values);
}

// Returns true and leaves message alone when the edit may be applied, otherwise false with the
// reason in message. Name rules run before the checks for existing presets, and the first failed
// rule decides the message.
bool PresetBrowserController::ValidateSaveTarget(const PresetDetails& edited, const PresetDetails& current,
                                                 std::string& message)
{
    const bool soundDesign = mPresetManager && mPresetManager->GetSoundDesignOption();
    PresetDataId target;
    target.mName = edited.mPresetName;
    target.mPack = edited.mPackName;
    // The instrument comes from the current details, not from the edited ones, so an edit cannot
    // change it here. A key that does not parse becomes 0.
    target.mInstrumentId =
        static_cast<uint32_t>(SqlText::ParseWhole<uint32_t>(current.mInstrumentKey).value_or(0));
    // Whether the target counts as factory depends on the sound design option alone, not on the
    // preset being edited.
    target.mIsFactory = soundDesign;
    const bool multiple = mSelectedRowCount > 1;
    // The preset manager's own preset is the reference for "saving over itself" further down; it
    // is a separate source from the current details passed in.
    const PresetDataId managerCurrent = mPresetManager ? mPresetManager->GetCurrentPreset().mId : PresetDataId();
    const std::string root = GetPresetsRoot();
    // Looks at the file system, independently of FindPresetFilePath. An unknown root or instrument
    // name counts as not existing, and the error_code overload makes a failed file query answer
    // false instead of throwing.
    const auto existsOnDisk = [&](const PresetDataId& id) {
        const std::string product = Preset::InstrumentTable::GetInstrumentNameById(id.mInstrumentId);
        if (root.empty() || product.empty())
            return false;
        std::error_code error;
        return std::filesystem::exists(id.GetFullPath(root + "/" + product), error);
    };

    // The bank is checked only if it was changed, so a preset whose existing bank name would fail
    // the rules can still have other fields edited.
    if (!multiple && target.mPack != current.mPackName)
    {
        if (const int32_t code = ValidateName(target.mPack); code != NameValidation::kValid)
        {
            message = GetNameValidationError("bank", code);
            return false;
        }
        // The comparison ignores case, so "FACTORY" and "factory" are refused as well, unless the
        // sound design option is on.
        if (!target.mIsFactory && juce::String(target.mPack).equalsIgnoreCase("Factory"))
        {
            message = "This bank name is not allowed.";
            return false;
        }
    }
    if (!multiple && target.mName != current.mPresetName)
        if (const int32_t code = ValidateName(target.mName); code != NameValidation::kValid)
        {
            message = GetNameValidationError("preset", code);
            return false;
        }
    if (multiple && target.mPack != kMultipleSelection && target.mPack != current.mPackName)
    {
        // The selection's files move into a folder of this name as well.
        if (const int32_t code = ValidateName(target.mPack); code != NameValidation::kValid)
        {
            message = GetNameValidationError("bank", code);
            return false;
        }
        // Each selected preset keeps its own name and takes the new bank. One collision refuses
        // the whole move: if "Lead" and "Pad" go to a bank that already holds "Pad", neither is
        // accepted.
        for (const std::string& key : current.mPresetKeys)
        {
            PresetDataId moved = GetPresetInfoByPath(GetPresetFilePath(key));
            moved.mPack = target.mPack;
            moved.mIsFactory = target.mIsFactory;
            const bool known = !FindPresetFilePath(moved, true).empty();
            if (known || existsOnDisk(moved))
            {
                message = std::string("You are trying to move a multiple selection, but one of the preset is already "
                                      "existing.") +
                          kNotPermitted;
                return false;
            }
        }
    }
    // The rules below compare one target with the manager's single preset, which has no meaning
    // for a selection of several.
    if (multiple)
        return true;

    const bool known = !FindPresetFilePath(target, true).empty();
    // Covers a file that is on disk but that the lookup does not find. It applies only when the
    // target bank differs from the bank of the manager's preset.
    if (!known && existsOnDisk(target) && target.mPack != managerCurrent.mPack)
    {
        message = std::string("You are trying to update to an existing preset.") + kNotPermitted;
        return false;
    }
    // Has to precede the next rule, which lets an unchanged name and bank through; here a user
    // preset is refused even then if the factory target is already known.
    if (soundDesign && !current.mFactoryPack && known)
    {
        message = std::string("You are trying to save a modified USER preset under a FACTORY preset with the SAME "
                              "PRESET and BANK name.") +
                  kNotPermitted;
        return false;
    }
    // A known target is accepted only when it is the manager's preset itself. With "Lead" in
    // "Live" loaded, saving as "Lead" in "Live" passes, while an existing "Pad" in "Live" is
    // refused.
    if (known && (target.mName != managerCurrent.mName || target.mPack != managerCurrent.mPack))
    {
        message = std::string("You are trying to update to an existing preset.") + kNotPermitted;
        return false;
    }
    return true;
}

// Takes ownership; the manager held before is destroyed by the assignment, so references to it
// must not be kept across this call.
void PresetBrowserController::SetTextToSpeech(std::unique_ptr<Accessibility::TextToSpeechManager> speech)
{
    mTextToSpeech = std::move(speech);
}

// Hands the text to speech and returns nothing. The category, and for result lists the row count,
// go into a separate prefix.
void PresetBrowserController::GetBrowsingText(const BrowseAnnouncement& announcement)
{
    std::string context = "Browsing " + announcement.mCategory + ", ";
    // The kinds whose entries are result lists.
    if (mBrowseNodeKind == 4 || (mBrowseNodeKind >= 6 && mBrowseNodeKind <= 8))
        context += std::to_string(GetModel().GetRows().size()) + "presets, ";
    Accessibility::TextToSpeechManager& speech = GetTextToSpeech();
    // The prefix is marked pending only when it differs from the last one, so moving within the
    // same list does not mark it again, while a changed row count does. It is set before Speak so
    // that the call finds the new prefix in place.
    if (context != speech.mPrefix)
    {
        speech.mPrefix = context;
        speech.mPrefixPending = true;
    }
    speech.Speak(announcement.mText);
}
}
