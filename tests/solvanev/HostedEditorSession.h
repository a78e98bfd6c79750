#pragma once

#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "SolvanePluginHost.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
// One hosted editor session of JUCE's hosting on a screen of its own, and the events it is given:
// shared by the playlist, stage and set list tests, and what the hosted document tests read of
// its output.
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

// The values the plug-in sent the host for the parameter, in order (--watch-edits).
inline std::vector<double> PluginValues(const std::string& output, const std::string& name)
{
    std::vector<double> values;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("edit value ", 0) == 0 && line.find("\"" + name + "\"") != std::string::npos &&
            line.find(" by plug-in") != std::string::npos)
            values.push_back(std::atof(line.c_str() + line.rfind('"') + 1));
    return values;
}

// A bundle (in dir) whose editor is the fixture document, played by the host tool with its editor
// on a 1600 x 1200 screen of its own, the host watching the edits; the editor's last look goes
// to snapshot.
inline ToolRun HostFixtureDocument(const TempDir& dir, const char* document, const std::string& arguments,
                                   const std::string& snapshot)
{
    const std::string bundle = MakeFixtureDocumentBundle(dir.Path(), document);
    return RunHostTool(SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" +
                                             std::string(SOLVANE_VST3_HOST_TOOL) + "' --realtime --editor --watch-edits " +
                                             arguments + " --editor-snapshot '" + snapshot + "' '" + bundle + "' '" +
                                             (dir / "out.wav").string() + "'");
}

// A file of that name in the build tree's screenshots folder.
inline std::string Snapshot(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

inline int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
}
#endif
