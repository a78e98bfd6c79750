#pragma once

#include <cstdint>

namespace Velmora::WrapperLib
{
// The two questions the undo recorder asks of the macro mapping manager, so that a host
// automating a macro records the macro alone and not also the value it drives into a
// parameter that cannot be mapped.
class IUndoMacroQueries
{
public:
    virtual ~IUndoMacroQueries() = default;
    // The parameter is a macro whose first mapping destination is not mappable.
    virtual bool IsMappedToNonMappable(uint32_t paramId) const = 0;
    // The destination of the macro's mapping family; false when it has none.
    virtual bool FindMappingFamily(uint32_t paramId, uint32_t& destination) const = 0;

protected:
    IUndoMacroQueries() = default;
    IUndoMacroQueries(const IUndoMacroQueries&) = default;
    IUndoMacroQueries& operator=(const IUndoMacroQueries&) = default;
};
}
