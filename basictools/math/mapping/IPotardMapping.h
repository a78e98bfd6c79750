#pragma once

#include <cstdint>

namespace Velmora::MappingTools
{
// A taper law: turns a normalized position in [0, 1] into the value a user reads or the engine
// receives, and back. Laws are immutable values, safe to call from any thread.
class IPotardMapping
{
public:
    virtual ~IPotardMapping() = default;

    virtual float Map(float x) const = 0;
    virtual float InverseMap(float y) const = 0;

    // Applies the law in place. Blocks should be 16-byte aligned and hold a multiple of four
    // values; see each law for what happens to a remainder.
    virtual void MapBlock(float* values, uint32_t count) const = 0;

    // True when Map already yields a plain value (ratio, frequency, table value), so no range
    // is applied around it; false when Map yields a fraction the caller scales.
    virtual bool HasOwnRange() const = 0;

protected:
    IPotardMapping() = default;
    IPotardMapping(const IPotardMapping&) = default;
    IPotardMapping& operator=(const IPotardMapping&) = default;
};
}
