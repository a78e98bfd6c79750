/*
 * Exercises VstParam as the host sees it: the info filled in at construction, the conversions
 * between normalized 0..1 and plain values, the texts in both directions, and the value paths with
 * their clamping. Small helpers build either a list parameter over named items or a continuous one
 * with a linear mapping, so that the expected numbers can be worked out by hand. Texts cross
 * between 8-bit literals and the host's 16-bit strings through two further helpers. The last test
 * hands a parameter to a host container and checks that its listener is released together with it.
 */
#include "wrapperlib/src/Params/VstParam.h"

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "wrapperlib/src/Params/IParamListener.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ustring.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using Steinberg::Vst::String128;
using Steinberg::Vst::TChar;
using Velmora::MappingTools::MappingDescriptor;
using Velmora::WrapperLib::IParamListener;
using Velmora::WrapperLib::NotifyPolicy;
using Velmora::WrapperLib::ParamItemList;
using Velmora::WrapperLib::ParamValue;
using Velmora::WrapperLib::VstParam;

namespace
{
// Widens char by char without decoding UTF-8, so it is right for ASCII literals only.
std::u16string Wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

std::string Narrow(const TChar* text)
{
    std::string out;
    // Stops at the first zero unit, so the text has to be terminated; the cast keeps the low byte,
    // which is exact for ASCII.
    for (; *text != 0; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

ParamItemList Items(const std::vector<std::string>& texts)
{
    ParamItemList list;
    // Values count up from 0 and so equal the item's position: {"Saw", "Square"} gives Saw 0 and
    // Square 1.
    int32_t value = 0;
    for (const std::string& text : texts)
        list.AddItem(text, value++);
    return list;
}

// A linear mapping keeps expectations simple: over 0..1000, a normalized 0.25 stands for 250.
MappingDescriptor Linear(float minimum, float maximum)
{
    return MappingDescriptor(Velmora::MappingTools::CreatePotardMappingByName("linear"), minimum, maximum, -1, -1,
                             false);
}

VstParam Continuous(float minimum, float maximum, const std::string& unit = "")
{
    return VstParam(3, false, "Cutoff", unit, 0.5f, 1, nullptr, 0, Linear(minimum, maximum));
}

VstParam List(const ParamItemList& items)
{
    // The parameter is given the address of the caller's list, so the tests keep each list in a
    // named local declared before the parameter.
    return VstParam(4, true, "Wave", "", 0.0f, 1, &items, 7, MappingDescriptor());
}
}

TEST(VstParam, HostInfoFromTheDescription)
{
    const ParamItemList five = Items({"A", "B", "C", "D", "E"});
    const VstParam list = List(five);
    // Five items have four steps between them, so the step count is one less than the number of
    // items.
    EXPECT_EQ(list.getInfo().stepCount, 4);
    EXPECT_EQ(list.getInfo().unitId, 7);
    EXPECT_EQ(Narrow(list.getInfo().title), "Wave");
    EXPECT_EQ(Narrow(list.getInfo().shortTitle), "Wave");
    EXPECT_EQ(list.getPrecision(), 4);

    // A default of 1.7 lies outside 0..1. The host info and the current value are limited to 1.0,
    // while GetDefaultValue still answers the 1.7 that was given.
    const VstParam continuous = VstParam(9, false, "Level", "dB", 1.7f, 17, nullptr, 0, MappingDescriptor());
    EXPECT_EQ(continuous.getInfo().stepCount, 0);
    EXPECT_EQ(continuous.getInfo().id, 9u);
    EXPECT_EQ(continuous.getInfo().flags, 17);
    EXPECT_DOUBLE_EQ(continuous.getInfo().defaultNormalizedValue, 1.0); // the host sees it within 0..1
    EXPECT_DOUBLE_EQ(continuous.getNormalized(), 1.0); // clamped
    EXPECT_FLOAT_EQ(continuous.GetDefaultValue(), 1.7f);

    struct UnitCase
    {
        const char* unit;
        const char* text; // of a quarter of 0..1
    };
    // The unit is part of the value's text (it scales with the value), never given apart.
    for (const UnitCase& c : {UnitCase{"s-ms", "0.250 s"}, UnitCase{"ms-s", "0.25 ms"}, UnitCase{"s-ms long", "0.250 s"},
                              UnitCase{"Hz", "0.250 Hz"}, UnitCase{"ms", "0.25 ms"}, UnitCase{"st", "+0.25 st"},
                              UnitCase{"", "0.250"}})
    {
        // Over 0..1 the plain value equals the normalized one, so the differences in the texts
        // come from the unit alone: 0.25 has three significant digits as "0.250 s" but two
        // decimals as "0.25 ms".
        const VstParam param = Continuous(0, 1, c.unit);
        EXPECT_EQ(Narrow(param.getInfo().units), "") << c.unit;
        String128 text{};
        param.toString(0.25, text);
        EXPECT_EQ(Narrow(text), c.text) << c.unit;
    }

    // String128 holds 128 units including the terminator, so 300 characters are cut to 127 for the
    // host; GetName keeps the full name.
    const std::string longName(300, 'x');
    const VstParam longOne(1, false, longName, "", 0.f, 1, nullptr, 0, MappingDescriptor());
    EXPECT_EQ(Narrow(longOne.getInfo().title).size(), 127u);
    EXPECT_EQ(longOne.GetName(), longName);
}

TEST(VstParam, ListConversions)
{
    const ParamItemList five = Items({"A", "B", "C", "D", "E"});
    const VstParam list = List(five);
    struct PlainCase
    {
        double normalized;
        double plain;
    };
    // Besides ordinary positions this tries inputs outside 0..1, which end on the first or last
    // item. 1e300 fits no integer type, so it has to be limited before it becomes an index.
    for (const PlainCase& c : {PlainCase{0.99, 4}, PlainCase{0.2, 1}, PlainCase{0.0, 0}, PlainCase{1.0, 4},
                               PlainCase{-3.0, 0}, PlainCase{1e300, 4}})
    {
        EXPECT_EQ(list.toPlain(c.normalized), c.plain) << c.normalized;
    }
    // The way back divides the index by the step count: 4/4 is 1.0 and 2/4 is 0.5.
    EXPECT_DOUBLE_EQ(list.toNormalized(4), 1.0);
    EXPECT_DOUBLE_EQ(list.toNormalized(2), 0.5);

    const ParamItemList one = Items({"Only"});
    const VstParam single = List(one);
    // With one item the step count is 0 and cannot serve as a divisor; each index, even 3,
    // converts to 0.
    EXPECT_EQ(single.getInfo().stepCount, 0);
    EXPECT_EQ(single.toNormalized(0), 0.0);
    EXPECT_EQ(single.toNormalized(3), 0.0);

    // A list parameter without items converts to 0 and shows nothing.
    const ParamItemList none;
    const VstParam empty = List(none);
    EXPECT_EQ(empty.toPlain(0.7), 0.0);
    EXPECT_EQ(empty.toNormalized(2), 0.0);
    String128 text{};
    empty.toString(0.7, text);
    EXPECT_EQ(Narrow(text), "");
}

TEST(VstParam, ToStringPrecisionByMagnitude)
{
    struct TextCase
    {
        const char* unit;
        double plain;
        const char* text;
    };
    // Three significant digits at most; a zero is "0"; Hz and ms pass to kHz and s at a thousand;
    // ms keep two decimals, percentages one; semitones are signed and whole ones have no decimals.
    const TextCase cases[] = {
        {"", 123.4, "123"},          {"", 12.34, "12.3"},         {"", 1.234, "1.23"},
        {"", 0.1234, "0.123"},       {"", -12.34, "-12.3"},       {"", 0.0, "0"},
        {"", -0.0001, "0"},          {"", 1000.0, "1000"},        {"Hz", 265.6, "266 Hz"},
        {"Hz", 1000.0, "1.00 kHz"},  {"Hz", 1200.0, "1.20 kHz"},  {"Hz", 999.7, "1.00 kHz"},
        {"Hz", 12345.0, "12.3 kHz"}, {"Hz", 0.5, "0.500 Hz"},     {"Hz", -1200.0, "-1.20 kHz"},
        {"ms", 350.0, "350 ms"},     {"ms", 0.5, "0.50 ms"},      {"ms", 1500.0, "1.50 s"},
        {"ms", 0.0, "0 ms"},         {"ms", 25000.0, "25.0 s"},   {"s-ms", 2.5, "2.50 s"},
        {"%", 33.33, "33.3 %"},      {"%", 5.0, "5.0 %"},         {"%", 0.0, "0 %"},
        {"%", 0.04, "0 %"},          {"%", -50.0, "-50.0 %"},     {"% noise", 0.0, "0 % noise"},
        {"st", 7.0, "+7 st"}, {"st", -12.0, "-12 st"}, {"st", 0.0, "0 st"},
        {"st", 0.5, "+0.50 st"},
    };
    // The unit is chosen after rounding: 999.7 Hz becomes 1000 at three digits and is shown as
    // "1.00 kHz". Likewise -0.0001 rounds to zero and loses its sign.
    for (const TextCase& c : cases)
    {
        // A range around the value, narrow enough for the float mapping to keep its digits.
        const double range = std::max(100.0, 2.0 * std::fabs(c.plain));
        const VstParam param = Continuous(static_cast<float>(-range), static_cast<float>(range), c.unit);
        String128 text;
        // The filler makes sure that the characters and the terminator read below were written by
        // toString.
        std::fill(std::begin(text), std::end(text), TChar('#'));
        // Inverts the linear mapping over -range..range. For 12345 the range is 24690, giving
        // (12345 + 24690) / 49380 = 0.75.
        param.toString((c.plain + range) / (2.0 * range), text);
        EXPECT_EQ(Narrow(text), c.text) << c.unit << " " << c.plain;
        // What is shown reads back as the value it shows.
        Steinberg::Vst::ParamValue back = -1.0;
        ASSERT_TRUE(param.fromString(text, back)) << c.text;
        String128 again{};
        // The texts are compared, not the numbers, because rounding loses digits: 123.4 is shown
        // as "123" and reads back as 123. "1.50 s" has to come back as 1500 ms to give the same
        // text again.
        param.toString(back, again);
        EXPECT_EQ(Narrow(again), c.text) << "read back";
    }
    const VstParam param = Continuous(-1000.0f, 1000.0f, "Hz");
    param.toString(0.5, nullptr); // nothing happens

    const ParamItemList items = Items({"Saw", "Square"});
    String128 text{};
    List(items).toString(0.9, text);
    EXPECT_EQ(Narrow(text), "Square");
    // A list with a unit shows it after the item, as its continuous peers do.
    const VstParam range(5, true, "Range", "st", 0.0f, 1, &items, 7, MappingDescriptor());
    range.toString(0.0, text);
    EXPECT_EQ(Narrow(text), "Saw st");
}

TEST(VstParam, FromStringOnAList)
{
    const ParamItemList items = Items({"Saw", "Square"});
    const VstParam list = List(items);
    struct ParseCase
    {
        const char* text;
        bool ok;
        double normalized;
    };
    // Item names must match whole and in the same case. A number is taken as an index, so "1" is
    // Square, while "7" and "-1" lie outside the two items and are refused.
    const ParseCase cases[] = {
        {"Square", true, 1.0}, {"Saw", true, 0.0}, {"1", true, 1.0}, {"0", true, 0.0}, {"7", false, 0},
        {"", false, 0},        {"-1", false, 0},   {"Sq", false, 0}, {"square", false, 0},
    };
    for (const ParseCase& c : cases)
    {
        // Starts outside 0..1, so a success that wrote nothing would be noticed. After a refusal
        // the output is not checked.
        double normalized = -5.0;
        const std::u16string text = Wide(c.text);
        EXPECT_EQ(list.fromString(text.c_str(), normalized), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(normalized, c.normalized) << c.text;
        }
    }
    double normalized = 0;
    EXPECT_FALSE(list.fromString(nullptr, normalized));
    const char16_t broken[] = {0xD800, u'x', 0}; // lone surrogate
    EXPECT_FALSE(list.fromString(broken, normalized));
}

TEST(VstParam, FromStringOnAContinuousParameter)
{
    const VstParam param = Continuous(0.0f, 1000.0f);
    double normalized = -1.0;
    EXPECT_TRUE(param.fromString(Wide("500").c_str(), normalized));
    EXPECT_DOUBLE_EQ(normalized, 0.5);
    // Leading blanks and a trailing unit do not disturb the number: 250 of 1000 is 0.25.
    EXPECT_TRUE(param.fromString(Wide(" 250 Hz").c_str(), normalized));
    EXPECT_DOUBLE_EQ(normalized, 0.25);
    // A number beyond the range is accepted and limited to the maximum, unlike an index beyond a
    // list, which is refused.
    EXPECT_TRUE(param.fromString(Wide("5000").c_str(), normalized));
    EXPECT_DOUBLE_EQ(normalized, 1.0);
    EXPECT_FALSE(param.fromString(Wide("abc").c_str(), normalized));
    EXPECT_FALSE(param.fromString(Wide("").c_str(), normalized));
}

TEST(VstParam, NameAndValuePaths)
{
    VstParam param = Continuous(0.0f, 1.0f);
    // An empty name is replaced by a placeholder, in the parameter and in the title shown to the
    // host alike.
    param.SetName("");
    EXPECT_EQ(param.GetName(), "Undefined");
    EXPECT_EQ(Narrow(param.getInfo().title), "Undefined");
    param.SetName("Brightness");
    EXPECT_EQ(Narrow(param.getInfo().shortTitle), "Brightness");

    // The host's value is taken as it comes; other sources are clamped.
    param.SetValue(ParamValue::FromFloat(1.5f), 0, NotifyPolicy::Never);
    EXPECT_DOUBLE_EQ(param.getNormalized(), 1.5);
    param.SetValue(ParamValue::FromFloat(1.5f), 2, NotifyPolicy::Never);
    EXPECT_DOUBLE_EQ(param.getNormalized(), 1.0);
    param.SetValue(ParamValue::FromFloat(-0.5f), 4, NotifyPolicy::Never);
    EXPECT_DOUBLE_EQ(param.getNormalized(), 0.0);

    // The value read through the parameter model mirrors the host side.
    param.setNormalized(0.25);
    EXPECT_FLOAT_EQ(param.GetValue()->GetFloat(), 0.25f);
}

TEST(VstParam, ContainerOwnershipReleasesListeners)
{
    class Counter : public IParamListener
    {
    public:
        void ParamChangedNotification(uint32_t, const ParamValue*, uint32_t) override { ++mCalls; }
        int mCalls = 0;
    } listener;
    {
        // The inner scope destroys the container, and the parameter it owns, while the listener
        // lives on.
        Steinberg::Vst::ParameterContainer container;
        auto* param = new VstParam(0, false, "Cutoff", "", 0.f, 1, nullptr, 0, MappingDescriptor());
        container.addParameter(param);
        param->AddListener(&listener);
        // The value goes from 0 to 0.5, which is a change, so IfChanged notifies exactly once.
        param->SetValue(ParamValue::FromFloat(0.5f), 2, NotifyPolicy::IfChanged);
        EXPECT_EQ(listener.mCalls, 1);
        EXPECT_EQ(container.getParameter(0), param);
    }
    // The dying parameter has to take itself off the listener's list, or a dangling pointer would
    // stay there.
    EXPECT_TRUE(listener.GetParams().empty());
}
