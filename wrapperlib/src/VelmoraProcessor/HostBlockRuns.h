#pragma once

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Velmora::WrapperLib
{
// Cuts a host block longer than the engine host takes into runs of at most kMaxRunFrames frames,
// each a ProcessData of its own over the host's buffers.
//
// A run sees the host's events whose sample offsets fall in it, and the parameter points that
// fall in it, all with offsets counted from the run's first frame; events before the block go to
// the first run and events after it to the last. A ramp between two points that lie in different
// runs is cut into pieces on the same line: the run where it starts gets a point at its last
// frame, each later run a point at its first frame, so the engine sees the ramp the host sent.
// Engine MIDI written to a run's output list reaches the host's list at the block's offset, and
// the transport of each run starts where the previous one ended.
//
// Made off the audio thread; MakeRun and the views it hands out neither allocate nor lock.
class HostBlockRuns
{
public:
    static constexpr int32_t kMaxRunFrames = 4096;
    static constexpr int32_t kMaxBuses = 8;
    static constexpr int32_t kMaxChannels = 8;
    static constexpr int32_t kMaxRunEvents = 4096;
    static constexpr int32_t kMaxQueueViews = 512;

    HostBlockRuns();
    HostBlockRuns(const HostBlockRuns&) = delete;
    HostBlockRuns& operator=(const HostBlockRuns&) = delete;

    static int32_t RunCount(int32_t frames) noexcept
    {
        return frames <= 0 ? 0 : (frames + kMaxRunFrames - 1) / kMaxRunFrames;
    }
    // Whether the block's buses fit the views (more buses or channels than they hold: the block
    // cannot be cut).
    static bool Fits(const Steinberg::Vst::ProcessData& host) noexcept;

    // Run `run` of the host block; valid until the next call. The sample rate advances a playing
    // transport when the host's context gives none.
    Steinberg::Vst::ProcessData& MakeRun(Steinberg::Vst::ProcessData& host, int32_t run, double sampleRate) noexcept;
    // After run `run` was rendered: a host channel is silent when it was silent in every run.
    void FoldSilenceFlags(Steinberg::Vst::ProcessData& host, int32_t run) const noexcept;

private:
    // The host's events of one run.
    class RunEvents final : public Steinberg::Vst::IEventList
    {
    public:
        void SetUp(Steinberg::Vst::IEventList* host, int32_t begin, int32_t end, bool first, bool last) noexcept;
        // An output list: what is added goes to the host's list, moved to the block's offsets.
        void SetUpOutput(Steinberg::Vst::IEventList* host, int32_t begin) noexcept;
        Steinberg::int32 PLUGIN_API getEventCount() override { return mCount; }
        Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
        Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        std::vector<int32_t> mIndexes; // host event indexes of the run, sized once
    private:
        Steinberg::Vst::IEventList* mHost = nullptr;
        int32_t mBegin = 0;
        int32_t mCount = 0;
    };

    // The points of one host parameter queue that a run sees.
    class RunQueue final : public Steinberg::Vst::IParamValueQueue
    {
    public:
        void SetUp(Steinberg::Vst::IParamValueQueue* host, int32_t begin, int32_t end, bool first, bool last) noexcept;
        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override;
        Steinberg::int32 PLUGIN_API getPointCount() override { return mCount; }
        Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                               Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue,
                                               Steinberg::int32&) override
        {
            return Steinberg::kResultFalse;
        }
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        struct Point
        {
            int32_t mOffset = 0;
            Steinberg::Vst::ParamValue mValue = 0.0;
        };
        Steinberg::Vst::IParamValueQueue* mHost = nullptr;
        int32_t mBegin = 0;
        int32_t mFirst = 0;   // the host's first point in the run
        int32_t mCount = 0;   // points the run sees, made-up ones included
        bool mLead = false;   // a made-up point at the run's first frame
        bool mTrail = false;  // a made-up point at the run's last frame
        Point mLeadPoint;
        Point mTrailPoint;
    };

    // The host's parameter changes of one run.
    class RunChanges final : public Steinberg::Vst::IParameterChanges
    {
    public:
        void SetUp(Steinberg::Vst::IParameterChanges* host, int32_t begin, int32_t end, bool first, bool last) noexcept;
        Steinberg::int32 PLUGIN_API getParameterCount() override;
        Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
        Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                      Steinberg::int32& index) override
        {
            index = -1;
            return nullptr;
        }
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        // One view per queue index; a consumer reading queues one after another never sees two
        // indexes share one.
        std::vector<RunQueue> mViews;

    private:
        Steinberg::Vst::IParameterChanges* mHost = nullptr;
        int32_t mBegin = 0;
        int32_t mEnd = 0;
        bool mFirst = true;
        bool mLast = true;
    };

    Steinberg::Vst::ProcessData mRun{};
    Steinberg::Vst::ProcessContext mContext{};
    std::array<Steinberg::Vst::AudioBusBuffers, kMaxBuses> mInputs{};
    std::array<Steinberg::Vst::AudioBusBuffers, kMaxBuses> mOutputs{};
    std::array<std::array<Steinberg::Vst::Sample32*, kMaxChannels>, kMaxBuses> mInputChannels{};
    std::array<std::array<Steinberg::Vst::Sample32*, kMaxChannels>, kMaxBuses> mOutputChannels{};
    RunEvents mInputEvents;
    RunEvents mOutputEvents;
    RunChanges mChanges;
};
}
