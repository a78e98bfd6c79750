#pragma once

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamListener.h"

#include <cstdint>

namespace Velmora::WrapperLib
{
class IParamManager;

// Listener base of the editor's parameter controllers: follows one parameter, ignores its own
// edits (those carrying its own source) and tells shown-only values apart from changes.
class GuiParamController : public IParamListener
{
public:
    // Unregisters from its parameter through the manager.
    ~GuiParamController() override;

    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;

    virtual void OnParamValueChanged(const ParamValue* value) = 0;
    // A value to show without storing it (ChangeSource::kShowOnly).
    virtual void OnParamValueShown(const ParamValue*) {}

    uint32_t GetParamId() const { return mParamId; }
    uint32_t GetSourceId() const { return mSourceId; }

    static constexpr uint32_t kShowOnlySource = ChangeSource::kShowOnly;

protected:
    GuiParamController(IParamManager* manager, uint32_t paramId, uint64_t owner);

    // Registers with the manager and keeps the change source it hands out. Derived classes call
    // it once they are fully built, so no notification reaches a half-made object.
    void Register();

    IParamManager* mParamManager; // not owned
    uint32_t mParamId;
    uint32_t mSourceId = 0;
    uint64_t mOwner; // for the derived class
    bool mRegistered = false;
};
}
