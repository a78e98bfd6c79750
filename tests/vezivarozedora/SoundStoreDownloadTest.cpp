// The store's downloads for real: a catalogue and pack archives served from 127.0.0.1 by a
// small server of the test (HTTP, and HTTPS with a certificate made for the test), checked
// and unpacked into the download folder, installed into the presets, samples and shared
// folders; and the archives and download folders that must be refused.
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/SoundStore/CatalogueReader.h"
#include "vezivarozedora/src/SoundStore/HttpCatalogueSource.h"
#include "vezivarozedora/src/SoundStore/HttpFetcher.h"
#include "vezivarozedora/src/SoundStore/HttpPackTransport.h"
#include "vezivarozedora/src/SoundStore/IPackInfoView.h"
#include "vezivarozedora/src/SoundStore/ISoundStoreView.h"
#include "vezivarozedora/src/SoundStore/PackArchiveExtractor.h"
#include "vezivarozedora/src/SoundStore/PackLayout.h"
#include "vezivarozedora/src/SoundStore/Sha256.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"
#include "ziptool/src/ZipFile.h"

#include "SoundStoreTestSupport.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program. PackServer hands it to
// posix_spawn, so the Python server inherits the test's own environment.
extern char** environ;

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundStore;
using SolvaneTest::LogCapture;
using SolvaneTest::OpenStore;
using SolvaneTest::ShellRows;
using SolvaneTest::TempDir;
using SolvaneTest::WriteText;
namespace fs = std::filesystem;

namespace
{
// Shared by the author's tree, the catalogue, the download folder and the expected paths. The row
// expected from Purchasable_Packs spells the name out as a literal, so changing it here means
// changing it there too.
const std::string kPack = "Night Pads";

// A file that cannot be opened reads as an empty string, because the stream iterator then starts
// at its end. Comparing the result with non-empty text therefore also proves that the file exists.
// Binary mode keeps the bytes as they are on disk.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a command line through the shell; its exit status.
int Run(const std::string& command) { return std::system(command.c_str()); }

// Inside single quotes the shell takes spaces and special characters literally. The path itself
// must not contain a single quote, which would end the quoting.
std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// Every path below the folder, relative and sorted.
std::vector<std::string> Tree(const fs::path& folder)
{
    std::vector<std::string> paths;
    std::error_code error;
    // The overloads taking an error code keep a missing folder from throwing: the constructor sets
    // the error, the loop does not run and the result is an empty list. Tests rely on this to say
    // "nothing there" about folders that may not exist. An error during the walk ends it with the
    // paths found so far.
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        paths.push_back(entry->path().lexically_relative(folder).generic_string());
    // The order of directory iteration is unspecified. Sorting lets two trees, or a tree and a
    // literal list, be compared with a plain ==.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A pack's files as its author lays them out: its JSON file, presets below the pack's folder
// of an instrument folder, samples and shared files.
void WritePackTree(const fs::path& root, const std::string& pack, int32_t productId)
{
    WriteText(root / "Presets" / (pack + ".json"), "{\"name\": \"" + pack + "\"}");
    // Two presets, matching the catalogue's preset_count of 2 and the two rows the tests expect in
    // Preset_Id.
    for (const std::string name : {"Pad A", "Pad B"})
    {
        PresetData record;
        record.mId.mName = name;
        record.mId.mPack = pack;
        record.mId.mInstrumentId = 6;
        record.mId.mIsFactory = true;
        record.mId.mType = "Pad";
        record.mId.mProductIds = {productId};
        record.mValues["Tune"] = 0.5f;
        const fs::path file = root / "Presets" / "Solvane V3" / "Factory" / pack / name;
        fs::create_directories(file.parent_path());
        // An ASSERT macro returns from the function it stands in, which is why this helper returns
        // void. After a failure the samples and shared files are missing, but the calling test
        // carries on.
        ASSERT_TRUE(PresetData::WritePresetFile(file.string(), record)) << file;
    }
    // 3000 equal bytes deflate to a small fraction of their size, so the stored and the unpacked
    // length of this member differ clearly. The installation test later compares all 3000.
    WriteText(root / "Samples" / "Solvane" / "User" / pack / "tone.wav", std::string(3000, 'w'));
    WriteText(root / "Shared" / pack / "cover.txt", "cover");
}

// The tree zipped by Debian's zip, as a pack's author would: deflated members, folder entries.
fs::path ZipTree(const fs::path& tree, const fs::path& archive, const std::string& extraOptions = {})
{
    // zip adds to an archive that already exists, so members of an earlier tree would survive
    // without this removal.
    fs::remove(archive);
    // Changing into the tree first makes the member names relative to it, as in "Presets/Night
    // Pads.json". The extra options go into the command unquoted, as shell text. If zip fails, the
    // expectation is recorded and the path is returned all the same.
    EXPECT_EQ(Run("cd " + Quote(tree) + " && zip -q -r -X " + extraOptions + " " + Quote(archive) + " ."), 0);
    return archive;
}

// An archive of exactly these members, stored by our own writer ("x/" members are folders).
std::string ZipMembers(const std::vector<std::pair<std::string, std::string>>& members)
{
    // Names go in exactly as given. That is how the tests get members such as "Presets/../../evil"
    // or "/etc/evil", which zipping a folder tree would not give them.
    Velmora::zip::ZipFile zip;
    for (const auto& [name, bytes] : members)
    {
        std::istringstream in(bytes);
        EXPECT_TRUE(zip.AddFile(name, in)) << name;
    }
    // The archive stays in memory; the extractor reads from any input stream, so no file is
    // needed.
    std::stringstream out;
    zip.WriteTo(out);
    return out.str();
}

// The smallest archive the tests expect to unpack: the pack's JSON file and one preset below the
// pack's folder. The preset's content is just the word "preset", so unpacking has to accept it
// without a valid preset inside.
std::vector<std::pair<std::string, std::string>> GoodMembers()
{
    return {{"Presets/" + kPack + ".json", "{}"}, {"Presets/Solvane V3/Factory/" + kPack + "/Pad A", "preset"}};
}

// The server of the test: serves a folder on 127.0.0.1 until destroyed.
class PackServer
{
public:
    // Starts the Python server as a child process and blocks until it has printed its port or
    // closed its output. No failure throws: Port() then stays 0, which the caller has to check, as
    // DownloadRig::Serve does. The key is passed on only together with a certificate.
    PackServer(const fs::path& root, const fs::path& certificate = {}, const fs::path& key = {})
    {
        // posix_spawn does not search PATH, so the first argument has to be the interpreter's full
        // path.
        std::vector<std::string> args = {SOLVANE_TEST_PYTHON, SOLVANE_TEST_PACK_SERVER, "--root", root.string()};
        if (!certificate.empty())
            args.insert(args.end(), {"--cert", certificate.string(), "--key", key.string()});
        // posix_spawn wants mutable C strings ended by a null pointer. These pointers lead into
        // the strings of args, so args must not change from here until the spawn.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server's standard output becomes the write end of the pipe, which is how its port
        // line gets here. The read end is of no use to the child and is closed there.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        const int spawned = posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end has to go before reading. While it is open the pipe
        // has a writer, so a server that died without printing a line would leave the read loop
        // waiting forever.
        close(pipeEnds[1]);
        if (spawned != 0)
        {
            // Back to -1 so that the destructor does not signal or wait for a process that was
            // never started.
            mPid = -1;
            close(pipeEnds[0]);
            return;
        }
        std::string line;
        char c = 0;
        // One byte at a time up to the newline. The loop also ends when the server exits or a read
        // fails, leaving whatever part of the line had arrived.
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            line += c;
        // From here on nobody reads the server's standard output, so it cannot count on printing
        // anything after the port line.
        close(pipeEnds[0]);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. "PORT 43211" gives 43211; any other line leaves the port at 0.
        if (line.rfind("PORT ", 0) == 0)
            mPort = std::stoi(line.substr(5));
    }
    // SIGTERM asks the server to end, and waitpid then collects it so that no zombie process is
    // left. The wait has no time limit: a server that ignored SIGTERM would hang the test here.
    ~PackServer()
    {
        if (mPid > 0)
        {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    // 0 means that the server did not start or did not announce a port.
    int Port() const { return mPort; }

private:
    pid_t mPid = -1;
    int mPort = 0;
};

// Runs the message loop of this thread in slices of 10 ms, so that queued callbacks are delivered
// while the test waits. The limit counts slices, not real time: the default of 10000 allows up to
// 1000 of them. The condition is asked again after the loop, so one met in the last slice still
// counts; it must therefore be harmless to call repeatedly.
bool Pump(const std::function<bool()>& done, int milliseconds = 10000)
{
    for (int waited = 0; waited < milliseconds && !done(); waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

// A view without a window. It remembers the rows and the selected row because the interface lets
// the controller read them back; the other calls do nothing or give a fixed answer.
struct QuietView : ISoundStoreView
{
    std::vector<StoreResultListRow> mRows;
    int mSelected = -1;
    void EmitSignal(const std::string&, int) override {}
    void EmitSignal(const std::string&, const std::string&) override {}
    PresetBrowser::IFilterView* FindPackList(const std::string&) override { return nullptr; }
    void SetRows(const std::vector<StoreResultListRow>& rows) override { mRows = rows; }
    const std::vector<StoreResultListRow>& GetRows() const override { return mRows; }
    int GetSelectedRow() const override { return mSelected; }
    void SelectRow(int row) override { mSelected = row; }
    void SelectionChanged(int) override {}
    void ShowPackPage() override {}
    bool IsShowingOtherPage() const override { return false; }
    // -1 stands for no selection, the answer for an empty list.
    void SelectFirstPreset() override { mSelected = mRows.empty() ? -1 : 0; }
    void ClearSearchBox() override {}
    void SetBrowserSetting(const std::string&, float) override {}
};

// Records the progress fractions in the order they are reported. The tests check that they rise
// and end at 1, and take the first one as the sign that a transfer has begun.
struct ProgressView : IPackInfoView
{
    std::vector<float> mProgress;
    void ShowPackState(int) override {}
    void ShowStage(CurrentPackStage) override {}
    void ShowProgress(float fraction) override { mProgress.push_back(fraction); }
    void StopProgress() override {}
};

// Takes over every default of the interface, so a new pure virtual method there would stop this
// test from compiling.
struct Manager : Preset::IPresetManager
{
};

// The real controller, except that loading a preset does nothing and claims success, and restoring
// one does nothing. Selecting and installing packs still runs the controller's own code.
struct QuietStore : SoundStoreController
{
    using SoundStoreController::SoundStoreController;
    bool LoadPresetFromPath(uint32_t, const std::string&, int) override { return true; }
    void RestoreSavedPreset(const std::string&, bool) override {}
};

// A store on a fresh database with the HTTP catalogue source and pack transport, and a
// server holding the catalogue and the pack's archive.
struct DownloadRig
{
    // Members are destroyed in reverse order, so being first keeps JUCE's message manager alive
    // until all the others are gone.
    juce::ScopedJuceInitialiser_GUI juce;
    // The paths below are built from this folder in their initialisers, so it has to be declared
    // before them.
    TempDir temp;
    fs::path presets = temp.Path() / "Presets";
    fs::path samples = temp.Path() / "Samples";
    fs::path served = temp.Path() / "served";
    std::string db = (presets / "db.db3").string();
    fs::path scratch = temp.Path() / "query.sql";
    // Digest and size of the intact archive, measured once by the constructor. Serve writes them
    // into the catalogue, so a transfer that delivers other bytes or another length contradicts
    // its own entry.
    std::string archiveSha;
    uint64_t archiveSize = 0;
    // The manager and the two views are handed to the store by the constructor, so they are
    // declared before it and outlive it.
    Manager manager;
    QuietView view;
    ProgressView packView;
    std::unique_ptr<QuietStore> store;
    std::unique_ptr<PackServer> server;
    std::unique_ptr<HttpCatalogueSource> catalogue;
    std::unique_ptr<HttpPackTransport> transport;

    // Prepares the store and the archive but starts no server. A test has to call Serve before
    // OpenAndSelect, which uses the catalogue source created there.
    DownloadRig()
    {
        store = OpenStore<QuietStore>(temp.Path(), manager, view, packView);
        store->SetSamplesFolder(samples);
        WritePackTree(temp.Path() / "author", kPack, 11);
        const fs::path archive = ZipTree(temp.Path() / "author", temp.Path() / "pack.zip");
        // copy_file does not create missing folders, so the target folder has to exist first.
        fs::create_directories(served);
        fs::copy_file(archive, served / "pack.zip");
        std::string failure;
        // The digest comes from the code under test; the Sha256 test checks that code separately
        // against known digests.
        archiveSha = Sha256::OfFile(archive, failure);
        archiveSize = fs::file_size(archive);
    }
    ~DownloadRig()
    {
        // The transport and the source report to the store: they go first.
        transport.reset();
        catalogue.reset();
        // The server is left to the destruction of the members that follows, so it is still
        // running while the transport and the source shut down.
        store.reset();
    }

    // Serves a catalogue whose one pack is found at the archive path (with its query).
    void Serve(const std::string& scheme, const std::string& archiveQuery, HttpFetcher::Options options = {},
               const fs::path& certificate = {}, const fs::path& key = {})
    {
        // The server starts before the catalogue is written, because the archive's address
        // contains the port and the port is known only once the server has reported it.
        server = std::make_unique<PackServer>(served, certificate, key);
        ASSERT_NE(server->Port(), 0);
        // This address fits both schemes: HttpFetcher accepts plain HTTP to it, and
        // MakeCertificate issues its certificate for it.
        const std::string base = scheme + "://127.0.0.1:" + std::to_string(server->Port()) + "/";
        WriteText(served / "catalogue.json",
                  "{\"format\": 1, \"packs\": [{\"product_id\": 11, \"name\": \"" + kPack +
                      "\", \"price\": \"0\", \"is_free\": true, \"preset_count\": 2, \"parents\": "
                      "[{\"id\": 6, \"name\": \"Solvane\"}], \"preview_names\": [\"Pad A\"], \"archive_url\": \"" +
                      base + "pack.zip" + archiveQuery + "\", \"archive_size\": " + std::to_string(archiveSize) +
                      ", \"archive_sha256\": \"" + archiveSha + "\"}]}");
        catalogue = std::make_unique<HttpCatalogueSource>(base + "catalogue.json", options);
        // The transport is built on the store and the catalogue source, so both have to exist by
        // now. Source and transport get the same options, which makes one certificate file count
        // for both requests.
        transport = std::make_unique<HttpPackTransport>(*store, *catalogue, options);
        // The store receives plain pointers; the rig keeps ownership of the source and the
        // transport.
        store->SetCatalogueSource(catalogue.get());
        store->SetPackTransport(transport.get());
    }

    // Opens the store (which asks for the catalogue) and selects the pack (which downloads it).
    void OpenAndSelect()
    {
        // The assertions below leave only this method. A test that calls it goes on after a
        // failure and fails again at its next check.
        store->SetStoreOpen(true);
        // The pack can be selected only after the catalogue has been delivered, so this waits for
        // exactly one delivery.
        ASSERT_TRUE(Pump([this] { return catalogue->GetDeliveries() == 1; }));
        store->GetLatestList().SetSelectedValues({kPack}, true);
        // The list selects by name. Finding id 11 as the current pack shows that the catalogue's
        // entry has reached the store.
        ASSERT_EQ(store->GetCurrentPack().mProductId, 11);
    }

    // Waits until both the transport and the store consider the download over, so that the
    // transport's end alone is not taken for the store having dealt with the result. True says
    // nothing about success; false means that the time ran out.
    bool DownloadSettled()
    {
        return Pump([this] { return !transport->IsRunning(11) && !store->IsDownloadRunning(11); });
    }

    // Leftovers of a transfer: archives and unpacking folders anywhere in the data folder.
    std::vector<std::string> TransferLeftovers()
    {
        // The match is on ".part" anywhere in the relative path, so "pack.zip.part" and
        // "X.partial" both count, and so does every file below such a folder. A pack whose own
        // name contains ".part" would be listed as well.
        std::vector<std::string> left;
        for (const std::string& path : Tree(temp.Path() / "data"))
            if (path.find(".part") != std::string::npos)
                left.push_back(path);
        return left;
    }
};

// The certificate is self-signed, so the same cert.pem serves the server as its identity and the
// client as the authority to check it against. The address stands in subjectAltName because a
// client looks for an IP address there, and -nodes leaves the key without a passphrase. openssl's
// messages are discarded, so the exit status alone reports a failure.
void MakeCertificate(const fs::path& folder)
{
    ASSERT_EQ(Run(std::string(SOLVANE_TEST_OPENSSL) + " req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1" +
                  " -addext subjectAltName=IP:127.0.0.1 -keyout " + Quote(folder / "key.pem") + " -out " +
                  Quote(folder / "cert.pem") + " 2>/dev/null"),
              0);
}
}

TEST(Sha256, KnownDigestsAndFiles)
{
    Sha256 sum;
    // The digest of no input at all. Reading it must leave the object ready for more data: the two
    // updates that follow have to give the digest of "abc".
    EXPECT_EQ(sum.HexDigest(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Splitting the input must not matter: "ab" and then "c" gives the same digest as the file
    // below, which holds "abc" in one piece.
    sum.Update("ab", 2);
    sum.Update("c", 1);
    EXPECT_EQ(sum.HexDigest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    TempDir temp;
    WriteText(temp / "abc", "abc");
    std::string failure;
    EXPECT_EQ(Sha256::OfFile(temp / "abc", failure), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // An unreadable file must not yield the digest of empty input, which would look like a real
    // result. It gives an empty string and a reason instead.
    EXPECT_EQ(Sha256::OfFile(temp / "missing", failure), "");
    EXPECT_FALSE(failure.empty());
}

TEST(HttpFetcher, OnlyHttpsOrPlainHttpToThisMachine)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://packs.example.org/catalogue.json", true},
        {"http://127.0.0.1:8080/catalogue.json", true},
        {"http://localhost/pack.zip", true},
        {"http://[::1]:9/pack.zip", true},
        {"http://packs.example.org/catalogue.json", false},
        {"http://127.0.0.1.example.org/pack.zip", false},
        {"http://10.0.0.1/pack.zip", false},
        {"ftp://127.0.0.1/pack.zip", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& [url, allowed] : cases)
    {
        std::string failure;
        EXPECT_EQ(HttpFetcher::IsAllowedUrl(url, failure), allowed) << url;
        // The reason is given exactly when the URL is refused. The string is new in each round, so
        // no earlier refusal can show through.
        EXPECT_EQ(failure.empty(), allowed) << url;
    }
    // A refused URL is not even tried: no connection, the refusal as the reason.
    std::ostringstream body;
    std::string failure;
    EXPECT_FALSE(HttpFetcher::Fetch("http://packs.example.org/pack.zip", body, {}, failure));
    EXPECT_NE(failure.find("plain HTTP is only allowed to this machine"), std::string::npos) << failure;
}

TEST(CatalogueReader, ReadsEntriesAndLeavesOutThoseADownloadCannotUse)
{
    // Upper case on purpose of the comparison further down: the reader is expected to return the
    // digest in lower case.
    const std::string sha(64, 'A');
    // Builds an otherwise complete entry with id 5. The extra fields are inserted just before the
    // closing brace, so they have to begin with a comma.
    const auto pack = [&sha](const std::string& fields) {
        return "{\"product_id\": 5, \"name\": \"P\", \"archive_url\": \"https://x/p.zip\", \"archive_size\": 10, "
               "\"archive_sha256\": \"" +
               sha + "\"" + fields + "}";
    };
    // Five entries: a full one with id 5, a second one with id 5, and the ids 6, 8 and 9, which
    // each lack something a download needs. One is kept and four are reported as left out.
    std::istringstream json("{\"format\": 1, \"packs\": [" +
                            pack(", \"price\": \"3\", \"is_free\": true, \"preset_count\": 4, \"parents\": [{\"id\": "
                                 "7, \"name\": \"Solvane\"}], \"preview_names\": [\"a\", \"b\"], \"preset_names\": "
                                 "[\"a\", \"b\", \"c\"], \"sound_designer\": \"Ann\"") +
                            "," + pack("") + ", {\"product_id\": 6, \"name\": \"Q\"}, " +
                            "{\"product_id\": 8, \"name\": \"R\", \"archive_url\": \"https://x\", \"archive_size\": "
                            "-3, \"archive_sha256\": \"" +
                            sha + "\"}, " +
                            "{\"product_id\": 9, \"name\": \"S\", \"archive_url\": \"https://x\", \"archive_size\": "
                            "3, \"archive_sha256\": \"12\"}]}");
    std::vector<CatalogueEntry> entries;
    std::vector<std::string> skipped;
    std::string failure;
    // Unusable entries do not fail the whole catalogue: the reader succeeds and reports them in
    // the separate list.
    ASSERT_TRUE(CatalogueReader::Read(json, entries, skipped, failure)) << failure;
    ASSERT_EQ(entries.size(), 1u);
    const CatalogueEntry& entry = entries[0];
    EXPECT_EQ(entry.mRecord.mProductId, 5);
    EXPECT_EQ(entry.mRecord.mName, "P");
    EXPECT_EQ(entry.mRecord.mPrice, "3");
    EXPECT_TRUE(entry.mRecord.mIsFree);
    EXPECT_EQ(entry.mRecord.mPresetCount, 4);
    EXPECT_EQ(entry.mRecord.mParents, (std::vector<PackInfo::Parent>{{7, "Solvane"}}));
    EXPECT_EQ(entry.mRecord.mPreviewNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(entry.mRecord.mPresetNames, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(entry.mRecord.mSoundDesigner, "Ann");
    EXPECT_EQ(entry.mArchiveSize, 10u);
    EXPECT_EQ(entry.mArchiveSha256, std::string(64, 'a'));
    // The repeated id, the entry without an archive, the negative size and the short digest.
    ASSERT_EQ(skipped.size(), 4u);
    // The reasons follow the order of the document, so index 0 is the repeated id, 2 the negative
    // size and 3 the short digest.
    EXPECT_NE(skipped[0].find("given twice"), std::string::npos) << skipped[0];
    EXPECT_NE(skipped[2].find("size"), std::string::npos) << skipped[2];
    EXPECT_NE(skipped[3].find("SHA-256"), std::string::npos) << skipped[3];

    // Here the document as a whole is refused: empty, no object at the top, an unknown format
    // number, packs missing or not an array, and a hundred brackets that are opened and never
    // closed.
    for (const std::string& document : std::vector<std::string>{"", "[1, 2]", "{\"format\": 2, \"packs\": []}", "{\"format\": 1}",
                                       "{\"format\": 1, \"packs\": \"none\"}", "{\"format\": 1, \"packs\": {\"a\": 1}}",
                                       "{\"format\": 1, \"packs\": [" + std::string(100, '[')})
    {
        std::istringstream in(document);
        failure.clear();
        EXPECT_FALSE(CatalogueReader::Read(in, entries, skipped, failure)) << document;
        EXPECT_FALSE(failure.empty()) << document;
        // In the first round the list still holds the entry "P" read above, so this also checks
        // that a refused document empties the output instead of leaving old entries in it.
        EXPECT_TRUE(entries.empty()) << document;
    }
}

TEST(PackArchive, UnpacksAnArchiveMadeByZipWithItsFolders)
{
    TempDir temp;
    WritePackTree(temp / "author", kPack, 11);
    const fs::path archive = ZipTree(temp / "author", temp / "pack.zip");
    const fs::path folder = temp / "tmp" / kPack;
    // The target folder already exists and holds a file the archive does not contain. Extraction
    // has to replace the folder, not merge into it.
    WriteText(folder / "stale", "from an earlier download");
    std::ifstream in(archive, std::ios::binary);
    std::string failure;
    ASSERT_TRUE(PackArchiveExtractor::Extract(in, kPack, folder, temp / "work", failure)) << failure;
    // Tree lists folders as well as files, so the two trees agree only if nothing is missing and
    // nothing was added.
    EXPECT_EQ(Tree(folder), Tree(temp / "author"));
    EXPECT_EQ(ReadText(folder / "Shared" / kPack / "cover.txt"), "cover");
    EXPECT_FALSE(fs::exists(folder / "stale"));
    // The work folder is needed only during the extraction and has to be gone after success too.
    EXPECT_FALSE(fs::exists(temp / "work"));
}

TEST(PackArchive, RefusesMembersThePackDoesNotOwn)
{
    const std::string json = "Presets/" + kPack + ".json";
    const std::string preset = "Presets/Solvane V3/Factory/" + kPack + "/Pad A";
    struct Case
    {
        const char* what;
        std::string pack;
        std::vector<std::pair<std::string, std::string>> members;
    };
    // Apart from the two cases about the JSON file itself, each archive brings its pack's JSON
    // file, so it is not refused for lacking one. What a pack may bring follows its name: the same
    // kind of path is fine below "Night Pads" and refused below "Other".
    const std::vector<Case> cases = {
        {"a \"..\" component", kPack, {{json, "{}"}, {"Presets/../../evil", "x"}}},
        {"an absolute name", kPack, {{json, "{}"}, {"/etc/evil", "x"}}},
        {"a backslash path", kPack, {{json, "{}"}, {"Presets\\..\\evil", "x"}}},
        {"a pack name with \"/\"", "Night/Pads", {{"Presets/Night/Pads.json", "{}"}}},
        {"a pack named after the code folder", "x64", {{"Presets/x64.json", "{}"}, {"Shared/x64/lib.so", "x"}}},
        {"the preset database", kPack, {{json, "{}"}, {"Presets/db.db3", "x"}}},
        {"another pack's JSON file", kPack, {{json, "{}"}, {"Presets/Other.json", "{}"}}},
        {"another pack's presets", kPack, {{json, "{}"}, {"Presets/Solvane V3/Factory/Other/P", "x"}}},
        {"a sample outside the pack's folder", kPack, {{json, "{}"}, {"Samples/Solvane/loose.wav", "x"}}},
        {"shared files of another name", kPack, {{json, "{}"}, {"Shared/x64/libsndfile.so", "x"}}},
        {"a file over a folder", kPack, {{json, "{}"}, {"Presets/Solvane V3", "x"}, {preset, "x"}}},
        {"a file and a folder of one name", kPack, {{json, "{}"}, {"Shared/" + kPack + "/a", "x"},
                                                     {"Shared/" + kPack + "/a/", ""}}},
        {"a member outside the three folders", kPack, {{json, "{}"}, {"readme.txt", "x"}}},
        {"no JSON file", kPack, {{preset, "x"}}},
        {"the JSON file as a folder", kPack, {{json + "/", ""}, {preset, "x"}}},
        // A pack named after a folder of the user's own would own that folder once installed.
        {"a pack named \"User\"", "User", {{"Presets/User.json", "{}"}, {"Presets/Solvane V3/User/Pad", "x"}}},
        {"a pack named \"factory\"", "factory",
         {{"Presets/factory.json", "{}"}, {"Samples/Solvane/factory/kick.wav", "x"}}},
        {"a pack named after an instrument folder", "Solvane V3",
         {{"Presets/Solvane V3.json", "{}"}, {"Presets/Solvane V3/Night/Pad", "x"}}},
        {"a pack named after a sample folder", "Solvane",
         {{"Presets/Solvane.json", "{}"}, {"Samples/Solvane/Solvane/kick.wav", "x"}}},
    };
    for (const Case& c : cases)
    {
        TempDir temp;
        fs::create_directories(temp / "tmp");
        // For the pack "Night/Pads" this path is two folders deep, which is one reason why such a
        // name cannot be used for a download folder.
        const fs::path folder = temp / "tmp" / c.pack;
        std::istringstream in(ZipMembers(c.members));
        std::string failure;
        EXPECT_FALSE(PackArchiveExtractor::Extract(in, c.pack, folder, temp / "work", failure)) << c.what;
        EXPECT_FALSE(failure.empty()) << c.what;
        // Comparing the whole temporary folder also catches files written outside the target.
        // "Presets/../../evil" unpacked below tmp/Night Pads would end up as tmp/evil and show in
        // this list.
        EXPECT_EQ(Tree(temp.Path()), (std::vector<std::string>{"tmp"})) << c.what << ": " << failure;
    }
    {
        // The same writer's good archive unpacks: the refusals above are the members'.
        TempDir temp;
        std::istringstream in(ZipMembers(GoodMembers()));
        std::string failure;
        EXPECT_TRUE(PackArchiveExtractor::Extract(in, kPack, temp / "tmp" / kPack, temp / "work", failure)) << failure;
    }
    {
        // Bytes that are no archive.
        TempDir temp;
        // The four bytes that begin a zip member are there and nothing usable follows, so a
        // correct start alone must not be enough.
        std::istringstream in(std::string("PK\3\4 truncated"));
        std::string failure;
        EXPECT_FALSE(PackArchiveExtractor::Extract(in, kPack, temp / "tmp" / kPack, temp / "work", failure));
        // The tmp folder did not exist before this call; a failed extraction must not leave even
        // the target's parent behind.
        EXPECT_FALSE(fs::exists(temp / "tmp"));
    }
}

TEST(PackArchive, RefusesALinkStoredByZip)
{
    TempDir temp;
    WritePackTree(temp / "author", kPack, 11);
    fs::create_symlink("/etc/passwd", temp / "author" / "Shared" / kPack / "passwd");
    // -y stores the link itself. Without it zip would follow the link and pack the contents as an
    // ordinary file, and the extractor would have no link to refuse.
    const fs::path archive = ZipTree(temp / "author", temp / "pack.zip", "-y");
    std::ifstream in(archive, std::ios::binary);
    std::string failure;
    EXPECT_FALSE(PackArchiveExtractor::Extract(in, kPack, temp / "tmp" / kPack, temp / "work", failure));
    EXPECT_NE(failure.find("link"), std::string::npos) << failure;
    EXPECT_FALSE(fs::exists(temp / "tmp"));
}

TEST(StoreDownload, CatalogueAndPackOverHttpInstallIntoPresetsSamplesAndShared)
{
    // The lines are the log's configuration; they let notices of the "timing" category through,
    // which is where the download's outcome is counted. Being declared before the rig, the capture
    // is still in place while the rig shuts down.
    LogCapture log("LogInRelease 1\ntiming notice\n");
    DownloadRig rig;
    rig.Serve("http", "");
    rig.OpenAndSelect();
    // The catalogue's entry as the database stores it: the flag as 1 and the parent as
    // "6,Solvane", id and name joined by a comma.
    EXPECT_EQ(ShellRows(rig.db, "SELECT product_id, name, is_free, preset_count, parents FROM Purchasable_Packs",
                        rig.scratch),
              (std::vector<std::string>{"11|Night Pads|1|2|6,Solvane"}));

    // Selecting the pack downloads it: progress rises to 1, the presets enter hidden.
    ASSERT_TRUE(Pump([&rig] { return rig.store->GetCurrentPackStage() == CurrentPackStage::ReadyToInstall; }));
    ASSERT_FALSE(rig.packView.mProgress.empty());
    // is_sorted allows equal neighbours, so repeated values pass and only a step back fails. The
    // first report has to be above 0 already, and the last one exactly 1.
    EXPECT_TRUE(std::is_sorted(rig.packView.mProgress.begin(), rig.packView.mProgress.end()));
    EXPECT_GT(rig.packView.mProgress.front(), 0.0f);
    EXPECT_EQ(rig.packView.mProgress.back(), 1.0f);
    EXPECT_EQ(log.Count("timing", CLog::kNotice, "[SoundStore] Download OK"), 1);
    EXPECT_EQ(ShellRows(rig.db, "SELECT name, hide_in_browser FROM Preset_Id ORDER BY name", rig.scratch),
              (std::vector<std::string>{"Pad A|1", "Pad B|1"}));
    EXPECT_TRUE(rig.TransferLeftovers().empty());

    // Installing moves the files into the user's folders; the rows become ordinary ones.
    rig.store->OnPackActionClicked();
    EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::Installed);
    EXPECT_EQ(ReadText(rig.presets / (kPack + ".json")), "{\"name\": \"" + kPack + "\"}");
    EXPECT_TRUE(fs::is_regular_file(rig.presets / "Solvane V3" / "Factory" / kPack / "Pad B"));
    EXPECT_EQ(ReadText(rig.samples / "Solvane" / "User" / kPack / "tone.wav"), std::string(3000, 'w'));
    EXPECT_EQ(ReadText(rig.store->GetSharedFolder() / kPack / "cover.txt"), "cover");
    EXPECT_EQ(ShellRows(rig.db, "SELECT name, hide_in_browser FROM Preset_Id ORDER BY name", rig.scratch),
              (std::vector<std::string>{"Pad A|0", "Pad B|0"}));
    // Installing moves the files out of the download folder, so its presets and samples must not
    // remain there as a second copy.
    EXPECT_FALSE(fs::exists(rig.store->GetTemporaryDirectory() / kPack / "Presets"));
    EXPECT_FALSE(fs::exists(rig.store->GetTemporaryDirectory() / kPack / "Samples"));
    EXPECT_TRUE(rig.TransferLeftovers().empty());
    // The server's complete request log: one request for the catalogue and one for the archive.
    // Neither selecting nor installing the pack may fetch anything twice.
    EXPECT_EQ(ReadText(rig.temp / "requests.log"), "/catalogue.json\n/pack.zip\n");
}

TEST(StoreDownload, HttpsIsVerifiedAgainstTheTrustedCertificates)
{
    // Both rounds use the same kind of server and certificate. They differ only in whether the
    // client is told to accept that certificate.
    for (const bool trusted : {true, false})
    {
        LogCapture log("LogInRelease 1\ntiming notice\n");
        DownloadRig rig;
        MakeCertificate(rig.temp.Path());
        HttpFetcher::Options options;
        // Untrusted: the system's certificates, which never signed the test's own.
        if (trusted)
            options.mCertificateFile = (rig.temp / "cert.pem").string();
        rig.Serve("https", "", options, rig.temp / "cert.pem", rig.temp / "key.pem");
        // OpenAndSelect is not used here because it insists on a delivered catalogue, which the
        // second round must not get.
        rig.store->SetStoreOpen(true);
        if (!trusted)
        {
            // The catalogue does not arrive: the peer's certificate is refused.
            EXPECT_TRUE(Pump([&rig] { return !rig.catalogue->IsFetching(); }));
            EXPECT_EQ(rig.catalogue->GetDeliveries(), 0u);
            EXPECT_EQ(log.Count("gui", CLog::kError, "Store catalogue not read"), 1);
            EXPECT_EQ(log.Count("gui", CLog::kError, "certificate"), 1);
            EXPECT_TRUE(ShellRows(rig.db, "SELECT name FROM Purchasable_Packs", rig.scratch).empty());
            continue;
        }
        ASSERT_TRUE(Pump([&rig] { return rig.catalogue->GetDeliveries() == 1; }));
        rig.store->GetLatestList().SetSelectedValues({kPack}, true);
        // The button is pressed right after the selection, without waiting for the download. The
        // test expects this one click to lead to an installed pack once the archive has arrived.
        rig.store->OnPackActionClicked();
        ASSERT_TRUE(Pump([&rig] { return rig.store->GetCurrentPackStage() == CurrentPackStage::Installed; }));
        EXPECT_TRUE(fs::is_regular_file(rig.presets / (kPack + ".json")));
        EXPECT_EQ(ShellRows(rig.db, "SELECT name, hide_in_browser FROM Preset_Id ORDER BY name", rig.scratch),
                  (std::vector<std::string>{"Pad A|0", "Pad B|0"}));
    }
}

TEST(StoreDownload, AFailedDownloadFailsOnceLeavesNothingAndARetrySucceeds)
{
    // Each name becomes the query of the archive's address and tells the server how to spoil the
    // transfer: changed content, too much data or a broken connection.
    for (const std::string fault : {"corrupt", "oversize", "drop"})
    {
        LogCapture log("LogInRelease 1\ntiming notice\n");
        DownloadRig rig;
        rig.Serve("http", "?fault=" + fault);
        rig.OpenAndSelect();
        ASSERT_TRUE(rig.DownloadSettled()) << fault;
        EXPECT_EQ(log.Count("timing", CLog::kNotice, "[SoundStore] Download failed"), 1) << fault;
        EXPECT_EQ(log.Count("timing", CLog::kNotice, "[SoundStore] Download OK"), 0) << fault;
        EXPECT_EQ(log.Count("internal", CLog::kError, "[SoundStore] Download of pack 11 failed"), 1) << fault;
        // The pack returns to the plain selected state, from which the action button can start the
        // download again.
        EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::Selected) << fault;
        // The store's temporary directory has to be completely empty: no archive, no unpacking
        // folder and no half-filled pack folder.
        EXPECT_EQ(Tree(rig.store->GetTemporaryDirectory()), std::vector<std::string>{}) << fault;
        EXPECT_FALSE(fs::exists(rig.presets / (kPack + ".json"))) << fault;
        EXPECT_TRUE(ShellRows(rig.db, "SELECT name FROM Preset_Id", rig.scratch).empty()) << fault;

        // The action button asks again; this time the whole archive arrives and installs.
        rig.store->OnPackActionClicked();
        ASSERT_TRUE(Pump([&rig] { return rig.store->GetCurrentPackStage() == CurrentPackStage::Installed; }))
            << fault;
        // The counts cover both attempts: still the one failure from before, and now one success.
        EXPECT_EQ(log.Count("timing", CLog::kNotice, "[SoundStore] Download failed"), 1) << fault;
        EXPECT_EQ(log.Count("timing", CLog::kNotice, "[SoundStore] Download OK"), 1) << fault;
        EXPECT_TRUE(fs::is_regular_file(rig.presets / "Solvane V3" / "Factory" / kPack / "Pad A")) << fault;
        EXPECT_TRUE(rig.TransferLeftovers().empty()) << fault;
    }
}

TEST(StoreDownload, ATransportDestroyedMidTransferStopsAndReportsNothing)
{
    LogCapture log("LogInRelease 1\ntiming notice\n");
    DownloadRig rig;
    rig.Serve("http", "?fault=stall");
    rig.OpenAndSelect();
    // The first progress report proves that data is flowing. Without it the transport might be
    // destroyed before the transfer had started, and the cancelling would go untested.
    ASSERT_TRUE(Pump([&rig] { return !rig.packView.mProgress.empty(); }));
    ASSERT_TRUE(rig.transport->IsRunning(11));
    const auto start = std::chrono::steady_clock::now();
    // The store gives up its pointer first, because it lives on after the transport is destroyed
    // in the next line.
    rig.store->SetPackTransport(nullptr);
    rig.transport.reset();
    // The stalled peer would hold it for a minute: the cancel stops it within seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The condition is never met, so this just runs the message loop for 300 ms and gives a late
    // report the chance to arrive before the counts are taken.
    Pump([] { return false; }, 300);
    EXPECT_EQ(log.Count("timing", CLog::kNotice, "[SoundStore] Download OK"), 0);
    EXPECT_EQ(log.Count("timing", CLog::kNotice, "[SoundStore] Download failed"), 0);
    EXPECT_TRUE(rig.TransferLeftovers().empty());
    EXPECT_FALSE(fs::exists(rig.store->GetTemporaryDirectory() / kPack));
}

TEST(StoreDownload, RequestsWithoutAUsableEntryAreRefused)
{
    DownloadRig rig;
    rig.Serve("http", "");
    // Before the catalogue arrived there is nothing to fetch.
    EXPECT_FALSE(rig.transport->RequestDownload(11, (rig.store->GetTemporaryDirectory() / kPack).string()));
    rig.OpenAndSelect();
    // The first download has to be over, so that the refusals below come from the folder and the
    // id and not from a download still running.
    ASSERT_TRUE(rig.DownloadSettled());
    // A folder that is not the pack's, and a pack the catalogue does not know.
    EXPECT_FALSE(rig.transport->RequestDownload(11, (rig.store->GetTemporaryDirectory() / "Other").string()));
    EXPECT_FALSE(rig.transport->RequestDownload(12, (rig.store->GetTemporaryDirectory() / kPack).string()));
}

TEST(PackInstallation, DownloadFoldersHoldingWhatThePackDoesNotOwnAreNotInstalled)
{
    struct Case
    {
        const char* what;
        // Adds the one thing that must stop the installation. The user's presets folder is offered
        // next to the download folder, though the cases below change only the latter.
        std::function<void(const fs::path& download, const fs::path& presets)> spoil;
    };
    const std::vector<Case> cases = {
        {"the preset database", [](const fs::path& d, const fs::path&) { WriteText(d / "Presets" / "db.db3", "x"); }},
        {"another pack's JSON file",
         [](const fs::path& d, const fs::path&) { WriteText(d / "Presets" / "Other.json", "{}"); }},
        {"a user's preset outside the pack's folder",
         [](const fs::path& d, const fs::path&) { WriteText(d / "Presets" / "Solvane V3" / "Mine", "x"); }},
        {"a link", [](const fs::path& d, const fs::path&) {
             fs::create_symlink("/etc/passwd", d / "Presets" / "Solvane V3" / "Factory" / kPack / "link");
         }},
        {"a folder code is loaded from",
         [](const fs::path& d, const fs::path&) { WriteText(d / "Shared" / "x64" / "libsndfile.so", "x"); }},
    };
    for (const Case& c : cases)
    {
        DownloadRig rig;
        // No catalogue is served in this test, so the store gets the pack's record directly; id
        // and name are all that is set.
        rig.store->StorePackRecord([] {
            PackInfo pack;
            pack.mProductId = 11;
            pack.mName = kPack;
            return pack;
        }());
        const fs::path download = rig.store->GetTemporaryDirectory() / kPack;
        // The files are placed in the download folder without going through an archive. The checks
        // of the extractor do not take part, so the installation has to find the foreign entry by
        // itself.
        WritePackTree(download, kPack, 11);
        WriteText(rig.presets / "Solvane V3" / "Mine", "the user's own");
        c.spoil(download, rig.presets);
        // Created after the preparations, so the single expected error can only come from the
        // installation.
        LogCapture log;
        rig.store->InstallPack(11, kPack);
        EXPECT_EQ(rig.store->GetPackState(11), NotInstalled) << c.what;
        EXPECT_EQ(log.Count("internal", CLog::kError, "Error when installing downloaded preset pack:"), 1) << c.what;
        EXPECT_FALSE(fs::exists(rig.presets / (kPack + ".json"))) << c.what;
        EXPECT_FALSE(fs::exists(rig.presets / "Other.json")) << c.what;
        // The shared folder must not even be created, which shows that the refusal comes before
        // the first shared file is copied.
        EXPECT_FALSE(fs::exists(rig.store->GetSharedFolder())) << c.what;
        EXPECT_EQ(ReadText(rig.presets / "Solvane V3" / "Mine"), "the user's own") << c.what;
        // An SQLite database begins with these 15 characters. The first case brings a db.db3 that
        // contains just "x", which would show here had it replaced the real one.
        EXPECT_EQ(ReadText(rig.db).substr(0, 15), "SQLite format 3") << c.what;
        // A refused installation leaves the download where it was.
        EXPECT_TRUE(fs::exists(download / "Presets" / (kPack + ".json"))) << c.what;
    }
}

// The pack is not installed, so every file already at one of its paths is the user's: it stays,
// the log says so, and the rest of the pack is installed.
TEST(PackInstallation, AFileThePackDidNotInstallIsKept)
{
    DownloadRig rig;
    rig.store->StorePackRecord([] {
        PackInfo pack;
        pack.mProductId = 11;
        pack.mName = kPack;
        return pack;
    }());
    const fs::path download = rig.store->GetTemporaryDirectory() / kPack;
    WritePackTree(download, kPack, 11);
    // One file for each of the three destinations: presets, samples and shared files.
    const std::vector<fs::path> own = {rig.presets / "Solvane V3" / "Factory" / kPack / "Pad A",
                                       rig.samples / "Solvane" / "User" / kPack / "tone.wav",
                                       rig.store->GetSharedFolder() / kPack / "cover.txt"};
    for (const fs::path& file : own)
        WriteText(file, "the user's own");
    LogCapture log;
    rig.store->InstallPack(11, kPack);
    EXPECT_TRUE(rig.store->IsPackInstalled(11));
    for (const fs::path& file : own)
    {
        EXPECT_EQ(ReadText(file), "the user's own") << file;
        // The warning names each file that was kept, with forward slashes as generic_string writes
        // them.
        EXPECT_EQ(log.Count("internal", CLog::kWarning, "Kept the file already at " + file.generic_string()), 1) << file;
    }
    // Pad B was not there before, so it is installed next to the user's Pad A. The decision is
    // made file by file, not for the folder as a whole.
    EXPECT_TRUE(fs::is_regular_file(rig.presets / "Solvane V3" / "Factory" / kPack / "Pad B"));
    EXPECT_EQ(log.Count("internal", CLog::kError, ""), 0);
}

namespace
{
// The least an installation needs to know about the pack; the remaining fields keep their
// defaults.
PackInfo NightPads()
{
    PackInfo pack;
    pack.mProductId = 11;
    pack.mName = kPack;
    return pack;
}

// The tree below a folder without the preset database's own files.
std::vector<std::string> TreeWithoutDatabase(const fs::path& folder)
{
    // Leaves out every path that begins with "db.db3", which covers the journal files SQLite keeps
    // beside the database. They come and go with database access and would disturb a comparison of
    // before and after.
    std::vector<std::string> paths;
    for (const std::string& path : Tree(folder))
        if (path.rfind("db.db3", 0) != 0)
            paths.push_back(path);
    return paths;
}

// Kills its process the moment the log says a file of that name was installed.
struct KillAtInstalled : CLog::Output
{
    std::string mName;
    void Append(const std::string& line) override
    {
        // SIGKILL cannot be caught, so no destructor and no cleanup runs, just as in a real crash.
        // The signal is raised while the line is being logged, at which point the named file is
        // already in place.
        if (line.find("[SoundStore] Installed ") != std::string::npos && line.find(mName) != std::string::npos)
            raise(SIGKILL);
    }
};
}

// Presets that cannot all be copied fail the installation, and what it had created in the
// presets folder goes again: no pack folder, preset or JSON file of a pack that is not installed.
// The user's own entries stay, and once the obstacle is gone the same download installs.
TEST(PackInstallation, AFailedInstallationLeavesNothingInTheUsersFolders)
{
    DownloadRig rig;
    rig.store->StorePackRecord(NightPads());
    const fs::path download = rig.store->GetTemporaryDirectory() / kPack;
    WritePackTree(download, kPack, 11);
    WriteText(rig.presets / "Solvane V3" / "Mine", "the user's own");
    // The user's folder where the pack brings its JSON file: that one entry cannot be copied.
    WriteText(rig.presets / (kPack + ".json") / "note.txt", "the user's own");
    // Taken after the user's own entries were written, so equality later means both that they are
    // still there and that nothing was added.
    const std::vector<std::string> before = TreeWithoutDatabase(rig.presets);

    LogCapture log;
    rig.store->InstallPack(11, kPack);
    EXPECT_FALSE(rig.store->IsPackInstalled(11));
    EXPECT_EQ(rig.store->GetPackState(11), NotInstalled);
    EXPECT_EQ(TreeWithoutDatabase(rig.presets), before);
    // Factory did not exist before the attempt, so the parent folders created on the way have to
    // go as well, not just the pack's own folder.
    EXPECT_FALSE(fs::exists(rig.presets / "Solvane V3" / "Factory"));
    EXPECT_TRUE(Tree(rig.samples).empty());
    EXPECT_TRUE(Tree(rig.store->GetSharedFolder()).empty());
    EXPECT_EQ(ReadText(rig.presets / "Solvane V3" / "Mine"), "the user's own");
    EXPECT_EQ(ReadText(rig.presets / (kPack + ".json") / "note.txt"), "the user's own");
    // The download has to survive the failure complete, otherwise the second attempt below would
    // have nothing to install.
    EXPECT_TRUE(fs::exists(download / "Presets" / "Solvane V3" / "Factory" / kPack / "Pad A"));
    EXPECT_EQ(log.Count("internal", CLog::kError, "is of another kind than"), 1);

    fs::remove_all(rig.presets / (kPack + ".json"));
    rig.store->InstallPack(11, kPack);
    EXPECT_TRUE(rig.store->IsPackInstalled(11));
    EXPECT_TRUE(fs::is_regular_file(rig.presets / "Solvane V3" / "Factory" / kPack / "Pad B"));
    EXPECT_TRUE(fs::is_regular_file(rig.samples / "Solvane" / "User" / kPack / "tone.wav"));
}

// An installation whose process is killed half-way (its presets and shared files copied, the
// first sample just written) leaves a pack that looks installed and is not. The next instance
// to start takes back what it had created, samples once it knows the samples folder, and
// removes the download folders of instances that are gone; the user's files and a running
// instance's download folder stay.
TEST(PackInstallation, AnInstallationKilledHalfWayIsTakenBackAtTheNextStart)
{
    DownloadRig rig;
    rig.store->StorePackRecord(NightPads());
    const fs::path download = rig.store->GetTemporaryDirectory() / kPack;
    WritePackTree(download, kPack, 11);
    WriteText(rig.presets / "Solvane V3" / "Mine", "the user's own");
    WriteText(rig.samples / "Solvane" / "mine.wav", "the user's own");
    const std::vector<std::string> presetsBefore = TreeWithoutDatabase(rig.presets);
    const std::vector<std::string> samplesBefore = Tree(rig.samples);
    // What a crashed instance of an earlier run left: its download folder and work folder.
    const fs::path tmp = rig.store->GetTemporaryDirectory().parent_path();
    WriteText(tmp / "0123-4567-89ab-cdef" / kPack / "Samples" / "x.wav", "left");
    WriteText(tmp / "0123-4567-89ab-cdef.work" / "11" / "pack.zip.part", "left");
    // This name does not have the form of a download folder, so the tidying up has to leave it
    // alone.
    WriteText(tmp / "not-a-download" / "kept", "kept");

    // The child is a copy of this process with the rig and its open store, so it can install into
    // the same folders and die there without taking the test down.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Should the child hang, SIGALRM ends it after 30 seconds. The check for SIGKILL in the
        // parent then fails instead of waiting forever.
        alarm(30);
        // The child sets up a log of its own, detailed enough for the "Installed" lines that the
        // listener waits for.
        CLog::DestroyInstance();
        const fs::path conf = rig.temp.Path() / "kill.conf";
        WriteText(conf, "LogInRelease 1\ninternal debug\n");
        CLog::GetInstance()->InitLog(conf.string(), "");
        // Static, so the pointer given to the log stays valid for as long as the child lives.
        static KillAtInstalled killer;
        killer.mName = "tone.wav";
        CLog::GetInstance()->SetListener(&killer);
        rig.store->InstallPackFiles(kPack);
        // Reached only if the kill did not happen. _exit skips the destructors and the rest of the
        // test run in this copy of the process, and the normal exit makes the parent's assertion
        // fail.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // Half a pack: it even passes for installed.
    ASSERT_TRUE(fs::is_regular_file(rig.presets / (kPack + ".json")));
    ASSERT_TRUE(fs::is_regular_file(rig.presets / "Solvane V3" / "Factory" / kPack / "Pad A"));
    ASSERT_TRUE(fs::is_regular_file(rig.store->GetSharedFolder() / kPack / "cover.txt"));
    ASSERT_TRUE(fs::is_regular_file(rig.samples / "Solvane" / "User" / kPack / "tone.wav"));

    LogCapture log("LogInRelease 1\ninternal notice\ninit notice\n");
    Manager manager;
    QuietView view;
    ProgressView packView;
    // Opened over the same data while the rig's store still exists. The rig's instance therefore
    // counts as running, and its download folder has to survive.
    auto next = OpenStore<QuietStore>(rig.temp.Path(), manager, view, packView);
    EXPECT_EQ(TreeWithoutDatabase(rig.presets), presetsBefore);
    EXPECT_TRUE(Tree(rig.store->GetSharedFolder()).empty());
    EXPECT_FALSE(next->IsPackInstalled(11));
    // The samples wait for a store that knows where they are.
    EXPECT_TRUE(fs::exists(rig.samples / "Solvane" / "User" / kPack / "tone.wav"));
    next->SetSamplesFolder(rig.samples);
    // Equal to the state before the installation, so the folders created for the sample are gone
    // together with the file.
    EXPECT_EQ(Tree(rig.samples), samplesBefore);
    EXPECT_EQ(ReadText(rig.presets / "Solvane V3" / "Mine"), "the user's own");
    EXPECT_EQ(ReadText(rig.samples / "Solvane" / "mine.wav"), "the user's own");
    // The work is undone in two steps, at the start and once the samples folder is known, so at
    // least two notices are expected.
    EXPECT_GE(log.Count("internal", CLog::kNotice, "entries of a pack installation that never finished"), 2);

    // Gone: the crashed instance's folders and every journal. Kept: the running instances'
    // download folders and what is no download folder.
    EXPECT_FALSE(fs::exists(tmp / "0123-4567-89ab-cdef"));
    EXPECT_FALSE(fs::exists(tmp / "0123-4567-89ab-cdef.work"));
    EXPECT_TRUE(fs::is_directory(rig.store->GetTemporaryDirectory()));
    EXPECT_TRUE(fs::is_directory(next->GetTemporaryDirectory()));
    EXPECT_EQ(ReadText(tmp / "not-a-download" / "kept"), "kept");
    // Work folders and journals have a name with an extension, download folders have none.
    // Anything left here with an extension is reported by its path.
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp))
        EXPECT_EQ(entry.path().extension(), "") << entry.path();
}

// A pack's archive and unpacking folder are its own: packs named like them ("X.partial",
// "X.zip.part") already downloaded beside pack X keep their files while X downloads.
TEST(StoreDownload, WorkFilesNeverMeetAnotherPacksDownloadFolder)
{
    LogCapture log("LogInRelease 1\ntiming notice\n");
    DownloadRig rig;
    rig.Serve("http", "");
    const fs::path temporary = rig.store->GetTemporaryDirectory();
    std::vector<fs::path> neighbours;
    for (const std::string& name : {kPack + ".partial", kPack + ".zip.part"})
    {
        // Each neighbour's JSON file contains the neighbour's own name, so a file that was
        // overwritten or exchanged can be told from the right one.
        neighbours.push_back(temporary / name / "Presets" / (name + ".json"));
        WriteText(neighbours.back(), name);
    }
    rig.OpenAndSelect();
    ASSERT_TRUE(Pump([&rig] { return rig.store->GetCurrentPackStage() == CurrentPackStage::ReadyToInstall; }));
    EXPECT_EQ(log.Count("timing", CLog::kNotice, "[SoundStore] Download OK"), 1);
    // Two levels up from "Night Pads.partial/Presets/Night Pads.partial.json" is the folder "Night
    // Pads.partial", whose name is the expected content.
    for (const fs::path& file : neighbours)
        EXPECT_EQ(ReadText(file), file.parent_path().parent_path().filename().string()) << file;
    EXPECT_TRUE(fs::is_regular_file(temporary / kPack / "Presets" / (kPack + ".json")));
    // TransferLeftovers cannot be used here, since the neighbours' names contain ".part"
    // themselves. The folder that holds the work files has to be gone instead.
    EXPECT_FALSE(fs::exists(SoundStoreController::GetWorkFolderRoot(temporary)));
}
