#pragma once

#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The "function-generator" action: drives a parameter with a function of time on a timer (a
// square, a ramp, a sine or cosine, random values), from its creation to the editor's end. An
// optional second parameter sets the period. Message thread only.
class FunctionGenerator : public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Slots,
                          public juce::Timer
{
public:
    enum FunctionType : int
    {
        kSquare = 0,
        kLinear = 1,
        kExponential = 2,
        kSine = 3,
        kCosine = 4,
        kPureSine = 5,
        kPureCosine = 6,
        kRandom = 7,
    };

    struct Attributes
    {
        int mFunctionTime = 0;
        int mIncrementTime = 0;
        int mMaxTime = 10000;
        FunctionType mType = kLinear;
        bool mReverse = false;
        float mMin = 0.0f;
        float mMax = 1.0f;
    };

    FunctionGenerator(const std::string& title, const Attributes& attributes,
                      DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~FunctionGenerator() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);
    static Attributes GetFunctionGeneratorAttributes(const rapidxml::xml_node<char>* element);
    // Exact names; anything else throws.
    static FunctionType ParseFunctionType(const std::string& text);

    float GetValue() const { return mValue; }
    int GetStepsPerPeriod() const { return mStepsPerPeriod; }
    int GetFunctionTime() const { return mFunctionTime; }
    FunctionType GetActiveType() const { return mActiveType; }
    float ComputeValue(int k) const;

    void UpdateViewFromModel(int32_t) override {}
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void timerCallback() override;

private:
    void ApplySpeed(bool onTick);

    float mValue = 0.0f;
    int mStep = 0;
    int mIncrementTime;
    int mFunctionTime;
    int mMaxTime;
    bool mReverse;
    float mMin;
    float mMax;
    int mStepsPerPeriod = 0;
    FunctionType mActiveType;
    FunctionType mType;
    std::vector<int32_t> mParamIds;
};
}
