#include "RestartWatcher.h"

#include <cstdio>

RestartWatcher::RestartWatcher(juce::AudioProcessor& p) : mProcessor(p)
{
    mProcessor.addListener(this);
}

RestartWatcher::~RestartWatcher()
{
    mProcessor.removeListener(this);
}

void RestartWatcher::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details)
{
    // JUCE may call from whichever thread changed the instance (a latency set while processing).
    std::lock_guard<std::mutex> lock(mMutex);
    std::printf("host display changed: program=%d parameter-info=%d non-parameter-state=%d latency=%d\n",
                details.programChanged ? 1 : 0, details.parameterInfoChanged ? 1 : 0,
                details.nonParameterStateChanged ? 1 : 0, details.latencyChanged ? 1 : 0);
    std::fflush(stdout);
}
