#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/math/mapping/MappingDescriptor.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class IParamManager;

// Makes what a parameter shows depend on a discrete source: when the source changes, the
// destination takes the display name, and optionally the mapping, unit and default, declared
// for the source's current item, and can be reset to that default. Recomputed from the current
// item on every change of the source, whatever its change source.
class ParamInfoModifier : public IParamAction, public IParamListener
{
public:
    struct Entry
    {
        std::string mDisplayName;
        bool mResetOnChange = false;
        std::optional<float> mDefault; // normalized
        std::optional<MappingTools::MappingDescriptor> mMapping;
        std::optional<std::string> mUnit;
    };

    // Reads the element param_info_modifier: src, dest and one child per source item. Throws
    // CException (an unknown parameter name: std::out_of_range).
    static std::unique_ptr<ParamInfoModifier> Create(const ParamActionArgs& args);

    // Subscribes to the source when a controller is given.
    ParamInfoModifier(std::vector<Entry> entries, IParamManager* controller, uint32_t sourceId,
                      uint32_t destinationId);
    ~ParamInfoModifier() override;

    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;

    const std::vector<Entry>& GetEntries() const { return mEntries; }

    // The entry of a source value over itemCount items: trunc((itemCount - 1) * value) in
    // single precision, clamped to the items.
    static std::size_t EntryIndex(float value, std::size_t itemCount);

private:
    std::vector<Entry> mEntries;
    IParamManager* mController; // not owned
    std::vector<uint32_t> mParamIds; // source, destination
};
}
