/*
 * Answers the interface's questions about a parameter from a Parameter record the caller owns, and
 * writes edits straight back into it. FillFromDescription prepares that record before a controller
 * is built on it. Controllers hold only a reference, so the record must outlive them, and two
 * controllers on the same record see each other's writes.
 */
#include "ToolParameterController.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <algorithm>
#include <cstdio>

int ToolParameterController::GetDiscreteIndex() const
{
    if (mParameter.mItems <= 0)
        return 0;
    // The range 0..1 is cut into mItems equal steps: with 4 items, 0.5 gives index 2, while 1.0
    // gives 4 and is clamped to the last index, 3.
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
    // A null block is refused even at size 0, and a parameter without data is left untouched.
    if (!mParameter.mHasData || value.mData == nullptr)
        return false;
    mParameter.mData.assign(value.mData, value.mData + value.mSize);
    return true;
}

bool ToolParameterController::FillFromDescription(Parameter& parameter,
                                                  const Velmora::WrapperLib::InstrumentParamDesc* description,
                                                  int32_t paramId)
{
    // Set before the lookup, so the id remains as the name when the lookup fails.
    parameter.mName = std::to_string(paramId);
    if (description == nullptr || paramId == -1)
        return false;
    try
    {
        const Velmora::WrapperLib::ParameterDescriptor& descriptor =
            description->GetDescriptor(static_cast<uint32_t>(paramId));
        parameter.mName = descriptor.mName;
        parameter.mItems = static_cast<int>(descriptor.GetItemCount());
        parameter.mValueNames = descriptor.GetItemList().GetItemTexts();
        if (descriptor.mDefaultValue.IsFloat())
            parameter.mValue = descriptor.mDefaultValue.GetFloat();
        else
        {
            // A data parameter holds its declared block; a stream's handle names no stream
            // here, as before the engine publishes one.
            const auto* bytes = static_cast<const uint8_t*>(descriptor.mDefaultValue.GetData());
            parameter.mHasData = true;
            parameter.mData.assign(bytes, bytes + descriptor.mDefaultValue.GetSize());
        }
        parameter.mStream = descriptor.mHasStream;
        // Taken after the branch above; a data parameter keeps the number the record already held.
        parameter.mDefault = parameter.mValue;
        return true;
    }
    catch (const std::exception&)
    {
        // Not in the description: a plain parameter at 0.
        return false;
    }
}
