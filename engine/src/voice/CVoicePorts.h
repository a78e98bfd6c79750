/*
 * Holds the objects that stand between a voice's modules and its routing, output ports first and
 * then input ports, stored by value. Bind ties them to one particular voice, so it has to run
 * before the routing can reach a module through them. Several modules have different numbers of
 * output and input ports, so an output index can't simply be reused as an input index.
 */
#pragma once

#include "engine/src/amp/CAmplifier.h"
#include "engine/src/amp/CPanoramic.h"
#include "engine/src/env/CEnvelopeADSR.h"
#include "engine/src/env/CEnvelopeLoop.h"
#include "engine/src/filter/CFilter.h"
#include "engine/src/mixer/CMixerVS.h"
#include "engine/src/noise/CNoise.h"
#include "engine/src/osc/COscAnalog.h"
#include "engine/src/routing/CAudioInputPort.h"
#include "engine/src/routing/CBoundInputPort.h"
#include "engine/src/routing/CBoundOutputPort.h"
#include "engine/src/routing/CListInputPort.h"
#include "engine/src/routing/CSingleInputPort.h"
#include "engine/src/wavetable/COscTable.h"

namespace Velmora::Processor
{
// Bind takes only a reference, so a declaration is enough here; the port members need the full
// module headers for their nested list types and constants.
class CVoice;

// The ports through which the routing reaches a voice's own modules, and their binding into the
// voice's routing table by output and input id. Built once with the voice; the ports hold only
// addresses, so binding allocates nothing.
class CVoicePorts
{
public:
    static constexpr int kAnalogOscillators = 9;

    // Binds every port to the voice's modules and into its routing table.
    void Bind(CVoice& voice) noexcept;

private:
    // Sizes the wavetable output, pitch and position arrays together, so indices 0 to 3 are valid
    // in all three.
    static constexpr int kWavetableOscillators = 4;

    CBoundOutputPort<COscAnalog> mAnalogOutputs[kAnalogOscillators][COscAnalog::kChannelCount];
    CBoundOutputPort<COscTable> mWavetableOutputs[kWavetableOscillators];
    CBoundOutputPort<CFilter> mFilterOutputs[2];
    CBoundOutputPort<CEnvelopeADSR> mAdsrOutputs[6];
    CBoundOutputPort<CEnvelopeLoop> mLoopOutputs[2];
    CBoundOutputPort<CAmplifier> mAmplifierOutputs[2];
    CBoundOutputPort<CPanoramic> mPannerOutputs[2];
    CBoundOutputPort<CNoise> mNoiseOutput;
    CBoundOutputPort<CMixerVS> mMixerOutput;

    // Three pitch ports, three width ports and two level ports face nine oscillators, so these
    // indices can't map one to one to oscillator numbers.
    CListInputPort<COscAnalog::PitchList> mOscPitch[3];
    CListInputPort<COscAnalog::WidthList> mOscWidth[3];
    CListInputPort<COscAnalog::LevelList> mOscLevel[2];
    CSingleInputPort mOscSync[2];
    CBoundInputPort<COscTable> mWavetablePitch[kWavetableOscillators];
    CBoundInputPort<COscTable> mWavetablePosition[kWavetableOscillators];
    CListInputPort<CFilter::InputList> mFilterInput[2];
    CListInputPort<CFilter::CutoffList> mFilterCutoff[2];
    CListInputPort<CFilter::ResonanceList> mFilterResonance[2];
    CSingleInputPort mAdsrGate[2];
    // Two rows face six ADSR outputs; the second index stays below the envelope's own
    // kModulationInputCount.
    CListInputPort<CEnvelopeADSR::ModulationInputList> mAdsrModulation[2][CEnvelopeADSR::kModulationInputCount];
    CBoundInputPort<CEnvelopeLoop> mLoopGate[2];
    CBoundInputPort<CEnvelopeLoop> mLoopModulation[2];
    CAudioInputPort mAmplifierInput[2];
    CListInputPort<CAmplifier::GainList> mAmplifierGain[2];
    CBoundInputPort<CPanoramic> mPannerInput;
    CListInputPort<CPanoramic::PanList> mPannerModulation;
    CBoundInputPort<CMixerVS> mMixerSources[CMixerVS::kSources];
    CBoundInputPort<CMixerVS> mMixerGate;
    CListInputPort<CMixerVS::PadList> mMixerDiagonal;
    CListInputPort<CMixerVS::PadList> mMixerCross;
};
}
