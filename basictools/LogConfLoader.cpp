#include "basictools/LogConfLoader.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"

#include <mutex>

namespace
{
std::mutex gLogConfMutex;
int gLogConfInstances = 0;
}

void LoadLogConfOnce()
{
    std::lock_guard<std::mutex> lock(gLogConfMutex);
    if (gLogConfInstances == 0)
    {
        std::string folder;
        if (CSingleton<Velmora::Resources>::GetInstance()->FindFile("log.conf", folder, true))
            CLog::GetInstance()->InitLog(folder + "log.conf", "");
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
