#pragma once

#include "vezivarozedora/src/widgets/ClockedMultiTimer.h"
#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// The floating bubble of plain tooltip texts ("text_tooltip"): shown next to a widget on the
// desktop, it fades out once its expiry time has passed; a click on it cancels a pending
// expiry. Its timer checks the expiry every 77 ms. Message thread only.
class Tooltip : public juce::BubbleComponent, public SliderTimer
{
public:
    static constexpr int kCheckIntervalMs = 77;
    static constexpr int kFadeOutMs = 150;
    static constexpr float kMaxTextWidth = 256.0f;

    Tooltip();
    ~Tooltip() override;

    void ShowAt(juce::Component* target, const juce::String& text);
    // What a caller does to hide the bubble: expire it after delayMs (now when below 1).
    void HideAfter(int delayMs);

    void SetExpiryTime(uint32_t ms) { mExpiryTime = ms; }
    uint32_t GetExpiryTime() const { return mExpiryTime; }
    const juce::TextLayout& GetLayout() const { return mLayout; }
    // Timers and the millisecond counter for tests; none gives JUCE's.
    void SetClock(SliderClock* clock, MillisecondSource now);
    uint32_t Now() const { return MillisecondsNow(mNow); }

    void getContentSize(int& width, int& height) override;
    void paintContent(juce::Graphics& g, int width, int height) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void timerCallback() override;

private:
    juce::TextLayout mLayout;
    uint32_t mExpiryTime = 0;
    MillisecondSource mNow;
};
}
