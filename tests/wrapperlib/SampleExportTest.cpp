/*
 * Checks how sample files leave a preset and come back: which files its records select, how the
 * records are rewritten to the bundle layout, and where imported files land under the samples
 * folder. Records live as serialized strings in mStringValues, so the tests write them through
 * Record and read them through RecordOf. Most cases call SamplesManager directly on in-memory
 * lists, while the SampleBundle tests pass it as a callback to Export and Import and look at real
 * files. Import edits the file list in place: an entry that stays carries its final target path,
 * and a removed entry is not to be written.
 */
#include "wrapperlib/src/actions/SampleExportHelper.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include "ParamActionTestSupport.h"

#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "basictools/CException.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
namespace fs = std::filesystem;
using AudioSample = ISamplesManager::AudioSample;
using Velmora::VeziVarozedOra::FileToExport;
using Velmora::VeziVarozedOra::FileToImport;
using Velmora::VeziVarozedOra::PresetData;

namespace
{
// The defaults 1 and 3 are non-zero on purpose of the checks: export resets both numbers to 0,
// import resets only the indexer, and either change shows up against these values.
std::string Record(const std::string& path, int32_t indexer = 1, int32_t node = 3)
{
    AudioSample sample;
    sample.SetPath(path);
    sample.mIndexerId = indexer;
    sample.mNodeIndex = node;
    return sample.SaveToString();
}

// at() throws when the key is absent, so a dropped record fails the test instead of reading as an
// empty one.
AudioSample RecordOf(const PresetData& preset, const std::string& key)
{
    return AudioSample::FromString(preset.mStringValues.at(key));
}

// The name lists are matched by position. Only one subfolder is given for three samples, so
// Osc1Sample goes under "Oscs" and the later ones get no subfolder; several expected paths below
// depend on this.
SampleExportInfo InfoFor(const fs::path& samplesFolder)
{
    SampleExportInfo info;
    info.mSampleParamNames = {"Osc1Sample", "Osc2Sample", "Osc3Sample"};
    info.mProcessorParamNames = {"Osc1Path", "Osc2Path", "Osc3Path"};
    info.mIndexerParamNames = {"Indexer"};
    info.mExportSubfolders = {"Oscs"};
    info.mSamplesFolder = samplesFolder.string();
    info.mAcceptedExtensions = {".wav", ".aif"};
    return info;
}

// The factory flag picks "Factory" or "User" as the first folder of the layout, and the pack name
// becomes the folder that holds the file.
PresetData PresetOf(const std::string& pack, bool factory)
{
    PresetData preset;
    preset.mId.mPack = pack;
    preset.mId.mName = "Lead";
    preset.mId.mIsFactory = factory;
    return preset;
}

// Paths come back relative with forward slashes and sorted, because directory iteration has no
// fixed order. Directories themselves are not reported, and links to directories are not entered.
std::vector<std::string> Files(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(entry.path().lexically_relative(folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}
}

TEST(SampleExport, NumberedPathGoesBetweenStemAndExtension)
{
    // Only the last dot of the last path component counts as the extension: "a.b.wav" with 10
    // gives "a.b_10.wav", and the dot in "dir.d" is ignored, so "dir.d/noext" gets its number at
    // the end.
    const struct
    {
        const char* mPath;
        int mN;
        const char* mExpected;
    } cases[] = {{"kick.wav", 1, "kick_1.wav"},       {"User/Pack/kick.wav", 2, "User/Pack/kick_2.wav"},
                 {"/abs/dir/a.b.wav", 10, "/abs/dir/a.b_10.wav"}, {"noext", 3, "noext_3"},
                 {"dir.d/noext", 1, "dir.d/noext_1"}};
    for (const auto& item : cases)
        EXPECT_EQ(SamplesManager::NumberedPath(item.mPath, item.mN).generic_string(), item.mExpected) << item.mPath;
}

TEST(SampleExport, Md5OfStreamsAndFileComparison)
{
    const struct
    {
        std::string mBytes;
        const char* mDigest;
    } cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                 {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                 {[] {
                      // The pattern repeats every 251 bytes, which does not line up with a
                      // power-of-two block size, so hashing a stale or misplaced block would
                      // change the digest.
                      std::string bytes;
                      for (int i = 0; i < 20000; ++i) // more than two read blocks
                          bytes.push_back(static_cast<char>((i * 7) % 251));
                      return bytes;
                  }(),
                  "6e5066e129dc377942c984b6c9e28e6c"}};
    TempDir temp;
    for (const auto& item : cases)
    {
        std::istringstream stream(item.mBytes);
        EXPECT_EQ(ComputeStreamMD5(stream), item.mDigest);
        const fs::path file = temp / "same.bin";
        WriteBytes(file, item.mBytes);
        // The digest has read the first stream to its end, so the comparison needs a fresh one
        // over the same bytes.
        std::istringstream again(item.mBytes);
        EXPECT_TRUE(HasSameContent(file, again, item.mBytes.size()));
    }
    // Sizes agree and only the last byte differs, so a comparison by size alone would wrongly
    // report a match.
    WriteBytes(temp / "a.bin", "abcd");
    std::istringstream other("abce");
    EXPECT_FALSE(HasSameContent(temp / "a.bin", other, 4));
    // Here the first four bytes agree but the stream has five, so a matching prefix must not count
    // as equal content.
    std::istringstream longer("abcde");
    EXPECT_FALSE(HasSameContent(temp / "a.bin", longer, 5));
    // A file that does not exist raises an error rather than counting as different.
    std::istringstream missing("abcd");
    EXPECT_THROW(HasSameContent(temp / "none.bin", missing, 4), fs::filesystem_error);
}

TEST(SampleExport, ExportInfoFromTheActionsElementKeepsNames)
{
    TempDir temp;
    // The temp path is resolved first, since a link in it could make the expected samples folder
    // differ as text from the one returned.
    const fs::path data = fs::canonical(temp.Path()) / "data";
    // Must be set before GetSampleExportInfo runs, because the samples folder it returns is
    // expected under this data directory.
    ScopedEnv env{"XDG_DATA_HOME", data.string()};
    const std::string name = Velmora::VeziVarozedOra::Preset::InstrumentTable::GetInstrumentNameById(15);
    const fs::path samples = data / "Velmora/Samples" / name;
    fs::create_directories(samples);

    // The second sample has no export-subfolder. It must still yield an empty entry, giving
    // {"Oscs", ""}, so that subfolders stay aligned with the sample names by index.
    ActionElement element(R"(<samplesmanager ignore-export-ext=".txt;.bak" ignore-export-folders="tmp;Demo"
        full-inapp-export="1">
        <indexer param="Indexer" extension=".wav;.flac"/>
        <sample param="Osc1Sample" processor_param="Osc1Path" export-subfolder="Oscs"/>
        <sample param="Osc2Sample" processor_param="Osc2Path"/></samplesmanager>)");
    const SampleExportInfo info = SampleExportHelper::GetSampleExportInfo(element.Root(), 15, element.context);
    EXPECT_EQ(info.mIndexerParamNames, std::vector<std::string>{"Indexer"});
    EXPECT_EQ(info.mSampleParamNames, (std::vector<std::string>{"Osc1Sample", "Osc2Sample"}));
    EXPECT_EQ(info.mProcessorParamNames, (std::vector<std::string>{"Osc1Path", "Osc2Path"}));
    EXPECT_EQ(info.mIgnoredExtensions, (std::vector<std::string>{".txt", ".bak"}));
    EXPECT_EQ(info.mIgnoredFolders, (std::vector<std::string>{"tmp", "Demo"}));
    EXPECT_EQ(info.mExportSubfolders, (std::vector<std::string>{"Oscs", ""}));
    EXPECT_TRUE(info.mFullInAppExport);
    EXPECT_EQ(info.mAcceptedExtensions, (std::vector<std::string>{".wav", ".flac"}));
    EXPECT_EQ(info.mSamplesFolder, samples.string());

    EXPECT_EQ(ErrorOf([] { SampleExportHelper::GetSampleExportInfo(nullptr, 15); }), "No samplesmanager node.");
    // This sample lacks processor_param and the element has no indexer. Only the fact that an
    // error is raised is checked, not its text.
    ActionElement bad(R"(<samplesmanager><sample param="Osc1Sample"/></samplesmanager>)");
    EXPECT_NE(ErrorOf([&] { SampleExportHelper::GetSampleExportInfo(bad.Root(), 15, bad.context); }), "");
}

TEST(SampleExport, CollectChoosesFilesAndRewritesRecordsToTheBundleLayout)
{
    // Nothing is created under this folder, so choosing files and building destinations has to
    // work from the path text alone.
    const fs::path samples = "/machine/Samples";
    const struct
    {
        const char* mRecord;
        bool mFactory;
        // The ignore lists are lifted only when this and mFullInApp are both true. For
        // "Kick/kick1.bak" either flag alone still exports nothing; together they export it.
        bool mInApp;
        bool mFullInApp;
        const char* mSource; // "" when not exported
        // Built as Factory or User, then subfolder, pack and bare file name. The source folder is
        // dropped, so "Kick/kick1.wav" becomes "User/Oscs/Pack A/kick1.wav".
        const char* mDestination;
    } cases[] = {
        {"Kick/kick1.wav", true, false, false, "/machine/Samples/Kick/kick1.wav", "Factory/Oscs/Pack A/kick1.wav"},
        {"Kick/kick1.wav", false, false, false, "/machine/Samples/Kick/kick1.wav", "User/Oscs/Pack A/kick1.wav"},
        {"/home/me/loops/a.aif", false, false, false, "/home/me/loops/a.aif", "User/Oscs/Pack A/a.aif"},
        // Ignored extensions and folders (anywhere in the relative path).
        {"Kick/kick1.bak", false, false, false, "", ""},
        {"Kick/kick1.bak", false, true, false, "", ""},
        {"Kick/kick1.bak", false, true, true, "/machine/Samples/Kick/kick1.bak", "User/Oscs/Pack A/kick1.bak"},
        {"Kick/kick1.bak", false, false, true, "", ""},
        {"My tmpfiles/x.wav", false, false, false, "", ""},
        {"Kick/tmp/x.wav", false, true, true, "/machine/Samples/Kick/tmp/x.wav", "User/Oscs/Pack A/x.wav"},
        // Whatever a record names, only audio files go out.
        {"/home/me/.ssh/id_rsa", false, true, true, "", ""},
        {"../../notes.txt", false, false, false, "", ""},
        {"", false, false, false, "", ""},
    };
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mRecord);
        SampleExportInfo info = InfoFor(samples);
        info.mIgnoredExtensions = {".bak", ".txt"};
        // The match is on text inside the folder part, not on whole folder names: "tmp" also
        // excludes "My tmpfiles/x.wav".
        info.mIgnoredFolders = {"tmp"};
        // ".bak" is both ignored and accepted, so the ignore list alone decides those cases. For
        // "id_rsa" the ignore lists are lifted, which leaves this list as the one thing that keeps
        // it out.
        info.mAcceptedExtensions = {".wav", ".aif", ".bak"};
        info.mFullInAppExport = item.mFullInApp;
        PresetData preset = PresetOf("Pack A", item.mFactory);
        preset.mStringValues["Osc1Sample"] = Record(item.mRecord);
        // Kept to show that a skipped file leaves its record untouched, including its indexer and
        // node numbers.
        const std::string before = preset.mStringValues["Osc1Sample"];
        std::vector<SampleExportEntry> entries;
        SamplesManager::CollectSamplesForExport(preset, entries, info, "", item.mInApp);
        if (std::string(item.mSource).empty())
        {
            EXPECT_TRUE(entries.empty());
            EXPECT_EQ(preset.mStringValues["Osc1Sample"], before);
            continue;
        }
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].mSource.generic_string(), item.mSource);
        EXPECT_EQ(entries[0].mDestination.generic_string(), item.mDestination);
        // An absolute record does not belong to the samples folder, so its entry carries an empty
        // one.
        EXPECT_EQ(entries[0].mSamplesFolder, fs::path(item.mRecord).is_absolute() ? fs::path() : samples);
        const AudioSample rewritten = RecordOf(preset, "Osc1Sample");
        EXPECT_EQ(rewritten.GetPathText(), item.mDestination);
        EXPECT_EQ(rewritten.mIndexerId, 0);
        EXPECT_EQ(rewritten.mNodeIndex, 0);
    }
}

TEST(SampleExport, CollectUsesEachSampleParameterAndItsSubfolder)
{
    PresetData preset = PresetOf("P", false);
    // The prefix is put in front of each parameter name, so "x" looks up "xOsc1Sample". The absent
    // "xOsc2Sample" is simply passed over.
    preset.mStringValues["xOsc1Sample"] = Record("a.wav");
    preset.mStringValues["xOsc3Sample"] = Record("c.wav");
    preset.mStringValues["Osc2Sample"] = Record("b.wav"); // not under the prefix
    std::vector<SampleExportEntry> entries;
    SamplesManager::CollectSamplesForExport(preset, entries, InfoFor("/s"), "x", false);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].mDestination.generic_string(), "User/Oscs/P/a.wav");
    // Osc3Sample is third while the subfolder list has one entry. An index past its end means no
    // subfolder, hence "User/P" and not "User/Oscs/P".
    EXPECT_EQ(entries[1].mDestination.generic_string(), "User/P/c.wav");
    EXPECT_EQ(RecordOf(preset, "Osc2Sample").GetPathText(), "b.wav");
}

class SampleImportTest : public testing::Test
{
protected:
    SampleImportTest() : samples(fs::canonical(temp.Path()) / "Samples") { fs::create_directories(samples); }

    void Import(PresetData& preset, std::vector<FileToImport>& files)
    {
        SamplesManager::ImportSamplesFromArchive(preset, files, InfoFor(samples), "");
    }

    // Must stay declared before samples: members are initialized in declaration order, and the
    // constructor derives samples from temp.
    TempDir temp;
    fs::path samples;
};

TEST_F(SampleImportTest, FreeTargetsAreWrittenIdenticalOnesReusedTakenOnesNumbered)
{
    WriteBytes(samples / "User/Oscs/P/same.wav", "same bytes");
    WriteBytes(samples / "User/Oscs/P/taken.wav", "another file");
    WriteBytes(samples / "User/Oscs/P/twice.wav", "first other");
    WriteBytes(samples / "User/Oscs/P/twice_1.wav", "second other");
    // The plain name is taken by other bytes but the first numbered one already holds the bundle's
    // bytes, so the search for a free name must stop there and reuse it.
    WriteBytes(samples / "User/Oscs/P/again.wav", "old");
    WriteBytes(samples / "User/Oscs/P/again_1.wav", "bundle bytes");

    const struct
    {
        const char* mFile;
        const char* mContent;
        const char* mTarget; // "" when the file leaves the list
        const char* mRecord;
    } cases[] = {
        {"User/Oscs/P/new.wav", "bundle bytes", "User/Oscs/P/new.wav", "User/Oscs/P/new.wav"},
        {"User/Oscs/P/same.wav", "same bytes", "", "User/Oscs/P/same.wav"},
        {"User/Oscs/P/taken.wav", "bundle bytes", "User/Oscs/P/taken_1.wav", "User/Oscs/P/taken_1.wav"},
        {"User/Oscs/P/twice.wav", "bundle bytes", "User/Oscs/P/twice_2.wav", "User/Oscs/P/twice_2.wav"},
        {"User/Oscs/P/again.wav", "bundle bytes", "", "User/Oscs/P/again_1.wav"},
        // A layout of another machine is moved to this preset's place.
        {"Factory/Old Pack/moved.wav", "bundle bytes", "User/Oscs/P/moved.wav", "User/Oscs/P/moved.wav"},
    };
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.mFile);
        PresetData preset = PresetOf("P", false);
        // The record says "./User/..." while the archive entry has no "./", so the two can only be
        // paired after normalizing the path.
        preset.mStringValues["Osc1Sample"] = Record(std::string("./") + item.mFile);
        std::vector<FileToImport> files{{"unrelated/extra.wav", "x"}, {item.mFile, item.mContent}};
        Import(preset, files);
        std::vector<std::string> targets;
        for (const FileToImport& file : files)
            targets.push_back(file.mPath);
        // The unrelated entry keeps the same target in all passes. Had an earlier call written it,
        // the next would find identical content and drop it, so the call itself only plans
        // targets.
        std::vector<std::string> expected{(samples / "unrelated/extra.wav").string()};
        if (*item.mTarget != '\0')
            expected.push_back((samples / item.mTarget).string());
        EXPECT_EQ(targets, expected);
        const AudioSample record = RecordOf(preset, "Osc1Sample");
        // When the final place equals the archive name, the record is not rewritten and even keeps
        // its "./". Otherwise it gets the new path and its indexer becomes 0.
        if (std::string(item.mFile) == item.mRecord)
        {
            // Unchanged: the record still names the file as it did.
            EXPECT_EQ(record.GetPathText(), std::string("./") + item.mFile);
            EXPECT_EQ(record.mIndexerId, 1);
        }
        else
        {
            EXPECT_EQ(record.GetPathText(), item.mRecord);
            EXPECT_EQ(record.mIndexerId, 0);
        }
        // Unlike export, import leaves the node index alone whether or not the path changed.
        EXPECT_EQ(record.mNodeIndex, 3);
    }
    EXPECT_EQ(ReadBytes(samples / "User/Oscs/P/taken.wav"), "another file");
}

TEST_F(SampleImportTest, MissingFileIsLoggedAndTheRecordKept)
{
    LogCapture log("LogInRelease 1\ninternal error\n");
    PresetData preset = PresetOf("P", false);
    preset.mStringValues["Osc1Sample"] = Record("User/Oscs/P/gone.wav");
    std::vector<FileToImport> files{{"User/Oscs/P/other.wav", "x"}};
    Import(preset, files);
    EXPECT_EQ(log.Count("internal", CLog::kError,
                        "Couldn't find sample file User/Oscs/P/gone.wav in imported archive."),
              1);
    EXPECT_EQ(RecordOf(preset, "Osc1Sample").GetPathText(), "User/Oscs/P/gone.wav");
    // A record without its file does not stop the import: the other entry is still given its
    // target.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].mPath, (samples / "User/Oscs/P/other.wav").string());
}

TEST_F(SampleImportTest, PathsLeavingTheSamplesFolderAreRefused)
{
    fs::create_directories(temp / "outside");
    // A path through this link looks inside as text but resolves outside, so links must be
    // followed before judging a target.
    fs::create_symlink(temp / "outside", samples / "link");
    const fs::path base = fs::weakly_canonical(samples);
    // weakly_canonical resolves links in the part that exists and accepts a tail that does not.
    // The added "/" keeps a sibling such as "Samples2" from passing as a prefix match.
    auto inside = [&base](const std::string& path) {
        const std::string resolved = fs::weakly_canonical(path).string();
        return resolved.rfind(base.string() + "/", 0) == 0;
    };
    const struct
    {
        const char* mFile;
        // The pack name is part of the target path, so it can climb out as well:
        // "User/A/../../../x" reduces to "../x".
        const char* mPack;
        bool mRefused; // the file leaves the list and the record stays as it was
    } cases[] = {
        {"../evil.wav", "P", true},
        {"User/../../evil.wav", "P", true},
        {"/tmp/evil.wav", "P", true},
        {"./../evil.wav", "P", true},
        {"Factory/X/evil.wav", "../../..", true},
        {"Factory/X/evil.wav", "A/../../../x", true},
        // Through a link inside the folder: moved to the preset's own place instead.
        {"link/evil.wav", "P", false},
    };
    for (const auto& item : cases)
    {
        SCOPED_TRACE(std::string(item.mFile) + " in " + item.mPack);
        SampleExportInfo info = InfoFor(samples);
        // Needed for the pack cases: with the extra "Oscs" level, "User/Oscs/A/../../../x" would
        // reduce to "x", which is inside the folder, and nothing would be refused.
        info.mExportSubfolders.clear();
        PresetData preset = PresetOf(item.mPack, false);
        preset.mStringValues["Osc1Sample"] = Record(item.mFile);
        const std::string before = preset.mStringValues["Osc1Sample"];
        std::vector<FileToImport> named{{item.mFile, "evil"}};
        SamplesManager::ImportSamplesFromArchive(preset, named, info, "");
        // The same file when no record names it.
        PresetData other = PresetOf(item.mPack, false);
        // Without a record, an entry is judged by its own path. "Factory/X/evil.wav" may therefore
        // stay here even when the pack name is bad, so refused cases only require that what
        // remains is inside.
        std::vector<FileToImport> unnamed{{item.mFile, "evil"}};
        SamplesManager::ImportSamplesFromArchive(other, unnamed, info, "");
        for (const auto* list : {&named, &unnamed})
            for (const FileToImport& file : *list)
                EXPECT_TRUE(inside(file.mPath)) << file.mPath;
        if (item.mRefused)
        {
            EXPECT_TRUE(named.empty());
            EXPECT_EQ(preset.mStringValues["Osc1Sample"], before);
        }
        else
        {
            ASSERT_EQ(named.size(), 1u);
            EXPECT_EQ(named[0].mPath, (samples / "User/P/evil.wav").string());
            // No record means no preset place to move it to, so the entry through the link is
            // dropped.
            EXPECT_TRUE(unnamed.empty());
        }
    }
}

// Hostile entries in a real bundle: nothing lands outside the samples folder.
TEST(SampleBundle, HostileEntriesWriteNothingOutside)
{
    TempDir temp;
    const fs::path root = fs::canonical(temp.Path());
    // Two levels below root, so that an escape would still land where Files(root) sees it:
    // "../escape.wav" would become "there/escape.wav".
    const fs::path there = root / "there/Samples";
    fs::create_directories(there);
    fs::create_directories(root / "outside");
    fs::create_symlink(root / "outside", there / "link");
    WriteBytes(root / "source.wav", "hostile bytes");

    PresetData preset = PresetOf("Pack", false);
    preset.mId.mInstrumentId = 15;
    const std::vector<std::string> hostile = {"../escape.wav", "User/../../escape2.wav", (root / "abs.wav").string(),
                                              "link/through.wav"};
    // Three entries are named by records and "link/through.wav" by none, so both ways of handling
    // an entry are exercised.
    preset.mStringValues["Osc1Sample"] = Record(hostile[0]);
    preset.mStringValues["Osc2Sample"] = Record(hostile[1]);
    preset.mStringValues["Osc3Sample"] = Record(hostile[2]);
    std::vector<PresetData> records{preset};
    const fs::path bundle = root / "hostile.bundle";
    ASSERT_TRUE(Velmora::VeziVarozedOra::Export(bundle.string(), records,
                                                [&](PresetData&, std::vector<FileToExport>& files) {
                                                    // The callback adds the names as they are, bypassing
                                                    // CollectSamplesForExport, which would have
                                                    // rewritten them to the normal layout.
                                                    for (const std::string& name : hostile)
                                                        files.push_back({(root / "source.wav").string(), name});
                                                }));
    std::vector<PresetData> imported;
    Velmora::VeziVarozedOra::Import(bundle.string(), imported,
                                    [&](PresetData& record, std::vector<FileToImport>& files) {
                                        SamplesManager::ImportSamplesFromArchive(record, files, InfoFor(there), "");
                                    },
                                    there.string());
    EXPECT_EQ(Files(root), (std::vector<std::string>{"hostile.bundle", "source.wav"}));
    // Files skips directories, so this also catches an empty folder created through the link.
    EXPECT_TRUE(fs::is_empty(root / "outside"));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].mStringValues["Osc1Sample"], preset.mStringValues["Osc1Sample"]);
}

TEST_F(SampleImportTest, FilesNamedByNoRecordNeverReplaceADifferentFile)
{
    WriteBytes(samples / "loose/a.wav", "mine");
    WriteBytes(samples / "loose/b.wav", "same");
    PresetData preset = PresetOf("P", false);
    // Entries without a record keep their own folder instead of moving to the preset's: different
    // content is numbered, identical content leaves the list, and a free name is used as is.
    std::vector<FileToImport> files{{"loose/a.wav", "theirs"}, {"loose/b.wav", "same"}, {"loose/c.wav", "new"}};
    Import(preset, files);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].mPath, (samples / "loose/a_1.wav").string());
    EXPECT_EQ(files[1].mPath, (samples / "loose/c.wav").string());
}

TEST_F(SampleImportTest, WithoutSamplesFolderNothingIsImported)
{
    PresetData preset = PresetOf("P", false);
    preset.mStringValues["Osc1Sample"] = Record("User/Oscs/P/a.wav");
    std::vector<FileToImport> files{{"User/Oscs/P/a.wav", "x"}};
    // With no samples folder there is no place for any target, so the list is emptied and the
    // record stays as it was.
    SampleExportInfo info = InfoFor("");
    SamplesManager::ImportSamplesFromArchive(preset, files, info, "");
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(RecordOf(preset, "Osc1Sample").GetPathText(), "User/Oscs/P/a.wav");
}

// Export on one machine, import on another, through the bundle code.
TEST(SampleBundle, RoundTripRestoresSamplesAndRelinksRecords)
{
    TempDir temp;
    const fs::path root = fs::canonical(temp.Path());
    const fs::path here = root / "here/Samples";
    const fs::path there = root / "there/Samples";
    WriteBytes(here / "Kick/kick1.wav", "RIFF kick bytes");
    WriteBytes(here / "abs/snare.wav", "RIFF snare bytes");
    fs::create_directories(there);

    PresetData preset = PresetOf("Drums", false);
    preset.mId.mInstrumentId = 15;
    preset.mStringValues["Osc1Sample"] = Record("Kick/kick1.wav");
    // An absolute path, and the second parameter, so it is exported without a subfolder and
    // arrives as "User/Drums/snare.wav".
    preset.mStringValues["Osc2Sample"] = Record((here / "abs/snare.wav").string(), 0, -1);
    std::vector<PresetData> records{preset};
    const fs::path bundle = root / "drums.bundle";
    // Adapts the collected entries to the bundle's pairs of disk path and archive name. The record
    // is rewritten by the same call, so the bundle stores records that match its archive names.
    const auto collector = [&here](PresetData& record, std::vector<FileToExport>& files) {
        std::vector<SampleExportEntry> entries;
        SamplesManager::CollectSamplesForExport(record, entries, InfoFor(here), "", false);
        for (const SampleExportEntry& entry : entries)
            files.push_back({entry.mSource.string(), entry.mDestination.generic_string()});
    };
    ASSERT_TRUE(Velmora::VeziVarozedOra::Export(bundle.string(), records, collector));

    const auto importer = [&there](PresetData& record, std::vector<FileToImport>& files) {
        SamplesManager::ImportSamplesFromArchive(record, files, InfoFor(there), "");
    };
    // Returns a value, so it cannot use ASSERT macros, which need a void function. The empty
    // fallback avoids indexing an empty vector after a failed import.
    auto importOnce = [&]() {
        std::vector<PresetData> imported;
        EXPECT_TRUE(Velmora::VeziVarozedOra::Import(bundle.string(), imported, importer, there.string()));
        EXPECT_EQ(imported.size(), 1u);
        return imported.empty() ? PresetData() : imported[0];
    };

    PresetData first = importOnce();
    EXPECT_EQ(Files(there), (std::vector<std::string>{"User/Drums/snare.wav", "User/Oscs/Drums/kick1.wav"}));
    EXPECT_EQ(ReadBytes(there / "User/Oscs/Drums/kick1.wav"), "RIFF kick bytes");
    EXPECT_EQ(ReadBytes(there / "User/Drums/snare.wav"), "RIFF snare bytes");
    EXPECT_EQ(RecordOf(first, "Osc1Sample").GetPathText(), "User/Oscs/Drums/kick1.wav");
    EXPECT_EQ(RecordOf(first, "Osc1Sample").mIndexerId, 0);
    // Record set 3 here; the 0 comes from the export, since import does not touch the node index.
    EXPECT_EQ(RecordOf(first, "Osc1Sample").mNodeIndex, 0);
    EXPECT_EQ(RecordOf(first, "Osc2Sample").GetPathText(), "User/Drums/snare.wav");

    // Equal content already there is reused: nothing new, records the same.
    PresetData second = importOnce();
    EXPECT_EQ(Files(there).size(), 2u);
    EXPECT_EQ(second.mStringValues, first.mStringValues);

    // A different file under the name: the bundle's copy goes beside it, then beside that.
    WriteBytes(there / "User/Oscs/Drums/kick1.wav", "edited here");
    PresetData third = importOnce();
    EXPECT_EQ(ReadBytes(there / "User/Oscs/Drums/kick1.wav"), "edited here");
    EXPECT_EQ(ReadBytes(there / "User/Oscs/Drums/kick1_1.wav"), "RIFF kick bytes");
    EXPECT_EQ(RecordOf(third, "Osc1Sample").GetPathText(), "User/Oscs/Drums/kick1_1.wav");
    // Now both "kick1.wav" and "kick1_1.wav" hold other bytes, so the next import has to move on
    // to "kick1_2.wav".
    WriteBytes(there / "User/Oscs/Drums/kick1_1.wav", "edited again");
    PresetData fourth = importOnce();
    EXPECT_EQ(RecordOf(fourth, "Osc1Sample").GetPathText(), "User/Oscs/Drums/kick1_2.wav");
    EXPECT_EQ(ReadBytes(there / "User/Oscs/Drums/kick1_2.wav"), "RIFF kick bytes");
    // Three kick files plus one snare: the snare was never edited, so each later import reused it.
    EXPECT_EQ(Files(there).size(), 4u);
}
