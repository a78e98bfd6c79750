#pragma once

#include <functional>
#include <string>
#include <vector>

// Numbers, words and lines as the command-line tools read them from their arguments and text files.
class ToolText
{
public:
    // The whole text as a number from lo to hi (what strtod reads). False, with out unchanged, for
    // empty text, text left over after the number, a value outside the range or not a number.
    static bool ParseNumber(const std::string& text, double lo, double hi, double& out);

    // Words separated by white space.
    static std::vector<std::string> Words(const std::string& text);
    // Parts between separators; a separator at the end gives no empty last part.
    static std::vector<std::string> Split(const std::string& text, char separator);

    // Gives take every line of the file in turn. False with "cannot read PATH" when the file cannot
    // be opened, or with "PATH:N: " and take's reason at the first line (numbered from 1) it refuses.
    using LineTaker = std::function<bool(const std::string& line, std::string& reason)>;
    static bool ReadLines(const std::string& path, const LineTaker& take, std::string& error);
};
