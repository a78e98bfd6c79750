/*
 * Feeds malformed instrument descriptions to the loader and checks that each load fails with the
 * expected message. Small helpers build the texts of a table that pairs each one with its message,
 * and the fixture writes the extra files that some of them include and fills in the paths known
 * only at run time. Separate tests cover a missing file, an empty path and includes that point
 * outside the description's folder. Loads share process-wide state, so the loops reset it before
 * every load and read the error only after it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DescriptionTestSupport.h"

using namespace Velmora::WrapperLib;
using Velmora::MultiThreadLoader;
using SolvaneTest::DescriptionText;
using SolvaneTest::DescriptionLoadTest;

namespace
{
// One table entry, initialized in the order text, message. To add a failure, give it the smallest
// text that reaches the check in question, since a load reports one message and an earlier mistake
// in the text would hide the intended one.
struct BadFile
{
    // The content of the description, not a path. It may be empty, which stands for a file of zero
    // length.
    std::string text;
    // Compared as a whole, so trailing spaces count, as in the message for a missing root node.
    // The placeholders {dir} and {path} are filled in by Expand.
    std::string message;
};

// A valid list of two items. Its size matters to the block entry that expects three names, and two
// copies in a row produce the duplicate list error. It has to be defined above the table: objects
// in one source file are initialized from top to bottom, and the table copies this string while it
// is being built.
const std::string kWaves = "<item_list name=\"Waves\"><item text=\"Saw\"/><item text=\"Square\"/></item_list>";

// The parameter is called P in every case, which is why so many expected messages start with P.
// Two calls side by side therefore give the duplicate parameter name error without further set-up.
std::string Param(const std::string& attributes, const std::string& children = "")
{
    // The attributes go in verbatim, so the caller supplies the quotes and can pass malformed
    // values. Empty attributes leave just a space before the closing bracket, which XML permits.
    return "<param name=\"P\" " + attributes + ">" + children + "</param>";
}

// Takes an otherwise good description and changes just its version, so that the version check is
// what fails.
std::string Versioned(const std::string& version)
{
    std::string text = DescriptionText("");
    // Replaces the first 1.0.0 in the text, whose length is the 5; the new version may be longer,
    // as 128.0.0 is. If DescriptionText stopped containing 1.0.0, find would return npos and
    // replace would throw std::out_of_range while the table is being initialized, before a test
    // could run.
    return text.replace(text.find("1.0.0"), 5, version);
}

// Each file fails its read with exactly this message (the source position aside).
const std::vector<BadFile> kBadFiles = {
    // The file and its root.
    {"", "Node (rootnode) required not defined "},
    {"<other version=\"1.0.0\"/>", "Node (rootnode) required not defined "},
    {"<rootnode version=\"1.0.0\"><vst></rootnode>",
     "Failed to parse file: {path}\nwith message: \"unexpected end of data\"\nat location: "},
    {"<rootnode><vst/><internal/></rootnode>", "Attribute (version) required not defined"},
    {"<rootnode version=\"1.0\"><vst/><internal/></rootnode>", "Version without 2 . : 1.0"},
    {Versioned("128.0.0"), "Version major should be inferior to 127"},
    {Versioned("1.128.0"), "Version minor should be inferior to 127"},
    {Versioned("1.0.128"), "Version bugfix should be inferior to 127"},
    {Versioned("1.-1.0"), "Version minor should not be negative"},
    {DescriptionText("", "", "", " tonarium_params=\"yes\""),
     "Invalid argument for attribute tonarium_params in node rootnode: required 0 or 1 instead of : yes"},
    {"<rootnode version=\"1.0.0\"><internal/></rootnode>", "Node (vst) required not defined "},
    {"<rootnode version=\"1.0.0\"><vst/></rootnode>", "Node (internal) required not defined "},
    {"<rootnode version=\"1.0.0\"><vst/><vst/><internal/></rootnode>", "Only one vst node is allowed"},
    {"<rootnode version=\"1.0.0\"><vst/><internal/><internal/></rootnode>", "Only one internal node is allowed"},
    {DescriptionText("<parameter name=\"P\"/>"), "Node not enabled parameter under parent vst"},
    {DescriptionText("<block name=\"B\" nbblock=\"1\"><processor/></block>"), "Node not enabled processor under parent block"},
    {DescriptionText("", "", "<constants><int name=\"A\" value=\"1\"/></constants>"),
     "[Param XML] Couldn't parse constants node."},
    {DescriptionText("", "", "<constants><double name=\"A\" value=\"1\"/><double name=\"AB\" value=\"2\"/></constants>"),
     "Conflict in constant names (one is a substring of the other): AB vs A "},
    {DescriptionText("", "", "<constants><double name=\"1A\" value=\"1\"/></constants>"),
     "Constants can't begin with a '-' or a number: 1A"},
    // Processors.
    {DescriptionText("", "", "<processor instance=\"Synth\" libname=\"b\" libpath=\"x\" libpath64=\"/b\"/>"),
     "Duplicate processor name Synth"},
    {DescriptionText("", "", "<processor instance=\"Fx\" libname=\"b\" libpath64=\"/b\"/>"),
     "Attribute (libpath) required not defined"},
    {DescriptionText("", "", "<processor instance=\"Fx\" libname=\"b\" libpath=\"x\" libpath64=\"/b\" is_main=\"yes\"/>"),
     "Invalid argument for attribute is_main in node processor: required 0 or 1 instead of : yes"},
    {DescriptionText(Param("processor_instance=\"Nope\"")), "Processor name not defined Nope"},
    // Mapping tables.
    {DescriptionText("", "", "<mapping-table name=\"T\" values=\"0;1\"/>"),
     "mapping-table 'T': Can't convert value to float: ;1"},
    {DescriptionText("", "", "<mapping-table name=\"T\" values=\"0 0.5 0.5 1\"/>"),
     "TablePotardMapping: table is not striclty increasing."},
    {DescriptionText("", "", "<mapping-table name=\"T\" values=\"\"/>"), "TablePotardMapping: empty table."},
    // Numbers that would poison the values computed from them.
    {DescriptionText("", "", "<mapping-table name=\"T\" values=\"0 0.5 inf\"/>"), "mapping-table 'T': inf is not a finite number"},
    {DescriptionText("", "", "<mapping-table name=\"T\" values=\"nan 1\"/>"), "mapping-table 'T': nan is not a finite number"},
    {DescriptionText("", "", "<constants><double name=\"K\" value=\"1/0\"/></constants>"), "Constant K: 1/0 is not a finite number"},
    {DescriptionText(Param("defaultvalnorm=\"1e999\"")), "Param P: default value: 1e999 is not a finite number"},
    {DescriptionText(Param("defaultvalnorm=\"-inf\"")), "Param P: default value: -inf is not a finite number"},
    {DescriptionText(Param("defaultvalnormeval=\"0/0\"")), "Param P: default value: 0/0 is not a finite number"},
    {DescriptionText(Param("rpnscalefactor=\"nan\"")), "Param P: rpnscalefactor: nan is not a finite number"},
    {DescriptionText(Param("resetvalnorm=\"inf\"")), "Param P: resetvalnorm: inf is not a finite number"},
    {DescriptionText("", "", "<mapping-table name=\"T\" values=\"0 1\"/><mapping-table name=\"T\" values=\"0 2\"/>"),
     "Custom mapping 'T' already defined"},
    {DescriptionText("", "", "<mapping-table values=\"0 1\"/>"), "Attribute (name) required not defined"},
    // Blocks and block indices.
    {DescriptionText("<block name=\"B\" nbblock=\"-1\"><param name=\"P\"/></block>"), "Bad nbblock in block B: -1"},
    {DescriptionText("<block name=\"B\"/>"), "Attribute (nbblock) required not defined"},
    {DescriptionText("<block nbblock=\"1\"/>"), "Attribute (name) required not defined"},
    {DescriptionText("<block name=\"B\" nbblock=\"(2\"/>"), "Mismatching parenthesis in expression(2"},
    {DescriptionText("<block name=\"B\" nbblock=\"NB\"/>"), "Unknown character in expression NB"},
    {DescriptionText("<block name=\"B\" nbblock=\"1/0\"/>"),
     "Bad nbblock in block B: 1/0 gives inf, not a whole number in the 32-bit range"},
    {DescriptionText("<block name=\"B\" nbblock=\"" + std::string(300, '(') + "1" + std::string(300, ')') + "\"/>"),
     "Expression nested deeper than 256 levels " + std::string(300, '(') + "1" + std::string(300, ')')},
    {DescriptionText("<block name=\"B\" nbblock=\"2\" firstblock=\"x\"/>"), "invalid stoul argument"},
    {DescriptionText("<block name=\"B\" nbblock=\"2\" firstblock=\"99999999999\"/>"), "stoul argument out of range"},
    {DescriptionText("<block name=\"B\" nbblock=\"2\" underscore=\"2\"/>"),
     "Invalid argument for attribute underscore in node block: required 0 or 1 instead of : 2"},
    {DescriptionText("<block name=\"B\" nbblock=\"3\" name_list=\"Waves\"/>", "", kWaves),
     "item_list Waves has 2 values but block B expects 3"},
    {DescriptionText("<block name=\"B\" nbblock=\"2\" display_name_list=\"Shapes\"/>"),
     "can't find item_list Shapes for block B"},
    {DescriptionText("<block name=\"B\" nbblock=\"2\" display_name=\"IDX_ x\"/>"), "Empty block name in 'IDX_ x' for parameter B1"},
    {DescriptionText("<block name=\"B\" nbblock=\"2\"><param name=\"P\" display_name=\"IDX_Osc\"/></block>"),
     "Couldn't find idx in block Osc for parameter B1_P"},
    {DescriptionText("<block name=\"B\" nbblock=\"1\" block1_name=\"B99999999999\" display_name=\"IDX_B\"/>"),
     "Bad block index for parameter B99999999999: 99999999999"},
    // Parameters beyond the slot's id range, counted before anything is read.
    {DescriptionText("<param name=\"First\"/><block name=\"B\" nbblock=\"1000000\"><param name=\"P\"/></block>"),
     "Too many parameters under vst: more than 1000000"},
    {DescriptionText("<block name=\"B\" nbblock=\"1000\"><block name=\"C\" nbblock=\"1000\"/></block>"),
     "Too many block instances under vst: more than 1000000"},
    // 999,998 parameters and the two mandatory controllers leave no room for the reserved ones.
    {DescriptionText("<block name=\"B\" nbblock=\"499999\"><param name=\"P\"/><param name=\"Q\"/></block>"),
     "Too many parameters in vst: 1000000"},
    {DescriptionText(Param("") + Param("")), "P: duplicate parameter name."},
    {DescriptionText("<param display_name=\"x\"/>"), "Attribute (name) required not defined"},
    // Item lists.
    {DescriptionText("", "", kWaves + kWaves), "Duplicated Item List name Waves"},
    {DescriptionText("", "", "<item_list name=\"L\"><item_list name=\"Nope\"/></item_list>"), "Item List Nope not existing"},
    {DescriptionText(Param("", "<item_list name=\"Nope\"/><item text=\"x\"/>")), "Item List Nope not existing"},
    {DescriptionText(Param("", "<item text=\"" + std::string(257, 'x') + "\"/>")), "Item too long " + std::string(257, 'x')},
    {DescriptionText(Param("", "<item text=\"A\" processorvalue=\"2.5\"/>")),
     "P uses a non int discrete value, the items should be mapped to int values for the processor"},
    {DescriptionText(Param("", "<item text=\"A\" processorvalue=\"3000000000\"/>")),
     "P uses a non int discrete value, the items should be mapped to int values for the processor"},
    {DescriptionText(Param("", "<item text=\"A\" processorvalue=\"10\"/><item text=\"B\"/>")),
     "Attribute (processorvalue) required not defined"},
    {DescriptionText(Param("", "<item/>")), "Attribute (text) required not defined"},
    {DescriptionText(Param("default_item=\"2\"", "<item text=\"A\"/><item text=\"B\"/>")),
     "P: default_item 2 invalid. Parameter has 2 discrete values."},
    {DescriptionText(Param("default_item=\"-1\"", "<item text=\"A\"/>")),
     "P: default_item -1 invalid. Parameter has 1 discrete values."},
    {DescriptionText("", Param("", "<item text=\"x\" processorvalue=\"4\"/><item_list name=\"Waves\"/>"), kWaves),
     "Can't use item_list with processor_value attributes when it's not the only node."},
    {DescriptionText("", "",
                 "<item_list name=\"V\"><item text=\"A\" processorvalue=\"1\"/></item_list>"
                 "<item_list name=\"L\"><item text=\"x\"/><item_list name=\"V\"/></item_list>"),
     "Can't use item_list with processor_value attributes when it's not the only node."},
    {DescriptionText("", "", kWaves + "<item_list name=\"L\"><item text=\"x\"/><item_list name=\"Waves\" version=\"1.0.0\"/></item_list>"),
     "L: can't have versionned item_list inside another item_list."},
    {DescriptionText(Param("", "<item_list name=\"Waves\" version=\"1.2.0\"/><item_list name=\"Waves\" version=\"1.1.9\"/>"),
                 "", kWaves),
     "Versionned item lists must be ordered by version number"},
    {DescriptionText(Param("", "<item_list name=\"Waves\" version=\"1.2.0\"/><mapping/>"), "", kWaves),
     "P: can't have versionned item_list and normal items in the same param."},
    {DescriptionText(Param("", "<item_list name=\"Nope\" version=\"1.2.0\"/>")), "Item List Nope not existing"},
    {DescriptionText(Param("", "<item_list name=\"Waves\"/>")), "Item List Waves not existing"},
    {DescriptionText(Param("", "<item_list/>")), "Attribute (name) required not defined"},
    {DescriptionText(Param("", "<item from=\"1\" to=\"3\" nb=\"3\"/>")), "P: 'to' and 'nb' are mutually exclusive."},
    {DescriptionText(Param("", "<item from=\"1\" to=\"3\" step=\"1\"/>")),
     "P: 'to' and 'step' can't be used together. Use 'step' and 'nb' instead."},
    {DescriptionText(Param("", "<item from=\"1\"/>")), "P: 'from' requires 'to' or 'nb'."},
    {DescriptionText(Param("", "<item from=\"1\" nb=\"-2\"/>")), "P: 'nb' can't be negative: -2"},
    {DescriptionText(Param("", "<item from=\"1\" nb=\"20000000\"/>")), "P: too many items (20000000), at most 16777216 are allowed"},
    {DescriptionText(Param("", "<item from=\"-2147483648\" to=\"2147483647\"/>")),
     "P: too many items (4294967296), at most 16777216 are allowed"},
    {DescriptionText(Param("", "<item from=\"0\" to=\"3\" first-processor-value=\"2147483646\"/>")),
     "P: processor values beyond the 32-bit range"},
    {DescriptionText(Param("", "<item from=\"0\" to=\"1\" first-processor-value=\"2147483646\"/><item text=\"x\"/>")),
     "P: processor values beyond the 32-bit range"},
    {DescriptionText(Param("", "<item text=\"a\"/><item text=\"b\"/><item_list name=\"High\"/>"), "",
                     "<item_list name=\"High\"><item from=\"0\" to=\"1\" first-processor-value=\"2147483646\"/></item_list>"),
     "P: processor values beyond the 32-bit range"},
    {DescriptionText(Param("", "<item from=\"1/0\" to=\"3\"/>")), "P: 'from': 1/0 gives inf, not a whole number in the 32-bit range"},
    {DescriptionText(Param("", "<item from=\"1\" nb=\"x\"/>")), "Unknown character in expression x"},
    // Included files.
    {DescriptionText("<xmlfile_parameters/>"), "Attribute (filename) required not defined"},
    {DescriptionText("<xmlfile_parameters filename=\"missing.xml\"/>"), "xml file '{dir}/missing.xml' not found."},
    {DescriptionText("<xmlfile_parameters filename=\"empty.xml\"/>"), "Failed to parse xml file '{dir}/empty.xml'"},
    {DescriptionText("<xmlfile_parameters filename=\"self.xml\"/>"), "xml file '{dir}/self.xml' includes itself."},
    {DescriptionText("<xmlfile_parameters filename=\"loop/a.xml\"/>"), "xml file '{dir}/loop/a.xml' includes itself."},
    {DescriptionText("<xmlfile_parameters filename=\"constant.xml\"/>"),
     "Conflict in constant names (one is a substring of the other): K vs K "},
    {DescriptionText("<xmlfile_parameters filename=\"strange.xml\"/>"), "Node not enabled vst under parent rootnode"},
    {DescriptionText("<xmlfile_parameters filename=\"lists.xml\"/><xmlfile_parameters filename=\"lists.xml\"/>"),
     "Duplicated Item List name Shared"},
};

// Adds the included files that the last group of table entries names. They are written once per
// test, so all entries of the table share them and no entry may change them.
class ContentLoaderErrors : public DescriptionLoadTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, ahead of the first Write.
        DescriptionLoadTest::SetUp();
        // Present but without content, which gives a parse error. The missing.xml named by another
        // entry is deliberately not written, and gives the not found error instead.
        Write("empty.xml", "");
        // The shortest cycle: the file is refused when it names itself, before it can recurse
        // without end.
        Write("self.xml", "<params><xmlfile_parameters filename=\"self.xml\"/></params>");
        // A cycle over two files. The name b.xml has no folder, so it is looked up beside a.xml in
        // loop, not beside the description. The error names a.xml, because the cycle closes when
        // b.xml asks for a.xml a second time.
        Write("loop/a.xml", "<params><xmlfile_parameters filename=\"b.xml\"/></params>");
        Write("loop/b.xml", "<params><xmlfile_parameters filename=\"a.xml\"/></params>");
        Write("constant.xml", "<params><constants><double name=\"K\" value=\"1\"/></constants></params>");
        // An include whose root is a rootnode with a vst node inside, where the other included
        // files use params. The error concerns the vst node, not the root.
        Write("strange.xml", "<rootnode><vst/></rootnode>");
        // Harmless when included once. The entry that includes it twice in a row gets the
        // duplicate list error and not the one about a file including itself, so only nested
        // repetition counts as a cycle.
        Write("lists.xml", "<params><item_list name=\"Shared\"><item text=\"x\"/></item_list></params>");
    }

    // Turns a message from the table into the one expected for this run. Call it after the load,
    // since it reads mPath at the time of the call. A message without placeholders comes back
    // unchanged.
    std::string Expand(std::string text)
    {
        // The loader's messages hold the resolved folder, so a temporary folder reached through a
        // symbolic link would not match without canonical. The folder has to exist, or canonical
        // throws.
        const std::string dir = std::filesystem::canonical(mDir.Path()).string();
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{dir}", dir}, {"{path}", mPath}})
        {
            // The search resumes behind the inserted value, so a path that itself contained a
            // placeholder could not make the loop run forever. In the message for missing.xml the
            // placeholder starts at position 10; with a folder of 6 characters the search goes on
            // at 16, at the slash.
            for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
                text.replace(at, key.size(), value);
        }
        return text;
    }
};
}

// Several entries sit right at a limit. Items 0 to 1 with a first processor value of 2147483646
// end at 2147483647, the largest 32-bit value, so it takes the plain item after them to fail;
// items 0 to 3 fail by themselves. The nested blocks give 1000 instances of B and 1000 * 1000 of
// C, which is 1001000 and above the million allowed.
TEST_F(ContentLoaderErrors, EachBadFileFailsWithItsMessage)
{
    for (const BadFile& bad : kBadFiles)
    {
        // Cut to 300 characters because some texts carry hundreds of parentheses or a very long
        // item. An empty text is fine, as substr accepts position 0 there.
        SCOPED_TRACE(bad.text.substr(0, 300));
        // The entries reuse names such as Waves, T and B. Without the reset, what an earlier entry
        // had registered could cause a duplicate error in place of the expected one.
        ResetProcessWide();
        // EXPECT and not ASSERT, so that one wrong entry does not keep the rest of the table from
        // being checked.
        EXPECT_EQ(LoadText(bad.text), MultiThreadLoader::kFailed);
        EXPECT_EQ(ReadError(), Expand(bad.message));
    }
}

TEST_F(ContentLoaderErrors, MissingAndEmptyPaths)
{
    // A file that cannot be found gives the same message as an empty one in the table: both end up
    // without a root node.
    EXPECT_EQ(Load((mDir / "absent.xml").string()), MultiThreadLoader::kFailed);
    EXPECT_EQ(ReadError(), "Node (rootnode) required not defined ");
    // The description entry exists even so, as the read grows the array first.
    ASSERT_EQ(Velmora::WrapperLib::InstrumentParamDescArray::GetInstance()->GetEntry(2), nullptr);
    // An empty path takes another route: the load still fails, but the test looks for a notice in
    // the log and not for a read error. Index 2 is used because the check above has just shown its
    // entry to be null.
    EXPECT_EQ(Load("", 2), MultiThreadLoader::kFailed);
    // The count of exactly one also shows that the load of absent.xml did not log this notice.
    EXPECT_EQ(mLog.Count("description", CLog::kNotice, "[XML] File not initialized, unlock and exit."), 1);
    EXPECT_NE(Velmora::WrapperLib::InstrumentParamDescArray::GetInstance()->GetEntry(2), nullptr);
}

// Includes stay inside the including file's folder (or the resource folders): "..", absolute
// names and links that lead out are refused before the file is opened, whatever it holds.
TEST_F(ContentLoaderErrors, IncludesCannotLeaveTheDescriptionsFolder)
{
    const std::string dir = std::filesystem::canonical(mDir.Path()).string();
    // Valid parameters, used both outside and inside the folder. The content thus cannot explain a
    // refusal, and the second loop shows that it loads.
    const std::string params = "<params><param name=\"Out\" defaultvalnorm=\"0.5\"/></params>";
    Write("outside.xml", params);
    Write("inside/shared.xml", params);
    // The folder must really exist for names such as sub/../shared.xml to be followed through the
    // file system.
    std::filesystem::create_directories(mDir / "inside/sub");
    // Two links to the outside, one to a file and one to a folder. Their targets are absolute
    // because a relative target would be resolved from the folder that holds the link.
    std::filesystem::create_symlink(dir + "/outside.xml", mDir / "inside/link.xml");
    std::filesystem::create_symlink(dir, mDir / "inside/up");

    // Covers a direct step up, a step up hidden behind a subfolder, a backslash as separator, both
    // links and a climb past the root. Further steps up at the root stay at the root, so the last
    // name does not depend on how deep the test folder lies.
    const std::string refused[] = {"../outside.xml", "sub/../../outside.xml", "..\\outside.xml", "link.xml",
                                   "up/outside.xml",  "../../../../../../../../etc/hostname"};
    for (const std::string& name : refused)
    {
        SCOPED_TRACE(name);
        ResetProcessWide();
        // The description itself lies in inside, which makes that the permitted folder;
        // outside.xml is one level above it. The counter gives every description its own file
        // name, also across the two loops.
        const std::string path = Write("inside/desc" + std::to_string(mCount++) + ".xml",
                                       DescriptionText("<xmlfile_parameters filename=\"" + name + "\"/>"));
        EXPECT_EQ(Load(path), MultiThreadLoader::kFailed);
        // Only the end of the message is compared, as its beginning differs with the included
        // name. It has to quote the path of the including description.
        EXPECT_NE(ReadError().find("' lies outside the folder of '" + path + "' and the resource folders: not read."),
                  std::string::npos)
            << ReadError();
    }

    // Inside the folder, ".." that stays inside is fine.
    for (const std::string name : {"shared.xml", "sub/../shared.xml", "./shared.xml"})
    {
        SCOPED_TRACE(name);
        ResetProcessWide();
        const std::string path = Write("inside/desc" + std::to_string(mCount++) + ".xml",
                                       DescriptionText("<xmlfile_parameters filename=\"" + name + "\"/>"));
        // The second name contains a step up and still loads, so the place it resolves to decides,
        // not the presence of two dots. The read error is printed if a load fails.
        EXPECT_EQ(Load(path), MultiThreadLoader::kLoaded) << ReadError();
    }
}
