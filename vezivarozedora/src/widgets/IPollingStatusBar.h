#pragma once

#include "vezivarozedora/src/widgets/IStatusBar.h"

namespace Velmora::VeziVarozedOra
{
// A status bar that paints itself and polls the value it shows every 100 ms (timer 1), with
// the value as a rounded percentage or a status text in its drawable text. Message thread only.
class IPollingStatusBar : public IStatusBar
{
public:
    static constexpr int kPollIntervalMs = 100;

    explicit IPollingStatusBar(const std::string& name) : IStatusBar(name) {}

    void HideStatus() override;
    bool IsStatusShown() const override { return mShown; }
    void ShowStatus(double* value, bool showPercent, const std::string& text) override;
    void timerCallback(int timerId) override;
    void visibilityChanged() override;

    void SetConcatenate(bool on) { mConcatenate = on; }
    bool GetConcatenate() const { return mConcatenate; }
    const double* GetWatchedValue() const { return mWatched; }
    // "34%", or with the concatenate flag "text: 34%"; the prefix alone for an unknown value.
    std::string PercentText(double value, const std::string& text) const;
    // A time source for the unknown-progress animation (tests); none gives JUCE's counter.
    void SetMilliseconds(MillisecondSource now) { mNow = std::move(now); }

protected:
    uint32_t Now() const { return MillisecondsNow(mNow); }

    double* mWatched = nullptr; // the caller's
    double mLastPolled = 0.0;
    bool mShown = false;
    bool mShowPercent = false;
    bool mConcatenate = false;
    int mPollInterval = kPollIntervalMs;

private:
    MillisecondSource mNow;
};
}
