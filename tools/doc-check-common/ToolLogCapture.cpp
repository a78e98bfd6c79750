/*
 * Makes a fresh folder, writes the log configuration there, points the shared logger at it and
 * registers the collector.
 */
#include "ToolLogCapture.h"

#include "basictools/CLog.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>
#include <vector>

void ToolLogCapture::Start(LogCollector& lines, const std::string& tool, const std::string& channels)
{
    const std::string pattern = "/tmp/" + tool + "-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable copy with a closing
    // zero.
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (mkdtemp(folder.data()) == nullptr)
        return;
    const std::string conf = std::string(folder.data()) + "/log.conf";
    std::ofstream(conf) << "LogInRelease 1\n" << channels;
    CLog::GetInstance()->InitLog(conf, std::string(folder.data()) + "/log.txt");
    CLog::GetInstance()->SetListener(&lines);
    std::error_code ignored;
    std::filesystem::remove(conf, ignored);
}
