#include "basictools/MultiThreadLoader.h"

#include "basictools/CLog.h"

#include <exception>
#include <map>
#include <mutex>

namespace Velmora
{
namespace
{
struct Entry
{
    std::mutex lock;
    std::uint32_t result = MultiThreadLoader::kNotLoaded;
};

struct Registry
{
    std::mutex lock;
    std::map<std::string, Entry> entries; // never removed, so entry addresses stay valid
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}
}

MultiThreadLoader::~MultiThreadLoader() = default;

std::uint32_t MultiThreadLoader::Load(const std::string& path, const std::string& context)
{
    Registry& registry = TheRegistry();
    std::unique_lock<std::mutex> registryLock(registry.lock);
    Entry* entry = &registry.entries.try_emplace(path).first->second;
    // The entry is taken before the registry is let go: a caller that waits for a file being
    // loaded holds the registry meanwhile, and a load itself runs without it.
    std::lock_guard<std::mutex> lock(entry->lock);
    registryLock.unlock();
    if (entry->result == kNotLoaded || (entry->result == kLoaded && !IsContentKept(path)))
    {
        mPath = path;
        try
        {
            entry->result = ReadContent(context);
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance()->Log("description", CLog::kError, "[XML] Error on parse file ", path, " : ", e.what());
            entry->result = kFailed;
        }
        catch (...)
        {
            CLog::GetInstance()->Log("description", CLog::kError, "[XML] Error on parse file ", path);
            entry->result = kFailed;
        }
    }
    return entry->result;
}
}
