/*
 * Turns note text into range-checked TimedNote records, from a single argument or from the lines
 * of a file, which Load trims and passes to Add.
 */
#include "NoteList.h"

#include "ToolText.h"

#include <algorithm>

bool NoteList::Add(const std::string& text, char separator, std::string& error)
{
    const std::vector<std::string> parts =
        separator == ' ' ? ToolText::Words(text) : ToolText::Split(text, separator);
    TimedNote note;
    double key = 0.0, velocity = 100.0;
    // The size test must come first, since the indexing after it relies on at least three parts.
    if ((parts.size() != 3 && parts.size() != 4) || !ToolText::ParseNumber(parts[0], 0.0, 3600.0, note.mStart) ||
        !ToolText::ParseNumber(parts[1], 0.0, 127.0, key) ||
        !ToolText::ParseNumber(parts[2], 0.0, 3600.0, note.mDuration) ||
        (parts.size() == 4 && !ToolText::ParseNumber(parts[3], 1.0, 127.0, velocity)))
    {
        error = "not a note (TIME KEY DURATION [VELOCITY]; key 0-127, velocity 1-127): \"" + text + "\"";
        return false;
    }
    // Fractions are cut off: key 60.9 becomes 60.
    note.mKey = static_cast<int>(key);
    note.mVelocity = static_cast<int>(velocity);
    mNotes.push_back(note);
    return true;
}

bool NoteList::Load(const std::string& path, std::string& error)
{
    return ToolText::ReadLines(
        path,
        [this](const std::string& text, std::string& reason) {
            // The carriage return counts as blank, so an empty line with a Windows ending is
            // skipped too.
            const auto first = text.find_first_not_of(" \t\r");
            if (first == std::string::npos || text[first] == '#')
                return true;
            std::string line = text.substr(first);
            if (line.back() == '\r')
                line.pop_back();
            return Add(line, ' ', reason);
        },
        error);
}

double NoteList::End() const
{
    double end = 0.0;
    // The latest end counts, not the latest start: notes at 0 for 5 s and at 3 for 1 s give 5. An
    // empty list gives 0.
    for (const TimedNote& n : mNotes)
        end = std::max(end, n.mStart + n.mDuration);
    return end;
}
