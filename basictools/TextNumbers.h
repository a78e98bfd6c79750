#pragma once

#include <string>

// The readers of numbers written as text in the system's files, messages and folder names,
// in one place so that every reader accepts and refuses the same texts.
namespace Velmora
{
// A decimal int read the way the system's files expect std::stoi to read it: leading blanks,
// an optional sign, digits, anything after them ignored. The errors carry the texts the system
// reports: std::invalid_argument "invalid stoi argument" when no digit starts the text,
// std::out_of_range "stoi argument out of range" beyond the int range.
int StringToInt(const std::string& text);

// std::stof and std::stod with the texts the logs show whatever the standard library's own are:
// "invalid stof argument", "stof argument out of range" (and "stod" for the double).
float StringToFloat(const std::string& text);
double StringToDouble(const std::string& text);

// The text a decimal int in range with nothing after it (a name's number part; leading blanks
// are skipped as strtol skips them): false, and value untouched, otherwise.
bool ReadWholeInt(const std::string& text, int& value);
}
