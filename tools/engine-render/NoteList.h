#pragma once

#include <string>
#include <vector>

// Timed notes for the renderer: "T,KEY,DUR[,VEL]" on the command line, or lines "T KEY DUR [VEL]"
// in a file (blank lines and lines starting with # are skipped). Times in seconds.
struct TimedNote
{
    double mStart = 0.0;
    int mKey = 60;
    double mDuration = 0.5;
    int mVelocity = 100;
};

class NoteList
{
public:
    // False, with the reason, when the text is not a note or a value is out of range.
    bool Add(const std::string& text, char separator, std::string& error);
    bool Load(const std::string& path, std::string& error);

    const std::vector<TimedNote>& Notes() const { return mNotes; }
    // When the last note ends, in seconds.
    double End() const;

private:
    std::vector<TimedNote> mNotes;
};
