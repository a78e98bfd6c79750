/*
 * Passes a parameter change on to the other members of its group. Create reads the mode and the
 * suspend key from the element, ChangeGroupValue assigns members to groups, and
 * UpdateViewFromModel finds the changed member, works out a value or a step and writes the others.
 * In offset mode the steps are measured from mRemembered, which SetMode fills. mBusy spans the
 * pass, so a change reported back by its own writes goes no further.
 */
#include "vezivarozedora/src/actions/ViewLinkedGroup.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace VLK = ViewLinkedKeywords;

ViewLinkedGroup::ViewLinkedGroup(const std::string& name, IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr)
{
    // Members keep the order of paramIds, which is what the positions given to ChangeGroupValue
    // refer to. They start in group 0, so nothing is linked until a group is assigned.
    mMembers.reserve(paramIds.size());
    for (const int32_t id : paramIds)
        mMembers.emplace_back(static_cast<unsigned>(id), 0);
    RegisterSlot<e_void_int_int>(VLK::kChangeGroupValue, [this](int position, int group) { ChangeGroupValue(position, group); });
    RegisterSlot<e_void_int>(VLK::kSuspendLinks, [this](int on) { SuspendLinks(on); });
}

std::unique_ptr<ISmartComponentListener> ViewLinkedGroup::Create(const ActionRequest& request)
{
    const ParametersAttributes record =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mActionName, request.mContext);
    auto group = std::make_unique<ViewLinkedGroup>(request.mActionName, &request.mBuilder, record.mIds);
    if (xml_tools::OptionalAttribute(request.mElement, VLK::kMode).value_or("") == VLK::kOffset)
        group->SetMode(1);
    // An absent or unknown key leaves kNoKey, for which SuspendKeyHeld is always false.
    const std::string key = xml_tools::OptionalAttribute(request.mElement, VLK::kSuspendLink).value_or("");
    if (key == VLK::kAlt)
        group->SetSuspendKey(kAlt);
    else if (key == VLK::kCtrlCmd)
        group->SetSuspendKey(kCtrlCmd);
    else if (key == VLK::kShift)
        group->SetSuspendKey(kShift);
    return group;
}

void ViewLinkedGroup::SetMode(int mode)
{
    mMode = mode;
    if (mode == 1)
        for (const auto& [id, group] : mMembers)
            mRemembered.emplace_back(id, ValueOf(static_cast<int32_t>(id)));
}

// Changes the number and moves nothing; the new group takes effect at the next change of one of
// its members.
void ViewLinkedGroup::ChangeGroupValue(int position, int group)
{
    if (position >= 0 && static_cast<std::size_t>(position) < mMembers.size())
        mMembers[static_cast<std::size_t>(position)].second = group;
}

float ViewLinkedGroup::ValueOf(int32_t paramId)
{
    return GetController(paramId)->GetNormalizedValue();
}

// The pointer leads into mRemembered, so it must not be kept across a SetMode call that appends.
// Null when the parameter has no entry, as in copy mode from the start.
std::pair<unsigned, float>* ViewLinkedGroup::FindRemembered(unsigned paramId)
{
    const auto found =
        std::find_if(mRemembered.begin(), mRemembered.end(), [paramId](const auto& r) { return r.first == paramId; });
    return found != mRemembered.end() ? &*found : nullptr;
}

bool ViewLinkedGroup::GetRememberedPosition(int32_t paramId, float& position) const
{
    for (const auto& [id, remembered] : mRemembered)
        if (id == static_cast<unsigned>(paramId))
        {
            position = remembered;
            return true;
        }
    return false;
}

bool ViewLinkedGroup::SuspendKeyHeld() const
{
    // The modifiers of the event being handled: the edit that got us here came from it.
    const juce::ModifierKeys keys = juce::ModifierKeys::currentModifiers;
    // JUCE's command modifier is Ctrl on Windows and Linux and Cmd on macOS.
    return (mSuspendKey == kAlt && keys.isAltDown()) || (mSuspendKey == kCtrlCmd && keys.isCommandDown()) ||
           (mSuspendKey == kShift && keys.isShiftDown());
}

void ViewLinkedGroup::UpdateViewFromModel(int32_t paramId)
{
    if (mBusy)
        return;
    mBusy = true;
    const unsigned changed = static_cast<unsigned>(paramId);
    const auto member =
        std::find_if(mMembers.begin(), mMembers.end(), [changed](const auto& m) { return m.first == changed; });
    if (member == mMembers.end())
    {
        mBusy = false;
        return;
    }
    const int group = member->second;
    const float value = ValueOf(paramId);
    float step = value;
    if (mMode == 1)
    {
        step = 0.0f;
        if (std::pair<unsigned, float>* remembered = FindRemembered(changed); remembered != nullptr && value != remembered->second)
        {
            // The step is old minus new, hence the subtraction below. With A at 0.5 and B at 0.8,
            // moving A to 0.75 gives -0.25: B remembers 1.05 and is set to 1.0. Moving A back
            // gives 0.25, and B returns to 0.8.
            step = remembered->second - value;
            remembered->second = value;
        }
    }
    // Tested after the remembered position was updated: the member moved with the key down keeps
    // its new place relative to the group, and the next step starts from there.
    if (!mSuspended && SuspendKeyHeld())
    {
        mBusy = false;
        return;
    }
    if (!mSuspended && group != 0)
        for (const auto& [id, number] : mMembers)
        {
            if (number != group)
                continue;
            const auto other = static_cast<int32_t>(id);
            if (mMode != 1)
            {
                // The loop also meets the changed member itself; it already has the value, so this
                // test skips it.
                if (ValueOf(other) != step)
                    SetParamNormalizedValue(other, step, true);
            }
            else if (step != 0.0f && id != changed)
                if (std::pair<unsigned, float>* remembered = FindRemembered(id))
                {
                    remembered->second -= step;
                    SetParamNormalizedValue(other, std::clamp(remembered->second, 0.0f, 1.0f), true);
                }
        }
    mBusy = false;
}
}
