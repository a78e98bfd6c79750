/*
 * Feeds small XML bodies to the macro expansion and compares either the sequence of elements its
 * callback receives or the message of the exception it throws. Expand wraps a body in a root node,
 * runs the expansion and turns each delivered element into a short record, so a case fits in one
 * table entry. The XMLReadContext carries the text and numeric constants and the repetitions
 * counted so far. Tests that look at constants afterwards, or at the cap for a whole document,
 * therefore keep one context across calls, while the others start with a fresh one.
 */
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/ArithmeticExpression.h"
#include "common/LogCapture.h"
#include "UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::MessageOf;
using Strings = std::vector<std::string>;

namespace
{
// With this flag loop values can be used in expressions. Without it they are only replaced as
// text, and an expression such as K*20 fails on the unknown K.
constexpr uint32_t kNumeric = UIBuilderUtils::kNumericLoopVariables;
constexpr uint32_t kNoArray = UIBuilderUtils::kNoArray;

// Expands the children of <rootnode> and records what the callback received: the element name,
// then ":" and its attribute v rewritten by the text constants, then "#" and its attribute n
// evaluated as an expression, each when present.
Strings Expand(const std::string& body, XMLReadContext& context, uint32_t options = 0, const std::string& filter = "")
{
    // The nodes belong to this local document and are gone on return, so the callback copies what
    // it needs into strings.
    XMLDocument document("<rootnode>" + body + "</rootnode>");
    Strings seen;
    UIBuilderUtils::ExpandArrayNodes(
        document.GetRootNode(), context, filter,
        [&](UIBuilderUtils::Node* node) {
            std::string record(node->name(), node->name_size());
            // Substitution has to happen inside the callback: the constants hold the values of the
            // current repetition only while it runs.
            if (const auto* v = node->first_attribute("v"))
                record += ":" + UIBuilderUtils::SubstituteConstants(v->value(), context.mTextConstants);
            // The expression is evaluated from its raw text, without substitution first, so a loop
            // variable in n must exist as a numeric constant. Rounding to an integer keeps the
            // record short: "#20", where to_string of a double would give "20.000000".
            if (const auto* n = node->first_attribute("n"))
                record += "#" + std::to_string(std::lround(
                                    Velmora::ArithmeticExpression::evaluate(n->value(), context.mNumericConstants)));
            seen.push_back(record);
        },
        options);
    return seen;
}

// The context starts without constants, which suits bodies built from for, if and with. A body
// with replace needs the other overload, because its src must already be declared as a text
// constant.
Strings Expand(const std::string& body, uint32_t options = 0, const std::string& filter = "")
{
    XMLReadContext context;
    return Expand(body, context, options, filter);
}

struct ExpansionCase
{
    // Becomes the last part of the test's name, so it must be unique within its table and contain
    // only letters, digits and underscores.
    const char* name;
    const char* body;
    uint32_t options;
    // Records in the format of Expand: "e:abc#6" is an element e whose v became abc and whose n
    // evaluated to 6. An empty list means that the callback is never reached.
    Strings expected;
};

// Some cases worked through. From 0 to 5 with inc 2 gives 0, 2, 4, since 6 would pass the end.
// From D to b with inc 2 gives D and B: the start sets the case and the order of the letters sets
// the direction. From 2 to 2 without the end gives nothing. The nested with case needs two steps:
// K becomes the text X, and X is the number 1, so the if keeps its child. ReplaceItems runs two
// rows times two items, four records, and ROW is also filled in inside dest.
const ExpansionCase kExpansions[] = {
    {"ForCountsUp", R"(<for src="I" from="1" to="3"><e v="I"/></for>)", 0, {"e:1", "e:2", "e:3"}},
    {"ForExclusive", R"(<for src="I" from="1" to="3" inclusive="0"><e v="I"/></for>)", 0, {"e:1", "e:2"}},
    {"ForCountsDown", R"(<for src="I" from="3" to="1"><e v="I"/></for>)", 0, {"e:3", "e:2", "e:1"}},
    {"ForExclusiveEmpty", R"(<for src="I" from="2" to="2" inclusive="0"><e v="I"/></for>)", 0, {}},
    {"ForBoundsAreExpressions", R"(<with src="N" double="2"><for src="I" from="N-1" to="N*2"><e v="I"/></for></with>)", 0,
     {"e:1", "e:2", "e:3", "e:4"}},
    {"ForLettersTakeTheStartCase", R"(<for src="Y" from="a" to="C"><e v="Y"/></for>)", 0, {"e:a", "e:b", "e:c"}},
    {"ForLettersDescending", R"(<for src="Y" from="D" to="b" inc="2"><e v="Y"/></for>)", 0, {"e:D", "e:B"}},
    {"ForVariablesRunInStep", R"(<for src="I" from="0" to="2" src2="J" from2="10" to2="12"><e v="I-J"/></for>)", 0,
     {"e:0-10", "e:1-11", "e:2-12"}},
    {"ForNested", R"(<for src="I" from="0" to="1"><for src="J" from="5" to="6"><e v="I.J"/></for></for>)", 0,
     {"e:0.5", "e:0.6", "e:1.5", "e:1.6"}},
    {"ForNumericVariables", R"(<for src="I" from="0" to="2"><e n="I*20"/></for>)", kNumeric, {"e#0", "e#20", "e#40"}},
    // An increment that does not divide the distance ends before passing the end.
    {"ForIncrementOverTheEnd", R"(<for src="I" from="0" to="5" inc="2"><e v="I"/></for>)", 0, {"e:0", "e:2", "e:4"}},
    {"ForIncrementDividesTheEnd", R"(<for src="I" from="10" to="0" inc="5"><e v="I"/></for>)", 0,
     {"e:10", "e:5", "e:0"}},
    {"IfOneKeepsZeroDrops", R"(<if constant="1"><a/></if><if constant="0"><b/></if><c/>)", 0, {"a", "c"}},
    {"IfUsesTextThenNumericConstants", R"(<with src="K" string="X"><with src="X" double="1"><if constant="K"><a/></if></with></with>)", 0, {"a"}},
    {"IfPositiveOrNegative", R"(<if constant="2" positive_or_negative=""><a/></if><if constant="-1" positive_or_negative=""><b/></if>)", 0, {"a"}},
    {"WithDefinesForItsChildren", R"(<with src="C" double="2*3" src2="S" string2="abc"><e v="S" n="C"/></with>)", 0,
     {"e:abc#6"}},
    {"ReplaceWithoutItems", R"(<e v="ROW"/><replace src="ROW" from="1" to="3"/>)", 0, {"e:1", "e:2", "e:3"}},
    {"ReplaceLettersDescending", R"(<e v="ROW"/><replace src="ROW" from="C" to="A"/>)", 0, {"e:C", "e:B", "e:A"}},
    {"ReplaceFurtherSourceInStep", R"(<e v="ROW/TAG"/><replace src="ROW" from="1" to="3" src2="TAG" from2="b"/>)", 0,
     {"e:1/b", "e:2/c", "e:3/d"}},
    // With from above to, further sources follow the main value's direction.
    {"ReplaceFurtherSourceDescending", R"(<e v="ROW/VAL"/><replace src="ROW" from="3" to="1" src2="VAL" from2="30"/>)", 0,
     {"e:3/30", "e:2/29", "e:1/28"}},
    {"ReplaceItems", R"(<e v="ROW=TAG"/><replace src="ROW" from="1" to="2"><item src="TAG" dest="x_ROW"/><item src="TAG" dest="y"/></replace>)",
     0, {"e:1=x_1", "e:1=y", "e:2=x_2", "e:2=y"}},
    {"ReplaceAliasesSetNumbers", R"(<e n="ROW*2"/><replace src="ROW" from="4" to="5"/>)", kNumeric, {"e#8", "e#10"}},
    {"ArrayRepeatsItsChildrenOnly", R"(<a/><array><e v="ROW"/><replace src="ROW" from="1" to="2"/></array><b/>)", 0,
     {"a", "e:1", "e:2", "b"}},
    // The element is the first entry, so its groups arrive once per duplicate of it.
    {"GroupsAreHandedOverToo", R"(<e/><group><f v="ROW"/><replace src="ROW" from="1" to="2"/></group>)", 0,
     {"e", "group", "f:1", "f:2"}},
};

// Replace assigns to text constants that exist and refuses unknown ones, so its names are declared
// here with empty values. For and with demand the opposite, an unused name, so cases with those
// nodes must not use ROW, TAG or VAL.
XMLReadContext::TextConstants DeclaredForReplace()
{
    return {{"ROW", ""}, {"TAG", ""}, {"VAL", ""}};
}
}

class MacroExpansion : public ::testing::TestWithParam<ExpansionCase>
{
};

TEST_P(MacroExpansion, ProducesTheChildrenInOrder)
{
    const ExpansionCase& c = GetParam();
    XMLReadContext context;
    context.mTextConstants = DeclaredForReplace();
    // Uses the overload with a context so that the constants left behind can be examined below.
    EXPECT_EQ(Expand(c.body, context, c.options), c.expected);
    // Loop and scoped constants are gone afterwards.
    for (const char* name : {"I", "J", "Y", "C", "S", "K", "X", "N"})
    {
        EXPECT_EQ(context.mTextConstants.count(name), 0u) << name;
        EXPECT_EQ(context.mNumericConstants.count(name), 0u) << name;
    }
}

// The case name takes the place of the running index, as in
// Cases/MacroExpansion.ProducesTheChildrenInOrder/ForCountsUp.
INSTANTIATE_TEST_SUITE_P(Cases, MacroExpansion, ::testing::ValuesIn(kExpansions),
                         [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase
{
    const char* name;
    const char* body;
    uint32_t options;
    // Compared as a whole, so punctuation, spelling and trailing spaces are part of the
    // expectation.
    const char* message;
};

// The cap cases get past 100000 in different ways: 50001 rows times two items are 100002, where
// the rows alone would fit; loops of 400 in 400 make 160000 before the third level counts; and
// 1000 passes over an array of 200 would make 200000. ForCountsDiffer compares 0 to 2, three
// values, with 10 to 13, four values. In LettersPastZ the second source starts at y and has to
// supply three values: y, z and one that doesn't exist.
const ErrorCase kErrors[] = {
    {"ForWithoutSrc", R"(<for from="1" to="2"/>)", 0, "<for>: requires at least one src."},
    {"ForWithoutTo", R"(<for src="I" src2="J" from2="1" to2="2" from="1"/>)", 0, "<for>: src needs from and to."},
    {"ForSecondWithoutFrom", R"(<for src="I" from="1" to="2" src2="J" to2="2"/>)", 0, "<for>: src2 needs from2 and to2."},
    // Expansion is bounded in all: ranges that would exhaust memory or time stop at once.
    {"ReplaceRangeBeyondTheCap", R"(<e/><replace src="L" from="0" to="2000000000"/>)", 0,
     "Macro expansion stopped: more than 100000 repetitions of elements in one document"},
    {"ReplaceItemsBeyondTheCap", R"(<e/><replace src="L" from="1" to="50001"><item src="A" dest="1"/><item src="B" dest="2"/></replace>)",
     0, "Macro expansion stopped: more than 100000 repetitions of elements in one document"},
    {"ForRangeBeyondTheCap", R"(<for src="Z" from="0" to="2000000000"/>)", 0,
     "Macro expansion stopped: more than 100000 repetitions of elements in one document"},
    {"NestedForsBeyondTheCap",
     R"(<for src="Z" from="1" to="400"><for src="Y" from="1" to="400"><for src="X" from="1" to="400"/></for></for>)", 0,
     "Macro expansion stopped: more than 100000 repetitions of elements in one document"},
    {"ArraysInLoopsBeyondTheCap",
     R"(<for src="Z" from="1" to="1000"><array><e/><replace src="L" from="1" to="200"/></array></for>)", 0,
     "Macro expansion stopped: more than 100000 repetitions of elements in one document"},
    {"ForCountsDiffer", R"(<for src="I" from="0" to="2" src2="J" from2="10" to2="13"/>)", 0,
     "<for>: All src must have the same number of values (4 values for J conflicts with 3 for previous srcs."},
    {"ForNameInsideAnother", R"(<for src="W" from="0" to="1"/>)", 0,
     "Conflict in constant names in <for> node (one is a substring of the other): W vs WIDTH "},
    {"ForNameExists", R"(<for src="WIDTH" from="0" to="1"/>)", 0, "<for>: constant WIDTH must not exist !!"},
    {"ForNumericNameExists", R"(<for src="Q" from="0" to="1"/>)", kNumeric, "<for>: constant Q must not exist !"},
    {"ForInnerContainsOuter", R"(<for src="K" from="0" to="1"><for src="KK" from="0" to="1"/></for>)", 0,
     "Conflict in constant names in <for> node (one is a substring of the other): KK vs K "},
    {"ForZeroIncrement", R"(<for src="I" from="0" to="1" inc="0"/>)", 0, "<for>: inc must be 1 or more."},
    {"ForBadInclusive", R"(<for src="I" from="0" to="1" inclusive="yes"/>)", 0,
     "Invalid argument for attribute inclusive in node for: required 0 or 1 instead of : yes"},
    {"ForHugeBound", R"(<for src="I" from="0" to="1/0"/>)", 0,
     "<for>: to must be a whole number in the integer range: 1/0"},
    {"ExpressionNeedsNumericVariables", R"(<for src="K" from="0" to="2"><e n="K*20"/></for>)", 0,
     "Unknown character in expression K*20"},
    {"IfNotZeroOrOne", R"(<if constant="2"><a/></if>)", 0, "<if>: constant must evaluate to 0 or 1."},
    {"IfWithoutConstant", R"(<if><a/></if>)", 0, "if: Attribute (constant) required not defined"},
    {"WithBoth", R"(<with src="A" string="x" double="1"/>)", 0, "<with>: src can't have both string and double."},
    {"WithNeither", R"(<with src="A" src2="B"/>)", 0, "<with>: src needs string or double."},
    {"WithTextExists", R"(<with src="WIDTH" string="1"/>)", 0, "<with>: constant WIDTH must not exist !!"},
    {"WithNumberExists", R"(<with src="Q" double="1"/>)", 0, "<with>: constant Q must not exist !"},
    {"WithNameConflict", R"(<with src="IDT" string="1"/>)", 0,
     "Conflict in constant names in <with> node (one is a substring of the other): IDT vs WIDTH "},
    {"ReplaceUndeclared", R"(<e/><replace src="NEW" from="1" to="2"/>)", 0, "Constants NEW has not be defined in constants"},
    {"ChildAfterGroup", R"(<group/><e/>)", 0,
     "Group failed in rootnode: as soon as there is a group, we cant have different children - move it to a group "
     "wihtout replace"},
    {"ForAndReplaceMixed", R"(<for src="I" from="0" to="1"/><replace src="WIDTH" from="1" to="2"/>)", 0,
     "Can't mix <for> and <replace> inside the same node"},
    {"NoArrayRefusesArray", R"(<array/>)", kNoArray,
     "<array> and <replace> nodes are not supported in this context. Use <for> instead."},
    {"NoArrayRefusesReplace", R"(<replace src="WIDTH" from="1" to="2"/>)", kNoArray,
     "<array> and <replace> nodes are not supported in this context. Use <for> instead."},
    {"LettersPastZ", R"(<e/><replace src="WIDTH" from="1" to="3" src2="L" from2="y"/>)", 0,
     "Can't use letters in array node because it would go after Z."},
    {"ItemWithoutDest", R"(<e/><replace src="WIDTH" from="1" to="1"><item src="L"/></replace>)", 0,
     "Attribute (dest) required not defined"},
    {"ItemPairWithoutDest", R"(<e/><replace src="WIDTH" from="1" to="1"><item src="L" dest="1" src2="M"/></replace>)", 0,
     "Attribute (dest2) required not defined"},
};

class MacroExpansionErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(MacroExpansionErrors, RefuseWithTheirMessage)
{
    const ErrorCase& c = GetParam();
    XMLReadContext context;
    // WIDTH is the taken name that the conflict cases run into: W and IDT are both substrings of
    // it. L is there for the replace cases, which need a declared constant to get as far as the
    // error under test.
    context.mTextConstants = {{"WIDTH", "300"}, {"L", ""}};
    // Q exists only as a number, which keeps the two messages for a taken name apart: the one for
    // text ends in two exclamation marks, the one for numbers in one.
    context.mNumericConstants = {{"Q", 200.0}};
    EXPECT_EQ(MessageOf([&] { Expand(c.body, context, c.options); }), c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, MacroExpansionErrors, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// The cap counts every repetition made with one context, across calls: the document as a whole.
TEST(MacroExpansionCap, CountsEveryRepetitionOfTheDocument)
{
    XMLReadContext context;
    context.mTextConstants = {{"L", ""}};
    // The loop has no children, so nothing is delivered, yet its 60000 passes count.
    EXPECT_EQ(Expand(R"(<for src="I" from="1" to="60000"/>)", context).size(), 0u);
    EXPECT_EQ(Expand(R"(<e/><replace src="L" from="1" to="39999"/>)", context).size(), 39999u);
    // 60000 + 39999 + 1 is exactly 100000, which is still allowed. The next single pass is the
    // first one over the cap.
    EXPECT_EQ(Expand(R"(<for src="I" from="1" to="1"><e/></for>)", context), (Strings{"e"}));
    EXPECT_EQ(MessageOf([&] { Expand(R"(<for src="I" from="1" to="1"/>)", context); }),
              "Macro expansion stopped: more than 100000 repetitions of elements in one document");
}

TEST(MacroExpansionFilter, OnlyMatchingChildrenArriveWhileMacrosStillExpand)
{
    // The filter works at the top level and inside the loop alike: each other element drops out,
    // while the for, which doesn't match either, still runs for 1 and 2.
    EXPECT_EQ(Expand(R"(<item v="0"/><other/><for src="I" from="1" to="2"><item v="I"/><other/></for>)", 0, "item"),
              (Strings{"item:0", "item:1", "item:2"}));
    // In replace mode the groups are filtered like any other child; their items still arrive.
    XMLReadContext context;
    context.mTextConstants = {{"IDX", ""}};
    // The group itself isn't recorded because its name doesn't match, but its replace still
    // repeats the item inside it.
    EXPECT_EQ(Expand(R"(<item v="top"/><group><item v="IDX"/><replace src="IDX" from="1" to="2"/></group>)", context, 0,
                     "item"),
              (Strings{"item:top", "item:1", "item:2"}));
}

TEST(MacroExpansionReplace, ConstantsKeepTheirLastValues)
{
    XMLReadContext context;
    context.mTextConstants = {{"IDX", "start"}};
    // The returned records don't matter here, only what the call leaves in the context.
    Expand(R"(<e/><replace src="IDX" from="1" to="3"/>)", context, kNumeric);
    // Replace overwrites "start" with 1, 2 and 3 in turn and doesn't restore it, unlike for, whose
    // variable is removed. Whatever is read later with this context sees 3.
    EXPECT_EQ(context.mTextConstants.at("IDX"), "3");
    // The numeric flag makes replace write the number alongside the text, and it stays behind in
    // the same way.
    EXPECT_EQ(context.mNumericConstants.at("IDX"), 3.0);
}

TEST(MacroExpansionReplace, ArrayIgnoresMacrosInsideItsChildren)
{
    // The for inside the array reaches the callback as it is.
    XMLReadContext context;
    context.mTextConstants = {{"IDX", ""}};
    // The replace makes a single pass, so the for shows up once. Had it been expanded, the result
    // would be empty, since it has no children to deliver.
    EXPECT_EQ(Expand(R"(<array><for src="I" from="1" to="2"/><replace src="IDX" from="1" to="1"/></array>)", context),
              (Strings{"for"}));
}

TEST(MacroExpansionTiming, TitledLoopsReportTheirTime)
{
    // Must be created before the expansion so that it catches the messages; its settings let the
    // timing category through at notice level.
    SolvaneTest::LogCapture log("LogInRelease 1\ntiming notice\n");
    Expand(R"(<for title="rows" src="I" from="1" to="2"><e/></for><for src="J" from="1" to="2"/>)",
           UIBuilderUtils::kTiming);
    EXPECT_EQ(log.Count("timing", CLog::kNotice, "Build Array rows - parent : "), 1);
    EXPECT_EQ(log.Count("timing", CLog::kNotice, "Build Array"), 1);
}

TEST(MacroExpansionCallback, ExceptionsPassThroughUnchanged)
{
    XMLDocument document(R"(<rootnode><for src="I" from="1" to="3"><e/></for></rootnode>)");
    XMLReadContext context;
    int calls = 0;
    // Calls the expansion directly because the callback inside Expand has no way to throw on
    // demand.
    EXPECT_THROW(UIBuilderUtils::ExpandMacroNodes(
                     document.GetRootNode(), context,
                     [&](UIBuilderUtils::Node*) {
                         // Throws in the middle of the loop, with one element already delivered
                         // and one still to come.
                         if (++calls == 2)
                             throw std::runtime_error("stop");
                     },
                     0),
                 std::runtime_error);
    // Two, not three: the exception ends the loop at once and the last pass never reaches the
    // callback.
    EXPECT_EQ(calls, 2);
}
