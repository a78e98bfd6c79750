/*
 * Runs one preset through a series of mostly independent rules, so a single preset can collect
 * several results. The file text is built once and reused in the messages, the comment rules write
 * to the warnings and the other rules to the errors. Word rules split the pack and the name at
 * spaces and test the first characters of each piece. The changed flag is only ever set here,
 * never cleared, so the caller has to initialise it and may let it accumulate over many presets.
 */
#include "vezivarozedora/src/sounddesign/CheckPresetGuideline.h"

#include "basictools/StringSplit.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"

#include <algorithm>
#include <array>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace
{
namespace Kinds = ResultKinds;
namespace Table = Preset::InstrumentTable;

constexpr std::array<std::string_view, 31> kSmallWords = {
    "and", "to", "in", "of", "is", "as", "at", "a", "an", "it", "or", "on", "the", "&", "n", "for",
    "into", "w", "with", "m7", "m9", "bpm", "la", "du", "le", "un", "les", "des", "ne", "de", "it)",
};

constexpr uint32_t kLibraryPackInstrument = 26; // its single presets take a sound library as pack
constexpr uint32_t kChromaluxInstrument = 22;
constexpr std::size_t kMaxPackLength = 21;
constexpr std::size_t kMinCommentLength = 20;
constexpr std::string_view kTemplateType = "Template";
constexpr std::string_view kDefaultName = "Default";
constexpr std::string_view kMoogExemptName = "Moody Mooguy";

// The character tests compare plain ASCII ranges and ignore the locale. A byte of a UTF-8 accented
// letter is therefore neither upper nor lower case, and a word starting with one passes the
// capital rules for packs and names.
bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

bool ListHas(const std::vector<std::string>& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Only a word starting with a-z can fail: "deep" does, while "of", "808" and "(Live)" pass. An
// empty word passes too, and testing for it first keeps word[0] valid.
bool PackWordFails(std::string_view word)
{
    return !word.empty() && !PresetGuideline::IsSmallWord(word) && !PresetGuideline::IsFreeFirstCharacter(word[0]) &&
           IsLower(word[0]);
}

// Name words may also start "wX" (with), "d'", "'9" (a year) or "(X" / "(9".
bool IsAllowedNameStart(std::string_view word)
{
    // Shorter words have no second character to read.
    if (word.size() < 2)
        return false;
    const char first = word[0];
    const char second = word[1];
    return (first == 'w' && IsUpper(second)) || (first == 'd' && second == '\'') || (first == '\'' && IsDigit(second)) ||
           (first == '(' && (IsUpper(second) || IsDigit(second)));
}

// Names are judged more leniently than packs: "wChorus" and "d'Or" pass here but fail as pack
// words, while "warm" fails in both.
bool NameWordFails(std::string_view word)
{
    return PackWordFails(word) && !IsAllowedNameStart(word);
}

void TrimInPlace(std::string& text)
{
    constexpr std::string_view kSpaces = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(kSpaces);
    if (first == std::string::npos)
    {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(kSpaces);
    text = text.substr(first, last - first + 1);
}

std::string ToLowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
    {
        if (IsUpper(c))
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Trimming comes first because the length, the last character and the first character are all
// judged on the trimmed text. Lengths are in bytes: 0 or 1 counts as no comment, 2 to 19 as too
// short. "Nice pad" gets two warnings, one for its 8 bytes and one for the missing full stop.
void CheckComment(PresetValidator& warnings, PresetData& preset, const std::string& fileText, int32_t index)
{
    std::string& comment = preset.mId.mComment;
    TrimInPlace(comment);
    if (comment.size() < 2)
    {
        // Returning here avoids piling further warnings on a missing comment, and keeps back() and
        // comment[0] below off an empty string.
        warnings.AddResult(Kinds::kNoComment, fileText, preset, index);
        return;
    }
    if (comment.size() < kMinCommentLength)
        warnings.AddResult(Kinds::kCommentTooShort, fileText, preset, index);
    const char last = comment.back();
    if (last != '.' && last != '?' && last != '!')
        warnings.AddResult(Kinds::kCommentFullStop, fileText, preset, index);
    // For this instrument a comment starting with ".IN" is let off the capital rule, but not the
    // length and full stop rules.
    const bool libraryReference = preset.mId.mInstrumentId == kLibraryPackInstrument && comment.starts_with(".IN");
    if (!IsUpper(comment[0]) && !PresetGuideline::IsFreeFirstCharacter(comment[0]) && !libraryReference)
        warnings.AddResult(Kinds::kCommentCapital, fileText, preset, index);
}

// Picks the set the pack is looked up in. Instrument 26 in mode 0 and instrument 22 use the shared
// sets, which also absorb acceptedPacks. All others, including instrument 26 in another mode, must
// find the pack in acceptedPacks itself, and only their failure sets changed.
void CheckPack(PresetValidator& errors, const PresetData& preset, const std::vector<std::string>& acceptedPacks,
               int32_t index, bool& changed, AcceptedNames& accepted, const std::string& fileText)
{
    const PresetDataId& id = preset.mId;
    bool known = false;
    bool builtInSet = true;
    if (id.mInstrumentId == kLibraryPackInstrument && id.mMode == 0)
        known = accepted.AcceptLibraryPack(id.mPack, acceptedPacks);
    else if (id.mInstrumentId == kChromaluxInstrument)
        known = accepted.AcceptPackName(id.mPack, acceptedPacks);
    else
    {
        builtInSet = false;
        known = ListHas(acceptedPacks, id.mPack);
    }
    if (known)
        return;
    errors.AddResult(Kinds::kInvalidPack, id.mPack + " for file " + fileText, preset, index);
    if (!builtInSet)
        changed = true;
}
}

namespace PresetGuideline
{
bool IsSmallWord(std::string_view word)
{
    return std::find(kSmallWords.begin(), kSmallWords.end(), word) != kSmallWords.end();
}

bool IsFreeFirstCharacter(char c)
{
    return IsDigit(c) || c == '\'' || c == '"';
}
}

void CheckPresetGuideline(PresetValidator& errors, PresetValidator& warnings, PresetData& preset,
                          const TypeTable& types, const TypeTable& characteristics,
                          const std::vector<std::string>& acceptedPacks, int32_t index, bool& changed,
                          AcceptedNames& accepted)
{
    // A reference into the record, so the comment trimmed further down is changed in the caller's
    // preset.
    PresetDataId& id = preset.mId;
    // Superseded generations are converted, not released: nothing of the guideline applies.
    if (Preset::InstrumentVariations::GetSuccessors().count(id.mInstrumentId) != 0)
        return;

    const std::string fileText = PresetValidator::MakeFileText(id);
    if (!id.mIsFactory)
    {
        errors.AddResult(Kinds::kNotFactory, fileText, preset, index);
        changed = true;
    }
    if (id.mIsFavorite)
    {
        errors.AddResult(Kinds::kFavorite, fileText, preset, index);
        changed = true;
    }
    if (id.mInstrumentId == Table::kLibraryInstrumentId && id.mMode == 0)
        errors.AddResult(Kinds::kInvalidTonariumMode, fileText, preset, index);
    // Evaluation stops at the first variation that fails, so a preset gets at most one result from
    // this line.
    if (!preset.CheckVariation(0) || !preset.CheckVariation(1) || !preset.CheckVariation(2))
        errors.AddResult(Kinds::kInvalidVariation, fileText, preset, index);

    if (!types.empty())
    {
        const auto type = types.find(id.mType);
        if (type == types.end())
            errors.AddResult(Kinds::kInvalidType, "Invalid Type " + id.mType + " for file " + fileText, preset, index);
        else
        {
            // An unknown type never gets this far, as it has no sub-type list. Instrument 26 in
            // mode 0 may carry any sub-type; otherwise an empty one is valid only for "Template",
            // and a filled one must be listed under its type.
            const bool subtypeValid = (id.mInstrumentId == kLibraryPackInstrument && id.mMode == 0) ||
                                      (id.mSubtype.empty() && id.mType == kTemplateType) ||
                                      (!id.mSubtype.empty() && ListHas(type->second, id.mSubtype));
            if (!subtypeValid)
                errors.AddResult(Kinds::kInvalidSubtype,
                                 "Invalid SubType " + id.mSubtype + " [Type:" + id.mType + "] for file " + fileText, preset,
                                 index);
        }
    }

    if (!accepted.HasSoundDesigner(id.mSoundDesigner))
        errors.AddResult(Kinds::kInvalidSoundDesigner, "Invalid Sound Designer " + id.mSoundDesigner + " for file " + fileText,
                         preset, index);

    // These rules come on top of the table checks. A Default preset of a listed type other than
    // "Template" passes the type lookup above and is still reported here, unless the plug-in's own
    // instrument is an effect.
    if (id.mName == kDefaultName)
    {
        if (id.mType != kTemplateType && !Table::IsEffect(Table::kOwnInstrumentId))
            errors.AddResult(Kinds::kInvalidType, "Expected Type:Template for file " + fileText, preset, index);
        if (!id.mSubtype.empty())
            errors.AddResult(Kinds::kInvalidSubtype, "Expected empty Subtype for file " + fileText, preset, index);
        for (const auto& [category, values] : id.mCharacteristics)
        {
            if (!values.empty())
                errors.AddResult(Kinds::kInvalidStyles, "Expected empty characs for file " + fileText, preset, index);
        }
    }

    CheckPack(errors, preset, acceptedPacks, index, changed, accepted, fileText);

    for (const auto& [category, values] : id.mCharacteristics)
    {
        // Looked up once per category. In an unknown category each value is reported separately,
        // while a category without values yields nothing.
        const auto known = characteristics.find(category);
        for (const std::string& value : values)
        {
            if (known == characteristics.end() || !ListHas(known->second, value))
                errors.AddResult(Kinds::kInvalidStyles, category + "|" + value + " for file " + fileText, preset, index);
        }
    }

    CheckComment(warnings, preset, fileText, index);

    // However many words break the rule, the pack gets one result for it.
    const std::vector<std::string> packWords = StringSplit::Split(id.mPack, ' ');
    if (std::any_of(packWords.begin(), packWords.end(), PackWordFails))
        errors.AddResult(Kinds::kPackWordCapital, "Pack " + id.mPack + " for file " + fileText, preset, index);
    if (Contains(id.mPack, "_"))
        errors.AddResult(Kinds::kPackUnderscore, id.mPack, preset, index);
    // The search ignores case and word boundaries, so "MOOG Bass" and "Smoogle" are both reported.
    // The exemption needs the exact name, case included.
    if (id.mName != kMoogExemptName && Contains(ToLowerAscii(id.mName), "moog"))
        errors.AddResult(Kinds::kMoogWord, id.mName, preset, index);
    // The size is in bytes: 21 pass and 22 are reported, and a UTF-8 accented letter counts for
    // more than one.
    if (id.mPack.size() > kMaxPackLength)
        errors.AddResult(Kinds::kPackNameTooLong, std::to_string(kMaxPackLength + 1) + "characters max", preset, index);
    if (Contains(id.mName, "( "))
        errors.AddResult(Kinds::kNameOpeningParenthesis, fileText, preset, index);
    if (Contains(id.mName, " )"))
        errors.AddResult(Kinds::kNameClosingParenthesis, fileText, preset, index);
    if (Contains(id.mName, "_"))
        errors.AddResult(Kinds::kNameUnderscore, fileText, preset, index);
    const std::vector<std::string> nameWords = StringSplit::Split(id.mName, ' ');
    if (std::any_of(nameWords.begin(), nameWords.end(), NameWordFails))
        errors.AddResult(Kinds::kNameWordCapital, fileText, preset, index);
}
}
