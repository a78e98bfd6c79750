/*
 * Runs SQLite through function pointers looked up in a shared library at run time. The constructor
 * loads the library, opens the file in WAL mode and checks it; a damaged file can be moved aside
 * and a new one opened at the same path. Opening throws DatabaseError on failure, while statements
 * report by result code. They all pass through Run, which retries busy ones and chooses between
 * plain text execution and a prepared, cached statement with bound values. Rows reach the caller
 * through a handler or reader with a shared context pointer. Cached statements belong to the
 * connection and must be finalized before it closes.
 */
#include "vezivarozedora/src/PresetBrowser/Database.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/pathutils.h"
#include "vezivarozedora/src/PresetBrowser/DatabaseError.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#ifndef SOLVANE_SYSTEM_LIBRARY_DIR
// Fallback for builds that do not define the folder themselves; DefaultLibraryCandidates looks
// there for the system's library.
#define SOLVANE_SYSTEM_LIBRARY_DIR "/usr/lib/x86_64-linux-gnu"
#endif

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
constexpr const char* kChannel = "database";

// Result codes and constants of the library's C interface.
constexpr int kAbort = 4;
// This code and the next are also returned by checks made here before the library is called, so
// that callers deal with one set of codes.
constexpr int kTooBig = 18;
constexpr int kRange = 25;
constexpr int kRow = 100;
constexpr int kDone = 101;
constexpr int kIntegerType = 1;
constexpr int kNullType = 5;
constexpr int kOpenReadWrite = 0x00000002;
constexpr int kOpenCreate = 0x00000004;
constexpr int kOpenFullMutex = 0x00010000; // one connection may be driven from two threads

using Destructor = void (*)(void*);
// The library copies a bound value before the bind returns.
const Destructor kTransient = reinterpret_cast<Destructor>(static_cast<intptr_t>(-1));

// How long ReCreateDatabase waits for another instance that is replacing the same file.
constexpr auto kFolderLockWait = std::chrono::milliseconds(3000);

// A failing row handler sets this; the handler runs on the thread of its Execute.
thread_local bool tRowHandlerFailed = false;

// An error while looking, such as a folder that may not be searched, counts as not existing.
bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Resolves to a second, so two names made within one second are equal; ReCreateDatabase adds a
// number in that case.
std::string TimestampForName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// An exclusive flock of a folder: the instances that replace a database file take it, so two
// never replace one file at once. It does not touch the library's own locks of the file.
class FolderLock
{
public:
    // Tries to take the lock without blocking, every 20 ms for up to 3 seconds, instead of a
    // blocking flock that could hang for as long as the other instance holds it. It does not
    // throw: the caller must ask IsLocked. An empty folder name, as a bare file name may give,
    // means the current folder. O_CLOEXEC keeps a started child program from inheriting the
    // descriptor and with it the lock.
    explicit FolderLock(const std::string& folder)
    {
        mFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (mFd < 0)
        {
            mError = std::strerror(errno);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kFolderLockWait;
        while (::flock(mFd, LOCK_EX | LOCK_NB) != 0)
        {
            // Held by another or interrupted by a signal are the two cases worth another try; any
            // other error would only repeat itself.
            if (errno != EWOULDBLOCK && errno != EINTR)
            {
                mError = std::strerror(errno);
                Close();
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline)
            {
                mError = "the folder stays locked by another instance";
                Close();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        mLocked = true;
    }
    ~FolderLock() { Close(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool IsLocked() const { return mLocked; }
    const std::string& Error() const { return mError; }

private:
    // May run twice, once from a failing constructor path and again from the destructor. Resetting
    // mFd to -1 makes the second run do nothing, so a descriptor number reused in the meantime is
    // not closed.
    void Close()
    {
        if (mFd >= 0)
        {
            if (mLocked)
                ::flock(mFd, LOCK_UN);
            ::close(mFd);
        }
        mFd = -1;
        mLocked = false;
    }

    int mFd = -1;
    bool mLocked = false;
    // Filled when the lock could not be taken, and empty otherwise.
    std::string mError;
};
}

// The table of library functions, filled by LoadLibrary. The signatures must match the C interface
// exactly: the names are looked up as plain symbols, so the compiler cannot notice a wrong
// parameter. Entries marked optional may stay null and have to be tested before use.
struct Database::Api
{
    // Bound by name, in this order; the first fifteen are the library's classic entry points.
    int (*close)(sqlite3*) = nullptr;
    int (*open)(const char*, sqlite3**) = nullptr;
    int (*busy_timeout)(sqlite3*, int) = nullptr;
    int (*exec)(sqlite3*, const char*, RowHandler, void*, char**) = nullptr;
    int (*exec_blob)(sqlite3*, const char*, int (*)(void*, int, char**, char**, int*), void*, char**) = nullptr;
    void (*free)(void*) = nullptr;
    int (*wal_checkpoint_v2)(sqlite3*, const char*, int, int*, int*) = nullptr;
    const char* (*errmsg)(sqlite3*) = nullptr;
    int (*prepare)(sqlite3*, const char*, int, sqlite3_stmt**, const char**) = nullptr;
    int (*prepare_v2)(sqlite3*, const char*, int, sqlite3_stmt**, const char**) = nullptr;
    int (*bind_blob)(sqlite3_stmt*, int, const void*, int, Destructor) = nullptr;
    int (*step)(sqlite3_stmt*) = nullptr;
    int (*finalize)(sqlite3_stmt*) = nullptr;
    int (*column_bytes)(sqlite3_stmt*, int) = nullptr;
    const void* (*column_blob)(sqlite3_stmt*, int) = nullptr;
    // The statement path.
    int (*open_v2)(const char*, sqlite3**, int, const char*) = nullptr;
    int (*bind_parameter_count)(sqlite3_stmt*) = nullptr;
    int (*bind_text)(sqlite3_stmt*, int, const char*, int, Destructor) = nullptr;
    int (*bind_int64)(sqlite3_stmt*, int, long long) = nullptr;
    int (*bind_double)(sqlite3_stmt*, int, double) = nullptr;
    int (*bind_null)(sqlite3_stmt*, int) = nullptr;
    int (*column_count)(sqlite3_stmt*) = nullptr;
    int (*column_type)(sqlite3_stmt*, int) = nullptr;
    const unsigned char* (*column_text)(sqlite3_stmt*, int) = nullptr;
    const char* (*column_name)(sqlite3_stmt*, int) = nullptr;
    int (*db_readonly)(sqlite3*, const char*) = nullptr;
    // Optional: without them every statement is prepared anew.
    int (*reset)(sqlite3_stmt*) = nullptr;
    int (*clear_bindings)(sqlite3_stmt*) = nullptr;
    // Optional: without it a row's integers are read from their texts.
    long long (*column_int64)(sqlite3_stmt*, int) = nullptr;
    // Optional: with them a row's integer is one call of the library that takes the
    // connection's lock instead of two.
    sqlite3_value* (*column_value)(sqlite3_stmt*, int) = nullptr;
    int (*value_type)(sqlite3_value*) = nullptr;
    long long (*value_int64)(sqlite3_value*) = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Row handlers and helpers

int CollectSingleValue(void* context, int columnCount, char** values, char** /*names*/)
{
    // With several rows the last one wins, and a row of more than one column leaves the string
    // alone. NULL becomes an empty text. Returning 0 lets the query go on.
    if (context && columnCount == 1)
        *static_cast<std::string*>(context) = values[0] ? values[0] : "";
    return 0;
}

int CollectValues(void* context, int columnCount, char** values, char** /*names*/)
{
    if (!context)
        return 0;
    // Appends the values of all columns and rows to one flat list. NULLs are skipped, so a
    // position in the list does not tell the column; CollectRows keeps that relation.
    auto& list = *static_cast<std::vector<std::string>*>(context);
    for (int i = 0; i < columnCount; ++i)
    {
        if (values[i])
            list.emplace_back(values[i]);
    }
    return 0;
}

int CollectRows(void* context, int columnCount, char** values, char** /*names*/)
{
    if (!context)
        return 0;
    std::vector<std::string> row;
    row.reserve(static_cast<std::size_t>(std::max(columnCount, 0)));
    // NULL is stored as an empty text here so that row[i] remains column i.
    for (int i = 0; i < columnCount; ++i)
        row.emplace_back(values[i] != nullptr ? values[i] : "");
    static_cast<std::vector<std::vector<std::string>>*>(context)->push_back(std::move(row));
    return 0;
}

int CollectCount(void* context, int columnCount, char** values, char** /*names*/)
{
    if (!context || columnCount != 1)
        return 0;
    // Takes the value only if the whole text is an unsigned number: "12" gives 12, while "", "-1",
    // "12abc" or a number beyond 64 bits fail the query. The target is written on success only.
    const char* text = values[0];
    if (!text || *text == '\0')
        return Database::RowHandlerFailure();
    const char* end = text + std::strlen(text);
    uint64_t count = 0;
    const auto [last, error] = std::from_chars(text, end, count);
    if (error != std::errc() || last != end)
        return Database::RowHandlerFailure();
    *static_cast<uint64_t*>(context) = count;
    return 0;
}

void AppendSqlCondition(std::ostringstream& query, const std::string& condition)
{
    // The stream must hold nothing but conditions, since its position tells whether this is the
    // first. Adding "a = 1", then "", then "b = 2" gives " WHERE a = 1 AND b = 2".
    if (condition.empty())
        return;
    query << (query.tellp() <= 0 ? " WHERE " : " AND ") << condition;
}

// For use as a handler's return value. The non-zero result stops the query, and the flag lets Run
// tell a handler that failed from one that merely wanted no more rows. The flag is per thread
// because handlers run on the thread that called Execute.
int Database::RowHandlerFailure()
{
    tRowHandlerFailed = true;
    return 1;
}

// Doubles single quotes, so "Don't" becomes "Don''t". The surrounding quotes are not added: the
// result belongs inside a quoted SQL text and nowhere else, such as in place of a name.
std::string Database::EscapeString(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
    {
        result += c;
        if (c == '\'')
            result += '\'';
    }
    return result;
}

// Drops spaces and lowers ASCII letters, so "Deep Bass" gives "%deepbass%"; the column compared
// must be reduced the same way to match. Bytes of other letters pass unchanged. Percent signs and
// underscores in the text keep their meaning as wildcards.
std::string Database::MakeLikePattern(const std::string& text)
{
    std::string pattern = "%";
    for (char c : text)
    {
        if (c == ' ')
            continue;
        pattern += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    pattern += '%';
    return pattern;
}

// Like MakeLikePattern, but wildcards in the text stand for themselves: "A_1" gives "%a\_1%".
// SQLite's LIKE has no escape character by default, so the query must add ESCAPE '\'.
std::string Database::MakeLiteralLikePattern(const std::string& text)
{
    std::string pattern = "%";
    for (char c : text)
    {
        if (c == ' ')
            continue;
        if (c == '\\' || c == '%' || c == '_')
            pattern += '\\';
        pattern += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    pattern += '%';
    return pattern;
}

// Accepts ASCII letters, digits and underscores with no digit in front: "bank_2" passes, "2bank"
// and a name with a quote do not. Names cannot be bound as values, so Upsert puts them into the
// SQL text and relies on this check.
bool Database::IsIdentifier(const std::string& name)
{
    if (name.empty())
        return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0]))
        return false;
    for (char c : name)
    {
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Construction and the file

std::vector<std::string> Database::DefaultLibraryCandidates()
{
    std::vector<std::string> candidates;
    // A copy shipped with the install: three folders above the module file.
    const std::string module = Resources::GetModuleFilePath();
    // For the module /opt/app/x/y/m.so the three steps up end at /opt/app, and the candidate is
    // /opt/app/data/Shared/x64/sqlite.so. It comes before the system's library because LoadLibrary
    // takes the first file that exists.
    if (!module.empty() && module.front() == '/')
    {
        std::string folder = module;
        for (int i = 0; i < 3; ++i)
            folder = pathutils::GetParentFolder(folder);
        if (!folder.empty())
            candidates.push_back(folder + "/data/Shared/x64/sqlite.so");
    }
    candidates.push_back(std::string(SOLVANE_SYSTEM_LIBRARY_DIR) + "/libsqlite3.so.0");
    return candidates;
}

Database::Database(const std::string& path) : Database(path, Options{})
{
}

// Two kinds of failure: a library that cannot be loaded leaves an object whose statements return
// kNotLoaded, whereas a file that cannot be opened throws. openDatabase closes its own handle
// before throwing, which is needed because the destructor does not run for a constructor that
// threw.
Database::Database(const std::string& path, Options options) : mApi(std::make_unique<Api>()), mPath(path)
{
    if (options.libraryCandidates.empty())
        options.libraryCandidates = DefaultLibraryCandidates();
    if (!LoadLibrary(options.libraryCandidates))
        return;
    mLoaded = true;
    openDatabase(mPath, options.busyTimeoutMs);
    CheckIntegrity(options.replaceDamaged);
}

// sqlite3_close refuses to close a connection that still has statements, so this precedes both
// closings. It must not run while a row handler is active, as that would free the statement being
// stepped.
void Database::FinalizeCachedStatements()
{
    for (auto& [sql, cached] : mStatements)
        if (cached.mStatement)
            mApi->finalize(cached.mStatement);
    mStatements.clear();
}

// The order is fixed: statements, connection, function table, library. The table's pointers lead
// into the library's code, so nothing may be called through them after Release.
Database::~Database()
{
    if (mLoaded && mDb)
    {
        FinalizeCachedStatements();
        mApi->close(mDb);
    }
    mDb = nullptr;
    mApi.reset();
    mSharedSQLite.Release();
}

// Chooses the first candidate that exists and commits to it: if it then fails to load or lacks a
// required function, the later ones are not tried.
bool Database::LoadLibrary(const std::vector<std::string>& candidates)
{
    CLog* log = CLog::GetInstance();
    const std::string* chosen = nullptr;
    for (const std::string& candidate : candidates)
    {
        // Only absolute paths: a relative one would follow the host's current folder.
        if (!candidate.empty() && candidate.front() == '/' && FileExists(candidate))
        {
            chosen = &candidate;
            break;
        }
    }
    if (!chosen)
    {
        std::string tried;
        for (const std::string& candidate : candidates)
            tried += (tried.empty() ? "" : "  ; ") + candidate;
        log->Log(kChannel, CLog::kError, "Failed to find sqlite dynamic library ", tried);
        return false;
    }

    if (!mSharedSQLite.LoadLib(*chosen))
    {
        log->LogAssertFailure(kChannel, "loadLibrarySuccess = mSharedSQLite.LoadLib(libraryPath)", __FILE__, __LINE__,
                              "Failed to load sqlite dynamic library from " + *chosen + " : " +
                                  mSharedSQLite.GetErrorText());
        return false;
    }

    // Binding goes on after a missing entry, so that the log names each missing one before the
    // load is refused.
    bool complete = true;
    const auto bind = [&](auto& entry, const char* name, bool required) {
        using Entry = std::remove_reference_t<decltype(entry)>;
        // The type comes from the table's member, so its declaration there decides how the symbol
        // is called.
        entry = mSharedSQLite.GetFunction<Entry>(name);
        if (!entry && required)
        {
            log->Log(kChannel, CLog::kNotice, "sqlite entry point missing: ", name);
            complete = false;
        }
    };
    Api& api = *mApi;
    bind(api.close, "sqlite3_close", true);
    bind(api.open, "sqlite3_open", true);
    bind(api.busy_timeout, "sqlite3_busy_timeout", true);
    bind(api.exec, "sqlite3_exec", true);
    // Not required because the standard SQLite library exports no such function; insisting on it
    // would rule that library out.
    bind(api.exec_blob, "sqlite3_exec_blob", false);
    bind(api.free, "sqlite3_free", true);
    bind(api.wal_checkpoint_v2, "sqlite3_wal_checkpoint_v2", true);
    bind(api.errmsg, "sqlite3_errmsg", true);
    bind(api.prepare, "sqlite3_prepare", true);
    bind(api.prepare_v2, "sqlite3_prepare_v2", true);
    bind(api.bind_blob, "sqlite3_bind_blob", true);
    bind(api.step, "sqlite3_step", true);
    bind(api.finalize, "sqlite3_finalize", true);
    bind(api.column_bytes, "sqlite3_column_bytes", true);
    bind(api.column_blob, "sqlite3_column_blob", true);
    bind(api.open_v2, "sqlite3_open_v2", true);
    bind(api.bind_parameter_count, "sqlite3_bind_parameter_count", true);
    bind(api.bind_text, "sqlite3_bind_text", true);
    bind(api.bind_int64, "sqlite3_bind_int64", true);
    bind(api.bind_double, "sqlite3_bind_double", true);
    bind(api.bind_null, "sqlite3_bind_null", true);
    bind(api.column_count, "sqlite3_column_count", true);
    bind(api.column_type, "sqlite3_column_type", true);
    bind(api.column_text, "sqlite3_column_text", true);
    bind(api.column_name, "sqlite3_column_name", true);
    bind(api.db_readonly, "sqlite3_db_readonly", true);
    // From here on a missing entry stays null. RunStatement then does without its cache, and
    // Row::GetInteger falls back to another way or returns false.
    bind(api.reset, "sqlite3_reset", false);
    bind(api.clear_bindings, "sqlite3_clear_bindings", false);
    bind(api.column_int64, "sqlite3_column_int64", false);
    bind(api.column_value, "sqlite3_column_value", false);
    bind(api.value_type, "sqlite3_value_type", false);
    bind(api.value_int64, "sqlite3_value_int64", false);
    if (!complete)
    {
        log->Log(kChannel, CLog::kError, "Failed to load sqlite functions");
        return false;
    }
    return true;
}

// Opens or creates the file and sets up the connection. Also called by ReCreateDatabase, so it
// starts from mDb being null and fills in afresh what it remembers of the file.
void Database::openDatabase(const std::string& path, int busyTimeoutMs)
{
    if (!mLoaded)
        return;
    CLog::GetInstance()->Log(kChannel, CLog::kNotice, "openDatabase");

    sqlite3* db = nullptr;
    // The library may hand out a handle even when opening fails. It has to be closed, but only
    // after the message was copied, as the error text belongs to the handle.
    const int code = mApi->open_v2(path.c_str(), &db, kOpenReadWrite | kOpenCreate | kOpenFullMutex, nullptr);
    if (code != kOk)
    {
        std::string message = "Failed to open/create database : " + path + " : ";
        const char* reason = db ? mApi->errmsg(db) : nullptr;
        message += reason ? reason : "out of memory";
        if (db)
            mApi->close(db);
        throw DatabaseError(code, message);
    }
    mDb = db;
    mPath = path;

    // Remembered so that a replacement can tell whether another instance already swapped the
    // file for a new one.
    struct stat info{};
    // Device and inode identify the file itself, whatever its name. ReCreateDatabase compares them
    // with what lies at the path later on.
    if (::stat(path.c_str(), &info) == 0)
    {
        mOpenedDevice = info.st_dev;
        mOpenedInode = info.st_ino;
    }
    else
    {
        mOpenedDevice = 0;
        mOpenedInode = 0;
    }

    SetBusyTimeout(busyTimeoutMs);
    // A failing query leaves the mode alone; statements report by code and never throw.
    std::string mode;
    // Switching to WAL needs the file to itself, so it is tried only when the file is not in that
    // mode yet. If either step meets a lock, this is noted and CheckIntegrity leaves the file
    // alone.
    const int queried = Execute("PRAGMA journal_mode", CollectSingleValue, &mode);
    int switched = kOk;
    if (queried == kOk && mode != "wal" && mode != "WAL")
        switched = Execute("PRAGMA journal_mode=WAL");
    mLockedWhenOpened = IsLockedCode(queried) || IsLockedCode(switched);
    // A negative size is counted in KiB and not in pages: about 10 MB of cache whatever the page
    // size.
    Execute("PRAGMA cache_size=-10000");
    // Sorts and the browser's temporary tables hold a few thousand rows: no temporary files.
    Execute("PRAGMA temp_store=MEMORY");
    // SQLite falls back to reading when a file asked for with read-write access is write
    // protected, so a successful open does not prove that writing works.
    mReadOnly = mApi->db_readonly(mDb, "main") == 1;
    if (mLockedWhenOpened)
        CLog::GetInstance()->Log(kChannel, CLog::kError, path, " is locked by another connection");
    if (mReadOnly)
        CLog::GetInstance()->Log(kChannel, CLog::kError, path, " can only be read: it is write protected");
}

// Sorts the file into sound, damaged or undecided. In the undecided cases mIntegrity is left as it
// was, and the file is neither condemned nor replaced.
void Database::CheckIntegrity(bool replaceDamaged)
{
    CLog* log = CLog::GetInstance();
    // A held file would keep the check waiting on the busy timeout and could not be replaced.
    if (mLockedWhenOpened)
    {
        log->Log(kChannel, CLog::kWarning, "integrity check of ", mPath, " skipped: the file is locked");
        return;
    }
    // A sound file answers with the single row "ok". A damaged one may return several rows, of
    // which CollectSingleValue keeps the last, and that one is logged.
    std::string answer;
    const int code = Execute("PRAGMA integrity_check", CollectSingleValue, &answer);
    if (code == kOk && answer == "ok")
    {
        mIntegrity = Integrity::Ok;
        return;
    }
    // Only a check that ran to its end, or the library telling that the file is damaged or
    // no database, condemns the file; busy and I/O failures keep it.
    if (code != kOk && code != kCorrupt && code != kNotADatabase)
    {
        log->Log(kChannel, CLog::kWarning, "integrity check of ", mPath, " could not run (code ", code,
                 "); the file is kept");
        return;
    }
    mIntegrity = Integrity::Damaged;
    log->Log(kChannel, CLog::kError, "integrity check of ", mPath, " failed (code ", code, "): ", answer);
    // A write-protected file stays as its owner protected it.
    if (replaceDamaged && !mReadOnly)
        ReCreateDatabase();
}

// Moves the present file aside and opens a new one at the same path. True means the path no longer
// led to the file opened before, whether moved here or replaced by another instance. False means
// that the library is not loaded, or that the lock or the rename failed; in the latter cases the
// old file is opened again. Throws DatabaseError if that opening fails, leaving no connection.
bool Database::ReCreateDatabase()
{
    if (!mLoaded)
        return false;
    CLog* log = CLog::GetInstance();
    log->Log(kChannel, CLog::kNotice, "ReCreateDatabase");
    mMovedAsidePath.clear();

    // Held until the function returns, so past the opening at the end: the next instance to get
    // the lock then finds the new file in place.
    FolderLock lock(pathutils::GetParentFolder(mPath));

    // The connection is closed before the file is renamed, as SQLite would otherwise keep writing
    // to the moved file and its log.
    if (mDb)
    {
        FinalizeCachedStatements();
        mApi->close(mDb);
    }
    mDb = nullptr;

    bool moved = false;
    if (!lock.IsLocked())
    {
        log->Log(kChannel, CLog::kError, "ReCreateDatabase: cannot lock the folder of ", mPath, ": ", lock.Error());
    }
    else
    {
        struct stat info{};
        const bool present = ::stat(mPath.c_str(), &info) == 0;
        // Say two instances opened inode 41. The first moves it aside and creates inode 42; the
        // second then finds 42 at the path, differing from its own 41, and must not move the new
        // file away. A path with no file at all is treated alike: opening creates it.
        if (present && info.st_dev == mOpenedDevice && info.st_ino == mOpenedInode)
        {
            std::string aside = mPath + ".aside-" + TimestampForName();
            // The side files' names have to be free too, since they are renamed to match. A taken
            // name gets "-2", then "-3" and so on.
            for (int n = 2; FileExists(aside) || FileExists(aside + "-wal") || FileExists(aside + "-shm"); ++n)
                aside = mPath + ".aside-" + TimestampForName() + "-" + std::to_string(n);
            if (::rename(mPath.c_str(), aside.c_str()) != 0)
            {
                log->Log(kChannel, CLog::kError, "ReCreateDatabase: ", std::strerror(errno));
            }
            else
            {
                moved = true;
                mMovedAsidePath = aside;
                // The side files belong to the old file: a new file must not replay its log.
                for (const char* side : {"-wal", "-shm"})
                {
                    // A side file that cannot be renamed is deleted, because leaving it beside the
                    // new database is the worse outcome.
                    const std::string from = mPath + side;
                    if (FileExists(from) && ::rename(from.c_str(), (aside + side).c_str()) != 0)
                    {
                        log->Log(kChannel, CLog::kError, "ReCreateDatabase: ", from, ": ", std::strerror(errno));
                        std::error_code ec;
                        std::filesystem::remove(from, ec);
                    }
                }
                log->Log(kChannel, CLog::kWarning, "ReCreateDatabase: ", mPath, " moved aside to ", aside);
            }
        }
        else
        {
            // Another instance replaced the file since this connection opened it.
            moved = true;
        }
    }

    // Runs whether or not the file was moved, so that the object has a connection again. The
    // integrity check is not repeated, which also keeps a failed replacement from looping.
    openDatabase(mPath, mBusyTimeoutMs);
    return moved;
}

// The value is remembered even with no open connection, and the next opening in ReCreateDatabase
// applies it.
void Database::SetBusyTimeout(int milliseconds)
{
    if (!mLoaded)
        return;
    mBusyTimeoutMs = milliseconds;
    if (mDb)
        mApi->busy_timeout(mDb, milliseconds);
}

// The null name addresses all attached databases. Result and frame counts are not reported, so a
// caller does not learn whether a reader held the checkpoint back.
void Database::Checkpoint(int mode)
{
    if (!mLoaded || !mDb)
        return;
    int logFrames = 0;
    int checkpointed = 0;
    mApi->wal_checkpoint_v2(mDb, nullptr, mode, &logFrames, &checkpointed);
}

// ---------------------------------------------------------------------------------------------
// Statements

int Database::Execute(const std::string& sql, RowHandler handler, void* context)
{
    // Without values the text goes to sqlite3_exec, which may run several statements in one call.
    // The overloads with values prepare a single statement and keep it for reuse, so even an empty
    // list of values changes the path.
    return Run(sql, nullptr, handler, nullptr, context);
}

int Database::Execute(const std::string& sql, const SqlValues& values, RowHandler handler, void* context)
{
    return Run(sql, &values, handler, nullptr, context);
}

// The reader gets a Row on the live statement instead of ready-made texts, sparing the conversion
// of numbers. The Row must not be kept after the reader returns.
int Database::ExecuteRows(const std::string& sql, const SqlValues& values, RowReader reader, void* context)
{
    return Run(sql, &values, nullptr, reader, context);
}

bool Database::Row::IsNull(int column) const { return mApi.column_type(mStatement, column) == kNullType; }

// Returns false and leaves value alone for anything not stored as an integer, including NULL and
// the text "12". The type is asked first because the library would convert silently, turning a
// text like "abc" into 0.
bool Database::Row::GetInteger(int column, int64_t& value) const
{
    // The column's value is the statement's row until the next step, as a column's text is;
    // an integer is only read, never converted.
    if (mApi.column_value != nullptr && mApi.value_type != nullptr && mApi.value_int64 != nullptr)
    {
        sqlite3_value* cell = mApi.column_value(mStatement, column);
        if (cell == nullptr || mApi.value_type(cell) != kIntegerType)
            return false;
        value = mApi.value_int64(cell);
        return true;
    }
    if (mApi.column_int64 == nullptr || mApi.column_type(mStatement, column) != kIntegerType)
        return false;
    value = mApi.column_int64(mStatement, column);
    return true;
}

// The view points into the library's memory and is lost at the next step, so a reader that wants
// to keep the text must copy it. NULL and an empty text look the same here; IsNull tells them
// apart.
std::string_view Database::Row::GetText(int column) const
{
    // Up to the first NUL, as the texts a row handler gets; one call of the library less.
    const auto* text = reinterpret_cast<const char*>(mApi.column_text(mStatement, column));
    return text == nullptr ? std::string_view() : std::string_view(text);
}

int Database::ExecuteCollect(const std::string& sql, std::string& target)
{
    // A query without rows leaves target as it was, so callers should start with the value they
    // want for that case.
    return Execute(sql, CollectSingleValue, &target);
}

int Database::ExecuteCollect(const std::string& sql, const SqlValues& values, std::string& target)
{
    return Execute(sql, values, CollectSingleValue, &target);
}

// The common path of all statements: logs the text, runs it, repeats it while the file is busy and
// logs the final failure. Exactly one of handler and reader is used at most; values being null
// selects RunText.
int Database::Run(const std::string& sql, const SqlValues* values, RowHandler handler, RowReader reader,
                  void* context)
{
    if (!mLoaded)
        return kNotLoaded;
    CLog* log = CLog::GetInstance();
    log->Log(kChannel, CLog::kNotice, "[execute] ", sql);

    int code = kError;
    std::string message;
    for (int attempt = 0;; ++attempt)
    {
        Attempt result =
            values ? RunStatement(sql, *values, handler, reader, context) : RunText(sql, handler, context);
        if (result.handlerFailed)
        {
            log->Log(kChannel, CLog::kNotice, "[execute] PREVIOUS CMD THROW");
            message = "row handler failed";
            break;
        }
        code = result.code;
        // The first run is attempt 0, so a statement runs at most kBusyRetries + 1 times. These
        // waits come on top of the busy timeout, which the library spends inside each attempt.
        message = std::move(result.message);
        // A statement that already handed out rows is not run again: the handler would see
        // them twice.
        if (code != kBusy || attempt >= kBusyRetries || result.rowsDelivered)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kBusyRetryDelayMs));
    }
    if (code == kOk)
        return kOk;
    // The handler-failure case and most codes bring a message; this keeps the log line readable
    // for a result without one.
    if (message.empty())
        message = "Unknown sqlite error";
    log->Log(kChannel, CLog::kError, "[execute] query failed with error code ", code, " (", message, "): ", sql);
    return code;
}

namespace
{
// Stands in for the caller's context during sqlite3_exec, which does not itself report whether it
// delivered a row. Run needs to know that before it repeats a statement.
struct RowCounter
{
    RowHandler handler;
    void* context;
    bool delivered = false;
};

int CountingHandler(void* context, int columnCount, char** values, char** names)
{
    auto* counter = static_cast<RowCounter*>(context);
    counter->delivered = true;
    return counter->handler ? counter->handler(counter->context, columnCount, values, names) : 0;
}
}

// Runs SQL text without bound values. With no handler, exec gets none either: rows are then not
// counted, and a busy statement may be repeated as nobody saw them.
Database::Attempt Database::RunText(const std::string& sql, RowHandler handler, void* context)
{
    Attempt result;
    if (!mDb)
    {
        result.code = kError;
        result.message = "no open database";
        return result;
    }
    tRowHandlerFailed = false;
    RowCounter counter{handler, context};
    char* error = nullptr;
    result.code = mApi->exec(mDb, sql.c_str(), handler ? CountingHandler : nullptr, &counter, &error);
    result.rowsDelivered = counter.delivered;
    // Reads the flag and clears it in one step, so that one failure is not charged to the next
    // statement.
    result.handlerFailed = std::exchange(tRowHandlerFailed, false);
    // The text was allocated by the library and must go back through its own free, after being
    // copied.
    if (error)
    {
        result.message = error;
        mApi->free(error);
    }
    return result;
}

// Binds the values by position, values[0] to parameter 1. The count has to match because SQLite
// treats an unbound parameter as NULL without complaint, and a forgotten value would go unnoticed.
int Database::Bind(sqlite3_stmt* statement, const SqlValues& values, std::string& message)
{
    const int expected = mApi->bind_parameter_count(statement);
    if (expected != static_cast<int>(values.size()))
    {
        message = "the statement takes " + std::to_string(expected) + " values, " + std::to_string(values.size()) +
                  " were given";
        return kRange;
    }
    for (size_t i = 0; i < values.size(); ++i)
    {
        const int index = static_cast<int>(i) + 1;
        int code = kOk;
        if (const auto* text = std::get_if<std::string>(&values[i]))
        {
            // The library takes the length as an int; a larger size would turn negative in the
            // cast, which means "up to the first NUL".
            if (text->size() > static_cast<size_t>(INT_MAX))
            {
                message = "value too big";
                return kTooBig;
            }
            code = mApi->bind_text(statement, index, text->data(), static_cast<int>(text->size()), kTransient);
        }
        else if (const auto* integer = std::get_if<int64_t>(&values[i]))
            code = mApi->bind_int64(statement, index, *integer);
        else if (const auto* real = std::get_if<double>(&values[i]))
            code = mApi->bind_double(statement, index, *real);
        else
            code = mApi->bind_null(statement, index);
        if (code != kOk)
        {
            message = mApi->errmsg(mDb);
            return code;
        }
    }
    return kOk;
}

// Prepares or reuses a statement, binds, steps through the rows and gives the statement back.
// After the statement is obtained, each way out has to pass through release, otherwise a cached
// one would stay marked as in use.
Database::Attempt Database::RunStatement(const std::string& sql, const SqlValues& values, RowHandler handler,
                                         RowReader reader, void* context)
{
    Attempt result;
    if (!mDb)
    {
        result.code = kError;
        result.message = "no open database";
        return result;
    }
    if (sql.size() > static_cast<size_t>(INT_MAX))
    {
        result.code = kTooBig;
        result.message = "statement too long";
        return result;
    }
    sqlite3_stmt* statement = nullptr;
    CachedStatement* cached = nullptr;
    // Reuse needs both functions: reset to rewind the statement, and clear_bindings to drop the
    // old values.
    const bool canCache = mApi->reset != nullptr && mApi->clear_bindings != nullptr;
    // A handler may run the same SQL again while its rows are still coming. The cached statement
    // is then in use, and stepping it from two places would disturb the outer loop, so the inner
    // call prepares its own and finalizes it afterwards.
    if (canCache)
        if (const auto found = mStatements.find(sql); found != mStatements.end() && !found->second.mInUse)
        {
            cached = &found->second;
            statement = cached->mStatement;
        }
    if (!statement)
    {
        const char* tail = nullptr;
        result.code = mApi->prepare_v2(mDb, sql.c_str(), static_cast<int>(sql.size()), &statement, &tail);
        if (result.code != kOk)
        {
            result.message = mApi->errmsg(mDb);
            return result;
        }
        if (!statement)
            return result; // nothing but blanks or comments
        // The library prepares the first statement and points tail at the rest. "DELETE ... ;"
        // with trailing blanks passes, but a second statement would be dropped silently and is
        // refused instead. A comment after the semicolon is refused as well.
        if (tail)
        {
            for (const char* c = tail; c < sql.c_str() + sql.size(); ++c)
            {
                if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r' && *c != ';')
                {
                    mApi->finalize(statement);
                    result.code = kError;
                    result.message = "a statement with values must stand alone";
                    return result;
                }
            }
        }
        // When the cache is full nothing is evicted; further statements are prepared for one use.
        // The pointer is held while handlers run, and these may add entries, so the map must keep
        // its elements in place.
        if (canCache && mStatements.size() < kMaxCachedStatements && mStatements.count(sql) == 0)
        {
            cached = &mStatements[sql];
            cached->mStatement = statement;
        }
    }
    // A cached statement goes back ready for its next use; any other is finalized.
    const auto release = [&] {
        // Reset also ends the statement's read lock, which would otherwise hold up checkpoints and
        // writers. Clearing the bindings frees the library's copies of the texts.
        if (cached)
        {
            mApi->reset(statement);
            mApi->clear_bindings(statement);
            cached->mInUse = false;
        }
        else
            mApi->finalize(statement);
    };
    if (cached)
        cached->mInUse = true;
    result.code = Bind(statement, values, result.message);
    if (result.code != kOk)
    {
        release();
        return result;
    }

    std::vector<char*> texts;
    std::vector<char*> names;
    int columnCount = -1;
    tRowHandlerFailed = false;
    for (;;)
    {
        const int code = mApi->step(statement);
        if (code == kDone)
        {
            result.code = kOk;
            break;
        }
        // Busy, for one, ends up here. If it comes at the first step, rowsDelivered is still false
        // and Run tries again.
        if (code != kRow)
        {
            result.code = code;
            result.message = mApi->errmsg(mDb);
            break;
        }
        // Set even when there is neither handler nor reader, so on this path a statement that has
        // yielded a row is not repeated.
        result.rowsDelivered = true;
        if (reader)
        {
            if (columnCount < 0)
                columnCount = mApi->column_count(statement);
            if (reader(context, Row(*mApi, statement, columnCount)) != 0)
            {
                // The same code sqlite3_exec returns when its callback asks to stop, so both paths
                // look alike to the caller.
                result.code = kAbort;
                result.message = "query aborted";
                break;
            }
            continue;
        }
        if (!handler)
            continue;
        // The names stay the statement's for all its rows: asked once. Each call of the
        // library takes the connection's lock, which on ten thousand rows shows.
        if (names.empty())
        {
            const int columns = mApi->column_count(statement);
            texts.assign(static_cast<size_t>(columns), nullptr);
            names.assign(static_cast<size_t>(columns), nullptr);
            for (int c = 0; c < columns; ++c)
                names[static_cast<size_t>(c)] = const_cast<char*>(mApi->column_name(statement, c));
        }
        // The texts are fetched anew for each row because the pointers of the previous one ended
        // with the step.
        const int columns = static_cast<int>(names.size());
        // The text of NULL is a null pointer.
        for (int c = 0; c < columns; ++c)
            texts[static_cast<size_t>(c)] =
                const_cast<char*>(reinterpret_cast<const char*>(mApi->column_text(statement, c)));
        if (handler(context, columns, texts.data(), names.data()) != 0)
        {
            result.code = kAbort;
            result.message = "query aborted";
            break;
        }
    }
    release();
    result.handlerFailed = std::exchange(tRowHandlerFailed, false);
    return result;
}

// Counts the rows that match the keys, then updates them or inserts one. With key id = 5 and value
// name = "x" on table t, an existing row gets UPDATE "t" SET "name" = ? WHERE "id" = ?. It opens
// no transaction of its own.
int Database::Upsert(const std::string& table, const SqlColumns& keys, const SqlColumns& values)
{
    if (!mLoaded)
        return kNotLoaded;
    const auto identifiersOk = [](const SqlColumns& columns) {
        for (const auto& column : columns)
        {
            if (!IsIdentifier(column.first))
                return false;
        }
        return true;
    };
    // Table and column names become part of the SQL text, so they are checked first. Empty keys
    // are refused because the UPDATE would then have no WHERE and change the whole table.
    if (!IsIdentifier(table) || !identifiersOk(keys) || !identifiersOk(values) || keys.empty())
    {
        CLog::GetInstance()->Log(kChannel, CLog::kError, "Upsert: refused table or column names for ", table);
        return kError;
    }

    std::string where;
    SqlValues keyValues;
    for (const auto& [name, value] : keys)
    {
        where += (where.empty() ? " WHERE \"" : " AND \"") + name + "\" = ?";
        keyValues.push_back(value);
    }

    uint64_t count = 0;
    Execute("SELECT COUNT(*) FROM \"" + table + "\"" + where, keyValues, CollectCount, &count);

    if (count != 0)
    {
        // The row is there and only keys were given: nothing is left to change, and an empty SET
        // would be a syntax error.
        if (values.empty())
            return kOk;
        std::string set;
        SqlValues bound;
        for (const auto& [name, value] : values)
        {
            set += (set.empty() ? "\"" : ", \"") + name + "\" = ?";
            bound.push_back(value);
        }
        // The placeholders of SET stand before those of WHERE, so the key values must follow the
        // new ones: "x", then 5 in the example above.
        bound.insert(bound.end(), keyValues.begin(), keyValues.end());
        return Execute("UPDATE \"" + table + "\" SET " + set + where, bound);
    }

    std::string columns;
    std::string placeholders;
    SqlValues bound;
    // Columns, placeholders and bound values grow in the same pass, which keeps the three in step.
    for (const SqlColumns* list : {&keys, &values})
    {
        for (const auto& [name, value] : *list)
        {
            columns += (columns.empty() ? "\"" : ", \"") + name + "\"";
            placeholders += placeholders.empty() ? "?" : ", ?";
            bound.push_back(value);
        }
    }
    return Execute("INSERT OR REPLACE INTO \"" + table + "\" (" + columns + ") VALUES (" + placeholders + ")", bound);
}

// ---------------------------------------------------------------------------------------------

Database::Transaction::Transaction(Database& database) : mDatabase(database)
{
    // A plain BEGIN takes no lock yet; the write lock is requested at the first write, which may
    // then find the file busy.
    mDatabase.Execute("BEGIN");
}

// With immediate the write lock is taken at the start, so a conflict with another writer shows up
// before any work is done.
Database::Transaction::Transaction(Database& database, bool immediate) : mDatabase(database)
{
    mDatabase.Execute(immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

// Leaving the scope without a successful Commit, be it by an early return or an exception, undoes
// the changes.
Database::Transaction::~Transaction()
{
    if (!mCommitted)
        mDatabase.Execute("ROLLBACK");
}

int Database::Transaction::Commit()
{
    // A commit that failed leaves the transaction open: the destructor rolls it back.
    const int code = mDatabase.Execute("COMMIT");
    // Set from the result and not beforehand, so a caller may also try Commit again after a busy
    // file.
    mCommitted = code == kOk;
    return code;
}
}
