/*
 * Checks how mapping description elements turn into records and, in the last test, how those
 * records pick a target from live parameter values. Read wraps XML children in an instrument
 * element, runs the loader and returns its destinations, lists and result together; the rules for
 * envelopes, ordering, loops and lists are tested mainly through it. Conditions, instrument lookup
 * and the walk over several instruments call the loaders directly. The last test builds conditions
 * in code, sets parameters on a started rig and calls ResolveConditions.
 */
#include "MacroTestRig.h"
#include "basictools/CException.h"
#include "basictools/XMLDocument.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"

#include <gtest/gtest.h>

using namespace SolvaneTest;
using Data = ParamMappingInstrumentData;

namespace
{
// The destinations and lists of one description element.
struct Description
{
    MappingDestinationList destinations;
    InstrumentMappingLists lists;
    // The loader's return value: whether the element had destinations. Lists alone leave it false.
    bool any = false;
};

Description Read(const std::string& children)
{
    XMLDocument doc("<instrument name=\"x\">" + children + "</instrument>");
    Description description;
    description.any = Data::LoadDefaultParams(doc.GetRootNode(), description.destinations, description.lists);
    return description;
}

// Builds consecutive step attributes, each with a leading space so the text can follow another
// attribute directly: Steps(2) gives ` env_step1="1" env_step2="2"`.
std::string Steps(int count, int first = 1)
{
    std::string text;
    for (int n = first; n < first + count; ++n)
        text += " env_step" + std::to_string(n) + "=\"" + std::to_string(n) + "\"";
    return text;
}
}

TEST(MappingDescription, ConditionAttributesFollowTheirOrderOfPrecedence)
{
    struct Case
    {
        const char* attributes;
        bool kept;
        MappingCondition expected; // fields compared when kept
    };
    // Starts from the shared fields and lets the case set the rest. Fields not set keep their
    // defaults, so the equality check also proves that attributes losing on precedence left no
    // trace.
    const auto rule = [](auto&& fill) {
        MappingCondition condition;
        condition.ifParam = "A";
        condition.param = "P";
        fill(condition);
        return condition;
    };
    // In the first group one test wins: value beats greater_than, and less_than beats
    // sample_active. Being present is what counts for sample_active, so "0" still sets it. With
    // if="1" no test is needed; with another parameter name a condition without a test is dropped.
    const Case cases[] = {
        {"if=\"A\" param=\"P\" value=\"0.5\" greater_than=\"0.2\"", true,
         rule([](MappingCondition& c) { c.value = 0.5f; })},
        {"if=\"A\" param=\"P\" sample_active=\"0\"", true, rule([](MappingCondition& c) { c.sampleActive = true; })},
        {"if=\"A\" param=\"P\" less_than=\"0.5\" sample_active=\"1\"", true,
         rule([](MappingCondition& c) { c.lessThan = 0.5f; })},
        {"if=\"1\" param=\"P\"", true, rule([](MappingCondition& c) { c.ifParam = "1"; })},
        {"if=\"A\" param=\"P\"", false, {}},
        {"param=\"P\" value=\"1\"", false, {}},
        {"if=\"A\" value=\"1\"", false, {}},
        // The second group needs its own parameter; the third only exists with the second.
        {"if=\"A\" param=\"P\" value=\"1\" and2_if=\"C\" and2_value=\"1\"", true,
         rule([](MappingCondition& c) { c.value = 1.0f; })},
        {"if=\"A\" param=\"P\" value=\"1\" and_if=\"B\" and_value=\"0.5\" and_less_than=\"0.3\" and2_if=\"C\" "
         "and2_not_discrete_value=\"2\"",
         true, rule([](MappingCondition& c) {
             // Unlike the first group, the second keeps both of its tests, and_value and
             // and_less_than. The third group is read here because and_if is present.
             c.value = 1.0f;
             c.andIf = "B";
             c.andValue = 0.5f;
             c.andLessThan = 0.3f;
             c.and2If = "C";
             c.and2NotDiscreteValue = 2.0f;
         })},
        // An else branch shows the rule's display name unless it has its own, even an empty one.
        {"if=\"A\" param=\"P\" value=\"1\" display_name=\"Shown\" else_param=\"E\"", true,
         rule([](MappingCondition& c) {
             c.value = 1.0f;
             c.displayName = "Shown";
             c.elseParam = "E";
             c.elseDisplayName = "Shown";
         })},
        {"if=\"A\" param=\"P\" value=\"1\" display_name=\"Shown\" else_param=\"E\" else_display_name=\"\"", true,
         rule([](MappingCondition& c) {
             c.value = 1.0f;
             c.displayName = "Shown";
             c.elseParam = "E";
         })},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        XMLDocument doc(std::string("<condition ") + c.attributes + "/>");
        MappingCondition condition;
        // A marker to show that a rejected condition leaves the caller's record alone.
        condition.param = "untouched";
        const bool kept = Data::LoadCondition(doc.GetRootNode(), condition, -1, -1);
        EXPECT_EQ(kept, c.kept);
        if (kept)
            EXPECT_EQ(condition, c.expected);
        else
            EXPECT_EQ(condition.param, "untouched");
    }
}

// The limit is 31 steps. It applies to the sum for a condition: 20 inherited plus 12 of its own
// make 32, one too many, though neither part is over by itself.
TEST(MappingDescription, EnvelopeStepsAreLimitedAndInherited)
{
    EXPECT_EQ(Read("<dest name=\"d\"" + Steps(31) + "/>").destinations[0].envelope.steps.size(), 31u);
    EXPECT_THROW(Read("<dest name=\"d\"" + Steps(32) + "/>"), Velmora::CException);
    // Numbering stops at the first gap.
    EXPECT_EQ(Read("<dest name=\"d\" env_step1=\"0\" env_step3=\"1\"/>").destinations[0].envelope.steps,
              std::vector<std::string>{"0"});
    // A condition starts from its destination's envelope and appends its own steps.
    const Description inherited =
        Read("<dest name=\"d\" min=\"0.1\" env_step1=\"a\" env_step2=\"b\"><condition if=\"1\" param=\"p\" "
             "min=\"\" env_step1=\"c\"/></dest>");
    // Uses at(0) so that a dropped condition shows up as an exception instead of an invalid
    // access.
    const MappingEnvelope& envelope = inherited.destinations[0].conditions.at(0).envelope;
    // The condition numbers its steps from 1 again, yet its env_step1 lands third, because
    // inherited steps are kept and not overwritten.
    EXPECT_EQ(envelope.steps, (std::vector<std::string>{"a", "b", "c"}));
    // An attribute that is present but empty still replaces the inherited "0.1".
    EXPECT_EQ(envelope.min, "");
    // Inherited steps count against the limit too.
    EXPECT_THROW(Read("<dest name=\"d\"" + Steps(20) + "><condition if=\"1\" param=\"p\"" + Steps(12) + "/></dest>"),
                 Velmora::CException);
}

TEST(MappingDescription, DiscreteDestinationsComeFirst)
{
    // A destination with envelope steps counts as discrete. Once a named one without steps has
    // appeared, no discrete one may follow.
    EXPECT_TRUE(Read("<dest name=\"a\" env_step1=\"0\"/><dest name=\"b\" env_step1=\"0\"/><dest name=\"c\"/>").any);
    EXPECT_THROW(Read("<dest name=\"a\"/><dest name=\"b\" env_step1=\"0\"/>"), Velmora::CException);
    // A nameless destination without steps is neither.
    EXPECT_TRUE(Read("<dest name=\"a\" env_step1=\"0\"/><dest name=\"\"/><dest name=\"b\" env_step1=\"0\"/>").any);
    EXPECT_FALSE(Read("<link name=\"a\" linked_param=\"b\" linked_value=\"1\"/>").any);
    // A missing name attribute is an error, while the empty name used above is accepted.
    EXPECT_THROW(Read("<dest/>"), Velmora::CException);
    EXPECT_THROW(Read("<dest name=\"a\"><layout name=\"l\"/></dest>"), Velmora::CException);
    EXPECT_THROW(Read("<dest name=\"a\" selectable=\"yes\"/>"), Velmora::CException);
}

TEST(MappingDescription, LoopsSubstituteTheirValues)
{
    struct Case
    {
        const char* loop;
        std::vector<std::string> ifs;
    };
    // Both bounds are included, so 2 to 2 runs once and 3 to 1 not at all. With idx2 the
    // expression is worked out on each pass: for IDX 2, 2*10+1 is 21, and "OscIDX2_IDX" becomes
    // "Osc21_2". A pass at -1 leaves the placeholder text in place.
    const Case cases[] = {
        {"<for from=\"3\" to=\"1\"><condition if=\"OscIDX\" param=\"p\" value=\"1\"/></for>", {}},
        {"<for from=\"2\" to=\"2\"><condition if=\"OscIDX\" param=\"p\" value=\"1\"/></for>", {"Osc2"}},
        // Without idx2 only "IDX" is replaced, so "IDX2" reads as the value followed by 2.
        {"<for from=\"1\" to=\"2\"><condition if=\"OscIDX2\" param=\"p\" value=\"1\"/></for>", {"Osc12", "Osc22"}},
        {"<for from=\"1\" to=\"2\" idx2=\"IDX*10+1\"><condition if=\"OscIDX2_IDX\" param=\"p\" value=\"1\"/></for>",
         {"Osc11_1", "Osc21_2"}},
        {"<for from=\"-1\" to=\"0\"><condition if=\"OscIDX\" param=\"p\" value=\"1\"/></for>", {"OscIDX", "Osc0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.loop);
        const Description read = Read(std::string("<dest name=\"d\">") + c.loop + "</dest>");
        std::vector<std::string> ifs;
        for (const MappingCondition& condition : read.destinations[0].conditions)
            ifs.push_back(condition.ifParam);
        EXPECT_EQ(ifs, c.ifs);
    }
    // Inside a destination a loop lacking a bound throws, whereas one directly under the
    // instrument element is logged and skipped.
    EXPECT_THROW(Read("<dest name=\"d\"><for from=\"1\"/></dest>"), Velmora::CException);
    EXPECT_THROW(Read("<dest name=\"d\"><for from=\"0\" to=\"1\" idx2=\"IDX#\"><condition if=\"a\" param=\"b\" "
                      "value=\"1\"/></for></dest>"),
                 Velmora::CException);
    // A very large range is refused, even though this loop has no body.
    EXPECT_THROW(Read("<dest name=\"d\"><for from=\"0\" to=\"999999\"/></dest>"), Velmora::CException);
}

TEST(MappingDescription, InstrumentListsAreRebuiltFromTheElement)
{
    LogCapture log;
    const Description read = Read(
        "<dest name=\"Cut\" display_name=\"Cutoff\"><condition if=\"m\" param=\"Alt\" value=\"1\" "
        "display_name=\"Alternative\"/></dest>"
        "<link name=\"a\" linked_param=\"b\" linked_value=\"0.5\" linked_param2=\"c\"/>"
        "<link name=\"a\" linked_param=\"b\" linked_value=\"0.5\" linked_param2=\"c\" linked_value2=\"0.25\" "
        "linked_if_value2=\"1\"/>"
        "<link name=\"a\" linked_param=\"b\"/>"
        "<names name=\"n\" display_param_name=\"nd\"/><names name=\"only\"/>"
        "<display param=\"p\" display_name=\"P\" cond_param=\"\" cond_discrete_value=\"-1\"/>"
        "<display param=\"q\" display_name=\"Q\"/>"
        "<for from=\"1\" to=\"2\"><display param=\"pIDX\" display_name=\"IDX\" cond_param=\"cIDX\" "
        "cond_discrete_value=\"3\"/><bipolar name=\"bIDX\"/></for>"
        "<for to=\"2\"><bipolar name=\"never\"/></for>"
        "<bipolar name=\"b\"/><bipolar/>");
    const InstrumentMappingLists& lists = read.lists;
    // Three link elements give two records: the one without linked_value is dropped.
    ASSERT_EQ(lists.links.size(), 2u);
    // linked_param2 was given without linked_value2, so the second half is ignored and its name
    // stays empty; the next link supplies both and keeps "c".
    EXPECT_EQ(lists.links[0], (MappingLink{"a", "b", 0.5f, -1.0f, "", 1.0f, -1.0f}));
    EXPECT_EQ(lists.links[1], (MappingLink{"a", "b", 0.5f, -1.0f, "c", 0.25f, 1.0f}));
    EXPECT_EQ(lists.names, (std::vector<MappingParamName>{{"n", "nd"}}));
    // "q" is missing because it has no cond_param, while "p" is kept with an empty one. The order
    // is direct elements, then loops, then names taken from conditions and finally from their
    // destination. A loop fills in param and cond_param, but display_name keeps its literal "IDX".
    const std::vector<MappingDisplay> displays = {
        {"p", "P", "", -1},          {"p1", "IDX", "c1", 3},   {"p2", "IDX", "c2", 3},
        {"Alt", "Alternative", "", -1}, {"Cut", "Cutoff", "", -1},
    };
    EXPECT_EQ(lists.displays, displays);
    // "b" comes after the loop in the XML but first here, since direct elements are taken before
    // those in loops.
    EXPECT_EQ(lists.bipolarParams, (std::vector<std::string>{"b", "b1", "b2"}));
    // The single malformed loop is reported twice.
    EXPECT_EQ(log.Count("parameters", CLog::kError, "For Node bad formed (from and to are mandatory)"), 2);

    // Another element for the same instrument replaces the lists, even with none of its own.
    InstrumentMappingLists shared = lists;
    // Has a destination but no lists. Lists are cleared on each load, so with several elements for
    // one instrument the last one decides what remains.
    XMLDocument macro("<macro><dest name=\"x\"/></macro>");
    MappingDestinationList destinations;
    Data::LoadDefaultParams(macro.GetRootNode(), destinations, shared);
    EXPECT_TRUE(shared.links.empty());
    EXPECT_TRUE(shared.bipolarParams.empty());
}

TEST(MappingDescription, InstrumentsAreFoundByEitherName)
{
    LogCapture log;
    XMLDocument byShort("<instrument name=\"Brisken\"/>");
    XMLDocument byFull("<instrument name=\"Solvane V3\"/>");
    XMLDocument unknown("<instrument name=\"Nowhere\"/>");
    XMLDocument nameless("<instrument/>");
    EXPECT_EQ(Data::GetInstrumentId(byShort.GetRootNode()), 2);
    EXPECT_EQ(Data::GetInstrumentId(byFull.GetRootNode()), 6);
    // An unknown name falls back to id 0 with a logged error; a missing name attribute throws
    // instead.
    EXPECT_EQ(Data::GetInstrumentId(unknown.GetRootNode()), 0);
    EXPECT_EQ(log.Count("parameters", CLog::kError, "[XML] Mapping : bad instrument name found : Nowhere"), 1);
    EXPECT_THROW(Data::GetInstrumentId(nameless.GetRootNode()), Velmora::CException);

    // An instrument without destinations ends the walk: quietly for the library host, else failing.
    DefaultMacrosTable macros;
    InstrumentListsTable lists;
    MappingFamily family;
    // The middle element takes its name from the table by id, 60, and has no destinations. The
    // walk stops there and still succeeds, so Brisken after it is not reached and list 2 stays
    // empty.
    XMLDocument library("<param><instrument name=\"Tonarium\"><dest name=\"a\"/></instrument>"
                        "<instrument name=\"" +
                        Velmora::VeziVarozedOra::Preset::InstrumentTable::GetInstrumentNameById(60) +
                        "\"/><instrument name=\"Brisken\"><dest name=\"b\"/></instrument></param>");
    EXPECT_TRUE(Data::LoadInstruments(library.GetRootNode(), family, macros, lists));
    // The family is sized for every instrument id at once, although just one of the elements was
    // stored.
    EXPECT_EQ(family.destinations.size(), 77u);
    EXPECT_TRUE(family.destinations[2].empty());
    XMLDocument other("<param><instrument name=\"Brisken\"/></param>");
    // The same kind of gap on an ordinary instrument makes the whole call fail and logs its name.
    EXPECT_FALSE(Data::LoadInstruments(other.GetRootNode(), family, macros, lists));
    EXPECT_EQ(log.Count("parameters", CLog::kError, "[XML] Mapping : instrument Brisken not found."), 1);
    XMLDocument macrosElement("<defaultmappingmacro/>");
    // Ids run from 0 to 76, so 77 is the first one outside the tables.
    EXPECT_THROW(Data::LoadDefaultMacros(macrosElement.GetRootNode(), macros, lists, 77), std::out_of_range);
}

TEST(MappingDescription, ConditionsChooseTheTargetFromParameterValues)
{
    LogCapture log;
    MacroRig rig;
    // The rig is started before values are set, since the conditions below read the live
    // parameters.
    rig.Start();
    rig.Set(rig.mToggle, 1.0f);            // value index 1 of two
    rig.Set(rig.mDestinations[1], 0.5f);   // "Dest2"
    // Falling back to the destination gives "Dest1" with a min of "0.1", a pair that no condition
    // below produces.
    const auto destination = [](std::vector<MappingCondition> conditions) {
        MappingDestination d;
        d.name = "Dest1";
        d.envelope.min = "0.1";
        d.conditions = std::move(conditions);
        return d;
    };
    const auto when = [](const char* ifParam, const char* param, auto&& fill) {
        MappingCondition condition;
        condition.ifParam = ifParam;
        condition.param = param;
        // Marks the envelope with the condition's own parameter name, so a test can tell whose
        // envelope was returned.
        condition.envelope.min = param;
        fill(condition);
        return condition;
    };
    struct Case
    {
        const char* what;
        MappingDestination destination;
        const char* target;
    };
    // "Switch" stands at index 1 and "Dest2" at 0.5 throughout. Conditions are tried in order, and
    // the first that holds, or that has an else branch, decides. 0.5 and 0.25 are exact in binary,
    // so the equality tests do not depend on rounding.
    const Case cases[] = {
        {"discrete value holds", destination({when("Switch", "T", [](MappingCondition& c) { c.discreteValue = 1; })}), "T"},
        {"discrete value fails, next condition",
         destination({when("Switch", "T", [](MappingCondition& c) { c.discreteValue = 0; }),
                      when("1", "Always", [](MappingCondition&) {})}),
         "Always"},
        {"greater than holds at equality", destination({when("Dest2", "T", [](MappingCondition& c) { c.greaterThan = 0.5f; })}), "T"},
        {"less than holds at equality", destination({when("Dest2", "T", [](MappingCondition& c) { c.lessThan = 0.5f; })}), "T"},
        {"value must be exact", destination({when("Dest2", "T", [](MappingCondition& c) { c.value = 0.25f; })}), "Dest1"},
        {"else branch", destination({when("Dest2", "T", [](MappingCondition& c) {
             // The else target still belongs to this condition, so "E" comes with the envelope
             // marked "T".
             c.value = 0.25f;
             c.elseParam = "E";
         })}),
         "E"},
        {"second test fails", destination({when("Dest2", "T", [](MappingCondition& c) {
             // The first test holds, but the second asks for an index other than 1 and "Switch" is
             // at 1. With no else branch the destination itself is used.
             c.value = 0.5f;
             c.andIf = "Switch";
             c.andNotDiscreteValue = 1;
         })}),
         "Dest1"},
        {"third test fails", destination({when("Dest2", "T", [](MappingCondition& c) {
             // The first two tests hold; the third wants "Dest2" to differ from 0.5, so the whole
             // condition fails.
             c.value = 0.5f;
             c.andIf = "Switch";
             c.andDiscreteValue = 1;
             c.and2If = "Dest2";
             c.and2NotValue = 0.5f;
         })}),
         "Dest1"},
        {"all three hold", destination({when("Dest2", "T", [](MappingCondition& c) {
             c.value = 0.5f;
             c.andIf = "Switch";
             c.andDiscreteValue = 1;
             c.and2If = "Dest2";
             c.and2Value = 0.5f;
         })}),
         "T"},
        {"unknown parameter stops the walk",
         destination({when("Nowhere", "T", [](MappingCondition& c) { c.value = 1; }), when("1", "Always", [](MappingCondition&) {})}),
         "Dest1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Resolves for slot 0, the slot named in the log line counted below.
        const auto [target, envelope] = rig.Manager().ResolveConditions(c.destination, 0);
        // Three outcomes: the destination keeps "0.1", the else target "E" carries "T", and other
        // targets carry their own name.
        EXPECT_EQ(target, c.target);
        // The chosen parameter brings its own envelope; the destination keeps its.
        EXPECT_EQ(envelope.min, std::string(c.target) == "Dest1" ? "0.1" : c.target == std::string("E") ? "T" : c.target);
    }
    // One error in the whole table. The second condition in that case would hold by itself, so
    // getting "Dest1" shows the walk ended at the unknown name.
    EXPECT_EQ(log.Count("parameters", CLog::kError, "ParamMappingMgr: Can't find parameter 'Nowhere' in slot 0"), 1);
}
