/*
 * Checks the pieces a description is read with, one at a time: constants and their expressions,
 * block indices in names, item lists, mapping tables and the processor registry. XML inputs are
 * parsed from short strings, and thrown errors are turned into their message without the source
 * position, so tables of cases can compare exact texts. Problems that are logged instead of thrown
 * are counted through a log capture, which has to exist before the call it watches. The registry
 * is process-wide, so its test destroys the instance before and after use.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProcessorRegistryGuard.h"
#include "DescriptionTestSupport.h"
#include "common/LogCapture.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/VelmoraProcessor/BlockIndices.h"
#include "wrapperlib/src/VelmoraProcessor/ContentParseContext.h"
#include "wrapperlib/src/VelmoraProcessor/DescriptionConstants.h"
#include "wrapperlib/src/VelmoraProcessor/MappingTableReader.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

using namespace Velmora::WrapperLib;
using SolvaneTest::ErrorOf;
using SolvaneTest::XmlSnippet;

namespace
{
// Parses the constants of one snippet and returns the context by value, as the parsed document
// ends with this call. When ParseConstants throws, the exception passes through and *result keeps
// its old value.
XMLReadContext ConstantsOf(const std::string& xml, bool* result = nullptr)
{
    XmlSnippet snippet(xml);
    XMLReadContext context;
    const bool read = ParseConstants(snippet.Root(), context);
    if (result)
        *result = read;
    return context;
}

std::string ConstantsError(const std::string& xml)
{
    return ErrorOf([&] { ConstantsOf(xml); });
}
}

TEST(DescriptionConstants, ReadsNumbersAndTextsInOrder)
{
    // Order matters here: TWICE becomes 8 because NB is already known as 4. The later NB and VER
    // carry ignore-if-exists='1', so the first values stay and 99 is dropped.
    const XMLReadContext context = ConstantsOf("<rootnode><constants>"
                                               "<double name='NB' value='4'/>"
                                               "<double name='TWICE' value='NB*2'/>"
                                               "<string name='VER' value='1+1'/>"
                                               "<double name='NB' value='99' ignore-if-exists='1'/>"
                                               "<string name='VER' value='x' ignore-if-exists='1'/>"
                                               "</constants><constants><double name='LATER' value='1'/></constants>"
                                               "</rootnode>");
    EXPECT_EQ(context.mNumericConstants, (XMLReadContext::NumericConstants{{"NB", 4.0}, {"TWICE", 8.0}}));
    // Text constants are never evaluated; the second constants element is not read.
    EXPECT_EQ(context.mTextConstants, (XMLReadContext::TextConstants{{"VER", "1+1"}}));
}

TEST(DescriptionConstants, ErrorTexts)
{
    const std::string open = "<rootnode><constants>";
    const std::string close = "</constants></rootnode>";
    struct Case
    {
        std::string body;
        std::string message;
    };
    // A conflict is found whichever name contains the other, and the message puts the new name
    // first: B after AB gives "B vs AB". The flag that works as '1' does not prevent the conflict
    // when written 'true'. A constant can use only names defined before it, so A cannot refer to
    // the later B.
    const Case cases[] = {
        {"<double value='1'/>", "Attribute (name) required not defined"},
        {"<double name='A'/>", "Attribute (value) required not defined"},
        {"<double name='' value='1'/>", "Constants can't begin with a '-' or a number: "},
        {"<double name='-A' value='1'/>", "Constants can't begin with a '-' or a number: -A"},
        {"<string name='9lives' value='1'/>", "Constants can't begin with a '-' or a number: 9lives"},
        {"<double name='A' value='1'/><double name='AB' value='2'/>",
         "Conflict in constant names (one is a substring of the other): AB vs A "},
        {"<double name='AB' value='1'/><double name='B' value='2'/>",
         "Conflict in constant names (one is a substring of the other): B vs AB "},
        // Repeated names conflict with themselves unless told to keep the first.
        {"<double name='A' value='1'/><double name='A' value='2'/>",
         "Conflict in constant names (one is a substring of the other): A vs A "},
        {"<double name='A' value='1'/><double name='A' value='2' ignore-if-exists='true'/>",
         "Conflict in constant names (one is a substring of the other): A vs A "},
        // The expression is evaluated before the conflict check.
        {"<double name='A' value='1'/><double name='A' value='1+'/>", "Unexpected end of expression 1+"},
        {"<double name='A' value='B'/><double name='B' value='1'/>", "Unknown character in expression B"},
        // Numbers and texts are separate name spaces.
        {"<double name='A' value='1'/><string name='A' value='x'/>", "<no error>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(ConstantsError(open + c.body + close), c.message);
    }
}

TEST(DescriptionConstants, UnsupportedChildStopsWithFalseAndALog)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ngui warning\n");
    // Starts as the opposite of the expected result, as none does below, so the checked value can
    // only come from the parser.
    bool read = true;
    const XMLReadContext context =
        ConstantsOf("<rootnode><constants><double name='A' value='1'/><int name='B' value='2'/>"
                    "<double name='C' value='3'/></constants></rootnode>",
                    &read);
    EXPECT_FALSE(read);
    // A was stored before the unsupported int element and is kept; C comes after it and is not
    // reached.
    EXPECT_EQ(context.mNumericConstants, (XMLReadContext::NumericConstants{{"A", 1.0}}));
    EXPECT_EQ(log.Count("gui", CLog::kError, "[XML] Constants Node not supported in param xml: int title = B"), 1);

    // A document without a constants element is a success with nothing read.
    bool none = false;
    EXPECT_TRUE(ConstantsOf("<rootnode/>", &none).mNumericConstants.empty());
    EXPECT_TRUE(none);
}

TEST(DescriptionConstants, WholeNumbersRefuseWhatCannotBeTruncated)
{
    const XMLReadContext::NumericConstants constants{{"NB", 3.0}};
    // The fraction is cut toward zero: 3 * 2.9 is 8.7 and gives 8, while -2.9 gives -2 and not -3.
    EXPECT_EQ(EvaluateInt32("NB*2.9", constants, "count"), 8);
    EXPECT_EQ(EvaluateInt32("-2.9", constants, "count"), -2);
    EXPECT_EQ(EvaluateInt32("2147483647", constants, "count"), 2147483647);
    // The lowest int32_t is written as a subtraction because 2147483648 does not fit in a 32-bit
    // int literal.
    EXPECT_EQ(EvaluateInt32("-2147483648", constants, "count"), -2147483647 - 1);
    // Divisions by zero give infinities or NaN, and the last two values lie one step outside the
    // int32_t range at either end.
    for (const char* text : {"1/0", "-1/0", "0/0", "2147483648", "-2147483649"})
    {
        SCOPED_TRACE(text);
        // rfind with position 0 tests for a prefix, so how the refused value is printed after
        // "gives" is left open.
        EXPECT_EQ(ErrorOf([&] { EvaluateInt32(text, constants, "nbblock of block Osc"); }).rfind("nbblock of block Osc: " + std::string(text) + " gives ", 0), 0u);
    }
}

TEST(DescriptionConstants, StringConstantsResolve)
{
    // VER gives its stored text as it stands: the MAJOR inside that text is not resolved again. V
    // is a prefix of VER, yet it does not replace the first letter of VER.
    const XMLReadContext::TextConstants constants{{"MAJOR", "2"}, {"VER", "MAJOR.1.0"}, {"V", "VER"}};
    EXPECT_EQ(ResolveStringConstants("VER", constants), "MAJOR.1.0");
    EXPECT_EQ(ResolveStringConstants("MAJOR.0.0", constants), "2.0.0");
    EXPECT_EQ(ResolveStringConstants("1.2.3", constants), "1.2.3");
}

TEST(BlockIndices, ReplaceBlockIndices)
{
    struct Case
    {
        const char* text;
        const char* fullName;
        int32_t offset;
        const char* result;
    };
    // The index is the number after the first place where the block name is followed by digits.
    // That place may lie inside a longer name, so SubOsc2_Osc3 gives 2, while OscA has no digits
    // and is passed over for Osc7. A reference ends at a space, an underscore or the next IDX_.
    // The offset is added to the number: 12 with -1 gives 11.
    const Case cases[] = {
        {"Envelope IDX_Osc", "Osc3_Env2", 0, "Envelope 3"},
        {"IDX_Osc", "SubOsc2_Osc3", 0, "2"},
        {"IDX_Osc_IDX_Env", "Osc3_Env2", 0, "3_2"},
        {"IDX_OscIDX_Env", "Osc3_Env2", 0, "32"},
        {"IDX_Env", "Osc3_Env12", -1, "11"},
        {"Osc IDX_Osc level", "OscA_Osc7", 0, "Osc 7 level"},
        {"no reference", "Osc1", 0, "no reference"},
        {"", "Osc1", 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReplaceBlockIndices(c.text, c.fullName, c.offset), c.result);
    }

    struct ErrorCase
    {
        const char* text;
        const char* fullName;
        const char* message;
    };
    // A missing block and a block without a number share one message. An index too large for
    // int32_t is reported with its digits instead of wrapping round.
    const ErrorCase errors[] = {
        {"IDX_ Osc", "Osc1", "Empty block name in 'IDX_ Osc' for parameter Osc1"},
        {"IDX_", "Osc1", "Empty block name in 'IDX_' for parameter Osc1"},
        {"IDX_Lfo", "Osc1_Cut", "Couldn't find idx in block Lfo for parameter Osc1_Cut"},
        {"IDX_Osc", "Osc_Cut", "Couldn't find idx in block Osc for parameter Osc_Cut"},
        {"IDX_Osc", "Osc99999999999_Cut", "Bad block index for parameter Osc99999999999_Cut: 99999999999"},
    };
    for (const ErrorCase& c : errors)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ErrorOf([&] { ReplaceBlockIndices(c.text, c.fullName, 0); }), c.message);
    }
}

TEST(BlockIndices, BlockItemListMustMatchTheCount)
{
    ParamItemList names;
    names.AddItem("Saw", 0);
    names.AddItem("Square", 1);
    ContentParseContext context;
    // The context holds a pointer to the list, so the list has to outlive it; the address
    // comparison below shows that the lookup returns that same object and no copy.
    context.mItemLists["Shapes"] = &names;
    EXPECT_EQ(&GetBlockItemList(context, "Shapes", "Osc", 2), &names);
    EXPECT_EQ(ErrorOf([&] { GetBlockItemList(context, "Shapes", "Osc", 3); }),
              "item_list Shapes has 2 values but block Osc expects 3");
    EXPECT_EQ(ErrorOf([&] { GetBlockItemList(context, "Waves", "Osc", 2); }), "can't find item_list Waves for block Osc");
}

TEST(ParamItemList, AppendShiftsValuesAndRefusesExplicitOnes)
{
    ParamItemList first;
    first.AddItem("A", 0);
    first.AddItem("B", 1);
    ParamItemList second;
    second.AddItem("C", 0);
    // The appended values move up by the number of items already there, so C goes from 0 to 2.
    first.Append(second);
    // Appending a list to itself has to stop at the three items it had at the start; they come
    // again with the values 3 to 5.
    first.Append(first);
    EXPECT_EQ(first.GetItemTexts(), (std::vector<std::string>{"A", "B", "C", "A", "B", "C"}));
    EXPECT_EQ(first.GetProcessorValues(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

    ParamItemList explicitValues;
    explicitValues.AddItem("X", 10);
    // Values that are not automatic cannot be shifted without changing their meaning, so Append
    // refuses such a list on either side.
    explicitValues.SetAutomaticValues(false);
    const std::string message = "Can't use item_list with processor_value attributes when it's not the only node.";
    EXPECT_EQ(ErrorOf([&] { first.Append(explicitValues); }), message);
    EXPECT_EQ(ErrorOf([&] { explicitValues.Append(second); }), message);
    // The refused append left the target as it was.
    EXPECT_EQ(first.GetItemCount(), 6u);
}

TEST(MappingTables, ValuesTextsAndErrors)
{
    // Commas, blanks and the f suffix separate numbers, also when repeated, so a text of
    // separators alone gives an empty table here. Hexadecimal and exponent forms are read: 0x10 is
    // 16 and 1e2f is 100. On a bad character the message quotes the rest of the text from that
    // point, ";1" for "0;1".
    EXPECT_EQ(ParseMappingTableValues("t", "0f, 0.25f, 1f"), (std::vector<float>{0.0f, 0.25f, 1.0f}));
    EXPECT_EQ(ParseMappingTableValues("t", "\t-1,,2 0x10 1e2f"), (std::vector<float>{-1.0f, 2.0f, 16.0f, 100.0f}));
    EXPECT_TRUE(ParseMappingTableValues("t", " ,f ").empty());
    EXPECT_EQ(ErrorOf([] { ParseMappingTableValues("curve", "0;1"); }),
              "mapping-table 'curve': Can't convert value to float: ;1");

    XmlSnippet xml("<rootnode>"
                   "<mapping-table name='one' values='5'/>"
                   "<mapping-table name='three' values='0f, 0.25f, 1f'/>"
                   "</rootnode>");
    InstrumentParamDesc description;
    ReadMappingTables(xml.Root(), description);
    ASSERT_NE(description.FindCustomMapping("three"), nullptr);
    // The three entries are spread evenly over 0 to 1, so 0.5 falls on the middle one, 0.25.
    EXPECT_EQ(description.FindCustomMapping("three")->Map(0.5f), 0.25f);
    EXPECT_EQ(description.FindCustomMapping("three")->GetMaxValue(), 1.0f);
    EXPECT_EQ(description.FindCustomMapping("one")->GetMinValue(), 5.0f);
    EXPECT_EQ(description.FindCustomMapping("two"), nullptr);

    struct Case
    {
        const char* table;
        const char* message;
    };
    // The cases run on the description filled above, which is why 'one' is already defined.
    // Entries must rise strictly, so the repeated 0.5 is refused, and 1e39 is beyond the range of
    // float.
    const Case cases[] = {
        {"<mapping-table values='1'/>", "Attribute (name) required not defined"},
        {"<mapping-table name='x'/>", "Attribute (values) required not defined"},
        {"<mapping-table name='x' values=''/>", "TablePotardMapping: empty table."},
        {"<mapping-table name='x' values='0 0.5 0.5 1'/>", "TablePotardMapping: table is not striclty increasing."},
        {"<mapping-table name='x' values='0 nan 1'/>", "mapping-table 'x': nan is not a finite number"},
        {"<mapping-table name='x' values='0 0.5 1e39'/>", "mapping-table 'x': 1e39 is not a finite number"},
        {"<mapping-table name='one' values='0 1'/>", "Custom mapping 'one' already defined"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        XmlSnippet bad(std::string("<rootnode>") + c.table + "</rootnode>");
        EXPECT_EQ(ErrorOf([&] { ReadMappingTables(bad.Root(), description); }), c.message);
    }
    // The first definition stays.
    EXPECT_EQ(description.FindCustomMapping("one")->GetMinValue(), 5.0f);
    // No failed table was stored, which is also why the rows could use the name x again without an
    // "already defined" error.
    EXPECT_EQ(description.FindCustomMapping("x"), nullptr);
}

TEST(ProcessorDescriptors, RecordsLookupsAndDump)
{
    SolvaneTest::ProcessorRegistryGuard guard;
    ProcessorDescriptors::DestroyInstance();
    SolvaneTest::LogCapture log("LogInRelease 1\ndescription error\n");
    // This reference is valid only until DestroyInstance at the end of the test.
    ProcessorDescriptors& registry = *ProcessorDescriptors::GetInstance();
    EXPECT_EQ(registry.Dump(), "");
    EXPECT_EQ(registry.FindMain(), nullptr);

    // An empty library path or name is refused with false and a log entry. The descriptor named
    // Main is added without the main flag and Fx with it, so FindMain can be seen to go by the
    // flag and not by the name.
    EXPECT_TRUE(registry.AddDescriptor("/opt/a/engine.so", "Main", false));
    EXPECT_FALSE(registry.AddDescriptor("/opt/b/engine.so", "", true));
    EXPECT_FALSE(registry.AddDescriptor("", "Other", true));
    EXPECT_TRUE(registry.AddDescriptor("/opt/b/engine.so", "Fx", true));
    EXPECT_EQ(log.Count("description", CLog::kError, "empty id or type of descriptor"), 2);

    EXPECT_EQ(registry.GetCount(), 2u);
    // Ids follow the accepted descriptors: the two refused ones used none, so Fx gets 1.
    EXPECT_EQ(registry.GetDescriptorAt(1).mProcessorId, 1);
    EXPECT_EQ(registry.GetDescriptor("Fx").mLibraryPath, "/opt/b/engine.so");
    // Both libraries have the file name engine.so; a search by that name returns the one added
    // first.
    EXPECT_EQ(registry.FindDescriptorByLibrary("engine.so").mProcessorInstanceName, "Main");
    ASSERT_NE(registry.FindMain(), nullptr);
    EXPECT_EQ(registry.FindMain()->mProcessorInstanceName, "Fx");

    // A failed lookup returns a descriptor with id -1 instead of throwing, so callers have to
    // check the id. Indices are refused at both ends, and names are compared with case: "main"
    // does not find "Main".
    EXPECT_EQ(registry.GetDescriptorAt(2).mProcessorId, -1);
    EXPECT_EQ(registry.GetDescriptorAt(-1).mProcessorId, -1);
    EXPECT_EQ(registry.GetDescriptor("main").mProcessorId, -1);
    EXPECT_EQ(registry.FindDescriptorByLibrary("other.so").mProcessorId, -1);
    EXPECT_EQ(log.Count("description", CLog::kError, "parameter not found"), 2);
    EXPECT_EQ(log.Count("description", CLog::kError, "ProcessorDescriptors: processor not found: main"), 1);
    EXPECT_EQ(log.Count("description", CLog::kError,
                        "The processor fullname has not been found in any libpath xml tags for other.so"),
              1);

    EXPECT_EQ(registry.Dump(), "ProcessorDescriptor idx0 Type:/opt/a/engine.so Name:Main Id:0\n"
                               "ProcessorDescriptor idx1 Type:/opt/b/engine.so Name:Fx Id:1\n");
    ProcessorDescriptors::DestroyInstance();
}
