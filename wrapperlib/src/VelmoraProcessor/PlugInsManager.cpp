/*
 * Creates engine processors from loaded libraries, places them in slots, keeps spare ones in a
 * cache and connects the instrument's parameters to them. Init checks the registry and sizes the
 * slots, then LoadPlugInsFactories opens the libraries, puts the main engine into slot 0 and fills
 * the cache. PutProcessorInstanceInSlot later changes a slot's engine, and
 * InitBindingParamIdForSlot must follow to bind names to engine indexes, send the values and
 * rebuild the snapshot lists. CaptureSlotEngineState reads engine values into the write list, and
 * SwapEngineSnapshots exchanges it with the read list under the snapshot locks.
 */
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Controller/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/VelmoraProcessor/MultiPlugInHandler.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

namespace Velmora::WrapperLib
{
namespace
{
constexpr uint32_t kOwnProductIndex = 6;    // this instrument in the product table
constexpr uint32_t kLegacyProductIndex = 16; // the product driven with legacy info
// Set in the id of an internal parameter and clear in a host-visible one; masking it off leaves
// the index.
constexpr uint32_t kInternalBit = 0x80000000u;
// Distance between the parameter ids of neighbouring slots: host-visible parameter 5 of slot 2 has
// the id 2000005, and internal parameter 5 has the same number with kInternalBit set. A slot's
// lists must stay shorter than this, or the ids of two slots would collide.
constexpr uint32_t kSlotStride = 1000000;
// The parameters the description loader appends to every instrument: the last 56 internal and
// the last 81 host-visible ones before the MIDI controller helpers.
constexpr uint32_t kAppendedInternal = 56;
constexpr uint32_t kAppendedVst = 81;
constexpr const char* kPresetLoading = "PresetLoading";
constexpr const char* kAllSoundsOff = "VST3_CtrlAllSoundsOff";
// One of these flags is enough to put a data or internal parameter on the snapshot's mSaved list,
// which each successful capture reads; the others go to mOther, read only on request.
constexpr uint32_t kSavedAnywhere = ParameterDescriptor::kSavedInState | ParameterDescriptor::kSavedInPreset |
                                    ParameterDescriptor::kSavedInPreferencesFile;
}

// Leaves the source as an empty record: no handler, no processor id, nothing applied. The optional
// has to be reset by hand, since copying or moving it leaves the source holding its value.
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
    // Without this check a self-assignment would lose the applied block size, because the reset
    // below would clear the value just stored.
    if (this != &other)
    {
        // An engine still held by this record is destroyed here, so a caller that wants to keep it
        // moves it out first, as PutProcessorInstanceInSlot does.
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
            // A failed exchange writes the state it found into the expected value. Without this
            // line the next try would match that busy state and take the slot in the middle of a
            // block.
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

// Resets the slots and checks the registry; no library is opened here. When it returns false the
// slots are already sized but hold no engine. It also clears the loaded flag, so that the next
// LoadPlugInsFactories does its work again.
bool PlugInsManager::Init(IParametersModifier* owner)
{
    mOwner = owner;
    mFactoriesLoaded = false;
    ProcessorDescriptors* registry = ProcessorDescriptors::GetInstance();
    // A registry with a single processor gets one slot; with any other count all kMaxSlots are
    // made. The second engines and both snapshot lists get the same size, so one slot index fits
    // all four.
    const std::size_t slots = registry->GetCount() == 1 ? 1 : kMaxSlots;
    mPluginSlots.clear();
    mSecondPluginSlots.clear();
    mPluginSlots.resize(slots);
    mSecondPluginSlots.resize(slots);
    mWriteSnapshots.assign(slots, SlotSnapshot{});
    mReadSnapshots.assign(slots, SlotSnapshot{});
    for (auto& state : mSlotStates)
        state.store(kSlotIdle);
    for (auto& lock : mSnapshotLocks)
        lock.store(0);

    for (std::size_t k = 0; k < registry->GetCount(); ++k)
    {
        const ProcessorDescriptor& descriptor = registry->GetDescriptorAt(static_cast<int32_t>(k));
        // The id must equal the position in the registry, because it is used later as an index
        // into both the registry and mLibraries.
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

// A library that cannot be loaded makes the result false but does not stop the others, and the
// cache is filled all the same. Once this has run, further calls return at the top until Init
// clears the flag.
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
    // Existing holders keep their place and new ones start null; LoadPlugInFactory needs an entry
    // for the id it is given.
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
        // Only the main engine gets a slot at once. This comes before InitEngineCache, which
        // counts the engines in slots against its limits.
        if (descriptor.mIsMain && !PutProcessorInstanceInSlot(static_cast<int32_t>(k), 0, kOwnProductIndex))
            result = false;
    }
    mFactoriesLoaded = true;
    // The factories must be in place by now, since the creation tasks look them up by id.
    InitEngineCache();
    return result;
}

// Opens the library of one processor and stores its factories under the processor's id. An invalid
// id, a library that is not found, a missing processor factory and an exception all end in false.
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
        // Second try for a path written relative to the current folder: "./engines/a.so" is looked
        // for as "engines/a.so" in the search folders.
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
        // The old factories go before their library holder is replaced below; their code lives in
        // that library, so destroying them after it was unloaded would run code that is no longer
        // there.
        mPlugInFactories.erase(processorId);
        auto& holder = mLibraries[static_cast<std::size_t>(processorId)];
        holder = std::make_unique<SharedLibrary>();
        ProcessorFactories factories = LoadProcessorLibrary(*holder, fullPath);
        // Read before the move on the next line empties the local factories. The entry is stored
        // even without a processor factory, and CreateEngine checks for that.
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

// Tries the cheapest way first: keep the engine when the slot already has this processor, else
// take a spare one from the cache, else create one. Id -1 empties the slot. It needs the owner
// given to Init, and the new engine gets no parameter values here.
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
        // Same processor: the engine keeps its state, and only a changed sample rate or block size
        // is passed on.
        if (record.mProcessorId == processorId)
            return SetUpPluginSlot(record);
        // This empties the record whatever the result; an engine the cache does not accept is
        // destroyed inside the call.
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
        // The whole record moves, so the rate and block size the engine was last given come with
        // it, and SetUpPluginSlot sends only what has changed since.
        record = std::move(*cached);
        mCache.erase(cached);
        return SetUpPluginSlot(record);
    }
    // The result is ignored on purpose of the slot: when no cached engine can go, the new one is
    // still created and the total exceeds the limit.
    if (CountEnginesInExistence() >= mCacheTotalLimit)
        EvictOneCachedEngine();
    return CreateEngine(record, processorId, productIndex == kLegacyProductIndex);
}

// Fills the record with a new engine and passes it the current rate and block size. After a
// missing factory the record has an id but no handler; after a failed Initialize it keeps the
// uninitialised handler, so callers must look at the result or at IsInitialized.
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
    // A library that also offers a pre-processor factory gets the handler that takes both
    // factories.
    if (factories.mPreProcessorFactory != nullptr)
        record.mHandler = std::make_unique<MultiPlugInHandler>(name, factories.mProcessorFactory.get(),
                                                               factories.mPreProcessorFactory.get(), path);
    else
        record.mHandler = std::make_unique<PlugInHandler>(name, factories.mProcessorFactory.get(), path);
    // Zero and an empty size stand for "nothing applied yet", so the SetUpPluginSlot call below
    // sends whatever rate and size are known.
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

// Brings the engine up to the manager's rate and block size and calls it only for a difference.
// With 44100 applied and 48000 wanted, SetUpProcessing runs once and 48000 is recorded; a second
// call then does nothing. The block size is still handled when the rate was refused.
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
            // Zero differs from a real rate, so the next call tries again instead of taking the
            // refused rate for applied.
            record.mAppliedSampleRate = 0.0f;
            result = false;
        }
    }
    const std::optional<uint32_t> frames = mHostBlockSize;
    // Two empty optionals compare equal, so an engine that was given no size is not called while
    // the host size is unknown.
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

// Exchanges the first and second engine of a slot. The whole records move, so the applied rate,
// block size and binding flag stay with their engine; no set-up or binding is done here.
void PlugInsManager::SwapSlotEngine(uint32_t slot)
{
    if (slot >= mPluginSlots.size())
        return;
    Plugin first = std::move(mPluginSlots[slot]);
    mPluginSlots[slot] = std::move(mSecondPluginSlots[slot]);
    mSecondPluginSlots[slot] = std::move(first);
}

// Only stores the limits. Engines are dropped or created for them when InitEngineCache runs, or
// one at a time as slots change.
void PlugInsManager::SetEngineCacheLimits(const EngineCache::LimitTable& limits, uint32_t totalLimit)
{
    mCacheLimits = limits;
    mCacheTotalLimit = totalLimit;
}

EngineCache::Limits& PlugInsManager::LimitsOf(int32_t processorId)
{
    return mCacheLimits[processorId]; // a processor without entry gets {0, 0}
}

// Counts the engines of one processor wherever they are: first and second engines in slots and
// spare ones in the cache. The minimum and maximum checks outside the trimming in InitEngineCache
// rely on this count.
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

// Counts engines of all processors, second engines included. PutProcessorInstanceInSlot and
// ReturnEngineToCache compare this with the total limit.
uint32_t PlugInsManager::CountEnginesInExistence() const
{
    uint32_t count = static_cast<uint32_t>(mCache.size());
    for (const std::vector<Plugin>* slots : {&mPluginSlots, &mSecondPluginSlots})
        for (const Plugin& p : *slots)
            if (p.mHandler != nullptr)
                ++count;
    return count;
}

// Leaves out the second engines, so InitEngineCache, which uses this count, does not charge them
// against the total limit.
uint32_t PlugInsManager::SlotsWithFirstEngine() const
{
    return static_cast<uint32_t>(
        std::count_if(mPluginSlots.begin(), mPluginSlots.end(), [](const Plugin& p) { return p.mHandler != nullptr; }));
}

// First drops cached engines above the limits, then creates spare ones in parallel until each
// processor in the limit table reaches its minimum, as far as the total allows. It returns when
// every started creation has finished. A total limit of 0 turns the cache off.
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
    // Ascending ids give a fixed order, so when the total limit is tight the processors with lower
    // ids get the room first.
    std::sort(processors.begin(), processors.end());

    for (int32_t p : processors)
    {
        EngineCache::Limits& limits = LimitsOf(p);
        // The maximum wins over a larger minimum: limits of minimum 3 and maximum 1 become 1 and
        // 1, and the table keeps the change.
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
        // Engines in slots count but cannot be dropped here. With 2 in slots, 3 cached and a
        // maximum of 4, one cached engine goes; with a maximum of 1 all three go and the loop ends
        // on the empty count. The 64-bit sum cannot wrap, even near the largest limit.
        while (static_cast<uint64_t>(firstEnginesOf()) + cachedOf() > limits.mMaxCount && cachedOf() > 0)
            mCache.erase(std::find_if(mCache.begin(), mCache.end(), [&](const Plugin& c) { return c.mProcessorId == p; }));
    }
    // The total limit drops engines from the front, where the longest cached ones are, because new
    // ones are appended at the back.
    while (static_cast<uint64_t>(SlotsWithFirstEngine()) + mCache.size() > mCacheTotalLimit && !mCache.empty())
        mCache.pop_front();

    CLog::GetInstance()->Log("init", CLog::kNotice, "Initializing audio engine cache...");
    std::vector<std::future<Plugin>> tasks;
    // Counts the engines already cached and those being created, which are not in mCache yet.
    int64_t scheduled = static_cast<int64_t>(mCache.size());
    for (int32_t p : processors)
    {
        // With a minimum of 3 and one engine in a slot, 2 are wanted. With a total limit of 8,
        // that slot engine and an empty cache, there is room for 7, so 2 are created if the bound
        // allows it. The signed types keep a count above the minimum from wrapping to a huge
        // number.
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
                // Each task fills a record of its own and leaves mCache alone; the list grows only
                // on the calling thread, in the last loop. So the tasks need no lock around the
                // cache.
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
                // Leaves only the inner loop: this processor gets fewer spare engines, and the
                // next one is still tried.
                break;
            }
        }
        scheduled += n;
    }
    CTiming timer("Create " + std::to_string(tasks.size()) + " engines in cache", CLog::kNotice, true);
    // Waits for each task in the order it was started, so the new engines are appended by
    // ascending processor id however fast each one was made.
    for (auto& task : tasks)
        mCache.push_back(task.get());
}

// Takes the engine over at once and either keeps it as a spare or destroys it on return, which is
// reported as false. The main processor's engine is kept in every case, even above the limits.
bool PlugInsManager::ReturnEngineToCache(Plugin&& record)
{
    Plugin returned = std::move(record);
    // Counted after the move, so the returning engine is not included. With a maximum of 2, one
    // engine in another slot and one cached, the count is 2 and a third that is not the main one
    // is dropped.
    const uint32_t count = CountEngines(returned.mProcessorId);
    const uint32_t total = CountEnginesInExistence();
    const ProcessorDescriptor* main = ProcessorDescriptors::GetInstance()->FindMain();
    if (main == nullptr)
        CLog::GetInstance()->Log("description", CLog::kError, "ProcessorDescriptors: main processor not found.");
    const bool isMain = main != nullptr && returned.mProcessorId == main->mProcessorId;
    if (!isMain && (mCacheTotalLimit == 0 || count >= LimitsOf(returned.mProcessorId).mMaxCount))
        return false;
    // The order of the tests matters: an eviction is tried for the main engine too, and only when
    // nothing can go does isMain decide. With isMain tested first, a returning main engine would
    // never push out another one.
    if (total >= mCacheTotalLimit && !EvictOneCachedEngine() && !isMain)
        return false;
    mCache.push_back(std::move(returned));
    return true;
}

// Drops the longest cached engine whose processor has more engines than its minimum. Engines in
// slots count as well: with a minimum of 1, one in a slot and one cached, the cached one may go.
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

namespace Velmora::WrapperLib
{
// The parameter description of a slot, or null when there are no descriptions, the slot has no
// instrument or the lookup throws. Callers take null as "nothing to bind".
InstrumentParamDesc* PlugInsManager::DescriptionOf(uint32_t slot) const
{
    if (mDescriptions == nullptr || mDescriptions->GetInstrumentIndexForSlot(slot) < 0)
        return nullptr;
    try
    {
        return &mDescriptions->GetInstrumentParamDesc(slot);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

// Connects one parameter to the slot's engine and sends its current value. A parameter that needs
// no connection counts as success; false is for a bad slot, a name the engine lacks, or a failed
// binding or value. paramId is the id across all slots, localId the one within the slot.
bool PlugInsManager::InitBindingParamId(uint32_t paramId, uint32_t slot, uint32_t localId,
                                        ParameterDescriptor& descriptor, InstrumentParamDesc& description)
{
    CLog* log = CLog::GetInstance();
    if (slot >= mPluginSlots.size())
    {
        log->Log("parameters", CLog::kError, "InitBindingParamId: slot id out of range: ", slot);
        return false;
    }
    Plugin& record = mPluginSlots[slot];
    if (record.mHandler == nullptr || record.mProcessorId != descriptor.mProcessorIndex)
        return true; // a parameter of another engine
    // Done before the send check, so a streamed parameter is registered even when its value does
    // not go to the engine.
    if (descriptor.mHasStream)
        description.AddStreamedParam(localId);
    if (!descriptor.mSendToEngine)
        return true;
    if (descriptor.mEngineParamName.empty())
    {
        log->Log("parameters", CLog::kError, "the parameter ", descriptor.mName,
                 " did not provide processor_paramname informations and can't be connected");
        return true;
    }
    // Only marked here and sent no value, because InitBindingParamIdForSlot itself raises and
    // lowers this parameter around the whole load.
    if (descriptor.mEngineParamName == kPresetLoading)
    {
        description.SetShouldBeSentToEngine(localId);
        return true;
    }
    PlugInHandler& handler = *record.mHandler;
    const std::optional<uint32_t> engineIndex = handler.FindParameterIndex(descriptor.mEngineParamName);
    if (!engineIndex)
    {
        bool reserved = false;
        if ((localId & kInternalBit) != 0)
        {
            const auto count = static_cast<int64_t>(description.GetInternalParamCount());
            // With 300 internal parameters the indexes 244 to 299 are the appended ones, which an
            // engine may lack without an error. In signed arithmetic a list shorter than 56 gives
            // a negative border, and all of it counts as appended.
            reserved = static_cast<int64_t>(localId & ~kInternalBit) >= count - kAppendedInternal;
        }
        else
        {
            int64_t n = static_cast<int64_t>(description.GetVstParamCount());
            // The MIDI controller helpers come after the appended parameters, so the list is cut
            // at the first helper. With 500 parameters and helpers from 400 on, the border is 400
            // - 81 = 319; everything from there up, helpers included, may be missing in the
            // engine.
            if (const auto helper = description.FindFirstMIDICCHelperVstIndex())
                n = std::min<int64_t>(n, *helper);
            reserved = static_cast<int64_t>(localId) >= n - kAppendedVst;
        }
        if (reserved)
        {
            description.SetShouldBeSentToEngine(localId);
            return true;
        }
        log->Log("parameters", CLog::kError, "param ", descriptor.mEngineParamName, " not found in the engine ",
                 handler.GetName(), ". Meaning VST not recognized");
        return false;
    }
    if (!description.SetDescriptorPlugInsBinding(localId, static_cast<int32_t>(*engineIndex)))
    {
        log->Log("internal", CLog::kError, "could not set bindinginfo of the descriptor ");
        return false;
    }

    const bool internal = (localId & kInternalBit) != 0;
    const bool isData = !descriptor.mDefaultValue.IsFloat();
    uint64_t size = 0;
    const void* data = nullptr;
    float value = 0.0f;
    // The value comes from the owner when there is one and from the descriptor's default
    // otherwise. A float of an internal parameter arrives as raw bytes, one of a host-visible
    // parameter through GetParamValue.
    if (isData)
    {
        if (mOwner != nullptr)
        {
            mOwner->GetInternalParamData(paramId, size, data);
        }
        else
        {
            size = descriptor.mDefaultValue.GetSize();
            data = descriptor.mDefaultValue.GetData();
        }
    }
    else if (mOwner == nullptr)
    {
        value = descriptor.mDefaultValue.GetFloat();
    }
    else if (internal)
    {
        mOwner->GetInternalParamData(paramId, size, data);
        if (data != nullptr && size == sizeof(float))
            std::memcpy(&value, data, sizeof(float));
    }
    else
    {
        value = mOwner->GetParamValue(paramId);
    }
    // Tested after the binding, so the parameter is connected to its engine index and merely keeps
    // the value the engine has.
    if (descriptor.HasFlag(ParameterDescriptor::kIgnoreOnLoad))
        return true;
    if (isData)
    {
        auto size32 = static_cast<int32_t>(size);
        if (!handler.SetParameterData(*engineIndex, data, &size32))
        {
            log->Log("parameters", CLog::kWarning, "set parameter data failed for param ", descriptor.mName,
                     " param id ", paramId);
            return false;
        }
        return true;
    }
    Processor::ParameterPacket packet{};
    // The engine gets the packet's value, which is already scaled to the engine's range, not the
    // normalised one read above.
    if (!handler.CreateParameterPacket(descriptor, value, packet) || !handler.SetParameter(*engineIndex, packet.mValue))
    {
        log->Log("parameters", CLog::kWarning, "set parameter failed for param ", descriptor.mName, " param id ",
                 paramId);
        return false;
    }
    return true;
}

// Binds all parameters of a slot once per engine: the flag is cleared up front, and later calls
// return true until a new engine sets it again.
bool PlugInsManager::BindSlotParameters(uint32_t slot)
{
    if (slot >= mPluginSlots.size() || !mPluginSlots[slot].mNeedsBinding)
        return true;
    mPluginSlots[slot].mNeedsBinding = false;
    InstrumentParamDesc* description = DescriptionOf(slot);
    if (description == nullptr)
        return true;
    bool result = true;
    const auto& internal = description->GetInternalDescriptors();
    for (uint32_t j = 0; j < internal.size(); ++j)
    {
        auto& descriptor = description->GetDescriptor(j | kInternalBit);
        // The &= does not short-circuit, so one parameter that fails does not keep the rest from
        // being bound. For slot 1 and index 3, both the id across slots (1000003) and the local id
        // (3) carry the internal bit.
        result &= InitBindingParamId((slot * kSlotStride + j) | kInternalBit, slot, j | kInternalBit, descriptor,
                                     *description);
    }
    const auto& vst = description->GetVstDescriptors();
    for (uint32_t j = 0; j < vst.size(); ++j)
        result &= InitBindingParamId(slot * kSlotStride + j, slot, j, description->GetDescriptor(j), *description);
    return result;
}

// The engine index behind a parameter the manager drives itself, or none when the description or
// the engine lacks it. The slot must hold a handler; the caller checks that first.
std::optional<uint32_t> PlugInsManager::ReservedEngineIndex(uint32_t slot, const char* name) const
{
    InstrumentParamDesc* description = DescriptionOf(slot);
    uint32_t localId = 0;
    if (description == nullptr || !description->FindParamIdByName(name, localId))
        return std::nullopt;
    const ParameterDescriptor& descriptor = description->GetDescriptor(localId);
    return mPluginSlots[slot].mHandler->FindParameterIndex(descriptor.mEngineParamName);
}

// Spins until it holds the lock of every slot. The locks are taken in the same order each time, so
// two callers cannot each hold a lock the other waits for. A holder of 1 stands for binding or
// capture, 2 for the swap.
void PlugInsManager::LockAllSnapshots(int32_t holder)
{
    for (auto& lock : mSnapshotLocks)
    {
        int32_t free = 0;
        while (!lock.compare_exchange_weak(free, holder))
        {
            free = 0;
            std::this_thread::yield();
        }
    }
}

void PlugInsManager::UnlockAllSnapshots()
{
    for (auto& lock : mSnapshotLocks)
        lock.store(0);
}

// Loads a slot's engine: raises PresetLoading, silences it, binds, rebuilds the snapshot lists if
// the engine changed, sends the saved values, lowers PresetLoading and runs a warm-up block. The
// result tells only about the binding; a value refused in the second pass does not change it. A
// slot without an engine counts as success.
bool PlugInsManager::InitBindingParamIdForSlot(uint32_t slot, uint32_t flagBit)
{
    if (slot >= mPluginSlots.size() || mPluginSlots[slot].mHandler == nullptr)
        return true;
    Plugin& record = mPluginSlots[slot];
    PlugInHandler& handler = *record.mHandler;

    const std::optional<uint32_t> presetLoading = ReservedEngineIndex(slot, kPresetLoading);
    if (presetLoading)
        handler.SetParameter(*presetLoading, 1.0f);
    if (const auto allSoundsOff = ReservedEngineIndex(slot, kAllSoundsOff))
    {
        // Sent as a pulse, so the parameter is back at rest before the values arrive.
        handler.SetParameter(*allSoundsOff, 1.0f);
        handler.SetParameter(*allSoundsOff, 0.0f);
    }
    const bool result = BindSlotParameters(slot);

    // Snapshot entries hold engine indexes, which mean nothing to another processor, so a changed
    // id calls for new lists. With the same processor the lists stay and only values are sent.
    const bool engineChanged = record.mProcessorId != mReadSnapshots[slot].mProcessorId;
    if (engineChanged)
    {
        // Held until both lists are rebuilt. A capture only tries its lock, so meanwhile it gives
        // up instead of reading a half-built list.
        LockAllSnapshots(1);
        for (std::vector<SlotSnapshot>* list : {&mWriteSnapshots, &mReadSnapshots})
        {
            (*list)[slot].mSaved.clear();
            (*list)[slot].mOther.clear();
            (*list)[slot].mProcessorId = record.mProcessorId;
        }
    }

    if (InstrumentParamDesc* description = DescriptionOf(slot))
    {
        // A flagBit of 0 sends the parameters saved in the state, any other value those saved in
        // the preset.
        const uint32_t flag = flagBit == 0 ? ParameterDescriptor::kSavedInState : ParameterDescriptor::kSavedInPreset;
        SlotSnapshot& snapshot = mWriteSnapshots[slot];
        const auto visit = [&](uint32_t localId, uint32_t paramId, bool internal) {
            ParameterDescriptor& d = description->GetDescriptor(localId);
            const bool send = d.mSendToEngine && !d.HasFlag(ParameterDescriptor::kIgnoreOnLoad) && d.HasFlag(flag);
            // An entry is made only for a parameter the engine was bound to; a negative index
            // could not be read back.
            const bool capture = engineChanged && d.mEngineListener && d.mEngineParamIndex >= 0;
            if (!send && !capture)
                return;
            const auto engineIndex = static_cast<uint32_t>(d.mEngineParamIndex);
            const bool optimise = d.HasFlag(ParameterDescriptor::kOptimizeLoad);
            if (!d.mDefaultValue.IsFloat())
            {
                uint64_t size = 0;
                const void* data = nullptr;
                if (mOwner != nullptr)
                    mOwner->GetInternalParamData(paramId, size, data);
                if (capture)
                {
                    // Room for the engine's whole block: the read-back only writes in place.
                    uint64_t room = size;
                    // With 100 bytes from the owner, 256 in the engine and a cap above both, the
                    // entry gets room for 256 and a used size of 100. The cap limits only the
                    // engine's figure, so the owner's bytes always fit for the copy below.
                    if (const Processor::ParameterInfo* info = handler.FindParameterInfo(engineIndex))
                        room = std::max(room, std::min<uint64_t>(info->mDataSize, kMaxReadBackBytes));
                    SnapshotEntry entry{static_cast<int32_t>(localId), d.mEngineParamIndex, ParamValue(), size};
                    entry.mValue.SetData(nullptr, room);
                    if (data != nullptr && size > 0)
                        std::memcpy(entry.mValue.GetData(), data, static_cast<std::size_t>(size));
                    (d.mFlags & kSavedAnywhere ? snapshot.mSaved : snapshot.mOther).push_back(std::move(entry));
                }
                if (send && d.mEngineParamIndex >= 0)
                {
                    auto size32 = static_cast<int32_t>(size);
                    handler.SetParameterData(engineIndex, data, &size32);
                }
                return;
            }
            float value = 0.0f;
            bool changed = false;
            if (mOwner == nullptr)
            {
                value = d.mDefaultValue.GetFloat();
            }
            else if (internal)
            {
                uint64_t size = 0;
                const void* data = nullptr;
                mOwner->GetInternalParamData(paramId, size, data, changed);
                // Without exactly one float there is no value to trust, so the parameter is
                // neither recorded nor sent.
                if (data == nullptr || size != sizeof(float))
                    return;
                std::memcpy(&value, data, sizeof(float));
            }
            else
            {
                value = mOwner->GetParamValueWithFlag(paramId, changed);
            }
            if (capture)
            {
                SnapshotEntry entry{static_cast<int32_t>(localId), d.mEngineParamIndex, ParamValue::FromFloat(value), 0};
                (!internal || (d.mFlags & kSavedAnywhere) ? snapshot.mSaved : snapshot.mOther).push_back(std::move(entry));
            }
            // A parameter marked kOptimizeLoad is skipped when the owner reports it unchanged,
            // unless a smooth transition is on; the others are sent each time.
            if (send && d.mEngineParamIndex >= 0 && (!optimise || changed || mSmoothTransition))
            {
                Processor::ParameterPacket packet{};
                if (handler.CreateParameterPacket(d, value, packet))
                    handler.SetParameter(engineIndex, packet.mValue);
            }
        };
        for (uint32_t j = 0; j < description->GetInternalParamCount(); ++j)
            visit(j | kInternalBit, (slot * kSlotStride + j) | kInternalBit, true);
        for (uint32_t j = 0; j < description->GetVstParamCount(); ++j)
            visit(j, slot * kSlotStride + j, false);
    }

    if (engineChanged)
    {
        // Both lists end up with the same entries in the same order, so after any swap the write
        // list still fits the engine, and the read list holds the loaded values until the first
        // capture is swapped in.
        SlotSnapshot& read = mReadSnapshots[slot];
        const SlotSnapshot& written = mWriteSnapshots[slot];
        read.mProcessorId = written.mProcessorId;
        read.mSaved.clear();
        read.mOther.clear();
        // The read list becomes the next write list: its entries keep the same room.
        for (const SnapshotEntry& e : written.mSaved)
            read.mSaved.push_back(e);
        for (const SnapshotEntry& e : written.mOther)
            read.mOther.push_back(e);
        UnlockAllSnapshots();
    }
    if (presetLoading)
        handler.SetParameter(*presetLoading, 0.0f);
    handler.ResetRebufferizer();
    CLog::GetInstance()->Log("parameters", CLog::kNotice,
                             result ? std::string("[XML] Binding between vst3 and engine parameters OK")
                                    : "[XML] Binding between vst3 and engine parameters FAILED for slot " +
                                          std::to_string(slot));
    // An engine whose Initialize failed can still sit in its slot, and WarmUp uses the processor
    // and its description without a check.
    if (handler.IsInitialized())
        WarmUp(handler);
    return result;
}

// Runs one silent block through a newly bound engine, with as many channels and frames as its
// description asks for within the re-blocker's limits. A block size of 0 or less becomes 1 frame,
// and negative channel counts become 0.
void PlugInsManager::WarmUp(PlugInHandler& handler)
{
    const Processor::ProcessorInfo& info = *handler.GetProcessorInfo();
    const int32_t frames = std::clamp(info.mBlockSize, 1, static_cast<int32_t>(Rebufferizer::kMaxBufferSize));
    const int32_t outputs = std::clamp(info.mOutputsNb, 0, Rebufferizer::kMaxChannels);
    const int32_t inputs = std::clamp(info.mInputsNb, 0, Rebufferizer::kMaxChannels);
    const int32_t feedbacks = std::clamp(info.mFeedbacksNb, 0, Rebufferizer::kMaxChannels);
    mWarmUpBuffers.assign(static_cast<std::size_t>(outputs + inputs + feedbacks),
                          std::vector<float>(static_cast<std::size_t>(frames), 0.0f));
    // Filled only after all buffers exist, since assigning the buffer list may move their memory.
    // One array serves all groups: with 2 outputs, 2 inputs and 1 feedback, the inputs start at
    // pointer 2 and the feedback at 4.
    mWarmUpPointers.resize(mWarmUpBuffers.size());
    for (std::size_t i = 0; i < mWarmUpBuffers.size(); ++i)
        mWarmUpPointers[i] = mWarmUpBuffers[i].data();
    Processor::VelmoraProcessData record = Processor::MakeProcessData();
    record.mOutputs = outputs > 0 ? mWarmUpPointers.data() : nullptr;
    record.mInputs = inputs > 0 ? mWarmUpPointers.data() + outputs : nullptr;
    record.mFeedbacks = feedbacks > 0 ? mWarmUpPointers.data() + outputs + inputs : nullptr;
    record.mOutputsNb = outputs;
    record.mInputsNb = inputs;
    record.mFeedbacksNb = feedbacks;
    record.mFrames = frames;
    record.mTimeInfoV1 = Processor::TimeInfo{1, mSampleRate, 120.0f, 0};
    record.mTimeInfo = record.mTimeInfoV1;
    // The outcome does not matter here: the result is dropped, and an exception must not undo a
    // binding that is already complete.
    try
    {
        // Straight to the processor; an engine of generation 3 or above may ignore it.
        handler.GetProcessor()->Process(&record);
    }
    catch (...)
    {
    }
}

// A copy of the entry's value in its true size. A data entry may have more room than the engine
// filled, so only the first mDataSize bytes are given out, and never more than the room.
ParamValue PlugInsManager::SnapshotEntry::Value() const
{
    if (mValue.IsFloat())
        return mValue;
    ParamValue value;
    value.SetData(mValue.GetData(), std::min(mDataSize, mValue.GetSize()));
    return value;
}

// Reads the engine's current values into the slot's write list. It tries the lock once and returns
// false when a binding or swap holds it, so the audio thread never waits. True means the read ran;
// an entry the engine did not deliver keeps its earlier value.
bool PlugInsManager::CaptureSlotEngineState(uint32_t slot)
{
    if (slot >= mPluginSlots.size() || mPluginSlots[slot].mHandler == nullptr)
        return false;
    int32_t free = 0;
    if (!mSnapshotLocks[slot].compare_exchange_strong(free, 1))
        return false;
    PlugInHandler& handler = *mPluginSlots[slot].mHandler;
    SlotSnapshot& snapshot = mWriteSnapshots[slot];
    const auto read = [&](std::vector<SnapshotEntry>& entries) {
        for (SnapshotEntry& entry : entries)
        {
            const auto index = static_cast<uint32_t>(entry.mEngineIndex);
            if (entry.mValue.IsFloat())
            {
                float value = 0.0f;
                if (handler.GetParameter(index, &value))
                    entry.mValue.SetFloat(value);
                continue;
            }
            // Into the entry's own room: the audio thread never allocates.
            auto room = static_cast<int32_t>(entry.mValue.GetSize());
            void* bytes = entry.mValue.GetData();
            // The size goes in as the room and comes back as the bytes used: 256 in and 120 out
            // sets mDataSize to 120, while the room stays 256 for the next capture. A negative or
            // larger answer leaves the old size in place.
            if (bytes != nullptr && handler.GetParameterData(index, bytes, &room) && room >= 0 &&
                static_cast<uint64_t>(room) <= entry.mValue.GetSize())
                entry.mDataSize = static_cast<uint64_t>(room);
        }
    };
    read(snapshot.mSaved);
    if (mOwner != nullptr && mOwner->IsSlotStateFlagSet(slot))
        read(snapshot.mOther);
    // Set while the lock is still held. A swap clears the flag under all locks, so it cannot clear
    // the mark of a capture it did not include.
    mSnapshotReady.store(1);
    mSnapshotLocks[slot].store(0);
    return true;
}

// Publishes the captured values by exchanging the two lists; false means nothing was captured
// since the last swap and the read list stays as it is. All locks are needed because the exchange
// covers every slot at once, and a capture must not be writing into a list that changes sides.
bool PlugInsManager::SwapEngineSnapshots()
{
    if (mSnapshotReady.load() == 0)
        return false;
    LockAllSnapshots(2);
    std::swap(mWriteSnapshots, mReadSnapshots);
    mSnapshotReady.store(0);
    UnlockAllSnapshots();
    return true;
}
}
