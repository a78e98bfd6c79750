/*
 * Binds a widget to an ordered list of parameters and turns calls that name a parameter id into
 * calls on that binding's controller. Init builds the bindings through the generator, and nearly
 * all single-parameter calls then resolve their target in GetController, so the active position
 * and the fallback to the first binding apply there. Bulk edits and bulk reads go through
 * ForEachFlagged instead and follow the notify flags. The owner gets a pointer to this view at
 * construction and asks it by name for signals and slots, whose handlers change the same flags,
 * ids and active position.
 */
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <algorithm>
#include <cstdio>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// One id is wrapped in a one-element list, so Init's empty-list check cannot fire on this path.
IViewControlled::IViewControlled(IParameterControllerGenerator* generator, int32_t paramId, SmartComponent* owner)
    : IViewControlled(generator, std::vector<int32_t>{paramId}, owner)
{
}

IViewControlled::IViewControlled(IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds,
                                 SmartComponent* owner)
    : IViewControlled(generator, paramIds, owner, EmptyList::kRefused)
{
}

IViewControlled::IViewControlled(IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds,
                                 SmartComponent* owner, EmptyList empty)
    : mGenerator(generator), mOwner(owner)
{
    // With kAllowed and an empty list Init is skipped, so its generator check does not run either.
    // The bindings then stay empty: GetController throws and the bulk calls do nothing.
    if (!paramIds.empty() || empty == EmptyList::kRefused)
        Init(paramIds);
    // Attached only after Init, which may throw: the destructor would not run then, and the owner
    // would be left with a pointer to a view that was never finished.
    if (mOwner != nullptr)
        mOwner->SetSignalSlotProvider(this);
}

IViewControlled::~IViewControlled()
{
    // Takes back the pointer given in the constructor, so the owner does not keep one to a
    // destroyed view. This also runs when a derived constructor throws.
    if (mOwner != nullptr)
        mOwner->SetSignalSlotProvider(nullptr);
}

// The argument none is the text used when there is no owner, which lets error messages be built
// for a view without one.
std::string IViewControlled::OwnerName(const char* none) const
{
    return mOwner != nullptr ? mOwner->getName().toStdString() : std::string(none);
}

void IViewControlled::Init(const std::vector<int32_t>& paramIds)
{
    // Both checks come before the clear, so a refused call leaves the existing bindings as they
    // were.
    if (mGenerator == nullptr)
        VELMORA_THROW("Init failed, ParameterController Generator is null for component " + OwnerName(""));
    if (paramIds.empty())
        VELMORA_THROW("Init failed, no param id defined for component" + OwnerName(""));
    mBindings.clear();
    // Reserved up front: an attached controller points at its binding's MIDI-learn state.
    mBindings.reserve(paramIds.size());
    for (std::size_t i = 0; i < paramIds.size(); ++i)
    {
        // The reference stays valid through the loop body because the reserve above rules out a
        // reallocation.
        ParamBinding& binding = mBindings.emplace_back();
        binding.mNotify = i == 0;
        // The binding owns the controller. If the generator returns null the binding stays in the
        // list without one: GetController throws for it, and the bulk loops pass over it.
        binding.mController.reset(mGenerator->CreateParameterController(paramIds[i], mOwner, this));
        binding.mParamId = paramIds[i];
    }
}

// ---- Lookups ----

int32_t IViewControlled::GetParamIdFromIdx(int position) const
{
    // The sign is tested first, so the cast to size_t only sees values from 0 up.
    if (position < 0 || static_cast<std::size_t>(position) >= mBindings.size())
    {
        VELMORA_LOG("gui", CLog::kError, "Cannot find index ", position, " on the parameter controller list (size:",
                    mBindings.size(), ")");
        return -1;
    }
    return mBindings[static_cast<std::size_t>(position)].mParamId;
}

int32_t IViewControlled::GetParamIdFromIdx(unsigned int position) const
{
    // No sign test is needed here: a -1 converted to unsigned is 4294967295 and fails the same
    // bound.
    if (position >= mBindings.size())
    {
        VELMORA_LOG("gui", CLog::kError, "Cannot find index ", position, " on the parameter controller list (size:",
                    mBindings.size(), ")");
        return -1;
    }
    return mBindings[position].mParamId;
}

// When two bindings share an id, the position of the first is returned. The log prints the id as
// unsigned, so a lookup of -1 shows as 4294967295.
int IViewControlled::GetParamIdxFromId(int32_t paramId) const
{
    for (std::size_t i = 0; i < mBindings.size(); ++i)
        if (mBindings[i].mParamId == paramId)
            return static_cast<int>(i);
    VELMORA_LOG("gui", CLog::kError, "Cannot find param id ", static_cast<uint32_t>(paramId),
                " on the parameter controller list (size:", mBindings.size(), ")");
    return -1;
}

// Picks the binding in three steps: an active position replaces the id asked for, then the first
// binding with that id is taken, then the front one if none matches. With ids 10, 20, 30 and no
// active position, 20 gives the second controller and 99 gives the first; with position 2 active,
// both give the third.
IParameterController* IViewControlled::GetController(int32_t paramId)
{
    if (mActiveParamIndex != -1)
        paramId = GetParamIdFromIdx(mActiveParamIndex);
    const auto found = std::find_if(mBindings.begin(), mBindings.end(),
                                     [paramId](const ParamBinding& b) { return b.mParamId == paramId; });
    // Null only when the list is empty; an unknown id quietly becomes the front binding, which is
    // what makes -1 usable as "the default parameter".
    ParamBinding* binding = found != mBindings.end() ? &*found : (mBindings.empty() ? nullptr : &mBindings.front());
    // Callers use the result without a null test and rely on this throw. The id in the message is
    // the one after the active position was applied.
    if (binding == nullptr || binding->mController == nullptr)
        VELMORA_THROW("An IViewControlled does not have its IParameterController param_id " + std::to_string(paramId));
    return binding->mController.get();
}

// ---- Forwarding to the controller ----

void IViewControlled::NotifyParamValue(int32_t, double)
{
}

void IViewControlled::SetSecondaryViewValue(int32_t, float)
{
}

int IViewControlled::GetParamMidiDefault(int32_t paramId)
{
    return GetController(paramId)->GetMidiDefault();
}

std::string IViewControlled::GetParamName(int32_t paramId)
{
    return GetController(paramId)->GetName();
}

std::string IViewControlled::GetParamDisplayName(int32_t paramId)
{
    return GetController(paramId)->GetDisplayName();
}

std::string IViewControlled::GetParamValueText(int32_t paramId)
{
    std::string text;
    GetController(paramId)->FormatValue(text);
    return text;
}

const std::string* IViewControlled::GetParamInfoText(int32_t paramId)
{
    return GetController(paramId)->GetInfoText();
}

std::string IViewControlled::GetParamNormalizedText(int32_t paramId)
{
    // "%f" writes six decimals, so 0.5 becomes "0.500000"; snprintf cuts the text to the buffer
    // and always terminates it.
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(GetController(paramId)->GetNormalizedValue()));
    return text;
}

double IViewControlled::GetParamDefaultValue(int32_t paramId)
{
    return GetController(paramId)->GetDefaultValue();
}

int IViewControlled::GetParamDefaultIndex(int32_t paramId)
{
    return GetController(paramId)->GetDefaultIndex();
}

int IViewControlled::GetParamIntProperty(int32_t paramId)
{
    return GetController(paramId)->GetNbDiscreteValues();
}

// Bindings without a controller are passed over, so lists built from this hold no gaps and their
// indexes are not binding positions. With flags on, off, on, the second entry belongs to binding
// 2.
template <typename Call>
void IViewControlled::ForEachFlagged(Call&& call)
{
    for (ParamBinding& binding : mBindings)
        if (binding.mNotify && binding.mController != nullptr)
            call(*binding.mController);
}

std::vector<std::string> IViewControlled::GetAllParamNames()
{
    std::vector<std::string> names;
    ForEachFlagged([&](IParameterController& c) { names.push_back(c.GetName()); });
    return names;
}

std::vector<std::string> IViewControlled::GetAllParamValueTexts()
{
    std::vector<std::string> texts;
    ForEachFlagged([&](IParameterController& c) {
        std::string text;
        c.FormatValue(text);
        texts.push_back(std::move(text));
    });
    return texts;
}

std::vector<float> IViewControlled::GetAllParamValues()
{
    std::vector<float> values;
    ForEachFlagged([&](IParameterController& c) { values.push_back(c.GetNormalizedValue()); });
    return values;
}

// A name set on the view wins for whatever id is asked; only without one is the controller's
// display name used.
std::string IViewControlled::GetTooltipName(int32_t paramId)
{
    return !mTooltipName.empty() ? mTooltipName : GetParamDisplayName(paramId);
}

// The base has no fixed parameter. Its -1 is passed on as a parameter id below, where
// GetController turns it into the active or first binding.
int IViewControlled::GetFixedParamIndex()
{
    return -1;
}

// Describes one parameter. Both -1 and the base value of GetFixedParamIndex resolve to the same
// binding, but an override of GetFixedParamIndex changes the value text only.
void IViewControlled::DescribeForMidiLearn(std::vector<MidiLearnDescription>& list)
{
    // Cleared before the lookups, so the list is empty rather than stale if GetController throws.
    list.clear();
    MidiLearnDescription record;
    record.mParamId = GetController(-1)->GetParamId();
    record.mDisplayName = GetTooltipName(-1);
    record.mValueText = GetParamValueText(GetFixedParamIndex());
    record.mNormalizedText = GetParamNormalizedText(-1);
    record.mParamName = GetParamName(-1);
    list.push_back(std::move(record));
}

// Here the id is GetFixedParamIndex itself, not the id of the controller found, so the base
// version records -1. The value text is the info text and keeps its initial value when there is
// none.
void IViewControlled::DescribeForMidiLearnAll(std::vector<MidiLearnDescription>& list)
{
    list.clear();
    MidiLearnDescription record;
    record.mParamId = GetFixedParamIndex();
    record.mDisplayName = GetTooltipName(-1);
    if (const std::string* info = GetParamInfoText(GetFixedParamIndex()))
        record.mValueText = *info;
    list.push_back(std::move(record));
}

void IViewControlled::SetParamIdForIndex(int, int32_t)
{
}

void IViewControlled::SetValueOnAll(const IParameterController::DataBlock& value, bool notify)
{
    ForEachFlagged([&](IParameterController& c) { c.SetValueRecord(value, notify); });
}

void IViewControlled::SetNormalizedValueOnAll(float value, bool notify)
{
    ForEachFlagged([&](IParameterController& c) { c.SetNormalizedValue(value, notify); });
}

void IViewControlled::SetParamValueRecord(int32_t paramId, const IParameterController::DataBlock& value, bool notify)
{
    GetController(paramId)->SetValueRecord(value, notify);
}

void IViewControlled::SetParamNormalizedValue(int32_t paramId, double value, bool notify)
{
    GetController(paramId)->SetNormalizedValue(static_cast<float>(value), notify);
}

// Spreads the items evenly over 0 to 1: with 5 items, index 2 gives 2 / 4 = 0.5 and index 4 gives
// 1. The index has to lie in 0 to count - 1 for the result to stay in that range.
void IViewControlled::SetParamDiscreteIndex(int32_t paramId, int index, bool notify)
{
    const int count = GetController(paramId)->GetNbDiscreteValues();
    // A parameter without items (or with one) has no step to scale by: never a negative value.
    const float value = count < 2 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
    SetParamNormalizedValue(paramId, value, notify);
}

// Ignores both the flags and the active position, and reads each default from the binding's own
// controller. The "ResetParam" slot differs: it sends one default to the flagged bindings.
void IViewControlled::ResetAllToDefault(bool notify)
{
    for (ParamBinding& binding : mBindings)
        if (binding.mController != nullptr)
            binding.mController->SetNormalizedValue(static_cast<float>(binding.mController->GetDefaultValue()),
                                                    notify);
}

// ---- Notify flags and the active binding ----

void IViewControlled::SetAllNotifyFlags(bool on)
{
    for (ParamBinding& binding : mBindings)
        binding.mNotify = on;
}

// With no flag set, the active position stays as it was and nothing is refreshed.
void IViewControlled::FollowFirstFlagged()
{
    const auto flagged =
        std::find_if(mBindings.begin(), mBindings.end(), [](const ParamBinding& b) { return b.mNotify; });
    if (flagged == mBindings.end())
        return;
    mActiveParamIndex = static_cast<int>(flagged - mBindings.begin());
    UpdateViewFromModel(flagged->mParamId);
}

// With three bindings, position 1 leaves the flags off, on, off, makes 1 active and refreshes the
// view for the second id.
void IViewControlled::SetActiveParamIndex(int position)
{
    SetAllNotifyFlags(false);
    const int count = static_cast<int>(mBindings.size());
    if (position >= 0 && position < count)
        mBindings[static_cast<std::size_t>(position)].mNotify = true;
    // If a position was already active, this step refreshes the view and the lines below do so
    // again, so UpdateViewFromModel has to tolerate a repeated call for the same id.
    if (mActiveParamIndex != -1)
        FollowFirstFlagged();
    mActiveParamIndex = std::clamp(position, 0, count);
    UpdateViewFromModel(GetParamIdFromIdx(mActiveParamIndex));
}

// While no position is active, only the flag changes. Otherwise the lowest flagged position
// becomes active: with flags off, off, on and 2 active, turning 0 on makes 0 active. Zero and
// negative values of on clear the flag.
void IViewControlled::SetParamNotifyFlag(int position, int on)
{
    if (position >= 0 && static_cast<std::size_t>(position) < mBindings.size())
        mBindings[static_cast<std::size_t>(position)].mNotify = on > 0;
    if (mActiveParamIndex != -1)
        FollowFirstFlagged();
}

// ---- Re-pointing bindings ----

void IViewControlled::RebindAllParams()
{
    // The hook runs for every position before the first refresh, so a redraw finds derived tables
    // already in step with the bindings.
    for (std::size_t i = 0; i < mBindings.size(); ++i)
        SetParamIdForIndex(static_cast<int>(i), mBindings[i].mParamId);
    // The ids are copied before any view update, so the refresh loop does not depend on the
    // binding list. Refreshes come in ascending id order, and an id bound twice is refreshed
    // twice.
    std::vector<int32_t> ids;
    ids.reserve(mBindings.size());
    for (const ParamBinding& binding : mBindings)
        ids.push_back(binding.mParamId);
    std::sort(ids.begin(), ids.end());
    for (int32_t id : ids)
        UpdateViewFromModel(id);
}

// The position must be in range; callers check it or loop over the list. Init refuses to build
// bindings without a generator, so one is present for the bindings it made.
void IViewControlled::RepointBinding(int position, int32_t paramId)
{
    ParamBinding& binding = mBindings[static_cast<std::size_t>(position)];
    binding.mParamId = paramId;
    mGenerator->RebindParameterController(binding.mController.get(), paramId);
    // Comes after the rebind because the MIDI-learn state reads the parameter id from the
    // controller to look up its assignment.
    binding.mMidiLearn.SetMidiLearnState(binding.mController.get());
}

// The offset function gets the position, not the id. Ids 10 and 11 with a constant offset of 100
// become 110 and 111, and hooks and refreshes wait until all bindings have moved.
void IViewControlled::OffsetParamIds(const std::function<int32_t(std::size_t)>& offset)
{
    for (std::size_t i = 0; i < mBindings.size(); ++i)
        RepointBinding(static_cast<int>(i), mBindings[i].mParamId + offset(i));
    RebindAllParams();
}

// ---- Checks ----

int IViewControlled::CheckParamIsDiscrete(int32_t paramId)
{
    // While a position is active, the check applies to that binding, not to the id passed in.
    IParameterController* controller = GetController(paramId);
    const int count = controller->GetNbDiscreteValues();
    // Zero items marks a continuous parameter; a parameter with a single item passes.
    if (count != 0)
        return count;
    VELMORA_THROW("IViewControlled - The parameter " + controller->GetName() + "(attached to " + OwnerName("None") +
                  ") should be discrete but isn't, maybe you forgot to assign an item list for this parameter.");
}

void IViewControlled::CheckNbValues(int32_t paramId, int expected)
{
    // A continuous parameter throws in this call, so the mismatch message below is only for
    // discrete ones.
    const int count = CheckParamIsDiscrete(paramId);
    if (count == expected)
        return;
    VELMORA_THROW("IViewControlled - The parameter " + GetController(paramId)->GetName() + "(attached to " +
                  OwnerName("None") + ") have " + std::to_string(count) +
                  " discrete values but this not match to the component nb values (" + std::to_string(expected) +
                  ")");
}

// ---- Signals and slots ----

bool IViewControlled::RegisterSignals(SmartComponent* owner, const std::string& name)
{
    // The return value tells whether the name was recognised and registered. The owner receives a
    // raw pointer while this view keeps ownership, and the protected getters return null for a
    // signal whose name was not requested.
    if (owner == nullptr)
        return false;
    // A second request for the same name (straight to the hook) reuses the signal made first.
    if (name == "ParameterValueChanged")
    {
        if (mValueChanged == nullptr)
            mValueChanged = std::make_unique<SignalOf<e_void_double>>();
        owner->RegisterSignal(name, mValueChanged.get());
        return true;
    }
    if (name == "ParameterValueChangedWithParamId")
    {
        if (mValueChangedWithId == nullptr)
            mValueChangedWithId = std::make_unique<SignalOf<e_void_int_float>>();
        owner->RegisterSignal(name, mValueChangedWithId.get());
        return true;
    }
    if (name == "DiscreteParameterValueChanged")
    {
        if (mDiscreteValueChanged == nullptr)
            mDiscreteValueChanged = std::make_unique<SignalOf<e_void_int>>();
        owner->RegisterSignal(name, mDiscreteValueChanged.get());
        return true;
    }
    return false;
}

bool IViewControlled::RegisterSlots(SmartComponent* owner, const std::string& name)
{
    if (owner == nullptr)
        return false;
    // The handlers capture this view, so they must not be called after it is destroyed.
    if (name == "SwitchParam")
        owner->RegisterSlot<e_void_int>(name, [this](int position) { SetActiveParamIndex(position); });
    else if (name == "ResetParam")
        owner->RegisterSlot<e_void_string>(name, [this](const std::string&) {
            // The default of the active or first binding goes to every flagged one: flagged
            // bindings with defaults 0.5 and 0.2 both get 0.5 if the first of them is the one
            // GetController picks.
            SetNormalizedValueOnAll(static_cast<float>(GetParamDefaultValue(-1)), true);
        });
    else if (name == "SetParamValue")
        owner->RegisterSlot<e_void_double>(name,
                                           [this](double value) { SetNormalizedValueOnAll(static_cast<float>(value), true); });
    else if (name == "Parameter_NotifyAll")
        owner->RegisterSlot<e_void_void>(name, [this]() { SetAllNotifyFlags(true); });
    else if (name == "Parameter_NotifyFirst")
        owner->RegisterSlot<e_void_void>(name, [this]() {
            // Changes the flags only; unlike "SwitchParam" and "Parameter_NotifyIdx", the active
            // position is left alone.
            SetAllNotifyFlags(false);
            if (!mBindings.empty())
                mBindings.front().mNotify = true;
        });
    else if (name == "Parameter_NotifyIdx")
        owner->RegisterSlot<e_void_int_int>(name, [this](int position, int on) { SetParamNotifyFlag(position, on); });
    else if (name == "SetParamIdForIndex")
        owner->RegisterSlot<e_void_int_int>(name, [this](int position, int paramId) {
            // A position outside the list moves no binding, but the hook and the refresh below
            // still run.
            if (position >= 0 && static_cast<std::size_t>(position) < mBindings.size())
                RepointBinding(position, paramId);
            // Follows the repointing, since overrides expect the binding to hold the new id
            // already.
            SetParamIdForIndex(position, paramId);
            UpdateViewFromModel(paramId);
        });
    else if (name == "UnselectControllerForAssignment")
        owner->RegisterSlot<e_void_void>(name, [this]() {
            // Covers flagged and unflagged bindings alike, as does the matching select slot.
            for (ParamBinding& binding : mBindings)
                if (binding.mController != nullptr)
                    binding.mController->SelectForMidiAssignment(true, true);
        });
    else if (name == "SelectControllerForAssignment")
        owner->RegisterSlot<e_void_void>(name, [this]() {
            for (ParamBinding& binding : mBindings)
                if (binding.mController != nullptr)
                    binding.mController->SelectForMidiAssignment(false, true);
        });
    else
        return false;
    return true;
}
}
