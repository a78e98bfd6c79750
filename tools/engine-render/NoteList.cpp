#include "NoteList.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
bool Number(const std::string& text, double lo, double hi, double& out)
{
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !(v >= lo && v <= hi))
        return false;
    out = v;
    return true;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    if (separator == ' ')
    {
        std::istringstream in(text);
        for (std::string word; in >> word;)
            parts.push_back(word);
        return parts;
    }
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}
}

bool NoteList::Add(const std::string& text, char separator, std::string& error)
{
    const std::vector<std::string> parts = Split(text, separator);
    TimedNote note;
    double key = 0.0, velocity = 100.0;
    if ((parts.size() != 3 && parts.size() != 4) || !Number(parts[0], 0.0, 3600.0, note.mStart) ||
        !Number(parts[1], 0.0, 127.0, key) || !Number(parts[2], 0.0, 3600.0, note.mDuration) ||
        (parts.size() == 4 && !Number(parts[3], 1.0, 127.0, velocity)))
    {
        error = "not a note (TIME KEY DURATION [VELOCITY]; key 0-127, velocity 1-127): \"" + text + "\"";
        return false;
    }
    note.mKey = static_cast<int>(key);
    note.mVelocity = static_cast<int>(velocity);
    mNotes.push_back(note);
    return true;
}

bool NoteList::Load(const std::string& path, std::string& error)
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
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!Add(line.substr(first), ' ', error))
        {
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

double NoteList::End() const
{
    double end = 0.0;
    for (const TimedNote& n : mNotes)
        end = std::max(end, n.mStart + n.mDuration);
    return end;
}
