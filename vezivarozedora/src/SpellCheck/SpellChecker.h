#pragma once

#include <istream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Hunspell;

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// The English spell checker of preset texts: Hunspell over the dictionary's affix file and
// word list, with the maker's own terms added from a second word list. One thread at a time.
// Suggestions cost tens of milliseconds a word and the presets of a pack repeat their unknown
// words, so they are kept per word.
class SpellChecker
{
public:
    static constexpr const char* kAffixResource = "dictionary/en_US.aff";
    static constexpr const char* kWordListResource = "dictionary/en_US.dic";
    static constexpr const char* kExtraWordListResource = "dictionary/en_US_velmora.dic";

    // Null when the affix file or the word list is missing. A missing or unreadable extra
    // list leaves the checker with the main list alone.
    static std::unique_ptr<SpellChecker> Create(const std::string& affixPath, const std::string& wordListPath,
                                                const std::string& extraWordListPath);
    // The same with the three files looked up along the resource search list.
    static std::unique_ptr<SpellChecker> CreateFromResources();

    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Text that is not valid UTF-8 (the dictionaries' encoding) is never spelt correctly
    // and gets no suggestions.
    bool Spell(const std::string& word);
    std::vector<std::string> Suggest(const std::string& word);

private:
    explicit SpellChecker(std::unique_ptr<Hunspell> hunspell);

    static constexpr std::size_t kMaxKeptSuggestions = 4096;

    std::unique_ptr<Hunspell> mHunspell;
    std::unordered_map<std::string, std::vector<std::string>> mSuggestions;
};

// Checks every word of the text, token by token (tokens are separated by white space).
// Each misspelt word is appended to the message ("  " before the first, ", " before the
// others), followed by " -> (" + the checker's suggestions joined by ", " + ")" when it has
// any. True when a word was misspelt.
bool SpellCheckText(std::istream& text, SpellChecker& checker, std::string& message);

// The words of one token: one trailing punctuation mark (one of "?,;:!+&-;.") dropped, then
// one enclosing pair of "()", "[]", double quotes or apostrophes, then the token split at
// its first "/" unless that slash starts or ends it. The list is emptied first; the word may
// be empty.
void SplitSpellWords(const std::string& token, std::vector<std::string>& words);
}
