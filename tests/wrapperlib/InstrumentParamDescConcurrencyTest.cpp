/*
 * Runs two readers against one description array while a loader thread keeps adding entries to it.
 * The readers go through their own proxies and compare sizes, addresses, names and ids with what
 * was filled in before the threads started. Mismatches are counted in an atomic and judged once
 * all threads have joined.
 */
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using Velmora::WrapperLib::InstrumentParamDesc;
using Velmora::WrapperLib::InstrumentParamDescArray;
using Velmora::WrapperLib::InstrumentParamDescProxy;
using Velmora::WrapperLib::ParameterDescriptor;

namespace
{
// The id of each descriptor is also the number ending its name, so a reader can derive one from
// the other: prefix "A" and id 7 give "A7".
void Fill(InstrumentParamDesc& desc, const std::string& prefix, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        ParameterDescriptor d;
        d.mName = prefix + std::to_string(i);
        desc.AddDescriptor(InstrumentParamDesc::Kind::Vst, std::move(d), i);
    }
}
}

// Audio threads of two instances read loaded descriptions while a third instance's loader adds
// descriptions to the same array. Meant for the ThreadSanitizer build as much as for this one.
TEST(InstrumentParamDescConcurrency, ReadersSeeStableEntriesWhileAnotherIsAdded)
{
    InstrumentParamDescArray array;
    Fill(array.EnsureEntry(1), "A", 64);
    Fill(array.EnsureEntry(2), "B", 64);

    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    auto reader = [&](uint32_t slotIndex) {
        // With the description in slot 0, full ids equal local ids, so 0 to 63 can be used without
        // a slot offset.
        InstrumentParamDescProxy proxy(&array);
        proxy.SetInstrumentIndexForSlot(0, static_cast<int32_t>(slotIndex));
        const std::string prefix = slotIndex == 1 ? "A" : "B";
        const InstrumentParamDesc* first = array.GetByIndex(slotIndex);
        long rounds = 0;
        // At least 200 rounds run even if the loader finishes first; as the id is rounds % 64,
        // that reaches all 64 descriptors.
        while (!done.load(std::memory_order_acquire) || rounds < 200)
        {
            ++rounds;
            // An entry must be in place before the size that covers it becomes visible, otherwise
            // this loop meets a null.
            const std::size_t size = array.GetSize();
            for (std::size_t i = 0; i < size; ++i)
            {
                if (array.GetEntry(i) == nullptr)
                    failures.fetch_add(1);
            }
            if (array.GetByIndex(slotIndex) != first)
                failures.fetch_add(1);
            const uint32_t id = static_cast<uint32_t>(rounds % 64);
            if (proxy.GetDescriptor(id).mName != prefix + std::to_string(id))
                failures.fetch_add(1);
            uint32_t found = 0;
            if (!proxy.GetParamIdFromName(prefix + "7", found) || found != 7)
                failures.fetch_add(1);
        }
    };

    std::thread readerOne(reader, 1);
    std::thread readerTwo(reader, 2);
    std::thread loader([&] {
        // Indices run 3, 8, 13 up to 123, which gives the final size of 124.
        for (uint32_t index = 3; index < InstrumentParamDescArray::kCapacity; index += 5)
            Fill(array.EnsureEntry(index), "C", 32);
        done.store(true, std::memory_order_release);
    });
    loader.join();
    readerOne.join();
    readerTwo.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(array.GetSize(), 124u);
    EXPECT_EQ(array.GetByIndex(123)->GetVstParamCount(), 32u);
}
