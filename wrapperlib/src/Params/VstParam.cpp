/*
 * Converts a parameter between the host's normalized value, its plain value and its text, and
 * keeps the copies of the normalized value in step. Store is where these copies are written; the
 * constructors, setNormalized and OnValueSet all go through it. toString leads from the normalized
 * value through toPlain to a text, and fromString leads back through toNormalized, trying item and
 * step names before numbers. Host texts are UTF-16 and the model's are UTF-8, so ToString128 and
 * ToUtf8 convert at that border.
 */
#include "wrapperlib/src/Params/VstParam.h"

#include "basictools/HostValueText.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>

namespace Velmora::WrapperLib
{
namespace
{
using Steinberg::Vst::String128;
using Steinberg::Vst::TChar;

constexpr std::size_t kMaxChars = 127; // String128 less its terminator

// UTF-8 to a terminated UTF-16 buffer of String128 size; invalid sequences are replaced and
// a surrogate pair is never cut in half.
void ToString128(const std::string& text, TChar* out)
{
    // Repaired first, because utf8to16 throws on an invalid sequence.
    std::string valid;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    std::u16string wide;
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(wide));
    std::size_t length = std::min(wide.size(), kMaxChars);
    // 0xD800 to 0xDBFF is the first half of a surrogate pair. If unit 127 of a longer text is such
    // a half, the cut moves back to 126 units.
    if (length > 0 && length < wide.size() && wide[length - 1] >= 0xD800 && wide[length - 1] <= 0xDBFF)
        --length;
    std::copy_n(wide.begin(), length, out);
    out[length] = 0;
}

// A host's UTF-16 text as UTF-8; false for malformed text.
bool ToUtf8(const TChar* text, std::string& out)
{
    // The view runs up to the first zero unit, so the host's text must be terminated.
    const std::u16string_view wide(reinterpret_cast<const char16_t*>(text));
    try
    {
        out.clear();
        // Throws on an unpaired surrogate; out may then hold the part converted so far, so callers
        // must go by the result.
        utf8::utf16to8(wide.begin(), wide.end(), std::back_inserter(out));
        return true;
    }
    catch (const utf8::exception&)
    {
        return false;
    }
}

// Truncation toward zero that stays defined for NaN and values beyond the int range.
int SafeTrunc(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

Steinberg::Vst::ParameterInfo MakeInfo(uint32_t id, const std::string& title, const std::string& shortTitle,
                                       const std::string& unit, float defaultValue, int32_t hostFlags,
                                       const ParamItemList& items, int32_t unitId)
{
    // Value-initialized, so every field not set below is zero.
    Steinberg::Vst::ParameterInfo info{};
    info.id = id;
    ToString128(title, info.title);
    ToString128(shortTitle, info.shortTitle);
    // The unit is written in each value's text, where it scales with the value (Hz or kHz).
    static_cast<void>(unit);
    info.units[0] = 0;
    // Five items make four steps. One item or none makes 0, which a host takes as a continuous
    // parameter.
    info.stepCount = std::max<int32_t>(static_cast<int32_t>(items.GetItemCount()) - 1, 0);
    // A host takes defaults within the normalized range; the MIDI helpers' -1 (no value yet) stays
    // the parameter model's own default.
    info.defaultNormalizedValue = std::isnan(defaultValue) ? 0.0 : std::clamp(static_cast<double>(defaultValue), 0.0, 1.0);
    info.unitId = unitId;
    info.flags = hostFlags;
    return info;
}
}

VstParam::VstParam(uint32_t id, bool isList, const std::string& name, const std::string& unit, float defaultValue,
                   int32_t hostFlags, const ParamItemList* itemList, int32_t unitId,
                   const MappingTools::MappingDescriptor& mapping, const std::string& title)
    : Steinberg::Vst::Parameter(
          MakeInfo(id, title.empty() ? name : title, name, unit, defaultValue, hostFlags,
                   itemList != nullptr ? *itemList : ParamItemList::Empty(), unitId)),
      BaseParameter(id, name, isList, itemList, unit, defaultValue), mMapping(mapping)
{
    precision = 4;
    // std::clamp hands NaN back unchanged, hence the test after it. Store is used instead of
    // setNormalized so that no change is announced during construction.
    const double normalized = std::clamp(static_cast<double>(defaultValue), 0.0, 1.0);
    Store(std::isnan(normalized) ? 0.0 : normalized);
}

VstParam::VstParam(const VstParam& other)
    : Steinberg::Vst::Parameter(other), BaseParameter(other), mMapping(other.mMapping), mValueNames(other.mValueNames)
{
    // The atomic cannot be copied and starts at 0.0 in the new object; this store fills it along
    // with the other copies. The value names are shared with the original, not duplicated.
    Store(other.valueNormalized);
}

VstParam::~VstParam() = default;

std::string VstParam::HostUnit(const std::string& unit)
{
    // A match at position 0 makes this a prefix test: "s-ms" with anything after it gives "s".
    if (unit.rfind("s-ms", 0) == 0)
        return "s";
    if (unit.rfind("ms-s", 0) == 0)
        return "ms";
    return unit;
}

void VstParam::Store(double normalized)
{
    // Neither clamps nor announces; callers that need that use setNormalized. Relaxed order is
    // enough for the atomic, because a reader on another thread takes only this number and relies
    // on no other data written before it.
    valueNormalized = normalized;
    mValue.SetFloat(static_cast<float>(normalized));
    mShared.store(normalized, std::memory_order_relaxed);
}

const ParamValue* VstParam::GetValue() const
{
    return &mValue;
}

bool VstParam::setNormalized(Steinberg::Vst::ParamValue value)
{
    value = std::clamp(value, 0.0, 1.0);
    // Compared after clamping: 1.5 given while 1.0 is stored counts as no change and returns
    // false.
    const bool differs = value != valueNormalized;
    // Stored either way: the stored value may hold what a caller gave before it was clamped.
    Store(value);
    // Announced after the store, so a dependent that reads the parameter back gets the new value.
    if (differs)
        changed();
    return differs;
}

void VstParam::OnValueSet(const ParamValue& value, uint32_t source)
{
    const float normalized = value.GetFloat();
    // Store announces nothing, so dependents of the SDK parameter do not hear of values from these
    // two sources.
    if (source == 0 || source == 1)
        Store(normalized);
    else
        setNormalized(normalized);
}

void VstParam::SetName(const std::string& name)
{
    BaseParameter::SetName(name.empty() ? std::string("Undefined") : name);
    // Both host texts take the name, so a separate title given to the constructor is replaced as
    // well.
    ToString128(mName, info.title);
    ToString128(mName, info.shortTitle);
}

Steinberg::Vst::ParamValue VstParam::toPlain(Steinberg::Vst::ParamValue normalized) const
{
    if (IsList())
    {
        const int n = static_cast<int>(GetItemCount());
        if (n <= 0)
            return 0.0;
        // The range is cut into n equal parts: with four items 0.5 gives 2, while 1.0 gives 4 and
        // is clamped to the last index, 3.
        return std::clamp(SafeTrunc(n * normalized), 0, n - 1);
    }
    return mMapping.ToPlain(static_cast<float>(normalized));
}

Steinberg::Vst::ParamValue VstParam::toNormalized(Steinberg::Vst::ParamValue plain) const
{
    if (IsList())
    {
        const int n = static_cast<int>(GetItemCount());
        // One item (or none) has nothing to step through.
        if (n <= 1)
            return 0.0;
        // Divides by n - 1 so that the last item lands on 1.0. Item 2 of four becomes 0.667, which
        // toPlain multiplies by 4 and truncates back to 2. The index is not limited here.
        return static_cast<double>(SafeTrunc(plain)) / (n - 1);
    }
    return mMapping.ToNormalized(static_cast<float>(plain));
}

void VstParam::toString(Steinberg::Vst::ParamValue normalized, Steinberg::Vst::String128 string) const
{
    if (string == nullptr)
        return;
    // The whole buffer is cleared, so no old characters are left behind a shorter text.
    std::fill_n(string, 128, TChar(0));
    const std::string unit = HostUnit(GetUnit());
    if (IsList())
    {
        const auto index = static_cast<std::size_t>(toPlain(normalized));
        const std::string& item = GetItemList().GetItemText(index);
        ToString128(unit.empty() || item.empty() ? item : item + " " + unit, string);
        return;
    }
    // Step names take the place of the number and are shown without a unit.
    if (mValueNames != nullptr && mValueNames->GetItemCount() > 0)
    {
        ToString128(mValueNames->GetNearestItemText(static_cast<float>(normalized)), string);
        return;
    }
    ToString128(HostValueText(toPlain(normalized), unit, mMapping.GetPrecision()), string);
}

bool VstParam::fromString(const Steinberg::Vst::TChar* string, Steinberg::Vst::ParamValue& normalized) const
{
    if (string == nullptr)
        return false;
    std::string text;
    if (!ToUtf8(string, text))
        return false;

    if (!IsList())
    {
        // At least two names are needed, since the position is divided by their count less one:
        // the third of five names gives 0.5. A text that matches no name is tried as a number
        // below.
        if (mValueNames != nullptr && mValueNames->GetItemCount() > 1)
        {
            const std::vector<std::string>& names = mValueNames->GetItemTexts();
            const auto at = std::find(names.begin(), names.end(), text);
            if (at != names.end())
            {
                normalized = static_cast<double>(at - names.begin()) / static_cast<double>(names.size() - 1);
                return true;
            }
        }
        double number = 0.0;
        if (!HostValueFromText(text, HostUnit(GetUnit()), number))
            return false;
        normalized = toNormalized(number);
        return true;
    }

    // Refused before the search, so an empty text never selects an item whose own text is empty.
    if (text.empty())
        return false;
    const int32_t stepCount = info.stepCount;
    const ParamItemList& items = GetItemList();
    const std::string unit = HostUnit(GetUnit());
    for (int32_t i = 0; i <= stepCount && static_cast<std::size_t>(i) < items.GetItemCount(); ++i)
    {
        const std::string& item = items.GetItemText(static_cast<std::size_t>(i));
        // Accepts the text with or without the unit, since toString adds it. Texts come before
        // indices: in a list of "4", "8" and "16", typing "8" selects index 1.
        if (item == text || (!unit.empty() && item + " " + unit == text))
        {
            normalized = toNormalized(i);
            return true;
        }
    }
    // Not an item text: an item index. Anything that is not a number, or a number outside
    // 0..step count, is refused.
    long long index = 0;
    if (std::sscanf(text.c_str(), "%lld", &index) != 1 || index < 0 || index > stepCount)
        return false;
    // Index 2 of five items gives 0.5.
    normalized = toNormalized(static_cast<double>(index));
    return true;
}
}
