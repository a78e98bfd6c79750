/*
 * Connects an editor controller to one parameter through the manager: Register() obtains a change
 * source, and notifications carrying it are dropped, so a controller does not react to its own
 * edits.
 */
#include "wrapperlib/src/Params/GuiParamController.h"

#include "wrapperlib/src/Controller/IParamManager.h"

namespace Velmora::WrapperLib
{
GuiParamController::GuiParamController(IParamManager* manager, uint32_t paramId, uint64_t owner)
    : mParamManager(manager), mParamId(paramId), mOwner(owner)
{
}

GuiParamController::~GuiParamController()
{
    // Guarded by mRegistered, so an object that never called Register() removes nothing.
    if (mParamManager != nullptr && mRegistered)
        mParamManager->RemoveParamListener(mParamId, this);
}

void GuiParamController::Register()
{
    if (mParamManager == nullptr || mRegistered)
        return;
    mSourceId = mParamManager->AddParamListener(mParamId, this);
    mRegistered = true;
}

void GuiParamController::ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source)
{
    if (source == mSourceId || id != mParamId)
        return;
    if (source == kShowOnlySource)
        OnParamValueShown(value);
    else
        OnParamValueChanged(value);
}
}
