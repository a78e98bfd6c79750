// The samples document (tests/fixtures/gui/Samples_gui.xml) as the plug-in's own editor in JUCE's
// VST 3 hosting (tools/vst3-host --editor), run by the test build of the module: the shipped
// instrument has no sample parameters and refuses a samples manager, so its bundle here declares
// them (an indexer, a sample record and the path the engine would load, the short name, the four
// markers, the loop switch and the chooser's folder) and a "samplesmanager" over them. A new
// user's session: the loader opens the chooser, the file is double-clicked in its list, the
// waveform grows in, the loop end and the sample start are dragged, "Zoom to sample" zooms, a
// file of 31 s is refused in the popup; then the host restarts from the saved state, at 100 %
// and at 60 %, and at 60 % again with the sample file moved away, then put back. Measured: the values the host sees and the state holds, the log's popup text and
// the pixels of the waveform, the name and the popup. Screenshots go to <build>/screenshots.
#include "HostedSampleSession.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_TEST_VST3_BUNDLE)
namespace HostedSamples
{
namespace fs = std::filesystem;
using namespace SolvaneTest::HostedSamples;

// The document's parameters by number, as the plug-in names them.
const char* const kNames[] = {"SampleRecord", "SampleShortName", "SamplePath", "SampleStart", "SampleEnd",
                              "LoopStart",    "LoopEnd",         "LoopOn",     "SampleFolder"};

// Window pixels of the document at 100 % (the card sits at 8, 8).
constexpr int kLoaderX = 99, kLoaderY = 62;
constexpr int kZoomX = 622, kZoomY = 62;
constexpr int kWaveX0 = 32, kWaveY0 = 100, kWaveW = 656, kWaveH = 268;
constexpr int kNameX0 = 188, kNameY0 = 48, kNameX1 = 488, kNameY1 = 76;
constexpr int kPopupX0 = 160, kPopupY0 = 125, kPopupX1 = 560, kPopupY1 = 275;
constexpr int kPopupOkX = 498, kPopupOkY = 232;
// JUCE's own chooser dialog (600 x 500) centred on the 1280 x 1024 screen, its list sorted by
// name: "long.wav" on the first row, "tone.wav" on the second.
constexpr int kScreenW = 1280, kScreenH = 1024;
constexpr int kDialogX = (kScreenW - 600) / 2, kDialogY = (kScreenH - 500) / 2;
constexpr int kRowX = kDialogX + 83, kLongRowY = kDialogY + 93, kToneRowY = kDialogY + 115;

// The fixture with the plug-in's parameter names and the editor's five sizes, chosen by the
// settings' "GUI Size".
std::string Document()
{
    std::string document = SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/gui/Samples_gui.xml");
    for (int n = 1; n <= 9; ++n)
        document = Replace(document, "param=\"" + std::to_string(n) + "\"",
                           std::string("param=\"") + kNames[n - 1] + "\"");
    return SolvaneTest::HostedSamples::WithEditorSizes(document, 720, 400);
}

// The shipped description with the sample parameters: the markers and the loop switch for the
// host, the data ones for the editor and the samples manager only.
std::string Description()
{
    const std::string shipped = SolvaneTest::HostedSamples::ShippedDescription();
    const std::string markers =
        "    <param name=\"SampleStart\" display_name=\"Sample Start\" mapping-min=\"0\" mapping-max=\"1\" "
        "mapping-precision=\"3\" defaultvalnorm=\"0\" transmittedtoprocessor=\"0\"/>\n"
        "    <param name=\"SampleEnd\" display_name=\"Sample End\" mapping-min=\"0\" mapping-max=\"1\" "
        "mapping-precision=\"3\" defaultvalnorm=\"1\" transmittedtoprocessor=\"0\"/>\n"
        "    <param name=\"LoopStart\" display_name=\"Loop Start\" mapping-min=\"0\" mapping-max=\"1\" "
        "mapping-precision=\"3\" defaultvalnorm=\"0\" transmittedtoprocessor=\"0\"/>\n"
        "    <param name=\"LoopEnd\" display_name=\"Loop End\" mapping-min=\"0\" mapping-max=\"1\" "
        "mapping-precision=\"3\" defaultvalnorm=\"1\" transmittedtoprocessor=\"0\"/>\n"
        "    <param name=\"LoopOn\" display_name=\"Loop On\" default_item=\"1\" transmittedtoprocessor=\"0\">"
        "<item_list name=\"OffOn\"/></param>\n";
    const std::string data =
        "    <param name=\"SampleIndexer\" is_file_indexer=\"1\" transmittedtoprocessor=\"0\"/>\n"
        "    <param name=\"SampleRecord\" is_audio_sample_object=\"1\" transmittedtoprocessor=\"0\"/>\n"
        "    <param name=\"SamplePath\" is_audio_sample_path=\"1\" transmittedtoprocessor=\"0\"/>\n"
        "    <param name=\"SampleShortName\" datasize=\"16\" transmittedtoprocessor=\"0\"/>\n"
        "    <param name=\"SampleFolder\" datasize=\"256\" notsetmodified=\"1\" transmittedtoprocessor=\"0\"/>\n";
    // The host's automatable parameters come before the ones it may not automate.
    const std::string anchor = "    <!-- Visible to the host, not automatable";
    return Replace(Replace(shipped, anchor, markers + anchor), "  </internal>", data + "  </internal>");
}

const char* const kActions = R"(<rootnode>
  <samplesmanager>
    <indexer param="SampleIndexer" extension=".wav;.aif;.aiff;.flac"/>
    <sample param="SampleRecord" processor_param="SamplePath"/>
  </samplesmanager>
</rootnode>
)";

// The last value the host saw the plug-in give each parameter (--watch-edits).
std::map<std::string, double> LastEdits(const std::string& output)
{
    // "edit value INDEX "NAME" VALUE by plug-in"
    std::map<std::string, double> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        const std::size_t open = line.find('"');
        const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (line.rfind("edit value ", 0) != 0 || close == std::string::npos ||
            line.find(" by plug-in", close) == std::string::npos)
            continue;
        values[line.substr(open + 1, close - open - 1)] = std::stod(line.substr(close + 1));
    }
    return values;
}

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A parameter's value in the state's text archive: "LENGTH NAME VALUE".
std::optional<double> StateValue(const std::string& state, const std::string& name)
{
    const std::string key = " " + std::to_string(name.size()) + " " + name + " ";
    const std::size_t at = state.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    return std::stod(state.substr(at + key.size(), 32));
}

// Pixels of the curve's orange (the accent the document draws the waveform in) inside the view.
int CurvePixels(const SolvaneTest::Picture& picture, double scale)
{
    return SolvaneTest::HostedSamples::CurvePixels(
        picture, static_cast<int>(kWaveX0 * scale), static_cast<int>(kWaveY0 * scale),
        static_cast<int>((kWaveX0 + kWaveW) * scale), static_cast<int>((kWaveY0 + kWaveH) * scale));
}

// A tone of 2 s, stereo at 48 kHz, and a file too long for the loader (31 s).
class Session : public SolvaneTest::HostedSamples::Session
{
public:
    // The plug-in's log reaches the output: errors and the loader's popup texts.
    Session() : SolvaneTest::HostedSamples::Session(Document(), Description(), kActions, "LogInRelease 1\ngui notice\n")
    {
        SolvaneTest::HostedSamples::WriteWav(Samples() / "tone.wav", 2, 48000, 96000, 3.0);
        SolvaneTest::HostedSamples::WriteWav(Samples() / "long.wav", 1, 8000, 31 * 8000, 3.0);
    }
    SolvaneTest::ToolRun Run(const std::string& arguments, double tail) const
    {
        return SolvaneTest::HostedSamples::Session::Run(arguments, tail, " --watch-edits");
    }
};
}

TEST(SolvaneHostSamples, LoadDragZoomRefuseAndRestartAtBothSizes)
{
    namespace hs = HostedSamples;
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    // The waveform and its handles are drawn only with OpenGL.
    const SolvaneTest::OpenGLScreens openGL;
    hs::Session session;
    ASSERT_TRUE(session.Ready());
    const std::string refusal = "[SAMPLE LOADER] Sample Loader shows: Sample is longer than 30 seconds \n";

    // ---- A new user at 100 %: load, drag, zoom, a file too long. ----
    session.SetGuiSize("1.000000");
    const std::string empty = hs::Snapshot("HostedSamples_100_empty.ppm");
    const std::string loaded = hs::Snapshot("HostedSamples_100_loaded.ppm");
    const std::string dragged = hs::Snapshot("HostedSamples_100_dragged.ppm");
    const std::string zoomed = hs::Snapshot("HostedSamples_100_zoomed.ppm");
    const std::string refused = hs::Snapshot("HostedSamples_100_refused.ppm");
    const std::string dismissed = hs::Snapshot("HostedSamples_100_dismissed.ppm");
    const int w = hs::kWaveW, h = hs::kWaveH;
    std::string events = hs::Event(1.0, "grab " + empty) + hs::At(1.4, "click", hs::kLoaderX, hs::kLoaderY) +
                         hs::At(3.0, "doubleclick", hs::kRowX, hs::kToneRowY) + hs::Event(4.6, "grab " + loaded) +
                         // The loop end's handle at the bottom right, 200 px to the left.
                         hs::Event(5.0, "drag " + std::to_string(hs::kWaveX0 + w - 6) + " " +
                                            std::to_string(hs::kWaveY0 + h - 20) + " " +
                                            std::to_string(hs::kWaveX0 + w - 206) + " " +
                                            std::to_string(hs::kWaveY0 + h - 20)) +
                         // The sample start's handle at the top left, a quarter of the way in.
                         hs::Event(5.8, "drag " + std::to_string(hs::kWaveX0 + 4) + " " +
                                            std::to_string(hs::kWaveY0 + 10) + " " +
                                            std::to_string(hs::kWaveX0 + 4 + w / 4) + " " +
                                            std::to_string(hs::kWaveY0 + 10)) +
                         hs::Event(6.6, "grab " + dragged) + hs::At(7.0, "click", hs::kZoomX, hs::kZoomY) +
                         hs::Event(7.8, "grab " + zoomed) + hs::At(8.2, "click", hs::kLoaderX, hs::kLoaderY) +
                         hs::At(9.8, "doubleclick", hs::kRowX, hs::kLongRowY) + hs::Event(10.8, "grab " + refused) +
                         hs::At(11.2, "click", hs::kPopupOkX, hs::kPopupOkY) + hs::Event(12.0, "grab " + dismissed);
    const std::string state = session.File("state.bin").string();
    const SolvaneTest::ToolRun first = session.Run(events + " --save-state '" + state + "'", 12.5);
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    ASSERT_NE(first.mOutput.find("editor open 720 x 400"), std::string::npos) << first.mOutput;
    hs::ExpectNoErrors(first.mOutput);
    // Only the file of 31 s was refused, once, with the loader's text.
    EXPECT_EQ(hs::Count(first.mOutput, "[SAMPLE LOADER]"), 1) << first.mOutput;
    EXPECT_EQ(hs::Count(first.mOutput, refusal), 1) << first.mOutput;

    // The host saw the drags: the loop end 200 px in from the right edge, the sample start a
    // quarter in with the loop start pushed along; the sample end never moved.
    const std::map<std::string, double> edits = hs::LastEdits(first.mOutput);
    ASSERT_EQ(edits.count("LoopEnd"), 1u) << first.mOutput;
    ASSERT_EQ(edits.count("SampleStart"), 1u) << first.mOutput;
    ASSERT_EQ(edits.count("LoopStart"), 1u) << first.mOutput;
    EXPECT_NEAR(edits.at("LoopEnd"), static_cast<double>(w - 206) / w, 0.004);
    EXPECT_NEAR(edits.at("SampleStart"), static_cast<double>(4 + w / 4) / w, 0.004);
    EXPECT_EQ(edits.at("LoopStart"), edits.at("SampleStart"));
    EXPECT_EQ(edits.count("SampleEnd"), 0u);

    // The saved state holds the sample relative to the samples folder, the path the engine loads
    // and the markers as the host last saw them.
    const std::string saved = hs::ComponentState(state);
    ASSERT_FALSE(saved.empty()) << state;
    const std::size_t record = saved.find(" 12 SampleRecord ");
    ASSERT_NE(record, std::string::npos);
    EXPECT_NE(saved.find("tone.wav", record), std::string::npos);
    EXPECT_EQ(saved.find("long.wav"), std::string::npos);
    const std::string tone = (session.Samples() / "tone.wav").string();
    const std::size_t path = saved.find(" 10 SamplePath ");
    ASSERT_NE(path, std::string::npos);
    // The loader's path reaches the engine's parameter with its terminator.
    const std::string stored = " 10 SamplePath " + std::to_string(tone.size() + 1) + " " + tone + std::string(1, '\0');
    EXPECT_EQ(saved.substr(path, stored.size()), stored);
    for (const char* name : {"LoopEnd", "SampleStart", "LoopStart"})
    {
        const std::optional<double> value = hs::StateValue(saved, name);
        ASSERT_TRUE(value) << name;
        EXPECT_NEAR(*value, edits.at(name), 1e-5) << name;
    }
    EXPECT_EQ(hs::StateValue(saved, "SampleEnd"), std::optional<double>(1.0));

    const SolvaneTest::Picture a = SolvaneTest::ReadPpm(empty);
    const SolvaneTest::Picture b = SolvaneTest::ReadPpm(loaded);
    const SolvaneTest::Picture c = SolvaneTest::ReadPpm(dragged);
    const SolvaneTest::Picture d = SolvaneTest::ReadPpm(zoomed);
    const SolvaneTest::Picture e = SolvaneTest::ReadPpm(refused);
    const SolvaneTest::Picture f = SolvaneTest::ReadPpm(dismissed);
    for (const SolvaneTest::Picture* picture : {&a, &b, &c, &d, &e, &f})
        ASSERT_EQ(picture->mWidth, 720);
    // No curve before the load; after it the waveform fills the view, its name beside the loader.
    EXPECT_EQ(hs::CurvePixels(a, 1.0), 0) << empty;
    EXPECT_GT(hs::CurvePixels(b, 1.0), 1500) << loaded;
    EXPECT_GT(hs::Differing(a, b, hs::kNameX0, hs::kNameY0, hs::kNameX1, hs::kNameY1), 30) << loaded;
    // The drags moved the markers over the curve; the zoom redrew the curve across the view.
    const int x1 = hs::kWaveX0 + w, y1 = hs::kWaveY0 + h;
    EXPECT_GT(hs::Differing(b, c, hs::kWaveX0, hs::kWaveY0, x1, y1), 5000) << dragged;
    EXPECT_GT(hs::Differing(c, d, hs::kWaveX0, hs::kWaveY0, x1, y1), 5000) << zoomed;
    EXPECT_GT(hs::CurvePixels(d, 1.0), 1500) << zoomed;
    // The refusal shows over the view; closed with its button, the view is as it was.
    EXPECT_GT(hs::Differing(d, e, hs::kPopupX0, hs::kPopupY0, hs::kPopupX1, hs::kPopupY1), 20000) << refused;
    EXPECT_LT(hs::Differing(d, f, hs::kPopupX0, hs::kPopupY0, hs::kPopupX1, hs::kPopupY1), 200) << dismissed;

    // ---- The host starts again from the saved state at 100 %: the sample and the markers. ----
    const std::string restored = hs::Snapshot("HostedSamples_100_restored.ppm");
    const std::string again = session.File("state-again.bin").string();
    const SolvaneTest::ToolRun second =
        session.Run(" --load-state '" + state + "' --save-state '" + again + "'" + hs::Event(2.5, "grab " + restored), 3.0);
    ASSERT_EQ(second.mExit, 0) << second.mOutput;
    hs::ExpectNoErrors(second.mOutput);
    EXPECT_EQ(hs::Count(second.mOutput, "[SAMPLE LOADER]"), 0) << second.mOutput;
    const SolvaneTest::Picture g = SolvaneTest::ReadPpm(restored);
    ASSERT_EQ(g.mWidth, 720);
    // The whole sample with the dragged markers, as before the zoom; the name beside the loader.
    EXPECT_LT(hs::Differing(c, g, hs::kWaveX0, hs::kWaveY0, x1, y1), w * h / 100) << restored;
    EXPECT_GT(hs::Differing(b, g, hs::kWaveX0, hs::kWaveY0, x1, y1), 5000) << restored;
    EXPECT_LT(hs::Differing(b, g, hs::kNameX0, hs::kNameY0, hs::kNameX1, hs::kNameY1), 10) << restored;
    const std::string resaved = hs::ComponentState(again);
    for (const char* name : {"LoopEnd", "SampleStart", "LoopStart", "SampleEnd"})
        EXPECT_EQ(hs::StateValue(resaved, name), hs::StateValue(saved, name)) << name;
    EXPECT_NE(resaved.find("tone.wav", resaved.find(" 12 SampleRecord ")), std::string::npos);

    // ---- Again at 60 %: restored, zoomed, the long file refused. ----
    session.SetGuiSize("0.000000");
    constexpr double s = 0.6;
    const std::string restored60 = hs::Snapshot("HostedSamples_60_restored.ppm");
    const std::string zoomed60 = hs::Snapshot("HostedSamples_60_zoomed.ppm");
    const std::string refused60 = hs::Snapshot("HostedSamples_60_refused.ppm");
    const std::string small = hs::Event(2.5, "grab " + restored60) + hs::At(2.9, "click", hs::kZoomX, hs::kZoomY, s) +
                              hs::Event(3.6, "grab " + zoomed60) + hs::At(4.0, "click", hs::kLoaderX, hs::kLoaderY, s) +
                              hs::At(5.6, "doubleclick", hs::kRowX, hs::kLongRowY) +
                              hs::Event(6.6, "grab " + refused60);
    const SolvaneTest::ToolRun third = session.Run(" --load-state '" + state + "'" + small, 7.0);
    ASSERT_EQ(third.mExit, 0) << third.mOutput;
    ASSERT_NE(third.mOutput.find("editor open 432 x 240"), std::string::npos) << third.mOutput;
    hs::ExpectNoErrors(third.mOutput);
    EXPECT_EQ(hs::Count(third.mOutput, refusal), 1) << third.mOutput;
    const SolvaneTest::Picture p = SolvaneTest::ReadPpm(restored60);
    const SolvaneTest::Picture q = SolvaneTest::ReadPpm(zoomed60);
    const SolvaneTest::Picture r = SolvaneTest::ReadPpm(refused60);
    ASSERT_EQ(p.mWidth, 432);
    EXPECT_GT(hs::CurvePixels(p, s), 500) << restored60;
    EXPECT_GT(hs::Differing(p, q, static_cast<int>(hs::kWaveX0 * s), static_cast<int>(hs::kWaveY0 * s),
                            static_cast<int>(x1 * s), static_cast<int>(y1 * s)),
              1500)
        << zoomed60;
    EXPECT_GT(hs::Differing(q, r, static_cast<int>(hs::kPopupX0 * s), static_cast<int>(hs::kPopupY0 * s),
                            static_cast<int>(hs::kPopupX1 * s), static_cast<int>(hs::kPopupY1 * s)),
              6000)
        << refused60;

    // ---- The file moved away, the host starts again at 60 %: the loader shows the sample as
    // missing, and the state saved then still names it; with the file back, it plays again. ----
    const std::filesystem::path away = session.File("tone.wav");
    std::filesystem::rename(session.Samples() / "tone.wav", away);
    const std::string missing60 = hs::Snapshot("HostedSamples_60_missing.ppm");
    const std::string moved = session.File("state-moved.bin").string();
    const SolvaneTest::ToolRun fourth =
        session.Run(" --load-state '" + state + "' --save-state '" + moved + "'" + hs::Event(2.5, "grab " + missing60),
                    3.0);
    ASSERT_EQ(fourth.mExit, 0) << fourth.mOutput;
    EXPECT_GE(hs::Count(fourth.mOutput, "[SAMPLE LOADER] Error loading sample: File not found on filesystem"), 1)
        << fourth.mOutput;
    const std::string kept = hs::ComponentState(moved);
    const std::size_t keptRecord = kept.find(" 12 SampleRecord ");
    ASSERT_NE(keptRecord, std::string::npos);
    EXPECT_NE(kept.find("tone.wav", keptRecord), std::string::npos);
    // The engine is given no path while the file is missing.
    EXPECT_EQ(kept.find(tone), std::string::npos);
    const SolvaneTest::Picture m = SolvaneTest::ReadPpm(missing60);
    ASSERT_EQ(m.mWidth, 432);
    EXPECT_EQ(hs::CurvePixels(m, s), 0) << missing60;
    // The loader's red frame marks the missing file.
    const auto redAroundLoader = [s](const SolvaneTest::Picture& picture) {
        int count = 0;
        for (int y = static_cast<int>(40 * s); y < static_cast<int>(84 * s); ++y)
            for (int x = static_cast<int>(16 * s); x < static_cast<int>(180 * s); ++x)
            {
                const uint32_t q = SolvaneTest::PixelAt(picture, x, y);
                count += (q >> 16 & 0xFF) > 180 && (q >> 8 & 0xFF) < 110 && (q & 0xFF) < 110 ? 1 : 0;
            }
        return count;
    };
    EXPECT_GT(redAroundLoader(m), 100) << missing60;
    EXPECT_EQ(redAroundLoader(p), 0) << restored60;
    // The sample's name stays beside the loader.
    EXPECT_LT(hs::Differing(p, m, static_cast<int>(hs::kNameX0 * s), static_cast<int>(hs::kNameY0 * s),
                            static_cast<int>(hs::kNameX1 * s), static_cast<int>(hs::kNameY1 * s)),
              10)
        << missing60;

    std::filesystem::rename(away, session.Samples() / "tone.wav");
    const std::string back60 = hs::Snapshot("HostedSamples_60_back.ppm");
    const std::string back = session.File("state-back.bin").string();
    const SolvaneTest::ToolRun fifth =
        session.Run(" --load-state '" + moved + "' --save-state '" + back + "'" + hs::Event(2.5, "grab " + back60), 3.0);
    ASSERT_EQ(fifth.mExit, 0) << fifth.mOutput;
    hs::ExpectNoErrors(fifth.mOutput);
    EXPECT_NE(hs::ComponentState(back).find(tone), std::string::npos);
    const SolvaneTest::Picture k = SolvaneTest::ReadPpm(back60);
    ASSERT_EQ(k.mWidth, 432);
    EXPECT_GT(hs::CurvePixels(k, s), 500) << back60;
    EXPECT_EQ(redAroundLoader(k), 0) << back60;
}

namespace HostedMissingPopup
{
namespace hs = HostedSamples;

// The colour of the popup's rows, which nothing else of the document uses.
constexpr uint32_t kRowColour = 0x20A040;
// The popup (480 wide; a 40 px top, a 100 px row, a 40 px bottom) centred in the 720 x 400
// editor; its OK button in the bottom part, 380 px in.
constexpr int kPopupW = 480, kPopupH = 180;
constexpr int kPopupX = (720 - kPopupW) / 2, kPopupY = (400 - kPopupH) / 2;
constexpr int kOkX = kPopupX + 420, kOkY = kPopupY + kPopupH - 20;

// The samples document with a missing-sample popup beneath the message popup.
std::string Document()
{
    const std::string popup =
        "    <sample-missing-popup title=\"SampleMissingPopup\" x=\"120\" y=\"110\" w=\"480\" h=\"180\" "
        "bg-color=\"[C_HEADER]\" border=\"1\" border-color=\"[C_CARD_BORDER]\" hide=\"1\" "
        "sample-bg-color=\"FF20A040\" sample-text-color=\"FFF0F0F0\">\n"
        "      <smartcomponent title=\"SampleMissingPopup Top\" x=\"0\" y=\"0\" w=\"480\" h=\"40\">\n"
        "        <label title=\"Missing Head\" predefined-style=\"Head\" x=\"16\" y=\"10\" w=\"300\" "
        "text=\"MISSING SAMPLES\"/>\n"
        "      </smartcomponent>\n"
        "      <smartcomponent title=\"SampleMissingPopup Bottom\" x=\"0\" y=\"140\" w=\"480\" h=\"40\">\n"
        "        <button title=\"SampleMissingPopup Ok Button\" predefined-style=\"Action\" x=\"380\" y=\"6\" "
        "w=\"80\" text=\"OK\"/>\n"
        "      </smartcomponent>\n"
        "    </sample-missing-popup>\n";
    return hs::Replace(hs::Document(), "    <message-popup title=\"MessagePopup\"", popup + "    <message-popup title=\"MessagePopup\"");
}

// Pixels of the row's box colour anywhere in the editor.
int RowPixels(const SolvaneTest::Picture& picture)
{
    int count = 0;
    for (int y = 0; y < picture.mHeight; ++y)
        for (int x = 0; x < picture.mWidth; ++x)
        {
            const uint32_t p = SolvaneTest::PixelAt(picture, x, y);
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((kRowColour >> shift) & 0xFF)) <= 6;
            count += near ? 1 : 0;
        }
    return count;
}
}

// The shell hands the samples manager to the document's missing-sample popup: a state naming a
// sample that has left the disk opens the popup over the editor with one row, the sample's path
// written in it; OK closes it. With the file in place the same state opens no popup.
TEST(SolvaneHostSamples, ARestoredSampleMissingFromTheDiskIsListedInThePopup)
{
    namespace hs = HostedSamples;
    namespace mp = HostedMissingPopup;
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    const SolvaneTest::OpenGLScreens openGL;
    SolvaneTest::HostedSamples::Session popupSession(mp::Document(), hs::Description(), hs::kActions,
                                                     "LogInRelease 1\ngui notice\n");
    ASSERT_TRUE(popupSession.Ready());
    SolvaneTest::HostedSamples::WriteWav(popupSession.Samples() / "tone.wav", 2, 48000, 96000, 3.0);
    popupSession.SetGuiSize("1.000000");
    const auto run = [&popupSession](const std::string& arguments, double tail) {
        return popupSession.Run(arguments, tail);
    };

    // A new user loads tone.wav, the chooser's only file (its first row); nothing is missing,
    // so the popup stays closed.
    const std::string loaded = hs::Snapshot("HostedMissingPopup_loaded.ppm");
    const std::string state = popupSession.File("state.bin").string();
    const SolvaneTest::ToolRun first =
        run(hs::At(1.4, "click", hs::kLoaderX, hs::kLoaderY) + hs::At(3.0, "doubleclick", hs::kRowX, hs::kLongRowY) +
                hs::Event(4.6, "grab " + loaded) + " --save-state '" + state + "'",
            5.0);
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    hs::ExpectNoErrors(first.mOutput);
    const SolvaneTest::Picture l = SolvaneTest::ReadPpm(loaded);
    ASSERT_EQ(l.mWidth, 720) << first.mOutput;
    ASSERT_GT(hs::CurvePixels(l, 1.0), 1500) << loaded;
    EXPECT_EQ(mp::RowPixels(l), 0) << loaded;

    // The file moved away: the restored state opens the popup with the sample's row.
    const std::filesystem::path tone = popupSession.Samples() / "tone.wav";
    const std::filesystem::path away = popupSession.File("tone.wav");
    std::filesystem::rename(tone, away);
    const std::string missing = hs::Snapshot("HostedMissingPopup_missing.ppm");
    const std::string closed = hs::Snapshot("HostedMissingPopup_closed.ppm");
    const SolvaneTest::ToolRun second =
        run(" --load-state '" + state + "'" + hs::Event(2.5, "grab " + missing) +
                hs::At(3.0, "click", mp::kOkX, mp::kOkY) + hs::Event(3.8, "grab " + closed),
            4.2);
    ASSERT_EQ(second.mExit, 0) << second.mOutput;
    const SolvaneTest::Picture m = SolvaneTest::ReadPpm(missing);
    const SolvaneTest::Picture c = SolvaneTest::ReadPpm(closed);
    ASSERT_EQ(m.mWidth, 720) << second.mOutput;
    ASSERT_EQ(c.mWidth, 720) << second.mOutput;
    // One row: its path box (384 x 80 at 100 %) and its Locate button (54 x 80), both in the
    // row's colour, less the text drawn on them.
    const int row = mp::RowPixels(m);
    EXPECT_GT(row, 20000) << missing;
    EXPECT_LT(row, (384 + 54) * 80) << missing;
    EXPECT_GT(SolvaneTest::BrightPixels(m, mp::kPopupX + 14, mp::kPopupY + 50, mp::kPopupX + 14 + 384,
                                        mp::kPopupY + 130),
              100)
        << "the row writes the sample's path: " << missing;
    EXPECT_EQ(mp::RowPixels(c), 0) << "OK closes the popup: " << closed;

    // The file back: the same state opens no popup and the waveform shows.
    std::filesystem::rename(away, tone);
    const std::string back = hs::Snapshot("HostedMissingPopup_back.ppm");
    const SolvaneTest::ToolRun third = run(" --load-state '" + state + "'" + hs::Event(2.5, "grab " + back), 3.0);
    ASSERT_EQ(third.mExit, 0) << third.mOutput;
    hs::ExpectNoErrors(third.mOutput);
    const SolvaneTest::Picture b = SolvaneTest::ReadPpm(back);
    ASSERT_EQ(b.mWidth, 720) << third.mOutput;
    EXPECT_EQ(mp::RowPixels(b), 0) << back;
    EXPECT_GT(hs::CurvePixels(b, 1.0), 1500) << back;
}
#endif
