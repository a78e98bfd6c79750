#pragma once

#include "basictools/math/mapping/BipolarExpPotardMapping.h"
#include "basictools/math/mapping/BipolarPolynomialPotardMapping.h"
#include "basictools/math/mapping/BipolarVariableCenterInvPowPotardMapping.h"
#include "basictools/math/mapping/EnveloppeTimeMapping.h"
#include "basictools/math/mapping/ExponentialPotardMapping.h"
#include "basictools/math/mapping/HarmonicMapping.h"
#include "basictools/math/mapping/IPotardMappingCustom.h"
#include "basictools/math/mapping/InvPolynomialPotardMapping.h"
#include "basictools/math/mapping/InversePotardMapping.h"
#include "basictools/math/mapping/LinearPotardMapping.h"
#include "basictools/math/mapping/MixerTimeMapping.h"
#include "basictools/math/mapping/PiecewiseLinearPotardMapping.h"
#include "basictools/math/mapping/PolynomialPotardMapping.h"
#include "basictools/math/mapping/ReversePotardMapping.h"
#include "basictools/math/mapping/SemiToneToFreqMapping.h"
#include "basictools/math/mapping/VuMeterMapping.h"

#include <cstdint>
#include <type_traits>
#include <variant>

namespace Velmora::MappingTools
{
// One law held by value, or a pointer to a custom law owned elsewhere (a table law of the
// instrument description, which outlives every holder). The kind numbers are stable:
// 0 nothing, 1-15 the fixed laws, 16 a custom law.
class PotardMappingVariant
{
public:
    enum Kind : int32_t
    {
        kNone = 0,
        kLinear,
        kReverse,
        kPolynomial,
        kInvPolynomial,
        kExponential,
        kBipolarExp,
        kBipolarPolynomial,
        kBipolarVariableCenterInvPow,
        kEnveloppeTime,
        kMixerTime,
        kVuMeter,
        kHarmonic,
        kPiecewiseLinear,
        kInverse,
        kSemiToneToFreq,
        kCustom,
    };

    // Alternative i holds the law of kind i.
    using Storage = std::variant<std::monostate,
                                 LinearPotardMapping,
                                 ReversePotardMapping,
                                 PolynomialPotardMapping,
                                 InvPolynomialPotardMapping,
                                 ExponentialPotardMapping,
                                 BipolarExpPotardMapping,
                                 BipolarPolynomialPotardMapping,
                                 BipolarVariableCenterInvPowPotardMapping,
                                 EnveloppeTimeMapping,
                                 MixerTimeMapping,
                                 VuMeterMapping,
                                 HarmonicMapping,
                                 PiecewiseLinearPotardMapping,
                                 InversePotardMapping,
                                 SemiToneToFreqMapping,
                                 const IPotardMappingCustom*>;

    PotardMappingVariant() = default;

    template <typename Law>
        requires std::is_base_of_v<IPotardMapping, Law> &&
                 (!std::is_base_of_v<IPotardMappingCustom, Law>)
    explicit PotardMappingVariant(const Law& law) : mLaw(law)
    {
    }

    // Refers to the custom law without owning it; null holds nothing.
    explicit PotardMappingVariant(const IPotardMappingCustom* custom);

    int32_t GetKind() const { return static_cast<int32_t>(mLaw.index()); }

    // The law, or null for kind 0.
    const IPotardMapping* GetMapping() const;

private:
    Storage mLaw;
};
}
