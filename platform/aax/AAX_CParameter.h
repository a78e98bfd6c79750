/*
 * Holds one parameter's state as a normalized value in 0..1 and derives the real value and its
 * text from it on demand. The taper turns the stored position into a real value, and the display
 * delegate turns that into text.
 */
#pragma once

#include "platform/aax/AAX_IDisplayDelegate.h"
#include "platform/aax/AAX_IParameter.h"
#include "platform/aax/AAX_ITaperDelegate.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>

// A parameter whose real value has type T, mapped by its taper and written by its display
// delegate (both copied). A new parameter is continuous with 128 steps, or discrete with 2 for bool.
template <typename T>
class AAX_CParameter : public AAX_IParameter
{
public:
    // Cloning lets callers pass temporary delegates. A null identifier is stored as an empty
    // string.
    AAX_CParameter(AAX_CParamID identifier, const std::string& name, T defaultValue,
                   const AAX_ITaperDelegate<T>& taper, const AAX_IDisplayDelegate<T>& display, bool automatable)
        : mIdentifier(identifier ? identifier : ""), mName(name), mTaper(taper.Clone()), mDisplay(display.Clone()),
          mAutomatable(automatable)
    {
        // The default arrives as a real value and has to pass through the cloned taper, which the
        // initializer list has already created.
        mDefault = std::clamp(mTaper->RealToNormalized(defaultValue), 0.0, 1.0);
        mValue = mDefault;
        if constexpr (std::is_same_v<T, bool>)
        {
            mSteps = 2;
            mType = AAX_eParameterType_Discrete;
        }
    }

    // Points into this object's own string, so it is valid only while the parameter lives.
    AAX_CParamID Identifier() const override { return mIdentifier.c_str(); }
    const std::string& Name() const override { return mName; }
    double GetNormalizedValue() const override { return mValue; }
    double GetNormalizedDefaultValue() const override { return mDefault; }
    void UpdateNormalizedValue(double value) override
    {
        // Clamping would let NaN through, since its comparisons are all false; the old value is
        // kept instead. Out-of-range input is limited: 1.5 is stored as 1.0.
        if (!std::isnan(value))
            mValue = std::clamp(value, 0.0, 1.0);
    }
    // Does not snap the stored value to a step; the packet dispatcher applies the step count when
    // it posts.
    void SetNumberOfSteps(uint32_t steps) override { mSteps = steps; }
    uint32_t GetNumberOfSteps() const override { return mSteps; }
    void SetType(AAX_EParameterType type) override { mType = type; }
    AAX_EParameterType GetType() const override { return mType; }
    bool Automatable() const override { return mAutomatable; }
    bool GetValueString(std::string* text) const override
    {
        return mDisplay->ValueToString(mTaper->NormalizedToReal(mValue), text);
    }
    T GetValue() const { return mTaper->NormalizedToReal(mValue); }

private:
    std::string mIdentifier;
    std::string mName;
    std::unique_ptr<AAX_ITaperDelegate<T>> mTaper;
    std::unique_ptr<AAX_IDisplayDelegate<T>> mDisplay;
    bool mAutomatable;
    double mDefault = 0.0;
    double mValue = 0.0;
    uint32_t mSteps = 128;
    AAX_EParameterType mType = AAX_eParameterType_Continuous;
};
