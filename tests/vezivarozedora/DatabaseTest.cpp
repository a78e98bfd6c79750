/*
 * Exercises the SQLite wrapper against real files in temporary folders: choosing the library,
 * opening, running statements, retrying while busy, and replacing damaged files. Statements go
 * through Execute and its variants, which pass rows to a handler together with a context pointer
 * and return a code instead of throwing. RawSqlite acts as a second, independent connection that
 * prepares files, holds locks or checks what really reached the disk. LogCapture counts log lines,
 * which shows steps that return values don't; it has to exist before the Database whose opening it
 * watches. Temporary folders are declared before the connections, so the connections close first.
 */
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/DatabaseError.h"

#include "RawSqlite.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

using namespace Velmora::VeziVarozedOra::PresetBrowser;
using SolvaneTest::LogCapture;
using SolvaneTest::RawSqlite;
using SolvaneTest::TempDir;
namespace fs = std::filesystem;

namespace
{
// Handed to LogCapture in the tests that count log lines. It sets the database channel to notice,
// the level at which the "[execute]" lines are counted.
const char* kDatabaseLog = "LogInRelease 1\ndatabase notice\n";

std::string SystemLibrary()
{
    // The system library is the last candidate, which a test below checks together with the list
    // not being empty; back() needs at least one entry.
    return Database::DefaultLibraryCandidates().back();
}

// Replaces just the library candidates and leaves the other options at their defaults.
Database::Options WithLibraries(std::vector<std::string> candidates)
{
    Database::Options options;
    options.libraryCandidates = std::move(candidates);
    return options;
}

// Files next to the database whose names start with its own: the file, side files, and any
// file moved aside.
std::vector<std::string> FilesBeside(const fs::path& database)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(database.parent_path()))
    {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match at the start only, so this is a prefix test:
        // "db.db3-wal" is kept, "old-db.db3" is not.
        if (name.rfind(database.filename().string(), 0) == 0)
            names.push_back(name);
    }
    // Directory iteration has no fixed order; sorting makes the lists comparable and puts a file
    // before its own side files.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives the first moved-aside name with the suffix, or an empty string if there is none. An empty
// suffix fits every aside name; as the names are sorted, that yields the moved database itself
// ahead of its "-wal" and "-shm" files.
std::string AsideWith(const std::vector<std::string>& names, const std::string& suffix)
{
    for (const std::string& name : names)
    {
        if (name.find(".aside-") != std::string::npos && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return name;
    }
    return {};
}
}

TEST(Database, WithoutALibraryEveryStatementAnswersNotLoaded)
{
    TempDir temp;
    LogCapture log(kDatabaseLog);
    const std::string path = (temp / "db.db3").string();
    // A relative path is refused even when it leads to a good library from the current folder.
    const std::string relative = fs::relative(SystemLibrary(), fs::current_path()).string();
    // Proves that the relative path does lead to a real library, so the refusal below comes from
    // its being relative and not from a missing file.
    ASSERT_TRUE(fs::exists(relative));

    Database database(path, WithLibraries({"/nonexistent/x64/sqlite.so", relative}));
    EXPECT_FALSE(database.IsLoaded());
    // The plain, the bound and the upsert route must each notice the missing library on their own.
    EXPECT_EQ(database.Execute("SELECT 1"), Database::kNotLoaded);
    EXPECT_EQ(database.Execute("SELECT ?", {int64_t{1}}), Database::kNotLoaded);
    EXPECT_EQ(database.Upsert("Status", {{"name", "a"}}, {{"value", "b"}}), Database::kNotLoaded);
    EXPECT_FALSE(database.ReCreateDatabase());
    // Neither the constructor nor ReCreateDatabase may leave a file behind when there is no
    // library to open it with.
    EXPECT_FALSE(fs::exists(path));
    // One error line lists all candidates that were tried, the refused relative one included.
    EXPECT_EQ(log.Count("database", CLog::kError,
                        "Failed to find sqlite dynamic library /nonexistent/x64/sqlite.so  ; " + relative),
              1);
    EXPECT_EQ(log.Count("database", CLog::kNotice, "[execute]"), 0);
}

TEST(Database, OnlyTheFirstExistingLibraryIsTried)
{
    TempDir temp;
    LogCapture log(kDatabaseLog);
    // This file exists, so the search ends here, although the next candidate would load. Falling
    // through to it would hide a broken installation.
    const std::string broken = (temp / "sqlite.so").string();
    SolvaneTest::WriteBytes(broken, "not a library");

    Database database((temp / "db.db3").string(), WithLibraries({broken, SystemLibrary()}));
    EXPECT_FALSE(database.IsLoaded());
    EXPECT_EQ(log.Count("database", CLog::kError, "Failed to load sqlite dynamic library from " + broken), 1);
    EXPECT_EQ(database.Execute("SELECT 1"), Database::kNotLoaded);
}

TEST(Database, DefaultLibrariesAreAbsoluteAndEndWithTheSystemOne)
{
    const auto candidates = Database::DefaultLibraryCandidates();
    ASSERT_FALSE(candidates.empty());
    for (const std::string& candidate : candidates)
        EXPECT_EQ(candidate.front(), '/') << candidate;
    EXPECT_EQ(fs::path(candidates.back()).filename(), "libsqlite3.so.0");

    // The system library has no sqlite3_exec_blob: the database still loads.
    TempDir temp;
    Database database((temp / "db.db3").string());
    EXPECT_TRUE(database.IsLoaded());
    EXPECT_EQ(database.GetIntegrity(), Database::Integrity::Ok);
}

TEST(Database, OpensInWriteAheadLogModeAndSwitchesOnlyWhenNeeded)
{
    TempDir temp;
    const std::string path = (temp / "db.db3").string();
    {
        // The inner scope closes this connection before the Database opens the file, so no lock is
        // left to stand in the way of the switch.
        RawSqlite raw(path);
        ASSERT_EQ(raw.One("PRAGMA journal_mode=DELETE"), "delete");
        ASSERT_EQ(raw.Exec("CREATE TABLE t (v TEXT)"), 0);
    }
    {
        LogCapture log(kDatabaseLog);
        Database database(path);
        ASSERT_TRUE(database.IsLoaded());
        // The file starts in DELETE mode, so the switch is needed exactly once. The cache size
        // belongs to the connection and not to the file.
        EXPECT_EQ(log.Count("database", CLog::kNotice, "[execute] PRAGMA journal_mode=WAL"), 1);
        EXPECT_EQ(log.Count("database", CLog::kNotice, "[execute] PRAGMA cache_size=-10000"), 1);
    }
    // WAL mode is recorded in the file, so a new connection sees it, and reopening must find
    // nothing to switch.
    EXPECT_EQ(RawSqlite(path).One("PRAGMA journal_mode"), "wal");
    {
        LogCapture log(kDatabaseLog);
        Database again(path);
        EXPECT_EQ(log.Count("database", CLog::kNotice, "[execute] PRAGMA journal_mode=WAL"), 0);
    }
}

TEST(Database, OpeningAnImpossiblePathThrows)
{
    TempDir temp;
    // SQLite creates a missing file but not a missing folder, so opening must fail.
    const std::string path = (temp / "missing-folder" / "db.db3").string();
    try
    {
        Database database(path);
        FAIL() << "no error";
    }
    catch (const DatabaseError& error)
    {
        EXPECT_NE(error.GetCode(), 0);
        // Checks the start of the text only, because the rest is the library's own message.
        EXPECT_EQ(std::string(error.what()).rfind("Failed to open/create database : " + path + " : ", 0), 0u)
            << error.what();
    }
}

TEST(Database, RowHandlersCollectAsDocumented)
{
    TempDir temp;
    Database database((temp / "db.db3").string());
    // Without bound values, one text may hold several statements, and all of them run.
    ASSERT_EQ(database.Execute("CREATE TABLE t (a TEXT, b TEXT); INSERT INTO t VALUES ('x', NULL), ('y', 'z'), "
                               "(NULL, 'w')"),
              0);

    // A marker that shows whether the handler wrote anything at all.
    std::string single = "kept";
    EXPECT_EQ(database.ExecuteCollect("SELECT a FROM t ORDER BY rowid", single), 0);
    EXPECT_EQ(single, ""); // the third row's NULL
    single = "kept";
    EXPECT_EQ(database.ExecuteCollect("SELECT b FROM t WHERE a = 'x' OR a = 'y' ORDER BY rowid", single), 0);
    // The row for 'x' comes first and holds NULL, then the one for 'y' holds 'z': the last row
    // wins.
    EXPECT_EQ(single, "z");
    single = "kept";
    EXPECT_EQ(database.ExecuteCollect("SELECT a FROM t WHERE 0", single), 0);
    // Without rows the handler isn't called, so the caller's earlier value stays; callers must set
    // a default themselves.
    EXPECT_EQ(single, "kept");
    EXPECT_EQ(database.ExecuteCollect("SELECT a, b FROM t", single), 0);
    EXPECT_EQ(single, "kept"); // two columns are ignored

    std::vector<std::string> values;
    EXPECT_EQ(database.Execute("SELECT a, b FROM t ORDER BY rowid", CollectValues, &values), 0);
    // NULL cells are skipped, not added as empty strings: six cells give four values. The position
    // in the list therefore doesn't tell row or column.
    EXPECT_EQ(values, (std::vector<std::string>{"x", "y", "z", "w"}));

    uint64_t count = 0;
    EXPECT_EQ(database.Execute("SELECT COUNT(*) FROM t", CollectCount, &count), 0);
    EXPECT_EQ(count, 3u);
}

// A typed row reads an integer as a number and every other cell only through its text, which is
// what the text handler gets for it (up to a NUL); a reader that fails stops the statement.
TEST(Database, TypedRowsAgreeWithTheTextsOfTheRowHandler)
{
    TempDir temp;
    Database database((temp / "db.db3").string());
    // One cell for each case that matters: small and large integers, a real, text that starts with
    // digits, NULL, text with a NUL inside, a blob, text that looks like a number, and a bound
    // text.
    const std::string cells = "SELECT 7, -9000000000, 1.5, '12abc', NULL, 'a' || char(0) || 'b', x'3132', ' 1', ?";
    // Bound as a string, so the cell stays text and GetInteger must refuse it even though it reads
    // "1".
    const SqlValues values{std::string("1")};
    std::vector<std::string> texts;
    ASSERT_EQ(database.Execute(cells, values, CollectValues, &texts), Database::kOk);

    struct Read
    {
        int columns = 0;
        std::vector<bool> nulls;
        std::vector<std::optional<int64_t>> integers;
        std::vector<std::string> texts;
    } read;
    // Captures nothing, so it can be passed as a plain function pointer; its state travels through
    // the context argument, which has to be a Read.
    const auto reader = [](void* context, const Database::Row& row) {
        auto& out = *static_cast<Read*>(context);
        out.columns = row.GetColumnCount();
        for (int c = 0; c < row.GetColumnCount(); ++c)
        {
            int64_t value = 0;
            out.nulls.push_back(row.IsNull(c));
            // GetInteger reports through its result whether the cell was an integer. A refused
            // cell is kept as nullopt, so it can't be mistaken for a zero.
            out.integers.push_back(row.GetInteger(c, value) ? std::optional<int64_t>(value) : std::nullopt);
            // Skips NULL just as CollectValues does, so that the two text lists can be compared:
            // nine cells give eight texts.
            if (!row.IsNull(c))
                out.texts.emplace_back(row.GetText(c));
        }
        return 0;
    };
    ASSERT_EQ(database.ExecuteRows(cells, values, reader, &read), Database::kOk);
    EXPECT_EQ(read.columns, 9);
    EXPECT_EQ(read.nulls, (std::vector<bool>{false, false, false, false, true, false, false, false, false}));
    const std::vector<std::optional<int64_t>> integers{7, -9000000000, std::nullopt, std::nullopt, std::nullopt,
                                                       std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(read.integers, integers);
    EXPECT_EQ(read.texts, texts);
    // The text with a NUL ends after "a", and the blob x'3132' reads as its bytes, "12".
    EXPECT_EQ(read.texts, (std::vector<std::string>{"7", "-9000000000", "1.5", "12abc", "a", "12", " 1", "1"}));

    // A reader that fails stops at its first row; the connection stays usable.
    LogCapture log(kDatabaseLog);
    int rows = 0;
    const auto failing = [](void* context, const Database::Row&) {
        ++*static_cast<int*>(context);
        // A result other than zero asks for the statement to stop.
        return 1;
    };
    // Three rows are on offer, so a count of one proves that the reader wasn't called again after
    // failing.
    EXPECT_NE(database.ExecuteRows("SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3", {}, failing, &rows),
              Database::kOk);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(log.Count("database", CLog::kError, "[execute] query failed"), 1);
    uint64_t count = 0;
    EXPECT_EQ(database.Execute("SELECT 42", CollectCount, &count), 0);
    EXPECT_EQ(count, 42u);
}

TEST(Database, AFailingRowHandlerStopsTheStatementAndIsReported)
{
    TempDir temp;
    Database database((temp / "db.db3").string());
    // Statements with and without values are run in turn, and both must report a failing handler
    // alike.
    for (const bool bound : {false, true})
    {
        LogCapture log(kDatabaseLog);
        // A value no query here yields: CollectCount must leave it alone when the text isn't a
        // number, and "12a" must not pass as 12.
        uint64_t count = 7;
        const int code = bound ? database.Execute("SELECT ?", {std::string("12a")}, CollectCount, &count)
                               : database.Execute("SELECT 'abc'", CollectCount, &count);
        EXPECT_EQ(code, Database::kError) << bound;
        EXPECT_EQ(count, 7u);
        EXPECT_EQ(log.Count("database", CLog::kNotice, "[execute] PREVIOUS CMD THROW"), 1);
        EXPECT_EQ(log.Count("database", CLog::kError, "[execute] query failed with error code 1"), 1);
    }
    // The connection stays usable.
    uint64_t count = 0;
    EXPECT_EQ(database.Execute("SELECT 42", CollectCount, &count), 0);
    EXPECT_EQ(count, 42u);
}

TEST(Database, ValuesAreBoundNeverPartOfTheStatement)
{
    TempDir temp;
    Database database((temp / "db.db3").string());
    ASSERT_EQ(database.Execute("CREATE TABLE Packs (key_id INTEGER PRIMARY KEY, name TEXT NOT NULL)"), 0);

    // Each name holds characters that mean something to SQL or LIKE, or bytes outside ASCII.
    // Pasted into the text, "' OR '1'='1" would match every row and the DROP would remove the
    // table; bound, they are plain data.
    const std::vector<std::string> names = {
        "O'Brien's Pads",
        "100% Bass",
        "Lead; Pluck",
        "Keys -- old",
        "x'); DROP TABLE Packs; --",
        "' OR '1'='1",
        "%_ \\ \"quoted\"",
        "Ünïcödé ✓",
    };
    for (const std::string& name : names)
        ASSERT_EQ(database.Execute("INSERT INTO Packs (name) VALUES (?)", {name}), 0) << name;

    for (const std::string& name : names)
    {
        std::string found;
        EXPECT_EQ(database.ExecuteCollect("SELECT name FROM Packs WHERE name = ?", {name}, found), 0);
        EXPECT_EQ(found, name);
    }
    uint64_t count = 0;
    EXPECT_EQ(database.Execute("SELECT COUNT(*) FROM Packs", CollectCount, &count), 0);
    // The table still exists and holds one row for each name.
    EXPECT_EQ(count, names.size());

    // A LIKE pattern is a bound value too; "%" typed by the user keeps its LIKE meaning.
    std::vector<std::string> hits;
    // The column is lowercased and stripped of spaces to match what MakeLikePattern does to the
    // search text: "O'BRIEN" becomes "%o'brien%", which is found in "o'brien'spads".
    EXPECT_EQ(database.Execute("SELECT name FROM Packs WHERE replace(lower(name), ' ', '') LIKE ? ORDER BY key_id",
                               {Database::MakeLikePattern("O'BRIEN")}, CollectValues, &hits),
              0);
    EXPECT_EQ(hits, (std::vector<std::string>{"O'Brien's Pads"}));

    // A text with values holds one statement: a second one is refused, not run.
    EXPECT_EQ(database.Execute("INSERT INTO Packs (name) VALUES (?); DROP TABLE Packs", {std::string("a")}),
              Database::kError);
    // Values must match the placeholders.
    EXPECT_EQ(database.Execute("INSERT INTO Packs (name) VALUES (?)", {std::string("a"), std::string("b")}), 25);
    // Naming the type picks the overload with values, so zero values for one placeholder count as
    // a mismatch.
    EXPECT_EQ(database.Execute("INSERT INTO Packs (name) VALUES (?)", SqlValues{}), 25);
    EXPECT_EQ(database.Execute("SELECT COUNT(*) FROM Packs", CollectCount, &count), 0);
    // None of the three refused inserts left a row, and the second statement didn't drop the
    // table.
    EXPECT_EQ(count, names.size());

    // Numbers, reals and NULL bind as themselves.
    std::vector<std::string> typed;
    // typeof reports how SQLite received each value, so an integer bound as text would show up as
    // "text".
    EXPECT_EQ(database.Execute("SELECT typeof(?), typeof(?), typeof(?), ? + 1", {int64_t{5}, 2.5, nullptr, int64_t{41}},
                               CollectValues, &typed),
              0);
    EXPECT_EQ(typed, (std::vector<std::string>{"integer", "real", "null", "42"}));
}

TEST(Database, UpsertUpdatesMatchingRowsOrInsertsOne)
{
    TempDir temp;
    Database database((temp / "db.db3").string());
    ASSERT_EQ(database.Execute("CREATE TABLE Descriptions (key_id INTEGER PRIMARY KEY, table_display_name TEXT, "
                               "name TEXT, description TEXT, UNIQUE (table_display_name, name))"),
              0);

    // The first list finds the row and the second holds what to set. This call inserts row 1, the
    // next finds it and changes "low" to "deep", and the third has a new name and inserts row 2.
    EXPECT_EQ(database.Upsert("Descriptions", {{"table_display_name", "Types"}, {"name", "Bass'; --"}},
                              {{"description", "low"}}),
              0);
    EXPECT_EQ(database.Upsert("Descriptions", {{"table_display_name", "Types"}, {"name", "Bass'; --"}},
                              {{"description", "deep"}}),
              0);
    EXPECT_EQ(database.Upsert("Descriptions", {{"table_display_name", "Types"}, {"name", "Lead"}},
                              {{"description", "bright"}}),
              0);

    std::vector<std::string> rows;
    EXPECT_EQ(database.Execute("SELECT key_id, name, description FROM Descriptions ORDER BY key_id", CollectValues,
                               &rows),
              0);
    // The updated row keeps key_id 1, so an upsert doesn't disturb references to it.
    EXPECT_EQ(rows, (std::vector<std::string>{"1", "Bass'; --", "deep", "2", "Lead", "bright"}));

    // Identifiers come from the system only: anything but a plain name is refused.
    EXPECT_EQ(database.Upsert("Descriptions; DROP TABLE Descriptions", {{"name", "a"}}, {}), Database::kError);
    EXPECT_EQ(database.Upsert("Descriptions", {{"name\" = 1 --", "a"}}, {{"description", "b"}}), Database::kError);
    EXPECT_EQ(database.Execute("SELECT COUNT(*) FROM Descriptions", CollectValues, &rows), 0);
    // CollectValues appends, and rows still holds the six earlier entries, so the count is the
    // last element.
    EXPECT_EQ(rows.back(), "2");
}

TEST(Database, TextHelpers)
{
    // Only the single quote is doubled; other text comes through unchanged.
    const std::pair<std::string, std::string> escapes[] = {
        {"", ""}, {"plain", "plain"}, {"'", "''"}, {"it's 'x'", "it''s ''x''"}};
    for (const auto& [text, escaped] : escapes)
        EXPECT_EQ(Database::EscapeString(text), escaped) << text;

    // Lowercases ASCII letters, drops spaces and wraps the text in "%". Letters such as Ä stay as
    // they are, and "_" and "%" keep their LIKE meaning. An empty search gives "%%", which matches
    // any text.
    const std::pair<std::string, std::string> patterns[] = {
        {"", "%%"}, {"Big Bass", "%bigbass%"}, {"A_b%C", "%a_b%c%"}, {"ÄÖ X", "%ÄÖx%"}};
    for (const auto& [text, pattern] : patterns)
        EXPECT_EQ(Database::MakeLikePattern(text), pattern) << text;

    std::ostringstream query;
    AppendSqlCondition(query, "");
    EXPECT_EQ(query.str(), "");
    // The first condition brings " WHERE " and later ones " AND ". Empty conditions add nothing,
    // so callers can pass optional filters without checking them.
    AppendSqlCondition(query, "a = ?");
    AppendSqlCondition(query, "");
    AppendSqlCondition(query, "b = ?");
    EXPECT_EQ(query.str(), " WHERE a = ? AND b = ?");
}

TEST(Database, TransactionRollsBackUnlessCommitted)
{
    TempDir temp;
    Database database((temp / "db.db3").string());
    ASSERT_EQ(database.Execute("CREATE TABLE t (v INTEGER)"), 0);
    {
        // Each transaction lives in a scope of its own, because its destructor has to end it
        // before the next one begins.
        Database::Transaction transaction(database);
        database.Execute("INSERT INTO t VALUES (1)");
        transaction.Commit();
    }
    {
        Database::Transaction transaction(database);
        // The scope ends without Commit, so the destructor rolls the insert back.
        database.Execute("INSERT INTO t VALUES (2)");
    }
    try
    {
        Database::Transaction transaction(database);
        database.Execute("INSERT INTO t VALUES (3)");
        // The destructor must also roll back while an exception unwinds the stack; the handler
        // below is reached after that.
        throw std::runtime_error("unwinding");
    }
    catch (const std::runtime_error&)
    {
    }
    std::vector<std::string> values;
    EXPECT_EQ(database.Execute("SELECT v FROM t", CollectValues, &values), 0);
    EXPECT_EQ(values, (std::vector<std::string>{"1"}));
}

TEST(Database, BusyStatementsRetryBeyondTheBusyTimeout)
{
    TempDir temp;
    const std::string path = (temp / "db.db3").string();
    Database database(path);
    ASSERT_EQ(database.Execute("CREATE TABLE Packs (name TEXT)"), 0);
    // The times below are chosen for this default: 1300 ms is longer than one timeout and well
    // within the four attempts.
    ASSERT_EQ(database.GetBusyTimeout(), 1000);

    RawSqlite other(path);
    // Takes the write lock at once, so the insert further down meets a busy database from its
    // first attempt.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), 0);
    ASSERT_EQ(other.Exec("INSERT INTO Packs VALUES ('other')"), 0);
    // The other writer lets go after the busy timeout has run out once: only the retries
    // bring the statement through.
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        other.Exec("COMMIT");
    });
    const auto start = std::chrono::steady_clock::now();
    const int code = database.Execute("INSERT INTO Packs VALUES (?)", {std::string("mine")});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Joined before the first check, because destroying a thread that is still joinable ends the
    // program.
    release.join();
    EXPECT_EQ(code, 0);
    // Slightly under 1300 ms, because the thread starts its sleep before the clock here is read.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1250));

    std::vector<std::string> names;
    EXPECT_EQ(database.Execute("SELECT name FROM Packs ORDER BY rowid", CollectValues, &names), 0);
    // The other writer committed first, so its row has the lower rowid.
    EXPECT_EQ(names, (std::vector<std::string>{"other", "mine"}));
}

TEST(Database, BusyStatementsGiveUpAfterThreeRetries)
{
    TempDir temp;
    const std::string path = (temp / "db.db3").string();
    Database database(path);
    ASSERT_EQ(database.Execute("CREATE TABLE Packs (name TEXT)"), 0);

    RawSqlite other(path);
    // Held through both cases and released at the end, so no attempt can succeed.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), 0);
    // The bound statement with the standard busy timeout, the plain one with a short one.
    const std::pair<bool, int> cases[] = {{true, Database::kDefaultBusyTimeoutMs}, {false, 100}};
    for (const auto& [bound, timeout] : cases)
    {
        SCOPED_TRACE(timeout);
        database.SetBusyTimeout(timeout);
        LogCapture log(kDatabaseLog);
        const auto start = std::chrono::steady_clock::now();
        const int code = bound ? database.Execute("INSERT INTO Packs VALUES (?)", {std::string("x")})
                               : database.Execute("INSERT INTO Packs VALUES ('x')");
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(code, Database::kBusy);
        // Four attempts, each waiting out the busy timeout, with three 50 ms pauses between.
        EXPECT_GE(elapsed, std::chrono::milliseconds(4 * timeout + 3 * 50));
        // The upper limit rules out a fourth retry round with the standard timeout only loosely;
        // its 2500 ms of slack is for slow machines.
        EXPECT_LT(elapsed, std::chrono::milliseconds(4 * timeout + 3 * 50 + 2500));
        // The failure is logged once for the whole call, not once per attempt.
        EXPECT_EQ(log.Count("database", CLog::kError, "[execute] query failed with error code 5"), 1);
    }
    // Readers are not held up by the other connection's write transaction.
    uint64_t count = 9;
    EXPECT_EQ(database.Execute("SELECT COUNT(*) FROM Packs", CollectCount, &count), 0);
    // The starting 9 is overwritten by 0: the read went through, and neither refused insert left a
    // row.
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(other.Exec("ROLLBACK"), 0);
}

namespace
{
// Pairs a label for the trace with the function that writes the damaged file.
struct DamagedFile
{
    const char* name;
    void (*make)(const std::string& path);
};

void WriteRandomBytes(const std::string& path)
{
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string bytes(8192, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    SolvaneTest::WriteBytes(path, bytes);
}

void WriteTruncatedDatabase(const std::string& path)
{
    {
        // The connection has to be closed before the file is cut, so that everything is written
        // out. DELETE mode keeps the content in the main file and not in a write-ahead log.
        RawSqlite raw(path);
        raw.Exec("PRAGMA journal_mode=DELETE");
        raw.Exec("CREATE TABLE t (v TEXT)");
        raw.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                 "INSERT INTO t SELECT printf('row %d of a table that spans many pages', i) FROM n");
        raw.Exec("CREATE INDEX tv ON t (v)");
    }
    // The first third keeps the header, so the file still looks like a database while most of its
    // pages are gone. Random bytes, by contrast, fail as soon as the header is read.
    fs::resize_file(path, fs::file_size(path) / 3);
}
}

TEST(Database, DamagedFilesAreMovedAsideWithTheirSideFiles)
{
    const DamagedFile cases[] = {{"random bytes", WriteRandomBytes}, {"truncated", WriteTruncatedDatabase}};
    for (const DamagedFile& damaged : cases)
    {
        SCOPED_TRACE(damaged.name);
        TempDir temp;
        const fs::path path = temp / "db.db3";
        damaged.make(path.string());
        // Read before the Database opens the file, to prove later that the moved file kept its
        // content byte for byte.
        const std::string bytes = SolvaneTest::ReadBytes(path);
        // Leftovers that belong to the damaged file. If they stayed under the old name, SQLite
        // could take them for the new file's log and index.
        SolvaneTest::WriteBytes(path.string() + "-wal", "stale log");
        SolvaneTest::WriteBytes(path.string() + "-shm", "stale index");

        LogCapture log(kDatabaseLog);
        Database database(path.string());
        ASSERT_TRUE(database.IsLoaded());
        // GetIntegrity keeps reporting what was found on opening, even though the file has been
        // replaced since.
        EXPECT_EQ(database.GetIntegrity(), Database::Integrity::Damaged);
        EXPECT_EQ(log.Count("database", CLog::kNotice, "ReCreateDatabase"), 1);

        const auto names = FilesBeside(path);
        const std::string aside = AsideWith(names, "");
        ASSERT_FALSE(aside.empty());
        // The connection reports the full path, so the user's old data can be found again.
        EXPECT_EQ(database.GetMovedAsidePath(), (temp / aside).string());
        EXPECT_EQ(SolvaneTest::ReadBytes(temp / aside), bytes);
        // The library may already have dropped side files it found empty when it closed the
        // file; none of them is left for the new file to pick up.
        for (const char* side : {"-wal", "-shm"})
        {
            EXPECT_NE(SolvaneTest::ReadBytes(path.string() + side), side == std::string("-wal") ? "stale log"
                                                                                            : "stale index");
        }

        // The new file is a sound, empty database in WAL mode.
        EXPECT_EQ(database.Execute("CREATE TABLE t (v TEXT)"), 0);
        std::string answer;
        EXPECT_EQ(database.ExecuteCollect("PRAGMA integrity_check", answer), 0);
        EXPECT_EQ(answer, "ok");
        EXPECT_EQ(database.ExecuteCollect("PRAGMA journal_mode", answer), 0);
        EXPECT_EQ(answer, "wal");
    }
}

TEST(Database, SideFilesInUseMoveWithTheFile)
{
    TempDir temp;
    const fs::path path = temp / "db.db3";
    // Another instance has the file open, its last write still in the write-ahead log.
    std::optional<RawSqlite> other(std::in_place, path.string());
    ASSERT_EQ(other->One("PRAGMA journal_mode=WAL"), "wal");
    ASSERT_EQ(other->Exec("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('old')"), 0);
    // Makes sure that the log really holds content; otherwise moving it or losing it would look
    // the same.
    ASSERT_GT(fs::file_size(path.string() + "-wal"), 0u);

    Database database(path.string());
    ASSERT_EQ(database.GetIntegrity(), Database::Integrity::Ok);
    // Called directly on a sound file: replacing it doesn't depend on damage having been found.
    EXPECT_TRUE(database.ReCreateDatabase());
    const std::string aside = database.GetMovedAsidePath();
    ASSERT_FALSE(aside.empty());
    // SQLite removes the side files when the last connection closes. The other connection is still
    // open, so they exist and have to move along under the aside name.
    EXPECT_TRUE(fs::exists(aside + "-wal"));
    EXPECT_TRUE(fs::exists(aside + "-shm"));
    ASSERT_EQ(database.Execute("CREATE TABLE n (v TEXT); INSERT INTO n VALUES ('new')"), 0);

    // The other instance goes on with the old file and, closing it, leaves the new file's
    // log alone: what is only in that log stays visible.
    EXPECT_EQ(other->One("SELECT v FROM t"), "old");
    // As the last connection to the old file, closing it folds the old log in and removes it; this
    // must act on the moved names and not on the new file's log.
    other.reset();
    EXPECT_GT(fs::file_size(path.string() + "-wal"), 0u);
    EXPECT_EQ(RawSqlite(path.string()).One("SELECT v FROM n"), "new");
    // The old file keeps what its log held.
    EXPECT_EQ(RawSqlite(aside).One("SELECT v FROM t"), "old");
}

TEST(Database, ABusyFileIsKept)
{
    TempDir temp;
    const fs::path path = temp / "db.db3";
    RawSqlite other(path.string());
    // Outside WAL mode an exclusive lock also keeps readers out, so the check on opening can't
    // read the file at all.
    ASSERT_EQ(other.One("PRAGMA journal_mode=DELETE"), "delete");
    ASSERT_EQ(other.Exec("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('kept')"), 0);
    ASSERT_EQ(other.Exec("PRAGMA locking_mode=EXCLUSIVE"), 0);
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), 0);

    Database::Options options;
    // Keeps the test short, since opening has to wait out the lock.
    options.busyTimeoutMs = 50;
    LogCapture log(kDatabaseLog);
    Database database(path.string(), options);
    ASSERT_TRUE(database.IsLoaded());
    // Being busy says nothing about damage. Treating it as damage would move a sound file away
    // from the instance using it.
    EXPECT_EQ(database.GetIntegrity(), Database::Integrity::NotChecked);
    EXPECT_EQ(log.Count("database", CLog::kNotice, "ReCreateDatabase"), 0);
    EXPECT_EQ(FilesBeside(path), (std::vector<std::string>{"db.db3"}));

    ASSERT_EQ(other.Exec("COMMIT"), 0);
    ASSERT_EQ(other.Exec("PRAGMA locking_mode=NORMAL"), 0);
    EXPECT_EQ(other.One("SELECT v FROM t"), "kept");
}

TEST(Database, AFileAnotherInstanceReplacedIsNotMovedAgain)
{
    TempDir temp;
    const fs::path path = temp / "db.db3";
    WriteRandomBytes(path.string());

    Database::Options reportOnly;
    // Damage is reported but the file stays, which leaves this connection open on the old file
    // while another one replaces it.
    reportOnly.replaceDamaged = false;
    Database late(path.string(), reportOnly);
    EXPECT_EQ(late.GetIntegrity(), Database::Integrity::Damaged);
    EXPECT_EQ(FilesBeside(path).size(), 1u);

    // Uses the default options, so it moves the damaged file aside and creates a new one under the
    // same path.
    Database first(path.string());
    EXPECT_EQ(first.GetIntegrity(), Database::Integrity::Damaged);
    ASSERT_EQ(first.Execute("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('new')"), 0);

    // The late connection had checked the old file: the new one stays in place.
    EXPECT_TRUE(late.ReCreateDatabase());
    EXPECT_TRUE(late.GetMovedAsidePath().empty());
    const auto names = FilesBeside(path);
    // Exactly one aside file, the one the first instance made.
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.find(".aside-") != std::string::npos; }),
              1);
    std::string value;
    EXPECT_EQ(late.ExecuteCollect("SELECT v FROM t", value), 0);
    // The late connection has switched to the new file and sees the row the first one wrote.
    EXPECT_EQ(value, "new");
}
