// The store document (tests/fixtures/gui/SoundStore_gui.xml) as the plug-in's own editor in JUCE's
// VST 3 hosting (tools/vst3-host --editor), run by the test build of the module, whose browser is
// the sound store; its preferences name the catalogue of a local server (the store tests' own,
// tests/fixtures/soundstore/pack_server.py) that serves two packs. A new user's session: the
// store opens, one pack is installed from its tile's button (the ring turns while it downloads),
// the other is picked (its page's status bar fills while it downloads), installed from its page
// and one of its presets auditioned, the packs are searched, the editor is closed and opened
// twice; then the host starts again and the store still knows both packs as installed. At 100 %
// and at 60 %. Screenshots go to <build>/screenshots.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "JuceStateChunk.h"
#include "PpmPicture.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_TEST_VST3_BUNDLE) && defined(SOLVANE_PRESETDB_TOOL) &&      \
    defined(SOLVANE_TEST_PACK_SERVER)
namespace HostedSoundStore
{
namespace fs = std::filesystem;

// Window pixels at 100 % (the document is 720 x 960).
constexpr int kStoreX = 75, kStoreY = 22;
constexpr int kSearchX = 170, kSearchY = 60;
// The promotions grid's first two tiles: their centres and their download buttons.
constexpr int kTile0X = 130, kTile1X = 355, kTileY = 183;
constexpr int kDownload1X = 290, kDownloadY = 229;
// The pack page: its action button, the second preset row.
constexpr int kActionX = 104, kActionY = 303;
constexpr int kRowX = 120, kRowY = 486;
// The first tile of a search's results.
constexpr int kResultX = 130, kResultY = 690;

std::string Shell(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// The served folder on 127.0.0.1 until destroyed.
class PackServer
{
public:
    explicit PackServer(const fs::path& root)
    {
        std::vector<std::string> args = {"/usr/bin/python3", SOLVANE_TEST_PACK_SERVER, "--root", root.string()};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int ends[2];
        if (pipe(ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        if (posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        std::string line;
        char c = 0;
        while (mPid > 0 && read(ends[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(ends[0]);
        if (line.rfind("PORT ", 0) == 0)
            mPort = std::stoi(line.substr(5));
    }
    ~PackServer()
    {
        if (mPid > 0)
        {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    PackServer(const PackServer&) = delete;
    PackServer& operator=(const PackServer&) = delete;
    int Port() const { return mPort; }

private:
    pid_t mPid = -1;
    int mPort = 0;
};

// The document, its five sizes following the editor's size parameter.
std::string Document()
{
    std::string document = SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/gui/SoundStore_gui.xml");
    const std::size_t constants = document.find("  </constants>\n");
    if (constants == std::string::npos || document.find("<resolution name=\"60%\"") == std::string::npos)
        return {};
    document.replace(constants, 15, "    <string name=\"__SIZE__\" param=\"GUI Size\"/>\n  </constants>\n");
    return document;
}

std::string Base64(const std::string& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3)
    {
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            n |= static_cast<uint8_t>(bytes[i + 2]);
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += i + 1 < bytes.size() ? alphabet[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

std::string Event(double t, const std::string& action)
{
    std::ostringstream text;
    text << " --editor-event '" << t << " " << action << "'";
    return text.str();
}
std::string At(double t, const char* action, int x, int y, double scale)
{
    return Event(t, std::string(action) + " " + std::to_string(static_cast<int>(x * scale)) + " " +
                        std::to_string(static_cast<int>(y * scale)));
}
std::string Snapshot(const std::string& name)
{
    const fs::path folder = fs::path(SOLVANE_BINARY_DIR) / "screenshots";
    fs::create_directories(folder);
    return (folder / name).string();
}

struct Pack
{
    int32_t mId;
    const char* mName;
    const char* mDiscount;
    std::vector<const char*> mPresets;
    const char* mFault;
};

// Two packs served as their authors zip them: the JSON file and presets made from a factory one.
class Session
{
public:
    explicit Session(const char* guiSize)
    {
        mBundle = SolvaneTest::MakeTestModuleBundle(mDir.Path(), {{"Solvane V3_gui.xml", Document()}});
        const fs::path served = mDir.Path() / "served";
        fs::create_directories(served);
        mServer = std::make_unique<PackServer>(served);
        if (mServer->Port() == 0)
            return;
        const std::string base = "http://127.0.0.1:" + std::to_string(mServer->Port()) + "/";
        const fs::path factory = fs::path(SOLVANE_VST3_BUNDLE) / "Contents" / "preset" / "Solvane V3" / "Factory";
        fs::path source;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(factory))
            if (entry.is_regular_file() && (source.empty() || entry.path() < source))
                source = entry.path();
        std::string catalogue = "{\"format\": 1, \"packs\": [";
        const Pack packs[] = {{23, "Night Pads", "-30%", {"Night Pad A", "Night Pad B"}, "?fault=slow"},
                              {22, "Glass Keys", "-50%", {"Glass Bell"}, "?fault=slow"}};
        for (const Pack& pack : packs)
        {
            const fs::path tree = mDir.Path() / "author" / pack.mName;
            fs::create_directories(tree / "Presets" / "Solvane V3" / "Factory" / pack.mName);
            SolvaneTest::WriteBytes(tree / "Presets" / (std::string(pack.mName) + ".json"),
                                    std::string("{\"name\": \"") + pack.mName + "\"}");
            for (const char* preset : pack.mPresets)
                mPrepared &= Shell(std::string("'") + SOLVANE_PRESETDB_TOOL + "' derive " + Quote(source) + " " +
                                   Quote(tree / "Presets" / "Solvane V3" / "Factory" / pack.mName / preset) + " '" +
                                   preset + "' --product=" + std::to_string(pack.mId))
                                 .find("wrote ") != std::string::npos;
            const fs::path archive = served / (std::to_string(pack.mId) + ".zip");
            mPrepared &= std::system(("cd " + Quote(tree) + " && zip -q -r -X " + Quote(archive) + " .").c_str()) == 0;
            const std::string sha = Shell("sha256sum " + Quote(archive)).substr(0, 64);
            if (!catalogue.ends_with("["))
                catalogue += ", ";
            catalogue += "{\"product_id\": " + std::to_string(pack.mId) + ", \"name\": \"" + pack.mName +
                         "\", \"discount\": \"" + pack.mDiscount + "\", \"preset_count\": " +
                         std::to_string(pack.mPresets.size()) + ", \"baseline\": \"Made for the hosted store\"" +
                         ", \"parents\": [{\"id\": 6, \"name\": \"Solvane\"}], \"sound_designer\": \"Ann\"" +
                         ", \"description\": \"" + pack.mName + " for the hosted store check.\"" +
                         ", \"archive_url\": \"" + base + std::to_string(pack.mId) + ".zip" + pack.mFault +
                         "\", \"archive_size\": " + std::to_string(fs::file_size(archive)) +
                         ", \"archive_sha256\": \"" + sha + "\"}";
        }
        SolvaneTest::WriteBytes(served / "catalogue.json", catalogue + "]}");
        const std::string url = base + "catalogue.json";
        const fs::path instrument = Instrument();
        fs::create_directories(instrument / "tmp");
        SolvaneTest::WriteBytes(instrument / "log.conf", "LogInRelease 1\ngui notice\ngui_event info\n");
        std::ofstream(instrument / "tmp" / "plugin.pref.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<param name=\"GUI Size\" value=\"" << guiSize
            << "\"/>\n\t<gui name=\"StartTutoOnLaunch\" value=\"0.000000\"/>\n\t<param name=\"SoundStoreCatalogueUrl\" "
               "data=\""
            << Base64(url) << "\"/>\n</rootnode>\n";
    }

    bool Ready() const { return mPrepared && mServer->Port() != 0 && !Document().empty(); }
    fs::path Instrument() const { return mDir.Path() / "data" / "Velmora" / "Solvane V3"; }
    fs::path File(const std::string& name) const { return mDir.Path() / name; }
    std::string Preferences() const { return SolvaneTest::ReadBytes(Instrument() / "tmp" / "plugin.pref.xml"); }

    SolvaneTest::ToolRun Run(const std::string& arguments, double tail) const
    {
        std::ostringstream command;
        command << "XDG_DATA_HOME='" << (mDir.Path() / "data").string() << "' HOME='" << mDir.Path().string()
                << "' timeout 300 '" SOLVANE_XVFB_RUN "' -a -s '-screen 0 1280x1024x24 -nolisten tcp' '" << SOLVANE_VST3_HOST_TOOL
                << "' --realtime --editor" << arguments << " --tail " << tail << " '" << mBundle << "' '"
                << File("out.wav").string() << "'";
        return SolvaneTest::RunHostTool("env", command.str());
    }

private:
    SolvaneTest::TempDir mDir;
    std::string mBundle;
    std::unique_ptr<PackServer> mServer;
    bool mPrepared = true;
};

std::vector<std::string> ErrorLines(const std::string& output)
{
    std::vector<std::string> errors;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("[LOG]") != std::string::npos && line.find("| error ") != std::string::npos)
            errors.push_back(line);
    return errors;
}

int Differing(const SolvaneTest::Picture& a, const SolvaneTest::Picture& b, int x0, int y0, int x1, int y1)
{
    int differing = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t p = SolvaneTest::PixelAt(a, x, y), q = SolvaneTest::PixelAt(b, x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 12)
                {
                    ++differing;
                    break;
                }
        }
    return differing;
}

// Pixels differing between a box of one picture and the box shifted by dx in another.
int DifferingShifted(const SolvaneTest::Picture& a, const SolvaneTest::Picture& b, int dx, int x0, int y0, int x1,
                     int y1)
{
    int differing = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t p = SolvaneTest::PixelAt(a, x, y), q = SolvaneTest::PixelAt(b, x + dx, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 12)
                {
                    ++differing;
                    break;
                }
        }
    return differing;
}

// Pixels of the new-pack mark's red inside a box.
int RedPixels(const SolvaneTest::Picture& picture, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t p = SolvaneTest::PixelAt(picture, x, y);
            count += (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) < 120 && (p & 0xFF) < 120 ? 1 : 0;
        }
    return count;
}

// Pixels of the store's teal (the ring, the download button, the marker) inside a box.
int TealPixels(const SolvaneTest::Picture& picture, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t p = SolvaneTest::PixelAt(picture, x, y);
            const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                      b = static_cast<int>(p & 0xFF);
            count += r < 110 && g > 150 && b > 140 ? 1 : 0;
        }
    return count;
}
}

class SolvaneHostSoundStore : public testing::TestWithParam<const char*>
{
};

// The pack page lists its presets once installed, a search shows its results over any page, the
// tiles' buttons sit where the editor's size puts them, and an editor closed and opened again
// shows the store as the user left it (open, with the search), still bound: a result's tile opens
// its page and a row auditions.
TEST_P(SolvaneHostSoundStore, InstallAuditionSearchReopenAndRestart)
{
    namespace hs = HostedSoundStore;
    namespace fs = std::filesystem;
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    const std::string tag = GetParam();
    const double scale = tag == "60" ? 0.6 : 1.0;
    hs::Session session(tag == "60" ? "0.000000" : "1.000000");
    ASSERT_TRUE(session.Ready());
    const auto shot = [&tag](const std::string& what) { return hs::Snapshot("HostedSoundStore_" + tag + "_" + what + ".ppm"); };
    const std::string closed = shot("closed"), home = shot("home"), installing = shot("installing"),
                      installing2 = shot("installing_later"), installed = shot("grid_installed"), page = shot("pack_page"),
                      pageLater = shot("pack_page_later"),
                      pageInstalled = shot("pack_installed"), audition = shot("audition"), search = shot("search"),
                      reopened = shot("reopened"), reopenedPage = shot("reopened_page");
    const auto at = [scale](double t, const char* action, int x, int y) { return hs::At(t, action, x, y, scale); };
    const std::string events =
        hs::Event(1.0, "grab " + closed) + at(1.5, "click", hs::kStoreX, hs::kStoreY) + hs::Event(3.5, "grab " + home) +
        at(4.0, "click", hs::kDownload1X, hs::kDownloadY) + hs::Event(5.2, "grab " + installing) +
        hs::Event(6.4, "grab " + installing2) + hs::Event(10.0, "grab " + installed) +
        at(10.5, "click", hs::kTile0X, hs::kTileY) + hs::Event(12.0, "grab " + page) +
        hs::Event(12.8, "grab " + pageLater) + at(16.0, "click", hs::kActionX, hs::kActionY) +
        hs::Event(18.0, "grab " + pageInstalled) + at(18.5, "click", hs::kRowX, hs::kRowY) +
        hs::Event(20.0, "grab " + audition) + at(20.5, "click", hs::kSearchX, hs::kSearchY) +
        hs::Event(21.0, "key shift+p") + hs::Event(21.3, "key a") + hs::Event(21.6, "key d") +
        hs::Event(23.0, "grab " + search) + hs::Event(23.5, "close") + hs::Event(24.3, "open") +
        hs::Event(25.1, "close") + hs::Event(25.9, "open") + hs::Event(27.5, "grab " + reopened) +
        at(28.0, "click", hs::kResultX, hs::kResultY) + at(30.0, "click", hs::kRowX, hs::kRowY) +
        hs::Event(31.5, "grab " + reopenedPage);
    const std::string state = session.File("state.bin").string();
    // A note while the audition's preset plays: well after the row's click, as loading the preset
    // (about half a second in this build) ends the notes playing.
    const SolvaneTest::ToolRun first =
        session.Run(events + " --note 21.5,60,1.5 --save-state '" + state + "'", 32.0);
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    EXPECT_EQ(hs::ErrorLines(first.mOutput), std::vector<std::string>{}) << first.mOutput;

    // Both packs went into the presets folder; the viewed count is kept in the preferences.
    const fs::path presets = session.Instrument() / "preset";
    std::error_code error;
    EXPECT_TRUE(fs::exists(presets / "Night Pads.json", error)) << first.mOutput;
    EXPECT_TRUE(fs::exists(presets / "Glass Keys.json", error)) << first.mOutput;
    EXPECT_NE(session.Preferences().find("name=\"Pref_SoundStore_PacksViewedCount\" value=\"2"), std::string::npos)
        << session.Preferences();
    // The auditioned preset sounds under the note.
    const SolvaneTest::Wav wav = SolvaneTest::ReadWav(session.File("out.wav").string());
    ASSERT_GT(wav.mRate, 0);
    double energy = 0.0;
    const auto from = static_cast<std::size_t>(21.7 * wav.mRate), to = static_cast<std::size_t>(22.9 * wav.mRate);
    for (std::size_t i = from; i < to && i < wav.mLeft.size(); ++i)
        energy += static_cast<double>(wav.mLeft[i]) * wav.mLeft[i];
    EXPECT_GT(std::sqrt(energy / static_cast<double>(to - from)), 1e-3);
    EXPECT_NE(SolvaneTest::JuceStateChunk(SolvaneTest::ReadBytes(state), "IComponent").find("Night Pad B"),
              std::string::npos)
        << "the row clicked in the reopened editor is current";

    std::vector<SolvaneTest::Picture> pictures;
    for (const std::string& file : {closed, home, installing, installing2, installed, page, pageInstalled, audition,
                                    search, reopened, pageLater, reopenedPage})
    {
        pictures.push_back(SolvaneTest::ReadPpm(file));
        ASSERT_EQ(pictures.back().mWidth, static_cast<int>(720 * scale)) << file;
    }
    const auto s = [scale](int v) { return static_cast<int>(v * scale); };
    // The store opened over the closed editor; the grids showed the two packs.
    EXPECT_GT(hs::Differing(pictures[0], pictures[1], 0, s(80), s(720), s(500)), s(20000)) << home;
    // While the second pack downloads its tile's ring and button change, later its marker shows.
    const int ringBox[] = {s(250), s(200), s(470), s(260)};
    EXPECT_GT(std::max(hs::Differing(pictures[1], pictures[2], ringBox[0], ringBox[1], ringBox[2], ringBox[3]),
                       hs::Differing(pictures[1], pictures[3], ringBox[0], ringBox[1], ringBox[2], ringBox[3])),
              s(200))
        << installing;
    EXPECT_GT(hs::Differing(pictures[1], pictures[4], ringBox[0], ringBox[1], ringBox[2], ringBox[3]), s(200))
        << installed;
    // The pack page replaced the grids; the installed page and the comment changed it again.
    EXPECT_GT(hs::Differing(pictures[4], pictures[5], 0, s(80), s(720), s(500)), s(20000)) << page;
    // While the picked pack downloads its page's status bar fills with the store's teal.
    const int bar = std::max(hs::TealPixels(pictures[5], s(254), s(294), s(494), s(312)),
                             hs::TealPixels(pictures[10], s(254), s(294), s(494), s(312)));
    EXPECT_GT(bar, static_cast<int>(300 * scale * scale)) << page;
    EXPECT_GT(hs::Differing(pictures[5], pictures[6], s(20), s(280), s(180), s(330)), s(100)) << pageInstalled;
    // Installed, the pack's presets fill the list (a blank row before).
    EXPECT_GT(hs::Differing(pictures[5], pictures[6], s(20), s(448), s(700), s(498)), s(300)) << pageInstalled;
    EXPECT_GT(hs::Differing(pictures[6], pictures[7], s(20), s(340), s(600), s(480)), s(200)) << audition;
    EXPECT_GT(hs::Differing(pictures[7], pictures[8], 0, s(80), s(720), s(700)), s(5000)) << search;
    // The editor opened twice more shows the store as it was left, and the store still works: the
    // result's tile opens the pack's page, where the clicked row is selected with its comment.
    EXPECT_LT(hs::Differing(pictures[8], pictures[9], 0, s(40), s(720), s(800)), s(3000)) << reopened;
    EXPECT_GT(hs::Differing(pictures[0], pictures[9], 0, s(80), s(720), s(800)), s(20000)) << reopened;
    EXPECT_LT(hs::Differing(pictures[7], pictures[11], s(20), s(86), s(700), s(498)), s(3000)) << reopenedPage;
    EXPECT_GT(hs::Differing(pictures[9], pictures[11], s(20), s(86), s(700), s(498)), s(20000)) << reopenedPage;

    // ---- The host starts again: both packs stay installed, no new-pack mark. ----
    const std::string restarted = shot("restarted"), restartedPage = shot("restarted_page");
    const SolvaneTest::ToolRun again =
        session.Run(" --load-state '" + state + "'" + at(1.5, "click", hs::kStoreX, hs::kStoreY) +
                        hs::Event(3.5, "grab " + restarted) + at(4.0, "click", hs::kTile0X, hs::kTileY) +
                        hs::Event(6.0, "grab " + restartedPage),
                    6.5);
    ASSERT_EQ(again.mExit, 0) << again.mOutput;
    EXPECT_EQ(hs::ErrorLines(again.mOutput), std::vector<std::string>{}) << again.mOutput;
    const SolvaneTest::Picture r = SolvaneTest::ReadPpm(restarted);
    const SolvaneTest::Picture p = SolvaneTest::ReadPpm(restartedPage);
    ASSERT_EQ(r.mWidth, static_cast<int>(720 * scale)) << restarted;
    // Both packs' tiles show what the first installed one showed at the end of its download
    // (its "Installed" caption and marker): the second pack's tile as it was, the first pack's
    // button row as the second's was. The mark stays hidden.
    EXPECT_LT(hs::Differing(pictures[4], r, s(250), s(108), s(470), s(258)), s(600)) << restarted;
    EXPECT_LT(hs::DifferingShifted(r, pictures[4], s(230), s(30), s(210), s(230), s(250)), s(60)) << restarted;
    EXPECT_GT(hs::Differing(pictures[4], r, s(30), s(210), s(230), s(250)), s(300)) << restarted;
    EXPECT_EQ(hs::RedPixels(r, 0, 0, s(720), s(40)), 0) << "the new-pack mark";
    EXPECT_LT(hs::Differing(pictures[6], p, s(20), s(280), s(180), s(330)), s(60)) << restartedPage;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SolvaneHostSoundStore, testing::Values("100", "60"));
#endif
