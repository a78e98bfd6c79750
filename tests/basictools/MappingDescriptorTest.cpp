/*
 * Exercises a descriptor that turns a normalized position into a plain value and back through a
 * named law and a range. ToPlain clamps the position, flips it if asked, applies the law and
 * scales the result; ToNormalized goes the other way. Comparisons are exact except where the
 * exponential law rounds. The last tests check which object holds the law after a copy, a move or
 * an assignment.
 */
#include "basictools/math/mapping/MappingDescriptor.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/math/mapping/TablePotardMapping.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>

using namespace Velmora::MappingTools;

namespace
{
// Passes precision 2 and fine-tune precision 3, which the copy and move tests read back; both
// differ from the -1 that the type constructor leaves.
MappingDescriptor Described(const char* mapping, float minimum, float maximum, bool flipped = false)
{
    return MappingDescriptor(CreatePotardMappingByName(mapping), minimum, maximum, 2, 3, flipped);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
}

TEST(MappingDescriptor, ScalesTheLawIntoItsRangeAndClampsBothWays)
{
    const MappingDescriptor cutoff = Described("Exp(3)", 20.0f, 20000.0f);
    EXPECT_EQ(cutoff.ToPlain(0.0f), 20.0f);
    // The tolerance is relative: 20000 * 2e-7 is 0.004, about two float steps at this size.
    EXPECT_NEAR(cutoff.ToPlain(1.0f), 20000.0f, 20000.0f * 2e-7f);
    EXPECT_NEAR(cutoff.ToPlain(1.5f), 20000.0f, 20000.0f * 2e-7f);
    EXPECT_EQ(cutoff.ToPlain(-0.5f), 20.0f);
    // Comparisons with NaN are false, so a clamp must be written to catch it; here it counts as
    // position 0.
    EXPECT_EQ(cutoff.ToPlain(kNaN), 20.0f);
    EXPECT_EQ(cutoff.ToNormalized(10.0f), 0.0f);
    EXPECT_NEAR(cutoff.ToNormalized(20000.0f), 1.0f, 1.2e-7f);
    EXPECT_EQ(cutoff.ToNormalized(1e9f), 1.0f);
    EXPECT_EQ(cutoff.ToNormalized(kNaN), 0.0f);
    for (float x : {0.1f, 0.3f, 0.77f})
        EXPECT_NEAR(cutoff.ToNormalized(cutoff.ToPlain(x)), x, 3e-7f) << x;

    // The flip acts on the position before the law: 0 enters the law as 1 and gives the maximum.
    const MappingDescriptor flipped = Described("Exp(3)", 20.0f, 20000.0f, true);
    EXPECT_NEAR(flipped.ToPlain(0.0f), 20000.0f, 20000.0f * 2e-7f);
    EXPECT_EQ(flipped.ToPlain(1.0f), 20.0f);
    EXPECT_EQ(flipped.ToNormalized(20.0f), 1.0f);
    EXPECT_NEAR(flipped.ToNormalized(flipped.ToPlain(0.3f)), 0.3f, 3e-7f);
}

TEST(MappingDescriptor, RangeMayRunDownwards)
{
    const MappingDescriptor down = Described("linear", 10.0f, 0.0f);
    EXPECT_EQ(down.ToPlain(0.0f), 10.0f);
    // 10 + 0.25 * (0 - 10) = 7.5, and backwards (2.5 - 10) / (0 - 10) = 0.75.
    EXPECT_EQ(down.ToPlain(0.25f), 7.5f);
    EXPECT_EQ(down.ToNormalized(2.5f), 0.75f);
    EXPECT_EQ(down.ToNormalized(20.0f), 0.0f);
    EXPECT_EQ(down.ToNormalized(-20.0f), 1.0f);
}

TEST(MappingDescriptor, EmptyRangeNormalizesEveryValueToTheLawsInverseOfZero)
{
    // With maximum equal to minimum there is no width to divide by, so the law's inverse is taken
    // at 0 whatever the value.
    const MappingDescriptor empty = Described("reverse", 5.0f, 5.0f);
    for (float plain : {3.0f, 5.0f, 7.0f})
        EXPECT_EQ(empty.ToNormalized(plain), 1.0f) << plain; // reverse: InverseMap(0) = 1
    EXPECT_EQ(Described("linear", 5.0f, 5.0f).ToNormalized(9.0f), 0.0f);
}

TEST(MappingDescriptor, LawsWithTheirOwnRangeIgnoreTheDescriptorRange)
{
    const MappingDescriptor ratio = Described("Harmonic(8)", 100.0f, 200.0f);
    EXPECT_EQ(ratio.ToPlain(1.0f), 8.0f);
    EXPECT_EQ(ratio.ToPlain(0.0f), 0.125f);
    EXPECT_EQ(ratio.ToNormalized(1.0f), 0.5f);
    EXPECT_EQ(ratio.ToNormalized(150.0f), 1.0f);

    const TablePotardMapping table({1.0f, 2.0f, 10.0f});
    // The variant refers to the table by address, as the GetMapping check shows, so the table is
    // declared first and outlives the descriptor.
    const MappingDescriptor custom(PotardMappingVariant(&table), table.GetMinValue(), table.GetMaxValue(), -1, -1,
                                   false);
    EXPECT_EQ(custom.GetMappingVariant().GetKind(), PotardMappingVariant::kCustom);
    EXPECT_EQ(&custom.GetMapping(), &table);
    // Position 0.75 lies halfway between the entries 2 and 10, hence 6.
    EXPECT_EQ(custom.ToPlain(0.75f), 6.0f);
    EXPECT_EQ(custom.ToNormalized(6.0f), 0.75f);
    EXPECT_EQ(custom.ToNormalized(50.0f), 1.0f);
    EXPECT_EQ(custom.ToNormalized(0.0f), 0.0f);
}

TEST(MappingDescriptor, TypeConstructorSetsDefaultsAndTypeZeroForcesTheUnitRange)
{
    const MappingDescriptor plain(3.0f, 7.0f, 0, 2.0f);
    EXPECT_EQ(plain.GetMinValue(), 0.0f);
    EXPECT_EQ(plain.GetMaxValue(), 1.0f);
    EXPECT_EQ(plain.ToPlain(0.5f), 0.5f);

    const MappingDescriptor square(3.0f, 7.0f, 2, 2.0f);
    EXPECT_EQ(square.GetMinValue(), 3.0f);
    EXPECT_EQ(square.GetMaxValue(), 7.0f);
    // The law turns 0.5 into 0.25, then 3 + 0.25 * (7 - 3) = 4.
    EXPECT_EQ(square.ToPlain(0.5f), 4.0f);
    EXPECT_EQ(square.GetPrecision(), -1);
    EXPECT_EQ(square.GetFineTunePrecision(), -1);
    EXPECT_FALSE(square.IsFlipped());

    const MappingDescriptor byDefault;
    EXPECT_EQ(byDefault.GetMappingVariant().GetKind(), PotardMappingVariant::kLinear);
    EXPECT_EQ(byDefault.ToPlain(0.25f), 0.25f);
}

// Copies must use their own law, not the one inside the object they were copied from.
TEST(MappingDescriptor, CopiesOutliveTheirSource)
{
    auto source = std::make_unique<MappingDescriptor>(Described("X(2)", 0.0f, 10.0f, true));
    const MappingDescriptor copy(*source);
    MappingDescriptor assigned;
    assigned = *source;
    EXPECT_EQ(source->ToPlain(0.5f), 2.5f); // the source is unchanged
    // From here on a copy that still pointed into the source would read freed memory.
    source.reset();

    // The cast adds const so that both list elements have one type, which the braced list needs.
    for (const MappingDescriptor* d : {&copy, const_cast<const MappingDescriptor*>(&assigned)})
    {
        EXPECT_EQ(d->ToPlain(0.5f), 2.5f);
        EXPECT_EQ(d->ToPlain(0.0f), 10.0f); // flipped
        EXPECT_EQ(d->GetPrecision(), 2);
        EXPECT_EQ(d->GetFineTunePrecision(), 3);
        EXPECT_TRUE(d->IsFlipped());
    }
}

TEST(MappingDescriptor, MoveLeavesTheSourceWithTheIdentityLawOverItsRange)
{
    MappingDescriptor source = Described("Exp(3)", 20.0f, 220.0f);
    const float mapped = source.ToPlain(0.3f);
    // Guards the test itself: if the law gave the linear value 80 at 0.3, the checks below could
    // not tell the two laws apart.
    ASSERT_NE(mapped, 0.3f * 200.0f + 20.0f);

    const MappingDescriptor moved(std::move(source));
    EXPECT_EQ(moved.ToPlain(0.3f), mapped);
    EXPECT_EQ(source.GetMappingVariant().GetKind(), PotardMappingVariant::kLinear);
    EXPECT_EQ(source.ToPlain(0.3f), 0.3f * 200.0f + 20.0f);
    EXPECT_EQ(source.GetMinValue(), 20.0f);
    EXPECT_EQ(source.GetPrecision(), 2);

    MappingDescriptor target;
    MappingDescriptor other = Described("Harmonic(4)", 0.0f, 1.0f);
    target.Assign(std::move(other));
    EXPECT_EQ(target.ToPlain(1.0f), 4.0f);
    EXPECT_EQ(other.ToPlain(1.0f), 1.0f);

    // Assigning a descriptor to itself keeps its law.
    MappingDescriptor& alias = target;
    // A move leaves its source linear, so without care for this case the target would lose its own
    // law and give 1 instead of 4.
    target.Assign(std::move(alias));
    EXPECT_EQ(target.ToPlain(1.0f), 4.0f);
}
