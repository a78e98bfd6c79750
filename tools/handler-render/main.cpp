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
#include <string>
#include <vector>

namespace
{
using namespace Velmora::WrapperLib;

const char* const kUsage =
    "usage: handler-render [options] OUT.wav\n"
    "  --library PATH     the engine library (default: the one built with this tool)\n"
    "  --events FILE      timed events as solvane-render reads them (\"T on KEY VEL\", \"T off KEY\",\n"
    "                     \"T note KEY DUR [VEL]\", \"T pressure KEY VALUE\", \"T midi STATUS D1 D2\",\n"
    "                     \"T set NAME VALUE\")\n"
    "  --note T,KEY,DUR[,VEL]  a note; may be repeated\n"
    "  --set NAME=VALUE   an engine parameter at the start (0-1 engine value); may be repeated\n"
    "  --block N          host block size in frames, 1-4096 (default 480)\n"
    "  --fixed            promise the host block size to the engine host (in-place when it is a\n"
    "                     multiple of the engine block: no delay)\n"
    "  --rate HZ          sample rate, 8000-192000 (default 48000)\n"
    "  --tempo BPM        host tempo, 1-350 (default 120)\n"
    "  --tail S           seconds rendered after the last event, 0-60 (default 2)\n"
    "  --seconds S        render at least this long, 0-3600\n"
    "  --gain G           gain before 16-bit conversion, 0-10 (default 1)\n"
    "Without notes, a C major chord is played for one second.\n";

struct Options
{
    std::string mLibrary = SOLVANE_DEFAULT_PROCESSOR_LIBRARY;
    EventList mEvents;
    double mBlock = 480.0;
    bool mFixed = false;
    double mRate = 48000.0;
    double mTempo = 120.0;
    double mTail = 2.0;
    double mSeconds = 0.0;
    double mGain = 1.0;
    std::string mOut;
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "handler-render: %s\n", message.c_str());
    return 1;
}

bool Parse(ToolArgs& args, Options& o)
{
    while (args.Next())
    {
        const std::string arg = args.Arg();
        std::string error;
        std::string word;
        bool ok = true;
        if (arg == "--library")
            ok = args.Text(o.mLibrary);
        else if (arg == "--events")
            ok = args.Text(word) && (o.mEvents.Load(word, error) || args.Usage(error));
        else if (arg == "--note")
            ok = args.Text(word) && (o.mEvents.AddNote(word, error) || args.Usage(error));
        else if (arg == "--set")
            ok = args.Text(word) && (o.mEvents.AddSetting(word, error) || args.Usage(error));
        else if (arg == "--block")
            ok = args.Number(1.0, 4096.0, o.mBlock) &&
                 (o.mBlock == std::floor(o.mBlock) || args.Usage("--block wants whole frames"));
        else if (arg == "--fixed")
            o.mFixed = true;
        else if (arg == "--rate")
            ok = args.Number(8000.0, 192000.0, o.mRate);
        else if (arg == "--tempo")
            ok = args.Number(1.0, 350.0, o.mTempo);
        else if (arg == "--tail")
            ok = args.Number(0.0, 60.0, o.mTail);
        else if (arg == "--seconds")
            ok = args.Number(0.0, 3600.0, o.mSeconds);
        else if (arg == "--gain")
            ok = args.Number(0.0, 10.0, o.mGain);
        else if (!arg.empty() && arg[0] == '-')
            ok = args.Usage("unknown option " + arg);
        else if (o.mOut.empty())
            o.mOut = arg;
        else
            ok = args.Usage("only one output file");
        if (!ok)
            return false;
    }
    if (o.mOut.empty())
        return args.Usage("no output file");
    return true;
}
}

int main(int argc, char** argv)
{
    Options o;
    ToolArgs args("handler-render", kUsage, argc, argv);
    if (!Parse(args, o))
        return 2;
    if (!o.mEvents.HasMidi())
    {
        std::string ignored;
        for (const char* note : {"0,60,1,100", "0,64,1,90", "0,67,1,90"})
            o.mEvents.AddNote(note, ignored);
    }

    SharedLibrary library;
    ProcessorFactories factories = LoadProcessorLibrary(library, o.mLibrary);
    if (!factories)
        return Fail("cannot use the engine library " + o.mLibrary + " (the log has the reason; try a log.conf)");
    {
        PlugInHandler handler(FactoryText(factories.mProcessorFactory->mNameText), factories.mProcessorFactory.get(),
                              o.mLibrary);
        const float rate = static_cast<float>(o.mRate);
        const auto block = static_cast<std::uint32_t>(o.mBlock);
        if (!handler.Initialize(nullptr, false) || !handler.SetUpProcessing(&rate) ||
            !handler.SetHostBlockSize(o.mFixed ? std::optional<std::uint32_t>(block) : std::nullopt))
            return Fail("the engine of " + o.mLibrary + " cannot be initialised and set up at this rate and block size");
        // The engine's default program, applied as a host applies a program.
        handler.GetProcessor()->SetState(nullptr, 0);
        const std::int32_t delay = handler.GetRebufferizer().GetAddedLatency();
        std::printf("%s: %zu parameters, generation %d, %d-frame engine blocks; host blocks of %u frames%s; "
                    "reported latency %d, re-blocking delay %d\n",
                    handler.GetName().c_str(), handler.GetParameterCount(), handler.GetProcessorInfo()->mVersion,
                    handler.GetRebufferizer().GetBlockSize(), block, o.mFixed ? " (fixed)" : "",
                    handler.GetLatencySamples(), delay);

        const std::vector<TimedEvent> events = o.mEvents.Sorted();
        const double seconds = std::max(o.mSeconds, o.mEvents.End() + o.mTail);
        const auto frames = static_cast<std::int64_t>(std::ceil(seconds * o.mRate));
        HostBlockPlayer player(handler, rate, static_cast<float>(o.mTempo));
        const auto start = std::chrono::steady_clock::now();
        const HostBlockPlayer::Result played = player.Render(events, frames, static_cast<std::int32_t>(block), delay);
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!played.mOk)
            return Fail(played.mError);

        std::vector<float> interleaved;
        interleaved.reserve(played.mLeft.size() * 2);
        float peak = 0.0f;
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
        std::printf("%zu events; render %.1f%% of real time\n", events.size(),
                    100.0 * spent / (static_cast<double>(frames) / o.mRate));
        std::printf("wrote %s: %.2f s, %d Hz, stereo, peak %.3f\n", o.mOut.c_str(),
                    static_cast<double>(frames) / o.mRate, static_cast<int>(o.mRate), static_cast<double>(peak));
    }
    factories = {};
    return 0;
}
