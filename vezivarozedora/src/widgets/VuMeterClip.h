#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// "vumeterclip": a clip lamp. A toggle button that switches on when its "Peak" parameter
// reaches full scale, and off when clicked or, in an automatic reset mode (its "Reset Mode"
// parameter, or "reset-time"), that long after the peak fell back. Message thread only.
class VuMeterClip : public Button, public DeclarativeUI::IViewControlled, public SliderTimer
{
public:
    static constexpr float kClipValue = 0.999f;

    VuMeterClip(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<int32_t>& paramIds, int32_t peakParam, int32_t resetModeParam);
    ~VuMeterClip() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // The reset time of a reset-mode index; 0 for the hold modes.
    static int ResetTimeForMode(int index);

    void UpdateViewFromModel(int32_t paramId) override;
    void timerCallback() override;
    void mouseDown(const juce::MouseEvent& e) override;
    // A release does not toggle the lamp back on, as a toggle button's release would.
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;

    void SetResetTime(int ms);
    void SetGlowMargins(float vertical, float horizontal);
    bool IsLit() const { return mLit; }
    bool IsAutoReset() const { return mAutoReset; }
    int GetResetTimeMs() const { return mResetTimeMs; }
    int GetResetMode() const { return mResetMode; }
    int32_t GetPeakParam() const { return mPeakParam; }
    int32_t GetResetModeParam() const { return mResetModeParam; }

private:
    void SwitchOff();

    int32_t mPeakParam;
    int32_t mResetModeParam;
    int mResetMode = 0;
    int mResetTimeMs = 0;
    bool mLit = false;
    bool mAutoReset = false;
    float mGlowMarginVertical = 0.0f;
    float mGlowMarginHorizontal = 0.0f;
};
}
