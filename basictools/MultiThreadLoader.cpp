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
    Entry* entry = nullptr;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.lock);
        entry = &registry.entries.try_emplace(path).first->second;
    }
    // The registry is free again before waiting here, so loads of other files go on.
    std::lock_guard<std::mutex> lock(entry->lock);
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
