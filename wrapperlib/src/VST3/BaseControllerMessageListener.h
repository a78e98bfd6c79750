#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

namespace Velmora::WrapperLib
{
class BaseController;

// The controller's hand on the message thread: messages posted from other threads arrive here,
// and its timers run here. Destroying it stops its timers and detaches it from JUCE's dispatch,
// so messages still queued for it are dropped.
class BaseControllerMessageListener : public juce::MessageListener, public juce::MultiTimer
{
public:
    static constexpr int kUnloadSlotsTimer = 0;
    static constexpr int kBuildGuiTimer = 1;

    explicit BaseControllerMessageListener(BaseController* owner) : mOwner(owner) {}
    ~BaseControllerMessageListener() override;

    void handleMessage(const juce::Message& message) override;
    void timerCallback(int timerId) override;

    // Messages and ticks do nothing once the owner is gone.
    void Detach() { mOwner.store(nullptr); }

    // The pending editor build, ms from now and no sooner: JUCE's timers may fire early.
    void StartBuildGuiTimer(int ms);

private:
    std::atomic<BaseController*> mOwner;
    double mBuildGuiDueMs = 0.0;
};
}
