/*
 * Collects validation findings by kind and rewrites them when a preset is fixed. AddResult,
 * AddFileResult and the two rule helpers, which share AddRuleResult, all append to mResults, where
 * a finding's index ties it to its preset across kinds. RunInstrumentRules passes a preset through
 * the rule checks, with this list as the errors and a second one as the warnings.
 * ReadArchiveVersion parses just the head of an archive through ParseHeader. OnResultFixed drops
 * the finding that was fixed and brings the preset's findings of other kinds in line with the
 * fixed copy, so it has to run after the save.
 */
#include "vezivarozedora/src/sounddesign/PresetValidator.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetPath.h"
#include "vezivarozedora/src/sounddesign/InstrumentRuleSets.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"

#include <boost/archive/basic_archive.hpp>

#include <algorithm>
#include <fstream>
#include <string_view>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace
{
namespace Table = Preset::InstrumentTable;

// The trailing blank belongs to the signature, so the library version starts right at its end.
constexpr std::string_view kSignature = "22 serialization::archive ";
// The line holds the signature, the library version, the tracking flag and the class
// version: a few characters more than the 32 of a one-digit version are enough.
constexpr std::size_t kMaxLineRead = 48;
// Characters of the line a header finding quotes.
constexpr std::size_t kQuotedLength = 32;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number at pos (at most maxDigits digits, then a blank or the end of the text);
// pos moves past it.
std::optional<int32_t> ReadNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits)
{
    // The start is kept to count digits and to tell an empty number from a zero. Callers ask for 3
    // or 4 digits at most, so value cannot overflow.
    const std::size_t start = pos;
    int32_t value = 0;
    while (pos < text.size() && IsDigit(text[pos]))
    {
        // One more digit than allowed rejects the number instead of cutting it: with 3 allowed,
        // "1234" gives no value.
        if (pos - start == maxDigits)
            return std::nullopt;
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    // A number that runs into another character, such as "7x", is refused too; the end of the text
    // counts as a proper end.
    if (pos == start || (pos < text.size() && text[pos] != ' '))
        return std::nullopt;
    return value;
}

// The two fields are separate because a header can be valid while its version is not readable.
struct HeaderRead
{
    bool headerValid = false;
    std::optional<int32_t> version;
};

// "22 serialization::archive <library> 0 <class version>": library versions from 10 (the
// oldest archives of the product) to what this Boost writes and reads.
HeaderRead ParseHeader(std::string_view line)
{
    HeaderRead read;
    if (line.substr(0, kSignature.size()) != kSignature)
        return read;
    // For "22 serialization::archive 17 0 7" the signature takes 26 characters, ReadNumber gives
    // 17 and stops before the blank, " 0 " matches, and the version read is 7.
    std::size_t pos = kSignature.size();
    const std::optional<int32_t> library = ReadNumber(line, pos, 3);
    const auto newest = static_cast<int32_t>(static_cast<unsigned>(boost::archive::BOOST_ARCHIVE_VERSION()));
    if (!library || *library < 10 || *library > newest)
        return read;
    // pos is at most the line's length here, so substr returns a shorter text on a cut line, which
    // fails the comparison, and does not throw.
    if (line.substr(pos, 3) != " 0 ")
        return read;
    // Set before the version is read: from here on a bad version leaves the version empty without
    // making the header invalid.
    read.headerValid = true;
    pos += 3;
    read.version = ReadNumber(line, pos, 4);
    return read;
}
}

PresetValidator::PresetValidator()
    : mPresetsFolder(VeziVarozedOra::GetPresetsFolder())
{
}

PresetValidator::PresetValidator(std::string presetsFolder)
    : mPresetsFolder(std::move(presetsFolder))
{
}

std::size_t PresetValidator::Count() const
{
    std::size_t count = 0;
    for (const auto& [kind, results] : mResults)
        count += results.size();
    return count;
}

std::string PresetValidator::MakePresetPath(const PresetDataId& id) const
{
    // Works on a copy, since AppendComponent extends the string it is given and mPresetsFolder
    // must stay the root.
    std::string base = mPresetsFolder;
    Preset::PresetPath::AppendComponent(base, Preset::PresetPath::MakeSafeComponent(Table::GetInstrumentNameById(id.mInstrumentId)));
    return id.GetFullPath(base);
}

std::string PresetValidator::MakeFileText(const PresetDataId& id)
{
    // With an empty base, GetFullPath gives the part below the instrument. OnResultFixed searches
    // messages for this exact text, so a change of format here must reach the messages that quote
    // it.
    return Table::GetInstrumentNameById(id.mInstrumentId) + "/" + id.GetFullPath("");
}

void PresetValidator::AddResult(int32_t kind, const std::string& message, const PresetData& preset, int32_t index)
{
    ValidationResult result;
    // Both paths start equal. A validation run later overwrites validatedPath with the file it
    // actually read, and the difference tells a fix which old file to remove.
    result.path = MakePresetPath(preset.mId);
    result.validatedPath = result.path;
    result.message = message;
    result.preset = preset;
    result.kind = kind;
    result.index = index;
    mResults[kind].push_back(std::move(result));
}

void PresetValidator::AddFileResult(int32_t kind, const std::string& message, int32_t index)
{
    // The empty validatedPath marks a finding without a preset location; the run's merge leaves
    // such paths empty.
    ValidationResult result;
    result.message = message;
    result.kind = kind;
    result.index = index;
    mResults[kind].push_back(std::move(result));
}

void PresetValidator::AddRuleResult(const PresetData& preset, const std::string& text, int32_t index)
{
    CLog::GetInstance()->Log("common", CLog::kWarning, text);
    AddResult(ResultKinds::kGuideline, text, preset, index);
}

void PresetValidator::AddRuleWarning(const PresetData& preset, const std::string& message, int32_t index)
{
    const std::string tag(Table::GetInstrumentDisplayName(preset.mId.mInstrumentId));
    AddRuleResult(preset, "[" + tag + "] " + preset.mId.mName + " - " + message + ".", index);
}

void PresetValidator::AddRuleFailure(const PresetData& preset, const std::string& message, int32_t index)
{
    const std::string tag(Table::GetInstrumentDisplayName(preset.mId.mInstrumentId));
    AddRuleResult(preset, "[" + tag + "] " + preset.mId.mName + " (failed). " + message + ".", index);
}

void PresetValidator::RunInstrumentRules(PresetValidator& warnings, PresetData& preset, int32_t index, bool& changed)
{
    // Gives this list the name the checks use, so that the calls show which list receives what.
    PresetValidator& errors = *this;
    const uint32_t instrument = preset.mId.mInstrumentId;
    const bool isTemplate = preset.mId.mType == "Template";
    // The checks share one preset and one changed flag, so a correction made by an earlier check
    // is what a later one sees.
    CheckDravellaRules(errors, warnings, preset, index, changed);
    CheckLissaraRules(warnings, preset, index, changed);
    CheckPelloraRules(warnings, preset, index, changed);
    if (instrument == RuleInstruments::kTarnwell && !isTemplate)
        CheckModWheel(warnings, preset, index);
    CheckQuenbyRules(errors, warnings, preset, index, changed);
    CheckSolvaneRules(warnings, preset, index, changed);
    CheckOrvanthRules(warnings, preset, index, changed);
    CheckDuskellRules(warnings, preset, index);
    CheckVexholmRules(errors, warnings, preset, index, changed);
    CheckGlasmereRules(warnings, preset, index);
    CheckFerrowindRules(warnings, preset, index);
    CheckEbonineRules(warnings, preset, index, changed);
    if (instrument == RuleInstruments::kAmbrel)
    {
        // The macro Movement needs a stereo-pan module on one of the pedals.
        bool stereoPan = false;
        // The search goes from pedal 4 down to 1 and stops at the first stereo pan; one is enough.
        for (int32_t pedal = 4; pedal >= 1 && !stereoPan; --pedal)
            stereoPan = preset.GetValue("Tremlox_Pedal" + std::to_string(pedal) + "_ModuleType") ==
                        RuleValues::kAmbrelStereoPan;
        if (!stereoPan)
            warnings.AddRuleWarning(preset, "No Stereo Pan defined as FW (needed for macro Movement", index);
    }
    CheckTonariumMacros(warnings, preset, index);
    CheckChromaluxRules(errors, warnings, preset, index);
    CheckStrandelRules(errors, warnings, preset, index);
    CheckWendraxRules(errors, warnings, preset, index);
}

std::optional<int32_t> PresetValidator::ReadArchiveVersion(const std::string& path, int32_t index)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        AddFileResult(ResultKinds::kInvalidFile, path, index);

    // Only the first line, and only its head: a huge or binary file costs nothing more.
    std::string line;
    // Reading character by character in binary mode lets the loop stop at either line-end
    // character, at the limit or at the end of the file.
    char c = 0;
    while (line.size() < kMaxLineRead && file.get(c) && c != '\n' && c != '\r')
        line += c;

    const HeaderRead read = ParseHeader(line);
    if (!read.headerValid)
    {
        AddFileResult(ResultKinds::kInvalidArchiveHeader, path + " : " + line.substr(0, kQuotedLength), index);
        return std::nullopt;
    }
    // May still be empty under a valid header, and that case records no finding here.
    return read.version;
}

bool PresetValidator::RemoveResult(const ValidationResult& result)
{
    // Erasing the last finding leaves an empty list under its kind. OnResultFixed prunes it, which
    // matters because IsEmpty looks at the map and not at the lists.
    const auto found = mResults.find(result.kind);
    if (found == mResults.end())
        return false;
    std::vector<ValidationResult>& results = found->second;
    const auto it = std::find_if(results.begin(), results.end(),
                                 [&result](const ValidationResult& r) { return r.index == result.index; });
    if (it != results.end())
        results.erase(it);
    return true;
}

void PresetValidator::OnResultFixed(const ValidationResult& result)
{
    // The result may live in this list: work on a copy.
    const ValidationResult fixed = result;
    // The updates below run whether or not this list held the finding: the errors and the warnings
    // are both told of a fix, and either may hold other findings of the preset.
    if (RemoveResult(fixed))
        std::erase_if(mResults, [](const auto& entry) { return entry.second.empty(); });

    // The preset's other findings now describe the fixed copy at its new place. Each keeps its
    // own message (taking the fixed finding's would leave a line that shows only a file text),
    // with the preset's old file text, or its old name standing alone, renamed.
    const std::string newText = MakeFileText(fixed.preset.mId);
    for (auto& [kind, results] : mResults)
    {
        if (kind == fixed.kind)
            continue;
        for (ValidationResult& other : results)
        {
            // The index is the preset's number in the run, so it identifies the preset even after
            // its name or pack has changed.
            if (other.index != fixed.index)
                continue;
            std::string message = other.message;
            // Taken from the finding's own copy of the preset, before that copy is overwritten
            // below.
            const std::string oldText = MakeFileText(other.preset.mId);
            if (message == other.preset.mId.mName)
                message = fixed.preset.mId.mName;
            else if (oldText != newText)
                for (std::size_t at = message.find(oldText); at != std::string::npos;
                     at = message.find(oldText, at + newText.size()))
                    message.replace(at, oldText.size(), newText);
            const int32_t ownKind = other.kind;
            // Copies preset, paths and index in one go, then puts back what belongs to this
            // finding: its kind and its message.
            other = fixed;
            other.kind = ownKind;
            // The preset now lives at the fixed path, so the next fix must treat that file as the
            // old one.
            other.validatedPath = fixed.path;
            other.message = std::move(message);
        }
    }
}
}
