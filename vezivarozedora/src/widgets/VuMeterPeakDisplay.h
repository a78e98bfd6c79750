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
// "vumeterpeak": the level of a group of meter parameters as text in dB, "-inf" for silence and
// "CLIP" at full scale. With a hold time (hold modes 1.5 s and 3 s) the text is read again from
// the loudest meter once per hold time and stays that long, so it can be read; a level of 0.999
// or more shows at once. Off, Manual and no hold-mode parameter change the text only at such
// levels and on a double click, which shows the loudest meter now. With "hold-highest" a hold
// shows the loudest level since the last reading, and a sound ends an "-inf" at once, so a
// short gap in the levels (the host pausing while the editor is laid out anew) never holds
// "-inf" over a sounding meter. Message thread only.
class VuMeterPeakDisplay : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlled,
                           public SliderTimer
{
public:
    static constexpr float kClipValue = 0.999f;
    // The hold mode parameter's items.
    enum HoldMode : int
    {
        kHoldOff = 0,
        kHoldManual = 1,
        kHoldShort = 2,
        kHoldLong = 3,
    };
    static constexpr int kShortHoldMs = 1500;
    static constexpr int kLongHoldMs = 3000;
    static constexpr const char* kHoldHighestAttribute = "hold-highest";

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
    void SetHoldHighest(bool on) { mHoldHighest = on; }
    bool GetHoldHighest() const { return mHoldHighest; }
    int GetHoldTime() const { return mHoldTime; }
    bool IsHoldOn() const { return mHoldOn; }
    bool GetDisplayDb() const { return mDisplayDb; }
    float GetPeak() const { return mPeak; }
    int32_t GetHoldModeParam() const { return mHoldModeParam; }
    const std::vector<int32_t>& GetMeterParams() const { return mMeterParams; }
    const std::string& GetShownText() const { return mShownText; }

private:
    float LoudestMeter();
    void ShowPeak(float peak);

    int32_t mHoldModeParam;
    bool mHoldOn = false;
    bool mHoldModeRead = false;
    int mHoldTime = 1500;
    float mPeak = 0.0f;
    bool mDisplayDb = true;
    bool mHoldHighest = false;
    // With mHoldHighest: the loudest meter level since the text last changed.
    float mHighest = 0.0f;
    std::vector<int32_t> mMeterParams;
    std::string mShownText;
};
}
