/*
 * Pins down how an AttributeValue stores, converts, compares and assigns its value, down to the
 * exact texts of the exceptions. The As... methods convert implicitly and refuse to turn a string
 * into a number or colour, while the To... methods parse and format text. Refusals sit in a table
 * of callables that ExpectThrows runs in turn, telling a kind that is refused (invalid_argument)
 * from a number outside the target range (out_of_range). Borrowed strings are held by address, so
 * a lent string has to outlive the values made from it.
 */
#include "vezivarozedora/src/DeclarativeUI/AttributeValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

using namespace Velmora::VeziVarozedOra;

namespace
{
enum class Outcome
{
    Refused,    // std::invalid_argument
    OutOfRange, // std::out_of_range
};

// Runs the conversion and checks which exception it throws and its exact text.
void ExpectThrows(const std::function<void()>& conversion, Outcome outcome, const std::string& text,
                  const std::string& label)
{
    // The two exception types caught here are siblings under std::logic_error, so the order of the
    // handlers doesn't matter. An exception of another type passes through and fails the running
    // test.
    try
    {
        conversion();
        // Non-fatal, so the remaining cases of a table still run; the label tells which case
        // failed.
        ADD_FAILURE() << label << ": no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_EQ(outcome, Outcome::OutOfRange) << label;
        EXPECT_EQ(std::string(e.what()), text) << label;
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_EQ(outcome, Outcome::Refused) << label;
        EXPECT_EQ(std::string(e.what()), text) << label;
    }
}

// Lives at namespace scope because values built from its address keep pointing at this object, and
// the tests compare that address as well as the characters.
const std::string kBorrowed = "knob";
// Full alpha, which is why the refusal texts show this colour as 'FFFF0000'.
const juce::Colour kRed(0xFFFF0000u);
}

TEST(AttributeValue, AlternativesAndKinds)
{
    // Has to outlive the table below, where one value borrows it by address.
    const std::string member = "x";
    struct Case
    {
        AttributeValue value;
        AttributeValue::Alternative alternative;
        AttributeKind kind;
    };
    // The type of the literal picks the alternative: -3 is signed and 3u unsigned. Alternative and
    // kind are not one to one: a float is stored as kDouble but reports Float, and the owned and
    // borrowed strings both report String.
    const Case cases[] = {
        {AttributeValue(true), AttributeValue::kBool, AttributeKind::Bool},
        {AttributeValue(-3), AttributeValue::kSigned, AttributeKind::Int},
        {AttributeValue(3u), AttributeValue::kUnsigned, AttributeKind::Unsigned},
        {AttributeValue(1.5f), AttributeValue::kDouble, AttributeKind::Float},
        {AttributeValue(std::string("a")), AttributeValue::kOwnedString, AttributeKind::String},
        {AttributeValue(&member), AttributeValue::kBorrowedString, AttributeKind::String},
        {AttributeValue(kRed), AttributeValue::kColour, AttributeKind::Colour},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.value.GetAlternative(), c.alternative);
        EXPECT_EQ(c.value.GetKind(), c.kind);
    }
    // An int member is sign-extended, an unsigned one zero-extended.
    EXPECT_EQ(AttributeValue(-1).AsInt64(), -1);
    // Sign extension would give 18446744073709551615 here instead of 4294967295.
    EXPECT_EQ(AttributeValue(0xFFFFFFFFu).AsUInt64(), 0xFFFFFFFFull);
}

TEST(AttributeValue, NumericConversionsThatSucceed)
{
    // Reals are cut towards zero, not rounded down: 2.9 gives 2 and -2.9 gives -2, where rounding
    // down would give -3.
    EXPECT_EQ(AttributeValue(2.9).AsInt64(), 2);
    EXPECT_EQ(AttributeValue(-2.9).AsInt64(), -2);
    EXPECT_EQ(AttributeValue(2.9).AsUInt64(), 2u);
    EXPECT_EQ(AttributeValue(2.9).AsInt(), 2);
    // 2^63 is one past the int64 range but fits in a uint64, so the signed limit must not be
    // applied on this path.
    EXPECT_EQ(AttributeValue(9223372036854775808.0).AsUInt64(), 9223372036854775808ull);
    EXPECT_EQ(AttributeValue(int64_t{3000000000}).AsInt64(), 3000000000);
    // (2^64 - 1) / 2 is 2^63 - 1, the largest unsigned value that AsInt64 accepts; one more is
    // refused in the R1 unsigned case below.
    EXPECT_EQ(AttributeValue(std::numeric_limits<uint64_t>::max() / 2).AsInt64(),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(AttributeValue(true).AsInt(), 1);
    EXPECT_EQ(AttributeValue(false).AsDouble(), 0.0);
    EXPECT_EQ(AttributeValue(uint64_t{4294967295u}).AsUnsigned(), 4294967295u);
    // The lower end of int is itself accepted, even when it arrives as a double and passes through
    // the 64-bit step.
    EXPECT_EQ(AttributeValue(-2147483648.0).AsInt(), std::numeric_limits<int>::min());
    // This double equals the largest float exactly, so the range check must include its limit.
    EXPECT_EQ(AttributeValue(3.4028234663852886e38).AsFloat(), std::numeric_limits<float>::max());
    EXPECT_EQ(AttributeValue(0.25).AsFloat(), 0.25f);

    EXPECT_TRUE(AttributeValue(-1).AsBool());
    EXPECT_TRUE(AttributeValue(0.5).AsBool());
    EXPECT_FALSE(AttributeValue(0u).AsBool());
    // NaN counts as false. A bare comparison with zero would make it true, because NaN != 0.0
    // holds in C++.
    EXPECT_FALSE(AttributeValue(std::nan("")).AsBool());
}

TEST(AttributeValue, RefusalsCarryTheExactTexts)
{
    const double nan = std::nan("");
    // Both powers of two are exact as doubles and are the first values past the int64 and uint64
    // ranges. The largest integers themselves round up to these doubles, so a check written as
    // "greater than max" would let them through.
    const double twoPow63 = 9223372036854775808.0;
    const double twoPow64 = 18446744073709551616.0;
    struct Case
    {
        const char* label;
        // Wraps the conversion so that it runs inside the try block of ExpectThrows and not while
        // the table is built.
        std::function<void()> conversion;
        Outcome outcome;
        std::string text;
    };
    // These three are captured by reference in the table's callables, so they must stay alive
    // until the loop at the end has run.
    const AttributeValue owned(std::string("12"));
    const AttributeValue borrowed(&kBorrowed);
    const AttributeValue colour(kRed);
    // 32-bit conversions go through the 64-bit one first, and the text names the step that failed.
    // For -2147483649.5, the int64 step succeeds and cuts it to -2147483649, then the int check
    // fails and reports that integer, not the real. Reals print with six decimals, so 2^63 appears
    // as 9223372036854775808.000000 when it came from a double, but without decimals when it came
    // from a uint64.
    const Case cases[] = {
        {"K1", [&] { (void)owned.AsBool(); }, Outcome::Refused, "std::string attribute '12' can't convert to bool."},
        {"K2", [&] { (void)owned.AsInt64(); }, Outcome::Refused,
         "std::string attribute '12' can't implicitly convert to int. Use ToInt()"},
        {"K2 via int", [&] { (void)owned.AsInt(); }, Outcome::Refused,
         "std::string attribute '12' can't implicitly convert to int. Use ToInt()"},
        {"K2B", [&] { (void)borrowed.AsInt64(); }, Outcome::Refused,
         "std::string attribute 'knob' implicitly convert to int. Use ToInt()"},
        {"K3", [&] { (void)owned.AsUInt64(); }, Outcome::Refused,
         "std::string attribute '12' can't implicitly convert to unsigned. Use ToUnsigned()"},
        {"K3B", [&] { (void)borrowed.AsUnsigned(); }, Outcome::Refused,
         "std::string attribute 'knob' implicitly convert to unsigned. Use ToUnsigned()"},
        {"K4", [&] { (void)borrowed.AsFloat(); }, Outcome::Refused,
         "std::string attribute 'knob' can't implicitly convert to double. Use ToDouble()"},
        {"K5", [&] { (void)owned.AsColour(); }, Outcome::Refused,
         "std::string attribute '12' can't implicitly convert to Colour. Use ToColour()"},
        {"C1", [&] { (void)colour.AsBool(); }, Outcome::Refused, "Colour attribute 'FFFF0000' can't convert to bool"},
        {"C2", [&] { (void)colour.AsInt(); }, Outcome::Refused, "Colour attribute 'FFFF0000' can't convert to int"},
        {"C3", [&] { (void)colour.AsUInt64(); }, Outcome::Refused, "Colour attribute 'FFFF0000' can't convert to int"},
        {"C4", [&] { (void)colour.AsDouble(); }, Outcome::Refused,
         "Colour attribute 'FFFF0000' can't convert to double"},
        {"C5", [&] { (void)colour.AsString(); }, Outcome::Refused,
         "Colour attribute 'FFFF0000' can't implicitly convert to string. Use ToString()."},
        {"N1 bool", [] { (void)AttributeValue(true).AsString(); }, Outcome::Refused,
         "Number attribute '1' can't implicitly convert to string. Use ToString()."},
        {"N1 double", [] { (void)AttributeValue(0.5).AsStringView(); }, Outcome::Refused,
         "Number attribute '0.500000' can't implicitly convert to string. Use ToString()."},
        {"N2", [] { (void)AttributeValue(-7).AsColour(); }, Outcome::Refused,
         "Number attribute '-7' can't convert to juce::Colour."},
        {"R1 unsigned", [] { (void)AttributeValue(uint64_t{9223372036854775808ull}).AsInt64(); }, Outcome::OutOfRange,
         "Attribute value '9223372036854775808' doesn't fit in an int64."},
        {"R1 2^63", [&] { (void)AttributeValue(twoPow63).AsInt64(); }, Outcome::OutOfRange,
         "Attribute value '9223372036854775808.000000' doesn't fit in an int64."},
        {"R1 NaN", [&] { (void)AttributeValue(nan).AsInt64(); }, Outcome::OutOfRange,
         "Attribute value 'nan' doesn't fit in an int64."},
        {"R2 -2.9", [] { (void)AttributeValue(-2.9).AsUInt64(); }, Outcome::OutOfRange,
         "Attribute value '-2.900000' doesn't fit in an uint64."},
        {"R2 2^64", [&] { (void)AttributeValue(twoPow64).AsUInt64(); }, Outcome::OutOfRange,
         "Attribute value '18446744073709551616.000000' doesn't fit in an uint64."},
        {"R2 NaN", [&] { (void)AttributeValue(nan).AsUInt64(); }, Outcome::OutOfRange,
         "Attribute value 'nan' doesn't fit in an uint64."},
        // -1 fails in the 64-bit step, before the 32-bit check.
        {"R2 before R4", [] { (void)AttributeValue(-1).AsUnsigned(); }, Outcome::OutOfRange,
         "Attribute value '-1' doesn't fit in an uint64."},
        {"R3", [] { (void)AttributeValue(int64_t{3000000000}).AsInt(); }, Outcome::OutOfRange,
         "Attribute value '3000000000' doesn't fit in an int."},
        {"R3 from double", [] { (void)AttributeValue(-2147483649.5).AsInt(); }, Outcome::OutOfRange,
         "Attribute value '-2147483649' doesn't fit in an int."},
        {"R4", [] { (void)AttributeValue(uint64_t{4294967296u}).AsUnsigned(); }, Outcome::OutOfRange,
         "Attribute value '4294967296' doesn't fit in an unsigned."},
        {"R5", [] { (void)AttributeValue(1e39).AsFloat(); }, Outcome::OutOfRange,
         "Attribute value '999999999999999939709166371603178586112.000000' doesn't fit in a float."},
        {"R5 NaN", [&] { (void)AttributeValue(nan).AsFloat(); }, Outcome::OutOfRange,
         "Attribute value 'nan' doesn't fit in a float."},
    };
    for (const Case& c : cases)
        ExpectThrows(c.conversion, c.outcome, c.text, c.label);
}

TEST(AttributeValue, StringsAreLentWithoutCopyAndCompareByCharacters)
{
    const std::string member = "Pad";
    const AttributeValue borrowed(&member);
    // Compares addresses, not characters: a borrowed value must hand back the caller's own string.
    EXPECT_EQ(&borrowed.AsString(), &member);
    EXPECT_EQ(borrowed.AsStringView().data(), member.data());
    EXPECT_EQ(borrowed.GetBorrowedString(), &member);
    // An owned string gives nullptr, so callers can tell whether a value borrows.
    EXPECT_EQ(AttributeValue(std::string("Pad")).GetBorrowedString(), nullptr);

    EXPECT_TRUE(borrowed == AttributeValue(std::string("Pad")));
    EXPECT_TRUE(AttributeValue(std::string("Pad")) == borrowed);
    // "Pa" is a prefix of "Pad", so the lengths must count in the comparison too.
    EXPECT_FALSE(borrowed == AttributeValue("Pa"));

    // A copy of a borrowed value lends the same string; a copy of an owned one has its own.
    const AttributeValue copy = borrowed;
    EXPECT_EQ(&copy.AsString(), &member);
    const AttributeValue owned(std::string("Lead"));
    const AttributeValue ownedCopy = owned;
    EXPECT_NE(&ownedCopy.AsString(), &owned.AsString());
}

TEST(AttributeValue, EqualityConvertsToTheLeftAlternative)
{
    // The right side is converted to the left one's type, so equality is not symmetric: 3 == 3.7
    // cuts 3.7 to 3 and holds, while 3.5 == 3 compares 3.5 with 3.0 and fails.
    EXPECT_TRUE(AttributeValue(3) == AttributeValue(3.7));
    EXPECT_TRUE(AttributeValue(3.0) == AttributeValue(3));
    EXPECT_FALSE(AttributeValue(3.5) == AttributeValue(3));
    // The left side is a bool, so 2 becomes true before the comparison.
    EXPECT_TRUE(AttributeValue(true) == AttributeValue(2u));
    EXPECT_TRUE(AttributeValue(kRed) == AttributeValue(juce::Colours::red));
    // Alpha is part of a colour's identity.
    EXPECT_FALSE(AttributeValue(kRed) == AttributeValue(kRed.withAlpha(0.5f)));
    EXPECT_FALSE(AttributeValue(std::nan("")) == AttributeValue(std::nan("")));
    // Because equality converts, it throws wherever the conversion is refused, even for the text
    // "1" against the number 1. Code that compares values of mixed kinds must expect this.
    EXPECT_THROW((void)(AttributeValue(1) == AttributeValue("1")), std::invalid_argument);
    EXPECT_THROW((void)(AttributeValue("1") == AttributeValue(1)), std::invalid_argument);
    // The number has the same bits as the colour, yet only the explicit ToColour accepts it.
    EXPECT_THROW((void)(AttributeValue(kRed) == AttributeValue(0xFFFF0000u)), std::invalid_argument);
}

TEST(AttributeValue, AssignmentReplacesTheAlternative)
{
    AttributeValue value(std::string("owned"));
    // Goes from owned to borrowed, back to owned and then to a colour, so that assignment has to
    // replace a string with a different alternative in each step.
    value = AttributeValue(&kBorrowed);
    EXPECT_EQ(value.GetAlternative(), AttributeValue::kBorrowedString);
    EXPECT_EQ(&value.AsString(), &kBorrowed);
    value = AttributeValue(std::string("again"));
    EXPECT_EQ(value.AsString(), "again");
    value = AttributeValue(kRed);
    EXPECT_EQ(value.AsColour(), kRed);
}

TEST(AttributeValue, ExplicitConversionsParseAndFormatText)
{
    EXPECT_EQ(AttributeValue("-42").ToInt(), -42);
    EXPECT_EQ(AttributeValue("42").ToUnsigned(), 42u);
    EXPECT_EQ(AttributeValue("0.25").ToDouble(), 0.25);
    // A number is not parsed from text but cut towards zero, as AsInt does.
    EXPECT_EQ(AttributeValue(7.9).ToInt(), 7);
    // Eight digits carry their own alpha, here 80. Six digits, with the 0x prefix in the next
    // check, get full alpha: 00ff00 becomes FF00FF00.
    EXPECT_EQ(AttributeValue("80FF0000").ToColour(), juce::Colour(0x80FF0000u));
    EXPECT_EQ(AttributeValue("0x00ff00").ToColour(), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(AttributeValue(0xFF102030u).ToColour(), juce::Colour(0xFF102030u));
    // The whole text must be a number: trailing characters, an empty text, a minus sign for an
    // unsigned and a three-digit colour are all refused as invalid_argument.
    EXPECT_THROW((void)AttributeValue("12a").ToInt(), std::invalid_argument);
    EXPECT_THROW((void)AttributeValue("").ToDouble(), std::invalid_argument);
    EXPECT_THROW((void)AttributeValue("-1").ToUnsigned(), std::invalid_argument);
    EXPECT_THROW((void)AttributeValue("FFF").ToColour(), std::invalid_argument);
    // Well formed but too large, so it is out_of_range and not invalid_argument.
    EXPECT_THROW((void)AttributeValue("99999999999999999999").ToInt(), std::out_of_range);

    EXPECT_EQ(AttributeValue(true).ToString(), "1");
    EXPECT_EQ(AttributeValue(-12).ToString(), "-12");
    EXPECT_EQ(AttributeValue(2.5).ToString(), "2.500000");
    // The leading zero stays, so the text has eight digits and can be read back with its alpha.
    EXPECT_EQ(AttributeValue(juce::Colour(0x0A0B0C0Du)).ToString(), "0A0B0C0D");
}
