#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>

// What the host is told when the plug-in asks it to refresh its view of the instance: one line per
// call JUCE makes to its processor listeners (a VST 3 plug-in's restartComponent becomes one such
// call on the message thread). Lines go to stdout, flushed, so a test reading the tool's output
// sees them in order with the host's own lines.
class RestartWatcher : public juce::AudioProcessorListener
{
public:
    explicit RestartWatcher(juce::AudioProcessor& p);
    ~RestartWatcher() override;
    RestartWatcher(const RestartWatcher&) = delete;
    RestartWatcher& operator=(const RestartWatcher&) = delete;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override;

private:
    juce::AudioProcessor& mProcessor;
    std::mutex mMutex;
};
