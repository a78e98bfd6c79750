/*
 * Works out per-user folders from environment variables, with fallbacks below the home folder and
 * an empty string when neither is available. The instrument's data folder builds on the data root
 * and is the one result created on disk and tested for writing. Nothing is cached, so a changed
 * environment shows at the next call.
 */
#include "platform/KnownFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
namespace
{
std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    // A variable set to empty text counts as unset, so the callers' fallbacks cover both cases.
    return (v && *v) ? std::string(v) : std::string();
}

std::string StripTrailingSlash(std::string p)
{
    // The size check keeps a lone "/": "/a//" becomes "/a", but "/" stays.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

bool IsDirectory(const std::string& p)
{
    struct stat st{};
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}

std::string KnownFolders::Home()
{
    std::string home = Env("HOME");
    if (home.empty())
    {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    return StripTrailingSlash(home);
}

std::string KnownFolders::Config()
{
    std::string c = Env("XDG_CONFIG_HOME");
    if (!c.empty())
        return StripTrailingSlash(c);
    const std::string home = Home();
    return home.empty() ? std::string() : home + "/.config";
}

std::string KnownFolders::ProgramData()
{
    std::string d = Env("XDG_DATA_HOME");
    if (!d.empty())
        return StripTrailingSlash(d);
    const std::string home = Home();
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string KnownFolders::InstrumentData(const std::string& instrument, std::string& error)
{
    return InstrumentDataIn(ProgramData(), instrument, error);
}

std::string KnownFolders::InstrumentDataIn(const std::string& givenRoot, const std::string& instrument,
                                           std::string& error)
{
    error.clear();
    const std::string root = StripTrailingSlash(givenRoot);
    // The name must be a single path component; a slash, "." or ".." would put the folder
    // somewhere other than directly below Velmora.
    if (root.empty() || instrument.empty() || instrument.find('/') != std::string::npos || instrument == "." ||
        instrument == "..")
    {
        error = "no data folder for instrument \"" + instrument + "\": neither XDG_DATA_HOME nor HOME is set";
        if (!root.empty())
            error = "invalid instrument name \"" + instrument + "\" for a data folder in " + root;
        return {};
    }
    const std::string folder = root + "/Velmora/" + instrument;
    // Each missing level is made private; levels that exist keep their modes.
    std::string made;
    std::size_t from = 0;
    // Walks the path one level at a time: "/d/Velmora/X" gives "/d", then "/d/Velmora", then the
    // whole path once no further slash is found.
    while (from != std::string::npos)
    {
        const std::size_t slash = folder.find('/', from + 1);
        made = folder.substr(0, slash);
        from = slash;
        if (made.empty() || IsDirectory(made))
            continue;
        // The second directory test accepts a level that another process created between the check
        // and mkdir.
        if (::mkdir(made.c_str(), 0700) != 0 && !IsDirectory(made))
        {
            error = "cannot create the data folder " + folder + " (" + made + ")";
            return {};
        }
    }
    // Levels that already existed may be read-only; creating files inside needs both write and
    // search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
    {
        error = "cannot write to the data folder " + folder;
        return {};
    }
    return folder;
}

std::string KnownFolders::Desktop()
{
    const std::string home = Home();
    // user-dirs.dirs holds lines such as XDG_DESKTOP_DIR="$HOME/Desktop".
    std::ifstream dirs(Config() + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line))
    {
        const std::string key = "XDG_DESKTOP_DIR=";
        // Matches at the start of the line only, so commented-out entries are passed over.
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Replaces the five characters of $HOME: with home "/h", "$HOME/Desk" becomes "/h/Desk".
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        // A relative or missing folder does not end the scan; a later line may still supply a
        // usable one.
        if (!value.empty() && value.front() == '/' && IsDirectory(value))
            return StripTrailingSlash(value);
    }
    if (!home.empty() && IsDirectory(home + "/Desktop"))
        return home + "/Desktop";
    return home;
}
}
