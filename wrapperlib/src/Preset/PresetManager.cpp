#include "wrapperlib/src/Preset/PresetManager.h"

#include "wrapperlib/src/VST3/BaseController.h"

#include <memory>

namespace Velmora::WrapperLib
{
PresetManager::PresetManager(BaseController& controller) : mController(controller)
{
    auto wrapper = std::make_unique<PresetParamWrapper>(controller, controller.GetParamDescriptors(), this);
    mWrapper = wrapper.get();
    SetPresetParamWrapper(std::move(wrapper));
    mCurrentPreset.mId.mInstrumentId = static_cast<uint32_t>(BaseController::kOwnInstrumentKind);
}

PresetManager::~PresetManager() = default;

bool PresetManager::IsRestoringHostState()
{
    return mController.IsApplyingState();
}

bool PresetManager::Load(VeziVarozedOra::PresetData& record, uint32_t slot)
{
    const bool applied = IPresetManager::Load(record, slot);
    mWrapper->SelectNone();
    if (!applied)
        return false;
    return mController.BindSlotsToEnginesLocked(slot);
}

void PresetManager::SetPresetsFolder(std::string folder)
{
    SetRelativeFolder(folder);
    mPresetsFolder = std::move(folder);
}
}
