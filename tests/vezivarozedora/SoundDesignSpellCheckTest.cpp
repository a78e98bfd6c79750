/*
 * Tests the comment spell check at three levels: splitting a token into words, running a whole
 * text through a checker to get a message, and validating a preset so that the message becomes a
 * warning. Exact suggestions are compared only against a small dictionary written to a temporary
 * directory. The tests with real English text assert only whether something was found, since their
 * result depends on the installed hunspell files. The last test covers which dictionary files are
 * required, and the entry count of the project's own word list.
 */
#include "vezivarozedora/src/sounddesign/PresetFileValidator.h"
#include "vezivarozedora/src/SpellCheck/SpellChecker.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundDesignManager;

const std::string kSystemDictionary = "/usr/share/hunspell/en_US";
const std::string kOwnWords = std::string(SOLVANE_FIXTURES_DIR) + "/../../resources/dictionary/en_US_velmora.dic";

// Yields null when the system dictionary cannot be loaded, so callers assert on the result before
// dereferencing it.
std::unique_ptr<SpellChecker> EnglishChecker()
{
    return SpellChecker::Create(kSystemDictionary + ".aff", kSystemDictionary + ".dic", kOwnWords);
}

// A dictionary of four words whose suggestions do not depend on the English one.
class TinyDictionary
{
public:
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before a checker reads them. The first line of a .dic file is its entry count and
    // has to follow the words listed.
    TinyDictionary()
    {
        std::ofstream(mDir / "tiny.aff") << "SET UTF-8\nTRY adeimnoprstw\n";
        std::ofstream(mDir / "tiny.dic") << "4\nwarm\npad\nsoft\nmist\n";
        std::ofstream(mDir / "extra.dic") << "1\nSolvane\n";
    }
    std::string Path(const std::string& name) const { return (mDir / name).string(); }

private:
    SolvaneTest::TempDir mDir;
};

std::string Checked(SpellChecker& checker, const std::string& text, bool* misspelt = nullptr)
{
    std::istringstream in(text);
    std::string message;
    const bool found = SpellCheckText(in, checker, message);
    if (misspelt != nullptr)
        *misspelt = found;
    return message;
}
}

TEST(SoundDesignSpellCheck, SplitsTokensIntoWords)
{
    struct Case
    {
        const char* token;
        std::vector<std::string> words;
    };
    // One closing mark goes first, then one matching pair around the rest: "(word)." becomes
    // "(word)" and then "word", while "((x))" keeps its inner pair and "(x" stays whole. A slash
    // splits once, at the first one, and only with text on both sides. A token with nothing left
    // gives one empty word, not an empty list.
    const std::vector<Case> cases = {
        {".", {""}},
        {"?", {""}},
        {"", {""}},
        {"a", {"a"}},
        {"Hello!", {"Hello"}},
        {"x..", {"x."}},
        {"9-", {"9"}},
        {"\"word\",", {"word"}},
        {"(word).", {"word"}},
        {"((x))", {"(x)"}},
        {"[x]", {"x"}},
        {"'quoted'", {"quoted"}},
        {"(x", {"(x"}},
        {"don't", {"don't"}},
        {"well-known", {"well-known"}},
        {"a/b/c", {"a", "b/c"}},
        {"pad/lead.", {"pad", "lead"}},
        {"/ab", {"/ab"}},
        {"ab/", {"ab/"}},
        {"ab/.", {"ab/"}},
        {"/", {"/"}},
        {"(a/b)", {"a", "b"}},
        {"\"", {"\""}},
    };
    // Starts non-empty and is reused for every case, so the test fails if the splitter appends
    // instead of replacing.
    std::vector<std::string> words{"left over"};
    for (const Case& c : cases)
    {
        SplitSpellWords(c.token, words);
        EXPECT_EQ(words, c.words) << c.token;
    }
}

TEST(SoundDesignSpellCheck, MessageLayout)
{
    TinyDictionary dictionary;
    auto checker = SpellChecker::Create(dictionary.Path("tiny.aff"), dictionary.Path("tiny.dic"), dictionary.Path("extra.dic"));
    ASSERT_NE(checker, nullptr);
    // The expected messages below rely on exactly one suggestion for "pda" and none for "qqqq".
    ASSERT_EQ(checker->Suggest("pda"), std::vector<std::string>{"pad"});
    ASSERT_TRUE(checker->Suggest("qqqq").empty());

    bool misspelt = false;
    EXPECT_EQ(Checked(*checker, "Warm soft pad.", &misspelt), "");
    EXPECT_FALSE(misspelt);
    EXPECT_EQ(Checked(*checker, "Warm  pda,\tqqqq.\n", &misspelt), "  pda -> (pad), qqqq");
    EXPECT_TRUE(misspelt);
    EXPECT_EQ(Checked(*checker, "qqqq pda"), "  qqqq, pda -> (pad)");
    EXPECT_EQ(Checked(*checker, "Solvane"), "") << "the extra list is added";

    // The validation prefixes the preset's name.
    const TypeTable none;
    AcceptedNames names;
    PresetFileValidator validator(none, none, checker.get(), {}, names);
    PresetData preset;
    preset.mId.mName = "Warm Pad";
    preset.mId.mInstrumentId = 6;
    preset.mId.mComment = "Warm pda qqqq.";
    PresetValidator warnings("/presets");
    EXPECT_TRUE(validator.CheckSpelling(preset, 4, warnings));
    ASSERT_EQ(warnings.GetResults().at(34).size(), 1u);
    // Two of the three spaces after the colon belong to the spell check message itself.
    EXPECT_EQ(warnings.GetResults().at(34)[0].message, "Warm Pad:   pda -> (pad), qqqq");
    EXPECT_EQ(warnings.GetResults().at(34)[0].index, 4);

    // The comment still holds both misspellings here, so the false result comes from the
    // instrument id alone.
    for (const uint32_t never : {16u, 18u})
    {
        preset.mId.mInstrumentId = never;
        EXPECT_FALSE(validator.CheckSpelling(preset, 4, warnings)) << never;
    }
    preset.mId.mInstrumentId = 6;
    preset.mId.mComment = "Soft warm mist.";
    EXPECT_FALSE(validator.CheckSpelling(preset, 4, warnings));
    EXPECT_EQ(warnings.Count(), 1u);
}

TEST(SoundDesignSpellCheck, EnglishTokens)
{
    auto checker = EnglishChecker();
    ASSERT_NE(checker, nullptr);
    struct Case
    {
        const char* text;
        bool misspelt;
    };
    // "HELLO" and "Hello" pass but "hELLO" does not. The space after \xfe ends the escape; without
    // it the "b" of "broken" would be read as another hex digit.
    const std::vector<Case> cases = {
        {"A warm pad with slow movement.", false},
        {"Don't stop: it's the 80s sound of 1984!", false},
        {"A well-known (classic) \"lead\" sound.", false},
        {"HELLO world, Hello World.", false},
        {"Detuned wavetable sweeps with LFO and ADSR on Solvane's lo-fi reverbs.", false},
        {"pad/lead and/or bass.", false},
        {"A warm pda.", true},
        {"hELLO there.", true},
        {"Teh sound.", true},
        {"rock'n'rolll", true},
        {"\xff\xfe broken bytes", true},
        {".", false},
    };
    for (const Case& c : cases)
    {
        bool misspelt = false;
        const std::string message = Checked(*checker, c.text, &misspelt);
        EXPECT_EQ(misspelt, c.misspelt) << c.text << " -> " << message;
        EXPECT_EQ(message.empty(), !c.misspelt) << c.text;
    }
}

TEST(SoundDesignSpellCheck, DictionaryFiles)
{
    TinyDictionary dictionary;
    EXPECT_EQ(SpellChecker::Create(dictionary.Path("missing.aff"), dictionary.Path("tiny.dic"), ""), nullptr);
    EXPECT_EQ(SpellChecker::Create(dictionary.Path("tiny.aff"), dictionary.Path("missing.dic"), ""), nullptr);
    EXPECT_EQ(SpellChecker::Create("", "", ""), nullptr);

    // Unlike the two main files, the extra list may be missing: the checker is still created, just
    // without those words.
    auto alone = SpellChecker::Create(dictionary.Path("tiny.aff"), dictionary.Path("tiny.dic"), dictionary.Path("missing.dic"));
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(alone->Spell("warm"));
    EXPECT_FALSE(alone->Spell("Solvane")) << "without the extra list";

    // Our word list: the count on its first line matches its entries.
    std::ifstream own(kOwnWords);
    ASSERT_TRUE(own.is_open());
    std::size_t count = 0;
    own >> count;
    std::string line;
    // Consumes the rest of the count line, so stray characters there are not counted as an entry.
    std::getline(own, line);
    std::size_t entries = 0;
    while (std::getline(own, line))
        entries += line.empty() ? 0 : 1;
    EXPECT_EQ(entries, count);
}
