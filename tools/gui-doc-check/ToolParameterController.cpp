/*
 * Answers widgets from a parameter held in memory, storing values as given, without clamping.
 */
#include "ToolParameterController.h"

#include <algorithm>
#include <cstdio>

int ToolParameterController::GetDiscreteIndex() const
{
    if (mParameter.mItems <= 0)
        return 0;
    // With 8 items, 0.714 gives 5.712 and so index 5; a value of 1 gives 8, clamped to 7.
    return std::clamp(static_cast<int>(static_cast<float>(mParameter.mItems) * mParameter.mValue), 0,
                      mParameter.mItems - 1);
}

void ToolParameterController::FormatValue(std::string& text) const
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.3f", static_cast<double>(mParameter.mValue));
    text = buffer;
}

bool ToolParameterController::SetNormalizedValue(float value, bool)
{
    mParameter.mValue = value;
    return true;
}

bool ToolParameterController::SetValueRecord(const DataBlock& value, bool)
{
    // A refused block leaves the stored bytes as they were.
    if (!mParameter.mHasData || value.mData == nullptr)
        return false;
    mParameter.mData.assign(value.mData, value.mData + value.mSize);
    return true;
}
