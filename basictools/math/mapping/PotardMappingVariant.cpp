/*
 * Keeps the kind numbers and the variant's alternatives in step, and gives access to the held law
 * through its base interface. GetKind simply returns the variant index, so the compile-time checks
 * here are what ties that index to the enumerators.
 */
#include "basictools/math/mapping/PotardMappingVariant.h"

namespace Velmora::MappingTools
{
namespace
{
using Storage = PotardMappingVariant::Storage;
// True when the alternative at index kind is exactly Law; a derived or convertible type does not
// count.
template <int32_t kind, typename Law>
constexpr bool kHolds = std::is_same_v<std::variant_alternative_t<kind, Storage>, Law>;

// Catches an alternative added or removed without its enumerator. A new law needs an entry in both
// lists at the same position, and its own check below.
static_assert(std::variant_size_v<Storage> == PotardMappingVariant::kCustom + 1);
static_assert(kHolds<PotardMappingVariant::kLinear, LinearPotardMapping>);
static_assert(kHolds<PotardMappingVariant::kReverse, ReversePotardMapping>);
static_assert(kHolds<PotardMappingVariant::kPolynomial, PolynomialPotardMapping>);
static_assert(kHolds<PotardMappingVariant::kInvPolynomial, InvPolynomialPotardMapping>);
static_assert(kHolds<PotardMappingVariant::kExponential, ExponentialPotardMapping>);
static_assert(kHolds<PotardMappingVariant::kBipolarExp, BipolarExpPotardMapping>);
static_assert(kHolds<PotardMappingVariant::kBipolarPolynomial, BipolarPolynomialPotardMapping>);
static_assert(kHolds<PotardMappingVariant::kBipolarVariableCenterInvPow,
                     BipolarVariableCenterInvPowPotardMapping>);
static_assert(kHolds<PotardMappingVariant::kEnveloppeTime, EnveloppeTimeMapping>);
static_assert(kHolds<PotardMappingVariant::kMixerTime, MixerTimeMapping>);
static_assert(kHolds<PotardMappingVariant::kVuMeter, VuMeterMapping>);
static_assert(kHolds<PotardMappingVariant::kHarmonic, HarmonicMapping>);
static_assert(kHolds<PotardMappingVariant::kPiecewiseLinear, PiecewiseLinearPotardMapping>);
static_assert(kHolds<PotardMappingVariant::kInverse, InversePotardMapping>);
static_assert(kHolds<PotardMappingVariant::kSemiToneToFreq, SemiToneToFreqMapping>);
static_assert(kHolds<PotardMappingVariant::kCustom, const IPotardMappingCustom*>);
}

PotardMappingVariant::PotardMappingVariant(const IPotardMappingCustom* custom)
{
    // A null pointer leaves the monostate in place, so the kind is 0 and not 16, and a variant of
    // kind kCustom never starts out with a null law.
    if (custom != nullptr)
        mLaw = custom;
}

const IPotardMapping* PotardMappingVariant::GetMapping() const
{
    return std::visit(
        [](const auto& law) -> const IPotardMapping* {
            using Held = std::decay_t<decltype(law)>;
            // A fixed law is returned as a pointer into this variant, which dangles once the
            // variant is destroyed or assigned another law.
            if constexpr (std::is_same_v<Held, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<Held, const IPotardMappingCustom*>)
                return law;
            else
                return &law;
        },
        mLaw);
}
}
