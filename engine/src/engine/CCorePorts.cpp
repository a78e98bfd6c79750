#include "engine/src/engine/CCorePorts.h"

#include "engine/src/engine/CSynthCore.h"
#include "engine/src/routing/ModuleOutputOps.h"
#include "engine/src/routing/RoutingIds.h"

namespace Velmora::Processor
{
void CCorePorts::Bind(CSynthCore& core, CLfo (&lfos)[kLfos], CNoise& noise) noexcept
{
    for (int k = 0; k < kLfos; ++k)
    {
        mLfoOutputs[k].Bind(lfos[k], 0, OutputOpsFor::kWithPool<CLfo>);
        core.BindGlobalOutput(OutputId::kLfo0 + k, &mLfoOutputs[k]);
    }
    mNoiseOutputs[0].Bind(noise, CNoise::kWhiteOutput, OutputOpsFor::kNumbered<CNoise>);
    mNoiseOutputs[1].Bind(noise, CNoise::kPinkOutput, OutputOpsFor::kNumbered<CNoise>);
    core.BindGlobalOutput(OutputId::kNoise, &mNoiseOutputs[0]);
    core.BindGlobalOutput(OutputId::kNoiseSecond, &mNoiseOutputs[1]);

    // Voice -1 reaches the shared list, voices 0-31 their own.
    static_assert(CLfo::kVoices == kVoiceCount && CNoise::kGroupCount == kVoiceCount);
    const auto bindLfo = [&](int port, CLfo& lfo, CLfo::List list) noexcept
    { mLfoInputs[port].Bind(lfo.SharedList(list), lfo.VoiceLists(list)); };
    bindLfo(0, lfos[1], CLfo::kAmplitudeList);
    bindLfo(1, lfos[1], CLfo::kRateList);
    bindLfo(2, lfos[2], CLfo::kAmplitudeList);
    bindLfo(3, lfos[2], CLfo::kRateList);
    core.BindGlobalInput(InputId::kLfo1Amplitude, &mLfoInputs[0]);
    core.BindGlobalInput(InputId::kLfo1Rate, &mLfoInputs[1]);
    core.BindGlobalInput(InputId::kLfo2Amplitude, &mLfoInputs[2]);
    core.BindGlobalInput(InputId::kLfo2Rate, &mLfoInputs[3]);
    mNoiseLevels.Bind(noise.MainLevels(), noise.GroupLevels());
    core.BindGlobalInput(InputId::kNoiseLevel, &mNoiseLevels);
}
}
