#pragma once

#include <string>

namespace Velmora
{
// A decimal int read the way the system's files expect std::stoi to read it: leading blanks,
// an optional sign, digits, anything after them ignored. The errors carry the texts the system
// reports: std::invalid_argument "invalid stoi argument" when no digit starts the text,
// std::out_of_range "stoi argument out of range" beyond the int range.
int StringToInt(const std::string& text);
}
