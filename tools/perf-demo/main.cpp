// Measures a simulated audio callback with the performance logger. With PERF_LOGGER=1 the
// logger prints its statistics every two seconds; PERF_HISTO and its companions add a text
// histogram of one column.
#include "basictools/PerfLogger.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace
{
constexpr int kFrames = 256;
constexpr int kSampleRate = 48000;
constexpr int64_t kPeriodNs = int64_t(kFrames) * 1000000000 / kSampleRate;

enum Column
{
    kProcess,
    kRender,
    kCallback
};

// Stand-in for rendering a block: a varying amount of arithmetic, with a heavy block now and
// then so that the report has something over budget to show.
float RenderBlock(uint32_t& random, int block)
{
    random = random * 1664525u + 1013904223u;
    int voices = 4 + int(random >> 28);
    if (block % 150 == 149)
        voices *= 200;
    float sum = 0.0f;
    for (int voice = 0; voice < voices; ++voice)
        for (int frame = 0; frame < kFrames; ++frame)
            sum += std::sin(float(frame * (voice + 1)) * 0.001f);
    return sum;
}
}

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 7.0;
    if (!(seconds > 0.0) || seconds > 3600.0)
    {
        std::cerr << "usage: perf-demo [seconds, default 7]\n";
        return 2;
    }

    std::cout << "perf-demo: a simulated audio callback of " << kFrames << " frames at " << kSampleRate
              << " Hz for " << seconds << " s" << std::endl;
    auto group = Velmora::PerfLogger::CreateMeasureGroup({"process", "render", "callback"});
    if (!group->IsEnabled())
        std::cout << "PERF_LOGGER is not 1, so nothing is reported. Try:\n"
                     "  PERF_LOGGER=1 PERF_HISTO=process PERF_HISTO_MIN=0% PERF_HISTO_MAX=100% perf-demo"
                  << std::endl;
    group->SetPeriod(kProcess, kPeriodNs);
    group->SetPeriod(kCallback, kPeriodNs);

    uint32_t random = 10000000;
    float sink = 0.0f;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    auto next = start;
    for (int block = 0; std::chrono::steady_clock::now() < end; ++block)
    {
        // The time between two callbacks, against the block's duration.
        group->StopTimer(kCallback);
        group->StartTimer(kCallback);

        group->StartTimer(kProcess);
        {
            Velmora::PerfLogger::ScopedTimer render{*group, kRender};
            group->StartTimer(kRender);
            sink += RenderBlock(random, block);
        }
        group->StopTimer(kProcess);

        next += std::chrono::nanoseconds(kPeriodNs);
        std::this_thread::sleep_until(next);
    }
    group.reset();
    std::cout << "perf-demo: done (" << (sink > 0 ? "+" : "-") << ")" << std::endl;
    return 0;
}
