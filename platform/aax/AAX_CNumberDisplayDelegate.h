#pragma once

#include "platform/aax/AAX_IDisplayDelegate.h"

#include <cstdio>

// A number with a fixed count of decimals, and a space before a unit when asked.
template <typename T, int32_t Precision = 2, int32_t SpaceAfter = 0>
class AAX_CNumberDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
    std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const override
    {
        return std::make_unique<AAX_CNumberDisplayDelegate>(*this);
    }
    bool ValueToString(T value, std::string* text) const override
    {
        if (!text)
            return false;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f%s", static_cast<int>(Precision), static_cast<double>(value),
                      SpaceAfter ? " " : "");
        *text = buffer;
        return true;
    }
};
