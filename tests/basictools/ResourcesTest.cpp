#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/pathutils.h"
#include "common/ScopedLog.h"
#include "common/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Resources computed from a library path and program-data folder of the test's choosing.
class TestResources : public Velmora::Resources
{
public:
    TestResources(const std::string& modulePath, const std::string& programData) : Resources(modulePath, programData) {}
};

class ScopedCurrentPath
{
public:
    explicit ScopedCurrentPath(const fs::path& path) : mOld(fs::current_path()) { fs::current_path(path); }
    ~ScopedCurrentPath() { fs::current_path(mOld); }
    ScopedCurrentPath(const ScopedCurrentPath&) = delete;
    ScopedCurrentPath& operator=(const ScopedCurrentPath&) = delete;

private:
    fs::path mOld;
};

void Touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// An installed library at <temp>/A/B/C/Instrument.so with its program data in <temp>/PD.
class ResourcesTest : public ::testing::Test
{
protected:
    std::string Root() const { return mTemp.Path().string(); }
    std::string Module() const { return Root() + "/A/B/C/Instrument.so"; }

    SolvaneTest::TempDir mTemp;
};
}

TEST(ResourcesList, EightEntriesInOrder)
{
    TestResources resources("/A/B/C/Instrument.so", "/ProgramData//");
    const std::vector<std::string> expected = {
        "/A/B/C/",
        "/A/B/C/resources/",
        "/A/B/resources/",
        "/A/B/",
        "",
        "/A/data/resources/",
        "/ProgramData/Velmora/Instrument/",
        "/ProgramData/Velmora/Instrument/resources/",
    };
    EXPECT_EQ(resources.GetSearchPaths(), expected);
    EXPECT_EQ(resources.GetProductName(), "Instrument");
    EXPECT_EQ(resources.GetProgramDataFolder(), "/ProgramData");
}

TEST(ResourcesList, ProductNameAndMissingProgramData)
{
    TestResources renamed("/opt/x/Tonarium 3.so", "");
    EXPECT_EQ(renamed.GetProductName(), "Tonarium 4");
    const std::vector<std::string> list = renamed.GetSearchPaths();
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[6], "/Velmora/Tonarium 4/");
    EXPECT_EQ(list[7], "/Velmora/Tonarium 4/resources/");

    TestResources bundle("/home/u/.vst3/S.vst3/Contents/x86_64-linux/S.so", "/pd");
    EXPECT_EQ(bundle.GetProductName(), "S");
    EXPECT_EQ(bundle.GetSearchPaths()[2], "/home/u/.vst3/S.vst3/Contents/resources/");
}

TEST_F(ResourcesTest, FindFileFollowsSearchOrder)
{
    TestResources resources(Module(), Root() + "/PD");
    const std::vector<std::string> list = resources.GetSearchPaths();
    ASSERT_EQ(list.size(), 8u);
    fs::create_directories(mTemp / "cwd");
    ScopedCurrentPath cwd(mTemp / "cwd");
    for (const std::string& entry : list)
        Touch(entry.empty() ? fs::current_path() / "sub/f.xml" : fs::path(entry + "sub/f.xml"));

    // Each hit is removed in turn: the next entry must answer.
    for (const std::string& entry : list)
    {
        std::string folder = "unchanged";
        ASSERT_TRUE(resources.FindFile("sub/f.xml", folder));
        EXPECT_EQ(folder, entry);
        fs::remove(entry.empty() ? fs::current_path() / "sub/f.xml" : fs::path(entry + "sub/f.xml"));
    }
    std::string folder = "unchanged";
    EXPECT_FALSE(resources.FindFile("sub/f.xml", folder));
    EXPECT_EQ(folder, "unchanged");
}

TEST_F(ResourcesTest, ResourcesFolderComesFirst)
{
    TestResources resources(Module(), Root() + "/PD");
    Touch(mTemp / "A/B/C/resources/log.conf");
    Touch(mTemp / "R/log.conf");
    std::string folder;
    ASSERT_TRUE(resources.FindFile("log.conf", folder));
    EXPECT_EQ(folder, Root() + "/A/B/C/resources/");

    resources.SetResourcesFolder(Root() + "/R");
    EXPECT_EQ(resources.GetResourcesFolder(), Root() + "/R/");
    ASSERT_TRUE(resources.FindFile("log.conf", folder));
    EXPECT_EQ(folder, Root() + "/R/");
    EXPECT_EQ(resources.GetSearchPaths().size(), 8u);
}

TEST_F(ResourcesTest, AbsoluteNamesAreNotSearched)
{
    TestResources resources(Module(), Root() + "/PD");
    Touch(mTemp / "abs.xml");
    Touch(mTemp / "A/B/C" / (Root().substr(1) + "/missing.xml"));
    std::string folder = "unchanged";
    EXPECT_TRUE(resources.FindFile(Root() + "/abs.xml", folder));
    EXPECT_EQ(folder, "");
    folder = "unchanged";
    EXPECT_FALSE(resources.FindFile(Root() + "/missing.xml", folder));
    EXPECT_EQ(folder, "");
}

TEST_F(ResourcesTest, LibrariesNeverComeFromTheCurrentDirectory)
{
    TestResources resources(Module(), Root() + "/PD");
    fs::create_directories(mTemp / "cwd");
    ScopedCurrentPath cwd(mTemp / "cwd");
    Touch(fs::current_path() / "libsqlite.so");

    std::string folder = "unchanged";
    EXPECT_TRUE(resources.FindFile("libsqlite.so", folder));
    EXPECT_EQ(folder, "");
    folder = "unchanged";
    EXPECT_FALSE(resources.FindLibrary("libsqlite.so", folder));
    EXPECT_EQ(folder, "unchanged");

    // A relative resources folder depends on the current directory too.
    resources.SetResourcesFolder(".");
    EXPECT_FALSE(resources.FindLibrary("libsqlite.so", folder));

    Touch(mTemp / "PD/Velmora/Instrument/resources/libsqlite.so");
    EXPECT_TRUE(resources.FindLibrary("libsqlite.so", folder));
    EXPECT_EQ(folder, Root() + "/PD/Velmora/Instrument/resources/");
}

TEST_F(ResourcesTest, MissLogsEveryCandidateTried)
{
    SolvaneTest::ScopedLog log("LogInRelease 1\ndescription info\n");

    TestResources resources(Module(), Root() + "/PD");
    const std::vector<std::string> list = resources.GetSearchPaths();
    std::string expected = "[CONF] File not found on ";
    for (const std::string& entry : list)
        expected += entry + "none.xml\n";

    std::string folder;
    const std::size_t before = log.Lines().size();
    EXPECT_FALSE(resources.FindFile("none.xml", folder, true));
    EXPECT_FALSE(resources.FindFile("none.xml", folder, false));
    Touch(mTemp / "A/B/C/found.xml");
    EXPECT_TRUE(resources.FindFile("found.xml", folder));

    const std::vector<std::string> all = log.Lines();
    ASSERT_EQ(all.size(), before + 3);
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    EXPECT_NE(lines[0].find("| warning | " + expected + "\n"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("| info   | " + expected + "\n"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("| description     | info   | [CONF] File found on " + Root() + "/A/B/C/found.xml\n"),
              std::string::npos)
        << lines[2];
}

TEST_F(ResourcesTest, AddNewResourcesPath)
{
    TestResources resources(Module(), Root() + "/PD");
    const std::vector<std::string> original = resources.GetSearchPaths();

    resources.AddNewResourcesPath("");
    EXPECT_EQ(resources.GetSearchPaths(), original);

    resources.AddNewResourcesPath("/E/R");
    resources.AddNewResourcesPath("/E/R/");
    std::vector<std::string> expected = original;
    expected.insert(expected.begin(), "/E/R/");
    EXPECT_EQ(resources.GetSearchPaths(), expected);
    EXPECT_EQ(resources.GetResourcesFolder(), "/E/R/");

    // An existing entry moves to the head instead of appearing twice.
    resources.AddNewResourcesPath(original[3]);
    expected.erase(expected.begin() + 4);
    expected.insert(expected.begin(), original[3]);
    EXPECT_EQ(resources.GetSearchPaths(), expected);
}

TEST(ResourcesPaths, DataFolder)
{
    struct Case
    {
        const char* path;
        const char* folder;
        bool isData;
    };
    const Case cases[] = {
        {"/A/data/resources/", "/A", true},
        {"/A/data/resources", "/A", true},
        {"/A/Data/resources/", "/A/Data", false},
        {"/P/Velmora/Instrument/resources/", "/P/Velmora/Instrument", false},
        {"/A/metadata/resources/", "/A/metadata", false},
    };
    for (const Case& c : cases)
    {
        std::string folder;
        EXPECT_EQ(Velmora::Resources::GetDataFolder(c.path, folder), c.isData) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
    }
}

TEST(ResourcesPaths, PathUtilities)
{
    struct Case
    {
        const char* path;
        const char* parent;
        const char* fileName;
        const char* withoutExtension;
        const char* extension;
    };
    const Case cases[] = {
        {"/a/b/file.so", "/a/b", "file.so", "/a/b/file", ".so"},
        {"/a/b/", "/a", "", "/a/b/", ""},
        {"C:\\a\\b", "C:/a", "C:\\a\\b", "C:\\a\\b", ""},
        {"/a/b.tar.gz", "/a", "b.tar.gz", "/a/b.tar", ".gz"},
        {"/a.d/b", "/a.d", "b", "/a.d/b", ""},
        {"name.", "", "name.", "name", "."},
        {".hidden", "", ".hidden", "", ".hidden"},
        {"file", "", "file", "file", ""},
        {"/", "", "", "/", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(pathutils::GetParentFolder(c.path), c.parent) << c.path;
        EXPECT_EQ(pathutils::GetFileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(pathutils::RemoveFileExtension(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(pathutils::GetFileExtension(c.path), c.extension) << c.path;
    }
}

// The stored form of preset paths: one file gives one text however it was named.
TEST(ResourcesPaths, StoredPathForm)
{
    SolvaneTest::TempDir temp;
    fs::create_directories(temp / "real" / "bank");
    std::ofstream(temp / "real" / "bank" / "preset") << "x";
    fs::create_directory_symlink(temp / "real", temp / "link");
    const std::string canonical = fs::canonical(temp / "real" / "bank" / "preset").string();
    struct Case
    {
        std::string path;
        bool mustExist;
        std::string expected;
    };
    const Case cases[] = {
        {(temp / "real" / "bank" / "preset").string(), true, canonical},
        {(temp / "link" / "bank" / ".." / "bank" / "." / "preset").string(), true, canonical},
        {(temp / "link" / "bank" / "missing").string(), false,
         fs::canonical(temp / "real" / "bank").string() + "/missing"},
        {(temp / "link" / "missing").string(), true, (temp / "link" / "missing").string()},
        {"c:\\Presets\\bank\\file", true, "C:/Presets/bank/file"},
        {"c:", true, "c:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathutils::ToUtf8Path(c.path, c.mustExist), c.expected) << c.path;
}

TEST(ResourcesPaths, OwnFilesAreThisProgram)
{
    const std::string self = fs::canonical("/proc/self/exe").string();
    EXPECT_EQ(Velmora::Resources::GetDyLibFullPath(), self);
    EXPECT_EQ(Velmora::Resources::GetHostFullPath(), self);
}

// The reserved test module names, compared whole on the file name without its extension.
TEST(ResourcesReservedNames, TestModulesAreKnownByTheirExactNames)
{
    struct Case
    {
        const char* path;
        bool guiTests;
        bool wrapperTests;
    };
    const Case cases[] = {
        {"/opt/build/jucevelmoralibtests.so", true, false},
        {"/opt/build/libjucevelmoralibtests.so", true, false},
        {"/opt/build/wrapperlibtests.so", false, true},
        {"/opt/build/libwrapperlibtests.so.1", false, false}, // the extension is the last dot's
        {"/opt/build/libwrapperlibtests", false, true},
        {"libwrapperlibtests.so", false, true},
        {"/opt/jucevelmoralibtests.d/Solvane V3.so", false, false},
        {"/opt/build/wrapperlib_tests", false, false},
        {"/opt/build/WrapperLibTests.so", false, false},
        {"", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Velmora::IsRunningInVeziVarozedOraTests(c.path), c.guiTests) << c.path;
        EXPECT_EQ(Velmora::IsRunningInWrapperLibTests(c.path), c.wrapperTests) << c.path;
    }
    // This test program carries neither name.
    EXPECT_FALSE(Velmora::IsRunningInVeziVarozedOraTests());
    EXPECT_FALSE(Velmora::IsRunningInWrapperLibTests());
}
