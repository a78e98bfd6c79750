#include "AudioThreadPlayer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

Clock::duration Seconds(double seconds)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}


// How late blocks started against the wall clock: a block that starts more than a block's length
// after its time is one a sound card would have played as a gap.
struct Lateness
{
    long long mBlocks = 0;
    long long mMissed = 0;
    double mWorstMs = 0.0;
    // The play times (s) of the first late blocks; room made before playing.
    std::vector<double> mLateAt;
};

// Processes every block, sleeping until the wall clock reaches each block's end, and tells how far
// it got. Everything it needs is made before it starts: the loop itself allocates nothing.
void PlayBlocks(juce::AudioProcessor& p, const AudioThreadPlayer::Layout& l, const std::vector<const TimedEvent*>& midiEvents,
                Clock::time_point started, std::vector<float>& interleaved, std::atomic<long long>& rendered,
                Lateness& lateness)
{
    const double blockMs = 1000.0 * static_cast<double>(l.mBlock) / l.mRate;
    juce::AudioBuffer<float> buffer(l.mChannels, l.mBlock);
    juce::MidiBuffer midi;
    midi.ensureSize(midiEvents.size() * 16 + 64);
    size_t nextEvent = 0;
    for (long long frame = 0; frame < l.mFrames;)
    {
        const long long end = std::min(l.mFrames, frame + l.mBlock);
        const int frames = static_cast<int>(end - frame);
        while (l.mHoldAt != nullptr && end > AudioThreadPlayer::HoldFrame(l.mHoldAt->load(std::memory_order_acquire), l.mRate))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const double lateMs =
            std::chrono::duration<double, std::milli>(Clock::now() - (started + Seconds(static_cast<double>(frame) / l.mRate)))
                .count();
        ++lateness.mBlocks;
        if (lateMs > blockMs)
        {
            ++lateness.mMissed;
            if (lateness.mLateAt.size() < lateness.mLateAt.capacity())
                lateness.mLateAt.push_back(static_cast<double>(frame) / l.mRate);
        }
        lateness.mWorstMs = std::max(lateness.mWorstMs, lateMs);
        midi.clear();
        AudioThreadPlayer::AddBlockMidi(midi, midiEvents, nextEvent, frame, end, l.mRate);
        buffer.setSize(l.mChannels, frames, false, false, true);
        buffer.clear();
        p.processBlock(buffer, midi);
        const float* left = buffer.getReadPointer(0);
        const float* right = buffer.getReadPointer(l.mOutputs > 1 ? 1 : 0);
        float* out = interleaved.data() + 2 * frame;
        for (int i = 0; i < frames; ++i)
        {
            out[2 * i] = left[i];
            out[2 * i + 1] = right[i];
        }
        frame = end;
        rendered.store(frame, std::memory_order_release);
        std::this_thread::sleep_until(started + Seconds(static_cast<double>(frame) / l.mRate));
    }
}
}

std::vector<float> AudioThreadPlayer::Play(juce::AudioProcessor& p, const Layout& layout,
                                           const std::vector<const TimedEvent*>& midi,
                                           const std::vector<const TimedEvent*>& settings, const Apply& apply,
                                           const std::function<void(double)>& onMessageThread)
{
    std::vector<float> interleaved(static_cast<size_t>(layout.mFrames) * 2, 0.0f);
    size_t next = 0;
    // A host sets up what the project starts with before its transport runs.
    for (; next < settings.size() && settings[next]->mTime <= 0.0; ++next)
        apply(*settings[next]);

    std::atomic<long long> rendered{0};
    Lateness lateness;
    lateness.mLateAt.reserve(1000);
    const Clock::time_point started = Clock::now();
    // Lines the play up with what other programs did meanwhile.
    const double startedWall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::thread audio([&] { PlayBlocks(p, layout, midi, started, interleaved, rendered, lateness); });
    // A setting is due once the wall clock has reached its time and the audio thread has played
    // everything before it: an audio thread that falls behind (a loaded machine) never hears a
    // setting early.
    const auto due = [&](const TimedEvent& e) {
        return started + Seconds(e.mTime) <= Clock::now() &&
               AudioThreadPlayer::ToFrame(e.mTime, layout.mRate) <= rendered.load(std::memory_order_acquire);
    };
    // The message loop runs in small steps so that each setting is made close to its time; a
    // plug-in holding this thread only delays the settings, never the audio.
    juce::MessageManager& messages = *juce::MessageManager::getInstance();
    while (next < settings.size() || rendered.load(std::memory_order_acquire) < layout.mFrames)
    {
        for (; next < settings.size() && due(*settings[next]); ++next)
            apply(*settings[next]);
        int step = 2;
        if (next < settings.size())
        {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                started + Seconds(settings[next]->mTime) - Clock::now());
            step = static_cast<int>(std::clamp<long long>(wait.count(), 1, 2));
        }
        messages.runDispatchLoopUntil(step);
        if (onMessageThread)
            onMessageThread(std::chrono::duration<double>(Clock::now() - started).count());
    }
    audio.join();
    std::printf("audio thread: %lld blocks, %lld late by more than a block, worst %.1f ms late\n", lateness.mBlocks,
                lateness.mMissed, lateness.mWorstMs);
    std::printf("audio thread started at %.3f (seconds since 1970)\n", startedWall);
    for (const double at : lateness.mLateAt)
        std::printf("late block at %.3f s\n", at);
    std::fflush(stdout);
    // What the plug-in posted to the message thread in its last blocks is delivered while the
    // instance is still prepared.
    messages.runDispatchLoopUntil(20);
    return interleaved;
}

long long AudioThreadPlayer::ToFrame(double seconds, double rate)
{
    return static_cast<long long>(std::llround(seconds * rate));
}

long long AudioThreadPlayer::HoldFrame(double seconds, double rate)
{
    // Past a year of frames is past any play.
    return seconds * rate < 1e12 ? ToFrame(seconds, rate) : std::numeric_limits<long long>::max();
}

void AudioThreadPlayer::AddBlockMidi(juce::MidiBuffer& midi, const std::vector<const TimedEvent*>& events,
                                     size_t& next, long long frame, long long end, double rate)
{
    for (; next < events.size() && ToFrame(events[next]->mTime, rate) < end; ++next)
    {
        const TimedEvent& e = *events[next];
        midi.addEvent(juce::MidiMessage(e.mStatus, e.mData1, e.mData2),
                      static_cast<int>(std::max(0LL, ToFrame(e.mTime, rate) - frame)));
    }
}
