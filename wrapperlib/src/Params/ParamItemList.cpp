/*
 * Keeps texts and engine values in two parallel vectors, which AddItem and Append grow together so
 * that one position serves both. Text look-ups without a matching item return a shared empty
 * string.
 */
#include "wrapperlib/src/Params/ParamItemList.h"

#include "basictools/ThrowLogged.h"

#include <algorithm>
#include <cmath>

namespace Velmora::WrapperLib
{
const ParamItemList& ParamItemList::Empty()
{
    static const ParamItemList sEmpty;
    return sEmpty;
}

void ParamItemList::Reserve(std::size_t count)
{
    mItemTexts.reserve(count);
    mProcessorValues.reserve(count);
}

void ParamItemList::AddItem(std::string text, int32_t processorValue)
{
    mItemTexts.push_back(std::move(text));
    mProcessorValues.push_back(processorValue);
}

void ParamItemList::Append(const ParamItemList& other)
{
    if (!mAutomaticValues || !other.mAutomaticValues)
        VELMORA_THROW_LOGGED("description",
                             "Can't use item_list with processor_value attributes when it's not the only node.");

    // Through a copy: other may be this list.
    const std::vector<std::string> texts = other.mItemTexts;
    const std::vector<int32_t> values = other.mProcessorValues;
    // Counted before anything is added: appending values 0 and 1 to a list of three stores 3 and
    // 4, so numbering still follows position.
    const auto offset = static_cast<int32_t>(mProcessorValues.size());
    mItemTexts.insert(mItemTexts.end(), texts.begin(), texts.end());
    for (int32_t value : values)
        mProcessorValues.push_back(value + offset);
}

const std::string& ParamItemList::GetItemText(std::size_t i) const
{
    static const std::string sNone;
    return i < mItemTexts.size() ? mItemTexts[i] : sNone;
}

const std::string& ParamItemList::GetNearestItemText(float normalized) const
{
    if (mItemTexts.empty())
        return GetItemText(0);
    // NaN reads as 0, like the mapping's clamp.
    const float x = normalized > 0.0f ? std::min(normalized, 1.0f) : 0.0f;
    // The empty list has already returned, so size() - 1 cannot wrap. With five items, 0.6 * 4 =
    // 2.4 rounds to item 2; the clamp keeps the index within the list.
    const float steps = static_cast<float>(mItemTexts.size() - 1);
    return GetItemText(static_cast<std::size_t>(std::round(x * steps)));
}
}
