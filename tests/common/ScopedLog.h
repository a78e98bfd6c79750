#pragma once

#include "basictools/CLog.h"
#include "common/CoutCapture.h"
#include "common/LogCollector.h"
#include "common/TempDir.h"

#include <fstream>
#include <string>
#include <vector>

namespace SolvaneTest
{
// A fresh process-wide logger switched on by the given log.conf text for the scope, its
// console output captured and every line collected.
class ScopedLog
{
public:
    explicit ScopedLog(const std::string& conf = "LogInRelease 1\n")
    {
        CLog::DestroyInstance();
        std::ofstream(mTemp / "log.conf") << conf;
        CLog::GetInstance()->InitLog((mTemp / "log.conf").string(), "");
        CLog::GetInstance()->SetListener(&mLines);
    }
    ~ScopedLog()
    {
        CLog::GetInstance()->RemoveListener(&mLines);
        CLog::DestroyInstance();
    }
    ScopedLog(const ScopedLog&) = delete;
    ScopedLog& operator=(const ScopedLog&) = delete;

    std::vector<std::string> Lines() { return mLines.Lines(); }
    std::string Console() const { return mCout.Text(); }

private:
    CoutCapture mCout;
    TempDir mTemp;
    LogCollector mLines;
};
}
