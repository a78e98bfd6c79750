#include "wrapperlib/src/Preset/PresetManager.h"

#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/VST3/BaseController.h"

namespace Velmora::WrapperLib
{
PresetManager::PresetManager(BaseController& controller) : mController(controller), mParamWrapper(controller)
{
    mCurrentPreset.mId.mInstrumentId = static_cast<uint32_t>(BaseController::kOwnInstrumentKind);
}

PresetManager::~PresetManager() = default;

void PresetManager::SetPresetModified(uint32_t, uint32_t, int32_t)
{
    mModified = true;
}

bool PresetManager::Load(VeziVarozedOra::PresetData& record, uint32_t slot)
{
    if (mController.IsApplyingState())
        mParamWrapper.SelectForHostState();
    else
        mParamWrapper.SelectForPreset();
    const bool applied = mParamWrapper.ApplyPreset(record, slot);
    mParamWrapper.SelectNone();
    if (!applied)
        return false;
    mCurrentPreset = record;
    mModified = false;
    return mController.BindSlotsToEnginesLocked(slot);
}

void PresetManager::SetBrowserController(std::unique_ptr<VeziVarozedOra::PresetBrowser::PresetBrowserController> browser)
{
    mBrowser = std::move(browser);
}
}
