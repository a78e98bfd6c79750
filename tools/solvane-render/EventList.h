#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Timed events for the renderer, in seconds from the start: MIDI messages and parameter changes by
// name. Read from lines such as
//
//   0.0   on 60 100          note on, key, velocity (1-127)
//   0.5   off 60             note off
//   0.0   note 64 0.5 90     note on now and its note off 0.5 s later (velocity optional)
//   0.2   pressure 60 80     polyphonic key pressure
//   0.3   midi 0xB0 1 64     any three-byte message (decimal or 0x hex)
//   1.0   set CUTOFF_FILTER 0.25
//   2.0   program 3                  the host selects a program (only where AcceptPrograms was called)
//
// Blank lines and text after # are ignored. Events keep the order they were given in when their
// times are equal.
struct TimedEvent
{
    enum class Kind
    {
        Midi,
        Parameter,
        Program
    };

    double mTime = 0.0;
    Kind mKind = Kind::Midi;
    std::uint8_t mStatus = 0;
    std::uint8_t mData1 = 0;
    std::uint8_t mData2 = 0;
    std::string mName; // parameter
    float mValue = 0.0f;
    int mProgram = 0; // program
};

class EventList
{
public:
    // Lets "program N" lines in: only for a player that selects programs; call before reading.
    void AcceptPrograms() { mAcceptPrograms = true; }
    // One event line (without the comment); false with the reason when it is not one.
    bool AddLine(const std::string& line, std::string& error);
    // Every line of a file; the error names the line.
    bool Load(const std::string& path, std::string& error);
    // "T,KEY,DUR[,VEL]" of the command line.
    bool AddNote(const std::string& text, std::string& error);
    // "NAME=VALUE" of the command line, at time 0.
    bool AddSetting(const std::string& text, std::string& error);

    // Events sorted by time, equal times in the order given.
    std::vector<TimedEvent> Sorted() const;
    double End() const;
    bool HasMidi() const;

private:
    void AddNoteEvents(double time, int key, double duration, int velocity);

    std::vector<TimedEvent> mEvents;
    bool mAcceptPrograms = false;
};
