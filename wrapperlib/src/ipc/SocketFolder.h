#pragma once

#include <string>
#include <vector>

namespace Velmora::IPC
{
// Where the local message servers of this user live: "$XDG_RUNTIME_DIR/velmora", else a private
// "velmora-<uid>" folder in the system's temporary folder. The folder must be a real folder of
// ours with no group or other access; its sockets are reached by name.
class SocketFolder
{
public:
    static constexpr const char* kFolderName = "velmora";

    // The folder of this user, created (0700) when create is set and it is missing; empty with an
    // error text when it cannot be made or is not private.
    static std::string Find(bool create, std::string& error);
    // lstat: a folder (no link), owned by the effective user, without group or other bits.
    static bool IsPrivateFolder(const std::string& path, std::string& error);
    // The socket path of a server: the name itself for the first, then name + "-2", "-3"...
    static std::string SocketPath(const std::string& folder, const std::string& name, int index);
    // Whether a server listens on the socket (a connection is accepted).
    static bool IsLive(const std::string& path);
    // The names of the live sockets in the folder, sorted.
    static std::vector<std::string> ListLive(const std::string& folder);
    // A socket path must fit sockaddr_un.
    static bool FitsSocketAddress(const std::string& path);
};
}
