#pragma once

namespace Velmora::Processor
{
// Frames per engine block. Pools, smoothing steps, ramps and tests derive from this one value.
constexpr int kBlockFrames = 32;

// Signal blocks per engine.
constexpr int kBlockPoolSize = 2048;

// Voices per engine.
constexpr int kVoiceCount = 32;

// Words a voice sends to its modules: it starts playing, it stops.
constexpr int kVoicePlaying = 16;
constexpr int kVoiceIdle = 18;

static_assert(kBlockFrames % 4 == 0, "block loops run four lanes at a time");
}
