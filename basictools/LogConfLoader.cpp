/*
 * Counts the live plug-in instances under one mutex, so that the first load passes log.conf to the
 * logger and the last release destroys that logger. Load and release must come in pairs.
 */
#include "basictools/LogConfLoader.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace
{
std::mutex gLogConfMutex;
int gLogConfInstances = 0;
}

std::string FindLogConf()
{
    const std::string folder = CSingleton<Velmora::Resources>::GetInstance()->GetUserDataFolder();
    if (folder.empty())
        return {};
    const std::string path = folder + "/log.conf";
    std::error_code error;
    // The overload with an error code does not throw when the file query fails; such a failure
    // reads as no log.conf.
    return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

void LoadLogConfOnce()
{
    std::lock_guard<std::mutex> lock(gLogConfMutex);
    if (gLogConfInstances == 0)
    {
        const std::string path = FindLogConf();
        if (!path.empty())
            CLog::GetInstance()->InitLog(path, "");
    }
    ++gLogConfInstances;
}

void ReleaseLogConf()
{
    std::lock_guard<std::mutex> lock(gLogConfMutex);
    // An unmatched release must not leave the count below zero, or the next first instance
    // would skip log.conf.
    if (gLogConfInstances > 0)
        --gLogConfInstances;
    if (gLogConfInstances == 0)
        CSingleton<CLog>::DestroyInstance();
}
