#pragma once

#include <string>

namespace Platform
{
// Known folders, XDG style. Each returns a path without a trailing "/", or "" when the
// folder cannot be determined.
class KnownFolders
{
public:
    // $HOME, else the password database entry.
    static std::string Home();
    // The XDG desktop folder from ~/.config/user-dirs.dirs, else ~/Desktop when it exists,
    // else the home folder.
    static std::string Desktop();
    // $XDG_DATA_HOME, else ~/.local/share: where the instrument's data folder lives.
    static std::string ProgramData();
    // $XDG_CONFIG_HOME, else ~/.config.
    static std::string Config();
    // ProgramData()/Velmora/<instrument>: where everything the instrument writes goes. Made on
    // first use, each new level with mode 0700. Returns "" and fills error (naming the folder)
    // when it cannot be made or written; the bundle is never a fallback.
    static std::string InstrumentData(const std::string& instrument, std::string& error);
    // The same under another data root (a host's own program-data folder, a test's).
    static std::string InstrumentDataIn(const std::string& root, const std::string& instrument, std::string& error);
};
}
