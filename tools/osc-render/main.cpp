// osc-render: one analog-model oscillator, as a voice plays it, written to a WAV file; with
// --chain, the first instrument's whole path playing one note; with --chain2, the second
// instrument's (stereo).
//
//   osc-render [options] OUT.wav
//
// Listen to the waves, the pulse width, hard sync and the step tables of each sample rate, and
// to the envelopes, the ladder filter and the amplifier.

#include "FirstInstrumentChain.h"
#include "NoteFrequency.h"
#include "SecondInstrumentChain.h"
#include "ToolText.h"
#include "WavWriter.h"

#include "basictools/StringSplit.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/ScopedFlushDenormals.h"
#include "engine/src/osc/COscAnalog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::Processor;

const char* const kUsage =
    "usage: osc-render [options] OUT.wav\n"
    "  --wave sine|saw|pulse|triangle|mix   the output to render (default saw)\n"
    "  --freq HZ        frequency, 0.1-20000 (default 220)\n"
    "  --width W        share of the cycle the pulse is high, 0-1; clamped to 0.02-1 (default 0.5)\n"
    "  --sync HZ        hard-sync to a master oscillator at HZ (the rendered one is the slave)\n"
    "  --rate HZ        sample rate: 44100, 48000 or 96000 (default 44100)\n"
    "  --seconds S      length, 0.01-600 (default 2)\n"
    "  --mix LIST       waves of the mix, comma separated: square,saw,triangle (default square,saw)\n"
    "  --wave-set N     11 (plain levels) or 15 (balanced levels, as the instrument) (default 15)\n"
    "  --gain G         gain before 16-bit conversion, 0-10 (default 0.8)\n"
    "first instrument's chain (oscillators A and B and noise, ladder filter, amplifier, two ADSRs):\n"
    "  --chain          play one note through the chain; --wave, --width, --mix, --wave-set apply\n"
    "                   to both oscillators\n"
    "  --note N         MIDI note of oscillator A, 0-127 (default 45)\n"
    "  --detune CENTS   oscillator B against A, -100-100 (default 7)\n"
    "  --noise L        white noise into the filter, 0-1 (default 0)\n"
    "  --cutoff HZ      filter cutoff, 6-20000 (default 800)\n"
    "  --resonance R    0-4.5; the filter rings on its own from about 3.9 (default 2)\n"
    "  --env-amount ST  cutoff added at the filter envelope's peak, -96-96 semitones (default 36)\n"
    "  --attack MS, --decay MS, --release MS   both envelopes, 0-20000 (default 5, 300, 400)\n"
    "  --sustain S      both envelopes, 0-1 (default 0.6)\n"
    "  --hold S         how long the key is held, 0-600 s (default: all but the last 0.5 s)\n";

// Everything Parse collects. RenderChain and RenderChain2 take it by non-const reference and write
// the settled rate and hold time back, so the line main prints afterwards shows what was played.
struct Options
{
    COscAnalog::Channel mWave = COscAnalog::kSawOut;
    const char* mWaveName = "saw";
    double mFreq = 220.0;
    double mWidth = 0.5;
    // 0 means no sync. The option itself accepts nothing below 0.1, so 0 can come only from this
    // default.
    double mSync = 0.0;
    int mRate = 44100;
    double mSeconds = 2.0;
    int mMixSquare = 1, mMixSaw = 1, mMixTriangle = 0;
    int mWaveSet = COscAnalog::kWaveSetBalanced;
    double mGain = 0.8;
    std::string mOut;

    bool mChain = false;
    // Holds what the chain's own options set; the rate, wave, width, mix and wave set are copied
    // in by RenderChain from the fields above.
    FirstInstrumentChain::Settings mChainSettings;
    double mHold = -1.0; // seconds; below 0: all but the last 0.5 s
    std::string mChainOnly; // the first chain option given, refused without --chain

    bool mChain2 = false; // every option but --rate, --seconds and --gain is the second chain's
    SecondInstrumentChain::Settings mChain2Settings;
};

// Options of the chain: name, range, where the value goes.
struct ChainOption
{
    const char* mName;
    double mLow, mHigh;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*mStore)(Options&, double);
};

// Parse looks names up here and checks the range before it calls mStore, so the casts to int and
// float get values already within the limits. A new numeric option of the first chain needs just a
// row here and a line in the usage text; being in this table also makes it require --chain.
const ChainOption kChainOptions[] = {
    {"--note", 0.0, 127.0, [](Options& o, double v) { o.mChainSettings.mNote = static_cast<int>(v); }},
    {"--detune", -100.0, 100.0, [](Options& o, double v) { o.mChainSettings.mDetuneCents = v; }},
    {"--noise", 0.0, 1.0, [](Options& o, double v) { o.mChainSettings.mNoise = static_cast<float>(v); }},
    {"--cutoff", 6.0, 20000.0, [](Options& o, double v) { o.mChainSettings.mCutoff = v; }},
    {"--resonance", 0.0, 4.5, [](Options& o, double v) { o.mChainSettings.mResonance = v; }},
    {"--env-amount", -96.0, 96.0, [](Options& o, double v) { o.mChainSettings.mEnvAmount = v; }},
    {"--attack", 0.0, 20000.0, [](Options& o, double v) { o.mChainSettings.mAttack = static_cast<float>(v); }},
    {"--decay", 0.0, 20000.0, [](Options& o, double v) { o.mChainSettings.mDecay = static_cast<float>(v); }},
    {"--sustain", 0.0, 1.0, [](Options& o, double v) { o.mChainSettings.mSustain = static_cast<float>(v); }},
    {"--release", 0.0, 20000.0, [](Options& o, double v) { o.mChainSettings.mRelease = static_cast<float>(v); }},
    {"--hold", 0.0, 600.0, [](Options& o, double v) { o.mHold = v; }},
};

std::string FormatRange(double low, double high)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g-%g", low, high);
    return text;
}

// The list replaces the default instead of adding to it: "triangle" alone switches square and saw
// off. Naming a wave twice changes nothing. An unknown name returns false with the flags partly
// set, which does no harm because Parse then gives up.
bool ParseMix(const std::string& list, Options& o)
{
    o.mMixSquare = o.mMixSaw = o.mMixTriangle = 0;
    for (const std::string& item : Velmora::StringSplit::Split(list, ','))
    {
        if (item == "square")
            o.mMixSquare = 1;
        else if (item == "saw")
            o.mMixSaw = 1;
        else if (item == "triangle")
            o.mMixTriangle = 1;
        else
            return false;
    }
    return true;
}

// Returns an error text, empty when the options are good.
std::string Parse(int argc, char** argv, Options& o)
{
    // A pass of its own, because --chain2 changes how the options before it are read: in "--cutoff
    // 500 --chain2 out.wav" the cutoff must already go to the second chain when the main loop
    // meets it.
    for (int i = 1; i < argc; ++i)
        o.mChain2 = o.mChain2 || std::strcmp(argv[i], "--chain2") == 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // The text "help" is a signal that main compares for, not an error message. Arguments are
        // taken in order, so a mistake before --help is reported instead of the help.
        if (arg == "-h" || arg == "--help")
            return "help";
        if (arg == "--chain2")
            continue;
        // With --chain2, options go to that chain's own parser except for the three shared ones,
        // which continue to the code below. --chain is let through as well, so that the conflict
        // is reported at the end and not as an unknown option. The rfind call with position 0 is a
        // test for a leading "--".
        if (o.mChain2 && arg.rfind("--", 0) == 0 && arg != "--rate" && arg != "--seconds" && arg != "--gain" &&
            arg != "--chain")
        {
            if (i + 1 >= argc)
                return arg + " needs a value";
            std::string error;
            if (!SecondInstrumentChain::ParseOption(arg, argv[++i], o.mChain2Settings, error))
                return error;
            continue;
        }
        if (arg == "--chain")
        {
            o.mChain = true;
            continue;
        }
        // Words without two leading dashes name the output file, so a second one is refused here
        // and not silently taken in place of the first.
        if (arg.rfind("--", 0) != 0)
        {
            if (!o.mOut.empty())
                return "more than one output file given";
            o.mOut = arg;
            continue;
        }
        // From here on each option takes a value. The next argument is consumed whatever it looks
        // like, which is what lets "--detune -12" work.
        if (i + 1 >= argc)
            return arg + " needs a value";
        const char* value = argv[++i];
        double number = 0.0;
        const ChainOption* chainOption = nullptr;
        for (const ChainOption& c : kChainOptions)
            if (arg == c.mName)
                chainOption = &c;
        if (chainOption != nullptr)
        {
            // The range check alone would let 45.5 through as a note, and the cast in the table
            // would cut it to 45, so --note must also be a whole number.
            if (!ToolText::ParseNumber(value, chainOption->mLow, chainOption->mHigh, number) ||
                (arg == "--note" && number != std::floor(number)))
                return arg + " wants " + FormatRange(chainOption->mLow, chainOption->mHigh) + ", not '" + value + "'";
            chainOption->mStore(o, number);
            // Only remembered here, since --chain may still follow; the first such option is the
            // one named in the message after the loop.
            if (o.mChainOnly.empty())
                o.mChainOnly = arg;
        }
        else if (arg == "--wave")
        {
            // The names are string literals, so mWaveName stays valid after this local table is
            // gone.
            const struct
            {
                const char* name;
                COscAnalog::Channel channel;
            } waves[] = {{"sine", COscAnalog::kSineOut},
                         {"saw", COscAnalog::kSawOut},
                         {"pulse", COscAnalog::kPulseOut},
                         {"triangle", COscAnalog::kTriangleOut},
                         {"mix", COscAnalog::kMixOut}};
            bool found = false;
            for (const auto& w : waves)
            {
                if (std::strcmp(value, w.name) == 0)
                {
                    o.mWave = w.channel;
                    o.mWaveName = w.name;
                    found = true;
                }
            }
            if (!found)
                return std::string("unknown wave '") + value + "'";
        }
        else if (arg == "--freq")
        {
            // Parsing straight into the option is fine because ParseNumber leaves it unchanged on
            // failure; the same holds for width, sync, seconds and gain.
            if (!ToolText::ParseNumber(value, 0.1, 20000.0, o.mFreq))
                return std::string("--freq wants 0.1-20000 Hz, not '") + value + "'";
        }
        else if (arg == "--width")
        {
            if (!ToolText::ParseNumber(value, 0.0, 1.0, o.mWidth))
                return std::string("--width wants 0-1, not '") + value + "'";
        }
        else if (arg == "--sync")
        {
            if (!ToolText::ParseNumber(value, 0.1, 20000.0, o.mSync))
                return std::string("--sync wants 0.1-20000 Hz, not '") + value + "'";
        }
        else if (arg == "--rate")
        {
            // The wide range just weeds out text that is no number; the comparisons then pick the
            // accepted rates. Exact equality works because these whole numbers have exact double
            // values.
            if (!ToolText::ParseNumber(value, 0.0, 1e6, number) || (number != 44100.0 && number != 48000.0 && number != 96000.0))
                return std::string("--rate wants 44100, 48000 or 96000, not '") + value + "'";
            o.mRate = static_cast<int>(number);
        }
        else if (arg == "--seconds")
        {
            if (!ToolText::ParseNumber(value, 0.01, 600.0, o.mSeconds))
                return std::string("--seconds wants 0.01-600, not '") + value + "'";
        }
        else if (arg == "--mix")
        {
            if (!ParseMix(value, o))
                return std::string("--mix wants square, saw and triangle separated by commas, not '") + value + "'";
        }
        else if (arg == "--wave-set")
        {
            if (!ToolText::ParseNumber(value, 0.0, 100.0, number) || (number != 11.0 && number != 15.0))
                return std::string("--wave-set wants 11 or 15, not '") + value + "'";
            o.mWaveSet = static_cast<int>(number);
        }
        else if (arg == "--gain")
        {
            if (!ToolText::ParseNumber(value, 0.0, 10.0, o.mGain))
                return std::string("--gain wants 0-10, not '") + value + "'";
        }
        else
            return "unknown option " + arg;
    }
    // These checks wait until all arguments are read, so the order of the options does not matter:
    // "--note 60 --chain" is as good as the reverse.
    if (o.mOut.empty())
        return "no output file given";
    if (!o.mChain && !o.mChainOnly.empty())
        return o.mChainOnly + " needs --chain";
    if (o.mChain && o.mChain2)
        return "--chain and --chain2 play different instruments: give one";
    return {};
}

// Plays a single oscillator with no filter or amplifier behind it. The master is created and
// initialised in every case, but it is connected, started and rendered only when a sync frequency
// was given.
std::vector<float> Render(const Options& o)
{
    // Denormals flushed, as a host does around rendering.
    const ScopedFlushDenormals ftz;

    CSampleRate::Set(static_cast<float>(o.mRate));
    auto pool = std::make_unique<CBlockPool>();
    auto slave = std::make_unique<COscAnalog>();
    auto master = std::make_unique<COscAnalog>();
    slave->Init(0, 1, pool.get());
    master->Init(0, 2, pool.get());
    for (COscAnalog* osc : {slave.get(), master.get()})
        osc->SetWaveSet(o.mWaveSet, o.mWaveSet == COscAnalog::kWaveSetBalanced ? -1.0f : 1.0f);

    slave->SetBaseFrequency(static_cast<float>(o.mFreq), true);
    slave->SetWidth(static_cast<float>(o.mWidth));
    slave->SetMixedWaves(o.mMixSquare, o.mMixSaw, o.mMixTriangle);
    // The slot is acquired once, before rendering starts, and read again after each block.
    const OutputSlot* out = slave->AcquireOutput(o.mWave);
    if (o.mSync > 0.0)
    {
        master->SetBaseFrequency(static_cast<float>(o.mSync), true);
        slave->SetSynced(1);
        // This link is what joins the two oscillators: the slave takes its sync from the output
        // the master hands out here.
        slave->SyncSource().mSource = master->AcquireSyncOutput();
        master->SetVoiceState(kVoicePlaying);
    }
    slave->SetVoiceState(kVoicePlaying);

    // Rounded to the nearest frame: 0.01 s at 44100 Hz gives 441. Rendering goes by whole blocks,
    // so the loop may run past this count; the reserve leaves room for that extra block and the
    // resize cuts it off.
    const size_t frames = static_cast<size_t>(std::lround(o.mSeconds * o.mRate));
    std::vector<float> samples;
    samples.reserve(frames + kBlockFrames);
    while (samples.size() < frames)
    {
        slave->Render(); // the slave renders before its master, as in a voice
        if (o.mSync > 0.0)
            master->Render();
        const float* block = SourceSamples(out);
        samples.insert(samples.end(), block, block + kBlockFrames);
    }
    samples.resize(frames);
    return samples;
}

// Plays the first instrument's chain for the requested length. The shared oscillator options are
// merged into the chain's settings before the chain is built, because its constructor takes them.
std::vector<float> RenderChain(Options& o)
{
    const ScopedFlushDenormals ftz;

    FirstInstrumentChain::Settings settings = o.mChainSettings;
    settings.mRate = o.mRate;
    settings.mWave = o.mWave;
    settings.mWidth = static_cast<float>(o.mWidth);
    settings.mMixSquare = o.mMixSquare;
    settings.mMixSaw = o.mMixSaw;
    settings.mMixTriangle = o.mMixTriangle;
    settings.mWaveSet = o.mWaveSet;
    o.mChainSettings = settings;
    // Leaves the last half second for the release: 2 s holds the key for 1.5 s. A length under 0.5
    // s gives 0, and then no block is played with the key down.
    if (o.mHold < 0.0)
        o.mHold = std::max(0.0, o.mSeconds - 0.5);
    auto chain = std::make_unique<FirstInstrumentChain>(settings);

    const size_t frames = static_cast<size_t>(std::lround(o.mSeconds * o.mRate));
    const size_t held = static_cast<size_t>(std::lround(o.mHold * o.mRate));
    std::vector<float> samples;
    samples.reserve(frames + kBlockFrames);
    while (samples.size() < frames)
    {
        // The key is looked at once per block, by the block's first frame, so a hold time that
        // ends inside a block lasts to that block's end.
        const float* block = chain->RenderBlock(samples.size() < held);
        samples.insert(samples.end(), block, block + kBlockFrames);
    }
    samples.resize(frames);
    return samples;
}
}

// Left and right interleaved.
std::vector<float> RenderChain2(Options& o)
{
    const ScopedFlushDenormals ftz;

    // A reference, not a copy, so the rate and hold time set here are also what Describe gets in
    // main.
    SecondInstrumentChain::Settings& settings = o.mChain2Settings;
    settings.mRate = o.mRate;
    if (settings.mHold < 0.0)
        settings.mHold = std::max(0.0, o.mSeconds - 0.5);
    auto chain = std::make_unique<SecondInstrumentChain>(settings);

    const size_t frames = static_cast<size_t>(std::lround(o.mSeconds * o.mRate));
    const size_t held = static_cast<size_t>(std::lround(settings.mHold * o.mRate));
    std::vector<float> samples;
    // Two samples for each frame, with room for one block beyond the end.
    samples.reserve(2 * (frames + kBlockFrames));
    // The loop counts frames, while the vector grows by two samples per frame; comparing
    // samples.size() with held, as the mono chain does, would release the key halfway through the
    // hold time.
    for (size_t frame = 0; frame < frames; frame += kBlockFrames)
    {
        const float* left = nullptr;
        const float* right = nullptr;
        // The call sets both pointers, and the block is copied out before the next call.
        chain->RenderBlock(frame < held, left, right);
        for (int i = 0; i < kBlockFrames; ++i)
        {
            samples.push_back(left[i]);
            samples.push_back(right[i]);
        }
    }
    samples.resize(2 * frames);
    return samples;
}

// Exit codes: 0 for success or help, 2 for bad options, 1 when the WAV file could not be written.
int main(int argc, char** argv)
{
    Options options;
    const std::string error = Parse(argc, argv, options);
    // Tested ahead of the general error case, which would otherwise print "help" as an error and
    // return 2.
    if (error == "help")
    {
        std::fputs(kUsage, stdout);
        std::fputs(SecondInstrumentChain::Usage(), stdout);
        return 0;
    }
    if (!error.empty())
    {
        std::fprintf(stderr, "osc-render: %s\n%s", error.c_str(), kUsage);
        return 2;
    }

    // Must run before the report below, since the chain renderers fill in settings that it prints.
    // Parse has already refused --chain together with --chain2, so the order of the tests decides
    // nothing.
    const std::vector<float> samples =
        options.mChain2 ? RenderChain2(options) : (options.mChain ? RenderChain(options) : Render(options));
    // Measured before the gain is applied, so the report can show a peak above 1 without clipping:
    // 1.2 at gain 0.8 is written as 0.96, while 1.5 becomes 1.2 and clips. fmax passes over a NaN
    // sample, so one does not spoil the result.
    float peak = 0.0f;
    for (float s : samples)
        peak = std::fmax(peak, std::fabs(s));

    // The channel count has to match the renderer: RenderChain2 alone returns interleaved pairs,
    // and calling them mono would play at half speed.
    const WavWriter::Result written = WavWriter::WriteInterleaved16(
        options.mOut, options.mRate, options.mChain2 ? 2 : 1, samples, static_cast<float>(options.mGain));
    if (!written.mOk)
    {
        std::fprintf(stderr, "osc-render: %s\n", written.mError.c_str());
        return 1;
    }
    if (options.mChain2)
    {
        std::printf("%s: %s, %d Hz stereo, %g s, peak %.3f", options.mOut.c_str(),
                    SecondInstrumentChain::Describe(options.mChain2Settings).c_str(), options.mRate, options.mSeconds,
                    peak);
    }
    else if (options.mChain)
    {
        const FirstInstrumentChain::Settings& c = options.mChainSettings;
        std::printf("%s: chain, note %d (%.2f Hz), %s, cutoff %g Hz, resonance %g, envelope %+g st, "
                    "ADSR %g/%g/%g/%g, held %g s, %d Hz, %g s, peak %.3f",
                    options.mOut.c_str(), c.mNote, NoteFrequency(c.mNote), options.mWaveName,
                    c.mCutoff, c.mResonance, c.mEnvAmount, c.mAttack, c.mDecay, c.mSustain, c.mRelease,
                    options.mHold, options.mRate, options.mSeconds, peak);
    }
    else
    {
        std::printf("%s: %s at %g Hz", options.mOut.c_str(), options.mWaveName, options.mFreq);
        if (options.mSync > 0.0)
            std::printf(", synced to %g Hz", options.mSync);
        std::printf(", width %g, %d Hz, %g s, peak %.3f", options.mWidth, options.mRate, options.mSeconds, peak);
    }
    // Counts samples, not frames, so a stereo frame that clips on both sides adds two.
    if (written.mClipped > 0)
        std::printf(", %d samples clipped (lower --gain)", written.mClipped);
    std::printf("\n");
    return 0;
}
