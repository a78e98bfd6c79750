#pragma once

#include "engine/src/lfo/CLfo.h"
#include "engine/src/noise/CNoise.h"
#include "engine/src/routing/CBoundOutputPort.h"
#include "engine/src/routing/CGlobalListInputPort.h"

namespace Velmora::Processor
{
class CSynthCore;

// The ports of the engine's global modules: the three LFOs (outputs 95-97, amplitude and rate
// lists of LFOs 1 and 2 as inputs 119-122), the noise (outputs 98, 99, level lists as input 123)
// The performance state binds its own ports.
class CCorePorts
{
public:
    static constexpr int kLfos = 3;

    // Binds every port to the core's modules and into the core (and so into every voice).
    void Bind(CSynthCore& core, CLfo (&lfos)[kLfos], CNoise& noise) noexcept;

private:
    CBoundOutputPort<CLfo> mLfoOutputs[kLfos];
    CBoundOutputPort<CNoise> mNoiseOutputs[2];
    CGlobalListInputPort<CLfo::ModList> mLfoInputs[4];
    CGlobalListInputPort<CNoise::LevelList> mNoiseLevels;
};
}
