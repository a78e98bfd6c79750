#pragma once

// Runs tools/vst3-host as a separate process and reads the WAV file it writes: shared by the
// suites that check a plug-in module from the outside.

#include "common/FileBytes.h"

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <utility>
#include <vector>

namespace SolvaneTest
{
struct ToolRun
{
    int mExit = -1;
    std::string mOutput;
};

// The tool's exit code and its standard output and error together.
inline ToolRun RunHostToolOnce(const std::string& tool, const std::string& arguments)
{
    ToolRun run;
    const std::string command = "'" + tool + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> chunk{};
    size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        run.mOutput.append(chunk.data(), n);
    const int status = ::pclose(pipe);
    run.mExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// LeakSanitizer's own check at exit failing to stop the process's threads ("Tracer caught signal
// 11"), seen on heavily loaded machines: the tool had done and said all it would.
inline bool LeakCheckerFailed(const std::string& output)
{
    return output.find("LeakSanitizer has encountered a fatal error") != std::string::npos;
}

// Runs that say nothing about the plug-in, seen on heavily loaded machines: the leak checker's
// failure above, and Mesa's software renderer (the only OpenGL of a headless X server) crashing
// inside itself while making a context current.
inline bool IsMachineFault(const std::string& output)
{
    return LeakCheckerFailed(output) ||
           output.find("SUMMARY: AddressSanitizer: SEGV (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so") !=
               std::string::npos;
}

// A run that SIGPIPE ended before anything was printed (exit status 141 through the shell of
// xvfb-run or timeout): seen once in CI under load, 1.4 s in, before the tool had said a line.
inline bool EndedUnheard(const ToolRun& run)
{
    return run.mExit == 128 + SIGPIPE && run.mOutput.empty();
}

// The status tools/vst3-host printed as its last line ("exit status N"), -1 without one; an
// error the sanitizers reported after it makes it -1 too.
inline int PrintedExitStatus(const std::string& output)
{
    // Found in "\n" + output, the line's index is where it begins in the output.
    const std::string key = "exit status ";
    const std::size_t at = ("\n" + output).rfind("\n" + key);
    if (at == std::string::npos)
        return -1;
    const std::string after = output.substr(at + key.size());
    if (after.find("ERROR: AddressSanitizer") != std::string::npos || after.find("ERROR: LeakSanitizer") != std::string::npos ||
        after.find("runtime error:") != std::string::npos)
        return -1;
    return std::atoi(after.c_str());
}

// The data folder a run writes into: the one the arguments give the tool ("XDG_DATA_HOME='...'"
// through env), else the test process's own, which every tool it runs inherits.
inline std::filesystem::path RunDataFolder(const std::string& arguments)
{
    const std::string key = "XDG_DATA_HOME='";
    const std::size_t at = arguments.find(key);
    if (at != std::string::npos)
    {
        const std::size_t end = arguments.find('\'', at + key.size());
        if (end != std::string::npos)
            return arguments.substr(at + key.size(), end - at - key.size());
    }
    const char* home = std::getenv("XDG_DATA_HOME");
    return home != nullptr ? std::filesystem::path(home) : std::filesystem::path();
}

// The data folder as it was before a run, put back before that run is repeated: a repeat starts
// from where the first run started, not from what it saved (its preferences, its database).
class DataFolderSnapshot
{
public:
    explicit DataFolderSnapshot(std::filesystem::path folder) : mFolder(std::move(folder))
    {
        std::error_code error;
        if (mFolder.empty() || !std::filesystem::is_directory(mFolder, error))
            return;
        char pattern[] = "/tmp/solvane-run-snapshot-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        mCopy = std::filesystem::path(pattern) / "data";
        std::filesystem::copy(mFolder, mCopy,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                              error);
        mKept = !error;
    }
    ~DataFolderSnapshot()
    {
        std::error_code error;
        if (!mCopy.empty())
            std::filesystem::remove_all(mCopy.parent_path(), error);
    }
    DataFolderSnapshot(const DataFolderSnapshot&) = delete;
    DataFolderSnapshot& operator=(const DataFolderSnapshot&) = delete;

    // False when the folder could not be kept or put back: then there is no repeat.
    bool Restore() const
    {
        if (!mKept)
            return false;
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
        if (error)
            return false;
        std::filesystem::copy(mCopy, mFolder,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                              error);
        return !error;
    }

private:
    std::filesystem::path mFolder;
    std::filesystem::path mCopy;
    bool mKept = false;
};

// A run the leak checker failed at the end keeps the status the tool printed. Any other such
// fault is run once more from the data folder as it was before the first run, said on standard
// error so that a suite's log counts them; a second fault stands as the result, and so does the
// first when the folder could not be put back. The repeat's own leak-check failure is read as
// the first run's would be.
inline bool KeepPrintedStatusAfterLeakCheck(ToolRun& run)
{
    if (!LeakCheckerFailed(run.mOutput))
        return false;
    const int status = PrintedExitStatus(run.mOutput);
    if (status < 0)
        return false;
    std::fprintf(stderr, "the host tool's leak check failed at exit: its own status %d stands\n", status);
    run.mExit = status;
    return true;
}

inline ToolRun RunHostTool(const std::string& tool, const std::string& arguments)
{
    const DataFolderSnapshot before(RunDataFolder(arguments));
    ToolRun run = RunHostToolOnce(tool, arguments);
    if (KeepPrintedStatusAfterLeakCheck(run))
        return run;
    if (IsMachineFault(run.mOutput) || EndedUnheard(run))
    {
        const char* why = EndedUnheard(run) ? "SIGPIPE before any output" : "a machine fault";
        if (!before.Restore())
        {
            std::fprintf(stderr, "host tool not run again after %s: its data folder could not be put back\n", why);
            return run;
        }
        std::fprintf(stderr, "host tool run again after %s, from the data folder as it was\n", why);
        run = RunHostToolOnce(tool, arguments);
        KeepPrintedStatusAfterLeakCheck(run);
    }
    return run;
}

struct Wav
{
    int mRate = 0;
    int mChannels = 0;
    std::vector<float> mLeft;
    std::vector<float> mRight;
};

// 16-bit PCM stereo as the tool writes it; empty on anything else.
// The host tool on an X server of its own (1600 x 1200), killed after the given seconds.
inline ToolRun RunHostToolOnOwnScreen(const std::string& tool, int seconds, const std::string& arguments)
{
    return RunHostTool("timeout", std::to_string(seconds) + " '" SOLVANE_XVFB_RUN "' -a -s '-screen 0 1600x1200x24 -nolisten tcp' '" +
                                      tool + "' " + arguments);
}

inline bool CanRunOwnScreen() { return std::system("command -v Xvfb > /dev/null 2>&1") == 0; }

// For a test that looks at what only OpenGL draws (or compares with pictures OpenGL drew): the
// host tools it starts get servers with GLX, also where the suite's own have none.
class OpenGLScreens
{
public:
    OpenGLScreens() { ::setenv("SOLVANE_X_WITH_GLX", "1", 1); }
    ~OpenGLScreens() { ::unsetenv("SOLVANE_X_WITH_GLX"); }
    OpenGLScreens(const OpenGLScreens&) = delete;
    OpenGLScreens& operator=(const OpenGLScreens&) = delete;
};

inline Wav ReadWav(const std::string& path)
{
    const auto u32 = [](const std::string& b, size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    Wav wav;
    const std::string b = ReadBytes(path);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return wav;
    for (size_t at = 12; at + 8 <= b.size();)
    {
        const std::string id = b.substr(at, 4);
        const uint32_t size = u32(b, at + 4);
        if (at + 8 + size > b.size())
            break;
        if (id == "fmt " && size >= 16)
        {
            uint16_t format = 0, channels = 0, bits = 0;
            std::memcpy(&format, b.data() + at + 8, 2);
            std::memcpy(&channels, b.data() + at + 10, 2);
            std::memcpy(&bits, b.data() + at + 22, 2);
            if (format != 1 || bits != 16)
                return Wav{};
            wav.mChannels = channels;
            wav.mRate = static_cast<int>(u32(b, at + 12));
        }
        else if (id == "data" && wav.mChannels == 2)
        {
            for (size_t s = 0; s + 4 <= size; s += 4)
            {
                int16_t l = 0, r = 0;
                std::memcpy(&l, b.data() + at + 8 + s, 2);
                std::memcpy(&r, b.data() + at + 10 + s, 2);
                wav.mLeft.push_back(l / 32768.0f);
                wav.mRight.push_back(r / 32768.0f);
            }
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}
}
