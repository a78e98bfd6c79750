#pragma once

#include "EventList.h"
#include "ToolArgs.h"

#include <functional>
#include <optional>
#include <string>

// The options of the tools that play the engine library to a WAV file: the library, the timed
// events, rate, tempo, tail, length, gain and the output file. Each tool adds options of its own.
struct RenderOptions
{
    explicit RenderOptions(std::string library) : mLibrary(std::move(library)) {}

    // The usage lines of the options above, to go between a tool's first line and its own options.
    static const char* const kUsage;
    // What the tools play when the events hold no MIDI.
    static const char* const kDefaultNotesUsage;

    // Reads every argument. An option is offered to `own` first, which answers nothing when the
    // option is not the tool's, else whether it and its value were good. False, reported with the
    // usage text, on the first refusal or without an output file.
    bool Parse(ToolArgs& args, const std::function<std::optional<bool>(const std::string& option)>& own);

    // A C major chord for one second when the events hold no MIDI.
    void AddDefaultNotes();
    // How long to render: the events' end and the tail, or --seconds when longer.
    double Seconds() const;

    std::string mLibrary;
    EventList mEvents;
    double mRate = 48000.0;
    double mTempo = 120.0;
    double mTail = 2.0;
    double mSeconds = 0.0;
    double mGain = 1.0;
    std::string mOut;
};
