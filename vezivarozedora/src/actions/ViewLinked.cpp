/*
 * Carries the value of an edited parameter over to the others in its list, following one of three
 * modes. CreateVL builds and configures the action from its XML element; after that, changes enter
 * at UpdateViewFromModel, which compares each linked parameter with the edited one and writes
 * those that break the rule. Switching the link on through SetActive can run that same method over
 * the parameters to bring them in line, in an order set by the affinity. Both increasing modes
 * depend on the order of the id list. mBusy is shared by all passes and keeps them from nesting.
 */
#include "vezivarozedora/src/actions/ViewLinked.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/StringSplit.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"
#include "vezivarozedora/src/actions/ViewLinkedControlled.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace VLK = ViewLinkedKeywords;

ViewLinked::ViewLinked(const std::string& name, IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& paramIds, Preset::IPresetManager* presetManager, int mode)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr),
      mLinkedIds(paramIds.begin(), paramIds.end()), mResettable(paramIds.size(), false), mPresetManager(presetManager),
      mMode(mode)
{
    // Every parameter starts out taking part; the kParameterNotifyIdx slot can take single
    // positions out later.
    for (std::size_t i = 0; i < GetNbParams(); ++i)
        SetParamNotifyFlag(static_cast<int>(i), 1);
    RegisterSignal(VLK::kIsLinkedAlready, &mIsLinkedAlready);
    RegisterSlot<e_void_int_int>(VLK::kCheckLink, [this](int index, int state) {
        // Messages for other indexes are ignored, so several actions can share one signal. While
        // mLinkedElsewhere is set, UpdateViewFromModel does nothing.
        if (mConditionEnabled && index == mConditionIndex)
            mLinkedElsewhere = state != 0;
    });
    RegisterSlot<e_void_int_int>(VLK::kParameterNotifyIdx, [this](int position, int on) { SetParamNotifyFlag(position, on); });
    RegisterSlot<e_void_int>(VLK::kToggleLinkedViewActive, [this](int on) { SetActive(on); });
}

int ViewLinked::GetSynchronousModeFromXml(const rapidxml::xml_node<char>* element)
{
    // A missing attribute means notified mode, while an unknown word throws, so a misspelt mode
    // cannot pass for the default.
    const std::optional<std::string> mode = xml_tools::OptionalAttribute(element, VLK::kMode);
    if (!mode)
        return kNotified;
    if (*mode == VLK::kNotified)
        return kNotified;
    if (*mode == VLK::kIncreasing)
        return kIncreasing;
    if (*mode == VLK::kDiscreteIncreasing)
        return kDiscreteIncreasing;
    VELMORA_THROW("Unknown mode " + *mode + " for ViewLinked");
}

// A template, so that ViewLinked and ViewLinkedControlled get the same setup from one place. An
// exception on the way destroys the half-configured action through its unique_ptr.
template <typename T>
std::unique_ptr<T> ViewLinked::CreateVL(const ActionRequest& request, const std::vector<int32_t>& paramIds)
{
    rapidxml::xml_node<char>* element = request.mElement;
    if (element == nullptr)
        throw std::runtime_error(std::string("Rapid xml node must not be null : ") + __FILE__ + ":" +
                                 std::to_string(__LINE__));
    const std::string nodeName = xml_tools::NameOf(element);
    const int mode = GetSynchronousModeFromXml(element);
    const auto* unlinked = element->first_attribute(VLK::kStartAsUnlinked.c_str());
    const bool startUnlinked = unlinked != nullptr && xml_tools::GetAttribute(unlinked, nodeName);

    auto action = std::make_unique<T>(request.mActionName, &request.mBuilder, paramIds,
                                      request.mBuilder.GetPresetManager(), mode);
    // Runs before the resettable positions are read, so starting unlinked resets none of them,
    // whatever the element lists below.
    action->SetActive(startUnlinked ? 0 : 1);

    if (const std::optional<std::string> affinity = xml_tools::OptionalAttribute(element, VLK::kLinkAffinity))
    {
        if (*affinity == VLK::kMin)
            action->mAffinity = kMin;
        else if (*affinity == VLK::kMax)
            action->mAffinity = kMax;
        else if (*affinity == VLK::kReset)
            action->mAffinity = kReset;
        else
            VELMORA_THROW("Unknown affinity " + *affinity + " for ViewLinked");
    }
    // This mode works with discrete indexes and item counts, so each binding needs a controller
    // with discrete values. The check has to wait until the constructor has made the bindings.
    if (mode == kDiscreteIncreasing)
        for (const ParamBinding& binding : action->GetBindings())
            if (binding.mController == nullptr || !binding.mController->IsDiscrete())
                VELMORA_THROW("Trying to use the discrete inscreasing mode with non discrete parameters");

    if (const std::optional<std::string> resets = xml_tools::OptionalAttribute(element, VLK::kRstOnUnlink))
    {
        for (const std::string& piece : StringSplit::Split(*resets, ';'))
        {
            // atoi: an empty piece is position 0.
            const long position = std::strtol(piece.c_str(), nullptr, 10);
            // Positions count from 0 in the parameter list: with three parameters "0;2" marks the
            // first and the third, and "3" throws.
            if (position < 0 || static_cast<std::size_t>(position) >= action->mResettable.size())
                VELMORA_THROW("[ViewLinked] Resettable idx bigger than param list size.");
            action->mResettable[static_cast<std::size_t>(position)] = true;
        }
    }

    if (element->first_attribute(VLK::kIgnoreUpdatesCondition.c_str()) != nullptr)
    {
        // The index is required as soon as the condition attribute is present, even if its value
        // leaves the condition off.
        const auto* idx = element->first_attribute(VLK::kIdx.c_str());
        if (idx == nullptr)
            VELMORA_THROW("[ViewLinked] " + request.mActionName +
                          " have ignore-updates-condition attribute set to 1 but no idx is set. ");
        const auto& numeric = request.mContext.mNumericConstants;
        // Only the value 1 turns the condition on.
        action->mConditionEnabled =
            UIBuilderUtils::GetAttribute<int>(VLK::kIgnoreUpdatesCondition, element, nullptr, 0, numeric, INT_MAX) == 1;
        action->mConditionIndex = UIBuilderUtils::GetAttribute<int>(VLK::kIdx, element, nullptr, 0, numeric, INT_MAX);
    }
    return action;
}

// The template body is visible only in this source file, so each type used with it needs an
// instantiation here, or linking fails.
template std::unique_ptr<ViewLinked> ViewLinked::CreateVL<ViewLinked>(const ActionRequest&, const std::vector<int32_t>&);
template std::unique_ptr<ViewLinkedControlled>
ViewLinked::CreateVL<ViewLinkedControlled>(const ActionRequest&, const std::vector<int32_t>&);

std::unique_ptr<ISmartComponentListener> ViewLinked::Create(const ActionRequest& request)
{
    // Checked here as well as in CreateVL, because the element is already read by
    // ReadParameterAttributes before CreateVL runs.
    if (request.mElement == nullptr)
        throw std::runtime_error(std::string("Rapid xml node must not be null : ") + __FILE__ + ":" +
                                 std::to_string(__LINE__));
    const ParametersAttributes record =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mActionName, request.mContext);
    return CreateVL<ViewLinked>(request, record.mIds);
}

float ViewLinked::ValueOf(int32_t paramId)
{
    return GetController(paramId)->GetNormalizedValue();
}

void ViewLinked::UpdateViewFromModel(int32_t paramId)
{
    // A write below can lead back into this method; mBusy makes such a nested call return at once,
    // so linked parameters do not chase each other.
    if (!mActive || (mConditionEnabled && mLinkedElsewhere) || mBusy)
        return;
    // A loading preset brings its own value for each parameter, and linking would overwrite them
    // with the one that happened to change.
    if (mPresetManager != nullptr && mPresetManager->IsPresetLoading())
        return;
    // Must be cleared again at the end. A return added in between would leave it set and stop
    // every later update.
    mBusy = true;
    const int changed = GetParamIdxFromId(paramId);
    VELMORA_LOG("gui", CLog::kInfo, "Update view for param ", paramId, ", (idx:", changed, ") on component ", GetName());
    const std::vector<ParamBinding>& bindings = GetBindings();
    // An id outside the list has no position to compare, and a parameter whose notify flag is off
    // does not drive the others.
    if (changed >= 0 && bindings[static_cast<std::size_t>(changed)].mNotify)
    {
        // Read once, so every target is compared with the same value during the whole pass.
        const float edited = ValueOf(paramId);
        const int sourceIndex = GetController(paramId)->GetDiscreteIndex();
        const int count = static_cast<int>(mLinkedIds.size());
        for (int i = 0; i < count; ++i)
        {
            const int32_t other = GetParamIdFromIdx(i);
            const float value = ValueOf(other);
            switch (mMode)
            {
            case kNotified:
                // Both source and target need their notify flag here; a target that already has
                // the value is not written again.
                if (i != changed && bindings[static_cast<std::size_t>(i)].mNotify && value != edited)
                    SetParamNormalizedValue(other, edited, true);
                break;
            case kIncreasing:
                // Keeps the values from falling along the list: earlier ones may not be above the
                // edited one, later ones not below. If 0.2, 0.5, 0.8 has its first value edited to
                // 0.6, the second rises to 0.6 and the third stays at 0.8.
                if ((i < changed && value > edited) || (i > changed && value < edited))
                    SetParamNormalizedValue(other, edited, true);
                break;
            case kDiscreteIncreasing:
            {
                if (i == changed)
                    break;
                IParameterController* target = GetController(other);
                // A target that reports no items gets 0 instead of a division by zero.
                const int items = target->GetNbDiscreteValues();
                // The source's index over the target's item count, not count - 1.
                const float written =
                    items > 0 ? std::clamp(static_cast<float>(sourceIndex) / static_cast<float>(items), 0.0f, 1.0f)
                              : 0.0f;
                const int index = target->GetDiscreteIndex();
                // The order is judged by index, not by normalized value, as parameters with
                // different item counts have different values for the same index.
                if ((i < changed && index > sourceIndex) || (i > changed && index < sourceIndex))
                    SetParamNormalizedValue(other, written, true);
                break;
            }
            default:
                break;
            }
        }
    }
    mBusy = false;
}

void ViewLinked::SetActive(int on)
{
    const bool was = mActive;
    mActive = on > 0;
    // Switching on what is on, or off what is off, ends here, so no parameter is written and no
    // signal sent.
    if ((was && on != 0) || (!was && on == 0))
        return;
    // Unlinking sends just the positions marked in mResettable back to their own defaults.
    if (was && on == 0)
        for (std::size_t i = 0; i < mResettable.size() && i < mLinkedIds.size(); ++i)
            if (mResettable[i])
            {
                const auto id = static_cast<int32_t>(mLinkedIds[i]);
                SetParamNormalizedValue(id, GetController(id)->GetDefaultValue(), false);
            }
    switch (mAffinity)
    {
    case kMin:
    case kMax:
    {
        std::vector<std::pair<int32_t, float>> values;
        values.reserve(mLinkedIds.size());
        // The values are copied before the passes, because these change the parameters while the
        // order must stay fixed. Only the order is used later; UpdateViewFromModel reads the
        // current value itself.
        for (const unsigned id : mLinkedIds)
            values.emplace_back(static_cast<int32_t>(id), ValueOf(static_cast<int32_t>(id)));
        const bool lowestFirst = mAffinity == kMin;
        std::sort(values.begin(), values.end(), [lowestFirst](const auto& a, const auto& b) {
            return lowestFirst ? a.second < b.second : a.second > b.second;
        });
        // The first pass decides in notified mode when all flags are on: 0.7, 0.2, 0.5 all become
        // 0.2 with kMin and 0.7 with kMax, and the later passes find nothing left to write.
        for (const auto& [id, value] : values)
            UpdateViewFromModel(id);
        break;
    }
    case kReset:
        for (const unsigned id : mLinkedIds)
        {
            const auto param = static_cast<int32_t>(id);
            // Each parameter takes its own default, so the linked values can still differ
            // afterwards.
            SetParamNormalizedValue(param, GetController(param)->GetDefaultValue(), true);
        }
        break;
    default:
        // Without a special affinity the list order decides, so in notified mode the first
        // parameter with its flag on passes its value to the others.
        for (const unsigned id : mLinkedIds)
            UpdateViewFromModel(static_cast<int32_t>(id));
        break;
    }
    // Sent after the parameters have been adjusted, with the same index that the kCheckLink slot
    // compares against.
    if (mConditionEnabled)
        mIsLinkedAlready(mConditionIndex);
}
}
