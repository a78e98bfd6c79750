/*
 * Turns the command line into render settings and a timed event list. Parse takes one argument per
 * pass from ToolArgs and lets the calling tool claim it before the shared options are tried. Plain
 * values land in the members as they are read, so a repeated one replaces the earlier, while
 * notes, settings and event files go to mEvents. AddDefaultNotes and Seconds work from what Parse
 * has gathered and belong after it, in that order, since the default chord also counts towards the
 * length.
 */
#include "RenderOptions.h"

#include <algorithm>

const char* const RenderOptions::kUsage =
    "  --library PATH     the engine library (default: the one built with this tool)\n"
    "  --events FILE      timed events, one a line: \"T on KEY VEL\", \"T off KEY\",\n"
    "                     \"T note KEY DUR [VEL]\", \"T pressure KEY VALUE\",\n"
    "                     \"T midi STATUS D1 D2\", \"T set NAME VALUE\" (T in seconds, # comments)\n"
    "  --note T,KEY,DUR[,VEL]  a note; may be repeated\n"
    "  --set NAME=VALUE   a parameter at the start, by name (0-1 engine values); may be repeated\n"
    "  --rate HZ          sample rate, 8000-192000 (default 48000)\n"
    "  --tempo BPM        host tempo, 1-350 (default 120)\n"
    "  --tail S           seconds rendered after the last event, 0-60 (default 2)\n"
    "  --seconds S        render at least this long, 0-3600\n"
    "  --gain G           gain before 16-bit conversion, 0-10 (default 1)\n";

const char* const RenderOptions::kDefaultNotesUsage = "Without notes, a C major chord is played for one second.\n";

bool RenderOptions::Parse(ToolArgs& args, const std::function<std::optional<bool>(const std::string&)>& own)
{
    while (args.Next())
    {
        const std::string arg = args.Arg();
        std::string error;
        std::string word;
        bool ok = true;
        // An empty optional from own sends the argument on to the shared names, while a contained
        // false ends the parse. The test for a leading dash must stay below the known options, and
        // it keeps a mistyped option from becoming the output file.
        if (const std::optional<bool> taken = own ? own(arg) : std::nullopt)
            ok = *taken;
        else if (arg == "--library")
            ok = args.Text(mLibrary);
        else if (arg == "--events")
            ok = args.Text(word) && (mEvents.Load(word, error) || args.Usage(error));
        else if (arg == "--note")
            ok = args.Text(word) && (mEvents.AddNote(word, error) || args.Usage(error));
        else if (arg == "--set")
            ok = args.Text(word) && (mEvents.AddSetting(word, error) || args.Usage(error));
        else if (arg == "--rate")
            ok = args.Number(8000.0, 192000.0, mRate);
        else if (arg == "--tempo")
            ok = args.Number(1.0, 350.0, mTempo);
        else if (arg == "--tail")
            ok = args.Number(0.0, 60.0, mTail);
        else if (arg == "--seconds")
            ok = args.Number(0.0, 3600.0, mSeconds);
        else if (arg == "--gain")
            ok = args.Number(0.0, 10.0, mGain);
        else if (!arg.empty() && arg[0] == '-')
            ok = args.Usage("unknown option " + arg);
        else if (mOut.empty())
            mOut = arg;
        else
            ok = args.Usage("only one output file");
        if (!ok)
            return false;
    }
    if (mOut.empty())
        return args.Usage("no output file");
    return true;
}

void RenderOptions::AddDefaultNotes()
{
    if (mEvents.HasMidi())
        return;
    std::string ignored;
    // Each text is time, key, duration and velocity, in the form --note takes: "0,64,1,90" plays
    // key 64 from 0 s for 1 s at velocity 90.
    for (const char* note : {"0,60,1,100", "0,64,1,90", "0,67,1,90"})
        mEvents.AddNote(note, ignored);
}

double RenderOptions::Seconds() const
{
    // With the chord ending at 1 s and a tail of 2 s this gives 3 s; --seconds 5 makes it 5,
    // --seconds 2 leaves it at 3.
    return std::max(mSeconds, mEvents.End() + mTail);
}
