#pragma once

#include "basictools/CSingleton.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::WrapperLib
{
// The instrument descriptions of the process, shared by every plug-in instance: entry i
// describes instrument index i. Entries are added, never removed, and live until the process
// ends.
//
// Audio threads of every instance read entries without a lock while another instance's loader
// may be adding one. The storage therefore never moves: a fixed table of slots, each published
// once with a release store after its description is built, and a size published after the
// slot. Readers load the size, then the slot, with acquire. Growth is serialised by a mutex.
class InstrumentParamDescArray : public CSingleton<InstrumentParamDescArray>
{
public:
    // Instrument indices are rows of the maker's instrument table (fewer than 128).
    static constexpr std::size_t kCapacity = 128;

    InstrumentParamDescArray();
    ~InstrumentParamDescArray() override;
    InstrumentParamDescArray(const InstrumentParamDescArray&) = delete;
    InstrumentParamDescArray& operator=(const InstrumentParamDescArray&) = delete;

    static InstrumentParamDescArray* Instance() { return GetInstance(); }

    // The description of an instrument index; null for index 0 (no instrument) and for an
    // index beyond the array.
    InstrumentParamDesc* GetByIndex(std::size_t index) const;

    // The entry itself, index 0 included; null beyond the array.
    InstrumentParamDesc* GetEntry(std::size_t index) const;

    std::size_t GetSize() const { return mSize.load(std::memory_order_acquire); }

    // Grows the array with empty descriptions until it has an entry for index and returns that
    // entry. An index at or beyond kCapacity throws CException and adds nothing.
    InstrumentParamDesc& EnsureEntry(std::size_t index);

    // The description read from one file for an index. The first file read for an index is that
    // index's entry; a different file for the same index (another instrument in this process)
    // gets a description of its own, so neither overwrites the other. Never null below kCapacity
    // (throws CException as EnsureEntry does).
    InstrumentParamDesc& EnsureEntryForFile(std::size_t index, const std::string& path);
    // That description, or null when no file of that path was read for the index.
    InstrumentParamDesc* FindEntryForFile(std::size_t index, const std::string& path) const;

private:
    std::array<std::atomic<InstrumentParamDesc*>, kCapacity> mEntries{};
    std::atomic<std::size_t> mSize{0};
    mutable std::mutex mGrowMutex;
    // (index, file) -> its description: the entry itself for the first file, else one owned here.
    std::map<std::pair<std::size_t, std::string>, InstrumentParamDesc*> mByFile;
    std::vector<std::unique_ptr<InstrumentParamDesc>> mOtherFiles;
};
}
