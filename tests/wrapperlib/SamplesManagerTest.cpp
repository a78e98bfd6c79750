/*
 * Runs a SamplesManager against fake parameter and preset managers and a real temporary folder
 * tree, checking how a sample file becomes a stored record and how that record becomes a full path
 * again. A record holds an indexer id, a node index and a path, which is relative to the node's
 * folder or, with node -1, absolute. The fixture registers the parameters and writes the files
 * before a test calls Create, because the manager looks both up. Values then arrive either through
 * SetData, which notifies the manager at once, or through Store, which is silent and needs a
 * notification or OnPresetLoadFinished to take effect. Results are read back from the parameters'
 * bytes, the live indexers and the Listener.
 */
#include "wrapperlib/src/actions/SamplesManager.h"

#include "ParamActionTestSupport.h"

#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "basictools/CLog.h"
#include "wrapperlib/src/actions/FilePathIndexer.h"
#include "basictools/PortableBinaryWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
namespace fs = std::filesystem;
using AudioSample = ISamplesManager::AudioSample;

namespace
{
constexpr uint32_t kIndexer = ParamIds::MakeParamId(0, 0, true);
constexpr uint32_t kSample = ParamIds::MakeParamId(0, 1, true);
constexpr uint32_t kPath = ParamIds::MakeParamId(0, 2, true);
// A float parameter that no element links to a sample, for calls that must be refused because of
// their parameter id.
constexpr uint32_t kOther = ParamIds::MakeParamId(0, 3, true);

// The names must match the descriptors the fixture registers, since the element refers to its
// parameters by name.
const char* const kElement = R"(<samplesmanager>
    <indexer param="Indexer"/><sample param="Sample" processor_param="Path"/></samplesmanager>)";

// Reads up to the first zero byte or the value's size, whichever comes first. A block of 260 zeros
// therefore reads as an empty text, and a value without a terminator is not read past its end.
std::string TextOf(const ParamValue* value)
{
    if (value == nullptr || value->IsFloat())
        return "<float>";
    const auto* bytes = static_cast<const char*>(value->GetData());
    return std::string(bytes, strnlen(bytes, static_cast<std::size_t>(value->GetSize())));
}

// Keeps each report in order, so a test can check how many were sent as well as their content.
struct Listener : ISamplesManager::IListener
{
    void SampleChanged(uint32_t id, int32_t status, const std::string& path) override
    {
        changes.emplace_back(id, status, path);
    }
    std::vector<std::tuple<uint32_t, int32_t, std::string>> changes;
};

// A slot with one indexer, one sample and its processor path parameter, the program-data folder
// in a temporary folder holding this machine's samples folder.
class SamplesManagerTest : public testing::Test
{
protected:
    // The preset manager has to be set here, before Create, because the SamplesManager constructor
    // throws without one.
    SamplesManagerTest()
    {
        // The indexer starts with id -1 and room for 16 nodes. The manager gives it its position
        // in the element as id, so the stored value later shows 0.
        AddData(kIndexer, "Indexer", FilePathIndexer(-1, 16).SaveToString());
        AddData(kSample, "Sample", AudioSample().SaveToString());
        // An empty path is stored as a block of 260 zero bytes.
        AddData(kPath, "Path", std::string(260, '\0'));
        manager.AddFloat(kOther, "Other");
        manager.mPresetManager = &presets;
        // The canonical form resolves links in the temporary path. The tests compare paths as
        // text, so the same folder spelled another way would not match.
        samples = fs::canonical(temp.Path()) / "data/Velmora/Samples";
        // The files are picked for their names: Kick and Kicks share a beginning, LOUD.WAV has its
        // extension in capitals, and notes.aif has one that the default list does not accept.
        WriteFile(samples / "Kick/kick1.wav");
        WriteFile(samples / "Kicks/big.wav");
        WriteFile(samples / "Loud/LOUD.WAV");
        WriteFile(samples / "Loud/notes.aif");
    }

    void AddData(uint32_t id, const std::string& name, const std::string& bytes)
    {
        ParameterDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mDefaultValue.SetData(bytes.data(), bytes.size());
        manager.Add(id, std::move(descriptor));
    }

    // Creates the parent folders as well. Four bytes are enough content, since the tests depend on
    // a file's place and name and not on its audio.
    static void WriteFile(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        WriteBytes(path.string(), "RIFF");
    }

    // Builds the resolver anew at each call, so a parameter that a test adds beforehand, such as a
    // second indexer, can be found by name.
    std::unique_ptr<SamplesManager> Create(const std::string& xml = kElement, int32_t instrumentId = 0)
    {
        ActionElement element(xml);
        const ParamNameResolver resolver = ResolverOf(manager);
        return SamplesManager::Create({element.Root(), "samplesmanager", resolver, &manager, element.context},
                                      instrumentId);
    }

    // Gives the message of the exception that creation throws; a manager that is created after all
    // is discarded.
    std::string Error(const std::string& xml, int32_t instrumentId = 0)
    {
        return ErrorOf([&] { Create(xml, instrumentId); });
    }

    // Sets the value the way a live edit does: listeners run before the call returns, so a test
    // can check the manager's reaction on the next line.
    void SetData(uint32_t id, const std::string& bytes, uint32_t source = 0)
    {
        ParamValue value;
        value.SetData(bytes.data(), bytes.size());
        manager.Param(id).SetValueCopy(value, source);
    }

    // A preset's value: stored without notifications.
    void Store(uint32_t id, const std::string& bytes)
    {
        ParamValue value;
        value.SetData(bytes.data(), bytes.size());
        manager.performEdit(ChangeSource::kPreset, id, value);
    }

    std::string Bytes(uint32_t id) { return TextOf(manager.Param(id).GetValue()); }
    // Decodes the whole value by its size instead of going through TextOf, because a saved record
    // is binary and may contain zero bytes.
    AudioSample Record()
    {
        const ParamValue* value = manager.Param(kSample).GetValue();
        return AudioSample::FromString(
            std::string(static_cast<const char*>(value->GetData()), static_cast<std::size_t>(value->GetSize())));
    }
    // Decodes what the parameter holds, which can differ from the manager's live indexer until the
    // manager publishes it.
    FilePathIndexer StoredIndexer()
    {
        const ParamValue* value = manager.Param(kIndexer).GetValue();
        return FilePathIndexer::FromString(
            std::string(static_cast<const char*>(value->GetData()), static_cast<std::size_t>(value->GetSize())));
    }

    // Declared before the environment variable below, whose initializer uses its path; members are
    // set up in declaration order and torn down in reverse.
    TempDir temp;
    // Points the program-data folder into the temporary one for as long as the fixture lives, so
    // the manager finds the test's samples folder and not the user's.
    ScopedEnv data{"XDG_DATA_HOME", (fs::canonical(temp.Path()) / "data").string()};
    FakeParamManager manager;
    FakePresetManager presets;
    fs::path samples;
};
}

TEST_F(SamplesManagerTest, ConstructsForInstrumentsThatUseSamples)
{
    for (const int32_t id : {0, 26})
    {
        SCOPED_TRACE(id);
        const auto samplesManager = Create(kElement, id);
        ASSERT_NE(samplesManager, nullptr);
        EXPECT_EQ(samplesManager->GetInstrumentId(), id);
    }
    // Creation is refused for instruments outside the list of those that use samples, even with a
    // valid element.
    EXPECT_EQ(Error(kElement, 16),
              "[SamplesManager] You need to add the current instrumentId to VeziVarozedOra::UsesSamples");
    EXPECT_EQ(Error(kElement, 6),
              "[SamplesManager] You need to add the current instrumentId to VeziVarozedOra::UsesSamples");

    // Instrument 0 has no name: its folder is the samples folder itself, node 0 of indexer 0.
    const auto samplesManager = Create();
    EXPECT_EQ(samplesManager->GetSamplesFolder(), samples.string());
    ASSERT_EQ(samplesManager->GetIndexers().size(), 1u);
    EXPECT_EQ(samplesManager->GetIndexers()[0]->GetNodes()[0].GetText(), samples.string());
    EXPECT_EQ(samplesManager->GetExtensions(), std::vector<std::string>{".wav"});

    FakeParamManager bare;
    // Calls the constructor directly, since Create on the fixture passes a controller that already
    // has a preset manager.
    EXPECT_EQ(ErrorOf([&] { SamplesManager({kIndexer}, {}, {}, "", &bare, 0); }),
              "[SamplesManager] Preset Manager not initialized");
    EXPECT_EQ(ErrorOf([&] { SamplesManager({kIndexer}, {}, {}, "", nullptr, 0); }),
              "[SamplesManager] Controller not initialized");
}

TEST_F(SamplesManagerTest, TakesItsEditSourceFromTheController)
{
    // Takes one id to learn where the counter stands. If it gives 10, the manager must report 12
    // as its edit source and the next take must give 14, so construction uses up three ids and
    // keeps the middle one.
    const uint32_t next = manager.TakeListenerSourceId();
    const auto samplesManager = Create();
    EXPECT_EQ(samplesManager->GetEditSource(), next + 2);
    EXPECT_EQ(manager.TakeListenerSourceId(), next + 4);
}

TEST_F(SamplesManagerTest, ElementErrors)
{
    // Covers an element without an indexer, an unknown tag, a missing attribute on either tag and
    // a name that the resolver does not know. The texts are compared in full, so a changed message
    // must be changed here too.
    const std::pair<const char*, const char*> cases[] = {
        {"<samplesmanager/>", "[SAMPLE MGR] Indexer count insufficient"},
        {"<samplesmanager><indexer param=\"Indexer\"/><folder/></samplesmanager>",
         "[SAMPLES MANAGER] unknown tag name folder"},
        {"<samplesmanager><indexer name=\"x\"/></samplesmanager>",
         "[SAMPLES MANAGER] missing param id for indexer indexer"},
        {"<samplesmanager><indexer param=\"Indexer\"/><sample param=\"Sample\"/></samplesmanager>",
         "[SAMPLES MANAGER] missing param id for sample and/or processor path sample"},
        {"<samplesmanager><indexer param=\"Nope\"/></samplesmanager>", "[SAMPLES MANAGER] unknown parameter Nope"},
    };
    for (const auto& [xml, error] : cases)
        EXPECT_EQ(Error(xml), error) << xml;

    const ParamNameResolver resolver = ResolverOf(manager);
    XMLReadContext context;
    // A null element must end in an exception with its own message, not in a read through the
    // pointer.
    EXPECT_EQ(ErrorOf([&] { SamplesManager::Create({nullptr, "samplesmanager", resolver, &manager, context}, 0); }),
              "No samplesmanager node.");
}

TEST_F(SamplesManagerTest, ReadsListsAndExtensions)
{
    // The lists are split at semicolons. An empty entry in the middle is kept and a trailing
    // separator adds none, so ".txt;;.bak;" gives three entries with an empty second one. The flag
    // value 2 counts as true.
    const auto samplesManager = Create(R"(<samplesmanager ignore-export-ext=".txt;;.bak;" ignore-export-folders="tmp"
        full-inapp-export="2">
        <indexer param="Indexer" extension=".wav;.aif"/>
        <sample param="Sample" processor_param="Path" export-subfolder="Drums"/></samplesmanager>)");
    // The indexer's own extension list replaces the default, which is ".wav" alone.
    EXPECT_EQ(samplesManager->GetExtensions(), (std::vector<std::string>{".wav", ".aif"}));
    EXPECT_EQ(samplesManager->GetIgnoredExtensions(), (std::vector<std::string>{".txt", "", ".bak"}));
    EXPECT_EQ(samplesManager->GetIgnoredFolders(), std::vector<std::string>{"tmp"});
    EXPECT_EQ(samplesManager->GetExportSubfolders(), std::vector<std::string>{"Drums"});
    EXPECT_TRUE(samplesManager->IsFullInAppExport());
    EXPECT_EQ(samplesManager->GetSampleParamIds(), std::vector<uint32_t>{kSample});

    // The same, by parameter name, for bundles.
    const SampleExportInfo info = samplesManager->GetSampleExportInfo();
    // The ids are turned back into names here, the form in which an element refers to its
    // parameters.
    EXPECT_EQ(info.mIndexerParamNames, std::vector<std::string>{"Indexer"});
    EXPECT_EQ(info.mSampleParamNames, std::vector<std::string>{"Sample"});
    EXPECT_EQ(info.mProcessorParamNames, std::vector<std::string>{"Path"});
    EXPECT_EQ(info.mIgnoredExtensions, (std::vector<std::string>{".txt", "", ".bak"}));
    EXPECT_EQ(info.mIgnoredFolders, std::vector<std::string>{"tmp"});
    EXPECT_EQ(info.mExportSubfolders, std::vector<std::string>{"Drums"});
    EXPECT_EQ(info.mAcceptedExtensions, (std::vector<std::string>{".wav", ".aif"}));
    EXPECT_EQ(info.mSamplesFolder, samplesManager->GetSamplesFolder());
    EXPECT_TRUE(info.mFullInAppExport);
}

TEST_F(SamplesManagerTest, AFileUnderTheSamplesFolderIsStoredRelativeToNode0)
{
    const auto samplesManager = Create();
    const std::string file = (samples / "Kick/kick1.wav").string();
    // Resolving by name does two things at once: it writes a relative record into the sample
    // parameter and the full path into the processor's.
    EXPECT_EQ(samplesManager->ResolveSampleByName(file, kSample, true), 0);
    const AudioSample record = Record();
    EXPECT_EQ(record.GetPathText(), "Kick/kick1.wav");
    EXPECT_EQ(record.mIndexerId, 0);
    EXPECT_EQ(record.mNodeIndex, 0);
    EXPECT_EQ(Bytes(kPath), file);
    // The indexer parameter now carries the folder the record is relative to.
    const FilePathIndexer stored = StoredIndexer();
    // The parameter was registered with id -1 and no nodes, so these values show that the manager
    // published its live indexer along with the record.
    EXPECT_EQ(stored.GetId(), 0);
    EXPECT_EQ(stored.GetCount(), 1);
    EXPECT_EQ(stored.GetNodes()[0].GetText(), samples.string());
    // Every write went out under the manager's own edit source.
    for (const auto& call : manager.Performs())
        EXPECT_EQ(call.source, samplesManager->GetEditSource());

    std::string nodePath;
    std::string rest;
    int32_t node = -1;
    // FindSample splits the path without writing parameters: the folder of the matching node, the
    // rest below it, and the node's index.
    EXPECT_TRUE(samplesManager->FindSample(file, nodePath, rest, node));
    EXPECT_EQ(nodePath, samples.string());
    EXPECT_EQ(rest, "Kick/kick1.wav");
}

// Samples a store installed under a root of its own: the folder moves there and files under it
// resolve relative to the root's node; the old node stays for samples stored before.
TEST_F(SamplesManagerTest, AnotherSamplesRootBecomesTheFolderAndANodeOfIndexer0)
{
    const auto samplesManager = Create();
    samplesManager->BuildSamplesFolderPath("");
    EXPECT_EQ(samplesManager->GetSamplesFolder(), samples.string()) << "an empty root changes nothing";

    const fs::path store = fs::canonical(temp.Path()) / "store";
    WriteFile(store / "Samples/Pack/snare.wav");
    // The root gets "Samples" appended. The new folder becomes node 1 and leaves node 0 in place,
    // because records saved earlier refer to their folder by node index.
    samplesManager->BuildSamplesFolderPath(store.string());
    EXPECT_EQ(samplesManager->GetSamplesFolder(), (store / "Samples").string()) << "instrument 0 has no sub-folder";
    ASSERT_EQ(samplesManager->GetIndexers()[0]->GetCount(), 2);
    EXPECT_EQ(samplesManager->GetIndexers()[0]->GetNodes()[1].GetText(), (store / "Samples").string());

    std::string nodePath;
    std::string rest;
    int32_t node = -1;
    // The file lies below node 1 only, so the index tells which folder matched and the rest starts
    // after that folder.
    EXPECT_TRUE(samplesManager->FindSample((store / "Samples/Pack/snare.wav").string(), nodePath, rest, node));
    EXPECT_EQ(node, 1);
    EXPECT_EQ(rest, "Pack/snare.wav");
    // A file under the first folder still resolves through node 0, even though the samples folder
    // itself has moved.
    EXPECT_TRUE(samplesManager->FindSample((samples / "Kick/kick1.wav").string(), nodePath, rest, node));
    EXPECT_EQ(node, 0);
}

// A node covers the files of its own folder only: a sibling folder whose name begins with the
// node's folder name is not inside it, so its files are stored so that they resolve again.
TEST_F(SamplesManagerTest, NodesMatchWholeFoldersOnly)
{
    const auto samplesManager = Create();
    // Narrows node 0 from the samples folder to its Kick sub-folder, so that Kicks is a sibling
    // with the same beginning and no node covers both.
    ASSERT_TRUE(samplesManager->SetSample(0, 0, (samples / "Kick").string(), -1));
    struct Case
    {
        const char* file;
        bool located;
        const char* recordPath; // nullptr: the full path
        int32_t node;
    };
    // A plain text comparison would accept the second file, since ".../Kicks/big.wav" begins with
    // ".../Kick", and leave "s/big.wav" as its rest. The match has to end at a folder separator,
    // so that file is kept with its full path and node -1.
    const Case cases[] = {
        {"Kick/kick1.wav", true, "kick1.wav", 0},
        {"Kicks/big.wav", false, nullptr, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string file = (samples / c.file).string();
        AudioSample record;
        EXPECT_EQ(samplesManager->LocateSample(file, record), c.located);
        EXPECT_EQ(record.GetPathText(), c.recordPath != nullptr ? c.recordPath : file);
        EXPECT_EQ(record.mNodeIndex, c.node);
        std::string path;
        // The round trip is the rule that counts: whichever form the record took, it must lead
        // back to the same file.
        EXPECT_EQ(samplesManager->GetSamplePath(record, path), 0);
        EXPECT_EQ(path, file);
    }
}

TEST_F(SamplesManagerTest, AFileOutsideEveryNodeIsStoredAbsolute)
{
    const auto samplesManager = Create();
    const fs::path outside = fs::canonical(temp.Path()) / "elsewhere/snare.wav";
    WriteFile(outside);
    AudioSample record;
    // False means that no node covers the file, not that the call failed: the record is filled in
    // and usable.
    EXPECT_FALSE(samplesManager->LocateSample(outside.string(), record));
    EXPECT_EQ(record.GetPathText(), outside.string());
    EXPECT_EQ(record.mIndexerId, 0);
    EXPECT_EQ(record.mNodeIndex, -1);
    std::string path;
    EXPECT_EQ(samplesManager->GetSamplePath(record, path), 0);
    fs::remove(outside);
    // Once the file is gone, an absolute record reports that no node was found. A missing file
    // under a valid node gives kFileNotFound instead.
    EXPECT_EQ(samplesManager->GetSamplePath(record, path), ISamplesManager::kPathNotFoundInIndexer);
}

TEST_F(SamplesManagerTest, SamplePathStatuses)
{
    const auto samplesManager = Create();
    int32_t fileNode = -1;
    int32_t missingNode = -1;
    // Sets up two nodes that cannot serve as folders, one naming a file and one naming nothing on
    // disk. The returned indices go into the table below.
    ASSERT_TRUE(samplesManager->GetSampleIndex(0, (samples / "Kick/kick1.wav").string(), fileNode, -1));
    ASSERT_TRUE(samplesManager->GetSampleIndex(0, (samples / "Gone").string(), missingNode, -1));
    struct Case
    {
        const char* path;
        int32_t indexer;
        int32_t node;
        int32_t status;
    };
    // An empty path is reported before anything is looked up. LOUD.WAV passes because the
    // extension check ignores case, while notes.aif exists and is still refused for its extension.
    // The last four rows go wrong at the node or the indexer, before the file name matters.
    const Case cases[] = {
        {"", 0, 0, ISamplesManager::kEmptySample},
        {"Kick/kick1.wav", 0, 0, ISamplesManager::kSuccess},
        {"Loud/LOUD.WAV", 0, 0, ISamplesManager::kSuccess},
        {"Loud/notes.aif", 0, 0, ISamplesManager::kInvalidFilenameFormat},
        {"Loud/none.wav", 0, 0, ISamplesManager::kFileNotFound},
        {"x.wav", 0, fileNode, ISamplesManager::kInvalidFolderPathFormat},
        {"x.wav", 0, missingNode, ISamplesManager::kPathDoesNotExist},
        {"x.wav", 0, 9, ISamplesManager::kPathNotFoundInIndexer},
        {"x.wav", 4, 0, ISamplesManager::kIndexerNotFound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        AudioSample record;
        record.SetPath(c.path);
        record.mIndexerId = c.indexer;
        record.mNodeIndex = c.node;
        std::string path;
        EXPECT_EQ(samplesManager->GetSamplePath(record, path), c.status);
    }
}

TEST_F(SamplesManagerTest, ARelativePathWrittenIntoTheProcessorParameterIsResolved)
{
    const auto samplesManager = Create();
    const std::string relative = "Kick/kick1.wav";
    // The length is one more than the text, so the terminating zero is part of the value.
    SetData(kPath, std::string(relative.c_str(), relative.size() + 1));
    // The write triggers the manager's listener, which replaces the relative text with the full
    // path before SetData returns.
    EXPECT_EQ(Bytes(kPath), samples.string() + "/Kick/kick1.wav");
    const AudioSample record = Record();
    EXPECT_EQ(record.GetPathText(), "Kick/kick1.wav");
    EXPECT_EQ(record.mIndexerId, 0);
    EXPECT_EQ(record.mNodeIndex, 0);

    // The same file again: nothing is resolved anew, the absolute text is written back as an
    // engine edit.
    manager.mCalls.clear();
    SetData(kPath, std::string(relative.c_str(), relative.size() + 1));
    // Exactly one write shows that the record and the indexer were left alone. Without the cleared
    // call list above, the writes of the first round would be counted too.
    ASSERT_EQ(manager.Performs().size(), 1u);
    EXPECT_EQ(manager.Performs()[0].source, 3u);
    EXPECT_EQ(manager.Performs()[0].id, kPath);
    EXPECT_EQ(Bytes(kPath), samples.string() + "/Kick/kick1.wav");
}

TEST_F(SamplesManagerTest, ASampleParameterChangeIsAppliedAndTold)
{
    const auto samplesManager = Create();
    Listener listener;
    samplesManager->AddListener(&listener);
    AudioSample record;
    record.SetPath("Kick/kick1.wav");
    record.mIndexerId = 0;
    record.mNodeIndex = 0;
    // Changing the record is enough: the manager resolves it, writes the engine path and then
    // reports to its listeners.
    SetData(kSample, record.SaveToString());
    EXPECT_EQ(Bytes(kPath), samples.string() + "/Kick/kick1.wav");
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(listener.changes[0], std::make_tuple(kSample, 0, samples.string() + "/Kick/kick1.wav"));

    record.SetPath("Kick/none.wav");
    SetData(kSample, record.SaveToString());
    // A record that does not resolve empties the engine path, so the processor does not go on with
    // the previous sample.
    EXPECT_EQ(Bytes(kPath), "");
    // One more report, not two: the manager's own write to the processor path does not come back
    // as another sample change.
    ASSERT_EQ(listener.changes.size(), 2u);
    EXPECT_EQ(std::get<1>(listener.changes[1]), ISamplesManager::kFileNotFound);
    // The listener is declared after the manager and so destroyed before it; removing it keeps the
    // manager from holding a pointer to a dead object.
    samplesManager->RemoveListener(&listener);
}

TEST_F(SamplesManagerTest, APresetLoadRelinksNode0ToThisMachinesFolder)
{
    const auto samplesManager = Create();
    Listener listener;
    samplesManager->AddListener(&listener);
    // An indexer as another machine would have saved it, with node 0 naming a folder that does not
    // exist here.
    FilePathIndexer other(0, 16);
    int32_t node = -1;
    other.AddPath("/other/machine/Samples", node, -1);
    AudioSample record;
    record.SetPath("Kick/kick1.wav");
    record.mIndexerId = 0;
    record.mNodeIndex = 0;
    Store(kIndexer, other.SaveToString());
    Store(kSample, record.SaveToString());
    // Both values were stored silently, so up to this call the manager still works with its old
    // indexer and record.
    samplesManager->OnPresetLoadFinished();
    // The record refers to node 0 and not to a folder name, so replacing that node's path is
    // enough to make "Kick/kick1.wav" resolve on this machine.
    EXPECT_EQ(samplesManager->GetIndexers()[0]->GetNodes()[0].GetText(), samples.string());
    EXPECT_EQ(Bytes(kPath), samples.string() + "/Kick/kick1.wav");
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(listener.changes[0], std::make_tuple(kSample, 0, samples.string() + "/Kick/kick1.wav"));
    // The indexer parameter follows the relinked indexer.
    EXPECT_EQ(StoredIndexer().GetNodes()[0].GetText(), samples.string());
    samplesManager->RemoveListener(&listener);
}

// A restart from a state saved with the sample loaded, its file moved away meanwhile: the
// controller stores the values quietly, announces each parameter in its description's order,
// then ends the load. The record must survive so the sample comes back with its file; the
// engine path stays empty while the file is missing. Saved again in that state (record, no
// engine path) and restarted with the file back, the sample resolves whichever order the
// parameters come in.
TEST_F(SamplesManagerTest, ARestartWithTheSampleFileMissingKeepsTheRecord)
{
    const fs::path file = samples / "Kick/kick1.wav";
    const std::string engine = file.string();
    AudioSample record;
    record.SetPath("Kick/kick1.wav");
    record.mIndexerId = 0;
    record.mNodeIndex = 0;
    FilePathIndexer saved(0, 16);
    int32_t node = -1;
    saved.AddPath(samples.string(), node, -1);

    struct Case
    {
        bool fileThere;
        std::string storedPath;
        std::vector<uint32_t> order;
    };
    const std::string withTerminator(engine.c_str(), engine.size() + 1);
    // The first two rows restart with the saved engine path and the file missing, the third with
    // the path already emptied. The last two bring the file back. Rows that swap the sample and
    // the path check that neither announcement undoes the other.
    const std::vector<Case> cases = {
        {false, withTerminator, {kIndexer, kSample, kPath}},
        {false, withTerminator, {kIndexer, kPath, kSample}},
        {false, "", {kIndexer, kSample, kPath}},
        {true, "", {kIndexer, kSample, kPath}},
        {true, "", {kIndexer, kPath, kSample}},
    };
    for (std::size_t n = 0; n < cases.size(); ++n)
    {
        const Case& c = cases[n];
        SCOPED_TRACE("case " + std::to_string(n));
        if (c.fileThere)
            WriteFile(file);
        else
            fs::remove(file);
        // Each round gets a new manager on the same parameters, created after the file has been
        // written or removed. The three stores below overwrite what the previous round left.
        const auto samplesManager = Create();
        Listener listener;
        samplesManager->AddListener(&listener);
        Store(kIndexer, saved.SaveToString());
        Store(kSample, record.SaveToString());
        Store(kPath, c.storedPath);
        // An announced path that is empty or leads to a missing file must not be taken as a
        // request to clear the sample, or the record would be lost before the load ends.
        for (const uint32_t id : c.order)
            manager.Param(id).NotifyListeners(ChangeSource::kPreset);
        samplesManager->OnPresetLoadFinished();

        const AudioSample kept = Record();
        EXPECT_EQ(kept.GetPathText(), "Kick/kick1.wav");
        EXPECT_EQ(kept.mIndexerId, 0);
        EXPECT_EQ(kept.mNodeIndex, 0);
        EXPECT_EQ(Bytes(kPath), c.fileThere ? engine : "");
        // The loader is told the file's full path with its status, so it shows which one is missing.
        ASSERT_FALSE(listener.changes.empty());
        // Only the last report is checked, because the order of announcements may change how many
        // come before it. It carries the full path even when the engine parameter is empty.
        EXPECT_EQ(listener.changes.back(),
                  std::make_tuple(kSample, c.fileThere ? ISamplesManager::kSuccess : ISamplesManager::kFileNotFound,
                                  engine));
        samplesManager->RemoveListener(&listener);
    }
}

TEST_F(SamplesManagerTest, APresetWithADamagedIndexerGetsAnEmptyOne)
{
    const auto samplesManager = Create();
    // Only the first 40 bytes are kept, so the value breaks off before a complete indexer can be
    // read.
    Store(kIndexer, FilePathIndexer(0, 16).SaveToString().substr(0, 40));
    samplesManager->OnPresetLoadFinished();
    const FilePathIndexer& live = *samplesManager->GetIndexers()[0];
    // The replacement takes its id from its position and has the usual capacity. Its count is 1
    // and not 0 because node 0 is linked to this machine's folder as after a normal load.
    EXPECT_EQ(live.GetId(), 0);
    EXPECT_EQ(live.GetCapacity(), 16);
    EXPECT_EQ(live.GetCount(), 1);
    EXPECT_EQ(live.GetNodes()[0].GetText(), samples.string());
}

TEST_F(SamplesManagerTest, PathLengthLimits)
{
    const auto samplesManager = Create();
    // A record that resolves to 256 bytes: refused, the processor path emptied.
    const std::string folder = samples.string() + "/";
    // The length is worked out so that folder and name give exactly 256 bytes. With a folder text
    // of 60 bytes, the name is 192 letters plus the 4 of ".wav", 196 in all.
    const std::string name = std::string(256 - folder.size() - 4, 'n') + ".wav";
    WriteFile(samples / name);
    SetData(kPath, std::string("x"));
    AudioSample record;
    record.SetPath(name);
    record.mIndexerId = 0;
    record.mNodeIndex = 0;
    std::string path;
    // The file exists and its extension is accepted, so length is the only reason for the refusal.
    EXPECT_EQ(samplesManager->ApplySample(record, kSample, true, path), ISamplesManager::kPathTooLong);
    // The resolved path is still handed back in full, so a caller can show which file was refused.
    EXPECT_EQ(path.size(), 256u);
    EXPECT_EQ(Bytes(kPath), "");
    // The parameter id has to be one of the manager's sample parameters; without a linked
    // processor path there is nowhere to write.
    EXPECT_EQ(samplesManager->ApplySample(record, kOther, true, path), ISamplesManager::kInternalError);

    // ResolveSampleByName writes up to 259 bytes; 260 is too long.
    EXPECT_EQ(samplesManager->ResolveSampleByName("/" + std::string(258, 'a'), kSample, true), 0);
    EXPECT_EQ(Bytes(kPath).size(), 259u);
    EXPECT_EQ(samplesManager->ResolveSampleByName("/" + std::string(259, 'a'), kSample, true),
              ISamplesManager::kPathTooLong);
    EXPECT_EQ(Bytes(kPath), "");
    EXPECT_EQ(samplesManager->ResolveSampleByName("", kSample, true), ISamplesManager::kEmptySample);
    EXPECT_EQ(samplesManager->ResolveSampleByName("/a.wav", kOther, true), ISamplesManager::kInternalError);

    // Takes the processor parameter's own id instead of the sample's, with the same limit: 259
    // bytes are written, 260 are refused and leave the parameter empty.
    EXPECT_EQ(samplesManager->SetSamplePathParam(std::string(259, 'a'), kPath), 0);
    EXPECT_EQ(Bytes(kPath).size(), 259u);
    EXPECT_EQ(samplesManager->SetSamplePathParam(std::string(260, 'a'), kPath), ISamplesManager::kPathTooLong);
    EXPECT_EQ(Bytes(kPath), "");
}

// A parent indexer chain that comes back on itself ends with "invalid node dependency" instead
// of walking forever.
TEST_F(SamplesManagerTest, ASelfReferencingIndexerEndsTheWalk)
{
    constexpr uint32_t kSecondIndexer = ParamIds::MakeParamId(0, 4, true);
    // Has to be registered before Create, which looks up "Indexer2" by name.
    AddData(kSecondIndexer, "Indexer2", FilePathIndexer(-1, 16).SaveToString());
    const auto samplesManager = Create(R"(<samplesmanager><indexer param="Indexer"/><indexer param="Indexer2"/>
        <sample param="Sample" processor_param="Path"/></samplesmanager>)");
    // The bytes are written by hand to get an indexer that names itself as parent. The order of
    // the writes is the saved format, so a change to that format must be followed here.
    PortableBinaryWriter writer;
    writer.WritePreamble();
    writer.WriteCompact(1); // count
    writer.WriteCompact(1); // id
    writer.WriteCompact(1); // parent indexer: itself
    writer.WriteCompact(1); // capacity
    writer.WritePreamble();
    writer.WriteCompact(1);
    writer.WriteCompact(0);
    writer.WritePreamble();
    writer.WriteCompact(0); // the node's parent: node 0 of the parent indexer, itself
    std::string text = "/loop";
    // The path text is padded with zeros to its full 260 bytes, since it is stored as a fixed
    // block.
    text.resize(260, '\0');
    writer.WriteRaw(text.data(), text.size());
    Store(kSecondIndexer, writer.GetBytes());
    samplesManager->OnPresetLoadFinished();
    // Confirms that the bytes were read as intended. A value that cannot be decoded is replaced by
    // an empty indexer, and the checks below would then test no loop at all.
    ASSERT_EQ(samplesManager->GetIndexers()[1]->GetParentIndexerId(), 1);

    AudioSample record;
    record.SetPath("x.wav");
    record.mIndexerId = 1;
    record.mNodeIndex = 0;
    std::string path;
    // Node 0 of indexer 1 has itself as parent, so building its folder would return to the same
    // node at each step. The walk has to notice that and stop with a status.
    EXPECT_EQ(samplesManager->GetSamplePath(record, path), ISamplesManager::kInvalidNodeDependency);
    // Publishing walks the same chain: it gives up instead of writing forever.
    EXPECT_FALSE(samplesManager->PublishIndexers(1));
    // Locating a file orders the indexers by depth over the same links.
    AudioSample located;
    // The loop in indexer 1 must not keep a file from being found through indexer 0, whose links
    // are sound.
    EXPECT_TRUE(samplesManager->LocateSample((samples / "Kick/kick1.wav").string(), located));
    EXPECT_EQ(located.mIndexerId, 0);
}

// Records come from presets and hosts: a parameter change that cannot be applied is logged and
// never thrown back at the parameter.
TEST_F(SamplesManagerTest, NoExceptionLeavesAParameterListener)
{
    LogCapture log;
    const auto samplesManager = Create();
    AudioSample record;
    // The bytes ff and fe never occur in valid UTF-8, so this name cannot be converted as text.
    record.SetPath("bad\xff\xfe.wav");
    record.mIndexerId = 0;
    record.mNodeIndex = 0;
    EXPECT_NO_THROW(SetData(kSample, record.SaveToString()));
    // The byte c3 opens a two-byte character, but "(" cannot continue it. The length of 8 takes in
    // the seven bytes of text and the terminating zero.
    EXPECT_NO_THROW(SetData(kPath, std::string("\xc3(x.wav", 8)));
    // One entry for each of the two changes: the failure is caught and logged, not swallowed, and
    // not logged twice.
    EXPECT_EQ(log.Count("internal", CLog::kError, "not applied"), 2);
    // The manager still works afterwards.
    EXPECT_EQ(samplesManager->ResolveSampleByName((samples / "Kick/kick1.wav").string(), kSample, true), 0);
}
