#pragma once

#include <atomic>

#include "EventList.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

// Plays a prepared instance as a live host does: blocks are processed on an audio thread of their
// own at the pace of the wall clock, while the calling thread (JUCE's message thread) runs the
// message loop and makes the host's settings at their times, as a host's user interface would.
// A plug-in that waits on its message thread for its audio thread sees that thread keep going.
class AudioThreadPlayer
{
public:
    struct Layout
    {
        double mRate = 48000.0;
        int mBlock = 512;
        int mChannels = 2; // the buffer handed to the plug-in
        int mOutputs = 2;  // of those, the plug-in's outputs
        long long mFrames = 0;
        // When given, no block that ends past this time (s) is played until it moves on (the
        // message thread moves it past each editor event it has run).
        const std::atomic<double>* mHoldAt = nullptr;
    };
    using Apply = std::function<void(const TimedEvent&)>;

    // MIDI events (sorted) reach the audio thread on their sample; settings (sorted, parameters and
    // programs) are made through apply on this thread: those at time 0 before playing starts, the
    // others once the wall clock reaches them. Returns the first two outputs, interleaved.
    // onMessageThread, when given, is called between turns of the message loop with the seconds
    // played so far.
    static std::vector<float> Play(juce::AudioProcessor& p, const Layout& layout,
                                   const std::vector<const TimedEvent*>& midi,
                                   const std::vector<const TimedEvent*>& settings, const Apply& apply,
                                   const std::function<void(double)>& onMessageThread = {});

    // The frame a time falls on.
    static long long ToFrame(double seconds, double rate);
    // The frame of a hold's time; an infinite time (nothing to wait for) is past every frame.
    static long long HoldFrame(double seconds, double rate);
    // Adds the MIDI events from next on that fall before end to a block starting at frame, each on
    // its own sample, and moves next past them. Both ways of playing fill their blocks with it.
    static void AddBlockMidi(juce::MidiBuffer& midi, const std::vector<const TimedEvent*>& events, size_t& next,
                             long long frame, long long end, double rate);
};
