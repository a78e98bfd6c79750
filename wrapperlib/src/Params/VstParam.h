#pragma once

#include "basictools/math/mapping/MappingDescriptor.h"
#include "wrapperlib/src/Params/BaseParameter.h"

#include <public.sdk/source/vst/vstparameters.h>

#include <atomic>

namespace Velmora::WrapperLib
{
// A parameter the host may see (slot 0) or that a part slot exposes by name: the host-side
// normalized value lives in the SDK parameter, and the value read through the parameter
// model mirrors it. Every store updates both, so reading writes nothing. Without a host run loop
// the host reads values from its own thread while the plug-in's message thread edits them: that
// read goes through an atomic copy.
class VstParam : public Steinberg::Vst::Parameter, public BaseParameter
{
public:
    // The title is the title given (the name when it is empty) and the short title the name, the
    // key presets, states and scripts know the parameter by; the unit follows the host-unit rule
    // ("s-ms..." shows "s", "ms-s..." shows "ms"), the step count is the item count - 1
    // (0: continuous) and the normalized value starts at the default clamped to [0, 1].
    VstParam(uint32_t id, bool isList, const std::string& name, const std::string& unit, float defaultValue,
             int32_t hostFlags, const ParamItemList* itemList, int32_t unitId,
             const MappingTools::MappingDescriptor& mapping, const std::string& title = {});
    VstParam(const VstParam& other);
    VstParam& operator=(const VstParam&) = delete;
    ~VstParam() override;

    // The normalized value, as a float.
    const ParamValue* GetValue() const override;
    // The same value for a reader on any thread (the host's getParamNormalized).
    double GetSharedNormalized() const { return mShared.load(std::memory_order_relaxed); }
    // Clamped to [0, 1]; every store of the SDK value comes through here or OnValueSet.
    bool setNormalized(Steinberg::Vst::ParamValue value) override;
    // Host (0) and source 1 values are taken as they come; others are clamped and announced.
    void OnValueSet(const ParamValue& value, uint32_t source) override;
    // An empty name becomes "Undefined".
    void SetName(const std::string& name) override;

    // Item index of a list, else the mapping's plain value.
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue valueNormalized) const override;
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const override;
    // The item text, or the plain value with 0 to 3 decimals by its magnitude.
    void toString(Steinberg::Vst::ParamValue valueNormalized, Steinberg::Vst::String128 string) const override;
    // An item text or index for a list, else a number; false for anything else.
    bool fromString(const Steinberg::Vst::TChar* string, Steinberg::Vst::ParamValue& valueNormalized) const override;

    const MappingTools::MappingDescriptor& GetMapping() const { return mMapping; }
    void SetMapping(const MappingTools::MappingDescriptor& mapping) { mMapping = mapping; }
    // Names of the engine's steps of a continuous value: its text is the name of the step it
    // plays, and a name typed in sets that step. Owned by the description; null for none.
    void SetValueNames(const ParamItemList* names) { mValueNames = names; }

    // The unit text shown for a description's unit: the time units that choose seconds or
    // milliseconds by size ("s-ms ...", "ms-s ...") name the unit of their plain value; any
    // other unit is shown as the description writes it.
    static std::string HostUnit(const std::string& unit);

private:
    void Store(double normalized);

    MappingTools::MappingDescriptor mMapping;
    const ParamItemList* mValueNames = nullptr;
    std::atomic<double> mShared{0.0};
};
}
