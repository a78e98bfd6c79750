#include "basictools/LogConf.h"

#include "basictools/StringSplit.h"
#include "basictools/TextNumbers.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace
{
constexpr const char* kLevelNames[] = {"debug", "info", "notice", "warning", "error", "except", "assert"};
constexpr int kErrorLevel = 4;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The integer at the start of the text, 0 when there is none.
long long LeadingInteger(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

// One line without its line end and carriage returns, keeping at most the accepted length so
// that a file without line ends cannot make the reader hold all of it. False at end of file.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong)
{
    line.clear();
    tooLong = false;
    bool any = false;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get())
    {
        any = true;
        if (c == '\n')
            return true;
        if (c == '\r')
            continue;
        if (line.size() < kLogConfMaxLineLength)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    return any;
}

void WarnNotWellFormed(const std::string& line)
{
    std::cout << "## WARNING : this line is ignored as not well-formed " << line << std::endl;
}
}

LogConf ReadLogConf(const std::string& path)
{
    LogConf conf;
    std::ifstream in(path);
    if (!in)
        return conf;

    int debugAll = 0;
    std::string line;
    bool tooLong = false;
    while (ReadLine(in, line, tooLong))
    {
        // Blank lines, comments and the performance logger's lines are skipped without a word,
        // however long: only a line this reader would have used is worth a warning.
        if (line.find_first_not_of(" \t") == std::string::npos || StartsWith(line, "//") || StartsWith(line, "#"))
            continue;
        const std::vector<std::string> words =
            Velmora::StringSplit::SplitAtAny(line, " \t", Velmora::StringSplit::kSkipEmpty);
        if (tooLong)
        {
            if (!StartsWith(words.front(), "PERF_"))
                WarnNotWellFormed(line + "...");
            continue;
        }

        if (words.size() != 2)
        {
            if (!StartsWith(words.front(), "PERF_"))
                WarnNotWellFormed(line);
            continue;
        }
        const std::string& key = words[0];
        const std::string& value = words[1];
        if (StartsWith(key, "PERF_"))
            continue;

        if (key == "OutputFile" || key == "ExtendedFilename" || key == "LogInRelease" || key == "DebugAllFlag")
        {
            std::cout << "## " << key << " : " << value << std::endl;
            if (key == "OutputFile")
                conf.mOutputFile = value;
            else if (key == "ExtendedFilename")
                conf.mExtendedFilename = LeadingInteger(value) > 0;
            else if (key == "LogInRelease")
                conf.mLogInRelease = LeadingInteger(value) > 0;
            else
                debugAll = Velmora::StringToInt(value);
            continue;
        }

        int threshold = 0;
        if (debugAll <= 0)
        {
            threshold = -1;
            for (int level = 0; level < static_cast<int>(std::size(kLevelNames)); ++level)
            {
                if (value == kLevelNames[level])
                    threshold = level;
            }
            if (threshold < 0)
            {
                std::cout << "Log level " << value << " not existing." << '\n';
                threshold = kErrorLevel;
            }
        }
        conf.mChannels.emplace(key, threshold); // the first line naming a channel wins
    }
    return conf;
}
