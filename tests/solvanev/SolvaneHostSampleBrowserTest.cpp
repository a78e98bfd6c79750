// The sample browser document (tests/fixtures/gui/SampleBrowser_gui.xml) as the plug-in's own
// editor in JUCE's VST 3 hosting (tools/vst3-host --editor), run by the test build of the module:
// the shipped instrument has no samples manager, so its bundle here declares the sample
// parameters and a "samplesmanager" over them. A new user's session over a samples folder with
// the factory banks Drums and Keys and the user bank My Samples: the browser opens, Keys and its
// sample are chosen (the waveform shows behind), Down steps over the bank's end into Drums, the
// user banks show, a user sample is deleted through its confirmation, the browser closes; then
// the host starts again from the saved state at 100 % and at 60 % and the browser opens on the
// chosen sample. Screenshots go to <build>/screenshots.
#include "HostedSampleSession.h"

#include <filesystem>
#include <string>
#include <tuple>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_TEST_VST3_BUNDLE)
namespace HostedSampleBrowser
{
namespace fs = std::filesystem;
using namespace SolvaneTest::HostedSamples;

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

// The fixture with the plug-in's parameter names and the editor's five sizes.
std::string Document()
{
    std::string document = SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/gui/SampleBrowser_gui.xml");
    for (int i = 0; i < 2; ++i)
        document = Replace(Replace(document, "param=\"3\"", "param=\"SamplePath\""), "param=\"4\"",
                           "param=\"SampleFolder\"");
    return SolvaneTest::HostedSamples::WithEditorSizes(document, 720, 440);
}

// The shipped description with the sample parameters, for the editor and the manager only.
std::string Description()
{
    const std::string shipped = SolvaneTest::HostedSamples::ShippedDescription();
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

// A mono file of 2 s at 8 kHz: a sine at `cycles` per second.
void WriteWav(const fs::path& path, double cycles)
{
    SolvaneTest::HostedSamples::WriteWav(path, 1, 8000, 16000, cycles);
}

class Session : public SolvaneTest::HostedSamples::Session
{
public:
    Session() : SolvaneTest::HostedSamples::Session(Document(), Description(), kActions, "LogInRelease 1\ngui notice\ngui_event info\n")
    {
        WriteWav(Samples() / "Factory/Drums/Kick.wav", 3.0);
        WriteWav(Samples() / "Factory/Drums/Snare.wav", 5.0);
        WriteWav(Samples() / "Factory/Keys/Rhodes.wav", 2.0);
        WriteWav(Samples() / "User/My Samples/Mine.wav", 4.0);
        WriteWav(Samples() / "User/My Samples/Spare.wav", 6.0);
    }
};
}

TEST(SolvaneHostSampleBrowser, ChooseStepDeleteAndRestartAtBothSizes)
{
    namespace hb = HostedSampleBrowser;
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    // The chosen sample's waveform is drawn only with OpenGL.
    const SolvaneTest::OpenGLScreens openGL;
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
    // Where a step's effect is looked at, the look waits for it to be painted (await): a loaded
    // machine paints late.
    const auto awaitChange = [](double t, int x0, int y0, int x1, int y1) {
        return hb::Event(t, "await " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
                                std::to_string(y1));
    };
    const std::string events =
        hb::Event(1.0, "grab " + closed) + hb::At(1.4, "click", hb::kBrowseX, hb::kBrowseY) +
        awaitChange(1.5, hb::kBx, hb::kBy, hb::kBx + 560, hb::kBy + 368) + hb::Event(2.4, "grab " + opened) + hb::At(2.8, "click", hb::kBankX, hb::kBankY + 40) +
        hb::At(3.4, "click", hb::kSampleX, hb::kSampleY) + hb::Event(4.6, "grab " + chosen) +
        hb::Event(5.0, "key Down") + hb::Event(6.0, "grab " + stepped) +
        hb::At(6.4, "click", hb::kSwitchX, hb::kSwitchY) + hb::At(7.0, "click", hb::kBankX, hb::kBankY) +
        hb::At(7.6, "move", hb::kSampleX, hb::kSampleY + 30) + hb::Event(8.2, "grab " + users) +
        hb::At(8.6, "click", hb::kCrossX, hb::kSampleY + 30) + awaitChange(8.7, 160, 145, 560, 337) +
        hb::Event(9.4, "grab " + confirm) + hb::At(9.8, "click", hb::kOkX, hb::kOkY) +
        awaitChange(9.9, hb::kListX0, hb::kListY0 + 30, hb::kListX1, hb::kListY0 + 60) +
        hb::Event(10.6, "grab " + deleted) +
        hb::At(11.0, "click", hb::kCloseX, hb::kCloseY) + hb::Event(12.0, "grab " + done);
    const std::string state = session.File("state.bin").string();
    const SolvaneTest::ToolRun first = session.Run(events + " --save-state '" + state + "'", 12.5);
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    ASSERT_NE(first.mOutput.find("editor open 720 x 440"), std::string::npos) << first.mOutput;
    EXPECT_EQ(first.mOutput.find("editor event failed"), std::string::npos) << first.mOutput;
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
