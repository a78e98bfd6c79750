/*
 * Checks that the array grows on demand up to a fixed capacity while entries handed out earlier
 * keep their address. EnsureEntry creates entries, GetEntry reads them by position, and GetByIndex
 * does the same but treats index 0 as absent.
 */
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

using Velmora::WrapperLib::InstrumentParamDesc;
using Velmora::WrapperLib::InstrumentParamDescArray;

TEST(InstrumentParamDescArray, GrowsToTheIndexAndKeepsEntriesInPlace)
{
    InstrumentParamDescArray array;
    EXPECT_EQ(array.GetSize(), 0u);
    EXPECT_EQ(array.GetEntry(0), nullptr);

    // Asking for index 6 also creates the entries before it, hence a size of 7 and a non-null
    // entry 0.
    InstrumentParamDesc& six = array.EnsureEntry(6);
    EXPECT_EQ(array.GetSize(), 7u);
    EXPECT_EQ(array.GetByIndex(6), &six);
    EXPECT_NE(array.GetEntry(0), nullptr);
    EXPECT_EQ(array.GetByIndex(0), nullptr); // index 0 is "no instrument", though the entry exists
    EXPECT_EQ(array.GetByIndex(7), nullptr);

    array.EnsureEntry(2); // already there: nothing moves, nothing is added
    EXPECT_EQ(array.GetSize(), 7u);
    array.EnsureEntry(100);
    EXPECT_EQ(array.GetByIndex(6), &six);
}

TEST(InstrumentParamDescArray, IndexBeyondCapacityIsRefused)
{
    InstrumentParamDescArray array;
    // The last valid index is kCapacity - 1, and a refused call must leave the size untouched.
    EXPECT_THROW(array.EnsureEntry(InstrumentParamDescArray::kCapacity), Velmora::CException);
    EXPECT_EQ(array.GetSize(), 0u);
    array.EnsureEntry(InstrumentParamDescArray::kCapacity - 1);
    EXPECT_EQ(array.GetSize(), InstrumentParamDescArray::kCapacity);
}

TEST(InstrumentParamDescArray, InstanceIsProcessWide)
{
    InstrumentParamDescArray* instance = InstrumentParamDescArray::Instance();
    EXPECT_EQ(instance, InstrumentParamDescArray::Instance());
    instance->EnsureEntry(0);
    EXPECT_NE(instance->GetEntry(0), nullptr);
}
