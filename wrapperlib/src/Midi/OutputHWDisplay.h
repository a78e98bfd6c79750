#pragma once

#include "wrapperlib/src/Controller/IPeriodicTimer.h"
#include "wrapperlib/src/Midi/IHardwareDisplayController.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Velmora::WrapperLib
{
// The texts that describe a parameter change: for the hardware controller's two-line display
// (through the "Hardware Display" parameter, which the current controller definition mirrors),
// for the editor's message area and for spoken feedback. When the engine writes a parameter's
// value text itself, the texts are completed by timers a little later. Message thread only.
class OutputHWDisplay
{
public:
    // Steady-clock nanoseconds.
    using Clock = std::function<int64_t()>;
    // Message-thread timers by default; tests drive their own.
    using TimerFactory = std::function<std::unique_ptr<IPeriodicTimer>()>;

    static constexpr int kFirstTimer = 1;   // 100 ms, not restarted while it runs
    static constexpr int kSecondTimer = 2;  // 500 ms, restarted by every change
    static constexpr std::size_t kLineWidth = 16;
    static constexpr int64_t kSpeakNameAgainNs = 2'000'000'000;
    static constexpr int kSpeakValueDelayMs = 300;

    explicit OutputHWDisplay(IHardwareDisplayController& controller, Clock clock = {}, TimerFactory timers = {});
    ~OutputHWDisplay();
    OutputHWDisplay(const OutputHWDisplay&) = delete;
    OutputHWDisplay& operator=(const OutputHWDisplay&) = delete;

    // The text into "Hardware Display", cut to the parameter's size.
    void SetDisplayText(const std::string& text);
    // A hardware control moved the parameter to value.
    void ShowParameterValue(int32_t paramId, float value);
    // Timer 1 (100 ms) when it is not running, and timer 2 (500 ms) again; both fire once.
    void StartDisplayTimers();
    void timerCallback(int timerId);
    bool IsTimerRunning(int timerId) const;

    const std::string& GetDisplayText() const { return mDisplayText; }
    const std::string& GetTooltipText() const { return mTooltipText; }
    const std::string& GetValueText() const { return mValueText; }
    int32_t GetEngineTextParamId() const { return mEngineTextParamId; }

private:
    int64_t Now() const;
    void CompleteAndSend();
    void StartTimer(int timerId, int periodMs);
    void StopTimer(int timerId);

    IHardwareDisplayController& mController;
    std::string mDisplayText;
    std::string mTooltipText;
    bool mNameChanged = true;
    std::string mShownName;
    std::string mValueText;
    int64_t mLastSpeechTime = 0;
    int32_t mEngineTextParamId = -1;
    // The engine's text is added once per change, by whichever timer fires first.
    bool mEngineTextAdded = false;
    Clock mClock;
    std::array<std::unique_ptr<IPeriodicTimer>, 2> mTimers;
    std::array<bool, 2> mTimerRunning{};
};
}
