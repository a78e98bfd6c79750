#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// "vumeterpeak": the highest level of a group of meter parameters as text in dB, "-inf" for
// silence and "CLIP" at full scale. A new highest peak shows at once. The hold-mode parameter
// says how long it stays: Off follows the level, Manual (and no hold-mode parameter) keeps it
// until a double click, 1.5 s and 3 s let it fall to the level that long after the last new
// peak. A double click shows the level now. Message thread only.
class VuMeterPeakDisplay : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlled,
                           public SliderTimer
{
public:
    static constexpr float kClipValue = 0.999f;

    // Binds every id of the list; the hold-mode id (-1: none) is the list's last.
    VuMeterPeakDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& paramIds, int32_t holdModeParam);
    ~VuMeterPeakDisplay() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // The text of a level: "-inf", "CLIP", else its dB with one decimal and a line feed.
    static std::string FormatPeak(float peak, bool displayDb);

    void UpdateViewFromModel(int32_t paramId) override;
    void timerCallback() override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    void RecomputePeak();
    void UpdateText();

    void SetHoldTime(int ms) { mHoldTime = ms; }
    void SetDisplayDb(bool on) { mDisplayDb = on; }
    int GetHoldTime() const { return mHoldTime; }
    bool IsHoldOn() const { return mHoldOn; }
    bool GetDisplayDb() const { return mDisplayDb; }
    float GetPeak() const { return mPeak; }
    int32_t GetHoldModeParam() const { return mHoldModeParam; }
    const std::vector<int32_t>& GetMeterParams() const { return mMeterParams; }
    const std::string& GetShownText() const { return mShownText; }

private:
    int32_t mHoldModeParam;
    bool mHoldOn = false;
    // Off: the text is the current level.
    bool mFollow = false;
    bool mHoldModeRead = false;
    int mHoldTime = 1500;
    float mPeak = 0.0f;
    bool mDisplayDb = true;
    std::vector<int32_t> mMeterParams;
    std::string mShownText;
};
}
