// handler-render: an events file played through the engine host's handler and re-blocker at a
// chosen host block size, to a WAV file.
//
//   handler-render [options] OUT.wav
//
// The engine library is loaded by the host's loader, wrapped in a PlugInHandler, initialised and
// set up as a plug-in host would; then the events go in host blocks of --block frames. The
// output is written without the frames the re-blocking delays it by, so the same events give
// the same file at every block size.

#include "EventList.h"
#include "HostBlockPlayer.h"
#include "RenderOptions.h"
#include "ToolArgs.h"
#include "WavWriter.h"

#include "basictools/SharedLibrary.h"
#include "wrapperlib/src/VelmoraProcessor/LoadProcessorLibrary.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::WrapperLib;

const std::string kUsage = std::string("usage: handler-render [options] OUT.wav\n") + RenderOptions::kUsage +
                           "  --block N          host block size in frames, 1-4096 (default 480)\n"
                           "  --fixed            promise the host block size to the engine host (in-place when it is a\n"
                           "                     multiple of the engine block: no delay)\n" +
                           RenderOptions::kDefaultNotesUsage;

// Adds this tool's two options to the shared ones; the default library path is set at build time
// through the macro.
struct Options : RenderOptions
{
    Options() : RenderOptions(SOLVANE_DEFAULT_PROCESSOR_LIBRARY) {}
    // Parse lets only whole values through, so the integer cast in main loses nothing.
    double mBlock = 480.0;
    bool mFixed = false;
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "handler-render: %s\n", message.c_str());
    return 1;
}

bool Parse(ToolArgs& args, Options& o)
{
    // The lambda sees the arguments this tool may know. An empty optional means the argument is
    // not one of its own and leaves it to the shared options; true or false says whether its own
    // option was accepted.
    return o.Parse(args, [&](const std::string& arg) -> std::optional<bool> {
        if (arg == "--block")
            return args.Number(1.0, 4096.0, o.mBlock) &&
                   (o.mBlock == std::floor(o.mBlock) || args.Usage("--block wants whole frames"));
        if (arg == "--fixed")
        {
            o.mFixed = true;
            return true;
        }
        return std::nullopt;
    });
}
}

int main(int argc, char** argv)
{
    Options o;
    ToolArgs args("handler-render", kUsage.c_str(), argc, argv);
    // Exit code 2 marks a bad command line; failures after this point give 1.
    if (!Parse(args, o))
        return 2;
    o.AddDefaultNotes();

    // Declared before the factories and the handler so that it is destroyed after them on each way
    // out: their code lives in the loaded library.
    SharedLibrary library;
    ProcessorFactories factories = LoadProcessorLibrary(library, o.mLibrary);
    if (!factories)
        return Fail("cannot use the engine library " + o.mLibrary + " (the log has the reason; try a log.conf)");
    {
        // The handler gets a bare pointer to the factory, which stays owned by factories. The
        // enclosing block ends the handler's life before the factories are released.
        PlugInHandler handler(FactoryText(factories.mProcessorFactory->mNameText), factories.mProcessorFactory.get(),
                              o.mLibrary);
        const float rate = static_cast<float>(o.mRate);
        const auto block = static_cast<std::uint32_t>(o.mBlock);
        // The calls run in this order and stop at the first that fails. Without --fixed the block
        // size is passed as an empty optional, so no size is promised.
        if (!handler.Initialize(nullptr, false) || !handler.SetUpProcessing(&rate) ||
            !handler.SetHostBlockSize(o.mFixed ? std::optional<std::uint32_t>(block) : std::nullopt))
            return Fail("the engine of " + o.mLibrary + " cannot be initialised and set up at this rate and block size");
        // The engine's default program, applied as a host applies a program.
        handler.GetProcessor()->SetState(nullptr, 0);
        // Asked for after the host block size is settled, because the promise can remove this
        // delay. It is the only amount trimmed from the output; the reported latency is just
        // printed.
        const std::int32_t delay = handler.GetRebufferizer().GetAddedLatency();
        std::printf("%s: %zu parameters, generation %d, %d-frame engine blocks; host blocks of %u frames%s; "
                    "reported latency %d, re-blocking delay %d\n",
                    handler.GetName().c_str(), handler.GetParameterCount(), handler.GetProcessorInfo()->mVersion,
                    handler.GetRebufferizer().GetBlockSize(), block, o.mFixed ? " (fixed)" : "",
                    handler.GetLatencySamples(), delay);

        // Kept in a local because the player holds pointers to these events while it renders.
        const std::vector<TimedEvent> events = o.mEvents.Sorted();
        const double seconds = o.Seconds();
        // Rounds up so that a partial last frame is kept: 1.00001 s at 48000 Hz is 48000.48 frames
        // and gives 48001.
        const auto frames = static_cast<std::int64_t>(std::ceil(seconds * o.mRate));
        HostBlockPlayer player(handler, rate, static_cast<float>(o.mTempo));
        // A steady clock cannot jump when the system time is set, and only the render is timed,
        // not loading or writing.
        const auto start = std::chrono::steady_clock::now();
        const HostBlockPlayer::Result played = player.Render(events, frames, static_cast<std::int32_t>(block), delay);
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!played.mOk)
            return Fail(played.mError);

        std::vector<float> interleaved;
        interleaved.reserve(played.mLeft.size() * 2);
        float peak = 0.0f;
        // Indexing both channels by the left one's size holds because the player appends to them
        // in pairs. The peak is taken here before the writer is given the gain, so the printed
        // figure does not include it.
        for (std::size_t i = 0; i < played.mLeft.size(); ++i)
        {
            interleaved.push_back(played.mLeft[i]);
            interleaved.push_back(played.mRight[i]);
            peak = std::max({peak, std::fabs(played.mLeft[i]), std::fabs(played.mRight[i])});
        }
        const WavWriter::Result written = WavWriter::WriteInterleaved16(o.mOut, static_cast<int>(o.mRate), 2,
                                                                        interleaved, static_cast<float>(o.mGain));
        if (!written.mOk)
            return Fail(written.mError);
        // Rendering 10 s of sound in 0.5 s prints 5.0%. The time spent also covers the skipped
        // frames and the tail of the last block.
        std::printf("%zu events; render %.1f%% of real time\n", events.size(),
                    100.0 * spent / (static_cast<double>(frames) / o.mRate));
        std::printf("wrote %s: %.2f s, %d Hz, stereo, peak %.3f\n", o.mOut.c_str(),
                    static_cast<double>(frames) / o.mRate, static_cast<int>(o.mRate), static_cast<double>(peak));
    }
    // The handler is gone by now, and the library is still loaded, so the factories can be
    // released while their code is present.
    factories = {};
    return 0;
}
