// The bulk preset edits of the sound design core: each reads every preset of the selected pack,
// changes it and replaces it in the library.
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/ResultListFeedback.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace fs = std::filesystem;
namespace Table = Preset::InstrumentTable;

namespace
{
// Shared by the edits below; several of them append the preset's name, or its file and the counts.
constexpr const char* kLoadError = "Error when loading preset";
// Presets with this instrument id are handled apart below: the multi conversion skips them, the FX
// copy accepts only them, and the parameter filter looks into both of their parts.
constexpr uint32_t kHostId = Table::kLibraryInstrumentId;

// Tests the ASCII capitals only, whatever the locale. The bytes of an accented letter in a UTF-8
// name fail the test, so FormatCase copies them unchanged.
bool IsUpperLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

// "DEEP BASS" -> "Deep Bass": a capital inside a word becomes small; blanks and "_" start words.
std::string FormatCase(const std::string& name)
{
    std::string out;
    bool inWord = false;
    for (const char c : name)
    {
        if (c == ' ' || c == '_')
        {
            out += c;
            inWord = false;
        }
        else if (IsUpperLetter(c))
        {
            // The first capital after a word start is kept and sets inWord; later ones are shifted
            // by the distance between 'A' and 'a'. In "DEEP" the D stays, then E (69) becomes 69 -
            // 65 + 97 = 101, which is "e".
            out += inWord ? static_cast<char>(c - 'A' + 'a') : c;
            inWord = true;
        }
        else
            out += c;
    }
    return out;
}

// The whole text reads as a float from its first character; leading blanks are not skipped.
bool ReadsAsNumber(const std::string& text, float& value)
{
    // strtof would skip leading blanks by itself, so they are refused here. The cast to unsigned
    // char is required because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return false;
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    // strtof stops at the first character it cannot use, so the end must coincide with the end of
    // the text: "0.5" passes, "0.5x" fails. On failure value keeps what the caller put there.
    if (end != text.c_str() + text.size())
        return false;
    value = parsed;
    return true;
}

bool Compare(int mode, float v, float x)
{
    switch (mode)
    {
    case 0:
        return v == x;
    case 1:
        return v <= x;
    case 2:
        return v >= x;
    case 3:
        return v < x;
    case 4:
        return v > x;
    case 5:
        return v != x;
    default:
        return false;
    }
}

// Turns a null manager into an exception before it is dereferenced, so callers can use the
// returned reference directly.
PresetBrowser::PresetBrowserController& BrowserOf(Preset::IPresetManager* manager)
{
    if (manager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return manager->GetBrowserController();
}
}

// Common loop of SetAffix and FormatNameCase. It changes only the name in the record's id;
// ReplacePreset then does the save and the removal of the old file. A preset that cannot be read
// is passed over and the loop goes on.
void SoundDesigner::RenamePackPresets(const std::string& notice, const std::string& done,
                                      const std::function<void(const PresetDataId&, std::string&)>& rename)
{
    SetStatus(Notice, notice);
    std::vector<PresetDataId> presets;
    // The list comes from the browser, which belongs to the message thread. It is copied out so
    // that the loop below runs without holding that thread; false means a cancel ended the wait.
    if (!WithMessageThread([&] { presets = GetPackPresets(); }))
        return;
    // Each preset's share of the progress, 0.25 for a pack of four. The test avoids a division by
    // zero for an empty pack, which goes straight to the done status.
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    int32_t failures = 0;
    for (const PresetDataId& id : presets)
    {
        // Checked between presets, so a preset in work is finished first. Those already renamed
        // stay renamed; a cancel rolls nothing back.
        if (taskState.load() == CancelRequested)
            return;
        PresetData record;
        std::string file;
        if (!ReadListedPreset(id, record, &file))
            SetStatus(Failure, kLoadError);
        else
        {
            rename(id, record.mId.mName);
            // file still names the place the preset was read from. ReplacePreset needs it because
            // the new name in the record no longer leads there.
            if (!ReplacePreset(file, record))
                ++failures;
        }
        progress.store(progress.load() + step);
    }
    // The done text is written only when no save failed; otherwise the failure report stays as the
    // final status.
    if (!ReportSaveFailures(failures))
        SetStatus(Success, done);
}

void SoundDesigner::SetAffix(bool prefix, bool add, const std::string& text)
{
    RenamePackPresets("Setting Affix", "Affix Changed", [&](const PresetDataId& id, std::string& name) {
        if (add && prefix)
            name.insert(0, text);
        else if (add)
            name.insert(std::min(id.mName.size(), name.size()), text);
        else if (const std::size_t at = name.find(text); !text.empty() && at != std::string::npos)
            name.erase(at, text.size());
    });
}

void SoundDesigner::FormatNameCase()
{
    RenamePackPresets("Setting AAA -> Aaa", "Conversion Done",
                      [](const PresetDataId&, std::string& name) { name = FormatCase(name); });
}

// Converts each plug-in preset of the pack into a slot preset and replaces its file. Unlike the
// renaming loop, it stops at the first preset that cannot be read, leaving those already converted
// in place.
void SoundDesigner::ConvertToMulti()
{
    SetStatus(Notice, "Converting to Multi");
    std::vector<PresetDataId> presets;
    if (!WithMessageThread([&] { presets = GetPackPresets(); }))
        return;
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    int32_t failures = 0;
    for (const PresetDataId& id : presets)
    {
        if (taskState.load() == CancelRequested)
            return;
        PresetData record;
        std::string file;
        if (!ReadListedPreset(id, record, &file))
        {
            SetStatus(Failure, std::string(kLoadError) + " " + record.mId.mName);
            return;
        }
        if (record.mId.mInstrumentId == kHostId)
            continue;
        // The || matters: when the conversion fails, ReplacePreset is not called, so the file on
        // disk stays as it was and the preset counts as one failure.
        if (!record.ConvertPresetToTonariumSlot(1, 1) || !ReplacePreset(file, record))
            ++failures;
        progress.store(progress.load() + step);
    }
    if (!ReportSaveFailures(failures))
        SetStatus(Success, "Conversion Done");
}

// Changes the record in memory only; the caller saves it. A full reset of a preset without two
// parts just removes the macro parameters. The other cases load the preset into the manager,
// rebuild the macros there and copy the resulting state back, so they replace the manager's
// current preset.
void SoundDesigner::ResetMacrosOfPreset(PresetData& record, MacroResetOptions options)
{
    // An empty index stands for a reset of the whole set; otherwise the calls below are limited to
    // the one chosen macro.
    const std::optional<int32_t> index =
        options.onlyThisMacro ? std::optional<int32_t>(static_cast<int32_t>(options.macroIndex)) : std::nullopt;
    bool converted = false;
    // To reset a single macro, a plug-in preset is first moved into a slot. The result is
    // remembered so that the way back near the end is taken only if this step succeeded.
    if (record.mId.mInstrumentId != kHostId && options.onlyThisMacro)
        converted = record.ConvertPresetToTonariumSlot(1, 0);
    record.RemoveMacrosParameters(0, index);
    // Must follow the conversion above, which works on the same record whose id is tested here.
    // Both parts have to hold an instrument: one with part 2 at 0 is not two-part.
    const bool twoPart = record.mId.mMode != 0 && (record.mId.mInstrumentId == 1 || record.mId.mInstrumentId == kHostId) &&
                         record.mId.mInstrumentPart1 != 0 && record.mId.mInstrumentPart2 != 0;
    // For one macro of a two-part preset only part 0 is cleared here; the macros of parts 1 and 2
    // are left in the record that gets loaded.
    if (!(twoPart && options.onlyThisMacro))
    {
        record.RemoveMacrosParameters(1, index);
        record.RemoveMacrosParameters(2, index);
    }
    // From here on only two cases remain: a single macro of any preset, or a full reset of a
    // two-part one.
    if (!options.onlyThisMacro && !twoPart)
        return;
    if (mPresetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    // Load is given a copy, so nothing it may change in its argument reaches the record.
    PresetData applied = record;
    if (!mPresetManager->Load(applied, 0))
    {
        SetStatus(Failure, std::string(kLoadError) + " " + record.mId.mName);
        return;
    }
    // Two-part presets get default macros generated for parts 1 and 2; others have the macro
    // mappings loaded for parts 0, 1 and 2. Both act on the preset just loaded, so Load has to
    // come first.
    for (const uint32_t part : twoPart ? std::vector<uint32_t>{1, 2} : std::vector<uint32_t>{0, 1, 2})
    {
        if (twoPart)
            mPresetManager->GenerateDefaultMacros(part, index);
        else
            mPresetManager->LoadMacroMappings(part, index);
    }
    // Must come after the loop, as it is the only way the rebuilt macros get back from the
    // manager.
    PresetData current = mPresetManager->SnapshotCurrentPreset();
    // The earlier removal was done on the record, whereas the values now come from the snapshot,
    // so a full reset has to clear parts 1 and 2 again.
    if (twoPart && !options.onlyThisMacro)
    {
        current.RemoveMacrosParameters(1, index);
        current.RemoveMacrosParameters(2, index);
    }
    if (converted)
        current.ConvertTonariumSlotToPluginSingle(1);
    // Only values, string values, ids and slot ids are taken from the snapshot. The record's
    // remaining fields stay as they were read from the file.
    record.mValues = current.mValues;
    record.mStringValues = current.mStringValues;
    record.mId = current.mId;
    record.mSlotIds = current.mSlotIds;
    record.mSlotIdLists = current.mSlotIdLists;
}

void SoundDesigner::ResetMacros(MacroResetOptions options)
{
    // Called from a button: an error becomes the status, never leaves the handler.
    try
    {
        ResetPackMacros(options);
    }
    catch (const std::exception& error)
    {
        SetStatus(Failure, error.what());
    }
}

// Does the work of ResetMacros and lets exceptions through to it. It runs on the message thread,
// so the pack is read directly instead of through WithMessageThread.
void SoundDesigner::ResetPackMacros(MacroResetOptions options)
{
    SetStatus(Notice, "Reseting Macros");
    const std::vector<PresetDataId> presets = GetPackPresets();
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    int32_t failures = 0;
    for (const PresetDataId& id : presets)
    {
        PresetData record;
        std::string file;
        if (!ReadListedPreset(id, record, &file))
        {
            SetStatus(Failure, std::string(kLoadError) + " " + record.mId.mName);
            return;
        }
        ResetMacrosOfPreset(record, options);
        if (!ReplacePreset(file, record))
            ++failures;
        progress.store(progress.load() + step);
    }
    if (!ReportSaveFailures(failures))
        SetStatus(Success, "Reset Macros Done");
}

// Copies the base preset's values whose names start with "FXBus" into the pack's other presets.
// This is a merge: an FX value that the base does not hold keeps the target's setting.
void SoundDesigner::DuplicateFx(const std::string& basePresetName)
{
    std::vector<PresetDataId> presets;
    if (!WithMessageThread([&] { presets = GetPackPresets(); }))
        return;
    PresetData base;
    // The search does not stop at the first hit, so with several presets of that name the last
    // readable one becomes the base.
    for (const PresetDataId& id : presets)
    {
        if (id.mName != basePresetName)
            continue;
        PresetData read;
        if (ReadListedPreset(id, read))
            base = std::move(read);
    }
    // An empty name or pack in the base id is taken to mean that no preset was found or read.
    // Testing this before the second loop keeps the pack untouched in that case.
    if (base.mId.mName.empty() || base.mId.mPack.empty())
    {
        SetStatus(Failure, "Base Preset " + basePresetName + " not initialized");
        return;
    }
    SetStatus(Notice, "Duplicate FX from " + basePresetName);
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    int32_t failures = 0;
    for (const PresetDataId& id : presets)
    {
        // Skips by name, so every preset called like the base is left alone, not just the one that
        // was read.
        if (id.mName == basePresetName)
            continue;
        if (taskState.load() == CancelRequested)
            return;
        PresetData record;
        std::string file;
        if (!ReadListedPreset(id, record, &file))
        {
            SetStatus(Failure, std::string(kLoadError) + " " + id.mName);
            return;
        }
        if (record.mId.mInstrumentId != kHostId)
        {
            SetStatus(Failure, "Preset " + id.mName + " must be an Tonarium preset");
            continue;
        }
        for (const auto& [name, value] : base.mValues)
            if (name.starts_with("FXBus"))
                record.mValues[name] = value;
        if (!ReplacePreset(file, record))
            ++failures;
        progress.store(progress.load() + step);
    }
    if (!ReportSaveFailures(failures))
        SetStatus(Success, "Duplicate FX from " + basePresetName + ": OK");
}

// Saves each preset of the selected pack again as a preset of the variation's pack. The variation
// is checked against the plug-in's own instrument, not the pack's, and all of these checks come
// before any preset is read or written.
void SoundDesigner::ConvertToVariation(const std::string& variationName)
{
    constexpr uint32_t kOwnId = Table::kOwnInstrumentId;
    if (variationName.empty())
    {
        SetStatus(Failure, "Variation is empty.");
        return;
    }
    if (Table::GetInfo(kOwnId).category != Table::kEffectCategory)
    {
        SetStatus(Failure, "This instrument is not an FX.");
        return;
    }
    const Preset::InstrumentVariation* row = Preset::InstrumentVariations::Find(kOwnId);
    // Variations that are instruments of their own are refused here as well as instruments without
    // a variation row.
    if (row == nullptr || row->variationsAreInstruments)
    {
        SetStatus(Failure, "This instrument doesn't have variations or they are visible in the browser.");
        return;
    }
    const auto found = std::find(row->variationNames.begin(), row->variationNames.end(), variationName);
    if (found == row->variationNames.end())
    {
        SetStatus(Failure, "Variation " + variationName + " is not a valid variation.");
        return;
    }
    const auto k = static_cast<int32_t>(found - row->variationNames.begin());
    const auto m = static_cast<int32_t>(row->variationNames.size());
    // Spreads the variations evenly over 0 to 1 by their place in the list: with four names the
    // third has k = 2 and gets 2 / 3, about 0.667. A single name gets 0, because m - 1 would make
    // the division 0 / 0.
    const float selector = m == 1 ? 0.0f : static_cast<float>(k) / static_cast<float>(m - 1);
    std::vector<PresetDataId> presets;
    if (!WithMessageThread([&] { presets = GetPackPresets(); }))
        return;
    const int32_t n = static_cast<int32_t>(presets.size());
    int32_t created = 0;
    int32_t replaced = 0;
    // Captures by reference, so each call reports the totals of that moment. With 10 presets, 3
    // created and 2 replaced, it says 5 left.
    const auto counts = [&] {
        return "(Presets :" + std::to_string(created) + " created, " + std::to_string(replaced) + " replaced, " +
               std::to_string(n - created - replaced) + " left)";
    };
    SetStatus(Notice, "Converting to variation " + variationName);
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (const PresetDataId& id : presets)
    {
        if (taskState.load() == CancelRequested)
        {
            SetStatus(Notice, "Convertion cancelled " + counts());
            return;
        }
        PresetData record;
        std::string file;
        if (!ReadListedPreset(id, record, &file))
        {
            SetStatus(Failure, std::string(kLoadError) + " " + file + ". " + counts());
            return;
        }
        // The index, the pack and the selector value describe the same variation and have to
        // change together. The id must be complete before the target path is made from it.
        record.mId.mVariantIndex = k;
        record.mId.mPack = variationName;
        record.mValues[row->parameterName] = selector;
        // The preset at its former path stays; one of the variation's pack is replaced.
        const std::string target = mErrors.MakePresetPath(record.mId);
        std::error_code error;
        // Has to be asked before the save, after which the file would exist in either case. The
        // error_code form does not throw; a path that cannot be examined counts as created.
        const bool exists = fs::exists(target, error);
        if (!SavePreset(record))
        {
            SetStatus(Failure, "Error when saving preset " + record.mId.mName + ". " + counts());
            return;
        }
        ++(exists ? replaced : created);
        progress.store(progress.load() + step);
    }
    SetStatus(Success, "Convert to Variation" + variationName + ": OK " + counts());
}

void SoundDesigner::SetInstrumentId(int instrumentId, const std::string&)
{
    std::vector<PresetDataId> presets;
    if (!WithMessageThread([&] { presets = GetPackPresets(); }))
        return;
    // A negative id becomes 0 before the cast; otherwise -1 would turn into 4294967295.
    const auto instrument = static_cast<uint32_t>(std::max(instrumentId, 0));
    int32_t failures = 0;
    for (const PresetDataId& id : presets)
    {
        PresetData record;
        std::string file;
        if (!ReadListedPreset(id, record, &file))
        {
            SetStatus(Failure, kLoadError);
            continue;
        }
        record.mId.mInstrumentId = instrument;
        if (!ReplacePreset(file, record))
        {
            ++failures;
            continue;
        }
        SetStatus(Success, "Instrument ID changed to " + Table::GetInstrumentNameById(instrument) + " - Please reload the bank");
    }
    // Needs no success branch, since the loop has already written that status; failed saves are
    // reported over it.
    ReportSaveFailures(failures);
}

// Sets both flags anew on each call. It compares the ids stored in the preset files and stops at
// the first difference: 5, 5, 7 ends at the third with both flags false.
void SoundDesigner::CheckPackInstrument()
{
    std::vector<PresetDataId> presets;
    try
    {
        presets = GetPackPresets();
    }
    catch (const std::exception& error)
    {
        // Without a pack list nothing is known, so both flags are cleared instead of keeping the
        // answer for an earlier pack.
        SetStatus(Failure, error.what());
        allPresetsShareInstrument = false;
        sharedInstrumentIsHost = false;
        return;
    }
    // Zero means that no reference has been found yet; the first id other than 0 takes its place.
    uint32_t reference = 0;
    bool reachedEnd = true;
    for (const PresetDataId& id : presets)
    {
        PresetData record;
        if (!ReadListedPreset(id, record))
            record.mId.mInstrumentId = 0;
        const uint32_t instrument = record.mId.mInstrumentId;
        if (reference == 0)
            reference = instrument;
        else if (instrument != reference)
        {
            reachedEnd = false;
            break;
        }
    }
    // An empty pack never leaves the loop early, so it counts as shared, but not as the host's
    // because the reference is still 0.
    allPresetsShareInstrument = reachedEnd;
    sharedInstrumentIsHost = reachedEnd && reference == kHostId;
}

void SoundDesigner::SetParameterOnAllPresets(const std::string& parameter, const std::string& valueText,
                                             bool createMissing)
{
    SetStatus(Notice, "Setting all the presets for the parameter " + parameter);
    std::vector<PresetDataId> presets;
    if (!WithMessageThread([&] { presets = GetPackPresets(); }))
        return;
    const std::string refused = "Can't set the value : " + valueText + " to parameter: " + parameter;
    float value = 0.0f;
    // Decides for the whole run whether float values or string values are edited, as the text is
    // the same for every preset.
    const bool number = ReadsAsNumber(valueText, value);
    int32_t failures = 0;
    for (const PresetDataId& id : presets)
    {
        PresetData record;
        std::string file;
        if (!ReadListedPreset(id, record, &file))
        {
            SetStatus(Failure, kLoadError);
            continue;
        }
        if (!number)
        {
            // Text that is not a number can only replace a string value the preset already has;
            // createMissing applies to float values alone.
            const auto text = record.mStringValues.find(parameter);
            if (text == record.mStringValues.end())
            {
                SetStatus(Failure, refused);
                continue;
            }
            text->second = valueText;
        }
        else if (!(value >= 0.0f && value <= 1.0f))
        {
            // The range test is written as a negation so that NaN ends up here too: "nan" reads as
            // a number but fails both comparisons. 1.5 is refused, while 0 and 1 are accepted.
            SetStatus(Failure, "The value must be between 0 and 1");
            continue;
        }
        else if (record.mValues.count(parameter) != 0 || createMissing)
            record.mValues[parameter] = value;
        else
        {
            SetStatus(Failure, refused);
            continue;
        }
        if (!ReplacePreset(file, record))
            ++failures;
    }
    if (!ReportSaveFailures(failures))
        SetStatus(Success, parameter + "  changed to " + valueText + " for " + std::to_string(presets.size()) + " presets");
}

// Works in three steps: it collects the matches from the preset files, then, under the message
// thread's lock, looks up their browser keys and writes the CSV, and last puts the matches in
// place of the browser's rows. The preset files are only read.
void SoundDesigner::FilterPresetsByParameter(const std::string& parameter, const int& mode, float value)
{
    SetStatus(Notice, "Filtering all the presets for the parameter " + parameter);
    std::vector<PresetDataId> presets;
    // The flag is the instrument check's, which the Utilities page runs on the message thread.
    bool host = false;
    if (!WithMessageThread([&] {
            presets = GetPackPresets();
            host = sharedInstrumentIsHost;
        }))
        return;
    // A pack of the host product holds its sounds in two parts: either part may meet the test.
    std::vector<std::string> names;
    if (host)
    {
        for (const uint32_t part : {1u, 2u})
            names.push_back(Table::GetSlotPartName(part, kHostId).parameterPrefix + parameter);
    }
    else
        names.push_back(parameter);

    struct Match
    {
        PresetDataId id;
        int64_t key = 0;
        std::string path;
        float value = 0.0f;
    };
    std::vector<Match> matches;
    for (const PresetDataId& id : presets)
    {
        PresetData record;
        std::string file;
        // Drops whatever a failed read may have left in the record, so that half-read values are
        // not tested.
        if (!ReadListedPreset(id, record, &file))
            record = PresetData();
        for (const std::string& name : names)
        {
            const auto found = record.mValues.find(name);
            if (found == record.mValues.end() || !Compare(mode, found->second, value))
                continue;
            // The key stays 0 for now because only the browser can supply it, and that has to wait
            // for the message thread's lock.
            matches.push_back({id, 0, file, found->second});
            // Lists a preset once even if both parts meet the test; the value shown is then that
            // of part 1, which comes first in names.
            break;
        }
    }
    if (matches.empty())
    {
        // Returns before the browser and the export file are touched, so the current rows remain
        // when nothing matches.
        SetStatus(Notice, "No preset match");
        return;
    }
    WithMessageThread([&] {
        PresetBrowser::PresetBrowserController& browser = BrowserOf(mPresetManager);
        std::ostringstream csv;
        csv << "Preset,Value\r\n";
        for (Match& match : matches)
        {
            // Caught for each match, so one path without a key does not end the whole run; that
            // preset keeps key 0 and still gets its row and CSV line.
            try
            {
                match.key = browser.GetPresetKeyByPath(match.path);
            }
            catch (const std::exception& error)
            {
                CLog::GetInstance()->Log("preset", CLog::kError, "Filter: ", error.what());
            }
            // The stream's default precision is six significant digits, so 0.3333333 is written as
            // 0.333333.
            csv << match.id.mName << "," << match.value << "\r\n";
        }
        const std::string path = PathInFolder(GetExportFolder(), parameter + ".csv");
        WriteExportFile(path, csv.str(), false);
        PresetBrowser::PresetBrowserModel& model = browser.GetModel();
        // The old rows go before the new ones are added, and the refresh below must wait until the
        // rows are complete.
        model.ClearRows();
        for (const Match& match : matches)
        {
            PresetBrowser::PresetRow row;
            row.mId = match.id;
            row.mPresetKey = match.key;
            row.mFilePath = match.path;
            model.GetRows().push_back(std::move(row));
        }
        SetStatus(Success, std::to_string(matches.size()) + " presets match. See the result list");
        browser.RefreshResults(false, false);
        // The former selection belonged to the rows just replaced, so the feedback is told of an
        // empty one.
        browser.GetResultListFeedback().OnSelectionChanged({});
    });
}
}
