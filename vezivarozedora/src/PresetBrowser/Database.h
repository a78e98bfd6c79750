#pragma once

#include "basictools/SharedLibrary.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// One value bound to a placeholder of a statement.
using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;
using SqlValues = std::vector<SqlValue>;
// (column name, value) pairs; the names are the system's own identifiers.
using SqlColumns = std::vector<std::pair<std::string, SqlValue>>;

// Called once per result row: (context, column count, column texts with null for SQL NULL,
// column names). 0 goes on; anything else abandons the statement.
using RowHandler = int (*)(void* context, int columnCount, char** values, char** names);

// Context: std::string. Keeps the value of the last one-column row (empty for NULL).
int CollectSingleValue(void* context, int columnCount, char** values, char** names);
// Context: std::vector<std::string>. Appends every non-NULL value of every row.
int CollectValues(void* context, int columnCount, char** values, char** names);
// Context: std::vector<std::vector<std::string>>. Appends every row whole, NULL as "".
int CollectRows(void* context, int columnCount, char** values, char** names);
// Context: uint64_t. Parses the value of a one-column row as an unsigned decimal; anything
// else is a failure of the handler.
int CollectCount(void* context, int columnCount, char** values, char** names);

// Appends a condition to the conditions part of a query: " WHERE " before the first, " AND "
// before the others; an empty condition appends nothing.
void AppendSqlCondition(std::ostringstream& query, const std::string& condition);

// One connection to a database file through the SQLite library, loaded at run time by path.
// A database whose library could not be loaded answers every statement with kNotLoaded;
// only opening the file throws (DatabaseError).
//
// Values never go into SQL texts: every statement that takes values has placeholders and
// gets an ordered list of values to bind.
class Database
{
public:
    static constexpr int kOk = 0;
    static constexpr int kError = 1;
    static constexpr int kBusy = 5;
    static constexpr int kLocked = 6;
    static constexpr int kReadOnly = 8;
    static constexpr int kCorrupt = 11;
    static constexpr int kNotADatabase = 26;
    static constexpr int kNotLoaded = 57005;

    static constexpr int kDefaultBusyTimeoutMs = 1000;
    static constexpr int kBusyRetries = 3;
    static constexpr int kBusyRetryDelayMs = 50;

    static constexpr int kCheckpointPassive = 0;
    static constexpr int kCheckpointFull = 1;

    enum class Integrity
    {
        NotChecked, // not loaded, or the check could not complete (busy, I/O): file kept
        Ok,
        Damaged // the check completed and reported damage, or the file is no database
    };

    struct Options
    {
        // Library files to try in order; the first that exists is loaded, the others are
        // not tried. Empty: DefaultLibraryCandidates().
        std::vector<std::string> libraryCandidates;
        // Move a damaged file aside and start a new one (false: only report it).
        bool replaceDamaged = true;
        // The busy timeout set when the file is opened.
        int busyTimeoutMs = kDefaultBusyTimeoutMs;
    };

    explicit Database(const std::string& path);
    Database(const std::string& path, Options options);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A copy shipped beside the module, then the system's library. Never the current folder
    // nor a folder of user data.
    static std::vector<std::string> DefaultLibraryCandidates();

    void openDatabase(const std::string& path, int busyTimeoutMs);

    // Closes the connection, moves the file and its "-wal" and "-shm" side files aside under
    // an exclusive lock of its folder and opens a new file; true when the file was moved (or
    // another connection had already replaced it).
    bool ReCreateDatabase();

    // Runs every statement of a text that takes no values.
    int Execute(const std::string& sql, RowHandler handler = nullptr, void* context = nullptr);
    // Runs one statement with its placeholders bound to the values, in order.
    int Execute(const std::string& sql, const SqlValues& values, RowHandler handler = nullptr,
                void* context = nullptr);

private:
    struct Api;

public:
    // The current row of a statement, read column by column: a number is read as a number and
    // a column not asked for is not read at all. Valid only during the reader's call.
    class Row
    {
    public:
        int GetColumnCount() const { return mColumnCount; }
        bool IsNull(int column) const;
        // True with the value when the column holds an integer; false for any other type.
        bool GetInteger(int column, int64_t& value) const;
        // The column's text up to its first NUL, empty for NULL; the bytes stay the library's
        // until the next call.
        std::string_view GetText(int column) const;

    private:
        friend class Database;
        Row(const Api& api, sqlite3_stmt* statement, int columnCount)
            : mApi(api), mStatement(statement), mColumnCount(columnCount)
        {
        }
        const Api& mApi;
        sqlite3_stmt* mStatement;
        int mColumnCount;
    };
    // Called once per row as RowHandler is: 0 goes on, anything else abandons the statement.
    using RowReader = int (*)(void* context, const Row& row);
    // Runs one statement with its placeholders bound to the values, in order, each row given to
    // the reader.
    int ExecuteRows(const std::string& sql, const SqlValues& values, RowReader reader, void* context);

    int ExecuteCollect(const std::string& sql, std::string& target);
    int ExecuteCollect(const std::string& sql, const SqlValues& values, std::string& target);

    // Updates the rows matching every key column, or inserts one row of keys and values when
    // none matches.
    int Upsert(const std::string& table, const SqlColumns& keys, const SqlColumns& values);

    static std::string EscapeString(const std::string& text);
    // "%" + the text with A-Z lower-cased and spaces removed + "%", to be bound to a LIKE.
    static std::string MakeLikePattern(const std::string& text);
    // The same, with "\\", "%" and "_" of the text escaped by "\\": for a LIKE ... ESCAPE '\\'
    // that finds the text as it is typed.
    static std::string MakeLiteralLikePattern(const std::string& text);
    // A plain identifier: a letter or "_", then letters, digits and "_".
    static bool IsIdentifier(const std::string& name);
    // Another connection holds the file (busy or locked, extended codes included).
    static bool IsLockedCode(int code) { return (code & 0xff) == kBusy || (code & 0xff) == kLocked; }

    void SetBusyTimeout(int milliseconds);
    int GetBusyTimeout() const { return mBusyTimeoutMs; }
    void Checkpoint(int mode);

    bool IsLoaded() const { return mLoaded; }
    const std::string& GetPath() const { return mPath; }
    Integrity GetIntegrity() const { return mIntegrity; }
    // The file was held by another connection when it was opened: nothing more was asked of
    // it (no integrity check), so that the owner can give up without a long wait.
    bool WasLockedWhenOpened() const { return mLockedWhenOpened; }
    // The library opened the file for reading only (the file or its folder is write protected).
    bool IsReadOnly() const { return mReadOnly; }
    // Where the last ReCreateDatabase put the old file; empty when none was moved.
    const std::string& GetMovedAsidePath() const { return mMovedAsidePath; }

    // What a row handler returns when it fails: the statement stops and Execute reports
    // the failure once the library has returned.
    static int RowHandlerFailure();

    class Transaction
    {
    public:
        explicit Transaction(Database& database);
        // immediate takes the write lock at once (waiting for other writers), so that a
        // transaction that reads before it writes never finds its snapshot outdated.
        Transaction(Database& database, bool immediate);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        int Commit();

    private:
        Database& mDatabase;
        bool mCommitted = false;
    };

private:
    struct Attempt
    {
        int code = kOk;
        std::string message;
        bool handlerFailed = false;
        bool rowsDelivered = false;
    };

    bool LoadLibrary(const std::vector<std::string>& candidates);
    void CheckIntegrity(bool replaceDamaged);
    // One of handler and reader is given, or neither.
    int Run(const std::string& sql, const SqlValues* values, RowHandler handler, RowReader reader, void* context);
    Attempt RunText(const std::string& sql, RowHandler handler, void* context);
    Attempt RunStatement(const std::string& sql, const SqlValues& values, RowHandler handler, RowReader reader,
                         void* context);
    int Bind(sqlite3_stmt* statement, const SqlValues& values, std::string& message);
    // Prepared statements kept by their text: the index writes the same few statements
    // thousands of times. Finalized before the connection closes.
    struct CachedStatement
    {
        sqlite3_stmt* mStatement = nullptr;
        bool mInUse = false;
    };
    static constexpr size_t kMaxCachedStatements = 256;
    void FinalizeCachedStatements();

    // The fifteen entry points of the table come first; the statement path's binders and
    // column readers follow.
    std::unique_ptr<Api> mApi;
    SharedLibrary mSharedSQLite;
    sqlite3* mDb = nullptr;
    std::string mPath;
    int mBusyTimeoutMs = kDefaultBusyTimeoutMs;
    bool mLoaded = false;
    Integrity mIntegrity = Integrity::NotChecked;
    bool mLockedWhenOpened = false;
    bool mReadOnly = false;
    dev_t mOpenedDevice = 0;
    ino_t mOpenedInode = 0;
    std::string mMovedAsidePath;
    std::unordered_map<std::string, CachedStatement> mStatements;
};
}
