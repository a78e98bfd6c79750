/*
 * Finds the per-user folder that holds the server sockets, builds paths in it and tells live
 * sockets from dead ones. Find returns a folder only after IsPrivateFolder accepts it; the
 * functions that take a folder or path do not repeat that check. Liveness is tested by really
 * connecting, so the probed server sees a client that comes and goes at once.
 */
#include "wrapperlib/src/ipc/SocketFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Velmora::IPC
{
std::string SocketFolder::Find(bool create, std::string& error)
{
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative value is treated like an unset one; it would make the folder depend on the
    // working directory.
    if (runtime != nullptr && runtime[0] == '/')
    {
        folder = std::string(runtime) + "/" + kFolderName;
    }
    else
    {
        std::error_code code;
        std::filesystem::path temp = std::filesystem::temp_directory_path(code);
        if (code || temp.empty())
            temp = "/tmp";
        // The temporary folder is shared between users, so the user id keeps their folders apart.
        folder = (temp / (std::string(kFolderName) + "-" + std::to_string(geteuid()))).string();
    }
    // An existing folder is no failure here; the check below decides whether it can be used.
    if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return {};
    }
    if (!IsPrivateFolder(folder, error))
        return {};
    return folder;
}

bool SocketFolder::IsPrivateFolder(const std::string& path, std::string& error)
{
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode))
    {
        error = path + " is not a folder";
        return false;
    }
    if (info.st_uid != geteuid())
    {
        error = path + " belongs to another user";
        return false;
    }
    // Any group or other bit fails: 0700 passes, while 0750 leaves 050.
    if ((info.st_mode & 077) != 0)
    {
        error = path + " is open to other users";
        return false;
    }
    return true;
}

std::string SocketFolder::SocketPath(const std::string& folder, const std::string& name, int index)
{
    std::string path = folder + "/" + name;
    if (index > 1)
        path += "-" + std::to_string(index);
    return path;
}

bool SocketFolder::FitsSocketAddress(const std::string& path)
{
    // Strictly less, because the ending null must fit too: with a 108-byte sun_path the longest
    // path is 107 characters.
    return !path.empty() && path.size() < sizeof(sockaddr_un::sun_path);
}

bool SocketFolder::IsLive(const std::string& path)
{
    if (!FitsSocketAddress(path))
        return false;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool live = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return live;
}

std::vector<std::string> SocketFolder::ListLive(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir))
    {
        const std::string path = folder + "/" + entry->d_name;
        struct stat info{};
        // The socket test also drops ".", ".." and the server's lock file.
        if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && IsLive(path))
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}
}
