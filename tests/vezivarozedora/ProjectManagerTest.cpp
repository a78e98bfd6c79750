// Projects: archives saved and loaded through the modules, the list file, import and export,
// the demo project, and hostile archives that must change nothing.
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/BundleArchive.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistProjectModule.h"
#include "vezivarozedora/src/PresetBrowser/ProjectManager.h"

#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "ziptool/src/ZipFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::Project;
using SolvaneTest::LogCapture;
using SolvaneTest::ReadBytes;
using SolvaneTest::TempDir;
using SolvaneTest::WriteBytes;
namespace fs = std::filesystem;

namespace
{
// A folder module over <data>/Playlist, counting what the manager asked of it.
class FolderModule : public IProjectModule
{
public:
    // The folder's name, "Playlist", is also the name of the module's folder inside a project
    // archive, which the member checks below rely on.
    explicit FolderModule(fs::path data) : IProjectModule(data), mFolder(data / "Playlist") {}
    void OnProjectLoaded() override { ++loaded; }
    void Reset(bool) override
    {
        // Clears the folder and leaves a minimal playlist file, so a new project does not start
        // with the files of the one before.
        fs::remove_all(mFolder);
        fs::create_directories(mFolder);
        WriteBytes(mFolder / "plugin.concert.xml", "<rootnode/>");
    }
    bool Save() override
    {
        // The test data is already on disk, so there is nothing to write; true lets the manager go
        // on and pack the folder.
        ++saved;
        return true;
    }
    fs::path GetDataPath() override { return mFolder; }
    std::string GetDataFileName() override { return {}; }
    // Stays 0 when a load is refused, which is how the tests see that the module was not told of a
    // failed one.
    int loaded = 0;
    int saved = 0;

private:
    fs::path mFolder;
};

// A panel that answers no question by itself. It records the text and keeps the follow-up step, so
// a test can first check that nothing has happened and then call pending() as the user's consent.
class FakePanel : public ProjectManager::IPanel
{
public:
    void ShowProjectName(const std::string& name) override { shown = name; }
    void AskToSave(const std::string& question, std::function<void()> then) override
    {
        questions.push_back(question);
        // Only the latest follow-up is kept. Calling pending before any question throws, so the
        // tests check the question first.
        pending = std::move(then);
    }
    PresetBrowser::PresetBrowserController* GetPresetBrowserController() override { return nullptr; }
    std::string shown;
    std::vector<std::string> questions;
    std::function<void()> pending;
};

// Every file below a folder with its bytes, and every folder, by relative path.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // The directory iterator throws on a folder that does not exist; an empty map lets a test
    // compare that state too.
    if (!fs::exists(folder))
        return files;
    for (const auto& item : fs::recursive_directory_iterator(folder))
    {
        // Relative names with forward slashes make snapshots comparable whatever the folder's
        // place on disk.
        const std::string relative = fs::relative(item.path(), folder).generic_string();
        // Folders get a marker in place of bytes, so an empty folder that is lost or added makes
        // two snapshots differ.
        files[relative] = item.is_directory() ? "<dir>" : ReadBytes(item.path());
    }
    return files;
}

// A raw archive with exactly these members (a name ending with "/" is a folder).
void WriteZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& members)
{
    // Builds the archive straight from the given names, so a test can write members that climb out
    // of the folder or start at the root.
    Velmora::zip::ZipFile zip;
    for (const auto& [name, bytes] : members)
    {
        std::istringstream in(bytes);
        // ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper
        // only, not the test that called it.
        ASSERT_TRUE(zip.AddFile(name, in)) << name;
    }
    std::ostringstream out;
    zip.WriteTo(out);
    WriteBytes(path, out.str());
}

// Lists the names in the order of the archive's directory; the export test relies on it when it
// takes the first one as the top folder.
std::vector<std::string> MemberNames(const fs::path& archive)
{
    Velmora::zip::ZipFile zip;
    std::ifstream in(archive, std::ios::binary);
    zip.ReadFrom(in);
    std::vector<std::string> names;
    for (const auto& entry : zip.GetDirectory())
        names.push_back(entry.mFileName);
    return names;
}

// Returns what the command prints to standard output, or an empty string when it cannot be
// started. The text goes through the shell, so a caller must quote paths.
std::string RunCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        // Reads until fread returns 0 and appends by length, so output longer than the buffer
        // arrives whole.
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// A manager with one folder module over live data, but no current project yet. Members are built
// in this order and destroyed in reverse: the paths need temp, and the manager, which is given a
// pointer to the module, goes before it. The temporary folder goes last.
struct Rig
{
    TempDir temp;
    fs::path data = temp.Path() / "data";
    fs::path live = data / "Playlist";
    FolderModule module{data};
    ProjectManager manager{data.string()};
    fs::path projects = data / "projects";

    Rig()
    {
        fs::create_directories(live / "Song A" / "0123456789" / "User" / "Bank");
        // A folder without files shows that empty playlists survive a save and a load.
        fs::create_directories(live / "Empty Song");
        WriteBytes(live / "plugin.concert.xml", "<rootnode><playlist name=\"Song A\"/></rootnode>");
        // The length is given because the bytes include a zero, where a plain literal would end. A
        // zero and a 0xFF byte reveal any handling of the file as text.
        WriteBytes(live / "Song A" / "0123456789" / "User" / "Bank" / "Lead.preset", std::string("\x01\x02\0\xff", 4));
        manager.AddModule(&module);
        manager.Initialize();
    }
};

// The browser controller on a real preset database, and the data folder its playlists live in.
struct BrowserRig
{
    // With legacy playlists, the browser's start moves them into a project.
    explicit BrowserRig(bool legacyPlaylists)
    {
        // The second callback does nothing, so the first one answers true at every start a test
        // makes.
        if (legacyPlaylists)
            browser.SetLegacyPlaylistFlag([] { return true; }, [] {});
        fs::create_directories(data);
    }
    PresetBrowser::PlaylistController& Playlists() { return browser.GetPlaylistController(); }
    // A fresh playlist controller reading the data folder, as at a start.
    void NewPlaylists()
    {
        // The controller is replaced here, so tests call Playlists() again after this and do not
        // hold on to an earlier reference.
        browser.SetPlaylistController(
            std::make_unique<PresetBrowser::PlaylistController>(db, nullptr, &browser, data.string()));
    }
    // The first start: one playlist, then the legacy import.
    void StartWithOpener()
    {
        NewPlaylists();
        // A failure only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
        // the test as well.
        ASSERT_TRUE(Playlists().CreatePlaylist("Opener", 0, false));
        browser.ImportLegacyPlaylists();
    }

    TempDir temp;
    std::string db = (temp / "db.db3").string();
    fs::path data = temp / "data";
    // Members are built in this order: temp gives the two paths, and the model and the browser
    // then take the same database file.
    PresetBrowser::PresetBrowserModel model{db};
    PresetBrowser::PresetBrowserController browser{db, std::vector<std::string>{"Solvane"}};
};
}

TEST(ProjectManager, SaveWritesOneTopFolderAndLoadGivesEveryFileBackByteForByte)
{
    Rig rig;
    // Without a current project there is no name to save under. The call is refused before the
    // module is asked and before a list file is written.
    EXPECT_FALSE(rig.manager.SaveProject()) << "no current project";
    EXPECT_FALSE(fs::exists(rig.projects / ProjectManager::kInfoFileName));

    const std::map<std::string, std::string> saved = Snapshot(rig.live);
    ASSERT_TRUE(rig.manager.SaveProjectAs("Live"));
    // Exactly one: the refused SaveProject above did not reach the module.
    EXPECT_EQ(rig.module.saved, 1);
    const fs::path archive = rig.projects / "Live.vplst";
    // A separate tool lists the archive, so the check does not depend on the zip code under test.
    // The quotes keep the path whole in the shell.
    const std::string listing = RunCommand("unzip -l '" + archive.string() + "'");
    EXPECT_NE(listing.find("Live.vplst/Playlist/plugin.concert.xml"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Live.vplst/Playlist/Song A/0123456789/User/Bank/Lead.preset"), std::string::npos)
        << listing;
    // The empty folder needs a member of its own, ending in a slash; no file path would bring it
    // back.
    EXPECT_NE(listing.find("Live.vplst/Playlist/Empty Song/"), std::string::npos) << listing;
    EXPECT_FALSE(fs::exists(rig.projects / "tmp")) << "staging removed";

    // Edits after the save, including a file the archive does not know, are all undone.
    WriteBytes(rig.live / "plugin.concert.xml", "<rootnode/>");
    WriteBytes(rig.live / "stray.txt", "x");
    // The second argument decides whether the current project may be loaded again: false refuses,
    // true in the next line reloads it over the edits.
    EXPECT_FALSE(rig.manager.SwitchToProject("Live", false, true, false)) << "already current";
    ASSERT_TRUE(rig.manager.SwitchToProject("Live", true, true, false));
    // The comparison covers the whole folder, so it also proves that stray.txt is gone and that
    // the empty folder is back.
    EXPECT_EQ(Snapshot(rig.live), saved);
    EXPECT_EQ(rig.module.loaded, 1);
    EXPECT_FALSE(fs::exists(rig.projects / "tmp_loadproject"));
    EXPECT_FALSE(rig.manager.IsLoading());
}

TEST(ProjectManager, LoadRenamesAForeignTopFolderFirst)
{
    Rig rig;
    const std::map<std::string, std::string> saved = Snapshot(rig.live);
    // An archive made elsewhere: its top folder carries another name and extension.
    std::string reason;
    fs::create_directories(rig.temp / "pack");
    fs::copy(rig.live, rig.temp / "pack" / "Playlist", fs::copy_options::recursive);
    fs::create_directories(rig.projects);
    // The top folder inside is "X.tnconcert" while the file is "Gig.vplst", so a loader that
    // looked for "Gig.vplst/" without renaming first would find nothing.
    ASSERT_TRUE(PresetBrowser::BundleArchive::Pack((rig.temp / "pack").string(), "X.tnconcert",
                                                   (rig.projects / "Gig.vplst").string(), reason))
        << reason;
    // With the live folder gone, the files compared below can only come from the archive.
    fs::remove_all(rig.live);
    ASSERT_TRUE(rig.manager.SwitchToProject("Gig", false, true, false));
    EXPECT_EQ(Snapshot(rig.live), saved);
    // The project takes its name from the archive file, not from the folder inside it.
    EXPECT_EQ(rig.manager.GetCurrentProjectName(), "Gig");
}

TEST(ProjectManager, HostileArchivesChangeNothing)
{
    // Each row gives a label for the failure trace and the members to write. An empty member list
    // stands for a file that is not a zip at all.
    const struct
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> members;
    } cases[] = {
        {"zip-slip member", {{"Bad.vplst/", ""}, {"Bad.vplst/Playlist/plugin.concert.xml", "<a/>"},
                             {"Bad.vplst/../../evil.txt", "x"}}},
        {"absolute member", {{"Bad.vplst/", ""}, {"Bad.vplst/Playlist/a", "x"}, {"/tmp/evil.txt", "x"}}},
        {"two top folders", {{"Bad.vplst/Playlist/plugin.concert.xml", "<a/>"}, {"Other.vplst/Playlist/x", "x"}}},
        {"missing module", {{"Bad.vplst/", ""}, {"Bad.vplst/Notes/x.txt", "x"}}},
        {"lone file at the top", {{"Bad.vplst", "x"}}},
        {"not an archive", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rig rig;
        // A good current project comes first, so the test can see that a refused load leaves its
        // name, data and flag in place.
        ASSERT_TRUE(rig.manager.SaveProjectAs("Keep"));
        const std::map<std::string, std::string> before = Snapshot(rig.live);
        if (c.members.empty())
            WriteBytes(rig.projects / "Bad.vplst", "PK but not really");
        else
            WriteZip(rig.projects / "Bad.vplst", c.members);
        // The flag is raised before the attempt because a failed load must not clear it: the
        // unsaved edits are still in the live folder.
        rig.manager.SetProjectChanged(true);
        // The third argument skips the save question, so the refusal comes from the archive and
        // not from a question that waits for an answer.
        EXPECT_FALSE(rig.manager.SwitchToProject("Bad", false, true, true));
        EXPECT_EQ(Snapshot(rig.live), before);
        EXPECT_EQ(rig.manager.GetCurrentProjectName(), "Keep");
        EXPECT_TRUE(rig.manager.IsProjectChanged());
        EXPECT_EQ(rig.module.loaded, 0);
        EXPECT_FALSE(rig.manager.IsLoading());
        EXPECT_FALSE(fs::exists(rig.data / "evil.txt"));
        EXPECT_FALSE(fs::exists(rig.temp / "evil.txt"));

        // The same file imported is refused too, and nothing joins the library.
        const fs::path outside = rig.temp / "Bad.vplst";
        fs::copy_file(rig.projects / "Bad.vplst", outside);
        // The library lists the archives it finds in its folder, so this copy has to go before the
        // names are checked. It also frees the name "Bad" for the import.
        fs::remove(rig.projects / "Bad.vplst");
        // This archive has a single, properly named top folder and only lacks the module's data.
        // Its import is left out of the check; the test settles only that it does not load.
        if (std::string(c.what) != "missing module")
        {
            EXPECT_FALSE(rig.manager.ImportProject(outside));
            EXPECT_FALSE(fs::exists(rig.projects / "Bad.vplst"));
        }
        EXPECT_EQ(rig.manager.GetProjectNames(), std::vector<std::string>{"Keep"});
    }
}

TEST(ProjectManager, ImportFindsAFreeNameAndRefusesOtherExtensions)
{
    Rig rig;
    ASSERT_TRUE(rig.manager.SaveProjectAs("Live"));
    const fs::path bundle = rig.temp / "Live.vplst";
    ASSERT_TRUE(rig.manager.ExportProject("Live", bundle.string()));
    // Both ways to fail are covered: a target folder that does not exist, and a project that does
    // not exist.
    EXPECT_FALSE(rig.manager.ExportProject("Live", (rig.temp / "no such folder" / "x.vplst").string()));
    EXPECT_FALSE(rig.manager.ExportProject("Nothing", (rig.temp / "x.vplst").string()));

    const std::time_t before = std::time(nullptr);
    // "Live" is taken, so the first import becomes "Live (1)" and the second "Live (2)". The file
    // "LIVE" then meets all three without regard to letter case and becomes "LIVE (3)", keeping
    // its own capitals.
    EXPECT_TRUE(rig.manager.ImportProject(bundle));
    EXPECT_TRUE(rig.manager.ImportProject(bundle));
    fs::copy_file(bundle, rig.temp / "LIVE.tnconcert");
    EXPECT_TRUE(rig.manager.ImportProject(rig.temp / "LIVE.tnconcert")) << "letter case ignored";
    fs::copy_file(bundle, rig.temp / "Show.VPLST");
    EXPECT_TRUE(rig.manager.ImportProject(rig.temp / "Show.VPLST")) << "the extension's letter case ignored";
    // A wrong extension, a name that is nothing but the extension, and no extension at all. The
    // content is a good archive each time, so the name alone causes the refusal.
    for (const char* refused : {"Live.zip", ".vplst", "Live"})
    {
        fs::copy_file(bundle, rig.temp / refused, fs::copy_options::overwrite_existing);
        EXPECT_FALSE(rig.manager.ImportProject(rig.temp / refused)) << refused;
    }
    EXPECT_EQ(rig.manager.GetProjectNames(), (std::vector<std::string>{"Live", "Live (1)", "Live (2)", "LIVE (3)", "Show"}));
    // An archive of no member is no project: the import says so and stores nothing.
    {
        Velmora::zip::ZipFile nothing;
        std::ostringstream out;
        nothing.WriteTo(out);
        SolvaneTest::WriteBytes(rig.temp / "Hollow.vplst", out.str());
        // The capture is set up just before the import, so the count below holds only messages
        // from this call.
        SolvaneTest::LogCapture log;
        EXPECT_FALSE(rig.manager.ImportProject(rig.temp / "Hollow.vplst"));
        EXPECT_EQ(log.Count("internal", CLog::kWarning,
                            "Cannot prepare and import project " + (rig.temp / "Hollow.vplst").string() + " to " +
                                rig.manager.GetProjectFilePath("Hollow").string() + ": Directory is empty !"),
                  1)
            << log.Console();
        EXPECT_FALSE(fs::exists(rig.manager.GetProjectFilePath("Hollow")));
    }
    // Imported entries carry the time of the import, in seconds, as text. An empty date would make
    // stoll throw and fail the test, and one second is allowed for rounding. "Live" was saved and
    // not imported, so it is skipped.
    for (const ProjectEntry& entry : rig.manager.ReadProjectList())
    {
        if (entry.name != "Live")
        {
            EXPECT_GE(std::stoll(entry.date), static_cast<long long>(before) - 1) << entry.name;
        }
    }

    // An imported project loads like a saved one.
    fs::remove_all(rig.live);
    ASSERT_TRUE(rig.manager.SwitchToProject("Live (2)", false, true, false));
    EXPECT_TRUE(fs::exists(rig.live / "Song A" / "0123456789" / "User" / "Bank" / "Lead.preset"));
}

TEST(ProjectManager, ExportOfTheChangedCurrentProjectAsksFirst)
{
    Rig rig;
    FakePanel panel;
    rig.manager.SetPanel(&panel);
    ASSERT_TRUE(rig.manager.SaveProjectAs("Live"));
    rig.manager.SetProjectChanged(true);
    const fs::path out = rig.temp / "out.vplst";
    // True does not mean that the file is written: with a question open, the export only waits for
    // the answer.
    EXPECT_TRUE(rig.manager.ExportProject("Live", out.string()));
    ASSERT_EQ(panel.questions, std::vector<std::string>{"Do you want to save the current Playlist before exporting ?"});
    EXPECT_FALSE(fs::exists(out));
    // Running the kept step is what writes the file; until then the target did not exist.
    panel.pending();
    EXPECT_EQ(MemberNames(out).front(), "Live.vplst/");
}

TEST(ProjectListFile, GoldenFileAndChangedFlag)
{
    Rig rig;
    ASSERT_TRUE(rig.manager.SaveProjectAs("Live"));
    // The list comes from the caller, but the "current" line comes from the manager: its own
    // project name, with the flag at 0 because the project was just saved.
    ASSERT_TRUE(rig.manager.WriteProjectInfo({{"Live", "1767225600"}, {"B & C", "5"}}));
    // The whole file is compared byte by byte, including tabs, the escaped ampersand and the two
    // line ends at the close, so any change of format shows up here.
    EXPECT_EQ(ReadBytes(rig.projects / ProjectManager::kInfoFileName),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<rootnode>\n"
              "\t<project name=\"Live\" date=\"1767225600\"/>\n"
              "\t<project name=\"B &amp; C\" date=\"5\"/>\n"
              "\t<current name=\"Live\" set-as-changed=\"0\"/>\n"
              "</rootnode>\n\n");
    EXPECT_EQ(rig.manager.GetCurrentProjectDate(), "1767225600");
    EXPECT_EQ(rig.manager.GetSavedCurrentProjectName(), "Live");

    // A "current" without the flag counts as changed, and the flag is written as "1".
    WriteBytes(rig.projects / ProjectManager::kInfoFileName,
               "<?xml version=\"1.0\"?><rootnode><project name=\"Live\" date=\"7\"/><current name=\"Live\"/>"
               "</rootnode>");
    // A second module and manager over the same data folder act as a restart: what they know of
    // the project comes from the files.
    FolderModule module(rig.data);
    ProjectManager restarted(rig.data.string());
    restarted.AddModule(&module);
    restarted.Initialize();
    EXPECT_EQ(restarted.GetCurrentProjectName(), "Live");
    EXPECT_TRUE(restarted.IsProjectChanged());
    // The start also completes the file on disk: the flag that was missing is now written out.
    EXPECT_NE(ReadBytes(rig.projects / ProjectManager::kInfoFileName).find("<current name=\"Live\" set-as-changed=\"1\"/>"),
              std::string::npos);

    // Unreadable file: no current name; the next save lists the current project alone.
    WriteBytes(rig.projects / ProjectManager::kInfoFileName, "<rootnode><unclosed>");
    ProjectManager fresh(rig.data.string());
    fresh.Initialize();
    EXPECT_EQ(fresh.GetCurrentProjectName(), "");
    EXPECT_EQ(fresh.GetSavedCurrentProjectName(), "");
    EXPECT_TRUE(fresh.ReadProjectList().empty());
}

TEST(ProjectListFile, NamesListedFirstInFileOrderOthersAppendedWithoutDate)
{
    Rig rig;
    fs::create_directories(rig.projects);
    // The files hold no real archive, which does not matter here: the extension decides what is
    // listed, and notes.txt is left out.
    for (const char* name : {"A.vplst", "B.vplst", "C.vplst", "notes.txt"})
        WriteBytes(rig.projects / name, "x");
    ASSERT_TRUE(rig.manager.WriteProjectInfo({{"C", "3"}, {"Gone", "1"}, {"A", "2"}}));
    // "C" and "A" keep their order from the file, "Gone" is skipped because it has no archive, and
    // "B", which the file did not know, goes to the end.
    EXPECT_EQ(rig.manager.GetProjectNames(), (std::vector<std::string>{"C", "A", "B"}));
    // Asking for the names also updates the list file: "B" is now in it, with an empty date.
    const std::string info = ReadBytes(rig.projects / ProjectManager::kInfoFileName);
    EXPECT_NE(info.find("<project name=\"B\" date=\"\"/>"), std::string::npos) << info;
    EXPECT_NE(info.find("<project name=\"Gone\" date=\"1\"/>"), std::string::npos) << "entries of gone archives stay";
    // This time "B" is read from the file and not appended, and the order must not change.
    EXPECT_EQ(rig.manager.GetProjectNames(), (std::vector<std::string>{"C", "A", "B"})) << "same order again";

    // One string serves all cases. The last, valid name follows a refused one and must leave the
    // string empty, so the call has to clear an old message.
    std::string error;
    const struct
    {
        const char* name;
        bool valid;
        const char* error;
    } names[] = {
        {"b", false, "This Playlist already exists."},
        {"", false, "This Playlist name cannot be empty."},
        {"con", false, "This Playlist name cannot be used because it's reserved by the system."},
        {" x", false, "This Playlist name cannot start or end with a space."},
        {"x.", false, "This Playlist name cannot start or end with a dot."},
        {"Gone", true, ""},
    };
    for (const auto& n : names)
    {
        EXPECT_EQ(rig.manager.ValidateProjectName(n.name, "Playlist", error), n.valid) << n.name;
        EXPECT_EQ(error, n.error) << n.name;
    }
}

TEST(ProjectManager, SaveQuestionOnlyForAChangedListedProjectAmongSeveral)
{
    Rig rig;
    FakePanel panel;
    rig.manager.SetPanel(&panel);
    ASSERT_TRUE(rig.manager.SaveProjectAs("One"));
    rig.manager.SetProjectChanged(true);
    // "One" is changed but is the only project, so the manager goes on without a question.
    EXPECT_TRUE(rig.manager.NewProject("Two")) << "one project only: no question";
    EXPECT_TRUE(panel.questions.empty());
    EXPECT_EQ(rig.manager.GetCurrentProjectName(), "Two");
    EXPECT_FALSE(rig.manager.NewProject("two")) << "taken, any letter case";

    // A new project starts unchanged, so leaving "Two" needs no question even though there are now
    // two projects.
    EXPECT_TRUE(rig.manager.SwitchToProject("One", false, false, false)) << "not changed: no question";
    EXPECT_TRUE(panel.questions.empty());
    rig.manager.SetProjectChanged(true);
    // "One" is changed and listed among several, which would raise the question; the third
    // argument, true, suppresses it.
    EXPECT_TRUE(rig.manager.SwitchToProject("Two", false, true, false)) << "skipped";
    EXPECT_TRUE(panel.questions.empty());

    rig.manager.SetProjectChanged(true);
    // The same situation without the skip. The call returns true although the switch has not taken
    // place, as the question is still open.
    EXPECT_TRUE(rig.manager.SwitchToProject("One", false, false, false));
    ASSERT_EQ(panel.questions, std::vector<std::string>{"Do you want to save changes on Playlist Two before closing it ?"});
    EXPECT_EQ(rig.manager.GetCurrentProjectName(), "Two") << "nothing happens before the answer";
    panel.pending();
    EXPECT_EQ(rig.manager.GetCurrentProjectName(), "One");

    // A changed project whose archive is gone is left without asking.
    ASSERT_TRUE(rig.manager.SaveProjectAs("Three"));
    rig.manager.SetProjectChanged(true);
    fs::remove(rig.projects / "Three.vplst");
    // The panel keeps the question asked earlier, which would make the next check fail.
    panel.questions.clear();
    EXPECT_TRUE(rig.manager.SwitchToProject("Two", false, false, false));
    EXPECT_TRUE(panel.questions.empty());
}

TEST(ProjectManager, DeleteKeepsTheLiveDataAndDropsTheEntry)
{
    Rig rig;
    ASSERT_TRUE(rig.manager.SaveProjectAs("Live"));
    // Deleting a project removes its archive and its list entry; the files in use must stay as
    // they are, and this snapshot proves it.
    const std::map<std::string, std::string> live = Snapshot(rig.live);
    EXPECT_FALSE(rig.manager.DeleteProject("Nope"));
    ASSERT_TRUE(rig.manager.DeleteProject("Live"));
    EXPECT_EQ(rig.manager.GetCurrentProjectName(), "");
    EXPECT_EQ(Snapshot(rig.live), live);
    EXPECT_TRUE(rig.manager.ReadProjectList().empty());
    EXPECT_TRUE(rig.manager.GetProjectNames().empty());
}

TEST(ProjectManager, DemoTwiceKeepsTheUsersBackupAndRestorePutsItBack)
{
    Rig rig;
    EXPECT_FALSE(rig.manager.LoadDemoProject()) << "no reserved demo";
    ASSERT_TRUE(rig.manager.SaveProjectAs("Mine"));
    // Gives the user's own demo project content that differs from both "Mine" and the factory
    // demo, so the checks can tell the three apart.
    WriteBytes(rig.live / "plugin.concert.xml", "<rootnode><playlist name=\"Users demo\"/></rootnode>");
    ASSERT_TRUE(rig.manager.SaveProjectAs(ProjectManager::kDemoName));
    const std::string users = ReadBytes(rig.projects / "Demo Playlist.vplst");
    // Goes back to "Mine", so that the restore at the end has a project other than the demo to
    // return to.
    ASSERT_TRUE(rig.manager.SwitchToProject("Mine", false, true, false));

    // The factory demo: a fixture archive in "reserved".
    fs::create_directories(rig.projects / "reserved");
    WriteZip(rig.projects / "reserved" / "Demo Playlist.vplst",
             {{"Demo Playlist.vplst/", ""}, {"Demo Playlist.vplst/Playlist/plugin.concert.xml", "<rootnode>demo</rootnode>"}});
    // The user's archive has the same name as the factory demo, so it is set aside under
    // "reserved" with "_tmp" in its name.
    ASSERT_TRUE(rig.manager.LoadDemoProject());
    EXPECT_EQ(ReadBytes(rig.live / "plugin.concert.xml"), "<rootnode>demo</rootnode>");
    // The second load is the critical one: "Demo Playlist" is now the factory demo, and setting it
    // aside again would overwrite the user's only copy.
    ASSERT_TRUE(rig.manager.LoadDemoProject());
    EXPECT_EQ(ReadBytes(rig.projects / "reserved" / "Demo Playlist_tmp.vplst"), users);

    // Undoes the demo in full: the user's archive returns to its name, the backup goes, and the
    // project that was open before the demo is loaded again.
    rig.manager.RestoreUserDemoProject();
    EXPECT_EQ(ReadBytes(rig.projects / "Demo Playlist.vplst"), users);
    EXPECT_FALSE(fs::exists(rig.projects / "reserved" / "Demo Playlist_tmp.vplst"));
    EXPECT_EQ(rig.manager.GetCurrentProjectName(), "Mine");
    EXPECT_EQ(ReadBytes(rig.live / "plugin.concert.xml"), "<rootnode><playlist name=\"Song A\"/></rootnode>");
}

// The playlist module on a real preset database: a project holds the playlists and gives them back.
TEST(PlaylistProjectModule, ProjectRoundTripOfThePlaylists)
{
    BrowserRig rig(false);
    const std::string data = rig.data.string();
    // This test uses its own controller, module and manager and not the browser's. Each is
    // declared after the one it is given, so none outlives what it points to.
    PresetBrowser::PlaylistController playlists(rig.db, nullptr, &rig.browser, data);
    PlaylistProjectModule module(data, &playlists);
    ProjectManager manager(data);
    manager.AddModule(&module);
    manager.Initialize();
    // The settings name the internal notices, because the last check counts a message of that
    // level.
    LogCapture log("LogInRelease 1\ninternal notice\n");

    ASSERT_TRUE(playlists.CreatePlaylist("Opener", 0, false));
    ASSERT_TRUE(playlists.CreatePlaylist("Encore", 1, false));
    ASSERT_TRUE(manager.SaveProjectAs("Gig"));
    const std::vector<std::string> members = MemberNames(fs::path(data) / "projects" / "Gig.vplst");
    EXPECT_NE(std::find(members.begin(), members.end(), "Gig.vplst/Playlist/plugin.concert.xml"), members.end());
    // The playlist has no presets, so its place in the archive is a bare folder member.
    EXPECT_NE(std::find(members.begin(), members.end(), "Gig.vplst/Playlist/Encore/"), members.end());

    // Replaces the live playlists with a fresh start, so the two found after the switch must have
    // come from the archive.
    ASSERT_TRUE(manager.NewProject("Empty"));
    ASSERT_EQ(playlists.GetPlaylists().size(), 1u) << "one untitled playlist";
    ASSERT_TRUE(manager.SwitchToProject("Gig", false, true, false));
    ASSERT_EQ(playlists.GetPlaylists().size(), 2u);
    // The order of the playlists must survive as well, not just their number.
    EXPECT_EQ(playlists.GetPlaylists()[0].name, "Opener");
    EXPECT_EQ(playlists.GetPlaylists()[1].name, "Encore");
    EXPECT_EQ(log.Count("internal", CLog::kNotice, "Project Gig successfully loaded"), 1);
}

// Start-up: with no project yet, the playlists become a project beside the playlists' "User"
// folder, and the manager is made ready; the next start leaves the library as it is.
TEST(PlaylistProjectModule, StartUpMovesOldPlaylistsIntoAProjectOnce)
{
    BrowserRig rig(true);
    rig.NewPlaylists();
    ASSERT_TRUE(rig.Playlists().CreatePlaylist("Opener", 0, false));
    ProjectManager& manager = rig.browser.GetProjectManager();
    // The browser hands out its manager before it is ready; the import below is what sets it up.
    EXPECT_FALSE(manager.IsReady());

    rig.browser.ImportLegacyPlaylists();
    EXPECT_TRUE(manager.IsReady());
    EXPECT_EQ(manager.GetProjectsFolder(), rig.data / "projects");
    EXPECT_EQ(manager.GetProjectNames(), std::vector<std::string>{"Opener"});
    EXPECT_EQ(manager.GetCurrentProjectName(), "Opener");
    const std::vector<std::string> members = MemberNames(rig.data / "projects" / "Opener.vplst");
    // The project is named after the playlist, so "Opener" stands both in the top folder and in
    // the playlist's own folder.
    EXPECT_NE(std::find(members.begin(), members.end(), "Opener.vplst/Playlist/Opener/"), members.end());
    ASSERT_EQ(rig.Playlists().GetPlaylists().size(), 1u);

    // A second playlist before the next start gives a repeated import something to move. The
    // library must still hold the one project.
    ASSERT_TRUE(rig.Playlists().CreatePlaylist("Later", 1, false));
    rig.NewPlaylists();
    rig.browser.ImportLegacyPlaylists();
    EXPECT_EQ(manager.GetProjectNames(), std::vector<std::string>{"Opener"});
}

// The project's changed flag follows the playlists: an edit sets it, a save clears it, and
// reading the playlist file at the next start leaves it as it was. With the playlist file gone,
// the start brings the saved current project back.
TEST(PlaylistProjectModule, PlaylistEditsFlagTheProjectAndAMissingFileRestoresTheSavedProject)
{
    BrowserRig rig(true);
    // Start-up takes both steps in this order: a new controller reads the data folder, then the
    // import brings the project manager in line with it.
    const auto restart = [&rig] {
        rig.NewPlaylists();
        rig.browser.ImportLegacyPlaylists();
    };
    ASSERT_NO_FATAL_FAILURE(rig.StartWithOpener());
    ProjectManager& manager = rig.browser.GetProjectManager();
    ASSERT_EQ(manager.GetCurrentProjectName(), "Opener");
    EXPECT_FALSE(manager.IsProjectChanged());

    // One playlist only: the start folds every playlist into the first, which is a change.
    ASSERT_TRUE(rig.Playlists().SetPlaylistNotes(0, "Two sets"));
    EXPECT_TRUE(manager.IsProjectChanged());
    // SaveProject works without a name here because the import already made "Opener" the current
    // project.
    ASSERT_TRUE(manager.SaveProject());
    EXPECT_FALSE(manager.IsProjectChanged());

    // The restart reads the notes saved above. Filling the controller from disk must not count as
    // an edit, or every start would mark the project as changed.
    restart();
    EXPECT_FALSE(manager.IsProjectChanged()) << "reading the playlist file is no change";
    ASSERT_EQ(rig.Playlists().GetPlaylists().size(), 1u);

    const fs::path file =
        fs::path(rig.Playlists().GetPlaylistsFolder()) / PresetBrowser::PlaylistController::kPlaylistFileName;
    // An unsaved edit, then the file lost: the saved project's notes come back.
    ASSERT_TRUE(rig.Playlists().SetPlaylistNotes(0, "Unsaved"));
    // fs::remove returns false when nothing was there, so the assertion also proves that the path
    // points at the real playlist file.
    ASSERT_TRUE(fs::remove(file));
    restart();
    EXPECT_TRUE(fs::exists(file));
    ASSERT_EQ(rig.Playlists().GetPlaylists().size(), 1u);
    // "Two sets" was in the archive and "Unsaved" only in the lost file, so the text tells which
    // source was used.
    EXPECT_EQ(rig.Playlists().GetPlaylists()[0].notes, "Two sets");
    EXPECT_EQ(manager.GetCurrentProjectName(), "Opener");
    // The unsaved edit had raised the flag. After the restore the live data equals the archive, so
    // the flag must be down again.
    EXPECT_FALSE(manager.IsProjectChanged());
}

// The browser opens the demo project only when the library holds one.
TEST(PlaylistProjectModule, TheDemoProjectOpensOnlyWhenPresent)
{
    BrowserRig rig(true);
    ASSERT_NO_FATAL_FAILURE(rig.StartWithOpener());
    ProjectManager& manager = rig.browser.GetProjectManager();
    // No demo is in the library yet, so the call must leave the current project alone.
    rig.browser.OpenDemoProjectIfPresent();
    EXPECT_EQ(manager.GetCurrentProjectName(), "Opener");

    ASSERT_TRUE(manager.SaveProjectAs(ProjectManager::kDemoName));
    // Saving made the demo the current project. Switching away first makes the next call do
    // visible work.
    ASSERT_TRUE(manager.SwitchToProject("Opener", false, true, false));
    rig.browser.OpenDemoProjectIfPresent();
    EXPECT_EQ(manager.GetCurrentProjectName(), ProjectManager::kDemoName);
}

// A stage set of 1,000 preset copies in 20 playlists loads well inside two seconds, even in a
// sanitizer build.
TEST(ProjectManager, ThousandFileProjectLoadsQuickly)
{
    Rig rig;
    // 20 folders of 50 files of 2,048 bytes come to about 2 MB. The fill letter changes with the
    // file number, so files swapped within a folder would mostly show up in the comparison.
    for (int p = 0; p < 20; ++p)
        for (int f = 0; f < 50; ++f)
            WriteBytes(rig.live / ("Song " + std::to_string(p)) / "0123456789" / "User" / "Bank" /
                           ("Preset " + std::to_string(f)),
                       std::string(2048, static_cast<char>('a' + f % 26)));
    ASSERT_TRUE(rig.manager.SaveProjectAs("Big"));
    const std::map<std::string, std::string> saved = Snapshot(rig.live);
    fs::remove_all(rig.live);
    // Only the switch is timed, on a clock that does not jump; saving and both snapshots stay
    // outside.
    const auto start = std::chrono::steady_clock::now();
    // "Big" is already current after the save, so the second argument has to be true for it to
    // load at all.
    ASSERT_TRUE(rig.manager.SwitchToProject("Big", true, true, false));
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "1,000-file project loaded in " << elapsed << " s\n";
    EXPECT_LT(elapsed, 2.0);
    EXPECT_EQ(Snapshot(rig.live), saved);
}

// The playlists of the previous collection become projects once per user: a later start without
// any project (the user deleted them all) moves nothing again, with the flag kept across starts.
TEST(PlaylistProjectModule, PlaylistsBecomeProjectsOnlyAtTheFirstStart)
{
    BrowserRig rig(true);
    // Stands for a setting that is stored between starts. It lives outside the controllers, so
    // replacing them does not reset it.
    bool kept = false;
    rig.browser.SetProjectsMigratedFlag([&kept] { return kept; }, [&kept] { kept = true; });
    rig.NewPlaylists();
    ASSERT_TRUE(rig.Playlists().CreatePlaylist("A", 0, false));
    ASSERT_TRUE(rig.Playlists().CreatePlaylist("B", 1, false));
    rig.browser.ImportLegacyPlaylists();
    ProjectManager& manager = rig.browser.GetProjectManager();
    std::vector<std::string> names = manager.GetProjectNames();
    // The order in which the two projects were made is not part of the check, so the names are
    // sorted first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(kept);
    // Loads "A" whichever of the two is current. It then holds one playlist, which shows that each
    // playlist became a project of its own.
    ASSERT_TRUE(manager.SwitchToProject("A", true, true, false));
    ASSERT_EQ(rig.Playlists().GetPlaylists().size(), 1u);
    EXPECT_EQ(rig.Playlists().GetPlaylists()[0].name, "A");

    // Restarts: nothing moves again, also once both projects are gone.
    rig.NewPlaylists();
    rig.browser.ImportLegacyPlaylists();
    names = manager.GetProjectNames();
    EXPECT_EQ(names.size(), 2u);
    ASSERT_TRUE(manager.DeleteProject("A"));
    ASSERT_TRUE(manager.DeleteProject("B"));
    ASSERT_TRUE(manager.GetProjectNames().empty());
    // The library is empty, as at a first start, and the legacy callback still answers true. The
    // migrated flag is what tells the two situations apart.
    rig.NewPlaylists();
    rig.browser.ImportLegacyPlaylists();
    EXPECT_TRUE(manager.GetProjectNames().empty()) << "a start after the first creates no project";
}
