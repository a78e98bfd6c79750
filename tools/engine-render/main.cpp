// engine-render: the whole engine playing a list of timed notes in one synth mode, to a WAV file.
//
//   engine-render [options] OUT.wav
//
// Each synth mode gets a fixed patch (set through the engine's setters, as a program would), the
// notes go through the note ring and the performance state, and every block is rendered by the
// engine: voices, routing, mix, effects, master gain. Listen to the routing of the three modes,
// to polyphony and voice assignment, and compare render cost.

#include "EnginePatch.h"
#include "NoteList.h"
#include "ToolText.h"
#include "WavWriter.h"

#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/ScopedFlushDenormals.h"
#include "engine/src/engine/CSynthEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::Processor;

// Fail prints this after its message. The defaults quoted here are those of Options and the ranges
// those checked in Parse, so a change to either belongs here too.
const char* const kUsage =
    "usage: engine-render [options] OUT.wav\n"
    "  --mode 0|1|2       synth mode: first instrument, second instrument, both (default 0)\n"
    "  --note T,KEY,DUR[,VEL]\n"
    "                     a note at T seconds, KEY 0-127 (the engine plays 21-127), held DUR\n"
    "                     seconds, velocity 1-127 (default 100); may be repeated\n"
    "  --notes FILE       notes from a file, one \"T KEY DUR [VEL]\" a line, # comments\n"
    "  --voices N         polyphony, 1-32 (default 8)\n"
    "  --rate HZ          sample rate: 44100, 48000 or 96000 (default 44100)\n"
    "  --tail S           seconds rendered after the last note ends, 0-60 (default 1)\n"
    "  --chorus           chorus on\n"
    "  --delay            delay on\n"
    "  --gain G           gain before 16-bit conversion, 0-10 (default 0.8)\n"
    "Without notes a C major chord is played for one second.\n";

// What the command line asks for; the initial values apply to options that are not given. mVoices
// replaces the polyphony default of EnginePatch, while mGain is separate from the patch's master
// gain and acts only when the file is written.
struct Options
{
    int mMode = 0;
    NoteList mNotes;
    int mVoices = 8;
    int mRate = 44100;
    double mTail = 1.0;
    bool mChorus = false;
    bool mDelay = false;
    double mGain = 0.8;
    std::string mOut;
};

// Returns false in each case, so that Parse can report an error and give up in one statement.
bool Fail(const std::string& message)
{
    std::fprintf(stderr, "engine-render: %s\n%s", message.c_str(), kUsage);
    return false;
}

// Reads the arguments from left to right and stops at the first error. A repeated option overrides
// its earlier value, except that notes from --note and --notes add up in one list.
bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches none of the value branches and ends
        // in the "unknown or incomplete" message, so argv is not read past its end.
        const bool hasValue = i + 1 < argc;
        double v = 0.0;
        std::string error;
        if (arg == "--mode" && hasValue)
        {
            // The range check alone would let 1.5 through; comparing with the floor keeps whole
            // numbers only.
            if (!ToolText::ParseNumber(argv[++i], 0, 2, v) || v != std::floor(v))
                return Fail("--mode takes 0, 1 or 2");
            o.mMode = static_cast<int>(v);
        }
        else if (arg == "--note" && hasValue)
        {
            if (!o.mNotes.Add(argv[++i], ',', error))
                return Fail(error);
        }
        else if (arg == "--notes" && hasValue)
        {
            if (!o.mNotes.Load(argv[++i], error))
                return Fail(error);
        }
        else if (arg == "--voices" && hasValue)
        {
            if (!ToolText::ParseNumber(argv[++i], 1, 32, v) || v != std::floor(v))
                return Fail("--voices takes 1-32");
            o.mVoices = static_cast<int>(v);
        }
        else if (arg == "--rate" && hasValue)
        {
            // The wide range only makes sure there is a number; the three rates are then compared
            // exactly, which works because a double holds these whole numbers without rounding.
            if (!ToolText::ParseNumber(argv[++i], 1, 1e6, v) || (v != 44100 && v != 48000 && v != 96000))
                return Fail("--rate takes 44100, 48000 or 96000");
            o.mRate = static_cast<int>(v);
        }
        else if (arg == "--tail" && hasValue)
        {
            if (!ToolText::ParseNumber(argv[++i], 0, 60, o.mTail))
                return Fail("--tail takes 0-60 seconds");
        }
        else if (arg == "--gain" && hasValue)
        {
            if (!ToolText::ParseNumber(argv[++i], 0, 10, o.mGain))
                return Fail("--gain takes 0-10");
        }
        else if (arg == "--chorus")
            o.mChorus = true;
        else if (arg == "--delay")
            o.mDelay = true;
        else if (arg.rfind("--", 0) == 0 || !o.mOut.empty())
            return Fail("unknown or incomplete option: " + arg);
        else
            o.mOut = arg;
    }
    if (o.mOut.empty())
        return Fail("no output file");
    // Decided after all arguments are read, so the order of options does not matter. A notes file
    // holding nothing but comments gets the chord as well.
    if (o.mNotes.Notes().empty())
    {
        std::string error;
        // Errors need no check: the three texts are constants within the ranges that Add accepts.
        for (const char* n : {"0,60,1", "0,64,1", "0,67,1"})
            o.mNotes.Add(n, ',', error);
    }
    return true;
}

void SetUp(CSynthEngine& engine, const Options& o)
{
    engine.SetSampleRate(static_cast<float>(o.mRate));
    EnginePatch patch;
    patch.mVoices = o.mVoices;
    ApplyEnginePatch(engine, patch, o.mMode);
    if (o.mChorus)
    {
        engine.Chorus().SetParameters(0.5f, 0.4f, 0.5f, 0.4f);
        engine.SetChorusOn(true);
    }
    if (o.mDelay)
    {
        for (int side = 0; side < 2; ++side)
        {
            // The two sides get different times, so their repeats fall apart instead of together.
            engine.Delay(side).SetTargetTime(side == 0 ? 330.0f : 440.0f);
            engine.Delay(side).SetFeedback(0.35f);
            engine.Delay(side).SetMix(0.25f);
        }
        engine.SetDelayOn(true);
    }
}

// One note on or note off at a frame counted from the start of the output; a note off carries
// velocity 0.
struct Event
{
    long long mFrame;
    bool mOn;
    int mKey;
    int mVelocity;
};

// Splits each note into an on and an off event. At 44100 Hz a note at 0.5 s held for 1 s gives an
// on at frame 22050 and an off at 66150. The end is rounded from the summed time, not from a
// rounded start plus a rounded length, so the two roundings do not add up. The stable sort keeps
// the notes of a chord in list order.
std::vector<Event> Events(const NoteList& notes, int rate)
{
    std::vector<Event> events;
    for (const TimedNote& n : notes.Notes())
    {
        events.push_back({std::llround(n.mStart * rate), true, n.mKey, n.mVelocity});
        events.push_back({std::llround((n.mStart + n.mDuration) * rate), false, n.mKey, 0});
    }
    // In time order; at the same frame note offs first, so a key played again restarts.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.mFrame != b.mFrame ? a.mFrame < b.mFrame : (!a.mOn && b.mOn);
    });
    return events;
}
}

// Exits with 2 for a bad command line, 1 when the engine cannot start or the file cannot be
// written, and 0 on success.
int main(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, o))
        return 2;

    auto engine = std::make_unique<CSynthEngine>();
    if (engine->Init() != 0)
    {
        std::fprintf(stderr, "engine-render: the engine could not allocate its effect lines\n");
        return 1;
    }
    SetUp(*engine, o);

    const std::vector<Event> events = Events(o.mNotes, o.mRate);
    const long long frames = std::llround((o.mNotes.End() + o.mTail) * o.mRate);
    // Rounded up, as the engine renders whole blocks only: if a block had 64 frames, 100 frames
    // would need 2 blocks.
    const long long blocks = (frames + kBlockFrames - 1) / kBlockFrames;
    // Room for the whole blocks, two samples a frame, with left and right taking turns.
    std::vector<float> out(static_cast<size_t>(blocks * kBlockFrames * 2));

    // Denormals flushed around rendering, as a host does.
    const ScopedFlushDenormals ftz;
    // Carries on from block to block; since the events are sorted, each is sent at most once and
    // none is searched for again.
    size_t next = 0;
    int maxActive = 0;
    double seconds = 0.0;
    float left[kBlockFrames], right[kBlockFrames];
    for (long long b = 0; b < blocks; ++b)
    {
        // Notes take effect at the start of the block they fall in.
        const long long blockEnd = (b + 1) * kBlockFrames;
        // An event can sound early by up to a block less one frame: with 64-frame blocks, one at
        // frame 100 is sent before the block that starts at frame 64.
        for (; next < events.size() && events[next].mFrame < blockEnd; ++next)
        {
            const Event& e = events[next];
            engine->Core().PushNoteEvent(e.mOn ? CSynthCore::kNoteOn : CSynthCore::kNoteOff, e.mKey, e.mVelocity);
        }
        // The clock runs around Render alone, so sending notes, counting voices and copying
        // samples do not enter the reported cost.
        const auto start = std::chrono::steady_clock::now();
        engine->Render(left, right);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        int active = 0;
        // Counts over all voices of the engine after the block is rendered; the report shows the
        // highest count of any block.
        for (int v = 0; v < kVoiceCount; ++v)
            active += engine->Core().Voice(v).IsActive() ? 1 : 0;
        maxActive = std::max(maxActive, active);
        for (int i = 0; i < kBlockFrames; ++i)
        {
            out[static_cast<size_t>((b * kBlockFrames + i) * 2)] = left[i];
            out[static_cast<size_t>((b * kBlockFrames + i) * 2 + 1)] = right[i];
        }
    }
    // Cuts the padding of the last block, so that neither the peak nor the file includes frames
    // past the requested length.
    out.resize(static_cast<size_t>(frames * 2));

    // Measured before the output gain, which the writer applies: the printed peak describes the
    // engine's own level, while the clipped count comes from the writer.
    float peak = 0.0f;
    for (float s : out)
        peak = std::max(peak, std::fabs(s));
    const WavWriter::Result written =
        WavWriter::WriteInterleaved16(o.mOut, o.mRate, 2, out, static_cast<float>(o.mGain));
    if (!written.mOk)
    {
        std::fprintf(stderr, "engine-render: %s\n", written.mError.c_str());
        return 1;
    }
    // Counts whole blocks, unlike the printed length, because the measured time covers the padding
    // frames too. Rendering 2 s of audio in 0.02 s gives 1 % of real time.
    const double audio = static_cast<double>(blocks * kBlockFrames) / o.mRate;
    // Silence prints as -999, since the logarithm of 0 has no finite value. The temporary string
    // behind the clipping text lives until the call has returned.
    std::printf("%s: mode %d, %zu notes, %d voices (at most %d active), %.2f s at %d Hz, stereo; "
                "peak %.1f dBFS%s; render %.1f us per block, %.2f %% of real time\n",
                o.mOut.c_str(), o.mMode, o.mNotes.Notes().size(), o.mVoices, maxActive,
                static_cast<double>(frames) / o.mRate, o.mRate, peak > 0.0f ? 20.0 * std::log10(peak) : -999.0,
                written.mClipped > 0 ? (", " + std::to_string(written.mClipped) + " samples clipped").c_str() : "",
                1e6 * seconds / static_cast<double>(blocks), 100.0 * seconds / audio);
    return 0;
}
