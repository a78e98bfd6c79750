#include "engine/src/core/WideKernels.h"

#include "WideKernelsRestored.h"

#include <gtest/gtest.h>

namespace
{
using namespace Velmora::Processor;

bool CpuHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

// Read while this file's statics are set up: this object is linked ahead of the engine's, so a
// choice that waited for the engine's own initialisers would still read as off here.
const bool gInUseAtStart = WideKernels::InUse();

TEST(WideKernels, ReadDuringStaticInitialisationTheyAreThisProcessorsDefault)
{
    EXPECT_EQ(gInUseAtStart, CpuHasAvx2());
}

TEST(WideKernels, TurnOnOnlyWhereTheProcessorHasAvx2AndOffAlways)
{
    SolvaneTest::WideKernelsRestored restore;
    EXPECT_FALSE(WideKernels::Use(false));
    EXPECT_FALSE(WideKernels::InUse());
    EXPECT_EQ(WideKernels::Use(true), CpuHasAvx2());
    EXPECT_EQ(WideKernels::InUse(), CpuHasAvx2());
}
}
