/*
 * Exercises ParamSplitter, which reads the item number of a discrete source parameter as bits,
 * matches it against the patterns of its cases and writes an expression over the matched bits to a
 * target. With merge set, a change of the target is written back into the source. The tests create
 * splitters from XML snippets, move parameters with FakeParamManager::Change and compare the
 * recorded calls, which must carry the source number of the change that caused them. A splitter
 * stays subscribed until it is destroyed, so tests using several in turn end one before making the
 * next.
 */
#include "wrapperlib/src/actions/ParamSplitter.h"

#include "ParamActionTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
using Calls = std::vector<FakeParamManager::Call>;

namespace
{
constexpr uint32_t kSource = ParamIds::MakeParamId(0, 0, true);
constexpr uint32_t kSource8 = ParamIds::MakeParamId(0, 1, true);
constexpr uint32_t kContinuous = ParamIds::MakeParamId(0, 2, true);
constexpr uint32_t kFour = ParamIds::MakeParamId(0, 3, true);
constexpr uint32_t kFive = ParamIds::MakeParamId(0, 4, true);
constexpr uint32_t kOne = ParamIds::MakeParamId(0, 5, true);

// A source of 16 items, one of 8, and targets: continuous, 4, 5 and 1 items.
class SplitterTest : public testing::Test
{
protected:
    // Item i of a parameter with n items sits at i/(n-1), so the values used below are fifteenths
    // for Src, sevenths for Src8 and thirds for T4.
    SplitterTest()
    {
        // Sixteen items are exactly what a pattern of four bits can count.
        manager.AddFloat(kSource, "Src", 16);
        manager.AddFloat(kSource8, "Src8", 8);
        manager.AddFloat(kContinuous, "Cont");
        manager.AddFloat(kFour, "T4", 4);
        manager.AddFloat(kFive, "T5", 5);
        // A single item leaves no step to divide by, and the value written for it is expected to
        // be 0.
        manager.AddFloat(kOne, "T1", 1);
    }

    // Keeps the parsed element in the fixture and lets creation errors through. The source
    // defaults to Src, the one that suits four-bit patterns.
    std::unique_ptr<ParamSplitter> Make(const std::string& cases, const std::string& source = "Src")
    {
        element = std::make_unique<ActionElement>("<param_splitter param=\"" + source + "\">" + cases +
                                                  "</param_splitter>");
        return CreateAction<ParamSplitter>(*element, manager, "param_splitter");
    }

    std::string CreateError(const std::string& cases, const std::string& source = "Src")
    {
        return ErrorOf([&] { Make(cases, source); });
    }

    FakeParamManager manager;
    std::unique_ptr<ActionElement> element;
};
}

TEST(ParamSplitterPattern, ReadsFixedBitsAndVariablesMostSignificantFirst)
{
    using Range = std::pair<uint64_t, uint64_t>;
    struct PatternCase
    {
        const char* text;
        uint32_t fixed;
        uint32_t mask;
        // Maps a variable's letter to its bits: the lowest bit, then one past the highest. In
        // "aab?0" the letter a covers bits 3 and 4, written {3, 5}.
        std::map<int8_t, Range> variables;
    };
    // The last character is bit 0. A fixed 0 counts in the mask but not in the bits, so "10aa"
    // gives bits 1000 and mask 1100, while "?" counts in neither. The last row uses all 32 bits.
    const PatternCase cases[] = {
        {"1?ab", 0b1000, 0b1000, {{'a', {1, 2}}, {'b', {0, 1}}}},
        {"10aa", 0b1000, 0b1100, {{'a', {0, 2}}}},
        {"aab?0", 0b00000, 0b00001, {{'a', {3, 5}}, {'b', {2, 3}}}},
        {"", 0, 0, {}},
        {"1???????????????????????????????", 0x80000000u, 0x80000000u, {}},
    };
    for (const PatternCase& c : cases)
    {
        const ParamSplitter::BitPattern pattern = ParamSplitter::ParseBitPattern(c.text);
        EXPECT_EQ(pattern.mFixedBits, c.fixed) << c.text;
        EXPECT_EQ(pattern.mFixedMask, c.mask) << c.text;
        EXPECT_EQ(pattern.mVariables, c.variables) << c.text;
    }
    // The bits of a variable must be neighbours, since they are described by one range.
    EXPECT_EQ(ErrorOf([] { ParamSplitter::ParseBitPattern("a0a"); }),
              "[param_splitter] pattern for variable a is not continguous: a0a");
    // One character more than the 32 bits of the mask.
    const std::string tooLong(33, '?');
    EXPECT_EQ(ErrorOf([&] { ParamSplitter::ParseBitPattern(tooLong); }),
              "[param_splitter] bit_pattern is too long: " + tooLong);
}

TEST_F(SplitterTest, SourceChangesWriteTheFirstMatchingCaseWithTheSameSource)
{
    struct ForwardCase
    {
        const char* name;
        const char* cases;
        float sourceValue;
        Calls expected;
    };
    // A continuous target takes the result as a normalised value clamped to 0..1, and a discrete
    // one takes it as an item number: 2.9 is cut to item 2 of four, 2/3. In NoMatch the source is
    // 5, or 0101, whose bit 3 is clear, so nothing is written.
    const ForwardCase table[] = {
        // 9 is 1001: fixed bit 3 set, _a_ = 0, _b_ = 1.
        {"BitsBound", R"(<case bit_pattern="1?ab" param="Cont" value="_a_*0.5+_b_*0.25"/>)", 9.f / 15.f,
         {Perform(5, kContinuous, 0.25f)}},
        {"NoMatch", R"(<case bit_pattern="1?ab" param="Cont" value="1"/>)", 5.f / 15.f, {}},
        {"FirstOfTwo",
         R"(<case bit_pattern="????" param="Cont" value="0.1"/><case bit_pattern="????" param="T4" value="1"/>)",
         0.f, {Perform(5, kContinuous, 0.1f)}},
        {"DiscreteTargetTruncates", R"(<case bit_pattern="????" param="T4" value="2.9"/>)", 0.f,
         {Perform(5, kFour, 2.f / 3.f)}},
        {"TargetOfOneItem", R"(<case bit_pattern="????" param="T1" value="5"/>)", 0.f, {Perform(5, kOne, 0.f)}},
        {"ClampedBelow", R"(<case bit_pattern="????" param="Cont" value="-1"/>)", 0.f, {Perform(5, kContinuous, 0.f)}},
        {"ClampedAbove", R"(<case bit_pattern="????" param="Cont" value="7"/>)", 0.f, {Perform(5, kContinuous, 1.f)}},
        {"DivisionByZeroReadsZero", R"(<case bit_pattern="????" param="Cont" value="0/0"/>)", 0.f,
         {Perform(5, kContinuous, 0.f)}},
        // A value beyond 1 is the last item: 1111 binds _a_ = 3.
        {"SourceAboveOneIsTheLastItem", R"(<case bit_pattern="11aa" param="T4" value="_a_"/>)", 4.f,
         {Perform(5, kFour, 1.f)}},
    };
    for (const ForwardCase& c : table)
    {
        manager.mCalls.clear();
        // Lives for one pass of the loop, so the next row's change reaches that row's splitter
        // alone.
        const auto splitter = Make(c.cases);
        manager.Change(kSource, c.sourceValue, ChangeSource::kMidi);
        EXPECT_EQ(manager.mCalls, c.expected) << c.name;
    }
}

TEST_F(SplitterTest, MergeWritesTheTargetBackAndIgnoresTheEcho)
{
    const auto splitter = Make(R"(<case bit_pattern="10aa" param="T4" value="_a_" merge="1"/>)");
    manager.Change(kFour, 1.0f, 10); // item 3
    // 1011 = 11, with the target's source; the source's own notification is not split again.
    EXPECT_EQ(manager.mCalls, (Calls{Perform(10, kSource, 11.f / 15.f)}));
    EXPECT_EQ(manager.Value(kSource), 11.f / 15.f);

    manager.mCalls.clear();
    // Changes of the target from these sources are not merged back, so the source keeps its 11/15.
    for (const uint32_t source : {ChangeSource::kPreset, ChangeSource::kMidi, ChangeSource::kShowOnly})
        manager.Change(kFour, 0.0f, source);
    EXPECT_TRUE(manager.mCalls.empty());
    EXPECT_EQ(manager.Value(kSource), 11.f / 15.f);

    // A change of the source goes forward; the target's change then merges back once.
    manager.Change(kSource, 9.f / 15.f, ChangeSource::kSystem);
    EXPECT_EQ(manager.mCalls, (Calls{Perform(2, kFour, 1.f / 3.f), Perform(2, kSource, 9.f / 15.f)}));
}

TEST_F(SplitterTest, WriteBackUsesTheFirstCaseOfTheTarget)
{
    // The merge attribute stands on the second case, yet the write-back takes the pattern of the
    // first case that names T4.
    const auto splitter = Make(R"(<case bit_pattern="01??" param="T4" value="0"/>
                                  <case bit_pattern="10aa" param="T4" value="_a_" merge="1"/>)");
    manager.Change(kFour, 1.0f, 12);
    // The first case has no variable: its fixed bits alone, 0100.
    EXPECT_EQ(manager.mCalls, (Calls{Perform(12, kSource, 4.f / 15.f)}));
}

TEST_F(SplitterTest, ReadsItsAttributesThroughConstantsAndMacros)
{
    // The constants must be in the element's context before creation, so this test does not go
    // through Make. For I = 1 the pattern becomes "00x1", with fixed bits 0001, and the numeric
    // constant M = 0 turns merge off.
    element = std::make_unique<ActionElement>(R"(<param_splitter param="SRC">
            <for src="I" from="0" to="1"><case bit_pattern="00xI" param="Cont" value="_x_+I" merge="M"/></for>
        </param_splitter>)");
    element->context.mTextConstants = {{"SRC", "Src"}};
    element->context.mNumericConstants = {{"M", 0.0}};
    const auto splitter = CreateAction<ParamSplitter>(*element, manager, "param_splitter");
    ASSERT_EQ(splitter->GetCases().size(), 2u);
    EXPECT_EQ(splitter->GetCases()[1].mPattern.mFixedBits, 1u);
    EXPECT_EQ(splitter->GetCases()[1].mValueExpression, "_x_+1");
    EXPECT_FALSE(splitter->GetCases()[1].mMerge);
}

TEST_F(SplitterTest, CreationRefusesBadElements)
{
    struct ErrorCase
    {
        const char* cases;
        const char* source;
        const char* message;
    };
    // To merge, a case needs one variable and a discrete target whose items fit its bits: "aa"
    // counts 0..3, too few for the items 0..4 of T5.
    const ErrorCase table[] = {
        {"", "Cont", "[param_splitter] source param must be discrete: Cont"},
        {"", "Missing", "ParamInterface 4294967295 not found"},
        {"<other/>", "Src", "[param_splitter] unknown node 'other'"},
        {R"(<case bit_pattern="1" param="Cont"/>)", "Src", "Attribute (value) required not defined"},
        {R"(<case bit_pattern="1" param="Nope" value="1"/>)", "Src", "ParamInterface 4294967295 not found"},
        {R"(<case bit_pattern="a0a" param="Cont" value="1"/>)", "Src",
         "[param_splitter] pattern for variable a is not continguous: a0a"},
        {R"(<case bit_pattern="ab" param="T4" value="1" merge="1"/>)", "Src",
         "Only 1 variable is allowed when using the `merge` attribute "},
        {R"(<case bit_pattern="aa" param="Cont" value="1" merge="1"/>)", "Src",
         "Parameter declared with attribute `merge` are required to be discrete: `Cont`"},
        {R"(<case bit_pattern="aa" param="T5" value="1" merge="1"/>)", "Src", "The value does not fit in the bit pattern"},
        {R"(<case bit_pattern="a" param="T4" value="1" merge="yes"/>)", "Src",
         "Invalid argument for attribute merge in node case: required 0 or 1 instead of : yes"},
        // The write-back could reach item 8 | 4 = 12 of a source of 8 items.
        {R"(<case bit_pattern="1aaa" param="T5" value="_a_" merge="1"/>)", "Src8",
         "[param_splitter] merge would write item 12 of a source of 8 items: 1aaa"},
    };
    for (const ErrorCase& c : table)
        EXPECT_EQ(CreateError(c.cases, c.source), c.message) << c.cases;
}

TEST_F(SplitterTest, ExpressionsAreCheckedWhenTheSplitterIsMade)
{
    // _b_ is not a variable of this case: the change would fail, so the file is refused.
    const std::string message = CreateError(R"(<case bit_pattern="?a" param="Cont" value="_a_+_b_"/>)");
    // Searches for a part of the message, so whatever surrounds it is left open.
    EXPECT_NE(message.find("[param_splitter] value expression cannot be evaluated: _a_+_b_ - "
                           "Unknown character in expression _a_+_b_"),
              std::string::npos)
        << message;
    EXPECT_NE(CreateError(R"(<case bit_pattern="?" param="Cont" value="(1"/>)").find("Mismatching parenthesis"),
              std::string::npos);
    // The refused splitters must have left no listener behind.
    EXPECT_EQ(manager.Param(kSource).GetListenerCount(), 0u);
}

TEST_F(SplitterTest, DestroyedSplitterLeavesNoSubscription)
{
    {
        // Merge subscribes to the target as well as to the source. Cont is not named by the case
        // and gets no listener.
        const auto splitter = Make(R"(<case bit_pattern="aa" param="T4" value="_a_" merge="1"/>)");
        EXPECT_EQ(manager.Param(kSource).GetListenerCount(), 1u);
        EXPECT_EQ(manager.Param(kFour).GetListenerCount(), 1u);
        EXPECT_EQ(manager.Param(kContinuous).GetListenerCount(), 0u);
    }
    EXPECT_EQ(manager.Param(kSource).GetListenerCount(), 0u);
    EXPECT_EQ(manager.Param(kFour).GetListenerCount(), 0u);
    // With the splitter gone, the change must neither reach it nor write anything.
    manager.Change(kSource, 1.0f, 10);
    EXPECT_TRUE(manager.mCalls.empty());
}

// Found by fuzzing the actions reader: a case writing the splitter's own source (or two
// splitters writing each other's sources) split again inside the split until the stack overflowed.
TEST_F(SplitterTest, ACaseLeadingBackToItsSourceSplitsOnce)
{
    auto self = Make(R"(<case bit_pattern="aaaa" param="Src" value="15-_a_"/>)");
    manager.Change(kSource, 2.0f / 15.0f, ChangeSource::kHost);
    // 2 becomes 13 once; the change that makes comes back and is not split again.
    EXPECT_EQ(manager.Performs(), (Calls{Perform(ChangeSource::kHost, kSource, 13.0f / 15.0f)}));
    EXPECT_FLOAT_EQ(manager.Value(kSource), 13.0f / 15.0f);

    // Ends the first splitter so that the next source change reaches just the pair below.
    self.reset();
    manager.mCalls.clear();
    auto forward = Make(R"(<case bit_pattern="???a" param="Src8" value="_a_"/>)");
    auto backward = Make(R"(<case bit_pattern="?a" param="Src" value="_a_*15"/>)", "Src8");
    // Src item 1 is 0001, so Src8 gets item 1, 1/7. That binds a = 1 in the second splitter, which
    // writes item 15 to Src, 1.0. The first splitter is still inside its split and does not go
    // round again.
    manager.Change(kSource, 1.0f / 15.0f, ChangeSource::kHost);
    EXPECT_EQ(manager.Performs(), (Calls{Perform(ChangeSource::kHost, kSource8, 1.0f / 7.0f),
                                         Perform(ChangeSource::kHost, kSource, 1.0f)}));
}
