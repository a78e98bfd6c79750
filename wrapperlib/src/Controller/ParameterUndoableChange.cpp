/*
 * Performs, names and merges the undo step of a single parameter edit. Undo and Redo both go
 * through Apply, which differs only in the value it is given. MakeName builds the step's text from
 * the two values, and ValueText picks how each one is printed; Merge calls MakeName again because
 * the new value has changed. The controller is held by reference and must outlive the change.
 */
#include "wrapperlib/src/Controller/ParameterUndoableChange.h"

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>

namespace Velmora::WrapperLib
{
namespace
{
// "%f" less its last three digits, whatever locale the host has set.
std::string ThreeDecimals(float value)
{
    // The longest float has 39 digits before the point, so sign, point and six decimals still fit.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return {};
    std::string printed(text, result.ptr);
    // Digits are cut, not rounded: 0.1239 prints as "0.123900" and becomes "0.123".
    printed.resize(printed.size() >= 3 ? printed.size() - 3 : 0);
    return printed;
}

// Text that isn't valid UTF-16, such as a lone surrogate, gives an empty string instead of an
// exception. The buffer starts zeroed, so it reads as empty if nothing is written to it.
std::string HostText(const VstParam& param, float value)
{
    Steinberg::Vst::String128 wide{};
    param.toString(value, wide);
    const std::u16string_view view(reinterpret_cast<const char16_t*>(wide));
    std::string text;
    try
    {
        utf8::utf16to8(view.begin(), view.end(), std::back_inserter(text));
    }
    catch (const utf8::exception&)
    {
        text.clear();
    }
    // The unit is already in the host's text.
    return text;
}

std::string ValueText(ParamInterface* param, const ParameterDescriptor& descriptor, uint32_t paramId, float value)
{
    const std::size_t items = descriptor.GetItemCount();
    if (items > 0)
    {
        // Clamped in floating point first: a NaN or huge value must not overflow the int.
        const float scaled = static_cast<float>(items) * value;
        // The range is split evenly between the items: with 4 items, 0.5 gives 2.0 and item 2,
        // while 1.0 gives 4.0 and is clamped to item 3. NaN is tested apart because clamp would
        // pass it through, and it picks item 0.
        const int index = std::isnan(scaled) ? 0
                                             : static_cast<int>(std::clamp(scaled, 0.0f, static_cast<float>(items - 1)));
        return descriptor.GetItemList().GetItemText(static_cast<std::size_t>(index));
    }
    if (InternalParamIds::IsInternalParam(paramId))
        return ThreeDecimals(value);
    // A null param fails this cast as well and falls through to three decimals.
    if (const auto* vst = dynamic_cast<const VstParam*>(param))
        return HostText(*vst, value);
    return ThreeDecimals(value);
}
}

// The base class is initialised first, so MakeName reads both values before they are moved into
// the members.
ParameterUndoableChange::ParameterUndoableChange(IParamManager& controller, uint32_t paramId, ParamValue oldValue,
                                                 ParamValue newValue)
    : UndoableChange(MakeName(controller, paramId, oldValue, newValue)), mController(controller), mParamId(paramId),
      mOldValue(std::move(oldValue)), mNewValue(std::move(newValue))
{
}

std::string ParameterUndoableChange::MakeName(IParamManager& controller, uint32_t paramId, const ParamValue& oldValue,
                                              const ParamValue& newValue)
{
    ParamInterface* param = controller.GetParamInterface(paramId);
    const ParameterDescriptor& descriptor = controller.GetParamDescriptor(paramId);
    const std::string name = param != nullptr ? param->GetName() : descriptor.mName;
    // The old value alone decides the form; a new value that isn't a float is then printed as 0.
    if (!oldValue.IsFloat())
        return name + " modified";
    const float newFloat = newValue.IsFloat() ? newValue.GetFloat() : 0.0f;
    return name + " : " + ValueText(param, descriptor, paramId, oldValue.GetFloat()) + " > " +
           ValueText(param, descriptor, paramId, newFloat);
}

// The edit must stay between BeginEdit and EndEdit, and the preset is notified only after the
// gesture has closed. The preset manager may be null, in which case just the value is set.
bool ParameterUndoableChange::Apply(const ParamValue& value)
{
    mController.BeginEdit(ChangeSource::kSystem, mParamId);
    mController.performEdit(ChangeSource::kSystem, mParamId, value);
    mController.EndEdit(ChangeSource::kSystem, mParamId);
    if (auto* presets = mController.GetPresetManager())
    {
        presets->NotifyPartPresetChanged(mParamId, ParamIds::GetSlot(mParamId),
                                   mController.GetParamDescriptor(mParamId).mSingleId);
    }
    return true;
}

bool ParameterUndoableChange::Redo()
{
    return Apply(mNewValue);
}

bool ParameterUndoableChange::Undo()
{
    return Apply(mOldValue);
}

bool ParameterUndoableChange::Merge(const UndoableChange& later)
{
    const auto* other = dynamic_cast<const ParameterUndoableChange*>(&later);
    if (other == nullptr || other->mParamId != mParamId)
        return false;
    // The old value stays, so the step spans the whole run: 0.2 to 0.5 merged with 0.5 to 0.2
    // becomes 0.2 to 0.2, which IsNoOp reports.
    mNewValue = other->mNewValue;
    SetName(MakeName(mController, mParamId, mOldValue, mNewValue));
    return true;
}

std::size_t ParameterUndoableChange::GetMemorySize() const
{
    // Only values of the HeapData kind own memory outside the object; the others are already
    // covered by sizeof.
    const auto heap = [](const ParamValue& value) {
        return value.GetKind() == ParamValueKind::HeapData ? static_cast<std::size_t>(value.GetCapacity()) : 0;
    };
    return sizeof(*this) + GetName().capacity() + heap(mOldValue) + heap(mNewValue);
}
}
