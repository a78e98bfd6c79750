#pragma once

#include "basictools/SharedLibrary.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace SolvaneTest
{
// A second connection to a database file straight through the system's SQLite library, with
// none of the Database class's retries, checks or set-up: the "other instance" of the tests.
class RawSqlite
{
public:
    explicit RawSqlite(const std::string& path)
    {
        const std::string library = Velmora::VeziVarozedOra::PresetBrowser::Database::DefaultLibraryCandidates().back();
        if (!mLibrary.LoadLib(library))
            throw std::runtime_error("cannot load " + library + ": " + mLibrary.GetErrorText());
        mOpen = mLibrary.GetFunction<int (*)(const char*, void**)>("sqlite3_open");
        mClose = mLibrary.GetFunction<int (*)(void*)>("sqlite3_close");
        mExec = mLibrary.GetFunction<int (*)(void*, const char*, int (*)(void*, int, char**, char**), void*, char**)>(
            "sqlite3_exec");
        mFree = mLibrary.GetFunction<void (*)(void*)>("sqlite3_free");
        mBusyTimeout = mLibrary.GetFunction<int (*)(void*, int)>("sqlite3_busy_timeout");
        if (!mOpen || !mClose || !mExec || !mFree || !mBusyTimeout || mOpen(path.c_str(), &mDb) != 0)
            throw std::runtime_error("cannot open " + path);
    }
    ~RawSqlite() { mClose(mDb); }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    // For a reader beside a process that writes: it waits out the writer's locks instead of
    // failing at once with "database is locked".
    void WaitWhenBusy(int milliseconds) { mBusyTimeout(mDb, milliseconds); }

    // The statement's result code; no busy waiting unless WaitWhenBusy was called.
    int Exec(const std::string& sql)
    {
        char* error = nullptr;
        const int code = mExec(mDb, sql.c_str(), nullptr, nullptr, &error);
        if (error)
            mFree(error);
        return code;
    }

    // Every column of every row, in order; "<null>" for NULL. Throws on failure.
    std::vector<std::string> Query(const std::string& sql)
    {
        std::vector<std::string> values;
        char* error = nullptr;
        const int code = mExec(
            mDb, sql.c_str(),
            [](void* context, int count, char** columns, char**) {
                for (int i = 0; i < count; ++i)
                    static_cast<std::vector<std::string>*>(context)->emplace_back(columns[i] ? columns[i] : "<null>");
                return 0;
            },
            &values, &error);
        std::string message = error ? error : "";
        if (error)
            mFree(error);
        if (code != 0)
            throw std::runtime_error("query failed (" + std::to_string(code) + " " + message + "): " + sql);
        return values;
    }

    std::string One(const std::string& sql)
    {
        const auto values = Query(sql);
        return values.empty() ? std::string("<none>") : values.back();
    }

private:
    SharedLibrary mLibrary;
    void* mDb = nullptr;
    int (*mOpen)(const char*, void**) = nullptr;
    int (*mClose)(void*) = nullptr;
    int (*mExec)(void*, const char*, int (*)(void*, int, char**, char**), void*, char**) = nullptr;
    void (*mFree)(void*) = nullptr;
    int (*mBusyTimeout)(void*, int) = nullptr;
};
}
