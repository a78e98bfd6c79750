#pragma once

#include "basictools/CLog.h"

#include <mutex>
#include <string>
#include <vector>

// A logger listener that keeps every line it receives, from any thread.
class LogCollector : public CLog::Output
{
public:
    void Append(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
};
