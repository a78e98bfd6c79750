/*
 * Loads small XML descriptions of an instrument and checks what the reader makes of their root
 * attributes, processors, item lists, blocks and included files. A test builds its text with
 * DescriptionText or by hand, loads it through ExpectLoaded or LoadText, and then inspects the
 * description, the loader's parse context, the ProcessorDescriptors registry and the log. The
 * registry is shared by the whole process and outlives a single read, so the test that reads
 * several descriptions for instrument 0 calls ResetProcessWide between them. Failed reads are
 * judged by the return code and by the exact error text.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DescriptionTestSupport.h"

using namespace Velmora::WrapperLib;
using Velmora::MultiThreadLoader;
using SolvaneTest::DescriptionText;
using SolvaneTest::DescriptionLoadTest;
using SolvaneTest::Texts;
using SolvaneTest::Values;

namespace
{
// Both controllers name processor A themselves. A description without a main processor therefore
// gets past its own parameters and fails later, at the reserved ones, with "No main processor !"
// rather than with a missing processor_instance.
const std::string kControllers = "<param name=\"VST3_CtrlAllSoundsOff\" processor_instance=\"A\"/>"
                                 "<param name=\"VST3_CtrlAllNotesOff\" processor_instance=\"A\"/>";
}

class ContentLoaderReading : public DescriptionLoadTest
{
protected:
    // A failed ASSERT leaves this helper but not the calling test, which runs on and may report
    // further failures from a description that was never loaded. The first failure in the output
    // is the one to look at.
    void ExpectLoaded(const std::string& text, uint32_t instrumentIndex = 0)
    {
        ASSERT_EQ(LoadText(text, instrumentIndex), MultiThreadLoader::kLoaded) << ReadError();
    }
};

TEST_F(ContentLoaderReading, RootAttributesAndGroupContent)
{
    // The arguments fill, in this order, the host parameter group, the internal group, the
    // elements directly under the root and the extra root attributes. The same kinds of element
    // appear inside the group and under the root, which shows that their place decides whether
    // they are read.
    std::string text = DescriptionText("<constants/><item_list name=\"Skipped\"/><mapping-table name=\"Skipped\"/>"
                                   "<param name=\"PluginEnabled\"/>",
                                   "", "<constants><double name=\"A\" value=\"1\"/></constants>"
                                       "<constants><int name=\"B\" value=\"2\"/></constants><unknown/>",
                                   " tonarium_params=\"0\" allow-assignable-internal-param=\"1\"");
    // Swaps the five characters of "1.0.0" for three components of 127. If the helper's text no
    // longer held "1.0.0", find would return npos and replace would throw std::out_of_range.
    text.replace(text.find("1.0.0"), 5, "127.127.127");
    ExpectLoaded(text);
    EXPECT_EQ(Description().GetVersion(), (std::array<uint8_t, 3>{127, 127, 127}));
    EXPECT_EQ(Description().GetVersionText(), "");
    // The first two flags are set against the values the attributes ask for; the third attribute
    // is absent here, so its result of true is the default.
    EXPECT_FALSE(mLoader->HasTonariumParams());
    EXPECT_TRUE(mLoader->AllowsAssignableInternalParams());
    EXPECT_TRUE(mLoader->IsMidiAssignableByDefault());
    EXPECT_EQ(mLoader->GetHostName(), "TestHost");
    // The second constants element and the skipped group children leave no trace.
    EXPECT_EQ(mLoader->GetParseContext().mNumericConstants.size(), 1u);
    // An item_list or mapping-table is skipped inside a parameter group, while the same item_list
    // under the root is registered, as the "Shapes" list in ItemValuesByPositionAndExplicitly
    // shows.
    EXPECT_EQ(mLoader->GetParseContext().mItemLists.count("Skipped"), 0u);
    EXPECT_EQ(Description().FindCustomMapping("Skipped"), nullptr);
    // The deprecated parameter is still loaded. The list holds the parameters the test wrote
    // itself, without the mandatory controllers and the reserved parameters that the description
    // also contains.
    EXPECT_EQ(VstNames(), (std::vector<std::string>{"PluginEnabled"}));
    EXPECT_EQ(mLog.Count("description", CLog::kWarning,
                         "Deprecated mandatory parameter PluginEnabled found in xml parameters file, consider removing it."),
              1);
}

TEST_F(ContentLoaderReading, HostControllerNamesAreRegistered)
{
    // Ids follow the order in the group, so "Cutoff" is 0 and the controller is 1, the id looked
    // up below.
    ExpectLoaded(DescriptionText("<param name=\"Cutoff\"/><param name=\"VST3_CtrlAllNotesOff\"/>"));
    int32_t controller = 0;
    EXPECT_EQ(Description().FindHostControllerOfParam(1, controller), 0);
    // 123 is the MIDI controller number of All Notes Off. The loader derives it from the
    // parameter's name, as the XML gives no number.
    EXPECT_EQ(controller, 123);
    // A host controller ends up without host flags and without MIDI assignment, although
    // parameters are assignable by default when the root says nothing.
    EXPECT_EQ(Param("VST3_CtrlAllNotesOff").mHostFlags, 0);
    EXPECT_FALSE(Param("VST3_CtrlAllNotesOff").HasFlag(ParameterDescriptor::kMidiAssignable));
    // With the all-sounds-off controller of the minimal description.
    EXPECT_EQ(Description().GetHostControllerMap().size(), 2u);
}

TEST_F(ContentLoaderReading, ProcessorsAndTheMainInstance)
{
    struct Case
    {
        const char* processors;
        // Expected main instance. An empty string means that none is found and that the read has
        // to fail.
        const char* main;
        // Expected registry dump, or an empty string to leave the dump unchecked.
        const char* dump;
        // Number of "main processor not found" errors this case adds to the log.
        int notFoundLogs;
    };
    // A lone processor is the main one even with is_main="0"; among several, the first flagged one
    // wins, so B is taken and not C; without a flag there is none. The library path is libpath64,
    // a slash and libname with ".so", joined without tidying: "/e/" and "a" give "/e//a.so". The
    // libpath value "x" does not show up in it.
    const Case cases[] = {
        {"<processor instance=\"A\" libname=\"a\" libpath=\"x\" libpath64=\"/e/\"/>", "A",
         "ProcessorDescriptor idx0 Type:/e//a.so Name:A Id:0\n", 0},
        {"<processor instance=\"A\" libname=\"a\" libpath=\"x\" libpath64=\"/e\"/>"
         "<processor instance=\"B\" libname=\"b\" libpath=\"x\" libpath64=\"/e\"/>",
         "", "ProcessorDescriptor idx0 Type:/e/a.so Name:A Id:0\nProcessorDescriptor idx1 Type:/e/b.so Name:B Id:1\n", 1},
        {"<processor instance=\"A\" libname=\"a\" libpath=\"x\" libpath64=\"/e\"/>"
         "<processor instance=\"B\" libname=\"b\" libpath=\"x\" libpath64=\"/e\" is_main=\"1\"/>"
         "<processor instance=\"C\" libname=\"c\" libpath=\"x\" libpath64=\"/e\" is_main=\"1\"/>",
         "B", "", 0},
        {"<processor instance=\"A\" libname=\"a\" libpath=\"x\" libpath64=\"/e\" is_main=\"0\"/>", "A",
         "ProcessorDescriptor idx0 Type:/e/a.so Name:A Id:0\n", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.processors);
        // Empties the registry, as processors of the previous case would otherwise be counted and
        // dumped with those of this one.
        ResetProcessWide();
        // The check further down uses the difference from this count, so an error logged by an
        // earlier case is not charged to a later one that expects none.
        const int before = mLog.Count("description", CLog::kError, "ProcessorDescriptors: main processor not found.");
        // Written by hand because DescriptionText brings a processor of its own, which would
        // change which instance is the main one.
        const std::string text = "<rootnode version=\"1.0.0\">" + std::string(c.processors) + "<vst>" + kControllers +
                                 "</vst><internal/></rootnode>";
        // Without a main engine the reserved parameters cannot be bound.
        if (*c.main)
            ExpectLoaded(text);
        else
        {
            EXPECT_EQ(LoadText(text), MultiThreadLoader::kFailed);
            EXPECT_EQ(ReadError(), "No main processor !");
        }
        EXPECT_EQ(mLoader->GetMainProcessorInstanceName(), c.main);
        if (*c.dump)
        {
            EXPECT_EQ(ProcessorDescriptors::GetInstance()->Dump(), c.dump);
        }
        EXPECT_EQ(mLog.Count("description", CLog::kError, "ProcessorDescriptors: main processor not found.") - before,
                  c.notFoundLogs);
    }

    // Only instrument 0 registers processors; other instruments use the registry as it is.
    ResetProcessWide();
    // Both reads carry the same processor element. The count staying at 1 after the second read
    // shows that instrument 1 did not register it again.
    ExpectLoaded(DescriptionText("<param name=\"P\"/>"));
    ExpectLoaded(DescriptionText("<param name=\"P\"/>"), 1);
    EXPECT_EQ(ProcessorDescriptors::GetInstance()->GetCount(), 1u);
    // Its own parameter, the two controllers and the reserved parameters without MIDI helpers.
    EXPECT_EQ(Description(1).GetVstParamCount(), 1u + 2u + 81u);
    // The file's own parameters come first, so "P" stays at the front with the 81 reserved ones
    // behind the controllers.
    EXPECT_EQ(Description(1).GetVstDescriptors().front().mName, "P");

    // A processor the registry refuses (an empty instance name) is only logged.
    ResetProcessWide();
    // The read then fails only where the reserved parameters need the main engine.
    EXPECT_EQ(LoadText("<rootnode version=\"1.0.0\"><processor instance=\"\" libname=\"a\" libpath=\"x\" "
                       "libpath64=\"/e\"/><vst/><internal/></rootnode>"),
              MultiThreadLoader::kFailed);
    EXPECT_EQ(ReadError(), "No main processor !");
    EXPECT_EQ(ProcessorDescriptors::GetInstance()->GetCount(), 0u);
    // The message ends right after "instance_name = " because the refused name is empty.
    EXPECT_EQ(mLog.Count("description", CLog::kError, "processor descriptor could not be added\n[LOG] ## instance_name = "),
              1);

    // A parameter needs an engine instance: its own or the main one.
    ResetProcessWide();
    // With no processor at all, the file's own parameter already fails, before the reserved
    // parameters are reached. That is why the message differs from the one in the case above.
    EXPECT_EQ(LoadText("<rootnode version=\"1.0.0\"><vst><param name=\"P\"/></vst><internal/></rootnode>"),
              MultiThreadLoader::kFailed);
    EXPECT_EQ(ReadError(), "Attribute (processor_instance) required not defined");
}

TEST_F(ContentLoaderReading, ItemValuesByPositionAndExplicitly)
{
    // Covers the ways an item gets its value and text: by position, by processorvalue, from a
    // generated run (from with nb or to), and from a named list joined with others. The text of
    // 256 characters makes sure that a long item does not disturb the value behind it.
    ExpectLoaded(DescriptionText(
        "<param name=\"Plain\"><item text=\"A\"/><item text=\"B\"/><item text=\"C\"/></param>"
        "<param name=\"Mixed\" transmittedtoprocessor=\"0\"><item text=\"A\" processorvalue=\"10\"/><item text=\"B\"/>"
        "<item text=\"C\"/></param>"
        "<param name=\"Wordy\"><item text=\"A\" processorvalue=\"abc\"/><item text=\"" +
        std::string(256, 'x') + "\" processorvalue=\"-7\"/></param>"
        "<param name=\"Steps\"><item from=\"0\" nb=\"3\" step=\"0.5\"/></param>"
        "<param name=\"Halves\"><item from=\"1.5\" nb=\"3\"/></param>"
        "<param name=\"Down\"><item from=\"4\" to=\"1\" text=\"Voice\" first-processor-value=\"100\"/></param>"
        "<param name=\"Joined\" default_item=\"4\"><item text=\"Off\"/><item_list name=\"Shapes\"/>"
        "<item from=\"1\" to=\"2\" text=\"V\"/><item text=\"Last\"/></param>"
        "<param name=\"Single\" default_item=\"0\"><item text=\"Only\"/></param>",
        "", "<item_list name=\"Shapes\"><item text=\"Saw\"/><item text=\"Square\"/></item_list>"));

    // Without any processorvalue an item's value is its index, and the list is marked as
    // automatic.
    EXPECT_EQ(Values(Param("Plain")), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(Param("Plain").GetItemList().HasAutomaticValues());
    // Items after an explicit value are numbered by position, each with an error logged.
    EXPECT_EQ(Values(Param("Mixed")), (std::vector<int32_t>{10, 1, 2}));
    EXPECT_EQ(mLog.Count("description", CLog::kError, "item uses item without specifying the value for the processor"), 2);
    // A processorvalue that is not a number reads as 0, and negative values are kept.
    EXPECT_EQ(Values(Param("Wordy")), (std::vector<int32_t>{0, -7}));
    // A run with nb starts at from and adds step each time: 0, 0 + 0.5, 0 + 1.0. Without a step
    // attribute it adds 1, as "Halves" shows.
    EXPECT_EQ(Texts(Param("Steps")), (std::vector<std::string>{"0", "0.5", "1"}));
    EXPECT_EQ(Texts(Param("Halves")), (std::vector<std::string>{"1.5", "2.5", "3.5"}));
    // A run whose to lies below its from counts down, while the processor values still count up
    // from first-processor-value: Voice4 is 100 and Voice1 is 103.
    EXPECT_EQ(Texts(Param("Down")), (std::vector<std::string>{"Voice4", "Voice3", "Voice2", "Voice1"}));
    EXPECT_EQ(Values(Param("Down")), (std::vector<int32_t>{100, 101, 102, 103}));
    EXPECT_EQ(Texts(Param("Joined")), (std::vector<std::string>{"Off", "Saw", "Square", "V1", "V2", "Last"}));
    EXPECT_EQ(Values(Param("Joined")), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    // default_item is an index into the joined list, normalised by the last index: 4 / (6 - 1) =
    // 0.8, which is "V2".
    EXPECT_EQ(Param("Joined").mDefaultValue.GetFloat(), 0.8f);
    // With one item the last index is 0, so the same division would be 0 / 0; the expected result
    // is a plain 0.
    EXPECT_EQ(Param("Single").mDefaultValue.GetFloat(), 0.0f);
    EXPECT_EQ(Param("Single").mResetValue, 0.0f);
    // Without a default_item the reset value is the middle of the range.
    EXPECT_EQ(Param("Plain").mResetValue, 0.5f);

    // Generated runs are registered under a name made from their attributes, which later lets an
    // equal run be found again. If from or step has a fraction, both are written with six
    // decimals, so from="0" with step="0.5" becomes "0.000000" and "0.500000".
    const auto& lists = mLoader->GetParseContext().mItemLists;
    EXPECT_EQ(lists.count("__From0.000000_Step0.500000_Nb3"), 1u);
    EXPECT_EQ(lists.count("__From1.500000_Step1.000000_Nb3"), 1u);
    EXPECT_EQ(lists.count("__From4_To1Voice_"), 1u);
    // A run inside a longer list goes into that list and is not registered.
    EXPECT_EQ(lists.count("__From1_To2V_"), 0u);
}

TEST_F(ContentLoaderReading, GeneratedRunsAreSharedAndContinueTheNumbering)
{
    // "A" and "B" ask for the same run, "C" puts that run between two single items, and "D"
    // combines a count, a step and a text.
    ExpectLoaded(DescriptionText("<param name=\"A\"><item from=\"1\" to=\"4\" text=\"Voice\"/></param>"
                             "<param name=\"B\"><item from=\"1\" to=\"4\" text=\"Voice\"/></param>"
                             "<param name=\"C\"><item text=\"None\"/><item from=\"1\" to=\"4\" text=\"Voice\"/>"
                             "<item text=\"All\"/></param>"
                             "<param name=\"D\"><item from=\"2\" nb=\"2\" step=\"2\" text=\"x\"/></param>"));
    // Compares the list objects themselves, not their contents: the second parameter gets the list
    // built for the first.
    EXPECT_EQ(Param("A").mItemList, Param("B").mItemList);
    EXPECT_EQ(Texts(Param("A")), (std::vector<std::string>{"Voice1", "Voice2", "Voice3", "Voice4"}));
    EXPECT_EQ(Values(Param("A")), (std::vector<int32_t>{0, 1, 2, 3}));
    // The registered run is appended to a longer list with values following on.
    EXPECT_EQ(Texts(Param("C")).size(), 6u);
    // "None" takes 0, the four voices move from 0-3 to 1-4, and "All" takes 5. The shared list
    // keeps its own numbering, as "A" shows.
    EXPECT_EQ(Values(Param("C")), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    // Two items starting at 2 with a step of 2 give 2 and 4, each behind the text "x".
    EXPECT_EQ(Texts(Param("D")), (std::vector<std::string>{"x2", "x4"}));
    EXPECT_EQ(mLoader->GetParseContext().mItemLists.count("__From2_Step2_Nb2x_"), 1u);
}

TEST_F(ContentLoaderReading, BlockExpansion)
{
    // A block with nbblock="1" takes no number in its name, and one with nbblock="0" is not
    // expanded at all, so the unknown processor inside it raises no error. nbblock may be an
    // expression: "1+1" gives two instances.
    ExpectLoaded(DescriptionText(
        "<block name=\"Solo\" nbblock=\"1\"><param name=\"P\"/></block>"
        "<block name=\"Empty\" nbblock=\"0\"><param name=\"Never\" processor_instance=\"Nope\"/></block>"
        "<block name=\"Zero\" nbblock=\"2\" firstblock=\"0\" block1_name=\"First\" block2_displayname=\"Second IDX_Zero\">"
        "<param name=\"P\"/></block>"
        "<block name=\"Osc\" nbblock=\"1+1\" underscore=\"0\" block_procname=\"O\">"
        "<block name=\"Env\" nbblock=\"1\"><param name=\"A\" processor_paramname=\"Att\"/></block></block>"
        "<block name=\"Lfo\" nbblock=\"1\" block_procname_no_prefix=\"1\"><param name=\"Rate\" processor_paramname=\"R\"/>"
        "</block>"
        "<block name=\"Mod\" nbblock=\"1\"><param name=\"Amt\" processor_paramname=\"Amount\"/></block>"));
    // Numbers start at firstblock, whereas block1_name and block2_displayname count positions from
    // 1. "Zero" therefore has the numbers 0 and 1; position 1 is renamed to "First" and position 2
    // stays "Zero1".
    EXPECT_EQ(VstNames(), (std::vector<std::string>{"Solo_P", "First_P", "Zero1_P", "Osc1Env_A", "Osc2Env_A",
                                                    "Lfo_Rate", "Mod_Amt"}));
    // IDX_Zero is replaced by the instance's number, 1 here, and not by its position, 2.
    EXPECT_EQ(Param("Zero1_P").mDisplayName, "Second 1 P");
    // Inside a block without a separator, the nested names join directly; the engine name
    // takes the outer processor prefix.
    EXPECT_EQ(Param("Osc2Env_A").mDisplayName, "Osc2Env A");
    // The outer block's processor name "O" with its number 2 forms the prefix, and the inner block
    // "Env" adds nothing to it.
    EXPECT_EQ(Param("Osc2Env_A").mEngineParamName, "O2_Att");
    // block_procname_no_prefix leaves the engine name bare. Without it and without a
    // block_procname, the block's own name becomes the prefix, as in "Mod_Amount".
    EXPECT_EQ(Param("Lfo_Rate").mEngineParamName, "R");
    EXPECT_EQ(Param("Mod_Amt").mEngineParamName, "Mod_Amount");

    std::vector<std::string> processors;
    for (const auto& instance : mLoader->GetBlockInstances())
        processors.push_back(instance.mName + ":" + instance.mProcessorName);
    // An outer instance is listed before the ones nested in it, and all of instance 1 before
    // instance 2. A nested instance takes over the outer processor name.
    EXPECT_EQ(processors, (std::vector<std::string>{"Solo:", "First:", "Zero1:", "Osc1:O1", "Osc1Env:O1", "Osc2:O2",
                                                    "Osc2Env:O2", "Lfo:", "Mod:"}));
}

TEST_F(ContentLoaderReading, IncludedFilesAreFoundBesideTheIncludingFile)
{
    // The block count "N" is a constant defined in the same included file, so the constants have
    // to be read before the block. The nested include uses a backslash and is resolved from
    // parts/, the folder of the file that names it.
    Write("parts/osc.xml", "<?xml version=\"1.0\"?><params><constants><double name=\"N\" value=\"2\" "
                           "ignore-if-exists=\"1\"/></constants>"
                           "<block name=\"Osc\" nbblock=\"N\"><param name=\"Level\"/></block>"
                           "<xmlfile_parameters filename=\"sub\\env.xml\"/></params>");
    Write("parts/sub/env.xml", "<params><param name=\"Env\"/></params>");
    // Included twice below under two spellings of one path; the read has to succeed all the same.
    Write("parts/shared.xml", "<constants-only/>");
    ExpectLoaded(DescriptionText("<block name=\"B\" nbblock=\"1\"><xmlfile_parameters filename=\"parts/osc.xml\"/></block>"
                             "<xmlfile_parameters filename=\"parts/shared.xml\"/>"
                             "<xmlfile_parameters filename=\"./parts/shared.xml\"/>"));
    // An included file's parameters take no prefix from the block that includes it.
    EXPECT_EQ(VstNames(), (std::vector<std::string>{"Osc1_Level", "Osc2_Level", "Env"}));
    // Constants of an included file land in the loader's one parse context and are still there
    // after the read.
    EXPECT_EQ(mLoader->GetParseContext().mNumericConstants.at("N"), 2.0);
}
