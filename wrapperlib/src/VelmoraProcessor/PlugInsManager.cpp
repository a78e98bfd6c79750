#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/VelmoraProcessor/MultiPlugInHandler.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace Velmora::WrapperLib
{
namespace
{
constexpr uint32_t kOwnProductIndex = 6;    // this instrument in the product table
constexpr uint32_t kLegacyProductIndex = 16; // the product driven with legacy info
}

PlugInsManager::Plugin::Plugin(Plugin&& other) noexcept
    : mHandler(std::move(other.mHandler)), mProcessorId(other.mProcessorId), mNeedsBinding(other.mNeedsBinding),
      mAppliedSampleRate(other.mAppliedSampleRate), mAppliedHostBlockSize(other.mAppliedHostBlockSize)
{
    other.mProcessorId = -1;
    other.mNeedsBinding = true;
    other.mAppliedSampleRate = 0.0f;
    other.mAppliedHostBlockSize.reset();
}

PlugInsManager::Plugin& PlugInsManager::Plugin::operator=(Plugin&& other) noexcept
{
    if (this != &other)
    {
        mHandler = std::move(other.mHandler);
        mProcessorId = std::exchange(other.mProcessorId, -1);
        mNeedsBinding = std::exchange(other.mNeedsBinding, true);
        mAppliedSampleRate = std::exchange(other.mAppliedSampleRate, 0.0f);
        mAppliedHostBlockSize = other.mAppliedHostBlockSize;
        other.mAppliedHostBlockSize.reset();
    }
    return *this;
}

PlugInsManager::PlugInsManager() = default;

PlugInsManager::~PlugInsManager()
{
    // Every slot is taken for good: the audio thread finishes the block it renders first.
    for (uint32_t s = 0; s < kMaxSlots; ++s)
    {
        if (mSlotStates[s].load() == kSlotLocked)
            continue;
        mSlotWaiting[s].store(1);
        int32_t idle = kSlotIdle;
        while (!mSlotStates[s].compare_exchange_strong(idle, kSlotLocked))
        {
            idle = kSlotIdle;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        mSlotWaiting[s].store(0);
    }
    // Engines before the factories, factories before the libraries that hold their code.
    mPluginSlots.clear();
    mSecondPluginSlots.clear();
    mCache.clear();
    mPlugInFactories.clear();
    mLibraries.clear();
}

bool PlugInsManager::Init(IParametersModifier* owner)
{
    mOwner = owner;
    mFactoriesLoaded = false;
    ProcessorDescriptors* registry = ProcessorDescriptors::GetInstance();
    const std::size_t slots = registry->GetCount() == 1 ? 1 : kMaxSlots;
    mPluginSlots.clear();
    mSecondPluginSlots.clear();
    mPluginSlots.resize(slots);
    mSecondPluginSlots.resize(slots);
    for (auto& state : mSlotStates)
        state.store(kSlotIdle);

    for (std::size_t k = 0; k < registry->GetCount(); ++k)
    {
        const ProcessorDescriptor& descriptor = registry->GetDescriptorAt(static_cast<int32_t>(k));
        if (descriptor.mLibraryPath.empty() || descriptor.mProcessorId != static_cast<int32_t>(k))
        {
            CLog::GetInstance()->Log("description", CLog::kError, "one of the processor is bad");
            return false;
        }
        if (mPlugInFactories.count(descriptor.mProcessorId) != 0)
        {
            CLog::GetInstance()->Log("description", CLog::kError, "twice the same ",
                                     "\n[LOG] ## desc.mProcessorId = ", descriptor.mProcessorId,
                                     "\n[LOG] ## desc.mProcessorInstanceName = ", descriptor.mProcessorInstanceName,
                                     " ProcessorDescriptor state:\n", registry->Dump());
            return false;
        }
    }
    return true;
}

bool PlugInsManager::LoadPlugInsFactories()
{
    if (mFactoriesLoaded)
    {
        CLog::GetInstance()->Log("internal", CLog::kInfo, "Plugins already loaded, no need to reload");
        return true;
    }
    ProcessorDescriptors* registry = ProcessorDescriptors::GetInstance();
    const std::size_t count = registry->GetCount();
    // Holders beyond the registry go, after the factories made from their libraries.
    for (auto it = mPlugInFactories.begin(); it != mPlugInFactories.end();)
        it = it->first >= static_cast<int32_t>(count) ? mPlugInFactories.erase(it) : std::next(it);
    if (mLibraries.size() > count)
        mLibraries.resize(count);
    mLibraries.resize(count);

    bool result = true;
    for (std::size_t k = 0; k < count; ++k)
    {
        const ProcessorDescriptor& descriptor = registry->GetDescriptorAt(static_cast<int32_t>(k));
        if (!LoadPlugInFactory(static_cast<int32_t>(k)))
        {
            CLog::GetInstance()->Log("internal", CLog::kError, "could not load the engine ",
                                     "\n[LOG] ## processor_name.c_str() = ", descriptor.mProcessorInstanceName);
            result = false;
            continue;
        }
        if (descriptor.mIsMain && !PutProcessorInstanceInSlot(static_cast<int32_t>(k), 0, kOwnProductIndex))
            result = false;
    }
    mFactoriesLoaded = true;
    InitEngineCache();
    return result;
}

bool PlugInsManager::LoadPlugInFactory(int32_t processorId)
{
    try
    {
        ProcessorDescriptors* registry = ProcessorDescriptors::GetInstance();
        if (processorId < 0 || static_cast<std::size_t>(processorId) >= registry->GetCount() ||
            static_cast<std::size_t>(processorId) >= mLibraries.size())
        {
            CLog::GetInstance()->Log("process", CLog::kError, "invalid processor id");
            return false;
        }
        const std::string& path = registry->GetDescriptorAt(processorId).mLibraryPath;
        // Libraries are looked for where the instrument is installed, never in the current folder.
        Resources* resources = Resources::GetInstance();
        resources->EnsureSearchPaths();
        std::string name = path;
        std::string folder;
        bool found = !name.empty() && resources->FindLibrary(name, folder);
        if (!found && path.size() >= 3 && path.compare(0, 2, "./") == 0)
        {
            name = path.substr(2);
            found = resources->FindLibrary(name, folder);
        }
        if (!found)
        {
            CLog::GetInstance()->Log("process", CLog::kError, "unable to find lib: ", path);
            return false;
        }
        const std::string fullPath = folder + name;
        CLog::GetInstance()->Log("process", CLog::kNotice, "Loading PlugIn ", fullPath, "...");
        mPlugInFactories.erase(processorId);
        auto& holder = mLibraries[static_cast<std::size_t>(processorId)];
        holder = std::make_unique<SharedLibrary>();
        ProcessorFactories factories = LoadProcessorLibrary(*holder, fullPath);
        const bool loaded = factories.mProcessorFactory != nullptr;
        mPlugInFactories[processorId] = std::move(factories);
        return loaded;
    }
    catch (...)
    {
        CLog::GetInstance()->Log("process", CLog::kError, "ERROR : exception caught");
        return false;
    }
}

bool PlugInsManager::PutProcessorInstanceInSlot(int32_t processorId, uint32_t slot, uint32_t productIndex)
{
    const std::string product(productIndex < VeziVarozedOra::Preset::InstrumentTable::kNoInstrumentId
                                  ? VeziVarozedOra::Preset::InstrumentTable::GetInstrumentDisplayName(productIndex)
                                  : std::string_view());
    CTiming timer("PutProcessorInstanceInSlot " + product, CLog::kNotice, true);
    if (slot >= kMaxSlots)
    {
        CLog::GetInstance()->Log("process", CLog::kError, "invalid processor slot id:", slot);
        return false;
    }
    if (mOwner == nullptr)
        return false;
    if (slot >= mPluginSlots.size())
    {
        CLog::GetInstance()->Log("process", CLog::kError, "invalid processor slot id:", slot,
                                 " (mPluginSlots Size:", mPluginSlots.size(), ")");
        return false;
    }
    Plugin& record = mPluginSlots[slot];
    if (record.mHandler != nullptr)
    {
        if (record.mProcessorId == processorId)
            return SetUpPluginSlot(record);
        ReturnEngineToCache(std::move(record));
    }
    if (processorId == -1)
    {
        record.mProcessorId = -1;
        return true;
    }
    const auto cached = std::find_if(mCache.begin(), mCache.end(),
                                     [&](const Plugin& p) { return p.mProcessorId == processorId; });
    if (cached != mCache.end())
    {
        record = std::move(*cached);
        mCache.erase(cached);
        return SetUpPluginSlot(record);
    }
    if (CountEnginesInExistence() >= mCacheTotalLimit)
        EvictOneCachedEngine();
    return CreateEngine(record, processorId, productIndex == kLegacyProductIndex);
}

bool PlugInsManager::CreateEngine(Plugin& record, int32_t processorId, bool legacyInfo)
{
    record.mProcessorId = processorId;
    const auto entry = mPlugInFactories.find(processorId);
    if (entry == mPlugInFactories.end())
    {
        CLog::GetInstance()->Log("process", CLog::kError, "invalid processorid ", processorId, " for mPlugInFactories");
        return false;
    }
    if (entry->second.mProcessorFactory == nullptr)
    {
        CLog::GetInstance()->Log("process", CLog::kError, "invalid handler ", processorId, " for mPlugInFactories");
        return false;
    }
    const ProcessorFactories& factories = entry->second;
    const std::string name = FactoryText(factories.mProcessorFactory->mNameText);
    const std::string path = ProcessorDescriptors::GetInstance()->GetDescriptorAt(processorId).mLibraryPath;
    if (factories.mPreProcessorFactory != nullptr)
        record.mHandler = std::make_unique<MultiPlugInHandler>(name, factories.mProcessorFactory.get(),
                                                               factories.mPreProcessorFactory.get(), path);
    else
        record.mHandler = std::make_unique<PlugInHandler>(name, factories.mProcessorFactory.get(), path);
    record.mAppliedSampleRate = 0.0f;
    record.mAppliedHostBlockSize.reset();
    if (!record.mHandler->Initialize(nullptr, legacyInfo))
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "could not init the engine ", name);
        return false;
    }
    record.mNeedsBinding = true;
    return SetUpPluginSlot(record);
}

bool PlugInsManager::SetUpPluginSlot(Plugin& record)
{
    if (record.mHandler == nullptr)
    {
        record.mAppliedSampleRate = 0.0f;
        record.mAppliedHostBlockSize.reset();
        return true;
    }
    bool result = true;
    const float rate = mSampleRate;
    if (rate != record.mAppliedSampleRate)
    {
        if (record.mHandler->SetUpProcessing(&rate))
        {
            record.mAppliedSampleRate = rate;
        }
        else
        {
            VELMORA_LOG("init", CLog::kError, "error when setting processor::setup on plug in handler ",
                        record.mHandler->GetName());
            record.mAppliedSampleRate = 0.0f;
            result = false;
        }
    }
    const std::optional<uint32_t> frames = mHostBlockSize;
    if (frames == record.mAppliedHostBlockSize)
        return result;
    if (record.mHandler->SetHostBlockSize(frames))
    {
        record.mAppliedHostBlockSize = frames;
        return result;
    }
    VELMORA_LOG("init", CLog::kError, "error when setting processor::setup on plug in handler ",
                record.mHandler->GetName());
    record.mAppliedHostBlockSize.reset();
    return false;
}

void PlugInsManager::SwapSlotEngine(uint32_t slot)
{
    if (slot >= mPluginSlots.size())
        return;
    Plugin first = std::move(mPluginSlots[slot]);
    mPluginSlots[slot] = std::move(mSecondPluginSlots[slot]);
    mSecondPluginSlots[slot] = std::move(first);
}

void PlugInsManager::SetEngineCacheLimits(const EngineCache::LimitTable& limits, uint32_t totalLimit)
{
    mCacheLimits = limits;
    mCacheTotalLimit = totalLimit;
}

EngineCache::Limits& PlugInsManager::LimitsOf(int32_t processorId)
{
    return mCacheLimits[processorId]; // a processor without entry gets {0, 0}
}

uint32_t PlugInsManager::CountEngines(int32_t processorId) const
{
    uint32_t count = 0;
    for (const std::vector<Plugin>* slots : {&mPluginSlots, &mSecondPluginSlots})
        for (const Plugin& p : *slots)
            if (p.mHandler != nullptr && p.mProcessorId == processorId)
                ++count;
    for (const Plugin& p : mCache)
        if (p.mProcessorId == processorId)
            ++count;
    return count;
}

uint32_t PlugInsManager::CountEnginesInExistence() const
{
    uint32_t count = static_cast<uint32_t>(mCache.size());
    for (const std::vector<Plugin>* slots : {&mPluginSlots, &mSecondPluginSlots})
        for (const Plugin& p : *slots)
            if (p.mHandler != nullptr)
                ++count;
    return count;
}

uint32_t PlugInsManager::SlotsWithFirstEngine() const
{
    return static_cast<uint32_t>(
        std::count_if(mPluginSlots.begin(), mPluginSlots.end(), [](const Plugin& p) { return p.mHandler != nullptr; }));
}

void PlugInsManager::InitEngineCache()
{
    if (mCacheTotalLimit == 0)
    {
        mCache.clear();
        return;
    }
    // The cache is a list: nothing is reserved, whatever the limits say (-1 is no limit).
    std::vector<int32_t> processors;
    for (const auto& [id, limits] : mCacheLimits)
        processors.push_back(id);
    std::sort(processors.begin(), processors.end());

    for (int32_t p : processors)
    {
        EngineCache::Limits& limits = LimitsOf(p);
        if (limits.mMaxCount < limits.mMinCount)
            limits.mMinCount = limits.mMaxCount;
        const auto firstEnginesOf = [&] {
            return static_cast<uint32_t>(std::count_if(mPluginSlots.begin(), mPluginSlots.end(), [&](const Plugin& s) {
                return s.mHandler != nullptr && s.mProcessorId == p;
            }));
        };
        const auto cachedOf = [&] {
            return static_cast<uint32_t>(
                std::count_if(mCache.begin(), mCache.end(), [&](const Plugin& c) { return c.mProcessorId == p; }));
        };
        while (static_cast<uint64_t>(firstEnginesOf()) + cachedOf() > limits.mMaxCount && cachedOf() > 0)
            mCache.erase(std::find_if(mCache.begin(), mCache.end(), [&](const Plugin& c) { return c.mProcessorId == p; }));
    }
    while (static_cast<uint64_t>(SlotsWithFirstEngine()) + mCache.size() > mCacheTotalLimit && !mCache.empty())
        mCache.pop_front();

    CLog::GetInstance()->Log("init", CLog::kNotice, "Initializing audio engine cache...");
    std::vector<std::future<Plugin>> tasks;
    int64_t scheduled = static_cast<int64_t>(mCache.size());
    for (int32_t p : processors)
    {
        const int64_t want =
            std::max<int64_t>(0, static_cast<int64_t>(LimitsOf(p).mMinCount) - static_cast<int64_t>(CountEngines(p)));
        const int64_t room = std::max<int64_t>(
            0, static_cast<int64_t>(mCacheTotalLimit) - static_cast<int64_t>(SlotsWithFirstEngine()) - scheduled);
        // A minimum of -1 (kept unsigned) would ask for billions of engines.
        const int64_t bound = static_cast<int64_t>(kMaxPreCreated) - static_cast<int64_t>(tasks.size());
        const int64_t n = std::min({want, room, bound});
        for (int64_t i = 0; i < n; ++i)
        {
            try
            {
                tasks.push_back(std::async(std::launch::async, [this, p] {
                    Plugin record;
                    if (!CreateEngine(record, p, false))
                        CLog::GetInstance()->Log(
                            "init", CLog::kError, "Failed to create processor for ",
                            ProcessorDescriptors::GetInstance()->GetDescriptorAt(p).mProcessorInstanceName);
                    record.mProcessorId = p;
                    return record;
                }));
            }
            catch (const std::exception& error)
            {
                CLog::GetInstance()->Log("init", CLog::kError, "could not start an engine creation: ", error.what());
                break;
            }
        }
        scheduled += n;
    }
    CTiming timer("Create " + std::to_string(tasks.size()) + " engines in cache", CLog::kNotice, true);
    for (auto& task : tasks)
        mCache.push_back(task.get());
}

bool PlugInsManager::ReturnEngineToCache(Plugin&& record)
{
    Plugin returned = std::move(record);
    const uint32_t count = CountEngines(returned.mProcessorId);
    const uint32_t total = CountEnginesInExistence();
    const ProcessorDescriptor* main = ProcessorDescriptors::GetInstance()->FindMain();
    if (main == nullptr)
        CLog::GetInstance()->Log("description", CLog::kError, "ProcessorDescriptors: main processor not found.");
    const bool isMain = main != nullptr && returned.mProcessorId == main->mProcessorId;
    if (!isMain && (mCacheTotalLimit == 0 || count >= LimitsOf(returned.mProcessorId).mMaxCount))
        return false;
    if (total >= mCacheTotalLimit && !EvictOneCachedEngine() && !isMain)
        return false;
    mCache.push_back(std::move(returned));
    return true;
}

bool PlugInsManager::EvictOneCachedEngine()
{
    for (auto it = mCache.begin(); it != mCache.end(); ++it)
    {
        if (CountEngines(it->mProcessorId) > LimitsOf(it->mProcessorId).mMinCount)
        {
            mCache.erase(it);
            return true;
        }
    }
    return false;
}
}
