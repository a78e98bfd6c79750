#pragma once

#include "EventList.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Plays timed events through an engine handler the way a plug-in host does: the stream is cut
// into host blocks of one size, each block's MIDI carries its frame offsets, and a parameter set
// at frame F is a step of the host's automation, described by the points (F - 1, old value) and
// (F, new value) when F is not the block's first frame. The handler's re-blocker turns that into
// engine blocks.
class HostBlockPlayer
{
public:
    struct Result
    {
        bool mOk = false;
        std::string mError;
        std::vector<float> mLeft;
        std::vector<float> mRight;
        std::int64_t mRefusedBlocks = 0;
    };

    // The handler must be initialised and set up; parameter names must be the engine's.
    HostBlockPlayer(Velmora::WrapperLib::PlugInHandler& handler, float sampleRate, float tempo);

    // Renders frames frames in whole host blocks of blockFrames, dropping the first skip frames of
    // output (the latency) and whatever the last block renders past the end.
    Result Render(const std::vector<TimedEvent>& events, std::int64_t frames, std::int32_t blockFrames,
                  std::int64_t skip);

private:
    Velmora::WrapperLib::PlugInHandler& mHandler;
    float mSampleRate;
    float mTempo;
};
