/*
 * Runs the splitter over literal tables and over a generated set of texts and compares the
 * returned vector of pieces. The tables pin single results for one separator character and for a
 * set of separators. The generated texts go to the splitter and to std::getline alike, so two of
 * the options are measured against an independent reader instead of hand-written answers.
 */
#include "basictools/StringSplit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Velmora;
using Pieces = std::vector<std::string>;

TEST(StringSplit, EachOptionDecidesWhatBecomesOfEmptyAndPaddedPieces)
{
    namespace S = StringSplit;
    struct Case
    {
        std::string_view text;
        unsigned options;
        Pieces pieces;
    };
    const Case cases[] = {
        {"", S::kKeepEmpty, {""}},
        {"", S::kSkipEmpty, {}},
        {"", S::kDropLastEmpty, {}},
        {"abc", S::kKeepEmpty, {"abc"}},
        {";", S::kKeepEmpty, {"", ""}},
        {";", S::kSkipEmpty, {}},
        {";", S::kDropLastEmpty, {""}},
        {"a;;b;", S::kKeepEmpty, {"a", "", "b", ""}},
        {"a;;b;", S::kSkipEmpty, {"a", "b"}},
        {"a;;b;", S::kDropLastEmpty, {"a", "", "b"}},
        {";a;;", S::kDropLastEmpty, {"", "a", ""}},
        // Blanks are text unless trimmed; trimming leaves the blanks inside a piece.
        {" a ; ;b c\t", S::kKeepEmpty, {" a ", " ", "b c\t"}},
        {" a ; ;b c\t", S::kSkipEmpty, {" a ", " ", "b c\t"}},
        {" a ; ;b c\t", S::kTrim, {"a", "", "b c"}},
        {" a ; ;b c\t", S::kTrim | S::kSkipEmpty, {"a", "b c"}},
        {"a; ", S::kTrim | S::kDropLastEmpty, {"a"}},
        // Only spaces and tabs are trimmed.
        {"\ra\n; x", S::kTrim, {"\ra\n", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S::Split(c.text, ';', c.options), c.pieces) << '"' << c.text << "\" options " << c.options;

    // A NUL is a character like any other, separator or not.
    EXPECT_EQ(S::Split(std::string_view("a\0b", 3), '\0'), (Pieces{"a", "b"}));
    // The length 3 has to be given, because a view or string built from the bare literal would
    // stop at the NUL and hold only "a".
    EXPECT_EQ(S::Split(std::string_view("a\0b", 3), ';'), (Pieces{std::string("a\0b", 3)}));
}

TEST(StringSplit, AnyOfSeveralSeparatorsEndsAPiece)
{
    namespace S = StringSplit;
    EXPECT_EQ(S::SplitAtAny("  one\t two  ", " \t", S::kSkipEmpty), (Pieces{"one", "two"}));
    // Inside a run each separator ends its own piece: the first slash after c ends "c", the second
    // ends an empty piece, and the empty rest is the last piece.
    EXPECT_EQ(S::SplitAtAny("a/b\\c//", "/\\"), (Pieces{"a", "b", "c", "", ""}));
    // An empty set matches no character, so the text stays whole.
    EXPECT_EQ(S::SplitAtAny("a/b", ""), (Pieces{"a/b"}));
    EXPECT_EQ(S::SplitAtAny("", " \t", S::kSkipEmpty), Pieces{});
}

// kDropLastEmpty promises what std::getline reads: checked on every text of up to six
// characters from "a", ";" and " ".
TEST(StringSplit, DropLastEmptyReadsAsGetline)
{
    std::vector<std::string> texts{""};
    for (std::size_t length = 0, from = 0; length < 6; ++length)
    {
        const std::size_t to = texts.size();
        // Only the texts of the previous length are extended. The bound is read before the loop,
        // since push_back keeps growing the vector.
        for (std::size_t i = from; i < to; ++i)
            for (const char c : {'a', ';', ' '})
                texts.push_back(texts[i] + c);
        from = to;
    }
    ASSERT_EQ(texts.size(), 1u + 3u + 9u + 27u + 81u + 243u + 729u);
    for (const std::string& text : texts)
    {
        Pieces read;
        std::istringstream stream(text);
        // getline gives nothing for an empty text and no last piece after a closing separator:
        // "a;" reads as "a" alone, while ";;" reads as two empty pieces.
        for (std::string piece; std::getline(stream, piece, ';');)
            read.push_back(piece);
        ASSERT_EQ(StringSplit::Split(text, ';', StringSplit::kDropLastEmpty), read) << '"' << text << '"';
        // A piece of one blank is not empty and stays, as nothing is trimmed here.
        Pieces nonEmpty;
        for (const std::string& piece : read)
            if (!piece.empty())
                nonEmpty.push_back(piece);
        ASSERT_EQ(StringSplit::Split(text, ';', StringSplit::kSkipEmpty), nonEmpty) << '"' << text << '"';
    }
}
