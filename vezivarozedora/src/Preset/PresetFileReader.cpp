#include "vezivarozedora/src/Preset/PresetFileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora::VeziVarozedOra::Preset
{
namespace
{
std::mutex& RefusedLock()
{
    static std::mutex lock;
    return lock;
}

std::set<PresetFileReader::Stamp>& RefusedFiles()
{
    static std::set<PresetFileReader::Stamp> files;
    return files;
}

PresetFileReader::Stamp StampOf(const std::string& path, const struct stat& status)
{
    PresetFileReader::Stamp stamp;
    stamp.mPath = path;
    stamp.mDevice = static_cast<uint64_t>(status.st_dev);
    stamp.mInode = static_cast<uint64_t>(status.st_ino);
    stamp.mSize = static_cast<uint64_t>(status.st_size);
    stamp.mModifiedNs = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return stamp;
}

bool IsRemembered(const PresetFileReader::Stamp& stamp)
{
    std::lock_guard<std::mutex> lock(RefusedLock());
    return RefusedFiles().count(stamp) != 0;
}

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

struct Descriptor
{
    int mFd = -1;
    ~Descriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
};
}

PresetFileReader::Result PresetFileReader::Read(const std::string& path, uint64_t maxBytes, std::string& bytes,
                                                Stamp& stamp, std::string& reason)
{
    bytes.clear();
    reason.clear();
    stamp = Stamp();
    stamp.mPath = path;
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0)
    {
        const int error = errno;
        reason = std::strerror(error);
        return error == ENOENT || error == ENOTDIR ? Result::kMissing : Result::kRefused;
    }
    stamp = StampOf(path, status);
    if (IsRemembered(stamp))
    {
        reason = "refused before and unchanged since";
        return Result::kRefusedBefore;
    }
    const auto refuse = [&](std::string why) {
        reason = std::move(why);
        Remember(stamp);
        return Result::kRefused;
    };
    if (!S_ISREG(status.st_mode))
        return refuse(KindOf(status.st_mode));
    if (static_cast<uint64_t>(status.st_size) > maxBytes)
        return refuse(std::to_string(status.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
                      " a preset file may hold");

    // Non-blocking: a FIFO or a device swapped in since the check above opens at once and is
    // then refused by its kind instead of holding the caller.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.mFd < 0)
    {
        reason = std::string("cannot open: ") + std::strerror(errno);
        return Result::kRefused;
    }
    struct stat opened = {};
    if (::fstat(file.mFd, &opened) != 0)
    {
        reason = std::string("cannot stat: ") + std::strerror(errno);
        return Result::kRefused;
    }
    stamp = StampOf(path, opened);
    if (!S_ISREG(opened.st_mode))
        return refuse(KindOf(opened.st_mode));
    if (static_cast<uint64_t>(opened.st_size) > maxBytes)
        return refuse(std::to_string(opened.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
                      " a preset file may hold");

    // A file that grows while it is read is read up to one byte past the cap, then refused.
    std::string content(static_cast<std::size_t>(opened.st_size), '\0');
    std::size_t done = 0;
    for (;;)
    {
        if (done == content.size())
        {
            if (content.size() > maxBytes)
                return refuse("more than the " + std::to_string(maxBytes) + " bytes a preset file may hold");
            content.resize(static_cast<std::size_t>(
                std::min<uint64_t>(maxBytes + 1, static_cast<uint64_t>(content.size()) + 65536)));
        }
        const ssize_t got = ::read(file.mFd, content.data() + done, content.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            reason = std::string("cannot read: ") + std::strerror(errno);
            return Result::kRefused;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    content.resize(done);
    bytes = std::move(content);
    return Result::kRead;
}

void PresetFileReader::Remember(const Stamp& stamp)
{
    std::lock_guard<std::mutex> lock(RefusedLock());
    if (RefusedFiles().size() < kMaxRemembered)
        RefusedFiles().insert(stamp);
}

void PresetFileReader::ForgetAll()
{
    std::lock_guard<std::mutex> lock(RefusedLock());
    RefusedFiles().clear();
}
}
