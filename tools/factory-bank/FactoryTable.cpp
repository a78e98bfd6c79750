/*
 * Turns the factory table's text into checked FactoryEntry records, stopping at the first fault
 * with an exception. ReadFactoryTable walks the file line by line: a "preset" line closes the
 * entry before it and opens a new one, and other keys fill the entry opened last. Faults within
 * one line are raised as it is read, while rules that need the whole block (mode, type, tags,
 * macros sharing a parameter) wait until the entry closes. An entry that closed without a fault
 * can serve as the source of a later "like".
 */
#include "FactoryTable.h"

#include "vezivarozedora/src/PresetBrowser/NameValidation.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace Types = Velmora::VeziVarozedOra::PresetBrowser::PresetTypes;
namespace Browser = Velmora::VeziVarozedOra::PresetBrowser;

namespace
{
// Gives "" for text that is all blanks. Taking '\r' as a blank lets a table with CRLF line ends
// read the same as one with LF.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Blank items are dropped, so "a, ,b" gives two items and an item's index is not its column. Where
// a blank column must keep its place, as in "tags", the caller splits the text itself.
std::vector<std::string> SplitList(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::string item;
    std::istringstream stream(text);
    while (std::getline(stream, item, separator))
    {
        item = Trim(item);
        if (!item.empty())
            items.push_back(item);
    }
    return items;
}

// Callers go on as if the fault were excluded, for instance CheckEntry reads type->second right
// after its test for end(), so this must throw on every path.
[[noreturn]] void Fail(int line, const std::string& message)
{
    throw std::runtime_error("line " + std::to_string(line) + ": " + message);
}

void CheckWords(int line, const std::vector<std::string>& words, const char* group)
{
    // The group name is the key into the vocabulary as well as the word in the message, so it has
    // to be spelled as the vocabulary spells it.
    const auto& table = Types::InstrumentCharacteristicTypes();
    const auto& allowed = table.at(group);
    for (const std::string& word : words)
        if (std::find(allowed.begin(), allowed.end(), word) == allowed.end())
            Fail(line, "\"" + word + "\" is none of the " + group);
}

void CheckEntry(const FactoryEntry& entry)
{
    // This is the line of "preset NAME", not of the faulty key: the block is checked as a whole,
    // when its single lines are no longer known.
    const int line = entry.mLine;
    if (entry.mMode != "S5" && entry.mMode != "VS" && entry.mMode != "S5+VS")
        Fail(line, entry.mName + ": mode is S5, VS or S5+VS");
    const auto& types = Types::InstrumentTypes();
    const auto type = types.find(entry.mType);
    if (type == types.end())
        Fail(line, entry.mName + ": \"" + entry.mType + "\" is no instrument type");
    // A type that lists no sub-types accepts whatever the entry holds, also none. With a list, the
    // sub-type must be one of its items.
    if (!type->second.empty() &&
        std::find(type->second.begin(), type->second.end(), entry.mSubtype) == type->second.end())
        Fail(line, entry.mName + ": \"" + entry.mSubtype + "\" is no sub-type of " + entry.mType);
    // Styles and genres have no such count: empty lists pass CheckWords.
    if (entry.mCharacteristics.empty() || entry.mCharacteristics.size() > 3)
        Fail(line, entry.mName + ": one to three characteristics");
    CheckWords(line, entry.mCharacteristics, "Characteristics");
    CheckWords(line, entry.mStyles, "Styles");
    CheckWords(line, entry.mGenres, "Genres");
    if (entry.mDesigner.empty() || entry.mComment.empty())
        Fail(line, entry.mName + ": a designer and a comment");
}
}

std::string ResourcesFolderOf(const std::string& tablePath)
{
    // Made absolute first because a bare "table.txt" has no parent to climb to.
    // "/r/bank/table.txt" gives "/r", and so does "table.txt" when run from "/r/bank".
    return std::filesystem::absolute(tablePath).parent_path().parent_path().string();
}

float SynthModeValue(const std::string& mode)
{
    // Any word other than the first two gives 1, which relies on CheckEntry having let through
    // only the three modes.
    return mode == "S5" ? 0.0f : mode == "VS" ? 0.5f : 1.0f;
}

namespace
{
// "PARAM A-B, PARAM A-B": up to four targets, each range two values from 0 to 1.
FactoryMacro ReadMacro(int line, const std::string& value, const MacroVocabulary& vocabulary,
                       const FactoryEntry& entry)
{
    FactoryMacro macro;
    macro.mLine = line;
    // The value comes trimmed, so its first blank ends the macro's name. Without a blank the whole
    // value is the name, the target list stays empty and the count check below refuses it.
    const auto space = value.find_first_of(" \t");
    macro.mName = value.substr(0, space);
    if (vocabulary.MacroIndex(macro.mName) < 0)
    {
        std::string names;
        for (const FactoryMacro& d : vocabulary.Defaults())
            names += (names.empty() ? "" : ", ") + d.mName;
        Fail(line, "\"" + macro.mName + "\" is none of the macros (" + names + ")");
    }
    // The macro being read joins the entry only after this function returns, so a match here is an
    // earlier line of the same preset.
    for (const FactoryMacro& other : entry.mMacros)
        if (other.mName == macro.mName)
            Fail(line, macro.mName + " has its targets already");
    const std::vector<std::string> targets =
        SplitList(space == std::string::npos ? std::string() : value.substr(space), ',');
    if (targets.empty() || targets.size() > MacroVocabulary::kMappingsPerMacro)
        Fail(line, macro.mName + ": one to four targets, \"PARAMETER FROM-TO\" each");
    for (const std::string& text : targets)
    {
        std::istringstream stream(text);
        MacroTarget target;
        std::string range, rest;
        stream >> target.mParam >> range >> rest;
        // The first '-' splits the range: "0.2-0.8" has it at 3, and both numbers must use up
        // their 3 characters. A leading minus leaves nothing before the dash, and "1e-3-0.5"
        // leaves "1e", of which only the "1" is read; both are refused. A third word in the target
        // is refused too.
        const auto dash = range.find('-');
        std::size_t usedFrom = 0, usedTo = 0;
        bool number = dash != std::string::npos && rest.empty();
        try
        {
            if (number)
            {
                target.mFrom = std::stof(range.substr(0, dash), &usedFrom);
                target.mTo = std::stof(range.substr(dash + 1), &usedTo);
            }
        }
        catch (const std::exception&)
        {
            number = false;
        }
        if (!number || usedFrom != dash || usedTo != range.size() - dash - 1)
            Fail(line, "\"" + text + "\" is not PARAMETER FROM-TO");
        // Written as a negated "inside" test so that "nan", which std::stof accepts, fails it as
        // well. FROM may be greater than TO, for a macro that turns a parameter down.
        if (!(target.mFrom >= 0.0f && target.mFrom <= 1.0f && target.mTo >= 0.0f && target.mTo <= 1.0f))
            Fail(line, "\"" + text + "\": a range runs between values from 0 to 1");
        const std::string refusal = vocabulary.RefuseTarget(target.mParam);
        if (!refusal.empty())
            Fail(line, macro.mName + ": " + refusal);
        for (const MacroTarget& earlier : macro.mTargets)
            if (earlier.mParam == target.mParam)
                Fail(line, target.mParam + " is named twice");
        macro.mTargets.push_back(target);
    }
    return macro;
}

// No parameter answers to two macros: the macros a preset names and the defaults it keeps.
void CheckShared(const FactoryEntry& entry, const MacroVocabulary& vocabulary)
{
    std::map<std::string, std::string> owner;
    for (const FactoryMacro& d : vocabulary.Defaults())
    {
        // A preset's own macro replaces the default of that name whole. A parameter the default
        // drove and the own one leaves out is therefore free for another macro.
        const FactoryMacro* macro = &d;
        for (const FactoryMacro& own : entry.mMacros)
            if (own.mName == d.mName)
                macro = &own;
        for (const MacroTarget& target : macro->mTargets)
        {
            // emplace keeps the first owner, so on a clash at->second still names the macro that
            // took the parameter earlier.
            const auto [at, fresh] = owner.emplace(target.mParam, macro->mName);
            if (!fresh)
                Fail(macro->mLine != 0 ? macro->mLine : entry.mLine,
                     entry.mName + ": " + target.mParam + " answers to " + at->second + " and " + macro->mName);
        }
    }
}
}

std::vector<FactoryEntry> ReadFactoryTable(const std::string& path, const std::string& resourcesFolder)
{
    const MacroVocabulary* vocabulary = nullptr;
    const auto macros = [&]() -> const MacroVocabulary& {
        if (vocabulary == nullptr)
            vocabulary = &MacroVocabulary::ForResources(resourcesFolder.empty() ? ResourcesFolderOf(path) : resourcesFolder);
        return *vocabulary;
    };
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::vector<FactoryEntry> entries;
    std::set<std::string> names;
    std::string text;
    int line = 0;
    // Runs at each "preset" line and once after the last line; at the first preset there is
    // nothing to close.
    auto finish = [&] {
        if (entries.empty())
            return;
        CheckEntry(entries.back());
        if (!entries.back().mMacros.empty())
            CheckShared(entries.back(), macros());
    };
    while (std::getline(file, text))
    {
        ++line;
        // A '#' cuts the line wherever it stands, so no name or comment text can contain one.
        // Trimming comes afterwards to remove the blanks left before it.
        const auto hash = text.find('#');
        if (hash != std::string::npos)
            text.erase(hash);
        text = Trim(text);
        if (text.empty())
            continue;
        const auto space = text.find_first_of(" \t");
        const std::string key = text.substr(0, space);
        const std::string value = space == std::string::npos ? "" : Trim(text.substr(space));
        if (key == "preset")
        {
            // The previous entry is closed before the new name is looked at, so faults are
            // reported in the table's order.
            finish();
            // The name becomes a file name in the bank's folder, hence no '/' or "..". The limit
            // of 64 counts bytes, not characters.
            if (Browser::ValidateName(value) != 0 || value.find('/') != std::string::npos ||
                value.find("..") != std::string::npos || value.size() > 64)
                Fail(line, "\"" + value + "\" cannot be a preset name");
            if (!names.insert(value).second)
                Fail(line, "\"" + value + "\" is used twice");
            FactoryEntry entry;
            entry.mName = value;
            entry.mLine = line;
            entries.push_back(std::move(entry));
            continue;
        }
        if (entries.empty())
            Fail(line, "\"" + key + "\" before the first preset");
        FactoryEntry& entry = entries.back();
        if (key == "mode")
            entry.mMode = value;
        else if (key == "type")
        {
            const auto parts = SplitList(value, '/');
            entry.mType = parts.empty() ? "" : parts[0];
            entry.mSubtype = parts.size() > 1 ? parts[1] : "";
        }
        else if (key == "tags")
        {
            // characteristics | styles | genres
            std::vector<std::string> parts;
            // Split by hand to keep a blank middle part: "warm | | ambient" gives three parts and
            // an empty style list.
            std::istringstream stream(value);
            std::string part;
            while (std::getline(stream, part, '|'))
                parts.push_back(part);
            if (parts.size() != 3)
                Fail(line, "tags are characteristics | styles | genres");
            entry.mCharacteristics = SplitList(parts[0], ',');
            entry.mStyles = SplitList(parts[1], ',');
            entry.mGenres = SplitList(parts[2], ',');
        }
        else if (key == "designer")
            entry.mDesigner = value;
        else if (key == "comment")
            entry.mComment = value;
        else if (key == "macro")
            entry.mMacros.push_back(ReadMacro(line, value, macros(), entry));
        else if (key == "flags")
            entry.mFlags = SplitList(value, ',');
        else if (key == "like")
        {
            // The search leaves out the last entry, which is the one being filled, so a preset
            // cannot be like itself; end() - 1 also stands for "not found".
            const auto source = std::find_if(entries.begin(), entries.end() - 1,
                                             [&](const FactoryEntry& e) { return e.mName == value; });
            if (source == entries.end() - 1)
                Fail(line, "\"" + value + "\" is no earlier preset");
            // Overwrites values this block has set already, so "like" belongs before the "set"
            // lines meant to change it. Type, tags, texts and macros are not taken over.
            for (const auto& [name, v] : source->mValues)
                entry.mValues[name] = v;
            // A mode given above this line stays, and one given below still replaces the copied
            // one.
            if (entry.mMode.empty())
                entry.mMode = source->mMode;
        }
        else if (key == "set")
        {
            std::istringstream stream(value);
            std::string pair;
            while (stream >> pair)
            {
                const auto equals = pair.find('=');
                if (equals == std::string::npos || equals == 0)
                    Fail(line, "\"" + pair + "\" is not PARAMETER=VALUE");
                std::size_t used = 0;
                float v = 0.0f;
                try
                {
                    v = std::stof(pair.substr(equals + 1), &used);
                }
                catch (const std::exception&)
                {
                    used = 0;
                }
                // A matrix line holds its destinations' bit mask, every other value a knob position.
                const bool mask = pair.rfind("MATRIX_LINE_", 0) == 0;
                // 16777216 is 2^24, and a float holds every whole number below it exactly, so no
                // mask bit is lost. A mask of 5 sets bits 0 and 2; 5.5 is refused.
                const bool inRange = mask ? v >= 0.0f && v < 16777216.0f && v == std::floor(v) : v >= 0.0f && v <= 1.0f;
                if (used != pair.size() - equals - 1 || !inRange)
                    Fail(line, "\"" + pair + "\": values are numbers from 0 to 1, matrix lines bit masks");
                // The last value given for a name wins. The name itself is not compared with the
                // instrument's parameters here.
                entry.mValues[pair.substr(0, equals)] = v;
            }
        }
        else
            Fail(line, "unknown key \"" + key + "\"");
    }
    // No "preset" line follows the last block, so it is closed here.
    finish();
    return entries;
}
