/*
 * Watches a set of float parameters and tells the preset manager when a preset load changes one of
 * them while the lock parameter is on. Create resolves the names in the XML element and takes the
 * current values as the starting memory; the constructor then subscribes to those ids. From there
 * ParamChangedNotification does the work: it either reports the change and keeps the old value, or
 * stores the new one. The lock is read when a notification arrives, so switching it triggers
 * nothing by itself.
 */
#include "wrapperlib/src/actions/PresetParametersLock.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ParamActionSupport.h"

namespace Velmora::WrapperLib
{
namespace
{
using namespace ParamActionSupport;
namespace UIBuilderUtils = VeziVarozedOra::DeclarativeUI::UIBuilderUtils;

// Compared with a strict greater-than: a lock value of exactly 0.5 counts as off.
constexpr float kLockOn = 0.5f;
}

std::unique_ptr<PresetParametersLock> PresetParametersLock::Create(const ParamActionArgs& args)
{
    // Named references rather than a structured binding: lambdas below capture them, which
    // clang 14 (the fuzz build's compiler) does not allow for bindings.
    [[maybe_unused]] xml_tools::Node* const element = args.mElement;
    [[maybe_unused]] const std::string& elementName = args.mElementName;
    [[maybe_unused]] const ParamNameResolver& resolver = args.mResolver;
    [[maybe_unused]] IParamManager* const controller = args.mController;
    [[maybe_unused]] XMLReadContext& context = args.mContext;
    if (controller == nullptr)
        VELMORA_THROW("[PresetParametersLock] created without a parameter manager");
    const uint32_t lockId = resolver(ReadText(element, "lock", context));
    if (lockId == ParamIds::kNoParam)
        VELMORA_THROW("[PresetParametersLock] Lock parameter not found");

    std::unordered_map<uint32_t, float> remembered;
    UIBuilderUtils::ExpandArrayNodes(
        element, context, "param",
        [&](xml_tools::Node* param) {
            const std::string name = ReadText(param, "name", context);
            const uint32_t id = resolver(name);
            if (id == ParamIds::kNoParam)
                VELMORA_THROW("[PresetParametersLock] Lockable parameter not found: " + name);
            // The descriptor's default value tells the type, so the check also works for a
            // parameter without an interface object.
            if (!controller->GetParamDescriptor(id).mDefaultValue.IsFloat())
                VELMORA_THROW("[PresetParametersLock] Lockable parameters must be floats: " + name);
            const ParamInterface* object = controller->GetParamInterface(id);
            // A parameter without an interface object starts at -1. A name listed twice keeps its
            // first entry, because emplace does not overwrite.
            remembered.emplace(id, object != nullptr ? FloatOf(object->GetValue()) : -1.0f);
        },
        UIBuilderUtils::kNumericLoopVariables);
    return std::make_unique<PresetParametersLock>(lockId, std::move(remembered), controller);
}

PresetParametersLock::PresetParametersLock(uint32_t lockId, std::unordered_map<uint32_t, float> remembered,
                                           IParamManager* controller)
    : mLockId(lockId), mRemembered(std::move(remembered)), mController(controller)
{
    if (mController == nullptr)
        return;
    for (const auto& [id, value] : mRemembered)
        Subscribe(*mController, id, this);
}

PresetParametersLock::~PresetParametersLock() = default; // the listener base leaves every parameter

float PresetParametersLock::GetRememberedValue(uint32_t id) const
{
    const auto it = mRemembered.find(id);
    return it != mRemembered.end() ? it->second : -1.0f;
}

void PresetParametersLock::ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t)
{
    if (mController == nullptr)
        return;
    float& remembered = mRemembered[id];
    const float v = FloatOf(value);

    const ParamInterface* lock = mController->GetParamInterface(mLockId);
    // With 0.3 remembered, a load that sets 0.7 under the lock is reported and 0.3 stays; a load
    // that sets 0.3 again is no change. The comparison is exact, without a tolerance.
    if (lock != nullptr && FloatOf(lock->GetValue()) > kLockOn && mController->IsPresetLoading() && v != remembered)
    {
        // The load moved a locked parameter: the preset no longer is what is heard. The value
        // from before the load stays remembered.
        if (VeziVarozedOra::Preset::IPresetManager* presets = mController->GetPresetManager())
        {
            const uint32_t slot = ParamIds::GetSlot(id);
            // A parameter whose slot number is outside the slot range is reported for slot 0.
            presets->NotifyPartPresetChanged(id, slot < ParamIds::kSlotCount ? slot : 0,
                                       mController->GetParamDescriptor(id).mSingleId);
        }
        return;
    }
    remembered = v;
}
}
