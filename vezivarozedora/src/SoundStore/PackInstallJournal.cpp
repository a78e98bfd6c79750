/*
 * Records in a locked file what a pack installation is about to create, so that it can be removed
 * again if the installation does not finish. One installation calls Begin, then WillCreate ahead
 * of each file or folder, and ends with Commit or RollBack, which both go through Close. The open
 * descriptor is the shared state: it carries the lock, takes the writes and tells whether a
 * journal is open. Sweep does the same removal from the file's text alone, for journals whose lock
 * is free.
 */
#include "vezivarozedora/src/SoundStore/PackInstallJournal.h"

#include "basictools/CLog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::SoundStore
{
namespace
{
// The first line of a journal, by which Sweep recognises it. Journals that begin with a different
// line are left in place, so changing this text strands those already on disk.
constexpr const char* kHeader = "pack install journal 1";
// With this suffix the name no longer ends in ".install", so IsJournalName refuses it and Sweep
// handles such files apart.
constexpr const char* kPending = ".new";

// write may take only part of the text, so the loop goes on from what is done. A call interrupted
// by a signal is repeated; a result of 0 counts as failure, or the loop might never end.
bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Reads until read returns 0, the end of the file. On failure the text may hold a part of it and
// must not be used.
bool ReadAll(int fd, std::string& text)
{
    text.clear();
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// A path below the folder made only of plain names: no root, no "." or "..", nothing empty.
bool IsPlainRelative(const fs::path& relative)
{
    if (relative.empty() || relative.is_absolute() || relative.has_root_name())
        return false;
    for (const fs::path& part : relative)
    {
        // A trailing slash shows up as an empty last part, so "a/b/" is refused, as are "." (the
        // root itself) and "../x" (a path beside it).
        const std::string name = part.string();
        if (name.empty() || name == "." || name == "..")
            return false;
    }
    return true;
}

// The one line an entry takes: no line breaks or tabs inside.
bool FitsOneLine(const std::string& text)
{
    // A tab parts the word from the path and a line break ends the entry, so either one inside a
    // path would make Sweep read it wrongly.
    return text.find_first_of("\t\r\n") == std::string::npos;
}

// The result points into the given list and is valid only as long as that list is unchanged. A
// root with an empty folder counts as not given.
const fs::path* FolderOf(const std::vector<PackInstallJournal::Root>& roots, const std::string& word)
{
    for (const PackInstallJournal::Root& root : roots)
        if (root.mWord == word && !root.mFolder.empty())
            return &root.mFolder;
    return nullptr;
}

// The journal at the path when no installation holds it, locked for the caller; -1 otherwise.
int TakeAbandoned(const fs::path& path)
{
    // Opened for writing too, because Sweep empties and rewrites the journal through this
    // descriptor. O_NOFOLLOW refuses a symbolic link, and O_CLOEXEC keeps a program started
    // meanwhile from inheriting the descriptor and the lock with it. The caller closes it, which
    // releases the lock.
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    struct stat opened{};
    struct stat named{};
    // Held by a running installation, or no longer the file of that name (it was just done).
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &opened) != 0 || lstat(path.c_str(), &named) != 0 ||
        opened.st_ino != named.st_ino || opened.st_dev != named.st_dev || !S_ISREG(opened.st_mode))
    {
        close(fd);
        return -1;
    }
    return fd;
}
}

PackInstallJournal::~PackInstallJournal()
{
    if (IsOpen())
        RollBack();
}

// Accepts a stem of hexadecimal digits and dashes only: "3f-a0.install" passes, "x.install" and a
// bare ".install" do not. This keeps Sweep away from other files in the folder.
bool PackInstallJournal::IsJournalName(const std::string& name)
{
    const std::string extension = kExtension;
    if (name.size() <= extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    const std::string stem = name.substr(0, name.size() - extension.size());
    return !stem.empty() && std::all_of(stem.begin(), stem.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == '-';
    });
}

bool PackInstallJournal::Begin(const fs::path& file, std::vector<Root> roots, std::string& error)
{
    if (IsOpen())
    {
        error = "an installation is already recorded";
        return false;
    }
    // Made under another name and renamed once locked: a sweep never meets it unlocked.
    const fs::path pending = file.string() + kPending;
    // Clears a leftover of an earlier attempt, on which O_EXCL would make the open below fail.
    unlink(pending.c_str());
    const int fd = open(pending.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        error = std::strerror(errno);
        return false;
    }
    // The order matters: lock, header, then rename. The lock belongs to the open file and not to
    // its name, so it outlasts the rename, and the final name never shows a journal without its
    // header.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteAll(fd, std::string(kHeader) + "\n") ||
        rename(pending.c_str(), file.c_str()) != 0)
    {
        // Taken before close and unlink, which may overwrite errno.
        error = std::strerror(errno);
        close(fd);
        unlink(pending.c_str());
        return false;
    }
    // The members change only after every step has succeeded, so a failed Begin leaves the object
    // closed and able to try again.
    mFd = fd;
    mFile = file;
    mRoots = std::move(roots);
    mCreated.clear();
    return true;
}

bool PackInstallJournal::WillCreate(const fs::path& path)
{
    if (!IsOpen())
        return false;
    // Works on the text of the paths alone, as the file does not exist yet. Below a root
    // "/u/packs", "/u/packs/a/../b.wav" becomes "b.wav". The first root the path lies below is the
    // one recorded.
    const fs::path normal = path.lexically_normal();
    for (const Root& root : mRoots)
    {
        if (root.mFolder.empty())
            continue;
        const fs::path relative = normal.lexically_relative(root.mFolder.lexically_normal());
        const std::string text = relative.generic_string();
        if (!IsPlainRelative(relative) || !FitsOneLine(text))
            continue;
        if (!WriteAll(mFd, root.mWord + "\t" + text + "\n"))
        {
            CLog::GetInstance()->Log("internal", CLog::kError, "[SoundStore] The installation journal ",
                                     mFile.generic_string(), " cannot be written: ", std::strerror(errno));
            return false;
        }
        // Remembered only once the line is written, so RollBack and a later Sweep work from the
        // same entries.
        mCreated.push_back(normal);
        return true;
    }
    CLog::GetInstance()->Log("internal", CLog::kError, "[SoundStore] Not installed, outside the pack folders: ",
                             path.generic_string());
    return false;
}

void PackInstallJournal::Commit()
{
    // Forgetting the list is what keeps the installed files; after Close the destructor finds no
    // open journal and does nothing.
    mCreated.clear();
    Close();
}

void PackInstallJournal::RollBack()
{
    // Backwards, because a folder is listed before what is put into it: "a/b.wav" has to go before
    // "a" can be empty.
    for (auto it = mCreated.rbegin(); it != mCreated.rend(); ++it)
        RemoveCreated(*it);
    if (!mCreated.empty())
        CLog::GetInstance()->Log("internal", CLog::kNotice, "[SoundStore] Took back ", mCreated.size(),
                                 " entries of a pack installation that failed");
    mCreated.clear();
    Close();
}

void PackInstallJournal::Close()
{
    if (!IsOpen())
        return;
    // Emptied first: a sweep that opened it just before it goes finds nothing to take back.
    if (ftruncate(mFd, 0) != 0)
        CLog::GetInstance()->Log("internal", CLog::kError, "[SoundStore] The installation journal ",
                                 mFile.generic_string(), " cannot be emptied: ", std::strerror(errno));
    // The name goes while the lock is still held; closing first would let a sweep take the journal
    // in between.
    unlink(mFile.c_str());
    close(mFd);
    mFd = -1;
}

void PackInstallJournal::RemoveCreated(const fs::path& path)
{
    // Looks at the entry itself and does not follow a symbolic link, so a link is neither a plain
    // file nor a folder here and stays. A path that was listed but never created also ends without
    // removal or log line, which is normal, as listing comes first.
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error)
        return;
    // Only what an installation makes: plain files, and folders once nothing else is in them.
    if (fs::is_regular_file(status))
        fs::remove(path, error);
    else if (fs::is_directory(status) && fs::is_empty(path, error) && !error)
        fs::remove(path, error);
    if (error)
        CLog::GetInstance()->Log("internal", CLog::kError, "[SoundStore] Cannot remove ", path.generic_string(), ": ",
                                 error.message());
}

void PackInstallJournal::Sweep(const fs::path& folder, const std::vector<Root>& roots)
{
    std::error_code error;
    std::vector<fs::path> journals;
    // A folder that cannot be opened ends the loop before its first pass, and nothing is swept.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        if (IsJournalName(name))
            journals.push_back(entry->path());
        else if (name.size() > std::strlen(kPending) &&
                 IsJournalName(name.substr(0, name.size() - std::strlen(kPending))))
        {
            // Begun but never locked under its own name: it lists nothing.
            const int fd = TakeAbandoned(entry->path());
            if (fd >= 0)
            {
                unlink(entry->path().c_str());
                close(fd);
            }
        }
    }
    for (const fs::path& journal : journals)
    {
        const int fd = TakeAbandoned(journal);
        // Skips a journal that a running installation holds or that vanished after the listing.
        if (fd < 0)
            continue;
        std::string text;
        if (!ReadAll(fd, text))
        {
            close(fd);
            continue;
        }
        std::vector<std::pair<std::string, std::string>> entries;
        std::size_t start = 0;
        // An empty journal counts as known: it is what Close leaves if the process ends between
        // emptying and unlinking. It has no entries, so it is simply removed below.
        bool known = text.empty();
        for (std::size_t lineNumber = 0; start < text.size(); ++lineNumber)
        {
            std::size_t end = text.find('\n', start);
            // A line cut by the kill never named a path that was created.
            if (end == std::string::npos)
                break;
            // From the header line, "w<tab>a/b.wav" with its line break and an unfinished
            // "w<tab>a/c", only the entry for a/b.wav is taken.
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            if (lineNumber == 0)
            {
                known = line == kHeader;
                if (!known)
                    break;
                continue;
            }
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos)
                continue;
            entries.emplace_back(line.substr(0, tab), line.substr(tab + 1));
        }
        if (!known)
        {
            CLog::GetInstance()->Log("internal", CLog::kError, "[SoundStore] Left the unreadable installation journal ",
                                     journal.generic_string());
            close(fd);
            continue;
        }
        std::vector<std::pair<std::string, std::string>> waiting;
        std::size_t removed = 0;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        {
            const fs::path relative = fs::path(it->second);
            // Checked again although WillCreate did so, since this text comes from disk. An entry
            // that fails is neither removed nor carried over.
            if (!IsPlainRelative(relative))
                continue;
            const fs::path* root = FolderOf(roots, it->first);
            if (root == nullptr)
            {
                // Put in front because the loop runs backwards: of A, B, C with only B's root
                // given, C and then A are inserted, giving A, C. A later sweep can thus still go
                // newest first.
                waiting.insert(waiting.begin(), *it);
                continue;
            }
            RemoveCreated(*root / relative);
            ++removed;
        }
        if (removed != 0)
            CLog::GetInstance()->Log("internal", CLog::kNotice, "[SoundStore] Took back ", removed,
                                     " entries of a pack installation that never finished");
        if (waiting.empty())
        {
            // Emptied before unlinking for the same reason as in Close.
            ftruncate(fd, 0);
            unlink(journal.c_str());
        }
        else
        {
            std::string rest = std::string(kHeader) + "\n";
            for (const auto& [word, path] : waiting)
                rest += word + "\t" + path + "\n";
            // Rewritten in place, so the lock stays on the same file. Reading left the position at
            // the old end; without going back to 0 the new text would follow a gap of zero bytes
            // and the header would not be recognised.
            if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0 || !WriteAll(fd, rest))
                CLog::GetInstance()->Log("internal", CLog::kError, "[SoundStore] Cannot rewrite the journal ",
                                         journal.generic_string());
        }
        // Releases the lock, so this must stay after the rewrite or the unlink.
        close(fd);
    }
}
}
