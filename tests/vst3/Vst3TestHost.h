/*
 * Renders a VST 3 component without an audio device and measures what comes out. The constructor
 * sets up and starts the processor; a test then checks Ready(), queues notes and parameter points
 * with offsets inside the coming block, and calls Block(), which processes them and appends the
 * output. Captured samples are therefore indexed from the first block on, not per block. The free
 * functions take such a capture, or a channel read from a WAV file, and give its pitch or peak
 * level.
 */
#pragma once

#include "platform/vst3/EventList.h"
#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/ParameterChanges.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <cmath>
#include <vector>

namespace SolvaneTest
{
// Drives a component block by block through our host-side classes and keeps the left and right
// output of every block.
class Vst3TestHost
{
public:
    static constexpr int kMaxBlock = 1024;

    Vst3TestHost(Steinberg::Vst::IComponent& component, Steinberg::Vst::IAudioProcessor& processor, double rate,
                 int maxBlock = kMaxBlock)
        : mComponent(component), mProcessor(processor), mChanges(8, 8), mEvents(64)
    {
        // The order follows the VST 3 workflow: setupProcessing has to come while the component is
        // inactive, and setProcessing after setActive. The destructor undoes the last two in
        // reverse, so the component and processor must outlive this object.
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, maxBlock, rate};
        mSetupResult = mProcessor.setupProcessing(setup);
        mPrepared = mData.prepare(mComponent, maxBlock, Steinberg::Vst::kSample32);
        mContext.sampleRate = rate;
        mData.processContext = &mContext;
        mData.inputParameterChanges = &mChanges;
        mData.inputEvents = &mEvents;
        mComponent.setActive(true);
        mProcessor.setProcessing(true);
    }

    ~Vst3TestHost()
    {
        mProcessor.setProcessing(false);
        mComponent.setActive(false);
    }

    // Block() reads two channels of outputs[0] directly, so this has to hold before the first
    // block.
    bool Ready() const { return mSetupResult == Steinberg::kResultOk && mPrepared && mData.numOutputs == 1; }

    void NoteOn(int key, int offset, float velocity = 1.0f)
    {
        Steinberg::Vst::Event e{};
        e.type = Steinberg::Vst::Event::kNoteOnEvent;
        e.sampleOffset = offset;
        e.noteOn.pitch = static_cast<Steinberg::int16>(key);
        e.noteOn.velocity = velocity;
        // -1 means the note has no id, so a receiver pairs its note-off by pitch.
        e.noteOn.noteId = -1;
        mEvents.addEvent(e);
    }

    void NoteOff(int key, int offset)
    {
        Steinberg::Vst::Event e{};
        e.type = Steinberg::Vst::Event::kNoteOffEvent;
        e.sampleOffset = offset;
        e.noteOff.pitch = static_cast<Steinberg::int16>(key);
        e.noteOff.noteId = -1;
        mEvents.addEvent(e);
    }

    void Set(Steinberg::Vst::ParamID id, double value, int offset)
    {
        Steinberg::int32 index = 0;
        if (Steinberg::Vst::IParamValueQueue* q = mChanges.addParameterData(id, index))
            q->addPoint(offset, value, index);
    }

    // One block of `frames`; what was queued applies to it, then the queues are emptied.
    Steinberg::tresult Block(int frames)
    {
        // At most the maxBlock given to the constructor, since the buffers are prepared for that
        // size.
        mData.numSamples = frames;
        mData.clearOwnedOutputs();
        const Steinberg::tresult result = mProcessor.process(mData);
        mChanges.clearQueue();
        mEvents.clear();
        for (int i = 0; i < frames; ++i)
        {
            mLeft.push_back(mData.outputs[0].channelBuffers32[0][i]);
            mRight.push_back(mData.outputs[0].channelBuffers32[1][i]);
        }
        return result;
    }

    Steinberg::Vst::HostProcessData& Data() { return mData; }
    const std::vector<float>& Left() const { return mLeft; }
    const std::vector<float>& Right() const { return mRight; }

private:
    Steinberg::Vst::IComponent& mComponent;
    Steinberg::Vst::IAudioProcessor& mProcessor;
    Steinberg::Vst::HostProcessData mData;
    Steinberg::Vst::ProcessContext mContext{};
    Steinberg::Vst::ParameterChanges mChanges;
    Steinberg::Vst::EventList mEvents;
    std::vector<float> mLeft;
    std::vector<float> mRight;
    Steinberg::tresult mSetupResult = Steinberg::kResultFalse;
    bool mPrepared = false;
};

// Frequency from the rising zero crossings of [begin, end), interpolated between samples.
inline double MeasureFrequency(const std::vector<float>& s, size_t begin, size_t end, double rate)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (size_t i = begin + 1; i < end && i < s.size(); ++i)
    {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f)
        {
            // Linear interpolation: with -0.25 at i - 1 and 0.75 at i, the crossing lies at i - 1
            // + 0.25. The condition above keeps the divisor from being zero.
            const double at = static_cast<double>(i - 1) + s[i - 1] / static_cast<double>(s[i - 1] - s[i]);
            if (first < 0.0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    // The first crossing only starts the count, so ten further ones over 1000 samples at 44100 Hz
    // give 441 Hz; fewer than two crossings give 0.
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

inline float Peak(const std::vector<float>& s, size_t begin, size_t end)
{
    float peak = 0.0f;
    for (size_t i = begin; i < end && i < s.size(); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}
}
