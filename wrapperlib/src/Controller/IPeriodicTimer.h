#pragma once

#include <functional>

namespace Velmora::WrapperLib
{
// A timer that calls back on the message thread. The shell gives a JUCE-backed one; tests
// drive the callback themselves.
class IPeriodicTimer
{
public:
    virtual ~IPeriodicTimer() = default;
    virtual void Start(int periodMs, std::function<void()> tick) = 0;
    // After Stop returns no tick runs any more.
    virtual void Stop() = 0;
};
}
