#pragma once

#include <string>
#include <string_view>
#include <vector>

// The one splitter of delimited texts (lists in attributes, names with parts, settings), so that
// every reader cuts a text the same way and says in its options what it does with empty pieces.
namespace Velmora::StringSplit
{
enum Options : unsigned
{
    // Every piece, empty ones too: "a;;b;" gives "a", "", "b", ""; "" gives one empty piece.
    kKeepEmpty = 0,
    // Only the non-empty pieces: "a;;b;" gives "a", "b"; "" gives none.
    kSkipEmpty = 1u << 0,
    // Spaces and tabs around each piece go (before kSkipEmpty looks at it); other blanks stay.
    kTrim = 1u << 1,
    // As std::getline reads a stream: an empty last piece is none ("a;" gives "a", "" none).
    kDropLastEmpty = 1u << 2,
};

// The pieces between the separators, in order.
std::vector<std::string> Split(std::string_view text, char separator, unsigned options = kKeepEmpty);

// The same with any of the separators ending a piece.
std::vector<std::string> SplitAtAny(std::string_view text, std::string_view separators,
                                    unsigned options = kKeepEmpty);
}
