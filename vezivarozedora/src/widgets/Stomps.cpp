/*
 * Shows one panel per effect slot, picked by the discrete index of that slot's parameter, and
 * keeps an effect from sitting in two slots at once. Parameter changes enter through
 * UpdateViewFromModel, which swaps effects between slots where needed, handles the loading markers
 * and ends in UpdateSlotVisibility. mLastValues remembers each slot's previous normalized value;
 * it is filled once the children are loaded, and the swap depends on it.
 */
#include "vezivarozedora/src/widgets/Stomps.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ScopedUndoStep.h"

#include <algorithm>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

namespace
{
int RequiredInt(const rapidxml::xml_node<char>* element, const char* name)
{
    const auto* a = element->first_attribute(name);
    if (a == nullptr)
        VELMORA_THROW(xml_tools::MissingAttributeMessage(name));
    // The value is copied by its length, since rapidxml text need not be null-terminated. atoi
    // turns text that is no number into 0, so only a missing attribute is an error.
    return std::atoi(std::string(a->value(), a->value_size()).c_str());
}
}

Stomps::Stomps(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<int32_t>& ids, const std::vector<std::string>& names, int nbEffects)
    : SmartComponent(name), IViewControlled(generator, ids, this), mNbSlots(std::max(0, nbEffects))
{
    // A document that binds fewer slot parameters than slots keeps the slots it can drive.
    const std::size_t slots = std::min(ids.size(), static_cast<std::size_t>(mNbSlots));
    mSlotParams.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(slots));
    mSlotPanels.assign(static_cast<std::size_t>(mNbSlots), {});
    // Names and ids are paired by position, and a name without an id is ignored. The two marker
    // names give the parameters that bracket a loading phase.
    for (std::size_t i = 0; i < names.size() && i < ids.size(); ++i)
    {
        if (names[i] == "Stop Loading Stomps")
            mStopLoadingParam = ids[i];
        else if (names[i] == "Start Loading Stomps")
            mStartLoadingParam = ids[i];
    }
}

Stomps::~Stomps() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> Stomps::Create(const DeclarativeUI::WidgetRequest& request)
{
    const DeclarativeUI::ParametersAttributes parameters = DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        request.mElement, request.mComponentName, request.mContext);
    const int effects = RequiredInt(request.mElement, "nb-effects");
    std::vector<int32_t> ids = parameters.mIds;
    if (ids.empty())
        ids.push_back(parameters.mId);
    auto stomps =
        std::make_unique<Stomps>(request.mComponentName, &request.mBuilder, ids, parameters.mNames, effects);
    if (const auto* empty = request.mElement->first_attribute("empty-index"))
        stomps->mEmptyIndex = std::atoi(std::string(empty->value(), empty->value_size()).c_str());
    return stomps;
}

// Sorts the children into slots by name and takes the starting values. Panels are appended in
// child order, so within a slot the child order must follow the effect index.
void Stomps::UpdateAfterChildrenLoading()
{
    for (int i = 0; i < GetNumSmartChildren(); ++i)
    {
        SmartComponent* child = GetChild(i);
        if (child == nullptr)
            continue;
        const std::string name = child->getName().toStdString();
        if (name.rfind("Effect", 0) != 0)
            continue;
        // The last character is the slot number counted from 1: "EffectDelay3" goes to slot index
        // 2. A name that starts with "Effect" must end in a digit, because std::stoi throws
        // otherwise.
        const int d = std::stoi(name.substr(name.size() - 1));
        if (d < 1 || d > mNbSlots)
            continue;
        mSlotPanels[static_cast<std::size_t>(d - 1)].push_back(child);
        child->setVisible(false);
        child->setAlwaysOnTop(true);
    }
    // Without a starting value the first change of a slot would have no earlier effect to hand to
    // the slot it displaces.
    for (const int32_t id : mSlotParams)
        mLastValues[id] = GetController(id)->GetNormalizedValue();
    mLoaded = true;
    UpdateSlotVisibility();
}

// Passes -1, which is no parameter, so a layout refreshes the visible panels without swapping or
// writing anything.
void Stomps::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (!mSlotPanels.empty())
        UpdateViewFromModel(-1);
}

int Stomps::IndexOf(int32_t paramId)
{
    return GetController(paramId)->GetDiscreteIndex();
}

// Returns null for a slot or index without a panel, so an effect that has none leaves its slot
// blank.
SmartComponent* Stomps::Panel(std::size_t slot, int index) const
{
    if (slot >= mSlotPanels.size() || index < 0 || index >= static_cast<int>(mSlotPanels[slot].size()))
        return nullptr;
    return mSlotPanels[slot][static_cast<std::size_t>(index)];
}

// Hides every panel before showing one per slot, so the previous effect's panel need not be known.
void Stomps::UpdateSlotVisibility()
{
    for (const auto& panels : mSlotPanels)
        for (SmartComponent* panel : panels)
            panel->setVisible(false);
    for (std::size_t i = 0; i < mSlotParams.size(); ++i)
        if (SmartComponent* panel = Panel(i, IndexOf(mSlotParams[i])))
            panel->setVisible(true);
}

// Makes the views that are direct children of the panel read each of their bound parameters again;
// deeper descendants are not visited.
void Stomps::RefreshViews(SmartComponent* panel)
{
    if (panel == nullptr)
        return;
    for (int i = 0; i < panel->GetNumSmartChildren(); ++i)
        if (auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(panel->GetChild(i)))
            for (const DeclarativeUI::ParamBinding& binding : view->GetBindings())
                view->UpdateViewFromModel(binding.mParamId);
}

// Gives each empty slot the lowest effect index that no slot uses. A slot stays empty when every
// effect is taken.
void Stomps::FillEmptySlots()
{
    const auto used = [this](int index) {
        for (const auto& [id, value] : mLastValues)
            if (IndexOf(id) == index)
                return true;
        return false;
    };
    {
        // Lives until the end of this inner block, so all fills share one undo step and the later
        // refreshes lie outside it.
        const ScopedUndoStep step(GetGenerator(), getName().toStdString() + " : Filling Empty Slots");
        for (const int32_t id : mSlotParams)
        {
            if (IndexOf(id) != mEmptyIndex)
                continue;
            const int count = GetController(id)->GetNbDiscreteValues();
            int found = -1;
            for (int j = 0; j < count && found < 0; ++j)
                if (j != mEmptyIndex && !used(j))
                    found = j;
            if (found < 0)
                continue;
            // Converts an index to its normalized value: index 2 of 5 values is 2 / 4 = 0.5. A
            // parameter with a single value gets 0, avoiding a division by zero.
            const float value = count - 1 == 0 ? 0.0f : static_cast<float>(found) / static_cast<float>(count - 1);
            // Stored before the parameter is written, so an update that arrives during the write
            // already finds the new value.
            mLastValues[id] = value;
            SetParamNormalizedValue(id, value, false);
            RefreshViews(Panel(0, found));
        }
    }
    if (!mSlotParams.empty())
    {
        const int count = GetController(mSlotParams.front())->GetNbDiscreteValues();
        for (int j = 0; j < count; ++j)
            if (j != mEmptyIndex && !used(j))
                RefreshViews(Panel(0, j));
    }
    UpdateSlotVisibility();
}

// Does nothing until the children are loaded, since panels and last values do not exist before
// that. A start marker suspends the button toggling below; a stop marker resumes it and fills the
// empty slots.
void Stomps::UpdateViewFromModel(int32_t paramId)
{
    if (!mLoaded)
        return;
    // Markers that are not bound are -1 like the layout refresh, which must not match them.
    if (paramId != -1 && paramId == mStartLoadingParam)
        mLoading = true;
    else if (paramId != -1 && paramId == mStopLoadingParam)
    {
        mLoading = false;
        FillEmptySlots();
        return;
    }
    // The layout refresh shows each slot's panel and writes nothing.
    if (paramId == -1)
    {
        UpdateSlotVisibility();
        return;
    }
    const auto at = std::find(mSlotParams.begin(), mSlotParams.end(), paramId);
    if (at == mSlotParams.end())
        return;
    const std::size_t s = static_cast<std::size_t>(at - mSlotParams.begin());
    const int e = IndexOf(paramId);
    if (SmartComponent* panel = Panel(s, e); panel != nullptr && !mLoading)
        if (auto* button = dynamic_cast<Button*>(panel->FindChild(panel->GetLastChildName(), false)))
            button->SetToggleState(true);
    const float v = GetController(paramId)->GetNormalizedValue();
    // The empty index is exempt, as several slots may be empty at once.
    if (e != mEmptyIndex)
    {
        // mLastValues still holds the slot's old value here. If this slot goes from effect 2 to 5
        // while another holds 5, the other one receives the old value and shows effect 2.
        const float previous = mLastValues.count(paramId) != 0 ? mLastValues[paramId] : v;
        // The swapped slot joins the undo step of the change that displaced it.
        std::unique_ptr<ScopedUndoStep> step;
        for (auto& [other, value] : mLastValues)
            if (other != paramId && IndexOf(other) == e)
            {
                if (step == nullptr)
                    step = std::make_unique<ScopedUndoStep>(GetGenerator(), "");
                value = previous;
                SetParamNormalizedValue(other, previous, false);
            }
    }
    // Recorded only after the swap, which needs the old value.
    mLastValues[paramId] = v;
    UpdateSlotVisibility();
}

StompCable::StompCable(const std::string& name, int fromSlot, int toSlot)
    : SmartComponent(name), mFromSlot(fromSlot), mToSlot(toSlot)
{
}

StompCable::~StompCable() = default;

// Both slot numbers are required; a missing one raises the same error as a missing "nb-effects".
std::unique_ptr<DeclarativeUI::SmartComponent> StompCable::Create(const DeclarativeUI::WidgetRequest& request)
{
    const int from = RequiredInt(request.mElement, "from-slot");
    const int to = RequiredInt(request.mElement, "to-slot");
    return std::make_unique<StompCable>(request.mComponentName, from, to);
}
}
