// vst3-host: a VST 3 plug-in bundle loaded and played by JUCE's own VST 3 hosting, to a WAV file.
//
//   vst3-host [options] BUNDLE.vst3 [OUT.wav]
//
// An independent host for checking a plug-in module from the outside: it lists what the module
// describes (classes, buses, parameters) and renders timed notes and parameter changes, read from
// the same events files as solvane-render, to a 16-bit stereo WAV. It saves and restores the
// instance's state as JUCE keeps it in a project. It plays on its message thread, or, as a live
// host does, on an audio thread of its own while the message thread makes the settings.

#include "AudioThreadPlayer.h"
#include "EditorPictureCheck.h"
#include "EditorWindow.h"
#include "EventList.h"
#include "HostLeakChecks.h"
#include "RestartWatcher.h"
#include "ToolText.h"
#include "WavWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <algorithm>
#include <limits>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Loads a VST 3 bundle through JUCE's hosting, plays timed notes and settings into it, and writes
// the sound, the state and an editor picture to files. Parse turns the command line into one
// Options, and Run makes the instances, with ForInstance giving each its own copy. Run then
// restores states, opens the editor, plays, takes the snapshot and saves states, in that order; a
// failure ends the run with status 1. Render plays one instance through PlayOnMessageThread or
// AudioThreadPlayer, with closures that apply settings and fire editor events between blocks.
// RenderTogether plays the instances block by block instead.
const char* const kUsage =
    "usage: vst3-host [options] BUNDLE.vst3 [OUT.wav]\n"
    "  --list             print the module's classes, the instance's buses and parameters\n"
    "  --class NAME       the class to play when the module has several (default: the first\n"
    "                     instrument, else the first class)\n"
    "  --events FILE      timed events, one a line: \"T on KEY VEL\", \"T off KEY\",\n"
    "                     \"T note KEY DUR [VEL]\", \"T pressure KEY VALUE\",\n"
    "                     \"T midi STATUS D1 D2\", \"T set NAME VALUE\", \"T program N\"\n"
    "                     (T in seconds, # comments; NAME may be several words; VALUE is the\n"
    "                     parameter's normalized value, 0-1; N one of the plug-in's programs,\n"
    "                     from 0, selected as a host does, printing \"program N at T\")\n"
    "  --note T,KEY,DUR[,VEL]  a note; may be repeated\n"
    "  --set NAME=VALUE   a parameter at the start, by name (normalized 0-1); may be repeated\n"
    "                     (a parameter's name is its title or, for a VST 3 plug-in, its short\n"
    "                     title; --list shows both, the other options print the short title)\n"
    "  --rate HZ          sample rate, 8000-192000 (default 48000)\n"
    "  --block N          host block size in frames, 1-65536 (default 512)\n"
    "  --tail S           seconds rendered after the last event, 0-60 (default 1)\n"
    "  --gain G           gain before 16-bit conversion, 0-10 (default 1)\n"
    "  --load-state FILE  restore the instance from a state saved by --save-state before playing\n"
    "  --save-state FILE  save the instance's state (JUCE's form) after playing, or at once\n"
    "  --realtime         play at the sample rate, the host's message loop running between\n"
    "                     blocks, as a host playing live does\n"
    "  --audio-thread     play at the sample rate on an audio thread of the host's own while\n"
    "                     the message thread runs the message loop and makes the settings and\n"
    "                     program changes at their times (those at time 0 before playing);\n"
    "                     notes stay on their samples; prints how many blocks began late,\n"
    "                     when the play started (wall clock) and the play time of each late block\n"
    "  --audio-waits-for-editor  with --audio-thread and --editor-event: the audio thread plays\n"
    "                     no block past an editor event's time until that event has run, so what\n"
    "                     the pointer does is heard from its time on even when a loaded machine\n"
    "                     holds the message thread (blocks then come late)\n"
    "  --watch-edits      print every gesture and value change the host sees of a parameter,\n"
    "                     and whether the host itself or the plug-in made it (\"during\n"
    "                     program change\" while the host selects a program: either may have)\n"
    "  --watch-texts      with --watch-edits, each value is followed by the text the parameter\n"
    "                     shows the host for it: \"value text INDEX \"NAME\" \"TEXT\"\"\n"
    "  --watch-restarts   print each time the plug-in has the host refresh what it shows of\n"
    "                     the instance (\"host display changed: program=0|1 parameter-info=0|1\n"
    "                     non-parameter-state=0|1 latency=0|1\"), and \"state restored\" once\n"
    "                     --load-state has restored the instance\n"
    "  --midi-out         print each MIDI message the plug-in sends to the host, one a line:\n"
    "                     \"midi out SAMPLE: BYTES\" (hex; a SysEx message whole, F0 to F7); not\n"
    "                     with --audio-thread\n"
    "  --editor           open the plug-in's editor in a window of the host's while playing\n"
    "                     (with --realtime or --audio-thread it stays open for the whole play)\n"
    "  --editor-event \"T ACTION ...\"  with --editor, and --realtime or --audio-thread: at T s\n"
    "                     play, the X server's pointer or keyboard acts on the editor, at points\n"
    "                     of the editor's window: \"T click X Y\", \"T rightclick X Y\", \"T doubleclick X Y\",\n"
    "                     \"T press X Y\" and \"T release X Y\" (button 1 held between them),\n"
    "                     \"T move X Y\" (the pointer goes there, no button held: a hover),\n"
    "                     \"T drag X1 Y1 X2 Y2\" (button 1 held; \"T shift+drag ...\", \"T ctrl+drag ...\"\n"
    "                     hold the keys through it), \"T key NAME\" (an X key name, after \"ctrl+\" or \"shift+\" for a\n"
    "                     held modifier), \"T wheel X Y N\" (N wheel clicks, up when positive),\n"
    "                     \"T close\" (the editor closes, printing \"editor closed in N ms\"; the play\n"
    "                     goes on with the pointer moving over where it was), \"T open\" (a closed editor opens again, as a host\n"
    "                     asks for it anew, printing \"editor open W x H\"), \"T grab FILE\" (the window's pixels as they are at T,\n"
    "                     unsettled, written as --editor-snapshot writes them: a picture of\n"
    "                     something moving), \"T grab-screen FILE\" (the whole screen so: the editor\n"
    "                     with the windows it opened), \"T type TEXT\" (the text key by key),\n"
    "                     \"T await X0 Y0 X1 Y1 [MS]\" (the events after it wait until that rectangle\n"
    "                     of the window differs from how it was before the event before it ran, then\n"
    "                     holds still for MS ms, 300 unless told; at most 60 s: a condition to wait\n"
    "                     for, where a loaded machine paints late); printed as\n"
    "                     \"editor event T ...\"; may be repeated. \"T [TITLE] ACTION ...\" acts on the\n"
    "                     shown top-level window of that title (one the plug-in opened) instead,\n"
    "                     at points of that window; its grab is that window's pixels, and\n"
    "                     \"T [TITLE] place X Y\" moves it to that screen point. The\n"
    "                     editor's size changes are printed (\"editor resized W x H\")\n"
    "  --editor-snapshot FILE  with --editor: once the editor shows a settled picture after\n"
    "                     playing, write the window's pixels as the X server shows them\n"
    "                     (.ppm: binary PPM, else PNG)\n"
    "  --editor-check     with --editor-snapshot: fail when the picture is one colour all over,\n"
    "                     holds an area of pure red (an unknown colour) or shows the GUI build's\n"
    "                     error screen; each fault is printed as \"editor picture: ...\"\n"
    "  --instances N      N instances of the class (1-8, default 1), all made before any plays and\n"
    "                     alive until every one has played and saved; each plays in its turn and\n"
    "                     prints \"instance K\" before what it prints. Instance K (from 2) renders to\n"
    "                     OUT-K.wav and uses STATE-K for --load-state STATE and --save-state STATE\n"
    "                     (the number before the extension), unless --in K gives its own; not with\n"
    "                     --editor\n"
    "  --together         with --instances, offline: every instance's block in turn on one grid of\n"
    "                     blocks, as a host's audio callback processes each track (a setting lands\n"
    "                     at the start of the block it falls in)\n"
    "  --in K OPTION VALUE  an option for instance K alone: --events, --note and --set add to the\n"
    "                     events every instance plays; --load-state, --save-state and --out FILE\n"
    "                     replace that instance's files\n"
    "Without OUT.wav nothing is rendered. The last line printed is \"exit status N\", the status the\n"
    "tool returns (LeakSanitizer, should its own check at exit fail, would return another).\n";

// Filled once by Parse. ForInstance copies it for one instance and empties mPerInstance in the
// copy, so the rendering code reads plain values and need not know which of them came from --in.
struct Options
{
    std::string mBundle;
    // Empty means that nothing is rendered: Run passes such an instance over, and RenderTogether
    // gives it a length of zero frames.
    std::string mOut;
    // Empty lets Choose pick a class; a name that matches no class ends the run rather than
    // falling back to that pick.
    std::string mClass;
    EventList mEvents;
    double mRate = 48000.0;
    // The most frames one processBlock call gets, and the size announced in prepareToPlay. Blocks
    // may be shorter: at the end of the play, or on the message thread where a setting cuts one.
    int mBlock = 512;
    double mTail = 1.0;
    double mGain = 1.0;
    bool mList = false;
    std::string mLoadState;
    std::string mSaveState;
    bool mRealtime = false;
    bool mAudioThread = false;
    bool mAudioWaitsForEditor = false;
    bool mWatchEdits = false;
    bool mWatchTexts = false;
    bool mWatchRestarts = false;
    bool mEditor = false;
    bool mMidiOut = false;
    std::string mEditorSnapshot;
    bool mEditorCheck = false;
    // One --editor-event, filled by ParseEditorEvent and carried out by the act closure in Render.
    // Which fields count depends on mAction; the rest keep their defaults.
    struct EditorEvent
    {
        double mTime = 0.0;
        std::string mAction;
        // The layout follows the action: X Y for pointer actions and place, X1 Y1 X2 Y2 for drag,
        // X Y N for wheel, and X0 Y0 X1 Y1 MS for await. Render indexes it without checking its
        // size, so a new action must push what Render reads.
        std::vector<int> mNumbers;
        // Holds one of three things: the key prefixes of a drag such as "ctrl+shift+", the key
        // name of a key event, or the whole text of a type event.
        std::string mKey;
        std::string mFile;
        // The option's text as it was given, printed back when the event runs and in the await's
        // failure line.
        std::string mText;
        // The title of the top-level window the event acts on; empty: the editor.
        std::string mWindow;
    };
    // In command-line order. Render sorts its own copy by time, so events given for the same
    // moment run in the order they were written.
    std::vector<EditorEvent> mEditorEvents;
    int mInstances = 1;
    bool mTogether = false;
    // "--in K OPTION VALUE": by instance number, in the order given.
    std::map<int, std::vector<std::pair<std::string, std::string>>> mPerInstance;
};

// "dir/name.ext" as instance K's: "dir/name-K.ext"; the first instance keeps the name.
std::string NumberedFile(const std::string& path, int instance)
{
    // An empty path has to stay empty, since that is how "no file" is told: numbering it would
    // give "-2" and make the later instances render or save to a file nobody asked for.
    if (path.empty() || instance == 1)
        return path;
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A dot counts as the start of an extension only after the first character of the file name.
    // "out/take.wav" has its name at 4 and its dot at 8, so instance 2 gets "out/take-2.wav"; in
    // "out.d/take" the dot at 3 lies before the name at 6, and the number goes at the end:
    // "out.d/take-2".
    const std::size_t at = dot == std::string::npos || dot <= nameStart ? path.size() : dot;
    return path.substr(0, at) + "-" + std::to_string(instance) + path.substr(at);
}

// The options instance K plays with: the common ones, its own files and its own events after
// the common ones.
bool ForInstance(const Options& common, int instance, Options& o, std::string& error)
{
    // The copy brings the common events along, so whatever --in loads below is added to them and
    // does not replace them.
    o = common;
    o.mPerInstance.clear();
    // Numbered names are set first as defaults; an --out, --load-state or --save-state given
    // through --in then overwrites them exactly as typed, without a number.
    o.mOut = NumberedFile(common.mOut, instance);
    o.mLoadState = NumberedFile(common.mLoadState, instance);
    o.mSaveState = NumberedFile(common.mSaveState, instance);
    const auto own = common.mPerInstance.find(instance);
    if (own == common.mPerInstance.end())
        return true;
    // Runs in the order given, so of two --in files for the same purpose the later one wins. An
    // option outside this chain would pass without effect; Parse lets through just the ones
    // handled here.
    for (const auto& [option, value] : own->second)
    {
        bool ok = true;
        if (option == "--events")
            ok = o.mEvents.Load(value, error);
        else if (option == "--note")
            ok = o.mEvents.AddNote(value, error);
        else if (option == "--set")
            ok = o.mEvents.AddSetting(value, error);
        else if (option == "--load-state")
            o.mLoadState = value;
        else if (option == "--save-state")
            o.mSaveState = value;
        else if (option == "--out")
            o.mOut = value;
        if (!ok)
            return false;
    }
    return true;
}

// "T click X Y", "T rightclick X Y", "T doubleclick X Y", "T press X Y", "T release X Y", "T drag X1 Y1 X2 Y2",
// "T wheel X Y N", "T key NAME", "T grab FILE", "T close" or "T open".
bool ParseEditorEvent(const std::string& text, Options::EditorEvent& event, std::string& error)
{
    // One stream is read from left to right: time, an optional [TITLE], the action, then the
    // action's arguments. A false return may leave the event half filled, so the caller must drop
    // it, as Parse does.
    std::istringstream in(text);
    std::string time;
    in >> time;
    double seconds = 0.0;
    if (!ToolText::ParseNumber(time, 0.0, 3600.0, seconds))
    {
        error = "an editor event begins with its time in seconds: " + text;
        return false;
    }
    // "T [TITLE] ACTION ...": the event acts on another top-level window, found by its title.
    in >> std::ws;
    // A title may hold blanks, so it is read up to the closing bracket and not as a word. "2 [Save
    // As] click 10 20" gives the window "Save As", the action "click" and the numbers 10 and 20.
    if (in.peek() == '[')
    {
        in.get();
        std::getline(in, event.mWindow, ']');
        if (!in || event.mWindow.empty())
        {
            error = "a window's title goes between [ and ]: " + text;
            return false;
        }
    }
    in >> event.mAction;
    event.mTime = seconds;
    event.mText = text;
    // The tool opens and closes just the plug-in's editor; a window that the plug-in opened can be
    // acted on, but its life is the plug-in's.
    if (!event.mWindow.empty() && (event.mAction == "open" || event.mAction == "close"))
    {
        error = "only the editor opens and closes: " + text;
        return false;
    }
    // A drag may hold keys down: "shift+drag", "ctrl+shift+drag".
    for (const std::string prefix : {"ctrl+", "shift+"})
        while (event.mAction.rfind(prefix, 0) == 0 && event.mAction.size() > prefix.size())
        {
            // Prefixes move from the action to mKey one at a time, ctrl+ before shift+, so both
            // together are written in that order. "ctrl+shift+drag" ends as the key text
            // "ctrl+shift+" and the action "drag".
            event.mKey += prefix;
            event.mAction = event.mAction.substr(prefix.size());
        }
    if (event.mAction == "place" && event.mWindow.empty())
    {
        error = "only another window is placed (\"T [TITLE] place X Y\"): " + text;
        return false;
    }
    // Runs before the key action reads its argument, so a non-empty mKey can come just from
    // prefixes of the action word. "key ctrl+z" passes, because its modifier belongs to the
    // argument.
    if (!event.mKey.empty() && event.mAction != "drag")
    {
        error = "only a drag holds keys (\"shift+drag\", \"ctrl+drag\"): " + text;
        return false;
    }
    // How many whole coordinates the shared loop further down still has to read. It stays 0 for
    // the actions that take none or read their own arguments.
    std::size_t count = 0;
    if (event.mAction == "click" || event.mAction == "rightclick" || event.mAction == "doubleclick" ||
        event.mAction == "press" ||
        event.mAction == "release" || event.mAction == "move" || event.mAction == "place")
        count = 2;
    else if (event.mAction == "drag")
        count = 4;
    else if (event.mAction == "wheel")
    {
        // Read here and not in the shared loop, which refuses negative numbers, while a wheel may
        // turn down. The tests run from left to right and stop at the first failure, so both
        // coordinates exist before they are indexed. "3 wheel 100 40 -5" gives 100, 40, -5.
        int clicks = 0;
        if (!(in >> event.mNumbers.emplace_back()) || !(in >> event.mNumbers.emplace_back()) || !(in >> clicks) ||
            event.mNumbers[0] < 0 || event.mNumbers[1] < 0 || clicks == 0 || std::abs(clicks) > 100)
        {
            error = "editor wheel wants X Y and a number of clicks, 1 to 100 up or down: " + text;
            return false;
        }
        event.mNumbers.push_back(clicks);
    }
    else if (event.mAction == "close" || event.mAction == "open")
    {
    }
    else if (event.mAction == "key")
    {
        if (!(in >> event.mKey))
        {
            error = "an editor key event names its key: " + text;
            return false;
        }
    }
    else if (event.mAction == "type")
    {
        // The rest of the text, after one blank.
        in.get();
        // The text runs to the end of the option, blanks included, so nothing can be left over and
        // the check for surplus words is passed by with an early return.
        std::getline(in, event.mKey);
        if (event.mKey.empty())
        {
            error = "an editor type event gives its text: " + text;
            return false;
        }
        return true;
    }
    else if (event.mAction == "await")
    {
        // X0 Y0 X1 Y1, then how long the changed picture must hold still (milliseconds).
        count = 4;
        // Await reads its own numbers because an optional fifth may follow them, which the shared
        // loop with its fixed count and the surplus check after it would not allow.
        for (std::size_t i = 0; i < count; ++i)
        {
            int value = -1;
            if (!(in >> value) || value < 0 || value > 16384)
            {
                error = "editor await wants X0 Y0 X1 Y1 (and how long it must then hold still, in ms): " + text;
                return false;
            }
            event.mNumbers.push_back(value);
        }
        int settle = 300;
        // Skips blanks first, then reads a number just when something is left, so leaving it out
        // keeps 300. "5 await 0 0 200 100" stores 0, 0, 200, 100, 300, and Render finds the
        // stillness at index 4 either way.
        if (in >> std::ws, !in.eof() && (!(in >> settle) || settle < 0 || settle > 10000))
        {
            error = "editor await's stillness is 0 to 10000 ms: " + text;
            return false;
        }
        event.mNumbers.push_back(settle);
        // Keeps the rectangle at least one pixel wide and high; the right and lower edges are
        // exclusive when Render turns it into a JUCE rectangle.
        if (event.mNumbers[2] <= event.mNumbers[0] || event.mNumbers[3] <= event.mNumbers[1])
        {
            error = "editor await wants a rectangle X0 Y0 X1 Y1 with X1 > X0 and Y1 > Y0: " + text;
            return false;
        }
        return true;
    }
    else if (event.mAction == "grab" || event.mAction == "grab-screen")
    {
        // The file name is a single word here: a blank would end it, and the rest would be refused
        // as surplus.
        if (!(in >> event.mFile))
        {
            error = "an editor grab names the file it writes: " + text;
            return false;
        }
    }
    else
    {
        error = "unknown editor event (click, rightclick, doubleclick, press, release, move, place, drag, wheel, key, "
                "type, grab, grab-screen, await, close or open): " + text;
        return false;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        std::string word;
        double number = 0.0;
        // Each coordinate is read as a word and parsed in full, then compared with its whole part:
        // "12" passes, "12.5" is refused since 12.5 differs from 12. The upper bound of 16384
        // keeps the conversion to int within range.
        if (!(in >> word) || !ToolText::ParseNumber(word, 0.0, 16384.0, number) || number != static_cast<int>(number))
        {
            error = "editor " + event.mAction + " wants " + std::to_string(count) + " whole pixel coordinates: " + text;
            return false;
        }
        event.mNumbers.push_back(static_cast<int>(number));
    }
    std::string rest;
    // Surplus words are an error and not ignored, so a mistyped event such as "1 click 10 20 30"
    // ends the run before the plug-in is loaded.
    if (in >> rest)
    {
        error = "too much in the editor event: " + text;
        return false;
    }
    return true;
}

// Prints the reason and gives back 1, so that a caller can leave with "return Fail(...)"; the
// value travels up through Run to main as the exit status.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "vst3-host: %s\n", message.c_str());
    return 1;
}

// Gives back false so that it can stand at the end of a condition: "Load(...) || Usage(error)"
// prints and fails in one expression. main turns the false into exit status 2, apart from the 1 of
// a run that failed.
bool Usage(const std::string& message)
{
    std::fprintf(stderr, "vst3-host: %s\n%s", message.c_str(), kUsage);
    return false;
}

// Works in three steps: the loop reads the options one by one, the checks after it refuse
// combinations that do not go together, and last each instance's options are built once on trial.
// Combinations are checked after the loop so that the order of options on the command line does
// not matter.
bool Parse(int argc, char** argv, Options& o)
{
    std::vector<std::string> positional;
    // Has to come before the loop, since an events file is read the moment its option is met.
    o.mEvents.AcceptPrograms();
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Null when the option is the last argument; the two helpers below test it before use, so
        // an option that lacks its value is reported and not read past the end.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        std::string error;
        std::string word;
        // Takes the next argument as a number within lo and hi and steps over it. The step happens
        // just on success; after a failure the loop ends anyway.
        const auto number = [&](double lo, double hi, double& out) {
            if (value == nullptr || !ToolText::ParseNumber(value, lo, hi, out))
                return Usage(arg + " wants a number from " + std::to_string(lo) + " to " + std::to_string(hi));
            ++i;
            return true;
        };
        const auto text = [&](std::string& out) {
            if (value == nullptr)
                return Usage(arg + " wants a value");
            out = value;
            ++i;
            return true;
        };
        // Branches that can fail leave their outcome here. The usual form is "text(word) &&
        // (Load(word, error) || Usage(error))": a missing value is reported by text, a bad one by
        // Usage, and both end in false.
        bool ok = true;
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        else if (arg == "--list")
            o.mList = true;
        else if (arg == "--class")
            ok = text(o.mClass);
        else if (arg == "--events")
            ok = text(word) && (o.mEvents.Load(word, error) || Usage(error));
        else if (arg == "--note")
            ok = text(word) && (o.mEvents.AddNote(word, error) || Usage(error));
        else if (arg == "--set")
            ok = text(word) && (o.mEvents.AddSetting(word, error) || Usage(error));
        else if (arg == "--rate")
            ok = number(8000.0, 192000.0, o.mRate);
        else if (arg == "--block")
        {
            // Parsed as a double and compared with its whole part, so "256.5" is refused, because
            // 256.5 differs from 256, and is not quietly cut down.
            double block = 0.0;
            ok = number(1.0, 65536.0, block);
            o.mBlock = static_cast<int>(block);
            if (ok && block != o.mBlock)
                ok = Usage("--block wants a whole number of frames");
        }
        else if (arg == "--tail")
            ok = number(0.0, 60.0, o.mTail);
        else if (arg == "--gain")
            ok = number(0.0, 10.0, o.mGain);
        else if (arg == "--load-state")
            ok = text(o.mLoadState);
        else if (arg == "--save-state")
            ok = text(o.mSaveState);
        else if (arg == "--realtime")
            o.mRealtime = true;
        else if (arg == "--audio-thread")
            o.mAudioThread = true;
        else if (arg == "--audio-waits-for-editor")
            o.mAudioWaitsForEditor = true;
        else if (arg == "--watch-edits")
            o.mWatchEdits = true;
        else if (arg == "--watch-texts")
            o.mWatchTexts = true;
        else if (arg == "--watch-restarts")
            o.mWatchRestarts = true;
        else if (arg == "--editor")
            o.mEditor = true;
        else if (arg == "--midi-out")
            o.mMidiOut = true;
        else if (arg == "--editor-snapshot")
            ok = text(o.mEditorSnapshot);
        else if (arg == "--editor-check")
            o.mEditorCheck = true;
        else if (arg == "--editor-event")
        {
            Options::EditorEvent event;
            ok = text(word) && (ParseEditorEvent(word, event, error) || Usage(error));
            if (ok)
                o.mEditorEvents.push_back(event);
        }
        else if (arg == "--instances")
        {
            double count = 0.0;
            ok = number(1.0, 8.0, count);
            o.mInstances = static_cast<int>(count);
            if (ok && count != o.mInstances)
                ok = Usage("--instances wants a whole number");
        }
        else if (arg == "--together")
            o.mTogether = true;
        else if (arg == "--in")
        {
            // Unlike the other options this one takes three arguments, so the bound is i + 3. In
            // "--in 2 --note 0,60,1" they are the instance, the option and its value, and i then
            // moves past all three.
            double instance = 0.0;
            if (i + 3 >= argc || !ToolText::ParseNumber(argv[i + 1], 1.0, 8.0, instance) ||
                instance != static_cast<int>(instance))
                return Usage("--in wants an instance number from 1 to 8, an option and its value");
            const std::string option = argv[i + 2];
            if (option != "--events" && option != "--note" && option != "--set" && option != "--load-state" &&
                option != "--save-state" && option != "--out")
                return Usage("--in takes --events, --note, --set, --load-state, --save-state or --out, not " +
                             option);
            // Kept aside and not applied yet, because common options may still follow on the
            // command line; ForInstance applies them once the common set is complete.
            o.mPerInstance[static_cast<int>(instance)].emplace_back(option, argv[i + 3]);
            i += 3;
        }
        else if (!arg.empty() && arg[0] == '-')
            ok = Usage("unknown option " + arg);
        else
            positional.push_back(arg);
        if (!ok)
            return false;
    }
    // One positional argument is the bundle alone, two add the WAV file.
    if (positional.empty() || positional.size() > 2)
        return Usage("give the bundle and, to render, the WAV file");
    if (!o.mEditorSnapshot.empty() && !o.mEditor)
        return Usage("--editor-snapshot wants --editor");
    if (o.mEditorCheck && o.mEditorSnapshot.empty())
        return Usage("--editor-check wants --editor-snapshot");
    if (!o.mEditorEvents.empty() && (!o.mEditor || (!o.mRealtime && !o.mAudioThread)))
        return Usage("--editor-event wants --editor, and --realtime or --audio-thread");
    if (o.mAudioWaitsForEditor && (!o.mAudioThread || o.mEditorEvents.empty()))
        return Usage("--audio-waits-for-editor wants --audio-thread and --editor-event");
    if (o.mAudioThread && o.mRealtime)
        return Usage("--audio-thread and --realtime are two ways of playing live: give one");
    if (o.mAudioThread && o.mMidiOut)
        return Usage("--midi-out prints from the message thread: play with --realtime or offline");
    if (o.mInstances > 1 && o.mEditor)
        return Usage("--instances plays without --editor");
    if (o.mTogether && (o.mEditor || o.mRealtime || o.mAudioThread || o.mMidiOut || o.mWatchEdits || o.mWatchTexts))
        return Usage("--together plays offline, without --editor, --realtime, --audio-thread, --midi-out and the "
                     "edit watch");
    // The map is ordered by instance number, so its last key is the highest one named; if that one
    // is within --instances, so are the others.
    if (!o.mPerInstance.empty() && o.mPerInstance.rbegin()->first > o.mInstances)
        return Usage("--in " + std::to_string(o.mPerInstance.rbegin()->first) + " names an instance beyond --instances");
    o.mBundle = positional[0];
    if (positional.size() == 2)
        o.mOut = positional[1];
    // Each instance's options are built here to find bad --in events and unreadable events files
    // before the plug-in is loaded. The results are dropped, and Run builds them again, so the
    // events files named through --in are read twice.
    for (int instance = 1; instance <= o.mInstances; ++instance)
    {
        Options own;
        std::string error;
        if (!ForInstance(o, instance, own, error))
            return Usage(error);
        // The range test is written as "not within 0 to 1" rather than "below 0 or above 1", so a
        // value that is not a number fails it too.
        for (const TimedEvent& e : own.mEvents.Sorted())
            if (e.mKind == TimedEvent::Kind::Parameter && !(e.mValue >= 0.0f && e.mValue <= 1.0f))
                return Usage("parameter " + e.mName + " wants a normalized value from 0 to 1");
    }
    return true;
}

std::string Text(const juce::String& s)
{
    return s.toStdString();
}

// Each parameter's short title, by parameter index, where the instance is a VST 3 plug-in whose
// component is its own edit controller; the title where there is none. Hosts address parameters
// by title; a plug-in may give the name scripts know a parameter by as its short title.
std::vector<std::string> ShortTitles(juce::AudioPluginInstance& p)
{
    const auto& params = p.getParameters();
    std::vector<std::string> names;
    // Starting from the titles gives the result one entry per parameter on each way out, in the
    // order of getParameters, which callers rely on when they index it.
    for (juce::AudioProcessorParameter* q : params)
        names.push_back(Text(q->getName(1024)));
    // JUCE calls back the method that fits the instance's format, so for anything but a VST 3
    // plug-in the pointer stays null and the titles are returned.
    struct Visitor : juce::ExtensionsVisitor
    {
        Steinberg::Vst::IComponent* component = nullptr;
        void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
    } visitor;
    p.getExtensions(visitor);
    Steinberg::Vst::IEditController* controller = nullptr;
    if (visitor.component == nullptr ||
        visitor.component->queryInterface(Steinberg::Vst::IEditController::iid,
                                          reinterpret_cast<void**>(&controller)) != Steinberg::kResultOk ||
        controller == nullptr)
        return names;
    // Keyed by parameter id, because the controller's own numbering need not match JUCE's list;
    // the id is what both sides share.
    std::map<Steinberg::Vst::ParamID, std::string> shortTitles;
    for (Steinberg::int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Steinberg::Vst::ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != Steinberg::kResultOk)
            continue;
        using Utf16 = juce::CharPointer_UTF16;
        // VST 3 strings are UTF-16, read here through JUCE's pointer type for that encoding. An
        // empty short title is left out of the map, so the full title stays in the result.
        const juce::String text(Utf16(reinterpret_cast<const Utf16::CharType*>(info.shortTitle)));
        if (text.isNotEmpty())
            shortTitles[info.id] = Text(text);
    }
    // Gives back the reference that queryInterface added. The ways out above this line hold no
    // controller, so they have nothing to release.
    controller->release();
    for (int i = 0; i < params.size(); ++i)
    {
        const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*>(params[i]);
        if (hosted == nullptr)
            continue;
        // JUCE hands the VST 3 id over as decimal text. It is read as 64 bits since the id is an
        // unsigned 32-bit number: 3000000000 would not fit a signed int.
        const auto id = static_cast<Steinberg::Vst::ParamID>(hosted->getParameterID().getLargeIntValue());
        const auto found = shortTitles.find(id);
        if (found != shortTitles.end())
            names[static_cast<std::size_t>(i)] = found->second;
    }
    return names;
}

void ListClasses(const juce::OwnedArray<juce::PluginDescription>& types)
{
    std::printf("classes: %d\n", types.size());
    for (const juce::PluginDescription* d : types)
        std::printf("class \"%s\" vendor \"%s\" category \"%s\" version \"%s\" instrument %s inputs %d outputs %d\n",
                    Text(d->name).c_str(), Text(d->manufacturerName).c_str(), Text(d->category).c_str(),
                    Text(d->version).c_str(), d->isInstrument ? "yes" : "no", d->numInputChannels,
                    d->numOutputChannels);
}

// Run calls this after the states are restored, so with --load-state the values and texts printed
// are the restored ones, while the defaults remain the plug-in's own.
void ListInstance(juce::AudioPluginInstance& p)
{
    for (const bool input : {true, false})
    {
        for (int b = 0; b < p.getBusCount(input); ++b)
        {
            const juce::AudioProcessor::Bus* bus = p.getBus(input, b);
            std::printf("%s bus %d \"%s\" channels %d %s\n", input ? "input" : "output", b,
                        Text(bus->getName()).c_str(), bus->getNumberOfChannels(),
                        bus->isEnabled() ? "enabled" : "disabled");
        }
    }
    std::printf("midi input %s\nmidi output %s\n", p.acceptsMidi() ? "yes" : "no", p.producesMidi() ? "yes" : "no");
    const auto& params = p.getParameters();
    const std::vector<std::string> names = ShortTitles(p);
    std::printf("parameters: %d\n", params.size());
    for (int i = 0; i < params.size(); ++i)
    {
        juce::AudioProcessorParameter* q = params[i];
        std::printf("parameter %d \"%s\" value %.6g default %.6g text \"%s\" unit \"%s\" short \"%s\"\n", i,
                    Text(q->getName(1024)).c_str(), static_cast<double>(q->getValue()),
                    static_cast<double>(q->getDefaultValue()), Text(q->getCurrentValueAsText()).c_str(),
                    Text(q->getLabel()).c_str(), names[static_cast<std::size_t>(i)].c_str());
    }
}

// What the host sees of its parameters: gestures and values, told apart by who made them. The
// plug-in may call from any of its threads, so one line is printed at a time.
class EditWatcher : public juce::AudioProcessorParameter::Listener
{
public:
    // Made on the host's message thread, where the host makes its own settings.
    explicit EditWatcher(juce::AudioPluginInstance& p, bool texts)
        : mInstance(p), mHostThread(std::this_thread::get_id()), mTexts(texts), mNames(ShortTitles(p))
    {
        // The present values are noted before listening begins, so a first report that merely
        // repeats one of them is not taken for an edit.
        for (juce::AudioProcessorParameter* q : p.getParameters())
        {
            mLast.push_back(q->getValue());
            mInGesture.push_back(false);
            q->addListener(this);
        }
    }
    ~EditWatcher() override
    {
        // The instance keeps plain pointers to its listeners, so the watcher must leave before it
        // goes away, and the instance must still exist at this point.
        for (juce::AudioProcessorParameter* q : mInstance.getParameters())
            q->removeListener(this);
    }
    EditWatcher(const EditWatcher&) = delete;
    EditWatcher& operator=(const EditWatcher&) = delete;

    // The host's own setting, made on its message thread. The plug-in may answer it at once
    // with edits of other parameters: those are the plug-in's.
    void HostSets(juce::AudioProcessorParameter& q, float value)
    {
        // JUCE tells the listeners from inside setValueNotifyingHost, so the mark stands exactly
        // while they are called. If the host sets parameter 3 and the plug-in answers at once by
        // changing 7, the line for 3 says "by host" and the line for 7 "by plug-in".
        mHostSetting = q.getParameterIndex();
        q.setValueNotifyingHost(value);
        mHostSetting = -1;
    }

    // The host selecting a program: JUCE sets the program parameter, and the plug-in may answer at
    // once with edits of its own; the two cannot be told apart from here.
    void HostSelectsProgram(juce::AudioPluginInstance& p, int program)
    {
        // A marker that is no parameter index, so that every report from this thread during the
        // call is printed as "during program change" and none as "by host".
        mHostSetting = kProgramChange;
        p.setCurrentProgram(program);
        mHostSetting = -1;
    }

    // Values and gestures share one printing path; a null value pointer is what tells Print that
    // the report is the begin or end of a gesture.
    void parameterValueChanged(int index, float value) override { Print("value", index, &value); }
    void parameterGestureChanged(int index, bool starting) override { Print(starting ? "begin" : "end", index, nullptr); }

private:
    void Print(const char* what, int index, const float* value)
    {
        // The mark counts just on the host's thread. A report that arrives from another thread
        // while the host is setting something gets -1 and is put down to the plug-in.
        const int setting = std::this_thread::get_id() == mHostThread ? mHostSetting.load() : -1;
        const char* const who = setting == index           ? "by host"
                                : setting == kProgramChange ? "during program change"
                                                            : "by plug-in";
        // JUCE's array gives null for an index out of range, which is why q is tested before its
        // text is asked for.
        const juce::AudioProcessorParameter* q = mInstance.getParameters()[index];
        // Named as scripts name it (the short title), so that a title shown to users may change.
        const std::string name = index >= 0 && static_cast<std::size_t>(index) < mNames.size()
                                     ? mNames[static_cast<std::size_t>(index)]
                                     : std::string();
        // Guards the two vectors below and keeps the lines of one report together, since the
        // printing and the flush happen under it too.
        std::lock_guard<std::mutex> lock(mMutex);
        // When the plug-in has the host read its values again, JUCE tells the listeners of every
        // parameter, changed or not: outside a gesture, only what changed is the plug-in's edit.
        if (index >= 0 && static_cast<std::size_t>(index) < mLast.size())
        {
            const auto i = static_cast<std::size_t>(index);
            // The word passed in is "begin" or "end", so its first letter is enough to open or
            // close the gesture.
            if (value == nullptr)
                mInGesture[i] = what[0] == 'b';
            else
            {
                // The new value is stored before the decision to print. With 0.5 on record,
                // another 0.5 outside a gesture prints nothing, 0.6 prints a line; the host's own
                // setting and values inside a gesture are printed even when they repeat.
                const bool same = mLast[i] == *value;
                mLast[i] = *value;
                if (same && setting != index && !mInGesture[i])
                    return;
            }
        }
        if (value == nullptr)
            std::printf("edit %s %d \"%s\" %s\n", what, index, name.c_str(), who);
        else
        {
            std::printf("edit %s %d \"%s\" %.6g %s\n", what, index, name.c_str(), static_cast<double>(*value), who);
            if (mTexts && q != nullptr)
                std::printf("value text %d \"%s\" \"%s\"\n", index, name.c_str(), q->getText(*value, 1024).toRawUTF8());
        }
        std::fflush(stdout);
    }

    juce::AudioPluginInstance& mInstance;
    std::mutex mMutex;
    // Taken from the thread that constructs the watcher, so it must be made on the thread that
    // later calls HostSets and HostSelectsProgram.
    const std::thread::id mHostThread;
    const bool mTexts;
    // Read once at the start and constant from then on, so Print may look names up before it takes
    // the lock.
    const std::vector<std::string> mNames;
    // Under mMutex: the last value seen of each parameter, and whether a gesture of it is open.
    std::vector<float> mLast;
    std::vector<bool> mInGesture;
    // Has to stay apart from -1, which means that the host is setting nothing, and from the
    // parameter indices, which begin at 0.
    static constexpr int kProgramChange = -2;
    std::atomic<int> mHostSetting{-1}; // the index the host is setting, kProgramChange, or -1
};

// With a name given, the first class of exactly that name is taken, or null when there is none.
// Without one, the first instrument wins over an earlier effect: of an effect followed by an
// instrument, the instrument is chosen. The pointer belongs to the list passed in.
const juce::PluginDescription* Choose(const juce::OwnedArray<juce::PluginDescription>& types, const std::string& name)
{
    for (const juce::PluginDescription* d : types)
        if (!name.empty() && Text(d->name) == name)
            return d;
    if (!name.empty())
        return nullptr;
    for (const juce::PluginDescription* d : types)
        if (d->isInstrument)
            return d;
    return types.isEmpty() ? nullptr : types[0];
}

// What the plug-in sent in the block that starts at frame. JUCE puts an F0 and an F7 around a
// SysEx message it gets and ends it at the first F7: a plug-in that sends the whole message
// (F0 to F7) is printed from the second byte on.
void PrintMidiOut(const juce::MidiBuffer& midi, long long frame)
{
    for (const juce::MidiMessageMetadata metadata : midi)
    {
        const juce::uint8* bytes = metadata.data;
        int size = metadata.numBytes;
        // The doubled F0 is dropped so that the message reads as the plug-in sent it: the bytes F0
        // F0 43 10 F7 are printed as f0 43 10 f7.
        if (size > 2 && bytes[0] == 0xF0 && bytes[1] == 0xF0)
        {
            ++bytes;
            --size;
        }
        // Positions in the buffer count from the start of the block, so the block's first frame is
        // added: position 10 in a block that starts at 512 is printed as 522.
        std::printf("midi out %lld:", frame + metadata.samplePosition);
        for (int i = 0; i < size; ++i)
            std::printf(" %02x", bytes[i]);
        std::printf("\n");
    }
    std::fflush(stdout);
}

// Blocks processed on the message thread, each setting on its own sample; with --realtime at the
// pace of the wall clock, the message loop running between blocks.
std::vector<float> PlayOnMessageThread(juce::AudioPluginInstance& p, const Options& o, int channels, int outputs,
                                       long long total, const std::vector<const TimedEvent*>& notes,
                                       const std::vector<const TimedEvent*>& settings,
                                       const std::function<void(const TimedEvent&)>& apply,
                                       const std::function<void(double)>& betweenBlocks,
                                       const std::atomic<double>* holdAt)
{
    const auto toFrame = [&](double seconds) { return AudioThreadPlayer::ToFrame(seconds, o.mRate); };
    juce::AudioBuffer<float> buffer(channels, o.mBlock);
    juce::MidiBuffer midi;
    std::vector<float> interleaved;
    // The result is stereo whatever the plug-in's outputs are, so it holds two floats per frame.
    interleaved.reserve(static_cast<size_t>(total) * 2);
    size_t nextNote = 0;
    size_t nextSetting = 0;
    long long frame = 0;
    // Each block's due time is counted from this one moment, not from the block before, so a late
    // block does not push back the ones after it.
    const auto started = std::chrono::steady_clock::now();
    while (frame < total)
    {
        // An editor event not yet run (it keeps its distance from the one before on the wall
        // clock) holds the play at its time, so a look or a click never slips past a setting.
        for (double hold = holdAt != nullptr ? holdAt->load() : 0.0; holdAt != nullptr && frame >= AudioThreadPlayer::HoldFrame(hold, o.mRate);
             hold = holdAt->load())
        {
            // The message loop runs in short turns while the audio stands still, and then the
            // events get their chance. The time passed on is at least the held event's own, so the
            // event counts as due even where the frame's time lies slightly before it.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            betweenBlocks(std::max(static_cast<double>(frame) / o.mRate, hold));
        }
        // Settings due now go in before the block; a block ends where the next setting falls, so
        // each lands on its own sample.
        for (; nextSetting < settings.size() && toFrame(settings[nextSetting]->mTime) <= frame; ++nextSetting)
            apply(*settings[nextSetting]);
        // Settings at or before this frame have gone in already, so the next one lies later and
        // the block holds at least one frame; applying them after this step could leave an empty
        // block and a loop that does not advance. With blocks of 512, a start at 512 and a setting
        // at 700, the block has 188 frames and the next begins at 700.
        long long end = std::min(total, frame + o.mBlock);
        if (nextSetting < settings.size())
            end = std::min(end, toFrame(settings[nextSetting]->mTime));
        const int frames = static_cast<int>(end - frame);
        midi.clear();
        AudioThreadPlayer::AddBlockMidi(midi, notes, nextNote, frame, end, o.mRate);
        // The last argument lets JUCE keep the memory it has when the block is shorter than the
        // one allocated at the start.
        buffer.setSize(channels, frames, false, false, true);
        // The same buffer carries input and output, so without this the plug-in would hear its
        // previous block as input.
        buffer.clear();
        p.processBlock(buffer, midi);
        // processBlock leaves the plug-in's outgoing messages in the buffer that brought the
        // notes, so they must be printed before the next block clears it.
        if (o.mMidiOut)
            PrintMidiOut(midi, frame);
        const float* left = buffer.getReadPointer(0);
        // A plug-in with one output channel is heard on both sides. Render has refused a plug-in
        // without outputs before this, so channel 0 exists.
        const float* right = buffer.getReadPointer(outputs > 1 ? 1 : 0);
        for (int i = 0; i < frames; ++i)
        {
            interleaved.push_back(left[i]);
            interleaved.push_back(right[i]);
        }
        frame = end;
        // The function is empty when the run has no editor events, and calling an empty
        // std::function would throw.
        if (betweenBlocks)
            betweenBlocks(static_cast<double>(frame) / o.mRate);
        if (o.mRealtime)
        {
            // The message loop runs until the wall clock reaches the end of the block.
            const auto due = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(static_cast<double>(frame) / o.mRate));
            // The clock is read again after each turn of the message loop. A rest below a
            // millisecond rounds to 0, so at least 1 is asked for and the loop does not spin; a
            // block that is already late skips the wait.
            for (auto now = std::chrono::steady_clock::now(); now < due; now = std::chrono::steady_clock::now())
            {
                const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
                juce::MessageManager::getInstance()->runDispatchLoopUntil(
                    static_cast<int>(std::max<long long>(1, remaining)));
            }
        }
    }
    return interleaved;
}

// One instance of a run and the options it plays with.
struct Hosted
{
    Options mOptions;
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
    // Must stay declared after mInstance: members are destroyed in reverse order, and the
    // watcher's destructor takes itself off the instance's listener list, which needs the instance
    // alive.
    std::unique_ptr<RestartWatcher> mRestarts;
};

// Plays one instance from its start to its end and writes the WAV, giving 0 or Fail's status. The
// editor comes by reference to its owner because events may close it or put a new one in its
// place, and Run goes on to use whichever is left for the snapshot.
int Render(juce::AudioPluginInstance& p, const Options& o, std::unique_ptr<EditorWindow>& editor)
{
    // A parameter is named by its title or its short title.
    std::map<std::string, juce::AudioProcessorParameter*> byName;
    // emplace leaves an existing entry alone, so titles go in first and win over short titles, and
    // of two parameters with the same name the first in the list is the one a script reaches.
    const std::vector<std::string> shortTitles = ShortTitles(p);
    for (juce::AudioProcessorParameter* q : p.getParameters())
        byName.emplace(Text(q->getName(1024)), q);
    for (int i = 0; i < p.getParameters().size(); ++i)
        byName.emplace(shortTitles[static_cast<std::size_t>(i)], p.getParameters()[i]);
    // Notes and settings further down are pointers into this vector, so it must not change or go
    // away until the play is over.
    const std::vector<TimedEvent> events = o.mEvents.Sorted();
    // Unknown names are refused before anything sounds. The apply closure relies on this: it looks
    // names up with the map's index operator, which would insert a null pointer for a missing one.
    for (const TimedEvent& e : events)
        if (e.mKind == TimedEvent::Kind::Parameter && byName.count(e.mName) == 0)
            return Fail("the plug-in has no parameter named \"" + e.mName + "\"");
    // Programs count from 0, so with 8 programs the highest accepted number is 7.
    for (const TimedEvent& e : events)
        if (e.mKind == TimedEvent::Kind::Program && e.mProgram >= p.getNumPrograms())
            return Fail(p.getNumPrograms() == 0 ? std::string("the plug-in has no programs to select")
                                                : "program " + std::to_string(e.mProgram) +
                                                      " is not one of the plug-in's programs, 0 to " +
                                                      std::to_string(p.getNumPrograms() - 1));

    std::unique_ptr<EditWatcher> watcher;
    if (o.mWatchEdits || o.mWatchTexts)
        watcher = std::make_unique<EditWatcher>(p, o.mWatchTexts);
    // A setting as the host's user interface makes it, on the message thread.
    const auto apply = [&](const TimedEvent& e) {
        // Called for parameters and programs alike. With a watcher the change goes through it, so
        // that the reports it causes can be told from the plug-in's own edits; without one it goes
        // straight to JUCE.
        if (e.mKind == TimedEvent::Kind::Program)
        {
            // Printed first: what the plug-in answers follows it in the output.
            std::printf("program %d at %g\n", e.mProgram, e.mTime);
            std::fflush(stdout);
            if (watcher)
                watcher->HostSelectsProgram(p, e.mProgram);
            else
                p.setCurrentProgram(e.mProgram);
        }
        else if (watcher)
            watcher->HostSets(*byName[e.mName], e.mValue);
        else
            byName[e.mName]->setValueNotifyingHost(e.mValue);
    };

    // Buses are switched before prepareToPlay, since the layout may not change once the plug-in is
    // prepared, and the channel counts read below depend on it.
    p.enableAllBuses();
    // The plug-in is told that it plays live even when the blocks run as fast as they can, so it
    // does not switch to an offline mode of its own.
    p.setNonRealtime(false);
    p.prepareToPlay(o.mRate, o.mBlock);
    // What the plug-in reported to the host once prepared, for a host's delay compensation.
    std::printf("latency %d samples\n", p.getLatencySamples());
    // JUCE passes input and output in one buffer, which therefore needs the larger of the two
    // counts: 2 inputs and 6 outputs take 6 channels.
    const int channels = std::max(p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    const int outputs = p.getTotalNumOutputChannels();
    if (outputs < 1)
        return Fail("the plug-in has no audio output");
    const auto toFrame = [&](double seconds) { return AudioThreadPlayer::ToFrame(seconds, o.mRate); };
    std::vector<const TimedEvent*> notes;
    std::vector<const TimedEvent*> settings;
    // Splits the sorted events without changing their order: MIDI goes into the blocks' buffers,
    // while parameters and programs are made through apply.
    for (const TimedEvent& e : events)
        (e.mKind == TimedEvent::Kind::Midi ? notes : settings).push_back(&e);
    // With the last event ending at 2 s, a tail of 1 s and a rate of 48000 this gives 144000
    // frames.
    const long long total = toFrame(o.mEvents.End() + o.mTail);
    std::vector<float> interleaved;
    // The editor events due by each look, in their order.
    std::vector<Options::EditorEvent> due = o.mEditorEvents;
    // A stable sort keeps events of the same time in the order they were given, so "1 press"
    // before "1 release" stays that way round.
    std::stable_sort(due.begin(), due.end(),
                     [](const Options::EditorEvent& a, const Options::EditorEvent& b) { return a.mTime < b.mTime; });
    // The one place in the editor script. The act closure moves it on, and the gap test, the hold
    // and the loop after the play read it.
    std::size_t nextEditorEvent = 0;
    // An event waits at least as long after the one before as the run asked for, on the wall
    // clock: on a loaded machine a stalled message loop would otherwise fire a move and the grab
    // that looks at its effect in one go, before anything could repaint.
    std::chrono::steady_clock::time_point lastFired{};
    double lastFiredTime = 0.0;
    const auto gapKept = [&](const Options::EditorEvent& e) {
        // The first event has nothing to keep its distance from. For events at 1.0 and 1.5 s the
        // second runs no sooner than half a second of wall clock after the first, however late the
        // first one was.
        if (nextEditorEvent == 0)
            return true;
        const double gap = std::max(0.0, e.mTime - lastFiredTime);
        return std::chrono::steady_clock::now() - lastFired >=
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(gap));
    };
    // An await's state: the rectangle as it was when the event before it ran, the last look at
    // it and since when that look has held.
    struct Await
    {
        juce::Image reference;
        juce::Image last;
        // The clock's zero value stands for "not begun", which is how awaitMet knows that no
        // earlier event has taken the reference picture.
        std::chrono::steady_clock::time_point started;
        std::chrono::steady_clock::time_point lookedAt;
        std::chrono::steady_clock::time_point stillSince;
        long long lookMs = 0;
        // Divides the await into two phases: first waiting for the picture to differ from the
        // reference, then for it to hold still.
        bool changed = false;
    } await;
    // Turns to the event's window, takes the rectangle and turns back to the editor, so that the
    // next action does not land in the wrong window. A closed editor or a window that cannot be
    // found gives an invalid image.
    const auto region = [&](const Options::EditorEvent& e) {
        std::string ignored;
        if (editor == nullptr || !editor->Address(e.mWindow, ignored))
            return juce::Image();
        const juce::Image look = editor->GrabImage(
            juce::Rectangle<int>::leftTopRightBottom(e.mNumbers[0], e.mNumbers[1], e.mNumbers[2], e.mNumbers[3]));
        editor->Address("", ignored);
        return look;
    };
    // True once the await at nextEditorEvent is met or given up; looks every 50 ms.
    const auto awaitMet = [&](const Options::EditorEvent& e) {
        const auto now = std::chrono::steady_clock::now();
        // Holds just for an await with no acting event right before it, such as the first in the
        // script or one that follows another await; the picture at this moment then serves as the
        // reference.
        if (!await.reference.isValid() && await.started == std::chrono::steady_clock::time_point{})
        {
            await.reference = region(e);
            await.started = now;
        }
        const auto since = [&](std::chrono::steady_clock::time_point t) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(now - t).count();
        };
        // Giving up counts as met, so the script goes on after the failure line and the run does
        // not hang. The limit covers both phases, a picture that never changes and one that never
        // rests.
        if (since(await.started) > 60000)
        {
            const juce::Image look = region(e);
            std::printf("editor event failed: await %s: no change in 60 s (looked at %d x %d pixels, from %d x %d)\n",
                        e.mText.c_str(), look.getWidth(), look.getHeight(), await.reference.getWidth(),
                        await.reference.getHeight());
            std::fflush(stdout);
            return true;
        }
        // Looks leave the message thread to the plug-in most of the time: the next comes 50 ms
        // after the last ended, or four times as long as it took (a slow, sanitized build).
        if (await.lookedAt != std::chrono::steady_clock::time_point{} &&
            since(await.lookedAt) < std::max<long long>(50, 4 * await.lookMs))
            return false;
        juce::Image look = region(e);
        await.lookedAt = std::chrono::steady_clock::now();
        // The time a look took sets the pause after it: a look of 30 ms puts the next one at least
        // 120 ms later, while one of 5 ms keeps to the minimum of 50.
        await.lookMs = std::chrono::duration_cast<std::chrono::milliseconds>(await.lookedAt - now).count();
        if (!await.changed)
        {
            // An invalid look, as when the window is not there yet, is no change; without this
            // test it would differ from the reference and end the first phase too early.
            if (!look.isValid() || EditorWindow::SamePicture(look, await.reference))
                return false;
            await.changed = true;
            await.last = look;
            await.stillSince = now;
        }
        else if (!EditorWindow::SamePicture(look, await.last))
        {
            // Each further difference starts the stillness over. If the picture last changed in
            // the look at 450 ms and 300 ms are asked for, the await is met at 750 ms at the
            // earliest.
            await.last = look;
            await.stillSince = now;
        }
        // The stillness is measured to the start of the present look. With 0 asked for, the first
        // look that shows a change is enough.
        if (since(await.stillSince) < e.mNumbers[4])
            return false;
        std::printf("editor await met %lld ms after the event before it\n",
                    static_cast<long long>(since(await.started)));
        std::fflush(stdout);
        return true;
    };
    // Runs the events that are due, in order, until one is not due, has not kept its gap or is an
    // unmet await. With the editor closed, nothing but an "open" can run, so events behind it stay
    // put until the editor is back.
    const auto act = [&](double now) {
        for (; nextEditorEvent < due.size() && (editor != nullptr || due[nextEditorEvent].mAction == "open") &&
               due[nextEditorEvent].mTime <= now && gapKept(due[nextEditorEvent]);
             ++nextEditorEvent)
        {
            const Options::EditorEvent& e = due[nextEditorEvent];
            if (e.mAction == "await")
            {
                // Returns without moving on, so the same await is asked again at the next call and
                // the events behind it wait with it.
                if (editor == nullptr || !awaitMet(e))
                    return;
                // Clears the state for the next await; a leftover start time would make it take
                // this one's reference for its own.
                await = Await();
                lastFired = std::chrono::steady_clock::now();
                // The gap to the following event counts from the moment the await was met, not
                // from when it began to wait.
                lastFiredTime = e.mTime;
                continue;
            }
            // An await that follows compares with the picture from before this event: acting, the
            // host runs the message loop, where the plug-in may already paint the effect.
            if (nextEditorEvent + 1 < due.size() && due[nextEditorEvent + 1].mAction == "await")
            {
                await = Await();
                // The rectangle comes from the await that follows, and possibly from another
                // window than this event's, so it is taken before this event turns to its own
                // window.
                await.reference = region(due[nextEditorEvent + 1]);
                await.started = std::chrono::steady_clock::now();
            }
            // Noted before acting, so time that the action itself takes counts towards the gap to
            // the next event.
            lastFired = std::chrono::steady_clock::now();
            lastFiredTime = e.mTime;
            std::printf("editor event %s\n", e.mText.c_str());
            std::fflush(stdout);
            const std::vector<int>& n = e.mNumbers;
            std::string keyError;
            if (editor != nullptr && e.mAction != "open")
            {
                std::string windowError;
                // An unknown window costs just this event: the failure is printed, the loop's
                // increment moves past it, and the script continues.
                if (!editor->Address(e.mWindow, windowError))
                {
                    std::printf("editor event failed: %s\n", windowError.c_str());
                    std::fflush(stdout);
                    continue;
                }
            }
            if (e.mAction == "open")
            {
                if (editor != nullptr)
                {
                    std::printf("editor event failed: the editor is open\n");
                    continue;
                }
                std::string openError;
                // Assigned to the caller's pointer, so later events and Run's snapshot work on the
                // new window.
                editor = EditorWindow::Open(p, openError);
                if (editor == nullptr)
                {
                    std::printf("editor event failed: %s\n", openError.c_str());
                    continue;
                }
                std::printf("editor open %d x %d\n", editor->Width(), editor->Height());
                if (editor->WaitForFirstPicture(30.0) < 0.0)
                    std::printf("editor showed no picture within 30 s\n");
                std::fflush(stdout);
                editor->PrintResizes();
            }
            else if (e.mAction == "click")
                editor->Click(n[0], n[1]);
            else if (e.mAction == "rightclick")
                editor->RightClick(n[0], n[1]);
            else if (e.mAction == "doubleclick")
                editor->DoubleClick(n[0], n[1]);
            else if (e.mAction == "press")
                editor->Press(n[0], n[1]);
            else if (e.mAction == "move")
                editor->Move(n[0], n[1]);
            else if (e.mAction == "release")
                editor->Release(n[0], n[1]);
            else if (e.mAction == "place")
                editor->Place(n[0], n[1]);
            else if (e.mAction == "drag")
                editor->Drag(n[0], n[1], n[2], n[3], e.mKey);
            else if (e.mAction == "wheel")
                editor->Wheel(n[0], n[1], n[2]);
            else if (e.mAction == "close")
            {
                // Asked for before the editor is destroyed, since the area is needed afterwards to
                // move the pointer over the place where it was.
                const juce::Rectangle<int> area = editor->ScreenBounds();
                // What the plug-in's closing holds the message thread for (windows and tasks it ends).
                const auto closing = std::chrono::steady_clock::now();
                editor.reset();
                std::printf("editor closed in %lld ms\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       std::chrono::steady_clock::now() - closing)
                                                       .count()));
                std::fflush(stdout);
                // Whatever the plug-in left listening to the pointer hears it move now.
                EditorWindow::MovePointerAcross(area);
                // Leaving by return skips the loop's own increment, so it is made here; otherwise
                // the close would still be next in line and, with no editor left, block the rest
                // of the script.
                ++nextEditorEvent;
                return;
            }
            else if (e.mAction == "grab" || e.mAction == "grab-screen")
            {
                std::string grabError;
                if (editor->GrabNow(e.mFile, grabError, e.mAction == "grab-screen"))
                    std::printf("editor grab %s\n", e.mFile.c_str());
                else
                    std::printf("editor event failed: %s\n", grabError.c_str());
            }
            else if (e.mAction == "type")
            {
                // Unlike key, which sends one named key, this passes on the whole text. The branch
                // after it takes key without naming it, as the one action left of those
                // ParseEditorEvent admits, so a new action needs its own branch before it.
                if (!editor->Type(e.mKey, keyError))
                    std::printf("editor event failed: %s\n", keyError.c_str());
            }
            else if (!editor->Key(e.mKey, keyError))
                std::printf("editor event failed: %s\n", keyError.c_str());
            if (editor != nullptr)
            {
                std::string ignored;
                // Coordinates refer to the editor again after each action; the window chosen by
                // this event must not carry over to the next.
                editor->Address("", ignored);
            }
        }
    };
    // With --audio-waits-for-editor: the frame of the next event not yet run. An event that can
    // not run (the editor closed, and it is not "open") holds nothing.
    // Playing on the message thread the audio always waits so; the events' times are the play's.
    std::atomic<double> holdAt{std::numeric_limits<double>::infinity()};
    // Decides whether the audio has to stop at pending events. It does on the message thread
    // whenever there are events, and on the audio thread just when asked to.
    const bool holds = !due.empty() && (o.mAudioWaitsForEditor || !o.mAudioThread);
    const auto moveHold = [&] {
        const bool waits = nextEditorEvent < due.size() && (editor != nullptr || due[nextEditorEvent].mAction == "open");
        // Infinity is later than any frame and so holds nothing. The release order makes what the
        // event did before this store visible to an audio thread that reads the new value with
        // acquire.
        holdAt.store(waits ? due[nextEditorEvent].mTime : std::numeric_limits<double>::infinity(),
                     std::memory_order_release);
    };
    if (holds)
        moveHold();
    // Three cases: an empty function without events, act followed by the new hold time, or act
    // alone. The hold moves after act, so the audio is let past an event's time when that event
    // has run and not before.
    const std::function<void(double)> editorEvents =
        due.empty() ? std::function<void(double)>()
        : holds     ? std::function<void(double)>([&](double now) {
              act(now);
              moveHold();
          })
                    : std::function<void(double)>(act);
    if (o.mAudioThread)
        interleaved = AudioThreadPlayer::Play(
            p, {o.mRate, o.mBlock, channels, outputs, total, o.mAudioWaitsForEditor ? &holdAt : nullptr}, notes,
            settings, apply, editorEvents);
    else
        interleaved = PlayOnMessageThread(p, o, channels, outputs, total, notes, settings, apply, editorEvents,
                                          holds ? &holdAt : nullptr);
    // A loaded machine may play to the end before every editor event was due: the rest follow
    // in turn, each given time to land.
    while (nextEditorEvent < due.size() && (editor != nullptr || due[nextEditorEvent].mAction == "open"))
    {
        // Passing the event's own time makes it due at once, so just its gap or an await can still
        // delay it. The message loop then runs for 300 ms after progress and 10 ms while waiting.
        // The loop ends when the list is done or when the editor is closed and the next event does
        // not open it.
        const std::size_t before = nextEditorEvent;
        act(due[nextEditorEvent].mTime);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(nextEditorEvent != before ? 300 : 10);
    }
    p.releaseResources();
    watcher.reset();

    // The finite flag is kept apart from the peak because std::max leaves the peak as it is when
    // compared with a value that is not a number, so the peak alone would not show one.
    float peak = 0.0f;
    bool finite = true;
    for (float s : interleaved)
    {
        finite = finite && std::isfinite(s);
        peak = std::max(peak, std::fabs(s));
    }
    if (!finite)
        return Fail("the plug-in's output holds values that are not finite numbers");
    const WavWriter::Result written = WavWriter::WriteInterleaved16(o.mOut, static_cast<int>(o.mRate), 2, interleaved,
                                                                    static_cast<float>(o.mGain));
    if (!written.mOk)
        return Fail(written.mError);
    // The peak is given with the gain applied but before the conversion to 16 bits: a sample of
    // 0.8 with a gain of 2 is printed as 1.6.
    std::printf("wrote %s: %lld frames at %d Hz, block %d, peak %.4f, clipped %d\n", o.mOut.c_str(), total,
                static_cast<int>(o.mRate), o.mBlock, static_cast<double>(peak * static_cast<float>(o.mGain)),
                written.mClipped);
    return 0;
}

// Offline, every instance's block in turn on one grid of blocks, as a host's audio callback
// processes each track: the instances' audio work interleaves. A setting lands at the start of
// the block it falls in.
int RenderTogether(std::vector<Hosted>& hosted)
{
    // What one instance needs from block to block. mNotes and mSettings point into mEvents of the
    // same entry, so mEvents must not change once they are filled.
    struct Playing
    {
        Hosted* mHosted = nullptr;
        std::map<std::string, juce::AudioProcessorParameter*> mByName;
        std::vector<TimedEvent> mEvents;
        std::vector<const TimedEvent*> mNotes;
        std::vector<const TimedEvent*> mSettings;
        std::size_t mNextNote = 0;
        std::size_t mNextSetting = 0;
        long long mTotal = 0;
        int mChannels = 0;
        int mOutputs = 0;
        std::vector<float> mInterleaved;
    };
    // Made at full size at once, so entries are not moved while the play holds references to them.
    std::vector<Playing> playing(hosted.size());
    long long longest = 0;
    // The grid's rate and block size come from the first instance. They hold for all of them,
    // because --in cannot change either.
    const Options& first = hosted.front().mOptions;
    for (std::size_t k = 0; k < hosted.size(); ++k)
    {
        Playing& pl = playing[k];
        pl.mHosted = &hosted[k];
        juce::AudioPluginInstance& p = *hosted[k].mInstance;
        const Options& o = hosted[k].mOptions;
        const std::vector<std::string> shortTitles = ShortTitles(p);
        for (juce::AudioProcessorParameter* q : p.getParameters())
            pl.mByName.emplace(Text(q->getName(1024)), q);
        for (int i = 0; i < p.getParameters().size(); ++i)
            pl.mByName.emplace(shortTitles[static_cast<std::size_t>(i)], p.getParameters()[i]);
        pl.mEvents = o.mEvents.Sorted();
        // The same checks as in Render, made for each instance before the first block of any of
        // them, so a bad name stops the run before there is any sound.
        for (const TimedEvent& e : pl.mEvents)
        {
            if (e.mKind == TimedEvent::Kind::Parameter && pl.mByName.count(e.mName) == 0)
                return Fail("the plug-in has no parameter named \"" + e.mName + "\"");
            if (e.mKind == TimedEvent::Kind::Program && e.mProgram >= p.getNumPrograms())
                return Fail("program " + std::to_string(e.mProgram) + " is not one of the plug-in's programs");
        }
        for (const TimedEvent& e : pl.mEvents)
            (e.mKind == TimedEvent::Kind::Midi ? pl.mNotes : pl.mSettings).push_back(&e);
        p.enableAllBuses();
        p.setNonRealtime(false);
        p.prepareToPlay(o.mRate, o.mBlock);
        pl.mChannels = std::max(p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
        pl.mOutputs = p.getTotalNumOutputChannels();
        if (pl.mOutputs < 1)
            return Fail("the plug-in has no audio output");
        // Without an output file the instance is prepared and later released, but with a length of
        // 0 it takes no part in the blocks.
        pl.mTotal = o.mOut.empty() ? 0 : AudioThreadPlayer::ToFrame(o.mEvents.End() + o.mTail, o.mRate);
        pl.mInterleaved.reserve(static_cast<std::size_t>(pl.mTotal) * 2);
        longest = std::max(longest, pl.mTotal);
    }
    juce::MidiBuffer midi;
    // Time is the outer loop and the instances the inner one, so each gets the same stretch of
    // time before any moves on to the next.
    for (long long frame = 0; frame < longest; frame += first.mBlock)
        for (Playing& pl : playing)
        {
            // A shorter instance drops out when its own end is reached, while the longer ones play
            // on to theirs.
            if (frame >= pl.mTotal)
                continue;
            juce::AudioPluginInstance& p = *pl.mHosted->mInstance;
            // The last block is cut to the instance's own length: 1300 frames in blocks of 512 are
            // played as 512, 512 and 276.
            const long long end = std::min(pl.mTotal, frame + first.mBlock);
            // Takes in settings up to the end of the block, not just up to its start. One at frame
            // 700 is made before the block from 512 to 1023 is processed, where Render would cut a
            // block at 700.
            for (; pl.mNextSetting < pl.mSettings.size() &&
                   AudioThreadPlayer::ToFrame(pl.mSettings[pl.mNextSetting]->mTime, first.mRate) < end;
                 ++pl.mNextSetting)
            {
                const TimedEvent& e = *pl.mSettings[pl.mNextSetting];
                if (e.mKind == TimedEvent::Kind::Program)
                    p.setCurrentProgram(e.mProgram);
                else
                    pl.mByName[e.mName]->setValueNotifyingHost(e.mValue);
            }
            const int frames = static_cast<int>(end - frame);
            juce::AudioBuffer<float> buffer(pl.mChannels, frames);
            buffer.clear();
            // One MIDI buffer serves all instances, and after a block it may hold what a plug-in
            // sent; cleared here, nothing passes from one instance to the next.
            midi.clear();
            AudioThreadPlayer::AddBlockMidi(midi, pl.mNotes, pl.mNextNote, frame, end, first.mRate);
            p.processBlock(buffer, midi);
            const float* left = buffer.getReadPointer(0);
            const float* right = buffer.getReadPointer(pl.mOutputs > 1 ? 1 : 0);
            for (int i = 0; i < frames; ++i)
            {
                pl.mInterleaved.push_back(left[i]);
                pl.mInterleaved.push_back(right[i]);
            }
        }
    // Files are written after the last block of all instances, so a failure here leaves the files
    // of the instances before it written and those after it unwritten.
    for (std::size_t k = 0; k < playing.size(); ++k)
    {
        Playing& pl = playing[k];
        const Options& o = pl.mHosted->mOptions;
        pl.mHosted->mInstance->releaseResources();
        if (o.mOut.empty())
            continue;
        if (hosted.size() > 1)
            std::printf("instance %zu\n", k + 1);
        float peak = 0.0f;
        for (float v : pl.mInterleaved)
        {
            // Tested sample by sample ahead of the peak, so the function leaves before a file is
            // written from such output.
            if (!std::isfinite(v))
                return Fail("the plug-in's output holds values that are not finite numbers");
            peak = std::max(peak, std::fabs(v));
        }
        const WavWriter::Result written = WavWriter::WriteInterleaved16(o.mOut, static_cast<int>(o.mRate), 2,
                                                                        pl.mInterleaved, static_cast<float>(o.mGain));
        if (!written.mOk)
            return Fail(written.mError);
        std::printf("wrote %s: %lld frames at %d Hz, block %d, peak %.4f, clipped %d\n", o.mOut.c_str(), pl.mTotal,
                    static_cast<int>(o.mRate), o.mBlock, static_cast<double>(peak * static_cast<float>(o.mGain)),
                    written.mClipped);
    }
    return 0;
}

// Each phase is finished for all instances before the next begins: make, restore, list, play,
// save. Early returns are left to the destructors, which take down the editor before the instances
// because it is declared after them.
int Run(const Options& common)
{
    // Declared ahead of the instances so that the format and the class list outlive them; the
    // class chosen below is a pointer into that list.
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    // Bundle paths are taken relative to the working directory, since JUCE wants a full path;
    // getChildFile leaves an absolute path as it is.
    format.findAllTypesForFile(types,
                               juce::File::getCurrentWorkingDirectory().getChildFile(common.mBundle).getFullPathName());
    if (types.isEmpty())
        return Fail("no VST 3 classes found in " + common.mBundle);
    if (common.mList)
        ListClasses(types);
    const juce::PluginDescription* chosen = Choose(types, common.mClass);
    if (!chosen)
        return Fail("the module has no class named \"" + common.mClass + "\"");

    // Every instance is made before any plays, and all live until the last has saved: what one
    // does while another exists is what a host with several of them sees.
    std::vector<Hosted> hosted(static_cast<std::size_t>(common.mInstances));
    // Prints the heading just when there are several instances, so the output of a plain run has
    // no instance lines.
    const auto announce = [&common](std::size_t index) {
        if (common.mInstances > 1)
        {
            std::printf("instance %zu\n", index + 1);
            std::fflush(stdout);
        }
    };
    for (std::size_t k = 0; k < hosted.size(); ++k)
    {
        Hosted& h = hosted[k];
        std::string optionError;
        // Instances are numbered from 1 in options and output but from 0 in the vector, hence the
        // k + 1.
        if (!ForInstance(common, static_cast<int>(k + 1), h.mOptions, optionError))
            return Fail(optionError);
        juce::String error;
        h.mInstance = format.createInstanceFromDescription(*chosen, common.mRate, common.mBlock, error);
        if (!h.mInstance)
            return Fail("cannot create \"" + Text(chosen->name) + "\": " + Text(error));
        // Watched from the start: a restart the plug-in asks for while its state is restored counts.
        if (common.mWatchRestarts)
            h.mRestarts = std::make_unique<RestartWatcher>(*h.mInstance);
    }
    for (std::size_t k = 0; k < hosted.size(); ++k)
    {
        const Options& o = hosted[k].mOptions;
        if (o.mLoadState.empty())
            continue;
        announce(k);
        juce::MemoryBlock state;
        // An empty file counts as unreadable, so the instance is not handed a state without
        // content and then played as if restored.
        if (!juce::File::getCurrentWorkingDirectory().getChildFile(o.mLoadState).loadFileAsData(state) ||
            state.getSize() == 0)
            return Fail("cannot read the state file " + o.mLoadState);
        hosted[k].mInstance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        // A restart watcher exists just with --watch-restarts. The line marks where the restoring
        // call ended, so changes reported during it can be told from those that reach the message
        // thread later.
        if (hosted[k].mRestarts)
        {
            std::printf("state restored\n");
            std::fflush(stdout);
        }
    }
    if (common.mList)
        for (std::size_t k = 0; k < hosted.size(); ++k)
        {
            announce(k);
            ListInstance(*hosted[k].mInstance);
        }
    // The editor belongs to this instance. Parse refuses --editor with more than one, so there is
    // no other whose editor could be meant.
    juce::AudioPluginInstance& first = *hosted.front().mInstance;
    std::unique_ptr<EditorWindow> editor;
    if (common.mEditor)
    {
        std::string editorError;
        editor = EditorWindow::Open(first, editorError);
        if (!editor)
            return Fail(editorError);
        std::printf("editor open %d x %d\n", editor->Width(), editor->Height());
        // A negative result means that no picture came in time. That is printed but does not end
        // the run, which goes on to play.
        const double firstPicture = editor->WaitForFirstPicture(30.0);
        if (firstPicture >= 0.0)
            std::printf("editor first picture %.0f ms after the editor was asked for\n", firstPicture);
        else
            std::printf("editor showed no picture within 30 s\n");
        std::fflush(stdout);
        editor->PrintResizes();
    }
    int result = 0;
    // The separate loop below stops at the first instance that fails, so the later ones are not
    // played and the status stays that of the failure.
    if (common.mTogether)
        result = RenderTogether(hosted);
    else
        for (std::size_t k = 0; k < hosted.size() && result == 0; ++k)
            if (!hosted[k].mOptions.mOut.empty())
            {
                announce(k);
                result = Render(*hosted[k].mInstance, hosted[k].mOptions, editor);
            }
    // Taken after the play, on whichever editor is there by then. When an event has closed it and
    // none has opened it again, the step is passed over.
    if (result == 0 && editor && !common.mEditorSnapshot.empty())
    {
        // A loaded machine may take long to draw: the limit only ends a run that never settles.
        std::string snapshotError;
        if (!editor->WaitForSettledPicture(30.0))
            result = Fail("the editor showed no settled picture");
        else if (!editor->WriteSnapshot(common.mEditorSnapshot, snapshotError))
            result = Fail(snapshotError);
        else
        {
            std::printf("editor snapshot %s\n", common.mEditorSnapshot.c_str());
            if (common.mEditorCheck)
            {
                // Looks at the picture that the settled wait kept, the same one that was just
                // written, so the faults printed describe the file. Any fault turns the result
                // into a failure, and then no state is saved.
                const std::vector<std::string> problems = EditorPictureCheck::Problems(editor->Picture());
                for (const std::string& problem : problems)
                    std::printf("editor picture: %s\n", problem.c_str());
                if (!problems.empty())
                    result = Fail("the editor picture has " + std::to_string(problems.size()) + " fault(s)");
                else
                    std::printf("editor picture: no fault\n");
            }
        }
    }
    // The editor must be gone before its plug-in instance is, and the instances live on until this
    // function ends.
    editor.reset();
    // Before the plug-in (and the OpenGL library it brought) is unloaded.
    HostLeakChecks::KeepOpenGLDriversLoaded();
    // States are saved while all instances still exist, and just after a run without failure, so a
    // failed run does not overwrite an earlier state file.
    for (std::size_t k = 0; k < hosted.size() && result == 0; ++k)
    {
        const Options& o = hosted[k].mOptions;
        if (o.mSaveState.empty())
            continue;
        announce(k);
        juce::MemoryBlock state;
        hosted[k].mInstance->getStateInformation(state);
        // A plug-in that gives back no data is a failure like an unwritable file, since
        // --load-state would refuse the empty file later.
        if (state.getSize() == 0 ||
            !juce::File::getCurrentWorkingDirectory().getChildFile(o.mSaveState).replaceWithData(state.getData(),
                                                                                               state.getSize()))
            return Fail("cannot save the state to " + o.mSaveState);
        std::printf("saved state %s: %zu bytes\n", o.mSaveState.c_str(), state.getSize());
    }
    return result;
}

// JUCE's hosting runs on a message thread: this one.
int RunHosted(const Options& options)
{
    // Starts JUCE's message handling and has to outlive everything Run creates. Run is a function
    // of its own, so its instances and editor are destroyed before this object shuts JUCE down.
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = Run(options);
    // Run has several early returns that pass by its own call, so drivers still loaded at this
    // point are pinned here. For one that is pinned already the repeat changes nothing.
    HostLeakChecks::KeepOpenGLDriversLoaded();
    return result;
}
}

int main(int argc, char** argv)
{
    Options options;
    // A command line that Parse refuses gives 2, without JUCE being started; otherwise the status
    // is Run's 0 or 1.
    const int result = Parse(argc, argv, options) ? RunHosted(options) : 2;
    // Printed after RunHosted has returned and JUCE is shut down, so lines that the plug-in's
    // teardown prints come before it.
    std::printf("exit status %d\n", result);
    std::fflush(stdout);
    return result;
}
