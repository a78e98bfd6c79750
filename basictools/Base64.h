#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Standard Base64 (the "+" and "/" alphabet, "=" padding), as the system stores byte blocks in
// its XML files.
namespace base64
{
// Four characters for every three bytes, the last group padded with "=".
std::string Encode(const void* bytes, std::size_t length);

// Decodes text into bytes (replacing them). False at the first thing that is not well-formed
// Base64: a character outside the alphabet, "=" in the first two places of a group of four, a
// character after the padding, or a group cut short. bytes then holds every whole byte decoded
// before that point, so a damaged value loses only its tail.
bool Decode(std::string_view text, std::vector<unsigned char>& bytes);
}
