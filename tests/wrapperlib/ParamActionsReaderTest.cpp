/*
 * Feeds actions XML to a ParamActionsReader over a fake parameter manager and checks both what
 * gets built and how it reacts. The fixture registers named parameters, and its readers append to
 * one shared SlotParamActions; poly limiters go to a separate array that a test hands over before
 * reading. An edit made with manager.Change runs through the built actions before it returns, so
 * values and recorded calls can be compared straight afterwards. Includes resolve against the
 * process-wide resources folder, which the fixture saves, redirects and restores.
 */
#include "wrapperlib/src/actions/ParamActionsReader.h"

#include "ParamActionTestSupport.h"

#include "basictools/Resources.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/actions/CustomablePresetParam.h"
#include "wrapperlib/src/actions/ModMatrixManager.h"
#include "wrapperlib/src/actions/ParamInfoModifier.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/ParamReseter.h"
#include "wrapperlib/src/actions/ParamSplitter.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/XMLDataLoader.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
using Calls = std::vector<FakeParamManager::Call>;

namespace
{
// These take indexes 0 to 7. Tests that add parameters of their own go on from index 8, so that no
// id is registered twice.
constexpr uint32_t kMode = ParamIds::MakeParamId(0, 0, true);
constexpr uint32_t kCutoff = ParamIds::MakeParamId(0, 1, true);
constexpr uint32_t kMirror = ParamIds::MakeParamId(0, 2, true);
constexpr uint32_t kRouting = ParamIds::MakeParamId(0, 3, true);
constexpr uint32_t kSwitch1 = ParamIds::MakeParamId(0, 4, true);
constexpr uint32_t kSwitch2 = ParamIds::MakeParamId(0, 5, true);
constexpr uint32_t kShape = ParamIds::MakeParamId(0, 6, true);
constexpr uint32_t kAttack = ParamIds::MakeParamId(0, 7, true);

const std::string kFixtures = std::string(SOLVANE_FIXTURES_DIR) + "/actions";

// The parameters the fixture actions files name, and the resources folder pointed at a folder
// of actions files for the test's duration.
class ActionsReaderTest : public testing::Test
{
protected:
    ActionsReaderTest()
    {
        // Items spread evenly over 0 to 1: Saw is 0, Square 0.5 and Noise 1. The edits below pick
        // items by these values.
        manager.AddList(kMode, "Mode", {"Saw", "Square", "Noise"});
        manager.AddFloat(kCutoff, "Cutoff");
        manager.AddFloat(kMirror, "CutoffMirror");
        // Four items, so that one choice carries two bits, one for Switch1 and one for Switch2.
        manager.AddFloat(kRouting, "Routing", 4);
        manager.AddFloat(kSwitch1, "Switch1", 2);
        manager.AddFloat(kSwitch2, "Switch2", 2);
        manager.AddFloat(kShape, "Shape", 3);
        manager.AddFloat(kAttack, "Attack");
        // The folder must be read before it is replaced, or the destructor would restore the
        // fixture path instead of the earlier one.
        mSavedFolder = Velmora::Resources::GetInstance()->GetResourcesFolder();
        Velmora::Resources::GetInstance()->SetResourcesFolder(kFixtures);
    }

    // The Resources instance outlives the test, so a folder left redirected would leak into the
    // tests run after this one. This body runs before temp is destroyed, so the instance does not
    // keep pointing at a deleted folder.
    ~ActionsReaderTest() override { Velmora::Resources::GetInstance()->SetResourcesFolder(mSavedFolder); }

    // Readers made here share the fixture's action list. A second read adds to what the first one
    // built unless the test calls actions.Clear() in between.
    ParamActionsReader Reader(uint32_t slot = 0) { return ParamActionsReader(slot, &manager, ResolverOf(manager), actions); }

    // An actions file in the temporary folder, which then is the resources folder.
    std::string Write(const std::string& name, const std::string& text)
    {
        // This redirect is a side effect on each write: a test that wants another resources folder
        // has to set it again after its last Write.
        Velmora::Resources::GetInstance()->SetResourcesFolder(temp.Path().string());
        const std::string path = (temp / name).string();
        WriteBytes(path, text);
        return path;
    }

    // Uses a new slot 0 reader without an instrument id or poly limiters, and returns the raised
    // message, or "<no error>". Actions built before a failure stay in the list.
    std::string ReadError(const std::string& path)
    {
        return ErrorOf([&] { Reader().ReadFile(path); });
    }

    template <typename Action>
    bool Is(std::size_t index) const
    {
        // The index is checked first, so a list that came out too short fails the expectation
        // instead of reading past its end.
        return index < actions.mActions.size() && dynamic_cast<const Action*>(actions.mActions[index].get()) != nullptr;
    }

    // Members are destroyed in reverse order, so actions goes before manager. The actions listen
    // to the manager's parameters and have to unsubscribe while those still exist.
    FakeParamManager manager;
    SlotParamActions actions;
    TempDir temp;

private:
    std::string mSavedFolder;
};
}

TEST_F(ActionsReaderTest, ReadsAFileWithMacrosAndIncludesIntoTheSlotList)
{
    Reader().ReadFile(kFixtures + "/instrument_actions.xml");
    ASSERT_EQ(actions.mActions.size(), 5u);
    EXPECT_TRUE(Is<ParamReseter>(0));
    EXPECT_TRUE(Is<ParamLinked>(1)); // the tonarium element made nothing
    EXPECT_TRUE(Is<ParamSplitter>(2));
    EXPECT_TRUE(Is<ParamSplitter>(3));
    EXPECT_TRUE(Is<CustomablePresetParam>(4));

    // One edit runs through the reseter and then the linked pair within the same call.
    manager.Change(kMode, 0.0f, 10);
    // The edit of Mode itself is not among the recorded calls; the list holds what the actions did
    // in response. Both Perform calls carry the edit's source 10, while the Begin and End around
    // the mirror carry 2.
    EXPECT_EQ(manager.mCalls, (Calls{Perform(10, kCutoff, 0.25f), Begin(2, kMirror), Perform(10, kMirror, 0.75f),
                                     End(2, kMirror)}));

    // Routing item 2 (10 in base 2): the loop made one splitter per bit.
    manager.mCalls.clear();
    // The four items lie at 0, 1/3, 2/3 and 1, so 2/3 is item 2. Switch1 takes the low bit, 0, and
    // Switch2 the high bit, 1.
    manager.Change(kRouting, 2.f / 3.f, 12);
    EXPECT_EQ(manager.Value(kSwitch1), 0.0f);
    EXPECT_EQ(manager.Value(kSwitch2), 1.0f);
    // Two writes in total: each splitter writes its own switch once, including the one whose bit
    // is 0.
    EXPECT_EQ(manager.Performs().size(), 2u);

    manager.mCalls.clear();
    // 0.5 is the middle one of Shape's three items. The write it causes has source 2 rather than
    // the edit's 10, and no Begin or End around it.
    manager.Change(kShape, 0.5f, 10);
    EXPECT_EQ(manager.mCalls, (Calls{Perform(2, kAttack, 0.9f)}));
}

TEST_F(ActionsReaderTest, MatrixLoaderLockInformationAndLimiterElements)
{
    // Index 8 on: one matrix row and column over two engine sources and one destination, a
    // routing choice with its data parameter, a lock and a polyphony.
    const auto id = [](uint32_t index) { return ParamIds::MakeParamId(0, index, true); };
    // Two sources times one destination need two amounts, the parameters at index 8 and 9. They
    // start at 0.5, so a later 1 can only come from the matrix.
    manager.AddFloat(id(8), "Amount0", 0, 0.5f);
    manager.AddFloat(id(9), "Amount1", 0, 0.5f);
    manager.AddFloat(id(10), "Src0", 3);
    manager.AddFloat(id(11), "Dest0", 2);
    manager.AddFloat(id(12), "Cell0", 0, 0.5f);
    manager.AddFloat(id(13), "Algorithm", 2);
    manager.AddData(id(14), "AlgorithmData", XMLDataLoader::kBlockSize);
    manager.AddFloat(id(15), "Lock");
    manager.AddList(id(16), "Polyphony", {"4", "8", "16"});
    // The two files differ in their source id alone, so the loaded block tells which one was
    // chosen.
    Write("one.xml", R"(<rootnode><dest id="0"><src id="1"/></dest></rootnode>)");
    Write("two.xml", R"(<rootnode><dest id="0"><src id="2"/></dest></rootnode>)");
    const std::string path = Write("actions.xml", R"(<rootnode>
        <param_info_modifier src="Mode" dest="Cutoff">
          <child name="Saw Cutoff"/><child name="Square Cutoff"/><child name="Noise Cutoff"/>
        </param_info_modifier>
        <preset_parameters_lock lock="Lock"><param name="Attack"/></preset_parameters_lock>
        <modmatrixmanager nb-rows="1" nb-cols="1" engine-src="2" engine-dest="1">
          <first_amount param="Amount0"/><first_gui_src param="Src0"/>
          <first_gui_dest param="Dest0"/><first_gui_amount param="Cell0"/>
        </modmatrixmanager>
        <xml_data_loader src="Algorithm" dest="AlgorithmData"><child path="one.xml"/><child path="two.xml"/>
        </xml_data_loader>
        <poly_limiter slot_id="1"><instrument name="Solvane" max_voices="8"/></poly_limiter>
        <poly_limiter><instrument name="Solvane" max_voices="8" poly_param="Polyphony"/></poly_limiter>
        <poly_limiter><instrument name="Solvane" max_voices="4" poly_param="Polyphony"/></poly_limiter>
        </rootnode>)");
    // The limiters land in this array and not in the action list, which is why seven elements give
    // four actions below.
    PolyLimiterSlots limiters;
    ParamActionsReader reader = Reader();
    reader.SetPolyLimiters(&limiters);
    reader.ReadFile(path);

    ASSERT_EQ(actions.mActions.size(), 4u);
    EXPECT_TRUE(Is<ParamInfoModifier>(0));
    EXPECT_TRUE(Is<PresetParametersLock>(1));
    EXPECT_TRUE(Is<ModMatrixManager>(2));
    EXPECT_TRUE(Is<XMLDataLoader>(3));
    // The first limiter of each slot stays; a second one for slot 0 is dropped.
    ASSERT_NE(limiters[0], nullptr);
    ASSERT_NE(limiters[1], nullptr);
    EXPECT_EQ(limiters[2], nullptr);
    // Limits are keyed by instrument id, and the name "Solvane" resolves to 6. The value 8 comes
    // from the first element for slot 0; the dropped one would have given 4.
    EXPECT_EQ(limiters[0]->GetLimits().at(6).mMaxVoices, 8);
    EXPECT_EQ(limiters[1]->GetSlot(), 1u);

    // Each reacts through the one edit path.
    manager.Change(kMode, 1.0f, 10);
    // Mode at 1 is the third item, so the third child supplies the name.
    EXPECT_EQ(manager.Param(kCutoff).GetName(), "Noise Cutoff");
    manager.Change(id(10), 1.0f, 10); // row on source 1
    manager.Change(id(11), 1.0f, 10); // column on destination 0
    manager.Change(id(12), 1.0f, 10); // full amount
    // Source 1 with destination 0 is the second amount, which moves from 0.5 to the cell's full
    // value.
    EXPECT_EQ(manager.Value(id(9)), 1.0f);
    manager.Change(id(13), 1.0f, 10);
    // Algorithm at 1 selects the second child, two.xml, and its data is already in the block when
    // Change returns.
    const auto* block = static_cast<const unsigned char*>(manager.Param(id(14)).GetValue()->GetData());
    EXPECT_EQ(block[0], 0x02);
    // The limiter has to know its slot's instrument before a limit applies. Polyphony at 1 then
    // means 16 voices, above the limit of 8, so it is set back to 0.5, the item "8".
    limiters[0]->SetInstrument(6);
    manager.Change(id(16), 1.0f, 10);
    EXPECT_EQ(manager.Value(id(16)), 0.5f);
}

// A limiter that was built and then thrown away would still have used up a change source, so the
// next free source id reveals whether construction happened.
TEST_F(ActionsReaderTest, ALaterLimiterForATakenSlotIsCheckedButNeverBuilt)
{
    // The first element has no slot_id and falls to slot 0, so the second, which names slot 0,
    // finds it taken.
    const std::string path = Write("limits.xml", R"(<rootnode>
        <poly_limiter><instrument name="Solvane" max_voices="8"/></poly_limiter>
        <poly_limiter slot_id="0"><instrument name="Solvane" max_voices="4"/></poly_limiter>
        </rootnode>)");
    PolyLimiterSlots limiters;
    ParamActionsReader reader = Reader();
    reader.SetPolyLimiters(&limiters);
    reader.ReadFile(path);
    ASSERT_NE(limiters[0], nullptr);
    EXPECT_EQ(limiters[0]->GetLimits().at(6).mMaxVoices, 8);
    // Only the kept limiter took a change source from the controller.
    EXPECT_EQ(manager.TakeListenerSourceId(), limiters[0]->GetChangeSource() + 2);

    // The dropped element is still read, so its errors are reported.
    const std::string bad = Write("bad_limits.xml", R"(<rootnode>
        <poly_limiter><instrument name="Solvane"/></poly_limiter>
        <poly_limiter><instrument name="Nope"/></poly_limiter>
        </rootnode>)");
    // A new array, so that the first element of the bad file is kept and the second again meets a
    // taken slot.
    PolyLimiterSlots others;
    ParamActionsReader second = Reader();
    second.SetPolyLimiters(&others);
    EXPECT_EQ(ErrorOf([&] { second.ReadFile(bad); }), "poly_limiter: Unknown instrument \"Nope\".");
    // The error does not undo the limiter stored before it.
    EXPECT_NE(others[0], nullptr);
}

TEST_F(ActionsReaderTest, ClearedActionsLeaveNoSubscription)
{
    Reader().ReadFile(kFixtures + "/instrument_actions.xml");
    actions.Clear();
    for (const uint32_t id : {kMode, kCutoff, kMirror, kRouting, kSwitch1, kSwitch2, kShape, kAttack})
        EXPECT_EQ(manager.Param(id).GetListenerCount(), 0u) << id;
    // Mode drove the reseter and Cutoff the linked pair, so with a subscription left over, one of
    // these edits would record a call.
    manager.Change(kMode, 1.0f, 10);
    manager.Change(kCutoff, 1.0f, 10);
    EXPECT_TRUE(manager.mCalls.empty());
}

TEST_F(ActionsReaderTest, FailuresAreLoggedAndRaisedKeepingEarlierActions)
{
    LogCapture log;
    const std::string path = Write("a_actions.xml", R"(<rootnode>
        <param_linked><param name="Cutoff"/><param name="CutoffMirror"/></param_linked>
        <frobnicate/>
        <param_linked><param name="Cutoff"/></param_linked></rootnode>)");
    // Reading stops at the unknown element. The last param_linked, which has just one parameter,
    // is not reached and its error does not replace this one.
    EXPECT_EQ(ReadError(path), "Unknown action: frobnicate");
    EXPECT_EQ(actions.mActions.size(), 1u);
    // The log line carries the file path, while the raised message does not.
    EXPECT_EQ(log.Count("description", CLog::kError, "[XML] Error on parse file " + path + " : Unknown action: frobnicate"), 1);
}

TEST_F(ActionsReaderTest, ASamplesManagerIsMadeForTheSlot)
{
    const TempDir data;
    // Declared after the folder it points at, so the variable is restored before that folder is
    // deleted.
    const ScopedEnv programData("XDG_DATA_HOME", data.Path().string());
    constexpr uint32_t kIndexer = ParamIds::MakeParamId(0, 8, true);
    constexpr uint32_t kSample = ParamIds::MakeParamId(0, 9, true);
    constexpr uint32_t kPath = ParamIds::MakeParamId(0, 10, true);
    manager.AddData(kIndexer, "Indexer", 300);
    manager.AddData(kSample, "Sample", 290);
    manager.AddData(kPath, "Path", 260);
    // A local of the test body, destroyed before the fixture's actions. That is why the test has
    // to clear the actions itself at its end.
    FakePresetManager presets;
    manager.mPresetManager = &presets;
    const std::string path = Write("s_actions.xml", R"(<rootnode>
        <param_linked><param name="Cutoff"/><param name="CutoffMirror"/></param_linked>
        <samplesmanager><indexer param="Indexer"/><sample param="Sample" processor_param="Path"/></samplesmanager>
        <param_linked><param name="Switch1"/><param name="Switch2"/></param_linked></rootnode>)");

    // Without the slot's instrument id no manager may be made.
    EXPECT_EQ(ReadError(path),
              "[SamplesManager] You need to add the current instrumentId to VeziVarozedOra::UsesSamples");
    EXPECT_EQ(actions.mSamplesManager, nullptr);

    // The failed read left the first linked pair in the list; without this the count below would
    // be 3.
    actions.Clear();
    ParamActionsReader reader = Reader();
    // 0 is a valid instrument id and differs from none having been set, as the failure above
    // shows.
    reader.SetInstrumentId(0);
    EXPECT_EQ(ErrorOf([&] { reader.ReadFile(path); }), "<no error>");
    // The samples manager has its own member in SlotParamActions, so the list counts just the two
    // linked pairs.
    ASSERT_EQ(actions.mActions.size(), 2u);
    ASSERT_NE(actions.mSamplesManager, nullptr);
    EXPECT_EQ(actions.mSamplesManager->GetSampleParamIds(), std::vector<uint32_t>{kSample});

    // Clearing the slot's actions destroys the manager; reading them again makes a new one.
    actions.Clear();
    EXPECT_EQ(actions.mSamplesManager, nullptr);
    // The same reader serves again and still has its instrument id, so it need not be set twice.
    reader.ReadFile(path);
    ASSERT_NE(actions.mSamplesManager, nullptr);

    // The actions after it work.
    manager.Change(kSwitch1, 1.0f, 10);
    EXPECT_EQ(manager.Value(kSwitch2), 1.0f);
    // The manager leaves the preset manager before that goes.
    actions.Clear();
}

TEST_F(ActionsReaderTest, FileErrors)
{
    struct FileCase
    {
        const char* name;
        const char* text;
        // The start of the expected message; some messages end in a path that changes with the
        // temporary folder.
        const char* message;
    };
    const FileCase table[] = {
        {"NoRootnode", "<other/>", "Node (rootnode) required not defined "},
        {"NotXml", "<rootnode>", "Failed to parse file: "},
        {"IncludeWithoutFilename", "<rootnode><xmlfile_actions/></rootnode>", "Attribute (filename) required not defined"},
        {"IncludeWithoutRootnode", R"(<rootnode><xmlfile_actions filename="bad.xml"/></rootnode>)",
         "Node (rootnode) required not defined "},
        {"IncludeNotXml", R"(<rootnode><xmlfile_actions filename="broken.xml"/></rootnode>)",
         "Node (rootnode) required not defined "},
        {"IncludesItself", R"(<rootnode><xmlfile_actions filename="case.xml"/></rootnode>)",
         "[XML] xmlfile_actions includes a file being read: "},
        {"BadActionElement", R"(<rootnode><param_linked/></rootnode>)", "[ParamLinked] Found no parameters to link "},
        {"ArrayOfUndeclaredConstant", R"(<rootnode><array><replace src="X" from="1" to="2"/></array></rootnode>)",
         "Constants X has not be defined in constants"},
    };
    // One file is well-formed XML without a rootnode, the other does not parse. As includes both
    // report the missing rootnode, unlike a top-level file that does not parse.
    Write("bad.xml", "<other/>");
    Write("broken.xml", "<rootnode");
    for (const FileCase& c : table)
    {
        // Each case overwrites the same case.xml, which is the name the IncludesItself case refers
        // to.
        const std::string path = Write("case.xml", c.text);
        const std::string message = ReadError(path);
        // rfind with position 0 can match at the start only, which makes this a prefix test.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.name << ": " << message;
    }
    // A top-level file that is absent reports a missing rootnode and not a parse failure.
    EXPECT_EQ(ReadError((temp / "absent.xml").string()), "Node (rootnode) required not defined ");
}

TEST_F(ActionsReaderTest, MissingIncludeIsLoggedAndReadingGoesOn)
{
    LogCapture log;
    const std::string path = Write("b_actions.xml", R"(<rootnode>
        <xmlfile_actions filename="nothere.xml"/>
        <param_linked><param name="Cutoff"/><param name="CutoffMirror"/></param_linked></rootnode>)");
    // No exception may leave this call: a missing include is skipped with a log entry, whereas an
    // existing include with a bad root makes the read fail.
    Reader().ReadFile(path);
    EXPECT_EQ(actions.mActions.size(), 1u);
    EXPECT_EQ(log.Count("description", CLog::kError, "[XML] Could not get file: nothere.xml"), 1);
}

TEST_F(ActionsReaderTest, NoPathOrABadSlotReadsNothing)
{
    LogCapture log;
    Reader().ReadFile("");
    // A bad slot is logged, not raised, and the file, which gives five actions for slot 0, adds
    // none here.
    Reader(3).ReadFile(kFixtures + "/instrument_actions.xml");
    EXPECT_TRUE(actions.mActions.empty());
    EXPECT_EQ(log.Count("internal", CLog::kError, "Bad slot id 3"), 1);
}

TEST(ActionsReaderResolver, NamesOfTheSlotDescriptionBecomeSlotIds)
{
    InstrumentParamDescArray array;
    InstrumentParamDesc& desc = array.EnsureEntry(2);
    // Indexes count separately for each kind, so Cutoff and Hold both have index 1 and differ in
    // the kind encoded in the local id.
    const auto add = [&](InstrumentParamDesc::Kind kind, const std::string& name, uint32_t index) {
        ParameterDescriptor descriptor;
        descriptor.mName = name;
        desc.AddDescriptor(kind, descriptor, ParamIds::MakeLocalId(index, kind == InstrumentParamDesc::Kind::Internal));
    };
    add(InstrumentParamDesc::Kind::Vst, "Volume", 0);
    add(InstrumentParamDesc::Kind::Vst, "Cutoff", 1);
    add(InstrumentParamDesc::Kind::Internal, "Mono", 0);
    add(InstrumentParamDesc::Kind::Internal, "Hold", 1);
    InstrumentParamDescProxy proxy(&array);
    // Slot 1 plays the instrument whose description was filled in above, entry 2. Slot 0 is left
    // without one.
    ASSERT_TRUE(proxy.SetInstrumentIndexForSlot(1, 2));

    const ParamNameResolver resolver = ParamActionsReader::MakeSlotNameResolver(proxy, 1);
    // Slot 1 contributes 1000000 and the index 1, giving 1000001. An internal parameter has the
    // top bit set as well.
    EXPECT_EQ(resolver("Cutoff"), 1000001u);
    EXPECT_EQ(resolver("Hold"), 0x80000000u | 1000001u);
    EXPECT_EQ(resolver("Missing"), ParamIds::kNoParam);
    // The name exists in the array, but slot 0 has no instrument, so it resolves to no parameter.
    EXPECT_EQ(ParamActionsReader::MakeSlotNameResolver(proxy, 0)("Cutoff"), ParamIds::kNoParam);
}

TEST_F(ActionsReaderTest, IncludesStayInTheResourceFolders)
{
    // The file exists, so the refusal comes from where it lies and not from its absence.
    const std::string outside = Write("outside.xml", "<rootnode/>");
    Write("res/inner.xml", "<rootnode/>");
    Write("res/sub/inner.xml", "<rootnode/>");
    // A relative climb, an absolute path, and a climb hidden behind a subfolder that does exist:
    // sub/../.. ends one level above res.
    const std::string refused[] = {"../outside.xml", outside, "sub/../../outside.xml"};
    for (const std::string& name : refused)
    {
        const std::string path = Write("res/case.xml", "<rootnode><xmlfile_actions filename=\"" + name + "\"/></rootnode>");
        // Write has just pointed the resources folder at temp, which contains outside.xml. It must
        // be narrowed to res again before reading, or these names would lie inside it.
        Velmora::Resources::GetInstance()->SetResourcesFolder((temp / "res").string());
        EXPECT_EQ(ReadError(path).rfind("[XML] xmlfile_actions names a file outside the resource folders: ", 0), 0u)
            << name << ": " << ReadError(path);
    }
    const std::string path = Write("res/case.xml", R"(<rootnode><xmlfile_actions filename="inner.xml"/></rootnode>)");
    Velmora::Resources::GetInstance()->SetResourcesFolder((temp / "res").string());
    // The counterpart to the refusals: a plain name within the folder is still accepted.
    EXPECT_EQ(ReadError(path), "<no error>");
}

// The file the actions fuzzer found (bytes as found): the second splitter writes its own source.
// Changing that source once must come to an end instead of overflowing the stack.
TEST_F(ActionsReaderTest, SplitterWritingItsOwnSourceEnds)
{
    Reader().ReadFile(kFixtures + "/splitter_writes_its_source_actions.xml");
    ASSERT_EQ(actions.mActions.size(), 3u); // two splitters and the included file's action
    manager.Change(kSwitch2, 1.0f, ChangeSource::kHost);
    // Switch2 = 1 splits into Switch1 = 1 and Switch2 = 0; that change splits once more.
    EXPECT_EQ(manager.Value(kSwitch2), 0.0f);
    // The first split set this to 1; the second, made from Switch2 = 0, put it back to 0.
    EXPECT_EQ(manager.Value(kSwitch1), 0.0f);
}

// Reseters whose cases write their own source or lead back to it through another reseter:
// changing the source once must come to an end instead of overflowing the stack.
TEST_F(ActionsReaderTest, ReseterWritingItsOwnSourceEnds)
{
    Reader().ReadFile(kFixtures + "/reseter_writes_its_source_actions.xml");
    ASSERT_EQ(actions.mActions.size(), 2u);
    manager.Change(kMode, 0.0f, ChangeSource::kHost);
    // Saw steps on to Square, whose own reset is not run inside the first.
    EXPECT_EQ(manager.Value(kMode), 0.5f);
    // Noise steps on to Saw and sets Shape, whose reset leads back to Mode once.
    manager.Change(kMode, 1.0f, ChangeSource::kHost);
    EXPECT_EQ(manager.Value(kShape), 1.0f);
    // Noise's own step to Saw would leave Mode at 0. Ending at 0.5, Square, shows that the way
    // back through Shape's reset did write Mode.
    EXPECT_EQ(manager.Value(kMode), 0.5f);
}

TEST_F(ActionsReaderTest, TheReadingContextCarriesTheBaseFolderAndTheSlotOfEveryRead)
{
    // An empty rootnode builds no actions, so the reading context is all there is to check.
    const std::string path = Write("b_actions.xml", "<rootnode/>");
    for (const uint32_t slot : {0u, 2u})
    {
        ParamActionsReader reader = Reader(slot);
        reader.SetBaseFolder("/resources/folder/");
        reader.ReadFile(path);
        EXPECT_EQ(reader.GetContext().mBaseFolder, "/resources/folder/");
        EXPECT_EQ(reader.GetContext().mSlot, static_cast<int32_t>(slot));
        // A second file starts from a fresh context that still knows both.
        reader.SetBaseFolder("/other/");
        // The folder and slot are held by the reader and put into the context on each read, so a
        // changed base folder takes effect with the next ReadFile.
        reader.ReadFile(path);
        EXPECT_EQ(reader.GetContext().mBaseFolder, "/other/");
        EXPECT_EQ(reader.GetContext().mSlot, static_cast<int32_t>(slot));
    }
}
