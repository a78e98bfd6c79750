#pragma once

#include "SolvanePluginHost.h"

#include <string>

#ifdef SOLVANE_VST3_HOST_TOOL
// One hosted editor session of JUCE's hosting on a screen of its own, and the events it is given:
// shared by the playlist, stage and set list tests.
namespace SolvaneTest::EditorSession
{
inline ToolRun Host(const OwnBundle& bundle, const std::string& arguments)
{
    return RunHostToolOnOwnScreen(SOLVANE_VST3_HOST_TOOL, 240,
                                  "--realtime --editor " + arguments + " '" + bundle.Path() + "' '" +
                                      bundle.File("play.wav") + "'");
}

inline std::string Grab(const OwnBundle& bundle, const char* time, const char* name)
{
    return std::string(" --editor-event '") + time + " grab " + bundle.File(name) + "'";
}

inline std::string Event(const std::string& text) { return " --editor-event '" + text + "'"; }

inline int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
}
#endif
