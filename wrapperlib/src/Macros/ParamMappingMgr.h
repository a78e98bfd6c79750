#pragma once

#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
// The macro mapping manager, reduced for now to what the name-range rule reads of it: the slot
// being prepared and the fields of a mapping entry. Its tables, the mapping file and the
// parameter wiring come with the macros work, which extends this class rather than replacing it.
class ParamMappingMgr
{
public:
    // One entry of a mapping list, as far as the name-range rule is concerned.
    struct MappingEntry
    {
        std::string mName;   // first parameter name of the run
        uint64_t mCount = 0; // consecutive numbered names covered; 0 or 1: the name alone
        int32_t mSlot = -1;  // negative: the manager's current slot
    };

    int32_t GetCurrentSlot() const { return mCurrentSlot; }

    // Preparing a slot (InitializeSlot) makes it current before its entries are matched.
    void SetCurrentSlot(int32_t slot) { mCurrentSlot = slot; }

private:
    int32_t mCurrentSlot = 0;
};
}
