#pragma once

// What the hosted sample tests share: a test module bundle whose editor is a samples fixture
// document and whose description declares the sample parameters, a samples folder of generated
// files, sessions of JUCE's VST 3 hosting over it, and the measures read from its pictures and
// states. The shipped instrument has no samples manager, so these tests bring their own.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "JuceStateChunk.h"
#include "PpmPicture.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_TEST_VST3_BUNDLE)
namespace SolvaneTest::HostedSamples
{
// The text with its first `anchor` replaced; empty when the anchor is missing, so a fixture that
// changed shape fails the session's Ready() instead of running on a half-made document.
inline std::string Replace(std::string text, const std::string& anchor, const std::string& with)
{
    const std::size_t at = text.find(anchor);
    if (at == std::string::npos)
        return {};
    return text.replace(at, anchor.size(), with);
}

// A fixture document with the editor's five sizes (60 % to 100 % of width x height), chosen by the
// settings' "GUI Size". The size constant goes after the palette: a constants file read after it
// would bring no sizes to hold against it.
inline std::string WithEditorSizes(std::string document, int width, int height)
{
    std::string sizes = "<rootnode>\n  <resolutions>\n";
    for (int percent = 60; percent <= 100; percent += 10)
        sizes += "    <resolution name=\"" + std::to_string(percent) + "%\" w=\"" + std::to_string(width * percent / 100) +
                 "\" h=\"" + std::to_string(height * percent / 100) + "\" path=\"100%\"/>\n";
    document = Replace(document, "<rootnode>\n", sizes + "  </resolutions>\n");
    return Replace(document, "  </constants>\n", "    <string name=\"__SIZE__\" param=\"GUI Size\"/>\n  </constants>\n");
}

// The shipped description, which each test extends with its sample parameters.
inline std::string ShippedDescription()
{
    return ReadBytes(std::filesystem::path(SOLVANE_VST3_BUNDLE) / "Contents" / "resources" / "Solvane V3.xml");
}

// A 16-bit PCM file of a sine at `cycles` per second whose level swells, so the waveform fills
// the view; a second channel at half the level.
inline void WriteWav(const std::filesystem::path& path, int channels, int rate, int frames, double cycles)
{
    std::string bytes;
    const auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const auto dataSize = static_cast<uint32_t>(frames * channels * 2);
    bytes += "RIFF";
    put(36 + dataSize, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(static_cast<uint32_t>(channels), 2);
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate * channels * 2), 4);
    put(static_cast<uint32_t>(channels * 2), 2);
    put(16, 2);
    bytes += "data";
    put(dataSize, 4);
    for (int n = 0; n < frames; ++n)
    {
        const double swell = 0.3 + 0.7 * std::sin(M_PI * n / frames);
        const auto value = static_cast<int16_t>(20000.0 * swell * std::sin(2.0 * M_PI * cycles * n / rate));
        for (int c = 0; c < channels; ++c)
            put(static_cast<uint16_t>(c == 0 ? value : value / 2), 2);
    }
    WriteBytes(path, bytes);
}

inline std::string Event(double t, const std::string& action)
{
    std::ostringstream text;
    text << " --editor-event '" << t << " " << action << "'";
    return text.str();
}

// A pointer action at a point of the 100 % layout, scaled to the editor's size.
inline std::string At(double t, const char* action, int x, int y, double scale = 1.0)
{
    return Event(t, std::string(action) + " " + std::to_string(static_cast<int>(x * scale)) + " " +
                        std::to_string(static_cast<int>(y * scale)));
}

inline std::string Snapshot(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// The instance's own chunk inside the state JUCE saves.
inline std::string ComponentState(const std::string& stateFile)
{
    return JuceStateChunk(ReadBytes(stateFile), "IComponent");
}

// Pixels of the orange the documents draw waveforms in, inside a box.
inline int CurvePixels(const Picture& picture, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t p = PixelAt(picture, x, y);
            const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                      b = static_cast<int>(p & 0xFF);
            count += r > 180 && g > 100 && g < 200 && b < 110 && r - b > 100 ? 1 : 0;
        }
    return count;
}

// Pixels of a box that differ by more than a step of anti-aliasing in any channel.
inline int Differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1)
{
    int differing = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 12)
                {
                    ++differing;
                    break;
                }
        }
    return differing;
}

// Every error line of the plug-in's log in a run's output fails the test.
inline void ExpectNoErrors(const std::string& output)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("[LOG]") != std::string::npos && line.find("| error ") != std::string::npos)
            ADD_FAILURE() << line;
}

// One bundle, its data folder and its samples folder, and the host's sessions over them. The
// host runs in the samples folder: a new user's first file dialog opens where the host started.
class Session
{
public:
    // `logConf` is the plug-in's log.conf, whose lines reach the runs' output.
    Session(const std::string& document, const std::string& description, const std::string& actions,
            const std::string& logConf)
        : mReady(!document.empty() && !description.empty())
    {
        mBundle = MakeTestModuleBundle(mDir.Path(), {{"Solvane V3_gui.xml", document},
                                                     {"Solvane V3.xml", description},
                                                     {"Solvane V3_actions.xml", actions}});
        const std::filesystem::path instrument = mDir.Path() / "data" / "Velmora" / "Solvane V3";
        std::filesystem::create_directories(instrument / "tmp");
        WriteBytes(instrument / "log.conf", logConf);
        mSamples = mDir.Path() / "data" / "Velmora" / "Samples";
        std::filesystem::create_directories(mSamples);
    }

    bool Ready() const { return mReady && std::filesystem::exists(std::filesystem::path(mBundle) / "Contents"); }
    std::filesystem::path File(const std::string& name) const { return mDir.Path() / name; }
    const std::filesystem::path& Samples() const { return mSamples; }

    // The editor's size for the next run, as the settings keep it (item 0: 60 %, 4: 100 %).
    void SetGuiSize(const char* value) const
    {
        std::ofstream(mDir.Path() / "data" / "Velmora" / "Solvane V3" / "tmp" / "plugin.pref.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<param name=\"GUI Size\" value=\"" << value
            << "\"/>\n</rootnode>\n";
    }

    // The host playing live with the editor open on a 1280 x 1024 screen of its own; `options`
    // go before the editor's events.
    ToolRun Run(const std::string& arguments, double tail, const std::string& options = "") const
    {
        std::ostringstream command;
        command << "-C '" << mSamples.string() << "' XDG_DATA_HOME='" << (mDir.Path() / "data").string() << "' HOME='"
                << mDir.Path().string() << "' timeout 300 '" SOLVANE_XVFB_RUN "' -a -s '-screen 0 1280x1024x24 -nolisten tcp' '"
                << SOLVANE_VST3_HOST_TOOL << "' --realtime --editor" << options << arguments << " --tail " << tail
                << " '" << mBundle << "' '" << File("out.wav").string() << "'";
        return RunHostTool("env", command.str());
    }

private:
    TempDir mDir;
    bool mReady;
    std::string mBundle;
    std::filesystem::path mSamples;
};
}
#endif
