#pragma once

#include "vezivarozedora/src/Accessibility/ISpeechVoice.h"
#include "vezivarozedora/src/Accessibility/ITextToSpeechManager.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Velmora::VeziVarozedOra::Accessibility
{
// Speaks short texts (preset names, browsing steps, a controller's display lines) for players
// who cannot read the screen: drops quick repetitions, can put a prefix in front of the next
// text and can hold a second text back until the first has had time to be spoken. Without a
// voice it stays silent and only logs. Message thread only.
class TextToSpeechManager : public ITextToSpeechManager, public juce::Timer
{
public:
    // 100-nanosecond ticks of a monotonic clock.
    using Clock = std::function<int64_t()>;
    static constexpr int64_t kTicksPerMs = 10000;
    static constexpr int64_t kRepeatWindowTicks = 50000000;
    static constexpr int kDeferBaseMs = 300;
    static constexpr int kDeferMsPerByte = 85;

    // The system's voice (espeak-ng on the sound device); silent when it cannot start.
    TextToSpeechManager();
    explicit TextToSpeechManager(std::unique_ptr<ISpeechVoice> voice);
    ~TextToSpeechManager() override;

    void Speak(const std::string& text);
    virtual void SpeakImmediately(const std::string& text);
    void timerCallback() override;

    const std::string& GetLastText() const { return mLastText; }
    int64_t GetLastTime() const { return mLastTime; }
    bool HasVoice() const { return mVoice != nullptr; }
    void SetClock(Clock clock) { mClock = std::move(clock); }
    // The next text is spoken even when it repeats the last one.
    void ForgetLastText()
    {
        mLastText.clear();
        mLastTime = 0;
    }

    // Set by the owner directly.
    std::string mPrefix;
    bool mPrefixPending = false;
    // Spoken by the timer; once set it stays and is only replaced.
    std::optional<std::string> mDeferredText;
    bool mEnabled = false;

private:
    int64_t Now() const;

    std::string mLastText;
    int64_t mLastTime = 0;
    std::unique_ptr<ISpeechVoice> mVoice;
    Clock mClock;
};

// The name the preset browser and its callers know the manager by.
using WinTextToSpeechManager = TextToSpeechManager;
}
