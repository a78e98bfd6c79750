// The waveform viewer's two costs on the message thread for a 60 s stereo 48 kHz file: the whole
// read through the sample-file library (aim: under 200 ms) and the reduction to a 1,500-column
// view (aim: under 20 ms).
#include "vezivarozedora/src/widgets/SampleFile.h"
#include "vezivarozedora/src/widgets/SampleWidgetMath.h"
#include "vezivarozedora/src/widgets/SndFileLibrary.h"

#include "bench/SixtySecondWav.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Velmora::VeziVarozedOra::SampleFile;
using Velmora::VeziVarozedOra::SndFileLibrary;
namespace Math = Velmora::VeziVarozedOra::SampleWidgetMath;
namespace fs = std::filesystem;

constexpr int64_t kFrames = SolvaneBench::kWavFrames;

const std::string& SixtySecondFile()
{
    return SolvaneBench::SixtySecondWav("waveform-bench-", false);
}

void BM_WaveformReadSixtySecondsStereo(benchmark::State& state)
{
    const std::string& path = SixtySecondFile();
    std::vector<float> samples;
    for (auto _ : state)
    {
        SampleFile file;
        if (!file.Open(path) || !file.ReadAll(samples, samples))
        {
            state.SkipWithError("the file did not read");
            break;
        }
        benchmark::DoNotOptimize(samples.data());
    }
    if (samples.size() != static_cast<std::size_t>(kFrames))
        state.SkipWithError("the file did not read whole");
}
BENCHMARK(BM_WaveformReadSixtySecondsStereo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WaveformReduceToColumns(benchmark::State& state)
{
    std::vector<float> samples;
    SampleFile file;
    if (!file.Open(SixtySecondFile()) || !file.ReadAll(samples, samples))
    {
        state.SkipWithError("the file did not read");
        return;
    }
    Math::WaveformReduction reduction;
    for (auto _ : state)
    {
        Math::ReduceWaveform(samples, static_cast<double>(samples.size()), 1500, 0.0, 1.0, reduction);
        benchmark::DoNotOptimize(reduction.mTops.data());
    }
    if (reduction.mTops.size() != 1499u)
        state.SkipWithError("not one column a pixel");
}
BENCHMARK(BM_WaveformReduceToColumns)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
