#pragma once

// Laws with typical parameters, shared by the mapping tests.

#include "basictools/math/mapping/PotardMappingVariant.h"

#include <cmath>

namespace SolvaneTest::SampleLaws
{
using namespace Velmora::MappingTools;

// b of the exponential laws, so that they end at 1.
inline float EndAtOne(float a)
{
    return 1.0f / (std::exp(a) - 1.0f);
}

inline const LinearPotardMapping kLinear;
inline const ReversePotardMapping kReverse;
inline const ExponentialPotardMapping kExp3(3.0f, EndAtOne(3.0f));
inline const BipolarExpPotardMapping kBipolarExp3(3.0f, EndAtOne(3.0f));
inline const PolynomialPotardMapping kSquare(2.0f);
inline const BipolarPolynomialPotardMapping kBipolarSquare(2.0f);
inline const BipolarVariableCenterInvPowPotardMapping kCentre03(2.0f, 0.3f);
inline const EnveloppeTimeMapping kEnvelope;
inline const MixerTimeMapping kMixer;
inline const VuMeterMapping kMeter;
inline const HarmonicMapping kHarmonic8(8.0f);
inline const PiecewiseLinearPotardMapping kKnee02(0.2f);
inline const InversePotardMapping kReciprocal(20.0f, 20000.0f);
inline const SemiToneToFreqMapping kMidiNotes(8.1758f, 127.0f);
}
