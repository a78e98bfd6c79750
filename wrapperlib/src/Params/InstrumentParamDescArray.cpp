/*
 * Hands out one description per instrument index, plus separate ones when several files share an
 * index. Entries are created under mGrowMutex, while look-ups by index take no lock and rely on
 * atomic loads.
 */
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

#include "basictools/ThrowLogged.h"

#include <memory>
#include <string>

namespace Velmora::WrapperLib
{
InstrumentParamDescArray::InstrumentParamDescArray() = default;

InstrumentParamDescArray::~InstrumentParamDescArray()
{
    for (auto& entry : mEntries)
        delete entry.exchange(nullptr, std::memory_order_acq_rel);
}

InstrumentParamDesc* InstrumentParamDescArray::GetByIndex(std::size_t index) const
{
    // Index 0 gives null here even when entry 0 exists; GetEntry() does return it.
    return index == 0 ? nullptr : GetEntry(index);
}

InstrumentParamDesc* InstrumentParamDescArray::GetEntry(std::size_t index) const
{
    if (index >= GetSize())
        return nullptr;
    return mEntries[index].load(std::memory_order_acquire);
}

InstrumentParamDesc& InstrumentParamDescArray::EnsureEntry(std::size_t index)
{
    if (index >= kCapacity)
        VELMORA_THROW_LOGGED("description", "InstrumentParamDescArray: instrument index " + std::to_string(index) +
                                                " beyond the capacity of " + std::to_string(kCapacity));

    std::lock_guard<std::mutex> lock(mGrowMutex);
    std::size_t size = mSize.load(std::memory_order_relaxed);
    while (size <= index)
    {
        // The entry is stored before the size that exposes it; in the other order a reader could
        // see the new size while the slot was still empty. With size 2 and index 4, entries 2, 3
        // and 4 are created and the size ends at 5.
        mEntries[size].store(std::make_unique<InstrumentParamDesc>().release(), std::memory_order_release);
        ++size;
        mSize.store(size, std::memory_order_release);
    }
    return *mEntries[index].load(std::memory_order_relaxed);
}

InstrumentParamDesc& InstrumentParamDescArray::EnsureEntryForFile(std::size_t index, const std::string& path)
{
    // EnsureEntry() locks mGrowMutex itself, and one thread must not lock a std::mutex twice, so
    // it runs before the lock below.
    InstrumentParamDesc& entry = EnsureEntry(index);
    std::lock_guard<std::mutex> lock(mGrowMutex);
    const auto key = std::make_pair(index, path);
    if (const auto it = mByFile.find(key); it != mByFile.end())
        return *it->second;
    bool entryTaken = false;
    // The first file of an index gets the entry itself. For index 3, file a gets entry 3, file b a
    // new description, and a again entry 3.
    for (const auto& [other, description] : mByFile)
        entryTaken = entryTaken || description == &entry;
    InstrumentParamDesc* description = &entry;
    if (entryTaken)
    {
        mOtherFiles.push_back(std::make_unique<InstrumentParamDesc>());
        description = mOtherFiles.back().get();
    }
    mByFile.emplace(key, description);
    return *description;
}

InstrumentParamDesc* InstrumentParamDescArray::FindEntryForFile(std::size_t index, const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mGrowMutex);
    const auto it = mByFile.find(std::make_pair(index, path));
    return it != mByFile.end() ? it->second : nullptr;
}
}
