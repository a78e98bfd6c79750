/*
 * Shows a parameter value as one of two stored texts, chosen by its truth value.
 */
#pragma once

#include "platform/aax/AAX_IDisplayDelegate.h"

// One text for false and one for true.
template <typename T>
class AAX_CBinaryDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
    // Both texts are copied into strings, so neither pointer may be null.
    AAX_CBinaryDisplayDelegate(const char* falseText, const char* trueText) : mFalse(falseText), mTrue(trueText) {}

    std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const override
    {
        // The clone holds its own copies of the texts.
        return std::make_unique<AAX_CBinaryDisplayDelegate>(*this);
    }
    bool ValueToString(T value, std::string* text) const override
    {
        if (!text)
            return false;
        *text = value ? mTrue : mFalse;
        return true;
    }

private:
    std::string mFalse;
    std::string mTrue;
};
