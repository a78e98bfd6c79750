#pragma once

#include <fstream>
#include <functional>
#include <map>
#include <string>

// What log.conf asks of the logger.
struct LogConf
{
    // Threshold level per channel word; byte-wise ordered, looked up without copying the key.
    std::map<std::string, int, std::less<>> mChannels;
    std::string mOutputFile;
    bool mExtendedFilename = true;
    bool mLogInRelease = false;
    bool mFileOpen = false;
    std::ofstream mFile;
};

// The longest log.conf line the reader accepts; longer lines are refused as not well-formed.
constexpr std::size_t kLogConfMaxLineLength = 255;

// Reads a log.conf file. A missing file gives the defaults. A "DebugAllFlag" value that is not
// a decimal integer throws std::invalid_argument or std::out_of_range.
LogConf ReadLogConf(const std::string& path);
