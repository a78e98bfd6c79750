#pragma once

#include "engine/src/core/EngineConstants.h"

namespace Velmora::Processor
{
// One spread value per voice index. Voice detune scales them into a per-voice pitch offset, and
// each oscillator's own detune picks another entry of the same table.
constexpr float kVoiceSpread[kVoiceCount] = {
    -0.6813f, -0.3795f, 0.8318f,  -0.1934f, 0.7095f,  -0.4289f, -0.3046f, 0.1897f,
    0.1934f,  -0.6822f, -0.3028f, 0.5417f,  -0.1509f, 0.3412f,  0.6979f,  -0.3784f,
    0.86f,    0.8537f,  0.5936f,  0.4966f,  0.8998f,  0.8216f,  0.6449f,  -0.818f,
    -0.6602f, -0.342f,  0.5028f,  0.2897f,  0.3412f,  -0.5341f, 0.7271f,  -0.3093f,
};
}
