/*
 * Turns text from the command line or a file into range-checked numbers, word lists, separated
 * parts and numbered lines, keeping no state between calls. Failure is reported by returning
 * false, and ReadLines adds a message that can be shown as it stands.
 */
#include "ToolText.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

bool ToolText::ParseNumber(const std::string& text, double lo, double hi, double& out)
{
    char* end = nullptr;
    // strtod skips leading white space but not trailing, so " 5" passes and "5 " is refused. The
    // range test below is negated because comparisons with NaN are false, which makes "nan" fail
    // too.
    const double v = std::strtod(text.c_str(), &end);
    // Compared with the end of the string, so a NUL inside a line read from a file is refused too.
    if (text.empty() || end != text.c_str() + text.size() || !(v >= lo && v <= hi))
        return false;
    out = v;
    return true;
}

std::vector<std::string> ToolText::Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::vector<std::string> ToolText::Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

bool ToolText::ReadLines(const std::string& path, const LineTaker& take, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot read " + path;
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++number;
        std::string reason;
        if (!take(line, reason))
        {
            error = path + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    return true;
}
