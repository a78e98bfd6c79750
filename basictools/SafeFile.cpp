/*
 * Replaces files so that a reader finds either the old content or the new, and sweeps up what
 * interrupted writes leave. Write fills, flushes and closes a hidden temporary in the target's
 * folder, lets check look at it, then renames it over the target. The sweep knows such files by
 * IsTemporaryName, which must keep matching the names TemporaryPathBeside builds, and leaves
 * recent ones to saves that may still run.
 */
#include "basictools/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace Velmora::SafeFile
{
namespace
{
bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        // write may take fewer bytes than asked, so each round goes on from done; a call
        // interrupted by a signal is retried.
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}
}

bool Write(const std::string& path, const std::string& bytes, std::string& error,
           const std::function<bool(const std::string&, std::string&)>& check)
{
    const std::string temporary = TemporaryPathBeside(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = std::string("cannot create ") + temporary + ": " + std::strerror(errno);
        return false;
    }
    // Flushed before the rename, so that a crash does not leave the target's name on unwritten
    // data.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok)
        error = std::string("cannot write ") + temporary + ": " + std::strerror(errno);
    // close stands first in the condition so that the descriptor is released even after a failed
    // write, whose error text is kept.
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        error = std::string("cannot close ") + temporary + ": " + std::strerror(errno);
    }
    if (ok && check)
        ok = check(temporary, error);
    if (ok)
    {
        // A replaced file keeps its permissions.
        std::error_code code;
        const auto previous = std::filesystem::status(path, code);
        if (!code && std::filesystem::is_regular_file(previous))
            std::filesystem::permissions(temporary, previous.permissions(), code);
        // The temporary lies in the target's folder, because rename cannot move a file to another
        // file system.
        if (::rename(temporary.c_str(), path.c_str()) != 0)
        {
            ok = false;
            error = std::string("cannot replace ") + path + ": " + std::strerror(errno);
        }
    }
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

std::string TemporaryPathBeside(const std::string& path)
{
    // Process id and counter together keep simultaneous saves of one path apart: the first call
    // turns "/a/b.xml" into "/a/.b.xml.tmp-<pid>-0".
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, name) + "." + path.substr(name) + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

bool IsTemporaryName(const std::string& name)
{
    // ".", the name it was written for, ".tmp-", then the two numbers.
    const std::size_t at = name.rfind(".tmp-");
    // ".tmp-1-2" has at 0 and is refused, as no name precedes the suffix; ".a.tmp-12-3" has at 2
    // and goes on to the digits.
    if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at < 2)
        return false;
    std::size_t i = at + 5;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < name.size() && name[i] >= '0' && name[i] <= '9')
            ++i;
        return i > from;
    };
    if (!digits() || i >= name.size() || name[i] != '-')
        return false;
    ++i;
    return digits() && i == name.size();
}

bool RemoveIfStale(const std::string& path, int64_t nowSeconds)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error)))
        return false;
    const auto written = fs::last_write_time(path, error);
    if (error)
        return false;
    // The file clock may count from another epoch than 1970, so the time is converted before it is
    // compared.
    const int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(written).time_since_epoch())
            .count();
    // A file written at second 1000 goes once nowSeconds reaches 1060.
    return seconds + kStaleTemporarySeconds <= nowSeconds && fs::remove(path, error);
}

int RemoveStaleTemporaries(const std::string& folder, bool recursive, int64_t nowSeconds)
{
    namespace fs = std::filesystem;
    int removed = 0;
    const auto visit = [&](const fs::directory_entry& entry) {
        if (IsTemporaryName(entry.path().filename().string()) && RemoveIfStale(entry.path().string(), nowSeconds))
            ++removed;
    };
    std::error_code error;
    if (recursive)
    {
        // A folder that cannot be read is passed over: the rest is still swept.
        for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end; it.increment(error))
            visit(*it);
    }
    else
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            visit(*it);
    return removed;
}
}
