#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Velmora::WrapperLib
{
class IParamManager;

// Keeps a set of float parameters out of preset loads while a lock parameter is on: when a
// load changes one of them, the preset manager flags the current preset as modified, since the
// parameters no longer match it. At all other times the values are only remembered. Edits
// nothing itself.
class PresetParametersLock : public IParamAction, public IParamListener
{
public:
    // Reads the element preset_parameters_lock: lock, then the param children. Throws
    // CException for a name the slot lacks or a lockable parameter that is not a float.
    static std::unique_ptr<PresetParametersLock> Create(const ParamActionArgs& args);

    // Subscribes to every lockable parameter (not to the lock).
    PresetParametersLock(uint32_t lockId, std::unordered_map<uint32_t, float> remembered, IParamManager* controller);
    ~PresetParametersLock() override;

    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;

    // The value kept for a lockable parameter; -1 for an id that is not one.
    float GetRememberedValue(uint32_t id) const;
    uint32_t GetLockId() const { return mLockId; }
    // Every lockable parameter with the value kept for it.
    const std::unordered_map<uint32_t, float>& GetRememberedValues() const { return mRemembered; }

private:
    uint32_t mLockId;
    std::unordered_map<uint32_t, float> mRemembered;
    IParamManager* mController; // not owned
};
}
