#pragma once

#include "basictools/CLog.h"
#include "common/CoutCapture.h"
#include "common/FileBytes.h"
#include "common/LogCollector.h"
#include "common/TempDir.h"

#include <string>
#include <vector>

namespace SolvaneTest
{
// A fresh process logger for the scope, configured from the given log.conf text (by default:
// every channel at warning and above, to the console), whose lines are collected here. The
// console output is kept out of the test's own output.
class LogCapture : public LogCollector
{
public:
    explicit LogCapture(const std::string& conf = "LogInRelease 1\n")
    {
        CLog::DestroyInstance();
        const auto path = mTemp / "log.conf";
        WriteBytes(path, conf);
        CLog::GetInstance()->InitLog(path.string(), "");
        CLog::GetInstance()->SetListener(this);
    }

    ~LogCapture() override
    {
        CLog::GetInstance()->RemoveListener(this);
        CLog::DestroyInstance();
    }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines of the channel at the level that contain the text.
    int Count(const std::string& channel, int level, const std::string& text)
    {
        int count = 0;
        const std::string levelField = " | " + CLog::LevelName(level);
        for (const std::string& line : Lines())
        {
            if (line.find(" | " + channel + " ") != std::string::npos &&
                line.find(levelField) != std::string::npos && line.find(text) != std::string::npos)
                ++count;
        }
        return count;
    }

    // What the logger wrote to the console.
    std::string Console() const { return mCout.Text(); }

private:
    TempDir mTemp;
    CoutCapture mCout;
};
}
