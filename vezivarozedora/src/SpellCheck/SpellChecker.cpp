#include "vezivarozedora/src/SpellCheck/SpellChecker.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"

#include <hunspell/hunspell.hxx>
#include <utf8.h>

#include <array>
#include <filesystem>
#include <string_view>
#include <utility>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace
{
constexpr std::string_view kTrailingMarks = "?,;:!+&-;.";
constexpr std::array<std::pair<char, char>, 4> kEnclosingPairs = {{{'(', ')'}, {'[', ']'}, {'"', '"'}, {'\'', '\''}}};

bool IsFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::string FindResource(const char* name)
{
    std::string folder;
    if (!CSingleton<Resources>::GetInstance()->FindFile(name, folder))
        return {};
    return folder + name;
}

bool IsValidUtf8(const std::string& text)
{
    return utf8::is_valid(text.begin(), text.end());
}
}

SpellChecker::SpellChecker(std::unique_ptr<Hunspell> hunspell)
    : mHunspell(std::move(hunspell))
{
}

SpellChecker::~SpellChecker() = default;

std::unique_ptr<SpellChecker> SpellChecker::Create(const std::string& affixPath, const std::string& wordListPath,
                                                   const std::string& extraWordListPath)
{
    if (!IsFile(affixPath) || !IsFile(wordListPath))
        return nullptr;
    auto hunspell = std::make_unique<Hunspell>(affixPath.c_str(), wordListPath.c_str());
    if (IsFile(extraWordListPath) && hunspell->add_dic(extraWordListPath.c_str()) != 0)
        CLog::GetInstance()->Log("common", CLog::kWarning, "Spell check: could not add the word list ", extraWordListPath);
    return std::unique_ptr<SpellChecker>(new SpellChecker(std::move(hunspell)));
}

std::unique_ptr<SpellChecker> SpellChecker::CreateFromResources()
{
    return Create(FindResource(kAffixResource), FindResource(kWordListResource), FindResource(kExtraWordListResource));
}

bool SpellChecker::Spell(const std::string& word)
{
    return IsValidUtf8(word) && mHunspell->spell(word);
}

std::vector<std::string> SpellChecker::Suggest(const std::string& word)
{
    if (!IsValidUtf8(word))
        return {};
    if (const auto kept = mSuggestions.find(word); kept != mSuggestions.end())
        return kept->second;
    std::vector<std::string> suggestions = mHunspell->suggest(word);
    if (mSuggestions.size() >= kMaxKeptSuggestions)
        mSuggestions.clear();
    mSuggestions.emplace(word, suggestions);
    return suggestions;
}

void SplitSpellWords(const std::string& token, std::vector<std::string>& words)
{
    words.clear();
    std::string text = token;
    if (!text.empty() && kTrailingMarks.find(text.back()) != std::string_view::npos)
        text.pop_back();
    if (text.size() > 1)
    {
        for (const auto& [open, close] : kEnclosingPairs)
        {
            if (text.front() == open && text.back() == close)
            {
                text = text.substr(1, text.size() - 2);
                break;
            }
        }
    }
    if (text.size() > 1)
    {
        const std::size_t slash = text.find('/');
        if (slash != std::string::npos && slash != 0 && slash != text.size() - 1)
        {
            words.push_back(text.substr(0, slash));
            words.push_back(text.substr(slash + 1));
            return;
        }
    }
    words.push_back(std::move(text));
}

bool SpellCheckText(std::istream& text, SpellChecker& checker, std::string& message)
{
    bool misspelt = false;
    std::string token;
    std::vector<std::string> words;
    while (text >> token)
    {
        SplitSpellWords(token, words);
        for (const std::string& word : words)
        {
            if (checker.Spell(word))
                continue;
            message += misspelt ? ", " : "  ";
            message += word;
            misspelt = true;
            const std::vector<std::string> suggestions = checker.Suggest(word);
            if (suggestions.empty())
                continue;
            message += " -> (";
            for (std::size_t i = 0; i < suggestions.size(); ++i)
            {
                if (i != 0)
                    message += ", ";
                message += suggestions[i];
            }
            message += ")";
        }
    }
    return misspelt;
}
}
