// The sample browser document (tests/fixtures/gui/SampleBrowser_gui.xml) as the plug-in's own
// editor in JUCE's VST 3 hosting (tools/vst3-host --editor), run by the test build of the module:
// the shipped instrument has no samples manager, so its bundle here declares the sample
// parameters and a "samplesmanager" over them. A new user's session over a samples folder with
// the factory banks Drums and Keys and the user bank My Samples: the browser opens, Keys and its
// sample are chosen (the waveform shows behind), Down steps over the bank's end into Drums, the
// user banks show, a user sample is deleted through its confirmation, the browser closes; then
// the host starts again from the saved state at 100 % and at 60 % and the browser opens on the
// chosen sample. Screenshots go to <build>/screenshots.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <string>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_TEST_VST3_BUNDLE)
namespace HostedSampleBrowser
{
namespace fs = std::filesystem;

// Window pixels at 100 %: the browser opens centred at 80, 36.
constexpr int kBx = 80, kBy = 36;
constexpr int kBrowseX = 104, kBrowseY = 62;
constexpr int kSwitchX = kBx + 140, kSwitchY = kBy + 56;
// Bank row i at y kBankY + 40 i, sample row i at kSampleY + 30 i; a sample row's cross at its right.
constexpr int kBankX = kBx + 16 + 91, kBankY = kBy + 80 + 17;
constexpr int kSampleX = kBx + 232 + 150, kSampleY = kBy + 80 + 15, kCrossX = kBx + 232 + 287;
constexpr int kCloseX = kBx + 468 + 38, kCloseY = kBy + 326 + 14;
// The popup grows to its message's three lines: 400 x 192 at 160, 145.
constexpr int kOkX = 160 + 292 + 46, kOkY = 145 + 192 - 40 + 14;
// The sample list, the waveform and the name beside the button.
constexpr int kListX0 = kBx + 232, kListY0 = kBy + 80, kListX1 = kBx + 544, kListY1 = kBy + 312;
constexpr int kWaveX0 = 32, kWaveY0 = 100, kWaveX1 = 688, kWaveY1 = 408;
constexpr int kNameX0 = 198, kNameY0 = 48, kNameX1 = 518, kNameY1 = 76;

std::string Replace(std::string text, const std::string& anchor, const std::string& with)
{
    const std::size_t at = text.find(anchor);
    if (at == std::string::npos)
        return {};
    return text.replace(at, anchor.size(), with);
}

// The fixture with the plug-in's parameter names and the editor's five sizes.
std::string Document()
{
    std::string document = SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/gui/SampleBrowser_gui.xml");
    for (int i = 0; i < 2; ++i)
        document = Replace(Replace(document, "param=\"3\"", "param=\"SamplePath\""), "param=\"4\"",
                           "param=\"SampleFolder\"");
    std::string sizes = "<rootnode>\n  <resolutions>\n";
    for (int percent = 60; percent <= 100; percent += 10)
        sizes += "    <resolution name=\"" + std::to_string(percent) + "%\" w=\"" + std::to_string(720 * percent / 100) +
                 "\" h=\"" + std::to_string(440 * percent / 100) + "\" path=\"100%\"/>\n";
    document = Replace(document, "<rootnode>\n", sizes + "  </resolutions>\n");
    return Replace(document, "  </constants>\n", "    <string name=\"__SIZE__\" param=\"GUI Size\"/>\n  </constants>\n");
}

// The shipped description with the sample parameters, for the editor and the manager only.
std::string Description()
{
    const std::string shipped =
        SolvaneTest::ReadBytes(fs::path(SOLVANE_VST3_BUNDLE) / "Contents" / "resources" / "Solvane V3.xml");
    const std::string data =
        "    <param name=\"SampleIndexer\" is_file_indexer=\"1\" transmittedtoprocessor=\"0\"/>\n"
        "    <param name=\"SampleRecord\" is_audio_sample_object=\"1\" transmittedtoprocessor=\"0\"/>\n"
        "    <param name=\"SamplePath\" is_audio_sample_path=\"1\" transmittedtoprocessor=\"0\"/>\n"
        "    <param name=\"SampleFolder\" datasize=\"256\" notsetmodified=\"1\" transmittedtoprocessor=\"0\"/>\n";
    return Replace(shipped, "  </internal>", data + "  </internal>");
}

const char* const kActions = R"(<rootnode>
  <samplesmanager>
    <indexer param="SampleIndexer" extension=".wav"/>
    <sample param="SampleRecord" processor_param="SamplePath"/>
  </samplesmanager>
</rootnode>
)";

// A 16-bit mono PCM file of a sine at `cycles` per second that swells, so the waveform fills the view.
void WriteWav(const fs::path& path, double cycles)
{
    constexpr int rate = 8000, frames = 16000;
    std::string bytes;
    const auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    bytes += "RIFF";
    put(36 + frames * 2, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(frames * 2, 4);
    for (int n = 0; n < frames; ++n)
    {
        const double swell = 0.3 + 0.7 * std::sin(M_PI * n / frames);
        put(static_cast<uint16_t>(static_cast<int16_t>(20000.0 * swell * std::sin(2.0 * M_PI * cycles * n / rate))), 2);
    }
    SolvaneTest::WriteBytes(path, bytes);
}

std::string Event(double t, const std::string& action)
{
    std::ostringstream text;
    text << " --editor-event '" << t << " " << action << "'";
    return text.str();
}
std::string At(double t, const char* action, int x, int y, double scale = 1.0)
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

// The instance's own chunk inside the state JUCE saves: "<IComponent>SIZE.TEXT</IComponent>",
// JUCE's base 64 (six bits a character, lowest first).
std::string ComponentState(const std::string& stateFile)
{
    const std::string state = SolvaneTest::ReadBytes(stateFile);
    const std::string open = "<IComponent>";
    const std::size_t begin = state.find(open);
    const std::size_t end = state.find("</IComponent>");
    if (begin == std::string::npos || end == std::string::npos)
        return {};
    const std::string text = state.substr(begin + open.size(), end - begin - open.size());
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos)
        return {};
    const auto size = static_cast<std::size_t>(std::stoul(text.substr(0, dot)));
    static const std::string alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    std::string bytes(size, '\0');
    for (std::size_t i = dot + 1, bit = 0; i < text.size(); ++i, bit += 6)
    {
        const std::size_t value = alphabet.find(text[i]);
        if (value == std::string::npos)
            return {};
        for (std::size_t b = 0; b < 6; ++b)
            if ((value >> b & 1) != 0 && (bit + b) / 8 < size)
                bytes[(bit + b) / 8] = static_cast<char>(bytes[(bit + b) / 8] | (1 << ((bit + b) % 8)));
    }
    return bytes;
}

// Pixels of the waveform's orange inside a box.
int CurvePixels(const SolvaneTest::Picture& picture, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t p = SolvaneTest::PixelAt(picture, x, y);
            const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                      b = static_cast<int>(p & 0xFF);
            count += r > 180 && g > 100 && g < 200 && b < 110 && r - b > 100 ? 1 : 0;
        }
    return count;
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

class Session
{
public:
    Session()
    {
        mBundle = SolvaneTest::MakeTestModuleBundle(
            mDir.Path(), {{"Solvane V3_gui.xml", Document()},
                          {"Solvane V3.xml", Description()},
                          {"Solvane V3_actions.xml", kActions}});
        const fs::path instrument = mDir.Path() / "data" / "Velmora" / "Solvane V3";
        fs::create_directories(instrument / "tmp");
        SolvaneTest::WriteBytes(instrument / "log.conf", "LogInRelease 1\ngui notice\ngui_event info\n");
        mSamples = mDir.Path() / "data" / "Velmora" / "Samples";
        WriteWav(mSamples / "Factory/Drums/Kick.wav", 3.0);
        WriteWav(mSamples / "Factory/Drums/Snare.wav", 5.0);
        WriteWav(mSamples / "Factory/Keys/Rhodes.wav", 2.0);
        WriteWav(mSamples / "User/My Samples/Mine.wav", 4.0);
        WriteWav(mSamples / "User/My Samples/Spare.wav", 6.0);
    }

    bool Ready() const
    {
        return !Document().empty() && !Description().empty() && fs::exists(fs::path(mBundle) / "Contents");
    }
    fs::path File(const std::string& name) const { return mDir.Path() / name; }
    const fs::path& Samples() const { return mSamples; }

    void SetGuiSize(const char* value) const
    {
        std::ofstream(mDir.Path() / "data" / "Velmora" / "Solvane V3" / "tmp" / "plugin.pref.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<param name=\"GUI Size\" value=\"" << value
            << "\"/>\n</rootnode>\n";
    }

    SolvaneTest::ToolRun Run(const std::string& arguments, double tail) const
    {
        std::ostringstream command;
        command << "-C '" << mSamples.string() << "' XDG_DATA_HOME='" << (mDir.Path() / "data").string() << "' HOME='"
                << mDir.Path().string() << "' timeout 300 xvfb-run -a -s '-screen 0 1280x1024x24 -nolisten tcp' '"
                << SOLVANE_VST3_HOST_TOOL << "' --realtime --editor" << arguments << " --tail " << tail << " '"
                << mBundle << "' '" << File("out.wav").string() << "'";
        return SolvaneTest::RunHostTool("env", command.str());
    }

private:
    SolvaneTest::TempDir mDir;
    std::string mBundle;
    fs::path mSamples;
};

void ExpectNoErrors(const std::string& output)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("[LOG]") != std::string::npos && line.find("| error ") != std::string::npos)
            ADD_FAILURE() << line;
}
}

TEST(SolvaneHostSampleBrowser, ChooseStepDeleteAndRestartAtBothSizes)
{
    namespace hb = HostedSampleBrowser;
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "xvfb-run is not installed";
    hb::Session session;
    ASSERT_TRUE(session.Ready());

    session.SetGuiSize("1.000000");
    const std::string closed = hb::Snapshot("HostedSampleBrowser_100_closed.ppm");
    const std::string opened = hb::Snapshot("HostedSampleBrowser_100_open.ppm");
    const std::string chosen = hb::Snapshot("HostedSampleBrowser_100_chosen.ppm");
    const std::string stepped = hb::Snapshot("HostedSampleBrowser_100_stepped.ppm");
    const std::string users = hb::Snapshot("HostedSampleBrowser_100_users.ppm");
    const std::string confirm = hb::Snapshot("HostedSampleBrowser_100_confirm.ppm");
    const std::string deleted = hb::Snapshot("HostedSampleBrowser_100_deleted.ppm");
    const std::string done = hb::Snapshot("HostedSampleBrowser_100_done.ppm");
    const std::string events =
        hb::Event(1.0, "grab " + closed) + hb::At(1.4, "click", hb::kBrowseX, hb::kBrowseY) +
        hb::Event(2.4, "grab " + opened) + hb::At(2.8, "click", hb::kBankX, hb::kBankY + 40) +
        hb::At(3.4, "click", hb::kSampleX, hb::kSampleY) + hb::Event(4.6, "grab " + chosen) +
        hb::Event(5.0, "key Down") + hb::Event(6.0, "grab " + stepped) +
        hb::At(6.4, "click", hb::kSwitchX, hb::kSwitchY) + hb::At(7.0, "click", hb::kBankX, hb::kBankY) +
        hb::At(7.6, "move", hb::kSampleX, hb::kSampleY + 30) + hb::Event(8.2, "grab " + users) +
        hb::At(8.6, "click", hb::kCrossX, hb::kSampleY + 30) + hb::Event(9.4, "grab " + confirm) +
        hb::At(9.8, "click", hb::kOkX, hb::kOkY) + hb::Event(10.6, "grab " + deleted) +
        hb::At(11.0, "click", hb::kCloseX, hb::kCloseY) + hb::Event(12.0, "grab " + done);
    const std::string state = session.File("state.bin").string();
    const SolvaneTest::ToolRun first = session.Run(events + " --save-state '" + state + "'", 12.5);
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    ASSERT_NE(first.mOutput.find("editor open 720 x 440"), std::string::npos) << first.mOutput;
    hb::ExpectNoErrors(first.mOutput);

    // The confirmed cross deleted Spare, nothing else.
    EXPECT_FALSE(std::filesystem::exists(session.Samples() / "User/My Samples/Spare.wav")) << first.mOutput;
    EXPECT_TRUE(std::filesystem::exists(session.Samples() / "User/My Samples/Mine.wav"));
    EXPECT_TRUE(std::filesystem::exists(session.Samples() / "Factory/Keys/Rhodes.wav"));
    // The step over Keys' end chose Drums' first sample: the state holds it.
    const std::string saved = hb::ComponentState(state);
    const std::size_t record = saved.find(" 12 SampleRecord ");
    ASSERT_NE(record, std::string::npos) << state;
    EXPECT_NE(saved.find("Kick.wav", record), std::string::npos);
    EXPECT_EQ(saved.find("Rhodes.wav"), std::string::npos);

    const SolvaneTest::Picture a = SolvaneTest::ReadPpm(closed);
    const SolvaneTest::Picture b = SolvaneTest::ReadPpm(opened);
    const SolvaneTest::Picture c = SolvaneTest::ReadPpm(chosen);
    const SolvaneTest::Picture d = SolvaneTest::ReadPpm(stepped);
    const SolvaneTest::Picture e = SolvaneTest::ReadPpm(users);
    const SolvaneTest::Picture f = SolvaneTest::ReadPpm(confirm);
    const SolvaneTest::Picture g = SolvaneTest::ReadPpm(deleted);
    const SolvaneTest::Picture h = SolvaneTest::ReadPpm(done);
    for (const SolvaneTest::Picture* picture : {&a, &b, &c, &d, &e, &f, &g, &h})
        ASSERT_EQ(picture->mWidth, 720);
    using hb::Differing;
    // The browser opened over the slot; choosing and stepping changed the sample list; the
    // user banks and the popup showed; after the deletion the list lost a row.
    EXPECT_GT(Differing(a, b, hb::kBx, hb::kBy, hb::kBx + 560, hb::kBy + 368), 8000) << opened;
    EXPECT_GT(Differing(b, c, hb::kListX0, hb::kListY0, hb::kListX1, hb::kListY1), 300) << chosen;
    EXPECT_GT(Differing(c, d, hb::kListX0, hb::kListY0, hb::kListX1, hb::kListY1), 300) << stepped;
    EXPECT_GT(Differing(d, e, hb::kBx + 16, hb::kBy + 80, hb::kBx + 216, hb::kBy + 312), 300) << users;
    EXPECT_GT(Differing(e, f, 160, 145, 560, 337), 20000) << confirm;
    EXPECT_GT(Differing(e, g, hb::kListX0, hb::kListY0 + 30, hb::kListX1, hb::kListY0 + 60), 100) << deleted;
    // Closed: the waveform of the chosen sample and its name.
    EXPECT_EQ(hb::CurvePixels(a, hb::kWaveX0, hb::kWaveY0, hb::kWaveX1, hb::kWaveY1), 0) << closed;
    EXPECT_GT(hb::CurvePixels(h, hb::kWaveX0, hb::kWaveY0, hb::kWaveX1, hb::kWaveY1), 1500) << done;
    EXPECT_GT(Differing(a, h, hb::kNameX0, hb::kNameY0, hb::kNameX1, hb::kNameY1), 30) << done;

    // ---- The host starts again from the saved state, at 100 % and at 60 %. ----
    for (const auto& [size, scale, tag] : {std::tuple<const char*, double, const char*>{"1.000000", 1.0, "100"},
                                           std::tuple<const char*, double, const char*>{"0.000000", 0.6, "60"}})
    {
        session.SetGuiSize(size);
        const std::string back = hb::Snapshot(std::string("HostedSampleBrowser_") + tag + "_restored.ppm");
        const std::string reopened = hb::Snapshot(std::string("HostedSampleBrowser_") + tag + "_reopened.ppm");
        const SolvaneTest::ToolRun again =
            session.Run(" --load-state '" + state + "'" + hb::Event(2.5, "grab " + back) +
                            hb::At(2.9, "click", hb::kBrowseX, hb::kBrowseY, scale) + hb::Event(4.0, "grab " + reopened),
                        4.5);
        ASSERT_EQ(again.mExit, 0) << again.mOutput;
        hb::ExpectNoErrors(again.mOutput);
        const SolvaneTest::Picture r = SolvaneTest::ReadPpm(back);
        const SolvaneTest::Picture o = SolvaneTest::ReadPpm(reopened);
        ASSERT_EQ(r.mWidth, static_cast<int>(720 * scale)) << back;
        const auto at = [scale](int v) { return static_cast<int>(v * scale); };
        EXPECT_GT(hb::CurvePixels(r, at(hb::kWaveX0), at(hb::kWaveY0), at(hb::kWaveX1), at(hb::kWaveY1)),
                  static_cast<int>(1500 * scale * scale))
            << back;
        EXPECT_GT(Differing(r, o, at(hb::kBx), at(hb::kBy), at(hb::kBx + 560), at(hb::kBy + 368)),
                  static_cast<int>(8000 * scale * scale))
            << reopened;
        if (scale == 1.0)
        {
            EXPECT_LT(Differing(h, r, hb::kNameX0, hb::kNameY0, hb::kNameX1, hb::kNameY1), 10) << back;
        }
    }
}
#endif
