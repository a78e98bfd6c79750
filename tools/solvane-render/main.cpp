// solvane-render: the engine library played as its host plays it, to a WAV file.
//
//   solvane-render [options] OUT.wav
//
// The library is loaded by path and driven only through its exported factory and the processor
// interface: timed MIDI events and parameter changes by name go into 32-frame engine blocks at
// their sample positions, in the host's call order; the program can be read from and written to
// a state file (the raw program record).

#include "EventList.h"
#include "LoadedProcessor.h"
#include "RenderOptions.h"
#include "ToolArgs.h"
#include "WavWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>
#include <xmmintrin.h>

namespace
{
using namespace Velmora::Processor;

// Built during dynamic initialisation from two pointers defined in another source file. That works
// in any link order because those are constant-initialised from literals; as std::string objects
// they might not be constructed yet.
const std::string kUsage =
    std::string("usage: solvane-render [options] OUT.wav\n") + RenderOptions::kUsage +
    "  --state-in FILE    load the program from a state file before anything else\n"
    "  --state-out FILE   write the program to a state file after rendering\n"
    "  --list             print every parameter's id, name, value and text, then render\n" +
    RenderOptions::kDefaultNotesUsage;

struct Options : RenderOptions
{
    Options() : RenderOptions(SOLVANE_DEFAULT_PROCESSOR_LIBRARY) {}
    std::string mStateIn;
    std::string mStateOut;
    bool mList = false;
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "solvane-render: %s\n", message.c_str());
    return 1;
}

bool Parse(ToolArgs& args, Options& o)
{
    // The bool from Text becomes a filled optional, so a missing value counts as a refusal and not
    // as an option unknown here. Everything else, the output file's name included, goes back as
    // nullopt to the shared parser.
    return o.Parse(args, [&](const std::string& arg) -> std::optional<bool> {
        if (arg == "--state-in")
            return args.Text(o.mStateIn);
        if (arg == "--state-out")
            return args.Text(o.mStateOut);
        if (arg == "--list")
        {
            o.mList = true;
            return true;
        }
        return std::nullopt;
    });
}

// A state file is a program record; anything much larger is not one.
bool ReadStateFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error)
{
    // 1,048,576 bytes, a file of exactly that size still being accepted. The size is compared
    // before the buffer is allocated, so a wrong path to a huge file costs no memory.
    constexpr std::uintmax_t kLargest = 1u << 20;
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code)
    {
        error = "cannot read " + path + ": " + code.message();
        return false;
    }
    if (size > kLargest)
    {
        error = path + " is " + std::to_string(size) + " bytes, too large for a program record";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(static_cast<std::size_t>(size), 0);
    // Reading fewer than size bytes sets the fail state, so this one test covers a failed open and
    // a file that shrank since it was measured. A file of zero bytes passes and leaves bytes
    // empty, just as main passes them without --state-in.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

// Beside the target first, then renamed into place.
bool WriteStateFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    // The same folder keeps both names on one file system, which the rename needs. Until then the
    // target is untouched, so a failure while writing leaves an earlier state file as it was.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a write error such as a full disk may show only now; the
        // test has to come after it. A failed open ends up in the same branch.
        out.close();
        if (!out)
        {
            std::remove(temporary.c_str());
            error = "cannot write " + temporary;
            return false;
        }
    }
    std::error_code code;
    if (std::filesystem::file_size(temporary, code) != bytes.size() || code)
    {
        std::remove(temporary.c_str());
        error = "short write of " + temporary;
        return false;
    }
    std::filesystem::rename(temporary, path, code);
    if (code)
    {
        std::remove(temporary.c_str());
        error = "cannot rename to " + path + ": " + code.message();
        return false;
    }
    return true;
}

void ListParameters(LoadedProcessor& engine)
{
    // Ids are the positions in Names(), so counting up to its size visits each parameter once.
    for (int id = 0; id < static_cast<int>(engine.Names().size()); ++id)
    {
        const std::string text = engine.ValueText(id);
        std::printf("%4d  %-24s %10.6f  %s\n", id, engine.Names()[id].c_str(), static_cast<double>(engine.Value(id)),
                    text.c_str());
    }
}
}

int main(int argc, char** argv)
{
    Options o;
    ToolArgs args("solvane-render", kUsage.c_str(), argc, argv);
    if (!Parse(args, o))
        return 2;
    // Needs the parsed events, and has to run before they are sorted and the length is worked out
    // below.
    o.AddDefaultNotes();

    const float rate = static_cast<float>(o.mRate);
    LoadedProcessor engine;
    std::string error;
    if (!engine.Open(o.mLibrary, rate, error))
        return Fail(error);
    std::printf("%s %s by %s: %d parameters, %d outputs, %d-frame blocks, latency %d\n", engine.Factory().mNameText,
                engine.Factory().mVersionText, engine.Factory().mVendorText, engine.Info().mParameterNumber,
                engine.Info().mOutputsNb, engine.Info().mBlockSize, engine.Latency());

    // The program: a state file, or the defaults applied as a host applies a program.
    std::vector<std::uint8_t> state;
    if (!o.mStateIn.empty())
    {
        if (!ReadStateFile(o.mStateIn, state, error))
            return Fail(error);
        std::printf("state: %zu bytes from %s\n", state.size(), o.mStateIn.c_str());
    }
    // Also called without --state-in, with state still empty. It has to precede the rendering, so
    // that the timed parameter changes act on top of the program and are not overwritten by it.
    engine.SetState(state);

    // Events become packets of the block that holds their first frame.
    const int block = engine.Info().mBlockSize;
    const std::vector<TimedEvent> events = o.mEvents.Sorted();
    // Checking the names before rendering means that the block loop can use IdOf without meeting
    // -1, and that a misspelt name ends the run before any output is written.
    for (const TimedEvent& e : events)
    {
        if (e.mKind == TimedEvent::Kind::Parameter && engine.IdOf(e.mName) < 0)
        {
            std::fprintf(stderr, "solvane-render: the engine has no parameter named \"%s\" (--list shows them)\n",
                         e.mName.c_str());
            return 2;
        }
    }
    // Shows the program as just set; --set values are events and reach the engine only with the
    // rendered blocks.
    if (o.mList)
        ListParameters(engine);

    const double seconds = o.Seconds();
    const long long frames = static_cast<long long>(std::ceil(seconds * o.mRate));
    // Rounds up to whole blocks, as the engine renders nothing smaller. One second at 44100 Hz in
    // 32-frame blocks is (44100 + 31) / 32 = 1379 blocks or 44128 frames, and the 28 surplus
    // frames are cut off after the loop.
    const long long blocks = (frames + block - 1) / block;
    std::vector<float> left(static_cast<std::size_t>(block));
    std::vector<float> right(static_cast<std::size_t>(block));
    std::vector<float> interleaved;
    interleaved.reserve(static_cast<std::size_t>(blocks * block * 2));
    std::vector<ParameterPacket> params;
    std::vector<VelmoraMIDIPacket> midi;

    // Runs through the events once over all blocks, which relies on their being in time order: the
    // inner loop stops at the first event that belongs to a later block.
    std::size_t next = 0;
    double renderSeconds = 0.0;
    for (long long b = 0; b < blocks; ++b)
    {
        params.clear();
        midi.clear();
        const long long blockEnd = (b + 1) * block;
        while (next < events.size() && static_cast<long long>(events[next].mTime * o.mRate) < blockEnd)
        {
            const TimedEvent& e = events[next++];
            const long long frame = static_cast<long long>(e.mTime * o.mRate);
            // The packet's position within its block. At 44100 Hz an event at 0.5 s is frame
            // 22050; block 689 starts at 22048, so the offset is 2. Earlier blocks have taken the
            // events before this one's start, so the clamp matters only for a time below zero.
            const auto offset = static_cast<std::int32_t>(std::max(0LL, frame - b * block));
            if (e.mKind == TimedEvent::Kind::Parameter)
                params.push_back(ParameterPacket{engine.IdOf(e.mName), offset, e.mValue});
            else
                midi.push_back(VelmoraMIDIPacket{e.mStatus, e.mData1, e.mData2, 0, offset, 3});
        }
        // Only the engine call is timed, not the packet building or the copying, and the steady
        // clock is unaffected by changes to the system time.
        const auto start = std::chrono::steady_clock::now();
        engine.RenderBlock(params, midi, static_cast<float>(o.mTempo), left.data(), right.data());
        renderSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (int i = 0; i < block; ++i)
        {
            interleaved.push_back(left[static_cast<std::size_t>(i)]);
            interleaved.push_back(right[static_cast<std::size_t>(i)]);
        }
    }
    interleaved.resize(static_cast<std::size_t>(frames * 2));

    const WavWriter::Result written =
        WavWriter::WriteInterleaved16(o.mOut, static_cast<int>(o.mRate), 2, interleaved, static_cast<float>(o.mGain));
    if (!written.mOk)
        return Fail(written.mError);
    if (!o.mStateOut.empty())
    {
        // GetState does not touch error but WriteStateFile fills it on each failure, so an empty
        // text tells that the processor was the one to fail. The record is taken after the last
        // block and so includes what the events changed.
        if (!engine.GetState(state) || !WriteStateFile(o.mStateOut, state, error))
            return Fail(error.empty() ? "the processor gave no state" : error);
        std::printf("state: %zu bytes to %s\n", state.size(), o.mStateOut.c_str());
    }

    // Measured on the engine's samples before --gain, so a peak below 1 can appear together with
    // clipped samples.
    float peak = 0.0f;
    for (float s : interleaved)
        peak = std::max(peak, std::fabs(s));
    // A length of zero renders no blocks, and the test avoids dividing by that.
    const double perBlockUs = blocks > 0 ? renderSeconds / static_cast<double>(blocks) * 1e6 : 0.0;
    // How long one block lasts when played: 32 frames at 48000 Hz are about 666.7 us, so a block
    // rendered in 66.7 us prints as 10% of real time.
    const double blockUs = block / o.mRate * 1e6;
    std::printf("%zu events, %llu note echoes, %llu parameter reports\n", events.size(),
                static_cast<unsigned long long>(engine.Echoes()), static_cast<unsigned long long>(engine.ParameterReports()));
    std::printf("render: %.2f us per %d-frame block (%.1f%% of real time)\n", perBlockUs, block,
                100.0 * perBlockUs / blockUs);
    // The temporary string behind the clipped text lives until the end of this whole statement, so
    // its c_str() is still valid when printf reads it.
    std::printf("wrote %s: %.2f s, %d Hz, stereo, peak %.3f%s\n", o.mOut.c_str(), static_cast<double>(frames) / o.mRate,
                static_cast<int>(o.mRate), static_cast<double>(peak),
                written.mClipped > 0 ? (", " + std::to_string(written.mClipped) + " samples clipped").c_str() : "");
    return 0;
}
