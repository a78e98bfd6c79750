#pragma once

#include <memory>
#include <string>

// Writes a parameter's real value as the text the host shows.
template <typename T>
class AAX_IDisplayDelegate
{
public:
    virtual ~AAX_IDisplayDelegate() = default;
    virtual std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const = 0;
    virtual bool ValueToString(T value, std::string* text) const = 0;
};
