#pragma once

// A controller whose every value is 0.5, unchanged since the last preset (4 bytes for internal
// parameters), for tests that need an owner of the engine parameters and no more.

#include "wrapperlib/src/Controller/IParametersModifier.h"

#include <cstdint>

namespace SolvaneTest
{
struct HalfValuesOwner : Velmora::WrapperLib::IParametersModifier
{
    float GetParamValueWithFlag(uint32_t, bool& changed) override
    {
        changed = false;
        return 0.5f;
    }
    float GetParamValue(uint32_t) override { return 0.5f; }
    void GetInternalParamData(uint32_t id, uint64_t& size, const void*& data, bool& changed) override
    {
        changed = false;
        GetInternalParamData(id, size, data);
    }
    void GetInternalParamData(uint32_t, uint64_t& size, const void*& data) override
    {
        size = sizeof(mHalf);
        data = &mHalf;
    }
    bool IsSlotStateFlagSet(uint32_t) override { return true; }
    float mHalf = 0.5f;
};
}
